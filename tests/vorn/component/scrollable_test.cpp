// The scroll container: a horizontal one is the scroll element itself and turns a mouse wheel
// sideways; a vertical one with a fixed height scrolls its rows within it; an explicit mode wins
// over the theme's, and a change of the theme's mode shows on the next frame; wrapping an element
// keeps its scrollbar placement.

#include "vorn/component/scrollable.h"

#include <gtest/gtest.h>

#include "component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr float kScW = 400, kScH = 300;

struct ScView {
  int which = 0;  // 0 horizontal, 1 vertical with a height, 2 vertical with the theme's mode or a given one
  bool modeGiven = false;
  ScrollbarMode mode = ScrollbarAlways;
  El* inner = nullptr;
  El* result = nullptr;
  float offsetX = 0, offsetY = 0;
  int scrolls = 0;

  static void OnScroll(ScView* v, Ctx*, const ScrollEvent* e) {
    v->scrolls++;
    v->offsetX = e->offsetX;
    v->offsetY = e->offsetY;
  }
  static El* Render(ScView* v, Ctx* ctx) {
    Listener l = Listen(Entity<ScView>{ctx->self}, &OnScroll);
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    if (v->which == 0) {
      v->inner = Div(ctx->arena)->FlexRow()->W(300)->H(60);
      for (int i = 0; i < 10; i++) v->inner->Child(Div(ctx->arena)->W(100)->H(50)->Shrink0());
      v->result =
          Scrollable::New(ctx, v->inner, ScrollbarAxisHorizontal)->Id(base::Str("sideways"))->OnScroll(l)->IntoEl();
    } else {
      Scrollable* b = Scrollable::New(ctx, base::Str("column"))->OnScroll(l)->ScrollBounce(true);
      for (int i = 0; i < 20; i++) b->Child(Div(ctx->arena)->WFrac(1)->H(30)->Shrink0());
      if (v->which == 1) b->H(120);
      if (v->modeGiven) b->Mode(v->mode);
      v->inner = b->el;
      v->result = b->IntoEl();
    }
    return root->Child(v->result);
  }
};

class ScrollableTest : public ComponentAppTest {
 protected:
  void Open(int which, bool modeGiven = false) {
    Entity<ScView> e = EntityNew<ScView>(app);
    view = EntityGet(app, e);
    view->which = which;
    view->modeGiven = modeGiven;
    w = TestWindowOpen(app, e.id, kScW, kScH, 1);
    Frame();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  u8 ModeShown() const { return u8(view->inner->scrollbarBits & 3); }

  ScView* view = nullptr;
  Window* w = nullptr;
};

TEST_F(ScrollableTest, AHorizontalOneIsTheScrollElementAndTurnsTheWheelSideways) {
  Open(0);
  EXPECT_EQ(view->result, view->inner) << "no wrapper";
  EXPECT_EQ(view->inner->style.overflowX, 2);
  // A mouse wheel's notch (not a touchpad's precise motion, which carries its own sideways part).
  PlatformInput notch = InputScrollWheel(100, 30, 0, -120, false, Modifiers{}, TouchMoved);
  WindowDispatchInput(w, &notch);
  Frame();
  EXPECT_GT(view->scrolls, 0);
  EXPECT_GT(view->offsetX, 0) << "the vertical wheel moved it sideways";
  EXPECT_EQ(view->offsetY, 0);
  // A touchpad's vertical swipe is left to the scrollers around it (a plain horizontal scroll
  // area would take it sideways too).
  int scrolls = view->scrolls;
  TestSimulateScrollWheel(w, base::PointF{100, 30}, base::PointF{0, -60}, Modifiers{});
  Frame();
  EXPECT_EQ(view->scrolls, scrolls);
}

TEST_F(ScrollableTest, AVerticalOneWithAHeightScrollsItsRowsWithinIt) {
  Open(1);
  EXPECT_TRUE(ComponentIdIs(view->inner, "column"));
  EXPECT_EQ(view->inner->style.overflowY, 2);
  EXPECT_FLOAT_EQ(view->inner->bounds.h, 120);
  EXPECT_FLOAT_EQ(view->inner->bounds.w, kScW) << "full width from the builder";
  TestSimulateScrollWheel(w, base::PointF{100, 60}, base::PointF{0, -90}, Modifiers{});
  Frame();
  EXPECT_GT(view->offsetY, 0);
  EXPECT_LE(view->offsetY, 20 * 30 - 120);
  EXPECT_EQ(view->offsetX, 0);
}

TEST_F(ScrollableTest, AGivenModeWinsAndTheThemesModeShowsOnTheNextFrame) {
  struct Case {
    bool given;
    ScrollbarMode mode, theme;
  } cases[] = {{true, ScrollbarAlways, ScrollbarHover},
               {true, ScrollbarAfterScroll, ScrollbarAlways},
               {false, ScrollbarAlways, ScrollbarHover},
               {false, ScrollbarAlways, ScrollbarAfterScroll}};
  for (const Case& c : cases) {
    ScrollbarModeSet(app, ScrollbarAfterScrollOrHover);
    Open(2, c.given);
    view->mode = c.mode;
    Frame();
    EXPECT_EQ(ModeShown(), c.given ? c.mode : ScrollbarAfterScrollOrHover);
    ScrollbarModeSet(app, c.theme);
    Frame();
    EXPECT_EQ(ModeShown(), c.given ? c.mode : c.theme) << "given " << c.given << " theme " << int(c.theme);
  }
}

// --- Without a window ---

class ScrollableBuildTest : public ComponentBuildTest {};

TEST_F(ScrollableBuildTest, WrappingKeepsTheBarPlacement) {
  El* left = Div(ctx.arena)->ScrollPlacement(ScrollbarVerticalLeft);
  Scrollable* b = ScrollableElement::OverflowYScrollbar(&ctx, left);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->axis, ScrollbarAxisVertical);
  El* el = b->IntoEl();
  EXPECT_EQ(el, left);
  EXPECT_EQ((left->scrollbarBits >> 2) & 3, ScrollbarVerticalLeft);
  EXPECT_EQ(left->style.overflowY, 2);

  struct Case {
    Scrollable* (*fn)(Ctx*, El*);
    ScrollbarAxis axis;
  } cases[] = {{&ScrollableElement::OverflowScrollbar, ScrollbarAxisBoth},
               {&ScrollableElement::OverflowXScrollbar, ScrollbarAxisHorizontal},
               {&ScrollableElement::OverflowYScrollbar, ScrollbarAxisVertical}};
  for (const Case& c : cases) {
    Scrollable* s = c.fn(&ctx, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->axis, c.axis);
    ASSERT_NE(s->el, nullptr) << "a null element gets a new one";
    EXPECT_EQ(s->el->style.wFrac, 0) << "without a width";
  }
  El* plain = Scrollable::New(&ctx)->Child(nullptr)->IntoEl();
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(ComponentIdIs(plain, "scrollable"));
  EXPECT_EQ(plain->firstChild, nullptr);
}

}  // namespace
}  // namespace vorn::component
