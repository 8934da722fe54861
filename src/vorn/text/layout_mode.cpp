// The row policy of multi-line inputs. Auto-grow keeps rows between its bounds, and the content
// row count it follows is the soft-wrap total only while the wrap map reflects the current text;
// a stale map would size the area for text that is gone.

#include "vorn/text/layout_mode.h"

#include "vorn/text/input_state.h"

namespace vorn {

void LayoutModeSetRows(LayoutMode* mode, int rows) {
  if (!mode) return;
  if (mode->kind == LayoutModeAutoGrow) {
    int lo = mode->minRows > 1 ? mode->minRows : 1;
    if (mode->maxRows > 0 && rows > mode->maxRows) rows = mode->maxRows;
    if (rows < lo) rows = lo;
  }
  mode->rows = rows;
}

int LayoutModeRows(const LayoutMode* mode) { return mode && mode->rows > 1 ? mode->rows : 1; }

int LayoutModeMinRows(const LayoutMode* mode) {
  return mode && mode->kind == LayoutModeAutoGrow && mode->minRows > 1 ? mode->minRows : 1;
}

int TextareaContentRows(const InputState* state) {
  if (!state) return 0;
  const InputWrapMap& w = state->wrapMap;
  bool wrapCurrent = state->softWrap && w.width > 0 && w.valid && w.wrapped_version == state->version;
  return wrapCurrent ? w.rows_total : InputLinesLen(state);
}

void TextareaSetAutoGrow(InputState* state, int minRows, int maxRows) {
  if (!state) return;
  LayoutMode& m = state->layoutMode;
  m.kind = LayoutModeAutoGrow;
  m.rows = m.minRows = minRows;
  m.maxRows = maxRows > minRows ? maxRows : minRows;
  if (state->mode != InputSingleLine) LayoutModeSetRows(&m, TextareaContentRows(state));
}

void TextareaSetRows(InputState* state, int rows) {
  if (!state) return;
  state->layoutMode.rows = rows;
  if (state->layoutMode.kind == LayoutModeAutoGrow) state->layoutMode.maxRows = rows;
}

}  // namespace vorn
