// The program on a private X server, started in a fixture home whose settings bind a key to
// split the pane to the right, driven by real key presses (xdotool): the pane lists the home;
// Down and Enter open "docs", Backspace comes back with "docs" marked; typing "rep" marks
// "report.txt"; Ctrl+T opens a tab on the home view and Ctrl+W closes it again; the bound key
// splits the pane into two side by side, the new one on the home view with its filter field
// focused; Tab leaves the field for its list, where Down marks a row while the other pane stays;
// the next Tab steps to the other pane, where Down moves its mark.
// What the window shows is read from screenshots of it (kept beside the test program, in
// "file_list_window"): folders are found by their icon's colour, #F2B930, which no other part
// of the window uses; the rows by the spacing of those icons; the marked row (selected or
// framed) as the one whose background differs from the list's in a column no short name reaches.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "file_list_fixture.h"
#include "headless_frame.h"
#include "program_window.h"
#include "xvfb_server.h"

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool Ok() const { return w > 0 && h > 0; }
  const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
  bool Same(int x, int y, const unsigned char* c) const {
    const unsigned char* p = At(x, y);
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
  }
};

// A pane as the screenshot shows it: the centre rows of its folder icons, the row height they
// give, and the rows (counted from the first folder's) drawn marked.
struct PaneView {
  std::vector<int> folders;  // y of each folder icon's centre, top to bottom
  int rowH = 0;
  std::vector<int> marked;
};

// Folder icons between x0 and x1: runs of rows holding the folder colour, split where a few
// rows hold none.
std::vector<int> FolderCentres(const Shot& s, int x0, int x1) {
  std::vector<int> centres;
  int runStart = -1, last = -10;
  for (int y = 0; y < s.h; y++) {
    bool hit = false;
    for (int x = x0; x < x1 && !hit; x++) {
      const unsigned char* p = s.At(x, y);
      hit = std::abs(p[0] - 0xF2) <= 6 && std::abs(p[1] - 0xB9) <= 6 && std::abs(p[2] - 0x30) <= 6;
    }
    if (!hit) continue;
    if (y - last > 3) {
      if (runStart >= 0) centres.push_back((runStart + last) / 2);
      runStart = y;
    }
    last = y;
  }
  if (runStart >= 0) centres.push_back((runStart + last) / 2);
  return centres;
}

// The pane between x0 and x1, its rows from the first folder's to `rowsBelow` under it.
PaneView ReadPane(const Shot& s, int x0, int x1, int rowsBelow) {
  PaneView v;
  v.folders = FolderCentres(s, x0, x1);
  if (v.folders.size() < 2) return v;
  v.rowH = v.folders[1] - v.folders[0];
  if (v.rowH < 12 || v.rowH > 60) return v;
  // A column inside the name cell that short names never reach.
  int x = x0 + (x1 - x0) * 45 / 100;
  std::map<unsigned, int> counts;
  for (int k = 0; k <= rowsBelow; k++) {
    int y = v.folders[0] + k * v.rowH;
    if (y < 0 || y >= s.h) continue;
    const unsigned char* p = s.At(x, y);
    counts[unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]]++;
  }
  unsigned bg = 0;
  int most = 0;
  for (auto& [c, n] : counts) {
    if (n > most) most = n, bg = c;
  }
  const unsigned char bgc[3] = {(unsigned char)(bg >> 16), (unsigned char)(bg >> 8), (unsigned char)bg};
  for (int k = 0; k <= rowsBelow; k++) {
    int top = v.folders[0] + k * v.rowH - v.rowH / 2;
    bool differs = false;
    for (int y = top + 2; y < top + v.rowH - 2 && !differs; y++) {
      if (y >= 0 && y < s.h) differs = !s.Same(x, y, bgc);
    }
    // A frame colours only the row's edges: look at them too, without reaching the neighbours.
    for (int y : {top, top + 1, top + v.rowH - 2, top + v.rowH - 1}) {
      if (!differs && y >= 0 && y < s.h && !s.Same(x, y, bgc)) differs = true;
    }
    if (differs) v.marked.push_back(k);
  }
  return v;
}

std::string Describe(const PaneView& v) {
  std::string out = "folders at";
  for (int y : v.folders) out += " " + std::to_string(y);
  out += ", row height " + std::to_string(v.rowH) + ", marked rows";
  for (int k : v.marked) out += " " + std::to_string(k);
  return out;
}

class FileListWindow : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0) {
      GTEST_SKIP() << "xdotool or ImageMagick is not installed";
    }
    ASSERT_TRUE(x_.Start(kW + 100, kH + 100));
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The program in the fixture home (its working folder and $HOME), with the fixture's data
  // folder, its window at the screen's corner.
  void Launch() {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(fx_.home.c_str()) != 0) _exit(126);
      setenv("DISPLAY", x_.Display().c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // GTK keeps its caches until exit
      setenv("HOME", fx_.home.c_str(), 1);
      setenv("NO_AT_BRIDGE", "1", 1);
      std::string exe = std::string(MVX_BINARY_DIR) + "/MorvaneFileManager";
      std::string data = "-data-dir=" + fx_.data;
      std::string size = "-win-size=" + std::to_string(kW) + "x" + std::to_string(kH);
      execl(exe.c_str(), exe.c_str(), data.c_str(), "-win-pos=0,0", size.c_str(), (char*)nullptr);
      _exit(127);
    }
  }

  // Keys pressed in the program's window, which gets the keyboard focus first.
  void Keys(const std::string& keys) {
    std::string cmd = "DISPLAY=" + x_.Display() + " xdotool windowfocus --sync " + id_ + " key --delay 60 " + keys +
                      " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Type(const std::string& text) {
    std::string cmd = "DISPLAY=" + x_.Display() + " xdotool windowfocus --sync " + id_ + " type --delay 80 '" + text +
                      "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // The window's content now, kept as `name` in the artefact folder.
  Shot Take(const char* name) {
    Shot s;
    std::string path = vorn::ArtefactPath("file_list_window", name);
    std::string cmd = "DISPLAY=" + x_.Display() + " import -window " + id_ + " png:" + path + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return s;
    GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (!pb) return s;
    s.w = gdk_pixbuf_get_width(pb);
    s.h = gdk_pixbuf_get_height(pb);
    int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    const guchar* px = gdk_pixbuf_read_pixels(pb);
    s.rgb.resize(size_t(s.w) * size_t(s.h) * 3);
    for (int y = 0; y < s.h; y++) {
      for (int x = 0; x < s.w; x++)
        memcpy(&s.rgb[(size_t(y) * size_t(s.w) + size_t(x)) * 3], px + y * stride + x * n, 3);
    }
    g_object_unref(pb);
    return s;
  }

  // Screenshots until `done` holds for one (20 s at most: a loaded machine draws late); the
  // last is kept as `name` and returned.
  Shot Until(const char* name, const std::function<bool(const Shot&)>& done) {
    Shot s;
    for (int i = 0; i < 100; i++) {
      s = Take(name);
      if (s.Ok() && done(s)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return s;
  }

  XvfbServer x_;
  FileListFixture fx_;
  pid_t pid_ = -1;
  std::string id_;
};

// A folder's listing starts with its parent, "..", shown as a folder too: the first folder icon
// is the parent's and row 0 is its row.
constexpr size_t kHomeIcons = FileListFixture::kHomeFolders + 1, kDocsIcons = FileListFixture::kDocsFolders + 1;
constexpr int kHomeRows = FileListFixture::kHomeFolders + FileListFixture::kHomeFiles;
constexpr int kDocsRow = 1;
// report.txt: after the parent, the folders, budget.csv and notes.md.
constexpr int kReportRow = 1 + FileListFixture::kHomeFolders + 2;

TEST_F(FileListWindow, KeysBrowseTypeSelectOpenTabsAndSplitThePane) {
  Launch();
  id_ = WaitForProgramWindow(x_.Display());
  ASSERT_FALSE(id_.empty()) << "no window appeared";

  auto whole = [&](const Shot& s) { return ReadPane(s, 0, s.w, kHomeRows); };
  // 1. The home: the parent and its three folders, one under the other, the parent marked.
  Shot s = Until("1_home.png", [&](const Shot& s) { return whole(s).folders.size() == kHomeIcons; });
  PaneView home = whole(s);
  ASSERT_EQ(home.folders.size(), kHomeIcons) << Describe(home);
  ASSERT_GT(home.rowH, 0) << Describe(home);
  EXPECT_EQ(home.marked, std::vector<int>{0}) << Describe(home);

  // 2. Down, Enter: "docs" (the first folder) is open: its two folders.
  Keys("Down Return");
  s = Until("2_docs.png", [&](const Shot& s) { return whole(s).folders.size() == kDocsIcons; });
  PaneView docs = whole(s);
  EXPECT_EQ(docs.folders.size(), kDocsIcons) << Describe(docs);

  // 3. Backspace: the home again, "docs" marked.
  Keys("BackSpace");
  auto docsMarked = [&](const Shot& s) {
    PaneView v = whole(s);
    return v.folders.size() == kHomeIcons && v.marked == std::vector<int>{kDocsRow};
  };
  s = Until("3_back.png", docsMarked);
  PaneView back = whole(s);
  EXPECT_TRUE(docsMarked(s)) << Describe(back);
  EXPECT_EQ(back.folders, home.folders) << "the home's rows are where they were";

  // 4. Typing "rep" marks report.txt.
  Type("rep");
  auto reportMarked = [&](const Shot& s) {
    PaneView v = whole(s);
    return v.folders.size() == kHomeIcons && v.marked == std::vector<int>{kReportRow};
  };
  s = Until("4_rep.png", reportMarked);
  EXPECT_TRUE(reportMarked(s)) << Describe(whole(s));

  // 5. Ctrl+T: a new tab on the home view, which is not the fixture's listing.
  Keys("ctrl+t");
  auto otherView = [&](const Shot& s) { return !reportMarked(s) && whole(s).folders != home.folders; };
  s = Until("5_new_tab.png", otherView);
  EXPECT_TRUE(otherView(s)) << Describe(whole(s));

  // 6. Ctrl+W closes it: the listing as it was, report.txt still marked.
  Keys("ctrl+w");
  s = Until("6_closed_tab.png", reportMarked);
  EXPECT_TRUE(reportMarked(s)) << Describe(whole(s));

  // 7. The bound key splits the pane: two panes side by side, the listing on the left with
  // report.txt still marked, the new pane on the right starting at the home view (other folder
  // icons: the locations), nothing of it marked yet.
  Keys("F9");  // xdotool's name of the fixture's split key
  static_assert(FileListFixture::kSplitKey[0] == 'f' && FileListFixture::kSplitKey[1] == '9');
  auto left = [&](const Shot& s) { return ReadPane(s, 0, s.w / 2, kHomeRows); };
  auto right = [&](const Shot& s) { return ReadPane(s, s.w / 2, s.w, kHomeRows); };
  auto describe = [&](const Shot& s) { return "left: " + Describe(left(s)) + "; right: " + Describe(right(s)); };
  auto split = [&](const Shot& s) {
    PaneView l = left(s), r = right(s);
    return l.folders == home.folders && l.marked == std::vector<int>{kReportRow} && !r.folders.empty() &&
           r.folders != l.folders && r.marked.empty();
  };
  s = Until("7_split.png", split);
  ASSERT_TRUE(split(s)) << describe(s);

  // 8. The new pane starts with its filter field focused: Tab leaves the field for the list,
  // and Down marks its first location; the left pane stays.
  Keys("Tab Down");
  auto downRight = [&](const Shot& s) {
    return right(s).marked == std::vector<int>{0} && left(s).marked == std::vector<int>{kReportRow};
  };
  s = Until("8_down_right.png", downRight);
  EXPECT_TRUE(downRight(s)) << describe(s);

  // 9. Tab moves to the other pane, and Down there moves its mark from report.txt to todo.txt;
  // the new pane keeps its mark.
  Keys("Tab Down");
  auto downLeft = [&](const Shot& s) {
    return left(s).marked == std::vector<int>{kReportRow + 1} && right(s).marked == std::vector<int>{0};
  };
  s = Until("9_down_left.png", downLeft);
  EXPECT_TRUE(downLeft(s)) << describe(s);
}

}  // namespace
