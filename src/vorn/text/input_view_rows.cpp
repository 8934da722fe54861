// What caret motion asks of the editor view about syntax: contexts come from the resolver
// registered for the highlighter's language. (Display rows: vorn/editor_view/display_rows.h;
// scrolling the caret into view: vorn/editor_view/caret_reveal.cpp.)

#include "vorn/text/input_view.h"

#include "vorn/text/input_state.h"
#include "vorn/text/language_config.h"

namespace vorn {

int InputSyntaxContextAt(InputState* state, App* app, base::Str text, int offset) {
  if (!state || !app) return 0;
  base::Str language("", 0);
  if (state->highlighter.language) language = state->highlighter.Language();
  SyntaxContextResolver r = InputSyntaxContextResolver(app, language);
  return r.fn ? r.fn(r.context, text, offset) : 0;
}

}  // namespace vorn
