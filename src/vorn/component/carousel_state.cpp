// The carousel's selection, snap targets, geometry and endless-loop layout. Every command resets
// the gesture in progress first; every selection that changes goes through SelectIndexWithWrap.
// Geometry that is not finite or has no positive track size is refused, so snap targets and drag
// thresholds never divide by a zero track.

#include "vorn/component/carousel_state.h"

#include <cmath>
#include <utility>

#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

constexpr f32 kCarouselGeometryTolerance = 0.01f;  // steady frames must not notify
constexpr f32 kCarouselLoopTolerance = 0.5f;       // runway changes smaller than this keep the layout

// These helpers confine the axis choice to one place; the setters change one coordinate and leave
// the cross-axis one as it was.
f32 CarouselMain(base::PointF p, Axis a) { return a == AxisY ? p.y : p.x; }
void CarouselSetMain(base::PointF* p, Axis a, f32 v) { (a == AxisY ? p->y : p->x) = v; }
void CarouselAddMain(base::PointF* p, Axis a, f32 d) { (a == AxisY ? p->y : p->x) += d; }
f32 CarouselStart(const Bounds& b, Axis a) { return a == AxisY ? b.y : b.x; }
f32 CarouselSize(const Bounds& b, Axis a) { return a == AxisY ? b.h : b.w; }
f32 CarouselEnd(const Bounds& b, Axis a) { return CarouselStart(b, a) + CarouselSize(b, a); }

// A wrapping move of a ready loop keeps travelling the same way through the runway instead of
// rewinding across every slide: the target is the slide's copy one runway on.
void CarouselAimThroughRunway(CarouselState* s, int from, int index) {
  base::PointF t = s->SnapTargetFor(index);
  bool lastToFirst = from == s->itemCount - 1 && index == 0;
  // Offsets fall as the carousel moves forward. Three slides of 100 with gaps of 10 have a runway
  // of 330 and loopOffset 340, so slide 0 rests at -340 and slide 2 at -560. Going from slide 2 to
  // slide 0 aims at -340 - 330 = -670, one ordinary step of 110 further on; going from 0 to 2 aims
  // at -560 + 330 = -230.
  CarouselAddMain(&t, s->axis, lastToFirst ? -s->loopRunway : s->loopRunway);
  if (s->loopRunway != 0) {
    s->pendingLoopTarget = t;
    s->pendingLoopMotion = true;
  }
}

f32 CarouselClamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool CarouselFinite(const Bounds& b) {
  return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.w) && std::isfinite(b.h);
}

// A NaN coordinate makes its comparison false, so a box that is not finite never counts as
// unchanged and goes on to SetGeometry, which refuses it.
bool CarouselNear(const Bounds& a, const Bounds& b) {
  return std::fabs(a.x - b.x) <= kCarouselGeometryTolerance && std::fabs(a.y - b.y) <= kCarouselGeometryTolerance &&
         std::fabs(a.w - b.w) <= kCarouselGeometryTolerance && std::fabs(a.h - b.h) <= kCarouselGeometryTolerance;
}

// A box the carousel can measure against: finite, a positive main-axis size, no negative size.
bool CarouselUsableBox(const Bounds& b, Axis a) {
  return CarouselFinite(b) && CarouselSize(b, a) > 0 && b.w >= 0 && b.h >= 0;
}

}  // namespace

// --- Creation ---

CarouselState CarouselState::New(int count) {
  // An empty carousel has selectedIndex -1; otherwise selection starts at 0.
  CarouselState s;
  s.itemCount = count > 0 ? count : 0;
  s.selectedIndex = count > 0 ? 0 : -1;
  return s;
}

// Clamps against the current itemCount, so the count has to be set first:
// New(3).WithSelectedIndex(7) selects 2.
CarouselState& CarouselState::WithSelectedIndex(int index) {
  if (itemCount <= 0) selectedIndex = -1;
  else selectedIndex = index < 0 ? 0 : (index > itemCount - 1 ? itemCount - 1 : index);
  return *this;
}

CarouselState& CarouselState::WithAxis(Axis a) {
  axis = a;
  return *this;
}

CarouselState& CarouselState::WithLooping(bool on) {
  looping = on;
  return *this;
}

// A null app, or an entity that cannot be looked up after creation, yields the kNoEntity handle,
// so callers must check the result.
Entity<CarouselState> CarouselStateNew(App* app, int count) {
  if (!app) return Entity<CarouselState>{kNoEntity};
  Entity<CarouselState> e = EntityNewState<CarouselState>(app);
  CarouselState* s = EntityGet(app, e);
  if (!s) return Entity<CarouselState>{kNoEntity};
  *s = CarouselState::New(count);
  // The assignment above replaces the whole state, so the id has to be stored after it.
  // Notifications, events and timers all require a valid self.
  s->self = e.id;
  return e;
}

// --- Queries ---

f32 CarouselState::MaxSnapOffsetMain() const {
  // Takes the larger of the recorded limit and the one derived from the slide boxes. Slides
  // spanning 320 in a track of 200 give 120.
  f32 stored = CarouselMain(maxOffset, axis);
  if (stored < 0) stored = 0;
  if (!geometryKnown || slideBounds.len == 0) return stored;
  f32 lo = CarouselStart(slideBounds[0], axis), hi = CarouselEnd(slideBounds[0], axis);
  for (const Bounds& b : slideBounds) {
    if (CarouselStart(b, axis) < lo) lo = CarouselStart(b, axis);
    if (CarouselEnd(b, axis) > hi) hi = CarouselEnd(b, axis);
  }
  f32 m = hi - lo - CarouselSize(trackBounds, axis);
  if (m < 0) m = 0;
  // A ready loop can travel through a loopOffset on either side. With loopOffset 340, the 120
  // above becomes 800.
  if (loopActive && loopReady) m += 2 * loopOffset;
  return m > stored ? m : stored;
}

f32 MaxSnapOffset(const CarouselState& s) { return s.MaxSnapOffsetMain(); }

// Both queries use the same NavigationIndex as the step commands, so they report false exactly
// where a step would find no slide to go to.
bool CarouselState::HasPrevious() const { return selectedIndex >= 0 && NavigationIndex(selectedIndex, false) != -1; }
bool CarouselState::HasNext() const { return selectedIndex >= 0 && NavigationIndex(selectedIndex, true) != -1; }
bool CarouselState::IsInteracting() const { return pointerDown || scrolling; }
bool CarouselState::IsPointerDragLocked() const { return pointerDown && dragLocked; }

base::SizeF CarouselState::FrameSize() const {
  return frameSizeKnown ? base::SizeF{frameBounds.w, frameBounds.h} : base::SizeF{};
}

// An active loop has a positive runway, so -1 cannot be mistaken for a measured one.
f32 CarouselState::LoopRunway() const { return loopActive ? loopRunway : -1; }
// Covers both ends of the change: a loop that still waits for its spacers, and spacers still
// present after the loop has been dropped.
bool CarouselState::IsLoopLayoutTransitioning() const { return loopLayoutTransitioning || (loopActive && !loopReady); }

// The bound is slideBounds.len, not itemCount: SetItemCount empties the boxes while geometryKnown
// stays true, and no target exists until new boxes arrive.
bool CarouselState::HasSnapTarget(int index) const { return geometryKnown && index >= 0 && index < slideBounds.len; }

base::PointF CarouselState::SnapTargetFor(int index) const {
  if (!HasSnapTarget(index)) return base::PointF{};
  f32 x0 = CarouselStart(slideBounds[0], axis), xi = CarouselStart(slideBounds[index], axis);
  f32 main;
  if (loopActive && loopReady) {
    // Measured from slide 0, so the leading position of the slides cancels out. No clamp applies
    // here, because a loop has no end to stop at.
    main = x0 - xi - loopOffset;
  } else {
    // Late slides share the end position instead of leaving blank track. With slides at 0, 110 and
    // 220, each 100 wide, and a track of 250, the limit is 70 and the targets are 0, -70 and -70.
    main = CarouselClamp(CarouselStart(trackBounds, axis) - xi, -MaxSnapOffsetMain(), 0);
  }
  // Starting from scrollOffset keeps the cross-axis scroll in the result.
  base::PointF t = scrollOffset;
  CarouselSetMain(&t, axis, main);
  return t;
}

bool CarouselState::HasMotionTargetFor(int index) const {
  return (pendingLoopMotion && index == selectedIndex) || HasSnapTarget(index);
}

// While a wrapping move is pending, the selected slide's target is its copy one runway away; other
// indexes keep their own snap target.
base::PointF CarouselState::MotionTargetFor(int index) const {
  if (pendingLoopMotion && index == selectedIndex) return pendingLoopTarget;
  return SnapTargetFor(index);
}

base::PointF CarouselState::LoopItemOffset(int index) const {
  base::PointF d{};
  if (!loopActive) return d;
  if (!loopReady) {
    // Until the loop is ready, the slides carry the whole displacement and scrollOffset stays
    // unshifted. UpdateLoopLayout later moves the same amount into scrollOffset, so the two must
    // change together.
    CarouselSetMain(&d, axis, -loopOffset);
    return d;
  }
  if (index < 0 || index >= slideBounds.len || !(loopRunway > 0)) return d;
  const Bounds& r = slideBounds[index];
  f32 middle = CarouselStart(trackBounds, axis) + CarouselSize(trackBounds, axis) / 2;
  f32 slideMiddle = CarouselStart(r, axis) + CarouselSize(r, axis) / 2;
  // Finds how many runways bring this slide nearest the middle of the track. With track 0 to 200,
  // runway 330, scroll -560 and a slide from 340 to 440, (100 + 560 - 390) / 330 is about 0.82,
  // which rounds to 1, so the slide is drawn 330 further on, behind the last one.
  f32 k = std::round((middle - CarouselMain(scrollOffset, axis) - slideMiddle) / loopRunway);  // half away from 0
  CarouselSetMain(&d, axis, CarouselClamp(k, -1, 1) * loopRunway);
  return d;
}

int CarouselState::NearestIndex(base::PointF offset) const {
  if (!geometryKnown || slideBounds.len == 0) return -1;
  f32 p = CarouselMain(offset, axis);
  bool copies = loopActive && loopReady;
  int best = -1;
  f32 bestDistance = 0;
  for (int i = 0; i < slideBounds.len; i++) {
    f32 t = CarouselMain(SnapTargetFor(i), axis);
    f32 d = std::fabs(p - t);
    // In a ready loop an offset may be nearest to a slide's copy. With runway 330, offset -650 is
    // 310 from slide 0 at -340 but only 20 from its copy at -670, so slide 0 beats slide 2 at
    // -560.
    if (copies) {
      d = std::fmin(d, std::fabs(p - (t + loopRunway)));
      d = std::fmin(d, std::fabs(p - (t - loopRunway)));
    }
    // The strict comparison gives a tie to the lower index, which matters where clamped slides
    // share one target.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int CarouselState::NavigationIndex(int current, bool forward) const {
  // Steps by snap target only when every item has a box and no loop is active. A carousel set to
  // loop whose slides cannot fill the track therefore stops at its ends, in agreement with
  // MoveWraps.
  bool bounded = geometryKnown && slideBounds.len == itemCount && (!looping || !loopActive);
  if (bounded) {
    if (current < 0 || current >= slideBounds.len) return -1;
    f32 m = CarouselMain(SnapTargetFor(current), axis);
    if (forward) {
      for (int i = current + 1; i < slideBounds.len; i++) {
        // Skips slides whose selection would not move the track. With targets 0, -70 and -70,
        // there is no next slide from index 1, and the previous one from index 2 is index 0.
        if (CarouselMain(SnapTargetFor(i), axis) != m) return i;
      }
    } else {
      for (int i = current - 1; i >= 0; i--) {
        if (CarouselMain(SnapTargetFor(i), axis) != m) return i;
      }
    }
    return -1;
  }
  // Without usable boxes, or in an active loop, plain index order applies. A single item never
  // wraps to itself.
  if (forward) {
    if (current + 1 < itemCount) return current + 1;
    return looping && itemCount > 1 ? 0 : -1;
  }
  if (current > 0) return current - 1;
  return looping && itemCount > 1 ? itemCount - 1 : -1;
}

bool CarouselState::MoveWraps(int from, int to) const {
  int n = itemCount;
  if (from < 0 || !looping || n < 2) return false;
  // Before a full set of boxes is known, wrapping is allowed on the looping flag alone; once it is
  // known, the loop must really be active.
  bool geometryAllows = !geometryKnown || slideBounds.len != n || loopActive;
  if (!geometryAllows) return false;
  return (from == 0 && to == n - 1) || (to == 0 && from == n - 1);
}

// --- Interaction reset ---

void CarouselState::NotifyChanged(Ctx* ctx) {
  if (ctx && ctx->app && self.Valid()) NotifyEntity(ctx->app, self, ctx->window);
}

// The generation travels with the timer as its argument, so the handler can tell whether it is
// still current. The casts through u32 match the comparison in OnIgnoredScrollRecovery.
bool CarouselState::ArmTimer(Ctx* ctx, void (*handler)(CarouselState*, Ctx*, const TickEvent*, u64), int generation) {
  if (!ctx || !ctx->window || !self.Valid()) return false;
  constexpr int kTimerMs = 28;  // a little under two frames: long enough to bridge a gesture's event gaps
  Listener l = ListenWithArg(Entity<CarouselState>{self}, handler, (u64)(u32)generation);
  return WindowArmTimer(ctx->window, kTimerMs, l, false) != 0;
}

void CarouselState::EnterIgnoring(Ctx* ctx) {
  if (ctx && ctx->window && self.Valid()) {
    // Raised before arming, so this timer carries the new number and one armed earlier no longer
    // matches.
    scrollGeneration++;
    ArmTimer(ctx, &CarouselState::OnIgnoredScrollRecovery, scrollGeneration);
    ignoringScroll = true;
  } else {
    // With no window to run a timer, nothing would end the ignoring state, so it is not entered.
    ignoringScroll = false;
  }
}

void CarouselState::OnIgnoredScrollRecovery(CarouselState* s, Ctx*, const TickEvent*, u64 generation) {
  if (s && (u32)generation == (u32)s->scrollGeneration) s->ignoringScroll = false;
}

void CarouselState::ResetInteraction(Ctx* ctx) {
  // Has to be read before the fields below are cleared, since only a scroll in progress leads to
  // EnterIgnoring.
  bool wasScrolling = scrolling;
  dragStartPoint = base::PointF{};
  dragStartOffset = base::PointF{};
  dragStartIndex = -1;
  dragDelta = 0;
  dragLocked = false;
  pointerDown = false;
  scrollStartOffset = base::PointF{};
  scrollStartIndex = -1;
  scrollDelta = 0;
  scrolling = false;
  scrollGeneration++;
  if (wasScrolling) EnterIgnoring(ctx);
}

// For commands that end up selecting nothing: a gesture in progress is still ended and reported,
// while an idle carousel sends no notification.
void CarouselState::ResetIfInteracting(Ctx* ctx) {
  if (!pointerDown && !scrolling) return;
  ResetInteraction(ctx);
  NotifyChanged(ctx);
}

// --- Selection ---

bool CarouselState::RebasePendingLoopMotion() {
  if (!pendingLoopMotion) return false;
  pendingLoopMotion = false;
  if (selectedIndex < 0 || selectedIndex >= slideBounds.len || !geometryKnown) return false;
  f32 d = CarouselMain(SnapTargetFor(selectedIndex), axis) - CarouselMain(pendingLoopTarget, axis);
  CarouselAddMain(&scrollOffset, axis, d);
  // The gesture's start moves with the offset; otherwise the difference between the two would jump
  // by a runway.
  if (pointerDown) CarouselAddMain(&dragStartOffset, axis, d);
  if (scrolling) CarouselAddMain(&scrollStartOffset, axis, d);
  jumpGeneration++;
  return true;
}

bool CarouselState::SelectIndexWithWrap(int index, bool wraps, Ctx* ctx) {
  if (itemCount == 0) return false;
  // Comes before the reset and the index change, as it relies on the old selection.
  bool rebased = RebasePendingLoopMotion();
  bool wasInteracting = pointerDown || scrolling;
  ResetInteraction(ctx);
  if (index > itemCount - 1) index = itemCount - 1;
  if (index < 0) index = 0;
  // Selecting the current slide returns false and emits no event, yet still notifies if a gesture
  // was ended or the offset was rebased.
  if (index == selectedIndex) {
    if (wasInteracting || rebased) NotifyChanged(ctx);
    return false;
  }
  int from = selectedIndex;
  pendingLoopMotion = false;
  // Travelling through the runway needs a ready loop and a measured slide; a wrap without them
  // raises jumpGeneration instead.
  if (wraps && loopActive && loopReady && HasSnapTarget(index)) {
    CarouselAimThroughRunway(this, from, index);
  } else if (wraps) {
    jumpGeneration++;
  }
  selectedIndex = index;
  if (ctx && ctx->app && self.Valid()) EntityEmit(ctx->app, ctx->window, self, CarouselEvent{index});
  NotifyChanged(ctx);
  return true;
}

// An index out of range is refused rather than clamped, although it still ends a gesture in
// progress.
bool CarouselState::SelectIndex(int index, Ctx* ctx) {
  if (index >= 0 && index < itemCount) return SelectIndexWithWrap(index, MoveWraps(selectedIndex, index), ctx);
  ResetIfInteracting(ctx);
  return false;
}

bool CarouselState::SelectFirst(Ctx* ctx) { return SelectIndex(0, ctx); }

bool CarouselState::SelectLast(Ctx* ctx) {
  if (itemCount == 0) {
    ResetIfInteracting(ctx);
    return false;
  }
  return SelectIndex(itemCount - 1, ctx);
}

bool CarouselState::SelectStep(bool forward, Ctx* ctx) {
  if (selectedIndex < 0) return false;
  int next = NavigationIndex(selectedIndex, forward);
  if (next != -1) return SelectIndexWithWrap(next, MoveWraps(selectedIndex, next), ctx);
  ResetIfInteracting(ctx);
  return false;
}

bool CarouselState::SelectPrevious(Ctx* ctx) { return SelectStep(false, ctx); }
bool CarouselState::SelectNext(Ctx* ctx) { return SelectStep(true, ctx); }

// Unlike SelectIndex, this clamps an index out of range and emits no CarouselEvent; observers are
// only notified.
void CarouselState::SetSelectedIndex(int index, Ctx* ctx) {
  bool rebased = RebasePendingLoopMotion();
  if (itemCount <= 0) index = -1;
  else index = index < 0 ? 0 : (index > itemCount - 1 ? itemCount - 1 : index);
  int from = selectedIndex;
  bool changed = index != from;
  if (changed && MoveWraps(from, index)) {
    if (loopActive && loopReady && HasSnapTarget(index)) {
      // Needs the previous index to know the direction, so it runs before selectedIndex is
      // overwritten.
      CarouselAimThroughRunway(this, from, index);
    } else {
      jumpGeneration++;
    }
  }
  selectedIndex = index;
  bool wasInteracting = pointerDown || scrolling;
  ResetInteraction(ctx);
  if (changed || wasInteracting || rebased) NotifyChanged(ctx);
}

void CarouselState::SetItemCount(int count, Ctx* ctx) {
  if (count < 0) count = 0;
  if (count == itemCount) return;
  itemCount = count;
  // Keeps the selection valid: no items gives -1, a first item selects 0, and selection 4 with 3
  // items left becomes 2.
  if (count == 0) selectedIndex = -1;
  else if (selectedIndex == -1) selectedIndex = 0;
  else if (selectedIndex > count - 1) selectedIndex = count - 1;
  if (loopActive) {
    scrollOffset = base::PointF{};
    jumpGeneration++;
  }
  // The old boxes no longer match the items. Until SetGeometry supplies new ones there are no snap
  // targets, and navigation falls back to index order.
  slideBounds.Clear();
  loopRunway = loopGap = loopOffset = 0;
  loopReady = loopActive = false;
  // Spacers may still be laid out from the last pass, so the transition lasts until a pass reports
  // them gone.
  loopLayoutTransitioning = spacersRendered;
  pendingLoopMotion = false;
  ResetInteraction(ctx);
  NotifyChanged(ctx);
}

void CarouselState::SetAxis(Axis a, Ctx* ctx) {
  if (a == axis) return;
  axis = a;
  // The scroll and the loop distances were measured along the old axis and mean nothing along the
  // new one.
  scrollOffset = base::PointF{};
  loopRunway = loopGap = loopOffset = 0;
  loopReady = loopActive = false;
  loopLayoutTransitioning = spacersRendered;
  pendingLoopMotion = false;
  ResetInteraction(ctx);
  jumpGeneration++;
  NotifyChanged(ctx);
}

void CarouselState::SetLooping(bool on, Ctx* ctx) {
  if (on == looping) return;
  looping = on;
  // Works from the boxes already known, so a loop can become active at once, but it becomes ready
  // only in a later pass that has spacers.
  UpdateLoopLayout();
  pendingLoopMotion = false;
  ResetInteraction(ctx);
  NotifyChanged(ctx);
}

FocusHandle CarouselState::Focus(Ctx* ctx) {
  // Created on first use, with 0 meaning not yet created; later calls return the same handle.
  if (focusHandle == 0) focusHandle = FocusHandleNew(ctx);
  return focusHandle;
}

void CarouselState::SuppressFocusRing(bool on, Ctx* ctx) {
  if (focusRingSuppressed == on) return;
  focusRingSuppressed = on;
  NotifyChanged(ctx);
}

// --- Loop layout ---

void CarouselState::ShiftScrollCoordinate(f32 d) {
  CarouselAddMain(&scrollOffset, axis, d);
  if (pointerDown) CarouselAddMain(&dragStartOffset, axis, d);
  if (scrolling) CarouselAddMain(&scrollStartOffset, axis, d);
  if (pendingLoopMotion) CarouselAddMain(&pendingLoopTarget, axis, d);
}

// Brings up the loop in two passes. The first records the distances and marks it active; a later
// pass with the same distances and the spacers rendered makes it ready. Slides at 0, 110 and 220,
// each 100 wide, give gap 10, runway 10 + 320 = 330 and loopOffset 340.
void CarouselState::UpdateLoopLayout() {
  int n = slideBounds.len;
  f32 gap = 0, runway = 0;
  if (n >= 2) gap = std::fmax(0.0f, CarouselStart(slideBounds[1], axis) - CarouselEnd(slideBounds[0], axis));
  if (n >= 1)
    runway = std::fmax(0.0f, gap + CarouselEnd(slideBounds[n - 1], axis) - CarouselStart(slideBounds[0], axis));
  // Each slide is drawn once and moves by at most one runway, so the runway must cover the track:
  // 330 can loop in a track of 200 but not in one of 400.
  bool possible = looping && itemCount > 1 && runway > 0 && geometryKnown && runway >= CarouselSize(trackBounds, axis);
  if (possible && loopActive) {
    if (std::fabs(runway - loopRunway) <= kCarouselLoopTolerance &&
        std::fabs(gap - loopGap) <= kCarouselLoopTolerance) {
      if (!loopReady && spacersRendered) {
        // The spacers are now on screen: exchange the slides' displacement for the offset's.
        ShiftScrollCoordinate(-loopOffset);
        loopReady = true;
        jumpGeneration++;
      }
      return;
    }
    // The distances changed under a ready loop. The old loopOffset is taken back out of the
    // scroll, because the loop starts again as not ready, and the gesture is dropped because its
    // start refers to the old layout.
    if (loopReady) {
      CarouselAddMain(&scrollOffset, axis, loopOffset);
      if (pendingLoopMotion) CarouselAddMain(&pendingLoopTarget, axis, loopOffset);
      dragStartPoint = dragStartOffset = base::PointF{};
      dragStartIndex = -1;
      dragDelta = 0;
      dragLocked = pointerDown = false;
      scrollStartOffset = base::PointF{};
      scrollStartIndex = -1;
      scrollDelta = 0;
      scrolling = false;
      pendingLoopMotion = false;
      jumpGeneration++;
    }
  }
  if (possible) {
    loopRunway = runway;
    loopGap = gap;
    loopOffset = gap + runway;
    loopActive = true;
    loopReady = false;
    loopLayoutTransitioning = false;
    return;
  }
  // Leaving a ready loop undoes the shift made when it became ready. This has to happen before
  // loopOffset is zeroed below.
  if (loopActive && loopReady) {
    ShiftScrollCoordinate(loopOffset);
    jumpGeneration++;
  }
  if (loopActive) loopLayoutTransitioning = spacersRendered;
  else if (!spacersRendered) loopLayoutTransitioning = false;
  pendingLoopMotion = false;
  loopRunway = loopGap = loopOffset = 0;
  loopReady = loopActive = false;
}

void CarouselState::NormalizeLoopCoordinate() {
  if (!loopActive || !loopReady || !(loopRunway > 0) || !geometryKnown) return;
  if (itemCount < 1 || itemCount > slideBounds.len) return;
  f32 o = CarouselMain(scrollOffset, axis);
  if (!std::isfinite(o)) return;
  f32 r = loopRunway;
  f32 first = -loopOffset;
  f32 last = CarouselStart(slideBounds[0], axis) - CarouselStart(slideBounds[itemCount - 1], axis) - loopOffset;
  // Whole runways at once: the same result as stepping one runway at a time, in one step.
  f32 shift = 0;
  // Keeps the offset strictly between one runway before the first slide and one after the last.
  // With first -340, last -560 and runway 330, -1000 shifts by (1 + 1) * 330 to -340, and -230
  // shifts by -330 to -560.
  if (o <= first - r) shift = (std::floor((first - r - o) / r) + 1) * r;
  else if (o >= last + r) shift = -(std::floor((o - last - r) / r) + 1) * r;
  if (shift != 0) ShiftScrollCoordinate(shift);
}

// Completes a wrapping move once the animation is within tolerance of the copy: the offset changes
// from, say, -670 to the slide's own -340. The caller must continue from the value in out, which
// is written only when the result is true.
bool CarouselState::SettleLoopMotion(base::PointF animated, base::PointF* out, Ctx* ctx) {
  if (!pendingLoopMotion || selectedIndex < 0) return false;
  if (std::fabs(CarouselMain(animated, axis) - CarouselMain(pendingLoopTarget, axis)) > kCarouselGeometryTolerance) {
    return false;
  }
  pendingLoopMotion = false;
  if (!HasSnapTarget(selectedIndex)) return false;
  CarouselSetMain(&scrollOffset, axis, CarouselMain(SnapTargetFor(selectedIndex), axis));
  jumpGeneration++;
  NotifyChanged(ctx);
  if (out) *out = scrollOffset;
  return true;
}

// --- Geometry ---

bool CarouselState::SetGeometry(Bounds track, Bounds frame, const Bounds* slides, int count, bool spacers) {
  if (count < 0 || (count > 0 && !slides)) return false;
  if (!CarouselUsableBox(track, axis) || !CarouselUsableBox(frame, axis)) return false;
  for (int i = 0; i < count; i++) {
    if (!CarouselFinite(slides[i]) || slides[i].w < 0 || slides[i].h < 0) return false;
  }
  // Everything is checked and copied before the state is touched, so a refused call or a failed
  // Resize leaves the previous geometry whole.
  base::Vec<Bounds> copy;
  if (count > 0 && !copy.Resize(count)) return false;
  for (int i = 0; i < count; i++) copy[i] = slides[i];
  trackBounds = track;
  frameBounds = frame;
  geometryKnown = frameSizeKnown = true;
  slideBounds = std::move(copy);
  spacersRendered = spacers;
  // Reads the boxes and spacersRendered stored above, and must run before the limit below is
  // computed, because becoming ready adds two loopOffsets to it.
  UpdateLoopLayout();
  f32 m = 0;
  if (slideBounds.len > 0) {
    f32 lo = CarouselStart(slideBounds[0], axis), hi = CarouselEnd(slideBounds[0], axis);
    for (const Bounds& b : slideBounds) {
      lo = std::fmin(lo, CarouselStart(b, axis));
      hi = std::fmax(hi, CarouselEnd(b, axis));
    }
    m = std::fmax(0.0f, hi - lo - CarouselSize(trackBounds, axis));
    if (loopActive && loopReady) m += 2 * loopOffset;
  }
  maxOffset = base::PointF{};
  CarouselSetMain(&maxOffset, axis, m);
  return true;
}

bool CarouselState::SetGeometry(Bounds track, const Bounds* slides, int count) {
  // Takes the track as the frame and an active loop as proof of spacers, so a second call with the
  // same boxes makes a loop ready.
  return SetGeometry(track, track, slides, count, loopActive);
}

void CarouselState::IngestPendingGeometry(Ctx* ctx) {
  f32 px = pendingFrameBounds.x, py = pendingFrameBounds.y;
  for (Bounds& b : pendingSlideBounds) {
    // Turns measured positions into ones relative to the frame and free of scroll: frame at 50,
    // scroll -110 and a slide measured at 50 give 110. The boxes must have been measured under the
    // current scrollOffset, and they are changed in place, so each set can be converted only once.
    b.x -= px + scrollOffset.x;
    b.y -= py + scrollOffset.y;
  }
  pendingTrackBounds.x -= px;
  pendingTrackBounds.y -= py;
  pendingFrameBounds.x = pendingFrameBounds.y = 0;
  Bounds frame{0, 0, pendingFrameBounds.w, pendingFrameBounds.h};
  // The spacer flag is part of the comparison, because a pass in which only the spacers appeared
  // must still reach UpdateLoopLayout to make the loop ready.
  bool same = geometryKnown && frameSizeKnown && pendingSpacersRendered == spacersRendered &&
              CarouselNear(trackBounds, pendingTrackBounds) && CarouselNear(frameBounds, frame) &&
              pendingSlideBounds.len == slideBounds.len;
  for (int i = 0; same && i < slideBounds.len; i++) same = CarouselNear(slideBounds[i], pendingSlideBounds[i]);
  if (same) return;
  if (!SetGeometry(pendingTrackBounds, frame, pendingSlideBounds.els, pendingSlideBounds.len, pendingSpacersRendered)) {
    return;
  }
  geometryGeneration++;
  NotifyChanged(ctx);
}

}  // namespace vorn::component
