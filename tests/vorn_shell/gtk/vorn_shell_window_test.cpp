// The vorn-shell command under a private X server: `run -d` the counter fixture opens a window of
// the size and title its manifest gives and shows "Clicked 0 times"; a click on its button, aimed with the layout
// dump's boxes, makes it "Clicked 1 times", and the pixels of that line change on screen; closing the window the way a
// window manager's close button does ends the command with status 0. The program started with no argument beside
// an "app" folder runs that folder. A page that calls show_fps_monitor() from a timer gets the frame-rate monitor's
// card at its top right on screen. The counter bundled for Linux and installed by its install.sh under a HOME of
// the test's opens the same window from its installed launcher. The docks fixture shows a dock area whose tab bar
// the application draws, and a click on a tab there brings its panel forward. `dev DIR` shows an application that
// changes on screen, with no input, when its main.js is rewritten on disk. An application made by `new` from
// the base template counts a click on its button. The controls fixture, importing its components from
// "vorn-component", runs as it is, and a click on its checked Checkbox shows the box unchecked once the application
// renders what on_change told it. The structured content fixture runs as it is and shows its question, settings
// surface, form, description list and table. A script's MenuBar fills the window's GTK menu bar, whose File > Open
// reaches the root's action handler; a NativeMenuTrigger shows the GTK menu, which Escape closes while the window
// goes on; a Dialog trigger opens its dialog over the backdrop. Content wider than its box scrolls
// sideways under the wheel: a wide data table until its last column shows, a crowded menu bar
// until its last menu can be opened. Hovering alone shows a plain box's tooltip after the delay
// and carries an area chart's hover from point to point; a toast the pointer passed over closes
// on time. Escape closes a popover opened with the pointer. A selection dragged below the window
// keeps growing and autoscrolls. One key press is one key-down.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "http_test_server.h"
#include "program_window.h"
#include "test_artefacts.h"
#include "test_files.h"
#include "vorn/shell/archive_writers.h"
#include "vorn/shell/scaffolding.h"
#include "xvfb_server.h"

namespace {

class VornShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x_.Start());
    std::string tmpl = TestTempRoot() + "/vorn-shell-win-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    dump_ = dir_ + "/layout.txt";
    display_ = XOpenDisplay(x_.Display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // `run -d` the fixture, or with no fixture the executable exe alone, as a packaged application
  // starts.
  void Launch(const std::string& fixture, std::string exe = std::string(MVX_BINARY_DIR) + "/vorn-shell") {
    std::string folder = std::string(MVX_TEST_DATA_DIR) + "/shell_apps/" + fixture;
    LaunchProgram(fixture.empty() ? std::vector<std::string>{exe} : std::vector<std::string>{exe, "run", "-d", folder});
  }

  // Starts the program with the display, a HOME of the test's and the built vorn-shell first on
  // the PATH.
  void ExpectMadeApplicationCountsAClick(const std::string& folder, const char* title);

  void LaunchProgram(const std::vector<std::string>& words) {
    std::remove(dump_.c_str());
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", x_.Display().c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // GTK keeps its caches until exit
      setenv("HOME", dir_.c_str(), 1);
      setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
      setenv("NO_AT_BRIDGE", "1", 1);
      setenv("VORN_LAYOUT_DUMP", dump_.c_str(), 1);
      setenv("PATH", (std::string(MVX_BINARY_DIR) + ":/usr/bin:/bin").c_str(), 1);
      std::vector<char*> argv;
      for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  // The exit status once the command ends; -1 when it is still running after the deadline.
  int WaitExit(double seconds) {
    int status = -1;
    bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
    if (!ended) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The pixels of a part of the window, read from the server.
  std::vector<unsigned long> Pixels(Window window, const LayoutBox& b) {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(display_, window, int(b.x), int(b.y), unsigned(b.w), unsigned(b.h), AllPlanes, ZPixmap);
    if (!image) return out;
    for (int y = 0; y < image->height; y++)
      for (int x = 0; x < image->width; x++) out.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return out;
  }

  // What a window manager's close button sends.
  void RequestClose(Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &e);
    XFlush(display_);
  }

  // The visible window titled exactly so; 0 when none shows before the deadline.
  Window FindWindow(const std::string& title) {
    std::string id;
    bool found = WaitFor(
        [&] {
          id = ShellOut("DISPLAY=" + x_.Display() + " xdotool search --onlyvisible --name '^" + title +
                        "$' 2>/dev/null");
          return !id.empty();
        },
        30);
    return found ? Window(std::stoul(id.substr(0, id.find('\n')))) : 0;
  }

  XvfbServer x_;
  Display* display_ = nullptr;
  std::string dir_, dump_;
  pid_t pid_ = -1;
};

TEST_F(VornShellWindow, RunShowsTheCounterAClickCountsAndClosingExitsZero) {
  Launch("counter");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Clicked 0 times"}, 60)) << "no frame showed the count";
  LayoutBox line = BoxesWithText(frame, "Clicked 0 times")[0];
  std::vector<LayoutBox> button = BoxesWithText(frame, "Click me");
  ASSERT_FALSE(button.empty());

  // The window is titled and sized as the application's manifest asks.
  std::string id;
  ASSERT_TRUE(WaitFor(
      [&] {
        id = ShellOut("DISPLAY=" + x_.Display() + " xdotool search --onlyvisible --name '^Counter$' 2>/dev/null");
        return !id.empty();
      },
      30));
  id = id.substr(0, id.find('\n'));
  Window window = Window(std::stoul(id));
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
  EXPECT_EQ(attributes.width, 360);
  EXPECT_EQ(attributes.height, 240);
  std::vector<unsigned long> before = Pixels(window, line);
  ASSERT_FALSE(before.empty());

  std::string click = "DISPLAY=" + x_.Display() + " xdotool mousemove --window " + id + " " +
                      std::to_string(int(button[0].CentreX())) + " " + std::to_string(int(button[0].CentreY())) +
                      " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Clicked 1 times"}, 30)) << "the click was not counted";
  // The frame is on screen once the dump has it: the line's pixels are the new count's, with
  // text in them (more than the background's one colour).
  std::vector<unsigned long> after;
  ASSERT_TRUE(WaitFor(
      [&] {
        after = Pixels(window, line);
        return after.size() == before.size() && after != before;
      },
      30));
  std::vector<unsigned long> colours(after);
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 2);

  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);

  // The same program under another name, with an "app" folder beside it and no argument: it runs
  // that folder. A hard link keeps the program's own path for it without copying it; a copy where
  // the temporary folder is on another file system.
  std::string bin = dir_ + "/packaged";
  ASSERT_EQ(
      std::system(("mkdir -p '" + bin + "/app' && cp '" + std::string(MVX_TEST_DATA_DIR) + "/shell_apps/counter/'* '" +
                   bin + "/app/' && (ln '" + MVX_BINARY_DIR + "/vorn-shell' '" + bin +
                   "/vorn-shell' 2>/dev/null || cp '" + MVX_BINARY_DIR + "/vorn-shell' '" + bin + "/vorn-shell')")
                      .c_str()),
      0);
  Launch("", bin + "/vorn-shell");
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Clicked 0 times"}, 60)) << "the packaged application did not start";
}

TEST_F(VornShellWindow, TheControlsFixtureRunsAsIsAndItsCheckboxFollowsTheScript) {
  Launch("controls");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Agree", "UTF-8", "Delete"}, 60)) << "no frame showed the controls";
  LayoutBox label = BoxesWithText(frame, "Agree")[0];
  Window window = FindWindow("Controls");
  ASSERT_NE(window, 0u);
  // The check box's mark, left of its label: filled while the application renders it checked.
  LayoutBox mark = label;
  mark.x = label.x - 24;
  mark.w = 16;
  std::vector<unsigned long> checked = Pixels(window, mark);
  ASSERT_FALSE(checked.empty());
  std::string click = "DISPLAY=" + x_.Display() + " xdotool mousemove --window " + std::to_string(window) + " " +
                      std::to_string(int(label.CentreX())) + " " + std::to_string(int(label.CentreY())) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  // on_change gets false; the application keeps it and renders the box unchecked.
  ASSERT_TRUE(WaitFor(
      [&] {
        std::vector<unsigned long> now = Pixels(window, mark);
        return now.size() == checked.size() && now != checked;
      },
      30))
      << "the box did not follow the script";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

TEST_F(VornShellWindow, TheDataViewsFixtureRunsAsIsWithItsChartsTableAndSelect) {
  Launch("data_views");
  std::vector<LayoutBox> frame;
  // A cell the script drew, the select's placeholder and the text below it.
  ASSERT_TRUE(WaitForText(&frame, dump_, {"report.pdf", "File kind", "Showing every kind"}, 60))
      << "no frame showed the data views";
  Window window = FindWindow("Data views");
  ASSERT_NE(window, 0u);
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

TEST_F(VornShellWindow, TheFormsFixtureRunsAsIsWithItsRetainedFields) {
  Launch("forms");
  std::vector<LayoutBox> frame;
  // The name field's prompt, the calendar's weekday row twice over for its two months, the note
  // group's button and the first resizable panel.
  ASSERT_TRUE(WaitFor(
      [&] {
        return FrameShows(&frame, dump_, {"Your name", "Send", "Left"}) && BoxesWithText(frame, "Mo").size() == 2;
      },
      60))
      << "no frame showed the forms";
  Window window = FindWindow("Forms");
  ASSERT_NE(window, 0u);
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// The transcript fixture: its bubbles, its grid's tiles, its open popover and the newest rows of
// its transcript, which render_item builds.
TEST_F(VornShellWindow, TheTranscriptFixtureRunsAsIs) {
  Launch("transcript");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitFor(
      [&] {
        return FrameShows(&frame, dump_, {"Hello there", "Hi!", "B", "Popover body", "Row 999"});
      },
      60))
      << "no frame showed the messages, the grid, the popover and the transcript";
  Window window = FindWindow("Transcript");
  ASSERT_NE(window, 0u);
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

TEST_F(VornShellWindow, ShowFpsMonitorPutsTheCardAtTheTopRightOnScreen) {
  Launch("fps_monitor");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Measured page"}, 60)) << "the page never drew";
  ASSERT_TRUE(WaitForText(&frame, dump_, {"INTERVAL", "P95"}, 30)) << "no frame showed the monitor";
  std::vector<LayoutBox> caption = BoxesWithText(frame, "INTERVAL");
  ASSERT_FALSE(caption.empty());
  EXPECT_GT(caption[0].x, 480 - 12 - 172) << "on the right";
  EXPECT_LT(caption[0].y, 120) << "at the top";

  std::string id;
  ASSERT_TRUE(WaitFor(
      [&] {
        id = ShellOut("DISPLAY=" + x_.Display() + " xdotool search --onlyvisible --name '^Frame Rate$' 2>/dev/null");
        return !id.empty();
      },
      30));
  id = id.substr(0, id.find('\n'));
  Window window = Window(std::stoul(id));
  // The card is near-black on the white page: a strip just inside its right edge, below the
  // headline, and the page just outside it.
  auto area = [](float x, float y) {
    LayoutBox b;
    b.x = x, b.y = y, b.w = 4, b.h = 8;
    return b;
  };
  LayoutBox inside = area(480 - 12 - 6, 60), outside = area(480 - 8, 60);
  auto dark = [](const std::vector<unsigned long>& px) {
    if (px.empty()) return false;
    for (unsigned long p : px)
      if (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) > 3 * 60) return false;
    return true;
  };
  ASSERT_TRUE(WaitFor([&] { return dark(Pixels(window, inside)); }, 30)) << "the card is not on screen";
  std::vector<unsigned long> page = Pixels(window, outside);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[0], 0xffffffUL);

  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

TEST_F(VornShellWindow, TheInstalledLinuxBundlesLauncherOpensTheApplication) {
  if (std::system("command -v dash >/dev/null 2>&1") != 0) GTEST_SKIP() << "dash is not installed";
  std::string exe = std::string(MVX_BINARY_DIR) + "/vorn-shell";
  std::string fixture = std::string(MVX_TEST_DATA_DIR) + "/shell_apps/counter";
  std::string env = "env -i HOME='" + dir_ + "' PATH='" + MVX_BINARY_DIR +
                    ":/usr/bin:/bin' ASAN_OPTIONS=detect_leaks=0 VORN_SHELL_RELEASE_BASE=http://127.0.0.1:9 ";
  std::string bundled =
      ShellOut(env + "'" + exe + "' bundle --platform linux --out '" + dir_ + "/out' -d '" + fixture + "' 2>&1");
  ASSERT_NE(bundled.find("bundled " + dir_ + "/out/counter-unknown-linux.tar.gz\n"), std::string::npos) << bundled;
  std::string installed = ShellOut(env + "dash '" + dir_ + "/out/install.sh' 2>&1");
  ASSERT_NE(installed.find("Counter is installed in " + dir_ + "/.local/share/counter."), std::string::npos)
      << installed;

  LaunchProgram({dir_ + "/.local/bin/counter"});
  ASSERT_TRUE(WaitFor([&] { return !BoxesWithText(LastLayoutFrame(dump_), "Clicked 0 times").empty(); }, 60))
      << "the installed launcher showed no frame of the application";
  std::string id;
  ASSERT_TRUE(WaitFor(
      [&] {
        id = ShellOut("DISPLAY=" + x_.Display() + " xdotool search --onlyvisible --name '^Counter$' 2>/dev/null");
        return !id.empty();
      },
      30));
  Window window = Window(std::stoul(id.substr(0, id.find('\n'))));
  // The screenshot shows the application drawn: more than the background's colour, kept as a PNG
  // among the test artefacts for a person to look at.
  LayoutBox all;
  all.w = 360;
  all.h = 240;
  std::vector<unsigned long> shot;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = Pixels(window, all);
        std::vector<unsigned long> colours(shot);
        std::sort(colours.begin(), colours.end());
        return std::unique(colours.begin(), colours.end()) - colours.begin() > 2;
      },
      30));
  std::vector<unsigned char> rgba;
  for (unsigned long p : shot) rgba.insert(rgba.end(), {u8(p >> 16), u8(p >> 8), u8(p), 255});
  std::vector<unsigned char> square((size_t)360 * 360 * 4, 255);
  std::copy(rgba.begin(), rgba.end(), square.begin());
  base::Str png, error;
  if (vorn::shell::PngEncode(square.data(), 360, &png, &error)) {
    if (FILE* f = fopen(vorn::ArtefactPath("shell_frames", "installed_launcher.png").c_str(), "wb")) {
      fwrite(png.s, 1, size_t(png.len), f);
      fclose(f);
    }
  }
  base::StrFree(png);
  base::StrFree(error);

  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

TEST_F(VornShellWindow, RunShowsADockAreaAndAClickOnAScriptDrawnTabSelectsItsPanel) {
  Launch("docks");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Notes panel"}, 60)) << "the last panel added is not shown";
  EXPECT_FALSE(FrameShows(&frame, dump_, {"Files panel"})) << "only the active tab's panel is drawn";
  std::vector<LayoutBox> tab = BoxesWithText(frame, "Files");
  ASSERT_FALSE(tab.empty()) << "no tab titled Files in the script's tab bar";
  std::string id;
  ASSERT_TRUE(WaitFor(
      [&] {
        id = ShellOut("DISPLAY=" + x_.Display() + " xdotool search --onlyvisible --name '^Docks$' 2>/dev/null");
        return !id.empty();
      },
      30));
  id = id.substr(0, id.find('\n'));
  std::string click = "DISPLAY=" + x_.Display() + " xdotool mousemove --window " + id + " " +
                      std::to_string(int(tab[0].CentreX())) + " " + std::to_string(int(tab[0].CentreY())) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Files panel"}, 30)) << "the click on the tab did not select its panel";
  EXPECT_FALSE(FrameShows(&frame, dump_, {"Notes panel"}));
  RequestClose(Window(std::stoul(id)));
  EXPECT_EQ(WaitExit(60), 0);
}

// An application's whole entry module, showing one line of text.
void WriteDevApp(const std::string& folder, const std::string& line) {
  std::string source =
      "import { View, div } from 'vorn-kit';\n"
      "export default class Dev extends View {\n"
      "  render() {\n"
      "    return div().size_full().bg('background').p_4()\n"
      "      .child(div().text_size(24).child('" +
      line +
      "'));\n"
      "  }\n"
      "}\n";
  // Written beside and renamed over, as editors save: the watcher never sees half a file.
  std::string temporary = folder + "/.main.js.tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(source.data(), 1, source.size(), f);
  std::fclose(f);
  ASSERT_EQ(std::rename(temporary.c_str(), (folder + "/main.js").c_str()), 0);
}

TEST_F(VornShellWindow, DevShowsANewMainJsWithoutAnyInput) {
  std::string app = dir_ + "/devapp";
  ASSERT_EQ(mkdir(app.c_str(), 0700), 0);
  WriteDevApp(app, "Version one");
  LaunchProgram({std::string(MVX_BINARY_DIR) + "/vorn-shell", "dev", app});
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Version one"}, 60)) << "no frame showed the application";
  LayoutBox line = BoxesWithText(frame, "Version one")[0];
  Window window = FindWindow("devapp");  // without a manifest the window takes the folder's name
  ASSERT_NE(window, 0u);
  std::vector<unsigned long> before = Pixels(window, line);
  ASSERT_FALSE(before.empty());

  WriteDevApp(app, "Second version");
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Second version"}, 60)) << "the change on disk was not reloaded";
  std::vector<unsigned long> after;
  EXPECT_TRUE(WaitFor(
      [&] {
        after = Pixels(window, line);
        return after.size() == before.size() && after != before;
      },
      30))
      << "the new text is not on screen";

  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// The base template of `new` (no component registry) run as it was written: its count starts at 0 and a click on
// its button, found in the layout dump, makes it 1.
// Runs an application that vorn-shell new made, in FOLDER with the display name TITLE: it shows
// "Clicked 0 times", and a click on its button counts.
void VornShellWindow::ExpectMadeApplicationCountsAClick(const std::string& folder, const char* title) {
  LaunchProgram({std::string(MVX_BINARY_DIR) + "/vorn-shell", "run", "-d", folder});
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Clicked 0 times"}, 60)) << "no frame showed the count";
  std::vector<LayoutBox> button = BoxesWithText(frame, "Click me");
  ASSERT_FALSE(button.empty());
  Window window = FindWindow(title);  // the manifest's display name
  ASSERT_NE(window, 0u);
  std::string click = "DISPLAY=" + x_.Display() + " xdotool mousemove --window " + std::to_string(window) + " " +
                      std::to_string(int(button[0].CentreX())) + " " + std::to_string(int(button[0].CentreY())) +
                      " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Clicked 1 times"}, 30)) << "the click was not counted";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

TEST_F(VornShellWindow, AnApplicationMadeByNewCountsAClickOnItsButton) {
  std::string app = dir_ + "/made-by-new";
  base::Str created, error;
  bool made = vorn::shell::ShellCreateApplication(base::Str(app.c_str()), nullptr, &created, &error);
  std::string failure(error.s ? error.s : "", size_t(error.len));
  base::StrFree(created);
  base::StrFree(error);
  ASSERT_TRUE(made) << failure;
  ExpectMadeApplicationCountsAClick(app, "Made By New");
}

// The command itself, with the component catalogue: the template of styled components (a title
// bar and a primary button) runs as made.
TEST_F(VornShellWindow, TheStyledApplicationOfTheNewCommandCountsAClickOnItsButton) {
  std::string app = dir_ + "/styled-by-new";
  std::string command = "'" + std::string(MVX_BINARY_DIR) + "/vorn-shell' new '" + app + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream entry(app + "/main.js");
  std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
  ASSERT_NE(text.find("from \"vorn-component\""), std::string::npos) << text;
  ExpectMadeApplicationCountsAClick(app, "Styled By New");
}

TEST_F(VornShellWindow, TheStructuredFixtureRunsAsIs) {
  Launch("structured");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitFor(
      [&] {
        return FrameShows(&frame, dump_,
                          {"How fast should copies run?", "Open in tabs", "report.txt", "12 KB", "Two files"});
      },
      60))
      << "no frame showed the question, the settings, the form, the list and the table";
  Window window = FindWindow("Structured content");
  ASSERT_NE(window, 0u);
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// --- Menus and window effects of the component catalogue ---

// A press at a point of the window (X coordinates inside it).
void ClickIn(const std::string& display, Window window, int x, int y) {
  std::string click = "DISPLAY=" + display + " xdotool mousemove --window " + std::to_string(window) + " " +
                      std::to_string(x) + " " + std::to_string(y) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
}

// The screen's picture, kept for a person (test_artefacts.h says where).
void KeepScreen(const std::string& display, const char* name) {
  std::system(
      ("DISPLAY=" + display + " import -window root '" + vorn::ArtefactPath("shell_frames", name) + "' 2>/dev/null")
          .c_str());
}

// How far below the window's top the drawn content starts: the GTK menu bar that the
// application's menus fill stands above it. The frame's root box is as tall as the content.
int ContentTop(Display* display, Window window, const std::vector<LayoutBox>& frame) {
  XWindowAttributes attributes{};
  if (frame.empty() || XGetWindowAttributes(display, window, &attributes) == 0) return 0;
  return attributes.height - int(frame[0].h + 0.5f);
}

// The content's top once the GTK menu bar stands above it (the menus are installed after the
// first frames); 0 when it never does.
int ContentTopBelowMenus(Display* display, Window window, const std::string& dump) {
  int top = 0;
  WaitFor([&] { return (top = ContentTop(display, window, LastLayoutFrame(dump))) > 0; }, 30);
  return top;
}

// The menu bar fixture's menus fill the window's GTK menu bar: after a click on a plain button,
// which leaves nothing focused, a click opens File, a click on its Open row dispatches the
// script's shell action, and the root's on_action handler draws the count.
TEST_F(VornShellWindow, TheScriptsMenusFillTheMenuBarAndOpenReachesTheRootsHandler) {
  Launch("menu_bar");
  std::vector<LayoutBox> frame;
  // The in-window bar draws the installed menus, so the installation is done once it shows File.
  ASSERT_TRUE(WaitForText(&frame, dump_, {"opened 0", "File", "plain 0"}, 60)) << "no frame showed the bar";
  Window window = FindWindow("Menu bar");
  ASSERT_NE(window, 0u);
  // The content stands below the GTK menu bar once the menus are installed.
  int top = ContentTopBelowMenus(display_, window, dump_);
  ASSERT_GT(top, 0) << "no menu bar above the content";
  frame = LastLayoutFrame(dump_);
  LayoutBox plain = BoxesWithText(frame, "plain 0")[0];
  ClickIn(x_.Display(), window, int(plain.CentreX()), top + int(plain.CentreY()));
  ASSERT_TRUE(WaitForText(&frame, dump_, {"plain 1"}, 30)) << "the plain button did not count";
  // The GTK menu bar stands above the content: its strip holds the titles' ink.
  std::vector<unsigned long> strip = Pixels(window, LayoutBox{0, 0, 0, 2, 2, 60, 20, ""});
  std::sort(strip.begin(), strip.end());
  EXPECT_GT(std::unique(strip.begin(), strip.end()) - strip.begin(), 2) << "titles drawn in the menu bar";
  // Where File's menu drops open, read from the screen (the menu is a window of its own).
  Window root = DefaultRootWindow(display_);
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, root, 20, 30, &rx, &ry, &child);
  LayoutBox under{0, 0, 0, float(rx), float(ry), 60, 20, ""};
  std::vector<unsigned long> closed = Pixels(root, under);
  ASSERT_FALSE(closed.empty());
  ClickIn(x_.Display(), window, 18, 13);
  ASSERT_TRUE(WaitFor([&] { return Pixels(root, under) != closed; }, 30)) << "File did not open";
  KeepScreen(x_.Display(), "menu_bar_gtk.png");
  // Its first row, Open, stands under the title.
  ClickIn(x_.Display(), window, 40, 41);
  ASSERT_TRUE(WaitForText(&frame, dump_, {"opened 1"}, 30)) << "Open did not reach the script";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// A NativeMenuTrigger's click shows the GTK menu by the pointer (kept as a picture); Escape closes
// it, and the window goes on drawing and taking clicks.
TEST_F(VornShellWindow, ANativeMenuTriggerShowsTheMenuWhichEscapeClosesAndTheWindowGoesOn) {
  Launch("menus");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Files", "clicks 0"}, 60)) << "no frame showed the trigger";
  LayoutBox trigger = BoxesWithText(frame, "Files")[0];
  LayoutBox counter = BoxesWithText(frame, "clicks 0")[0];
  Window window = FindWindow("Menus");
  ASSERT_NE(window, 0u);
  // Where the menu drops open: below and right of the pointer, over the page, far enough below
  // the trigger that its hover and focus drawing after the click stay outside the region.
  int x = int(trigger.CentreX()), y = int(trigger.CentreY());
  Window root = DefaultRootWindow(display_);
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, root, x, y, &rx, &ry, &child);
  LayoutBox drop{0, 0, 0, float(rx + 8), float(ry + 30), 60, 30, ""};
  std::vector<unsigned long> before = Pixels(root, drop);
  ASSERT_FALSE(before.empty());
  ClickIn(x_.Display(), window, x, y);
  ASSERT_TRUE(WaitFor([&] { return Pixels(root, drop) != before; }, 30)) << "no menu showed";
  KeepScreen(x_.Display(), "native_menu_gtk.png");
  // The menu is drawn before it takes the keyboard, and an Escape that comes between goes to the
  // window: Escape is pressed again each half second until the menu is gone.
  std::string escape = "DISPLAY=" + x_.Display() + " xdotool key Escape";
  int polls = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (Pixels(root, drop) == before) return true;
        if (polls++ % 10 == 0) EXPECT_EQ(std::system(escape.c_str()), 0);
        return false;
      },
      30))
      << "the menu stayed";
  ClickIn(x_.Display(), window, int(counter.CentreX()), int(counter.CentreY()));
  ASSERT_TRUE(WaitForText(&frame, dump_, {"clicks 1"}, 30)) << "the window stopped after the menu";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// A Dialog trigger's click opens the dialog with the script's content over the backdrop, which
// dims the page around it.
TEST_F(VornShellWindow, ADialogTriggerOpensTheDialogOverItsBackdrop) {
  Launch("effects");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Details", "Broken"}, 60)) << "no frame showed the triggers";
  LayoutBox trigger = BoxesWithText(frame, "Details")[0];
  Window window = FindWindow("Window effects");
  ASSERT_NE(window, 0u);
  LayoutBox corner{0, 0, 0, 4, 440, 30, 30, ""};
  std::vector<unsigned long> page = Pixels(window, corner);
  ASSERT_FALSE(page.empty());
  ClickIn(x_.Display(), window, int(trigger.CentreX()), int(trigger.CentreY()));
  ASSERT_TRUE(WaitForText(&frame, dump_, {"render 1"}, 30)) << "the dialog's content did not show";
  ASSERT_TRUE(WaitFor([&] { return Pixels(window, corner) != page; }, 30)) << "no backdrop over the page";
  KeepScreen(x_.Display(), "dialog_gtk.png");
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// --- Content wider than its box ---

// xdotool's words for the window's display, run to the end.
int Xdo(const std::string& display, const std::string& words) {
  return std::system(("DISPLAY=" + display + " xdotool " + words).c_str());
}

// Wheel turns with the pointer at a point of the window: X button 5 turns down, 7 right.
void WheelAt(const std::string& display, Window window, int x, int y, int turns, int button) {
  ASSERT_EQ(
      Xdo(display, "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                       " click --repeat " + std::to_string(turns) + " --delay 30 " + std::to_string(button)),
      0);
}

// The first box whose text is exactly text; null when none.
const LayoutBox* BoxTitled(const std::vector<LayoutBox>& frame, const std::string& text) {
  for (const LayoutBox& b : frame)
    if (b.text == text) return &b;
  return nullptr;
}

// A data table of twelve columns in a box of 300 points shows its first columns; turning the
// wheel sideways over it scrolls it until the last column's cells are drawn inside the box.
TEST_F(VornShellWindow, AWideTableScrolledSidewaysShowsItsLastColumn) {
  Launch("sideways");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"r1c1"}, 60)) << "no frame showed the table";
  const LayoutBox* first = BoxTitled(frame, "r1c1");
  ASSERT_NE(first, nullptr);
  float left = first->x;
  Window window = FindWindow("Sideways");
  ASSERT_NE(window, 0u);
  // The table's box spans 300 points from the window's left edge (the column has no padding).
  auto inside = [&](const LayoutBox* b) { return b && b->x >= 0 && b->x + b->w <= 300 + 0.5f; };
  const LayoutBox* last = BoxTitled(frame, "r1c12");
  EXPECT_FALSE(inside(last)) << "the last column shows before any scrolling";
  int top = ContentTopBelowMenus(display_, window, dump_);
  ASSERT_GT(top, 0) << "no menu bar above the content";
  frame = LastLayoutFrame(dump_);
  first = BoxTitled(frame, "r1c1");
  ASSERT_NE(first, nullptr);
  int y = top + int(first->CentreY());
  ASSERT_TRUE(WaitFor(
      [&] {
        WheelAt(x_.Display(), window, 150, y, 3, 7);
        frame = LastLayoutFrame(dump_);
        return inside(BoxTitled(frame, "r1c12"));
      },
      60))
      << "the last column never came into the box";
  const LayoutBox* moved = BoxTitled(frame, "r1c1");
  EXPECT_TRUE(!moved || moved->x < left) << "the first column moved left with the scroll";
  // The cell's ink is on screen where its box says.
  const LayoutBox* cell = BoxTitled(frame, "r1c12");
  ASSERT_NE(cell, nullptr);
  std::vector<unsigned long> ink = Pixels(window, *cell);
  std::sort(ink.begin(), ink.end());
  EXPECT_GT(std::unique(ink.begin(), ink.end()) - ink.begin(), 2) << "the last column's text is drawn";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// A menu bar of ten menus, more than its window's width holds: the wheel over it scrolls its row
// sideways until the last title shows, and a click there opens that menu with its row.
TEST_F(VornShellWindow, ACrowdedMenuBarScrolledSidewaysOpensItsLastMenu) {
  Launch("sideways");
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitForText(&frame, dump_, {"File", "Last"}, 60)) << "no frame showed the bar";
  Window window = FindWindow("Sideways");
  ASSERT_NE(window, 0u);
  int top = ContentTopBelowMenus(display_, window, dump_);
  ASSERT_GT(top, 0) << "no menu bar above the content";
  frame = LastLayoutFrame(dump_);
  const LayoutBox* file = BoxTitled(frame, "File");
  ASSERT_NE(file, nullptr);
  int barY = top + int(file->CentreY());
  // The GTK menu bar above may widen the window past its manifest's width: the content's root
  // box says how wide the row is.
  float width = frame[0].w;
  auto visible = [&](const LayoutBox* b) { return b && b->x >= 0 && b->x + b->w <= width + 0.5f; };
  EXPECT_FALSE(visible(BoxTitled(frame, "Last"))) << "the last menu shows before any scrolling";
  ASSERT_TRUE(WaitFor(
      [&] {
        WheelAt(x_.Display(), window, 100, barY, 3, 5);
        frame = LastLayoutFrame(dump_);
        return visible(BoxTitled(frame, "Last"));
      },
      60))
      << "the last menu never came into the row";
  const LayoutBox* last = BoxTitled(frame, "Last");
  ASSERT_NE(last, nullptr);
  ClickIn(x_.Display(), window, int(last->CentreX()), top + int(last->CentreY()));
  ASSERT_TRUE(WaitForText(&frame, dump_, {"Last item"}, 30)) << "the last menu did not open";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// --- Hovering without clicks ---

// The pointer moved to a point of the window by the X server, as a person moves it.
void PointerTo(const std::string& display, Window window, int x, int y) {
  ASSERT_EQ(
      Xdo(display, "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y)),
      0);
}

// Whether the program stopped drawing: its layout dump stays the same size for a second (the
// chart's appearing animation over); false when it still draws at the deadline.
bool WaitQuiet(const std::string& dump, double seconds) {
  auto size = [&] {
    struct stat st {};
    return stat(dump.c_str(), &st) == 0 ? long(st.st_size) : -1L;
  };
  long last = size();
  auto since = std::chrono::steady_clock::now();
  return WaitFor(
      [&] {
        long now = size();
        if (now != last) last = now, since = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - since > std::chrono::seconds(1);
      },
      seconds);
}

// A plain box whose only pointer behaviour is its tooltip shows the tip once the pointer rests
// on it for the hover delay.
TEST_F(VornShellWindow, APlainBoxShowsItsTooltipAfterTheHoverDelay) {
  Launch("hover_tips");
  std::vector<LayoutBox> frame;
  auto shows = [&](const char* text) {
    frame = LastLayoutFrame(dump_);
    return BoxTitled(frame, text) != nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return shows("Plain box"); }, 60)) << "no frame showed the box";
  Window window = FindWindow("Hover tips");
  ASSERT_NE(window, 0u);
  LayoutBox box = *BoxTitled(frame, "Plain box");
  EXPECT_FALSE(shows("Says what the box is for")) << "the tip shows before any hover";
  int top = ContentTop(display_, window, frame);
  PointerTo(x_.Display(), window, int(box.CentreX()), top + int(box.CentreY()));
  ASSERT_TRUE(WaitFor([&] { return shows("Says what the box is for"); }, 30)) << "the tip never showed";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// An area chart of five points over 320 points (80 apart), once it has appeared and the window
// draws nothing more: the pointer moved over point 1 draws the hover's hairline there; moved
// over point 3, with no click and nothing else drawing, the hover follows, and the hairline
// leaves point 1.
TEST_F(VornShellWindow, AChartsHoverFollowsThePointerFromPointToPoint) {
  Launch("hover_tips");
  std::vector<LayoutBox> frame;
  const LayoutBox* chart = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        frame = LastLayoutFrame(dump_);
        chart = nullptr;
        for (const LayoutBox& b : frame)
          if (b.w == 320 && b.h == 200) chart = &b;
        return chart != nullptr;
      },
      60))
      << "no frame showed the chart";
  LayoutBox plot = *chart;
  Window window = FindWindow("Hover tips");
  ASSERT_NE(window, 0u);
  int top = ContentTop(display_, window, frame);
  plot.y += float(top);
  // Columns at points 1 and 3 over the plot's top, where only the hairline draws.
  auto column = [&](int point) {
    return Pixels(window, LayoutBox{0, 0, 0, plot.x + 80.0f * float(point) - 3, plot.y + 4, 7, 30, ""});
  };
  ASSERT_TRUE(WaitQuiet(dump_, 30)) << "the window never stopped drawing";
  std::vector<unsigned long> rest1 = column(1), rest3 = column(3);
  ASSERT_FALSE(rest1.empty());
  int y = int(plot.y + 100);
  PointerTo(x_.Display(), window, int(plot.x + 80), y);
  ASSERT_TRUE(WaitFor([&] { return column(1) != rest1; }, 30)) << "no hover drew at point 1";
  std::vector<unsigned long> hovered1 = column(1);
  PointerTo(x_.Display(), window, int(plot.x + 240), y);
  ASSERT_TRUE(WaitFor([&] { return column(3) != rest3; }, 30)) << "the hover did not follow to point 3";
  EXPECT_TRUE(WaitFor([&] { return column(1) != hovered1; }, 30)) << "the hover stayed on point 1";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// A toast of two seconds, which the pointer passes over and leaves: it stays while the pointer
// rests on it and closes about two seconds after the pointer left.
TEST_F(VornShellWindow, AToastThePointerPassedOverClosesOnTime) {
  Launch("toast_hover");
  std::vector<LayoutBox> frame;
  auto shows = [&](const char* text) {
    frame = LastLayoutFrame(dump_);
    return BoxTitled(frame, text) != nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return shows("Push a toast"); }, 60)) << "no frame showed the button";
  Window window = FindWindow("Toast hover");
  ASSERT_NE(window, 0u);
  int top = ContentTop(display_, window, frame);
  LayoutBox button = *BoxTitled(frame, "Push a toast");
  ClickIn(x_.Display(), window, int(button.CentreX()), top + int(button.CentreY()));
  ASSERT_TRUE(WaitFor([&] { return shows("Two seconds"); }, 30)) << "no toast showed";
  LayoutBox toast = *BoxTitled(frame, "Two seconds");
  PointerTo(x_.Display(), window, int(toast.CentreX()), top + int(toast.CentreY()));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_TRUE(shows("Two seconds")) << "the toast stays while the pointer rests on it";
  PointerTo(x_.Display(), window, int(button.CentreX()), top + int(button.CentreY()) + 80);
  auto left = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor([&] { return !shows("Two seconds"); }, 30)) << "the toast never closed";
  EXPECT_GT(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(500)) << "it closed at once";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// --- Keys after pointer use ---

// A popover opened by a click on its trigger closes on Escape.
TEST_F(VornShellWindow, EscapeClosesAPopoverOpenedWithThePointer) {
  Launch("popover_escape");
  std::vector<LayoutBox> frame;
  auto shows = [&](const char* text) {
    frame = LastLayoutFrame(dump_);
    return BoxTitled(frame, text) != nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return shows("Details"); }, 60)) << "no frame showed the trigger";
  Window window = FindWindow("Popover escape");
  ASSERT_NE(window, 0u);
  int top = ContentTop(display_, window, frame);
  LayoutBox trigger = *BoxTitled(frame, "Details");
  ClickIn(x_.Display(), window, int(trigger.CentreX()), top + int(trigger.CentreY()));
  ASSERT_TRUE(WaitFor([&] { return shows("Popover body"); }, 30)) << "the popover did not open";
  ASSERT_EQ(Xdo(x_.Display(), "key Escape"), 0);
  EXPECT_TRUE(WaitFor([&] { return !shows("Popover body"); }, 30)) << "Escape left the popover open";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// A selection dragged in a markdown document of eighty paragraphs, from its first line to 30
// points below the window: the drag goes on outside, so the selection keeps growing and the
// document autoscrolls (its first line moves up) until the button is released.
TEST_F(VornShellWindow, ASelectionDraggedBelowTheWindowKeepsGrowingAndAutoscrolls) {
  Launch("drag_select");
  std::vector<LayoutBox> frame;
  const char* first = "line 1 of the text to select";
  auto firstLine = [&]() -> const LayoutBox* {
    frame = LastLayoutFrame(dump_);
    return BoxTitled(frame, first);
  };
  ASSERT_TRUE(WaitFor([&] { return firstLine() != nullptr; }, 60)) << "no frame showed the text";
  Window window = FindWindow("Drag select");
  ASSERT_NE(window, 0u);
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
  int top = ContentTop(display_, window, frame);
  LayoutBox line = *firstLine();
  std::string id = std::to_string(window);
  ASSERT_EQ(Xdo(x_.Display(), "mousemove --window " + id + " " + std::to_string(int(line.x) + 12) + " " +
                                  std::to_string(top + int(line.CentreY())) + " mousedown 1"),
            0);
  // Down the window, then 30 points past its bottom edge, where the pointer rests.
  for (int y : {100, 160, attributes.height + 30})
    ASSERT_EQ(Xdo(x_.Display(), "mousemove --window " + id + " 100 " + std::to_string(y)), 0);
  bool scrolled = WaitFor(
      [&] {
        const LayoutBox* now = firstLine();
        return !now || now->y < line.y - 100;
      },
      30);
  ASSERT_EQ(Xdo(x_.Display(), "mouseup 1"), 0);
  EXPECT_TRUE(scrolled) << "the drag stopped at the window's edge";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// One press of a letter key, with nothing focused, is one key-down that carries the character.
TEST_F(VornShellWindow, OneKeyPressIsOneKeyDown) {
  Launch("key_count");
  std::vector<LayoutBox> frame;
  auto shows = [&](const char* text) {
    frame = LastLayoutFrame(dump_);
    return BoxTitled(frame, text) != nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return shows("keys 0: "); }, 60)) << "no frame showed the count";
  Window window = FindWindow("Key count");
  ASSERT_NE(window, 0u);
  // A click on the page puts the keyboard in the window and focuses nothing.
  ClickIn(x_.Display(), window, 160, 150);
  ASSERT_EQ(Xdo(x_.Display(), "key a"), 0);
  ASSERT_TRUE(WaitFor([&] { return shows("keys 1: a a") || shows("keys 2: a a"); }, 30))
      << "the key was not heard: " << [&] {
           std::string t;
           for (auto& b : frame) t += b.text + "|";
           return t;
         }();
  // A second key-down would follow at once; a later frame shows the count the page settled on.
  ASSERT_TRUE(WaitQuiet(dump_, 30));
  EXPECT_TRUE(shows("keys 1: a a")) << "one press gave more than one key-down";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
}

// An application granted process.exit ends the command with the code it gave, once its window
// has closed: a click on its button asks for code 3.
TEST_F(VornShellWindow, ProcessExitFromAClickEndsTheCommandWithItsCode) {
  std::string app = dir_ + "/leaver";
  ASSERT_EQ(mkdir(app.c_str(), 0700), 0);
  std::ofstream(app + "/vorn-shell.json")
      << R"({"id": "leaver", "name": "Leaver", "entry": "main.js", "capabilities": {"process": {"exit": true}}})";
  std::ofstream(app + "/main.js") << "import { View, div } from 'vorn-kit';\n"
                                     "import { Button, v_flex } from 'vorn-base';\n"
                                     "export default class Leaver extends View {\n"
                                     "  render() {\n"
                                     "    return v_flex().size_full().bg('background').p_4()\n"
                                     "      .child(Button.new('leave').w(160).h(40).child('Leave')\n"
                                     "        .on_click(() => process.exit(3)));\n"
                                     "  }\n"
                                     "}\n";
  LaunchProgram({std::string(MVX_BINARY_DIR) + "/vorn-shell", "run", "-d", app});
  std::vector<LayoutBox> frame;
  ASSERT_TRUE(WaitFor(
      [&] {
        frame = LastLayoutFrame(dump_);
        return !BoxesWithText(frame, "Leave").empty();
      },
      60))
      << "no frame showed the application";
  LayoutBox button = BoxesWithText(frame, "Leave")[0];
  Window window = FindWindow("Leaver");
  ASSERT_NE(window, 0u);
  std::string click = "DISPLAY=" + x_.Display() + " xdotool mousemove --window " + std::to_string(window) + " " +
                      std::to_string(int(button.CentreX())) + " " + std::to_string(int(button.CentreY())) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  EXPECT_EQ(WaitExit(60), 3);
}

// A markdown text view's remote image, served by a stand-in on 127.0.0.1 to an application
// granted that host, shows on screen once it lands, with no input and nothing else rendering
// the view again.
TEST_F(VornShellWindow, AMarkdownImageShowsOnScreenOnceItLands) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < 32 * 32; i++) pixels.insert(pixels.end(), {255, 0, 0, 255});
  base::Str png{}, error{};
  ASSERT_TRUE(vorn::shell::PngEncode(pixels.data(), 32, &png, &error));
  std::string red(png.s, size_t(png.len));
  base::StrFree(png);
  base::StrFree(error);
  TestHttpServer server(
      [&](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, red, "Content-Type: image/png\r\n"); });
  std::string app = dir_ + "/picture";
  ASSERT_EQ(mkdir(app.c_str(), 0700), 0);
  std::ofstream(app + "/vorn-shell.json") << R"({"id": "picture", "name": "Picture", "entry": "main.js",)"
                                             R"( "window": {"width": 320, "height": 240},)"
                                             R"( "capabilities": {"network": {"hosts": ["127.0.0.1"]}}})";
  std::ofstream(app + "/main.js") << "import { View, div } from 'vorn-kit';\n"
                                     "import { TextView } from 'vorn-base';\n"
                                     "export default class Picture extends View {\n"
                                     "  render() {\n"
                                     "    return div().size_full().bg('background').p_4()\n"
                                     "      .child(div().child('Picture'))\n"
                                     "      .child(TextView.markdown('doc', '![red]("
                                  << server.Url("/red.png")
                                  << ")'));\n"
                                     "  }\n"
                                     "}\n";
  LaunchProgram({std::string(MVX_BINARY_DIR) + "/vorn-shell", "run", "-d", app});
  ASSERT_TRUE(WaitFor([&] { return !BoxesWithText(LastLayoutFrame(dump_), "Picture").empty(); }, 60))
      << "no frame showed the application";
  Window window = FindWindow("Picture");
  ASSERT_NE(window, 0u);
  LayoutBox page{0, 0, 0, 0, 0, 300, 200, ""};
  auto reds = [&] {
    std::vector<unsigned long> shot = Pixels(window, page);
    return std::count(shot.begin(), shot.end(), 0xff0000UL);
  };
  // Well inside the thirty seconds after which the view draws again for a request that never
  // answered.
  EXPECT_TRUE(WaitFor([&] { return server.RequestCount() >= 1 && reds() > 100; }, 20))
      << "the landed image is not on screen (" << server.RequestCount() << " requests)";
  RequestClose(window);
  EXPECT_EQ(WaitExit(60), 0);
  server.Stop();
}

}  // namespace
