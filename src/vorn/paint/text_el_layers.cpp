// The decorated layers of a text element: indent guides, highlight washes and highlighted glyphs
// with their underlines and strikes, coloured spans cut by fades, visible whitespace and strike
// spans. All of them draw at the element's paint box. Pieces and highlight spans are cut in the
// element's arena (the thread's temp arena for a heap element), which dies with the frame.

#include <algorithm>
#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/paint/text_el_paint.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// Both the size of the stack array of guide positions and the capacity handed to IndentGuideXs, so
// the two can't drift apart.
constexpr int kIndentGuidesMax = 64;
constexpr f32 kStrikeAtBaseline = 0.65f;  // a strike crosses lower-case letters near their middle

base::Arena* ElArena(const El* el) { return el->arena ? el->arena : base::GetTempArena(); }

}  // namespace

void PaintTextIndentGuides(PaintCtx* pc, El* el, f32 fontSize) {
  int columns = el->Marks().indentGuideA, step = el->Marks().indentGuideB;
  if (!pc || !pc->target || step < 1 || columns < 1) return;
  char spaces[256];
  std::fill_n(spaces, step, ' ');
  // A real run of `step` spaces is laid out in the element's size and weight, which makes one
  // guide step exactly as wide as the indentation the text draws. Wrapping is off, so the run
  // stays on one line.
  TextLayout* layout = TextMeasLayout(pc, base::Str(spaces, step), fontSize, 0, false, ElTextWeight(el),
                                      el->style.lineHeight, nullptr, nullptr, kTextAlignLeft, {});
  if (!layout) return;
  // Both measurements are copied out before the layout is released. The height is that of one row,
  // so guides don't run down wrapped rows.
  f32 width = TextLayoutSize(layout).w, h = layout->lineHeight;
  TextLayoutRelease(layout);
  f32 xs[kIndentGuidesMax];
  int n = IndentGuideXs(width, columns, step, xs, kIndentGuidesMax);
  Bounds box = ElTextPaintBox(el);
  for (int i = 0; i < n; i++) CanvasFillRect(pc, box.x + xs[i], box.y, 1, h, el->Marks().indentGuideColor);
}

// Borrows the layout: the caller keeps its reference and releases it. An empty or reversed range
// and a transparent colour paint nothing.
void PaintHighlightWash(PaintCtx* pc, const El* el, TextLayout* layout, int start, int end, Rgba color) {
  if (!pc || !el || !layout || end <= start || color.a == 0) return;
  Bounds local[kTextRangeRectsLocal];
  int n = 0;
  // The fill loop reads through the returned pointer; `local` is only the storage offered to the
  // call.
  Bounds* rects = TextRangeRectsFull(layout, el->text, start, end, local, &n);
  Bounds box = ElTextPaintBox(el);
  for (int i = 0; i < n; i++) CanvasFillRect(pc, box.x + rects[i].x, box.y + rects[i].y, rects[i].w, rects[i].h, color);
}

// --- Highlights ---

namespace {

// Turns a fade into an opacity factor between 0 and 1. A negative fade means no fade and gives 1,
// 0.25 gives 0.75, and anything from 1 up gives 0.
f32 FadeFactor(const TextHighlight& h) { return h.fade < 0 ? 1 : 1 - std::min(h.fade, 1.0f); }

// Scales the alpha alone, rounding to the nearest step: 255 at 0.5 is 127.5, plus 0.5 is 128. The
// factor must lie between 0 and 1 for the result to fit the byte, which FadeFactor guarantees.
Rgba FadedBy(Rgba c, f32 f) {
  c.a = u8(std::trunc(f32(c.a) * f + 0.5f));
  return c;
}

// `text` must come in unfaded, because the highlight's fade is applied here once, after the colour
// has been chosen.
void PaintHighlightDecorations(PaintCtx* pc, const El* el, TextLayout* layout, const TextHighlight& h, Rgba text) {
  Bounds local[kTextRangeRectsLocal];
  int n = 0;
  Bounds* rects = TextRangeRectsFull(layout, el->text, h.start, h.end, local, &n);
  Bounds box = ElTextPaintBox(el);
  f32 baseline = TextLayoutBaseline(layout), f = FadeFactor(h);
  // The fallback for both decorations: a line without its own colour takes the highlight's
  // foreground, and without that the text's colour.
  Rgba g = h.fgGiven ? h.fg : text;
  for (int i = 0; i < n; i++) {
    const Bounds& r = rects[i];
    f32 t = h.underlineThickness;
    if (t > 0) {
      Rgba c = FadedBy(h.underlineColorGiven ? h.underlineColor : g, f);
      // The baseline counts from the top of each rectangle, and the line starts one unit below it.
      // With the box at 0, a row at 20 and a baseline of 12 it lies at 33.
      f32 x = box.x + r.x, y = box.y + r.y + baseline + 1;
      if (h.wavy) PaintWavyRun(pc, x, y + 1.5f * t, r.w, c, t);
      else CanvasFillRect(pc, x, y, r.w, t, c);
    }
    if (h.strikeThickness > 0) {
      Rgba c = FadedBy(h.strikeColorGiven ? h.strikeColor : g, f);
      PaintGlyphStrike(pc, box.x, box.y, r, baseline, h.strikeThickness, c);
    }
  }
}

}  // namespace

// Works in three passes, because washes must lie under the glyphs and decorations over them: the
// first loop paints washes and gathers colour spans, then the text is drawn once, then the second
// loop adds underlines and strikes.
void PaintHighlightedText(PaintCtx* pc, const El* el, TextLayout* layout, Rgba color) {
  if (!pc || !el || !layout || !el->ext) return;
  const TextHighlight* hs = el->ext->highlights;
  int count = hs ? el->ext->highlightCount : 0;
  // Each highlight yields at most one span, so room for `count` spans is enough. Without the array
  // the washes and decorations still paint and the text keeps its base colour.
  auto* spans = count > 0 ? static_cast<TextSpan*>(base::Alloc(ElArena(el), count * int(sizeof(TextSpan)))) : nullptr;
  int n = 0;
  for (int i = 0; i < count; i++) {
    const TextHighlight& h = hs[i];
    f32 f = FadeFactor(h);
    PaintHighlightWash(pc, el, layout, h.start, h.end, FadedBy(h.wash, f));
    // A highlight that neither recolours nor fades its text needs no span, as the base colour
    // passed to the draw call already fits.
    if (!spans || (!h.fgGiven && !(h.fade > 0))) continue;
    TextSpan s;
    s.start = h.start, s.end = h.end;
    // A highlight that only fades takes the element's colour, so its glyphs thin out without
    // changing hue.
    s.color = FadedBy(h.fgGiven ? h.fg : color, f);
    spans[n++] = s;
  }
  Bounds box = ElTextPaintBox(el);
  if (n > 0) {
    TextLayoutDrawSpans(pc, layout, el->text, box.x, box.y, color, spans, n);
  } else {
    TextLayoutDraw(pc, layout, box.x, box.y, color, el->style.flags & StyleTruncate, el->textWidth);
  }
  for (int i = 0; i < count; i++) {
    if (hs[i].underlineThickness > 0 || hs[i].strikeThickness > 0)
      PaintHighlightDecorations(pc, el, layout, hs[i], color);
  }
}

// --- Spans ---

void PaintTextSpans(PaintCtx* pc, El* el, f32 fontSize, Rgba color) {
  if (!pc || !el || el->text.len <= 0) return;
  int fadeCount = 0;
  const TextFade* fades = el->FadesGet(&fadeCount);
  const TextSpan* pieces = nullptr;
  // With no spans, the fades alone still cut the text into pieces of the base colour.
  int n = TextFadeSpans(ElArena(el), el->text.len, color, el->spans, el->spans ? el->spanCount : 0, fades,
                        fades ? fadeCount : 0, &pieces);
  TextShaping shape = ElTextShaping(el, fontSize);
  Bounds box = ElTextPaintBox(el);
  TextLayout* layout = TextShapingLayout(pc, shape);
  if (!layout) {
    // Without a layout the text is still shown, but in the base colour alone, with no span
    // colours, fades or backgrounds.
    DrawTextAt(pc, el->text, box.x, box.y, box.w, fontSize, color, el->style.flags & StyleTruncate, shape.wrap,
               shape.wrapWidth, shape.style, shape.lineHeight);
    return;
  }
  // Backgrounds of all pieces go down before any glyph is drawn, so one piece's background can't
  // cover a neighbour's letters.
  for (int i = 0; i < n; i++) {
    const TextSpan& p = pieces[i];
    if (p.background.a == 0 || p.end <= p.start) continue;
    Bounds rects[kTextRangeRectsLocal];
    int k = TextLayoutRangeRects(layout, el->text, p.start, p.end, rects, kTextRangeRectsLocal);
    for (int r = 0; r < k; r++)
      CanvasFillRect(pc, box.x + rects[r].x, box.y + rects[r].y, rects[r].w, rects[r].h, p.background);
  }
  TextLayoutDrawSpans(pc, layout, el->text, box.x, box.y, color, pieces, n);
  TextShaping plain = shape;
  plain.ranges = {};
  for (int i = 0; i < n; i++) {
    const TextSpan& p = pieces[i];
    // A style[0] of 1 asks for an underline. It takes the piece's colour, so it fades along with
    // the glyphs above it.
    if (p.style[0] == 1 && p.end > p.start)
      PaintTextUnderline(pc, plain, box.x, box.y, p.start, p.end, p.color, p.style[1], 1);
  }
  TextLayoutRelease(layout);
}

// --- Whitespace ---

namespace {

// The state both whitespace callbacks receive through the visitor's `user` pointer. It borrows the
// layout and the shape, so it must not outlive the PaintTextWhitespaces call that fills it.
struct WhitespacePaint {
  PaintCtx* pc;
  TextLayout* layout;
  const TextShaping* shape;
  f32 x, y;
  Rgba color;
};

// Offers room for one rectangle and succeeds only on a count of one. The result is relative to the
// layout; WhitespaceMarkDraw adds the origin.
bool WhitespaceRect(void* user, int start, int end, Bounds* out) {
  auto* w = static_cast<WhitespacePaint*>(user);
  return TextLayoutRangeRects(w->layout, w->shape->text, start, end, out, 1) == 1;
}

// Finds the line height factor that makes a mark's line as tall as the text row, so that a smaller
// mark still sits in the row's middle: a row of 24 with a mark of 8 gives 3. Zero sizes give 0
// instead of a division by zero.
f32 MarkLineHeight(f32 rowHeight, f32 markSize) { return rowHeight > 0 && markSize > 0 ? rowHeight / markSize : 0; }

void WhitespaceMarkDraw(void* user, const WhitespaceMark& m) {
  auto* w = static_cast<WhitespacePaint*>(user);
  const TextShaping& s = *w->shape;
  f32 y = w->y + m.y;
  if (!m.tab) {
    f32 size = s.fontSize / 2;
    DrawTextAt(w->pc, "\u2022", w->x + m.x, y, 0, size, w->color, false, false, -1, s.style,
               MarkLineHeight(m.lineHeight, size));
    return;
  }
  // Written as a negation so that a NaN width is turned away along with zero and negative ones.
  if (!(m.tabWidth > 0)) return;
  f32 x = w->x + m.x;
  // The arrow is drawn at full text size and may be wider than a narrow tab cell; the clip keeps
  // it off the next glyph.
  CanvasPushClip(w->pc, x, y, m.tabWidth, m.lineHeight);
  DrawTextAt(w->pc, "\u2192", x, y, 0, s.fontSize, w->color, false, false, -1, s.style,
             MarkLineHeight(m.lineHeight, s.fontSize));
  CanvasPopClip(w->pc);
}

}  // namespace

void PaintTextWhitespaces(PaintCtx* pc, const TextShaping& shape, f32 x, f32 y, Rgba color) {
  if (!pc || !pc->target || color.a == 0 || shape.text.len <= 0) return;
  TextLayout* layout = TextShapingLayout(pc, shape);
  if (!layout) return;
  f32 dot = 0;
  // Measured at half the font size, the same size WhitespaceMarkDraw uses for the dot. Change both
  // together, or the dots leave the centre of their spaces.
  TextMeasureAdvance(pc, "\u2022", shape.fontSize / 2, shape.style, &dot);
  WhitespacePaint w{pc, layout, &shape, x, y, color};
  WhitespaceMarksVisit(shape.text, dot, WhitespaceRect, WhitespaceMarkDraw, &w);
  TextLayoutRelease(layout);
}

// --- Strikes ---

void PaintGlyphStrike(PaintCtx* pc, f32 originX, f32 originY, const Bounds& rect, f32 baseline, f32 thickness,
                      Rgba color) {
  // This is the top edge of the bar, which grows downwards: a baseline of 20 puts it 13 below the
  // rectangle's top.
  CanvasFillRect(pc, originX + rect.x, originY + rect.y + kStrikeAtBaseline * baseline, rect.w, thickness, color);
}

void PaintTextStrikes(PaintCtx* pc, const El* el, TextLayout* layout, const TextFade* fades, int fadeCount) {
  if (!pc || !el || !layout || !el->ext || !el->ext->strikes) return;
  Bounds box = ElTextPaintBox(el);
  f32 baseline = TextLayoutBaseline(layout);
  for (int i = 0; i < el->ext->strikeCount; i++) {
    const TextSpan& span = el->ext->strikes[i];
    // Without fades the span itself is the only piece, and nothing is cut or allocated.
    const TextSpan* pieces = &span;
    int n = 1;
    if (fades && fadeCount > 0)
      n = TextFadeSpans(ElArena(el), span.end, span.color, &span, 1, fades, fadeCount, &pieces);
    for (int k = 0; k < n; k++) {
      // The cut is told only where the span ends, so pieces may begin before its start. For a span
      // of 4 to 10, a piece of 0 to 6 strikes 4 to 6, and a piece of 0 to 4 is skipped.
      int start = std::max(span.start, pieces[k].start);
      if (pieces[k].color.a == 0 || start >= pieces[k].end) continue;
      Bounds local[kTextRangeRectsLocal];
      int count = 0;
      Bounds* rects = TextRangeRectsFull(layout, el->text, start, pieces[k].end, local, &count);
      for (int r = 0; r < count; r++) PaintGlyphStrike(pc, box.x, box.y, rects[r], baseline, 1, pieces[k].color);
    }
  }
}

}  // namespace vorn
