// The text editor tab. Until the feature is built, no text tab exists: nothing has unsaved
// changes (every close is allowed), nothing is read-only, there is no editor to prepare or free,
// and neither the save question nor a prompt is ever shown.

#include "text_editor.h"

namespace {
TextTabsShouldCloseHook gTextTabsShouldCloseHook = nullptr;
}  // namespace

bool TextTabsShouldClose(AppView* view, vorn::Window* window) {
  if (gTextTabsShouldCloseHook) return gTextTabsShouldCloseHook(view, window);
  return true;
}

TextTabsShouldCloseHook TextTabsSetShouldCloseHookForTest(TextTabsShouldCloseHook hook) {
  TextTabsShouldCloseHook previous = gTextTabsShouldCloseHook;
  gTextTabsShouldCloseHook = hook;
  return previous;
}

void TextTabBeforeRender(AppView*, vorn::Ctx*) {}
bool TextTabReadOnly(const AppView*) { return false; }
void TextTabFree(TextEditorView*) {}
bool TextTabAskSave(AppView*) { return false; }
base::Str TextTabTitleTemp(const TextEditorView*) { return base::Str(); }
base::Str TextTabPath(const TextEditorView*) { return base::Str(); }
void AppTextEditorShutdown() {}
bool AppOpenTextPath(vorn::App*, vorn::Window*, base::Str, bool, base::Str, bool) { return false; }
bool TextTabOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
vorn::El* RenderTextTabConfirm(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderTextPrompt(AppView*, vorn::Ctx*) { return nullptr; }

void HexViewOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool HexViewOnMouseMove(AppView*, vorn::Ctx*, const vorn::MouseMoveEvent*) { return false; }
void HexViewOnMouseUp(AppView*, vorn::Ctx*, const vorn::MouseUpEvent*) {}
bool HexViewOnWheel(AppView*, vorn::Ctx*, const vorn::ScrollWheelEvent*) { return false; }
bool HexTickWanted(AppView*) { return false; }
