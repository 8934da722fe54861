// Tab reveal: the offset that shows a tab with its neighbours' peeks, the run's plan and commit
// (seeding once, stopping at the target or when the strip moved under it), and the minimal scroll
// of reveal requests.

#include "vorn/headless_components/tab_reveal.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(TabRevealOffset, ShowsTheTabAndPeeks) {
  struct Case {
    f32 offset, maxScroll;
    TabRevealBox tab;
    bool hasPrev;
    TabRevealBox prev;
    bool hasNext;
    TabRevealBox next;
    f32 want;
  } cases[] = {
      // Right of centre: the next tab's first 32 pixels show after it.
      {0, 500, {400, 500}, true, {300, 400}, true, {500, 600}, -232},
      // The first tab from a scrolled strip: back to the start.
      {-150, 500, {0, 100}, false, {}, true, {100, 200}, 0},
      // Left of centre: the previous tab peeks in before it.
      {-400, 500, {300, 400}, true, {200, 300}, true, {400, 500}, -268},
      // Already showing with both peeks: unchanged.
      {0, 500, {100, 200}, true, {0, 100}, true, {200, 300}, 0},
      // The last tab: the content's end decides, clamped to the scroll range.
      {0, 100, {300, 400}, true, {200, 300}, false, {}, -100},
      // A tab wider than the strip: its start wins.
      {0, 500, {100, 500}, true, {0, 100}, true, {500, 600}, -100},
  };
  for (const Case& c : cases) {
    f32 got = TabRevealOffset(c.offset, c.maxScroll, TabRevealBox{0, 300}, c.tab, c.hasPrev, c.prev, c.hasNext, c.next,
                              kTabRevealPeek);
    EXPECT_EQ(got, c.want) << c.tab.start << " from " << c.offset;
  }
}

TEST(TabRevealRun, PlanSeedsOnceAndCommitStopsAtTheTarget) {
  EXPECT_FALSE(TabRevealPlanFor(nullptr, 0).run);
  TabRevealRun run;
  EXPECT_FALSE(TabRevealPlanFor(&run, 0).run);
  run.active = true;
  run.target = -200;
  TabRevealPlan first = TabRevealPlanFor(&run, -10);
  EXPECT_TRUE(first.run);
  EXPECT_TRUE(first.seed);
  EXPECT_EQ(first.target, -200);
  EXPECT_EQ(TabRevealCommit(&run, -50), -50);
  EXPECT_TRUE(run.moving);
  EXPECT_EQ(run.last, -50);
  TabRevealPlan next = TabRevealPlanFor(&run, -50);
  EXPECT_TRUE(next.run);
  EXPECT_FALSE(next.seed);
  TabRevealCommit(&run, -200);
  EXPECT_FALSE(run.active);
  EXPECT_EQ(TabRevealCommit(&run, 5), 5);  // an inactive run only passes the value through
}

TEST(TabRevealRun, AStripMovedByTheUserStopsTheRun) {
  TabRevealRun run{true, -200, true, -50};
  TabRevealPlan plan = TabRevealPlanFor(&run, -70);
  EXPECT_FALSE(plan.run);
  EXPECT_FALSE(run.active);
  EXPECT_FALSE(run.moving);
  EXPECT_EQ(TabRevealStep(nullptr, 1, &run, 70, kTabRevealSpring), 70);  // stopped: scroll unchanged
}

TEST(TabRevealStep, WithoutAWindowReachesTheTargetAtOnce) {
  TabRevealRun run{true, -120, false, 0};
  EXPECT_EQ(TabRevealStep(nullptr, 9, &run, 10, kTabRevealSpring), 120);
  EXPECT_FALSE(run.active);
}

TEST(DockTabScrollTo, MinimalScroll) {
  const Bounds strip{100, 0, 300, 30};
  struct Case {
    f32 scroll;
    Bounds box;
    f32 want;
  } cases[] = {
      {50, {60, 0, 80, 30}, 10},     // left of the strip
      {50, {350, 0, 100, 30}, 100},  // past its end
      {50, {150, 0, 100, 30}, 50},   // inside
      {50, {60, 0, 0, 30}, 50},      // no width
  };
  for (const Case& c : cases) EXPECT_EQ(DockTabScrollTo(c.scroll, strip, c.box), c.want) << c.box.x;
  EXPECT_EQ(DockTabScrollTo(50, Bounds{}, Bounds{60, 0, 80, 30}), 50);
}

}  // namespace
}  // namespace vorn
