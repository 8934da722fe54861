#pragma once
// The display family's containers: GroupBox, StatusBar, TitleBar and Toolbar. Each takes the
// node's ordinary children into a region of its kit component; StatusBar also pins the elements of
// its left_content and right_content calls to its edges, and TitleBar runs on_close_window when
// its own close button is pressed, instead of closing the window. Their registrations are the
// display family's RegisterDisplayGroupBox, RegisterDisplayStatusBar, RegisterDisplayTitleBar and
// RegisterDisplayToolbar (display.h).

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::component_shell::display {

struct GroupBoxPayload {};
struct StatusBarPayload {};
struct TitleBarPayload {};
// The id given to Toolbar; the argument's own text.
struct ToolbarPayload {
  base::Str id;
};

// One title or variant call.
struct GroupBoxOp {
  enum Kind : u8 { Title = 0, Variant = 1 };
  u8 kind = Title;
  base::Str title;  // the argument's text
  u8 variant = 0;   // component::GroupBoxVariant: normal 0, fill 1, outline 2
};

// One left_content or right_content call, with its element argument.
struct StatusBarOp {
  enum Kind : u8 { Left = 0, Right = 1 };
  u8 kind = Left;
  shell::ComponentArgument element;
};

// One on_close_window call, with its callback argument.
struct TitleBarOp {
  shell::ComponentArgument callback;
};

// The close relay: the callback with the script's context only; a failure is logged as
// "TitleBar.on_close_window callback failed: %s".
void RunClose(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx, const void* event);

}  // namespace vorn::component_shell::display
