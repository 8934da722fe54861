// Wrap map upkeep. The map stays valid across edits (catch-up re-wraps the lines between the
// edit path's changed range), width changes (only lines whose valid range excludes the new width)
// and reads; a new font, tab size or indent setting, or an edit that cannot be mapped onto the
// old lines, rebuilds it. Readers between frames measure through the paint context their window
// keeps; without one (not focused) they estimate, and those lines are remembered and measured
// again by the next pass that has one.

#include "vorn/editor_view/wrap_map.h"

#include <algorithm>
#include <cstdlib>

#include "vorn/editor_view/line_wrap_strategy.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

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

void WrapMapReplaceLines(InputState* s, WrapMeasure* m, int line, int remove, int insert) {
  InputWrapMap& map = s->wrapMap;
  int removable = std::clamp(map.tree.LineCount() - line, 0, std::max(remove, 0));
  map.tree.Remove(line, removable);
  ShiftEstimated(&map, line, removable, insert);
  int i = 0;
  if (map.tree.LineCount() == 0 && insert > 1) {
    // A whole text wrapped afresh: its lines are made in order in one block and linked once.
    if (InputWrapNode* block = WrapNodeBlockNew(insert)) {
      for (; i < insert; i++) {
        f32 indent_x = 0;
        WidthRange valid = WrapOneLine(s, m, line + i, &m->row_starts, &indent_x);
        if (!InputWrapTree::InitNode(&block[i], m->row_starts.els, m->row_starts.len, indent_x, valid)) break;
      }
      // On a failure the lines made so far are linked and the rest inserted one by one.
      map.tree.BuildFrom(block, i);
    }
  }
  for (; i < insert; i++) {
    f32 indent_x = 0;
    WidthRange valid = WrapOneLine(s, m, line + i, &m->row_starts, &indent_x);
    map.tree.Insert(line + i, m->row_starts.els, m->row_starts.len, indent_x, valid);
  }
  map.rows_total = map.tree.RowCount();
}

void WrapMapRebuild(InputState* s, PaintCtx* paint) {
  if (!s) return;
  InputWrapMap& map = s->wrapMap;
  map.tree.Clear();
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
// window's last two row starts may depend on text beyond it and are not trusted.
constexpr int kIncrementalRowsMin = 64;
constexpr int kIncrementalWindow = 4096;

// The rows of the re-wrapped stretch appended to `rows` (starts within the line) and whether the
// tail of old rows `old[j..]` (moved by delta) completes them; -1 in *joined when the window did
// not reach a meeting point.
bool WrapWindow(InputState* s, WrapMeasure* m, base::Str line, int from, int end, const int* old, int oldCount,
                int oldEditEnd, int newEditEnd, base::Vec<int>* rows, int* joined, WidthRange* range) {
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
      if (at < old + oldCount && *at == start - delta && *at >= oldEditEnd) {
        *joined = int(at - old);
        return true;
      }
    }
    if (!rows->Append(start)) return false;
  }
  return end >= line.len;
}

// False when the edit is not of that kind (the caller wraps the line whole).
bool WrapLineIncremental(InputState* s, WrapMeasure* m, int line) {
  InputWrapMap& map = s->wrapMap;
  const InputWrapNode* node = map.tree.Line(line);
  InputLineStartsTable t = InputLineStarts(s);
  if (!m->paint || !node || node->row_count < kIncrementalRowsMin || InputTokensVisible(s) || line >= t.count)
    return false;
  base::Str text = InputValue(s);
  int lineStart = t.starts[line];
  int lineEnd = line + 1 < t.count ? t.starts[line + 1] - 1 : text.len;
  base::Str lineText(text.s + lineStart, lineEnd - lineStart);
  int p = s->dirty.start - lineStart, oldEnd = s->dirty.oldEnd - lineStart, newEnd = s->dirty.newEnd - lineStart;
  // A line with leading blanks indents its continuation rows: wrapped whole.
  if (p < 0 || newEnd > lineText.len || lineText.len == 0 || lineText.s[0] == ' ' || lineText.s[0] == '\t')
    return false;
  const int* old = node->rows;
  int oldCount = node->row_count;
  int k = int(std::upper_bound(old, old + oldCount, p) - old) - 1;
  int restart = std::max(k - 1, 0);
  base::Vec<int> rows;
  for (int i = 0; i < restart; i++) rows.Append(old[i]);
  int kept = rows.len, joined = -1;
  WidthRange range = node->valid;
  for (i64 window = kIncrementalWindow;; window *= 4) {
    rows.len = kept;
    int end = int(std::min<i64>(lineText.len, std::max(newEnd, old[restart]) + window));
    bool done = WrapWindow(s, m, lineText, old[restart], end, old, oldCount, oldEnd, newEnd, &rows, &joined, &range);
    if (done) break;
    if (end >= lineText.len) return false;  // out of memory: the caller wraps the line whole
  }
  int delta = newEnd - oldEnd;
  for (int j = joined; j >= 0 && j < oldCount; j++) rows.Append(old[j] + delta);
  while (rows.len > 1 && rows[rows.len - 1] >= lineText.len) rows.len--;
  map.wrap_count++;
  map.tree.Remove(line, 1);
  map.tree.Insert(line, rows.els, rows.len, 0, range);
  map.rows_total = map.tree.RowCount();
  return true;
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

void InputUpdateWrapMap(InputState* s, PaintCtx* paint, f32 width, f32 font_size, u16 font_weight) {
  if (!s) return;
  InputWrapMap& map = s->wrapMap;
  width = width > 0 ? width : 0;  // NaN counts as no wrapping
  int tab = TabSizeOf(s);
  bool sameSettings = map.valid && map.font_size == font_size && map.font_weight == font_weight &&
                      map.tab_size == tab && map.indent_mode == map.indent_setting;
  if (sameSettings && width == map.width) {
    WrapMapCatchUp(s, paint);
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
