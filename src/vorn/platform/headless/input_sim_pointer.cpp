// Pointer simulation on headless windows: each call builds the platform input record a platform
// layer would produce, dispatches it through the window's input dispatcher and lets the
// application settle. A simulated scroll is precise and moving; a click is a press and a release
// of the left button at one point, each settled.

#include "vorn/platform/headless/input_sim.h"

#include "vorn/runtime/input_records.h"

namespace vorn {

void TestDispatchInputRaw(Window* w, const PlatformInput& input) {
  if (w) WindowDispatchInput(w, &input);
}

void Simulate(Window* w, const PlatformInput& input) {
  if (!w) return;
  WindowDispatchInput(w, &input);
  TestSettle(w);
}

void TestSimulateMouseMove(Window* w, base::PointF at, bool buttonHeld, u8 button, Modifiers mods) {
  Simulate(w, InputMouseMove(at.x, at.y, buttonHeld, button, mods));
}

void TestSimulateMouseDown(Window* w, base::PointF at, u8 button, Modifiers mods, int clickCount) {
  Simulate(w, InputMouseDown(button, at.x, at.y, mods, clickCount, false));
}

void TestSimulateMouseUp(Window* w, base::PointF at, u8 button, Modifiers mods, int clickCount) {
  Simulate(w, InputMouseUp(button, at.x, at.y, mods, clickCount));
}

void TestSimulateScrollWheel(Window* w, base::PointF at, base::PointF delta, Modifiers mods) {
  Simulate(w, InputScrollWheel(at.x, at.y, delta.x, delta.y, true, mods, TouchMoved));
}

void TestSimulatePinch(Window* w, base::PointF at, float magnification, u8 phase, Modifiers mods) {
  Simulate(w, InputPinch(at.x, at.y, magnification, mods, phase));
}

void TestSimulateGesture(Window* w, const GestureEvent& gesture) { Simulate(w, InputGesture(gesture)); }

void TestSimulateTouch(Window* w, const TouchEvent& touch) { Simulate(w, InputTouch(touch)); }

void TestSimulateClick(Window* w, base::PointF at, Modifiers mods) {
  TestSimulateMouseDown(w, at, MouseLeft, mods, 1);
  TestSimulateMouseUp(w, at, MouseLeft, mods, 1);
}

}  // namespace vorn
