#pragma once
// Gutter marks (coloured bars in a strip of the gutter beside the lines they cover) and
// overview-ruler marks (ticks in one of four lanes of the ruler beside the scrollbar): per-input
// collections reached through counted handles, indexed by the interval index and shifted on
// edits by the mark rules (points survive, nothing is removed). Their layout into rectangles is
// the gutter's and the ruler's.

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/decoration_ranges.h"
#include "vorn/elements/color.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;

struct GutterDecoration {
  Selection range;  // a point is drawn as a short bar on a row boundary
  Rgba color{0, 0, 0, 255};
  Rgba folded_color{0, 0, 0, 255};  // for the row of a fold hiding the mark's first line
  bool has_color = false;
  bool has_folded_color = false;

  static GutterDecoration New(Selection range);
  GutterDecoration WithColor(Rgba color) const;
  GutterDecoration WithFoldedColor(Rgba color) const;
  bool Color(Rgba* out) const;
  bool FoldedColor(Rgba* out) const;
};

enum class OverviewRulerLane : u8 { Left = 0, Center = 1, Right = 2, Full = 3 };

struct OverviewRulerDecoration {
  Selection range;
  OverviewRulerLane lane = OverviewRulerLane::Center;
  Rgba color{0, 0, 0, 255};
  bool has_color = false;

  static OverviewRulerDecoration New(Selection range);
  OverviewRulerDecoration WithLane(OverviewRulerLane lane) const;
  OverviewRulerDecoration WithColor(Rgba color) const;
  bool Color(Rgba* out) const;
};

template <class Mark>
struct MarkEntries {
  u64 id = 0;
  base::Vec<Mark> items;  // insertion order
  base::Vec<int> order;
  base::Vec<int> max_end;
};

template <class Mark>
void MarkReindex(MarkEntries<Mark>* entries) {
  IntervalRebuild(entries->items.els, entries->items.len, &entries->order, &entries->max_end);
}

// Appends the mark-snapped marks to out (not cleared); returns how many were kept.
template <class Mark>
int MarkNormalize(base::Str text, const Mark* marks, int count, base::Vec<Mark>* out) {
  if (!marks || count <= 0 || !out) return 0;
  int kept = 0;
  for (int i = 0; i < count; i++) {
    Mark m = marks[i];
    if (!DecorationSnapMark(text, &m.range)) continue;
    kept += out->Append(m) ? 1 : 0;
  }
  return kept;
}

// One input's collections of one mark type; no snapping at this level.
template <class Mark>
struct MarkCollections {
  u64 next_id = 0;
  u64 revision = 0;  // grows on every create, set, append, remove and reset; not on edit shifts
  base::Vec<MarkEntries<Mark>*> entries;

  MarkCollections() = default;
  MarkCollections(const MarkCollections&) = delete;
  MarkCollections& operator=(const MarkCollections&) = delete;
  ~MarkCollections();

  u64 Create(const Mark* marks, int count);
  MarkEntries<Mark>* Get(u64 id) const;
  bool Set(u64 id, const Mark* marks, int count, bool replace);
  bool Remove(u64 id);
  // Shifts every collection that reaches past the edit's start; textLength bounds the offsets.
  void Adjust(Selection replaced, int newLength, int textLength = kDecorationNoLimit);
  // Empties every collection (ids and handles survive) and bumps the revision.
  void Reset();
  // One inclusive query per collection, so a point at the range's start is found: collections in
  // creation order, marks in item order. Writes at most capacity and returns the full count.
  int Intersecting(Selection range, const Mark** out, int capacity) const;
};

struct GutterDecorationsState {
  i32 refs = 1;
  bool alive = true;
  InputState* input = nullptr;
  MarkCollections<GutterDecoration> collections;
};

// One overview-ruler mark mapped to display rows (the ruler layout's cache).
struct OverviewCachedRow {
  OverviewRulerLane lane = OverviewRulerLane::Left;
  Rgba color{};
  bool has_color = false;
  i32 first_row = 0, end_row = 0;
};

struct OverviewRulerDecorationsState {
  i32 refs = 1;
  bool alive = true;
  InputState* input = nullptr;
  MarkCollections<OverviewRulerDecoration> collections;
  // The ruler layout's cache and the key it was built for; every change through a handle or an
  // input-level create clears cache_valid.
  bool cache_valid = false;
  u64 cached_revision = 0;
  u64 cached_text_version = 0;
  i32 cached_wrap_rows = 0;
  i32 cached_row_count = 0;
  f32 cached_layout_width = -1;
  u64 cached_fold_hash = 0;
  base::Vec<OverviewCachedRow> cached_rows;
};

void GutterDecorationsRelease(GutterDecorationsState* state);
void OverviewDecorationsRelease(OverviewRulerDecorationsState* state);

// The caller's handle of one mark collection (State is the gutter or the overview-ruler record).
template <class State, class Mark>
struct MarkCollectionHandle {
  State* state = nullptr;
  u64 id = 0;

  MarkCollectionHandle() = default;
  MarkCollectionHandle(State* state, u64 id);
  MarkCollectionHandle(const MarkCollectionHandle& other);
  MarkCollectionHandle& operator=(const MarkCollectionHandle& other);
  ~MarkCollectionHandle();

  bool Set(const Mark* marks, int count);
  bool Append(const Mark* marks, int count);
  bool Clear();
  bool Dispose();
  int GetRanges(Selection* out, int capacity) const;
};

using GutterDecorationCollection = MarkCollectionHandle<GutterDecorationsState, GutterDecoration>;
using OverviewRulerDecorationCollection = MarkCollectionHandle<OverviewRulerDecorationsState, OverviewRulerDecoration>;

GutterDecorationCollection InputCreateGutterDecorationsCollection(InputState* input, const GutterDecoration* marks,
                                                                  int count);
OverviewRulerDecorationCollection InputCreateOverviewRulerDecorationsCollection(InputState* input,
                                                                                const OverviewRulerDecoration* marks,
                                                                                int count);
void InputSetGutterDecorationsWidth(InputState* input, f32 width);
// What the gutter reserves for the marks: 0 without a collection, else the mark width plus 4.
f32 InputGutterStripWidth(const InputState* input);
int InputGutterDecorations(const InputState* input, Selection range, const GutterDecoration** out, int capacity);
u64 InputOverviewRulerRevision(const InputState* input);

}  // namespace vorn
