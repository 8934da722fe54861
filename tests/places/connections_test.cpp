// The connections place over a scripted back end in a headless window: the merge by id, hidden
// protocols and programs with their count in the summary, the filter's clauses, the order and its
// ties, the four cached orders, IPv6 endpoints in brackets unless a reverse name is known, the
// columns that give up width, and the commands. Then this system's back end over sockets the test
// opens on 127.0.0.1: a listener, a connected pair and a UDP socket, owned by the test's pid. The
// panel drawn as a picture.

#include "places/connections.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "place_frame.h"
#include "places/processes/processes.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/exec.h"
#include "vorn/text/input_state.h"
#include "window/notifications.h"

namespace {

struct ConnScript {
  std::vector<ConnInfo> values;
  std::vector<std::string> strings;
  u64 generation = 0;
  u64 dnsGeneration = 0;
  std::string host;  // the reverse name of "2001:db8::1", once known
};
ConnScript* gConnScript = nullptr;

const ConnBackend kConnScripted{
    [] { return true; },
    [] {},
    [] { return gConnScript->generation; },
    [](base::Vec<ConnInfo*>* list) {
      ConnInfosSync(list, gConnScript->values.data(), (int)gConnScript->values.size());
    },
    [](u64) { return base::Str(); },
    [](base::Str address) {
      if (!gConnScript->host.empty() && std::string(address.s, (size_t)address.len) == "2001:db8::1")
        return base::StrDupTemp(base::Str(gConnScript->host.c_str()));
      return base::Str();
    },
    [] { return gConnScript->dnsGeneration; },
    [] {},
};

struct C {
  u64 id;
  const char* name;
  u8 protocol;
  const char* local;
  u16 lport;
  const char* remote;
  u16 rport;
  i32 state;
  u32 pid = 100;
};

class ConnectionsTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    gConnScript = &script;
    ConnectionsSetBackend(&kConnScripted);
  }
  void TearDown() override {
    ConnectionsShutdown();
    ConnectionsSetBackend(nullptr);
    gConnScript = nullptr;
    ViewWindowTest::TearDown();
  }
  base::Str Keep(const char* s) {
    script.strings.emplace_back(s);
    return base::Str(script.strings.back().data(), (int)script.strings.back().size());
  }
  void Snapshot(const std::vector<C>& list) {
    script.strings.clear();
    script.strings.reserve(list.size() * 3);
    script.values.clear();
    for (const C& c : list) {
      ConnInfo v;
      v.id = c.id;
      v.pid = c.pid;
      v.name = Keep(c.name);
      v.protocol = c.protocol;
      v.localAddress = Keep(c.local);
      v.localPort = c.lport;
      v.remoteAddress = Keep(c.remote);
      v.remotePort = c.rport;
      v.state = c.state;
      script.values.push_back(v);
    }
    script.generation++;
  }
  void Show() {
    ASSERT_TRUE(AppShowConnections(view));
    Tick();
  }
  void Tick() {
    ConnectionsOnTick(view, &ctx, nullptr);
    Draw();
  }
  std::vector<u64> Order() {
    ConnRows rows = LoadConnRows(view);
    std::vector<u64> out;
    for (int i = 0; i < rows.count; i++) out.push_back(rows.records[rows.order[i]]->id);
    return out;
  }
  void Filter(const char* text) { vorn::InputSetValue(&view->filterInput, S(text)); }
  std::string Summary() {
    std::string out;
    std::vector<vorn::El*> stack{root};
    while (!stack.empty()) {
      vorn::El* el = stack.back();
      stack.pop_back();
      if (!el) continue;
      if (el->kind == vorn::ElText && el->text.s) {
        std::string t(el->text.s, (size_t)el->text.len);
        if (t.find(" connections") != std::string::npos) out = t;
      }
      for (vorn::El* c = el->firstChild; c; c = c->next) stack.push_back(c);
    }
    return out;
  }
  ConnScript script;
};

// Five sockets of three programs and every protocol.
const std::vector<C> kFive = {
    {1, "sshd", 0, "0.0.0.0", 22, "", 0, 2},
    {2, "firefox", 0, "10.0.0.2", 50000, "93.184.216.34", 443, 5},
    {3, "firefox", 1, "2001:db8::2", 50001, "2001:db8::1", 443, 11},
    {4, "avahi", 2, "0.0.0.0", 5353, "", 0, 0},
    {5, "avahi", 3, "::", 5353, "", 0, 0},
};

TEST_F(ConnectionsTest, MergeMatchesByIdAndTakesOnlyTheState) {
  Snapshot({{1, "a", 0, "127.0.0.1", 80, "", 0, 2}, {2, "b", 0, "127.0.0.1", 81, "", 0, 5}});
  Show();
  const ConnInfo* a = ConnectionsList()[0];
  Snapshot({{1, "renamed", 0, "127.0.0.1", 9999, "", 0, 8}, {3, "c", 2, "0.0.0.0", 53, "", 0, 0}});
  Tick();
  ASSERT_EQ(ConnectionsList().len, 2);
  EXPECT_EQ(ConnectionsList()[0], a);
  EXPECT_EQ(a->state, 8);
  EXPECT_EQ(std::string(a->name.s), "a");  // every other field stays as first reported
  EXPECT_EQ(a->localPort, 80);
  EXPECT_EQ(ConnectionsList()[1]->id, 3u);
}

TEST_F(ConnectionsTest, HiddenProtocolsAndProgramsAreCountedInTheSummary) {
  Snapshot(kFive);
  Show();
  EXPECT_EQ(Summary(), "5 connections    1 established    1 listening");
  CmdRun(view, &ctx, kCmdConnectionToggleUdp);
  Draw();
  EXPECT_EQ(Order(), (std::vector<u64>{2, 3, 1}));  // by name: firefox (ties by pid, ports), sshd
  EXPECT_EQ(Summary(), "5 connections    1 established    1 listening    2 hidden");
  ConnectionsHideApp(S("SSHD"));
  Draw();
  EXPECT_EQ(Order(), (std::vector<u64>{2, 3}));
  EXPECT_EQ(Summary(), "5 connections    1 established    1 listening    3 hidden");
}

TEST_F(ConnectionsTest, FilterClauses) {
  Snapshot(kFive);
  Show();
  struct Case {
    const char* filter;
    std::vector<u64> order;
  };
  const Case cases[] = {
      {":proto udp", {4, 5}},     {":proto -udp", {2, 3, 1}},  {":proto v6", {5, 3}},   {":proto tcpv6", {3}},
      {":proto v4", {4, 2, 1}},   {":state timewait", {3}},  // one word matches the state name with its space
      {":state listen", {1}},     {":state datagram", {4, 5}}, {":port 443", {2, 3}},  // the remote port counts too
      {":port -5353", {2, 3, 1}}, {"firefox 443", {2, 3}},     {"-firefox", {4, 5, 1}},
  };
  for (const Case& c : cases) {
    Filter(c.filter);
    EXPECT_EQ(Order(), c.order) << c.filter;
  }
}

TEST_F(ConnectionsTest, OrdersTieByNameThenPidAndAreCachedFourWays) {
  Snapshot({{1, "b", 0, "1.1.1.1", 1, "", 0, 5, 7},
            {2, "a", 0, "1.1.1.1", 2, "", 0, 5, 9},
            {3, "a", 0, "1.1.1.1", 3, "", 0, 5, 8},
            {4, "z", 0, "1.1.1.1", 4, "", 0, 2, 1}});
  Show();
  ASSERT_TRUE(ConnectionsSetSort(view, S("State"), -1));
  // Descending states; equal states stay in ascending name, then pid.
  EXPECT_EQ(Order(), (std::vector<u64>{4, 3, 2, 1}));
  u64 built = ConnOrdersBuilt();
  Order();
  EXPECT_EQ(ConnOrdersBuilt(), built);  // a hit builds nothing
  // The drawn frame's order (by name, ascending, no filter) is still cached beside it.
  ConnectionsSetSort(view, S("Name"), 1);
  Order();
  ConnectionsSetSort(view, S("State"), -1);
  Order();
  EXPECT_EQ(ConnOrdersBuilt(), built);
  // Three more views fill the cache; the third replaces the oldest filled entry, the drawn one.
  for (const char* f : {"a", "b", "z"}) {
    Filter(f);
    Order();
  }
  EXPECT_EQ(ConnOrdersBuilt(), built + 3);
  Filter("");
  Order();
  EXPECT_EQ(ConnOrdersBuilt(), built + 3);  // by state: still cached
  ConnectionsSetSort(view, S("Name"), 1);
  Order();
  EXPECT_EQ(ConnOrdersBuilt(), built + 4);  // by name: it was replaced
  EXPECT_FALSE(ConnectionsSetSort(view, S("Colour"), 1));
}

TEST_F(ConnectionsTest, EndpointsAndReverseNames) {
  Snapshot(kFive);
  Show();
  TempArenaScope scope;
  const base::Vec<ConnInfo*>& list = ConnectionsList();
  auto text = [](const ConnInfo* c, int col) {
    base::Str s = ConnColumnTextTemp(c, col);
    return std::string(s.s ? s.s : "", (size_t)s.len);
  };
  EXPECT_EQ(text(list[2], 1), "[2001:db8::2]:50001");
  EXPECT_EQ(text(list[2], 2), "[2001:db8::1]:443");
  EXPECT_EQ(text(list[1], 2), "93.184.216.34:443");
  EXPECT_EQ(text(list[0], 2), "");
  EXPECT_EQ(text(list[3], 4), "Datagram");
  EXPECT_EQ(text(list[2], 4), "Time wait");
  EXPECT_EQ(text(list[2], 3), "TCPv6");
  u64 built = ConnOrdersBuilt();
  script.host = "example.test";
  script.dnsGeneration++;
  EXPECT_EQ(text(list[2], 2), "example.test:443");
  Order();
  EXPECT_EQ(ConnOrdersBuilt(), built + 1);  // a new name rebuilds the order
  ConnInfo odd;
  odd.state = 42;
  EXPECT_EQ(std::string(ConnStateNameTemp(42).s), "42");
}

TEST_F(ConnectionsTest, NarrowColumnsGiveUpRemoteThenLocalThenName) {
  Snapshot({{1, "a-rather-long-program-name", 1, "2001:db8:aaaa:bbbb:cccc:dddd:eeee:ffff", 50000,
             "2001:db8:1111:2222:3333:4444:5555:6666", 443, 5}});
  Show();
  ConnRows rows = LoadConnRows(view);
  float wide[kConnColumnCount], w[kConnColumnCount];
  ConnComputeColumns(nullptr, rows, 3000, wide);
  // The name's own width by the rules: 26 bytes at 7 points, the icon and its gap, and 2.
  const float natural = 26 * 7 + 22 + 2;
  // Ten points too narrow: only Remote gives them.
  ConnComputeColumns(nullptr, rows, natural + wide[1] + wide[2] + wide[3] + wide[4] + 40 + 20 - 10, w);
  EXPECT_FLOAT_EQ(w[2], wide[2] - 10);
  EXPECT_FLOAT_EQ(w[1], wide[1]);
  // Very narrow: Remote and Local down to 105, Name down to 78 (7 points a byte without a window).
  ConnComputeColumns(nullptr, rows, 300, w);
  EXPECT_FLOAT_EQ(w[2], 105);
  EXPECT_FLOAT_EQ(w[1], 105);
  EXPECT_FLOAT_EQ(w[0], 78);
}

TEST_F(ConnectionsTest, CommandsGoToAndEndTheOwningProcess) {
  Snapshot(kFive);
  Show();
  Draw();  // the first row of the order becomes the selection
  EXPECT_NE(view->placeList.connSelected, 0u);
  view->placeList.connSelected = 2;
  EXPECT_TRUE(ConnectionSelected(view));
  EXPECT_EQ(std::string(ConnectionSelectedAppTemp(view).s), "firefox");
  CmdRun(view, &ctx, kCmdConnectionHideApp);
  EXPECT_EQ(Order(), (std::vector<u64>{4, 5, 1}));
  EXPECT_TRUE(ConnectionSelected(view));  // hidden rows stay in the list: the id still names one
  view->placeList.connSelected = 1;
  CmdRun(view, &ctx, kCmdConnectionGoToProcess);
  EXPECT_EQ(view->list.placeKind, kPlaceKindProcesses);
  EXPECT_EQ(view->placeList.procSelected, 100u);
  EXPECT_EQ(view->placeList.procReveal, 1);
}

// --- This system's back end ---

int Bound(int type, sockaddr_in* addr) {
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  addr->sin_family = AF_INET;
  addr->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr->sin_port = 0;
  if (fd < 0 || bind(fd, (sockaddr*)addr, sizeof *addr) != 0) return -1;
  socklen_t len = sizeof *addr;
  getsockname(fd, (sockaddr*)addr, &len);
  return fd;
}

// The panel drawn, kept as "connections_png/connections.png": the summary line, a row for each
// socket, and the sort chevron beside the sorted column's title alone, turning over with the
// direction.
TEST_F(ConnectionsTest, PanelDrawnAsPng) {
  Snapshot(kFive);
  Show();
  view->placeList.connSelected = 1;
  view->placeList.connSortColumn = 0;
  view->placeList.connSortDesc = 0;
  Draw();
  vorn::Bounds summary = place_frame::TextBounds(root, " connections");
  vorn::Bounds sorted = place_frame::BoundsOf(root, "conn-sort-0"), other = place_frame::BoundsOf(root, "conn-sort-1");
  std::vector<vorn::Bounds> rows;
  for (int id = 1; id <= 5; id++) rows.push_back(place_frame::BoundsOf(root, "conn-" + std::to_string(id)));
  ASSERT_GT(summary.w, 0);
  ASSERT_GT(sorted.w, 0);
  vorn::HeadlessFrame ascending(window, kW, kH);
  EXPECT_TRUE(ascending.WritePng("connections_png", "connections.png"));
  EXPECT_GT(place_frame::Ink(ascending, summary), 50) << "the summary line";
  for (int i = 0; i < 5; i++) {
    ASSERT_GT(rows[size_t(i)].w, 0) << "row " << i + 1;
    vorn::Bounds r = rows[size_t(i)];
    r.x += 30;  // past the row's left edge and icon, where its texts start on its background
    r.w -= 30;
    EXPECT_GT(place_frame::Ink(ascending, r), 100) << "row " << i + 1;
  }
  view->placeList.connSortDesc = 1;
  Draw();
  vorn::HeadlessFrame descending(window, kW, kH);
  EXPECT_GT(place_frame::Changed(ascending, descending, sorted), 10) << "the chevron turns over";
  EXPECT_EQ(place_frame::Changed(ascending, descending, other), 0) << "no chevron beside another title";
}

TEST(ConnectionsPosixTest, TheTestsOwnSocketsShowWithTheirStates) {
  sockaddr_in listenAt{}, udpAt{};
  int listener = Bound(SOCK_STREAM, &listenAt);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, 4), 0);
  int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(client, (sockaddr*)&listenAt, sizeof listenAt), 0);
  int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(server, 0);
  int udp = Bound(SOCK_DGRAM, &udpAt);
  ASSERT_GE(udp, 0);
  sockaddr_in clientAt{};
  socklen_t len = sizeof clientAt;
  getsockname(client, (sockaddr*)&clientAt, &len);

  const ConnBackend* backend = ConnectionsPosixBackend();
  base::Vec<ConnInfo*> list;
  u64 applied = backend->generation();
  bool listening = false, established = false, datagram = false;
  u64 until = vorn::ClockMonotonicNs() + 20000000000ull;
  while (!(listening && established && datagram) && vorn::ClockMonotonicNs() < until) {
    backend->want();
    u64 generation = backend->generation();
    if (generation != applied) {
      applied = generation;
      backend->update(&list);
      listening = established = datagram = false;
      for (const ConnInfo* c : list) {
        if (c->pid != (u32)getpid()) continue;
        std::string local(c->localAddress.s, (size_t)c->localAddress.len);
        if (local != "127.0.0.1") continue;
        if (c->protocol == 0 && c->state == 2 && c->localPort == ntohs(listenAt.sin_port)) listening = true;
        if (c->protocol == 0 && c->state == 5 && c->localPort == ntohs(clientAt.sin_port) &&
            c->remotePort == ntohs(listenAt.sin_port))
          established = true;
        if (c->protocol == 2 && c->localPort == ntohs(udpAt.sin_port)) datagram = true;
      }
    }
    usleep(20000);
  }
  EXPECT_TRUE(listening);
  EXPECT_TRUE(established);
  EXPECT_TRUE(datagram);
  backend->shutdown();
  for (ConnInfo* c : list) free(c);
  list.Free();
  for (int fd : {listener, client, server, udp}) close(fd);
}

}  // namespace
