// Overlay scroll bar fades: timing of showing and hiding, retargeting part-way, slides by
// entrance, reduced motion, slide offsets, and the per-window records and their sweep.

#include "vorn/paint/scroll_fade.h"

#include <gtest/gtest.h>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Checks the fade records by calling them with explicit times in seconds counted from one base, so
// no test waits on a real clock. Most tests point a record at shown or hidden with
// VisibilitySetVisible, then read opacity, slide and the animating flag with VisibilitySample. The
// window tests go through ScrollFadeFor instead, where a record's age is counted in window frames
// that the test sets by hand.
constexpr double kT0 = 1000;

TEST(ScrollFade, ShowingFadesInLinearlyOverTheFadeInTime) {
  ScrollFade f;
  VisibilitySetVisible(&f, true, ScrollbarEntranceFade, 0.3f, 0.5f, kT0);
  ScrollFadeSample half = VisibilitySample(&f, kT0 + 0.15);
  EXPECT_NEAR(half.opacity, 0.5, 1e-4);
  EXPECT_EQ(half.slide, 1);  // entrance 0: in place from the start
  EXPECT_TRUE(half.animating);
  // Just past the end on purpose: 0.3f is slightly more than 0.3, so a sample at exactly 0.3 could
  // still fall inside the fade.
  ScrollFadeSample done = VisibilitySample(&f, kT0 + 0.3001);
  EXPECT_EQ(done.opacity, 1);
  EXPECT_FALSE(done.animating);
}

TEST(ScrollFade, ASlidingEntranceEasesOutAndHidingEasesIn) {
  ScrollFade f;
  VisibilitySetVisible(&f, true, ScrollbarEntranceSlide, 0.3f, 0.5f, kT0);
  EXPECT_NEAR(VisibilitySample(&f, kT0 + 0.15).slide, 1 - 0.125, 1e-4);  // 1 - (1 - 0.5)^3
  // The show ended at 0.3, so this hide starts from full opacity, and 0.25 of its 0.5 seconds is
  // half-way.
  VisibilitySetVisible(&f, false, ScrollbarEntranceSlide, 0.3f, 0.5f, kT0 + 1);
  ScrollFadeSample s = VisibilitySample(&f, kT0 + 1.25);
  EXPECT_NEAR(s.opacity, 1 - 0.125, 1e-4);  // 1 - 0.5^3
  EXPECT_NEAR(s.slide, 1 - 0.125, 1e-4);
}

TEST(ScrollFade, ShowingAgainPartWayThroughAFadeOutTakesThatPartOfTheFadeIn) {
  ScrollFade f;
  VisibilitySetVisible(&f, true, ScrollbarEntranceFade, 0, 0, kT0);  // shown at once
  VisibilitySetVisible(&f, false, ScrollbarEntranceFade, 0.3f, 0.5f, kT0);
  EXPECT_NEAR(VisibilitySample(&f, kT0 + 0.25).opacity, 0.875, 1e-4);
  // Only 0.125 of the opacity is missing, so the fade-in gets 0.3 x 0.125 = 0.0375 seconds and
  // keeps its usual speed.
  VisibilitySetVisible(&f, true, ScrollbarEntranceFade, 0.3f, 0.5f, kT0 + 0.25);
  EXPECT_NEAR(f.opacity.from, 0.875, 1e-4);
  EXPECT_NEAR(f.opacity.duration, 0.3 * 0.125, 1e-5);
  EXPECT_EQ(f.slide.from, 1);
  EXPECT_EQ(VisibilitySample(&f, kT0 + 0.25 + 0.0375).opacity, 1);
}

TEST(ScrollFade, TheSameTargetEveryFrameKeepsOneTransition) {
  ScrollFade f;
  VisibilitySetVisible(&f, true, ScrollbarEntranceFade, 0.3f, 0.5f, kT0);
  // Had this repeated call restarted the fade, the sample at 0.15 would read about 0.05 / 0.3 =
  // 0.17 instead of 0.5.
  VisibilitySetVisible(&f, true, ScrollbarEntranceFade, 0.3f, 0.5f, kT0 + 0.1);
  EXPECT_EQ(f.opacity.start, kT0);
  EXPECT_NEAR(VisibilitySample(&f, kT0 + 0.15).opacity, 0.5, 1e-4);
  VisibilitySetVisible(&f, true, ScrollbarEntranceSlide, 0.3f, 0.5f, kT0 + 0.2);  // a new entrance restarts
  EXPECT_EQ(f.opacity.start, kT0 + 0.2);
}

TEST(ScrollFade, ReducedMotionShowsAndHidesAtOnceButKeepsTheHideDelay) {
  ScrollbarMotion m = ScrollbarMotionFor(ScrollbarHover, true);
  EXPECT_EQ(m.fadeIn, 0);
  EXPECT_EQ(m.fadeOut, 0);
  EXPECT_EQ(m.widthDuration, 0);
  EXPECT_EQ(m.hideDelay, 2);
  EXPECT_EQ(m.hoverEntrance, ScrollbarEntranceSlide);
  EXPECT_EQ(ScrollbarMotionFor(ScrollbarAfterScroll, false).hoverEntrance, ScrollbarEntranceFade);
  EXPECT_NEAR(ScrollbarMotionFor(ScrollbarAlways, false).fadeOut, 0.5, 1e-6);
  ScrollFade f;
  VisibilitySetVisible(&f, true, ScrollbarEntranceSlide, m.fadeIn, m.fadeOut, kT0);
  ScrollFadeSample s = VisibilitySample(&f, kT0);
  EXPECT_EQ(s.opacity, 1);
  EXPECT_EQ(s.slide, 1);
  EXPECT_FALSE(s.animating);
}

TEST(ScrollFade, SlideOffsets) {
  EXPECT_EQ(ScrollbarSlideOffset(8, 0.25f), 6);
  // Slides outside 0..1 are clamped, so the offset stays between 0 and the full 8.
  EXPECT_EQ(ScrollbarSlideOffset(8, -1), 8);
  EXPECT_EQ(ScrollbarSlideOffset(8, 1.5f), 0);
}

TEST(ScrollFade, WindowRecordsAreKeptFor240FramesAfterTheirLastLookup) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, EntityId{}, 300, 200, 1);
  ASSERT_NE(w, nullptr);
  w->frame = 100;
  ScrollFade* a = ScrollFadeFor(w, 7, 10, 20);
  EXPECT_EQ(a->offsetY, 10);
  // Differs from every starting offset passed to a lookup, so reading 55 back proves the record
  // was kept.
  a->offsetY = 55;
  w->frame = 200;
  ScrollFadeFor(w, 8, 0, 0)->offsetY = 66;
  EXPECT_EQ(ScrollFadeFor(w, 8, 0, 0)->offsetY, 66);  // found again, offsets kept
  w->frame = 340;
  WindowScrollFadeSweep(w);
  EXPECT_EQ(ScrollFadeFor(w, 7, 1, 1)->offsetY, 55);  // 100 + 240 reaches 340: kept (and touched now)
  w->frame = 441;
  WindowScrollFadeSweep(w);
  EXPECT_EQ(ScrollFadeFor(w, 8, 1, 1)->offsetY, 1);  // 200 + 240 falls short of 441: made afresh
  // The lookup at frame 340 renewed this record, which carries it to frame 580.
  EXPECT_EQ(ScrollFadeFor(w, 7, 1, 1)->offsetY, 55);
  TestAppFree(app);
}

TEST(ScrollFade, WithoutAWindowNothingPersists) {
  ScrollFade* f = ScrollFadeFor(nullptr, 3, 5, 6);
  // Zero durations would show a stored record at once, so the opacity of 0 below means that
  // nothing was stored.
  VisibilitySetVisible(f, true, ScrollbarEntranceFade, 0, 0, kT0);
  ScrollFadeSample s = ScrollbarVisibilityAt(nullptr, 3, kT0);
  EXPECT_EQ(s.opacity, 0);
  EXPECT_FALSE(s.animating);
}

}  // namespace
}  // namespace vorn
