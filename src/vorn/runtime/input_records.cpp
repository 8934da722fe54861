// Constructors of the platform input records. Every constructor zero-fills the record and sets
// the shared tail as a mouse record has it (click count 1, bubble phase) before writing its own
// fields, so a record built for one kind never carries stale bytes of another.

#include <cstring>

#include "vorn/runtime/input_records.h"

namespace vorn {

// Zeroing through the union's own address covers its largest member, whichever one is used later.
// Zero is also a real phase (TouchBegan, DropEntered, PhaseCapture), so constructors must set the
// phase explicitly.
PlatformInput::Record::Record() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

namespace {

PlatformInput Blank(u8 kind) {
  PlatformInput in;
  in.kind = kind;
  // These two values share storage with every other record, so a constructor of another kind has
  // to write all its fields; one left out could show part of them instead of zero.
  in.r.mouse.clickCount = 1;
  in.r.mouse.phase = PhaseBubble;
  return in;
}

// The click count replaces the default of 1 and is not clamped here; WindowDispatchMouseUp raises
// counts below 1 before calling. The element bounds stay zero.
PlatformInput Button(u8 kind, u8 button, f32 x, f32 y, Modifiers mods, int clickCount) {
  PlatformInput in = Blank(kind);
  in.r.mouse.button = button;
  in.r.mouse.x = x;
  in.r.mouse.y = y;
  in.r.mouse.modifiers = mods;
  in.r.mouse.clickCount = clickCount;
  return in;
}

PlatformInput Drag(u8 kind, u8 phase, base::PointF start, base::PointF current) {
  PlatformInput in = Blank(kind);
  // The values follow the field order of TouchDragEvent, so reordering that struct changes their
  // meaning here.
  in.r.drag = TouchDragEvent{phase, start, current, Bounds{}};
  return in;
}

PlatformInput Drop(u8 phase, f32 x, f32 y, base::Str paths, base::Str text, base::Str url) {
  PlatformInput in = Blank(InputKindDrop);
  in.r.drop.phase = phase;
  in.r.drop.x = x;
  in.r.drop.y = y;
  // The strings are stored as given, so the caller must keep their text alive until the dispatch
  // returns.
  in.r.drop.paths = paths;
  in.r.drop.text = text;
  in.r.drop.url = url;
  return in;
}

}  // namespace

PlatformInput InputMouseDown(u8 button, f32 x, f32 y, Modifiers mods, int clickCount, bool passThrough) {
  PlatformInput in = Button(InputKindMouseDown, button, x, y, mods, clickCount);
  in.r.mouse.passThrough = passThrough;
  return in;
}

PlatformInput InputMouseUp(u8 button, f32 x, f32 y, Modifiers mods, int clickCount) {
  return Button(InputKindMouseUp, button, x, y, mods, clickCount);
}

PlatformInput InputMouseMove(f32 x, f32 y, bool buttonHeld, u8 button, Modifiers mods) {
  PlatformInput in = Blank(InputKindMouseMove);
  // The four zeros are the element bounds and the last one is the extra field.
  in.r.move = MouseMoveEvent{x, y, 0, 0, 0, 0, buttonHeld, button, mods, 0};
  return in;
}

PlatformInput InputMouseExited(f32 x, f32 y, bool buttonHeld, u8 button, Modifiers mods) {
  PlatformInput in = Blank(InputKindMouseExited);
  in.r.exit = MouseExitEvent{x, y, buttonHeld, button, mods};
  return in;
}

PlatformInput InputScrollWheel(f32 x, f32 y, f32 dx, f32 dy, bool precise, Modifiers mods, u8 phase) {
  PlatformInput in = Blank(InputKindScrollWheel);
  // The trailing 1 sets propagate, so the step starts out as not consumed.
  in.r.wheel = ScrollWheelEvent{x, y, dx, dy, precise, mods, phase, 1};
  return in;
}

PlatformInput InputTouchDrag(u8 phase, base::PointF start, base::PointF current) {
  return Drag(InputKindTouchDrag, phase, start, current);
}

PlatformInput InputLongPress(u8 phase, base::PointF start, base::PointF current) {
  return Drag(InputKindLongPress, phase, start, current);
}

PlatformInput InputFileDrop(u8 phase, f32 x, f32 y, base::Str paths) {
  // Empty text and URL mark this as a file drop; InputTextDrop leaves the paths empty instead.
  return Drop(phase, x, y, paths, base::Str(), base::Str());
}

PlatformInput InputTextDrop(u8 phase, f32 x, f32 y, base::Str text, base::Str url) {
  return Drop(phase, x, y, base::Str(), text, url);
}

PlatformInput InputPinch(f32 x, f32 y, f32 scale, Modifiers mods, u8 phase) {
  PlatformInput in = Blank(InputKindPinch);
  in.r.pinch = PinchEvent{x, y, scale, mods, phase, 1};
  return in;
}

PlatformInput InputGesture(const GestureEvent& gesture) {
  PlatformInput in = Blank(InputKindGesture);
  // The whole record is copied, propagate included, so unlike a pinch or wheel step its starting
  // value is the caller's choice.
  in.r.gesture = gesture;
  return in;
}

PlatformInput InputTouch(const TouchEvent& touch) {
  PlatformInput in = Blank(InputKindTouch);
  // As with gestures, phase and propagate come from the caller unchanged.
  in.r.touch = touch;
  return in;
}

}  // namespace vorn
