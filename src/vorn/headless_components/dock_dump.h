#pragma once
// Turning a live dock into a layout document and back. DockDump writes the state's tree in
// pre-order into a DockAreaState; DockLoad rebuilds the tree from one, reusing the state's panels
// by name and building the others through the application's panel registry, with a placeholder
// tab for a panel type that nothing can build. Main thread only.

#include "vorn/base/arena.h"
#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/headless_components/dock_state.h"

namespace vorn {

struct Window;

// What a placeholder panel's render function gets as its user data: the missing type's name.
struct DockPlaceholderPanel {
  const char* name;
  int len;
};

// Fills out (cleared first); the index of the last root written.
int DockDump(const DockState* s, DockAreaState* out);
// Rebuilds the state's tree from the layout; false for a null state or layout, a layout without
// a centre root, or a centre that could not be built. Texts of placeholder panels live in arena.
bool DockLoad(DockState* s, const DockAreaState* layout, base::Arena* arena, El* (*render)(Ctx*, void*), App* app,
              Window* window, Entity<DockState> entity);

}  // namespace vorn
