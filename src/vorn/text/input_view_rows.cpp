// What caret motion asks of the editor view about rows: syntax contexts and scrolling the caret
// into view as the vertical reveal of a row of the state's line height (display rows over wrap
// rows, folds and spacer rows: vorn/editor_view/display_rows.h); syntax contexts come from the
// resolver registered for the highlighter's language.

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
