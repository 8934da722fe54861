// The context menu on a headless window: right presses by button and phase, an empty menu that
// never opens and lets the press through, nested menus where only the inner one opens, long
// presses over text and over a kept selection, the menu's corner at the press under both
// directions (8 points inside the window right to left) and the border a target's offset loses.

#include "vorn/component/context_menu.h"

#include <gtest/gtest.h>

#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr float kCmWinW = 600, kCmWinH = 400;
// The inner target; the outer one (when nested) fills the window below it.
constexpr Bounds kCmTarget{100, 100, 200, 120};

struct CmView {
  int items = 2;
  bool nested = false;
  bool text = false;  // a line of selectable text at the target's top-left
  bool keepSelection = false;
  float border = 0, borderL = 0, borderT = 0;
  int rootDowns = 0;
  Entity<ContextMenuState> inner{kNoEntity}, outer{kNoEntity};
  Entity<PopupMenuState> innerMenu{kNoEntity}, outerMenu{kNoEntity};

  static void OnRootDown(CmView* self, Ctx*, const MouseDownEvent* e) {
    if (e && e->button == MouseRight) self->rootDowns++;
  }

  static PopupMenu* Menu(Ctx* ctx, const char* id, int items) {
    PopupMenu* m = PopupMenu::New(ctx, base::Str(id));
    for (int i = 0; i < items; i++) m->Menu(base::Str(i == 0 ? "Copy" : "Paste"));
    return m;
  }

  static El* Render(CmView* self, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->OnMouseDown(Listen(Entity<CmView>{ctx->self}, &CmView::OnRootDown));
    El* target = Div(ctx->arena)->Absolute()->Left(kCmTarget.x)->Top(kCmTarget.y)->W(kCmTarget.w)->H(kCmTarget.h);
    if (self->border > 0) target->Border(self->border, RgbaBlack());
    if (self->borderL > 0) target->BorderL(self->borderL, RgbaBlack());
    if (self->borderT > 0) target->BorderT(self->borderT, RgbaBlack());
    if (self->text) target->Child(TextEl(ctx->arena, base::Str("some words to select"))->Selectable());
    if (self->keepSelection) target->KeepTextSelection();
    PopupMenu* innerMenu = Menu(ctx, "inner-menu", self->items);
    self->innerMenu = innerMenu->state;
    ContextMenu* cm = ContextMenuExt::Wrap(ctx, base::Str("inner"), target, innerMenu);
    self->inner = cm->state;
    El* el = cm->IntoEl();
    if (self->nested) {
      PopupMenu* outerMenu = Menu(ctx, "outer-menu", 2);
      self->outerMenu = outerMenu->state;
      El* host = Div(ctx->arena)->SizeFull()->Child(el);
      ContextMenu* outer = ContextMenuExt::Wrap(ctx, base::Str("outer"), host, outerMenu);
      self->outer = outer->state;
      el = outer->IntoEl();
    }
    return root->Child(el);
  }
};

class ContextMenuTest : public ComponentBuildTest {
 protected:
  void Open(bool nested = false, int items = 2) {
    Entity<CmView> v = EntityNew<CmView>(app);
    view = EntityGet(app, v);
    view->nested = nested;
    view->items = items;
    w = TestWindowOpen(app, v.id, kCmWinW, kCmWinH, 1);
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
  PopupMenuState* Menu(Entity<PopupMenuState> e) { return EntityGet(app, e); }
  bool InnerOpen() { return Menu(view->innerMenu) && Menu(view->innerMenu)->open; }
  bool OuterOpen() { return Menu(view->outerMenu) && Menu(view->outerMenu)->open; }
  void RightPress(base::PointF at) { TestSimulateMouseDown(w, at, MouseRight, Modifiers{}, 1); }
  void RightClick(base::PointF at) {
    RightPress(at);
    TestSimulateMouseUp(w, at, MouseRight, Modifiers{}, 1);
  }
  void LongPress(base::PointF at) {
    DispatchLongPress(w, LongPressEvent{TouchBegan, at, at, {}});
    TestSettle(w);
  }

  Window* w = nullptr;
  CmView* view = nullptr;
};

TEST_F(ContextMenuTest, OnlyARightPressInTheBubblePhaseOpens) {
  Open();
  struct Case {
    const char* name;
    u8 button, phase;
    bool opens;
  } cases[] = {
      {"left", MouseLeft, PhaseBubble, false},
      {"middle", MouseMiddle, PhaseBubble, false},
      {"right, capture", MouseRight, PhaseCapture, false},
      {"right, bubble", MouseRight, PhaseBubble, true},
  };
  for (const Case& c : cases) {
    PopupMenuDismiss(Menu(view->innerMenu), &ctx);
    MouseDownEvent e{};
    e.button = c.button;
    e.phase = c.phase;
    e.x = 150, e.y = 130;
    e.elementX = kCmTarget.x, e.elementY = kCmTarget.y, e.elementW = kCmTarget.w, e.elementH = kCmTarget.h;
    ContextMenuState::OnMouseDown(EntityGet(app, view->inner), &ctx, &e);
    EXPECT_EQ(InnerOpen(), c.opens) << c.name;
  }
  // The press point is kept relative to the target and given to the menu.
  EXPECT_EQ(Menu(view->innerMenu)->contextPoint.x, 50);
  EXPECT_EQ(Menu(view->innerMenu)->contextPoint.y, 30);
}

TEST_F(ContextMenuTest, ARightClickOpensTheMenuWithFocusAndStopsThePress) {
  Open();
  RightClick(base::PointF{150, 130});
  ASSERT_TRUE(InnerOpen());
  EXPECT_EQ(view->rootDowns, 0);
  EXPECT_TRUE(FocusHandleIsFocused(w, Menu(view->innerMenu)->menuFocus));
  // The release of the opening click left it open; a press outside closes it.
  TestSimulateClick(w, base::PointF{500, 350}, Modifiers{});
  EXPECT_FALSE(InnerOpen());
}

TEST_F(ContextMenuTest, AMenuWithoutItemsNeverOpensAndThePressGoesOn) {
  Open(false, 0);
  RightClick(base::PointF{150, 130});
  EXPECT_FALSE(InnerOpen());
  EXPECT_EQ(view->rootDowns, 1);
  EXPECT_EQ(EntityGet(app, view->inner)->disabled, 1);
}

TEST_F(ContextMenuTest, AVetoDecidesAndRefusingClosesAnOpenMenu) {
  Open();
  RightClick(base::PointF{150, 130});
  ASSERT_TRUE(InnerOpen());
  ContextMenuState* s = EntityGet(app, view->inner);
  static Bounds seen;
  s->canOpen = [](Ctx*, void*, EntityId, float, float, Bounds target) {
    seen = target;
    return false;
  };
  EXPECT_FALSE(ContextMenuOpenAt(s, &ctx, 120, 120, kCmTarget));
  EXPECT_FALSE(InnerOpen());
  EXPECT_EQ(s->open, 0);
  EXPECT_EQ(seen.w, kCmTarget.w);
  // A menu state that is gone refuses too.
  s->canOpen = nullptr;
  s->menu = kNoEntity;
  EXPECT_FALSE(ContextMenuOpenAt(s, &ctx, 120, 120, kCmTarget));
}

TEST_F(ContextMenuTest, NestedMenusOpenOnlyTheInnerOne) {
  Open(true);
  RightClick(base::PointF{150, 130});
  EXPECT_TRUE(InnerOpen());
  EXPECT_FALSE(OuterOpen());
  PopupMenuDismiss(Menu(view->innerMenu), &ctx);
  Frame();
  // The outer one still opens beside the inner target.
  RightClick(base::PointF{450, 330});
  EXPECT_FALSE(InnerOpen());
  EXPECT_TRUE(OuterOpen());
  PopupMenuDismiss(Menu(view->outerMenu), &ctx);
  Frame();
  // A long press prevents the window's default, which keeps the outer one shut.
  LongPress(base::PointF{150, 200});
  EXPECT_TRUE(InnerOpen());
  EXPECT_FALSE(OuterOpen());
}

TEST_F(ContextMenuTest, LongPressesOverTextSelectUnlessTheSelectionIsKept) {
  struct Case {
    const char* name;
    bool text, keep;
    base::PointF at;
    bool opens;
  } cases[] = {
      {"no text", false, false, {150, 200}, true},
      {"over text", true, false, {110, 108}, false},
      {"beside the text", true, false, {150, 200}, true},
      {"over text in a kept selection", true, true, {110, 108}, true},
  };
  Open();
  for (const Case& c : cases) {
    PopupMenuDismiss(Menu(view->innerMenu), &ctx);
    view->text = c.text;
    view->keepSelection = c.keep;
    Frame();
    LongPress(c.at);
    EXPECT_EQ(InnerOpen(), c.opens) << c.name;
  }
}

TEST_F(ContextMenuTest, TheMenuOpensAtThePressUnderBothDirections) {
  struct Case {
    const char* name;
    bool rtl;
    base::PointF at;
    float right, left, top;  // right edge (right to left) or left edge, and top, of the menu
  } cases[] = {
      {"left to right", false, {180, 140}, 0, 180, 140},
      {"right to left", true, {280, 140}, 280, 0, 140},
      // The menu would start left of the window: it stays 8 points inside.
      {"right to left at the edge", true, {110, 140}, 0, 8, 140},
  };
  for (const Case& c : cases) {
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    Open();
    RightClick(c.at);
    ASSERT_TRUE(InnerOpen()) << c.name;
    Frame();
    Bounds b = Menu(view->innerMenu)->bounds;
    ASSERT_GT(b.w, 0) << c.name;
    if (c.right > 0) EXPECT_NEAR(b.x + b.w, c.right, 1) << c.name;
    else EXPECT_NEAR(b.x, c.left, 1) << c.name;
    EXPECT_NEAR(b.y, c.top, 1) << c.name;
    PopupMenuDismiss(Menu(view->innerMenu), &ctx);
    Frame();
  }
}

TEST_F(ContextMenuTest, RightToLeftTheOpeningReleaseKeepsItOpenAnotherReleaseCloses) {
  LayoutDirectionSetGlobal(app, LayoutRtl);
  Open();
  base::PointF at{280, 140};
  RightPress(at);
  ASSERT_TRUE(InnerOpen());
  TestSimulateMouseUp(w, at, MouseRight, Modifiers{}, 1);
  EXPECT_TRUE(InnerOpen());
  // A right release anywhere else is a press outside.
  TestSimulateMouseUp(w, base::PointF{500, 380}, MouseRight, Modifiers{}, 1);
  EXPECT_FALSE(InnerOpen());
}

TEST_F(ContextMenuTest, ABorderedTargetPutsTheMenuCornerOnThePointer) {
  struct Case {
    const char* name;
    float border, borderL, borderT;
  } cases[] = {
      {"no border", 0, 0, 0},
      {"one width all round", 3, 0, 0},
      {"a wider left side", 2, 6, 0},
      {"a wider top side", 2, 0, 5},
  };
  Open();
  base::PointF at{170, 150};
  for (const Case& c : cases) {
    view->border = c.border, view->borderL = c.borderL, view->borderT = c.borderT;
    Frame();
    RightClick(at);
    ASSERT_TRUE(InnerOpen()) << c.name;
    Frame();
    Bounds b = Menu(view->innerMenu)->bounds;
    EXPECT_NEAR(b.x, at.x, 1) << c.name;
    EXPECT_NEAR(b.y, at.y, 1) << c.name;
    PopupMenuDismiss(Menu(view->innerMenu), &ctx);
    Frame();
  }
}

}  // namespace
}  // namespace vorn::component
