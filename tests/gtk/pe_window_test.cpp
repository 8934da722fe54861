// The program on a private X server in the fixture home with "test.dll" (the MinGW-built PE32+
// DLL of tests/data/pe) added, browsing it with real keys and clicks (xdotool): Enter on test.dll
// shows its page list in a tab titled "test.dll"; Enter on Exports lists the exports; a right click
// on a row and "Copy" put its cells on the clipboard (read with xclip), tab-separated; the preview
// panel shows the cursor row's cells under their column titles and Space hides it; Backspace twice
// comes back to the home with test.dll under the cursor (Enter opens it again). What the window
// shows is read from the program's layout dump; screenshots of each step are kept in "pe_window".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"

namespace {

class PeWindow : public ProgramWindowTest {
 protected:
  PeWindow() : ProgramWindowTest("pe_window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::error_code ec;
    std::filesystem::copy_file(std::string(MVX_TEST_DATA_DIR) + "/pe/test.dll", fx_.home + "/test.dll", ec);
    ASSERT_FALSE(ec) << ec.message();
    dump_ = fx_.root / "layout.txt";
  }
  std::string Launch() {
    std::string id = LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
    if (!id.empty()) Eventually([&] { return Count("test.dll") > 0; });
    return id;
  }
  // Lets type-to-select forget what was typed before (it joins keys within a second).
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); }
  int Count(const std::string& text) {
    int n = 0;
    for (const LayoutBox& b : LastLayoutFrame(dump_)) n += b.text == text ? 1 : 0;
    return n;
  }
  std::unique_ptr<LayoutBox> Named(const std::string& text) {
    for (const LayoutBox& b : LastLayoutFrame(dump_)) {
      if (b.text == text) return std::make_unique<LayoutBox>(b);
    }
    return nullptr;
  }
  std::string Clipboard() {
    return ShellOut("DISPLAY=" + x_.Display() + " timeout 10 xclip -o -selection clipboard 2>/dev/null");
  }

  std::string dump_;
};

// The RVA python3-pefile recorded for the fixture's export "alpha" (ordinal 1).
std::string RecordedAlphaRva() {
  std::ifstream in(std::string(MVX_TEST_DATA_DIR) + "/pe/test.dll.expect");
  const std::string prefix = "export\t1\talpha\t";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size(), line.find('\t', prefix.size()) - prefix.size());
  }
  return "";
}

TEST_F(PeWindow, EnterBrowsesPagesCopiesRowsAndBackspaceReturns) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Count("test.dll") > 0; })) << "the home lists no test.dll";

  // 1. Enter on test.dll: its pages, in a tab named after the file.
  Pause();
  Type(id, "test.d");
  Keys(id, "Return");
  ASSERT_TRUE(Eventually([&] { return Named("Summary of the image") != nullptr; })) << "no page list";
  Shot(id, "1_pages.png");
  EXPECT_GE(Count("test.dll"), 1) << "the tab is titled after the file";
  EXPECT_NE(Named("Exported functions"), nullptr);
  EXPECT_EQ(Named("Shell properties of the file"), nullptr) << "Properties is not offered here";

  // 2. Enter on Exports lists them.
  Pause();
  Type(id, "Exp");
  Keys(id, "Return");
  ASSERT_TRUE(Eventually([&] { return Named("kernel32.Sleep") != nullptr; })) << "Exports did not open";
  Shot(id, "2_exports.png");
  EXPECT_NE(Named("Forwarded name"), nullptr);
  EXPECT_NE(Named("alpha"), nullptr);

  // 3. A right click on alpha's row and "Copy": its cells, tab-separated, on the clipboard.
  std::unique_ptr<LayoutBox> alpha = Named("alpha");
  ASSERT_NE(alpha, nullptr);
  Pointer("mousemove --sync " + std::to_string(int(alpha->CentreX())) + " " + std::to_string(int(alpha->CentreY())));
  Pointer("click 3");
  ASSERT_TRUE(Eventually([&] { return Named("Copy") != nullptr; })) << "no menu opened";
  Shot(id, "3_menu.png");
  std::unique_ptr<LayoutBox> copy = Named("Copy");
  ASSERT_NE(copy, nullptr);
  ClickAt(int(copy->CentreX()), int(copy->CentreY()));
  // RVA, name, ordinal, hint (alpha is first of the sorted names), no forwarder.
  const std::string rva = RecordedAlphaRva();
  ASSERT_FALSE(rva.empty()) << "no record of alpha";
  EXPECT_TRUE(Eventually([&] { return Clipboard() == rva + "\talpha\t1\t0\t"; })) << Clipboard();

  // 4. The preview panel (shown for PE lists unless switched off) holds the cursor row's
  // non-empty cells under their column titles: each shows once in the list and once there. The
  // rows go by ordinal (alpha 1, the unnamed 2, show 3, the forwarder fwd 4): Down thrice moves it
  // to the forwarder's row; Space hides it.
  ASSERT_TRUE(Eventually([&] { return Count("alpha") == 2 && Count("Hint") == 2; })) << "no preview of the row";
  Keys(id, "Escape Down Down Down");
  ASSERT_TRUE(Eventually([&] { return Count("kernel32.Sleep") == 2; })) << "the preview did not follow the cursor";
  Shot(id, "4_preview.png");
  EXPECT_EQ(Count("Forwarded name"), 2);
  EXPECT_EQ(Count("alpha"), 1);
  EXPECT_EQ(Count("RVA"), 1) << "the forwarder's empty RVA cell is left out";
  // Within a second of the typed "Exp", Space would still be typed into type-to-select (a name
  // may hold blanks) instead of toggling the panel; a quick machine gets here that fast.
  Pause();
  Keys(id, "space");
  EXPECT_TRUE(Eventually([&] { return Count("kernel32.Sleep") == 1; })) << "Space did not hide the preview";

  // 5. Backspace twice: the page list, then the home with test.dll under the cursor.
  Keys(id, "BackSpace");
  ASSERT_TRUE(Eventually([&] { return Named("Summary of the image") != nullptr; })) << "no page list";
  Keys(id, "BackSpace");
  ASSERT_TRUE(Eventually([&] { return Named("report.txt") != nullptr; })) << "not back in the home";
  Shot(id, "5_home.png");
  Keys(id, "Return");
  EXPECT_TRUE(Eventually([&] { return Named("Summary of the image") != nullptr; }))
      << "test.dll was not under the cursor";
}

}  // namespace
