// The disk-change bar as a person sees it, kept among the test artefacts in "text_tab_png": a
// modified tab whose file another program rewrote shows a warm band across the whole window
// above the text, holding the message and its two buttons.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "text_tab/text_recovery.h"
#include "text_tab_fixture.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace {

// The rows at the window's right edge tinted warm (red well above blue), as the bar's warning
// colour tints the background; the theme's plain surfaces are grey there.
int WarmRows(const vorn::HeadlessFrame& f, int width, int height) {
  int rows = 0;
  for (int y = 0; y < height; y++) {
    const u8* p = f.At(width - 3, y);  // blue, green, red
    rows += p[2] > p[0] + 12;
  }
  return rows;
}

using TextDiskBarPngTest = TextTabFixture;

TEST_F(TextDiskBarPngTest, AChangedFileShowsAWarmBarAcrossTheWindow) {
  vorn::ThemeStateOf(app);
  std::string path = Write("plan.txt", "first plan\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  Draw();
  vorn::Selection at{0, 0};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S("my ")));
  Draw();
  vorn::HeadlessFrame before(w, width, height);
  EXPECT_EQ(WarmRows(before, width, height), 0);

  Write("plan.txt", "their plan, longer\n");
  struct timespec times[2] = {{2000000, 0}, {2000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  vorn::TestAdvanceClock(app, 1200);
  ASSERT_TRUE(editor->changedOnDisk);
  Draw();
  vorn::HeadlessFrame f(w, width, height);
  EXPECT_TRUE(f.WritePng("text_tab_png", "disk_changed.png"));
  int warm = WarmRows(f, width, height);
  EXPECT_GE(warm, 20) << "a bar as tall as its buttons";
  EXPECT_LE(warm, 44);
  vorn::Ctx c = Ctx();
  std::vector<std::string> texts;
  vorn::ElTreeTexts(RenderTextDiskBar(view, &c, editor), &texts);
  EXPECT_TRUE(Has(texts, "plan.txt was changed by another program."));
}

}  // namespace
