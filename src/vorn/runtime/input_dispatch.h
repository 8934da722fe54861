#pragma once
// Pointer input dispatch of the kit runtime: the handlers behind WindowDispatchInput, the hit
// chain they share, and the synthetic inputs that timers, activation and autoscroll hand in.
//
//   WindowDispatchInput ── press/release/move/exit (mouse_*.cpp) ── drop (drop_*.cpp)
//                      ├── wheel (scroll_wheel.cpp) ── scroll areas, scrollbars (scrollbar.cpp)
//                      └── touch drag, long press, pinch, gesture, touch (touch_*.cpp)
//   every handler reads the hit rectangles, scroll areas and inputs of the last painted frame.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

struct Window;
struct Ctx;
struct PaintCtx;
struct HitRect;

// --- The hit chain of the last painted frame ---

// Left and top edges inside, right and bottom edges outside.
inline bool BoundsContain(const Bounds& b, f32 x, f32 y) {
  return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h;
}
// The index of the last recorded hit rectangle containing the point, or -1. Rectangles recorded
// only for their tips are passed over.
int HitTopmostAt(const PaintCtx* pc, f32 x, f32 y);
// The rectangle whose tip shows at the point: the last one containing it when that has a tip
// (one recorded only for its tip included); -1 when that one has none.
int HitTipAt(const PaintCtx* pc, f32 x, f32 y);
// The topmost rectangle at the point and its ancestors, topmost first; returns the count.
int HitChainAt(const PaintCtx* pc, f32 x, f32 y, int* chain, int cap);
// The ancestors of one rectangle, itself first.
int HitChainFrom(const PaintCtx* pc, int index, int* chain, int cap);
inline constexpr int kHitChainMax = 256;
// A press or release as one element's listener gets it: the phase and the element's bounds set.
MouseButtonEvent ButtonEventForElement(MouseButtonEvent e, const HitRect& r, u8 phase);
// The rectangle of the pressed element (the last painted with its id), or -1.
int HitPressedRect(Window* w);

// --- Handlers by kind ---

void DispatchMousePress(Window* w, const MouseDownEvent& press);
void DispatchMouseDownChain(Window* w, f32 x, f32 y, const MouseDownEvent& press);
void DispatchMouseDownOut(Window* w, const MouseDownEvent& press);
// cancel: the press ended without a real release; no clicks, drops or mouse-up listeners.
void DispatchMouseUp(Window* w, const MouseUpEvent& release, bool cancel);
// True when a scrollbar drag consumed the move.
bool DispatchMouseMove(Window* w, const MouseMoveEvent& move);
void DispatchMouseExit(Window* w, const MouseExitEvent& exit);
void DispatchDrop(Window* w, const DropRecord& drop);
bool DispatchScrollWheel(Window* w, const ScrollWheelEvent& wheel);
void DispatchTouchDrag(Window* w, const TouchDragEvent& drag);
void DispatchLongPress(Window* w, const LongPressEvent& press);
void DispatchPinch(Window* w, const PinchEvent& pinch);
void DispatchGesture(Window* w, const GestureEvent& gesture);
void DispatchTouch(Window* w, const TouchEvent& touch);

// --- Clicks and propagation ---

// The click count of a new press; the platform calls it before building the press record.
int WindowClickCount(Window* w, f32 x, f32 y, u8 button);
// The current count, at least 1 (1 for a null window).
int WindowCurrentClickCount(Window* w);
// The window-chrome id of the topmost hit rectangle under the point: -4 drag region, -3 close,
// -2 zoom, -1 minimise; 0 for anything else, and for a drag region over a scrollbar.
int WindowChromeHit(Window* w, f32 x, f32 y);
// The double-click interval in whole milliseconds, as the platform's setting gives it.
int PlatDoubleClickMs();
// Fed by the platform backend from its setting; values of 0 or less restore the default.
void PlatSetDoubleClickMs(int ms);
void WindowStopPropagation(Ctx* ctx);
void WindowPreventDefault(Ctx* ctx);
bool WindowDefaultPrevented(Window* w);
bool WindowKeepsTextSelectionAt(Window* w, f32 x, f32 y);
bool WindowSelectionTouchUiContains(Window* w, f32 x, f32 y);
// Frees the heap copies an external drag keeps.
void PointerStateFree(Window* w);

// --- Synthetic inputs of timers, activation and autoscroll ---

// Fires the long press of the touch held at a window point (the touch host's start point).
void WindowDispatchLongPress(Window* w, base::PointF at);
// A precise scroll-wheel step at a window point (autoscroll of a text selection drag).
void WindowDispatchScrollWheel(Window* w, base::PointF at, float dx, float dy);
// A release of a button at a window point: the button is no longer held, and the window-level
// mouse-up listener sees it. A click count below 1 counts as 1.
void WindowDispatchMouseUp(Window* w, float x, float y, int button, int clickCount, bool cancelled);
// A cancelled release of the held button at the last pointer position.
void WindowDispatchCancelledMouseUp(Window* w);
// Forgets the keymap's pending chords.
void KeymapClearPending();

}  // namespace vorn
