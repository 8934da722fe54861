#pragma once
// The chat binding family: attachments, bubbles, markers, messages, shimmering text and the
// virtualized message transcript with its retained scroller state. Its registration.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Attachment, Bubble, Marker, Message, ShimmerText, MessageScrollerState, MessageScroller.
bool RegisterChat(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell
