// What every diff file a builder returns must hold, checked by the diff fuzz targets: each
// side's lines tile its source in order, displays and chunks stay in bounds, pairs, hunks,
// conflict blocks and the patch order name only lines that exist, and the counts agree.
#pragma once

#include "vorn/data_view/diff_file.h"

namespace difffuzz {

using namespace vorn::component;

inline void CheckSide(const DiffFileSide& s) {
  int at = 0;
  for (int i = 0; i < s.lines.len; i++) {
    const DiffSourceLine& l = s.lines.els[i];
    if (l.start != at || l.content_end < l.start || l.end < l.content_end || l.end > s.source.len) __builtin_trap();
    if (l.text.s != s.source.s + l.start || l.text.len != l.content_end - l.start) __builtin_trap();
    if (l.first_tab < 0 || l.first_tab + l.tab_count > s.tabs.len) __builtin_trap();
    if (l.first_chunk < 0 || l.first_chunk + l.chunk_count > s.chunks.len) __builtin_trap();
    int chunk_at = 0;
    for (int c = 0; c < l.chunk_count; c++) {
      const DiffChunk& ch = s.chunks.els[l.first_chunk + c];
      if (ch.start != chunk_at || ch.end <= ch.start || ch.end - ch.start > kDiffChunkBytes) __builtin_trap();
      chunk_at = ch.end;
    }
    if (chunk_at != l.display.len) __builtin_trap();
    at = l.end;
  }
  if (at != s.source.len) __builtin_trap();
}

inline void CheckFile(const DiffFile* f) {
  CheckSide(f->original);
  CheckSide(f->modified);
  int no = f->original.lines.len, nm = f->modified.lines.len;
  int added = 0, removed = 0;
  for (const DiffPair& p : f->pairs) {
    if (p.original < -1 || p.original >= no || p.modified < -1 || p.modified >= nm) __builtin_trap();
    if (p.original < 0 && p.modified < 0) __builtin_trap();
    if (p.changed) {
      added += p.modified >= 0;
      removed += p.original >= 0;
    }
  }
  if (f->kind != DiffFileKind::Conflicts && (added != f->added || removed != f->removed)) __builtin_trap();
  for (const DiffHunk& h : f->hunks) {
    if (h.pair_start < 0 || h.pair_end < h.pair_start || h.pair_end > f->pairs.len) __builtin_trap();
    if (h.original_end < h.original_start || h.original_end > no || h.modified_end > nm) __builtin_trap();
  }
  if (f->original_patch_ix.len != no || f->modified_patch_ix.len != nm) __builtin_trap();
  for (int i = 0; i < no; i++) {
    int k = f->original_patch_ix.els[i];
    if (k < 0 || k >= f->patch.len || f->patch.els[k].original != i) __builtin_trap();
  }
  for (int i = 0; i < nm; i++) {
    int k = f->modified_patch_ix.els[i];
    if (k < 0 || k >= f->patch.len || f->patch.els[k].modified != i) __builtin_trap();
  }
  for (const DiffConflict& c : f->conflicts) {
    if (c.current_start > c.current_end || c.incoming_start > c.incoming_end || c.incoming_end > nm) __builtin_trap();
    if (c.marker_line >= c.current_line || c.incoming_line_end >= c.end_line) __builtin_trap();
  }
  if (f->number_digits < 1 || f->number_digits > 20) __builtin_trap();
}

// Runs within the text, non-empty, in order and apart.
inline void CheckRuns(const base::Vec<DiffRun>& runs, int length) {
  int at = 0;
  for (const DiffRun& r : runs) {
    if (r.start < at || r.end <= r.start || r.end > length) __builtin_trap();
    at = r.end;
  }
}

}  // namespace difffuzz
