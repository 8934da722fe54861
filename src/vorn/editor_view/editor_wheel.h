#pragma once
// Wheel and trackpad scrolling of an input and its rubber band: a precise vertical packet on a
// multi-line input whose content is taller than its view pulls past the ends when bounce is on
// (off by default where the desktop does not rubber-band) and motion is not reduced; every other
// packet scrolls directly and drops a band still showing. The styled text components paint the
// band each frame through InputBouncePaint. Window input dispatch calls InputOnScrollWheel
// (declared with the input state) for the input under the pointer.
//
//   InputOnScrollWheel ── band: ScrollOverscroll::Packet(dy, InputScrollRust) | direct clamp
//                      ── presented diagnostic dismissed ── touch edit menu hidden while scrolling
//   frame ── InputBouncePaint ── ScrollOverscroll::Step ── animation frame while it moves

#include "vorn/base/types.h"

namespace vorn {

struct App;
struct InputState;
struct Window;

// The clamp that an input gives its overscroll: ctx is an InputScrollRustCtx. Scrolls by dx
// sideways and delta vertically (nothing vertically on a single line), clamped to the content,
// redrawing on change; returns the vertical part that was applied.
struct InputScrollRustCtx {
  InputState* state = nullptr;
  App* app = nullptr;
  Window* window = nullptr;
  f32 dx = 0;
};
f32 InputScrollRust(void* ctx, f32 delta);

// The band's displayed offset to paint this frame (0 without one); advances its spring and asks
// for frames while it moves. Bounce off, reduced motion or content that fits clears it.
f32 InputBouncePaint(InputState* state, Window* window);
// Hides the touch edit menu while a scroll gesture runs and shows it again when it ends (only
// while a touch selection is shown).
void InputEditMenuOnScroll(InputState* state, App* app, Window* window, u8 phase);
// Switches the rubber band on or off; a change drops any band and redraws the state's window.
void InputSetScrollBounce(InputState* state, bool enabled);

}  // namespace vorn
