#pragma once
// The pointer state a window keeps between input events: the press being dispatched and its
// click counting, the element drag and an external drag, the scrollbar thumb drag with its
// pending (coalesced) scroll event, the wheel axis locks, touch captures, the gesture anchor, the
// touch drags of sliders and selection handles, and the touch host's undecided touch.
//
// Pointer fields that other runtime parts read (last pointer position, held buttons, modifiers,
// the drag flags, the long-press deadline) stay in the window record itself.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

struct InputState;
struct SliderState;

// The axis lock of one trackpad gesture: locked axis (1 vertical, 0 horizontal) and active.
struct OngoingScroll {
  u8 axis = 1;
  bool active = false;
  // Zeroes the component of the axis not locked, in place.
  void Filter(base::PointF* delta, u8 phase);
};

// The lock of one filtered wheel axis of one scroll area.
struct AxisLock {
  int areaId = 0;
  OngoingScroll lock;
};

inline constexpr int kTouchCaptureSlots = 10;

struct TouchCapture {
  u32 touchId = 0;
  Listener listener;  // empty: the slot is free
};

// Touch host states.
enum TouchHostState : u8 {
  TouchIdle = 0,
  TouchUndecided = 1,
  TouchLongPressing = 2,
  TouchScrolling = 3,
  TouchDraggingScrollbar = 4,
  TouchDraggingHandle = 5,
  TouchDraggingSlider = 6,
};

struct PointerState {
  // --- Press being dispatched ---
  bool inside = false;
  int hoveredId = 0;
  bool keyboardMode = false;  // set by key input; pointer input leaves it
  int pressedId = 0;
  u8 pressedButton = MouseLeft;
  base::PointF pressPos;
  int pressClickCount = 1;
  Modifiers pressModifiers;
  bool clickArmed = false;
  bool dragMoved = false;
  int auxPressId = 0;
  u8 auxButton = MouseLeft;
  bool stopPropagation = false;
  bool defaultPrevented = false;
  bool focusTaken = false;
  int focusBeforePress = 0;             // the window's focused id as the press began
  Bounds tooltipSuppress{0, 0, -1, 0};  // width -1: none
  bool tooltipRequested = false;
  // The rectangle of the tip-only element hovered (width -1: none): such elements have no id,
  // so moving between two of them, or onto one inside the hovered element, changes only this.
  Bounds tipOnlyHovered{0, 0, -1, 0};
  bool overPointerPainter = false;  // the last move was over a PaintFollowsPointer painter

  // --- Click counting ---
  double lastPressTime = 0;
  base::PointF lastPressPos;
  u8 lastButton = MouseLeft;
  int clickCount = 0;

  // --- Element drag and external drag ---
  ElementDrag drag{};  // kind null: no drag
  bool externalDrag = false;
  base::Str externalPaths{}, externalText{}, externalUrl{};  // heap copies

  // --- Scrollbar thumb drag and the pending scroll event ---
  bool scrollbarDragging = false;
  u8 scrollbarAxis = 0;  // 1 horizontal
  int scrollbarAreaId = 0;
  f32 scrollbarGrab = 0;
  InputState* scrollbarState = nullptr;
  Listener pendingScrollListener;
  ScrollEvent pendingScroll{};
  double lastScrollFlush = 0;
  AxisLock axisLocks[2];  // [0] horizontal, [1] vertical

  // --- Touch dispatch ---
  TouchCapture captures[kTouchCaptureSlots];
  bool gestureActive = false;
  base::PointF gestureAnchor;
  bool touchScrollbar = false;
  bool inputHandle = false;
  bool touchOrigin = false;
  SliderState* touchSlider = nullptr;
  u8 touchSliderAxis = 0;
  bool touchSliderGrab = false;
  InputState* longPressInput = nullptr;
  bool longPressSelection = false;

  // --- Touch host (state, start point and time are the window's long-press fields) ---
  base::PointF touchLast;
};

}  // namespace vorn
