// The text tab's menu bar. Until the feature is built, every body here is the least one that keeps
// its callers right: a text tab has no menu bar yet, so the menu never opens and takes no key.

#include "text_menu.h"

#include "app_view.h"

void TextMenuOpenPrompt(AppView*, vorn::Ctx*, int, base::Str, bool) {}

vorn::El* RenderTextMenu(AppView*, vorn::Ctx*) { return nullptr; }
bool TextMenuIsOpen(const AppView* view) { return view && view->textMenuIndex >= 0; }
vorn::El* RenderTextMenuBar(AppView*, vorn::Ctx*, TextEditorView*) { return nullptr; }
bool TextMenuOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
void TextMenuSync(AppView*, vorn::Ctx*) {}
