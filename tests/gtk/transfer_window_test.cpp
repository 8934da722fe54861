// The program on a private X server, started without a path in a fixture home holding "docs",
// "target" and a 200 MiB "big.bin", driven with xdotool as a person would: the pane lists the
// home; a double click enters "docs", Backspace comes back with it marked, Enter and Backspace
// again; Ctrl+T adds a tab to the strip; the split button's "Split Right" gives two panes; on
// the right a double click on the home location and one on "target" open it; on the left a click on big.bin, F5 and
// Enter copy it with the progress row showing mid-copy (a preloaded library of the test holds the copy after 64 MiB
// until the row has been seen), then the right pane lists it and its content hash is the source's; a second F5
// and Enter ask "The file already exists", and Skip leaves the target's bytes, inode and time as they were, with no
// temporary beside it; Ctrl+Q ends the program with status 0. Clicks are aimed with the boxes of the program's layout
// dump (VORN_LAYOUT_DUMP); every step keeps a screenshot (folder "transfer_window") whose regions are checked: folder
// icons by their colour, the tabs, the splitter and the dimmed pane, the partly filled bar, the scrim.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "gtk/window_shot.h"
#include "headless_frame.h"
#include "program_window.h"
#include "test_files.h"
#include "vorn/base/hash.h"
#include "window/chrome/dock_view.h"
#include "window/tabs.h"
#include "xvfb_server.h"

namespace {

using Shot = WindowShot;

constexpr int kW = 1000, kH = 640;
constexpr off_t kBigSize = 200 << 20;
constexpr int kFolderRgb[3] = {0xF2, 0xB9, 0x30};  // the folder icons' colour, used nowhere else

bool CopyNear(const unsigned char* p, const int* c, int tolerance) {
  return std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance && std::abs(p[2] - c[2]) <= tolerance;
}

// Pixels of the folder colour between x0 and x1.
int FolderPixels(const Shot& s, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < s.h; y++) {
    for (int x = x0; x < x1 && x < s.w; x++) n += CopyNear(s.At(x, y), kFolderRgb, 6);
  }
  return n;
}

// The file's 64-bit FNV-1a (a changed or misplaced byte changes it), or 0 when it cannot be read
// whole; read in-process, as sha256sum took a second and more per read of the big file.
u64 ContentHashOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  u64 hash = base::kFnv64Offset;
  std::vector<char> block(1 << 20);
  while (in) {
    in.read(block.data(), std::streamsize(block.size()));
    hash = base::Fnv1a64(hash, block.data(), size_t(in.gcount()));
  }
  return in.eof() ? hash : 0;
}

struct FileFacts {
  ino_t inode = 0;
  off_t size = -1;
  timespec mtime{};
};

FileFacts FactsOf(const std::string& path) {
  FileFacts f;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) f = FileFacts{st.st_ino, st.st_size, st.st_mtim};
  return f;
}

class TransferWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0) {
      GTEST_SKIP() << "xdotool or ImageMagick is not installed";
    }
    home_ = root_ / "home";
    data_ = root_ / "data";
    dump_ = root_ / "layout.txt";
    for (const std::string& d : {home_, data_, data_ + "/MorvaneFileManager", home_ + "/docs", home_ + "/target"}) {
      mkdir(d.c_str(), 0700);
    }
    std::ofstream(home_ + "/docs/inside.txt") << "inside";
    // Bytes that differ along the file, so a misplaced piece changes the hash, which is taken of
    // the bytes as they are written.
    std::ofstream big(home_ + "/big.bin", std::ios::binary);
    std::mt19937_64 random(75);
    std::vector<unsigned long long> block(1 << 17);
    bigHash_ = base::kFnv64Offset;
    for (off_t done = 0; done < kBigSize; done += off_t(block.size() * 8)) {
      for (auto& v : block) v = random();
      bigHash_ = base::Fnv1a64(bigHash_, block.data(), block.size() * 8);
      big.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 8));
    }
    big.close();
    ASSERT_TRUE(big) << "could not write big.bin";
    ASSERT_TRUE(x_.Start(kW + 100, kH + 100));
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Launch() {
    std::string shim = MVX_SLOW_COPY_SHIM;
    hold_ = root_ / "hold-the-copy";
    pid_ = LaunchProgram(x_.Display(), home_, data_, kW, kH,
                         {{"VORN_LAYOUT_DUMP", dump_.c_str()},
                          {"LD_PRELOAD", shim.c_str()},
                          {"MVX_SLOW_COPY_HOLD", hold_.c_str()},
                          {"MVX_SLOW_COPY_HOLD_FROM", "67108864"},
                          // The hold shows the row mid-copy on any machine: the pace need not
                          // stretch the copy too (at the library's 50 MB/s it took 4 s).
                          {"MVX_SLOW_COPY_MBPS", "1000"},
                          {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}});
  }

  void Keys(const std::string& keys) {
    std::string cmd = "DISPLAY=" + x_.Display() + " xdotool windowfocus --sync " + id_ + " key --delay 80 " + keys +
                      " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Pointer(const std::string& args) {
    std::string cmd = "DISPLAY=" + x_.Display() + " xdotool " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void ClickAt(float x, float y, int count = 1) {
    EXPECT_TRUE(MovePointer(x_.Display(), int(x), int(y)));
    Pointer("click --repeat " + std::to_string(count) + " --delay 80 1");
  }
  void ClickBox(const LayoutBox& b, int count = 1) { ClickAt(b.CentreX(), b.CentreY(), count); }

  Shot Take(const char* name) { return TakeWindowShot(x_.Display(), id_, vorn::ArtefactPath("transfer_window", name)); }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }

  // Screenshots and boxes until `done` holds for both (30 s at most: a loaded machine draws
  // late); the last screenshot is kept as `name`.
  bool Until(const char* name, const std::function<bool(const Shot&, const std::vector<LayoutBox>&)>& done,
             Shot* shot = nullptr, std::vector<LayoutBox>* boxes = nullptr) {
    Shot s;
    std::vector<LayoutBox> b;
    bool ok = false;
    for (int i = 0; i < 150 && !ok; i++) {
      b = Boxes();
      s = Take(name);
      ok = s.Ok() && done(s, b);
      if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (shot) *shot = s;
    if (boxes) *boxes = b;
    return ok;
  }

  // The box with that text, left of x1 and right of x0 (the first in tree order); null when none.
  static const LayoutBox* Named(const std::vector<LayoutBox>& boxes, const std::string& text, float x0 = 0,
                                float x1 = 1e9f) {
    for (const LayoutBox& b : boxes) {
      if (b.text == text && b.CentreX() >= x0 && b.CentreX() < x1) return &b;
    }
    return nullptr;
  }
  static int TabCount(const std::vector<LayoutBox>& boxes) {
    int n = 0;
    for (const LayoutBox& b : boxes) n += b.clickId >= kDockTabClickBase && b.clickId < kDockTabCloseClickBase;
    return n;
  }
  static const LayoutBox* Click(const std::vector<LayoutBox>& boxes, int low, int high) {
    for (const LayoutBox& b : boxes) {
      if (b.clickId >= low && b.clickId < high) return &b;
    }
    return nullptr;
  }

  XvfbServer x_;
  TestDir root_;
  std::string home_, data_, dump_, hold_;
  u64 bigHash_ = 0;  // big.bin's ContentHashOf
  pid_t pid_ = -1;
  std::string id_;
};

TEST_F(TransferWindow, BrowseSplitAndCopyToTheOtherPaneThenSkipTheConflict) {
  const std::string source = home_ + "/big.bin", copied = home_ + "/target/big.bin";
  ASSERT_EQ(ContentHashOf(source), bigHash_);
  Launch();
  id_ = WaitForProgramWindow(x_.Display());
  ASSERT_FALSE(id_.empty()) << "no window appeared";
  Shot s;
  std::vector<LayoutBox> b;

  // 1. One pane lists the home: "..", docs and target as folders, and big.bin.
  auto homeListed = [&](const Shot& s, const std::vector<LayoutBox>& b) {
    return Named(b, "docs") && Named(b, "target") && Named(b, "big.bin") && FolderPixels(s, 0, s.w / 2) > 40;
  };
  ASSERT_TRUE(Until("1_home.png", homeListed, &s, &b));

  // 2. A double click enters docs.
  ClickBox(*Named(b, "docs"), 2);
  auto inDocs = [&](const Shot&, const std::vector<LayoutBox>& b) {
    return Named(b, "inside.txt") && !Named(b, "big.bin");
  };
  ASSERT_TRUE(Until("2_docs.png", inDocs, &s, &b));

  // 3. Backspace returns, docs marked: its row's background differs from target's.
  Keys("BackSpace");
  auto docsMarked = [&](const Shot& s, const std::vector<LayoutBox>& b) {
    const LayoutBox* docs = Named(b, "docs");
    const LayoutBox* target = Named(b, "target");
    if (!homeListed(s, b) || !docs || !target) return false;
    int x = int(docs->x + docs->w + 40);
    return !s.Same(x, int(docs->CentreY()), s.At(x, int(target->CentreY())));
  };
  ASSERT_TRUE(Until("3_back.png", docsMarked, &s, &b));

  // 4. Enter opens the marked docs, Backspace comes back.
  Keys("Return");
  ASSERT_TRUE(Until("4_enter.png", inDocs, &s, &b));
  Keys("BackSpace");
  ASSERT_TRUE(Until("5_back_again.png", docsMarked, &s, &b));

  // 5. Ctrl+T: a second tab in the strip.
  ASSERT_EQ(TabCount(b), 1);
  Keys("ctrl+t");
  ASSERT_TRUE(Until(
      "6_second_tab.png",
      [&](const Shot& s, const std::vector<LayoutBox>& b) {
        // Two tabs in the strip, drawn apart: the new one active, the first not.
        std::vector<const LayoutBox*> tabs;
        for (const LayoutBox& x : b) {
          if (x.clickId >= kDockTabClickBase && x.clickId < kDockTabCloseClickBase) tabs.push_back(&x);
        }
        return tabs.size() == 2 && !s.Same(int(tabs[0]->x + 4), int(tabs[0]->CentreY()),
                                           s.At(int(tabs[1]->x + 4), int(tabs[1]->CentreY())));
      },
      &s, &b));
  // Back to the first tab, which lists the home.
  const LayoutBox* first = Click(b, kDockTabClickBase, kDockTabCloseClickBase);
  ASSERT_NE(first, nullptr);
  ClickBox(*first);
  ASSERT_TRUE(Until("7_first_tab.png", homeListed, &s, &b));

  // 6. The split button's "Split Right": two panes, a splitter between them, the left dimmed.
  const LayoutBox* split = Click(b, kDockSplitClickBase, kDockSplitClickBase + 100);
  ASSERT_NE(split, nullptr);
  ClickBox(*split);
  ASSERT_TRUE(Until(
      "8_split_menu.png",
      [&](const Shot&, const std::vector<LayoutBox>& b) { return Named(b, "Split Right") != nullptr; }, &s, &b));
  ClickBox(*Named(b, "Split Right"));
  auto twoPanes = [&](const Shot& s, const std::vector<LayoutBox>& b) {
    const LayoutBox* splitter = Click(b, kDockSplitterClickBase, kDockSplitterClickBase + 100);
    if (!splitter || !Named(b, "big.bin", 0, s.w / 2.0f)) return false;
    // The splitter is one colour down the panes, other than the lists beside it.
    int x = int(splitter->CentreX()), y0 = int(splitter->y + 40), y1 = int(splitter->y + splitter->h - 40);
    bool line = y1 > y0;
    for (int y = y0; y < y1 && line; y += 8) line = s.Same(x, y, s.At(x, y0));
    return line && !s.Same(x - 30, y1, s.At(x, y1)) && FolderPixels(s, 0, s.w / 2) == 0 &&  // left veiled
           FolderPixels(s, s.w / 2, s.w) > 20;
  };
  ASSERT_TRUE(Until("9_split.png", twoPanes, &s, &b));
  const float middle = Click(b, kDockSplitterClickBase, kDockSplitterClickBase + 100)->CentreX();

  // 7. A double click opens target on the right. The new pane starts on the home view, whose
  // locations hold the home folder: a double click there first.
  auto rightHasTarget = [&](const Shot&, const std::vector<LayoutBox>& b) {
    return Named(b, "target", middle) != nullptr;
  };
  if (!rightHasTarget(s, b)) {
    const LayoutBox* location = Named(b, "home", middle);
    ASSERT_NE(location, nullptr) << "neither target nor the home location on the right";
    ClickBox(*location, 2);
  }
  ASSERT_TRUE(Until("10_right.png", rightHasTarget, &s, &b)) << "the right pane shows no \"target\" to open";
  ClickBox(*Named(b, "target", middle), 2);
  auto rightInTarget = [&](const Shot&, const std::vector<LayoutBox>& b) {
    return Named(b, "..", middle) && !Named(b, "docs", middle) && !Named(b, "big.bin", middle) &&
           Named(b, "big.bin", 0, middle);
  };
  ASSERT_TRUE(Until("11_target.png", rightInTarget, &s, &b));

  // 8. On the left a click on big.bin, F5 and Enter: the progress row mid-copy, its bar partly
  // filled (the bar's fill colour and its faint track both on the row). The copy waits after
  // 64 MiB until the row has been seen, so a fast or a loaded machine cannot finish it first.
  std::ofstream(hold_) << "hold";
  ClickBox(*Named(b, "big.bin", 0, middle));
  Keys("F5");
  // Enter goes to the question only once it shows; a loaded machine may take seconds to draw it.
  auto copyAsked = [&](const Shot&, const std::vector<LayoutBox>& b) { return Named(b, "Copy") && Named(b, "Cancel"); };
  ASSERT_TRUE(Until("12_copy_dialog.png", copyAsked, &s, &b)) << "F5 showed no copy question";
  Keys("Return");
  auto midCopy = [&](const Shot& s, const std::vector<LayoutBox>& b) {
    const LayoutBox* cancel = Named(b, "Cancel");
    if (!cancel) return false;
    const LayoutBox* counter = nullptr;
    for (const LayoutBox& x : b) {
      if (x.text.find(" / 200.0 MB") != std::string::npos && x.text.rfind("0.0 kB", 0) != 0) counter = &x;
    }
    if (!counter) return false;
    // Along the row, left of the counter: dark fill and the light track.
    int y = int(counter->CentreY()), dark = 0, light = 0;
    const unsigned char* bg = s.At(s.w - 3, y);
    for (int x = int(cancel->x + cancel->w); x < int(counter->x); x++) {
      const unsigned char* p = s.At(x, y);
      int d = int(p[0]) + p[1] + p[2], base = int(bg[0]) + bg[1] + bg[2];
      dark += d < base - 300;
      light += d < base - 10 && d >= base - 300;
    }
    return dark > 10 && light > 10;
  };
  EXPECT_TRUE(Until("13_mid_copy.png", midCopy, &s, &b)) << "no progress row with a partly filled bar";
  unlink(hold_.c_str());

  // 9. The right pane lists it; the bytes are the source's.
  auto copiedListed = [&](const Shot&, const std::vector<LayoutBox>& b) {
    return Named(b, "big.bin", middle) && !Named(b, "Cancel");
  };
  ASSERT_TRUE(Until("14_copied.png", copiedListed, &s, &b));
  EXPECT_EQ(ContentHashOf(copied), bigHash_);
  const FileFacts before = FactsOf(copied);
  ASSERT_EQ(before.size, kBigSize);

  // 10. A second F5 and Enter: the question, over its scrim (the folder icons dimmed).
  ClickBox(*Named(b, "big.bin", 0, middle));
  Keys("F5");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Keys("Return");
  auto asked = [&](const Shot& s, const std::vector<LayoutBox>& b) {
    return Named(b, "The file already exists") && Named(b, "Skip") && FolderPixels(s, 0, s.w) == 0;
  };
  ASSERT_TRUE(Until("15_question.png", asked, &s, &b));
  ClickBox(*Named(b, "Skip"));
  auto settled = [&](const Shot&, const std::vector<LayoutBox>& b) {
    return !Named(b, "The file already exists") && !Named(b, "Cancel") && Named(b, "big.bin", middle);
  };
  ASSERT_TRUE(Until("16_skipped.png", settled, &s, &b));
  const FileFacts after = FactsOf(copied);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(after.mtime.tv_sec, before.mtime.tv_sec);
  EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);
  EXPECT_EQ(ContentHashOf(copied), bigHash_);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(home_ + "/target")) entries += e.exists();
  EXPECT_EQ(entries, 1) << "no temporary beside the file";

  // 11. Ctrl+Q ends the program with status 0.
  Keys("ctrl+q");
  int status = -1;
  for (int i = 0; i < 150; i++) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(pid_, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
