#pragma once
// The menu bar of a text tab: five buttons ("File", "Edit", "Search", "View", "Settings") above
// the editor, each pulling down an in-window popup menu of the kit, the fixed table of key chords
// that reach the same actions, and RunAct, the one dispatcher every item and chord ends in.
//
//   RenderTextTab ── RenderTextMenuBar ── OnMenuButtonDown / OnMenuButton / OnMenuButtonHover
//     └─ OpenMenuAt ── popup "text-menu" open, saved input blurred
//   AppView::Render ── RenderTextMenu ── TextMenuBuild (menus fresh each frame) ── OnMenuAct ── RunAct
//   key capture of the tab / window key handler ── TextMenuOnKey ── kTextKeys ── RunAct
//
// There is one popup per window and it always belongs to the active tab's editor; its state
// lives in the window view (AppView) beside the kit's PopupMenuState. Main thread only.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

struct AppView;
struct TextEditorView;
namespace vorn {
struct ActionEvent;
struct Ctx;
struct El;
struct KeyEvent;
namespace component {
struct PopupMenu;
}  // namespace component
}  // namespace vorn

constexpr int kTextMenuCount = 5;
constexpr int kTextKeyCount = 35;
constexpr int kTextSyntaxCount = 22;
// Action ids of the text operations and of the syntaxes: the operation's value or the syntax's
// row is added to these.
constexpr int kActTextOpFirst = 1000;
constexpr int kActSyntaxFirst = 2000;

// One chord of the key table and the action it runs.
struct TextKey {
  int id;
  const char* chord;  // "Ctrl+Shift+U": modifiers first, then the key's name
};
// One syntax offered in View > Syntax: its shown name and its language key.
struct TextSyntax {
  const char* name;
  const char* key;
};

extern const TextKey kTextKeys[kTextKeyCount];
extern const TextSyntax kTextSyntaxes[kTextSyntaxCount];
extern const char* const kTextMenuNames[kTextMenuCount];

// Whether an action changes the text or how it is saved; a read-only tab refuses these.
bool ActEdits(int id);
// The chord text of an action from the key table; empty when it has none.
base::Str TextKeyChord(int id);
// Whether a key-down event is exactly the chord: Control, Shift and Alt as named, Command not
// compared, the key by its code.
bool TextKeyMatches(const char* chord, const vorn::KeyEvent* event);

// --- The bar and the menus ---

// The menu bar above a text tab's editor; its buttons' bounds land in the tab each frame.
vorn::El* RenderTextMenuBar(AppView* view, vorn::Ctx* ctx, TextEditorView* editor);
// The open menu under its button, as a topmost layer; null while no menu is open.
vorn::El* RenderTextMenu(AppView* view, vorn::Ctx* ctx);
// Menu index (0 File ... 4 Settings) built for the tab, with its submenus; null for a bad index
// or without a window. Every item's label, chord, check and disabled flag is as shown.
vorn::component::PopupMenu* TextMenuBuild(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, int index);
// Before each frame: a menu that closed by itself (Escape, a click outside) gives the focus back.
void TextMenuSync(AppView* view, vorn::Ctx* ctx);
// Whether the window's popup "text-menu" is open.
bool TextMenuIsOpen(vorn::Ctx* ctx);
// The menu's keys for the active text tab (key-down only, while no menu and no prompt is open):
// Alt with F, E, S, V or T opens a menu; the key table's chords run their actions while the tab's
// editor has the keyboard. True when the key was used.
bool TextMenuOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// Opens menu index under its button of the active tab (an open one is dismissed first).
void OpenMenuAt(AppView* view, vorn::Ctx* ctx, int index, bool byKeyboard);
// Closes the menu and gives the focus back to the saved input.
void TextMenuClose(AppView* view, vorn::Ctx* ctx);

// Listeners of the bar's buttons: mouse-down (argument: the menu index), click and hover
// (argument: the tab's uid times 8 plus the menu index).
void OnMenuButtonDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* down, u64 index);
void OnMenuButton(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 arg);
void OnMenuButtonHover(AppView* view, vorn::Ctx* ctx, const vorn::HoverEvent* hover, u64 arg);
// Left and Right in the open menu when no submenu takes them: the previous or next menu.
void OnMenuLeft(AppView* view, vorn::Ctx* ctx, const vorn::ActionEvent* event);
void OnMenuRight(AppView* view, vorn::Ctx* ctx, const vorn::ActionEvent* event);
// Every item's click (argument: the action id): closes the menu and runs the action.
void OnMenuAct(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 id);

// --- Actions ---

// Performs one action on the tab; a read-only tab ignores the actions that edit.
void RunAct(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, int id);
// Reads the tab's file again with an encoding (-1 detects it); a modified tab asks first.
void Reopen(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, int encoding);

// Opens the text tab's prompt of a kind (8 go to offset, 9 find, ...) filled with the text, the
// name without its extension selected when asked; the hex view opens its prompts with it.
void TextMenuOpenPrompt(AppView* view, vorn::Ctx* ctx, int kind, base::Str text, bool selectName);
