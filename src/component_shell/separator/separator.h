#pragma once
// The separator binding family: Separator with its vertical and dashed exports. Its registration,
// and the payload and op records its script calls leave on a node.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterSeparator(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace separator {

// The export's variant: bit 0 vertical, bit 1 dashed.
struct SeparatorPayload {
  u8 variant = 0;
};

// One label, color or dashed call.
struct SeparatorOp {
  enum Kind : u8 { Label = 0, Color = 1, Dashed = 2 };
  u8 kind = Label;
  base::Str label;  // the argument's text, held by the build
  Rgba color = RgbaBlack();
};

bool component_shell_separator_RecordLabel(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// "invalid Separator color: `%s` is not a color" for a text the theme cannot read as a colour.
bool component_shell_separator_RecordColor(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

}  // namespace separator

}  // namespace vorn::component_shell
