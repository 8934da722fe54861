// Long lists in the program's real window on a private X server, driven with real key presses and
// pointer moves (xdotool) over the fixture home, with keys bound in the settings: F7 opens the
// theme dialog, which lists the themes; Down previews the next theme (the window's pixels change)
// and Escape puts the first one back, while Enter keeps the previewed one and stores it. F8 on a checksum file of
// 20,000 absent files opens the verify dialog, which builds only the rows in view (counted in the program's layout
// dump), and the scrollbar's thumb dragged to the bottom shows the last file's row. Screenshots are kept among the
// test artefacts, in "long_lists".

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "test_files.h"

namespace {

constexpr int kAbsentFiles = 20000;

class LongListsWindow : public ProgramWindowTest {
 protected:
  LongListsWindow() : ProgramWindowTest("long_lists") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt")
        << "KeyBindings [\n\t[\n\t\tCommand = change-theme\n\t\tKeys = f7\n\t]\n\t[\n\t\tCommand = verify-checksums\n"
        << "\t\tKeys = f8\n\t]\n]\n";
  }
  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  // The verify dialog's rows of the last frame: the boxes of the absent files' names.
  std::vector<LayoutBox> AbsentRows() const {
    std::vector<LayoutBox> rows;
    for (const LayoutBox& b : Boxes()) {
      if (b.text.rfind("absent-", 0) == 0) rows.push_back(b);
    }
    return rows;
  }
  static std::string AbsentName(int i) {
    char name[32];
    snprintf(name, sizeof name, "absent-%05d.bin", i);
    return name;
  }

  std::string dump_;
};

// The colours at two points of the window that the theme paints (the file list below its rows and
// the status bar), as one string, so that a change of theme shows as a change of the string.
std::string Paint(const WindowShot& s) {
  std::string out;
  for (auto [x, y] : {std::pair{40, s.h - 120}, std::pair{s.w / 2, s.h - 8}}) {
    const unsigned char* p = s.At(x, y);
    char c[16];
    snprintf(c, sizeof c, "%02x%02x%02x ", p[0], p[1], p[2]);
    out += c;
  }
  return out;
}

TEST_F(LongListsWindow, TheThemeDialogListsThemesPreviewsTheNextAndEscapeRestores) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  WindowShot before = Shot(main, "theme_0_before.png");
  ASSERT_TRUE(before.Ok());

  Keys(main, "F7");
  ASSERT_TRUE(Eventually([&] { return Shows("Change Theme") && Shows("Default Light"); })) << "the dialog lists themes";
  size_t listed = BoxesWithText(Boxes(), "Light").size() + BoxesWithText(Boxes(), "Dark").size();
  EXPECT_GE(listed, 5u) << "one row per theme, each naming its kind";
  WindowShot open = ShotUntil(main, "theme_1_open.png", [&](const WindowShot& s) { return Paint(s) != Paint(before); });
  std::string openPaint = Paint(open);  // the dialog's shade over the first theme

  Keys(main, "Down");
  WindowShot next = ShotUntil(main, "theme_2_next.png", [&](const WindowShot& s) { return Paint(s) != openPaint; });
  EXPECT_NE(Paint(next), openPaint) << "Down previews the next theme";

  Keys(main, "Escape");
  EXPECT_TRUE(Eventually([&] { return !Shows("Change Theme"); })) << "Escape closes the dialog";
  WindowShot after =
      ShotUntil(main, "theme_3_restored.png", [&](const WindowShot& s) { return Paint(s) == Paint(before); });
  EXPECT_EQ(Paint(after), Paint(before)) << "Escape puts the first theme back";
}

TEST_F(LongListsWindow, EnterInTheThemeDialogChangesToThePreviewedTheme) {
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  WindowShot before = Shot(main, "theme_4_before.png");
  ASSERT_TRUE(before.Ok());
  Keys(main, "F7");
  ASSERT_TRUE(Eventually([&] { return Shows("Change Theme") && Shows("Enter"); })) << "the dialog promises Enter";
  Keys(main, "Down");
  WindowShot next = ShotUntil(main, "theme_5_next.png", [&](const WindowShot& s) { return Paint(s) != Paint(before); });

  Keys(main, "Return");
  EXPECT_TRUE(Eventually([&] { return !Shows("Change Theme"); })) << "Enter closes the dialog";
  std::string settings = fx_.data + "/MorvaneFileManager/settings.txt";
  EXPECT_TRUE(Eventually([&] { return ReadAll(settings).find("\nTheme = ") != std::string::npos; }))
      << "the chosen theme is stored: " << ReadAll(settings);
  WindowShot after = Settled(main, "theme_6_changed.png");
  EXPECT_NE(Paint(after), Paint(before)) << "the previewed theme stays";
}

TEST_F(LongListsWindow, VerifyBuildsOnlyTheRowsInViewAndTheThumbReachesTheLastRow) {
  {
    std::ofstream sums(fx_.home + "/zz-sums.sha256");
    for (int i = 0; i < kAbsentFiles; i++) sums << std::string(64, '0') << "  " << AbsentName(i) << "\n";
  }
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("zz-sums.sha256"); }));
  Type(main, "zz");
  Keys(main, "F8");
  ASSERT_TRUE(Eventually([&] { return Shows(AbsentName(0)); })) << "the results are listed";
  Shot(main, "verify_0_open.png");
  std::vector<LayoutBox> rows = AbsentRows();
  // The dialog is at most 520 points high: about 15 rows of 24 points show, and the list builds
  // those and two more, never 20,000.
  EXPECT_GE(rows.size(), 5u);
  EXPECT_LE(rows.size(), 30u) << "only the rows in view are built";
  std::vector<LayoutBox> kinds = BoxesWithText(Boxes(), "missing or unreadable");
  ASSERT_FALSE(kinds.empty());

  // The thumb sits at the top of the list's right edge, 6 points thick and 4 from it; the row's
  // kind column ends 6 points inside that edge. An overlay bar takes presses only while it shows,
  // so a turn of the wheel over the rows shows it first; then the thumb is dragged far below.
  const LayoutBox& first = rows.front();
  int thumbX = int(kinds.front().x + kinds.front().w + 6 - 7);
  int top = int(first.y + 6);
  bool reached = false;
  for (int attempt = 0; attempt < 3 && !reached; attempt++) {
    Pointer("mousemove --sync " + std::to_string(thumbX - 200) + " " + std::to_string(top + 60));
    Pointer("click 5");
    Pointer("mousemove --sync " + std::to_string(thumbX) + " " + std::to_string(top));
    Pointer("mousedown 1");
    for (int y = top + 100; y <= kH + 80; y += 100) {
      Pointer("mousemove --sync " + std::to_string(thumbX) + " " + std::to_string(y));
    }
    Pointer("mouseup 1");
    reached = Eventually([&] { return Shows(AbsentName(kAbsentFiles - 1)); });
  }
  Shot(main, "verify_1_bottom.png");
  EXPECT_TRUE(reached) << "the thumb dragged to the bottom shows the last file's row";
  EXPECT_LE(AbsentRows().size(), 30u);
}

}  // namespace
