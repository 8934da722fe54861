#pragma once
// User commands: shell command lines of the UserCommands setting, run like built-in commands
// (ids kCmdUserFirst + index) with their placeholders filled from the window, and the shell
// quoting they and other features use.
//
//   CmdRun(20000 + i) ── UserCommandRun ── expand %P %T %F %N %O %E %S %% ── RunCommandStart

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
}  // namespace vorn

// Runs user command `index` in the window's active tab; warns and runs nothing when the tab is
// not a local folder or a placeholder has no value.
void UserCommandRun(AppView* view, vorn::Ctx* ctx, int index);
// Appends the text as one single-quoted shell word: every ' becomes '\'' and an empty text ''.
void AppendShellQuoted(base::StrBuilder& out, base::Str text);
