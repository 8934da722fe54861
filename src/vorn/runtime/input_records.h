#pragma once
// The pointer input records of the kit: what a platform (or a test) hands to
// WindowDispatchInput for every press, release, move, exit, wheel step, touch drag, long press,
// drop, pinch, gesture and touch, and the event records that element listeners receive.
//
//   platform event ── Input* constructor ── WindowDispatchInput ── handler of the kind
//   handler ── hit chain of the last painted frame ── element listeners (copies of the event)
//
// Records are plain values. Strings inside a drop record belong to the caller; the dispatcher
// copies what it keeps.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/modifiers.h"

namespace vorn {

struct Window;

enum MouseButton : u8 { MouseLeft = 0, MouseRight = 1, MouseMiddle = 2 };

// Moved is also the phase of every wheel step that belongs to no gesture.
enum TouchPhase : u8 { TouchBegan = 0, TouchMoved = 1, TouchEnded = 2, TouchCancelled = 3 };

inline bool TouchPhaseFinished(u8 phase) { return phase == TouchEnded || phase == TouchCancelled; }

enum FileDropPhase : u8 { DropEntered = 0, DropMovedOver = 1, DropDropped = 2, DropExited = 3 };

enum DispatchPhase : u8 { PhaseCapture = 0, PhaseBubble = 1 };

enum InputKind : u8 {
  InputKindMouseDown = 0,
  InputKindMouseUp = 1,
  InputKindMouseMove = 2,
  InputKindMouseExited = 3,
  InputKindScrollWheel = 4,
  InputKindTouchDrag = 5,
  InputKindLongPress = 6,
  InputKindDrop = 7,
  InputKindPinch = 8,
  InputKindGesture = 9,
  InputKindTouch = 10,
};

// A press or a release. The element bounds are zero from the platform; the dispatcher fills
// them with the bounds of the element whose listener it calls, and sets the phase per call.
struct MouseButtonEvent {
  u8 button;  // MouseButton
  f32 x, y;
  f32 elementX, elementY, elementW, elementH;
  Modifiers modifiers;
  int clickCount;
  u8 phase;                 // DispatchPhase
  bool passThrough;         // free for listeners; the dispatcher never reads it
  bool keepNativeSurfaces;  // a press that native surfaces are not told of
};
using MouseDownEvent = MouseButtonEvent;
using MouseUpEvent = MouseButtonEvent;

struct MouseMoveEvent {
  f32 x, y;
  f32 elementX, elementY, elementW, elementH;
  bool buttonHeld;
  u8 button;
  Modifiers modifiers;
  u8 extra;
};

struct MouseExitEvent {
  f32 x, y;
  bool buttonHeld;
  u8 button;
  Modifiers modifiers;
};

struct ScrollWheelEvent {
  f32 x, y;
  f32 dx, dy;  // points
  bool precise;
  Modifiers modifiers;
  u8 phase;      // TouchPhase
  u8 propagate;  // set before each listener; a listener that consumes the step clears it
};

// Touch drags and long presses share one layout. The element bounds are zero from the touch
// host and filled with the handling element's bounds when an element handler receives it.
struct TouchDragEvent {
  u8 phase;  // TouchPhase
  base::PointF start;
  base::PointF current;
  Bounds element;
};
using LongPressEvent = TouchDragEvent;

// A drop from another application: a file drop fills only the paths (one per line), a text drop
// only the text and the URL.
struct DropRecord {
  u8 phase;  // FileDropPhase
  f32 x, y;
  base::Str paths;
  base::Str text;
  base::Str url;
};

struct PinchEvent {
  f32 x, y;
  f32 scale;  // the platform's magnification step
  Modifiers modifiers;
  u8 phase;
  u8 propagate;
};

enum GestureKind : u8 { GesturePan = 0 };

struct GestureEvent {
  u8 kind;
  u8 phase;
  f32 x, y;
  f32 dx, dy;
  f32 values[4];  // further values of the gesture, copied to listeners as they came
  Modifiers modifiers;
  u8 propagate;
};

struct TouchEvent {
  u8 phase;
  u32 touchId;
  f32 x, y;
  bool stylus;
  bool eraser;
  bool pen;  // set by the pen adapter for every contact it reports
  Modifiers modifiers;
  u8 propagate;
};

// One platform input: a kind byte and the record of that kind.
struct PlatformInput {
  u8 kind;
  union Record {
    MouseButtonEvent mouse;
    MouseMoveEvent move;
    MouseExitEvent exit;
    ScrollWheelEvent wheel;
    TouchDragEvent drag;
    DropRecord drop;
    PinchEvent pinch;
    GestureEvent gesture;
    TouchEvent touch;
    Record();
  } r;
};

// --- Events delivered to element listeners ---

struct ClickEvent {
  f32 x, y;
  u8 button;
  int id;
  Bounds element;
  int clickCount;
  Modifiers modifiers;
  bool keyboard;  // false for pointer clicks
  int extra;
};

struct HoverEvent {
  bool hovered;
};

// The drag of the pressed element: the values its drag source declared.
struct ElementDrag {
  base::Str kind;
  int value;
  void* payload;
};

struct DragMoveEvent {
  ElementDrag drag;
  MouseMoveEvent move;
  Bounds element;
};

struct DropEvent {
  ElementDrag drag;
  base::PointF at;
  Bounds target;
  base::Str paths, text, url;  // from another application only
};

// Element id, vertical offset, horizontal offset.
struct ScrollEvent {
  int id;
  f32 offsetY;
  f32 offsetX;
};

// --- Constructors ---

PlatformInput InputMouseDown(u8 button, f32 x, f32 y, Modifiers mods, int clickCount, bool passThrough);
PlatformInput InputMouseUp(u8 button, f32 x, f32 y, Modifiers mods, int clickCount);
PlatformInput InputMouseMove(f32 x, f32 y, bool buttonHeld, u8 button, Modifiers mods);
PlatformInput InputMouseExited(f32 x, f32 y, bool buttonHeld, u8 button, Modifiers mods);
PlatformInput InputScrollWheel(f32 x, f32 y, f32 dx, f32 dy, bool precise, Modifiers mods, u8 phase);
PlatformInput InputTouchDrag(u8 phase, base::PointF start, base::PointF current);
PlatformInput InputLongPress(u8 phase, base::PointF start, base::PointF current);
PlatformInput InputFileDrop(u8 phase, f32 x, f32 y, base::Str paths);
PlatformInput InputTextDrop(u8 phase, f32 x, f32 y, base::Str text, base::Str url);
PlatformInput InputPinch(f32 x, f32 y, f32 scale, Modifiers mods, u8 phase);
PlatformInput InputGesture(const GestureEvent& gesture);
PlatformInput InputTouch(const TouchEvent& touch);

// Dispatches one record to the handler of its kind; a null window or record, or an unknown
// kind, does nothing. Main thread only.
void WindowDispatchInput(Window* w, const PlatformInput* input);

}  // namespace vorn
