#pragma once
// The line-number column of an editor gutter: the digit count rule, the column's width (sized for
// the widest digit of the numbers' font), the baseline of a digit, and the text element of one
// number. A style's gutter callbacks replace the measure and the renderer (editor_style.h).

#include "vorn/base/types.h"
#include "vorn/editor_view/editor_style.h"

namespace vorn {

struct Ctx;
struct El;

// Decimal digits of n (below 10, negatives included, is 1), clamped to [3, 9].
i32 InputLineNumberLen(i64 n);
// The number shown for line n: at most 999999999.
i32 InputDisplayedLineNumber(i64 n);
// The column width for that many digits: the widest of "0" to "9" (7 points when they measure
// nothing) times the digits; 0 for no digits.
f32 InputMeasureLineNumberLane(Ctx* ctx, int digits, f32 fontSize, u16 fontBits);
// The baseline offset of "0" at that size in a line of that height; 0 without a window whose
// paint context can shape.
f32 InputLineNumberBaseline(Ctx* ctx, f32 fontSize, u16 fontBits, f32 lineHeight);
// The text element of number n in the layout's font, with its paint offset.
El* InputRenderLineNumber(Ctx* ctx, i32 n, Rgba color, const EditorLineNumberLayout& layout, f32 lineHeight);
// The font word of the numbers: the state's, with the style's monospace flag and family merged in.
u16 InputLineNumberFontBits(u16 stateBits, const InputEditorStyle& style);

}  // namespace vorn
