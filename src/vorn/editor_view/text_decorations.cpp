// Text-decoration collections and their flattening into spans. Flattening avoids composition in
// the common case of ordered, disjoint spans; otherwise each span is laid over the result so far,
// with twice the span count as the bound of the composed list.

#include "vorn/editor_view/text_decorations.h"

#include <cstring>
#include <new>

#include "vorn/editor_view/range_decorations.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Above this many spans the doubled composition buffers would pass 2^31 entries.
constexpr int kTdComposeMax = 1073741823;

// Ids in a record are unique because next_id only grows. A null record or an unknown id gives
// null.
TextDecorationEntries* TdGet(const DecorationCollectionsState* st, u64 id) {
  if (!st) return nullptr;
  for (TextDecorationEntries* e : st->entries)
    if (e->id == id) return e;
  return nullptr;
}

// Handles can outlive their owner, and ~DecorationCollections nulls the record's input, so the
// operations on a handle test this before they use state->input.
bool TdLive(const DecorationCollectionsState* st) { return st && st->alive; }

// Snaps into out (points inside one character widen to it); without an input every decoration
// is dropped.
void TdSnap(const InputState* input, const TextDecoration* d, int count, base::Vec<TextDecoration>* out) {
  if (!input || !d || count <= 0) return;
  base::Str text = InputValue(input);
  for (int i = 0; i < count; i++) {
    Selection r = d[i].range;
    // A range that cannot be snapped is skipped, so out may end up shorter than count.
    if (!DecorationSnapRange(text, &r, true)) continue;
    out->Append(TextDecoration::New(r, d[i].span));
  }
}

// Creates the input's record on first use. Its initial count of 1 stands for the input's own
// reference; null means the allocation failed.
DecorationCollectionsState* TdEnsure(InputState* input) {
  if (!input->textDecorations) {
    auto* st = new (std::nothrow) DecorationCollectionsState();
    if (!st) return nullptr;
    st->input = input;
    input->textDecorations = st;
  }
  return input->textDecorations;
}

// The entry has to be in st->entries before handle.Append runs, because Append finds it again by
// id. The handle is valid even when count is 0 or snapping drops every decoration.
TextDecorationCollection TdCreate(DecorationCollectionsState* st, const TextDecoration* d, int count) {
  if (!TdLive(st)) return TextDecorationCollection();
  auto* e = new (std::nothrow) TextDecorationEntries();
  if (!e) return TextDecorationCollection();
  e->id = st->next_id++;
  if (!st->entries.Append(e)) {
    delete e;
    return TextDecorationCollection();
  }
  TextDecorationCollection handle(st, e->id);
  handle.Append(d, count);
  return handle;
}

bool TdSameSpan(const TextSpan& a, const TextSpan& b) {
  return a.start == b.start && a.end == b.end && a.color == b.color && a.background == b.background &&
         std::memcmp(a.style, b.style, sizeof a.style) == 0;
}

}  // namespace

// The offsets the caller left in span are overwritten, which keeps span and range equal wherever
// decorations are built through here.
TextDecoration TextDecoration::New(Selection range, const TextSpan& span) {
  TextDecoration d;
  d.range = range;
  d.span = span;
  d.span.start = range.start, d.span.end = range.end;
  return d;
}

// The vector holds bare pointers, so the entries are freed one by one.
DecorationCollectionsState::~DecorationCollectionsState() {
  for (TextDecorationEntries* e : entries) delete e;
}

void DecorationCollectionsRetain(DecorationCollectionsState* st) {
  if (st) st->refs++;
}

// With two handles the count is 3: the creator's release leaves 2, and the record is deleted when
// the second handle goes.
void DecorationCollectionsRelease(DecorationCollectionsState* st) {
  if (st && --st->refs <= 0) delete st;
}

// --- Handles ---

TextDecorationCollection::TextDecorationCollection(DecorationCollectionsState* s, u64 i) : state(s), id(i) {
  DecorationCollectionsRetain(state);
}

TextDecorationCollection::TextDecorationCollection(const TextDecorationCollection& o) : state(o.state), id(o.id) {
  DecorationCollectionsRetain(state);
}

TextDecorationCollection& TextDecorationCollection::operator=(const TextDecorationCollection& o) {
  // Retain comes first: on self-assignment through the last reference, releasing first would
  // delete the record that is about to be kept.
  DecorationCollectionsRetain(o.state);
  DecorationCollectionsRelease(state);
  state = o.state;
  id = o.id;
  return *this;
}

TextDecorationCollection::~TextDecorationCollection() { DecorationCollectionsRelease(state); }

// True means the collection was reached, not that something was added: the owner is notified even
// when no decoration survives snapping.
bool TextDecorationCollection::Append(const TextDecoration* d, int count) {
  TextDecorationEntries* e = TdLive(state) ? TdGet(state, id) : nullptr;
  if (!e) return false;
  base::Vec<TextDecoration> snapped;
  TdSnap(state->input, d, count, &snapped);
  VecAppendVec(e->items, snapped);
  DecorationNotifyOwner(state->input);
  return true;
}

// Empties the list and leaves the notification to Append, so the owner hears of one change instead
// of two. A null or empty d therefore works like Clear.
bool TextDecorationCollection::Set(const TextDecoration* d, int count) {
  TextDecorationEntries* e = TdLive(state) ? TdGet(state, id) : nullptr;
  if (!e) return false;
  e->items.len = 0;
  return Append(d, count);
}

void TextDecorationCollection::Clear() {
  TextDecorationEntries* e = TdLive(state) ? TdGet(state, id) : nullptr;
  if (!e) return;
  e->items.len = 0;
  DecorationNotifyOwner(state->input);
}

// Returns the full count whatever the capacity: with 5 ranges and capacity 2 it writes 2 and
// returns 5. A null out just asks for the size.
int TextDecorationCollection::GetRanges(Selection* out, int capacity) const {
  const TextDecorationEntries* e = TdLive(state) ? TdGet(state, id) : nullptr;
  if (!e) return 0;
  for (int i = 0; out && i < capacity && i < e->items.len; i++) out[i] = e->items[i].range;
  return e->items.len;
}

bool TextDecorationCollection::IsValid() const { return TdLive(state) && TdGet(state, id); }

// --- The owning wrapper ---

DecorationCollections::DecorationCollections(InputState* input) {
  // This record is not stored in input->textDecorations, so InputDecorationSpans does not report
  // its spans; they come from BuildSpans here.
  state = new (std::nothrow) DecorationCollectionsState();
  if (state) state->input = input;
}

DecorationCollections::~DecorationCollections() {
  if (!state) return;
  // Surviving handles may keep the record allocated after the release below, so it is marked dead
  // and cut off from the input first.
  state->alive = false;
  state->input = nullptr;
  DecorationCollectionsRelease(state);
}

TextDecorationCollection DecorationCollections::Create(const TextDecoration* d, int count) {
  return TdCreate(state, d, count);
}

void DecorationCollections::AdjustForEdit(Selection replaced, int newLength) {
  DecorationsAdjust(state, replaced, newLength,
                    state && state->input ? InputValue(state->input).len : kDecorationNoLimit);
}

// Unlike a handle's Clear, this notifies nobody. The entries and their ids stay, so existing
// handles remain valid and can be filled again.
void DecorationCollections::Clear() {
  if (!TdLive(state)) return;
  for (TextDecorationEntries* e : state->entries) e->items.len = 0;
}

int DecorationCollections::BuildSpans(TextSpan* out, int capacity) const {
  return DecorationsBuildSpans(state, out, capacity);
}

// --- Shifting and flattening ---

void DecorationsAdjust(DecorationCollectionsState* st, Selection replaced, int newLength, int textLength) {
  if (!TdLive(st)) return;
  DecorationEdit edit = DecorationEditOf(replaced, newLength, textLength);
  for (TextDecorationEntries* e : st->entries) {
    // Compacts in place: kept never passes i, so no unread item is overwritten. If the middle one
    // of three is dropped, item 2 moves to index 1 and the length becomes 2.
    int kept = 0;
    for (int i = 0; i < e->items.len; i++) {
      Selection r = e->items[i].range;
      if (!DecorationShiftRange(edit, &r)) continue;
      e->items[kept++] = TextDecoration::New(r, e->items[i].span);
    }
    e->items.len = kept;
  }
}

int DecorationsBuildSpans(const DecorationCollectionsState* st, TextSpan* out, int capacity) {
  if (!TdLive(st)) return 0;
  base::Vec<TextSpan> list;
  bool ordered = true;
  for (int c = st->entries.len - 1; c >= 0; c--) {
    for (const TextDecoration& d : st->entries[c]->items) {
      // Touching spans pass: [0,4) then [4,8) is ordered. If the newer collection holds [4,8) and
      // the older [0,4), the list runs [4,8), [0,4); 0 < 8, so it is composed although nothing
      // overlaps.
      if (list.len > 0 && d.span.start < list.Last().end) ordered = false;
      if (!list.Append(d.span)) return 0;
    }
  }
  if (list.len == 0) return 0;
  const TextSpan* result = list.els;
  int count = list.len;
  base::Vec<TextSpan> runs, scratch;
  if (!ordered) {
    // The largest length let through is 536870911, whose double, 1073741822, still fits an int.
    if (list.len > kTdComposeMax / 2) return 0;
    int cap = list.len * 2;
    if (!runs.Resize(cap) || !scratch.Resize(cap)) return 0;
    // Starts from an empty run list and lays the whole list over it. Twice the length is enough
    // room because n spans have 2n endpoints, which bound at most 2n - 1 pieces: [0,10) and [3,5)
    // cut into three.
    count = InputComposeSpans(runs.els, 0, list.els, list.len, cap, scratch.els);
    result = runs.els;
  }
  // A result above capacity tells the caller that the output was cut short.
  for (int i = 0; out && i < count && i < capacity; i++) out[i] = result[i];
  return count;
}

// --- Input level ---

TextDecorationCollection InputCreateDecorationsCollection(InputState* input, const TextDecoration* d, int count) {
  if (!input || input->mode != InputCodeEditor) return TextDecorationCollection();
  DecorationCollectionsState* st = TdEnsure(input);
  return st ? TdCreate(st, d, count) : TextDecorationCollection();
}

void InputTextareaSetDecorations(InputState* input, const TextDecoration* d, int count, Ctx* ctx) {
  if (!input || input->mode != InputMultiLine) return;
  base::Vec<TextDecoration> snapped;
  TdSnap(input, d, count, &snapped);
  DecorationCollectionsState* st = input->textDecorations;
  if (!st) {
    // With no record yet and nothing left after snapping, nothing is allocated and nobody is
    // notified.
    if (snapped.len == 0 || !(st = TdEnsure(input))) return;
    auto* e = new (std::nothrow) TextDecorationEntries();
    if (!e) return;
    e->id = st->next_id++;  // 1: the single collection
    e->items = snapped;
    if (!st->entries.Append(e)) delete e;
    DecorationNotifyOwner(input);
    return;
  }
  if (!TdLive(st) || st->entries.len == 0) return;
  base::Vec<TextDecoration>& items = st->entries[0]->items;
  // The comparison runs on snapped spans and in order, so the same spans in another order count as
  // a change.
  bool same = items.len == snapped.len;
  for (int i = 0; same && i < items.len; i++) same = TdSameSpan(items[i].span, snapped[i].span);
  if (same) return;
  items = snapped;
  // Replacing an existing list notifies through ctx, unlike the first call above, which notifies
  // the input's owner. With a null ctx the list changes silently.
  if (ctx && ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

// The pointer is borrowed from the collection's own storage, so it must not be kept across a later
// change to the decorations.
const TextDecoration* InputTextareaDecorations(const InputState* input, int* count) {
  if (count) *count = 0;
  const DecorationCollectionsState* st = input ? input->textDecorations : nullptr;
  if (!input || input->mode != InputMultiLine || !st || st->entries.len == 0) return nullptr;
  if (count) *count = st->entries[0]->items.len;
  return st->entries[0]->items.els;
}

int InputDecorationSpans(const InputState* input, TextSpan* out, int capacity) {
  return input ? DecorationsBuildSpans(input->textDecorations, out, capacity) : 0;
}

}  // namespace vorn
