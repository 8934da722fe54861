#pragma once
// The text tab's prompt: one modal dialog per window that asks for one line of input or a
// confirmation (go to line, save as, save a copy, add to line start or end, wrap at column,
// discard and reload, save as UTF-8, overwrite a file changed since it was read, and the hex
// view's go to offset and find). It belongs to one text tab,
// found again by its uid when confirmed, so a prompt outliving its tab only closes.
//
//   RunAct / Reopen / hex view ── OpenPrompt ── input filled and focused
//   AppView::Render ── RenderTextPrompt ── AppDialogEl "text-prompt"
//   Enter ── PromptOnInput ── posted PromptOnEnter ── PromptOk ── action by kind
//   OK button ── PromptOnOk ── PromptOk;  Esc / Cancel ── PromptClose
//
// The state lives in the window view (AppView). Main thread only.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct TextEditorView;
namespace vorn {
struct ActionEvent;
struct ClickEvent;
struct Ctx;
struct El;
struct InputEvent;
}  // namespace vorn

// The prompt kinds.
enum TextPromptKind : int {
  kPromptNone = 0,
  kPromptGoToLine = 1,
  kPromptSaveAs = 2,
  kPromptSaveCopy = 3,
  kPromptAddLineStart = 4,
  kPromptAddLineEnd = 5,
  kPromptWrapColumn = 6,
  kPromptDiscardReload = 7,
  kPromptGoToOffset = 8,
  kPromptHexFind = 9,
  kPromptSaveUtf8 = 10,
  kPromptSaveChanged = 11,
};

// Two Enters closer than this in one prompt count as one repeated key, not as a confirmation.
constexpr double kPromptQuickRepeatSeconds = 0.5;

// Opens a prompt for the active text tab, its input filled with the text and focused; with
// selectName the file's base name without its extension is selected, else the whole text.
void OpenPrompt(AppView* view, vorn::Ctx* ctx, int kind, base::Str text, bool selectName);
// The open prompt as a modal dialog; null while none is open or without an active text tab.
vorn::El* RenderTextPrompt(AppView* view, vorn::Ctx* ctx);
// Confirms the prompt; quickRepeat marks an Enter that followed the previous one too soon.
void PromptOk(AppView* view, vorn::Ctx* ctx, bool quickRepeat);
// Asks, over the editor's tab, whether a save that its encoding cannot hold writes UTF-8 instead;
// the input keeps the path the save was for. copy: the save was Save a Copy.
void PromptAskSaveUtf8(TextEditorView* editor, vorn::Ctx* ctx, base::Str path, bool copy);
// Asks, over the editor's tab, what a save does with a file that another program changed or
// deleted since the text was read: overwrite it, read it again (the edits are lost) or cancel.
void PromptAskSaveChanged(TextEditorView* editor, vorn::Ctx* ctx);
// Closes the prompt without acting and gives the keyboard back to the active tab's editor.
void PromptClose(AppView* view, vorn::Ctx* ctx);

// Listeners: the confirm button, the Enter posted by the input (argument: the quick-repeat
// flag), Cancel and the dialog's close, the input's Escape action, and the input's events.
void PromptOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PromptOnEnter(AppView* view, vorn::Ctx* ctx, const void* unused, u64 quickRepeat);
void PromptOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// The Reload button of the question about a file changed since it was read.
void PromptOnReload(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PromptOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::ActionEvent* event);
void PromptOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);

// The first byte and the end of the file's base name without its extension in a path: from the
// start of the last component to its last dot (the whole component without a dot, or when the
// dot is its first byte).
void PromptNameRange(base::Str path, int* start, int* end);
