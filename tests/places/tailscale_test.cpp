// The Tailscale place over a stand-in `tailscale` program first on PATH that prints fixture files
// (no daemon): the devices' names with "(you)", their order, the detail rows (a zero LastSeen
// hidden), copying three addresses with CR LF, two quick loads starting one run, the dashboard
// address, and the messages for a program that fails, hangs or prints no JSON.
#include "places/tailscale.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "dock_window.h"
#include "file_list/file_list.h"
#include "headless_frame.h"
#include "limit_clock.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window_services.h"
#include "window/file_list_pane.h"

namespace {

// The scripts below put this path between single quotes, so the data folder's own path must not
// hold a single quote.
std::string TailscaleFixture(const char* name) { return std::string(MVX_TEST_DATA_DIR) + "/tailscale/" + name; }

// A fixture that cannot be opened gives an empty string and no error, because the iterator of a
// failed stream equals the end at once.
std::string TailscaleReadFixture(const char* name) {
  std::ifstream f(TailscaleFixture(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A stand-in program: a shell script with the body given.
void TailscaleWriteScript(const std::string& path, const std::string& body) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement.
  // Were it still open for writing, running the script could fail with "Text file busy". Opening
  // truncates, so one path can be written again for each case.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
}

// Owns the parsed devices and frees them even when an ASSERT leaves the test early. The tests that
// also use a TempArenaScope declare it first, so the devices are freed before that scope ends.
struct TailscaleParsed {
  std::vector<TailscaleDevice> devices;
  std::string message;
  ~TailscaleParsed() { FreeDevices(&devices); }
  std::string Details(const std::string& name) const {
    for (const TailscaleDevice& d : devices)
      if (Text(d.name) == name) return Text(d.details);
    return "<none>";
  }
};

TEST(TailscaleStatus, DevicesSortedOnlineFirstByName) {
  TempArenaScope scope;
  TailscaleParsed p;
  TailscaleParseStatus(S(TailscaleReadFixture("status.json")), &p.devices, &p.message);
  EXPECT_EQ(p.message, "");
  std::vector<std::string> names;
  // The "*" marks this device, so one comparison covers names, order and flag. Berry stands last
  // because it is offline, though its name would sort before "workstation". The indexes below rest
  // on this order: 0 is apple, 3 is Berry.
  for (const TailscaleDevice& d : p.devices) names.push_back(Text(d.name) + (d.thisDevice ? "*" : ""));
  // The device without host and DNS name is skipped; a peer without a host name goes by its DNS name.
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "nameless.tail1234.ts.net", "workstation*", "Berry"}));
  EXPECT_EQ(Text(p.devices[0].dnsName), "apple.tail1234.ts.net") << "without the trailing dot";
  EXPECT_EQ(Text(p.devices[0].ip), "100.64.0.3");
  // A device without an address stays in the list, with an empty string for it.
  EXPECT_EQ(Text(p.devices[1].ip), "");
  EXPECT_EQ(Text(p.devices[3].os), "macOS");
  EXPECT_FALSE(p.devices[3].online);
}

TEST(TailscaleStatus, DetailRows) {
  TempArenaScope scope;
  TailscaleParsed p;
  TailscaleParseStatus(S(TailscaleReadFixture("status.json")), &p.devices, &p.message);
  std::string self = p.Details("workstation");
  EXPECT_EQ(self.find("Last seen\t"), std::string::npos) << "the zero time is hidden\n" << self;
  // The text stops inside the day, so any day from 1 to 9 March 2024 matches.
  EXPECT_NE(self.find("Created\t2024-03-0"), std::string::npos) << self;
  // One unbroken string checks the order too: a further row between any two of these would make
  // the search fail.
  EXPECT_NE(
      self.find("Name\tworkstation\nDNS name\tworkstation.tail1234.ts.net\nStatus\tOnline\nThis device\tYes\n"
                "OS\tlinux\nUser\tMe Myself\nLogin\tme@example.com\nTailscale IPs\t100.64.0.1, fd7a:115c:a1e0::1\n"
                "Active\tNo\n"),
      std::string::npos)
      << self;
  // A block of its own, so the rows between it and the first block are left open. The two health
  // warnings are joined into one row.
  EXPECT_NE(self.find("Tailnet\texample.github\nMagicDNS suffix\ttail1234.ts.net\nTailscale version\t1.76.1-t1234\n"
                      "Backend state\tRunning\nHealth\twarning one, warning two\n"),
            std::string::npos)
      << self;
  EXPECT_EQ(self.find("Received\t"), std::string::npos) << "no bytes, no row";
  std::string berry = p.Details("Berry");
  EXPECT_NE(berry.find("Status\tOffline\n"), std::string::npos);
  EXPECT_NE(berry.find("Last seen\t2025-06-30 "), std::string::npos) << berry;
  EXPECT_NE(berry.find("Location\tOslo, Norway\nTags\ttag:server, tag:home\n"), std::string::npos) << berry;
  EXPECT_EQ(berry.find("Tailnet\t"), std::string::npos) << "the tailnet rows belong to this device";
  std::string apple = p.Details("apple");
  EXPECT_NE(apple.find("User\tA Friend\n"), std::string::npos) << apple;
  EXPECT_NE(apple.find("Current address\t192.0.2.10:41641\nRelay\tfra\nActive\tYes\nReceived\t"), std::string::npos)
      << apple;
  EXPECT_NE(apple.find("Exit node\tAvailable\n"), std::string::npos) << apple;
}

TEST(TailscaleStatus, MessagesWithoutDevices) {
  TempArenaScope scope;
  // The last three inputs are broken in different ways: no JSON, no bytes at all, and valid JSON
  // whose top level is an array instead of an object.
  struct {
    std::string json;
    const char* message;
  } cases[] = {
      {TailscaleReadFixture("stopped.json"), "Tailscale is not running."},
      {TailscaleReadFixture("running_alone.json"), "No Tailscale devices."},
      {"not json at all", "Tailscale is not running."},
      {"", "Tailscale is not running."},
      {"[1,2]", "Tailscale is not running."},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so no message or device of the case before can satisfy the checks.
    TailscaleParsed p;
    TailscaleParseStatus(S(c.json), &p.devices, &p.message);
    EXPECT_TRUE(p.devices.empty()) << c.json;
    EXPECT_EQ(p.message, c.message) << c.json;
  }
}

// The runs that hang or answer late see their 5 s pass on a clock of the test's
// (tests/limit_clock.h): a hanging program is given up at the first reading that shows 5 s, and an
// answer 1 ms inside them is read.
TEST(TailscaleStatus, ProgramsThatFailHangOrPrintNoJson) {
  TestDir dir;
  struct {
    std::string body;
    double seconds;  // what the run's clock shows after its start; negative: the real clock
    const char* message;
  } cases[] = {
      {"exit 1", -1, "Tailscale did not answer."},
      {"sleep 600", 5, "Tailscale did not answer."},
      {"cat '" + TailscaleFixture("status.json") + "'", 5 - 0.001, ""},
      {"echo hello", -1, "Tailscale is not running."},
  };
  for (const auto& c : cases) {
    std::string script = dir / "tailscale";
    TailscaleWriteScript(script, c.body);
    TempArenaScope scope;
    TailscaleParsed p;
    TestLimitClock clock;
    clock.after = c.seconds;
    if (c.seconds < 0) TailscaleStatusRun(S(script), &p.devices, &p.message);
    else TailscaleStatusRun(S(script), &p.devices, &p.message, TestLimitClock::Read, &clock);
    // Devices and a message exclude each other. For the status.json case the message is "", so its
    // first character is 0, the right side is false and the list must not be empty; the other
    // cases expect a message and no devices.
    EXPECT_EQ(p.devices.empty(), c.message[0] != 0) << c.body;
    EXPECT_EQ(p.message, c.message) << c.body;
    // A second reading at 5 s would mean that the run went on waiting after its limit.
    if (c.seconds >= 5) EXPECT_EQ(clock.readingsAfter, 1) << c.body;
    // At least one reading shows that the run did look at the test's clock at 4.999 s and still
    // took the answer; without it the case could pass with the limit never consulted.
    if (c.seconds >= 0 && c.seconds < 5) EXPECT_GE(clock.readingsAfter, 1) << c.body;
  }
  TailscaleParsed none;
  // An empty program path stands for "not found" and has a message of its own, different from that
  // of a program that fails.
  TailscaleStatusRun(base::Str(), &none.devices, &none.message);
  EXPECT_EQ(none.message, "Tailscale is not installed.");
}

// The status runs that were asked for but not yet carried out. It outlives each test, so TearDown
// has to empty it.
std::vector<base::Func0> gHeld;
// Takes the place of starting a thread: it reports success but only keeps the function, so a run
// stays in flight until RunHeld calls it on the test's own thread.
bool TailscaleHold(base::Func0 fn) {
  gHeld.push_back(fn);
  return true;
}

std::string gTailscaleOpened;
// Records web addresses only; for a path the last recorded text stays as it was.
bool TailscaleCaptureOpen(base::Str text, bool isPath) {
  if (!isPath) gTailscaleOpened = Text(text);
  return true;
}

struct TailscalePlaceTest : DockWindowTest {
  TestDir bin;
  std::string oldPath;
  TailscaleThreadStarter oldStarter = nullptr;
  void SetUp() override {
    DockWindowTest::SetUp();
    const char* path = getenv("PATH");
    // Copied, because a later setenv may invalidate the pointer; an unset PATH counts as empty,
    // since a string cannot be made from null.
    oldPath = path ? path : "";
    // Any arguments but "status --json" end with exit code 2, so a changed command line shows up
    // as a failed run.
    TailscaleWriteScript(bin / "tailscale",
                         "[ \"$1 $2\" = \"status --json\" ] || exit 2\ncat '" + TailscaleFixture("status.json") + "'");
    // A relative folder and a folder where "tailscale" is no executable file come first.
    mkdir((bin / "dir").c_str(), 0755);
    // A folder with mode 0755 passes a bare test for execute permission, so the lookup must also
    // check that it has found a file.
    mkdir((bin / "dir/tailscale").c_str(), 0755);
    // Gives "relative:<bin>/dir:<bin>:<old PATH>". The old PATH has to stay at the end because the
    // script itself needs it to find cat.
    setenv("PATH", ("relative:" + bin / "dir" + ":" + std::string(bin.path) + ":" + oldPath).c_str(), 1);
    // Comes after the change of PATH, so that the next lookup works from the new one.
    TailscaleResetForTest();
    oldStarter = TailscaleSetThreadStarter(&TailscaleHold);
    OpenWindow(800, 600);
  }
  void TearDown() override {
    // Runs still held are carried out first, while the script and its PATH are in place, so none
    // is left over for the next test.
    RunHeld();
    TailscaleSetThreadStarter(oldStarter);
    TailscaleResetForTest();
    setenv("PATH", oldPath.c_str(), 1);
    vorn::SetOpenExternalHook(nullptr);
    DockWindowTest::TearDown();
  }
  static void RunHeld() {
    std::vector<base::Func0> held;
    // The list is emptied before the calls: a function that asks for another run adds to gHeld,
    // which would upset a loop over gHeld itself. Such a new run waits for the next RunHeld.
    held.swap(gHeld);
    for (const base::Func0& fn : held) fn.Call();
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < view->list.count; i++) rows.push_back(Std(view->list.rows[i]->name));
    return rows;
  }
  std::string Clipboard() { return Text(vorn::ClipboardGetText(base::GetTempArena(), window)); }
};

TEST_F(TailscalePlaceTest, QuickLoadsStartOneRunAndTheTimerFillsThePlace) {
  ASSERT_TRUE(TailscaleCliAvailable());
  EXPECT_EQ(Text(TailscaleExe()), std::string(bin.path) + "/tailscale") << "the first executable file, absolute";
  ASSERT_TRUE(AppShowTailscaleDevices(view));
  EXPECT_EQ(Std(view->list.dir), "Tailscale Devices");
  EXPECT_STREQ(view->list.error, "Loading...");
  ASSERT_TRUE(AppRefresh(view));
  EXPECT_EQ(gHeld.size(), 1u) << "two quick loads, one status run";
  EXPECT_TRUE(TailscaleTickWanted(view)) << "a run is in flight";
  RunHeld();
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  TailscaleOnTick(view, &ctx, nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"apple", "nameless.tail1234.ts.net", "workstation (you)", "Berry"}));
  EXPECT_STREQ(view->list.error, "");
  EXPECT_EQ(gHeld.size(), 0u) << "the timer's refresh starts no run";
  EXPECT_FALSE(TailscaleTickWanted(view));
  // Row 2 is "workstation (you)"; the suffix belongs to the row's text, as the parsed device is
  // plain "workstation".
  const TailscaleDevice* you = TailscaleDeviceForRow(view, 2);
  ASSERT_NE(you, nullptr);
  EXPECT_TRUE(you->thisDevice);
  // A user's refresh starts the next run.
  ASSERT_TRUE(AppRefresh(view));
  // This run is left held; TearDown carries it out.
  EXPECT_EQ(gHeld.size(), 1u);
}

TEST_F(TailscalePlaceTest, CopiesAddressesAndNamesWithCrLf) {
  ASSERT_TRUE(AppShowTailscaleDevices(view));
  RunHeld();
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  TailscaleOnTick(view, &ctx, nullptr);
  ASSERT_EQ(view->list.count, 4);
  for (int i = 0; i < 4; i++) FileRowSetSelected(view->list.rows[i], true);
  CmdRun(view, &ctx, kCmdTailscaleCopyIpAddress);
  EXPECT_EQ(Clipboard(), "100.64.0.3\r\n100.64.0.1\r\n100.64.0.2") << "the device without an address adds nothing";
  // With rows 0 and 2 deselected, rows 1 and 3 remain: the nameless device, which does have a DNS
  // name, and Berry.
  FileRowSetSelected(view->list.rows[0], false);
  FileRowSetSelected(view->list.rows[2], false);
  CmdRun(view, &ctx, kCmdTailscaleCopyDnsName);
  EXPECT_EQ(Clipboard(), "nameless.tail1234.ts.net\r\nberry.tail1234.ts.net");
  // Row 0 is no longer selected, so the index passed decides what is copied, not the selection.
  EXPECT_TRUE(TailscaleActivate(view, &ctx, 0));
  EXPECT_EQ(Clipboard(), "apple.tail1234.ts.net") << "Enter copies the row's DNS name";
}

TEST_F(TailscalePlaceTest, DashboardOpensTheMachinesPage) {
  ASSERT_TRUE(AppShowTailscaleDevices(view));
  RunHeld();
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  TailscaleOnTick(view, &ctx, nullptr);
  vorn::SetOpenExternalHook(&TailscaleCaptureOpen);
  // The slash at the end is dropped before use, so the device's address below follows a single
  // slash.
  setenv("MVX_TAILSCALE_CONSOLE", "https://console.example/admin/machines/", 1);
  view->cursor = -1;
  gTailscaleOpened.clear();
  CmdRun(view, &ctx, kCmdTailscaleOpenDashboard);
  EXPECT_EQ(gTailscaleOpened, "https://console.example/admin/machines") << "without a device, the page itself";
  view->cursor = 3;
  CmdRun(view, &ctx, kCmdTailscaleOpenDashboard);
  EXPECT_EQ(gTailscaleOpened, "https://console.example/admin/machines/100.64.0.2");
  setenv("MVX_TAILSCALE_CONSOLE", "file:///etc/passwd", 1);
  // Cleared so that the address opened just before cannot hide whether this command opened
  // anything.
  gTailscaleOpened.clear();
  CmdRun(view, &ctx, kCmdTailscaleOpenDashboard);
  EXPECT_EQ(gTailscaleOpened, "") << "only an https page opens";
  // TearDown does not touch this variable, so it is removed here; it would also override the
  // default checked next.
  unsetenv("MVX_TAILSCALE_CONSOLE");
  FavoritesInit();  // the settings, with the console's default
  EXPECT_EQ(Text(TailscaleDashboardUrlTemp(nullptr)), "https://login.tailscale.com/admin/machines");
}

// The rows with their columns, the offline device in the muted colour, kept as a PNG.
TEST_F(TailscalePlaceTest, RowsDrawnAsPng) {
  ASSERT_TRUE(AppShowTailscaleDevices(view));
  RunHeld();
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  TailscaleOnTick(view, &ctx, nullptr);
  // No row is selected or under the cursor, so no highlight can change the brightness measured
  // below.
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
  view->cursor = -1;
  Draw();
  vorn::HeadlessFrame frame(window, 800, 600);
  EXPECT_TRUE(frame.WritePng("tailscale_png", "devices.png"));
  // Each text line of the rows (a band of pixel rows with ink in the name column) and its
  // darkest ink: the online devices in the text colour, the offline one muted.
  std::vector<int> bands;
  int low = 255;
  bool inBand = false;
  // A pixel row with a value under 230 belongs to a text line, and the first one without ends it.
  // Darkest values of 255, 80, 120, 255 give one band of 80. A band still open at the bottom edge
  // is not added, and the count of four would then fail.
  for (int y = 100; y < 420; y++) {
    int row = 255;
    for (int x = 10; x < 240; x++) row = std::min(row, int(frame.At(x, y)[0]));
    if (row < 230) {
      low = std::min(low, row);
      inBand = true;
    } else if (inBand) {
      bands.push_back(low);
      low = 255;
      inBand = false;
    }
  }
  // An ASSERT, because the lines below index four bands.
  ASSERT_EQ(bands.size(), 4u) << "four device rows";
  EXPECT_LT(bands[0], 90);
  EXPECT_LT(bands[1], 90);
  EXPECT_LT(bands[2], 90);
  // Compared with the first row instead of a fixed shade: if apple's darkest ink is 60, Berry's
  // must be above 100.
  EXPECT_GT(bands[3], bands[0] + 40) << "the offline device (last) is muted";
}

TEST_F(TailscalePlaceTest, WithoutTheProgramThePlaceIsNotShown) {
  // Replaces PATH entirely, since a real installation in the old PATH would otherwise be found.
  setenv("PATH", "/nonexistent", 1);
  TailscaleResetForTest();
  EXPECT_FALSE(TailscaleCliAvailable());
  EXPECT_FALSE(AppShowTailscaleDevices(view));
  EXPECT_TRUE(gHeld.empty());
}

}  // namespace
