// Display rows over an input. Every public query first takes one look at the input (line count,
// whether soft wrap and folds apply, the spacer runs) and then answers from the wrap tree, the
// fold map's hidden runs and the sorted spacer runs by binary search, so a frame's worth of
// queries stays cheap on long texts with many folds. Wrap rows hidden by folds are summed once
// per fold or wrap change (InputFoldRowsCache) rather than walked per query.

#include "vorn/editor_view/display_rows.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Folds shape the rows of a code editor with folding on only.
bool DrFoldsShown(const InputState* s) { return s->layoutMode.kind == LayoutModeCodeEditor && s->layoutMode.folding; }

int DrLineCount(const InputState* s) {
  InputLineStartsTable t = InputLineStarts(const_cast<InputState*>(s));
  return t.count > 0 ? t.count : RopeLinesLen(InputValue(s));
}

// Rows counted only once something laid the input out, wrapped it or gave it spacers.
bool DrReady(const InputState* s) {
  if (s->spacers && s->spacers->ready) return true;
  if (s->wrapMap.valid && s->wrapMap.rows_total > 0) return true;
  return s->screenBounds.w > 0 || s->wrapMap.laid_out_width > 0 || s->textBounds.w > 0;
}

// What one query reads of the input, gathered once.
struct DrView {
  const InputState* s = nullptr;
  int lines = 0;
  bool wrap = false;
  const FoldMap* folds = nullptr;  // null when nothing is folded or folds do not apply
  const InputSpacers* spacers = nullptr;
};

const InputFoldRowsCache* DrFoldRows(const DrView& v);

DrView DrLook(const InputState* s) {
  DrView v;
  v.s = s;
  v.lines = DrLineCount(s);
  v.wrap = InputWrapMapActive(s);
  if (DrFoldsShown(s) && s->foldMap.folded.len > 0) {
    // The hidden index is the map's cache, rebuilt for the current line count by its readers.
    auto* map = const_cast<FoldMap*>(&s->foldMap);
    FoldMapRebuild(map, v.lines);
    v.folds = map;
  }
  v.spacers = s->spacers;
  return v;
}

// Index of the first hidden run that ends after the line.
int DrRunAfter(const FoldMap* m, int line) {
  int lo = 0, hi = m->hidden.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (m->hidden[mid].end > line) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Wrap rows of lines [a, b).
int DrTreeRows(const DrView& v, int a, int b) {
  return b > a ? v.s->wrapMap.tree.RowsAbove(b) - v.s->wrapMap.tree.RowsAbove(a) : 0;
}

// Rows the folds hide above the line (0 <= line <= lines).
i64 DrHiddenRowsBefore(const DrView& v, int line) {
  const FoldMap* m = v.folds;
  int k = DrRunAfter(m, line);
  bool inside = k < m->hidden.len && m->hidden[k].start < line;
  if (!v.wrap) {
    i64 hidden = k < m->hidden.len ? m->hidden[k].hidden_before : m->hidden_total;
    return hidden + (inside ? line - m->hidden[k].start : 0);
  }
  i64 rows = 0;
  if (const InputFoldRowsCache* c = DrFoldRows(v)) {
    rows = c->before[k];
  } else {
    for (int i = 0; i < k; i++) rows += DrTreeRows(v, m->hidden[i].start, m->hidden[i].end);
  }
  return rows + (inside ? DrTreeRows(v, m->hidden[k].start, line) : 0);
}

const InputFoldRowsCache* DrFoldRows(const DrView& v) {
  const FoldMap* m = v.folds;
  auto& c = const_cast<InputFoldRowsCache&>(v.s->wrapMap.fold_rows);
  const InputWrapMap& w = v.s->wrapMap;
  bool current = c.text_version == v.s->version && c.fold_version == m->version && c.wrap_count == w.wrap_count &&
                 c.rows_total == w.rows_total && c.runs == m->hidden.len && c.before.len == m->hidden.len + 1;
  if (current) return &c;
  c.runs = -1;
  if (!c.before.Resize(m->hidden.len + 1) || !c.start_rows.Resize(m->hidden.len)) return nullptr;
  i64 sum = 0;
  for (int i = 0; i < m->hidden.len; i++) {
    c.before[i] = i32(sum);
    c.start_rows[i] = v.s->wrapMap.tree.RowsAbove(m->hidden[i].start);
    sum += v.s->wrapMap.tree.RowsAbove(m->hidden[i].end) - c.start_rows[i];
  }
  c.before[m->hidden.len] = i32(sum);
  c.text_version = v.s->version;
  c.fold_version = m->version;
  c.wrap_count = w.wrap_count;
  c.rows_total = w.rows_total;
  c.runs = m->hidden.len;
  return &c;
}

// Text rows of the visible lines before the line, clamped into [0, lines].
int DrTextRowsAbove(const DrView& v, int line) {
  line = std::clamp(line, 0, v.lines);
  i64 rows = v.wrap ? v.s->wrapMap.tree.RowsAbove(line) : line;
  if (v.folds) rows -= DrHiddenRowsBefore(v, line);
  return int(std::clamp<i64>(rows, 0, INT_MAX));
}

// Index of the first spacer run whose line is at least `line`.
int DrRunAtOrAfter(const InputSpacers* sp, int line) {
  int lo = 0, hi = sp->runs.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (sp->runs[mid].line >= line) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Spacer rows of the runs on lines before `line`.
int DrSpacerRowsBefore(const DrView& v, int line) {
  const InputSpacers* sp = v.spacers;
  if (!sp || sp->runs.len == 0) return 0;
  int k = DrRunAtOrAfter(sp, line);
  return k < sp->runs.len ? sp->runs[k].rows_before : sp->total_rows;
}

bool DrLineRows(const DrView& v, int line, Selection* out) {
  if (line < 0 || line >= v.lines) return false;
  int a = DrTextRowsAbove(v, line), b = DrTextRowsAbove(v, line + 1);
  if (a >= b) return false;
  i64 before = DrSpacerRowsBefore(v, line), above = 0;
  if (const InputSpacers* sp = v.spacers) {
    for (int k = DrRunAtOrAfter(sp, line); k < sp->runs.len && sp->runs[k].line == line && sp->runs[k].above; k++) {
      above += sp->runs[k].rows;
    }
  }
  if (out) {
    out->start = int(std::min<i64>(a + before + above, INT_MAX));
    out->end = int(std::min<i64>(b + before + above, INT_MAX));
  }
  return true;
}

int DrRowCount(const DrView& v) {
  if (v.lines <= 0) return 0;
  return int(std::min<i64>(i64(DrTextRowsAbove(v, v.lines)) + DrSpacerRowsBefore(v, v.lines), INT_MAX));
}

const SpacerRun* DrSpacerAt(const InputSpacers* sp, int row);

// The line of a display row the direct way: take away the spacer rows before it, add back the
// rows the folds hide before it, and ask the wrap tree (or count lines) for the row's line.
bool DrRowLineDirect(const DrView& v, int row, int* line) {
  i64 text = row;
  if (const InputSpacers* sp = v.spacers; sp && sp->runs.len > 0) {
    if (const SpacerRun* run = DrSpacerAt(sp, row)) {
      *line = run->line;
      return true;
    }
    int lo = 0, hi = sp->runs.len;  // runs starting before the row
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (sp->runs[mid].first_row < row) lo = mid + 1;
      else hi = mid;
    }
    text -= lo > 0 ? i64(sp->runs[lo - 1].rows_before) + sp->runs[lo - 1].rows : 0;
  }
  i64 unfolded = text;
  if (const FoldMap* m = v.folds) {
    const InputFoldRowsCache* c = v.wrap ? DrFoldRows(v) : nullptr;
    if (v.wrap && !c) return false;
    // Hidden runs whose first row, counted in shown rows, is at or before the row lie above it.
    auto hiddenBefore = [&](int k) -> i64 { return c ? c->before[k] : m->hidden[k].hidden_before; };
    auto shownStart = [&](int k) -> i64 {
      i64 start = c ? c->start_rows[k] : m->hidden[k].start;
      return start - hiddenBefore(k);
    };
    int lo = 0, hi = m->hidden.len;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (shownStart(mid) <= text) lo = mid + 1;
      else hi = mid;
    }
    unfolded += lo < m->hidden.len ? hiddenBefore(lo) : (c ? i64(c->before[m->hidden.len]) : i64(m->hidden_total));
  }
  unfolded = std::clamp<i64>(unfolded, 0, INT_MAX);
  *line = v.wrap ? v.s->wrapMap.tree.LineAtRow(int(unfolded)) : int(std::min<i64>(unfolded, v.lines - 1));
  *line = std::clamp(*line, 0, v.lines - 1);
  return true;
}

int DrRowLine(const DrView& v, int row) {
  if (row < 0 || row >= DrRowCount(v)) return 0;
  int direct = 0;
  if (DrRowLineDirect(v, row, &direct)) return direct;
  // The smallest line whose end row (its text rows and every spacer row up to it) passes the row.
  int lo = 0, hi = v.lines - 1;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    i64 end = i64(DrTextRowsAbove(v, mid + 1)) + DrSpacerRowsBefore(v, mid + 1);
    if (end > row) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

struct DrLine {
  int start = 0;
  int len = 0;
};

DrLine DrLineAt(const InputState* s, int line) {
  InputLineStartsTable t = InputLineStarts(const_cast<InputState*>(s));
  base::Str text = InputValue(s);
  if (line < 0) return {};
  if (t.count <= 0) {
    int start = RopeLineStartOffset(text, line);
    return DrLine{start, RopeLineLen(text, line)};
  }
  if (line >= t.count) return DrLine{text.len, 0};
  int end = line + 1 < t.count ? t.starts[line + 1] - 1 : text.len;
  return DrLine{t.starts[line], std::max(end - t.starts[line], 0)};
}

// The wrap rows of a line: count and starts (a single row starting at 0 without soft wrap).
int DrWrapRows(const DrView& v, int line, const i32** starts) {
  static const i32 kOneRow[1] = {0};
  *starts = kOneRow;
  if (!v.wrap) return 1;
  int n = InputWrapRows(v.s, line, starts, nullptr);
  if (n < 1 || !*starts) {
    *starts = kOneRow;
    return 1;
  }
  return n;
}

const SpacerRun* DrSpacerAt(const InputSpacers* sp, int row) {
  if (!sp || sp->total_rows <= 0 || sp->runs.len == 0) return nullptr;
  int lo = 0, hi = sp->runs.len;  // first run starting after the row
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (sp->runs[mid].first_row > row) hi = mid;
    else lo = mid + 1;
  }
  if (lo == 0) return nullptr;
  const SpacerRun& r = sp->runs[lo - 1];
  return i64(row) < i64(r.first_row) + r.rows ? &r : nullptr;
}

// The display key: fold and wrap switches in the low bits, and above them a sum that moves with
// every fold change, edit and re-wrap.
u64 DrDisplayKey(const InputState* s) {
  u64 sum = s->foldMap.version + s->version + u64(s->wrapMap.wrap_count);
  return (DrFoldsShown(s) ? 2u : 0u) | (s->softWrap ? 1u : 0u) | (sum * 4);
}

bool DrSameRuns(const base::Vec<SpacerRun>& a, const base::Vec<SpacerRun>& b) {
  if (a.len != b.len) return false;
  for (int i = 0; i < a.len; i++) {
    const SpacerRun &x = a[i], &y = b[i];
    if (x.first_row != y.first_row || x.line != y.line || x.above != y.above || x.rows != y.rows ||
        x.has_color != y.has_color || (x.has_color && !(x.color == y.color))) {
      return false;
    }
  }
  return true;
}

void DrRedraw(Window* window) {
  if (window) AppInvalidate(window);
}

}  // namespace

InputDisplayMapRef InputDisplayMap(const InputState* state) { return InputDisplayMapRef{state}; }

void InputSpacersFree(InputState* state) {
  if (!state) return;
  delete state->spacers;
  state->spacers = nullptr;
}

int InputTextRowsAbove(const InputState* state, int line) { return state ? DrTextRowsAbove(DrLook(state), line) : 0; }

int InputSpacerRowsBefore(const InputState* state, int line) {
  if (!state || !state->spacers) return 0;
  DrView v;
  v.s = state;
  v.spacers = state->spacers;
  return DrSpacerRowsBefore(v, line);
}

int InputDisplayRowCount(InputDisplayMapRef map) {
  if (!map.state || !DrReady(map.state)) return 0;
  return DrRowCount(DrLook(map.state));
}

bool InputBufferLineDisplayRows(InputDisplayMapRef map, int line, Selection* out) {
  if (!map.state || !DrReady(map.state) || line < 0) return false;
  return DrLineRows(DrLook(map.state), line, out);
}

int InputBufferLineDisplayRow(InputDisplayMapRef map, int line) {
  if (!map.state || line < 0 || !DrReady(map.state)) return 0;
  DrView v = DrLook(map.state);
  if (line >= v.lines) return 0;
  Selection r;
  if (DrLineRows(v, line, &r)) return r.start;
  if (v.spacers && v.spacers->total_rows > 0 && v.folds) {
    if (DrLineRows(v, FoldMapNearestVisibleLine(v.folds, line), &r)) return std::max(r.end - 1, 0);
  }
  return std::max(DrTextRowsAbove(v, line) - 1, 0);
}

int InputDisplayRowBufferLine(InputDisplayMapRef map, int row) {
  if (!map.state || row < 0 || !DrReady(map.state)) return 0;
  return DrRowLine(DrLook(map.state), row);
}

DisplayPoint InputBufferToDisplayPoint(InputDisplayMapRef map, BufferPoint point) {
  const InputState* s = map.state;
  if (!s || !DrReady(s) || s->text.len <= 0) return DisplayPoint{};
  DrView v = DrLook(s);
  int line = std::clamp(point.line, 0, v.lines - 1);
  Selection r;
  if (!DrLineRows(v, line, &r)) return DisplayPoint{InputBufferLineDisplayRow(map, line), 0};
  DrLine l = DrLineAt(s, line);
  base::Str text(InputValue(s).s + l.start, l.len);
  int column = Utf8ClipLeft(text, std::clamp(point.column, 0, l.len));
  const i32* starts = nullptr;
  int n = DrWrapRows(v, line, &starts);
  int i = 0;
  while (i + 1 < n && starts[i + 1] <= column) i++;
  return DisplayPoint{r.start + i, column - starts[i]};
}

BufferPoint InputDisplayToBufferPoint(InputDisplayMapRef map, DisplayPoint point) {
  const InputState* s = map.state;
  if (!s || !DrReady(s)) return BufferPoint{};
  DrView v = DrLook(s);
  int line = point.row >= 0 ? DrRowLine(v, point.row) : 0;
  Selection r;
  if (!DrLineRows(v, line, &r)) return BufferPoint{};
  const i32* starts = nullptr;
  int n = DrWrapRows(v, line, &starts);
  int i = std::min(std::clamp(point.row, r.start, r.end - 1) - r.start, n - 1);
  DrLine l = DrLineAt(s, line);
  int rowStart = std::clamp(int(starts[i]), 0, l.len);
  int rowEnd = i + 1 < n ? std::clamp(int(starts[i + 1]), rowStart, l.len) : l.len;
  int column = std::min(rowStart + std::clamp(point.column, 0, rowEnd - rowStart), l.len);
  base::Str text(InputValue(s).s + l.start, l.len);
  return BufferPoint{line, Utf8ClipLeft(text, column)};
}

base::Str InputSliceLine(const InputState* state, int line) {
  if (!state || line < 0 || line >= DrLineCount(state)) return base::Str("", 0);
  DrLine l = DrLineAt(state, line);
  return base::Str(InputValue(state).s + l.start, l.len);
}

bool InputIsSpacerRow(InputDisplayMapRef map, int row) {
  return map.state && DrSpacerAt(map.state->spacers, row) != nullptr;
}

const SpacerRun* SpacerRunAtRow(const InputState* state, int row) {
  return state ? DrSpacerAt(state->spacers, row) : nullptr;
}

u64 InputDisplayMapVersion(InputDisplayMapRef map) {
  const InputState* s = map.state;
  if (!s) return 0;
  InputWrapMapActive(s);
  return (s->spacers ? s->spacers->version : 0) + DrDisplayKey(s);
}

void InputSetSpacerProvider(InputState* state, SpacerProvider provider, App* app, Window* window) {
  if (!state || (!state->spacers && !provider.fn)) return;
  if (!state->spacers) {
    state->spacers = new (std::nothrow) InputSpacers();
    if (!state->spacers) return;
  }
  state->spacers->provider = provider;
  state->spacers->ready = 0;
  DrRedraw(window);
}

void InputRefreshSpacers(InputState* state, App* app, Window* window) {
  if (!state || !state->spacers) return;
  state->spacers->ready = 0;
  DrRedraw(window);
}

void InputSetWrappingIndent(InputState* state, App* app, Window* window, WrappingIndent indent) {
  if (!state) return;
  state->wrapMap.indent_setting = indent == 1 ? 1 : 0;
  DrRedraw(window);
}

void PrepareEditorSpacers(InputState* state, App* app, base::Arena* arena) {
  InputSpacers* sp = state ? state->spacers : nullptr;
  if (!sp) return;
  DrView v = DrLook(state);  // catches the wrap map up
  u64 key = DrDisplayKey(state);
  if (sp->ready && sp->built_key == key) return;
  sp->ready = 1;
  sp->built_key = key;
  if (!arena) arena = base::GetTempArena();
  base::ArenaVec<SpacerItem> items;
  if (sp->provider.fn) sp->provider.fn(state, 0, v.lines, app, arena, &items, sp->provider.context);
  // Text rows and spacer rows together stay below 2^31, so every row index fits an int.
  i64 room = i64(INT_MAX) - DrTextRowsAbove(v, v.lines);
  base::Vec<SpacerRun> runs;
  int order = 0;
  for (const SpacerItem& item : items) {
    int index = order++;
    if (item.rows <= 0 || item.line < 0 || item.line >= v.lines) continue;
    if (v.folds && FoldMapLineHidden(v.folds, item.line)) continue;
    if (room <= 0) break;
    int rows = int(std::min<i64>(item.rows, room));
    room -= rows;
    SpacerRun run{item.line, rows, u8(item.above ? 1 : 0), u8(item.has_color ? 1 : 0), item.color, index};
    if (!runs.Append(run)) break;
  }
  std::sort(runs.els, runs.els + runs.len, [](const SpacerRun& a, const SpacerRun& b) {
    if (a.line != b.line) return a.line < b.line;
    if (a.above != b.above) return a.above > b.above;
    return a.order < b.order;
  });
  int before = 0;
  for (SpacerRun& r : runs) {
    r.rows_before = before;
    r.first_row = DrTextRowsAbove(v, r.above ? r.line : r.line + 1) + before;
    before += r.rows;
  }
  if (DrSameRuns(runs, sp->runs)) return;
  sp->runs = std::move(runs);
  sp->total_rows = before;
  sp->version += 4;
}

void AppendEditorSpacers(Ctx* ctx, El* parent, const InputState* state, int line, u8 above, f32 lineHeight) {
  const InputSpacers* sp = state ? state->spacers : nullptr;
  if (!ctx || !parent || !sp || sp->total_rows <= 0) return;
  u8 side = above ? 1 : 0;
  for (int k = DrRunAtOrAfter(sp, line); k < sp->runs.len && sp->runs[k].line == line; k++) {
    const SpacerRun& r = sp->runs[k];
    if (r.above != side) continue;
    El* band = Div(ctx->arena)->W(kSizeFull)->Shrink0()->H(lineHeight * f32(r.rows));
    if (r.has_color) band->Bg(BackgroundSolidOf(r.color));
    parent->Child(band);
  }
}

}  // namespace vorn
