#pragma once
// Tabs and line breaks as every text view of an input shows them: the indentation unit of a tab
// size, the tab-stop rule (a tab always advances), the width of a text with its tabs expanded,
// fixed-width glyph positions with tabs expanded, and the single-line form of a text that keeps
// every byte offset.
//
// The editor view draws text inputs: it calls the text model (vorn/text), the elements, the
// layout pass, painting and the theme (src/layers.txt).
//   Input::New (input_element.cpp) ── InputRenderBegin ── ShowTabs (shown_tabs.cpp) ── TabNextStop
//     ── AppendTokenPieces (token_chips.cpp) ── InputSingleLinePrepaint (after layout)

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct TabSize {
  i32 size = 4;
  u8 hard_tabs = 0;

  // One indentation level: a tab byte with hard tabs, else `size` spaces (NUL-terminated; heap
  // when the arena is null).
  base::Str ToString(base::Arena* arena) const;
  // Columns of the text's leading spaces and tabs.
  int IndentCount(base::Str text) const;
};

// The next tab stop after x for tab width t (positive): never x itself.
f64 TabNextStop(f64 x, f64 t);

using TabMeasureFn = f32 (*)(void* context, base::Str text);
f32 TabExpandedWidth(base::Str text, f32 t, TabMeasureFn measure, void* context);
// The same summed in double precision from pieces measured in double precision, for lines wider
// than single precision resolves.
using TabMeasureF64Fn = f64 (*)(void* context, base::Str text);
f64 TabExpandedWidthF64(base::Str text, f64 t, TabMeasureF64Fn measure, void* context);

// Positions of the text's code points under fixed widths with tabs expanded to stops of t; true
// when a tab was expanded. Every output is optional; at most `capacity` positions are written.
bool TabExpandGlyphXs(base::Str text, f32 t, f32 glyphWidth, f32 tabGlyphWidth, f32* xs, int capacity, int* count,
                      f32* totalWidth);

// The text with CR, VT, FF, NEL, LS and PS replaced by blanks of the same byte length, so that it
// shapes on one line with unchanged offsets; the text itself when nothing needs replacing (or the
// copy cannot be made). The copy lives in the arena (heap when null).
base::Str TextNoLineBreaks(base::Arena* arena, base::Str text);

}  // namespace vorn
