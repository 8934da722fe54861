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

// Attaches an outside touch source (a copy of the record, creating the selection), counted as
// painted in the current frame; it lapses at the end of a frame that does not confirm it.
void WindowSelectionAttachTouchSource(Window* w, const TouchSelectionSource& source);
// Confirms the attached source as painted in this frame, when the owner is its owner.
void WindowSelectionTouchSourcePainted(Window* w, EntityId owner);
// Detaches the source without telling it.
void WindowSelectionDetachTouchSource(Window* w);
// End-of-frame upkeep of the participants (text_selection_participants.cpp).
void WindowSelectionPruneParticipants(Window* w);
// Unregisters every participant of a window whose selection goes away.
void WindowSelectionReleaseParticipants(Window* w);

}  // namespace vorn
