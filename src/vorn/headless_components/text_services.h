#pragma once
// What the text editing model may call of the headless components: whether the base component
// layer is inside a deferred context (an open deferred popover), during which input-driven
// context menus are not started, and the note that a long press began in a text field. Defined
// with the base layer's global state (base_global.cpp). The editors' overscroll record is built
// on the rubber-band physics (scroll_bounce_physics.h).

#include "vorn/headless_components/scroll_bounce_physics.h"
#include "vorn/runtime/app.h"

namespace vorn {

// Drops dead entities from the open deferred popovers and tells whether one is still open.
bool BaseIsInDeferredContext(App* app);

// Sets the base layer's long-press flag (making the global state on first use).
void BaseNoteLongPress(App* app);

}  // namespace vorn
