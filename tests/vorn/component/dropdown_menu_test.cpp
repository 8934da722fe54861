// The dropdown menu on a headless window: a click on the trigger opens the menu with focus inside
// and a second click closes it with focus back, the trigger's own id, the edge the menu lines up
// with by anchor and direction, the menu above the trigger, the appear motion on the pinned clock
// and the popover form set from an anchor corner.

#include "vorn/component/dropdown_menu.h"

#include <gtest/gtest.h>

#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr float kDdWinW = 600, kDdWinH = 400;
// The trigger: wide, so that a narrower menu shows which edge it lines up with.
constexpr Bounds kDdTrigger{200, 40, 300, 30};

struct DdView {
  bool anchorRight = false, anchorAbove = false;
  bool popover = false;
  Anchor corner = AnchorTopLeft;
  const char* triggerId = nullptr;  // null: the trigger has none of its own
  FocusHandle other = 0;            // a focusable element beside the dropdown
  Entity<PopupMenuState> menu{kNoEntity};
  El* root = nullptr;
  El* trigger = nullptr;

  static El* Render(DdView* self, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull();
    if (self->other == 0) self->other = FocusHandleNew(ctx);
    page->Child(Div(ctx->arena)->W(40)->H(20)->TrackFocus(self->other));
    PopupMenu* m = PopupMenu::New(ctx, base::Str("menu"))->MinW(100);
    m->Menu(base::Str("Rename"))->Menu(base::Str("Delete"));
    self->menu = m->state;
    self->trigger = Div(ctx->arena)->W(kDdTrigger.w)->H(kDdTrigger.h);
    if (self->triggerId) self->trigger->PathClick(base::Str(self->triggerId));
    if (self->popover) {
      self->root = DropdownMenuPopover::New(ctx, base::Str("dd"))
                       ->Trigger(self->trigger)
                       ->Menu(m)
                       ->Anchor(self->corner)
                       ->IntoEl();
    } else {
      DropdownMenu* d = DropdownMenu::New(ctx, base::Str("dd"))->Trigger(self->trigger)->Menu(m);
      self->root = d->AnchorRight(self->anchorRight)->AnchorAbove(self->anchorAbove)->IntoEl();
    }
    page->Child(self->root->Absolute()->Left(kDdTrigger.x)->Top(kDdTrigger.y + (self->anchorAbove ? 300 : 0)));
    return page;
  }
};

class DropdownMenuTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    Entity<DdView> v = EntityNew<DdView>(app);
    view = EntityGet(app, v);
    w = TestWindowOpen(app, v.id, kDdWinW, kDdWinH, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
  }
  void TearDown() override {
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentBuildTest::TearDown();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  PopupMenuState* Menu() { return EntityGet(app, view->menu); }
  base::PointF TriggerCentre() const {
    return base::PointF{kDdTrigger.x + kDdTrigger.w / 2,
                        kDdTrigger.y + (view->anchorAbove ? 300 : 0) + kDdTrigger.h / 2};
  }
  // Opens the menu and lets its appear motion finish.
  void OpenSettled() {
    TestSimulateClick(w, TriggerCentre(), Modifiers{});
    ASSERT_TRUE(Menu()->open);
    TestAdvanceClock(app, 200);
    Frame();
  }

  Window* w = nullptr;
  DdView* view = nullptr;
};

TEST_F(DropdownMenuTest, AClickOpensWithFocusInsideASecondClosesWithFocusBack) {
  TestFocus(w, view->other);
  ASSERT_TRUE(FocusHandleIsFocused(w, view->other));
  TestSimulateClick(w, TriggerCentre(), Modifiers{});
  ASSERT_TRUE(Menu()->open);
  EXPECT_TRUE(FocusHandleIsFocused(w, Menu()->menuFocus));
  TestAdvanceClock(app, 200);
  Frame();
  TestSimulateClick(w, TriggerCentre(), Modifiers{});
  EXPECT_FALSE(Menu()->open);
  EXPECT_TRUE(FocusHandleIsFocused(w, view->other));
}

TEST_F(DropdownMenuTest, ATriggerKeepsAnIdOfItsOwnElseIsCalledTrigger) {
  EXPECT_TRUE(ComponentIdIs(view->trigger, "trigger"));
  view->triggerId = "open-menu";
  Frame();
  EXPECT_TRUE(ComponentIdIs(view->trigger, "open-menu"));
  // The trigger still toggles the menu under its own id.
  TestSimulateClick(w, TriggerCentre(), Modifiers{});
  EXPECT_TRUE(Menu()->open);
}

TEST_F(DropdownMenuTest, TheMenuLinesUpWithAnEdgeByAnchorAndDirection) {
  struct Case {
    const char* name;
    bool anchorRight, rtl;
    bool leftEdges;
  } cases[] = {
      {"left anchor, left to right", false, false, true},
      {"right anchor, left to right", true, false, false},
      {"left anchor, right to left", false, true, false},
      {"right anchor, right to left", true, true, true},
  };
  for (const Case& c : cases) {
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    view->anchorRight = c.anchorRight;
    Frame();
    OpenSettled();
    Bounds m = Menu()->bounds, r = view->root->bounds;
    ASSERT_LT(m.w, r.w - 20) << c.name;
    if (c.leftEdges) EXPECT_NEAR(m.x, r.x, 0.5f) << c.name;
    else EXPECT_NEAR(m.x + m.w, r.x + r.w, 0.5f) << c.name;
    // Below the trigger by the 4-point gap.
    EXPECT_NEAR(m.y, r.y + r.h + 4, 0.5f) << c.name;
    PopupMenuDismiss(Menu(), &ctx);
    Frame();
  }
}

TEST_F(DropdownMenuTest, AnchoredAboveTheMenuEndsFourPointsOverTheTrigger) {
  view->anchorAbove = true;
  Frame();
  OpenSettled();
  Bounds m = Menu()->bounds, r = view->root->bounds;
  EXPECT_NEAR(m.y + m.h, r.y - 4, 0.5f);
}

TEST_F(DropdownMenuTest, TheFirstFrameIsClearAndEightPointsUpThenInPlaceAt150Ms) {
  TestSimulateClick(w, TriggerCentre(), Modifiers{});
  ASSERT_TRUE(Menu()->open);
  El* menu = ComponentFindId(view->root, "menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->style.opacity, 0);
  EXPECT_NEAR(menu->Cold().paintOffset.y, -8, 1e-3);
  TestAdvanceClock(app, 150);
  Frame();
  menu = ComponentFindId(view->root, "menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->style.opacity, 1);
  EXPECT_EQ(menu->Cold().paintOffset.y, 0);
}

TEST_F(DropdownMenuTest, ThePopoverFormTakesItsEdgesFromTheAnchorCorner) {
  struct Case {
    Anchor corner;
    bool right, above;
  } cases[] = {
      {AnchorTopLeft, false, false},    {AnchorTopCenter, false, false},   {AnchorTopRight, true, false},
      {AnchorBottomLeft, false, true},  {AnchorBottomCenter, false, true}, {AnchorBottomRight, true, true},
      {AnchorLeftMiddle, false, false}, {AnchorRightMiddle, false, false},
  };
  for (const Case& c : cases) {
    DropdownMenuPopover* p = DropdownMenuPopover::New(&ctx, base::Str("p"))->Anchor(c.corner);
    EXPECT_EQ(p->anchorRight, c.right) << int(c.corner);
    EXPECT_EQ(p->anchorAbove, c.above) << int(c.corner);
  }
  // It renders as the dropdown: the menu opens under the trigger, right edges lined up.
  view->popover = true;
  view->corner = AnchorTopRight;
  Frame();
  OpenSettled();
  Bounds m = Menu()->bounds, r = view->root->bounds;
  EXPECT_NEAR(m.x + m.w, r.x + r.w, 0.5f);
  EXPECT_NEAR(m.y, r.y + r.h + 4, 0.5f);
}

}  // namespace
}  // namespace vorn::component
