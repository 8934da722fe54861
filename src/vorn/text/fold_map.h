#pragma once
// The fold state of a text: which line ranges may fold (candidates, from the highlighter or the
// application), which of them are folded, and the sorted index of hidden line runs derived from
// the folded set. Buffer lines and folded rows (rows before soft wrap and spacer rows are added)
// convert both ways through the index by binary search. The map checks no editor switch: the
// input-level commands (fold_commands.h) do.
//
// Invariants: candidates and folded are sorted by start with unique starts; hidden runs are
// sorted, non-empty and neither overlap nor touch; hidden_total is the sum of their lengths.
// Queries read the index as the last FoldMapRebuild left it and never rebuild it themselves.
//
//   FoldMapSetCandidates / FoldMapSetFolded* / FoldMapAdjustForEdit ── dirty
//   FoldMapRebuild ── FoldMapSetHiddenRows ── hidden ── FoldMapDisplayRow / FoldMapLineAt / ...

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/rope.h"

namespace vorn {

// A foldable line range: start stays visible and carries the fold placeholder, end is the first
// line after the range. Folding hides start+1 .. end-1; end below start is invalid.
struct FoldRange {
  i32 start = 0;
  i32 end = 0;
};

// One run of consecutive hidden lines [start, end), with the hidden lines of all earlier runs.
struct FoldHiddenRun {
  i32 start = 0;
  i32 end = 0;
  i32 hidden_before = 0;
};

// A zeroed map is a valid empty map.
struct FoldMap {
  FoldMap() = default;
  ~FoldMap();

  u64 version = 0;  // rises whenever the folded set changes, and once per edit while folds exist
  base::Vec<FoldRange> candidates;
  base::Vec<FoldRange> folded;  // copies of the candidates they were folded from
  base::Vec<FoldHiddenRun> hidden;
  i32 hidden_total = 0;
  bool dirty = false;  // hidden is stale
  i32 line_count = 0;  // the line count hidden was built for
};

// --- Mutators (a null map is ignored) ---

// Replaces the candidates (ranges with end below start are dropped; the first range given for a
// start line wins); folds whose start line lost its candidate are unfolded.
void FoldMapSetCandidates(FoldMap* map, const FoldRange* ranges, int count);
// Makes exactly the candidates whose start line is listed the folded set.
void FoldMapSetFoldedLines(FoldMap* map, const int* lines, int count);
void FoldMapSetFolded(FoldMap* map, int line, bool folded);
// Unfolds the line when a fold starts there, else folds the candidate starting there.
void FoldMapToggle(FoldMap* map, int line);
void FoldMapClearFolds(FoldMap* map);
// Lines startLine .. oldEndLine (of the text before the edit) were replaced; lineDelta is
// startLine + the inserted line feeds - oldEndLine. Ranges touching the edited lines are removed,
// later ones shift.
void FoldMapAdjustForEdit(FoldMap* map, int startLine, int oldEndLine, int lineDelta);
// Rebuilds the hidden index when dirty or when the line count changed.
void FoldMapRebuild(FoldMap* map, int lineCount);
// Builds the hidden index from half-open line runs; sorts the caller's array in place.
void FoldMapSetHiddenRows(FoldMap* map, int lineCount, Selection* runs, int count);

// --- Queries (O(log runs), no allocation) ---

// Whether a fold, respectively a candidate, starts at the line.
bool FoldMapIsFolded(const FoldMap* map, int line);
bool FoldMapIsCandidate(const FoldMap* map, int line);
// With something folded, lines outside [0, line_count) count as hidden.
bool FoldMapLineHidden(const FoldMap* map, int line);
// The folded row of a buffer line; -1 when hidden or out of range.
int FoldMapDisplayRow(const FoldMap* map, int line);
// The buffer line shown on a folded row; -1 when out of range.
int FoldMapLineAt(const FoldMap* map, int row);
// The nearest line at or above the line that no fold hides (clamped into the text).
int FoldMapNearestVisibleLine(const FoldMap* map, int line);

}  // namespace vorn
