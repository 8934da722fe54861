// Menus and popovers painted in whole headless frames, light and dark: a menu bar with its second
// menu open, an open dropdown, a context menu opened at a point with its submenu open, and four
// popovers whose arrows point up, down, left and right at their triggers. The frames are kept as
// PNG artefacts.

#include <gtest/gtest.h>

#include "headless_frame.h"
#include "vorn/component/app_menu_bar.h"
#include "vorn/component/component_test.h"
#include "vorn/component/context_menu.h"
#include "vorn/component/dropdown_menu.h"
#include "vorn/component/popover.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr int kMfW = 640, kMfH = 420;
// The page is a middle grey in both modes, so that every panel and arrow stands out from it.
constexpr Rgba kMfPage{128, 128, 128, 255};
constexpr Bounds kMfTarget{20, 200, 280, 200};
constexpr base::PointF kMfPress{40, 220};

struct MfMenusView {
  Entity<AppMenuBarState> bar{kNoEntity};
  Entity<ContextMenuState> context{kNoEntity};
  Entity<PopupMenuState> contextMenu{kNoEntity}, contextSub{kNoEntity}, dropdownMenu{kNoEntity};
  Entity<PopupMenuState> barMenus[3] = {{kNoEntity}, {kNoEntity}, {kNoEntity}};

  static El* Render(MfMenusView* self, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(kMfPage));
    AppMenuBar* bar = AppMenuBar::New(ctx, base::Str("bar"), self->bar);
    const char* titles[] = {"File", "Edit", "View"};
    for (int i = 0; i < 3; i++) {
      PopupMenu* m = PopupMenu::New(ctx, base::StrDup(ctx->arena, base::Str(titles[i])));
      m->Menu(base::Str("Undo"))->MenuWithKbd(base::Str("Copy"), base::Str("Ctrl+C"))->Menu(base::Str("Paste"));
      self->barMenus[i] = m->state;
      bar->Menu(base::Str(titles[i]), m);
    }
    page->Child(bar->IntoEl());

    PopupMenu* dd = PopupMenu::New(ctx, base::Str("sort-menu"))->Menu(base::Str("By name"))->Menu(base::Str("By size"));
    self->dropdownMenu = dd->state;
    El* trigger = Div(ctx->arena)->W(120)->H(28)->Bg(ThemeTokenByKey(*ThemeNow(ctx->app), "secondary.background"));
    El* dropdown = DropdownMenu::New(ctx, base::Str("sort"))->Trigger(trigger)->Menu(dd)->IntoEl();
    page->Child(dropdown->Absolute()->Left(440)->Top(60));

    PopupMenu* sub =
        PopupMenu::New(ctx, base::Str("open-with"))->Menu(base::Str("Text editor"))->Menu(base::Str("Viewer"));
    self->contextSub = sub->state;
    PopupMenu* cm = PopupMenu::New(ctx, base::Str("file-menu"));
    cm->Menu(base::Str("Open"))->Submenu(base::Str("Open with"), sub)->Separator()->Menu(base::Str("Delete"));
    self->contextMenu = cm->state;
    El* target = Div(ctx->arena)->Absolute()->Left(kMfTarget.x)->Top(kMfTarget.y)->W(kMfTarget.w)->H(kMfTarget.h);
    ContextMenu* c = ContextMenuExt::Wrap(ctx, base::Str("files"), target, cm);
    self->context = c->state;
    return page->Child(c->IntoEl());
  }
};

struct MfArrowsView {
  // Triggers and the corner each popover's panel attaches by: below, above, right of and left of
  // its trigger.
  static constexpr Bounds kTriggers[4] = {{80, 40, 60, 24}, {80, 340, 60, 24}, {380, 180, 60, 24}, {560, 300, 60, 24}};
  static constexpr vorn::Anchor kAnchors[4] = {AnchorTopCenter, AnchorBottomCenter, AnchorLeftMiddle,
                                               AnchorRightMiddle};
  Bounds panels[4];

  static El* Render(MfArrowsView* self, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(kMfPage));
    for (int i = 0; i < 4; i++) {
      char id[8] = {'a', char('0' + i), 0};
      El* trigger = Div(ctx->arena)->W(kTriggers[i].w)->H(kTriggers[i].h)->Bg(BackgroundSolidOf(RgbaHex(0x2050C0)));
      El* content = Div(ctx->arena)->W(90)->H(40)->BoundsOut(&self->panels[i]);
      Popover* p = Popover::New(ctx, base::StrDup(ctx->arena, base::Str(id)))->Trigger(trigger)->Content(content);
      El* el = p->Arrow(true)->Anchor(kAnchors[i])->DefaultOpen(true)->IntoEl();
      page->Child(el->Absolute()->Left(kTriggers[i].x)->Top(kTriggers[i].y));
    }
    return page;
  }
};

class MenuFramesTest : public ComponentAppTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    dark = GetParam();
    if (dark) ThemeSet(app, ThemeModeDark);
  }
  const Theme& T() { return *ThemeNow(app); }
  std::string Name(const char* base) { return std::string(base) + (dark ? "_dark.png" : "_light.png"); }

  bool dark = false;
};

TEST_P(MenuFramesTest, AMenuBarADropdownAndAContextMenuWithItsSubmenu) {
  Entity<MfMenusView> v = EntityNew<MfMenusView>(app);
  MfMenusView* view = EntityGet(app, v);
  view->bar = EntityNewState<AppMenuBarState>(app);
  Window* w = TestWindowOpen(app, v.id, kMfW, kMfH, 1);
  ASSERT_NE(w, nullptr);
  Ctx ctx{app, w, w->frameArena, v.id, 0};
  AppMenuBarSelect(EntityGet(app, view->bar), &ctx, 1);
  PopupMenuOpen(EntityGet(app, view->dropdownMenu), &ctx);
  ASSERT_TRUE(ContextMenuOpenAt(EntityGet(app, view->context), &ctx, kMfPress.x, kMfPress.y, kMfTarget));
  PopupMenuState* cm = EntityGet(app, view->contextMenu);
  cm->highlighted = cm->openSubmenu = 1;
  EntityGet(app, view->contextSub)->open = true;
  TestAdvanceClock(app, 200);  // the dropdown's appear motion ends
  w->redraw = true;
  TestSettle(w);
  w->redraw = true;
  HeadlessFrame frame(w, kMfW, kMfH);
  EXPECT_TRUE(frame.WritePng("component_frames", Name("menus").c_str()));

  Rgba panel = ThemeTokenByKey(T(), "popover.background").color;
  // The bar's second menu hangs below the "Edit" title; the first and third stay shut.
  Bounds edit = EntityGet(app, view->barMenus[1])->bounds;
  EXPECT_GT(edit.w, 0);
  EXPECT_EQ(EntityGet(app, view->barMenus[0])->bounds.w, 0);
  EXPECT_EQ(ComponentPixel(frame, edit.x + 3, edit.y + edit.h / 2), panel);
  // The dropdown's menu is below its trigger, on the panel colour.
  Bounds dd = EntityGet(app, view->dropdownMenu)->bounds;
  EXPECT_NEAR(dd.y, 60 + 28 + 4, 0.5f);
  EXPECT_EQ(ComponentPixel(frame, dd.x + 3, dd.y + dd.h / 2), panel);
  // The context menu's corner is at the press, its submenu beside it with text on it.
  Bounds c = EntityGet(app, view->contextMenu)->bounds, s = EntityGet(app, view->contextSub)->bounds;
  EXPECT_NEAR(c.x, kMfPress.x, 1);
  EXPECT_NEAR(c.y, kMfPress.y, 1);
  EXPECT_GT(s.x, c.x + c.w - 16);
  EXPECT_GT(ComponentCountNear(frame, s, T().foreground, 60), 10);
  EXPECT_EQ(ComponentPixel(frame, s.x + 3, s.y + s.h - 6), panel);
}

TEST_P(MenuFramesTest, ArrowsOnFourSidesPointAtTheirTriggers) {
  Entity<MfArrowsView> v = EntityNew<MfArrowsView>(app);
  MfArrowsView* view = EntityGet(app, v);
  Window* w = TestWindowOpen(app, v.id, kMfW, kMfH, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  TestSettle(w);
  w->redraw = true;
  HeadlessFrame frame(w, kMfW, kMfH);
  EXPECT_TRUE(frame.WritePng("component_frames", Name("popover_arrows").c_str()));

  Rgba panel = ThemeTokenByKey(T(), "popover.background").color;
  for (int i = 0; i < 4; i++) {
    Bounds p = view->panels[i], t = MfArrowsView::kTriggers[i];
    ASSERT_GT(p.w, 0) << i;
    // The content box sits inside the surface's 12-point padding.
    Bounds surface{p.x - 12, p.y - 12, p.w + 24, p.h + 24};
    float cx = t.x + t.w / 2, cy = t.y + t.h / 2;
    // Three points from the surface's edge toward the trigger: inside the arrow on its axis,
    // the page 8 points beside it.
    base::PointF in, beside;
    switch (i) {
      case 0:  // below the trigger, the arrow up
        in = {cx, surface.y - 3}, beside = {cx + 8, surface.y - 3};
        break;
      case 1:  // above, the arrow down
        in = {cx, surface.y + surface.h + 2}, beside = {cx + 8, surface.y + surface.h + 2};
        break;
      case 2:  // right of the trigger, the arrow left
        in = {surface.x - 3, cy}, beside = {surface.x - 3, cy + 8};
        break;
      default:  // left of it, the arrow right
        in = {surface.x + surface.w + 2, cy}, beside = {surface.x + surface.w + 2, cy + 8};
        break;
    }
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, in.x, in.y), panel, 24))
        << i << ": " << ComponentHex(ComponentPixel(frame, in.x, in.y));
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, beside.x, beside.y), kMfPage, 24))
        << i << ": " << ComponentHex(ComponentPixel(frame, beside.x, beside.y));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuFramesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace vorn::component
