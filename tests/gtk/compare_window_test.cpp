// The program on a private X server in the fixture home, comparing with real keys and clicks
// (xdotool): keypad + and "?.txt" mark a.txt and b.txt, a right click and "Compare files" open the
// window titled "a.txt - b.txt" with "+30  -30", and F8 brings the next change to the top; with
// "dst" in a pane of its own and "src" in the focused one, Ctrl+K "Compare And Sync Folders",
// "To Right" and "Sync" copy src's files into dst. Clicks are aimed with the program's layout dump;
// screenshots of each step are kept in "compare_window".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

class CompareWindow : public ProgramWindowTest {
 protected:
  CompareWindow() : ProgramWindowTest("compare_window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dump_ = fx_.root / "layout.txt";
  }
  std::string Home(const std::string& name) const { return fx_.home + "/" + name; }
  std::string Launch() {
    std::string id = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
    if (!id.empty()) Eventually([&] { return Named("report.txt") != nullptr; });
    return id;
  }
  // The box with exactly that text, left of x, in any open window's last frame (the compare window
  // may draw its result before the file manager's window draws again); null when there is none.
  std::unique_ptr<LayoutBox> Named(const std::string& text, float leftOf = 1e9f) {
    for (const LayoutBox& b : LastLayoutFramesOfAllWindows(dump_)) {
      if (b.text == text && b.x < leftOf) return std::make_unique<LayoutBox>(b);
    }
    return nullptr;
  }
  void ClickBox(const LayoutBox& b, int count = 1) { ClickAt(int(b.CentreX()), int(b.CentreY()), count); }
  // Waits for a box of that text and clicks it; false when none appeared.
  bool ClickNamed(const std::string& text, int count = 1, float leftOf = 1e9f) {
    std::unique_ptr<LayoutBox> b;
    if (!Eventually([&] { return (b = Named(text, leftOf)) != nullptr; })) return false;
    ClickBox(*b, count);
    return true;
  }
  // Lets type-to-select forget what was typed before (it joins keys within a second).
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); }

  std::string dump_;
};

bool Differs(const WindowShot& a, const WindowShot& b) { return a.Ok() && b.Ok() && a.rgb != b.rgb; }

TEST_F(CompareWindow, TheMenuComparesTwoMarkedFilesAndF8MovesToTheNextChange) {
  // 600 lines; every twentieth (10, 30, ...) differs, so the folded diff is taller than the window.
  std::ofstream a(Home("a.txt")), b(Home("b.txt"));
  for (int i = 0; i < 600; i++) {
    a << "line " << i << "\n";
    b << (i % 20 == 10 ? "changed " : "line ") << i << "\n";
  }
  a.close();
  b.close();
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";

  Keys(id, "KP_Add");
  ASSERT_TRUE(Eventually([&] { return Named("Select") != nullptr; }));
  Type(id, "?.txt");
  Keys(id, "Return");
  std::unique_ptr<LayoutBox> row;
  ASSERT_TRUE(Eventually([&] { return (row = Named("a.txt")) != nullptr; }));
  Pointer("mousemove --sync " + std::to_string(int(row->CentreX())) + " " + std::to_string(int(row->CentreY())));
  Pointer("click 3");
  ASSERT_TRUE(Eventually([&] { return Named("Compare files") != nullptr; })) << "no menu row";
  Shot(id, "1_menu.png");
  ASSERT_TRUE(ClickNamed("Compare files"));
  std::string cmp = WindowTitled("a.txt - b.txt");
  ASSERT_FALSE(cmp.empty()) << "no compare window";
  ASSERT_TRUE(Eventually([&] { return Named("+30  -30") != nullptr || Named("Next") != nullptr; }))
      << "the result was not shown";
  WindowShot first = Settled(cmp, "2_compare.png");
  ASSERT_TRUE(first.Ok());
  Keys(cmp, "F8");
  WindowShot second = ShotUntil(cmp, "3_next_change.png", [&](const WindowShot& s) { return Differs(first, s); });
  EXPECT_TRUE(Differs(first, second)) << "F8 did not move the diff";
  second = Settled(cmp, "3_next_change.png");
  Keys(cmp, "F8");
  WindowShot third = ShotUntil(cmp, "4_next_change.png", [&](const WindowShot& s) { return Differs(second, s); });
  EXPECT_TRUE(Differs(second, third)) << "a second F8 did not move on";
  Keys(cmp, "shift+F8");
  WindowShot back = ShotUntil(cmp, "5_previous_change.png", [&](const WindowShot& s) { return !Differs(second, s); });
  EXPECT_FALSE(Differs(second, back)) << "Shift+F8 goes back to the change before";
  Keys(cmp, "Escape");
  EXPECT_TRUE(Eventually([&] { return TitleOf(cmp).empty(); })) << "Escape closes the compare window";
}

TEST_F(CompareWindow, ThePaletteSyncsTheFolderIntoTheOtherPane) {
  mkdir(Home("src").c_str(), 0755);
  mkdir(Home("src/sub").c_str(), 0755);
  mkdir(Home("dst").c_str(), 0755);
  std::ofstream(Home("src/one.txt")) << "one";
  std::ofstream(Home("src/sub/two.txt")) << "two";
  std::ofstream(Home("dst/kept.txt")) << "kept";
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";

  // A pane of its own for dst: split (the new pane starts at the home view), then the path bar
  // (Ctrl+L) opens dst there.
  Keys(id, "F9");  // xdotool's name of the fixture's split key
  static_assert(FileListFixture::kSplitKey[0] == 'f' && FileListFixture::kSplitKey[1] == '9');
  Pause();
  Keys(id, "ctrl+l");
  Keys(id, "ctrl+a");
  Type(id, Home("dst"));
  Keys(id, "Return");
  ASSERT_TRUE(Eventually([&] { return Named("kept.txt") != nullptr; })) << "dst did not open";
  // Back in the left pane, src.
  ASSERT_TRUE(ClickNamed("src", 2, kW / 2.0f));
  ASSERT_TRUE(Eventually([&] { return Named("one.txt") != nullptr; })) << "src did not open";
  Shot(id, "6_panes.png");

  Keys(id, "ctrl+k");
  Type(id, "Compare And Sync Folders");
  Keys(id, "Return");
  ASSERT_TRUE(Eventually([&] { return Named("Compare folders") != nullptr; })) << "the dialog did not open";
  ASSERT_TRUE(Eventually([&] { return Named("only left") != nullptr; })) << "no rows";
  Shot(id, "7_sync_dialog.png");
  ASSERT_TRUE(ClickNamed("To Right"));
  ASSERT_TRUE(ClickNamed("Sync"));
  ASSERT_TRUE(Eventually([&] { return ReadAll(Home("dst/sub/two.txt")) == "two"; })) << "the files were not copied";
  EXPECT_EQ(ReadAll(Home("dst/one.txt")), "one");
  EXPECT_EQ(ReadAll(Home("dst/kept.txt")), "kept") << "To Right deletes nothing";
  EXPECT_EQ(ReadAll(Home("src/one.txt")), "one");
  Shot(id, "8_synced.png");
}

}  // namespace
