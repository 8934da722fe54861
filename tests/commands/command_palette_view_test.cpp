// The command palette drawn headless in a 1000 x 640 window, in a light and a dark theme: the
// Commands mode with the search words highlighted and the footer's key caps, the Run tab shown
// in a local folder and left out in a remote one, and the Settings mode's description box. The
// positions come from the panel's geometry: centred, 56 from the top, 720 wide at this width, a
// 1-point border, a 44-point query row, 34-point mode tabs, a list of H - 214 (less 84 for the
// description), a 32-point footer. Frames are kept as PNGs in "palette_frames".

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "headless_frame.h"
#include "palette_fixture.h"
#include "vorn/text/text_layout.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/file_list_cells.h"

namespace palette_view_test {

constexpr int kW = 1000, kH = 640;
constexpr int kPanelX = (kW - 720) / 2, kPanelR = kPanelX + 720;
constexpr int kTabsY = 56 + 1 + 44;            // the mode tabs' top
constexpr int kListY = kTabsY + 34;            // the result list's top
constexpr int kRow0Y = kListY + 4;             // the first row, inside the list's padding
constexpr int kFooterY = kListY + (kH - 214);  // the footer's top (no description box)

bool Near(const u8* p, vorn::Rgba c, int tolerance = 3) {
  return abs(p[2] - c.r) <= tolerance && abs(p[1] - c.g) <= tolerance && abs(p[0] - c.b) <= tolerance;
}

int CountIn(const vorn::HeadlessFrame& f, int x0, int y0, int x1, int y1, vorn::Rgba c) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) n += Near(f.At(x, y), c, 2);
  return n;
}

// The columns of a pixel row that differ from the colour, as [first, last]; first -1 when none.
std::pair<int, int> Extent(const vorn::HeadlessFrame& f, int y, int x0, int x1, vorn::Rgba bg) {
  int first = -1, last = -1;
  for (int x = x0; x < x1; x++) {
    if (Near(f.At(x, y), bg, 8)) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

struct PaletteViewTest : PaletteTest {
  const vorn::Theme& T() { return *vorn::ThemeNow(app); }
  void Mode(vorn::ThemeMode mode) {
    AppThemeSet(app, mode);
    Draw();
  }
};

TEST_F(PaletteViewTest, CommandsModeHighlightsTheWordsAndShowsKeyCaps) {
  WriteAll(real + "/a.txt", "x");
  struct Case {
    vorn::ThemeMode mode;
    const char* png;
  } cases[] = {{vorn::ThemeModeLight, "commands_light.png"}, {vorn::ThemeModeDark, "commands_dark.png"}};
  Open(kW, kH);
  Select({"a.txt"});
  Query(">copy");
  for (const Case& c : cases) {
    Mode(c.mode);
    vorn::HeadlessFrame f(w, kW, kH);
    EXPECT_TRUE(f.WritePng("palette_frames", c.png));
    const vorn::Theme& t = T();
    EXPECT_TRUE(Near(f.At(kPanelX + 40, kListY + 200), t.popover_background)) << c.png << ": the panel's face";
    // Row 0 ("Copy Files") is selected, and its "Copy" carries the highlight.
    vorn::Ctx ctx = Ctx();
    base::Str word("copy");
    vorn::TextSpan* spans = nullptr;
    ASSERT_EQ(HighlightAsciiSpans(&ctx, base::Str("Copy Files"), &word, 1, t.popover_foreground, t.popover_background,
                                  &spans),
              1);
    int highlighted = CountIn(f, kPanelX + 4, kRow0Y, kPanelX + 300, kRow0Y + 22, spans[0].background);
    EXPECT_GT(highlighted, 20) << c.png << ": the word's highlight";
    // The selected row is filled to its right end; the row under it is not.
    EXPECT_FALSE(Near(f.At(kPanelR - 200, kRow0Y + 11), t.popover_background)) << c.png << ": the selected row";
    EXPECT_TRUE(Near(f.At(kPanelR - 200, kRow0Y + 22 + 11), t.popover_background)) << c.png << ": the next row";
    // Two key caps ("Enter", "Esc") at the right of the footer, the hints right-aligned.
    int caps = CountIn(f, kPanelR - 300, kFooterY + 2, kPanelR - 1, kFooterY + 30, t.muted_background);
    EXPECT_GT(caps, 300) << c.png << ": key caps";
    std::pair<int, int> hints = Extent(f, kFooterY + 16, kPanelX + 2, kPanelR - 2, t.popover_background);
    EXPECT_GT(hints.first, kW / 2) << c.png << ": the hints stand at the right";
    EXPECT_GT(hints.second, kPanelR - 20) << c.png;
  }
}

TEST_F(PaletteViewTest, TheRunTabShowsOnlyWhereCommandsCanRun) {
  Open(kW, kH);
  Query(">");
  Mode(vorn::ThemeModeLight);
  vorn::HeadlessFrame local(w, kW, kH);
  EXPECT_TRUE(local.WritePng("palette_frames", "tabs_local.png"));
  std::pair<int, int> withRun = Extent(local, kTabsY + 17, kPanelX + 2, kPanelR - 2, T().popover_background);

  FileListSetDir(&view->list, S("s3://bucket/folder"));
  Draw();
  vorn::HeadlessFrame remote(w, kW, kH);
  EXPECT_TRUE(remote.WritePng("palette_frames", "tabs_remote.png"));
  std::pair<int, int> withoutRun = Extent(remote, kTabsY + 17, kPanelX + 2, kPanelR - 2, T().popover_background);
  ASSERT_GE(withRun.first, 0);
  ASSERT_GE(withoutRun.first, 0);
  int wide = withRun.second - withRun.first, narrow = withoutRun.second - withoutRun.first;
  // One tab fewer: "!" and "Run" with the tab's padding and gaps take more than 30 points.
  EXPECT_GT(wide - narrow, 30) << wide << " against " << narrow;
  EXPECT_NEAR(withRun.first + withRun.second, withoutRun.first + withoutRun.second, 3) << "both centred";
}

TEST_F(PaletteViewTest, SettingsModeShowsTheSelectedSettingsDescription) {
  Open(kW, kH);
  Query("=");
  struct Case {
    vorn::ThemeMode mode;
    const char* png;
  } cases[] = {{vorn::ThemeModeLight, "settings_light.png"}, {vorn::ThemeModeDark, "settings_dark.png"}};
  for (const Case& c : cases) {
    Mode(c.mode);
    vorn::HeadlessFrame f(w, kW, kH);
    EXPECT_TRUE(f.WritePng("palette_frames", c.png));
    const vorn::Theme& t = T();
    int boxY = kListY + (kH - 214 - 84);  // the description box's top border
    EXPECT_TRUE(Near(f.At(kW / 2, boxY), t.border, 12)) << c.png << ": the box's top border";
    EXPECT_TRUE(Near(f.At(kW / 2, boxY + 84), t.border, 12)) << c.png << ": the footer's top border";
    int first = -1;
    for (int y = boxY + 8; y < boxY + 30; y++) {
      int x = Extent(f, y, kPanelX + 2, kPanelR - 2, t.popover_background).first;
      if (x >= 0 && (first < 0 || x < first)) first = x;
    }
    EXPECT_GE(first, kPanelX + 14) << c.png << ": the description's first line, inside the box's padding";
    EXPECT_LT(first, kPanelX + 40) << c.png;
  }
}

}  // namespace palette_view_test
