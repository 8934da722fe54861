#pragma once
// The diff viewer's key bindings in the "Diff" key context: scrolling and paging, the first and
// last change, extending the line selection, copy and select-all.

namespace vorn::component {

// Binds the "Diff" rows once per keymap generation.
void DiffInitKeys();

}  // namespace vorn::component
