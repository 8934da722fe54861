#pragma once
// The command table, key bindings and the command dispatcher: every operation a user can
// invoke by name, key, palette row or menu entry is a command with a numeric CmdId.

#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// The id of a command; 0 means no command.
using CmdId = i32;

// The command bound to the key in a scope (0 global, 1 file list); 0 when none.
CmdId CmdForKey(const vorn::KeyEvent* key, int scope);
// Runs a command in the view's window; 0 runs nothing.
void CmdRun(AppView* view, vorn::Ctx* ctx, CmdId id);
