// The undo manager: recording changes, grouping them into steps (transactions), merging
// consecutive typing and deleting, the step and byte limits, popping steps for undo and redo,
// and restoring cursors afterwards. Every step's texts and arrays are separate heap blocks it
// owns. Invariants: no step has 0 changes; at most 1000 steps; the redo stack is emptied
// whenever a new step is pushed; heldBytes is the text of every step on both stacks.

#include "vorn/text/input_undo.h"

#include "vorn/text/input_tokens.h"

#include <cstdlib>
#include <cstring>

#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Turns text edits into changes that own their removed and inserted bytes, and groups them into
// steps on two stacks. PushHistory builds a change; UndoRecordTransaction puts it into the open
// transaction or hands it to PushBatch as a step of its own. DoUndo and DoRedo first move a step
// to the other stack, then replay its changes through the edit pipeline with `ignoring` set, so
// that the replay is not recorded. Steps move between holders as plain struct copies, so the old
// holder must let go without freeing.
template <class T>
T* UndoCopyArray(const T* src, int n) {
  if (!src || n <= 0) return nullptr;
  auto* out = static_cast<T*>(std::malloc(size_t(n) * sizeof(T)));
  if (out) std::memcpy(out, src, size_t(n) * sizeof(T));
  return out;
}

// Null means either empty text or a failed allocation; only the second clears `ok`.
char* UndoCopyBytes(base::Str s, bool* ok) {
  if (!s.s || s.len <= 0) return nullptr;
  auto* p = static_cast<char*>(std::malloc(size_t(s.len)));
  if (p) std::memcpy(p, s.s, size_t(s.len));
  else *ok = false;
  return p;
}

bool HasLineBreak(const char* p, int n) {
  for (int i = 0; i < n; i++) {
    if (p[i] == '\n' || p[i] == '\r') return true;
  }
  return false;
}

// The length test lets two empty texts match even when both pointers are null.
bool BytesEqual(const char* a, int an, const char* b, int bn) {
  return an == bn && (an == 0 || std::memcmp(a, b, size_t(an)) == 0);
}

void UndoDropStep(UndoManager* m, base::Vec<UndoTransaction>* stack, int index) {
  // The new revision tells a running undo or redo that the step it is reading may have moved or
  // gone.
  m->revision++;
  // Must come before the free, which resets the step and with it the byte count.
  m->heldBytes -= TransactionBytes(&(*stack)[index]);
  TransactionFree(&(*stack)[index]);
  stack->RemoveAt(index);
}

void UndoDropAll(UndoManager* m, base::Vec<UndoTransaction>* stack) {
  while (stack->len > 0) UndoDropStep(m, stack, stack->len - 1);
}

// Past the byte budget the oldest steps leave; the newest always stays.
void UndoKeepBudget(UndoManager* m) {
  while (m->heldBytes > m->byteBudget && m->undoStack.len > 1) UndoDropStep(m, &m->undoStack, 0);
}

// Takes over the change's blocks on success; on failure the caller still owns them. Capacity goes
// 4, 8, 16, and a failed realloc leaves the old array in place.
bool AppendChange(UndoTransaction* t, const Change& c) {
  if (t->count == t->capacity) {
    int cap = t->capacity ? t->capacity * 2 : 4;
    auto* grown = static_cast<Change*>(std::realloc(t->changes, size_t(cap) * sizeof(Change)));
    if (!grown) return false;
    t->changes = grown;
    t->capacity = cap;
  }
  t->changes[t->count++] = c;
  return true;
}

// Whether change t continues change p (positions of p shifted by s) under the intent.
bool ChangeContinues(EditIntent intent, const Change& p, const Change& t, int s) {
  // Moves a position of the older change by the text that other changes of its batch added or
  // removed before it, stopping at 0.
  auto shift = [s](int v) { return v + s < 0 ? 0 : v + s; };
  switch (intent) {
    case EditIntent::DeleteBackward:
      // Backspace in "abc" removes 2..3, then 1..2: the second range ends where the first began.
      return p.insertedLen == 0 && t.insertedLen == 0 && t.oldRange.end == shift(p.oldRange.start);
    case EditIntent::DeleteForward:
      // Forward deletion repeats at one offset, since the following text moves up to the caret.
      return p.insertedLen == 0 && t.insertedLen == 0 && t.oldRange.start == shift(p.oldRange.start);
    case EditIntent::Insert:
      // After typing at 4..4, which made 4..5, an insertion at 5..5 continues it, and so does a
      // replacement of 4..5. A change that itself replaced text takes no typing after it.
      return p.oldRange.start == p.oldRange.end && !HasLineBreak(p.inserted, p.insertedLen) &&
             !HasLineBreak(t.inserted, t.insertedLen) && t.oldRange.start >= shift(p.newRange.start) &&
             t.oldRange.end == shift(p.newRange.end);
    default:
      return false;
  }
}

bool StepCanMerge(const UndoTransaction* top, const UndoTransaction* t, EditIntent intent) {
  int n = t->count;
  // `stepSize` is the number of changes in the batch pushed last, so a batch merges only with one
  // of the same size, as when the same cursors type again.
  if (top->intent != intent || top->stepSize != n || top->total + n > kUndoMaxSteps) return false;
  int s = 0;
  // Runs from the last change of the batch to the first, adding up what the later ones did to the
  // text. Two cursors typing one byte at 10 and then at 4 leave 10..11 and 4..5; the next batch
  // types at 12 and 5. The pair at 5 matches with shift 0 and adds 1, and the pair at 12 matches
  // 11 + 1.
  for (int k = n; k >= 1; k--) {
    const Change& p = top->changes[top->count - n + k - 1];
    if (!ChangeContinues(intent, p, t->changes[k - 1], s)) return false;
    s += p.insertedLen - p.removedLen;
  }
  return true;
}

// Typing folds into the previous change: its inserted text keeps what the new change did not
// replace and gains the new text.
bool FoldTyping(Change* p, Change* t) {
  // If the older change put "ab" at 4..6 and the new one replaces 5..6 with "c", one byte is kept
  // and the joined text is "ac". The "b" needs no record, as undoing the joined change removes it
  // anyway.
  int keep = t->oldRange.start - p->newRange.start;
  keep = keep < 0 ? 0 : keep > p->insertedLen ? p->insertedLen : keep;
  i64 len = i64(keep) + t->insertedLen;
  // Lengths are ints. A refusal here makes PushBatch store the new change as a separate step.
  if (len > 0x7ffffffe) return false;
  // At least one byte is asked for, so null can only mean failure.
  auto* joined = static_cast<char*>(std::malloc(size_t(len > 0 ? len : 1)));
  if (!joined) return false;
  if (keep) std::memcpy(joined, p->inserted, size_t(keep));
  if (t->insertedLen) std::memcpy(joined + keep, t->inserted, size_t(t->insertedLen));
  std::free(p->inserted);
  p->inserted = len > 0 ? joined : nullptr;
  if (len == 0) std::free(joined);
  p->insertedLen = int(len);
  p->newRange.end = t->newRange.end;
  p->selectionAfter = t->selectionAfter;
  return true;
}

// Moves a list from one step to another. The source is emptied so that freeing its step later
// leaves the list alone.
template <class T>
void TakeList(T** dst, i32* dstCount, T** src, i32* srcCount) {
  std::free(*dst);
  *dst = *src;
  *dstCount = *srcCount;
  *src = nullptr;
  *srcCount = 0;
}

// On failure both steps stay as they were and `t` still owns its changes, so the caller can push
// it separately.
bool MergeInto(UndoManager* m, UndoTransaction* top, UndoTransaction* t, EditIntent intent) {
  int n = t->count;
  i64 before = TransactionBytes(top);
  // Token records hold ranges relative to their own edit's start, so changes that carry one are
  // appended whole and never joined.
  bool fold =
      intent == EditIntent::Insert && n == 1 && !top->changes[top->count - 1].tokenDelta && !t->changes[0].tokenDelta;
  if (fold) {
    if (!FoldTyping(&top->changes[top->count - 1], &t->changes[0])) return false;
  } else {
    int oldCount = top->count;
    for (int i = 0; i < n; i++) {
      if (AppendChange(top, t->changes[i])) continue;
      top->count = oldCount;  // keep the step as it was; t still owns its changes
      return false;
    }
    t->count = 0;  // moved
  }
  // Counts edits and not stored changes: three typed letters may be one change with a total of 3.
  // StepCanMerge limits this number.
  top->total += n;
  top->stepSize = n;
  // The merged step spans both edits, so it keeps the older "before" lists and takes the newer
  // "after" lists.
  if (!top->cursorsBefore)
    TakeList(&top->cursorsBefore, &top->cursorsBeforeCount, &t->cursorsBefore, &t->cursorsBeforeCount);
  if (t->cursorsAfter) TakeList(&top->cursorsAfter, &top->cursorsAfterCount, &t->cursorsAfter, &t->cursorsAfterCount);
  if (!top->pairsBefore) TakeList(&top->pairsBefore, &top->pairsBeforeCount, &t->pairsBefore, &t->pairsBeforeCount);
  if (t->pairsAfter) TakeList(&top->pairsAfter, &top->pairsAfterCount, &t->pairsAfter, &t->pairsAfterCount);
  // Taken as a difference because folding can also shorten the text.
  m->heldBytes += TransactionBytes(top) - before;
  TransactionFree(t);
  return true;
}

// A transaction whose changes undo each other (a chain back to where it started, ending with
// the bytes it began by removing) has no net effect.
bool TransactionIsNoOp(const UndoTransaction* t) {
  // The byte comparison below says something only when each change starts where the previous
  // result starts. Replacing "a" with "x" and then "x" with "a" passes. The caller has ruled out
  // an empty transaction, as the first change is read without a test.
  for (int i = 1; i < t->count; i++) {
    if (t->changes[i].oldRange.start != t->changes[i - 1].newRange.start) return false;
  }
  const Change& first = t->changes[0];
  const Change& last = t->changes[t->count - 1];
  return first.oldRange.start == last.newRange.start &&
         BytesEqual(first.removed, first.removedLen, last.inserted, last.insertedLen);
}

// Outside a transaction the lists go to the newest undo step, so they have to be recorded after
// the edit they belong to.
UndoTransaction* UndoRecordTarget(UndoManager* m) {
  if (m->depth > 0) return &m->current;
  return m->undoStack.len > 0 ? &m->undoStack.Last() : nullptr;
}

void UndoForceCommit(UndoManager* m) {
  while (m->depth > 0) {
    // Setting the depth to 1 lets a single commit close all nested levels.
    m->depth = 1;
    UndoCommitTransaction(m);
  }
}

// Yields only Insert or Other; the delete intents come from an override. Replacing the one
// character just before a bare caret, such as "e" at 4..5 with the caret at 5, counts as Insert so
// that typing can take it in.
EditIntent IntentOfEdit(const InputState* state, base::Str removed, Selection oldRange, base::Str inserted,
                        Selection before) {
  bool lineBreak = HasLineBreak(inserted.s, inserted.len) || HasLineBreak(removed.s, removed.len);
  if (oldRange.start == oldRange.end) return inserted.len > 0 && !lineBreak ? EditIntent::Insert : EditIntent::Other;
  u32 cp = 0;
  // One code point, however many bytes it has.
  bool oneChar = removed.len > 0 && base::Utf8At(removed, 0, &cp) == removed.len;
  bool caretAtEnd = before.start == before.end && before.end == oldRange.end;
  return !state->applyingFeatureEdit && caretAtEnd && oneChar && !lineBreak ? EditIntent::Insert : EditIntent::Other;
}

}  // namespace

UndoManager::~UndoManager() {
  UndoDropAll(this, &undoStack);
  UndoDropAll(this, &redoStack);
  TransactionFree(&current);
}

// Null gives 0. Cursor lists, pair lists and token records are not counted.
i64 TransactionBytes(const UndoTransaction* t) {
  i64 n = 0;
  for (int i = 0; t && i < t->count; i++) n += i64(t->changes[i].removedLen) + t->changes[i].insertedLen;
  return n;
}

// Pointers are cleared, so freeing the same change again does nothing. The struct itself belongs
// to the caller.
void ChangeFree(Change* c) {
  if (!c) return;
  std::free(c->removed);
  std::free(c->inserted);
  c->removed = c->inserted = nullptr;
  c->removedLen = c->insertedLen = 0;
  TokenDeltaFree(c->tokenDelta);
  c->tokenDelta = nullptr;
}

// Resets the struct to an empty step that can be filled again, as `current` is.
void TransactionFree(UndoTransaction* t) {
  if (!t) return;
  for (int i = 0; i < t->count; i++) ChangeFree(&t->changes[i]);
  std::free(t->changes);
  std::free(t->cursorsBefore);
  std::free(t->cursorsAfter);
  std::free(t->pairsBefore);
  std::free(t->pairsAfter);
  *t = UndoTransaction{};
}

namespace {

// The store's tokens follow an edit; a pending token (a token replacement's) covers the inserted
// text. What left and came is the change's record for undo and redo.
TokenDelta* ShiftTokensForEdit(InputState* state, Selection oldRange, int insertedLen) {
  InlineTokenStore* store = InputTokens(state);
  if (!store || store->normalizeSuspended) return nullptr;
  InlineTokenSpan pending{0, insertedLen, store->pendingToken};
  // The pending token is placed only if the inserted length is exactly that of its text; otherwise
  // the edit goes in as plain text.
  bool withPending = store->hasPendingToken && insertedLen == store->pendingToken.text.len;
  TokenDelta* d = TokenStoreReplace(&store->spans, oldRange.start, oldRange.end, insertedLen,
                                    withPending ? &pending : nullptr, withPending ? 1 : 0);
  // Used or not, the pending token ends with this edit. It is freed only now because the span
  // above borrows its strings.
  if (store->hasPendingToken) {
    InlineTokenFree(&store->pendingToken);
    store->hasPendingToken = false;
  }
  return d;
}

// Undo and redo put the spans of one change back: those its other side held return.
void RestoreTokens(InputState* state, Selection range, int newLen, const TokenDelta* d, bool undo) {
  InlineTokenStore* store = InputTokens(state);
  if (!store) return;
  // Without a record nothing is put back, but the call below still moves the tokens after the
  // range.
  const base::Vec<InlineTokenSpan>* back = d ? (undo ? &d->removed : &d->inserted) : nullptr;
  // The record made by the restoring itself is freed, since the change already holds what both
  // directions need.
  TokenDeltaFree(TokenStoreReplace(&store->spans, range.start, range.end, newLen, back ? back->els : nullptr,
                                   back ? back->len : 0));
}

}  // namespace

void PushHistory(InputState* state, base::Str removed, Selection oldRange, base::Str inserted, bool overrideSet,
                 EditIntent overrideIntent, Selection selectionBefore, const Selection* selectionAfter) {
  // While ignoring, tokens are not shifted here either; DoUndo and DoRedo do it through
  // RestoreTokens.
  if (!state || state->undo.ignoring) return;
  EditIntent intent = overrideSet ? overrideIntent : IntentOfEdit(state, removed, oldRange, inserted, selectionBefore);
  // Gives undo the caret as it was before a deletion: for 4..5 that is 4 when deleting forward and
  // 5 when deleting backward.
  if (overrideSet && intent == EditIntent::DeleteForward) selectionBefore = Selection{oldRange.start, oldRange.start};
  if (overrideSet && intent == EditIntent::DeleteBackward) selectionBefore = Selection{oldRange.end, oldRange.end};
  Change c;
  bool ok = true;
  c.oldRange = oldRange;
  c.removed = UndoCopyBytes(removed, &ok);
  c.removedLen = c.removed ? removed.len : 0;
  c.inserted = UndoCopyBytes(inserted, &ok);
  c.insertedLen = c.inserted ? inserted.len : 0;
  c.newRange = Selection{oldRange.start, oldRange.start + c.insertedLen};
  c.selectionBefore = selectionBefore;
  c.selectionAfter = selectionAfter ? *selectionAfter : Selection{c.newRange.end, c.newRange.end};
  // Runs before the `ok` test and with the real inserted length, because the tokens must follow
  // the text even when the change is then dropped.
  c.tokenDelta = ShiftTokensForEdit(state, oldRange, inserted.len);
  if (!ok) {
    // A change whose texts could not be kept would undo into the wrong bytes: it is lost.
    ChangeFree(&c);
    return;
  }
  UndoRecordTransaction(&state->undo, c, intent);
}

// Owns the change's blocks from here on: each path either stores them or frees them.
void UndoRecordTransaction(UndoManager* m, Change change, EditIntent intent) {
  if (m->ignoring) {
    ChangeFree(&change);
    return;
  }
  bool same = change.oldRange.start == change.newRange.start && change.oldRange.end == change.newRange.end &&
              BytesEqual(change.removed, change.removedLen, change.inserted, change.insertedLen);
  // Replacing text with the same bytes leaves nothing to undo, but it still ends the current
  // typing group. With a token record it is kept, as when "bob" becomes a token whose text is
  // "bob".
  if (same && !change.tokenDelta) {
    ChangeFree(&change);
    m->mergeBarrier = 1;
    return;
  }
  if (m->depth < 1) {
    UndoTransaction t;
    if (!AppendChange(&t, change)) {
      ChangeFree(&change);
      return;
    }
    PushBatch(m, &t, intent);
    return;
  }
  // Inside a transaction the change's own intent is not used; the step takes the one given when
  // the transaction was opened.
  if (!AppendChange(&m->current, change)) ChangeFree(&change);
}

// Empties `t` in every case; its blocks end up in a step on the stack or freed.
void PushBatch(UndoManager* m, UndoTransaction* t, EditIntent intent) {
  if (t->count == 0) {
    TransactionFree(t);
    return;
  }
  // Emptied even when the new step merges into an old one, since the redo steps' offsets fit only
  // the text they were taken from.
  UndoDropAll(m, &m->redoStack);
  m->revision++;
  bool merged = false;
  if (intent != EditIntent::Other && !m->mergeBarrier && m->undoStack.len > 0) {
    UndoTransaction* top = &m->undoStack.Last();
    merged = StepCanMerge(top, t, intent) && MergeInto(m, top, t, intent);
  }
  if (!merged) {
    if (m->undoStack.len >= kUndoMaxSteps) UndoDropStep(m, &m->undoStack, 0);
    t->intent = intent;
    t->stepSize = t->count;
    t->total = t->count;
    if (m->undoStack.Append(*t)) m->heldBytes += TransactionBytes(t);
    else TransactionFree(t);
    *t = UndoTransaction{};
  }
  UndoKeepBudget(m);
  // This also clears a barrier set by UndoBreakCoalescing, which therefore holds back just the
  // next step.
  m->mergeBarrier = intent == EditIntent::Other;
}

void UndoBeginTransaction(UndoManager* m) { UndoBeginTransactionWith(m, EditIntent::Other); }

void UndoBeginTransactionWith(UndoManager* m, EditIntent intent) {
  // Only the outermost call starts a new step and sets its intent; nested calls join it.
  if (m->depth++ == 0) {
    TransactionFree(&m->current);
    m->current.intent = intent;
  }
}

void UndoCommitTransaction(UndoManager* m) {
  // A commit left over after a forced commit or UndoClear ends here without effect.
  if (m->depth <= 0) return;
  if (--m->depth > 0) return;
  // Moved to a local and cleared first, so that the blocks have a single owner while they are
  // pushed.
  UndoTransaction t = m->current;
  m->current = UndoTransaction{};
  if (t.count == 0 || TransactionIsNoOp(&t)) {
    TransactionFree(&t);
    return;
  }
  PushBatch(m, &t, t.intent);
}

void UndoRecordSelections(UndoManager* m, const CursorSelection* before, int beforeCount, const CursorSelection* after,
                          int afterCount) {
  if (m->ignoring) return;
  UndoTransaction* t = UndoRecordTarget(m);
  if (!t) return;
  // The first "before" list stays and each later "after" list replaces the last, so a step with
  // several edits spans from its first cursors to its final ones.
  if (!t->cursorsBefore && before && beforeCount > 0) {
    t->cursorsBefore = UndoCopyArray(before, beforeCount);
    t->cursorsBeforeCount = t->cursorsBefore ? beforeCount : 0;
  }
  if (after && afterCount > 0) {
    CursorSelection* copy = UndoCopyArray(after, afterCount);
    if (!copy) return;
    std::free(t->cursorsAfter);
    t->cursorsAfter = copy;
    t->cursorsAfterCount = afterCount;
  }
}

void UndoRecordAutoClosedPairs(UndoManager* m, const AutoClosedPairRange* before, int beforeCount,
                               const AutoClosedPairRange* after, int afterCount) {
  if (m->ignoring) return;
  UndoTransaction* t = UndoRecordTarget(m);
  if (!t) return;
  if (!t->pairsBefore && before && beforeCount > 0) {
    t->pairsBefore = UndoCopyArray(before, beforeCount);
    t->pairsBeforeCount = t->pairsBefore ? beforeCount : 0;
  }
  // Unlike the cursors, an empty "after" list does replace the stored one: it records that no
  // pairs were left. A failed copy keeps the old list.
  AutoClosedPairRange* copy = UndoCopyArray(after, afterCount);
  if (afterCount > 0 && !copy) return;
  std::free(t->pairsAfter);
  t->pairsAfter = copy;
  t->pairsAfterCount = copy ? afterCount : 0;
}

UndoTransaction* UndoPopUndo(UndoManager* m) {
  // An open transaction is closed first and so becomes the step to undo.
  UndoForceCommit(m);
  if (m->undoStack.len == 0) return nullptr;
  UndoTransaction t = m->undoStack.Last();
  // Appended before it leaves the undo stack, so a failed append loses nothing. `heldBytes` needs
  // no change because it covers both stacks.
  if (!m->redoStack.Append(t)) return nullptr;
  m->undoStack.len--;  // moved, not freed
  m->mergeBarrier = 1;
  m->revision++;
  // Points into the stack's buffer and holds only until that stack changes; callers compare the
  // revision before reading it again.
  return &m->redoStack.Last();
}

UndoTransaction* UndoPopRedo(UndoManager* m) {
  if (m->redoStack.len == 0) return nullptr;
  UndoTransaction t = m->redoStack.Last();
  if (!m->undoStack.Append(t)) return nullptr;
  m->redoStack.len--;
  m->mergeBarrier = 1;
  m->revision++;
  return &m->undoStack.Last();
}

void UndoRestoreState(InputState* state, const CursorSelection* cursors, int count, Selection selection,
                      const AutoClosedPairRange* pairs, int pairCount) {
  base::Str text = InputValue(state);
  // Recorded offsets need not fit the text as it is now, for instance when a change handler
  // altered it.
  auto clip = [&](int v) { return Utf8ClipLeft(text, v); };
  state->affinity = 0;
  if (!cursors || count <= 0) {
    int a = clip(selection.start), b = clip(selection.end);
    state->selection = Selection{a < b ? a : b, a < b ? b : a};
    state->selectionReversed = 0;
  } else {
    state->selection = Selection{clip(cursors[0].start), clip(cursors[0].end)};
    state->selectionReversed = cursors[0].reversed;
    state->preferredColumn = cursors[0].preferredColumn;
    state->preferredX = cursors[0].preferredX;
    state->extraCursors.Clear();
    // Entry 0 is the primary cursor, so the extra ones start at 1. A single-line field gets none.
    for (int i = 1; state->mode != InputSingleLine && i < count; i++) {
      CursorSelection c = cursors[i];
      c.start = clip(c.start);
      c.end = clip(c.end);
      state->extraCursors.Append(c);
    }
    // Clipping can bring cursors together that were apart when recorded.
    InputMergeOverlappingCursors(state);
  }
  state->autoClosedPairs.Clear();
  for (int i = 0; pairs && i < pairCount; i++) state->autoClosedPairs.Append(pairs[i]);
}

void UndoSetIgnoring(UndoManager* m, bool on) {
  // Changes recorded before the switch are pushed as a step instead of waiting in a transaction
  // that takes no more.
  if (on && !m->ignoring && m->depth > 0) {
    m->depth = 1;
    UndoCommitTransaction(m);
  }
  m->ignoring = u8(on);
}

bool UndoIsIgnoring(const UndoManager* m) { return m && m->ignoring; }

void UndoBreakCoalescing(UndoManager* m) {
  if (m) m->mergeBarrier = 1;
}

// Dropping steps raises the revision, which is how an undo or redo in progress learns that its
// step is gone. `ignoring` is left as it is.
void UndoClear(UndoManager* m) {
  UndoDropAll(m, &m->undoStack);
  UndoDropAll(m, &m->redoStack);
  m->depth = 0;
  TransactionFree(&m->current);
  m->overrideSet = 0;
  m->overrideIntent = EditIntent::Other;
  m->mergeBarrier = 0;
}

// --- Applying steps ---

namespace {

// While suspended, ShiftTokensForEdit leaves the store alone, so RestoreTokens is what moves and
// restores spans during a replay.
void SuspendTokenNormalizing(InputState* state, bool on) {
  if (InlineTokenStore* store = InputTokens(state)) store->normalizeSuspended = on;
}

void ApplyChangeBytes(InputState* state, App* app, Window* window, Selection range, const char* p, int n) {
  InputReplaceTextInRange(state, app, window, &range, base::Str(p ? p : "", p ? n : 0));
}

// Each change of a step raises its own change event. A handler that set a new value (which clears
// the history) or made a step of its own took the step being applied away or moved it: the step
// ends with the text the handler left, and nothing of it is read again.
bool StepStillHeld(const UndoManager* m, u64 revision) { return m->revision == revision; }

}  // namespace

bool DoUndo(InputState* state, App* app, Window* window) {
  if (!state) return false;
  HighlightChange guard(state);
  UndoManager* m = &state->undo;
  m->ignoring = 1;
  SuspendTokenNormalizing(state, true);
  UndoForceCommit(m);
  UndoTransaction* t = UndoPopUndo(m);
  // Read after the pop, which raises the revision itself; taken earlier it would never match.
  u64 revision = m->revision;
  bool whole = true;
  if (t && t->count > 0) {
    // Last change first, since each change's offsets assume that the ones before it are in place.
    // If "ab" replaced "x" at 4, the range 4..6 gets "x" back.
    for (int i = t->count - 1; i >= 0 && whole; i--) {
      const Change& c = t->changes[i];
      ApplyChangeBytes(state, app, window, c.newRange, c.removed, c.removedLen);
      if (!guard.live.Alive()) return true;  // a change handler released the state
      // Tested before `c` or `t` is read again, as a handler may have freed the step.
      whole = StepStillHeld(m, revision);
      if (whole) RestoreTokens(state, c.newRange, c.removedLen, c.tokenDelta, true);
    }
    if (whole) {
      UndoRestoreState(state, t->cursorsBefore, t->cursorsBeforeCount, t->changes[0].selectionBefore, t->pairsBefore,
                       t->pairsBeforeCount);
    }
  }
  // Also reached when the step was lost, so that recording resumes for later edits.
  m->ignoring = 0;
  SuspendTokenNormalizing(state, false);
  return t != nullptr;
}

bool DoRedo(InputState* state, App* app, Window* window) {
  if (!state) return false;
  HighlightChange guard(state);
  UndoManager* m = &state->undo;
  m->ignoring = 1;
  SuspendTokenNormalizing(state, true);
  // If an open transaction holds a real change, this pushes it and so empties the redo stack,
  // leaving nothing to redo.
  UndoForceCommit(m);
  UndoTransaction* t = UndoPopRedo(m);
  u64 revision = m->revision;
  bool whole = true;
  if (t && t->count > 0) {
    // Forward order, the reverse of undo: each change finds the text as it was when first made,
    // and `oldRange` gets the inserted bytes.
    for (int i = 0; i < t->count && whole; i++) {
      const Change& c = t->changes[i];
      ApplyChangeBytes(state, app, window, c.oldRange, c.inserted, c.insertedLen);
      if (!guard.live.Alive()) return true;  // a change handler released the state
      whole = StepStillHeld(m, revision);
      if (whole) RestoreTokens(state, c.oldRange, c.insertedLen, c.tokenDelta, false);
    }
    if (whole) {
      // Without recorded cursors, the selection after the last change is used, where undo uses the
      // one before the first.
      UndoRestoreState(state, t->cursorsAfter, t->cursorsAfterCount, t->changes[t->count - 1].selectionAfter,
                       t->pairsAfter, t->pairsAfterCount);
    }
  }
  m->ignoring = 0;
  SuspendTokenNormalizing(state, false);
  return t != nullptr;
}

}  // namespace vorn
