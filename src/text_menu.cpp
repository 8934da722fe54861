// The text tab's menu bar. Until the feature is built, every body here is the least one that keeps
// its callers right. No text tab exists yet, so the menu never opens.

#include "text_menu.h"

#include "app_view.h"

void TextMenuOpenPrompt(AppView*, vorn::Ctx*, int, base::Str, bool) {}

vorn::El* RenderTextMenu(AppView*, vorn::Ctx*) { return nullptr; }
bool TextMenuIsOpen(const AppView* view) { return view && view->textMenuIndex >= 0; }
