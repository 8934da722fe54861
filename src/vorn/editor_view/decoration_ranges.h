#pragma once
// The three rules every kind of decoration shares: how an incoming byte range is snapped to the
// text (whole UTF-8 characters, inside the text), how a stored range moves when the text is
// edited, and the interval index of a collection that answers which items meet a byte range.
// The collections (range decorations, text decorations, gutter and overview-ruler marks) apply
// them; the edit path's upkeep triggers the shifting.
//
// The index is an implicit balanced tree over `order` (item indexes sorted by start, ties by
// index): the root of positions [lo, hi) is lo + (hi - lo) / 2, and max_end at a position is the
// largest end in the subtree rooted there. A query costs the tree depth plus the matches.

#include <algorithm>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/rope.h"

namespace vorn {

// --- Snapping ---

// A start offset snapped back to the first byte of its character, inside [0, len].
int DecorationSnapStart(base::Str text, int offset);
// An end offset snapped forward past the character it falls inside, inside [0, len].
int DecorationSnapEnd(base::Str text, int offset);
// Range snapping: false when the range is to be dropped. `points` keeps a point or reversed range
// that lies inside one character (text decorations); without it such ranges are dropped first.
bool DecorationSnapRange(base::Str text, Selection* range, bool points);
// Mark snapping: points stay points, marks past the text's end are dropped.
bool DecorationSnapMark(base::Str text, Selection* range);

// --- Shifting ---

// No text length known: positions are only kept within 32 bits.
constexpr int kDecorationNoLimit = 0x7fffffff;

// One edit that replaced the bytes [s, e) of the old text by n new bytes. Every shifted position
// is computed in 64 bits and clamped to [0, limit] (the new text's length when known), so an edit
// near 2 GiB or a wrong length never wraps an offset negative.
struct DecorationEdit {
  i64 s = 0, e = 0, n = 0, delta = 0;
  i64 limit = kDecorationNoLimit;
};

DecorationEdit DecorationEditOf(Selection replaced, int newLength, int textLength = kDecorationNoLimit);

// Inline: an edit shifts every stored position of every collection, hundreds of thousands a
// keystroke.
inline int DecorationClamp(const DecorationEdit& e, i64 p) { return int(p < 0 ? 0 : p > e.limit ? e.limit : p); }

inline int DecorationShiftStart(const DecorationEdit& e, int p) {
  if (e.s == e.e) return DecorationClamp(e, p < e.s ? p : p + e.delta);
  if (p <= e.s) return DecorationClamp(e, p);
  return DecorationClamp(e, p < e.e ? e.s : p + e.delta);
}

inline int DecorationShiftEnd(const DecorationEdit& e, int p) {
  if (p <= e.s) return DecorationClamp(e, p);
  return DecorationClamp(e, e.s != e.e && p < e.e ? e.s + e.n : p + e.delta);
}

// The range of a text or range decoration after the edit; false when it came out empty.
inline bool DecorationShiftRange(const DecorationEdit& e, Selection* r) {
  r->start = DecorationShiftStart(e, r->start);
  r->end = DecorationShiftEnd(e, r->end);
  return r->start < r->end;
}

// A mark after the edit: never removed; a mark whose text was deleted becomes a point. A point
// at the edit's start stays before text inserted there.
inline void DecorationShiftMark(const DecorationEdit& e, Selection* r) {
  if (r->start == r->end) {
    int p = r->start;
    r->start = r->end = DecorationClamp(e, p <= e.s ? p : p < e.e ? e.s : p + e.delta);
    return;
  }
  r->start = DecorationShiftStart(e, r->start);
  r->end = std::max(DecorationShiftEnd(e, r->end), r->start);
}

// --- The interval index ---

// Sorts order by the items' starts, ties by ascending item index.
template <class T>
void IntervalSortByStart(const T* items, int* order, int count) {
  std::sort(order, order + count, [items](int a, int b) {
    int sa = items[a].range.start, sb = items[b].range.start;
    return sa != sb ? sa < sb : a < b;
  });
}

template <class T>
int IntervalBuild(const T* items, const int* order, int* max_end, int lo, int hi) {
  if (lo >= hi) return 0;
  int mid = lo + int(u32(hi - lo) / 2);
  int left = IntervalBuild(items, order, max_end, lo, mid);
  int right = IntervalBuild(items, order, max_end, mid + 1, hi);
  int m = std::max(items[order[mid]].range.end, std::max(left, right));
  max_end[mid] = m;
  return m;
}

// Appends the indexes of the items meeting [q.start, q.end) in start order: an item meets it when
// it starts before q.end and ends after q.start; in inclusive mode a point at q.start also does.
// Returns the number of tree positions visited.
template <class T>
int IntervalQuery(const T* items, const int* order, const int* max_end, int lo, int hi, Selection q, bool inclusive,
                  base::Vec<int>* out) {
  int visited = 0;
  if (q.start >= q.end) return 0;
  while (lo < hi) {
    int mid = lo + int(u32(hi - lo) / 2);
    visited++;
    int reach = max_end[mid];
    if (reach < q.start || (!inclusive && reach == q.start)) break;
    visited += IntervalQuery(items, order, max_end, lo, mid, q, inclusive, out);
    const Selection& r = items[order[mid]].range;
    if (r.start >= q.end) break;
    if (r.end > q.start || (inclusive && r.start == r.end && r.start == q.start)) out->Append(order[mid]);
    lo = mid + 1;
  }
  return visited;
}

// Sorts order and fills max_end for count items; both vectors are emptied first and stay empty
// for no items (or when they cannot grow).
template <class T>
void IntervalRebuild(const T* items, int count, base::Vec<int>* order, base::Vec<int>* max_end) {
  order->len = 0;
  max_end->len = 0;
  if (count <= 0 || !order->Resize(count) || !max_end->Resize(count)) {
    order->len = max_end->len = 0;
    return;
  }
  for (int i = 0; i < count; i++) order->els[i] = i, max_end->els[i] = 0;
  IntervalSortByStart(items, order->els, count);
  IntervalBuild(items, order->els, max_end->els, 0, count);
}

// The largest end of all items: max_end at the root, 0 for none.
inline int IntervalRootEnd(const base::Vec<int>& max_end) { return max_end.len > 0 ? max_end[max_end.len / 2] : 0; }

struct DecorationIndex {
  base::Vec<int> order;
  base::Vec<int> max_end;

  template <class T>
  void Rebuild(const T* items, int count) {
    IntervalRebuild(items, count, &order, &max_end);
  }
  template <class T>
  int Build(const T* items, int lo, int hi) {
    return IntervalBuild(items, order.els, max_end.els, lo, hi);
  }
  // Strict query.
  template <class T>
  int Query(const T* items, int lo, int hi, Selection q, base::Vec<int>* out) const {
    return IntervalQuery(items, order.els, max_end.els, lo, hi, q, false, out);
  }
};

// Moves every max_end entry through the end rule of the edit. Exact when every item's end moved by
// that rule and none was removed: the rule never puts a larger end before a smaller one, so the
// largest end of a subtree stays its largest. A linear pass instead of a rebuild.
void IntervalShiftMaxEnd(base::Vec<int>* max_end, const DecorationEdit& edit);

// Sorts a scratch list of indexes and drops repeats, so that an item met by several queries is
// reported once.
void DecorationSortUnique(base::Vec<int>* indexes);

}  // namespace vorn
