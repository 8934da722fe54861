#pragma once
// The terminal tab.

#include "vorn/base/str.h"

struct AppView;
struct TerminalView;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// Closes a terminal and frees it (null is allowed).
void TerminalFree(TerminalView* terminal);
// The active terminal tab takes a key; true when it did. No terminal runs yet: false.
bool TerminalOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The terminal's title; temp arena.
base::Str TerminalTitleTemp(TerminalView* terminal);
