// The application menu bar on a headless window: the neighbour indices with wrap-around, Left and
// Right moving between menus, hovering that switches only while a menu is open, a click on the
// open title giving focus back, Escape that goes on when nothing is open, the menus' own keys
// staying idle, an item chosen with the pointer, the bar's row in both directions, and the vertical
// wheel scrolling a crowded bar sideways.

#include "vorn/component/app_menu_bar.h"

#include <gtest/gtest.h>

#include "vorn/base/fmt.h"
#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

// Drives a bar of three menus with simulated pointer and key input and checks the bar's state
// entity after each step. AmView builds the bar in Render and leaves the root element and the
// menus' entities in its own fields, which is where the tests find titles, rows and roles. The
// fixture makes the bar state before it opens the window, since Render hands that state to the
// bar. The wheel test has a view and window of its own, and the index functions are checked with
// no window at all.
constexpr float kAmWinW = 600, kAmWinH = 400;
constexpr const char* kAmTitles[] = {"File", "Edit", "View"};
constexpr int kAmCount = 3;

struct AmView {
  Entity<AppMenuBarState> bar{kNoEntity};
  Entity<PopupMenuState> menus[kAmCount] = {{kNoEntity}, {kNoEntity}, {kNoEntity}};
  // Zero means not made yet; Render makes the handle once and keeps it, so the tests can compare
  // focus against one value.
  FocusHandle other = 0;
  int cancels = 0;  // Cancel actions that reached the page
  int chosen = 0;   // items chosen
  // Set again by each Render, so read it afresh after any step that may have drawn.
  El* root = nullptr;

  static void OnCancel(AmView* self, Ctx*, const ActionEvent*) { self->cancels++; }
  static void OnChosen(AmView* self, Ctx*, const ClickEvent*) { self->chosen++; }

  static El* Render(AmView* self, Ctx* ctx) {
    Entity<AmView> me{ctx->self};
    // The page is an ancestor of the bar, so its Cancel handler counts only the Escapes that the
    // bar lets through.
    El* page = Div(ctx->arena)->SizeFull()->FlexCol()->OnAction(action::Cancel(), Listen(me, &AmView::OnCancel));
    if (self->other == 0) self->other = FocusHandleNew(ctx);
    AppMenuBar* bar = AppMenuBar::New(ctx, base::Str("bar"), self->bar);
    for (int i = 0; i < kAmCount; i++) {
      char id[16];
      std::snprintf(id, sizeof id, "menu-%d", i);
      // The id is copied into the arena because the stack buffer is overwritten on the next pass
      // of the loop.
      PopupMenu* m = PopupMenu::New(ctx, base::StrDup(ctx->arena, base::Str(id)));
      // Only "First" has a listener, so `chosen` does not count clicks on "Second".
      m->Menu(base::Str("First"))->OnClick(Listen(me, &AmView::OnChosen))->Menu(base::Str("Second"));
      self->menus[i] = m->state;
      bar->Menu(base::Str(kAmTitles[i]), m);
    }
    self->root = bar->IntoEl();
    page->Child(self->root);
    // A focusable box beside the bar and not inside it: focus here is outside the bar, which makes
    // giving focus back observable.
    page->Child(Div(ctx->arena)->W(60)->H(30)->TrackFocus(self->other));
    return page;
  }
};

class AppMenuBarTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    Entity<AmView> v = EntityNew<AmView>(app);
    view = EntityGet(app, v);
    view->bar = EntityNewState<AppMenuBarState>(app);
    w = TestWindowOpen(app, v.id, kAmWinW, kAmWinH, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
  }
  void TearDown() override {
    // The direction is set on the app, so it is put back before the base class does its own
    // teardown.
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentBuildTest::TearDown();
  }
  AppMenuBarState* Bar() { return EntityGet(app, view->bar); }
  // The centre of a title button as last laid out.
  base::PointF Title(int i) {
    // Each child of the bar's root wraps one title as its first child; an open menu follows the
    // title in the same wrapper.
    El* wrapper = view->root->firstChild;
    for (int k = 0; k < i && wrapper; k++) wrapper = wrapper->next;
    // EXPECT and not ASSERT, because an ASSERT can only return from a void function; the check
    // below then returns the origin.
    EXPECT_NE(wrapper, nullptr);
    if (!wrapper) return base::PointF{};
    Bounds b = wrapper->firstChild->bounds;
    return base::PointF{b.x + b.w / 2, b.y + b.h / 2};
  }
  void ClickTitle(int i) { TestSimulateClick(w, Title(i), Modifiers{}); }

  Window* w = nullptr;
  AmView* view = nullptr;
};

TEST(AppMenuBarIndexTest, NeighboursWrapAroundAndStayPutWithoutAMenu) {
  // With three menus, index 0 goes on to 1 and back to 2. A single menu is its own neighbour, and
  // an index of -1 or a count of zero or less returns the index unchanged.
  struct Case {
    int i, n, next, prev;
  } cases[] = {
      {0, 3, 1, 2}, {2, 3, 0, 1}, {1, 3, 2, 0}, {0, 1, 0, 0}, {-1, 3, -1, -1}, {1, 0, 1, 1}, {2, -1, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppMenuBarNextIndex(c.i, c.n), c.next) << c.i << " of " << c.n;
    EXPECT_EQ(AppMenuBarPrevIndex(c.i, c.n), c.prev) << c.i << " of " << c.n;
  }
}

TEST_F(AppMenuBarTest, LeftOnTheFirstOpensTheLastRightOnTheLastTheFirst) {
  ClickTitle(0);
  ASSERT_EQ(Bar()->open, 0);
  EXPECT_EQ(Bar()->count, kAmCount);
  TestSimulateKeystrokes(w, "left");
  EXPECT_EQ(Bar()->open, kAmCount - 1);
  TestSimulateKeystrokes(w, "right");
  EXPECT_EQ(Bar()->open, 0);
  // Two strokes in one call move 0 to 1 to 2, so the second key must act on the state left by the
  // first.
  TestSimulateKeystrokes(w, "right right");
  EXPECT_EQ(Bar()->open, 2);
}

TEST_F(AppMenuBarTest, HoverSwitchesMenusOnlyWhileOneIsOpen) {
  TestFocus(w, view->other);
  // With nothing open a hover neither opens a menu nor takes the focus from the box.
  TestSimulateMouseMove(w, Title(1), false, MouseLeft, Modifiers{});
  EXPECT_EQ(Bar()->open, -1);
  EXPECT_TRUE(FocusHandleIsFocused(w, view->other));
  ClickTitle(0);
  ASSERT_EQ(Bar()->open, 0);
  EXPECT_TRUE(WindowFocusWithin(w, int(Bar()->focusHandle)));
  TestSimulateMouseMove(w, Title(2), false, MouseLeft, Modifiers{});
  EXPECT_EQ(Bar()->open, 2);
  EXPECT_TRUE(WindowFocusWithin(w, int(Bar()->focusHandle)));
  // Switching keeps the focus given back on close: the element focused before the bar opened.
  EXPECT_EQ(Bar()->restoreFocus, u32(view->other));
  ClickTitle(2);
  EXPECT_EQ(Bar()->open, -1);
  EXPECT_TRUE(FocusHandleIsFocused(w, view->other));
}

TEST_F(AppMenuBarTest, AClickOnTheOpenTitleClosesAndGivesFocusBack) {
  TestFocus(w, view->other);
  ClickTitle(1);
  ASSERT_EQ(Bar()->open, 1);
  EXPECT_FALSE(FocusHandleIsFocused(w, view->other));
  ClickTitle(1);
  EXPECT_EQ(Bar()->open, -1);
  // Closing also clears the remembered handle, so a later close cannot give focus back to an
  // outdated element.
  EXPECT_EQ(Bar()->restoreFocus, 0u);
  EXPECT_TRUE(FocusHandleIsFocused(w, view->other));
}

TEST_F(AppMenuBarTest, EscapeClosesAnOpenBarAndGoesOnWhenNothingIsOpen) {
  TestFocus(w, view->other);
  ClickTitle(0);
  ASSERT_EQ(Bar()->open, 0);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(Bar()->open, -1);
  EXPECT_EQ(view->cancels, 0);
  EXPECT_TRUE(FocusHandleIsFocused(w, view->other));
  // Closing moved the focus to the box, so it is put on the bar again; otherwise the second Escape
  // would never pass through the bar.
  TestFocus(w, FocusHandle(Bar()->focusHandle));
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(view->cancels, 1);
}

TEST_F(AppMenuBarTest, UpDownAndEnterDoNothingInTheBarsMenus) {
  ClickTitle(1);
  ASSERT_EQ(Bar()->open, 1);
  TestSimulateKeystrokes(w, "down down enter up");
  PopupMenuState* m = EntityGet(app, view->menus[1]);
  ASSERT_NE(m, nullptr);
  // The menu's own open flag stays false although it is on show: the bar's `open` index decides
  // that, not the menu's state.
  EXPECT_FALSE(m->open);
  EXPECT_EQ(m->highlighted, -1);
  EXPECT_EQ(Bar()->open, 1);
  EXPECT_EQ(view->chosen, 0);
}

TEST_F(AppMenuBarTest, AnItemChosenWithThePointerRunsAndLeavesTheBarOpen) {
  ClickTitle(0);
  ASSERT_EQ(Bar()->open, 0);
  // Row ids are bare indices, so the search for "0" is limited to the subtree of the first menu.
  El* row0 = ComponentFindId(ComponentFindId(view->root, "menu-0"), "0");
  ASSERT_NE(row0, nullptr);
  // The bounds are copied out before the click, which may cause a new frame with new elements.
  Bounds row = row0->bounds;
  TestSimulateClick(w, base::PointF{row.x + row.w / 2, row.y + row.h / 2}, Modifiers{});
  EXPECT_EQ(view->chosen, 1);
  EXPECT_EQ(Bar()->open, 0);
}

TEST_F(AppMenuBarTest, TheTitlesRunRightToLeftAndTheOpenOneIsSelected) {
  ClickTitle(1);
  El* bar = view->root;
  EXPECT_EQ(bar->role, RoleMenuBar);
  EXPECT_EQ(bar->bounds.h, 28);
  EXPECT_LT(Title(0).x, Title(1).x);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  // A redraw is forced and settled here so that Title() measures the mirrored layout and not the
  // earlier one.
  w->redraw = true;
  TestSettle(w);
  EXPECT_GT(Title(0).x, Title(1).x);
  int i = 0;
  // The walk still meets File, Edit, View in that order: right-to-left moves the titles on screen
  // but leaves the order of the tree alone.
  for (El* wrapper = view->root->firstChild; wrapper; wrapper = wrapper->next, i++) {
    El* title = wrapper->firstChild;
    EXPECT_EQ(title->role, RoleMenuItem);
    EXPECT_EQ(ComponentFirstChildText(title), kAmTitles[i]);
    // The open menu hangs under its own title only.
    EXPECT_EQ(ComponentChildCount(wrapper), i == 1 ? 2 : 1) << i;
  }
}

// Twelve titles in a 200-point window: more than the bar shows at once.
struct AmWideView {
  Entity<AppMenuBarState> bar{kNoEntity};
  static El* Render(AmWideView* self, Ctx* ctx) {
    AppMenuBar* bar = AppMenuBar::New(ctx, base::Str("wide"), self->bar);
    // The formatted title is copied into the arena to last as long as the elements. The menus are
    // null because only the width of the titles matters here.
    for (int i = 0; i < 12; i++) bar->Menu(base::StrDup(ctx->arena, base::fmt("Menu %d", i)), nullptr);
    return Div(ctx->arena)->SizeFull()->Child(bar->IntoEl());
  }
};

TEST_F(ComponentAppTest, TheVerticalWheelScrollsTheBarSideways) {
  Entity<AmWideView> v = EntityNew<AmWideView>(app);
  // The state has to be in place before the window opens, since Render reads this field.
  EntityGet(app, v)->bar = EntityNewState<AppMenuBarState>(app);
  Window* w = TestWindowOpen(app, v.id, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  AppMenuBarState* s = EntityGet(app, EntityGet(app, v)->bar);
  EXPECT_EQ(s->scrollOffset, 0);
  // A mouse wheel's notch (not a touchpad's precise scroll), down.
  Simulate(w, InputScrollWheel(100, 14, 0, -40, false, Modifiers{}, TouchMoved));
  w->redraw = true;
  TestSettle(w);
  // Only a change is checked; neither the distance nor the sign of the offset is fixed by this
  // test.
  EXPECT_NE(s->scrollOffset, 0) << "a vertical wheel step moved the titles";
}

}  // namespace
}  // namespace vorn::component
