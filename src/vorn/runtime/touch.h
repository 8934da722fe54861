#pragma once
// Touch input of a window: the handlers' helpers for touch drags and long presses, touch
// captures by element listeners, the gesture anchor, two-finger zoom steps, the pen adapter,
// the touch side of the window text selection, and the touch host that turns raw touches into
// input records (long press, handle drag, scrollbar drag, slider drag or precise scroll).
//
//   raw touch ── WindowTouchBegin/Move/End/Cancel ── WindowDispatchInput(touch drag | long press | wheel)
//   pen contact ── PenContactCore ── WindowDispatchInput(touch) ── capture slot of the touch id

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/pointer_state.h"

namespace vorn {

struct Window;
struct App;
struct HitRect;

// --- Captures and gestures ---

TouchCapture* TouchCaptureFind(Window* w, u32 touchId);
bool WindowTouchKept(Window* w, u32 touchId);
void WindowGestureBegin(Window* w, f32 x, f32 y);
void WindowGestureEnd(Window* w);
bool WindowWantsGestures(Window* w, f32 x, f32 y);

struct TouchZoom {
  f32 startDistance = 0;
  f32 lastDistance = 0;
};
// The zoom step of a two-finger distance: 0 at the start, then the change relative to the start.
f32 TouchZoomDelta(TouchZoom* zoom, f32 distance, u8 phase);

// --- Pens ---

enum PenTool : u8 { PenToolNone = 0, PenToolPen = 1, PenToolEraser = 2 };

struct PenContact {
  bool tipArmed = false;
  bool eraser = false;
  bool active = false;
  u32 touchId = 0;
  u32 expectedPointer = 0;
};

PenTool PenToolOf(base::Str deviceName, bool isMouse, bool isPen);
// True when the text holds the word (lower case) as a whole word of ASCII letters and digits.
bool HasWordNoCase(base::Str text, base::Str word);
void PenContactTip(PenContact* contact, u32 touchId, bool eraser, u32 pointerId);
// Turns a pen step into a touch record; true while the contact is tracked.
bool PenContactCore(Window* w, PenContact* contact, u8 phase, u32 pointerId, f32 x, f32 y, Modifiers mods);

// --- Sliders under touch ---

void SliderTouchDrag(Window* w, const TouchDragEvent& drag, bool allowStart);
// The hit rectangle of the last frame that carries slider state under the point (the topmost
// element or its nearest ancestor with one), or null.
const HitRect* SliderHitAt(Window* w, base::PointF point);

// --- Touch side of the window text selection ---

enum SelectionEdge : u8 { SelectionStart = 0, SelectionEnd = 1 };

// What the handles and the edit menu of a touch selection look like: each handle's caret
// rectangle, which handle is dragged, which handles are visible and whether the menu is open.
struct TouchSelectionSnapshot {
  Bounds start_handle;
  Bounds end_handle;
  SelectionEdge dragging_edge = SelectionStart;
  bool start_visible = false;
  bool end_visible = false;
  bool menu_open = false;
  bool dragging = false;

  // Both handles visible, the menu closed, nothing dragged.
  static TouchSelectionSnapshot New(Bounds start_handle, Bounds end_handle);
  TouchSelectionSnapshot WithEdgeVisible(SelectionEdge edge, bool visible) const;
  TouchSelectionSnapshot WithMenuOpen(bool open) const;
  TouchSelectionSnapshot WithDragging(SelectionEdge edge) const;
  TouchSelectionSnapshot WithoutDragging() const;
  // The union of the visible handle boxes; false when neither is visible.
  bool BoundsOfVisible(Bounds* out) const;

  bool IsEdgeVisible(u8 edge) const { return edge == SelectionStart ? start_visible : end_visible; }
  Bounds Edge(u8 edge) const { return edge == SelectionStart ? start_handle : end_handle; }
  // Both ends at one place: a caret, which shows no handles.
  bool IsEmpty() const {
    return start_handle.x == end_handle.x && start_handle.y == end_handle.y && start_handle.w == end_handle.w &&
           start_handle.h == end_handle.h;
  }
};

// The caret rectangle overlaps the view vertically and its x lies within the view's horizontal
// extent, edges included.
bool TouchCaretInView(Bounds caret, Bounds view);

// The caret line of a handle: (x, y, 0, height).
Bounds TouchCaretLineBox(base::PointF point, float height);

// The knob's radius (a 10-point circle) and the stem's width, in points: the geometry below and
// the painter share them.
inline constexpr f32 kTouchKnobRadius = 5;
inline constexpr f32 kTouchStemWidth = 2;

struct TouchHandle {
  // The touch area of a handle: 44 points wide around its x; the start handle reaches 12
  // points above its top, the end handle 12 points below its bottom.
  static base::RectF HitBounds(u8 edge, Bounds handle);
  // The stem along a caret line: 2 points wide, centred on its x.
  static Bounds BarBounds(Bounds caretLine);
  // The 10-point knob: above the line at the start, below it at the end.
  static Bounds KnobBounds(SelectionEdge edge, Bounds caretLine);
};

// A handle drag keeps the offset between the finger and the handle's centre it started with.
struct TouchEdgeDrag {
  SelectionEdge edge = SelectionStart;
  f32 offset_x = 0;  // the handle's centre minus the pointer at the start of the drag
  f32 offset_y = 0;

  static TouchEdgeDrag Begin(SelectionEdge edge, Bounds handle, base::PointF pointer);
  TouchEdgeDrag WithEdge(SelectionEdge other) const {
    TouchEdgeDrag d = *this;
    d.edge = other;
    return d;
  }
  base::PointF TextPosition(base::PointF point) const { return base::PointF{point.x + offset_x, point.y + offset_y}; }
};

bool RectFContains(const base::RectF& r, base::PointF p);
bool WindowSelectionTouchSnapshot(Window* w, TouchSelectionSnapshot* out);
void WindowSelectionBeginTouchEdgeDrag(Window* w, u8 edge, Bounds handle, base::PointF point);
void WindowSelectionDrag(Window* w, f32 x, f32 y);
void WindowSelectionRelease(Window* w);
bool WindowSelectionHas(Window* w);
// Records where the touch edit menu is, so that presses inside it keep the selection; nothing
// without a window.
void WindowSelectionRegisterTouchUi(Window* w, Bounds area);
// Selects the whole text of the participant that holds the touch selection (the anchor's owner);
// nothing without a selection.
void WindowSelectionSelectAllTouched(Window* w);

// --- Long press ---

// Offers a began long press to the hit chain under its start point; true when a handler
// stopped it.
bool ElementLongPress(Window* w, const LongPressEvent& press);
// Selects the word under the point as a double click would and shows the touch handles; true
// when the window now holds a selection.
bool WindowSelectionLongPressStart(Window* w, f32 x, f32 y);

// --- Touch host ---

void WindowTouchBegin(Window* w, f32 x, f32 y);
void WindowTouchMove(Window* w, f32 x, f32 y);
void WindowTouchEnd(Window* w, f32 x, f32 y);
void WindowTouchCancel(Window* w);
// Fires a pending long press once 0.5 s have passed since the touch began.
void WindowTouchPoll(Window* w, double now);
void TouchHostEmitDrag(Window* w, u8 phase, base::PointF point);
void TouchHostEmitScroll(Window* w, u8 phase, base::PointF from, base::PointF to);

}  // namespace vorn
