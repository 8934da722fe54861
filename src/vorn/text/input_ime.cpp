// Composition (marked text) of an editor state. The first step opens an undo transaction and
// takes the snapshot; every step splices the marked range like an edit (validation, pairs,
// decorations, history into the open transaction) but pushes nothing to the edit batch and calls
// no listener; unmarking commits the transaction and emits one change for the whole composition,
// or nothing when the text came back to the snapshot.

#include "vorn/text/input_ime.h"

#include <cstring>

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_brackets.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

namespace {

// An explicit range wins over the existing mark, and the selection serves only when nothing is
// marked, so a later step without a range replaces the text the previous step marked.
Selection MarkRange(const InputState* s, const Selection* range) {
  Selection r = range ? *range : s->hasMarked ? s->marked : s->selection;
  const InlineTokenStore* store = InputTokenStore(s);
  if (store && !store->normalizeSuspended && !store->inserting) InputNormalizeTokenRange(s, &r.start, &r.end);
  int len = s->text.len;
  r.start = r.start < 0 ? 0 : r.start > len ? len : r.start;
  // The end is clamped against the already clamped start, so the result is never reversed: with 10
  // bytes of text, 12..5 becomes 10..10.
  r.end = r.end < r.start ? r.start : r.end > len ? len : r.end;
  return r;
}

// Single-line validation: a refused text goes back unless the old one was refused too.
bool Refused(const InputState* s, base::Str old) {
  if (s->mode != InputSingleLine || s->text.len == 0 || IsValidInput(s, InputValue(s))) return false;
  return old.len == 0 || IsValidInput(s, old);
}

// Offsets in `selected` count from the start of the marked text, not of the whole text. With the
// mark at 10..14, {1, 9} gives 11..14; a null `selected` puts the caret at the mark's end.
Selection SelectionInMark(const Selection* selected, int start, int markEnd) {
  if (!selected) return Selection{markEnd, markEnd};
  auto place = [&](int v) {
    if (v < 0) return start;
    return start + v > markEnd ? markEnd : start + v;
  };
  Selection sel{place(selected->start), place(selected->end)};
  if (sel.end < sel.start) sel.end = sel.start;
  return sel;
}

void EndSnapshot(InputState* s) {
  base::StrFree(s->compositionSnapshot);
  s->compositionSnapshot = base::Str();
  s->compositionPending = 0;
}

}  // namespace

void InputReplaceAndMarkText(InputState* s, App* app, Window* window, base::Str text, const Selection* range,
                             const Selection* selected) {
  if (!s) return;
  HighlightChange guard(s);
  if (s->disabled || s->readOnly) return;
  bool overrideSet = s->undo.overrideSet;
  EditIntent overrideIntent = s->undo.overrideIntent;
  s->undo.overrideSet = 0;
  Selection before = s->selection;
  bool wasComposing = s->hasMarked;
  // Only the first step opens the transaction. Later steps add to it until the text becomes empty
  // or InputUnmarkText commits it.
  if (!wasComposing) {
    UndoBreakCoalescing(&s->undo);
    UndoBeginTransactionWith(&s->undo, EditIntent::Other);
  }
  if (app && window) BlinkPause(app, window, &s->caretBlink);
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  base::Str clean = NormalizeInput(temp, s, text);
  if (clean.len > 0) clean = base::StrDupTemp(clean);
  Selection r = MarkRange(s, range);
  // The splice changes the live text, so the old text is copied first. `removed` points into that
  // copy, and both are valid only until the temp arena is popped.
  base::Str old = base::StrDupTemp(InputValue(s));
  base::Str removed(old.s + r.start, r.end - r.start);
  EditBatchClear(s);
  // A snapshot can still be pending with nothing marked, after a step with empty text. It is then
  // kept, so the final comparison reaches back to the text before the first step.
  bool tookSnapshot = !s->compositionPending;
  if (tookSnapshot) {
    s->compositionSnapshot = base::StrDup(old);
    s->compositionPending = s->compositionSnapshot.s ? 1 : 0;
  }
  bool ignoring = s->undo.ignoring;
  base::Vec<AutoClosedPairRange> pairsBefore;
  if (!ignoring) pairsBefore = s->autoClosedPairs;
  bool spliced = (clean.s || clean.len == 0) && (old.s || old.len == 0) && TextSplice(s, r.start, r.end, clean);
  if (!spliced || Refused(s, old)) {
    if (spliced) TextReplaceWhole(s, old);
    // A refused first step undoes its own setup. In a running composition the earlier mark,
    // snapshot and open transaction stay for the next step.
    if (!wasComposing) {
      if (tookSnapshot) EndSnapshot(s);
      UndoCommitTransaction(&s->undo);
    }
    temp->PopTo(mark);
    return;
  }
  if (!ignoring) AutoClosedPairsAdjust(&s->autoClosedPairs, r.start, r.end, clean.len);
  InputDecorationsAdjustForEdit(s, r, clean.len);
  InputFoldsAdjustForEdit(s, RopeOffsetToPoint(old, r.start).row, removed, clean);
  s->affinity = 0;
  int markEnd = r.start + clean.len;
  if (clean.len > 0) {
    s->hasMarked = 1;
    s->marked = Selection{r.start, markEnd};
    s->selection = SelectionInMark(selected, r.start, markEnd);
  } else {
    s->selection = Selection{r.start, r.start};
    s->marked = Selection{};
    s->hasMarked = 0;
  }
  s->selectionReversed = 0;
  s->wordAnchorActive = 0;
  Selection after = s->selection;
  PushHistory(s, removed, r, clean, overrideSet, overrideIntent, before, &after);
  if (!ignoring) {
    UndoRecordAutoClosedPairs(&s->undo, pairsBefore.els, pairsBefore.len, s->autoClosedPairs.els,
                              s->autoClosedPairs.len);
  }
  UpdatePreferredColumn(s);
  InputUpdateTextAreaRows(s);
  // Empty text has cleared hasMarked, so InputUnmarkText will not commit; the transaction must
  // close here. The snapshot stays pending for the change event.
  if (clean.len == 0) UndoCommitTransaction(&s->undo);
  temp->PopTo(mark);
  AppInvalidate(window);
}

void InputUnmarkText(InputState* s, App* app, Window* window) {
  if (!s || !(s->hasMarked || s->compositionPending)) return;
  bool wasMarked = s->hasMarked;
  s->hasMarked = 0;
  s->marked = Selection{};
  if (wasMarked) UndoCommitTransaction(&s->undo);
  if (s->compositionPending) {
    base::Str now = InputValue(s), snap = s->compositionSnapshot;
    bool same = now.len == snap.len && (now.len == 0 || std::memcmp(now.s, snap.s, size_t(now.len)) == 0);
    // Marking "x" in "ab" and then emptying the mark leaves "ab" again: the snapshot is dropped
    // and no listener runs.
    if (same) {
      EndSnapshot(s);
    } else if (s->eventsEnabled) {
      EditBatchClear(s);
      // This call turns the snapshot into one edit over the whole text and frees it. Its listeners
      // may release the state, so `s` must not be touched afterwards.
      EmitEditsAndChange(s, app, window);
    }
  }
  AppInvalidate(window);
}

}  // namespace vorn
