#pragma once
// What the text editing model may call of the headless components: whether the base component
// layer is inside a deferred context (an open deferred popover), during which input-driven
// context menus are not started.

#include "vorn/runtime/app.h"

namespace vorn {

// Adds the entity to the application's open deferred popovers when open (once), removes it
// when closed.
void BaseDeferredPopoverSet(App* app, EntityId entity, bool open);
// Adds the entity when absent.
void BaseRegisterDeferredPopover(App* app, EntityId entity);
// Drops dead entities from the list and tells whether one is still open.
bool BaseIsInDeferredContext(App* app);

}  // namespace vorn
