#pragma once
// The window-wide text selection. The selection subsystem grows its record (anchor, focus,
// participants, touch handles); the record and the calls the runtime makes (the close path,
// pointer and touch dispatch, the autoscroll tick) are in runtime_services.h. The pointer side
// has least bodies until selection participants exist.

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

struct Window;

// Installs a custom selection owner (a copy of the record), or removes it for null.
void WindowSelectionSetOwner(Window* w, const SelectionOwner* owner);
// End-of-frame upkeep of the participants (text_selection_participants.cpp).
void WindowSelectionPruneParticipants(Window* w);
// Unregisters every participant of a window whose selection goes away.
void WindowSelectionReleaseParticipants(Window* w);

}  // namespace vorn
