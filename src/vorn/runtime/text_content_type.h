#pragma once
// Telling the platform what kind of text the focused field holds (an autofill field name such
// as "password", "email" or "one-time-code"), so that its input method can offer the matching
// keyboard and keep passwords out of its learning. The styled fields call it while a field is
// focused and editable; an empty token means free text.

#include "vorn/base/str.h"

namespace vorn {

struct Window;

// Hands the token to the window's native view; nothing for a null window or one without a
// native view, or when the backend has no such service.
void WindowSetTextContentType(Window* w, base::Str token);

}  // namespace vorn
