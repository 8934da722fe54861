#pragma once
// The basic binding family: Text, plain text in a styleable wrapper, and DropdownButton, a split
// button whose labelled action half reports clicks to the node's on_click and whose caret half
// opens a popup menu of script callbacks in call order.
//
//   DropdownButton(id, label) ── payload ── outline / size / variant / menu_anchor / menu_item ops
//   materialize ── Button "action" (OnClick) ── DropdownButton builder ── ops in order
//       ── PopupMenu "menu" in the id's scope ── items ── RunItem ── InvokeAndReport

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Text, then DropdownButton.
bool RegisterBasic(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterBasicText(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterBasicDropdownButton(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace basic::text {
struct Payload {
  base::Str text;  // in the spec arena
};
extern const shell::ComponentDescriptor kDescriptor;
}  // namespace basic::text

namespace basic::dropdown_button {

struct Payload {
  base::Str id;  // as given, untrimmed
  base::Str label;
};

enum DropdownOpKind : u8 { OpOutline = 0, OpSize = 1, OpVariant = 2, OpAnchor = 3, OpItem = 4 };

struct DropdownOp {
  u8 kind = OpOutline;
  u8 size = 3;     // 1 xsmall, 2 small, 3 medium, 4 large
  u8 variant = 0;  // 0 primary, 1 secondary, 2 danger, 3 ghost
  u8 anchor = 2;   // 0 top left, 2 top right, 3 bottom left, 5 bottom right
  base::Str label;
  shell::ComponentArgument callback;
};

extern const shell::ComponentDescriptor kDescriptor;

}  // namespace basic::dropdown_button

// DropdownButton.size: a size op of the literal.
bool RecordSizeOp(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

}  // namespace vorn::component_shell
