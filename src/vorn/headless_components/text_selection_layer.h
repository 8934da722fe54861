#pragma once
// The root view's text selection layer: the element that marks a frame as one in which text
// selection participants may register. Building it stamps the window selection's layer frame
// with the frame being built; the root view places it among its layers.
//   root view ── TextSelectionLayer::New ── WindowSelectionOf ── layer frame

#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"

namespace vorn {

namespace TextSelectionLayer {
// The "window-text-selection" element, 0 by 0; creates the window's selection when missing. Without a
// window it is a bare element that stamps nothing.
El* New(Ctx* ctx);
}  // namespace TextSelectionLayer

}  // namespace vorn
