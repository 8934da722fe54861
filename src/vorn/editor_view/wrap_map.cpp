// Wrap map upkeep. The map stays valid across edits (catch-up re-wraps the lines between the
// edit path's changed range), width changes (only lines whose valid range excludes the new width)
// and reads; a new font, tab size or indent setting, or an edit that cannot be mapped onto the
// old lines, rebuilds it. Readers between frames measure through the paint context their window
// keeps; without one (not focused) they estimate, and those lines are remembered and measured
// again by the next pass that has one.

#include "vorn/editor_view/wrap_map.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "vorn/editor_view/line_wrap_strategy.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/rope.h"

namespace vorn {

InputWrapMap::~InputWrapMap() {
  WrapShapedCacheDrop(this);
  std::free(other_widths);
}

namespace {

const i32 kSingleRowStart[1] = {0};
constexpr f32 kSpaceEstimateFactor = 0.6f;

int TabSizeOf(const InputState* s) { return s->layoutMode.tabSize > 0 ? s->layoutMode.tabSize : 2; }

bool WrapApplies(const InputState* s) {
  return s->softWrap && InputIsMultiLine(s) && s->wrapMap.valid && s->wrapMap.width > 0;
}

void MeasureSpace(WrapMeasure* m) {
  InputWrapMap* map = m->map;
  if (map->space_advance > 0) return;
  f32 w = 0;
  if (WrapAdvance(m, base::Str(" ", 1), &w) && w > 0) map->space_advance = w;
}

f32 SpaceAdvance(const InputWrapMap* map) {
  return map->space_advance > 0 ? map->space_advance : map->font_size * kSpaceEstimateFactor;
}

void MarkCaughtUp(InputState* s) {
  s->wrapMap.wrapped_version = s->version;
  s->wrapMap.valid = 1;
  s->dirty = InputDirtyRange{};
}

// Keeps the estimated-line list in step with lines [line, line + remove) becoming insert lines.
void ShiftEstimated(InputWrapMap* map, int line, int remove, int insert) {
  int kept = 0;
  for (int i = 0; i < map->estimated_lines.len; i++) {
    int l = map->estimated_lines[i];
    if (l >= line && l < line + remove) continue;
    map->estimated_lines[kept++] = l >= line + remove ? l + insert - remove : l;
  }
  map->estimated_lines.len = kept;
}

// The byte offset after the first n code points of the line.
int CodePointBytes(base::Str line, int n) {
  int at = 0;
  for (int k = 0; k < n && at < line.len; k++) {
    u32 cp = 0;
    int len = base::Utf8At(line, at, &cp);
    at += len > 0 ? len : 1;
  }
  return at;
}

// The token spans overlapping [start, end) when chips apply, with their count and widths.
const InlineTokenSpan* OverlappingSpans(const InputState* s, int start, int end, int* count, const f32** widths) {
  *count = 0;
  *widths = nullptr;
  if (!InputTokensVisible(s)) return nullptr;
  const base::Vec<InlineTokenSpan>& spans = s->tokens->spans;
  int first = TokenSpanAfter(spans, start), last = first;
  while (last < spans.len && spans[last].start < end) last++;
  if (last == first) return nullptr;
  *count = last - first;
  if (s->tokenWidths.len == spans.len) *widths = s->tokenWidths.els + first;
  return spans.els + first;
}

}  // namespace

WidthRange WrapOneLine(InputState* s, WrapMeasure* m, int line, base::Vec<int>* row_starts, f32* indent_x) {
  InputWrapMap& map = s->wrapMap;
  map.wrap_count++;
  InputLineStartsTable t = InputLineStarts(s);
  base::Str text = InputValue(s);
  int start = line < t.count ? t.starts[line] : text.len;
  int end = line + 1 < t.count ? t.starts[line + 1] - 1 : text.len;
  base::Str lineText(text.s + start, std::max(end - start, 0));
  WidthRange range;
  WrapLineContext ctx{m, map.width, map.indent_mode, start};
  ctx.spans = OverlappingSpans(s, start, end, &ctx.span_count, &ctx.widths);
  ctx.range = &range;
  int indent = 0;
  TextWrapperWrapItem(lineText, map.width > 0, map.indent_mode, WrapLineFragments, &ctx, row_starts, &indent,
                      &m->boundaries);
  *indent_x = 0;
  if (indent > 0 && row_starts->len > 1) {
    f32 w = 0;
    base::Str lead(lineText.s, CodePointBytes(lineText, indent));
    *indent_x = WrapAdvance(m, lead, &w) ? w : SpaceAdvance(&map) * f32(indent);
  }
  if (!m->paint) map.estimated_lines.Append(line);
  return range;
}

namespace {
bool WrapLongLineLazily(InputState* s, WrapMeasure* m, int line, base::Vec<int>* rows, WidthRange* valid);
}  // namespace

void WrapMapReplaceLines(InputState* s, WrapMeasure* m, int line, int remove, int insert) {
  InputWrapMap& map = s->wrapMap;
  int removable = std::clamp(map.tree.LineCount() - line, 0, std::max(remove, 0));
  // A pending line wrapped again is wrapped whole; one after the replaced lines moves with them.
  if (map.pending_line >= line && map.pending_line < line + removable) map.pending_line = -1, map.island_from = -1;
  else if (map.pending_line >= line + removable) map.pending_line += insert - removable;
  map.tree.Remove(line, removable);
  ShiftEstimated(&map, line, removable, insert);
  int i = 0;
  if (map.tree.LineCount() == 0 && insert > 1) {
    // A whole text wrapped afresh: its lines are made in order in one block and linked once.
    if (InputWrapNode* block = WrapNodeBlockNew(insert)) {
      for (; i < insert; i++) {
        f32 indent_x = 0;
        WidthRange valid;
        if (!WrapLongLineLazily(s, m, line + i, &m->row_starts, &valid))
          valid = WrapOneLine(s, m, line + i, &m->row_starts, &indent_x);
        if (!InputWrapTree::InitNode(&block[i], m->row_starts.els, m->row_starts.len, indent_x, valid)) break;
      }
      // On a failure the lines made so far are linked and the rest inserted one by one.
      map.tree.BuildFrom(block, i);
    }
  }
  for (; i < insert; i++) {
    f32 indent_x = 0;
    WidthRange valid;
    if (!WrapLongLineLazily(s, m, line + i, &m->row_starts, &valid))
      valid = WrapOneLine(s, m, line + i, &m->row_starts, &indent_x);
    map.tree.Insert(line + i, m->row_starts.els, m->row_starts.len, indent_x, valid);
  }
  map.rows_total = map.tree.RowCount();
}

void WrapMapRebuild(InputState* s, PaintCtx* paint) {
  if (!s) return;
  InputWrapMap& map = s->wrapMap;
  map.tree.Clear();
  map.pending_line = -1;
  map.island_from = map.island_to = -1;
  map.estimated_lines.Clear();
  s->rewrapLines.Clear();
  MarkCaughtUp(s);
  WrapMeasure m{&map, paint};
  MeasureSpace(&m);
  InputLineStartsTable t = InputLineStarts(s);
  WrapMapReplaceLines(s, &m, 0, 0, std::max(t.count, 1));
}

namespace {

// An edit inside one line of many rows re-wraps only from the row before the edit until a row
// start lines up again with an old one moved by the edit: greedy rows before that point are
// unchanged and so are those after it. The text is re-wrapped in windows growing fourfold; a
// window's last two row starts may depend on text beyond it and are not trusted. Rows can take
// long to line up again (text whose rows are all nearly full shifts every break after an edit),
// so an edit re-wraps at most kIncrementalBound bytes past itself: the old rows after that stand
// in, and the frames after without an edit re-wrap them kWrapPendingStretch bytes at a time.
constexpr int kIncrementalRowsMin = 64;
constexpr int kIncrementalWindow = 4096;
constexpr int kIncrementalBound = 64 << 10;
// How far past the caret the rows are made exact at once: more than a view of rows, and within
// what an edit's own re-wrap already covers, so that a keystroke's frame adds nothing to it.
constexpr int kCaretReach = kIncrementalBound / 2;
// Where every width is shaped, a line's exact start and the rows made exact around a caret are
// fewer bytes: a few views of rows, each at the cost of a frame or two.
constexpr int kLazyShapedBytes = 16 << 10;
constexpr int kLazyShapedLineBytes = 128 << 10;
constexpr int kShapedCaretReach = 2 * kWrapShapedStretch;
// A caret at most this far past the exact rows is wrapped to at once; one further gets an island.
constexpr int kCatchUpBytes = 8 * kWrapPendingStretch;
constexpr int kShapedCatchUpBytes = 4 * kWrapShapedStretch;
// An island begins this far before its caret (a view of rows above it) and ends this far after.
constexpr int kIslandLead = 8 << 10;
constexpr int kIslandTrail = 8 << 10;
// How far past a stand-in row the island's start looks for a word to begin at.
constexpr int kIslandWordSearch = 256;

int CaretReach(const InputWrapMap& map) { return map.pending_shaped ? kShapedCaretReach : kCaretReach; }
int CatchUpBytes(const InputWrapMap& map) { return map.pending_shaped ? kShapedCatchUpBytes : kCatchUpBytes; }

bool IslandActive(const InputWrapMap& map) {
  return map.pending_line >= 0 && map.island_from > map.pending_from && map.island_to >= map.island_from;
}

void ClearIsland(InputWrapMap* map) { map->island_from = map->island_to = -1; }

// The old rows a re-wrap may join: those from oldEditEnd on that lie below `before` or inside
// [island_from, island_to].
struct MeetRule {
  int before = 0;
  int island_from = -1;
  int island_to = -2;
  bool Meets(int at) const { return at < before || (at >= island_from && at <= island_to); }
};

// The rows of the re-wrapped stretch appended to `rows` (starts within the line) and whether the
// tail of old rows `old[j..]` (moved by delta) completes them; -1 in *joined when the window did
// not reach a meeting point. Only old rows the rule allows may be met.
bool WrapWindow(InputState* s, WrapMeasure* m, base::Str line, int from, int end, const int* old, int oldCount,
                int oldEditEnd, int newEditEnd, const MeetRule& meet, base::Vec<int>* rows, int* joined,
                WidthRange* range) {
  InputWrapMap& map = s->wrapMap;
  WrapLineContext ctx{m, map.width, kWrappingIndentNone, 0};
  ctx.range = range;
  m->boundaries.Clear();
  WrapLineFragments(&ctx, base::Str(line.s + from, end - from), from, &m->boundaries);
  int trusted = end >= line.len ? m->boundaries.len : m->boundaries.len - 2;
  *joined = -1;
  int delta = newEditEnd - oldEditEnd;
  for (int i = -1; i < trusted; i++) {
    int start = i < 0 ? from : from + m->boundaries[i].offset;
    if (start > newEditEnd && start > from) {
      const int* at = std::lower_bound(old, old + oldCount, start - delta);
      if (at < old + oldCount && *at == start - delta && *at >= oldEditEnd && meet.Meets(*at)) {
        *joined = int(at - old);
        return true;
      }
    }
    if (!rows->Append(start)) return false;
  }
  return end >= line.len;
}

// Rows of the average length of those up to `exact` (the exact part) after the last of `rows`
// to the line's end, where the gap there is wider than four of them; at character starts. True
// when any were added.
bool EstimateRows(base::Str lineText, int exact, base::Vec<int>* rows) {
  if (rows->len < 2 || exact <= 0) return false;
  int upto = int(std::upper_bound(rows->els, rows->els + rows->len, exact) - rows->els);
  int step = std::max(exact / std::max(upto - 1, 1), 1);
  if (i64(lineText.len) - (*rows)[rows->len - 1] <= 4 * i64(step)) return false;
  int added = 0;
  for (i64 at = i64((*rows)[rows->len - 1]) + step; at < lineText.len; at += step) {
    int clipped = Utf8ClipLeft(lineText, int(at));
    if (clipped > (*rows)[rows->len - 1] && rows->Append(clipped)) added++;
  }
  return added > 0;
}

// One re-wrap of part of a line whose rows are exact up to old[restart]: the text changed from
// oldEditEnd (old offsets) to newEditEnd (new offsets) within the line, or did not change
// (both equal, continuing the stand-in rows). Wraps until a meeting point, the line's end or
// `bound`; in the last case the old rows after the wrapped stretch stand in and the line is left
// pending with `meets` telling whether they may be met later. An edit inside the pending line's
// island (inIsland) re-wraps the island alone: the rows before it keep standing in, and the
// island ends where the re-wrap left exact rows. False when the line must be wrapped whole (no
// memory).
bool RewrapStretch(InputState* s, WrapMeasure* m, int line, base::Str lineText, int restart, int oldEditEnd,
                   int newEditEnd, int meetBefore, int bound, u8 meets, bool inIsland = false) {
  InputWrapMap& map = s->wrapMap;
  const InputWrapNode* node = map.tree.Line(line);
  const int* old = node->rows;
  int oldCount = node->row_count;
  base::Vec<int> rows;
  if (!rows.ReserveUnzeroed(oldCount + 64)) return false;
  for (int i = 0; i < restart; i++) rows.Append(old[i]);
  int kept = rows.len, joined = -1;
  WidthRange range = node->valid;
  bool bounded = false;
  bool wasPending = map.pending_line == line;
  bool island = wasPending && IslandActive(map);
  int islandFrom = map.island_from, islandTo = map.island_to;
  // Island rows moved by the edit are still the rows a wrap from their start makes: they may be met.
  MeetRule meet{meetBefore};
  if (island) meet.island_from = inIsland ? oldEditEnd : islandFrom, meet.island_to = islandTo;
  m->shaped = 0;
  for (i64 window = kIncrementalWindow;; window *= 4) {
    rows.len = kept;
    i64 reach = i64(std::max(newEditEnd, old[restart])) + window;
    bool last = reach >= bound;
    int end = int(std::min<i64>(lineText.len, last ? std::max(bound, old[restart] + 1) : reach));
    bool done = WrapWindow(s, m, lineText, old[restart], end, old, oldCount, oldEditEnd, newEditEnd, meet, &rows,
                           &joined, &range);
    if (done) break;
    if (end >= lineText.len) return false;  // out of memory: the caller wraps the line whole
    if (last) {
      bounded = true;
      break;
    }
  }
  int delta = newEditEnd - oldEditEnd;
  int pendingFrom = map.pending_from;
  bool metIsland = joined >= 0 && island && old[joined] >= meet.island_from && old[joined] <= islandTo;
  int lastRow = rows.len > 0 ? rows[rows.len - 1] : 0;
  if (bounded) {
    int j = int(std::lower_bound(old, old + oldCount, oldEditEnd) - old);
    while (j < oldCount && old[j] + delta <= lastRow) j++;
    joined = j;
    if (inIsland) {
      map.island_to = lastRow;
    } else {
      map.pending_line = line;
      map.pending_from = lastRow;
      map.pending_meets = meets;
      // The stretch ends where the next one starts: its measuring tells what the next will cost.
      map.pending_shaped = m->shaped;
      // What the stretch passed of the island goes; the rest of it holds.
      if (!island || (j < oldCount && old[j] > islandTo) || j >= oldCount) ClearIsland(&map);
      else map.island_from = std::max(old[j], islandFrom) + delta, map.island_to = islandTo + delta;
    }
  } else if (inIsland) {
    // Met in the island (its rows after the meeting point are exact, moved), or wrapped to the end.
    map.island_to = joined >= 0 ? islandTo + delta : lineText.len;
  } else if (wasPending) {
    // Met before the stand-in rows: they remain, moved by the edit. Met in the island: the rows
    // are exact up to its end. Met in them (only when they may be met) or wrapped to the end:
    // none remain.
    bool metBefore = joined >= 0 && old[joined] < pendingFrom;
    if (metIsland) {
      map.pending_from = islandTo + delta;
      map.pending_meets = 0;
      ClearIsland(&map);
    } else if (metBefore) {
      map.pending_from = pendingFrom + delta;
      if (island) map.island_from = islandFrom + delta, map.island_to = islandTo + delta;
    } else {
      map.pending_line = -1;
    }
  }
  for (int j = joined; j >= 0 && j < oldCount; j++) rows.Append(old[j] + delta);
  while (rows.len > 1 && rows[rows.len - 1] >= lineText.len) rows.len--;
  // Text the old rows never covered (a line that grew at its end) gets estimated rows, which can
  // never be met.
  if (bounded && !inIsland && EstimateRows(lineText, map.pending_from, &rows)) map.pending_meets = 0;
  if (map.pending_line == line && map.pending_from >= lineText.len) map.pending_line = -1;
  if (map.pending_line != line) ClearIsland(&map);
  map.wrap_count++;
  map.tree.Remove(line, 1);
  map.tree.Insert(line, rows.els, rows.len, 0, range);
  map.rows_total = map.tree.RowCount();
  return true;
}

// The line's text, and whether it can be re-wrapped in part (not indented, no chips, measured).
bool PartialLine(InputState* s, WrapMeasure* m, int line, base::Str* lineText) {
  InputWrapMap& map = s->wrapMap;
  const InputWrapNode* node = map.tree.Line(line);
  InputLineStartsTable t = InputLineStarts(s);
  if (!m->paint || !node || node->row_count < kIncrementalRowsMin || InputTokensVisible(s) || line >= t.count)
    return false;
  base::Str text = InputValue(s);
  int lineStart = t.starts[line];
  int lineEnd = line + 1 < t.count ? t.starts[line + 1] - 1 : text.len;
  *lineText = base::Str(text.s + lineStart, lineEnd - lineStart);
  // A line with leading blanks indents its continuation rows: wrapped whole.
  return lineText->len > 0 && lineText->s[0] != ' ' && lineText->s[0] != '\t';
}

// A line of at least the map's lazy_line_bytes is wrapped exactly for its first
// kIncrementalBound bytes only (kLazyShapedBytes when it is shaped); the rest gets rows of the
// same average length, which later frames re-wrap (the line becomes the pending one). False when
// the line is not of that kind or another line is pending.

bool WrapLongLineLazily(InputState* s, WrapMeasure* m, int line, base::Vec<int>* rows, WidthRange* valid) {
  InputWrapMap& map = s->wrapMap;
  InputLineStartsTable t = InputLineStarts(s);
  if (!m->paint || map.pending_line >= 0 || InputTokensVisible(s) || line >= t.count || !(map.width > 0)) return false;
  base::Str text = InputValue(s);
  int lineStart = t.starts[line];
  int lineEnd = line + 1 < t.count ? t.starts[line + 1] - 1 : text.len;
  base::Str lineText(text.s + lineStart, lineEnd - lineStart);
  // A shaped line is wrapped lazily from a shorter length on: its start tells.
  if (lineText.len < std::min(map.lazy_line_bytes, kLazyShapedLineBytes) || lineText.s[0] == ' ' ||
      lineText.s[0] == '\t')
    return false;
  rows->Clear();
  int joined = -1;
  *valid = WidthRange{};
  m->shaped = 0;
  bool done = WrapWindow(s, m, lineText, 0, kLazyShapedBytes, nullptr, 0, 0, 0, MeetRule{}, rows, &joined, valid);
  if (!m->shaped && lineText.len < std::max(map.lazy_line_bytes, 2 * kIncrementalBound)) return false;
  map.wrap_count++;
  if (!done && !m->shaped) {
    rows->Clear();
    done = WrapWindow(s, m, lineText, 0, kIncrementalBound, nullptr, 0, 0, 0, MeetRule{}, rows, &joined, valid);
  }
  if (done || rows->len < 2) return false;
  int exact = (*rows)[rows->len - 1];
  EstimateRows(lineText, exact, rows);
  map.pending_line = line;
  map.pending_from = exact;
  map.pending_meets = 0;
  map.pending_shaped = m->shaped;
  ClearIsland(&map);
  return true;
}

// An edit among stand-in rows far from the exact ones, or one that inserts more text than a
// keystroke's re-wrap may cover: the rows after the edit's row are estimates, so they only move
// with the text (those inside the replaced bytes go, inserted text gets rows of the line's average
// length) and later frames re-wrap them; the caret's rows are made exact by an island. False when
// the line must be wrapped otherwise (another line is pending, no memory).
bool ShiftStandIns(InputState* s, int line, base::Str lineText, int p, int oldEnd, int newEnd) {
  InputWrapMap& map = s->wrapMap;
  if (map.pending_line >= 0 && map.pending_line != line) return false;
  const InputWrapNode* node = map.tree.Line(line);
  const int* old = node->rows;
  int oldCount = node->row_count, delta = newEnd - oldEnd;
  int oldLength = lineText.len - delta;
  int step = std::max(oldLength / std::max(oldCount, 1), 1);
  base::Vec<int> rows;
  if (!rows.ReserveUnzeroed(oldCount + std::max(newEnd - p, 0) / step + 2)) return false;
  int i = 0;
  for (; i < oldCount && old[i] <= p; i++) rows.Append(old[i]);
  int editRow = rows[rows.len - 1];
  for (i64 at = i64(editRow) + step; at < newEnd; at += step) {
    int clipped = Utf8ClipLeft(lineText, int(at));
    if (clipped > rows[rows.len - 1] && clipped < lineText.len) rows.Append(clipped);
  }
  for (; i < oldCount; i++) {
    if (old[i] < oldEnd) continue;
    int at = old[i] + delta;
    if (at > rows[rows.len - 1] && at < lineText.len) rows.Append(at);
  }
  if (map.pending_line != line || map.pending_from > editRow) {
    map.pending_line = line;
    map.pending_from = editRow;
    // Until a stretch tells, the inserted text may be shaped throughout.
    map.pending_shaped = 1;
  }
  if (IslandActive(map)) {
    if (map.island_from >= oldEnd) map.island_from += delta, map.island_to += delta;
    else if (map.island_to >= editRow) ClearIsland(&map);
  }
  map.pending_meets = 0;
  WidthRange range = node->valid;
  map.wrap_count++;
  map.tree.Remove(line, 1);
  map.tree.Insert(line, rows.els, rows.len, 0, range);
  map.rows_total = map.tree.RowCount();
  return true;
}

// The caret at byte `at` of the pending line, far beyond its exact rows: the rows from a stand-in
// row a view above it to a view below it are wrapped from there (the island), the rows between
// keep standing in. False when nothing was made.
bool MakeIsland(InputState* s, PaintCtx* paint, int at) {
  InputWrapMap& map = s->wrapMap;
  int line = map.pending_line;
  WrapMeasure m{&map, paint};
  base::Str lineText;
  if (!PartialLine(s, &m, line, &lineText)) return false;
  const InputWrapNode* node = map.tree.Line(line);
  const int* old = node->rows;
  int oldCount = node->row_count;
  int lead = std::max(at - kIslandLead, map.pending_from + 1);
  int k = int(std::upper_bound(old, old + oldCount, lead) - old) - 1;
  while (k < oldCount && (k < 0 || old[k] <= map.pending_from)) k++;
  if (k >= oldCount) return false;
  // A stand-in row may start anywhere; the island starts as a wrapped row does, at a word (when
  // one starts near).
  int from = old[k];
  for (int i = from, limit = std::min({from + kIslandWordSearch, lineText.len, at}); i < limit; i++) {
    if (lineText.s[i - 1] == ' ' && lineText.s[i] != ' ') {
      from = i;
      break;
    }
  }
  int end = int(std::min<i64>(lineText.len, std::max<i64>(at, from) + kIslandTrail));
  base::Vec<int> rows;
  if (!rows.ReserveUnzeroed(oldCount + 64)) return false;
  for (int i = 0; i < oldCount && old[i] < from; i++) rows.Append(old[i]);
  int joined = -1;
  WidthRange range = node->valid;
  m.shaped = 0;
  bool toEnd = WrapWindow(s, &m, lineText, from, end, nullptr, 0, 0, 0, MeetRule{}, &rows, &joined, &range);
  if (!toEnd && end >= lineText.len) return false;  // out of memory
  int last = rows[rows.len - 1];
  for (int j = k; !toEnd && j < oldCount; j++)
    if (old[j] > last) rows.Append(old[j]);
  map.island_from = from;
  map.island_to = toEnd ? lineText.len : last;
  map.pending_meets = 0;
  map.wrap_count++;
  map.tree.Remove(line, 1);
  map.tree.Insert(line, rows.els, rows.len, 0, range);
  map.rows_total = map.tree.RowCount();
  return true;
}

// False when the edit is not of that kind (the caller wraps the line whole).
bool WrapLineIncremental(InputState* s, WrapMeasure* m, int line) {
  InputWrapMap& map = s->wrapMap;
  base::Str lineText;
  if (!PartialLine(s, m, line, &lineText)) return false;
  int lineStart = int(lineText.s - InputValue(s).s);
  int p = s->dirty.start - lineStart, oldEnd = s->dirty.oldEnd - lineStart, newEnd = s->dirty.newEnd - lineStart;
  if (p < 0 || newEnd > lineText.len) return false;
  const InputWrapNode* node = map.tree.Line(line);
  const int* old = node->rows;
  int oldCount = node->row_count;
  bool pending = map.pending_line == line;
  if (newEnd - p > kIncrementalBound && ShiftStandIns(s, line, lineText, p, oldEnd, newEnd)) return true;
  if (pending && p >= map.pending_from && IslandActive(map) && p >= map.island_from && oldEnd <= map.island_to) {
    // The edit lies in the island: it is re-wrapped from the row before the edit's, as exact rows are.
    int k = int(std::upper_bound(old, old + oldCount, p) - old) - 1;
    int first = int(std::lower_bound(old, old + oldCount, map.island_from) - old);
    int restart = std::max(k - 1, first);
    if (restart >= oldCount || old[restart] > p) return false;
    i64 bound = i64(std::max(newEnd, old[restart])) + kIslandTrail;
    return RewrapStretch(s, m, line, lineText, restart, oldEnd, newEnd, 0, int(std::min<i64>(bound, INT32_MAX)),
                         map.pending_meets, true);
  }
  if (pending && p >= map.pending_from && (IslandActive(map) || p - map.pending_from > CatchUpBytes(map)))
    return ShiftStandIns(s, line, lineText, p, oldEnd, newEnd);
  if (pending && p >= map.pending_from) {
    // The edit lies among stand-in rows: the exact rows are carried on from where they end to
    // past the edit, and nothing after may be met.
    int restart = int(std::lower_bound(old, old + oldCount, map.pending_from) - old);
    if (restart >= oldCount || old[restart] != map.pending_from) return false;
    return RewrapStretch(s, m, line, lineText, restart, oldEnd, newEnd, 0, newEnd + kIncrementalBound, 0);
  }
  int k = int(std::upper_bound(old, old + oldCount, p) - old) - 1;
  int restart = std::max(k - 1, 0);
  int meetBefore = pending && !map.pending_meets ? map.pending_from : INT32_MAX;
  u8 meets = pending ? map.pending_meets : 1;
  i64 bound = i64(std::max(newEnd, old[restart])) + kIncrementalBound;
  return RewrapStretch(s, m, line, lineText, restart, oldEnd, newEnd, meetBefore, int(std::min<i64>(bound, INT32_MAX)),
                       meets);
}

// Step 3 of the catch-up: re-wraps the old lines the changed range covers; false when the change
// does not map onto them (the caller rebuilds).
bool ReplaceChangedLines(InputState* s, WrapMeasure* m) {
  InputLineStartsTable t = InputLineStarts(s);
  if (t.count <= 0) return false;
  int b = InputLineStartsLineOf(t, s->dirty.start), c = InputLineStartsLineOf(t, s->dirty.newEnd);
  int n = t.count, a = s->wrapMap.tree.LineCount();
  int oldC = c + a - n;
  if (!(b <= oldC && b <= c && oldC < a)) return false;
  if (b == c && oldC == b && WrapLineIncremental(s, m, b)) return true;
  WrapMapReplaceLines(s, m, b, oldC - b + 1, c - b + 1);
  return true;
}

void RewrapQueued(InputState* s, WrapMeasure* m, base::Vec<i32>* queue) {
  base::Vec<i32> lines = static_cast<base::Vec<i32>&&>(*queue);  // re-wrapping may queue again
  for (int line : lines) {
    if (line >= 0 && line < s->wrapMap.tree.LineCount()) WrapMapReplaceLines(s, m, line, 1, 1);
  }
}

}  // namespace

void WrapMapCatchUp(InputState* s, PaintCtx* paint) {
  if (!s || !s->wrapMap.valid) return;
  InputWrapMap& map = s->wrapMap;
  bool textChanged = map.wrapped_version != s->version;
  bool estimates = paint && map.estimated_lines.len > 0;
  if (!textChanged && s->rewrapLines.len == 0 && !estimates) return;
  WrapShapedCacheDrop(&map);
  WrapMeasure m{&map, paint};
  if (textChanged) {
    if (!s->dirty.valid || s->dirty.whole || !ReplaceChangedLines(s, &m)) {
      WrapMapRebuild(s, paint);
      return;
    }
    MarkCaughtUp(s);
  }
  RewrapQueued(s, &m, &s->rewrapLines);
  if (paint) RewrapQueued(s, &m, &map.estimated_lines);
}

bool WrapMapContinuePending(InputState* s, PaintCtx* paint, int until) {
  if (!s || !s->wrapMap.valid || s->wrapMap.pending_line < 0) return false;
  InputWrapMap& map = s->wrapMap;
  int line = map.pending_line;
  WrapMeasure m{&map, paint};
  base::Str lineText;
  const InputWrapNode* node = map.tree.Line(line);
  int restart =
      node ? int(std::lower_bound(node->rows, node->rows + node->row_count, map.pending_from) - node->rows) : 0;
  if (!PartialLine(s, &m, line, &lineText) || restart >= node->row_count || node->rows[restart] != map.pending_from) {
    map.pending_line = -1;
    WrapMapReplaceLines(s, &m, line, 1, 1);
    return false;
  }
  int from = map.pending_from;
  i64 bound = std::max(i64(from) + (map.pending_shaped ? kWrapShapedStretch : kIncrementalWindow), i64(until));
  if (!RewrapStretch(s, &m, line, lineText, restart, from, from, map.pending_meets ? INT32_MAX : 0,
                     int(std::min<i64>(bound, INT32_MAX)), map.pending_meets)) {
    map.pending_line = -1;
    WrapMapReplaceLines(s, &m, line, 1, 1);
  }
  return map.pending_line >= 0;
}

void WrapMapReflowWidth(InputState* s, PaintCtx* paint) {
  if (!s) return;
  InputWrapMap& map = s->wrapMap;
  if (map.tree.LineCount() == 0 || map.tree.ContainsWidth(map.width)) return;
  WrapMeasure m{&map, paint};
  MeasureSpace(&m);
  for (int line = NextStaleWrapLine(map.tree.root, 0, 0, map.width); line >= 0;
       line = NextStaleWrapLine(map.tree.root, line + 1, 0, map.width)) {
    WrapMapReplaceLines(s, &m, line, 1, 1);
  }
}

namespace {

// Whether the pending line's island holds the caret at byte `at` with rows to spare after it.
bool IslandHolds(InputState* s, int at) {
  const InputWrapMap& map = s->wrapMap;
  if (!IslandActive(map) || at < map.island_from) return false;
  InputLineStartsTable t = InputLineStarts(s);
  int line = map.pending_line;
  int lineLen = line + 1 < t.count ? t.starts[line + 1] - 1 - t.starts[line] : InputValue(s).len - t.starts[line];
  return map.island_to >= lineLen || i64(at) + kIslandTrail / 4 <= map.island_to;
}

// Whether the frame that is updating the map shows an edit: the text changed since the previous
// frame's update. A frame may update the map more than once (layout measures the column again);
// all its updates get the answer of its first. Without a window every update counts as a frame.
bool FrameShowsEdit(InputState* s, PaintCtx* paint) {
  InputWrapMap& map = s->wrapMap;
  u64 frame = paint && paint->window ? paint->window->frame : 0;
  if (!(paint && paint->window) || frame != map.frame_number) {
    map.frame_edited = map.frame_version != s->version;
    map.frame_version = s->version;
    map.frame_number = frame;
  }
  return map.frame_edited != 0;
}

void UpdateWrapMap(InputState* s, PaintCtx* paint, f32 width, f32 font_size, u16 font_weight) {
  InputWrapMap& map = s->wrapMap;
  bool edited = paint && FrameShowsEdit(s, paint);
  width = width > 0 ? width : 0;  // NaN counts as no wrapping
  int tab = TabSizeOf(s);
  bool sameSettings = map.valid && map.font_size == font_size && map.font_weight == font_weight &&
                      map.tab_size == tab && map.indent_mode == map.indent_setting;
  if (sameSettings && width == map.width) {
    WrapMapCatchUp(s, paint);
    // Stand-in rows are re-wrapped a stretch per frame without an edit, and at once as far as
    // the caret, which the view shows; a caret far beyond them gets its own exact rows (an
    // island) and the stretches carry on towards it.
    if (paint && map.pending_line >= 0) {
      InputLineStartsTable t = InputLineStarts(s);
      int stretch = map.pending_shaped ? kWrapShapedStretch : kWrapPendingStretch;
      int caret = InputCursor(s), until = edited ? 0 : map.pending_from + stretch;
      if (t.count > map.pending_line && InputLineStartsLineOf(t, caret) == map.pending_line) {
        int at = caret - t.starts[map.pending_line];
        if (i64(at) + CaretReach(map) - map.pending_from <= CatchUpBytes(map)) {
          until = std::max(until, at + CaretReach(map));
        } else if (!IslandHolds(s, at)) {
          MakeIsland(s, paint, at);
        }
      }
      if (until > map.pending_from && map.pending_line >= 0) WrapMapContinuePending(s, paint, until);
    }
    return;
  }
  if (sameSettings && map.width > 0 && width > 0 && !s->dirty.whole) {
    if (map.wrapped_version != s->version || s->rewrapLines.len > 0) WrapMapCatchUp(s, paint);
    map.width = width;
    WrapMapReflowWidth(s, paint);
    return;
  }
  WrapShapedCacheDrop(&map);
  if (map.font_size != font_size || map.font_weight != font_weight) map.space_advance = 0;
  map.width = width;
  map.font_size = font_size;
  map.font_weight = font_weight;
  map.tab_size = tab;
  map.indent_mode = map.indent_setting;
  WrapMapRebuild(s, paint);
}

}  // namespace

void InputUpdateWrapMap(InputState* s, PaintCtx* paint, f32 width, f32 font_size, u16 font_weight) {
  if (!s) return;
  UpdateWrapMap(s, paint, width, font_size, font_weight);
  // Frames come while a line has stand-in rows, each re-wrapping a stretch of them.
  if (paint && s->wrapMap.pending_line >= 0) paint->wantsFrame = true;
}

void InputPrewrap(InputState* s, PaintCtx* paint, f32 font_size, u16 font_weight, f32 content_width) {
  if (!s || s->wrapMap.laid_out_width > 0 || s->textBounds.w > 0) return;
  f32 width = s->softWrap ? std::max(content_width - 10, 1.0f) : 0;
  InputUpdateWrapMap(s, paint, width, font_size, font_weight);
}

bool InputWrapMapActive(const InputState* cs) {
  if (!cs) return false;
  // Reading rows brings the map up to date: the map is the state's cache, changed through a
  // const state as the line-start cache is.
  auto* s = const_cast<InputState*>(cs);
  if (!WrapApplies(s)) return false;
  // The window the input is focused in keeps its paint context (fonts, measurement cache) between
  // frames: a reader there, such as the reveal after a keystroke, measures as the next pass would,
  // so an edit inside a long line is re-wrapped in place instead of estimated now and wrapped
  // whole again by that pass.
  PaintCtx* paint = s->window && s->window->paint.paintApp ? &s->window->paint : nullptr;
  if (s->wrapMap.indent_mode == s->wrapMap.indent_setting) {
    WrapMapCatchUp(s, paint);
  } else {
    s->wrapMap.indent_mode = s->wrapMap.indent_setting;
    WrapMapRebuild(s, paint);
  }
  return WrapApplies(s);
}

int InputWrapRows(const InputState* s, int line, const i32** starts, f32* indent_x) {
  if (starts) *starts = kSingleRowStart;
  if (indent_x) *indent_x = 0;
  if (!s) return 1;
  const InputWrapNode* node = InputWrapMapActive(s) ? s->wrapMap.tree.Line(line) : nullptr;
  if (!node || node->row_count < 1) return 1;
  if (starts) *starts = node->rows;
  if (indent_x) *indent_x = node->indent_x;
  return node->row_count;
}

int InputWrapRowCount(const InputState* s) {
  if (!s) return 0;
  if (s->wrapMap.valid) return s->wrapMap.rows_total;
  if (!(s->wrapMap.laid_out_width > 0 || s->textBounds.w > 0)) return 0;
  return RopeLinesLen(InputValue(s));
}

}  // namespace vorn
