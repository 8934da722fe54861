// The text tab's prompt: opening it over the active tab, drawing it as the window's standard
// dialog, and confirming it by kind. The prompt names its tab by uid and looks it up again on
// every confirmation, so nothing here holds an editor across frames. Local paths compare exactly:
// two names that differ only in case are two files here, so the overwrite question is asked.

#include "text_tab/text_prompts.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "text_tab/hex_view.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_editor_actions.h"
#include "text_tab/text_ops.h"
#include "text_tab/text_recovery.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/notification_type.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/notifications.h"

namespace {

constexpr int kPromptMessageMs = 4000;
constexpr float kPromptNarrowW = 420;
constexpr float kPromptSaveW = 560;
constexpr float kPromptFindW = 480;

// What each kind shows: title, message, confirm label and width.
struct PromptLook {
  const char* title;
  const char* message;
  const char* ok;
  float width;
};

// RenderTextPrompt takes these as a starting point. The two save questions have an empty message
// here because theirs names an encoding or a file and is built at draw time. Save As and Save a
// Copy get another message and label while an overwrite is pending.
PromptLook PromptLookOf(int kind) {
  switch (kind) {
    case kPromptGoToLine:
      return {"Go to line", "", "Go", kPromptNarrowW};
    case kPromptSaveAs:
      return {"Save as", "", "Save", kPromptSaveW};
    case kPromptSaveCopy:
      return {"Save a copy", "", "Save", kPromptSaveW};
    case kPromptAddLineStart:
      return {"Add to line start", "", "Add", kPromptNarrowW};
    case kPromptAddLineEnd:
      return {"Add to line end", "", "Add", kPromptNarrowW};
    case kPromptWrapColumn:
      return {"Wrap at column", "", "Wrap", kPromptNarrowW};
    case kPromptDiscardReload:
      return {"Unsaved changes", "Discard your changes and read the file again?", "Discard", kPromptNarrowW};
    case kPromptSaveUtf8:
      return {"Characters would be lost", "", "Save as UTF-8", kPromptNarrowW};
    case kPromptSaveChanged:
      return {"Changed by another program", "", "Overwrite", kPromptNarrowW};
    case kPromptGoToOffset:
      return {"Go to offset", "0x1F or 1Fh or 1f is hexadecimal, 31 is decimal", "Go", kPromptNarrowW};
    case kPromptHexFind:
      return {"Find", "Text in any case, \"text\" in its exact case, or 0x4D 5A for bytes", "Find", kPromptFindW};
    default:
      return {"", "", "OK", kPromptNarrowW};
  }
}

vorn::Entity<AppView> PromptSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

// A context that belongs to the view itself notifies through it. With a null context, or one of
// another entity, the view's window is looked up and invalidated instead, so callers may pass
// either.
void PromptRedraw(AppView* view, vorn::Ctx* ctx) {
  if (ctx && ctx->self == view->entity) {
    vorn::Notify(ctx);
  } else if (vorn::Window* w = AppWindowForView(view)) {
    vorn::AppInvalidate(w);
  }
}

void PromptWarn(vorn::Ctx* ctx, base::Str message) {
  if (ctx) AppNotify(ctx, message, vorn::component::NotificationWarning, kPromptMessageMs);
}

// The typed text in the temp arena: it outlives edits of the input.
base::Str PromptTextTemp(AppView* view) { return base::StrDupTemp(vorn::InputValue(&view->textPromptInput)); }

// The leading decimal number of a text as atoi reads it: blanks, a sign, digits; 0 for none.
// Values beyond the int range are held at its ends, where no line or column lies anyway.
long long PromptAtoi(base::Str text) {
  // "  12abc" gives 12, "-5" gives -5, and "abc" or an empty text gives 0, which the callers turn
  // down because they need at least 1.
  int i = 0;
  while (i < text.len && (text.s[i] == ' ' || (text.s[i] >= '\t' && text.s[i] <= '\r'))) i++;
  bool negative = false;
  if (i < text.len && (text.s[i] == '-' || text.s[i] == '+')) negative = text.s[i++] == '-';
  long long n = 0;
  for (; i < text.len && text.s[i] >= '0' && text.s[i] <= '9'; i++) {
    // Digits stop being added once n reaches 2147483648, so a very long row of digits cannot
    // overflow the 64-bit value. The last step can still overshoot: "9999999999" arrives here
    // whole and is cut to 2147483648 below.
    if (n < (long long)INT_MAX + 1) n = n * 10 + (text.s[i] - '0');
  }
  if (n > (long long)INT_MAX + 1) n = (long long)INT_MAX + 1;
  return negative ? -n : n;
}

bool PromptSameBytes(base::Str a, const char* b, size_t n) {
  return (size_t)a.len == n && (n == 0 || std::memcmp(a.s, b, n) == 0);
}

bool PromptSameStr(base::Str a, const std::string& b) { return PromptSameBytes(a, b.data(), b.size()); }

// lstat does not follow links, so a symbolic link whose target is missing still counts as an
// existing file and brings up the overwrite question. The copy gives the call a NUL-terminated
// string.
bool PromptPathExists(base::Str path) {
  struct stat st;
  return lstat(base::StrDupTemp(path).s, &st) == 0;
}

// --- Confirming, by kind ---

void PromptGoToLine(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, base::Str text) {
  long long n = PromptAtoi(text);
  vorn::InputLineStartsTable lines = vorn::InputLineStarts(&editor->state);
  if (n < 1 || n > lines.count || !lines.starts) {
    PromptWarn(ctx, base::fmt("Line %s is not in the file", FormatCountTemp(n)));
    return;
  }
  // The offset is taken before closing, which moves the focus. The caret then moves in an editor
  // that has the keyboard again.
  int offset = lines.starts[n - 1];
  PromptClose(view, ctx);
  MoveCaret(editor, ctx, offset);
}

// Save As (copy false) or Save a Copy: an existing file other than the tab's own is written only
// on the second confirmation, and never by an Enter that merely repeated the first.
void PromptSave(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, base::Str path, bool copy, bool quickRepeat) {
  // An empty path does nothing and keeps the prompt open.
  if (path.len == 0) return;
  bool write = !PromptPathExists(path) || PromptSameBytes(path, editor->path.s, (size_t)editor->path.len);
  // The remembered path is what makes this the second confirmation. With an existing /tmp/a.txt,
  // the first confirmation stores the path and the second finds it equal and writes. If another
  // existing path is typed in between, the comparison fails and the question is asked anew for
  // that one.
  if (!write && PromptSameStr(path, view->textPromptOverwrite)) {
    // The remembered path stays, so a later deliberate confirmation still goes through.
    if (quickRepeat) return;
    write = true;
  }
  if (!write) {
    // RenderTextPrompt compares this with the input to show the Overwrite wording, hence the
    // redraw.
    view->textPromptOverwrite.assign(path.s, (size_t)path.len);
    PromptRedraw(view, ctx);
    return;
  }
  // A failed write leaves the prompt state alone, so the typed path is not lost.
  if (TextEditorWriteTo(editor, ctx, path, copy)) PromptClose(view, ctx);
}

// Writes the text as UTF-8 to the path the save was for. Save and Save As leave the tab's file in
// UTF-8 from now on; a copy is UTF-8 and the tab keeps its own encoding.
void PromptSaveUtf8(TextEditorView* editor, vorn::Ctx* ctx, base::Str path, bool copy) {
  TextEncoding was = editor->encoding;
  // The encoding is switched before the write, as the save works from the editor and is not told
  // an encoding. It is put back below for a copy, and also after a failure, so a save that did not
  // happen leaves the tab as it was.
  editor->encoding = kTextUtf8;
  // Only the tab's own file goes through the ordinary save. A copy is written by path even when
  // that path is the tab's own.
  bool own = !copy && PromptSameBytes(path, editor->path.s, (size_t)editor->path.len);
  bool ok = own ? TextEditorSave(editor, ctx) : TextEditorWriteTo(editor, ctx, path, copy);
  if (copy || !ok) editor->encoding = was;
}

void PromptGoToOffset(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, base::Str text) {
  u64 offset = 0;
  // The three conditions run in order: a hex view is there, the text parses, and the view accepts
  // the offset. Failing any of them gives the same warning and keeps the prompt open.
  if (editor->hex && HexParseOffset(text, &offset) && HexViewGoTo(editor->hex, offset)) {
    PromptClose(view, ctx);
    return;
  }
  PromptWarn(ctx, base::fmt("%s is not an offset in the file", text));
}

void PromptHexFind(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, base::Str text) {
  if (text.len == 0 || !editor->hex) return;
  // The prompt closes whatever the search finds, as its outcome is not looked at here.
  HexViewFind(editor->hex, ctx, text);
  PromptClose(view, ctx);
}

// The question about a file changed since it was read: a file still there can be read again
// instead; a deleted one can only be written again.
void PromptLookSaveChanged(AppView* view, vorn::Ctx* ctx, AppDialogSpec* spec) {
  TextEditorView* editor = TextEditorByUid(view->textPromptTab);
  base::Str path = editor ? editor->path : base::Str();
  base::Str name = PathBaseName(path);
  // The disk is asked again at each drawing, so the question turns from "changed" to "deleted" if
  // the file disappears while the prompt is open. Without an editor the path is empty, which
  // counts as deleted.
  bool gone = !PromptPathExists(path);
  spec->message =
      gone ? base::fmt("%s was deleted since it was read. Save writes it again.", name)
           : base::fmt("%s was changed by another program since it was read. Overwrite it with this text?", name);
  // The label has to be settled before the confirm button below is built from it.
  if (gone) spec->okLabel = base::Str("Save");
  vorn::El* buttons = vorn::Div(ctx->arena)->FlexRow()->ItemsCenter()->Gap(8);
  buttons->Child(AppButtonEl(ctx, base::Str("dialog-text-prompt-cancel"), base::Str("Cancel"), AppButtonDefault,
                             spec->onCancel, base::Str("Esc"), false));
  if (!gone) {
    buttons->Child(AppButtonEl(ctx, base::Str("dialog-text-prompt-reload"), base::Str("Reload"), AppButtonDefault,
                               vorn::Listen(PromptSelf(view), &PromptOnReload), base::Str(), false));
  }
  buttons->Child(AppButtonEl(ctx, base::Str("dialog-text-prompt-ok"), spec->okLabel, AppButtonPrimary, spec->onOk,
                             base::Str("Enter"), false));
  // This replaces the two-button footer that RenderTextPrompt has already set, since Reload
  // belongs between Cancel and the confirm button.
  spec->footer = buttons;
}

// The user saw the other program's change and overrules it: the save goes on, and the disk bar,
// if it was shown, goes.
void PromptOverwriteChanged(TextEditorView* editor, vorn::Ctx* ctx) {
  // This makes the file's present time and size the agreed ones and clears the changed and deleted
  // flags. Done after the save instead, it would leave the save facing the very mismatch the user
  // has just overruled.
  TextDiskRemember(editor);
  TextEditorSave(editor, ctx);
}

}  // namespace

void PromptNameRange(base::Str path, int* start, int* end) {
  base::Str name = PathBaseName(path);
  // The subtraction relies on the base name being a view into the path. In "/tmp/notes.txt" the
  // name starts at 5 and is 9 bytes long, and ".txt" takes 4, so the range is 5 to 10 and covers
  // "notes". Without a name the range starts at the end of the path.
  int from = name.s && path.s ? (int)(name.s - path.s) : path.len;
  int to = from + name.len - PathExt(path).len;
  if (start) *start = from;
  if (end) *end = to;
}

void OpenPrompt(AppView* view, vorn::Ctx* ctx, int kind, base::Str text, bool selectName) {
  if (!view || !ctx) return;
  view->textPromptKind = kind;
  // The prompt is tied to whichever tab is active now, so a caller asking about a certain editor
  // has to bring its tab to the front first.
  view->textPromptTab = view->textEditor ? view->textEditor->uid : 0;
  // Both resets keep an earlier prompt from leaking into this one: its last Enter would make the
  // first Enter here look like a repeat, and its remembered path would count as a question already
  // asked.
  view->textPromptLastEnter = 0;
  view->textPromptOverwrite.clear();
  vorn::InputState* input = &view->textPromptInput;
  input->onEvent = vorn::Listen(PromptSelf(view), &PromptOnInput);
  vorn::InputSetValue(input, text);
  if (ctx->window) vorn::InputFocus(input, ctx->app, ctx->window);
  int start = 0, end = text.len;
  if (selectName) PromptNameRange(text, &start, &end);
  vorn::InputSetSelectedRange(input, ctx->app, ctx->window, start, end);
  PromptRedraw(view, ctx);
}

void PromptAskSaveUtf8(TextEditorView* editor, vorn::Ctx* ctx, base::Str path, bool copy) {
  AppView* view = AppFindTextTab(editor, nullptr, nullptr);
  if (!view || !ctx) return;
  // The path may point into text that switching tabs or filling the input replaces, so it is
  // copied before either happens.
  base::Str target = base::StrDupTemp(path);
  TextTabFocus(view, ctx, editor);
  OpenPrompt(view, ctx, kPromptSaveUtf8, target, false);
  // Set after OpenPrompt, which does not touch it. PromptOk hands it on to the save.
  view->textPromptCopy = copy;
}

void PromptAskSaveChanged(TextEditorView* editor, vorn::Ctx* ctx) {
  AppView* view = AppFindTextTab(editor, nullptr, nullptr);
  if (!view || !ctx) return;
  base::Str target = base::StrDupTemp(editor->path);
  TextTabFocus(view, ctx, editor);
  // The path fills the input, but this kind draws no field and its confirmation does not read the
  // text; the save goes to the editor's own file.
  OpenPrompt(view, ctx, kPromptSaveChanged, target, false);
}

vorn::El* RenderTextPrompt(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->textPromptKind == kPromptNone || !view->textEditor) return nullptr;
  int kind = view->textPromptKind;
  vorn::Entity<AppView> self = PromptSelf(view);
  vorn::InputState* input = &view->textPromptInput;
  input->onEvent = vorn::Listen(self, &PromptOnInput);
  PromptLook look = PromptLookOf(kind);
  AppDialogSpec spec;
  spec.id = base::Str("text-prompt");
  spec.open = true;
  spec.title = base::Str(look.title);
  spec.message = base::Str(look.message);
  spec.okLabel = base::Str(look.ok);
  spec.width = look.width;
  bool save = kind == kPromptSaveAs || kind == kPromptSaveCopy;
  // The wording follows the input at each drawing: changing one character of the remembered path
  // brings back Save, and typing it back brings Overwrite again.
  if (save && !view->textPromptOverwrite.empty() && PromptSameStr(vorn::InputValue(input), view->textPromptOverwrite)) {
    spec.message = base::Str("This file exists already. Overwrite it?");
    spec.okLabel = base::Str("Overwrite");
  }
  spec.onOk = vorn::Listen(self, &PromptOnOk);
  spec.onCancel = vorn::Listen(self, &PromptOnCancel);
  // Enter belongs to the input, which tells a repeated key from a second confirmation; the
  // buttons are drawn here so that the confirm button still shows its key.
  spec.enterOk = false;
  base::Arena* arena = ctx->arena;
  spec.footer = vorn::Div(arena)
                    ->FlexRow()
                    ->ItemsCenter()
                    ->Gap(8)
                    ->Child(AppButtonEl(ctx, base::Str("dialog-text-prompt-cancel"), base::Str("Cancel"),
                                        AppButtonDefault, spec.onCancel, base::Str("Esc"), false))
                    ->Child(AppButtonEl(ctx, base::Str("dialog-text-prompt-ok"), spec.okLabel, AppButtonPrimary,
                                        spec.onOk, base::Str("Enter"), false));
  if (kind == kPromptSaveUtf8) {
    TextEditorView* editor = TextEditorByUid(view->textPromptTab);
    // The unsigned comparison also rejects a negative encoding, as -1 becomes 4294967295, so the
    // name table is not read outside its bounds.
    const char* name =
        editor && (u32)editor->encoding < (u32)kTextEncodingCount ? kEncodingNames[editor->encoding] : "";
    spec.message = base::fmt("Some characters of this text have no form in %s. Save it as UTF-8?", name);
  }
  if (kind == kPromptSaveChanged) PromptLookSaveChanged(view, ctx, &spec);
  // These three kinds are plain questions, so no input field is drawn for them. For the others the
  // Escape action sits on the element around the field, where it catches the key typed into it.
  if (kind != kPromptDiscardReload && kind != kPromptSaveUtf8 && kind != kPromptSaveChanged) {
    vorn::El* field = AppInputEl(ctx, base::Str("text-prompt-input"), input, base::Str(), false);
    spec.body =
        vorn::Div(arena)->WFrac(1)->Child(field)->OnAction(vorn::input::Escape(), vorn::Listen(self, &PromptOnEscape));
  }
  return AppDialogEl(view, ctx, spec);
}

void PromptOk(AppView* view, vorn::Ctx* ctx, bool quickRepeat) {
  if (!view || view->textPromptKind == kPromptNone) return;
  TextEditorView* editor = TextEditorByUid(view->textPromptTab);
  // When the tab is gone or cannot be brought to the front, the prompt closes without acting, so
  // the action cannot land in another tab.
  if (!editor || !TextTabFocus(view, ctx, editor)) {
    PromptClose(view, ctx);
    return;
  }
  base::Str text = PromptTextTemp(view);
  // Text and kind are held in locals because PromptClose resets the kind, and several cases below
  // use them after closing.
  int kind = view->textPromptKind;
  switch (kind) {
    case kPromptGoToLine:
      PromptGoToLine(view, ctx, editor, text);
      break;
    case kPromptSaveAs:
    case kPromptSaveCopy:
      PromptSave(view, ctx, editor, text, kind == kPromptSaveCopy, quickRepeat);
      break;
    case kPromptAddLineStart:
    case kPromptAddLineEnd:
      PromptClose(view, ctx);
      RunTextOp(editor, ctx, kind == kPromptAddLineStart ? TextOpAddToLineStart : TextOpAddToLineEnd, text, 0);
      break;
    case kPromptWrapColumn: {
      long long column = PromptAtoi(text);
      // An empty or non-numeric text reads as 0 and ends here, with the prompt still open and no
      // warning.
      if (column < 1) break;
      PromptClose(view, ctx);
      RunTextOp(editor, ctx, TextOpWrapAtColumn, base::Str(), (int)column);
      break;
    }
    case kPromptDiscardReload: {
      int encoding = view->textPromptEncoding;
      PromptClose(view, ctx);
      TextEditorReload(editor, ctx, encoding);
      break;
    }
    case kPromptSaveUtf8: {
      bool copy = view->textPromptCopy;
      // Closing comes before the save in this case and the next. A save may open a prompt of its
      // own, such as the question about a changed file, and closing afterwards would take that one
      // away.
      PromptClose(view, ctx);
      PromptSaveUtf8(editor, ctx, text, copy);
      break;
    }
    case kPromptSaveChanged:
      PromptClose(view, ctx);
      PromptOverwriteChanged(editor, ctx);
      break;
    case kPromptGoToOffset:
      PromptGoToOffset(view, ctx, editor, text);
      break;
    case kPromptHexFind:
      PromptHexFind(view, ctx, editor, text);
      break;
    default:
      PromptClose(view, ctx);
      break;
  }
  PromptRedraw(view, ctx);
}

void PromptClose(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  // The kind is cleared before the focus moves, so an input event that arrives during the blur
  // finds no open prompt and is ignored by PromptOnInput.
  view->textPromptKind = kPromptNone;
  view->textPromptTab = 0;
  view->textPromptOverwrite.clear();
  // The context may be null or have no window; the window is then looked up from the view.
  vorn::Window* w = ctx && ctx->window ? ctx->window : AppWindowForView(view);
  vorn::App* app = ctx ? ctx->app : view->app;
  if (view->textPromptInput.focused) vorn::InputBlur(&view->textPromptInput, app, w);
  TextEditorView* editor = view->textEditor;
  // A tab showing the hex view gets no focus here, since its text input is not what the user sees.
  if (editor && !editor->hex && w) vorn::InputFocus(&editor->state, app, w);
  PromptRedraw(view, ctx);
}

void PromptOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) { PromptOk(view, ctx, false); }

void PromptOnReload(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || view->textPromptKind != kPromptSaveChanged) return;
  // The editor is looked up before closing, which clears the uid it is found by.
  TextEditorView* editor = TextEditorByUid(view->textPromptTab);
  PromptClose(view, ctx);
  if (editor && TextTabFocus(view, ctx, editor)) TextEditorReload(editor, ctx, -1);
}

void PromptOnEnter(AppView* view, vorn::Ctx* ctx, const void*, u64 quickRepeat) {
  PromptOk(view, ctx, quickRepeat != 0);
}

void PromptOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (view && view->textPromptKind != kPromptNone) PromptClose(view, ctx);
}

void PromptOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::ActionEvent* event) {
  // Stopping the event keeps the same Escape from also reaching handlers further out. This happens
  // even when no prompt is open any more.
  if (event) const_cast<vorn::ActionEvent*>(event)->propagate = false;
  if (view && view->textPromptKind != kPromptNone) PromptClose(view, ctx);
}

void PromptOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !ctx || !event || view->textPromptKind == kPromptNone) return;
  if (event->kind != vorn::InputEventSubmit) {
    // Typing changes what the confirm button reads (Save or Overwrite).
    if (event->kind == vorn::InputEventChange) PromptRedraw(view, ctx);
    return;
  }
  double now = vorn::TimeNow();
  double last = view->textPromptLastEnter;
  // Enters at 10.0 and 10.3 seconds are 0.3 apart, so the second is quick. The time is renewed on
  // every Enter, quick ones too, so a key held down stays quick however long it is held. The first
  // Enter in a prompt finds 0 and is not quick.
  bool quick = last > 0 && now - last < kPromptQuickRepeatSeconds;
  view->textPromptLastEnter = now;
  vorn::Listener enter = vorn::ListenWithArg(PromptSelf(view), &PromptOnEnter, quick ? 1 : 0);
  if (ctx->window) {
    // The confirmation is posted instead of run here because it may close the prompt and blur the
    // input that is still delivering this event. If the prompt has closed by the time it runs,
    // PromptOk sees no kind and returns.
    vorn::WindowPost(ctx->window, enter, nullptr);
  } else {
    PromptOk(view, ctx, quick);
  }
}
