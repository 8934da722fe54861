// The toast stack: the life cycle as tables (entering, visible, exiting, removed; pausing and
// timeouts), the collapsed and expanded geometry from the top and the bottom, and the stack drawn
// on a headless window collapsed and with the pointer over it.

#include "vorn/headless_components/toast_stack.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "frame_pixels.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Checks a toast stack at three levels: pure state stepping, pure position arithmetic, and pixels
// read back from a rendered window. The stepping tests flatten the state into plain snapshots
// after each advance, so a whole life cycle reads as rows of expected values. The drawing test
// recognises toasts purely by exact pixel colour, through small scanning helpers that answer -1
// when nothing matches. Its stack state lives in the view entity, so hover set by one simulated
// input is still there for the next frame.
struct ToastSnap {
  int id;
  u8 phase;
  int remaining, elapsed;
};

std::vector<ToastSnap> ToastSnapOf(const ToastStackState& s) {
  std::vector<ToastSnap> out;
  for (const ToastEntry& t : s.toasts) out.push_back(ToastSnap{t.id, t.phase, t.remaining_ms, t.elapsed_ms});
  return out;
}

// The size check has to come first, because the loop indexes want by got's positions. A failed
// ASSERT returns from this helper only, so the calling test goes on to its next step.
void ExpectToastSnaps(const std::vector<ToastSnap>& got, const std::vector<ToastSnap>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].id, want[i].id) << i;
    // Widened to int so that a mismatch prints as numbers; gtest prints a u8 as a character.
    EXPECT_EQ(int(got[i].phase), int(want[i].phase)) << i;
    EXPECT_EQ(got[i].remaining, want[i].remaining) << i;
    EXPECT_EQ(got[i].elapsed, want[i].elapsed) << i;
  }
}

// Steps within a case add up on one state, while each case starts from a new one. In the first
// case 399 + 1 reaches enter_ms 400, then 600 + 400 uses up the timeout of 1000, then 199 + 1
// reaches exit_ms 200 and the list is empty.
TEST(ToastStackAdvanceTest, LifeCycleSteps) {
  struct Step {
    int elapsed;
    bool paused;
    // Expected return value: true when a toast changes phase or is removed, false when only its
    // counters move, as in the 399 ms step.
    bool changed;
    std::vector<ToastSnap> after;
  };
  struct Case {
    const char* what;
    int timeout;
    std::vector<Step> steps;
  } cases[] = {
      {"enters, counts down, exits and goes",
       1000,
       {{399, false, false, {{1, ToastEntering, 1000, 399}}},
        {1, false, true, {{1, ToastVisible, 1000, 0}}},
        {600, false, false, {{1, ToastVisible, 400, 0}}},
        {400, false, true, {{1, ToastExiting, 0, 0}}},
        {199, false, false, {{1, ToastExiting, 0, 199}}},
        {1, false, true, {}}}},
      {"a step past the remaining time exits with counters 0; the exit counts from the next step",
       1000,
       {{400, false, true, {{1, ToastVisible, 1000, 0}}},
        {5000, false, true, {{1, ToastExiting, 0, 0}}},
        {200, false, true, {}}}},
      {"paused keeps the countdown, not the entering",
       1000,
       {{400, true, true, {{1, ToastVisible, 1000, 0}}},
        {5000, true, false, {{1, ToastVisible, 1000, 0}}},
        {10, false, false, {{1, ToastVisible, 990, 0}}}}},
      {"timeout 0 never exits on its own",
       0,
       {{400, false, true, {{1, ToastVisible, 0, 0}}}, {100000, false, false, {{1, ToastVisible, 0, 0}}}}},
      {"a negative timeout never exits on its own",
       -5,
       {{400, false, true, {{1, ToastVisible, 0, 0}}}, {100000, false, false, {{1, ToastVisible, 0, 0}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToastStackState s;
    s.enter_ms = 400;
    s.exit_ms = 200;
    ASSERT_TRUE(ToastPush(&s, 1, c.timeout));
    for (const Step& st : c.steps) {
      EXPECT_EQ(ToastStackAdvance(&s, st.elapsed, st.paused), st.changed);
      ExpectToastSnaps(ToastSnapOf(s), st.after);
    }
  }
}

TEST(ToastStackAdvanceTest, RemovingKeepsTheOrderOfTheRest) {
  ToastStackState s;
  for (int id : {1, 2, 3}) ToastPush(&s, id, 100);
  // An id that isn't in the stack is refused and leaves the length at 3.
  EXPECT_FALSE(ToastRemove(&s, 9));
  EXPECT_EQ(s.toasts.len, 3);
  EXPECT_TRUE(ToastRemove(&s, 2));
  ASSERT_EQ(s.toasts.len, 2);
  EXPECT_EQ(s.toasts[0].id, 1);
  EXPECT_EQ(s.toasts[1].id, 3);
  // A negative timeout is stored as 0.
  EXPECT_EQ(ToastOptions::Timeout(-3).timeout_ms, 0);
  EXPECT_TRUE(ToastOptions::Timeout(50).auto_dismiss);
  EXPECT_FALSE(ToastOptions::Persistent().auto_dismiss);
}

// Offsets are top edges within the stack. Expanded from the top, the newest sits at 0, the middle
// at 50 + 14 = 64 and the oldest at 110 + 28 = 138. From the bottom each is mirrored as total
// height - offset - own height, so the oldest lands at 178 - 138 - 40 = 0.
TEST(ToastStackGeometryTest, FromTheTopAndFromTheBottom) {
  const float heights[3] = {40, 60, 50};  // oldest first
  struct Case {
    bool bottom;
    std::vector<float> collapsed, expanded;
    float collapsedHeight, expandedHeight;
  } cases[] = {
      // Collapsed height: max(28 + 40, 14 + 60, 0 + 50) = 74; expanded 150 + 28 = 178.
      {false, {28, 14, 0}, {28 + 110, 14 + 50, 0}, 74, 178},
      {true, {74 - 40 - 28, 74 - 60 - 14, 74 - 50}, {178 - 110 - 28 - 40, 178 - 50 - 14 - 60, 178 - 50}, 74, 178},
  };
  for (const Case& c : cases) {
    float collapsed[3], expanded[3], expandedHeight = 0;
    EXPECT_FLOAT_EQ(ToastStackGeometry(heights, 3, 14, 14, c.bottom, collapsed, expanded, &expandedHeight),
                    c.collapsedHeight);
    EXPECT_FLOAT_EQ(expandedHeight, c.expandedHeight);
    for (int i = 0; i < 3; i++) {
      EXPECT_FLOAT_EQ(collapsed[i], c.collapsed[size_t(i)]) << c.bottom << " " << i;
      EXPECT_FLOAT_EQ(expanded[i], c.expanded[size_t(i)]) << c.bottom << " " << i;
    }
  }
  // All three outputs may be null when just the collapsed height is wanted, and heights may be
  // null when the count is 0.
  EXPECT_FLOAT_EQ(ToastStackGeometry(heights, 3, 14, 14, false, nullptr, nullptr, nullptr), 74);
  EXPECT_FLOAT_EQ(ToastStackGeometry(nullptr, 0, 14, 14, false, nullptr, nullptr, nullptr), 0);
}

// Four 300 x 40 toasts in a stack 16 from the top-right corner of a 400 x 300 window, each a
// solid colour (oldest first) so the picture tells them apart.
constexpr u32 kToastColours[4] = {0xff0000, 0x00c000, 0x0000ff, 0xc000c0};

struct ToastStackView {
  ToastStackState state;
  bool empty = false;
  static El* Render(ToastStackView* v, Ctx* ctx) {
    ToastStack* stack = ToastStack::New(ctx, "toasts", &v->state);
    if (!v->empty) {
      for (int i = 0; i < 4; i++) {
        Toast* t = Toast::New(ctx, "toast");
        El* body = Div(ctx->arena)->H(40)->Bg(BackgroundSolidOf(RgbaHex(kToastColours[i])));
        // Each item gets its own key, t0 to t3, in the order oldest to newest.
        stack->Item(base::fmt("t%d", i), t->Child(body)->IntoEl());
      }
    }
    El* el = stack->IntoEl();
    return Div(ctx->arena)->SizeFull()->Child(el->Absolute()->Top(16)->Right(16)->W(300));
  }
};

// Needs an exact match, so a pixel blended by fading or by a fractional edge counts as no toast.
int ToastColourAt(cairo_surface_t* s, int x, int y) {
  u32 p = FramePixel(s, x, y);
  for (int i = 0; i < 4; i++) {
    if (p == kToastColours[i]) return i;
  }
  return -1;
}

// The first row from the top on column x showing toast i; -1 when none.
int ToastTopOf(cairo_surface_t* s, int x, int i) {
  // The scan limits here and in ToastLeftOf are the 400 x 300 frame the tests draw; a different
  // window size means changing both.
  for (int y = 0; y < 300; y++) {
    if (ToastColourAt(s, x, y) == i) return y;
  }
  return -1;
}

int ToastLeftOf(cairo_surface_t* s, int y, int i) {
  for (int x = 0; x < 400; x++) {
    if (ToastColourAt(s, x, y) == i) return x;
  }
  return -1;
}

TEST(ToastStackTest, CollapsedThreeShowNarrowingAndHoveredAllFourSpreadOut) {
  App* app = TestAppNew();
  Entity<ToastStackView> view = EntityNew<ToastStackView>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
  ASSERT_NE(w, nullptr);
  TestAdvanceClock(app, 2000);  // the springs settle on the measured sizes
  TestRunUntilParked(app);
  cairo_surface_t* s = DrawWindowFrame(w, 400, 300);
  EXPECT_EQ(cairo_surface_write_to_png(s, ArtefactPath("ToastStackCollapsed.png").c_str()), CAIRO_STATUS_SUCCESS);
  // Newest (3) at the top, full width (x 84 to 383); each older one 14 lower and 7.5 narrower a side.
  EXPECT_EQ(ToastTopOf(s, 230, 3), 16);
  EXPECT_EQ(ToastLeftOf(s, 30, 3), 84);
  // Row 61 lies 5 below the newest toast's bottom edge at 56, inside the 14 high strip where the
  // second shows.
  EXPECT_EQ(ToastColourAt(s, 230, 16 + 40 + 5), 2) << "the second newest peeks below";
  // The expected edge, 91.5, falls in the middle of a pixel, hence the tolerance of 1.
  EXPECT_NEAR(ToastLeftOf(s, 16 + 40 + 5, 2), 84 + 7.5, 1);
  EXPECT_EQ(ToastColourAt(s, 230, 16 + 40 + 14 + 5), 1);
  EXPECT_NEAR(ToastLeftOf(s, 16 + 40 + 14 + 5, 1), 84 + 15, 1);
  EXPECT_EQ(ToastTopOf(s, 230, 0), -1) << "the fourth is faded out";
  cairo_surface_destroy(s);

  // The point is inside the newest toast, which covers rows 16 to 55. The move is processed before
  // the clock advances, so the spreading has its full 3000 ms to finish.
  TestSimulateMouseMove(w, base::PointF{230, 30}, false, MouseLeft, Modifiers{});
  TestRunUntilParked(app);
  TestAdvanceClock(app, 3000);
  TestRunUntilParked(app);
  EXPECT_TRUE(EntityGet(app, view)->state.hovered);
  s = DrawWindowFrame(w, 400, 300);
  EXPECT_EQ(cairo_surface_write_to_png(s, ArtefactPath("ToastStackHovered.png").c_str()), CAIRO_STATUS_SUCCESS);
  for (int i = 0; i < 4; i++) {
    // Here i counts from the newest, so toasts 3, 2, 1 and 0 start at 16, 70, 124 and 178: a
    // height of 40 plus a gap of 14 each.
    EXPECT_EQ(ToastTopOf(s, 230, 3 - i), 16 + 54 * i) << "toast " << 3 - i;
    EXPECT_EQ(ToastLeftOf(s, 16 + 54 * i + 5, 3 - i), 84) << "full width when expanded";
  }
  cairo_surface_destroy(s);
  TestAppFree(app);
}

TEST(ToastStackTest, AStackWithoutItemsIsAnEmptyElement) {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  // No window and no entity: building a stack without items has to work with just an app and an
  // arena.
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  ToastStackState state;
  El* el = ToastStack::New(&ctx, "s", &state)->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->firstChild, nullptr);
  // Elements are built in the arena, so it goes only after the last read of el.
  base::ArenaDelete(arena);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
