// The bindings' structure checks: one sentence per refusal, children judged before style.

#include "component_shell/support/structure_checks.h"

#include <cstring>

#include "vorn/base/fmt.h"

namespace vorn::component_shell {

namespace {

// The constant false lets each check end in "allowed || Refuse(...)", which formats and stores a
// sentence only on refusal and leaves *error alone on a pass.
bool Refuse(base::Str* error, base::Str message) {
  if (error) *error = message;
  return false;
}

// Supplies the words for a child without a registered component name, so a null never reaches a
// %s.
const char* NameOf(const char* child) { return child ? child : "an ordinary element"; }

}  // namespace

namespace display::common {

// Reports through the request itself and returns what its Fail answers; a null request passes as
// having no children.
bool EnsureNoChildren(shell::MaterializeRequest* request, const char* name) {
  if (!request || request->ChildrenLen() == 0) return true;
  return request->Fail(base::fmt("%s does not accept child elements", name ? name : ""));
}

}  // namespace display::common

namespace retained_forms {

bool EnsureLeaf(bool children, const char* name, base::Str* error) {
  return !children || Refuse(error, base::fmt("%s does not accept children", name ? name : ""));
}

}  // namespace retained_forms

namespace layout::textarea {

// The sentence is a literal, so unlike a formatted one it does not depend on the temporary arena.
bool RequireLeaf(bool children, base::Str* error) {
  return !children || Refuse(error, base::Str("Textarea does not accept children"));
}

}  // namespace layout::textarea

namespace media::editor {

bool RequireLeaf(bool children, base::Str* error) {
  return !children || Refuse(error, base::Str("Editor does not accept children"));
}

}  // namespace media::editor

namespace media::diff {

bool RequireLeaf(bool children, base::Str* error) {
  return !children || Refuse(error, base::Str("Diff does not accept children"));
}

}  // namespace media::diff

namespace scroll::scroll {

bool RequireLeaf(bool children, bool style, base::Str* error) {
  // The early return matters: going on to the style test would overwrite the children sentence in
  // *error.
  if (children) return Refuse(error, base::Str("Scrollbar does not accept children"));
  return !style || Refuse(error, base::Str("Scrollbar is a low-level Element and does not support shell style"));
}

}  // namespace scroll::scroll

namespace structured {

// Passes only when both flags are false; the children sentence names value(string) as the way to
// give the content.
bool EnsureItemSurface(bool children, bool style, base::Str* error) {
  if (children) return Refuse(error, base::Str("DescriptionItem does not accept children; use value(string)"));
  return !style || Refuse(error, base::Str("DescriptionItem does not accept style methods because its native value "
                                           "is a typed, non-element list part"));
}

}  // namespace structured

namespace layout::resizable {

// Looks at style only; the group's children are judged one at a time by RequirePanelChild.
bool RequireGroupStyle(bool style, base::Str* error) {
  return !style || Refuse(error, base::Str("Resizable does not implement Styled; style its parent or panels"));
}

// The null test must come before strcmp, which cannot take a null. The match is exact and
// case-sensitive.
bool RequirePanelChild(const char* child, base::Str* error) {
  if (child && std::strcmp(child, "ResizablePanel") == 0) return true;
  return Refuse(error, base::fmt("Resizable accepts only ResizablePanel children; received %s", NameOf(child)));
}

}  // namespace layout::resizable

namespace navigation {

bool RequireDefaultItemStyle(bool style, base::Str* error) {
  return !style || Refuse(error, base::Str("SidebarMenuItem does not support shell style operations"));
}

// A null expected matches nothing, so every child is then refused. With parent "SidebarMenu",
// expected "SidebarMenuItem" and a null child, the text is "SidebarMenu accepts only
// SidebarMenuItem children; received an ordinary element".
bool RequireRegisteredChild(const char* parent, const char* expected, const char* child, base::Str* error) {
  if (child && expected && std::strcmp(child, expected) == 0) return true;
  return Refuse(error, base::fmt("%s accepts only %s children; received %s", parent ? parent : "",
                                 expected ? expected : "", NameOf(child)));
}

}  // namespace navigation

}  // namespace vorn::component_shell
