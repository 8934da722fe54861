#pragma once
// The key bindings of the kit's lists: escape cancels, enter (with the secondary modifier: the
// alternative) confirms, up and down move the selection, all in the "List" key context.

namespace vorn {

// Binds the "List" rows once per keymap generation.
void ListInitKeys();

}  // namespace vorn
