#pragma once
// The structure checks of the binding families: components that refuse children, shell style or
// foreign children, each with its exact sentence. Children are checked before style, so a node
// with both hears only about its children. All but EnsureNoChildren answer through an error text
// (a literal or a message in the thread's temporary arena) that the caller passes on.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell {

namespace display::common {
// Fails the request with "%s does not accept child elements" when the node has children.
bool EnsureNoChildren(shell::MaterializeRequest* request, const char* name);
}  // namespace display::common

namespace retained_forms {
bool EnsureLeaf(bool children, const char* name, base::Str* error);
}  // namespace retained_forms

namespace layout::textarea {
bool RequireLeaf(bool children, base::Str* error);
}  // namespace layout::textarea

namespace media::editor {
bool RequireLeaf(bool children, base::Str* error);
}  // namespace media::editor

namespace media::diff {
bool RequireLeaf(bool children, base::Str* error);
}  // namespace media::diff

namespace scroll::scroll {
bool RequireLeaf(bool children, bool style, base::Str* error);
}  // namespace scroll::scroll

namespace structured {
bool EnsureItemSurface(bool children, bool style, base::Str* error);
}  // namespace structured

namespace layout::resizable {
bool RequireGroupStyle(bool style, base::Str* error);
// child: the child's registered component name, null for an ordinary element.
bool RequirePanelChild(const char* child, base::Str* error);
}  // namespace layout::resizable

namespace navigation {
bool RequireDefaultItemStyle(bool style, base::Str* error);
bool RequireRegisteredChild(const char* parent, const char* expected, const char* child, base::Str* error);
}  // namespace navigation

}  // namespace vorn::component_shell
