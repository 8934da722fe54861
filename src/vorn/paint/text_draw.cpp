// Text through the canvas's two ways of drawing: whole layouts, coloured spans, underlines
// (straight or wavy), range washes, faded pieces, whitespace marks and indent-guide positions.
// Layouts taken from the measurement cache are released before returning (a recording scene
// holds its own reference). Range painters take at most 32 rectangles, the rectangles one
// screen of wrapped text needs; TextRangeRectsFull is for callers that must see them all.

#include "vorn/paint/text_draw.h"

#include <algorithm>
#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/base/vec.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// With 16-byte rectangles this keeps next * sizeof(Bounds) inside an int: 0x7FFFFFF * 16 is
// 0x7FFFFFF0.
constexpr int kRangeRectsLimit = 0x7FFFFFF;
constexpr f32 kWaveTurn = 6.28318530718f;

bool CanPaint(const PaintCtx* ctx, Rgba color) { return ctx && ctx->target && color.a > 0; }

}  // namespace

// A non-null result carries one reference that the caller must release on every path. Empty text
// gives null, which the range painters take as nothing to draw.
TextLayout* TextShapingLayout(PaintCtx* ctx, const TextShaping& s) {
  if (!ctx || !s.text.s || s.text.len <= 0) return nullptr;
  return TextMeasLayout(ctx, s.text, s.fontSize, s.wrapWidth, s.wrap, s.style, s.lineHeight, nullptr, nullptr, s.align,
                        s.ranges);
}

// --- Whole texts ---

void DrawTextAt(PaintCtx* ctx, base::Str text, f32 x, f32 y, f32 boxWidth, f32 size, Rgba color, bool truncate,
                bool wrap, f32 wrapWidth, u16 style, f32 lineHeight) {
  if (!ctx || !ctx->paintApp || !text.s || text.len <= 0) return;
  f32 width = 0;
  // An explicit wrap width of 0 counts as given; only a negative one falls back to the box. When
  // wrapping and truncating together, the same width also becomes the clip width.
  if (wrap) {
    width = wrapWidth >= 0 ? wrapWidth : std::max(boxWidth, 0.0f);
  } else if (truncate && boxWidth > 0) {
    width = boxWidth;
  }
  TextLayout* layout =
      TextMeasLayout(ctx, text, size, width, wrap, style, lineHeight, nullptr, nullptr, kTextAlignLeft, {});
  if (!layout) return;
  TextLayoutDraw(ctx, layout, x, y, color, truncate, truncate ? width : 0);
  TextLayoutRelease(layout);
}

// --- Spans ---

namespace {

// One piece drawn whole under a clip to each of its rectangles.
void DrawSpanPiece(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, int start, int end, Rgba color) {
  // Adjacent spans leave empty gaps, and those end here.
  if (start >= end) return;
  Bounds local[kTextRangeRectsLocal];
  int n = 0;
  Bounds* rects = TextRangeRectsFull(layout, text, start, end, local, &n);
  // The whole layout is drawn once per rectangle and the clip keeps just this piece, so the text
  // is shaped once and glyph positions do not shift at colour boundaries.
  for (int i = 0; i < n; i++) {
    CanvasPushClip(ctx, x + rects[i].x, y + rects[i].y, rects[i].w, rects[i].h);
    TextLayoutDraw(ctx, layout, x, y, color, false, 0);
    CanvasPopClip(ctx);
  }
}

}  // namespace

bool PaintTextLayoutSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba base,
                          const TextSpan* spans, int count) {
  if (!ctx || !layout || !CanvasRecording()) return false;
  return scene::RecTextDrawSpans(ctx, layout, text, x, y, base, spans, count);
}

void TextLayoutDrawSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba base,
                         const TextSpan* spans, int count) {
  if (!ctx || !layout) return;
  // A failed record falls through to the pieces, which reach the scene through TextLayoutDraw if
  // the canvas is still recording.
  if (PaintTextLayoutSpans(ctx, layout, text, x, y, base, spans, count)) return;
  // The end of the text painted so far. For 10 bytes with spans [2, 4) and [4, 7) the pieces are
  // base [0, 2), the first span, an empty gap, the second span, then base [7, 10). Without spans
  // the last call paints everything in the base colour.
  int d = 0;
  for (int i = 0; spans && i < count; i++) {
    DrawSpanPiece(ctx, layout, text, x, y, d, spans[i].start, base);
    DrawSpanPiece(ctx, layout, text, x, y, spans[i].start, spans[i].end, spans[i].color);
    d = std::max(d, spans[i].end);
  }
  DrawSpanPiece(ctx, layout, text, x, y, d, text.len, base);
}

// --- Ranges and decorations ---

Bounds* TextRangeRectsFull(TextLayout* layout, base::Str text, int start, int end,
                           Bounds (&local)[kTextRangeRectsLocal], int* count) {
  *count = TextLayoutRangeRects(layout, text, start, end, local, kTextRangeRectsLocal);
  Bounds* rects = local;
  int capacity = kTextRangeRectsLocal;
  // A range cannot have more rectangles than bytes: that bounds the doubling.
  int limit = std::min(std::max(std::abs(end - start), kTextRangeRectsLocal), kRangeRectsLimit);
  // A full array may have been cut short, so exactly reaching the capacity means trying again with
  // more room. A 100-byte range goes 32, 64, 100. The count changes only after a successful
  // allocation, so on a break it still matches the array returned.
  while (*count == capacity && capacity < limit) {
    int next = std::min(capacity * 2, limit);
    auto* bigger = static_cast<Bounds*>(base::Alloc(base::GetTempArena(), next * int(sizeof(Bounds))));
    if (!bigger) break;
    rects = bigger;
    capacity = next;
    *count = TextLayoutRangeRects(layout, text, start, end, rects, capacity);
  }
  return rects;
}

void PaintTextRange(PaintCtx* ctx, const TextShaping& shape, f32 x, f32 y, int start, int end, Rgba color) {
  if (!CanPaint(ctx, color) || start == end) return;
  // Accepts a selection made backwards; PaintTextRangeBoxes and PaintTextUnderline draw nothing
  // for a reversed pair.
  if (start > end) std::swap(start, end);
  TextLayout* layout = TextShapingLayout(ctx, shape);
  if (!layout) return;
  Bounds rects[kTextRangeRectsLocal];
  int n = TextLayoutRangeRects(layout, shape.text, start, end, rects, kTextRangeRectsLocal);
  for (int i = 0; i < n; i++) CanvasFillRect(ctx, x + rects[i].x, y + rects[i].y, rects[i].w, rects[i].h, color);
  TextLayoutRelease(layout);
}

void PaintTextRangeBoxes(PaintCtx* ctx, const TextShaping& shape, f32 x, f32 y, int start, int end, Rgba color) {
  if (!CanPaint(ctx, color) || start >= end) return;
  TextLayout* layout = TextShapingLayout(ctx, shape);
  if (!layout) return;
  // The boxes of the whole text are gathered first, then those in the range are merged into rows.
  // The rows go into a growing vector, not the fixed array of 32.
  base::Vec<TextGlyphBox> glyphs, rows;
  TextGlyphBoxes(layout, shape.text, &glyphs);
  int n = TextRangeBoxes(glyphs.els, glyphs.len, start, end, &rows);
  for (int i = 0; i < n; i++) {
    const TextGlyphBox& b = rows[i];
    CanvasFillRect(ctx, x + b.x0, y + b.y, b.x1 - b.x0, b.height, color);
  }
  TextLayoutRelease(layout);
}

void PaintWavyRun(PaintCtx* ctx, f32 x, f32 y, f32 width, Rgba color, f32 thickness) {
  // The negated comparisons also turn away NaN, which a plain <= 0 test would let through.
  if (!ctx || !(width > 0) || !(thickness > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
  Path* path = PathNew(ctx, true);
  if (!path) return;
  PathMoveTo(ctx, path, x, y);
  f32 period = 9 * thickness;
  // Testing the previous step lets the last point land exactly on the width: 2.5 gives points at
  // 1, 2 and 2.5, and 3 gives 1, 2 and 3.
  for (f32 t = 1, previous = 0; previous < width; previous = t, t += 1) {
    f32 at = std::min(t, width);
    PathLineTo(ctx, path, x + at, y + 0.8f * thickness * std::sin(kWaveTurn * at / period));
  }
  PathStroke(ctx, path, thickness, color, false, 0, 0);
  PathFree(ctx, path);
}

void PaintTextUnderline(PaintCtx* ctx, const TextShaping& shape, f32 x, f32 y, int start, int end, Rgba color,
                        bool wavy, f32 thickness) {
  if (!CanPaint(ctx, color) || start >= end || !(thickness > 0)) return;
  TextLayout* layout = TextShapingLayout(ctx, shape);
  if (!layout) return;
  Bounds rects[kTextRangeRectsLocal];
  int n = TextLayoutRangeRects(layout, shape.text, start, end, rects, kTextRangeRectsLocal);
  f32 baseline = TextLayoutBaseline(layout);
  for (int i = 0; i < n; i++) {
    // The layout's single baseline is applied to every rectangle. With y 100, a rectangle at 20
    // and a baseline of 11, the bar's top is at 132.
    f32 left = x + rects[i].x, top = y + rects[i].y + baseline + 1;
    if (wavy) {
      // The wave swings 0.8 thicknesses and its stroke adds half of one, so lowering its centre by
      // 1.5 keeps it just under the straight bar's top edge.
      PaintWavyRun(ctx, left, top + thickness * 1.5f, rects[i].w, color, thickness);
    } else {
      CanvasFillRect(ctx, left, top, rects[i].w, thickness, color);
    }
  }
  TextLayoutRelease(layout);
}

// --- Fades ---

namespace {

// The amount must already lie in [0, 1], or the result may not fit a byte. Alpha 255 at 0.5 gives
// 127.5, rounded to 128.
u8 FadedAlpha(u8 alpha, f32 amount) { return u8(std::floor(f32(alpha) * (1 - amount) + 0.5f)); }

// Ranges are half-open, and the first in list order wins where several cover u.
template <class Range>
const Range* CoveringAt(const Range* list, int count, int u) {
  for (int i = 0; list && i < count; i++) {
    if (list[i].end > u && list[i].start <= u) return &list[i];
  }
  return nullptr;
}

}  // namespace

Rgba TextFadeColor(Rgba color, f32 amount) {
  // Written negated so that NaN keeps the colour too.
  if (!(amount >= 0)) return color;
  color.a = FadedAlpha(color.a, std::min(amount, 1.0f));
  return color;
}

int TextFadeSpans(base::Arena* arena, int textLen, Rgba base, const TextSpan* spans, int count, const TextFade* fades,
                  int fadeCount, const TextSpan** out) {
  *out = spans;
  if (!arena || !fades || fadeCount <= 0) return count;
  if (!spans) count = 0;
  // Two ends per span and fade, plus 0 and the text length. n cuts make at most n - 1 pieces, so
  // the same bound serves both arrays.
  int bounds = 2 * (count + fadeCount) + 2;
  auto* cuts = static_cast<int*>(base::Alloc(arena, bounds * int(sizeof(int))));
  auto* pieces = static_cast<TextSpan*>(base::Alloc(arena, bounds * int(sizeof(TextSpan))));
  if (!cuts || !pieces) return count;
  int n = 0;
  cuts[n++] = 0, cuts[n++] = textLen;
  for (int i = 0; i < count; i++) cuts[n++] = spans[i].start, cuts[n++] = spans[i].end;
  for (int i = 0; i < fadeCount; i++) cuts[n++] = fades[i].start, cuts[n++] = fades[i].end;
  std::sort(cuts, cuts + n);
  int made = 0;
  // For 10 bytes, span [2, 6) and fade [4, 8), the sorted cuts are 0, 2, 4, 6, 8, 10. The result
  // is [2, 4) as the span, [4, 6) as the span faded and [6, 8) as the base faded; the outer two
  // are dropped.
  for (int i = 0; i + 1 < n; i++) {
    int u = std::clamp(cuts[i], 0, textLen), v = std::clamp(cuts[i + 1], 0, textLen);
    // Duplicate cuts, and cuts clamped to the same end of the text, leave empty pieces.
    if (u >= v) continue;
    // No boundary falls inside [u, v), so what covers u covers the whole piece.
    const TextSpan* span = CoveringAt(spans, count, u);
    const TextFade* fade = CoveringAt(fades, fadeCount, u);
    if (!span && !fade) continue;
    TextSpan piece;
    if (span) piece = *span;
    else piece.color = base;
    piece.start = u, piece.end = v;
    if (fade && fade->amount > 0) {
      f32 amount = std::min(fade->amount, 1.0f);
      piece.color.a = FadedAlpha(piece.color.a, amount);
      piece.background.a = FadedAlpha(piece.background.a, amount);
    }
    pieces[made++] = piece;
  }
  *out = pieces;
  return made;
}

// --- Whitespace marks and indent guides ---

int WhitespaceMarksVisit(base::Str text, f32 markSize, WhitespaceRectFn rect, WhitespaceMarkFn mark, void* user) {
  if (!text.s || !rect) return 0;
  int marks = 0;
  // Scanning bytes is enough: every byte of a multi-byte UTF-8 character is 0x80 or above, so none
  // matches a space or tab.
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (c != ' ' && c != '\t') continue;
    Bounds r;
    if (!rect(user, i, i + 1, &r)) continue;
    WhitespaceMark m;
    m.offset = i;
    m.tab = c == '\t';
    // A tab's mark starts at its left edge, a space's is centred: x 10, width 4 and mark size 2
    // give 11.
    m.x = m.tab ? r.x : r.x + r.w / 2 - markSize / 2;
    // Snaps down to a multiple of the row height, taking rows as equally tall from 0. The 0.01
    // absorbs rounding: at height 20, a y of 39.995 gives 40, not 20.
    m.y = r.h > 0 ? r.h * std::floor((r.y + 0.01f) / r.h) : r.y;
    m.lineHeight = r.h;
    m.tabWidth = m.tab ? r.w : 0;
    if (mark) mark(user, m);
    marks++;
  }
  return marks;
}

int IndentGuideXs(f32 levelWidth, int leadingColumns, int tabSize, f32* out, int capacity) {
  if (!out || leadingColumns <= 0 || tabSize <= 0 || capacity <= 0) return 0;
  int n = 0;
  // Five leading columns with a tab size of 4 give stops at columns 0 and 4, so x is 0 and
  // levelWidth. A tab size of 0 would never advance, hence the check above.
  for (int column = 0; column < leadingColumns && n < capacity; column += tabSize) {
    out[n++] = levelWidth * f32(column) / f32(tabSize);
  }
  return n;
}

void TextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth) {
  if (!ctx || !layout) return;
  if (CanvasRecording()) {
    scene::RecTextDraw(ctx, layout, x, y, color, clip, clipWidth);
    return;
  }
  PaintBackendTextLayoutDraw(ctx, layout, x, y, color, clip, clipWidth);
}

void DrawTextBaseline(PaintCtx* ctx, base::Str text, f32 x, f32 y, f32 size, Rgba color, u16 style) {
  if (!ctx || !text.s || text.len <= 0) return;
  TextLayout* layout =
      TextMeasLayout(ctx, text, size, 0, false, style, 0, nullptr, nullptr, kTextAlignLeft, TextFontRanges{});
  if (!layout) return;
  // The layout is placed by its top, so the baseline is subtracted: y 100 with a baseline of 11
  // draws from 89.
  TextLayoutDraw(ctx, layout, x, y - layout->baseline, color, false, 0);
  TextLayoutRelease(layout);  // the scene keeps its own reference
}

}  // namespace vorn
