// Tab reveal: where a strip must stand to show a tab with its neighbours' peeks, and the run that
// moves it there with a spring. A run that finds the strip somewhere other than where it left it
// stops at once, so a user scrolling the strip always wins over an animation in flight.

#include "vorn/headless_components/tab_reveal.h"

#include "vorn/headless_components/spring.h"

namespace vorn {

namespace {

f32 RevealLead(f32 offset, f32 lead, f32 stripStart) { return lead + offset < stripStart ? stripStart - lead : offset; }
f32 RevealTrail(f32 offset, f32 trail, f32 stripEnd) { return trail + offset > stripEnd ? stripEnd - trail : offset; }

}  // namespace

TabRevealPlan TabRevealPlanFor(TabRevealRun* run, f32 offset) {
  if (!run || !run->active) return TabRevealPlan{};
  if (!run->moving) return TabRevealPlan{true, true, run->target};
  if (offset == run->last) return TabRevealPlan{true, false, run->target};
  run->active = false;
  run->moving = false;
  return TabRevealPlan{};
}

f32 TabRevealCommit(TabRevealRun* run, f32 value) {
  if (!run || !run->active) return value;
  if (value != run->target) {
    run->moving = true;
    run->last = value;
  } else {
    run->active = false;
    run->moving = false;
  }
  return value;
}

f32 TabRevealStep(Ctx* ctx, u32 key, TabRevealRun* run, f32 scroll, const Spring& spring) {
  TabRevealPlan plan = TabRevealPlanFor(run, -scroll);
  if (!plan.run) return scroll;
  if (plan.seed) SpringSeed(ctx, key, -scroll);
  f32 value = TabRevealCommit(run, SpringValue(ctx, key, plan.target, spring));
  return -value;
}

f32 TabRevealOffset(const TabRevealView& v) {
  f32 lead = v.strip.start;
  if (v.hasPrev) lead = v.prev.start > v.prev.end - v.peek ? v.prev.start : v.prev.end - v.peek;
  f32 trail = v.strip.end + v.maxScroll;
  if (v.hasNext) trail = v.next.end < v.next.start + v.peek ? v.next.end : v.next.start + v.peek;
  f32 offset = v.offset;
  if (offset + (v.tab.start + v.tab.end) / 2 > (v.strip.start + v.strip.end) / 2) {
    offset = RevealLead(offset, lead, v.strip.start);
    offset = RevealTrail(offset, trail, v.strip.end);
  } else {
    offset = RevealTrail(offset, trail, v.strip.end);
    offset = RevealLead(offset, lead, v.strip.start);
  }
  offset = RevealTrail(offset, v.tab.end, v.strip.end);
  offset = RevealLead(offset, v.tab.start, v.strip.start);
  if (offset > 0) offset = 0;
  if (offset < -v.maxScroll) offset = -v.maxScroll;
  return offset;
}

f32 TabRevealOffset(f32 offset, f32 maxScroll, TabRevealBox strip, TabRevealBox tab, bool hasPrev, TabRevealBox prev,
                    bool hasNext, TabRevealBox next, f32 peek) {
  return TabRevealOffset(TabRevealView{offset, maxScroll, strip, tab, hasPrev, hasNext, prev, next, peek});
}

f32 DockTabScrollTo(f32 scroll, Bounds strip, Bounds box) {
  if (strip.w <= 0 || box.w <= 0) return scroll;
  if (box.x < strip.x) return scroll - (strip.x - box.x);
  if (box.x + box.w > strip.x + strip.w) return scroll + (box.x + box.w - strip.x - strip.w);
  return scroll;
}

}  // namespace vorn
