// The elements of one built line of a text area: its spacer rows, one row element per soft-wrap
// row (text with tabs expanded, or text pieces and token chips), the caret, selections, spans,
// search washes, indent guides, and the wrapper that keeps the text clear of the gutter. Every
// visual row also fills one entry of the last-paint record, through which the next frame's hit
// testing and caret geometry find it. The span and match cursors only move forward, so a build
// touches each span and each match once.

#include <algorithm>
#include <cmath>

#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/editor_gutter.h"
#include "vorn/editor_view/editor_overlays.h"
#include "vorn/editor_view/line_positions.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/editor_view/textarea_build.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_el.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// A soft-wrapped line with more rows than this builds only the rows in view.
constexpr int kTrRowWindowMin = 64;

// A line this long without soft wrap is built as slices around what can be seen: one slice cut at
// any column when its font is proven fixed-pitch and the line is printable ASCII (columns give x
// exactly), else shaped stretches cut where its width is summed (line_positions.h).
constexpr int kTrSliceMin = kLinePosMin;
// Stretches of a sliced line at most: a window a few viewports wide holds one or two of the
// 4 KiB pieces widths are summed in, and a stretch ends after each tab while there are few
// enough, so that the text after a tab stands exactly at its stop.
constexpr int kTrSlicesMax = 16;

// Lines this long or longer are drawn without document spans: splitting thousands of spans
// into one row costs more than the colours are worth there.
constexpr int kTrSpanLineLimit = 10001;

struct TrRow {
  int k = 0, rows = 1;
  int rs = 0, re = 0;  // bytes of the row in the text
  bool lastRow = true;
  f32 indent = 0;  // continuation indent for rows after the first
  f64 x = 0;       // where a slice of a long line stands along it: its tab stops count from there
};

// A text offset as an offset into the row's shown text.
int TrShown(const TabShown& tabs, int offset, int rowStart) { return tabs.Shown(offset) - tabs.Shown(rowStart); }

bool TrMasked(const TextareaBuild* b) { return b->r.style.password || b->s->masked; }

bool TrRowHasTokens(const TextareaBuild* b, int rs, int re) {
  if (TrMasked(b) || !InputTokensVisible(b->s)) return false;
  const InlineTokenStore* store = InputTokenStore(b->s);
  if (!store) return false;
  int i = TokenSpanAfter(store->spans, rs);
  return i < store->spans.len && store->spans[i].start < re;
}

// 0 start, 2 end: the first row with a strong character decides for a text area; a code editor
// follows the state.
int TrLineAlign(const TextareaBuild* b, int lineStart, const i32* starts, int rows, int lineLen) {
  if (b->s->layoutMode.kind == LayoutModeCodeEditor) return b->s->align;
  for (int k = 0; k < rows; k++) {
    int a = starts ? starts[k] : 0, e = k + 1 < rows && starts ? starts[k + 1] : lineLen;
    int dir = FirstStrongBidi(base::Str(b->text.s + lineStart + a, e - a));
    if (dir == 1) return 2;
    if (dir == 0) return 0;
  }
  return 0;
}

bool TrCaretInRow(const TextareaBuild* b, const TrRow& w) {
  int c = b->caret;
  if (c < w.rs || c > w.re) return false;
  if (c == w.re && !w.lastRow) return b->s->affinity != 0;
  if (c == w.rs && w.k > 0) return b->s->affinity == 0;
  return true;
}

// Blanks at the line start in columns: a space adds 1, a tab moves to the next multiple of size.
int TrIndentColumns(base::Str line, int size) {
  int cols = 0;
  for (int i = 0; i < line.len; i++) {
    if (line.s[i] == ' ') cols++;
    else if (line.s[i] == '\t') cols = (cols / size + 1) * size;
    else break;
    if (cols >= 32767) return 32767;
  }
  return cols;
}

void TrExtraCursors(TextareaBuild* b, El* t, const TrRow& w, const TabShown& tabs, bool hasPrimary) {
  const base::Vec<CursorSelection>& extra = b->s->extraCursors;
  if (extra.len <= 0) return;
  base::Arena* arena = b->ctx->arena;
  Selection* ranges = nullptr;
  int* carets = nullptr;
  int nr = 0, nc = 0;
  for (const CursorSelection& c : extra) {
    int lo = std::min(c.start, c.end), hi = std::max(c.start, c.end);
    if (b->r.focus_within && lo < hi && lo < w.re && hi > w.rs) {
      if (!ranges) ranges = TextareaArray<Selection>(arena, extra.len);
      if (ranges)
        ranges[nr++] = Selection{TrShown(tabs, std::max(lo, w.rs), w.rs), TrShown(tabs, std::min(hi, w.re), w.rs)};
    }
    int at = c.reversed ? c.start : c.end;
    bool inRow = at >= w.rs && (at < w.re || (at == w.re && w.lastRow));
    if (b->r.caret_visible && inRow) {
      if (!carets) carets = TextareaArray<int>(arena, extra.len);
      if (carets) carets[nc++] = TrShown(tabs, at, w.rs);
    }
  }
  if (nr > 0) {
    if (!hasPrimary) t->SelRange(-1, -1, b->r.style.selection_color);
    t->ExtraSelRanges(ranges, nr);
  }
  if (nc > 0) t->ExtraCarets(carets, nc, b->r.style.caret_color);
}

void TrCaret(TextareaBuild* b, El* t, int line, const TrRow& w, const TabShown& tabs) {
  const InputRenderRecord& r = b->r;
  if (b->caretHidden) {
    if (line == b->caretLine && w.k == 0) t->Caret(0, r.style.caret_color, 1, false)->BindInputText(b->s);
    return;
  }
  if (!TrCaretInRow(b, w)) return;
  Rgba colour = r.caret_visible ? r.style.caret_color : Rgba{0, 0, 0, 0};
  bool atEnd = b->s->affinity != 0 && b->caret == w.re;
  t->Caret(TrShown(tabs, b->caret, w.rs), colour, 1, atEnd)->BindInputText(b->s);
}

// The input method's composition on this row is drawn underlined, so that the user tells text
// still being composed from text already in the document.
void TrMarked(TextareaBuild* b, El* t, const TrRow& w, const TabShown& tabs) {
  Selection m;
  if (!InputMarkedRange(b->s, &m)) return;
  int a = std::max(std::min(m.start, m.end), w.rs), e = std::min(std::max(m.start, m.end), w.re);
  if (a < e) t->MarkRange(TrShown(tabs, a, w.rs), TrShown(tabs, e, w.rs));
}

// A row without chips: its shown text with the caret, selections, spans, washes and guides.
El* TrPlainRow(TextareaBuild* b, int line, const TrRow& w, Selection lineRange, RangeDecorationRow* entry) {
  const InputRenderRecord& r = b->r;
  base::Arena* arena = b->ctx->arena;
  InputState* s = b->s;
  PaintCtx* pc = b->ctx->window ? &b->ctx->window->paint : nullptr;
  base::Str rowText(b->text.s + w.rs, w.re - w.rs);
  TabShown tabs = ShowTabsFrom(arena, pc, s, rowText, w.x);
  tabs.origin = w.rs;
  El* t = nullptr;
  if (b->text.len <= 0) t = TextEl(arena, s->placeholder)->Fg(r.style.placeholder_color);
  else t = TextEl(arena, tabs.text)->Fg(r.style.text_color);
  t->Font(r.font_size)->LineHeight(r.line_height_factor)->MinH(r.line_height);
  if (r.style.mono) t->Mono();
  if (r.style.font_family) t->FontFamilyId(r.style.font_family);
  if (b->spanCount > 0 && lineRange.end - lineRange.start < kTrSpanLineLimit)
    ApplyInputDocumentSpans(t, b->spans, b->spanCount, w.rs, w.re, &tabs, &b->spanCursor);
  RowMatchWashes(arena, t, r.style, s, w.rs, w.re - w.rs, &b->matchCursor, &tabs);
  if (line == 0 && w.k == 0) t->BindInputText(s);
  bool hasPrimary = false;
  if (b->sel.start < b->sel.end && b->sel.start < w.re && b->sel.end > w.rs) {
    int a = std::max(b->sel.start, w.rs), e = std::min(b->sel.end, w.re);
    t->SelRange(TrShown(tabs, a, w.rs), TrShown(tabs, e, w.rs), r.style.selection_color);
    hasPrimary = true;
  }
  TrMarked(b, t, w, tabs);
  TrCaret(b, t, line, w, tabs);
  if (entry && !b->caretHidden && TrCaretInRow(b, w)) b->caretRow = entry, b->caretRowLine = line;
  TrExtraCursors(b, t, w, tabs, hasPrimary);
  if (b->text.len > 0) EditorOverlaysRow(b, t, w.rs, w.re, w.k == 0, tabs);
  if (w.rs == lineRange.start && r.style.indent_guide_color.a != 0 && r.style.guide_tab_size > 0) {
    int size = std::min(r.style.guide_tab_size, 255);
    int cols = TrIndentColumns(base::Str(b->text.s + lineRange.start, lineRange.end - lineRange.start), size);
    if (cols > 0) t->IndentGuides(r.style.indent_guide_color, cols, size);
  }
  if (entry) {
    entry->el = t;
    entry->map = tabs.map;
    if (t->ext && t->ext->fontRangeCount > 0) b->lastPaint->complex_rows = 1;
  }
  return t;
}

void TrCopyRowBounds(PaintCtx*, El* row, void* state) { static_cast<InputState*>(state)->textBounds = row->bounds; }

// A row holding token chips: text pieces between chips, spans applied to the text pieces.
El* TrChipRow(TextareaBuild* b, int line, const TrRow& w, Selection lineRange, RangeDecorationRow* entry) {
  const InputRenderRecord& r = b->r;
  InputState* s = b->s;
  s->fontSize = r.font_size;
  El* row = Div(b->ctx->arena)->Flex()->FlexRow()->ItemsCenter()->H(r.line_height);
  base::ArenaVec<InputTokenPiece> pieces{};
  base::Str rowText(b->text.s + w.rs, w.re - w.rs);
  AppendTokenPieces(row, b->ctx, s, r.style, r.font_size, r.line_height_factor, r.line_height, rowText, w.rs, b->sel,
                    r.caret_visible, b->caret, &pieces);
  InputTokenPiece* flat = pieces.Size() > 0 ? pieces.Flatten(b->ctx->arena) : nullptr;
  if (flat && b->spanCount > 0 && lineRange.end - lineRange.start < kTrSpanLineLimit) {
    for (int i = 0; i < pieces.Size(); i++) {
      if (flat[i].is_chip || !flat[i].el) continue;
      ApplyInputDocumentSpans(flat[i].el, b->spans, b->spanCount, flat[i].start, flat[i].end, nullptr, &b->spanCursor);
    }
  }
  if (line == 0 && w.k == 0) {
    row->PaintHook(TrCopyRowBounds, s);
  }
  if (entry) {
    entry->el = row;
    entry->pieces = flat;
    entry->piece_count = flat ? pieces.Size() : 0;
    if (entry->piece_count > 0) b->lastPaint->complex_rows = 1;
  }
  return row;
}

// Puts the row's text where its indent and alignment say, relative to the document x the rows are
// placed from: with the view far along a long line, a short line starts at an exact multiple of
// the origin step to the left.
El* TrPlaceRow(TextareaBuild* b, El* t, int align, f64 x) {
  base::Arena* arena = b->ctx->arena;
  f32 lh = b->r.line_height;
  f64 origin = b->s->scrollOriginX;
  if (align != 1 && align != 2) {
    f32 at = f32(x - origin);
    if (at == 0) return t;
    El* row = Div(arena)->Flex()->FlexRow()->H(lh);
    if (at > 0) row->PadL(at);
    else row->MarginL(at);
    return row->Child(t);
  }
  f32 indent = f32(x);
  El* row = Div(arena)->Flex()->FlexRow()->H(lh);
  // Moved left by the origin, the row stretches that much wider to keep its end where it was.
  if (origin > 0) row->MarginL(f32(-origin));
  else row->W(kSizeFull);
  row->Child(Div(arena)->Grow(1)->Shrink(1)->Basis(0));
  t->Shrink0();
  if (indent > 0) t->MarginL(indent);
  row->Child(t);
  if (align == 1) row->Child(Div(arena)->Grow(1)->Shrink(1)->Basis(0));
  return row;
}

RangeDecorationRow* TrTakeEntry(TextareaBuild* b, const TrRow& w, Selection lineRange) {
  InputLastPaint* lp = b->lastPaint;
  if (!lp || !lp->rows.rows || lp->rows.row_count >= b->rowCapacity) return nullptr;
  RangeDecorationRow* e = &lp->rows.rows[lp->rows.row_count++];
  *e = RangeDecorationRow{};
  e->row_start = w.rs;
  e->row_len = w.re - w.rs;
  e->line_start = lineRange.start;
  e->line_len = lineRange.end - lineRange.start;
  e->first_of_line = w.k == 0;
  e->last_of_line = w.lastRow;
  return e;
}

// The first built line moves both cursors up to it.
void TrSeekCursors(TextareaBuild* b, int lineStart) {
  while (b->spanCursor < b->spanCount && b->spans[b->spanCursor].end <= lineStart) b->spanCursor++;
  const InputEditorStyle& st = b->r.style;
  if (!st.matches || st.match_count <= 0) return;
  int lo = 0, hi = st.match_count;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (st.matches[mid].end <= lineStart) lo = mid + 1;
    else hi = mid;
  }
  b->matchCursor = lo;
}

// The line's text shows only inside the underlay's text mask, so that text scrolled sideways
// passes under the gutter without being drawn over it.
void TrMaskPush(PaintCtx* pc, El*, void* data) {
  const f32* m = static_cast<EditorUnderlay*>(data)->text_mask;
  Bounds mask{m[0], m[1], m[2], m[3]};
  CanvasPushClip(pc, mask.x, mask.y, mask.w, mask.h);
  pc->clip = pc->hasClip ? BoundsIntersect(pc->clip, mask) : mask;
  pc->hasClip = true;
}

void TrMaskPop(PaintCtx* pc, El*, void*) { CanvasPopClip(pc); }

// The content, or a column holding it when the content draws itself (a text row paints its text
// before any hook runs) or has hooks of its own.
El* TrClipToMask(TextareaBuild* b, El* content) {
  if (!b->underlay) return content;
  if (content->kind != ElDiv || content->PaintHookGet() || (content->ext && content->ext->thirdHook))
    content = Div(b->ctx->arena)->Flex()->FlexCol()->Child(content);
  if (!content->EnsureExt()) return content;
  content->PaintHook(TrMaskPush, b->underlay);
  content->ext->thirdHook = TrMaskPop;
  content->ext->hookCtx = b->underlay;
  return content;
}

}  // namespace

El* TextareaClipToText(TextareaBuild* b, El* content) { return TrClipToMask(b, content); }

namespace {

El* TrLineElement(TextareaBuild* b, El* content, int line) {
  base::Arena* arena = b->ctx->arena;
  El* cell =
      EditorGutterCell(b->ctx, b->s, b->gutter, b->r, line, line == b->activeLine, b->underlay, line == b->first);
  if (b->gutter.width > 0) {
    El* el = Div(arena)->Flex()->FlexRow()->W(kSizeFull)->ItemsStart()->Gap(b->gutter.padding);
    el->PadL(b->gutter.on_right ? b->P : b->P - b->E);
    // Beside the gutter the content takes the rest of the row's width; in a column (no gutter)
    // it already spans the width, and growing there would share the height out evenly.
    content = TrClipToMask(b, content)->Grow(1)->Shrink(1)->Basis(0);
    if (b->gutter.on_right) el->Child(content)->Child(cell);
    else el->Child(cell)->Child(content);
    return el;
  }
  if (b->I > 0) return Div(arena)->Flex()->FlexCol()->W(kSizeFull)->PadL(b->P)->PadR(b->I - b->P)->Child(content);
  return content;
}

// A line that starts a fold gets the fold background under it (at most kFoldBackgroundsMax lines a
// build; later ones go without).
void TrFoldBackground(TextareaBuild* b, El* el, int line) {
  EditorUnderlay* u = b->underlay;
  if (!u || !b->folding || !b->s->foldBackgroundSet || !FoldMapIsFolded(&b->s->foldMap, line)) return;
  u->fold_background_color = b->s->foldBackground;
  if (u->fold_background_count < kFoldBackgroundsMax) u->fold_background_elements[u->fold_background_count++] = el;
}

}  // namespace

Selection TextareaLineRange(const TextareaBuild* b, int line) {
  if (line < 0 || line >= b->table.count) return Selection{b->text.len, b->text.len};
  int start = b->table.starts[line];
  int end = line + 1 < b->table.count ? b->table.starts[line + 1] - 1 : b->text.len;
  return Selection{start, std::max(end, start)};
}

namespace {

// A slice of a long unwrapped line: bytes [a, e) of the line, standing at x along it.
struct TrSlice {
  int a = 0, e = 0;
  f64 x = 0;
};

bool TrSliceable(const TextareaBuild* b, Selection range, int align) {
  return !b->wrapActive && range.end - range.start >= kTrSliceMin && align == 0 && !TrMasked(b) &&
         !TrRowHasTokens(b, range.start, range.end);
}

// The slices of a long unwrapped line worth building (a viewport's width either side of what is
// in view), in order; 0 when the whole line is built.
int TrLineSlices(const TextareaBuild* b, Selection range, int align, TrSlice* out) {
  const InputState* s = b->s;
  int len = range.end - range.start;
  if (!TrSliceable(b, range, align)) return 0;
  PaintCtx* pc = b->ctx->window ? &b->ctx->window->paint : nullptr;
  if (!pc || !pc->paintApp) return 0;
  f32 size = b->r.font_size * WindowRemSize(b->ctx->window) / 16;
  base::Str line(b->text.s + range.start, len);
  f64 view = s->viewportW > 0 ? s->viewportW : 2000;
  f64 from = s->offsetX - view, to = s->offsetX + 2 * view;
  f64 total = InputMonoAsciiWidth(s, pc, size, s->measureFontBits, line);
  if (total > 0) {
    f64 column = total / len;
    out[0].a = int(std::clamp(std::floor(from / column), 0.0, f64(len)));
    out[0].e = int(std::clamp(std::ceil(to / column), f64(out[0].a), f64(len)));
    out[0].x = f64(out[0].a) * column;
    return 1;
  }
  TextMeasChunk chunks[kTrSlicesMax];
  int n = LinePositionStretches(pc, s, line, InputLinePosFont(pc, s, size), from, to, chunks, kTrSlicesMax);
  for (int i = 0; i < n; i++) out[i] = TrSlice{chunks[i].start, chunks[i].end, chunks[i].x};
  return std::max(n, 0);
}

// A long unwrapped line built as its slices: each a row element of its own, standing at its x
// along the line relative to the document x the rows are placed from, so that what is painted
// far along the line sits at small, exact positions and each stretch stands where measurement and
// hit testing put its characters. Each slice fills an entry of the last-paint record.
El* TrSlicedLine(TextareaBuild* b, int line, Selection range, const TrSlice* slices, int n) {
  El* content = Div(b->ctx->arena)->W(kSizeFull)->H(b->r.line_height)->Shrink0();
  for (int i = 0; i < n; i++) {
    TrRow w;
    w.k = i, w.rows = n, w.lastRow = i == n - 1;
    w.rs = range.start + slices[i].a, w.re = range.start + slices[i].e;
    w.x = slices[i].x;
    RangeDecorationRow* entry = TrTakeEntry(b, w, range);
    El* t = TrPlainRow(b, line, w, range, entry);
    t->Absolute()->Top(0)->Left(f32(slices[i].x - b->s->scrollOriginX));
    content->Child(t);
  }
  return content;
}

}  // namespace

int TextareaLineEntries(const TextareaBuild* b, int line) {
  int rows = std::max(InputWrapRows(b->s, line, nullptr, nullptr), 1);
  Selection range = TextareaLineRange(b, line);
  if (rows == 1 && !b->wrapActive && range.end - range.start >= kTrSliceMin) return kTrSlicesMax;
  int lo = 0, hi = 0;
  TextareaRowWindow(b, line, rows, &lo, &hi);
  return hi - lo;
}

void TextareaRowWindow(const TextareaBuild* b, int line, int rows, int* lo, int* hi) {
  *lo = 0, *hi = rows;
  f64 lh = b->r.line_height;
  if (rows <= kTrRowWindowMin || !b->wrapActive || b->spacers || !(lh > 0) || !(b->viewport > 0)) return;
  f64 y = DisplayRowDocY(b->s, line, f32(lh));
  f64 from = std::floor((b->scroll - y) / lh) - 2, to = std::ceil((b->scroll + b->viewport - y) / lh) + 2;
  *lo = int(std::clamp(from, 0.0, f64(rows)));
  *hi = int(std::clamp(to, f64(*lo), f64(rows)));
}

namespace {

// A line's soft-wrap rows: their starts within the line (null for one row), count and the
// continuation indent.
struct TrWrap {
  const i32* starts = nullptr;
  int rows = 1;
  f32 indent = 0;
};

// The rows of a line in view, each placed at its indent (continuation rows) and alignment, with
// fillers standing for the rows of a long soft-wrapped line that are not built.
El* TrRows(TextareaBuild* b, int line, Selection range, int align, const TrWrap& wrap) {
  f32 lh = b->r.line_height;
  const i32* starts = wrap.starts;
  int rows = wrap.rows;
  int lineLen = range.end - range.start;
  El* content = rows > 1 ? Div(b->ctx->arena)->Flex()->FlexCol()->W(kSizeFull) : nullptr;
  El* single = nullptr;
  int lo = 0, hi = rows;
  TextareaRowWindow(b, line, rows, &lo, &hi);
  if (lo > 0) content->Child(Div(b->ctx->arena)->W(kSizeFull)->Shrink0()->H(f32(f64(lo) * lh)));
  for (int k = lo; k < hi; k++) {
    TrRow w;
    w.k = k, w.rows = rows, w.lastRow = k == rows - 1;
    int a = starts ? std::clamp(int(starts[k]), 0, lineLen) : 0;
    int e = !w.lastRow && starts ? std::clamp(int(starts[k + 1]), a, lineLen) : lineLen;
    w.rs = range.start + a, w.re = range.start + e;
    RangeDecorationRow* entry = TrTakeEntry(b, w, range);
    El* t = TrRowHasTokens(b, w.rs, w.re) ? TrChipRow(b, line, w, range, entry) : TrPlainRow(b, line, w, range, entry);
    El* placed = TrPlaceRow(b, t, align, k > 0 ? wrap.indent : 0);
    if (content) content->Child(placed);
    else single = placed;
  }
  if (hi < rows) content->Child(Div(b->ctx->arena)->W(kSizeFull)->Shrink0()->H(f32(f64(rows - hi) * lh)));
  return content ? content : single;
}

// The placeholder after a folded line's text, from the state's renderer: placed after the last
// row's text (with its indent and alignment) and recorded for the fold hit test.
El* TrFoldPlaceholder(TextareaBuild* b, El* content, int line, Selection range, const TrWrap& wrap, int align) {
  InputState* s = b->s;
  const FoldPlaceholderRenderer& renderer = s->foldPlaceholderRenderer;
  if (!b->folding || !renderer.render || !FoldMapIsFolded(&s->foldMap, line)) return content;
  base::Arena* arena = b->ctx->arena;
  PaintCtx* pc = b->ctx->window ? &b->ctx->window->paint : nullptr;
  int lineLen = range.end - range.start;
  int last = wrap.starts && wrap.rows > 1 ? std::clamp(int(wrap.starts[wrap.rows - 1]), 0, lineLen) : 0;
  TabShown shown = ShowTabs(arena, pc, s, base::Str(b->text.s + range.start + last, lineLen - last));
  f32 size = b->r.font_size * (b->ctx->window ? WindowRemSize(b->ctx->window) : 16) / 16;
  u16 bits = s->measureFontBits;
  if (b->r.style.mono) bits |= 1 << 4;
  if (b->r.style.font_family) bits = u16((bits & ~(0x7f << 9)) | (b->r.style.font_family << 9));
  f32 rowWidth = 0;
  if (pc) TextMeasureAdvance(pc, shown.text, size, bits, &rowWidth);
  f32 free = s->columnBounds.w - b->I - rowWidth;
  f32 alignOffset = align == 2 ? free : align == 1 ? free / 2 : 0;
  El* shownEl = renderer.render(renderer.user_data, b->ctx, line);
  if (!shownEl) return content;
  f32 lh = b->r.line_height;
  El* box = Div(arena)->Absolute()->Left(rowWidth + (wrap.rows > 1 ? wrap.indent : 0) + alignOffset);
  box->Top(lh * f32(wrap.rows - 1))->H(lh)->Flex()->FlexRow()->ItemsCenter()->Child(shownEl);
  if (s->foldPlaceholders.len < s->foldPlaceholders.cap) {
    s->foldPlaceholders.Append(FoldHitRect{line, 0, 0, 0, 0});
    shownEl->BoundsOut(FoldHitBounds(&s->foldPlaceholders.Last()));
  }
  if (wrap.rows > 1) return content->Child(box);
  return Div(arena)->W(kSizeFull)->Child(content)->Child(box);
}

}  // namespace

void TextareaAppendLine(TextareaBuild* b, El* root, int line) {
  InputState* s = b->s;
  f32 lh = b->r.line_height;
  AppendEditorSpacers(b->ctx, root, s, line, 1, lh);
  Selection range = TextareaLineRange(b, line);
  if (line == b->first) TrSeekCursors(b, range.start);
  TrWrap wrap;
  wrap.rows = std::max(InputWrapRows(s, line, &wrap.starts, &wrap.indent), 1);
  int align = TrLineAlign(b, range.start, wrap.starts, wrap.rows, range.end - range.start);
  TrSlice slices[kTrSlicesMax];
  int sliceCount = wrap.rows == 1 ? TrLineSlices(b, range, align, slices) : 0;
  El* content = sliceCount > 0 ? TrSlicedLine(b, line, range, slices, sliceCount) : TrRows(b, line, range, align, wrap);
  if (sliceCount == 0 && content) content = TrFoldPlaceholder(b, content, line, range, wrap, align);
  El* el = TrLineElement(b, content, line);
  if (el != content && b->underlay) {
    if (line == b->activeLine && b->r.style.active_line_color.a != 0) b->underlay->active_line_el = el;
  }
  TrFoldBackground(b, el, line);
  if (b->underlay && b->underlay->line_slots && line >= b->underlay->first_line && line < b->underlay->last_line)
    b->underlay->line_slots[line - b->underlay->first_line] = el;
  root->Child(el);
  EditorOverlaysGhostRows(b, root, line);
  AppendEditorSpacers(b->ctx, root, s, line, 0, lh);
}

}  // namespace vorn
