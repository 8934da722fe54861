#pragma once
// GDK pointer, scroll, pinch, modifier and drop fields turned into the kit's input record fields.
// GDK values appear as plain numbers (masks, button numbers, directions, gesture phases), so the
// headless tests check every rule without a display; the gtk backend reads the event fields and
// passes them here.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/modifiers.h"

namespace vorn {

// --- Buttons and modifiers ---

// GDK buttons 1 (left), 3 (right), 2 (middle), 8 (back) and 9 (forward) are the kit's 0..4, and
// every further button is 4. Buttons 4 to 7 are the X wheel, which GDK reports as scrolling:
// -1, as for button 0 (none).
int MouseButtonForGdkButton(u32 gdkButton);

// The modifier flags of a GdkModifierType state: Control, Alt (Mod1), Shift, and the Super key
// (Super, or Mod4 where it sits) as the command flag; no PC key is the function key.
Modifiers ModifiersForGdkState(u32 state);

// The button held during a move, from the state's button masks: the lowest of left, right,
// middle in the kit's order; false and button 0 when none is held.
bool HeldButtonForGdkState(u32 state, u8* button);

// --- Scrolling ---

// GDK's smooth deltas count wheel notches; the kit wants points, positive when the content moves
// down or right (towards its start). A notch of a wheel scrolls three lines of text: the text
// size x 3 x 1.618034. A touchpad's units are its driver's scroll distance (15 units of finger
// travel on X), so they become points unscaled by the text size.
inline constexpr f32 kTouchpadPointsPerUnit = 15;
f32 ScrollFactor(bool precise, f32 textSize);
base::PointF ScrollDeltaForGdk(f64 dx, f64 dy, f32 factor);
// A discrete GDK direction (0 up, 1 down, 2 left, 3 right) as one notch of smooth delta.
base::PointF ScrollNotchForGdkDirection(int direction);

// The phases of a touchpad scroll: the first event after an end begins a gesture, the stop event
// ends it; a wheel has no gesture, so every wheel step is moved.
struct ScrollPhaseTracker {
  bool active = false;
  u8 Next(bool precise, bool stop);
};

// --- Pinch ---

// GDK reports a pinch's scale since it began; the kit takes each step's change (the zoom level
// follows by multiplying with 1 + change). GDK phases 0 begin, 1 update, 2 end, 3 cancel become
// began, moved, ended and cancelled.
struct PinchTracker {
  f64 lastScale = 1;
  f32 Step(int gdkPhase, f64 scale, u8* phase);
};

// --- Drops ---

// The first URI of a text/uri-list with a scheme other than "file" (a dragged link), or the null
// string; comment lines and bare paths are skipped. The result points into the list.
base::Str FirstNonFileUri(base::Str list);

}  // namespace vorn
