// The scroll container: a horizontal one is the scroll element itself and turns a mouse wheel
// sideways; a vertical one goes into the rubber band, the wrapper taking the element's outer box
// and the element filling it, scrolls its rows within it, and pulled past its top on the pinned
// test clock shows a resisted offset that springs back (only when the band is switched on: this
// desktop scrolls plainly by default); an explicit mode wins over the theme's, and a change of the
// theme's mode shows on the next frame; wrapping an element keeps its scrollbar placement.

#include "vorn/component/scrollable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "component_test.h"
#include "vorn/base/kit_clock.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr float kScW = 400, kScH = 300;

constexpr u32 kScPage = 0xf0f0f0, kScFirstRow = 0xd02020, kScRow = 0x2040c0;

struct ScView {
  int which = 0;  // 0 horizontal, 1 vertical with a height, 2 vertical with the theme's mode or a given one
  bool modeGiven = false;
  ScrollbarMode mode = ScrollbarAlways;
  int bounce = -1;                      // the builder's ScrollBounce: -1 not called, else off or on
  Scrollable* (*wrap)(Ctx*) = nullptr;  // which 3: an element of its own box, wrapped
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
    if (v->which == 3) {
      Scrollable* b = v->wrap(ctx);
      for (int i = 0; i < 20; i++) b->Child(Div(ctx->arena)->W(600)->H(30)->Shrink0());
      v->inner = b->el;
      v->result = b->IntoEl();
    } else if (v->which == 0) {
      v->inner = Div(ctx->arena)->FlexRow()->W(300)->H(60);
      for (int i = 0; i < 10; i++) v->inner->Child(Div(ctx->arena)->W(100)->H(50)->Shrink0());
      v->result =
          Scrollable::New(ctx, v->inner, ScrollbarAxisHorizontal)->Id(base::Str("sideways"))->OnScroll(l)->IntoEl();
    } else {
      // The offset the listener reported comes back, as a freely scrolling caller's does.
      Scrollable* b = Scrollable::New(ctx, base::Str("column"))->OnScroll(l)->ScrollY(v->offsetY);
      if (v->bounce >= 0) b->ScrollBounce(v->bounce == 1);
      for (int i = 0; i < 20; i++) {
        u32 fill = i == 0 ? kScFirstRow : kScRow;
        b->Child(Div(ctx->arena)->WFrac(1)->H(30)->Shrink0()->Bg(BackgroundSolidOf(RgbaHex(fill))));
      }
      if (v->which == 1) b->H(120);
      if (v->modeGiven) b->Mode(v->mode);
      v->inner = b->el;
      v->result = b->IntoEl();
    }
    return root->Bg(BackgroundSolidOf(RgbaHex(kScPage)))->Child(v->result);
  }
};

class ScrollableTest : public ComponentAppTest {
 protected:
  void Open(int which, bool modeGiven = false, int bounce = -1) {
    Entity<ScView> e = EntityNew<ScView>(app);
    view = EntityGet(app, e);
    view->which = which;
    view->modeGiven = modeGiven;
    view->bounce = bounce;
    w = TestWindowOpen(app, e.id, kScW, kScH, 1);
    Frame();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  u8 ModeShown() const { return u8(view->inner->scrollbarBits & 3); }
  ScrollBounceState* Band() const { return static_cast<ScrollBounceState*>(view->result->HookCtxGet()); }
  // One touchpad packet over the column; the clock moves on by 10 ms first.
  void Pad(float dy, u8 phase) {
    TestAdvanceClock(app, 10);
    Simulate(w, InputScrollWheel(100, 60, 0, dy, true, Modifiers{}, phase));
  }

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
  // Handed back, the offset moves the rows; a long push stops at the end, not past it.
  float first = view->offsetY;
  for (int i = 0; i < 10; i++) TestSimulateScrollWheel(w, base::PointF{100, 60}, base::PointF{0, -90}, Modifiers{});
  Frame();
  EXPECT_GT(view->offsetY, first);
  EXPECT_FLOAT_EQ(view->offsetY, 20 * 30 - 120);
  EXPECT_FLOAT_EQ(view->inner->scrollY, 20 * 30 - 120);
}

TEST_F(ScrollableTest, AVerticalOneIsWrappedAndFillsTheWrapper) {
  Open(1);
  ASSERT_NE(view->result, view->inner) << "the rubber band wraps the element";
  EXPECT_TRUE(ComponentIdIs(view->result, "scrollable-bounce"));
  EXPECT_EQ(view->result->firstChild, view->inner);
  EXPECT_FLOAT_EQ(view->result->style.h, 120) << "the height moved onto the wrapper";
  EXPECT_FLOAT_EQ(view->result->style.wFrac, 1);
  EXPECT_FLOAT_EQ(view->inner->style.h, -2);
  EXPECT_FLOAT_EQ(view->inner->style.grow, 0);
  EXPECT_FLOAT_EQ(view->inner->style.shrink, 1);
  EXPECT_FLOAT_EQ(view->result->bounds.h, 120);
  EXPECT_FLOAT_EQ(view->result->bounds.w, kScW);
  EXPECT_FLOAT_EQ(view->inner->bounds.y, view->result->bounds.y);
  EXPECT_FLOAT_EQ(view->inner->bounds.h, 120);
}

TEST_F(ScrollableTest, TheWrapperTakesTheElementsBoxAndTheElementFillsIt) {
  struct Case {
    const char* name;
    Scrollable* (*wrap)(Ctx*);
    Bounds box;    // the wrapper's, in the 400 by 300 column
    float innerW;  // the scroll element's laid-out width
    float innerStyleW;
  } cases[] = {
      {"fixed, vertical",
       [](Ctx* c) { return ScrollableElement::OverflowYScrollbar(c, Div(c->arena)->W(250)->H(100)->MinH(40)); },
       Bounds{0, 0, 250, 100}, 250, 250},
      {"growing, both axes",
       [](Ctx* c) { return ScrollableElement::OverflowScrollbar(c, Div(c->arena)->W(250)->Grow(1)->Basis(0)); },
       Bounds{0, 0, 250, kScH}, 250, -2},
      {"a fraction, both axes",
       [](Ctx* c) { return ScrollableElement::OverflowScrollbar(c, Div(c->arena)->WFrac(0.5f)->H(80)); },
       Bounds{0, 0, kScW / 2, 80}, kScW / 2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity<ScView> e = EntityNew<ScView>(app);
    view = EntityGet(app, e);
    view->which = 3;
    view->wrap = c.wrap;
    w = TestWindowOpen(app, e.id, kScW, kScH, 1);
    Frame();
    ASSERT_NE(view->result, view->inner);
    EXPECT_EQ(view->result->firstChild, view->inner);
    const Bounds& b = view->result->bounds;
    EXPECT_FLOAT_EQ(b.x, c.box.x);
    EXPECT_FLOAT_EQ(b.y, c.box.y);
    EXPECT_FLOAT_EQ(b.w, c.box.w);
    EXPECT_FLOAT_EQ(b.h, c.box.h);
    EXPECT_FLOAT_EQ(view->inner->bounds.h, b.h) << "the element fills the wrapper's height";
    EXPECT_FLOAT_EQ(view->inner->bounds.w, c.innerW);
    EXPECT_FLOAT_EQ(view->inner->style.w, c.innerStyleW);
    EXPECT_FLOAT_EQ(view->inner->style.grow, 0);
  }
}

TEST_F(ScrollableTest, APullPastTheTopShowsAResistedOffsetAndSpringsBack) {
  Open(1, false, 1);
  ScrollBounceState* band = Band();
  ASSERT_NE(band, nullptr);
  Pad(0, TouchBegan);
  Pad(120, TouchMoved);
  EXPECT_EQ(view->offsetY, 0) << "the rows did not scroll";
  ASSERT_TRUE(band->owned.Stretched());
  Frame();
  float pulled = band->shown_offset;
  EXPECT_GT(pulled, 3);
  EXPECT_LT(pulled, 120) << "resisted: less than the pull";
  // Painted: the page shows above the first row, which starts lower by the offset.
  {
    HeadlessFrame f(w, int(kScW), int(kScH));
    int shown = int(std::lround(pulled));
    EXPECT_EQ(ComponentHex(ComponentPixel(f, 100, 1)), ComponentHex(RgbaHex(kScPage)));
    EXPECT_EQ(ComponentHex(ComponentPixel(f, 100, shown - 2)), ComponentHex(RgbaHex(kScPage)));
    EXPECT_EQ(ComponentHex(ComponentPixel(f, 100, shown + 2)), ComponentHex(RgbaHex(kScFirstRow)));
    EXPECT_EQ(ComponentHex(ComponentPixel(f, 100, shown + 33)), ComponentHex(RgbaHex(kScRow)));
  }
  Pad(0, TouchEnded);
  // Frames on the test clock step the spring back to rest.
  float last = pulled;
  bool fell = false;
  for (int i = 0; i < 200 && band->shown_offset != 0; i++) {
    TestAdvanceClock(app, 16);
    TestSimulateNextFrame(w);
    fell = fell || band->shown_offset < last;
    last = band->shown_offset;
  }
  EXPECT_TRUE(fell);
  EXPECT_EQ(band->shown_offset, 0);
  EXPECT_EQ(band->owned.Shown(), 0);
  EXPECT_EQ(view->offsetY, 0);
}

TEST_F(ScrollableTest, WithoutAChoiceOrSwitchedOffThePullScrollsPlainly) {
  for (int bounce : {-1, 0}) {
    Open(1, false, bounce);
    ASSERT_NE(view->result, view->inner);
    ScrollBounceState* band = Band();
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->enabled) << "choice " << bounce;
    Pad(0, TouchBegan);
    Pad(120, TouchMoved);
    Frame();
    EXPECT_EQ(band->shown_offset, 0) << "choice " << bounce;
    EXPECT_EQ(view->offsetY, 0);
    Pad(-60, TouchMoved);
    Pad(0, TouchEnded);
    Frame();
    EXPECT_FLOAT_EQ(view->offsetY, 60) << "choice " << bounce;
  }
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
