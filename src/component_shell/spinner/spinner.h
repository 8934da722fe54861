#pragma once
// The spinner binding family: Spinner. Its registration, and the records its script calls leave
// on a node: a payload without data (a null record under its tag) and one op per method call.

#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterSpinner(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace spinner {

struct SpinnerPayload {};

// One size, icon, color or ease call.
struct SpinnerOp {
  enum Kind : u8 { Size = 0, Icon = 1, Color = 2, Ease = 3 };
  enum Easing : u8 { Linear = 0, EaseInOut = 1, EaseOutQuint = 2 };
  u8 kind = Size;
  UiSize size;  // medium
  IconName icon = IconLoader;
  Rgba color = RgbaBlack();
  u8 ease = Linear;
};

// "invalid Spinner color: `%s` is not a color" for a text the theme cannot read as a colour.
bool component_shell_spinner_RecordColor(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

}  // namespace spinner

}  // namespace vorn::component_shell
