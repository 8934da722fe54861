#pragma once
// Painting of text elements as the paint pass calls it, layer by layer: the text hit that
// window-wide selection reads, indent guides, washes, the selection, the composition underline,
// the glyphs (plain, with coloured spans or with highlights), visible whitespace, underlines,
// strikes and the caret; also the line spans a line-clamped element is cut by. Every layer draws
// in the element's paint box (bounds less padding and borders), where the layout pass and the
// text queries put the text.
//
//   PaintTextElement ── text hit ── guides ── washes ── selection ── glyphs ── whitespace
//                    └─ underlines ── strikes ── PaintCaret ── PaintCaretAt

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/paint/text_draw.h"

namespace vorn {

struct PaintCtx;
struct El;
struct LineSpan;
struct TextLayout;

// Where the painter lays an element's text: the bounds less padding and borders, never negative.
Bounds ElTextPaintBox(const El* el);
// How the element's text is shaped: size, drawing width, wrap, style word, line height,
// alignment and font ranges.
TextShaping ElTextShaping(const El* el, f32 fontSize);
// The text element sequence.
void PaintTextElement(PaintCtx* pc, El* el);

// --- Layers (each draws at the element's paint box) ---

// Guides on the first line at every indent step below the indented width (at most 64).
void PaintTextIndentGuides(PaintCtx* pc, El* el, f32 fontSize);
// Fills the range's rectangles of the given layout.
void PaintHighlightWash(PaintCtx* pc, const El* el, TextLayout* layout, int start, int end, Rgba color);
// Highlight washes, glyphs in the highlights' (faded) colours, and their underlines and strikes.
void PaintHighlightedText(PaintCtx* pc, const El* el, TextLayout* layout, Rgba color);
// The element's spans cut by its fades: backgrounds, glyphs and underlines of the pieces.
void PaintTextSpans(PaintCtx* pc, El* el, f32 fontSize, Rgba color);
// A centred dot on every space and an arrow in every tab cell, in the colour.
void PaintTextWhitespaces(PaintCtx* pc, const TextShaping& shape, f32 x, f32 y, Rgba color);
// The extension record's strike spans, cut by the fades.
void PaintTextStrikes(PaintCtx* pc, const El* el, TextLayout* layout, const TextFade* fades, int fadeCount);
// A bar across one glyph rectangle at 0.65 of the baseline.
void PaintGlyphStrike(PaintCtx* pc, f32 originX, f32 originY, const Bounds& rect, f32 baseline, f32 thickness,
                      Rgba color);
// The caret and the extra carets.
void PaintCaret(PaintCtx* pc, El* el, f32 fontSize);
// The caret an empty input puts on its frame element: at the content box's start, one input line
// high, centred in the frame like the placeholder beside it.
void PaintFrameCaret(PaintCtx* pc, El* el);
// One caret snapped to device pixels, at least one device pixel wide; with writeOutputs the
// bound input state and the caret outputs learn where it is.
void PaintCaretAt(PaintCtx* pc, El* el, f32 fontSize, int offset, bool affinity, bool writeOutputs);

// Gathers the line spans of a line-clamped subtree; bottom starts at the element's bottom and
// becomes the lowest bottom edge of the in-flow descendants when that lies lower.
void LineClampCollect(El* el, base::Vec<LineSpan>* spans, f32* bottom);

}  // namespace vorn
