// What caret motion asks of the editor view about rows: folded lines, display rows, syntax
// contexts and scrolling the caret into view (soft-wrapped rows come from the editor view's wrap
// map). Until the view combines wrapped rows, folds and spacer rows into display rows, every line
// is one display row and scrolling is the vertical reveal of a row of the state's line height;
// folds are read from the fold map, syntax contexts from the resolver registered for the
// highlighter's language.

#include "vorn/text/input_view.h"

#include "vorn/text/input_state.h"
#include "vorn/text/language_config.h"

namespace vorn {

namespace {

f64 RowLineHeight(const InputState* s) { return s->lineHeight > 0 ? s->lineHeight : 20; }

}  // namespace

int InputSyntaxContextAt(InputState* state, App* app, base::Str text, int offset) {
  if (!state || !app) return 0;
  base::Str language("", 0);
  if (state->highlighter.language) language = state->highlighter.Language();
  SyntaxContextResolver r = InputSyntaxContextResolver(app, language);
  return r.fn ? r.fn(r.context, text, offset) : 0;
}

int InputBufferLineDisplayRow(InputState* state, int line) {
  if (!state) return 0;
  FoldMapRebuild(&state->foldMap, InputLinesLen(state));
  return FoldMapNearestVisibleLine(&state->foldMap, line);
}

bool InputBufferLineDisplayRows(InputState* state, int line, int* first, int* end) {
  if (!state || line < 0 || line >= InputLinesLen(state)) return false;
  FoldMapRebuild(&state->foldMap, InputLinesLen(state));
  if (FoldMapLineHidden(&state->foldMap, line)) return false;
  if (first) *first = line;
  if (end) *end = line + 1;
  return true;
}

int InputDisplayRowBufferLine(InputState* state, int row) {
  return state && row >= 0 && row < RopeLinesLen(InputValue(state)) ? row : 0;
}

void InputScrollToCaretWithPadding(InputState* state, f32, f64 caretY, int, f32 padding) {
  InputScrollToCaretWithPaddingF64(state, caretY, padding);
}

void InputScrollToCaretWithPaddingF64(InputState* state, f64 caretY, f64 padding) {
  if (!state || state->viewportH <= 0) return;
  f64 v = state->viewportH, h = RowLineHeight(state);
  f64 off = state->scrollOffsetY;
  if (off < caretY + h + padding - v) off = caretY + h + padding - v;
  if (off > caretY - padding) off = caretY - padding;
  f64 maxOff = state->contentH - v > 0 ? state->contentH - v : 0;
  state->scrollOffsetY = off < 0 ? 0 : off > maxOff ? maxOff : off;
}

}  // namespace vorn
