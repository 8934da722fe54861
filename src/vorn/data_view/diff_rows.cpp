// Row building of the diff state: files and options become display rows while the line the user
// looks at stays at the top, and measured heights of rows a change did not touch survive.
#include <cstring>

#include "vorn/data_view/diff_state.h"

namespace vorn::component {

namespace {

// A negative layout width counts as headers shown, whatever the option says; from width 0 on, the
// option bit decides.
bool HeadersHidden(const DiffState* s) { return s->layout_width >= 0 && !(s->layout_options & kDiffLayoutHeaders); }

// A hidden header stays in the rows with height 0 instead of being left out, so file_rows still
// has a row to point at for its file.
float DefaultHeight(const DiffState* s, const DiffRow& row) {
  return row.kind == DiffRowKind::FileHeader && HeadersHidden(s) ? 0.f : kDiffRowHeight;
}

struct RowBuilder {
  DiffState* s;
  // The returned pointer lies inside s->rows, so it must be filled before the next append, which
  // may move the storage. Null means the append failed and the callers then skip the row.
  DiffRow* Push(DiffRowKind kind, int file) {
    DiffRow row;
    row.kind = kind;
    row.file = file;
    if (!s->rows.Append(row)) return nullptr;
    return &s->rows.Last();
  }
  void Line(int file, int original, int modified, u8 changed) {
    if (DiffRow* r = Push(DiffRowKind::Line, file)) {
      r->original = original;
      r->modified = modified;
      r->changed = changed;
    }
  }
  void Fold(int file, int from, int to) {
    if (DiffRow* r = Push(DiffRowKind::Fold, file)) {
      r->fold_from = from;
      r->fold_to = to;
    }
  }
  void Marker(int file, int conflict, DiffConflictPart part) {
    if (DiffRow* r = Push(DiffRowKind::ConflictMarker, file)) {
      r->conflict = conflict;
      r->part = part;
    }
  }
  // The pairs from `p` on that are hidden and share `p`'s limit: one Fold; returns its end.
  int HiddenRun(int file, int p, const base::Vec<u8>& visible, const base::Vec<int>& limit) {
    // Starting at p + 1 makes the run hold at least one pair, so the callers' loops advance. With
    // pairs 4 to 9 hidden and a limit of 8 at pair 4, the fold is [4, 8) and the next call starts
    // at 8.
    int end = p + 1;
    while (end < visible.len && !visible.els[end] && end < limit.els[p]) end++;
    Fold(file, p, end);
    return end;
  }

  // Shows an unresolved block as marked sections of changed lines, and a resolved one as a single
  // marker followed by the chosen lines. The block's bounds serve as modified line indices here
  // and as pair positions in Conflicts, so both numberings have to agree.
  void ConflictBlock(int fi, const DiffFile* f, int c) {
    const DiffConflict& b = f->conflicts.els[c];
    int at = DiffResolutionIndex(s, f->path, c);
    if (at < 0) {
      Marker(fi, c, DiffConflictPart::Current);
      for (int i = b.current_start; i < b.current_end; i++) Line(fi, -1, i, 1);
      if (b.has_base) {
        Marker(fi, c, DiffConflictPart::Base);
        for (int i = b.base_start; i < b.base_end; i++) Line(fi, -1, i, 1);
      }
      Marker(fi, c, DiffConflictPart::Incoming);
      for (int i = b.incoming_start; i < b.incoming_end; i++) Line(fi, -1, i, 1);
      return;
    }
    const DiffResolution* r = &s->resolutions.els[at];
    Marker(fi, c, DiffConflictPart::Current);
    // Resolved lines are pushed with changed 0, which keeps them out of change_rows. A resolution
    // that is neither Incoming nor Current passes both tests and shows both parts, current first.
    if (r->resolution != DiffConflictResolution::Incoming) {
      for (int i = b.current_start; i < b.current_end; i++) Line(fi, -1, i, 0);
    }
    if (r->resolution != DiffConflictResolution::Current) {
      for (int i = b.incoming_start; i < b.incoming_end; i++) Line(fi, -1, i, 0);
    }
  }

  void Conflicts(int fi, const DiffFile* f) {
    base::Vec<u8> visible;
    base::Vec<int> limit;
    // Without by_hunk the limit of each pair is the file's pair count, so a fold here may run
    // across hunk borders.
    VisiblePairs(s, fi, false, &visible, &limit);
    int n = f->pairs.len, c = 0, p = 0;
    while (p < n) {
      // Testing with <= also catches a block whose start was already passed. A block covering [3,
      // 9) is emitted at p = 3 and p jumps to 9; an empty block leaves p alone, and advancing c
      // keeps the loop moving.
      if (c < f->conflicts.len && f->conflicts.els[c].current_start <= p) {
        ConflictBlock(fi, f, c);
        // A block's lines are all changed pairs, so it never starts inside a fold.
        if (f->conflicts.els[c].incoming_end > p) p = f->conflicts.els[c].incoming_end;
        c++;
        continue;
      }
      if (p < visible.len && visible.els[p]) {
        Line(fi, -1, f->pairs.els[p].modified, 0);
        p++;
      } else if (p < visible.len) {
        p = HiddenRun(fi, p, visible, limit);
      } else {
        // Reached when VisiblePairs left its vectors empty: ordinary lines then give no rows, but
        // the walk goes on so that the conflict blocks still appear.
        p++;
      }
    }
    for (; c < f->conflicts.len; c++) ConflictBlock(fi, f, c);  // empty blocks at the end
  }

  void Hunks(int fi, const DiffFile* f) {
    base::Vec<u8> visible;
    base::Vec<int> limit;
    VisiblePairs(s, fi, true, &visible, &limit);
    int n = f->pairs.len, h = 0, p = 0;
    while (p < n) {
      // A loop rather than a single test, so that several hunks starting at or before p each get
      // their separator ahead of the pair's row.
      while (h < f->hunks.len && f->hunks.els[h].pair_start <= p) {
        if (DiffRow* r = Push(DiffRowKind::HunkSeparator, fi)) r->hunk = h;
        h++;
      }
      // An empty visibility vector means VisiblePairs failed; the separators not yet pushed still
      // follow from the loop at the end.
      if (p >= visible.len) break;
      const DiffPair& pair = f->pairs.els[p];
      if (!visible.els[p]) {
        p = HiddenRun(fi, p, visible, limit);
        continue;
      }
      if (pair.changed && s->mode == DiffMode::Unified) {
        // Unified mode lists a run's original lines first, then its modified ones. Changed pairs
        // (4,4), (5,5), (-1,6) become original 4, 5 and then modified 4, 5, 6. The limit ends the
        // run at the hunk's end so that the next separator falls between the two groups. Changed
        // pairs were all made visible by VisiblePairs, so no visibility test is needed inside the
        // run.
        int end = p;
        while (end < n && f->pairs.els[end].changed && end < limit.els[p]) end++;
        for (int q = p; q < end; q++) {
          if (f->pairs.els[q].original >= 0) Line(fi, f->pairs.els[q].original, -1, 1);
        }
        for (int q = p; q < end; q++) {
          if (f->pairs.els[q].modified >= 0) Line(fi, -1, f->pairs.els[q].modified, 1);
        }
        p = end;
        continue;
      }
      // One row carries both sides: unchanged pairs in either mode, and changed pairs outside
      // Unified, where a side without a line is negative.
      Line(fi, pair.original, pair.modified, pair.changed ? 1 : 0);
      p++;
    }
    for (; h < f->hunks.len; h++) {
      if (DiffRow* r = Push(DiffRowKind::HunkSeparator, fi)) r->hunk = h;
    }
  }

  void File(int fi) {
    const DiffFile* f = s->files.els[fi];
    // Recorded before the header is pushed, so the stored number is the header's own row; Rebuild
    // falls back on it when the top line is gone.
    if (!s->file_rows.Append(s->rows.len)) return;
    Push(DiffRowKind::FileHeader, fi);
    if (s->IsFileCollapsed(f->path)) return;
    if (f->pairs.len == 0) {
      Push(DiffRowKind::FileMessage, fi);
    } else if (f->kind == DiffFileKind::Unchanged) {
      // An unchanged file is listed in full from its modified side, with no folds, even when
      // unchanged lines are collapsed.
      for (const DiffPair& pair : f->pairs) Line(fi, -1, pair.modified, 0);
    } else if (f->kind == DiffFileKind::Conflicts) {
      Conflicts(fi, f);
    } else {
      Hunks(fi, f);
    }
  }
};

// The row holding the content offset: through the measured heights when they match the rows
// (rows of no height never hold it), else by the default height.
int RowAtOffset(const DiffState* s, float offset) {
  int n = s->rows.len;
  if (n == 0) return 0;
  if (s->row_heights.len == n) {
    double at = 0;
    int last = 0;
    // Strictly greater puts an offset on a border into the lower row. With heights 0, 20, 20,
    // offset 0 gives row 1 and offset 20 gives row 2. An offset past the end gives the last row
    // that has a height.
    for (int i = 0; i < n; i++) {
      float h = s->row_heights.els[i];
      if (h <= 0) continue;
      last = i;
      if (at + h > offset) return i;
      at += h;
    }
    return last;
  }
  int row = offset > 0 ? int(offset / kDiffRowHeight) : 0;
  return row < n ? row : n - 1;
}

// The source line a row shows (a Fold: its first pair), preferring the modified side.
bool RowLine(const DiffState* s, const DiffRow& row, DiffLinePosition* out) {
  int original = row.original, modified = row.modified;
  const DiffFile* f = s->files.els[row.file];
  if (row.kind == DiffRowKind::Fold) {
    if (row.fold_from < 0 || row.fold_from >= f->pairs.len) return false;
    original = f->pairs.els[row.fold_from].original;
    modified = f->pairs.els[row.fold_from].modified;
  } else if (row.kind != DiffRowKind::Line) {
    return false;
  }
  // The modified side wins when a row has both, so an unchanged line in side-by-side rows is
  // remembered by its modified number.
  DiffSide side = modified >= 0 ? DiffSide::Modified : DiffSide::Original;
  int index = modified >= 0 ? modified : original;
  if (index < 0 || index >= f->LinesCount(side)) return false;
  *out = DiffLinePosition::New(f->path, side, f->LineNumber(side, index));
  return true;
}

// Expects row_heights and row_measure to still match `old` entry for entry; Rebuild checks their
// lengths before choosing this path. Heights are carried over for the equal rows at the front and
// the back, and what lies between starts again at the default.
void KeepHeights(DiffState* s, const base::Vec<DiffRow>& old) {
  int o = old.len, n = s->rows.len;
  int prefix = 0;
  while (prefix < o && prefix < n && old.els[prefix] == s->rows.els[prefix]) prefix++;
  int suffix = 0;
  // Bounding the suffix by what the prefix left over stops a row from being matched from both
  // ends, which matters when equal rows repeat.
  while (suffix < o - prefix && suffix < n - prefix && old.els[o - 1 - suffix] == s->rows.els[n - 1 - suffix]) {
    suffix++;
  }
  base::Vec<float> heights;
  base::Vec<u8> measure;
  if (!heights.Resize(n) || !measure.Resize(n)) {
    // Dropping all three together keeps them consistent: empty heights make RowAtOffset use the
    // default row height.
    s->row_heights.Clear();
    s->row_measure.Clear();
    s->measure_rows.Clear();
    return;
  }
  for (int i = 0; i < prefix; i++) {
    heights.els[i] = s->row_heights.els[i];
    measure.els[i] = s->row_measure.els[i];
  }
  for (int i = 0; i < suffix; i++) {
    heights.els[n - 1 - i] = s->row_heights.els[o - 1 - i];
    measure.els[n - 1 - i] = s->row_measure.els[o - 1 - i];
  }
  for (int i = prefix; i < n - suffix; i++) {
    heights.els[i] = DefaultHeight(s, s->rows.els[i]);
    measure.els[i] = heights.els[i] > 0 ? 1 : 0;
  }
  for (int m : s->measure_rows) {
    // Moves a pending measurement to the row's new number. With 10 old rows, 12 new ones, a prefix
    // of 4 and a suffix of 5, old row 6 becomes 8, while old row 4 was replaced and is dropped;
    // new rows 4 to 6 are marked above anyway.
    int at = m < prefix ? m : (m >= o - suffix && m < o ? m + (n - o) : -1);
    if (at < 0 || at >= n) continue;
    // A hidden header of height 0 is not sent to be measured; it would have no height to report.
    if (heights.els[at] > 0 || s->rows.els[at].kind != DiffRowKind::FileHeader || !HeadersHidden(s)) {
      measure.els[at] = 1;
    }
  }
  s->measure_rows.Clear();
  s->row_heights = static_cast<base::Vec<float>&&>(heights);
  s->row_measure = static_cast<base::Vec<u8>&&>(measure);
}

// Builds the lookup from source line to row that SourceRow reads. The lines of the files lie end
// to end in one map per side, and line_offsets holds two starts per file, original then modified.
// If file 0 has 10 original and 12 modified lines, index 3 of file 1 is original_rows[13] and
// modified_rows[15]. An entry of -1 means no row shows the line.
void FillLineMaps(DiffState* s) {
  s->line_offsets.Clear();
  int total[2] = {0, 0};
  for (const DiffFile* f : s->files) {
    if (!s->line_offsets.Append(total[0]) || !s->line_offsets.Append(total[1])) break;
    total[0] += f->LinesCount(DiffSide::Original);
    total[1] += f->LinesCount(DiffSide::Modified);
  }
  base::Vec<int>* maps[2] = {&s->original_rows, &s->modified_rows};
  for (int side = 0; side < 2; side++) {
    maps[side]->Clear();
    if (maps[side]->Resize(total[side])) {
      for (int& v : *maps[side]) v = -1;
    }
  }
  auto put = [&](int side, int file, int index, int row) {
    if (index < 0 || 2 * file + side >= s->line_offsets.len) return;
    int at = s->line_offsets.els[2 * file + side] + index;
    if (at < maps[side]->len) maps[side]->els[at] = row;
  };
  for (int r = 0; r < s->rows.len; r++) {
    const DiffRow& row = s->rows.els[r];
    if (row.kind == DiffRowKind::Line) {
      put(0, row.file, row.original, r);
      put(1, row.file, row.modified, r);
    } else if (row.kind == DiffRowKind::Fold) {
      const DiffFile* f = s->files.els[row.file];
      // Hidden lines map to their fold's row, so looking up a folded line leads to the fold
      // instead of failing.
      for (int p = row.fold_from; p < row.fold_to && p < f->pairs.len; p++) {
        put(0, row.file, f->pairs.els[p].original, r);
        put(1, row.file, f->pairs.els[p].modified, r);
      }
    }
  }
}

}  // namespace

// Fills, per pair, whether it is shown and the exclusive end that a run starting there may reach.
// Both vectors come back empty on a bad file index or a failed allocation, so callers must check
// the length before indexing.
void VisiblePairs(const DiffState* s, int file, bool by_hunk, base::Vec<u8>* visible, base::Vec<int>* limit) {
  visible->Clear();
  limit->Clear();
  if (file < 0 || file >= s->files.len) return;
  const DiffFile* f = s->files.els[file];
  int n = f->pairs.len;
  base::Vec<int> floor;
  if (!visible->Resize(n) || !limit->Resize(n) || !floor.Resize(n)) {
    visible->Clear();
    limit->Clear();
    return;
  }
  for (int p = 0; p < n; p++) {
    visible->els[p] = 0;
    limit->els[p] = n;
    floor.els[p] = 0;
  }
  if (by_hunk) {
    for (const DiffHunk& h : f->hunks) {
      int from = h.pair_start < 0 ? 0 : h.pair_start, to = h.pair_end > n ? n : h.pair_end;
      for (int p = from; p < to; p++) {
        floor.els[p] = h.pair_start;
        limit->els[p] = h.pair_end;
      }
    }
  }
  // The limits are filled before this return because Hunks needs them to split changed runs even
  // when nothing is collapsed.
  if (!s->collapse_unchanged) {
    for (u8& v : *visible) v = 1;
    return;
  }
  // A negative count would reach outside the pairs: it counts as none.
  int context = s->context_lines > 0 ? s->context_lines : 0;
  for (int i = 0; i < n;) {
    if (!f->pairs.els[i].changed) {
      i++;
      continue;
    }
    int end = i + 1;
    while (end < n && end < limit->els[i] && f->pairs.els[end].changed) end++;
    // Context is clipped to the hunk of the run's first pair. With 3 context lines, changed pairs
    // 10 and 11 and a hunk of [9, 20), the range [7, 15) becomes [9, 15). The 64-bit sums keep a
    // huge context count from overflowing.
    i64 from = (i64)i - context, to = (i64)end + context;
    if (from < floor.els[i]) from = floor.els[i];
    if (to > limit->els[i]) to = limit->els[i];
    for (i64 p = from; p < to; p++) visible->els[p] = 1;
    i = end;
  }
  for (const DiffExpandedRange& e : s->expanded) {
    if (e.file != file) continue;
    for (int p = e.from < 0 ? 0 : e.from; p < e.to && p < n; p++) visible->els[p] = 1;
  }
  for (int p = 0; p < n;) {
    if (visible->els[p]) {
      p++;
      continue;
    }
    int end = p + 1;
    while (end < n && !visible->els[end] && end < limit->els[p]) end++;
    // Runs after the expanded ranges are applied, so a remainder they leave that is too short to
    // fold is shown too. With a minimum of 4, a gap of 3 pairs stays visible.
    if (end - p < s->min_collapsed_lines) {
      for (int q = p; q < end; q++) visible->els[q] = 1;
    }
    p = end;
  }
}

// Gives -1 for an unknown path or line and for a line without a row, as in a collapsed file. The
// maps must have been filled for the current rows.
int SourceRow(const DiffState* s, const DiffLinePosition& position) {
  for (int fi = 0; fi < s->files.len; fi++) {
    const DiffFile* f = s->files.els[fi];
    if (!DiffPathEq(f->path, position.path)) continue;
    int index = f->LineIndex(position.side, position.line);
    int side = position.side == DiffSide::Original ? 0 : 1;
    if (index < 0 || 2 * fi + side >= s->line_offsets.len) return -1;
    const base::Vec<int>& map = side == 0 ? s->original_rows : s->modified_rows;
    int at = s->line_offsets.els[2 * fi + side] + index;
    return at < map.len ? map.els[at] : -1;
  }
  return -1;
}

// The order matters: the top line is read from the old rows, then the rows are rebuilt, heights
// carried over and line maps filled, and last the remembered line is looked up in the new maps.
void Rebuild(DiffState* s, bool reset, bool keep_heights) {
  bool had_rows = s->rows.len > 0;
  bool have_line = false;
  DiffLinePosition line;
  int top_file = -1;
  if (!reset && had_rows) {
    float offset = s->scroll.offset;
    int top = -1;
    // A pending scroll to a start row has not reached the offset yet, so its target is taken as
    // the top row; a target outside the rows falls back to the offset.
    if (s->scroll.pending && s->scroll.pending_strategy == ScrollStart) {
      top = s->scroll.pending_item + s->scroll.pending_delta;
      if (top < 0 || top >= s->rows.len) top = -1;
    } else if (s->scroll.pending && s->scroll.viewport > 0) {
      // Other pending strategies are worked out on a copy, which yields the offset they lead to
      // without touching the real handle.
      VirtualListScrollHandle copy = s->scroll;
      bool measured = s->row_heights.len == s->rows.len;
      VirtualListHandleLayout(&copy, measured ? s->row_heights.els : nullptr, s->rows.len, kDiffRowHeight,
                              s->scroll.viewport);
      offset = copy.offset;
    }
    if (top < 0) top = RowAtOffset(s, offset);
    top_file = s->rows.els[top].file;
    // At the very top no line is remembered, so the anchor becomes the file's header; anchoring on
    // the first line would scroll the header out of view.
    if (top != 0 || offset > 0) {
      // Headers, separators and markers have no source line, so the search goes down to the first
      // row that has one, but not into the next file.
      for (int r = top; r < s->rows.len && s->rows.els[r].file == top_file; r++) {
        if (RowLine(s, s->rows.els[r], &line)) {
          have_line = true;
          break;
        }
      }
    }
  }

  base::Vec<DiffRow> old;
  bool kept = keep_heights && !reset && s->row_heights.len == s->rows.len && s->row_measure.len == s->rows.len;
  if (kept) {
    old = static_cast<base::Vec<DiffRow>&&>(s->rows);
  } else {
    s->row_heights.Clear();
    s->row_measure.Clear();
  }
  s->rows.Clear();
  s->file_rows.Clear();
  s->change_rows.Clear();
  RowBuilder b{s};
  for (int fi = 0; fi < s->files.len; fi++) b.File(fi);

  if (kept) KeepHeights(s, old);
  FillLineMaps(s);
  for (int r = 0; r < s->rows.len; r++) {
    const DiffRow& row = s->rows.els[r];
    if (row.kind != DiffRowKind::Line || !row.changed) continue;
    // Only the first row of a run of changed lines is recorded: changed rows 5, 6, 7 and 9 give 5
    // and 9. A fold, a separator or another file ends a run.
    if (r > 0) {
      const DiffRow& prev = s->rows.els[r - 1];
      if (prev.kind == DiffRowKind::Line && prev.changed && prev.file == row.file) continue;
    }
    s->change_rows.Append(r);
  }

  int anchor = have_line ? SourceRow(s, line) : -1;
  // When the remembered line has no row any more, the view falls back to its file's header, and
  // failing that to row 0.
  if (anchor < 0 && top_file >= 0 && top_file < s->file_rows.len) anchor = s->file_rows.els[top_file];
  if (anchor < 0) anchor = 0;
  s->anchor_row = anchor;
  s->scroll.count = s->rows.len;
  if (!reset && had_rows && s->rows.len > 0) {
    VirtualListScrollToItemDeferred(&s->scroll, anchor, ScrollStart);
  } else {
    s->scroll.offset = 0;
    s->scroll.pending = false;
  }
}

}  // namespace vorn::component
