// The processes and connections places in the program's real window on a private X server, in a
// network namespace of the test's own when it may make one (only the test's sockets, no lookup
// leaves the machine): Ctrl+K "Show Processes" lists a child the test started; a right click on
// it and "Monitor" shows its strip above the status bar; "End process" ends it (the test reaps it)
// and the strip goes; Ctrl+K "Show Connections" lists the test's listener with its owner's name.
// The wheel over the rows of sixty children scrolls them and back. The command line's
// place switches: "--processes --sort cpu" opens the place sorted by CPU, a folder and two place
// switches give three panes, and "--win-size 1024x768" gives a window of that size.

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

extern char** environ;

namespace {

// A network namespace with its loopback up; false when the test may not make one.
bool PrivateNetwork() {
  if (unshare(CLONE_NEWNET) != 0) return false;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  struct ifreq ifr {};
  strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP;
  up = up && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
  close(fd);
  return up;
}

class ProcessesWindow : public ProgramWindowTest {
 protected:
  ProcessesWindow() : ProgramWindowTest("processes_window") {}

  // The X server starts before the namespace is made, and the namespace is left again at the end:
  // a server started inside one finds every display number free (no abstract socket is bound
  // there), takes the lowest and unlinks that number's socket file in /tmp/.X11-unix, which
  // belongs to another test's server outside, whose clients then cannot reach it.
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    outerNetwork_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    privateNetwork_ = outerNetwork_ >= 0 && PrivateNetwork();
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    for (pid_t pid : children_) kill(pid, SIGKILL);
    for (pid_t pid : children_) waitpid(pid, nullptr, 0);
    if (listener_ >= 0) close(listener_);
    ProgramWindowTest::TearDown();
    if (outerNetwork_ >= 0) {
      EXPECT_EQ(setns(outerNetwork_, CLONE_NEWNET), 0) << "back to the outer network namespace";
      close(outerNetwork_);
    }
  }

  std::string Launch(const std::vector<std::string>& args = {}) {
    dump_ = fx_.root / "layout.txt";
    if (args.empty()) return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
    return LaunchWithArgsAndWait(args, {{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  // Whether an icon sits just right of the header title, on its line.
  bool ChevronAfter(const std::string& title) const {
    std::vector<LayoutBox> boxes = Boxes();
    for (const LayoutBox& t : BoxesWithText(boxes, title)) {
      for (const LayoutBox& b : boxes) {
        if (b.kind == 4 && b.w <= 12 && b.x >= t.x + t.w - 1 && b.x <= t.x + t.w + 6 &&
            std::abs(b.CentreY() - t.CentreY()) < 4)
          return true;
      }
    }
    return false;
  }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  int Count(const std::string& text) const { return (int)BoxesWithText(Boxes(), text).size(); }
  // Clicks the box showing the text (the nth from the top); false when none shows it.
  bool ClickText(const std::string& text, int button = 1, size_t nth = 0) {
    std::vector<LayoutBox> boxes = BoxesWithText(Boxes(), text);
    std::sort(boxes.begin(), boxes.end(), [](const LayoutBox& a, const LayoutBox& b) { return a.y < b.y; });
    if (boxes.size() <= nth) return false;
    std::swap(boxes[0], boxes[nth]);
    Pointer("mousemove --sync " + std::to_string(int(boxes[0].CentreX())) + " " +
            std::to_string(int(boxes[0].CentreY())));
    Pointer("click " + std::to_string(button));
    return true;
  }
  void RunPaletteCommand(const std::string& main, const std::string& title) {
    Keys(main, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows(title); })) << "the palette offers " << title;
    Type(main, title);
    Keys(main, "Return");
  }
  // A renamed copy of sleep, started by the test; its name.
  std::string StartChild() {
    std::string name = "mvxwin" + std::to_string(getpid() % 100000);
    std::string program = fx_.root / name;
    EXPECT_EQ(std::system(("cp /bin/sleep '" + program + "'").c_str()), 0);
    const char* argv[] = {program.c_str(), "300", nullptr};
    EXPECT_EQ(posix_spawn(&child_, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    return name;
  }
  // Children of one renamed copy of sleep, started by the test; their name.
  std::string StartChildren(int count) {
    std::string name = "mvxscr" + std::to_string(getpid() % 100000);
    std::string program = fx_.root / name;
    EXPECT_EQ(std::system(("cp /bin/sleep '" + program + "'").c_str()), 0);
    const char* argv[] = {program.c_str(), "300", nullptr};
    for (int i = 0; i < count; i++) {
      pid_t pid = 0;
      if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) break;
      children_.push_back(pid);
    }
    EXPECT_EQ((int)children_.size(), count);
    return name;
  }
  // The children whose pid the window shows.
  std::vector<pid_t> ShownChildren() const {
    std::vector<LayoutBox> boxes = Boxes();
    std::vector<pid_t> shown;
    for (pid_t pid : children_) {
      if (!BoxesWithText(boxes, std::to_string(pid)).empty()) shown.push_back(pid);
    }
    return shown;
  }
  // Reaps the child within the deadline; true when SIGTERM ended it.
  bool ReapTerminated() {
    int status = 0;
    for (int i = 0; i < 300; i++) {
      pid_t got = waitpid(child_, &status, WNOHANG);
      if (got == child_) {
        child_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  int Listen() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || bind(listener_, (sockaddr*)&at, sizeof at) != 0 || listen(listener_, 4) != 0) return -1;
    socklen_t len = sizeof at;
    getsockname(listener_, (sockaddr*)&at, &len);
    return ntohs(at.sin_port);
  }

  std::string dump_;
  pid_t child_ = -1;
  std::vector<pid_t> children_;
  int listener_ = -1;
  bool privateNetwork_ = false;
  int outerNetwork_ = -1;  // the network namespace the case started in
};

TEST_F(ProcessesWindow, MonitorAndEndAChildThenListTheListener) {
  std::string name = StartChild();
  int port = Listen();
  ASSERT_GT(port, 0);
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Show Processes");
  ASSERT_TRUE(Eventually([&] { return Shows("Disk read") && Shows("PID"); })) << "the place's header";
  // The list is the machine's: the filter narrows it to the child. Its name then shows in the
  // filter field (the topmost box), in the child's row below it, and in the preview.
  Type(main, "/" + name);
  ASSERT_TRUE(Eventually([&] { return Count(name) >= 2; })) << "the child's row";
  Shot(main, "processes.png");

  ASSERT_TRUE(ClickText(name, 3, 1));
  ASSERT_TRUE(Eventually([&] { return Shows("Monitor") && Shows("End process"); })) << "the place's menu";
  ASSERT_TRUE(ClickText("Monitor"));
  ASSERT_TRUE(Eventually([&] { return Shows("PWS"); })) << "the strip above the status bar";
  Shot(main, "monitor.png");

  ASSERT_TRUE(ClickText(name, 3, 1));
  ASSERT_TRUE(Eventually([&] { return Shows("End process"); }));
  ASSERT_TRUE(ClickText("End process"));
  EXPECT_TRUE(ReapTerminated()) << "the child ended by SIGTERM";
  EXPECT_TRUE(Eventually([&] { return !Shows("PWS") && Count(name) == 1; })) << "the row and the strip went";

  Keys(main, "Escape");
  RunPaletteCommand(main, "Show Connections");
  std::string listener = "127.0.0.1:" + std::to_string(port);
  EXPECT_TRUE(Eventually([&] { return Shows(listener) && Shows("Listening"); })) << listener;
  // The listener's owner is this test program, named from the proc tree on its row.
  EXPECT_TRUE(Eventually([&] { return Shows(program_invocation_short_name); })) << "the owner's name";
  Shot(main, "connections.png");
  if (!privateNetwork_) std::printf("note: no private network namespace; the machine's sockets were listed too\n");
}

// Sixty children of one name, narrowed to by the filter and sorted by pid, are more rows than the
// list shows: the wheel over the rows takes the first ones out of view and brings later ones in,
// and the wheel back up shows the first ones again.
TEST_F(ProcessesWindow, TheWheelScrollsTheRows) {
  std::string name = StartChildren(60);
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Show Processes");
  ASSERT_TRUE(Eventually([&] { return Shows("Disk read") && Shows("PID"); })) << "the place's header";
  Type(main, "/" + name);
  // The top of the list once the filter is typed whole: the lowest pid shows, and the rows stay.
  const pid_t lowest = *std::min_element(children_.begin(), children_.end());
  std::vector<pid_t> first, previous;
  ASSERT_TRUE(Eventually([&] {
    previous = first;
    first = ShownChildren();
    return first.size() >= 5 && first == previous && std::find(first.begin(), first.end(), lowest) != first.end();
  })) << "the children's rows";
  ASSERT_LT(first.size(), children_.size()) << "the rows must not all fit";
  Shot(main, "scroll_top.png");

  std::vector<LayoutBox> rows = BoxesWithText(Boxes(), name);
  std::sort(rows.begin(), rows.end(), [](const LayoutBox& a, const LayoutBox& b) { return a.y < b.y; });
  ASSERT_GE(rows.size(), 2u);
  const LayoutBox& row = rows[1];  // the first row, below the filter field
  Pointer("mousemove --sync " + std::to_string(int(row.CentreX())) + " " + std::to_string(int(row.CentreY())));
  Pointer("click --repeat 10 --delay 60 5");
  auto scrolledAway = [&] {
    std::vector<pid_t> now = ShownChildren();
    int gone = 0, come = 0;
    for (pid_t pid : first) gone += std::find(now.begin(), now.end(), pid) == now.end();
    for (pid_t pid : now) come += std::find(first.begin(), first.end(), pid) == first.end();
    return gone * 2 >= (int)first.size() && come >= 3;
  };
  EXPECT_TRUE(Eventually(scrolledAway)) << "the wheel did not scroll the rows";
  Shot(main, "scroll_down.png");

  Pointer("click --repeat 20 --delay 60 4");
  EXPECT_TRUE(Eventually([&] { return ShownChildren() == first; })) << "the wheel back up did not show the first rows";
}

TEST_F(ProcessesWindow, PlaceSwitchesOpenSortedPlacesInPanesOfTheirOwn) {
  std::string main = Launch({"--processes", "--sort", "cpu", "--win-size", "1024x768"});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  EXPECT_EQ(WidthOf(main), 1024);
  std::string info = ShellOut(Display() + "xwininfo -id " + main + " 2>/dev/null");
  EXPECT_NE(info.find("Height: 768"), std::string::npos) << info;
  // Sorted by CPU: the sort chevron stands right after the CPU title, and after no other.
  EXPECT_TRUE(Eventually([&] { return ChevronAfter("CPU") && !ChevronAfter("Name"); }));
  Shot(main, "sorted.png");
}

TEST_F(ProcessesWindow, AFolderAndTwoPlaceSwitchesGiveThreePanes) {
  std::string main = Launch({fx_.home + "/docs", "--processes", "--connections", "--win-size", "1400x600"});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  EXPECT_TRUE(Eventually([&] { return Shows("PID") && Shows("Memory") && Shows("Protocol") && Shows("drafts"); }))
      << "the folder, the processes and the connections side by side";
  Shot(main, "three_panes.png");
}

}  // namespace
