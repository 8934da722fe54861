// The program on a private X server over the fixture home, showing what is on disk now: a folder
// made from a shell appears with no key pressed; Space on a text file shows its first lines in
// the preview panel, and on a picture the picture; a folder dragged onto the GTK peer, which
// takes the drop as a move, leaves the list; and a text tab typed into and killed with SIGKILL
// comes back modified at the next start, its copy in the new run's recovery folder, with the
// disk-change bar once another program changes the file.
// What the window shows is read from screenshots (kept among the test artefacts, in
// "watch_window"): folders by their icon's colour, #F2B930; the picture by its own blue; the
// panel's lines by dark ink in the band above the status bar; the bar by its warm tint.

#include <cairo.h>
#include <dirent.h>
#include <fcntl.h>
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
#include <string>
#include <thread>
#include <vector>

#include "program_window_test.h"
#include "test_files.h"
#include "vorn/platform/gtk/gtk_peer.h"

namespace {

constexpr unsigned char kFolder[3] = {0xF2, 0xB9, 0x30};
constexpr unsigned char kBlue[3] = {20, 90, 230};

bool Near(const unsigned char* p, const unsigned char* c, int tolerance) {
  return std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance && std::abs(p[2] - c[2]) <= tolerance;
}

// The centres of the folder icons in the list's icon column, top to bottom.
std::vector<int> FolderRows(const WindowShot& s) {
  std::vector<int> rows;
  int start = -1, last = -10;
  for (int y = 0; y < s.h; y++) {
    bool hit = false;
    for (int x = 0; x < 40 && x < s.w && !hit; x++) hit = Near(s.At(x, y), kFolder, 6);
    if (!hit) continue;
    if (y - last > 3) {
      if (start >= 0) rows.push_back((start + last) / 2);
      start = y;
    }
    last = y;
  }
  if (start >= 0) rows.push_back((start + last) / 2);
  return rows;
}

int CountColour(const WindowShot& s, const unsigned char* c) {
  int n = 0;
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++) n += Near(s.At(x, y), c, 14);
  return n;
}

// Dark pixels (text) in a band of the window.
int Ink(const WindowShot& s, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < y1 && y < s.h; y++)
    for (int x = 0; x < s.w - 60; x++) {
      const unsigned char* p = s.At(x, y);
      n += p[0] < 110 && p[1] < 110 && p[2] < 110;
    }
  return n;
}

// Rows at the window's right edge tinted warm, as the disk-change bar's warning tint is.
int WarmRows(const WindowShot& s) {
  int n = 0;
  for (int y = 0; y < s.h; y++) {
    const unsigned char* p = s.At(s.w - 3, y);  // red, green, blue
    n += p[0] > p[2] + 12;
  }
  return n;
}

class WatchWindow : public ProgramWindowTest {
 protected:
  WatchWindow() : ProgramWindowTest("watch_window") {}

  std::string RecoveryRoot() const { return fx_.data + "/MorvaneFileManager/recovery"; }
  // The session folders under the recovery root.
  std::vector<std::string> Sessions() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(RecoveryRoot().c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && n != "kept") out.push_back(n);
      }
      closedir(d);
    }
    return out;
  }
  // The text of a whole copy in a session folder (its ".txt" with the ".info" that is written after
  // it: a run killed between the two leaves a copy the next run cannot restore); empty when none.
  std::string CopyIn(const std::string& session) const {
    std::string folder = RecoveryRoot() + "/" + session;
    std::string text;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() <= 4 || n.compare(n.size() - 4, 4, ".txt") != 0) continue;
        std::string info = folder + "/" + n.substr(0, n.size() - 4) + ".info";
        if (access(info.c_str(), F_OK) == 0) text = ReadAll(folder + "/" + n);
      }
      closedir(d);
    }
    return text;
  }
  void WriteWords() {
    std::ofstream(fx_.home + "/words.txt") << "alpha line of words\nbeta line of words\ngamma line of words\n";
  }
  void WritePicture() {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 120);
    cairo_t* cr = cairo_create(img);
    cairo_set_source_rgb(cr, kBlue[0] / 255.0, kBlue[1] / 255.0, kBlue[2] / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(img, (fx_.home + "/blue.png").c_str());
    cairo_surface_destroy(img);
  }
  // Waits out the list's type-select (1 s after the last letter was handled), so that the next
  // key is a command, not a typed character.
  static void PauseTyping() { std::this_thread::sleep_for(std::chrono::milliseconds(1300)); }
};

TEST_F(WatchWindow, AFolderMadeFromAShellAppearsWithNoKeyPressed) {
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  size_t before = 0;
  WindowShot s = ShotUntil(main, "1_home.png", [&](const WindowShot& s) {
    before = FolderRows(s).size();
    return before >= 3;
  });
  ASSERT_GE(before, 3u);
  auto made = std::chrono::steady_clock::now();
  ASSERT_EQ(mkdir((fx_.home + "/made-by-shell").c_str(), 0755), 0);
  s = ShotUntil(main, "2_made.png", [&](const WindowShot& s) { return FolderRows(s).size() == before + 1; });
  double delay = std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count();
  printf("the new folder showed after %.1f s\n", delay);
  EXPECT_EQ(FolderRows(s).size(), before + 1) << "after " << delay << " s";
}

TEST_F(WatchWindow, SpaceShowsATextFilesLinesAndAPicture) {
  WriteWords();
  WritePicture();
  std::ofstream(fx_.home + "/word.txt") << "not this one\n";
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::vector<int> rows;
  ShotUntil(main, "p1_home.png", [&](const WindowShot& s) {
    rows = FolderRows(s);
    return rows.size() >= 4;
  });
  ASSERT_GE(rows.size(), 4u) << "the parent and three folders";
  // By name: "..", three folders, blue.png, budget.csv, notes.md, report.txt, todo.txt, word.txt,
  // words.txt. "word" marks word.txt; only the last letter moves the mark to words.txt.
  const int wordsY = rows[0] + 10 * (rows[1] - rows[0]);
  Type(main, "words");
  // Space within a second of the last letter's handling would be typed too: the mark on
  // words.txt shows that the last letter was handled, and the pause starts from there.
  const unsigned char white[3] = {255, 255, 255};
  WindowShot marked = ShotUntil(main, "p2_marked.png", [&](const WindowShot& s) {
    return s.Ok() && wordsY < s.h && !Near(s.At(400, wordsY), white, 2);
  });
  ASSERT_FALSE(Near(marked.At(400, wordsY), white, 2)) << "words.txt is not marked";
  PauseTyping();
  // The band above the status bar and tips, where the panel opens.
  const int bandTop = kH - 200, bandBottom = kH - 70;
  int inkBefore = Ink(marked, bandTop, bandBottom);
  Keys(main, "space");
  WindowShot s = ShotUntil(main, "p3_text.png",
                           [&](const WindowShot& s) { return Ink(s, bandTop, bandBottom) > inkBefore + 300; });
  EXPECT_GT(Ink(s, bandTop, bandBottom), inkBefore + 300) << "the file's lines in the panel";

  Type(main, "blue");
  s = ShotUntil(main, "p4_picture.png", [&](const WindowShot& s) { return CountColour(s, kBlue) > 5000; });
  EXPECT_GT(CountColour(s, kBlue), 5000) << "the picture in the panel";
}

TEST_F(WatchWindow, AFolderDraggedOntoATargetThatMovesItLeavesTheList) {
  std::string elsewhere = fx_.root / "elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::vector<int> rows;
  ShotUntil(main, "d1_home.png", [&](const WindowShot& s) {
    rows = FolderRows(s);
    return rows.size() >= 3;
  });
  ASSERT_GE(rows.size(), 3u);

  setenv("DISPLAY", x_.Display().c_str(), 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // GTK keeps its caches until the peer exits
  vorn::Peer peer({"move", "1000", "100", elsewhere});
  ASSERT_EQ(peer.Line(), "ready:\n");
  // "photos", the last folder by name: pressed on its name and dragged over the peer's window.
  int y = rows.back();
  Pointer("mousemove --sync 80 " + std::to_string(y));
  Pointer("mousedown 1");
  for (int x : {100, 140, 300, 700, 1000, 1100}) {
    Pointer("mousemove --sync " + std::to_string(x) + " " + std::to_string(x < 1000 ? y : 220));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  std::string line;
  bool motion = Eventually([&] {
    Pointer("mousemove --sync 1110 230");
    return peer.TryLine(&line) && line == "motion:\n";
  });
  ASSERT_TRUE(motion) << "the drag never reached the peer";
  Pointer("mouseup 1");
  EXPECT_EQ(peer.Line(), "moved:" + fx_.home + "/photos\n");
  WindowShot s =
      ShotUntil(main, "d2_moved.png", [&](const WindowShot& s) { return FolderRows(s).size() == rows.size() - 1; });
  EXPECT_EQ(FolderRows(s).size(), rows.size() - 1) << "the moved folder left the list";
  EXPECT_TRUE(PathExists(elsewhere + "/photos"));
}

TEST_F(WatchWindow, AKilledRunsTypingComesBackModifiedAndTheBarFollowsTheFile) {
  WriteWords();
  std::string main = LaunchAndWait();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  std::string text = OpenFromList(main, "words", "F4", "words\\.txt");
  ASSERT_FALSE(text.empty()) << "no text window appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Type(text, "hello ");
  std::string first;
  ASSERT_TRUE(Eventually([&] {
    for (const std::string& s : Sessions()) {
      if (CopyIn(s).rfind("hello ", 0) == 0) first = s;
    }
    return !first.empty();
  })) << "no recovery copy was written";

  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  ASSERT_FALSE(LaunchAndWait().empty()) << "the second run showed no window";
  std::string restored = WindowTitled("^\\*.*words\\.txt");
  EXPECT_FALSE(restored.empty()) << "no modified tab of words.txt came back";
  std::string second;
  EXPECT_TRUE(Eventually([&] {
    std::vector<std::string> now = Sessions();
    bool oldGone = std::find(now.begin(), now.end(), first) == now.end();
    for (const std::string& s : now) {
      if (s != first && CopyIn(s).rfind("hello alpha", 0) == 0) second = s;
    }
    return oldGone && !second.empty();
  })) << "the killed run's session is adopted and the text copied again by the new run";
  EXPECT_EQ(ReadAll(fx_.home + "/words.txt").rfind("alpha", 0), 0u) << "the file itself is untouched";

  // Another program changes the file: the tab's text is modified, so the bar comes.
  std::ofstream(fx_.home + "/words.txt", std::ios::app) << "added by another program\n";
  if (!restored.empty()) {
    WindowShot s = ShotUntil(restored, "r1_changed_bar.png", [&](const WindowShot& s) { return WarmRows(s) >= 20; });
    EXPECT_GE(WarmRows(s), 20) << "the disk-change bar";
  }
}

}  // namespace
