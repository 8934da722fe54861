#pragma once
// A container holding one line of text copied into the frame arena: what a binding shows in place
// of a row or cell that it could not build, or a plain label.

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"

namespace vorn::component_shell {

// A container with the text (copied into the context's arena); null without an arena.
El* TextBox(Ctx* ctx, base::Str text);

}  // namespace vorn::component_shell
