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
  if (map.pending_line >= line && map.pending_line < line + removable) map.pending_line = -1;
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

// The rows of the re-wrapped stretch appended to `rows` (starts within the line) and whether the
// tail of old rows `old[j..]` (moved by delta) completes them; -1 in *joined when the window did
// not reach a meeting point. Only old rows below meetBefore may be met.
bool WrapWindow(InputState* s, WrapMeasure* m, base::Str line, int from, int end, const int* old, int oldCount,
                int oldEditEnd, int newEditEnd, int meetBefore, base::Vec<int>* rows, int* joined, WidthRange* range) {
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
      if (at < old + oldCount && *at == start - delta && *at >= oldEditEnd && *at < meetBefore) {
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
// pending with `meets` telling whether they may be met later. False when the line must be wrapped
// whole (no memory).
bool RewrapStretch(InputState* s, WrapMeasure* m, int line, base::Str lineText, int restart, int oldEditEnd,
                   int newEditEnd, int meetBefore, int bound, u8 meets) {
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
  for (i64 window = kIncrementalWindow;; window *= 4) {
    rows.len = kept;
    i64 reach = i64(std::max(newEditEnd, old[restart])) + window;
    bool last = reach >= bound;
    int end = int(std::min<i64>(lineText.len, last ? std::max(bound, old[restart] + 1) : reach));
    bool done = WrapWindow(s, m, lineText, old[restart], end, old, oldCount, oldEditEnd, newEditEnd, meetBefore, &rows,
                           &joined, &range);
    if (done) break;
    if (end >= lineText.len) return false;  // out of memory: the caller wraps the line whole
    if (last) {
      bounded = true;
      break;
    }
  }
  int delta = newEditEnd - oldEditEnd;
  bool wasPending = map.pending_line == line;
  int pendingFrom = map.pending_from;
  if (bounded) {
    int lastRow = rows.len > 0 ? rows[rows.len - 1] : 0;
    int j = int(std::lower_bound(old, old + oldCount, oldEditEnd) - old);
    while (j < oldCount && old[j] + delta <= lastRow) j++;
    joined = j;
    map.pending_line = line;
    map.pending_from = lastRow;
    map.pending_meets = meets;
  } else if (wasPending) {
    // Met before the stand-in rows: they remain, moved by the edit. Met in them (only when they
    // may be met) or wrapped to the end: none remain.
    bool metBefore = joined >= 0 && old[joined] < pendingFrom;
    if (metBefore) map.pending_from = pendingFrom + delta;
    else map.pending_line = -1;
  }
  for (int j = joined; j >= 0 && j < oldCount; j++) rows.Append(old[j] + delta);
  while (rows.len > 1 && rows[rows.len - 1] >= lineText.len) rows.len--;
  // Text the old rows never covered (a line that grew at its end) gets estimated rows, which can
  // never be met.
  if (bounded && EstimateRows(lineText, map.pending_from, &rows)) map.pending_meets = 0;
  if (map.pending_line == line && map.pending_from >= lineText.len) map.pending_line = -1;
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
// kIncrementalBound bytes only; the rest gets rows of the same average length, which later frames
// re-wrap (the line becomes the pending one). False when the line is not of that kind or another
// line is pending.

bool WrapLongLineLazily(InputState* s, WrapMeasure* m, int line, base::Vec<int>* rows, WidthRange* valid) {
  InputWrapMap& map = s->wrapMap;
  InputLineStartsTable t = InputLineStarts(s);
  if (!m->paint || map.pending_line >= 0 || InputTokensVisible(s) || line >= t.count || !(map.width > 0)) return false;
  base::Str text = InputValue(s);
  int lineStart = t.starts[line];
  int lineEnd = line + 1 < t.count ? t.starts[line + 1] - 1 : text.len;
  base::Str lineText(text.s + lineStart, lineEnd - lineStart);
  if (lineText.len < std::max(map.lazy_line_bytes, 2 * kIncrementalBound) || lineText.s[0] == ' ' ||
      lineText.s[0] == '\t')
    return false;
  rows->Clear();
  int joined = -1;
  *valid = WidthRange{};
  map.wrap_count++;
  bool done = WrapWindow(s, m, lineText, 0, kIncrementalBound, nullptr, 0, 0, 0, 0, rows, &joined, valid);
  if (done || rows->len < 2) return false;
  int exact = (*rows)[rows->len - 1];
  EstimateRows(lineText, exact, rows);
  map.pending_line = line;
  map.pending_from = exact;
  map.pending_meets = 0;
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
  i64 bound = std::max(i64(from) + kIncrementalWindow, i64(until));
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
    // the caret, which the view shows.
    if (paint && map.pending_line >= 0) {
      InputLineStartsTable t = InputLineStarts(s);
      int caret = InputCursor(s), until = edited ? 0 : map.pending_from + kWrapPendingStretch;
      if (t.count > map.pending_line && InputLineStartsLineOf(t, caret) == map.pending_line)
        until = std::max(until, caret - t.starts[map.pending_line] + kCaretReach);
      if (until > map.pending_from) WrapMapContinuePending(s, paint, until);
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
