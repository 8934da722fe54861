#pragma once
// The animated reveal of a tab in a scrolling tab strip: the offset that shows a tab with a peek
// of its neighbours, and the run record that a strip steps each frame with a spring until the
// offset is reached or something else (the user's scrolling) moves the strip.
//
//   click ── (offset wanted) ── run armed ── each frame: TabRevealPlanFor ── seed? ── SpringValue
//   ── TabRevealCommit ── stops at the target, or when the strip moved under it

#include "vorn/base/geometry.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

// Strip offsets are 0 or negative: a box at content position c is drawn at c + offset, and the
// strip's scroll position is -offset.
struct TabRevealRun {
  bool active = false;
  f32 target = 0;
  bool moving = false;  // the spring has been seeded
  f32 last = 0;         // the offset the run produced last
};

// A box along the strip in content coordinates (window coordinates with the scroll taken out).
struct TabRevealBox {
  f32 start = 0, end = 0;
};

struct TabRevealPlan {
  bool run = false;
  bool seed = false;  // seed the spring at the current offset first
  f32 target = 0;
};

// The reveal spring of tab strips, and how far a neighbour tab peeks in beside a revealed one.
inline constexpr Spring kTabRevealSpring{280, 0.85f, 0.1f, true};
inline constexpr f32 kTabRevealPeek = 32;

TabRevealPlan TabRevealPlanFor(TabRevealRun* run, f32 offset);
// Records the offset a step produced; the run stops on reaching its target.
f32 TabRevealCommit(TabRevealRun* run, f32 value);
// One frame of a run on a strip scrolled to `scroll`; returns the new scroll position.
f32 TabRevealStep(Ctx* ctx, u32 key, TabRevealRun* run, f32 scroll, const Spring& spring);

struct TabRevealView {
  f32 offset;     // the strip's current offset
  f32 maxScroll;  // how far the content reaches past the strip's end
  TabRevealBox strip, tab;
  bool hasPrev, hasNext;
  TabRevealBox prev, next;
  f32 peek;
};
// The offset that shows the tab and at most `peek` pixels of each neighbour, nearest change first.
f32 TabRevealOffset(const TabRevealView& v);
// The same with the arguments one by one.
f32 TabRevealOffset(f32 offset, f32 maxScroll, TabRevealBox strip, TabRevealBox tab, bool hasPrev, TabRevealBox prev,
                    bool hasNext, TabRevealBox next, f32 peek);

// The smallest scroll change (window coordinates) that brings the box inside the strip.
f32 DockTabScrollTo(f32 scroll, Bounds strip, Bounds box);

}  // namespace vorn
