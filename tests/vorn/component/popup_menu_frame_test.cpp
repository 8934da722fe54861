// A file-style popup menu painted in whole headless frames (light theme), left to right and right
// to left: icons, a checked row, a "Ctrl+C" shortcut, a muted disabled row, the highlighted row in
// the accent fill with its submenu open beside the menu, and the outline around the panel. The
// frames are kept as PNG artefacts.

#include <gtest/gtest.h>

#include <cstdlib>

#include "headless_frame.h"
#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr int kPmFrameW = 640, kPmFrameH = 320;
// Rows are 26 high with 2 between them inside 4 of padding; the separator takes 1 + 2 x 2.
constexpr float kPmRowPitch = 28;
constexpr float kPmFirstRow = 4;
constexpr float kPmAfterSeparator = kPmFirstRow + 4 * kPmRowPitch + 5 + 2;

struct PmFileMenuView {
  Entity<PopupMenuState> state{kNoEntity};
  Entity<PopupMenuState> child{kNoEntity};
  float x = 40;

  static El* Render(PmFileMenuView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));
    PopupMenu* openWith = PopupMenu::New(ctx, base::Str("open-with"), self->child);
    openWith->Menu(base::Str("Text editor"), IconFileText)->Menu(base::Str("Image viewer"), IconImage);
    PopupMenu* m = PopupMenu::New(ctx, base::Str("file-menu"), self->state);
    m->Menu(base::Str("Open"), IconFolderOpen);
    m->MenuWithKbd(base::Str("Copy"), base::Str("Ctrl+C"))->Icon(IconCopy);
    m->Menu(base::Str("Paste"))->Disabled(true);
    m->MenuWithCheck(base::Str("Show hidden files"), true);
    m->Separator()->Submenu(base::Str("Open with"), openWith);
    El* menu = m->IntoEl();
    return root->Child(menu->Absolute()->Left(self->x)->Top(30));
  }
};

// Pixels drawn darker than the light panel: text and icon strokes, antialiased or not.
int PmCountInk(const HeadlessFrame& f, Bounds b) {
  int n = 0;
  for (int y = int(b.y); y < int(b.y + b.h); y++) {
    for (int x = int(b.x); x < int(b.x + b.w); x++) {
      Rgba c = ComponentPixel(f, x, y);
      n += c.r + c.g + c.b < 3 * 160;
    }
  }
  return n;
}

class PopupMenuFrameTest : public ComponentAppTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    rtl = GetParam();
    LayoutDirectionSetGlobal(app, rtl ? LayoutRtl : LayoutLtr);
    Entity<PmFileMenuView> v = EntityNew<PmFileMenuView>(app);
    view = EntityGet(app, v);
    view->state = EntityNewState<PopupMenuState>(app);
    view->child = EntityNewState<PopupMenuState>(app);
    view->x = rtl ? 360 : 40;  // room for the submenu on its side
    PopupMenuState* s = EntityGet(app, view->state);
    s->open = true;
    s->highlighted = 5;
    s->openSubmenu = 5;
    // The first frame lays the menu out; the next one places the submenu by it.
    w = TestWindowOpen(app, v.id, kPmFrameW, kPmFrameH, 1);
  }

  Window* w = nullptr;
  PmFileMenuView* view = nullptr;
  bool rtl = false;
};

TEST_P(PopupMenuFrameTest, AFileMenuWithAnOpenSubmenu) {
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  WindowDrawFrameHeadless(w, kPmFrameW, kPmFrameH);
  w->redraw = true;
  HeadlessFrame frame(w, kPmFrameW, kPmFrameH);
  EXPECT_TRUE(frame.WritePng("component_frames", rtl ? "popup_menu_rtl.png" : "popup_menu.png"));
  const Theme& t = *ThemeDefaultLight();
  Rgba background = ThemeTokenByKey(t, "background").color;
  Rgba accent = ThemeTokenByKey(t, "accent.background").color;
  Bounds menu = EntityGet(app, view->state)->bounds;
  Bounds sub = EntityGet(app, view->child)->bounds;
  ASSERT_GT(menu.w, 0);
  ASSERT_GT(sub.w, 0);
  auto row = [&](float top) { return Bounds{menu.x + 4, menu.y + top, menu.w - 8, 26}; };
  Bounds copy = row(kPmFirstRow + kPmRowPitch), paste = row(kPmFirstRow + 2 * kPmRowPitch);
  Bounds hidden = row(kPmFirstRow + 3 * kPmRowPitch), openWith = row(kPmAfterSeparator);
  // The row's start: where its leading slot sits, 8 points in from the start edge.
  auto start = [&](Bounds r, float inset, float width) { return rtl ? r.x + r.w - inset - width : r.x + inset; };

  // The highlighted row is filled with the accent colour across its start padding; the others show
  // the panel's background there.
  EXPECT_EQ(ComponentPixel(frame, start(openWith, 3, 1), openWith.y + 13), accent);
  EXPECT_NE(ComponentPixel(frame, start(copy, 3, 1), copy.y + 13), accent);
  // The disabled row: muted text, nothing in the foreground colour.
  EXPECT_GT(ComponentCountNear(frame, paste, t.muted_foreground, 40), 5);
  EXPECT_EQ(ComponentCountNear(frame, paste, t.foreground, 10), 0);
  // "Ctrl+C" is muted, in the row's end half; "Copy" and its icon are in the foreground colour.
  Bounds endHalf{rtl ? copy.x : copy.x + copy.w / 2, copy.y, copy.w / 2, copy.h};
  Bounds startHalf{rtl ? copy.x + copy.w / 2 : copy.x, copy.y, copy.w / 2, copy.h};
  EXPECT_GT(ComponentCountNear(frame, endHalf, t.muted_foreground, 40), 5);
  EXPECT_GT(ComponentCountNear(frame, startHalf, t.foreground, 40), 5);
  // The check sits in the leading slot of the checked row.
  Bounds check{start(hidden, 8, 12), hidden.y + 7, 12, 12};
  EXPECT_GT(PmCountInk(frame, check), 5);
  // A short label starts beside its icon: the end half of its row stays empty.
  Bounds open = row(kPmFirstRow);
  EXPECT_GT(PmCountInk(frame, Bounds{start(open, 8, 12), open.y + 7, 12, 12}), 5);
  EXPECT_EQ(PmCountInk(frame, Bounds{rtl ? open.x : open.x + open.w / 2, open.y, open.w / 2, open.h}), 0);
  // The open submenu is beside the menu, on the right or, right to left, on the left; its panel
  // is the popover background.
  if (rtl) EXPECT_LT(sub.x + sub.w, menu.x + 8);
  else EXPECT_GT(sub.x, menu.x + menu.w - 16);
  EXPECT_EQ(ComponentPixel(frame, sub.x + 2, sub.y + sub.h / 2), ThemeTokenByKey(t, "popover.background").color);
  EXPECT_GT(ComponentCountNear(frame, sub, t.foreground, 40), 10);
  // The outline: one point outside the panel differs from the window background.
  EXPECT_NE(ComponentPixel(frame, menu.x - 1, menu.y + menu.h / 2), background);
  EXPECT_EQ(ComponentPixel(frame, menu.x - 12, menu.y + menu.h / 2), background);
}

INSTANTIATE_TEST_SUITE_P(Directions, PopupMenuFrameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "RightToLeft" : "LeftToRight";
                         });

}  // namespace
}  // namespace vorn::component
