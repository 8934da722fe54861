/*
 * Builds a container whose one child is a text element over an arena copy of the given text.
 */
#include "component_shell/support/text_box.h"

#include "vorn/elements/element.h"

namespace vorn::component_shell {

El* TextBox(Ctx* ctx, base::Str text) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* box = Div(arena);
  if (box) box->Child(TextEl(arena, base::StrDup(arena, text)));
  return box;
}

}  // namespace vorn::component_shell
