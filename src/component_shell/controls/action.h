#pragma once
// The action controls of the controls family: Button, Checkbox, Switch and Toggle. Each export
// records its id; Button's methods record button ops, the three boolean controls share the
// common control ops. At render time each becomes the styled kit control of its name, a click
// reaching the script: Button's through the shell's on_click, a boolean control's through its
// on_change with the checked state the click asks for (the control itself stays as rendered until
// the script renders it again).

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell::controls::action {

// The id given to the export; the argument's own text.
struct IdPayload {
  base::Str id;
};

// One Button method call.
struct ButtonOp {
  enum Kind : u8 {
    Size = 0,
    Label = 1,
    AccessibilityLabel = 2,
    Tooltip = 3,
    Loading = 4,
    Outline = 5,
    Primary = 6,
    Secondary = 7,
    Danger = 8,
    Success = 9,
    Warning = 10,
    Ghost = 11,
    Link = 12,
    Compact = 13,
  };
  u8 kind = Size;
  UiSize size;     // medium
  base::Str text;  // label, accessibility label or tooltip
  u8 flag = 0;     // loading
};

// "%s id must not be empty" (name) for an empty id; blanks are an id.
bool component_shell_controls_action_ConstructId(shell::PayloadBuild* build, const shell::ComponentArgument* argument,
                                                 const char* name);
// The change relay of the three boolean controls: the binding's extra word (the checked state the
// click asks for) as one boolean, then the script's context; a failure is logged under the
// binding's context text (its data, "Checkbox.on_change" and the like).
void component_shell_controls_action_RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx,
                                               const void* event);

}  // namespace vorn::component_shell::controls::action
