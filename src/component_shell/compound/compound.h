#pragma once
// The compound binding family: avatars, collapsibles, pagination, progress bars and radios. Its
// registration and one partial registration per component, the records script calls leave on a
// node, and the change relays a click runs.
//
//   Avatar ── name, size ── kit avatar in a box that takes the node style
//   Collapsible ── open, motion id ── content slot (the last fill) first, then the children
//   Pagination ── current, total, visible pages in call order ── relay ── on_change(page)
//   Progress ── value clamped by the kit ── box that takes the node style
//   Radio ── label, checked, ... ── relay ── on_change(checked) ── FinishPart (a RadioGroup takes it)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Avatar, Collapsible, Pagination, Progress, Radio.
bool RegisterCompound(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundAvatar(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundCollapsible(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundPagination(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundProgress(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundRadio(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace compound {

namespace avatar {
struct AvatarPayload {};
struct AvatarOp {
  enum Kind : u8 { Name = 0, Size = 1 };
  u8 kind = Name;
  base::Str name;
  u8 size = 3;
};
}  // namespace avatar

namespace collapsible {
struct CollapsiblePayload {};
struct CollapsibleOp {
  enum Kind : u8 { Open = 0, MotionId = 1 };
  u8 kind = Open;
  bool open = false;
  base::Str motion_id;
};
}  // namespace collapsible

namespace pagination {
struct PaginationPayload {
  base::Str id;
};
struct PaginationOp {
  enum Kind : u8 { Change = 0, CurrentPage = 1, TotalPages = 2, VisiblePages = 3, Compact = 4, Size = 5 };
  u8 kind = Change;
  shell::ComponentArgument callback;
  u64 value = 0;
  UiSize size;
};
// The positive-integer rule of the page numbers: the subject is "Pagination.<method>(<method>)";
// a value that is not a whole number below 2^64 (or is negative) fails with "%s expects an exactly
// representable nonnegative integer", zero or a non-number with "%s expects a positive integer".
bool component_shell_compound_pagination_Positive(const shell::ComponentArgument* argument, const char* method,
                                                  u64* out, base::Str* error);
// A recorded page count as the kit's page number: at least 1 and at most 2^63-1.
i64 PageOf(u64 value);
// The relay of a page click: the page the kit asked for, as a number.
void component_shell_compound_pagination_RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx,
                                                   const void* event);
}  // namespace pagination

namespace progress {
struct ProgressPayload {
  base::Str id;
};
struct ProgressOp {
  enum Kind : u8 { Value = 0, Loading = 1, AccessibilityLabel = 2, Size = 3 };
  u8 kind = Value;
  f32 value = 0;
  bool loading = false;
  base::Str label;
  UiSize size;
};
}  // namespace progress

namespace radio {
struct RadioPayload {
  base::Str id;
};
struct RadioOp {
  enum Kind : u8 { Change = 0, Label = 1, AccessibilityLabel = 2, Checked = 3, TabStop = 4, Size = 5 };
  u8 kind = Change;
  shell::ComponentArgument callback;
  base::Str text;
  bool flag = false;
  UiSize size;
};
// The relay of a click on a radio on its own: true for any non-zero value the kit passed.
void component_shell_compound_radio_RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx,
                                              const void* event);
}  // namespace radio

}  // namespace compound

}  // namespace vorn::component_shell
