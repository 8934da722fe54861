#pragma once
// The text editor tab: editing a text file inside a file-manager window, the save question
// when a window with unsaved text closes, and the tab's prompts.

#include "text_encoding.h"
#include "vorn/base/str.h"
#include "vorn/runtime/input_records.h"

struct AppView;
struct TextEditorView;
namespace vorn {
struct App;
struct Ctx;
struct El;
struct KeyEvent;
struct Window;
struct TickEvent;
}  // namespace vorn

// The window's should-close question to the text tabs: false (the modified tab activated and the
// save question shown) when a text tab of the view has unsaved changes, else true.
bool TextTabsShouldClose(AppView* view, vorn::Window* window);
// Per-frame preparation of the current text tab (window title, focus, disk-change check).
void TextTabBeforeRender(AppView* view, vorn::Ctx* ctx);
// True when the current tab is a read-only text tab.
bool TextTabReadOnly(const AppView* view);
// The file path of a text tab, or its content name when it has no file.
base::Str TextTabPath(const TextEditorView* editor);
// Destroys an editor (null is allowed).
void TextTabFree(TextEditorView* editor);
// When the current tab is a modified text tab, opens the save question and returns true.
bool TextTabAskSave(AppView* view);
// The tab title of an editor ("*" first when modified); temp arena.
base::Str TextTabTitleTemp(const TextEditorView* editor);
// Frees the text editors and stops text recovery at shut-down.
void AppTextEditorShutdown();
// Opens the file in a text tab of the window (view only, under a source name when one is given,
// as hex); false when it cannot. Nothing yet: false.
bool AppOpenTextPath(vorn::App* app, vorn::Window* window, base::Str path, bool viewOnly, base::Str sourceName,
                     bool asHex);
// The active text tab's editor takes a key; true when it did. No text tab opens yet: false.
bool TextTabOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The save question of a closing text tab and the text tab's prompt; null when not shown.
vorn::El* RenderTextTabConfirm(AppView* view, vorn::Ctx* ctx);
vorn::El* RenderTextPrompt(AppView* view, vorn::Ctx* ctx);

// Test seam: while a hook is set, TextTabsShouldClose returns its answer, so that tests of the
// window's close can have a text tab refuse. Returns the previous hook; null removes it.
using TextTabsShouldCloseHook = bool (*)(AppView* view, vorn::Window* window);
TextTabsShouldCloseHook TextTabsSetShouldCloseHookForTest(TextTabsShouldCloseHook hook);

// Pointer input of the current text tab's hex view: a move (true when the view took it), a
// release, and a wheel step (true when taken). No hex view is shown yet: nothing is taken.
bool HexViewOnMouseMove(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* move);
void HexViewOnMouseUp(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* up);
bool HexViewOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);

// --- Feature timer ---

// The hex view's search tick.
void HexViewOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the current text tab's hex view runs a search.
bool HexTickWanted(AppView* view);
