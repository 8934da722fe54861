#pragma once
// The carousel's lasting state: the selection, the slide track's scroll offset, the geometry the
// last painted frame measured, the gesture in progress and the endless-loop layout. The carousel
// components render from it, hand back what layout measured and route input to its handlers.
//
//   commands (SelectNext, SetItemCount ...) ── interaction reset ── SelectIndexWithWrap ── emit + notify
//   paint ── pending geometry ── IngestPendingGeometry ── SetGeometry ── UpdateLoopLayout
//   input ── OnPointerDown/Move/Up, OnWheel, OnAction ── gestures ── FinishSnapshot ── selection path
//   28 ms window timers ── OnScrollSettle / OnIgnoredScrollRecovery / OnWheelBurstEnd (generation-checked)
//
// Timers and handlers reach the state only through its entity, so a carousel dropped with a timer
// armed is never touched again; each timer also carries the generation it was armed with and does
// nothing once newer input has moved the generation on.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {
struct TickEvent;
}

namespace vorn::component {

// Emitted to the state entity's subscribers when a gesture or a selection command selects another
// slide (never for SetSelectedIndex).
struct CarouselEvent {
  int index = -1;
};

struct CarouselState {
  EntityId self = kNoEntity;
  int itemCount = 0;
  int selectedIndex = -1;
  Axis axis = AxisX;
  bool looping = false;
  base::PointF scrollOffset;      // 0 at the start, negative further on
  base::PointF maxOffset;         // main-axis component only
  Bounds trackBounds;             // relative to the frame
  Bounds frameBounds;             // origin 0, 0 and the frame's size
  base::Vec<Bounds> slideBounds;  // track coordinates, one per rendered slide
  bool geometryKnown = false;
  bool frameSizeKnown = false;

  // Drag.
  base::PointF dragStartPoint;
  base::PointF dragStartOffset;
  int dragStartIndex = -1;
  f32 dragDelta = 0;  // last main-axis delta
  bool dragLocked = false;
  bool pointerDown = false;

  // Scroll.
  base::PointF scrollStartOffset;
  int scrollStartIndex = -1;
  f32 scrollDelta = 0;  // accumulated main-axis delta
  bool scrolling = false;
  bool ignoringScroll = false;
  int scrollGeneration = 0;
  bool dragAbandonedToCrossAxis = false;

  // Raising either makes the rendered offset jump instead of gliding.
  int jumpGeneration = 0;
  int geometryGeneration = 0;

  // Loop layout: runway R, gap G, loop offset L = G + R.
  f32 loopRunway = 0;
  f32 loopGap = 0;
  f32 loopOffset = 0;
  bool loopReady = false;
  bool loopActive = false;
  bool spacersRendered = false;
  bool loopLayoutTransitioning = false;

  base::PointF pendingLoopTarget;
  bool pendingLoopMotion = false;

  bool wheelBurstActive = false;
  int wheelBurstGeneration = 0;

  FocusHandle focusHandle = 0;
  bool focusRingSuppressed = false;

  u8 gestureAxis = 0;  // 0 x, 1 y
  bool gestureAxisDecided = false;

  // Written by layout during the frame, in painted (window) coordinates.
  base::Vec<Bounds> pendingSlideBounds;
  Bounds pendingTrackBounds;
  Bounds pendingFrameBounds;
  bool pendingSpacersRendered = false;

  // --- Creation ---
  static CarouselState New(int count);
  CarouselState& WithSelectedIndex(int index);
  CarouselState& WithAxis(Axis a);
  CarouselState& WithLooping(bool on);

  // --- Queries ---
  bool HasPrevious() const;
  bool HasNext() const;
  bool IsInteracting() const;
  bool IsPointerDragLocked() const;
  base::SizeF FrameSize() const;
  f32 LoopRunway() const;
  bool IsLoopLayoutTransitioning() const;
  bool HasSnapTarget(int index) const;
  base::PointF SnapTargetFor(int index) const;
  bool HasMotionTargetFor(int index) const;
  base::PointF MotionTargetFor(int index) const;
  base::PointF LoopItemOffset(int index) const;
  int NearestIndex(base::PointF offset) const;
  // The next slide to select stepping from current; -1 when there is none.
  int NavigationIndex(int current, bool forward) const;
  // Whether a move from one index to another goes round the end of a looping carousel.
  bool MoveWraps(int from, int to) const;

  // --- Commands (a null context neither notifies nor arms timers) ---
  void SetSelectedIndex(int index, Ctx* ctx);
  void SetItemCount(int count, Ctx* ctx);
  void SetAxis(Axis a, Ctx* ctx);
  void SetLooping(bool on, Ctx* ctx);
  bool SelectIndex(int index, Ctx* ctx);
  bool SelectPrevious(Ctx* ctx);
  bool SelectNext(Ctx* ctx);
  bool SelectFirst(Ctx* ctx);
  bool SelectLast(Ctx* ctx);
  bool SelectStep(bool forward, Ctx* ctx);
  bool SelectIndexWithWrap(int index, bool wraps, Ctx* ctx);
  FocusHandle Focus(Ctx* ctx);
  void SuppressFocusRing(bool on, Ctx* ctx);

  // --- Geometry ---
  // False (and nothing changes) for geometry that is not finite, a track or frame without a
  // positive main-axis size, or a slide of negative size.
  bool SetGeometry(Bounds track, Bounds frame, const Bounds* slides, int count, bool spacers);
  bool SetGeometry(Bounds track, const Bounds* slides, int count);
  void IngestPendingGeometry(Ctx* ctx);
  void NormalizeLoopCoordinate();
  bool SettleLoopMotion(base::PointF animated, base::PointF* out, Ctx* ctx);
  void UpdateLoopLayout();
  void ShiftScrollCoordinate(f32 d);
  bool RebasePendingLoopMotion();
  f32 MaxSnapOffsetMain() const;

  // --- Interaction ---
  void ResetInteraction(Ctx* ctx);
  void ResetIfInteracting(Ctx* ctx);
  void NotifyChanged(Ctx* ctx);

  // --- Gestures ---
  bool BeginDrag(base::PointF point, Ctx* ctx);
  bool UpdateDrag(base::PointF point, Ctx* ctx);
  void FinishDrag(Ctx* ctx);
  void FinishSnapshot(int startIndex, base::PointF startOffset, f32 delta, Ctx* ctx);
  bool HandleScrollDelta(Axis a, f32 delta, TouchPhase phase, Ctx* ctx);
  bool HandleWheelStep(Axis a, f32 delta, Ctx* ctx);
  void FinishScroll(bool cancel, Ctx* ctx);
  void DeferScrollToAncestor(Ctx* ctx);

  // --- Handlers bound to the state entity ---
  static void OnAction(CarouselState* s, Ctx* ctx, const ActionEvent* e);
  static void OnPrevious(CarouselState* s, Ctx* ctx, const ClickEvent* e);
  static void OnNext(CarouselState* s, Ctx* ctx, const ClickEvent* e);
  static void OnSelect(CarouselState* s, Ctx* ctx, const ClickEvent* e, u64 index);
  static void OnPointerDown(CarouselState* s, Ctx* ctx, const MouseDownEvent* e);
  static void OnPointerMove(CarouselState* s, Ctx* ctx, const DragMoveEvent* e);
  static void OnPointerUp(CarouselState* s, Ctx* ctx, const MouseUpEvent* e);
  static void OnWheel(CarouselState* s, Ctx* ctx, const ScrollWheelEvent* e);
  static void OnRootMouseDown(CarouselState* s, Ctx* ctx, const MouseDownEvent* e);
  static void OnScrollSettle(CarouselState* s, Ctx* ctx, const TickEvent* e, u64 generation);
  static void OnIgnoredScrollRecovery(CarouselState* s, Ctx* ctx, const TickEvent* e, u64 generation);
  static void OnWheelBurstEnd(CarouselState* s, Ctx* ctx, const TickEvent* e, u64 generation);

  // Arms a one-shot 28 ms timer bound to the state's entity; false without a window or entity.
  bool ArmTimer(Ctx* ctx, void (*handler)(CarouselState*, Ctx*, const TickEvent*, u64), int generation);
  // Raises the scroll generation and arms the ignore-recovery timer with it, setting ignoring;
  // without a timer host ignoring is cleared.
  void EnterIgnoring(Ctx* ctx);
};

// The maximum scroll offset (a positive distance along the main axis).
f32 MaxSnapOffset(const CarouselState& s);

// Creates the state entity as New(count) would and writes the entity into its self field.
Entity<CarouselState> CarouselStateNew(App* app, int count);

// The six selection keys in the "Carousel" key context, once per keymap generation.
void CarouselInitKeys();

}  // namespace vorn::component
