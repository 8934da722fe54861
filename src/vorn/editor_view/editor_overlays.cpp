// The language-feature overlays' upkeep as far as the element needs it while the overlays
// themselves are not drawn: a disabled or read-only input hides its context menu and drops its
// inline completion, and no completion rows are reserved under any line.

#include "vorn/editor_view/editor_overlays.h"

#include "vorn/text/input_state.h"
#include "vorn/text/lsp.h"

namespace vorn {

void EditorOverlaysUpkeep(Ctx*, InputState* s) {
  if (!s || !(s->disabled || s->readOnly)) return;
  InputHideContextMenu(s);
  InputClearInlineCompletion(s);
}

void EditorOverlaysPlaceCompletion(InputState* s) {
  if (s) s->inlineCompletion.ghostRows = 0;
}

}  // namespace vorn
