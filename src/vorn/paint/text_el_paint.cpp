// The text element sequence of the paint pass and its caret: every layer in its fixed order,
// the text hit (which advances the window-wide text index by the length plus one, and narrows
// the element's selection to the part of the window selection it holds), the truncation clip
// and the release of the layout taken for highlights, strikes or font ranges. Carets snap to
// device pixels and never get thinner than one. The line-clamp walk stops kMaxTreeDepth levels
// down, as every walk of the tree does.

#include "vorn/paint/text_el_paint.h"

#include <algorithm>
#include <cmath>

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/rope.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

// A side's own border and the uniform border don't add up; the larger one counts.
f32 Wider(f32 side, f32 border) { return side > border ? side : border; }

// The flag decides, not the colour's value, so an explicit transparent foreground is kept.
// Otherwise the app's current style supplies the colour.
Rgba TextColor(PaintCtx* pc, const El* el) {
  if (el->style.flags & StyleHasFg) return el->style.fg;
  return RuntimeStyleNow(pc->app)->foreground;
}

// Tells PaintTextElement whether to take a layout. A new layer that draws from TextPaint's layout
// must be listed here, or it finds null there.
bool HasExtLayers(const El* el) {
  const ElExt* x = el->ext;
  return x && ((x->highlights && x->highlightCount > 0) || (x->strikes && x->strikeCount > 0) ||
               (x->fontRanges && x->fontRangeCount > 0));
}

}  // namespace

Bounds ElTextPaintBox(const El* el) {
  const ElStyle& st = el->style;
  f32 l = st.padL + Wider(st.borderL, st.border), r = st.padR + Wider(st.borderR, st.border);
  f32 t = st.padT + Wider(st.borderT, st.border), b = st.padB + Wider(st.borderB, st.border);
  // With a width of 100, a padding of 8 and a uniform border of 1 on both sides, the text starts 9
  // in and has 82 left. When the insets exceed the bounds, the size becomes 0 but the origin stays
  // shifted.
  Bounds c{el->bounds.x + l, el->bounds.y + t, el->bounds.w - l - r, el->bounds.h - t - b};
  if (c.w < 0) c.w = 0;
  if (c.h < 0) c.h = 0;
  return c;
}

TextShaping ElTextShaping(const El* el, f32 fontSize) {
  TextShaping s;
  s.text = el->text;
  s.fontSize = fontSize;
  s.wrapWidth = el->textWidth > 0 ? el->textWidth : el->bounds.w;
  s.wrap = el->style.flags & StyleWrap;
  s.style = ElTextWeight(el);
  s.lineHeight = el->style.lineHeight;
  s.align = ElTextAlign(el);
  if (el->ext && el->ext->fontRanges && el->ext->fontRangeCount > 0)
    s.ranges = TextFontRanges{el->ext->fontRanges, el->ext->fontRangeCount};
  return s;
}

namespace {

// What every layer of one element shares.
struct TextPaint {
  PaintCtx* pc;
  El* el;
  f32 fontSize;
  Rgba color;
  TextLayout* layout;  // one reference, or null
  Bounds box;          // the paint box: where the text's origin lies
  // Built once, so the hit, the washes and the glyphs wrap and align alike.
  TextShaping shape;
  // Offsets into the element's own text, not window-wide ones.
  int selStart, selEnd;
  const TextFade* fades;
  // Zero whenever `fades` is null, so the layers test the count alone.
  int fadeCount;
};

// The hit of a selectable text, in the box its glyphs are drawn in, shaped as they are; then the
// part of the window selection inside it becomes the element's selection.
void RegisterTextHit(TextPaint& t) {
  PaintCtx* pc = t.pc;
  El* el = t.el;
  // `s` is where this text begins in the window-wide index.
  int s = pc->textIndex, len = el->text.len;
  TextHit hit = ElTextHit(pc, el, s);
  // Replaces the box ElTextHit filled in, so that a point is mapped against the place where the
  // glyphs are drawn.
  hit.box = t.box;
  hit.text = el->text;
  hit.fontSize = t.fontSize;
  hit.wrapWidth = t.shape.wrapWidth;
  hit.wrap = t.shape.wrap ? 1 : 0;
  hit.align = t.shape.align;
  hit.continuesSource = (el->elFlags & ElSelSourceGiven) ? 1 : 0;
  pc->textHits.Append(hit);
  // The extra one keeps neighbouring texts apart: texts of 5 and 3 bytes start at 0 and 6, and the
  // next at 10. This must run before the early return below, or later texts would shift whenever
  // nothing is selected.
  pc->textIndex += len + 1;
  int a = pc->winSelStart, b = pc->winSelEnd;
  // A negative scope lets the selection reach every hit; otherwise the scopes must match.
  bool scoped = pc->winSelScope < 0 || pc->winSelScope == hit.scope;
  if (!scoped || a < 0 || b < 0 || a == b) return;
  // The ends may come in either order. For a text of 3 bytes at 6 and a selection from 8 back to
  // 2, this gives 6 to 8, stored as 0 to 2. Without an overlap the element's own selection stays.
  int lo = std::max(std::min(a, b), s), hi = std::min(std::max(a, b), s + len);
  if (lo < hi) t.selStart = lo - s, t.selEnd = hi - s;
}

// Picks how a range is filled: from the shared layout's rectangles, from boxes shaped afresh when
// that layout is missing, or as a plain text range when layoutWash is off.
void PaintRange(TextPaint& t, int start, int end, Rgba color, bool layoutWash) {
  if (layoutWash && t.layout) {
    PaintHighlightWash(t.pc, t.el, t.layout, start, end, color);
  } else if (layoutWash) {
    PaintTextRangeBoxes(t.pc, t.shape, t.box.x, t.box.y, start, end, color);
  } else {
    PaintTextRange(t.pc, t.shape, t.box.x, t.box.y, start, end, color);
  }
}

base::Arena* CutArena(const El* el) { return el->arena ? el->arena : base::GetTempArena(); }

// Cuts one span by the element's fades (the span's end as the text length, its colour as the base).
int CutByFades(const TextPaint& t, const TextSpan& span, const TextSpan** pieces) {
  // The piece is then the caller's own span, so that span must outlive the use of `pieces`.
  if (t.fadeCount <= 0) {
    *pieces = &span;
    return 1;
  }
  return TextFadeSpans(CutArena(t.el), span.end, span.color, &span, 1, t.fades, t.fadeCount, pieces);
}

void PaintWashes(TextPaint& t) {
  const El* el = t.el;
  bool layoutWashes = el->elFlags & ElLayoutWashes;
  for (int i = 0; el->Marks().washes && i < el->Marks().washCount; i++) {
    // A copy, because its colour is overwritten below and the element's record must stay as it is.
    TextSpan span = el->Marks().washes[i];
    if (span.background.a == 0 || span.end <= span.start) continue;
    // The cut fades a span's colour, while a wash keeps its colour in the background field. Moving
    // it over lets washes share the same cut as underlines.
    span.color = span.background;
    const TextSpan* pieces = nullptr;
    int n = CutByFades(t, span, &pieces);
    for (int k = 0; k < n; k++)
      PaintRange(t, std::max(pieces[k].start, span.start), pieces[k].end, pieces[k].color, layoutWashes);
  }
}

void PaintSelection(TextPaint& t) {
  const El* el = t.el;
  if (t.selStart >= 0 && t.selEnd > t.selStart) {
    if (t.layout) {
      PaintHighlightWash(t.pc, el, t.layout, t.selStart, t.selEnd, el->selColor);
    } else if (el->elFlags & ElGlyphSelection) {
      PaintTextRangeBoxes(t.pc, t.shape, t.box.x, t.box.y, t.selStart, t.selEnd, el->selColor);
    } else {
      PaintTextRange(t.pc, t.shape, t.box.x, t.box.y, t.selStart, t.selEnd, el->selColor);
    }
  }
  // Extra ranges are painted as given, in the element's own offsets, and the window selection
  // doesn't narrow them.
  for (int i = 0; el->Marks().extraSelRanges && i < el->Marks().extraSelCount; i++) {
    const Selection& r = el->Marks().extraSelRanges[i];
    if (r.end > r.start) PaintTextRange(t.pc, t.shape, t.box.x, t.box.y, r.start, r.end, el->selColor);
  }
}

// Exactly one branch draws the glyphs, so the order of the tests is a ranking. Highlights come
// first, and an element that has them takes no colours from its spans or fades.
void PaintGlyphs(TextPaint& t) {
  El* el = t.el;
  bool truncate = el->style.flags & StyleTruncate;
  if (t.layout && el->ext && el->ext->highlights && el->ext->highlightCount > 0) {
    PaintHighlightedText(t.pc, el, t.layout, t.color);
  } else if ((el->spans && el->spanCount > 0) || t.fadeCount > 0) {
    PaintTextSpans(t.pc, el, t.fontSize, t.color);
  } else if (t.layout || el->textLayout) {
    // The element's own layout is only borrowed here. The shared one is released by
    // PaintTextElement.
    TextLayoutDraw(t.pc, t.layout ? t.layout : el->textLayout, t.box.x, t.box.y, t.color, truncate, el->textWidth);
  } else if (t.shape.align == kTextAlignCenter || t.shape.align == kTextAlignRight) {
    // The DrawTextAt call below takes no alignment, so centred and right-aligned text needs a
    // layout. This reference belongs to the branch, which releases it after drawing.
    TextLayout* aligned = ElTextLayout(t.pc, el);
    TextLayoutDraw(t.pc, aligned, t.box.x, t.box.y, t.color, truncate, el->textWidth);
    TextLayoutRelease(aligned);
  } else {
    DrawTextAt(t.pc, el->text, t.box.x, t.box.y, t.box.w, t.fontSize, t.color, truncate, t.shape.wrap,
               t.shape.wrapWidth, t.shape.style, t.shape.lineHeight);
  }
}

void PaintUnderlines(TextPaint& t) {
  const El* el = t.el;
  const ElStyle& st = el->style;
  // The underline of the whole text needs both the style flag and bit 2 of textBits2. It isn't cut
  // by fades, unlike the underline spans below.
  if ((st.flags & StyleUnderline) && (st.textBits2 & 2) && el->text.len > 0) {
    PaintTextUnderline(t.pc, t.shape, t.box.x, t.box.y, 0, el->text.len, t.color, st.textBits2 & 4,
                       st.decorationThickness);
  }
  for (int i = 0; el->Marks().underlines && i < el->Marks().underlineCount; i++) {
    const TextSpan& span = el->Marks().underlines[i];
    if (span.end <= span.start || span.color.a == 0) continue;
    const TextSpan* pieces = nullptr;
    int n = CutByFades(t, span, &pieces);
    for (int k = 0; k < n; k++) {
      PaintTextUnderline(t.pc, t.shape, t.box.x, t.box.y, std::max(pieces[k].start, span.start), pieces[k].end,
                         pieces[k].color, span.style[1], 1);
    }
  }
}

// Washes below the glyphs, decorations above them.
void PaintLayers(TextPaint& t) {
  El* el = t.el;
  const ElStyle& st = el->style;
  int len = el->text.len;
  // Drawn before the clip is pushed, so truncation doesn't cut the guides.
  if (el->Marks().indentGuideColor.a > 0) PaintTextIndentGuides(t.pc, el, t.fontSize);
  bool clipped = (st.flags & StyleTruncate) && el->textWidth > 0;
  f32 h = t.box.h;
  // Only the width is meant to cut. The clip reaches one box height above and below, so a box of
  // 20 at 100 clips from 80 to 140 and tall glyphs stay whole.
  if (clipped) CanvasPushClip(t.pc, t.box.x, t.box.y - h, el->textWidth, 3 * h);
  if ((st.textBits2 & 1) && el->Cold().textWashColor.a > 0 && len > 0)
    PaintRange(t, 0, len, el->Cold().textWashColor, t.layout);
  PaintWashes(t);
  PaintSelection(t);
  // This underline is drawn before the glyphs, so descenders lie over it. A negative start means
  // there is none.
  if (el->Marks().markStart >= 0 && el->Marks().markEnd > el->Marks().markStart) {
    TextShaping plain = t.shape;
    plain.ranges = {};
    PaintTextUnderline(t.pc, plain, t.box.x, t.box.y, el->Marks().markStart, el->Marks().markEnd, t.color, false, 1);
  }
  PaintGlyphs(t);
  if (el->Marks().whitespaceColor.a > 0)
    PaintTextWhitespaces(t.pc, t.shape, t.box.x, t.box.y, el->Marks().whitespaceColor);
  // Draws nothing: it measures a range and hands its bounds out through the element's pointer.
  if (el->Marks().rangeOut && el->Marks().rangeOutEnd > el->Marks().rangeOutStart)
    *el->Marks().rangeOut = ElTextRangeBounds(t.pc, el, el->Marks().rangeOutStart, el->Marks().rangeOutEnd);
  PaintUnderlines(t);
  if (t.layout && el->ext && el->ext->strikes && el->ext->strikeCount > 0)
    PaintTextStrikes(t.pc, el, t.layout, t.fades, t.fadeCount);
  // Popped before the caret is drawn, so a caret at the cut edge keeps its full width. The test
  // must be the same one that guarded the push.
  if (clipped) CanvasPopClip(t.pc);
  PaintCaret(t.pc, el, t.fontSize);
}

}  // namespace

void PaintTextElement(PaintCtx* pc, El* el) {
  // Elements with plugin selection, and all text painted inside a plugin, are left out entirely:
  // they register no hit and don't advance the window's text index.
  if (!pc || !el || (el->elFlags & ElPluginSelection) || pc->pluginDepth > 0) return;
  TextPaint t{pc, el, ElTextFontSize(el)};
  if (el->input) el->input->textBounds = el->bounds, el->input->fontSize = t.fontSize;
  t.color = TextColor(pc, el);
  t.layout = HasExtLayers(el) ? ElTextLayout(pc, el) : nullptr;
  t.box = ElTextPaintBox(el);
  t.shape = ElTextShaping(el, t.fontSize);
  // The element's own selection is the starting value. It must be set before RegisterTextHit,
  // which may replace it and which also reads the box and the shape.
  t.selStart = el->selStart, t.selEnd = el->selEnd;
  t.fadeCount = 0;
  t.fades = el->FadesGet(&t.fadeCount);
  if (!t.fades) t.fadeCount = 0;
  // Empty text registers no hit and takes no place in the window-wide index.
  if ((el->elFlags & ElSelectable) && el->text.len > 0) RegisterTextHit(t);
  PaintLayers(t);
  // Pairs with the ElTextLayout call above, and also runs with null when no layer needed a layout.
  TextLayoutRelease(t.layout);
}

// --- Caret ---

void PaintCaret(PaintCtx* pc, El* el, f32 fontSize) {
  if (!pc || !el) return;
  // A transparent caret is still placed when one of the outputs is bound, since someone wants its
  // position.
  if (el->Marks().caretColor.a == 0 && !el->Marks().caretOutX && !el->Marks().caretOutY) return;
  // Only the main caret writes the outputs; the extra ones would overwrite them with their own
  // positions.
  if (el->caret >= 0) PaintCaretAt(pc, el, fontSize, el->caret, el->elFlags & ElCaretFlag, true);
  for (int i = 0; el->Marks().extraCarets && i < el->Marks().extraCaretCount; i++)
    PaintCaretAt(pc, el, fontSize, el->Marks().extraCarets[i], false, false);
}

void PaintCaretAt(PaintCtx* pc, El* el, f32 fontSize, int offset, bool affinity, bool writeOutputs) {
  if (!pc || !el) return;
  Bounds c = MeasureCaretPlace(pc, el, fontSize, offset, affinity);
  if (writeOutputs) {
    if (el->input) {
      // This one is relative to the element, while caretBottom and caretPointX are in the same
      // space as the bounds.
      el->input->caretX = c.x - el->bounds.x;
      el->input->caretBottom = c.y + c.h;
      el->input->caretPointX = c.x;
      if (pc->window) el->input->caretFrame = pc->window->frame;
    }
    if (el->Marks().caretOutX) *el->Marks().caretOutX = c.x;
    if (el->Marks().caretOutY) *el->Marks().caretOutY = c.y + c.h;
  }
  // Comes after the outputs, so an invisible caret still reports its place.
  if (el->Marks().caretColor.a == 0) return;
  // Device pixels per layout unit: 1 at 96 dpi, 1.5 at 144. An unset dpi counts as 96.
  f32 s = pc->dpi > 0 ? pc->dpi / 96 : 1;
  f32 x = std::round(c.x * s) / s;
  // Rounded in device pixels, then scaled back. At 1.5 a width of 1 becomes 2 pixels, or 1.33
  // units, and a width of 0.2 rounds to 0 and is raised to 1 pixel.
  f32 width = std::max(std::round(el->Marks().caretWidth * s), 1.0f) / s;
  CanvasFillRect(pc, x, c.y, width, c.h, el->Marks().caretColor);
}

void PaintFrameCaret(PaintCtx* pc, El* el) {
  // Text elements are left out because PaintTextElement already draws their caret through
  // PaintCaret.
  if (!pc || !el || el->caret < 0 || el->kind == ElText || !el->input) return;
  InputState* in = el->input;
  // An input that has no line height yet gets a caret 20 high.
  f32 lineHeight = in->lineHeight > 0 ? in->lineHeight : 20;
  f32 x = el->bounds.x + el->style.padL;
  f32 y = el->bounds.y + (el->bounds.h - lineHeight) / 2;
  // Fills the same input fields as PaintCaretAt, in the same spaces, so their readers needn't know
  // which of the two placed the caret.
  in->caretX = x - el->bounds.x;
  in->caretBottom = y + lineHeight;
  in->caretPointX = x;
  if (pc->window) in->caretFrame = pc->window->frame;
  if (el->Marks().caretColor.a == 0) return;
  f32 s = pc->dpi > 0 ? pc->dpi / 96 : 1;
  f32 width = std::max(std::round(el->Marks().caretWidth * s), 1.0f) / s;
  CanvasFillRect(pc, std::round(x * s) / s, y, width, lineHeight, el->Marks().caretColor);
}

// --- Line clamping ---

namespace {

void LineClampVisit(El* el, base::Vec<LineSpan>* spans, f32* bottom, int depth) {
  // The root can report a span too, as the visit begins with it. Without a vector the walk still
  // finds the bottom.
  if ((el->elFlags & ElReportLineSpan) && el->Marks().lineSpan > 0 && spans)
    spans->Append(LineSpan{el->bounds.y, el->bounds.y + el->bounds.h, el->Marks().lineSpan});
  // The root is at depth 0, so kMaxTreeDepth levels are visited and the children of the last one
  // are not.
  if (depth + 1 >= kMaxTreeDepth) return;
  for (El* c = el->firstChild; c; c = c->next) {
    // Absolute and fixed children are out of the flow. Their whole subtree is skipped, spans
    // included.
    if (c->style.flags & (StyleAbsolute | StyleFixed)) continue;
    *bottom = std::max(*bottom, c->bounds.y + c->bounds.h);
    LineClampVisit(c, spans, bottom, depth + 1);
  }
}

}  // namespace

void LineClampCollect(El* el, base::Vec<LineSpan>* spans, f32* bottom) {
  // `bottom` is read as well as written, so the caller must set it first.
  if (el && bottom) LineClampVisit(el, spans, bottom, 0);
}

}  // namespace vorn
