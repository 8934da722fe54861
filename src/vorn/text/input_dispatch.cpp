// Executes one editing action on a text field and answers whether it was handled: the owner's
// hook and the open popup menus see it first, right-to-left layouts mirror horizontal motion
// (not in a code editor), then the action runs. An unhandled action (Up in a single-line
// field, Enter that only submits, Escape with nothing to dismiss) goes on to the window's other
// handlers. Also copying to the clipboard and typing one character.

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_boundaries.h"
#include "vorn/text/input_editing.h"
#include "vorn/text/input_motion.h"
#include "vorn/text/input_paste.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

namespace {

int CursorCaret(const CursorSelection& c) { return c.reversed ? c.start : c.end; }

CursorTarget At(int offset, u8 affinity = 0) {
  CursorTarget t;
  t.offset = offset;
  t.affinity = affinity;
  return t;
}

// The event carries the address of a local flag, so a listener can answer only while ListenerCall
// runs. The hook may release the state, so nothing after the call reads it; InputPerform checks
// its watch before going on.
bool OfferToHook(InputState* s, App* app, Window* window, InputAction action, bool shift, bool secondary) {
  if (!app || s->onAction.Empty()) return false;
  bool handled = false;
  InputActionEvent e{u8(action), u8(shift), u8(secondary), &handled};
  ListenerCall(app, window, s->onAction, &e);
  return handled;
}

// The pairs swap both ways, so mirroring twice gives the first action back. Line starts and ends,
// vertical motion and deletions pass through unchanged.
InputAction Mirrored(InputAction a) {
  switch (a) {
    case InputAction::MoveLeft:
      return InputAction::MoveRight;
    case InputAction::MoveRight:
      return InputAction::MoveLeft;
    case InputAction::MoveToPreviousWord:
      return InputAction::MoveToNextWord;
    case InputAction::MoveToNextWord:
      return InputAction::MoveToPreviousWord;
    case InputAction::SelectLeft:
      return InputAction::SelectRight;
    case InputAction::SelectRight:
      return InputAction::SelectLeft;
    case InputAction::SelectToPreviousWordStart:
      return InputAction::SelectToNextWordEnd;
    case InputAction::SelectToNextWordEnd:
      return InputAction::SelectToPreviousWordStart;
    default:
      return a;
  }
}

// --- Motion ---

bool Move(InputState* s, App* app, Window* window, InputAction a) {
  if (a == InputAction::MoveLeft || a == InputAction::MoveRight || a == InputAction::MoveHome ||
      a == InputAction::MoveEnd) {
    BlinkPause(app, window, &s->caretBlink);
  }
  switch (a) {
    case InputAction::MoveLeft:
      // A selection collapses to its near edge without a further step: from 3..7 Left lands on 3,
      // while a caret at 3 goes to the stop before it.
      MoveAllCursors(s, app, window, [](InputState* st, const CursorSelection& c) {
        return At(c.start != c.end ? c.start : InputPreviousBoundary(st, c.start));
      });
      break;
    case InputAction::MoveRight:
      // The mirror of Left: 3..7 collapses to 7, and only a bare caret moves on to the next stop.
      MoveAllCursors(s, app, window, [](InputState* st, const CursorSelection& c) {
        return At(c.start != c.end ? c.end : InputNextBoundary(st, c.end));
      });
      break;
    case InputAction::MoveHome:
      // The callback ignores its cursor and passes no offset: InputStartOfLine takes the position
      // from the state, so the answer depends on the cursor the state holds during the call.
      AllCursorsWith(s, app, window, false,
                     [window](InputState* st, const CursorSelection&) { return At(InputStartOfLine(st, window)); });
      break;
    case InputAction::MoveEnd:
      AllCursorsWith(s, app, window, false,
                     [window](InputState* st, const CursorSelection&) { return At(InputEndOfLine(st, window), 1); });
      break;
    case InputAction::MoveToPreviousWord:
      // The search begins at the selection's start whichever end the caret is on, while the
      // next-word case begins at the caret: for 3..9 not reversed, backward looks from 3 and
      // forward from 9.
      AllCursorsWith(s, app, window, false, [](InputState* st, const CursorSelection& c) {
        return At(InputPreviousStartOfWordAt(st, c.start));
      });
      break;
    // MoveToNextWord: Perform sends only the six horizontal motions here, so a new one added there
    // needs a case of its own or it moves by word.
    default:
      AllCursorsWith(s, app, window, false, [](InputState* st, const CursorSelection& c) {
        return At(InputNextEndOfWordAt(st, CursorCaret(c)));
      });
      break;
  }
  return true;
}

bool Extend(InputState* s, App* app, Window* window, InputAction a) {
  switch (a) {
    case InputAction::SelectLeft:
      // Unlike a plain move, extending always steps from the caret, even when there is already a
      // selection; it never collapses to an edge first.
      SelectAllCursorsTo(s, app, window, [](InputState* st, const CursorSelection& c) {
        return At(InputPreviousBoundary(st, CursorCaret(c)));
      });
      break;
    case InputAction::SelectRight:
      SelectAllCursorsTo(s, app, window, [](InputState* st, const CursorSelection& c) {
        return At(InputNextBoundary(st, CursorCaret(c)));
      });
      break;
    case InputAction::SelectToStart:
      SelectAllCursorsTo(s, app, window, [](InputState*, const CursorSelection&) { return At(0); });
      break;
    case InputAction::SelectToEnd:
      SelectAllCursorsTo(s, app, window, [](InputState* st, const CursorSelection&) { return At(st->text.len); });
      break;
    case InputAction::SelectToStartOfLine:
      AllCursorsWith(s, app, window, true,
                     [window](InputState* st, const CursorSelection&) { return At(InputStartOfLine(st, window)); });
      break;
    case InputAction::SelectToEndOfLine:
      AllCursorsWith(s, app, window, true,
                     [window](InputState* st, const CursorSelection&) { return At(InputEndOfLine(st, window), 1); });
      break;
    case InputAction::SelectToPreviousWordStart:
      AllCursorsWith(s, app, window, true, [](InputState* st, const CursorSelection& c) {
        return At(InputPreviousStartOfWordAt(st, c.start));
      });
      break;
    default:
      AllCursorsWith(s, app, window, true, [](InputState* st, const CursorSelection& c) {
        return At(InputNextEndOfWordAt(st, CursorCaret(c)));
      });
      break;
  }
  return true;
}

// Page motion moves by the rows that fit the visible text, at least one.
int PageRows(const InputState* s) {
  // Without a positive line height 20 stands in, which also keeps the division below from dividing
  // by zero.
  f32 h = s->lineHeight > 0 ? s->lineHeight : 20;
  f32 page = s->visibleHeight > 0 ? s->visibleHeight : s->viewportH;
  // The cast drops a partly visible row: a page of 250 with rows of 20 gives 12. A page of 10
  // gives 0, raised to 1 below so that the page keys still move.
  int rows = int(page / h);
  return rows < 1 ? 1 : rows;
}

// False in a single-line field holds for all eight actions, selecting and adding cursors included.
// Otherwise the answer is true even when the caret has nowhere to go. Negative counts go up,
// positive ones down.
bool Vertical(InputState* s, App* app, Window* window, InputAction a) {
  if (s->mode == InputSingleLine) return false;
  switch (a) {
    case InputAction::MoveUp:
      MoveVertical(s, app, window, -1, true);
      break;
    case InputAction::MoveDown:
      MoveVertical(s, app, window, 1, true);
      break;
    case InputAction::MovePageUp:
      MoveVertical(s, app, window, -PageRows(s), false);
      break;
    case InputAction::MovePageDown:
      MoveVertical(s, app, window, PageRows(s), false);
      break;
    case InputAction::SelectUp:
      SelectVertical(s, app, window, -1);
      break;
    case InputAction::SelectDown:
      SelectVertical(s, app, window, 1);
      break;
    case InputAction::AddCursorAbove:
      AddCursorVertical(s, app, window, -1);
      break;
    default:
      AddCursorVertical(s, app, window, 1);
      break;
  }
  return true;
}

// --- Escape, clipboard, history ---

void HideTouchSelection(InputState* s) {
  s->touchHandlesShown = false;
  s->touchRange = Selection{};
  s->touchMenuOpen = false;
  s->touchDragging = false;
  s->touchEdge = 0;
  s->touchDragOffset = base::PointF{};
}

// Each press dismisses one layer, and the order of the tests is the order of the layers: with
// extra cursors and ghost text both present, the first press drops the cursors and the second the
// ghost text. Hiding the context menu is not a layer: it happens on every press and does not by
// itself make the action handled.
bool Escape(InputState* s, App* app, Window* window) {
  InputHideContextMenu(s);
  if (s->extraCursors.len > 0) {
    InputRemoveExtraCursors(s);
    // Ends the current run of edits, so that typing with the one remaining cursor does not merge
    // into the undo step made with several.
    UndoBreakCoalescing(&s->undo);
    AppInvalidate(window);
    return true;
  }
  if (InputHasInlineCompletion(s)) {
    InputClearInlineCompletion(s);
    AppInvalidate(window);
    return true;
  }
  InputClearInlineCompletion(s);
  // With no window to ask, the stored flag alone decides whether there is a touch selection to
  // dismiss.
  if (window ? InputTouchSelection(s, window, nullptr) : s->touchHandlesShown) {
    HideTouchSelection(s);
    AppInvalidate(window);
    return true;
  }
  if (s->clearOnEscape) {
    InputClean(s, app, window);
    return true;
  }
  return false;
}

// Copies before replacing, since the replace removes the bytes DoCopy reads. The action counts as
// handled even when the field may not be copied from, so it does not travel on to other handlers.
bool Cut(InputState* s, App* app, Window* window) {
  if (!InputIsCopyable(s)) return true;
  DoCopy(s, window);
  // Set right before the replace, which takes the override and clears it at its start, even when
  // it then refuses the edit. Other keeps the cut from being recorded as one of a run of
  // deletions.
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = EditIntent::Other;
  InputReplaceTextInRange(s, app, window, nullptr, base::Str("", 0));
  return true;
}

// True on every path: a disabled or read-only field still consumes the paste instead of passing it
// on.
bool Paste(InputState* s, App* app, Window* window) {
  if (!window || s->disabled || s->readOnly) return true;
  ClipboardItem item = ClipboardGetItem(base::GetTempArena(), window);
  // Copied out of the state because the handler may install another one or release the state while
  // it runs.
  const InputPasteHandler h = s->pasteHandler;
  InputLiveWatch live(s);
  // The watch is asked only when the handler declined. If the state is gone by then, returning
  // here keeps the code below from touching it.
  if (h.fn && (h.fn(h.context, s, app, window, &item) || !live.Alive())) return true;
  if (item.text.len > 0 || item.imageLen > 0 || item.paths.len > 0) {
    InputInsertClipboard(s, app, window, item);
  } else {
    InputParkPasteTarget(s);
  }
  return true;
}

// Handled even with nothing left to undo or redo. The state is not read after the step, whose
// listeners may have released it.
bool History(InputState* s, App* app, Window* window, bool undo) {
  if (undo) DoUndo(s, app, window);
  else DoRedo(s, app, window);
  AppInvalidate(window);
  return true;
}

// --- Typing ---

void OfferTypedToCompletion(InputState* s, App* app, Window* window, base::Str typed) {
  const CompletionProvider& p = s->completionProvider;
  if (!p.complete) return;
  // 1 asks for completions as a trigger character, 0 as ordinary word typing, and anything else
  // dismisses the open list. A provider's own trigger replaces the default rule entirely.
  int answer = 2;
  if (p.trigger) {
    answer = p.trigger(p.context, InputValue(s), InputCursor(s), typed);
  } else {
    // Reads the first byte, so typed must not be empty. Any byte from 0x80 up counts as a letter:
    // é is 0xC3 0xA9 in UTF-8 and gives 0, as do digits and the underscore, while a space keeps 2
    // and dismisses.
    u8 c = u8(typed.s[0]);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
    if (c == '.') answer = 1;
    else if (letter || (c >= '0' && c <= '9') || c == '_') answer = 0;
  }
  if (answer == 1 || answer == 0) InputRequestCompletion(s, app, window, answer == 1, CompletionTriggerKind::Typing);
  else InputDismissCompletion(s);
}

// True means the action was consumed, not that something changed. Most cases return straight after
// their call, because an edit's listeners may have released the state.
bool Perform(InputState* s, App* app, Window* window, InputAction a, bool shift, bool secondary) {
  switch (a) {
    case InputAction::MoveLeft:
    case InputAction::MoveRight:
    case InputAction::MoveHome:
    case InputAction::MoveEnd:
    case InputAction::MoveToPreviousWord:
    case InputAction::MoveToNextWord:
      return Move(s, app, window, a);
    case InputAction::MoveUp:
    case InputAction::MoveDown:
    case InputAction::MovePageUp:
    case InputAction::MovePageDown:
    case InputAction::SelectUp:
    case InputAction::SelectDown:
    case InputAction::AddCursorAbove:
    case InputAction::AddCursorBelow:
      return Vertical(s, app, window, a);
    case InputAction::MoveToStart:
    case InputAction::MoveToEnd:
      InputMoveToWithAffinity(s, app, window, a == InputAction::MoveToStart ? 0 : s->text.len, 0);
      return true;
    case InputAction::SelectLeft:
    case InputAction::SelectRight:
    case InputAction::SelectToStart:
    case InputAction::SelectToEnd:
    case InputAction::SelectToStartOfLine:
    case InputAction::SelectToEndOfLine:
    case InputAction::SelectToPreviousWordStart:
    case InputAction::SelectToNextWordEnd:
      return Extend(s, app, window, a);
    case InputAction::SelectAll:
      // Edits before and after the select-all stay separate undo steps.
      UndoBreakCoalescing(&s->undo);
      InputSelectAll(s, app, window);
      return true;
    // Always handled, also at the start of the text where nothing is deleted, so a held key does
    // not spill over to the window's other handlers.
    case InputAction::Backspace:
      return InputBackspaceStep(s, app, window, false);
    case InputAction::Delete:
      return InputBackspaceStep(s, app, window, true);
    case InputAction::DeleteToBeginningOfLine:
      return InputDeleteToBoundary(s, app, window, DeleteBoundary::LineStart);
    case InputAction::DeleteToEndOfLine:
      return InputDeleteToBoundary(s, app, window, DeleteBoundary::LineEnd);
    case InputAction::DeleteToPreviousWordStart:
      return InputDeleteToBoundary(s, app, window, DeleteBoundary::PreviousWordStart);
    case InputAction::DeleteToNextWordEnd:
      return InputDeleteToBoundary(s, app, window, DeleteBoundary::NextWordEnd);
    case InputAction::Enter: {
      InputLiveWatch live(s);
      // The submit event goes out whether or not a line break went in; only the answer depends on
      // it. The result is kept in a local since the state may be gone by then.
      bool inserted = InputEnterStep(s, app, window, shift, secondary);
      // A change handler that released the state gets no submit from it.
      if (live.Alive()) base_input_Emit(s, app, window, InputEvent{InputEventSubmit, u8(secondary), u8(shift)});
      return inserted;
    }
    case InputAction::Escape:
      return Escape(s, app, window);
    case InputAction::IndentInline:
      // Ghost text takes the key first; the lines are indented only when there was none to accept.
      if (InputAcceptInlineCompletion(s, app, window)) return true;
      return ApplyIndent(s, app, window, IndentDirection::Indent, false);
    case InputAction::OutdentInline:
      return ApplyIndent(s, app, window, IndentDirection::Outdent, false);
    case InputAction::Indent:
      return ApplyIndent(s, app, window, IndentDirection::Indent, true);
    case InputAction::Outdent:
      return ApplyIndent(s, app, window, IndentDirection::Outdent, true);
    case InputAction::Copy:
      // Without a selection the shortcut stays free for other handlers. With one in a masked field
      // it is consumed, though DoCopy then copies nothing.
      if (!InputHasSelection(s)) return false;
      DoCopy(s, window);
      return true;
    case InputAction::Cut:
      return Cut(s, app, window);
    case InputAction::Paste:
      return Paste(s, app, window);
    case InputAction::Undo:
      return History(s, app, window, true);
    case InputAction::Redo:
      return History(s, app, window, false);
    case InputAction::Search:
    case InputAction::Replace:
      if (!s->searchEnabled) return false;
      InputOpenSearch(s, app, window, a == InputAction::Replace);
      return true;
    case InputAction::ToggleCodeActions:
      // Refused only when both sources are missing: one registered provider or a primary action
      // list is enough.
      if (s->codeActionProviders.len == 0 && !s->primaryCodeAction.list) return false;
      InputToggleCodeActions(s, app, window);
      return true;
    case InputAction::ShowCompletions:
      if (s->mode != InputCodeEditor) return false;
      InputShowCompletions(s, app, window);
      return true;
    case InputAction::ActivateToken:
      ActivateSelectedToken(s, app, window);
      return true;
    default:
      return false;
  }
}

}  // namespace

// The hook and the popup menus get the action as it was pressed; mirroring comes after them. In a
// right-to-left layout a Left press reaches the hook as MoveLeft and, if nobody takes it, runs as
// MoveRight.
bool InputPerform(InputState* s, App* app, Window* window, InputAction action, bool shift, bool secondary) {
  if (!s) return false;
  InputLiveWatch live(s);
  // An owner's hook that released the state has taken the action with it.
  if (OfferToHook(s, app, window, action, shift, secondary) || !live.Alive()) return true;
  if (InputRouteOverlayAction(s, app, window, action)) return true;
  // Without an app there is no layout direction to ask for, so the action runs unmirrored.
  if (app && s->layoutMode.kind != LayoutModeCodeEditor && LayoutDirectionGlobal(app) == LayoutRtl)
    action = Mirrored(action);
  return Perform(s, app, window, action, shift, secondary);
}

// Masked text never reaches the clipboard. One cursor copies its slice of the value directly;
// several have their selections joined by line feeds in text order, not in the order the cursors
// were added.
void DoCopy(InputState* s, Window* window) {
  if (!s || s->masked || !window || !InputHasSelection(s)) return;
  if (s->extraCursors.len == 0) {
    base::Str t = InputValue(s);
    Selection r = s->selection;
    if (r.start < 0 || r.end > t.len || r.start > r.end) return;  // outside the text: nothing
    ClipboardSetText(window, base::Str(t.s + r.start, r.end - r.start));
    return;
  }
  base::Arena* temp = base::GetTempArena();
  int n = 0;
  CursorSelection* all = AllCursors(temp, s, &n);
  int* order = all ? CursorOrderByStart(temp, all, n) : nullptr;
  if (!order) return;
  base::StrBuilder b;
  b.arena = temp;
  base::Str t = InputValue(s);
  bool any = false;
  // With the primary on "b" at 5..6 and an extra cursor on "a" at 0..1, start order gives "a", a
  // line feed, then "b".
  for (int k = 0; k < n; k++) {
    const CursorSelection& c = all[order[k]];
    // Bare carets add neither text nor an empty line. The separator hangs on any rather than on k,
    // so skipped carets at the front do not leave a leading line feed.
    if (c.start == c.end || c.start < 0 || c.end > t.len) continue;
    if (any) b.AppendChar('\n');
    b.Append(base::Str(t.s + c.start, c.end - c.start));
    any = true;
  }
  ClipboardSetText(window, b.AsStr());
}

void InputTypeChar(InputState* s, App* app, Window* window, u32 codepoint) {
  if (!s) return;
  // A surrogate or a value past U+10FFFF would put invalid UTF-8 into the text: dropped.
  if ((codepoint >= 0xD800 && codepoint <= 0xDFFF) || codepoint > 0x10FFFF) return;
  // Four bytes hold the longest UTF-8 sequence the test above lets through. The typed string
  // points into this buffer, so it is valid only until this function returns.
  char bytes[4];
  int n = base::Utf8Encode(bytes, codepoint);
  base::Str typed(bytes, n);
  InputLiveWatch live(s);
  // With no range given, the character replaces the marked composition if there is one, else the
  // selection, and goes to every cursor of a multi-line state.
  InputReplaceTextInRange(s, app, window, nullptr, typed);
  if (!live.Alive()) return;  // a change handler released the state
  if (window) BlinkPause(app, window, &s->caretBlink);
  InputDismissCodeActions(s);
  // Comes last because the provider's trigger reads the value and caret as they are after the
  // edit, with the typed character already in.
  OfferTypedToCompletion(s, app, window, typed);
}

}  // namespace vorn
