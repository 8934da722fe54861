// The skeleton of the text area and code editor element: entry points, the root, the two passes
// of a soft-wrapped column, the content height and scroll clamp, the window of lines that can be
// seen, the spans and last-paint record of a build, and the horizontal extent. Only the visible
// lines (two more above and below, never more than the viewport's rows plus five when nothing is
// folded) are built; fillers stand for the rest, so a 100 MB text costs what a screenful does.
// Elements are placed relative to a scroll origin (the first built line's document y once that
// passes 65536 points, and across a long line a multiple of 65536 points near the horizontal
// scroll) so that positions far down a long text or along a long line keep 32-bit float
// precision; widths and offsets along a line are kept in double precision up to there.

#include "vorn/editor_view/textarea.h"

#include <algorithm>
#include <cmath>

#include "vorn/editor_view/caret_reveal.h"
#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/editor_gutter.h"
#include "vorn/editor_view/editor_overlays.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/editor_scrollbar.h"
#include "vorn/editor_view/line_decorations.h"
#include "vorn/editor_view/line_positions.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/text_decorations.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/editor_view/textarea_build.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/elements/ids.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_view.h"
#include "vorn/text/lsp.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// Without a window (or one not yet sized) a text area assumes a viewport this tall.
constexpr f32 kTaDefaultViewport = 600;
// Room kept right of the widest line, and subtracted from the column before wrapping, so the
// caret at a line end stays inside the column.
constexpr f32 kTaEndRoom = 10;
// Above this document y elements are placed relative to a scroll origin; across a line the
// origin is a multiple of it, which single precision holds exactly.
constexpr f64 kTaOriginThreshold = 65536;
// Lines built beyond the viewport's rows when nothing is folded.
constexpr int kTaExtraLines = 5;
// Lines longer than this are counted, not shaped, when their font is proven fixed-pitch.
constexpr int kTaCountedLength = 4096;

PaintCtx* TaPaint(const Ctx* ctx) { return ctx->window ? &ctx->window->paint : nullptr; }

f32 TaResolution(const Ctx* ctx) { return ctx->window ? ctx->window->paint.dpi : 96; }

f32 TaViewportHeight(const Ctx* ctx, const InputState* s) {
  f32 wh = ctx->window ? WindowSize(ctx->window).height : 0;
  if (!(wh > 0)) wh = kTaDefaultViewport;
  f32 h = s->viewportH;
  return h > 0 && h <= wh ? h : wh;
}

// The scroll y clamped to the content, a content that rounds to the viewport counting as fitting.
f64 TaClampScroll(const Ctx* ctx, f64 y, f64 content, f32 viewport) {
  f64 fit = InputFitContentHeightF64(content, viewport, TaResolution(ctx));
  return InputClampVerticalScrollOffsetF64(y, fit, viewport);
}

bool TaSpacersActive(const InputState* s) {
  return s->spacers && (s->spacers->provider.fn || s->spacers->runs.len > 0 || s->spacers->total_rows > 0);
}

bool TaCompletionShown(const InputState* s) { return s->focused && s->inlineCompletion.text.len > 0; }

void TaResetTextOrigin(PaintCtx*, El*, void* state) { static_cast<InputState*>(state)->textOriginX = 0; }

// Auto-grow: the layout rows follow the content rows between the minimum and the maximum.
void TaAutoGrow(const Ctx* ctx, InputState* s, bool wrapActive) {
  if (s->mode == InputSingleLine || s->layoutMode.kind != LayoutModeAutoGrow) return;
  const InputWrapMap& map = s->wrapMap;
  bool wrapCurrent = s->softWrap && map.valid && map.width > 0 && map.wrapped_version == s->version;
  int n = wrapActive && wrapCurrent ? map.rows_total : InputLinesLen(s);
  int low = std::max(s->layoutMode.minRows, 1);
  int rows = n < low ? low : s->layoutMode.maxRows > 0 ? std::min(n, s->layoutMode.maxRows) : n;
  if (rows == s->layoutMode.rows) return;
  s->layoutMode.rows = rows;
  if (ctx->window && !LayoutInScratchPass()) AppInvalidate(ctx->window);
}

El* TaRoot(Ctx* ctx, InputState* s, const InputRenderRecord& r) {
  El* root = Div(ctx->arena)->Flex()->FlexCol()->W(kSizeFull)->BindInput(s)->BoundsOut(&s->columnBounds);
  InputApplyAccessibility(root, s, r.text, r.style.password || s->masked);
  return root;
}

El* TaEmpty(Ctx* ctx, InputState* s, const InputRenderRecord& r, El* root) {
  s->inlineCompletion.ghostRows = 0;
  TaAutoGrow(ctx, s, false);
  s->gutterWidth = 0;
  s->gutterPadding = 0;
  s->scrollOffsetY = 0;
  s->scrollOrigin = 0;
  s->scrollOriginX = 0;
  s->contentH = r.line_height;
  root->PaintHook(TaResetTextOrigin, s);
  // Line decorations of the first line still paint on an empty editor: an underlay with the root
  // as line 0's slot.
  EditorUnderlay* u = InputHasLineDecorationProviders(s) ? base::ArenaNew<EditorUnderlay>(ctx->arena) : nullptr;
  if (u && (u->line_slots = TextareaArray<El*>(ctx->arena, 1))) {
    u->state = s;
    u->ctx = *ctx;
    u->line_slots[0] = root;
    u->first_line = 0, u->last_line = 1;
    root->PaintHook(PaintEditorUnderlay, u);
  }
  if (r.caret_visible) root->Caret(0, r.style.caret_color, 1, false);
  El* t = TextEl(ctx->arena, s->placeholder)->Font(r.font_size)->LineHeight(r.line_height_factor);
  t->Fg(r.style.placeholder_color);
  if (r.style.mono) t->Mono();
  if (r.style.font_family) t->FontFamilyId(r.style.font_family);
  return root->Child(t);
}

EditorUnderlay* TaUnderlay(Ctx* ctx, InputState* s, const InputEditorStyle& style, bool lineNumbers) {
  auto* u = base::ArenaNew<EditorUnderlay>(ctx->arena);
  if (!u) return nullptr;
  u->state = s;
  u->ctx = *ctx;
  u->style = style;
  u->line_numbers = lineNumbers;
  return u;
}

// The build pass of a soft-wrapped column: only the content height; the rows come in layout.
// The rows are placed below the scroll origin of the last build, so the column stands as tall
// as they will lay out: a column far down a long text that claimed the whole content height
// would differ from its rows' height in every frame and ask for a frame after every frame.
El* TaOuterColumn(Ctx* ctx, InputState* s, const InputEditorStyle& style, bool lineNumbers, f32 lh, El* root) {
  EditorUnderlay* u = TaUnderlay(ctx, s, style, lineNumbers);
  f64 content = s->contentH > 0 ? s->contentH : f64(InputLinesLen(s)) * lh;
  f32 viewport = TaViewportHeight(ctx, s);
  s->scrollOffsetY = TaClampScroll(ctx, s->scrollOffsetY, content, viewport);
  if (u) {
    u->viewport_height = viewport;
    root->LayoutHook(LayoutEditorColumn, u);
  }
  return root->Child(Div(ctx->arena)->W(kSizeFull)->H(f32(std::max(content - s->scrollOrigin, 0.0))));
}

// --- Main pass ---

// The text at the top of the view while a long line's stand-in rows are re-wrapped: rows made
// exact above it change how many rows come before it, and the view is to stay on the text the
// user looks at rather than on a row number. line -1: nothing to hold (no stand-in rows above the
// top of the view, a scroll requested this frame, or an edit since the last frame, whose reveal
// places the view itself).
struct TaTopAnchor {
  int line = -1;
  int offset = 0;  // the first byte of the row at the top, within the line
  f64 within = 0;  // how far the top of the view lies below that row's top
};

TaTopAnchor TaAnchorTop(InputState* s, f64 lh) {
  TaTopAnchor a;
  const InputWrapMap& map = s->wrapMap;
  if (map.pending_line < 0 || !map.valid || !(map.width > 0) || !(lh > 0) || s->scrollRequested ||
      map.frame_version != s->version || map.wrapped_version != s->version)
    return a;
  const InputWrapNode* node = map.tree.Line(map.pending_line);
  if (!node || node->row_count < 1) return a;
  f64 lineY = DisplayRowDocY(s, map.pending_line, lh);
  f64 row = std::floor((s->scrollOffsetY - lineY) / lh);
  if (!(row >= 0 && row < node->row_count) || node->rows[int(row)] <= map.pending_from) return a;
  a.line = map.pending_line;
  a.offset = node->rows[int(row)];
  a.within = s->scrollOffsetY - (lineY + row * lh);
  return a;
}

// Puts the anchored text back at the top of the view: the row that now holds its first byte.
void TaHoldTop(InputState* s, const TaTopAnchor& a, f64 lh) {
  const InputWrapNode* node = a.line >= 0 ? s->wrapMap.tree.Line(a.line) : nullptr;
  if (!node || node->row_count < 1 || s->wrapMap.frame_edited) return;
  int row = int(std::upper_bound(node->rows, node->rows + node->row_count, a.offset) - node->rows) - 1;
  s->scrollOffsetY = DisplayRowDocY(s, a.line, lh) + f64(std::max(row, 0)) * lh + a.within;
}

// Steps 13 to 20: content height with folds, soft wrap and spacers; auto-grow; caret and
// active line.
f64 TaContentHeight(TextareaBuild* b, const InputEditorStyle& style) {
  InputState* s = b->s;
  f64 lh = b->r.line_height;
  f64 content = f64(b->lineCount) * lh;
  b->folding = LayoutModeIsFolding(s->layoutMode);
  if (b->folding) {
    FoldMapRebuild(&s->foldMap, b->lineCount);
    content = f64(FoldMapDisplayRowCount(&s->foldMap)) * lh;
    b->folded = s->foldMap.folded.len > 0;
  }
  f32 column = s->columnBounds.w;
  f32 wrapWidth = column > 0 ? std::max(column - b->I - kTaEndRoom, 1.0f) : 0;
  MeasureTokenWidths(b->ctx, s, style, b->r.font_size, b->r.line_height, 0);
  if (s->softWrap) {
    f32 base = b->ctx->window ? WindowRemSize(b->ctx->window) : 16;
    TaTopAnchor top = TaAnchorTop(s, lh);
    InputUpdateWrapMap(s, TaPaint(b->ctx), wrapWidth, b->r.font_size * base / 16, s->measureFontBits);
    TaHoldTop(s, top, lh);
    s->wrapMap.laid_out_width = column;
    if (s->wrapMap.valid && s->wrapMap.width > 0) {
      content = DisplayRowDocY(s, b->lineCount, lh);
      b->wrapActive = true;
    }
  }
  TaAutoGrow(b->ctx, s, b->wrapActive);
  // Step 15: the gutter's hover, and the fold rectangle lists emptied with room for every
  // candidate (painting writes into their entries, which therefore never move).
  EditorGutterHover(b->ctx, s, &b->gutter);
  s->foldIcons.Clear();
  s->foldPlaceholders.Clear();
  if (b->folding) {
    int candidates = std::max(s->foldMap.candidates.len, 1);
    s->foldIcons.Reserve(candidates);
    if (s->foldPlaceholderRenderer.render) s->foldPlaceholders.Reserve(candidates);
  }
  s->lastFoldBackgroundSet = false;
  return content;
}

void TaCaretLines(TextareaBuild* b, bool lineNumbers) {
  InputState* s = b->s;
  if (b->folding || lineNumbers || b->r.style.active_line_color.a != 0) {
    BufferPoint p = InputOffsetToPoint(s, b->caret);
    int line = p.line;
    b->caretLine = b->folding ? FoldMapNearestVisibleLine(&s->foldMap, line) : line;
    b->caretHidden = b->folding && b->r.caret_visible && b->folded && FoldMapLineHidden(&s->foldMap, line);
  }
  b->activeLine = b->caretLine;
  if (LayoutModeIsActiveLineOnlyWhenFocused(s->layoutMode) && !s->HasSelectionFocus(b->ctx->window)) b->activeLine = -1;
}

// Steps 25 to 33: the lines [first, last) that can be seen, with the document heights above and
// below them.
void TaLineWindow(TextareaBuild* b, f64 scroll, f32 viewport, f64* above, f64* below) {
  const InputState* s = b->s;
  f64 lh = b->r.line_height;
  int lines = b->lineCount;
  bool spacers = s->spacers && s->spacers->total_rows > 0;
  if (lines < 2) {
    b->first = 0, b->last = lines;
  } else if (!spacers && !b->wrapActive && !b->folded) {
    f64 top = scroll / lh, bottom = (scroll + viewport) / lh + 3;
    int f = int(std::min(top, f64(lines)));
    b->first = f < 2 ? 0 : std::min(f - 2, lines);
    int l = int(std::min(bottom, f64(lines)));
    b->last = b->first > l ? b->first : std::min(lines, l);
  } else {
    InputDisplayMapRef map = InputDisplayMap(s);
    int rows = spacers ? InputTextRowsAbove(s, lines) + s->spacers->total_rows : InputDisplayRowCount(map);
    f64 maxRow = f64(std::max(rows - 1, 0));
    int first = InputDisplayRowBufferLine(map, int(std::min(scroll / lh, maxRow)));
    int last = InputDisplayRowBufferLine(map, int(std::min((scroll + viewport) / lh, maxRow)));
    if (spacers) {
      b->first = std::max(first - 2, 0);
      b->last = std::min(last + 3, lines);
    } else {
      b->first = std::max(first, 2) - 2;
      b->last = std::min(last + 1 + 2, lines);
    }
  }
  b->last = std::max(b->last, b->first);
  int cap = std::max(int(viewport / lh), 3) + kTaExtraLines;
  if (!b->folded && b->last - b->first > cap) b->last = std::min(b->first + cap, lines);
  *above = DisplayRowDocY(s, b->first, lh);
  *below = std::max(DisplayRowDocY(s, lines, lh) - DisplayRowDocY(s, b->last, lh), 0.0);
}

// The byte range of the built lines: from the start of the first to the start of the line after
// the last (the text end when that is the last line).
Selection TaBuiltRange(const TextareaBuild* b) {
  return Selection{b->table.starts[b->first], b->last >= b->lineCount ? b->text.len : b->table.starts[b->last]};
}

// The text decorations flattened, keeping the spans that meet the built lines: the rows apply no
// other, and composing a document's worth of them every frame would cost what they never show.
int TaDecorationSpans(TextareaBuild* b, TextSpan** out) {
  if (b->first >= b->last || b->first >= b->table.count) return 0;
  int total = InputDecorationSpans(b->s, nullptr, 0);
  TextSpan* all = TextareaArray<TextSpan>(b->ctx->arena, total);
  if (!all) return 0;
  total = std::min(InputDecorationSpans(b->s, all, total), total);
  Selection range = TaBuiltRange(b);
  int n = 0;
  for (int i = 0; i < total; i++)
    if (all[i].end > range.start && all[i].start < range.end) all[n++] = all[i];
  *out = all;
  return n;
}

// Step 36: the highlighter's spans of the built lines, the style's spans over them and the text
// decorations' spans over both.
void TaSpans(TextareaBuild* b) {
  InputState* s = b->s;
  const InputEditorStyle& st = b->r.style;
  b->spans = st.spans;
  b->spanCount = st.spans ? st.span_count : 0;
  int styleCount = b->spanCount;
  TextSpan* decorations = nullptr;
  int d = TaDecorationSpans(b, &decorations);
  TextSpan* base = nullptr;
  int n = 0;
  if (s->highlighter.styles && b->first < b->last && b->first < b->table.count) {
    n = s->highlighter.Styles(TaBuiltRange(b), &st.highlight_styles, b->ctx->arena, &base);
    if (!base) n = 0;
  }
  if (n <= 0 && d <= 0) return;
  n = std::max(n, 0);
  // Every overlay splits at most one run into three.
  int cap = n + 2 * (styleCount + d) + 1;
  TextSpan* runs = TextareaArray<TextSpan>(b->ctx->arena, cap);
  TextSpan* scratch = TextareaArray<TextSpan>(b->ctx->arena, cap);
  if (!runs || !scratch) return;
  if (n > 0) std::copy(base, base + n, runs);
  int count = InputComposeSpans(runs, n, st.spans, styleCount, cap, scratch);
  b->spans = runs;
  b->spanCount = InputComposeSpans(runs, count, decorations, d, cap, scratch);
}

// Step 37: the range decorations meeting the built lines that are not folded away, for the
// underlay painter; null when none meet them.
RangeDecorationPaint* TaDecorationPaint(TextareaBuild* b) {
  InputState* s = b->s;
  if (!s->rangeDecorations || b->first >= b->last) return nullptr;
  base::Arena* arena = b->ctx->arena;
  Selection* ranges = TextareaArray<Selection>(arena, b->last - b->first);
  if (!ranges) return nullptr;
  int n = 0;
  for (int line = b->first; line < b->last && line < b->lineCount; line++) {
    if (b->folded && FoldMapLineHidden(&s->foldMap, line)) continue;
    Selection r{b->table.starts[line], line + 1 < b->lineCount ? b->table.starts[line + 1] : b->text.len};
    if (r.start >= r.end) continue;
    if (n > 0 && ranges[n - 1].end == r.start) ranges[n - 1].end = r.end;
    else ranges[n++] = r;
  }
  int count = InputRangeDecorations(s, ranges, n, nullptr, 0);
  if (count <= 0) return nullptr;
  auto** found = TextareaArray<const RangeDecoration*>(arena, count);
  auto* decorations = TextareaArray<RangeDecoration>(arena, count);
  auto* paint = base::ArenaNew<RangeDecorationPaint>(arena);
  if (!found || !decorations || !paint) return nullptr;
  count = std::min(count, InputRangeDecorations(s, ranges, n, found, count));
  for (int i = 0; i < count; i++) decorations[i] = *found[i];
  paint->decorations = decorations;
  paint->decoration_count = count;
  paint->text_color = b->r.style.text_color;
  paint->line_height = b->r.line_height;
  paint->arena = arena;
  return paint;
}

// Step 38: the record the next frame's queries read, sized for the visual rows of the lines.
void TaLastPaint(TextareaBuild* b) {
  InputState* s = b->s;
  auto* lp = base::ArenaNew<InputLastPaint>(b->ctx->arena);
  if (!lp) return;
  lp->text_version = s->version;
  i64 rows = 0;
  for (int line = b->first; line < b->last; line++) {
    if (b->folded && FoldMapLineHidden(&s->foldMap, line)) continue;
    rows += TextareaLineEntries(b, line);
  }
  b->rowCapacity = int(std::min<i64>(rows, 1 << 20));
  lp->rows.rows = TextareaArray<RangeDecorationRow>(b->ctx->arena, b->rowCapacity);
  lp->rows.line_height = b->r.line_height;
  lp->rows.text_color = b->r.style.text_color;
  lp->rows.arena = b->ctx->arena;
  if (RangeDecorationPaint* dp = TaDecorationPaint(b)) {
    dp->rows = lp->rows.rows;  // the rows' entries, filled as the lines are built
    lp->decoration_paint = dp;
  }
  b->lastPaint = lp;
  s->lastPaint = lp;
  s->lastPaintFrame = b->ctx->window ? b->ctx->window->frame : 0;
}

// Step 42: without soft wrap the root is at least as wide as the widest line; the widest line
// is measured once per text version and font, and the built lines every frame.
f64 TaMeasureLine(TextareaBuild* b, int line, f32 size, f32 tabAdvance) {
  Selection r = TextareaLineRange(b, line);
  base::Str text(b->text.s + r.start, r.end - r.start);
  // A long line is counted when the font allows: shaping it would cost the line on every edit.
  f64 counted =
      text.len > kTaCountedLength ? InputMonoAsciiWidth(b->s, TaPaint(b->ctx), size, b->s->measureFontBits, text) : -1;
  if (counted >= 0) return counted;
  // A long line's width is the end of its walk, which the marks along it keep through edits.
  f64 along = LinePositionsApply(b->s, text)
                  ? LinePositionX(TaPaint(b->ctx), b->s, text, text.len, InputLinePosFont(TaPaint(b->ctx), b->s, size))
                  : -1;
  if (along >= 0) return along;
  TabStopMeasureContext m{tabAdvance, TaPaint(b->ctx), size, b->s->measureFontBits};
  return TabStopLineWidth(&m, text);
}

f64 TaExtent(TextareaBuild* b) {
  InputState* s = b->s;
  f32 size = b->r.font_size * (b->ctx->window ? WindowRemSize(b->ctx->window) : 16) / 16;
  int tab = s->layoutMode.tabSize > 0 ? s->layoutMode.tabSize : 2;
  f32 space = 0;
  if (!TextMeasureAdvance(TaPaint(b->ctx), base::Str(" "), size, s->measureFontBits, &space) || !(space > 0))
    space = size * 0.6f;
  f32 tabAdvance = space * f32(tab);
  InputState::WidestLine& w = s->widestLine;
  bool keyHolds = w.valid && w.textVersion == s->version && w.fontSize == size && w.fontBits == s->measureFontBits &&
                  w.tabSize == tab;
  int longest = w.line, length = w.length;
  if ((!keyHolds || longest >= b->lineCount) && b->table.count == b->lineCount) {
    // The text's own running answer: an edit does not walk every line's length again.
    longest = InputLongestLine(s, &length);
  } else if (!keyHolds || longest >= b->lineCount) {
    longest = 0, length = -1;
    for (int line = 0; line < b->lineCount; line++) {
      Selection r = TextareaLineRange(b, line);
      if (r.end - r.start > length) longest = line, length = r.end - r.start;
    }
  }
  f64 width = 0;
  if (keyHolds && w.line == longest && w.length == length) width = w.width;
  else width = TaMeasureLine(b, longest, size, tabAdvance);
  for (int line = b->first; line < b->last; line++) {
    if (b->folded && FoldMapLineHidden(&s->foldMap, line)) continue;
    if (line != longest) width = std::max(width, TaMeasureLine(b, line, size, tabAdvance));
  }
  w = InputState::WidestLine{1, s->version, longest, std::max(length, 0), size, s->measureFontBits, tab, width};
  return width;
}

// The horizontal scroll and extent were settled before the lines were built (TaHorizontal); the
// root is moved by the part of the scroll the rows' origin does not already take.
void TaPlaceColumn(TextareaBuild* b, El* root, f64 width) {
  InputState* s = b->s;
  if (!(width > 0)) return;
  root->MinW(f32(s->contentW - s->scrollOriginX));
  f64 shift = s->offsetX - s->scrollOriginX;
  if (shift > 0) root->MarginL(f32(-shift));
}

// Without soft wrap: the content width from the widest line, the horizontal scroll clamped to it,
// and the document x the rows are placed relative to.
f64 TaHorizontal(TextareaBuild* b, bool pending) {
  InputState* s = b->s;
  s->scrollOriginX = 0;
  f64 width = TaExtent(b);
  if (!(width > 0)) return width;
  s->contentW = b->I + width + kTaEndRoom;
  f64 x = pending ? s->scrollRequestX : s->offsetX;
  s->offsetX = InputClampHorizontalScrollOffset(x, s->contentW, s->viewportW, s->align != 0);
  if (s->offsetX >= kTaOriginThreshold)
    s->scrollOriginX = std::floor(s->offsetX / kTaOriginThreshold) * kTaOriginThreshold;
  return width;
}

// Step 39: what the underlay painter needs of the gutter, the line slots of line decorations and
// the range decorations.
void TaUnderlayGutter(TextareaBuild* b, EditorUnderlay* u) {
  const EditorGutterGeometry& g = b->gutter;
  f32 lh = b->r.line_height;
  for (int i = 0; i < 4; i++) u->column_x[i] = g.column_x[i], u->column_width[i] = g.column_width[i];
  u->mark_strip_width = g.column_width[kGutterMarks];
  u->mark_strip_x = g.column_x[kGutterMarks];
  bool numbersLeft = g.column_width[kGutterNumbers] > 0 && g.column_x[kGutterNumbers] < g.column_x[kGutterIcons];
  u->icon_x = g.column_x[kGutterIcons] + (numbersLeft ? kEditorIconGap * lh : 0);
  u->icon_size = g.column_width[kGutterIcons] > 0 ? kEditorIconShare * lh : 0;
  u->icon_inset = (lh - u->icon_size) / 2;
  u->marks_mirrored = g.column_x[kGutterNumbers] < g.column_x[kGutterMarks];
  u->fold_background_color = b->s->foldBackground;
  u->decoration_paint = b->lastPaint ? b->lastPaint->decoration_paint : nullptr;
  if (InputHasLineDecorationProviders(b->s) && b->last > b->first) {
    u->line_slots = TextareaArray<El*>(b->ctx->arena, b->last - b->first);
    u->first_line = b->first;
    u->last_line = u->line_slots ? b->last : b->first;
  }
}

El* TaMain(Ctx* ctx, InputState* s, const InputEditorStyle& style, bool lineNumbers, const InputRenderRecord& r,
           El* root) {
  TextareaBuild b;
  b.ctx = ctx, b.s = s, b.r = r, b.text = r.text;
  b.table = InputLineStarts(s);
  b.lineCount = InputLinesLen(s);
  if (r.focus_within)
    b.sel = Selection{std::min(s->selection.start, s->selection.end), std::max(s->selection.start, s->selection.end)};
  b.caret = s->selectionReversed ? s->selection.start : s->selection.end;
  b.gutter = EditorGutterMeasure(ctx, s, r, lineNumbers);
  s->gutterPadding = b.gutter.padding;
  b.E = b.gutter.width + b.gutter.padding;
  b.P = b.gutter.on_right ? 0 : b.E;  // the minimum text inset is 0: no setting asks for more
  b.I = b.gutter.on_right ? b.E : b.P;
  f64 lh = r.line_height;
  s->inlineCompletion.ghostRows = 0;  // the content height counts them once they are placed
  f64 content = TaContentHeight(&b, style);
  TaCaretLines(&b, lineNumbers);
  if (TaSpacersActive(s)) {
    PrepareEditorSpacers(s, ctx->app, ctx->arena);
    content = (f64(InputTextRowsAbove(s, b.lineCount)) + s->spacers->total_rows) * lh;
  }
  f32 viewport = TaViewportHeight(ctx, s);
  b.scroll = s->scrollOffsetY, b.viewport = viewport;
  EditorOverlaysPlaceCompletion(&b);
  content += f64(s->inlineCompletion.ghostRows) * lh;
  // Room under the last line, so a code editor can scroll its last line up the viewport.
  f64 bottomSpace = InputEmptyBottomHeight(s->layoutMode.kind == LayoutModeCodeEditor, -1, viewport, r.line_height);
  content += bottomSpace;
  bool pending = s->scrollRequested != 0;
  f64 scroll = TaClampScroll(ctx, pending ? s->scrollRequestY : s->scrollOffsetY, content, viewport);
  s->scrollRequested = 0;  // a request applies once; later reveals and wheels move on from it
  s->scrollOffsetY = scroll;
  s->contentH = content;
  f64 above = 0, below = 0;
  b.scroll = scroll, b.viewport = viewport, b.spacers = TaSpacersActive(s);
  TaLineWindow(&b, scroll, viewport, &above, &below);
  s->scrollOrigin = above >= kTaOriginThreshold ? above : 0;
  if (above - s->scrollOrigin > 0)
    root->Child(Div(ctx->arena)->W(kSizeFull)->Shrink0()->H(f32(above - s->scrollOrigin)));
  InputLspUpdate(s);  // colours and semantic tokens asked again after edits, before the spans
  TaSpans(&b);
  TaLastPaint(&b);
  // The rows' text starts this far right of the column's left edge.
  s->textOriginX = b.P;
  f64 extent = 0;
  if (!b.wrapActive) extent = TaHorizontal(&b, pending);
  else s->offsetX = 0, s->scrollOriginX = 0;
  b.underlay = TaUnderlay(ctx, s, style, lineNumbers);
  if (EditorUnderlay* u = b.underlay) {
    u->viewport_height = viewport;
    u->text_offset = b.P;
    u->gutter_offset = b.gutter.on_right ? 0 : b.P - b.E;
    u->gutter_padding = b.gutter.padding;
    u->active_line_color = r.style.active_line_color;
    u->active_line_extend = r.style.active_line_extend;
    TaUnderlayGutter(&b, u);
    root->PaintHook(PaintEditorUnderlay, u);
    if (b.lastPaint) b.lastPaint->underlay = u;
    if (pending && !s->wrapMap.nested_build) root->LayoutHook(LayoutEditorColumn);
  }
  for (int line = b.first; line < b.last && line < b.lineCount; line++) {
    if (b.folded && FoldMapLineHidden(&s->foldMap, line)) continue;
    TextareaAppendLine(&b, root, line);
  }
  f64 filler = below + bottomSpace;
  if (filler > 0) root->Child(Div(ctx->arena)->W(kSizeFull)->Shrink0()->H(f32(filler)));
  EditorOverlaysCompletionBox(&b, root);
  if (b.lastPaint) b.lastPaint->rows.row_count = std::min(b.lastPaint->rows.row_count, b.rowCapacity);
  if (b.lastPaint && b.lastPaint->decoration_paint)
    b.lastPaint->decoration_paint->row_count = b.lastPaint->rows.row_count;
  EditorGutterMarks(ctx, s, root, b.underlay, r.line_height, viewport);
  if (!b.wrapActive) TaPlaceColumn(&b, root, extent);
  EditorOverlaysPointer(ctx, s);
  return root;
}

// The application's scrollbar is built over the editor once layout has placed it, in the second
// layout-hook slot: the first may hold the column pass.
El* TaScrollbarHook(InputState* s, El* root) {
  if (s->scrollbarRenderer.render && !s->wrapMap.nested_build && !LayoutInScratchPass() && root->EnsureExt())
    root->ext->layoutHook = EditorScrollbarPrePaint;
  return root;
}

}  // namespace

El* Textarea::New(Ctx* ctx, InputState* state) { return New(ctx, state, InputEditorStyle{}, false); }

El* Textarea::New(Ctx* ctx, InputState* s, const InputEditorStyle& style, bool lineNumbers) {
  if (!s) return TextEl(ctx->arena, base::Str());
  if (s->mode == InputCodeEditor && !LayoutInScratchPass()) InputBindDecorationOwner(s, ctx);
  InputRenderRecord r = InputRenderBegin(ctx, s, style, true);
  El* root = TaRoot(ctx, s, r);
  EditorOverlaysUpkeep(ctx, s);
  if (r.text.len <= 0 && !TaSpacersActive(s) && !TaCompletionShown(s)) return TaEmpty(ctx, s, r, root);
  if (s->softWrap && !s->wrapMap.nested_build)
    return TaScrollbarHook(s, TaOuterColumn(ctx, s, style, lineNumbers, r.line_height, root));
  return TaScrollbarHook(s, TaMain(ctx, s, style, lineNumbers, r, root));
}

El* Editor::New(Ctx* ctx, InputState* s) { return New(ctx, s, InputEditorStyle{}); }

El* Editor::New(Ctx* ctx, InputState* s, const InputEditorStyle& style) {
  return Textarea::New(ctx, s, style, s ? s->layoutMode.lineNumbers : false);
}

// --- Column pass ---

namespace {

// At most two passes per frame: the first layout, and one more when the viewport changed again.
bool TaColumnPassAllowed(InputState* s, u64 frame) {
  if (s->columnPassFrame != frame) s->columnPassFrame = frame, s->columnPassRuns = 0;
  if (s->columnPassRuns >= 2) return false;
  s->columnPassRuns++;
  return true;
}

}  // namespace

void LayoutEditorColumn(PaintCtx* pc, El* root, void* data) {
  auto* u = static_cast<EditorUnderlay*>(data);
  InputState* s = u ? u->state : nullptr;
  if (!s || !root || !(root->bounds.w > 0) || LayoutInScratchPass()) return;
  if (!s->softWrap && TaViewportHeight(&u->ctx, s) == u->viewport_height) return;
  Window* w = u->ctx.window;
  if (!TaColumnPassAllowed(s, w ? w->frame : 0)) return;
  s->columnBounds = root->bounds;
  f32 oldScroll = InputLayoutScrollY(s);
  f64 oldShiftX = s->offsetX - s->scrollOriginX;
  f32 oldHeight = root->bounds.h;
  s->wrapMap.nested_build = 1;
  El* fresh = Textarea::New(&u->ctx, s, u->style, u->line_numbers != 0);
  s->wrapMap.nested_build = 0;
  root->firstChild = fresh->firstChild;
  root->lastChild = fresh->lastChild;
  root->PaintHook(fresh->PaintHookGet(), fresh->HookCtxGet());
  root->LayoutHook(nullptr);
  root->caret = fresh->caret;
  // The adopted rows missed the frame's id pass: their click, focus and scroll ids follow the root's.
  for (El* c = root->firstChild; c; c = c->next) IdCollect(c, root->pathHash);
  if (!s->softWrap) {
    if (fresh->style.minW > root->bounds.w) root->bounds.w = fresh->style.minW;
    root->bounds.x -= f32((s->offsetX - s->scrollOriginX) - oldShiftX);
  }
  root->bounds.y -= InputLayoutScrollY(s) - oldScroll;
  // The adopted rows are laid out where layout put the root, at its width, as tall as they are.
  Bounds at = root->bounds;
  f32 fontSize = root->fontSizeResolved > 0 ? root->fontSizeResolved : 16;
  root->style.minW = kSizeAuto;
  root->style.marginL = 0;
  root->style.marginT = 0;  // a host may scroll the rows by the root's top margin: already in `at`
  LayoutEl(pc, root, at.x, at.y, at.w, 0, fontSize, RgbaBlack(), nullptr);
  root->bounds.x = at.x, root->bounds.y = at.y, root->bounds.w = at.w;
  if (root->bounds.h != oldHeight && w) {
    u64 frame = w->frame;
    bool flipsBack = s->columnRedrawFrame + 1 == frame && root->bounds.h == s->columnRedrawFrom;
    if (!flipsBack) {
      s->columnRedrawFrame = frame;
      s->columnRedrawFrom = oldHeight;
      AppInvalidate(w);
    }
  }
}

}  // namespace vorn
