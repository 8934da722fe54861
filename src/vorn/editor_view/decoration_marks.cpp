// Gutter and overview-ruler mark collections and their handles. The two kinds share one template,
// instantiated for each below; they differ only in the overview ruler's layout cache, which every
// change clears.

#include "vorn/editor_view/decoration_marks.h"

#include <new>

#include "vorn/editor_view/range_decorations.h"
#include "vorn/text/input_state.h"

namespace vorn {

// --- Values ---

GutterDecoration GutterDecoration::New(Selection range) {
  GutterDecoration m;
  m.range = range;
  return m;
}

// The with-methods change a copy and return it, so calls can be chained and the original mark
// stays as it was. The flag must be set together with the colour, because Color looks at the flag
// to tell an unset colour from an explicit black, which is also the default value.
GutterDecoration GutterDecoration::WithColor(Rgba c) const {
  GutterDecoration m = *this;
  m.color = c, m.has_color = true;
  return m;
}

GutterDecoration GutterDecoration::WithFoldedColor(Rgba c) const {
  GutterDecoration m = *this;
  m.folded_color = c, m.has_folded_color = true;
  return m;
}

// On false, out is left untouched, so a caller can fill in a fallback colour beforehand.
bool GutterDecoration::Color(Rgba* out) const {
  if (!has_color || !out) return false;
  *out = color;
  return true;
}

bool GutterDecoration::FoldedColor(Rgba* out) const {
  if (!has_folded_color || !out) return false;
  *out = folded_color;
  return true;
}

OverviewRulerDecoration OverviewRulerDecoration::New(Selection range) {
  OverviewRulerDecoration m;
  m.range = range;
  return m;
}

OverviewRulerDecoration OverviewRulerDecoration::WithLane(OverviewRulerLane l) const {
  OverviewRulerDecoration m = *this;
  m.lane = l;
  return m;
}

OverviewRulerDecoration OverviewRulerDecoration::WithColor(Rgba c) const {
  OverviewRulerDecoration m = *this;
  m.color = c, m.has_color = true;
  return m;
}

bool OverviewRulerDecoration::Color(Rgba* out) const {
  if (!has_color || !out) return false;
  *out = color;
  return true;
}

// --- Container ---

namespace {

// A linear scan by id that gives -1 when the id is gone. Handles keep ids rather than positions,
// because a position stops being valid once an earlier collection is removed.
template <class Mark>
int McFind(const MarkCollections<Mark>* c, u64 id) {
  for (int i = 0; i < c->entries.len; i++)
    if (c->entries[i]->id == id) return i;
  return -1;
}

template <class Mark>
void McCopyInto(MarkEntries<Mark>* e, const Mark* marks, int count) {
  if (!marks || count <= 0) return;
  e->items.Reserve(e->items.len + count);
  for (int i = 0; i < count; i++) e->items.Append(marks[i]);
}

// Nothing is removed. Points and other marks move by the same rules except in two cases: an
// insertion at a point leaves it before the new text while a mark starting there moves after it
// (their order can turn around), and a replacement by new text ends a point inside the replaced
// bytes at its start but a mark at the new text's end (a subtree's largest end is no longer the
// shifted one). Only then is the order checked pairwise (re-sorted when a pair is out of (start,
// index) order) or max_end rebuilt; otherwise max_end moves with the ends in one pass.
template <class Mark>
void McShift(MarkEntries<Mark>* e, const DecorationEdit& edit) {
  // The root of max_end is the largest end, so when it lies at or before the edit's start no mark
  // can move. With a largest end of 10, an edit at 10 changes nothing: ends and points at the
  // edit's start stay put.
  if (e->items.len == 0 || IntervalRootEnd(e->max_end) <= edit.s) return;
  bool insertion = edit.s == edit.e, replacement = edit.s != edit.e && edit.n > 0;
  int pointsAt = 0, marksAt = 0;
  for (Mark& m : e->items) {
    // Counted before the shift, which overwrites the start being compared.
    if (insertion && m.range.start == edit.s) (m.range.start == m.range.end ? pointsAt : marksAt)++;
    DecorationShiftMark(edit, &m.range);
  }
  if (e->order.len != e->items.len || e->max_end.len != e->items.len) return MarkReindex(e);
  const Mark* items = e->items.els;
  // Inserting 3 bytes at 5 with item 0 = [5, 9) and item 1 = point 5 gives [8, 12) and point 5.
  // The order 0, 1 now has starts 8, 5 and must become 1, 0. Without both kinds at the insertion
  // point, the old order holds.
  bool checkOrder = pointsAt > 0 && marksAt > 0;
  for (int i = 1; checkOrder && i < e->order.len; i++) {
    int a = e->order[i - 1], b = e->order[i];
    int sa = items[a].range.start, sb = items[b].range.start;
    if (sa > sb || (sa == sb && a > b)) {
      IntervalSortByStart(items, e->order.els, e->order.len);
      break;
    }
  }
  // Replacing [4, 8) by 6 bytes sends a point at 7 to 4, while the end rule would turn a max_end
  // of 7 into 10, so a replacement needs the rebuild. In a pure deletion n is 0 and both rules
  // give the edit's start, so the linear pass is exact.
  if (!checkOrder && !replacement) return IntervalShiftMaxEnd(&e->max_end, edit);
  for (int& m : e->max_end) m = 0;
  IntervalBuild(items, e->order.els, e->max_end.els, 0, e->order.len);
}

}  // namespace

template <class Mark>
MarkCollections<Mark>::~MarkCollections() {
  for (MarkEntries<Mark>* e : entries) delete e;
}

// An id is used up even when memory runs out; the returned id then matches no collection, and
// later calls with it fail like those on a removed one. Ids only grow, so a stale handle can't
// reach a newer collection.
template <class Mark>
u64 MarkCollections<Mark>::Create(const Mark* marks, int count) {
  u64 id = next_id++;
  revision++;
  auto* e = new (std::nothrow) MarkEntries<Mark>();
  if (!e) return id;
  e->id = id;
  McCopyInto(e, marks, count);
  MarkReindex(e);
  // The list owns its entries through plain pointers, so an entry it could not take has to be
  // freed here.
  if (!entries.Append(e)) delete e;
  return id;
}

// The entry is a separate heap object, so the pointer survives growth of the list but not Remove
// of this id.
template <class Mark>
MarkEntries<Mark>* MarkCollections<Mark>::Get(u64 id) const {
  int i = McFind(this, id);
  return i >= 0 ? entries[i] : nullptr;
}

template <class Mark>
bool MarkCollections<Mark>::Set(u64 id, const Mark* marks, int count, bool replace) {
  MarkEntries<Mark>* e = Get(id);
  if (!e) return false;
  if (replace) e->items.len = 0;
  McCopyInto(e, marks, count);
  MarkReindex(e);
  revision++;
  return true;
}

template <class Mark>
bool MarkCollections<Mark>::Remove(u64 id) {
  int i = McFind(this, id);
  if (i < 0) return false;
  delete entries[i];
  entries.RemoveAt(i);
  revision++;
  return true;
}

// The revision stays unchanged, so a reader that caches positions must notice text edits by other
// means.
template <class Mark>
void MarkCollections<Mark>::Adjust(Selection replaced, int newLength, int textLength) {
  DecorationEdit edit = DecorationEditOf(replaced, newLength, textLength);
  for (MarkEntries<Mark>* e : entries) McShift(e, edit);
}

template <class Mark>
void MarkCollections<Mark>::Reset() {
  for (MarkEntries<Mark>* e : entries) {
    e->items.len = 0;
    MarkReindex(e);
  }
  revision++;
}

// The pointers written to out point into the collections' own storage and are good only until the
// marks next change. An empty or reversed range finds nothing, so looking up a point at p takes a
// range such as [p, p + 1).
template <class Mark>
int MarkCollections<Mark>::Intersecting(Selection range, const Mark** out, int capacity) const {
  base::Vec<int> scratch;
  int total = 0;
  for (const MarkEntries<Mark>* e : entries) {
    scratch.len = 0;
    IntervalQuery(e->items.els, e->order.els, e->max_end.els, 0, e->order.len, range, true, &scratch);
    // The query yields start order; sorting the indexes restores item order. Items starting at 9
    // and 2 are found as 1, 0 and reported as 0, 1.
    DecorationSortUnique(&scratch);
    for (int i : scratch) {
      if (out && total < capacity) out[total] = &e->items[i];
      total++;
    }
  }
  return total;
}

template struct MarkCollections<GutterDecoration>;
template struct MarkCollections<OverviewRulerDecoration>;

// --- Records ---

namespace {

// Deleting the record also frees its collections. The count is a plain integer, so handles of one
// record must not be copied or dropped on several threads at once.
template <class State>
void McRelease(State* st) {
  if (st && --st->refs <= 0) delete st;
}

// A handle can keep the record in memory after its link to the input has ended, so this is checked
// before st->input is used.
template <class State>
bool McLive(const State* st) {
  return st && st->alive && st->input;
}

void McChanged(GutterDecorationsState*) {}
void McChanged(OverviewRulerDecorationsState* st) { st->cache_valid = false; }

// The second parameter only selects the overload and is not read, which is why McEnsure can pass
// null. The reference result lets McEnsure fill the slot in place.
GutterDecorationsState*& McSlot(InputState* input, GutterDecorationsState*) { return input->gutterDecorations; }
OverviewRulerDecorationsState*& McSlot(InputState* input, OverviewRulerDecorationsState*) {
  return input->overviewRuler;
}

// A new record starts with a count of 1, which stands for the input's slot; the first handle
// raises it to 2. The result is null when allocation fails.
template <class State>
State* McEnsure(InputState* input) {
  State*& slot = McSlot(input, static_cast<State*>(nullptr));
  if (!slot) {
    slot = new (std::nothrow) State();
    if (slot) slot->input = input;
  }
  return slot;
}

// Marks are snapped against the text as it is now. Marks dropped by snapping do not make the call
// fail, so a replace whose marks are all dropped empties the collection and returns true. An
// unknown id returns before the cache is cleared or the owner told.
template <class State, class Mark>
bool McChange(State* st, u64 id, const Mark* marks, int count, bool replace) {
  if (!McLive(st)) return false;
  base::Vec<Mark> snapped;
  MarkNormalize(InputValue(st->input), marks, count, &snapped);
  if (!st->collections.Set(id, snapped.els, snapped.len, replace)) return false;
  McChanged(st);
  DecorationNotifyOwner(st->input);
  return true;
}

// A null input or a failed allocation gives a handle without a state, whose methods return false
// or 0.
template <class State, class Mark>
MarkCollectionHandle<State, Mark> McCreate(InputState* input, const Mark* marks, int count) {
  if (!input) return MarkCollectionHandle<State, Mark>();
  State* st = McEnsure<State>(input);
  if (!st) return MarkCollectionHandle<State, Mark>();
  base::Vec<Mark> snapped;
  MarkNormalize(InputValue(input), marks, count, &snapped);
  u64 id = st->collections.Create(snapped.els, snapped.len);
  // The handle takes its reference before the owner is notified, so the record is already held
  // during that call.
  MarkCollectionHandle<State, Mark> handle(st, id);
  McChanged(st);
  DecorationNotifyOwner(input);
  return handle;
}

}  // namespace

void GutterDecorationsRelease(GutterDecorationsState* st) { McRelease(st); }

void OverviewDecorationsRelease(OverviewRulerDecorationsState* st) { McRelease(st); }

// --- Handles ---

template <class State, class Mark>
MarkCollectionHandle<State, Mark>::MarkCollectionHandle(State* s, u64 i) : state(s), id(i) {
  if (state) state->refs++;
}

// A copy refers to the same collection: a change through one is seen through the other, and
// disposing one makes both fail.
template <class State, class Mark>
MarkCollectionHandle<State, Mark>::MarkCollectionHandle(const MarkCollectionHandle& o) : state(o.state), id(o.id) {
  if (state) state->refs++;
}

template <class State, class Mark>
MarkCollectionHandle<State, Mark>& MarkCollectionHandle<State, Mark>::operator=(const MarkCollectionHandle& o) {
  if (this == &o) return *this;
  if (o.state) o.state->refs++;
  McRelease(state);
  state = o.state;
  id = o.id;
  return *this;
}

// Dropping the last handle does not remove the marks; the collection stays in the record until
// Dispose is called or the record is deleted.
template <class State, class Mark>
MarkCollectionHandle<State, Mark>::~MarkCollectionHandle() {
  McRelease(state);
}

template <class State, class Mark>
bool MarkCollectionHandle<State, Mark>::Set(const Mark* marks, int count) {
  return McChange(state, id, marks, count, true);
}

template <class State, class Mark>
bool MarkCollectionHandle<State, Mark>::Append(const Mark* marks, int count) {
  return McChange(state, id, marks, count, false);
}

// Leaves an empty collection under the same id, so Append still works afterwards and the gutter
// strip stays reserved.
template <class State, class Mark>
bool MarkCollectionHandle<State, Mark>::Clear() {
  return Set(nullptr, 0);
}

// A second call finds no id and returns false without notifying. The handle keeps its reference to
// the record until it is destroyed or reassigned.
template <class State, class Mark>
bool MarkCollectionHandle<State, Mark>::Dispose() {
  if (!McLive(state) || !state->collections.Remove(id)) return false;
  McChanged(state);
  DecorationNotifyOwner(state->input);
  return true;
}

// Returns the full count even when capacity is smaller, so a call with a null out gives the size
// to allocate. A result of 0 can mean an empty collection or a disposed one.
template <class State, class Mark>
int MarkCollectionHandle<State, Mark>::GetRanges(Selection* out, int capacity) const {
  const MarkEntries<Mark>* e = McLive(state) ? state->collections.Get(id) : nullptr;
  if (!e) return 0;
  for (int i = 0; out && i < capacity && i < e->items.len; i++) out[i] = e->items[i].range;
  return e->items.len;
}

template struct MarkCollectionHandle<GutterDecorationsState, GutterDecoration>;
template struct MarkCollectionHandle<OverviewRulerDecorationsState, OverviewRulerDecoration>;

// --- Input level ---

GutterDecorationCollection InputCreateGutterDecorationsCollection(InputState* input, const GutterDecoration* marks,
                                                                  int count) {
  return McCreate<GutterDecorationsState>(input, marks, count);
}

OverviewRulerDecorationCollection InputCreateOverviewRulerDecorationsCollection(InputState* input,
                                                                                const OverviewRulerDecoration* marks,
                                                                                int count) {
  return McCreate<OverviewRulerDecorationsState>(input, marks, count);
}

void InputSetGutterDecorationsWidth(InputState* input, f32 width) {
  if (input && input->gutterMarkWidth != width) input->gutterMarkWidth = width;
}

f32 InputGutterStripWidth(const InputState* input) {
  const GutterDecorationsState* st = input ? input->gutterDecorations : nullptr;
  // Collections count here, not marks, so the strip keeps its width while a collection is empty. A
  // mark width of 3 gives 7, and a negative one gives 4.
  if (!st || !st->alive || st->collections.entries.len == 0) return 0;
  return std::max(input->gutterMarkWidth, 0.0f) + 4;
}

int InputGutterDecorations(const InputState* input, Selection range, const GutterDecoration** out, int capacity) {
  const GutterDecorationsState* st = input ? input->gutterDecorations : nullptr;
  return st && st->alive ? st->collections.Intersecting(range, out, capacity) : 0;
}

u64 InputOverviewRulerRevision(const InputState* input) {
  const OverviewRulerDecorationsState* st = input ? input->overviewRuler : nullptr;
  return st && st->alive ? st->collections.revision : 0;
}

}  // namespace vorn
