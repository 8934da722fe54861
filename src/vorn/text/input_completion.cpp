// The completion session of a code editor and its inline (ghost text) completion. A request
// asks the provider for items at the caret, drops an answer that arrived after the text, the
// caret or the focus changed, and keeps the provider's order; accepting replaces the typed
// word and applies the item's additional edits in list order. Item strings stay the
// provider's; documentation asked for lazily lives in the session's arena. Ghost text is asked
// for only after the provider's delay, at the caret where the edit left it.

#include "vorn/base/kit_clock.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/lsp_ask.h"

namespace vorn {

namespace {

constexpr int kCompletionFirstRoom = 32;

bool IsWordByte(u8 c) {
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters. Counting them all as word bytes
  // keeps the backward walk in InputCompletionQuery from stopping in the middle of one.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

void SetQuery(CompletionSession* s, base::Str query) {
  // The copy is made before the old query is freed, since the new one may point into it. The
  // session owns the result.
  base::Str copy = base::StrDup(query.s ? query : base::Str("", 0));
  base::StrFree(s->query);
  s->query = copy;
}

// The answer of the provider is stale when anything it was computed from changed meanwhile.
bool AnswerStillFits(const InputState* s, Window* window, u64 version, int caret) {
  if (s->version != version || InputCursor(s) != caret || s->hasMarked || s->disabled || s->readOnly) return false;
  // Without a window the focus cannot be checked and is left out; with one, a state that has no
  // focus id never fits.
  return !window || (s->focusId != 0 && WindowFocusedId(window) == s->focusId);
}

// Replaces the list and starts again at the first item. The session opens or closes with the
// number of items, so an empty answer closes the menu. The documentation arena is not released
// here but when the session is dismissed.
void InstallItems(InputState* s, const CompletionItem* items, int count, int wordStart, base::Str query) {
  CompletionSession& c = s->completionSession;
  c.items.Clear();
  for (int i = 0; i < count; i++) c.items.Append(items[i]);
  c.open = c.items.len > 0;
  SetQuery(&c, query);
  c.wordStart = wordStart;
  c.caret = InputCursor(s);
  c.selected = 0;
  c.revision++;
}

}  // namespace

CompletionSession::~CompletionSession() {
  // The session owns its query and the documentation arena, but not the other strings of its
  // items.
  base::StrFree(query);
  if (documentationArena) base::ArenaDelete(documentationArena);
}

InlineCompletion::~InlineCompletion() {
  if (arena) base::ArenaDelete(arena);
}

void CompletionProvider::Install(const CompletionProvider& provider, InputState* state, CompletionMenuOptions options) {
  if (!state) return;
  state->completionProvider = provider;
  if (state->completionProvider.inlineDelayMs < 0) state->completionProvider.inlineDelayMs = 0;
  state->completionMenuOptions.width = options.width < 0 ? 0 : options.width;
}

// Borrows the query and the item array: a dismissal or a new answer frees or refills them, so the
// view is good only until then.
CompletionMenuState CompletionMenuState::Of(const InputState* s) {
  CompletionMenuState m;
  if (!s) return m;
  const CompletionSession& c = s->completionSession;
  m.open = c.open;
  m.wordStart = c.wordStart;
  m.query = c.query.s ? c.query : base::Str("", 0);
  m.items = c.items.els;
  m.count = c.items.len;
  m.selected = c.selected;
  m.revision = c.revision;
  return m;
}

// Finds the word part before the caret; word bytes after it are ignored. In "x = foo_1" with the
// caret at 9 the walk stops at 4 and the query is "foo_1". The result points into the text, so a
// caller that needs it across an edit has to copy it, as InputRequestCompletion does.
base::Str InputCompletionQuery(const InputState* s, int* wordStart) {
  base::Str t = InputValue(s);
  int caret = s ? InputCursor(s) : 0;
  caret = caret < 0 ? 0 : caret > t.len ? t.len : caret;
  int start = caret;
  while (start > 0 && IsWordByte(u8(t.s[start - 1]))) start--;
  if (wordStart) *wordStart = start;
  return base::Str(t.s + start, caret - start);
}

void InputRequestCompletion(InputState* s, App*, Window* window, bool force, CompletionTriggerKind kind) {
  if (!s || !s->completionProvider.complete) return;
  int wordStart = 0;
  base::Str word = base::StrDupTemp(InputCompletionQuery(s, &wordStart));
  // Without force, an empty word ends the session instead of asking; a forced request goes through
  // with an empty word.
  if (!force && word.len == 0) {
    InputDismissCompletion(s);
    return;
  }
  // Version and caret are noted before the provider runs, as AnswerStillFits compares them with
  // the state afterwards.
  u64 version = s->version;
  int caret = InputCursor(s);
  CompletionTrigger trigger{kind, kind == CompletionTriggerKind::Typing ? word : base::Str("", 0)};
  const CompletionProvider p = s->completionProvider;
  base::Str text = InputValue(s);
  ProviderAnswer<CompletionItem> a = ProviderAsk<CompletionItem>(
      kCompletionFirstRoom, 1 << 30,
      [&](CompletionItem* out, int cap) { return p.complete(p.context, text, caret, word, &trigger, out, cap); });
  // A stale answer leaves the session as it is; the array is freed in both cases.
  if (AnswerStillFits(s, window, version, caret)) {
    InstallItems(s, a.items, a.count, wordStart, word);
    AppInvalidate(window);
  }
  std::free(a.items);
}

void InputShowCompletions(InputState* s, App* app, Window* window) {
  if (!s || s->mode != InputCodeEditor || s->disabled || s->readOnly || s->applyingFeatureEdit) return;
  if (s->hasMarked || s->completionSession.open || !s->completionProvider.complete) return;
  // No completion session is open at this point, so this closes the code action menu, if it is
  // showing.
  InputHideContextMenu(s);
  InputClearInlineCompletion(s);
  // The focus has to move before the request: AnswerStillFits drops an answer when the window's
  // focus is elsewhere.
  if (window && s->focusId != 0) WindowSetFocusId(window, s->focusId);
  InputRequestCompletion(s, app, window, true, CompletionTriggerKind::Invoked);
}

void InputPresentCompletionItems(InputState* s, int wordStart, base::Str query, const CompletionItem* items,
                                 int count) {
  if (!s) return;
  // A null array or a negative count is treated as no items, which closes the menu.
  InstallItems(s, items, items ? (count > 0 ? count : 0) : 0, wordStart, query);
}

void InputDismissCompletion(InputState* s) {
  if (!s) return;
  CompletionSession& c = s->completionSession;
  c.open = false;
  c.items.Clear();
  base::StrFree(c.query);
  c.query = base::Str();
  c.wordStart = -1;
  c.selected = 0;
  // Goes after the items are cleared, because their lazily resolved documentation lies in this
  // arena.
  if (c.documentationArena) base::ArenaDelete(c.documentationArena);
  c.documentationArena = nullptr;
  c.revision++;
}

// Builds one list with the main replacement first and the item's additional edits after it. Their
// ranges therefore refer to the text after the replacement: if [4, 6) becomes six bytes, a place
// behind it has moved by four, while one before it is unchanged. An item with a negative count, or
// a count without edits, changes nothing.
void InsertCompletionEdits(InputState* s, App* app, Window* window, const CompletionItem* item, Selection range,
                           base::Str text, bool closeSession) {
  if (!s || !item || item->editCount < 0 || (item->editCount > 0 && !item->edits)) return;
  int n = 1 + item->editCount;
  base::Arena* temp = base::GetTempArena();
  auto* edits = static_cast<TextEditItem*>(temp->Push(u64(n) * sizeof(TextEditItem), 8, true));
  if (!edits) return;
  // The texts are copied before the session closes and the first edit runs, since either may
  // release what they point to.
  edits[0] = TextEditItem{range, base::StrDupTemp(text)};
  for (int i = 0; i < item->editCount; i++) {
    edits[i + 1] = TextEditItem{item->edits[i].range, base::StrDupTemp(item->edits[i].text)};
  }
  if (closeSession) InputDismissCompletion(s);
  s->applyingFeatureEdit = 1;
  InputLiveWatch live(s);
  // A lone replacement does not set the undo intent override that InputApplyEdits sets for each of
  // its edits.
  if (n == 1) InputReplaceTextInRange(s, app, window, &edits[0].range, edits[0].text);
  else InputApplyEdits(s, app, window, edits, n);
  // A change handler may have released the state, in which case the flag must not be written.
  if (live.Alive()) s->applyingFeatureEdit = 0;
}

void InputAcceptCompletion(InputState* s, App* app, Window* window) {
  if (!s) return;
  const CompletionSession& c = s->completionSession;
  if (!c.open || c.selected < 0 || c.selected >= c.items.len) return;
  // Taken by value, because InsertCompletionEdits clears the list before it edits.
  CompletionItem item = c.items[c.selected];
  base::Str text = item.insertText.s && item.insertText.len > 0 ? item.insertText : item.label;
  int caret = InputCursor(s);
  Selection range{c.wordStart >= 0 ? c.wordStart : caret, caret};
  // A caret that lies before the word start gives an empty range at the caret: start 8 and caret 5
  // become [5, 5).
  if (range.start > range.end) range.start = range.end;
  InsertCompletionEdits(s, app, window, &item, range, text, true);
}

void InputInsertCompletion(InputState* s, App* app, Window* window, const CompletionItem* item, Selection range) {
  if (!s || !item) return;
  bool hasInsert = item->insertText.s && item->insertText.len > 0;
  // An insert text goes in behind the range and leaves it standing, while a label replaces it: for
  // [4, 7) the edit is at [7, 7) or [4, 7). InputAcceptCompletion replaces the typed word in both
  // cases. The session is not closed here.
  Selection at = hasInsert ? Selection{range.end, range.end} : range;
  InsertCompletionEdits(s, app, window, item, at, hasInsert ? item->insertText : item->label, false);
}

base::Str InputCompletionDocumentation(InputState* s) {
  if (!s) return base::Str("", 0);
  CompletionSession& c = s->completionSession;
  if (!c.open || c.selected < 0 || c.selected >= c.items.len) return base::Str("", 0);
  CompletionItem& item = c.items[c.selected];
  bool empty = !item.documentation.s || item.documentation.len <= 0;
  if (empty && !item.documentationRequested && s->completionProvider.resolve) {
    // Marked before the call and on the stored item, so the provider is asked once per item even
    // if it has no documentation to give.
    item.documentationRequested = true;
    if (!c.documentationArena) c.documentationArena = base::ArenaNew();
    if (c.documentationArena) {
      item.documentation = s->completionProvider.resolve(s->completionProvider.context, c.documentationArena, &item);
    }
  }
  return item.documentation.s ? item.documentation : base::Str("", 0);
}

// --- Inline completion ---

void InputClearInlineCompletion(InputState* s) {
  if (!s) return;
  InlineCompletion& ic = s->inlineCompletion;
  ic.text = base::Str();
  ic.requestOffset = -1;
  ic.ghostRows = 0;
  // Idle makes InputUpdateInlineCompletion return at once, so a pending request is cancelled along
  // with the text.
  ic.idle = true;
  if (ic.arena) base::ArenaDelete(ic.arena);
  ic.arena = nullptr;
}

bool InputHasInlineCompletion(const InputState* s) { return s && s->inlineCompletion.text.len > 0; }

int InlineCompletionRowsAbove(const InputState* s) {
  if (!s || s->inlineCompletion.ghostRows <= 0) return 0;
  f64 h = s->lineHeight > 0 ? s->lineHeight : 20;
  return (s->inlineCompletion.ghostLine + 1) * h <= s->scrollOffsetY ? s->inlineCompletion.ghostRows : 0;
}

void InputScheduleInlineCompletion(InputState* s) {
  if (!s) return;
  // Runs before the provider check, so old ghost text disappears even when no new one can be
  // requested. Each call restarts the delay; 250 ms puts the due time 0.25 s ahead.
  InputClearInlineCompletion(s);
  if (!s->completionProvider.inlineComplete) return;
  f32 delay = s->completionProvider.inlineDelayMs > 0 ? s->completionProvider.inlineDelayMs : 0;
  s->inlineCompletion.dueTime = TimeNow() + delay / 1000.0;
  s->inlineCompletion.requestOffset = InputCursor(s);
  s->inlineCompletion.idle = false;
}

// True means the delay is still running and the caller has to call again; once it is over the
// result is false, whether or not ghost text was found.
bool InputUpdateInlineCompletion(InputState* s, bool cancel) {
  if (!s || !s->completionProvider.inlineComplete || s->inlineCompletion.idle) return false;
  InlineCompletion& ic = s->inlineCompletion;
  // Still waiting: the request stays scheduled whatever happens meanwhile; a caret move clears
  // it on its own (selection changes do), and a cancel is honoured once the delay is over.
  if (TimeNow() < ic.dueTime) return true;
  if (cancel || InputCursor(s) != ic.requestOffset) {
    InputClearInlineCompletion(s);
    return false;
  }
  // Set before asking, so one schedule leads to at most one request.
  ic.idle = true;
  if (ic.arena) base::ArenaDelete(ic.arena);
  ic.arena = base::ArenaNew();
  ic.text = base::Str();
  if (!ic.arena) return false;
  const CompletionProvider& p = s->completionProvider;
  base::Str ghost = p.inlineComplete(p.context, ic.arena, InputValue(s), ic.requestOffset);
  ic.text = ghost.s && ghost.len > 0 ? ghost : base::Str();
  return false;
}

bool InputAcceptInlineCompletion(InputState* s, App* app, Window* window) {
  if (!InputHasInlineCompletion(s)) return false;
  // Copied first, because clearing deletes the arena that holds the text.
  base::Str copy = base::StrDupTemp(s->inlineCompletion.text);
  InputClearInlineCompletion(s);
  // Returns true although nothing is inserted: there was ghost text, and it has been cleared.
  if (s->disabled || s->readOnly || !copy.s) return true;
  int caret = InputCursor(s);
  Selection at{caret, caret};
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = EditIntent::Other;
  s->applyingFeatureEdit = 1;
  InputLiveWatch live(s);
  InputReplaceTextInRange(s, app, window, &at, copy);
  if (!live.Alive()) return true;  // a change handler released the state
  s->applyingFeatureEdit = 0;
  // Limited to the text length, as a change handler may have shortened the text: caret 5 plus 3
  // bytes gives 8, but 7 if only 7 bytes remain.
  int end = caret + copy.len <= s->text.len ? caret + copy.len : s->text.len;
  s->selection = Selection{end, end};
  return true;
}

}  // namespace vorn
