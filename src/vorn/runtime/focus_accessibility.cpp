// Telling the platform accessibility bridge which node has focus: the first node of the last
// projection whose focus id is focused (or the active descendant inside it; with nothing focused,
// the active descendant no focusable node holds), reported only when it differs from the node
// reported last.

#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"

namespace vorn {

void PlatAccessibilityFocusChanged(Window* w) {
  if (!w || !w->plat) return;
  int i = WindowAccessibilityFocusIndex(w);
  u32 id = i >= 0 ? w->accessibility->nodes[i].id : 0;
  if (id == w->plat->lastFocusedNode) return;
  w->plat->lastFocusedNode = id;
  if (Plat()->accessibilityFocusChanged) Plat()->accessibilityFocusChanged(w, id);
}

}  // namespace vorn
