#pragma once
// The menu bar of a text tab.

#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Opens the text tab's prompt of a kind (8 go to offset, 9 find, ...) filled with the text, the
// name without its extension selected when asked. The prompt is not built yet: nothing opens.
void TextMenuOpenPrompt(AppView* view, vorn::Ctx* ctx, int kind, base::Str text, bool selectName);

// The text menu while it is open; null otherwise.
vorn::El* RenderTextMenu(AppView* view, vorn::Ctx* ctx);
// The text menu is open: one of its menus is pulled down.
bool TextMenuIsOpen(const AppView* view);

struct TextEditorView;
namespace vorn {
struct KeyEvent;
}  // namespace vorn

// The menu bar above a text tab's editor; null while the tab has none.
vorn::El* RenderTextMenuBar(AppView* view, vorn::Ctx* ctx, TextEditorView* editor);
// The menu's keys of the active text tab; true when one was used.
bool TextMenuOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// Brings the menu's state in line with the active tab before a frame.
void TextMenuSync(AppView* view, vorn::Ctx* ctx);
