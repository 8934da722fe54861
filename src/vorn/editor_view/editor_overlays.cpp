// The language-feature overlays' upkeep as far as the element needs it while the overlays
// themselves are not drawn: a disabled or read-only input hides its context menu and drops its
// inline completion, any other runs a due inline completion request, and no completion rows are
// reserved under any line.

#include "vorn/editor_view/editor_overlays.h"

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/lsp.h"

namespace vorn {

void EditorOverlaysUpkeep(Ctx* ctx, InputState* s) {
  if (!s) return;
  if (s->disabled || s->readOnly) {
    InputHideContextMenu(s);
    InputClearInlineCompletion(s);
    return;
  }
  // A due inline completion is asked for now (held back while a popup menu is open); one still
  // waiting for its delay keeps frames coming until it is due.
  if (InputUpdateInlineCompletion(s, InputIsContextMenuOpen(s)) && ctx) WindowRequestAnimationFrame(ctx->window);
}

void EditorOverlaysPlaceCompletion(InputState* s) {
  if (s) s->inlineCompletion.ghostRows = 0;
}

}  // namespace vorn
