// The carousel's input: pointer drags with a 2-point slop and an axis lock, trackpad scrolling
// by gesture phase, mouse-wheel steps grouped in bursts, the six selection keys and the handlers
// the carousel components bind. Every gesture ends in the selection path or settles back to the
// selected slide. The 28 ms timers carry the generation they were armed with; a stale one does
// nothing, and one whose carousel was dropped is never called (its listener's entity is dead).

#include <cmath>

#include "vorn/base/str.h"
#include "vorn/component/carousel_state.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

constexpr f32 kCarouselDragSlop = 2;  // points of motion before a press becomes a drag

// Main is the component along the carousel's own axis, cross the other one. With AxisY a point (3,
// 8) has main 8 and cross 3.
f32 GestureMain(base::PointF p, Axis a) { return a == AxisY ? p.y : p.x; }
f32 GestureCross(base::PointF p, Axis a) { return a == AxisY ? p.x : p.y; }
void GestureSetMain(base::PointF* p, Axis a, f32 v) { (a == AxisY ? p->y : p->x) = v; }
f32 GestureTrackSize(const Bounds& b, Axis a) { return a == AxisY ? b.h : b.w; }
bool GestureSame(base::PointF a, base::PointF b) { return a.x == b.x && a.y == b.y; }

// Leaves dragAbandonedToCrossAxis alone: UpdateDrag raises it right after this call, and
// FinishDrag still has to see it.
void GestureClearDrag(CarouselState* s) {
  s->dragStartPoint = s->dragStartOffset = base::PointF{};
  s->dragStartIndex = -1;
  s->dragDelta = 0;
  s->dragLocked = false;
  s->pointerDown = false;
}

// Does not touch scrollGeneration, so a caller that wants an armed settle timer to go stale must
// raise it itself.
void GestureClearScroll(CarouselState* s) {
  s->scrollStartOffset = base::PointF{};
  s->scrollStartIndex = -1;
  s->scrollDelta = 0;
  s->scrolling = false;
}

// Only the low 32 bits count, so a counter that has gone negative still matches however it was
// widened to 64 bits.
bool GestureSameGeneration(u64 armed, int current) { return (u32)armed == (u32)current; }

// Ends the scroll in progress and lets it choose a slide (or settle back).
void GestureFinishScrollSnapshot(CarouselState* s, Ctx* ctx) {
  // Copied out first because the clear zeroes them, and FinishSnapshot has to run with the scroll
  // already over.
  int index = s->scrollStartIndex;
  base::PointF offset = s->scrollStartOffset;
  f32 delta = s->scrollDelta;
  GestureClearScroll(s);
  s->FinishSnapshot(index, offset, delta, ctx);
}

// Ends the scroll in progress and puts the offset back where it began.
void GestureCancelScroll(CarouselState* s, Ctx* ctx) {
  // Must precede the clear, which zeroes scrollStartOffset; in the other order the track would
  // jump to the origin.
  s->scrollOffset = s->scrollStartOffset;
  GestureClearScroll(s);
  s->NotifyChanged(ctx);
}

}  // namespace

// --- Drag ---

bool CarouselState::BeginDrag(base::PointF point, Ctx* ctx) {
  // Reset before the refusals below, so that even a refused press drops what an earlier abandoned
  // drag left behind.
  dragAbandonedToCrossAxis = false;
  if (itemCount <= 1) return false;
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  // Runs before the offset and index are copied, so the drag is anchored to the values it leaves.
  RebasePendingLoopMotion();
  bool wasScrolling = scrolling;
  dragStartPoint = point;
  dragStartOffset = scrollOffset;
  dragStartIndex = selectedIndex;
  dragDelta = 0;
  pointerDown = true;
  dragLocked = false;
  GestureClearScroll(this);
  // Makes the settle timer of an interrupted scroll stale, so it cannot choose a slide in the
  // middle of the drag.
  scrollGeneration++;
  // The interrupted trackpad gesture may still be sending events; ignoring them keeps them from
  // moving the track against the pointer.
  if (wasScrolling) EnterIgnoring(ctx);
  NotifyChanged(ctx);
  return true;
}

bool CarouselState::UpdateDrag(base::PointF point, Ctx* ctx) {
  if (!pointerDown) return false;
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  // Measured from the press, not from the previous move, so slow motion adds up until it passes
  // the slop.
  base::PointF d{point.x - dragStartPoint.x, point.y - dragStartPoint.y};
  if (!dragLocked) {
    f32 a = std::fabs(GestureMain(d, axis)), c = std::fabs(GestureCross(d, axis));
    // The larger component is compared, not the distance: (2, 2) is still a press. On a horizontal
    // carousel (3, 1) locks the drag, (1, 3) abandons it, and the tie (3, 3) stays with the
    // carousel.
    if (std::fmax(a, c) <= kCarouselDragSlop) return false;
    if (c > a) {
      // The gesture belongs to an outer scroller.
      GestureClearDrag(this);
      // pointerDown is now false, so further moves are refused until the next press; this flag
      // lets FinishDrag still notify on release.
      dragAbandonedToCrossAxis = true;
      NotifyChanged(ctx);
      return false;
    }
    // Once locked, the axis is not tested again, and later cross motion has no effect on the drag.
    dragLocked = true;
  }
  base::PointF before = scrollOffset;
  f32 m = MaxSnapOffsetMain();
  f32 main = GestureMain(dragStartOffset, axis) + GestureMain(d, axis);
  // Offsets run from 0 at the first slide down to -m. With m = 600 and a start of -300, a motion
  // of -400 gives -700, held at -600; since each move starts again from dragStartOffset, coming
  // back to -250 gives -550 at once.
  main = main < -m ? -m : (main > 0 ? 0 : main);
  scrollOffset = dragStartOffset;
  GestureSetMain(&scrollOffset, axis, main);
  // Kept unclamped: at either end the offset stands still while this grows, which is how
  // FinishSnapshot recognises a pull past the end.
  dragDelta = GestureMain(d, axis);
  NormalizeLoopCoordinate();
  if (!GestureSame(before, scrollOffset)) NotifyChanged(ctx);
  return true;
}

// Ends a press whether or not it became a drag. The start values are copied before
// GestureClearDrag wipes them, then FinishSnapshot picks the slide.
void CarouselState::FinishDrag(Ctx* ctx) {
  bool abandoned = dragAbandonedToCrossAxis;
  dragAbandonedToCrossAxis = false;
  if (!pointerDown) {
    if (abandoned) NotifyChanged(ctx);
    return;
  }
  int index = dragStartIndex;
  base::PointF offset = dragStartOffset;
  f32 delta = dragDelta;
  GestureClearDrag(this);
  FinishSnapshot(index, offset, delta, ctx);
}

// Common end of drags and scrolls. A long enough pull outward from the first or last slide of a
// looping carousel wraps; otherwise the slide nearest to the current offset wins. Callers clear
// their gesture state first and pass its start values in.
void CarouselState::FinishSnapshot(int startIndex, base::PointF startOffset, f32 delta, Ctx* ctx) {
  int n = itemCount;
  int target = -1;
  // Until every slide has been measured, looping alone permits the wrap; with complete geometry
  // loopActive decides.
  bool geometryAllowsWrap = !geometryKnown || slideBounds.len != n || loopActive;
  if (looping && startIndex >= 0 && geometryAllowsWrap) {
    f32 size = 1;
    if (geometryKnown) size = GestureTrackSize(trackBounds, axis);
    else if (slideBounds.len > 0) size = GestureTrackSize(slideBounds[0], axis);
    // A quarter of the track, and at least one point. On a track 400 wide the threshold is 100:
    // with five slides, +120 from slide 0 selects slide 4, while +80 falls through to the nearest
    // slide.
    f32 threshold = std::fmax(size / 4, 1.0f);
    if (std::fabs(delta) >= threshold) {
      if (delta > 0 && startIndex == 0) target = n - 1;
      else if (delta < 0 && startIndex == n - 1) target = 0;
    }
  }
  if (target < 0) {
    target = NearestIndex(scrollOffset);
    // No nearest slide could be found, so the track returns to where the gesture began.
    if (target == -1) scrollOffset = startOffset;
  }
  if (target >= 0 && target != selectedIndex) {
    SelectIndexWithWrap(target, MoveWraps(selectedIndex, target), ctx);
    return;
  }
  // The selection stands. The notification leads to a frame in which CarouselTarget can aim the
  // spring at the selected slide again.
  NotifyChanged(ctx);
}

// --- Trackpad scrolling ---

bool CarouselState::HandleScrollDelta(Axis a, f32 delta, TouchPhase phase, Ctx* ctx) {
  if (a != axis || itemCount <= 1 || !std::isfinite(delta)) return false;
  RebasePendingLoopMotion();
  // While ignoring, a new gesture ends the state and is handled below, a finishing event ends it
  // but is itself dropped, and any other event only pushes the recovery timer back.
  if (ignoringScroll) {
    if (phase == TouchBegan) {
      ignoringScroll = false;
      scrollGeneration++;
    } else if (TouchPhaseFinished(phase)) {
      ignoringScroll = false;
      scrollGeneration++;
      return false;
    } else {
      if (ctx && ctx->window) {
        scrollGeneration++;
        ArmTimer(ctx, &CarouselState::OnIgnoredScrollRecovery, scrollGeneration);
      }
      return false;
    }
  }
  // The previous gesture never reported its end. Finishing it here gives it its own slide choice
  // and lets the new one start from fresh values.
  if (phase == TouchBegan && scrolling) {
    scrollGeneration++;
    GestureFinishScrollSnapshot(this, ctx);
  }
  if (!scrolling) {
    scrollStartOffset = scrollOffset;
    scrollStartIndex = selectedIndex;
    scrollDelta = 0;
    scrolling = true;
    // Scrolling replaces a drag in progress; with pointerDown cleared, further pointer moves do
    // nothing.
    GestureClearDrag(this);
  }
  // Sums the raw motion even while the offset is held at an end, so that a scroll can also reach
  // the wrap threshold.
  scrollDelta += delta;
  base::PointF before = scrollOffset;
  f32 m = MaxSnapOffsetMain();
  // Unlike a drag, this adds to the current offset, as each event carries only its own step.
  f32 main = GestureMain(scrollOffset, axis) + delta;
  GestureSetMain(&scrollOffset, axis, main < -m ? -m : (main > 0 ? 0 : main));
  NormalizeLoopCoordinate();
  bool moved = !GestureSame(before, scrollOffset);
  if (moved) NotifyChanged(ctx);
  if (phase == TouchBegan || phase == TouchMoved) {
    // Raising the generation before arming leaves only the newest timer valid, so a gesture that
    // falls silent settles without an end event.
    scrollGeneration++;
    ArmTimer(ctx, &CarouselState::OnScrollSettle, scrollGeneration);
  }
  if (moved) return true;
  // Nothing moved. Without looping the event is left to an outer scroller; a looping carousel
  // keeps it, unless complete geometry shows that the loop is not active.
  if (!looping) return false;
  bool geometryComplete = geometryKnown && slideBounds.len == itemCount;
  return geometryComplete ? loopActive : true;
}

void CarouselState::FinishScroll(bool cancel, Ctx* ctx) {
  // Raised on every path, so no timer armed earlier can act on a later scroll.
  scrollGeneration++;
  if (ignoringScroll) {
    ignoringScroll = false;
    return;
  }
  if (!scrolling) return;
  if (cancel) GestureCancelScroll(this, ctx);
  else GestureFinishScrollSnapshot(this, ctx);
}

// Drops the scroll without choosing a slide or restoring the offset.
void CarouselState::DeferScrollToAncestor(Ctx* ctx) {
  GestureClearScroll(this);
  scrollGeneration++;
  EnterIgnoring(ctx);
}

// --- Mouse-wheel steps ---

bool CarouselState::HandleWheelStep(Axis a, f32 delta, Ctx* ctx) {
  if (delta == 0 || a != axis || !std::isfinite(delta)) return false;
  if (ignoringScroll) {
    if (ctx && ctx->window) {
      scrollGeneration++;
      ArmTimer(ctx, &CarouselState::OnIgnoredScrollRecovery, scrollGeneration);
    }
    return false;
  }
  if (wheelBurstActive) {
    // Each further step is swallowed and postpones the end of the burst, so five quick notches
    // still move one slide.
    wheelBurstGeneration++;
    ArmTimer(ctx, &CarouselState::OnWheelBurstEnd, wheelBurstGeneration);
    return true;
  }
  // A negative delta selects the next slide, a positive one the previous.
  if (SelectStep(delta < 0, ctx)) {
    // One burst of steps moves one slide. Without a timer to end it a burst would never end, so
    // none starts then.
    wheelBurstGeneration++;
    wheelBurstActive = ArmTimer(ctx, &CarouselState::OnWheelBurstEnd, wheelBurstGeneration);
    return true;
  }
  // No slide to go to, for instance: the following steps are left unconsumed until a pause lets
  // the recovery timer fire.
  EnterIgnoring(ctx);
  return false;
}

// --- Timer handlers ---

void CarouselState::OnScrollSettle(CarouselState* s, Ctx* ctx, const TickEvent*, u64 generation) {
  if (!s || !GestureSameGeneration(generation, s->scrollGeneration) || !s->scrolling) return;
  s->scrollGeneration++;
  if (s->ignoringScroll) {
    s->ignoringScroll = false;
    return;
  }
  GestureFinishScrollSnapshot(s, ctx);
}

void CarouselState::OnWheelBurstEnd(CarouselState* s, Ctx*, const TickEvent*, u64 generation) {
  if (s && GestureSameGeneration(generation, s->wheelBurstGeneration)) s->wheelBurstActive = false;
}

// --- Event handlers ---

void CarouselState::OnWheel(CarouselState* s, Ctx* ctx, const ScrollWheelEvent* e) {
  if (!s || !e || !std::isfinite(e->dx) || !std::isfinite(e->dy)) return;
  f32 dx = e->dx, dy = e->dy;
  if (e->precise) {
    // Lock each trackpad gesture to one axis; a clearly stronger other axis takes over.
    if (!s->gestureAxisDecided || e->phase == TouchBegan) {
      // A tie counts as vertical.
      s->gestureAxis = std::fabs(dx) > std::fabs(dy) ? 0 : 1;
      s->gestureAxisDecided = true;
    } else if (s->gestureAxis == 0 && std::fabs(dy) > 2 * std::fabs(dx)) {
      // Takes more than double: at dx 3 a dy of 6 keeps the gesture horizontal, 7 turns it
      // vertical.
      s->gestureAxis = 1;
    } else if (s->gestureAxis == 1 && std::fabs(dx) > 2 * std::fabs(dy)) {
      s->gestureAxis = 0;
    }
    if (s->gestureAxis == 0) dy = 0;
    else dx = 0;
    if (TouchPhaseFinished(e->phase)) s->gestureAxisDecided = false;
  }
  // Only wheel events without phases can still have both components here; the stronger one is
  // kept, vertical on a tie.
  if (dx != 0 && dy != 0) {
    if (std::fabs(dx) > std::fabs(dy)) dy = 0;
    else dx = 0;
  }
  f32 delta = s->axis == AxisY ? dy : dx;
  bool consumed = false;
  if (e->precise) {
    if (e->phase == TouchBegan || e->phase == TouchMoved) {
      bool wasScrolling = s->scrolling;
      consumed = s->HandleScrollDelta(s->axis, delta, (TouchPhase)e->phase, ctx);
      // Only a scroll's first event can hand the gesture over; one that has been running may rest
      // at an end. HandleScrollDelta has already set scrolling and armed a timer, so both are
      // undone before ignoring starts.
      if (!consumed && !wasScrolling) {
        GestureClearScroll(s);
        s->scrollGeneration++;
        s->EnterIgnoring(ctx);
      }
    } else if (e->phase == TouchCancelled) {
      s->scrollGeneration++;
      if (s->ignoringScroll) s->ignoringScroll = false;
      else if (s->scrolling) GestureCancelScroll(s, ctx);
    } else if (e->phase == TouchEnded) {
      s->scrollGeneration++;
      if (s->ignoringScroll) s->ignoringScroll = false;
      else if (s->scrolling) GestureFinishScrollSnapshot(s, ctx);
    }
  } else {
    consumed = s->HandleWheelStep(s->axis, delta, ctx);
  }
  // A horizontal carousel also stops horizontal motion it did not use, so a swipe at its last
  // slide does not move an outer scroller.
  if (consumed || (s->axis == AxisX && dx != 0)) const_cast<ScrollWheelEvent*>(e)->propagate = 0;
}

void CarouselState::OnPointerDown(CarouselState* s, Ctx* ctx, const MouseDownEvent* e) {
  if (!s || !e || e->button != MouseLeft) return;
  if (!s->BeginDrag(base::PointF{e->x, e->y}, ctx)) return;
  // The press must not also start a window-wide text selection.
  if (BaseGlobalState* g = BaseGlobalStateOf(ctx ? ctx->app : nullptr)) g->suppressTextSelection = true;
}

void CarouselState::OnPointerMove(CarouselState* s, Ctx* ctx, const DragMoveEvent* e) {
  if (!s || !e || !e->move.buttonHeld || e->move.button != MouseLeft) return;
  base::PointF before = s->scrollOffset;
  // UpdateDrag also returns true for a drag held at an end, so the offsets are compared: only real
  // movement stops the event.
  if (s->UpdateDrag(base::PointF{e->move.x, e->move.y}, ctx) && !GestureSame(before, s->scrollOffset) && ctx) {
    WindowStopPropagation(ctx);
  }
}

void CarouselState::OnPointerUp(CarouselState* s, Ctx* ctx, const MouseUpEvent* e) {
  if (!s || !e || e->button != MouseLeft) return;
  s->FinishDrag(ctx);
}

void CarouselState::OnAction(CarouselState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  u32 a = e->action;
  bool horizontal = s->axis == AxisX;
  bool selected = false;
  if (a == action::SelectFirst()) selected = s->SelectFirst(ctx);
  else if (a == action::SelectLast()) selected = s->SelectLast(ctx);
  else if (horizontal && (a == action::SelectLeft() || a == action::SelectRight()))
    selected = s->SelectStep(a == action::SelectRight(), ctx);
  else if (!horizontal && (a == action::SelectUp() || a == action::SelectDown()))
    selected = s->SelectStep(a == action::SelectDown(), ctx);
  // Keys of the other axis, and steps that select nothing, pass on to outer handlers.
  if (!selected) const_cast<ActionEvent*>(e)->propagate = true;
}

void CarouselState::OnPrevious(CarouselState* s, Ctx* ctx, const ClickEvent*) {
  if (s) s->SelectStep(false, ctx);
}

void CarouselState::OnNext(CarouselState* s, Ctx* ctx, const ClickEvent*) {
  if (s) s->SelectStep(true, ctx);
}

void CarouselState::OnSelect(CarouselState* s, Ctx* ctx, const ClickEvent*, u64 index) {
  // Larger values would turn negative in the cast to int.
  if (s && index <= (u64)0x7fffffff) s->SelectIndex((int)index, ctx);
}

void CarouselState::OnRootMouseDown(CarouselState* s, Ctx* ctx, const MouseDownEvent*) {
  if (!s) return;
  FocusHandle handle = s->Focus(ctx);
  // A press that finds the root without focus hides the ring that Carousel::IntoEl would draw; one
  // on an already focused root leaves it as it was.
  if (!ctx || !ctx->window || !FocusHandleIsFocused(ctx->window, handle)) s->SuppressFocusRing(true, ctx);
}

// --- Keys ---

void CarouselInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  // Both arrow pairs are bound whatever the axis, since OnAction sorts them out per carousel. The
  // context name must match the KeyContext set on the root.
  const KeyBinding rows[] = {
      {"left", action::SelectLeft(), "Carousel", 0},  {"right", action::SelectRight(), "Carousel", 0},
      {"up", action::SelectUp(), "Carousel", 0},      {"down", action::SelectDown(), "Carousel", 0},
      {"home", action::SelectFirst(), "Carousel", 0}, {"end", action::SelectLast(), "Carousel", 0},
  };
  KeymapBind(rows, int(sizeof(rows) / sizeof(rows[0])));
}

}  // namespace vorn::component
