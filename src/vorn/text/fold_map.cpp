// The fold map: candidate and folded line ranges, their upkeep on edits, and the hidden-run index
// the display pipeline queries for every visible row. Lists are kept sorted by start with a
// stable insertion sort, since they arrive nearly sorted; a list that needs too many moves is
// finished by a stable merge sort, which gives the same order, so a hostile list costs
// O(n log n) instead of O(n^2). Every value computed from caller lines is kept inside int32.

#include "vorn/text/fold_map.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "vorn/base/arena.h"

namespace vorn {

namespace {

// Stable by start: an element moves left only past elements with a strictly larger start.
template <typename T>
void FoldSortByStart(T* items, int count) {
  if (!items || count < 2) return;
  i64 budget = 8 * i64(count);
  for (int i = 1; i < count; i++) {
    T item = items[i];
    int j = i;
    while (j > 0 && items[j - 1].start > item.start) {
      items[j] = items[j - 1];
      j--;
    }
    items[j] = item;
    budget -= i - j;
    if (budget < 0) {
      // The unsorted tail keeps its given order, so equal starts still come out in given order.
      std::stable_sort(items, items + count, [](const T& a, const T& b) { return a.start < b.start; });
      return;
    }
  }
}

int FoldIndexOfStart(const base::Vec<FoldRange>& list, int line) {
  for (int i = 0; i < list.len; i++) {
    if (list[i].start == line) return i;
  }
  return -1;
}

void FoldMarkChanged(FoldMap* map) {
  map->version++;
  map->dirty = true;
}

i32 FoldShifted(i32 value, i64 delta) {
  i64 v = i64(value) + delta;
  return v < 0 ? 0 : v > 0x7fffffff ? 0x7fffffff : i32(v);
}

// Removes ranges that touch any line of the edit (start <= oldEndLine and end >= startLine),
// then shifts those after it. The shift keeps the order (a kept range before the edit starts
// below startLine, a shifted one lands past it); only a clamp at the int limits can make two
// starts equal, and then the first is kept.
void FoldAdjustList(base::Vec<FoldRange>* list, int startLine, int oldEndLine, i64 lineDelta) {
  int kept = 0;
  for (int i = 0; i < list->len; i++) {
    FoldRange r = (*list)[i];
    if (r.start <= oldEndLine && r.end >= startLine) continue;
    if (lineDelta != 0 && r.start > oldEndLine) {
      r.start = FoldShifted(r.start, lineDelta);
      r.end = FoldShifted(r.end, lineDelta);
    }
    if (kept > 0 && (*list)[kept - 1].start == r.start) continue;
    (*list)[kept++] = r;
  }
  list->len = kept;
}

// The first hidden run whose end lies after the line; hidden.len when none does.
int FoldFirstRunEndingAfter(const FoldMap* map, int line) {
  const FoldHiddenRun* runs = map->hidden.els;
  int lo = 0, hi = map->hidden.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (runs[mid].end > line) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// The first hidden run whose first folded row (start - hidden_before) lies after the row.
int FoldFirstRunAfterRow(const FoldMap* map, int row) {
  const FoldHiddenRun* runs = map->hidden.els;
  int lo = 0, hi = map->hidden.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (row < runs[mid].start - runs[mid].hidden_before) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

}  // namespace

FoldMap::~FoldMap() {
  hidden.Free();
  folded.Free();
  candidates.Free();
}

// --- Mutators ---

void FoldMapSetCandidates(FoldMap* map, const FoldRange* ranges, int count) {
  if (!map) return;
  // The given list may be the map's own (as InputFoldCandidates hands it out): clearing would
  // erase it, so it is given anew from a copy.
  uintptr_t own = uintptr_t(map->candidates.els), given = uintptr_t(ranges);
  uintptr_t ownEnd = own + uintptr_t(map->candidates.cap) * sizeof(FoldRange);
  if (ranges && count > 0 && own && given < ownEnd && own < given + uintptr_t(count) * sizeof(FoldRange)) {
    base::Vec<FoldRange> copy;
    if (!copy.Reserve(count)) return;
    for (int i = 0; i < count; i++) copy.Append(ranges[i]);
    FoldMapSetCandidates(map, copy.els, count);
    return;
  }
  map->candidates.Clear();
  if (ranges && count > 0) map->candidates.Reserve(count);
  for (int i = 0; ranges && i < count; i++) {
    if (ranges[i].end >= ranges[i].start) map->candidates.Append(ranges[i]);
  }
  FoldSortByStart(map->candidates.els, map->candidates.len);
  int kept = 0;
  for (int i = 0; i < map->candidates.len; i++) {
    if (kept > 0 && map->candidates[kept - 1].start == map->candidates[i].start) continue;
    map->candidates[kept++] = map->candidates[i];
  }
  map->candidates.len = kept;
  // Both lists are sorted by start: one merge walk finds the folds whose candidate is gone.
  int c = 0;
  kept = 0;
  for (int i = 0; i < map->folded.len; i++) {
    FoldRange f = map->folded[i];
    while (c < map->candidates.len && map->candidates[c].start < f.start) c++;
    if (c < map->candidates.len && map->candidates[c].start == f.start) map->folded[kept++] = f;
  }
  if (kept == map->folded.len) return;
  map->folded.len = kept;
  FoldMarkChanged(map);
}

void FoldMapSetFoldedLines(FoldMap* map, const int* lines, int count) {
  if (!map) return;
  if (!lines || count <= 0) {
    FoldMapClearFolds(map);
    return;
  }
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  const int* sorted = lines;
  if (!std::is_sorted(lines, lines + count)) {
    int* copy = static_cast<int*>(temp->Push(u64(count) * sizeof(int), alignof(int), false));
    if (!copy) return;
    std::memcpy(copy, lines, size_t(count) * sizeof(int));
    std::sort(copy, copy + count);
    sorted = copy;
  }
  base::Vec<FoldRange> next;
  next.Reserve(count < map->candidates.len ? count : map->candidates.len);
  int j = 0;
  for (const FoldRange& c : map->candidates) {
    while (j < count && sorted[j] < c.start) j++;
    if (j == count) break;
    if (sorted[j] == c.start) next.Append(c);
  }
  temp->PopTo(mark);
  bool same = next.len == map->folded.len &&
              (next.len == 0 || std::memcmp(next.els, map->folded.els, size_t(next.len) * sizeof(FoldRange)) == 0);
  if (same) return;
  map->folded = std::move(next);
  FoldMarkChanged(map);
}

void FoldMapSetFolded(FoldMap* map, int line, bool folded) {
  if (!map) return;
  int at = FoldIndexOfStart(map->folded, line);
  if (!folded) {
    if (at < 0) return;
    map->folded.RemoveAt(at);
    FoldMarkChanged(map);
    return;
  }
  int candidate = FoldIndexOfStart(map->candidates, line);
  if (candidate < 0 || at >= 0) return;
  if (!map->folded.Append(map->candidates[candidate])) return;
  FoldSortByStart(map->folded.els, map->folded.len);
  FoldMarkChanged(map);
}

void FoldMapToggle(FoldMap* map, int line) {
  if (!map) return;
  FoldMapSetFolded(map, line, !FoldMapIsFolded(map, line));
}

void FoldMapClearFolds(FoldMap* map) {
  if (!map || map->folded.IsEmpty()) return;
  map->folded.Clear();
  FoldMarkChanged(map);
}

void FoldMapAdjustForEdit(FoldMap* map, int startLine, int oldEndLine, int lineDelta) {
  if (!map) return;
  // Lines that contradict each other (the end above the start, or more lines gone than the edit
  // spanned) are read as the nearest possible edit, so the lists stay sorted.
  if (oldEndLine < startLine) oldEndLine = startLine;
  i64 delta = i64(lineDelta) < i64(startLine) - oldEndLine ? i64(startLine) - oldEndLine : i64(lineDelta);
  if (!map->folded.IsEmpty()) {
    map->version++;
    FoldAdjustList(&map->folded, startLine, oldEndLine, delta);
  } else if (map->candidates.IsEmpty()) {
    return;
  }
  FoldAdjustList(&map->candidates, startLine, oldEndLine, delta);
  map->dirty = true;
}

void FoldMapRebuild(FoldMap* map, int lineCount) {
  if (!map) return;
  if (lineCount < 0) lineCount = 0;
  if (!map->dirty && lineCount == map->line_count) return;
  map->dirty = false;
  if (map->folded.IsEmpty()) {
    map->line_count = lineCount;
    map->hidden.Clear();
    map->hidden_total = 0;
    return;
  }
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  int n = map->folded.len;
  Selection* runs = static_cast<Selection*>(temp->Push(u64(n) * sizeof(Selection), alignof(Selection), false));
  if (!runs) {
    map->dirty = true;  // the old index stays; the next query's rebuild tries again
    return;
  }
  for (int i = 0; i < n; i++) {
    const FoldRange& r = map->folded[i];
    // end >= start holds for every kept range, so start + 1 cannot pass INT32_MAX when start < end.
    runs[i] = r.start < r.end ? Selection{r.start + 1, r.end} : Selection{r.end, r.end};
  }
  FoldMapSetHiddenRows(map, lineCount, runs, n);
  temp->PopTo(mark);
}

void FoldMapSetHiddenRows(FoldMap* map, int lineCount, Selection* runs, int count) {
  if (!map) return;
  FoldSortByStart(runs, count);
  map->line_count = lineCount < 0 ? 0 : lineCount;
  map->hidden.Clear();
  map->hidden_total = 0;
  if (runs && count > 0) map->hidden.Reserve(count);
  for (int i = 0; runs && i < count; i++) {
    int start = runs[i].start < 0 ? 0 : runs[i].start;
    int end = runs[i].end > map->line_count ? map->line_count : runs[i].end;
    if (start >= end) continue;
    if (map->hidden.IsEmpty() || start > map->hidden.Last().end) {
      map->hidden.Append(FoldHiddenRun{start, end, map->hidden_total});
      map->hidden_total += end - start;
    } else if (end > map->hidden.Last().end) {
      map->hidden_total += end - map->hidden.Last().end;
      map->hidden.Last().end = end;
    }
  }
}

// --- Queries ---

bool FoldMapIsFolded(const FoldMap* map, int line) { return map && FoldIndexOfStart(map->folded, line) >= 0; }

bool FoldMapIsCandidate(const FoldMap* map, int line) { return map && FoldIndexOfStart(map->candidates, line) >= 0; }

bool FoldMapLineHidden(const FoldMap* map, int line) {
  if (!map || map->folded.IsEmpty()) return false;
  if (line < 0 || line >= map->line_count) return true;
  int i = FoldFirstRunEndingAfter(map, line);
  return i < map->hidden.len && map->hidden[i].start <= line;
}

int FoldMapDisplayRow(const FoldMap* map, int line) {
  if (!map || line < 0 || line >= map->line_count) return -1;
  if (map->folded.IsEmpty()) return line;
  int i = FoldFirstRunEndingAfter(map, line);
  if (i == map->hidden.len) return line - map->hidden_total;
  const FoldHiddenRun& run = map->hidden[i];
  return run.start <= line ? -1 : line - run.hidden_before;
}

int FoldMapLineAt(const FoldMap* map, int row) {
  if (!map) return -1;
  if (map->folded.IsEmpty()) return row >= 0 && row < map->line_count ? row : -1;
  if (row < 0 || row >= map->line_count - map->hidden_total) return -1;
  int i = FoldFirstRunAfterRow(map, row);
  return i < map->hidden.len ? row + map->hidden[i].hidden_before : row + map->hidden_total;
}

int FoldMapNearestVisibleLine(const FoldMap* map, int line) {
  if (!map || map->folded.IsEmpty()) return line;
  if (map->line_count <= 0 || line < 0) return 0;
  if (line >= map->line_count) line = map->line_count - 1;
  int i = FoldFirstRunEndingAfter(map, line);
  if (i == map->hidden.len || map->hidden[i].start > line) return line;
  int above = map->hidden[i].start - 1;
  return above < 0 ? 0 : above;
}

}  // namespace vorn
