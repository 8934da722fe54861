#pragma once
// Shared helpers of the runtime's own files; not part of the kit interface.

#include "vorn/runtime/app.h"

namespace vorn {

// The slot of a live entity, or null when the id does not resolve.
EntitySlot* EntitySlotOf(App* app, EntityId id);
// Removes, keeping order, every record that watches the id or whose listener targets it.
void WatchesRemoveEntity(base::Vec<WatchRecord>* list, EntityId id);
// The context of a call from the runtime into entity code: scope 0, the window's frame arena.
Ctx RuntimeCtx(App* app, Window* window, EntityId target);
// Calls fn(data, ctx, event, arg) for a live target; false when the target is dead.
bool CallWithArg(App* app, Window* window, const Listener& l, const void* event);

}  // namespace vorn
