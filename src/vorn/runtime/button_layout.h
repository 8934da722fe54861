#pragma once
// Which window buttons application-drawn window chrome shows on which side. A layout is written
// as text in the desktop's decoration-layout form: the left side's buttons, a colon, the right
// side's buttons, each side a comma-separated list ("menu:minimize,maximize,close").

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace base {
struct Arena;
}  // namespace base

namespace vorn {

struct Window;

// The layout a window gets when the desktop gives none that parses.
constexpr const char* kDefaultWindowButtonLayout = "menu:minimize,maximize,close";

enum WindowButton : u8 {
  WindowButtonNone = 0,
  WindowButtonMinimize = 1,
  WindowButtonMaximize = 2,
  WindowButtonClose = 3,
};

// Three slots per side in drawing order; slots without a button are 0.
struct WindowButtonLayout {
  u8 present = 0;  // 1 after a successful parse
  WindowButton left[3] = {};
  WindowButton right[3] = {};
};

// What the platform's windows support; close is always supported.
struct WindowButtonSupport {
  bool minimize = false;
  bool maximize = false;

  bool Has(WindowButton button) const;
};

// True when the text holds a colon; then the layout is filled. Without a layout, or without a
// colon, false and the layout is left as it was.
bool WindowButtonLayoutParse(base::Str text, WindowButtonLayout* layout);
// Fills up to three slots from one side's text; slots past the recognised buttons are not touched.
void ParseWindowButtonSide(base::Str side, WindowButton* buttons);

// Minimize when the window may be minimized and the platform can, maximize when the window is
// resizable and the platform can zoom; close always.
WindowButtonSupport WindowButtonSupportOf(const Window* w);
// The buttons a window draws itself: the desktop's layout (the default when it has none that
// parses) without the buttons the window does not support, the rest closing up on their side.
WindowButtonLayout WindowButtonsOf(const Window* w, base::Arena* arena);

}  // namespace vorn
