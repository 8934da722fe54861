#pragma once
// Text questions a painted frame answers: the geometry of one text element (its layout, range
// rectangles, caret point, content box, space width, the line boxes of an inline code chip), and
// for window-wide selection the text hit under a point, the byte offset inside it, its caret, and
// the word, line or container a double or triple click selects. Every lookup walks the frame's
// records from the last registered to the first, so what was painted later wins.
//
//   TextHitFind ── TextHitLocal (re-shaped from the element, or from the hit's own fields)
//   TextMultiClickRangeIn ── TextHitFind ── TextClickWordRangeAt / TextLineRangeAt / container span

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/text_layout.h"

namespace vorn {

struct PaintCtx;
struct El;
struct TextLayout;

// --- One text element ---

// The size text hits and text elements fall back to without a resolved or styled size.
constexpr f32 kTextHitDefaultFontSize = 14;
// The element's font size: resolved, else styled, else the default.
f32 ElTextFontSize(const El* el);
// The element's alignment from its text bits (left when unset).
TextAlign ElTextAlign(const El* el);

// The element's text as painted, one reference for the caller; null for no text.
TextLayout* ElTextLayout(PaintCtx* pc, const El* el);
// The first rectangle of a byte range (of at most 8 computed) in window coordinates; empty for none.
Bounds ElTextRangeBounds(PaintCtx* pc, const El* el, int start, int end);
// The rectangles of a byte range in window coordinates (an inline code chip's moved by its insets).
int ElTextRangeRects(PaintCtx* pc, const El* el, int start, int end, Bounds* out, int capacity);
// The bounds; an inline code chip's inset by padding and border, never below 0 in size.
Bounds ElTextContentBounds(const El* el);
// The width of one space in the element's font.
f32 ElTextSpaceWidth(PaintCtx* pc, const El* el);
// The caret at a byte offset: x, y and height in window coordinates.
Bounds ElTextCaretPoint(PaintCtx* pc, const El* el, int offset, bool upstream);
Bounds MeasureCaretPlace(PaintCtx* pc, const El* el, f32 fontSize, int offset, bool upstream);
// Merges the line rectangles of an inline code chip into one box per row and widens them to the
// chip: the row count, or 0 (rows untouched) when the text takes one row.
int InlineCodeLineBoxes(Bounds* rects, int count, Bounds chip, Bounds text);

// The text hit of an element as the paint pass registers it: box, clip, owner, sources, scope,
// layer and cell filled from the element and the context; the caller sets the text and the
// shaping fields and appends it.
TextHit ElTextHit(PaintCtx* pc, const El* el, int textStart);
// The selection scope of an element painted now: the element's trap id.
int PaintSelectionScope(const PaintCtx* pc, const El* el);
// A hit's text shaped as painted (from its element, or from its own fields), one reference for
// the caller; null for a hit without text.
TextLayout* TextHitLayout(PaintCtx* pc, const TextHit* hit);

// --- Text hits of the last painted frame ---

// TextHitQuery, TextHitFind and TextHitLocal are in runtime_services.h (pointer dispatch uses them).
// The window-wide text index under a point, -1 for none.
int TextHitOffsetAt(PaintCtx* pc, f32 x, f32 y, bool nearest);
int TextHitOffsetIn(PaintCtx* pc, f32 x, f32 y, const TextHitQuery& q, int* hitScope);
// The caret of a byte offset inside a hit: (x, y, 0, height) in window coordinates.
Bounds TextHitCaretBounds(PaintCtx* pc, const TextHit* hit, int offset, bool upstream);
// TextHitCaretPoint is in runtime_services.h (the selection's reflow uses it).

// --- Multiple clicks ---

// What a double (word), triple or later (line, or a whole selection container) click selects,
// as window-wide text indices; false when nothing. ends, when given, receives the left-middle of
// the first and the right-middle of the last hit of a container.
bool TextMultiClickRange(PaintCtx* pc, f32 x, f32 y, int clicks, int* start, int* end);
bool TextMultiClickRangeIn(PaintCtx* pc, f32 x, f32 y, int clicks, int scope, int* start, int* end, int* outScope,
                           base::PointF* ends);
// The run a double click selects: a run of word characters or of whitespace (at most 128 more
// characters each way), else the single character; false for no text or an offset at its end.
bool TextClickWordRangeAt(base::Str text, int offset, int* start, int* end);
// From after the line feed before the offset to the next line feed at or after it.
void TextLineRangeAt(base::Str text, int offset, int* start, int* end);

}  // namespace vorn
