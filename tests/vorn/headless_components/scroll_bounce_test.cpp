// The rubber-band container on the pinned test clock: scripted wheel packets in wheel mode over a
// real scroll area (a mouse wheel never overscrolls, momentum is swallowed until a quarter-second
// pause or a swipe the other way, a resting finger catches the spring), the owned mode pulled
// past the top and painted headless (the first row lower by the shown offset over the page), the
// per-frame owned offset, the scroll handle adapters and the horizontal scroll note.

#include "vorn/headless_components/scroll_bounce.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "frame_pixels.h"
#include "vorn/base/arena.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace scroll_bounce_test {

constexpr int kW = 200, kH = 240;
constexpr base::PointF kInside{100, 100};

// --- Wheel mode over an ordinary scroll area ---

struct WheelView {
  f32 offset = 0;
  bool owned = false;
  EntityId self;
  ScrollBounceState* state = nullptr;
  static void OnScroll(WheelView* v, Ctx*, const ScrollEvent* e) { v->offset = e->offsetY; }
  static El* Render(WheelView* v, Ctx* ctx) {
    El* content = Div(ctx->arena)->W(-2)->H(1000);
    El* area = Scrollbar::Vertical(ctx, base::Str("area"), v->offset, Listen(Entity<WheelView>{v->self}, &OnScroll));
    area->W(-2)->H(200)->Child(content);
    El* bounce = ScrollBounce::New(ctx, base::Str("bounce"), area)->ScrollWheel(false)->IntoEl();
    v->state = static_cast<ScrollBounceState*>(bounce->HookCtxGet());
    return Div(ctx->arena)->SizeFull()->Child(bounce);
  }
};

class WheelModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<WheelView>(app);
    V()->self = view.id;
    w = TestWindowOpen(app, view.id, kW, kH, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(V()->state, nullptr);
  }
  void TearDown() override { TestAppFree(app); }
  WheelView* V() { return EntityGet(app, view); }
  ScrollBouncePhysics& P() { return V()->state->physics; }
  // One wheel packet; the clock moves on by `ms` first.
  void Packet(f32 dy, bool precise, u8 phase, double ms = 10) {
    TestAdvanceClock(app, ms);
    Simulate(w, InputScrollWheel(kInside.x, kInside.y, 0, dy, precise, Modifiers{}, phase));
  }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<WheelView> view;
};

TEST_F(WheelModeTest, AMouseWheelNeverOverscrolls) {
  for (f32 dy : {40.f, 400.f}) Packet(dy, false, TouchMoved);  // at the top, pulling down
  EXPECT_EQ(P().Offset(), 0);
  EXPECT_FALSE(P().suppressing);
  Packet(-50, false, TouchMoved);  // an ordinary scroll down
  EXPECT_EQ(V()->offset, 50);
  EXPECT_EQ(P().Offset(), 0);
}

TEST_F(WheelModeTest, APullAtTheTopShowsThenSpringsBack) {
  Packet(0, true, TouchBegan);
  Packet(30, true, TouchMoved);
  Packet(30, true, TouchMoved);
  EXPECT_TRUE(P().dragging);
  f32 pulled = P().Offset();
  EXPECT_GT(pulled, 0);
  EXPECT_LT(pulled, 60);
  EXPECT_EQ(V()->offset, 0);  // the content did not scroll
  Packet(0, true, TouchEnded);
  EXPECT_FALSE(P().dragging);
  EXPECT_TRUE(P().suppressing);
  EXPECT_NEAR(P().Offset(), pulled, 1e-4);  // held where it shows
  // Frames step the spring back to rest.
  for (int i = 0; i < 120 && P().Offset() != 0; i++) {
    TestAdvanceClock(app, 16);
    TestSimulateNextFrame(w);
  }
  EXPECT_EQ(P().Offset(), 0);
  EXPECT_EQ(P().velocity, 0);
}

TEST_F(WheelModeTest, MomentumIsSwallowedUntilAQuarterSecondPause) {
  Packet(0, true, TouchBegan);
  Packet(40, true, TouchMoved);
  Packet(0, true, TouchEnded);
  ASSERT_TRUE(P().suppressing);
  // Momentum every 10 ms, scrolling down and then up: all swallowed while the band is released.
  f32 at = V()->offset;
  for (int i = 0; i < 10; i++) Packet(i < 5 ? 6.f : -6.f, true, TouchMoved);
  EXPECT_TRUE(P().suppressing);
  EXPECT_EQ(V()->offset, at);
  // After a pause the next packet is taken: it pulls the band again, nothing is swallowed.
  Packet(-6, true, TouchMoved, 300);
  EXPECT_FALSE(P().suppressing && P().dragging);
  Packet(-500, true, TouchMoved);  // and a long push down scrolls the area past the band
  EXPECT_GT(V()->offset, 0);
}

TEST_F(WheelModeTest, AMomentumBounceRemembersItsSideAndASwipeBackLifts) {
  // A momentum packet (no gesture start) hitting the top edge: a short bounce.
  Packet(20, true, TouchMoved);
  EXPECT_FALSE(P().dragging);
  EXPECT_GT(P().offset, 0);
  EXPECT_TRUE(P().suppressing);
  EXPECT_EQ(V()->state->suppression.direction, 1);
  Packet(20, true, TouchMoved);  // the same way: swallowed
  EXPECT_TRUE(P().suppressing);
  Packet(-20, true, TouchMoved);  // the other way: taken
  EXPECT_FALSE(P().suppressing);
}

TEST_F(WheelModeTest, ARestingFingerCatchesTheSpring) {
  Packet(0, true, TouchBegan);
  Packet(50, true, TouchMoved);
  Packet(0, true, TouchEnded);
  TestAdvanceClock(app, 300);  // let the swallowing end, and spring a little
  TestSimulateNextFrame(w);
  TestAdvanceClock(app, 16);
  TestSimulateNextFrame(w);
  f32 springing = P().Offset();
  ASSERT_GT(springing, 0);
  Packet(0, true, TouchBegan, 5);  // a finger down without moving...
  Packet(2, true, TouchMoved, 5);
  Packet(0, true, TouchEnded, 5);  // ...and up within 8 points
  EXPECT_TRUE(P().suppressing);
  EXPECT_EQ(V()->state->suppression.direction, 0);
  // Input stays swallowed until a quarter-second pause.
  f32 at = V()->offset;
  Packet(-30, true, TouchMoved, 10);
  EXPECT_TRUE(P().suppressing);
  EXPECT_EQ(V()->offset, at);
  Packet(-30, true, TouchMoved, 260);
  EXPECT_FALSE(P().suppressing);
}

TEST_F(WheelModeTest, AHorizontalSwipeIsLeftToOthers) {
  TestAdvanceClock(app, 10);
  Simulate(w, InputScrollWheel(kInside.x, kInside.y, 0, 0, true, Modifiers{}, TouchBegan));
  TestAdvanceClock(app, 10);
  Simulate(w, InputScrollWheel(kInside.x, kInside.y, 60, 10, true, Modifiers{}, TouchMoved));
  EXPECT_EQ(P().Offset(), 0);
  EXPECT_FALSE(P().suppressing);
}

TEST_F(WheelModeTest, ReducedMotionGivesAPlainWrapper) {
  MotionSetReduced(true, app);
  V()->state = nullptr;
  AppInvalidate(w);
  TestSimulateNextFrame(w);
  EXPECT_EQ(V()->state, nullptr);  // no state, no hook
  Packet(0, true, TouchBegan);
  Packet(40, true, TouchMoved);
  EXPECT_EQ(V()->offset, 0);
  MotionSetReduced(false, app);
}

// --- Owned mode, painted ---

constexpr u32 kPage = 0xf0f0f0, kFirstRow = 0xd02020, kRow = 0x2040c0;

struct OwnedView {
  f32 offset = 0, viewport = 0, content = 1000;
  PositiveScroll scroll{&offset, &viewport, &content};
  ScrollBounceState* state = nullptr;
  static El* Render(OwnedView* v, Ctx* ctx) {
    El* rows = Div(ctx->arena)->W(-2)->H(200)->FlexCol()->ClipY();
    for (int i = 0; i < 10; i++) {
      rows->Child(Div(ctx->arena)->W(-2)->H(20)->Bg(BackgroundSolidOf(RgbaHex(i == 0 ? kFirstRow : kRow))));
    }
    v->scroll = PositiveScroll{&v->offset, &v->viewport, &v->content};
    ScrollBounce* b = ScrollBounce::New(ctx, base::Str("owned"), PositiveScrollHandle(&v->scroll), rows);
    El* bounce = b->Measure(&v->scroll)->IntoEl();
    v->state = static_cast<ScrollBounceState*>(bounce->HookCtxGet());
    return Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(kPage)))->Child(bounce);
  }
};

TEST(OwnedBounceFrame, APullPastTheTopPaintsTheFirstRowLower) {
  App* app = TestAppNew();
  Entity<OwnedView> view = EntityNew<OwnedView>(app);
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  ASSERT_NE(w, nullptr);
  OwnedView* v = EntityGet(app, view);
  ASSERT_NE(v->state, nullptr);
  EXPECT_EQ(v->viewport, 200);  // measured from the child
  TestAdvanceClock(app, 10);
  Simulate(w, InputScrollWheel(100, 100, 0, 0, true, Modifiers{}, TouchBegan));
  TestAdvanceClock(app, 10);
  Simulate(w, InputScrollWheel(100, 100, 0, 120, true, Modifiers{}, TouchMoved));
  EXPECT_EQ(v->offset, 0);
  ASSERT_TRUE(v->state->owned.Stretched());
  cairo_surface_t* surface = DrawWindowFrame(w, kW, kH);
  int shown = int(std::lround(v->state->shown_offset));
  EXPECT_NEAR(v->state->shown_offset, v->state->owned.Shown(), 1e-4);
  ASSERT_GE(shown, 3);  // a pull of 120 over 200 points shows a few points
  // The band above the first row shows the page; the first row starts lower by the offset.
  EXPECT_EQ(FramePixel(surface, 100, 1), kPage);
  EXPECT_EQ(FramePixel(surface, 100, shown - 2), kPage);
  EXPECT_EQ(FramePixel(surface, 100, shown + 2), kFirstRow);
  EXPECT_EQ(FramePixel(surface, 100, shown + 17), kFirstRow);
  EXPECT_EQ(FramePixel(surface, 100, shown + 23), kRow);
  EXPECT_EQ(cairo_surface_write_to_png(surface, ArtefactPath("ScrollBounceOwnedPulled.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  // Content that stops being scrollable drops the band at the next paint.
  v->content = 100;
  AppInvalidate(w);
  TestSettle(w);
  EXPECT_EQ(v->state->owned.Shown(), 0);
  TestAppFree(app);
}

TEST(ScrollBounceOwnedOffset, StepsTheSpringOrClearsIt) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  EXPECT_EQ(ScrollBounceOwnedOffset(nullptr, w, true, 100), 0);
  ScrollOverscroll over;
  f32 at = 0;
  auto by = [](void*, float) { return 0.f; };  // at the edge: nothing scrolls
  over.Packet(200, TouchBegan, 300, TimeNow(), by, &at);
  // Let go after the pull's speed went stale (50 ms): the spring only brings the band back.
  TestAdvanceClock(app, 60);
  over.Packet(0, TouchEnded, 300, TimeNow(), by, &at);
  f32 first = ScrollBounceOwnedOffset(&over, w, true, 100);
  EXPECT_GT(first, 0);
  TestAdvanceClock(app, 50);
  f32 later = ScrollBounceOwnedOffset(&over, w, true, 100);
  EXPECT_GT(later, 0);
  EXPECT_LT(later, first);
  EXPECT_EQ(ScrollBounceOwnedOffset(&over, w, true, 0), 0);  // nothing to scroll: cleared
  EXPECT_EQ(over.Shown(), 0);
  over.Packet(200, TouchBegan, 300, TimeNow(), by, &at);
  EXPECT_EQ(ScrollBounceOwnedOffset(&over, w, false, 100), 0);  // disabled: cleared
  EXPECT_EQ(over.Shown(), 0);
  TestAppFree(app);
}

// --- Builder, adapters and the horizontal note ---

TEST(ScrollBounce, BuilderFormsAndPlainWrappers) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  EXPECT_FALSE(ScrollBounce::EnabledByDefault());  // the desktop's scroll areas do not rubber-band
  ScrollBounce* b = ScrollBounce::New(&ctx, base::Str("b"), nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->enabled && b->owned_wheel);
  EXPECT_FLOAT_EQ(b->motion.limit, 36);
  El* lone = b->IntoEl();
  EXPECT_EQ(lone->firstChild, nullptr);
  EXPECT_TRUE(base::StrEq(lone->id, "b"));
  // Wheel mode switched off: a clipped wrapper with the child, no hook and no wheel listener.
  El* child = Div(arena);
  El* plain = ScrollBounce::New(&ctx, base::Str("c"), child)->ScrollWheel(false)->Enabled(false)->IntoEl();
  EXPECT_EQ(plain->firstChild, child);
  EXPECT_EQ(plain->style.overflowY, 1);
  EXPECT_EQ(plain->PaintHookGet(), nullptr);
  EXPECT_TRUE(plain->Events().onScrollWheel.Empty());
  Ctx heap;
  EXPECT_EQ(ScrollBounce::New(&heap, base::Str("d"), child), nullptr);
  base::ArenaDelete(arena);
}

TEST(ScrollbarHandleAdapters, PositiveRecordAndVirtualList) {
  EXPECT_FALSE(PositiveScrollHandle(nullptr).Complete());
  EXPECT_FALSE(VirtualListScrollbar(nullptr).Complete());
  EXPECT_EQ(PositiveViewport(nullptr).h, 0);
  PositiveSetOffset(nullptr, base::PointF{0, -5});  // nothing to change
  VirtualListScrollHandle list;
  list.viewport = 100, list.content = 400, list.offset = 10, list.pending = true;
  ScrollbarHandle h = VirtualListScrollbar(&list);
  ASSERT_TRUE(h.Complete());
  EXPECT_EQ(h.viewport(h.context).h, 100);
  EXPECT_EQ(h.offset(h.context).y, -10);
  EXPECT_EQ(h.content(h.context).h, 400);
  struct Case {
    f32 y, want;
  } cases[] = {{-50, 50}, {20, 0}, {-1000, 300}};
  for (const Case& c : cases) {
    list.pending = true;
    h.setOffset(h.context, base::PointF{0, c.y});
    EXPECT_EQ(list.offset, c.want) << c.y;
    EXPECT_FALSE(list.pending);  // a deferred request would undo the move
  }
}

TEST(HorizontalScroll, MovedDistanceAndClaims) {
  struct Case {
    f32 offset, delta, range, moved;
  } cases[] = {
      {0, -30, 100, -30}, {-90, -30, 100, -10}, {0, 30, 100, 0}, {-50, 80, 100, 50}, {0, -30, -5, 0}, {0, NAN, 100, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(HorizontalScrollMoved(c.offset, c.delta, c.range), c.moved) << c.delta;
  App* app = TestAppNew();  // the kit clock, pinned
  ClearHorizontalScrollClaim();
  HorizontalScrollClaim claim;
  EXPECT_FALSE(LastHorizontalScrollClaim(&claim));
  NoteHorizontalScrollClaim(3);
  TestAdvanceClock(app, 100);
  NoteHorizontalScrollClaim(0.4f);  // too small: the previous claim stays
  ASSERT_TRUE(LastHorizontalScrollClaim(&claim));
  EXPECT_EQ(claim.delta, 3);
  EXPECT_NEAR(claim.time, 1000.0, 1e-9);
  EXPECT_TRUE(LastHorizontalScrollClaim(nullptr));
  ClearHorizontalScrollClaim();
  EXPECT_FALSE(LastHorizontalScrollClaim(&claim));
  TestAppFree(app);
}

}  // namespace scroll_bounce_test
}  // namespace vorn
