#pragma once
// Shaped, line-broken text: `TextLayout` holds one text's lines broken for a wrap width,
// their widths and alignment offsets, the line height and baseline, and answers the geometric
// questions about it (caret points, range rectangles, the offset under a point, glyph boxes,
// cluster widths). Layouts are reference-counted and shared by the measurement cache, the
// scene and callers. Every offset in these interfaces is a UTF-8 byte offset of the text the
// layout was shaped from; invalid bytes are shaped as U+FFFD each and mapped back.
//
// The text layer owns font lookup (font_for.h, the font cache of paint_app.h), measurement,
// shaped layouts, line breaking, text inputs and the window-wide selection. It calls the
// foundation, the runtime and the elements (src/layers.txt). The runtime reaches it through
// runtime_services.h, the element builder through elements_services.h.
//   MeasureText / TextMeasLayout (text_measure.cpp, cached per window) ── TextLayout (Pango)
//     ── FontFor (font_for_pango.cpp) ── the application's font cache

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"  // TextFontRange

namespace vorn {

struct PaintCtx;

enum TextAlign : u8 { kTextAlignLeft = 0, kTextAlignCenter = 1, kTextAlignRight = 2 };

struct TextFontRanges {
  const TextFontRange* ranges = nullptr;
  int count = 0;
};

// One character's box (from `TextGlyphBoxes`), offsets in UTF-8 bytes.
struct TextGlyphBox {
  int start = 0, end = 0;
  int row = 0;
  f32 x0 = 0, x1 = 0, y = 0, height = 0;
};

// One visual line. `plat` is the backend's line object (a PangoLayoutLine, see
// text_layout_pango.h); start and len are its byte range in the original text.
struct TextLine {
  void* plat = nullptr;
  int para = 0;  // index of its paragraph
  int start = 0, len = 0;
  int shapedStart = 0;  // the line's start inside its paragraph's shaped text
  int shapedLen = 0;
  f32 width = 0;     // typographic width
  f32 x = 0;         // alignment offset
  f32 platX = 0;     // where the backend's own alignment put the line inside its paragraph
  bool rtl = false;  // holds right-to-left runs: caret points come from the line itself
};

struct TextParagraph {
  void* plat = nullptr;  // the backend's paragraph layout (a PangoLayout), owned
  int shapedStart = 0;   // byte offset of the paragraph in the shaped text
};

struct TextLayout {
  u32 textLen = 0;
  u64 generation = 0;
  // What recording a text into the scene reads (its box and a reference) shares the first
  // cache line: a frame of many texts takes one miss per layout, not two.
  int refCount = 1;
  f32 width = 0;
  f32 height = 0;
  f32 baseline = 0;
  f32 lineHeight = 0;
  TextParagraph* paras = nullptr;
  int paraCount = 0;
  TextLine* lines = nullptr;
  int lineCount = 0;
  f32 maxLineWidth = 0;
  u8 strike = 0;
  f32 strikeOffset = 0;
  f32 strikeThickness = 1;
  // Offset maps, present only when the text held invalid UTF-8: original byte -> shaped byte
  // (textLen + 1 entries) and shaped byte -> original byte (shapedLen + 1 entries).
  int* origToShaped = nullptr;
  int* shapedToOrig = nullptr;
  int shapedLen = 0;
};

// --- Creation and lifetime ---
TextLayout* TextLayoutShape(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style,
                            f32 lineHeightFactor, base::SizeF* outSize, TextAlign align);
TextLayout* TextLayoutNew(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style,
                          f32 lineHeightFactor, base::SizeF* outSize, TextAlign align);
void TextLayoutAddRef(TextLayout* layout);
void TextLayoutRelease(TextLayout* layout);
void TextLayoutDestroy(TextLayout* layout);
u64 TextLayoutGeneration(const TextLayout* layout);
u32 TextLayoutTextLen(const TextLayout* layout);
base::SizeF TextLayoutSize(const TextLayout* layout);
f32 TextLayoutBaseline(const TextLayout* layout);

// The size of a text wrapped at a width narrower than any of its characters, read from its
// unwrapped layout and piece widths cached per font; false when the text is not one run of
// plain characters in a script shaped alike alone and in context, or when a piece would fit the
// width (the shaper must then break it itself).
bool TextLayoutNarrowSize(PaintCtx* ctx, const TextLayout* unwrapped, f32 wrapWidth, base::SizeF* out);
// Whether an unwrapped layout stays the same wrapped at wrapWidth: every paragraph one left-to-
// right line no wider than the width, as the shaper compares them.
bool TextLayoutFitsUnwrapped(const TextLayout* unwrapped, f32 wrapWidth);

// The line-height factor used when the given one is 0 or less (the golden ratio).
constexpr f32 kTextLineHeightDefault = 1.618034f;
f32 TextLineHeightOf(f32 size, f32 factor);

// --- Lines, for painting: line i's top is i × lineHeight, its baseline top + baseline ---
int TextLayoutLineCount(const TextLayout* layout);
const TextLine* TextLayoutLineAt(const TextLayout* layout, int index);

// --- Queries (the text passed must be the one the layout was shaped from) ---
bool TextLayoutCaretPoint(TextLayout* layout, base::Str text, int offset, bool upstream, f32* x, f32* y, f32* h);
bool TextLayoutPointAt(TextLayout* layout, base::Str text, bool wrap, int offset, f32* x, f32* y, f32* h,
                       bool upstream);
int TextLayoutRangeRects(TextLayout* layout, base::Str text, int start, int end, Bounds* out, int capacity);
int TextLayoutHitPoint(TextLayout* layout, base::Str text, f32 x, f32 y);
int TextGlyphBoxes(TextLayout* layout, base::Str text, base::Vec<TextGlyphBox>* out);
int TextRangeBoxes(const TextGlyphBox* boxes, int count, int start, int end, base::Vec<TextGlyphBox>* out);
bool TextLayoutRangeClusterWidths(TextLayout* layout, base::Str text, f32* out);
// Widths of the clusters of a one-line layout from its glyph runs, at each cluster's first byte.
bool TextLayoutClusterWidths(TextLayout* layout, base::Str text, f32* out);

// --- Queries that shape through the measurement cache ---
bool TextPointAt(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, int offset, f32* x, f32* y, f32* h,
                 u16 style, f32 lineHeightFactor, bool upstream);
int TextIndexAt(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, f32 x, f32 y, u16 style,
                f32 lineHeightFactor, TextAlign align);

// --- Utilities ---
int Utf8OffsetToUtf16(base::Str text, int offset);
int Utf16OffsetToUtf8(base::Str text, int offset16);
// The same between byte offsets and code-point (character) offsets, as GLib and input methods
// count them: a malformed or truncated sequence counts as one byte and one character; offsets
// are clamped to the text.
int Utf8OffsetToCodepoints(base::Str text, int offset);
int CodepointOffsetToUtf8(base::Str text, int codepoints);
int TextNextGraphemeBoundary(base::Str text, int offset);
// 0 left to right, 1 right to left, 5 none.
int FirstStrongBidi(base::Str text);
base::SizeF InlineImageExtent(base::SizeF natural, f32 fontSize, f32 maxWidth);
f32 TextAlignedRowLeft(TextAlign align, f32 available, f32 rowWidth);

}  // namespace vorn
