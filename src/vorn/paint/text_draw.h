#pragma once
// Drawing shaped text through the canvas: recorded into the retained scene while it records (the
// scene keeps its own reference to the layout), drawn at once through the paint backend
// otherwise. Painters call these rather than the backend, so their text lands in paint order.
// Besides whole layouts: coloured spans (clipped pieces when drawing at once), straight and wavy
// underlines, range washes, fading of ranges, whitespace marks and indent-guide positions.
//
//   DrawTextAt / DrawTextBaseline ── TextMeasLayout ── TextLayoutDraw ── scene::RecTextDraw | backend
//   TextLayoutDrawSpans ── scene::RecTextDrawSpans | clipped pieces of TextLayoutDraw

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/text/text_layout.h"

namespace base {
struct Arena;
}

namespace vorn {

struct PaintCtx;
struct TextLayout;

// How a text is shaped again by the range painters: the values every call of one text shares.
struct TextShaping {
  base::Str text;
  f32 fontSize = 14;
  f32 wrapWidth = 0;
  bool wrap = false;
  u16 style = 0;  // text style word
  f32 lineHeight = 0;
  TextAlign align = kTextAlignLeft;
  TextFontRanges ranges;
};

// The text shaped from the measurement cache, one reference for the caller; null for no text.
TextLayout* TextShapingLayout(PaintCtx* ctx, const TextShaping& shape);

// The text laid out from the measurement cache at (x, y). The wrap width: with wrapping the
// explicit one when 0 or more, else the box width (not below 0); without, the box width when
// truncating with a positive box width, else 0. Truncating records that width as the clip width.
void DrawTextAt(PaintCtx* ctx, base::Str text, f32 x, f32 y, f32 boxWidth, f32 size, Rgba color, bool truncate,
                bool wrap, f32 wrapWidth, u16 style, f32 lineHeight);

// --- Spans (sorted by start, not overlapping) ---

// The layout with the spans' colours over the base colour: one span primitive while recording,
// else each piece (gaps in the base colour) drawn whole under a clip to its range rectangles.
void TextLayoutDrawSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba base,
                         const TextSpan* spans, int count);
// The recording half only: false (nothing drawn) when not recording or the record fails.
bool PaintTextLayoutSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba base,
                          const TextSpan* spans, int count);

// --- Decorations and ranges (rectangles moved by (x, y); at most 32 per range) ---

// A straight bar, or a wavy run 1.5 thicknesses lower, one baseline + 1 below each rectangle's top.
void PaintTextUnderline(PaintCtx* ctx, const TextShaping& shape, f32 x, f32 y, int start, int end, Rgba color,
                        bool wavy, f32 thickness);
// A sine polyline from (x, y) over the width, one point per unit, stroked at the thickness.
void PaintWavyRun(PaintCtx* ctx, f32 x, f32 y, f32 width, Rgba color, f32 thickness);
// Fills the range's line rectangles (the pair is ordered).
void PaintTextRange(PaintCtx* ctx, const TextShaping& shape, f32 x, f32 y, int start, int end, Rgba color);
// Fills the range's glyph boxes merged per row, so a selection follows the glyphs.
void PaintTextRangeBoxes(PaintCtx* ctx, const TextShaping& shape, f32 x, f32 y, int start, int end, Rgba color);

constexpr int kTextRangeRectsLocal = 32;
// Every rectangle of the range: the caller's 32 when they suffice, else a larger array of the
// thread's temp arena (doubled while full; a failed allocation keeps the last array).
Bounds* TextRangeRectsFull(TextLayout* layout, base::Str text, int start, int end,
                           Bounds (&local)[kTextRangeRectsLocal], int* count);

// --- Fades ---

// Alpha x (1 - amount) rounded half up; the amount is clamped to [0, 1], a negative one keeps the colour.
Rgba TextFadeColor(Rgba color, f32 amount);
// Cuts the spans at every span and fade boundary and fades each piece's colours; pieces covered by
// neither are dropped, pieces of no span take the base colour. Without an arena or fades, or when
// the output cannot be allocated, *out is the input and the input count is returned.
int TextFadeSpans(base::Arena* arena, int textLen, Rgba base, const TextSpan* spans, int count, const TextFade* fades,
                  int fadeCount, const TextSpan** out);

// --- Whitespace marks and indent guides ---

struct WhitespaceMark {
  int offset = 0;
  f32 x = 0, y = 0;
  f32 lineHeight = 0;
  f32 tabWidth = 0;  // 0 for a space
  bool tab = false;
};
// The rectangle of byte range [i, i + 1), false for none.
using WhitespaceRectFn = bool (*)(void* user, int start, int end, Bounds* out);
using WhitespaceMarkFn = void (*)(void* user, const WhitespaceMark& mark);
// One mark per space or tab with a rectangle; the number of marks.
int WhitespaceMarksVisit(base::Str text, f32 markSize, WhitespaceRectFn rect, WhitespaceMarkFn mark, void* user);
// The x of each tab stop below the leading column count; 0 when any count is 0 or less.
int IndentGuideXs(f32 levelWidth, int leadingColumns, int tabSize, f32* out, int capacity);

// The layout at (x, y); the clip flag keeps its glyphs to the clip width.
void TextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth);
// One unwrapped line whose first baseline lies at y; style is the text style word.
void DrawTextBaseline(PaintCtx* ctx, base::Str text, f32 x, f32 y, f32 size, Rgba color, u16 style);

}  // namespace vorn
