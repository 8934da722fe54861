#pragma once
// The rubber-band container around one scrolling child: at the top or bottom edge a trackpad
// pull moves the content past the edge with resistance, and on release it springs back. Owned
// mode (the default) takes the wheel itself and moves the content through a scroll handle, with
// the overscroll kept in a ScrollOverscroll; wheel mode listens to the wheel on its way to an
// ordinary scroll area and adds an overscroll only when that area is already at its edge. Either
// way the overscroll is shown by shifting the painted position of the child's children, without
// relayout. Also: the per-id scroll metrics record, the owned overscroll for users that paint it
// themselves, and the horizontal scroll arithmetic (the process-wide claim note is the runtime's,
// scroll_claim.h, which the runtime's own horizontal scrolling fills).
//
//   IntoEl ── state (per id) ── step the spring by frame time ── shown_offset
//          ── element: pre-paint BounceAfterChild (measure, shift children), wheel listener
//   OnWheel: axis lock ── area under the pointer ── catch / suppression ── pull or release
//   OnOwnedWheel: nested scroller? ── ScrollBounceOwnedWheel

#include "vorn/base/str.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/scroll_bounce_physics.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/pointer_state.h"
#include "vorn/runtime/scroll_claim.h"
#include "vorn/text/scroll_overscroll.h"

namespace vorn {

struct El;
struct PaintCtx;
struct Window;

struct ScrollBounceState {
  ScrollBouncePhysics physics;  // wheel mode
  ScrollOverscroll owned;       // owned mode
  ScrollBounceCatch catch_state;
  ScrollBounceSuppression suppression;
  OngoingScroll gesture;
  double last_wheel_time = 0;
  f32 shown_offset = 0;  // painted this frame
  // Copied from the builder every frame.
  Listener on_scroll;
  ScrollbarHandle handle;
  PositiveScroll* measure = nullptr;
  Window* window = nullptr;
  bool owned_wheel = true;
  bool enabled = true;
  int scroll_id = 0;  // of the child, learned while painting

  static void OnWheel(ScrollBounceState* s, Ctx* ctx, const ScrollWheelEvent* e);
  static void OnOwnedWheel(ScrollBounceState* s, Ctx* ctx, const ScrollWheelEvent* e);
};

struct ScrollBounce {
  Ctx* ctx = nullptr;
  base::Str id{};
  El* child = nullptr;
  ScrollBounceMotion motion = ScrollBounceMotion::Default();
  ScrollbarHandle handle;
  bool enabled = true;
  bool owned_wheel = true;
  Listener on_scroll;
  PositiveScroll* measure = nullptr;

  // Builders in the frame arena; null without one.
  static ScrollBounce* New(Ctx* ctx, base::Str id, El* child);
  static ScrollBounce* New(Ctx* ctx, base::Str id, ScrollbarHandle handle, El* child);
  ScrollBounce* Enabled(bool b);
  // Owned mode on or off.
  ScrollBounce* ScrollWheel(bool b);
  ScrollBounce* Motion(const ScrollBounceMotion& m);
  ScrollBounce* OnScroll(Listener l);
  ScrollBounce* Measure(PositiveScroll* scroll);
  // Whether an owner should turn the band on: the platform's answer (false here: the desktop's
  // scroll areas do not rubber-band).
  static bool EnabledByDefault();
  El* IntoEl();
};

// The bounce element's pre-paint hook; data is its state.
void BounceAfterChild(PaintCtx* pc, El* el, void* state);

// A wrapper's scroll position and measurements kept across frames (the element-state entity of
// an id and "ScrollBounceMetrics"): its users point `scroll` at the three floats with
// measure_content on.
struct ScrollBounceMetrics {
  f32 offset = 0, viewport = 0, content = 0;
  PositiveScroll scroll;
};

// The owned overscroll to show this frame, for users that paint it themselves: steps the spring
// by frame time (asking the window for frames while it moves) when enabled, with a positive
// scroll range and without reduced motion; otherwise clears it (asking one frame when it was
// showing) and gives 0. 0 for a null overscroll.
f32 ScrollBounceOwnedOffset(ScrollOverscroll* over, Window* window, bool enabled, f32 range);

// With offsets 0 at the start and negative further on: how far a horizontal scroller with the
// given range actually moves for a delta.
f32 HorizontalScrollMoved(f32 offset, f32 delta, f32 range);

}  // namespace vorn
