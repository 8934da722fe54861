#pragma once
// Between an input's text and the text elements that show it: tabs expanded into spaces up to
// the next stop with a table from text offsets to shown offsets, styled runs of several sources
// merged into one list, the document runs of one row cut to it, and a row's washes (search
// matches, document colours).

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/el_records.h"

namespace vorn {

struct El;
struct InputEditorStyle;
struct InputState;
struct PaintCtx;

// The style bytes of a run: underline, wavy underline, weight in hundreds (0 unset), font style
// (0 unset). The text painter reads the first two.
constexpr int kSpanUnderline = 0, kSpanWavy = 1, kSpanWeight = 2, kSpanStyle = 3;

struct TabShown {
  base::Str text;
  const i32* map = nullptr;  // null: nothing expanded; else map[o] for o in [0, map_len]
  i32 map_len = 0;
  // The text offset that map[0] stands for: a row of a longer text keeps its table from the
  // row's start while callers keep asking with offsets into the whole text.
  i32 origin = 0;

  // The shown offset of a text offset (below 0 counts as 0, past the end as the end); with a
  // table, offsets count from the origin.
  int Shown(int offset) const;
};

TabShown ShowTabs(base::Arena* arena, PaintCtx* pc, const InputState* state, base::Str text);
// The same for a stretch that stands at x0 along its line: its tabs reach the stops counted from
// the line's start.
TabShown ShowTabsFrom(base::Arena* arena, PaintCtx* pc, const InputState* state, base::Str text, f64 x0);
// What TabSliceWidth measures with: the paint context (may be null) and the font.
struct SliceMeasureContext {
  PaintCtx* pc = nullptr;
  f32 fontSize = 0;
  u16 fontBits = 0;
};
// The shaped width of a piece of text on one line (line breaks shaped as blanks) in the
// context's font (a SliceMeasureContext), or, when it cannot be shaped, 0.6 × the size (8 for a
// size that is not positive) per code point; a byte that starts no complete sequence counts as one.
f32 TabSliceWidth(void* context, base::Str text);

// The width of one line with its tabs at stops tabAdvance apart, measured in the font of the
// paint context without wrapping; the whole line when it holds no tab or the advance is not
// positive. In double precision: a line can be tens of millions of points wide.
struct TabStopMeasureContext {
  f32 tabAdvance = 0;
  PaintCtx* pc = nullptr;
  f32 fontSize = 0;
  u16 fontBits = 0;
};
f64 TabStopLineWidth(void* context, base::Str line);

// An input's font and tab stops as its text views measure them: the size (14 when unset), the
// width of a space (0.6 × the size when it measures nothing) and the stop distance, a tab size
// clamped to 1-255 (2 when unset) spaces wide.
struct InputTabMetrics {
  f32 size;
  u16 bits;
  i64 columns;
  f64 space;
  f64 stop;
};
InputTabMetrics InputTabMetricsOf(PaintCtx* pc, const InputState* state);
// The same in a font size of the caller's (14 when not positive).
InputTabMetrics InputTabMetricsAt(PaintCtx* pc, const InputState* state, f32 size);

// Merges the overlays into the sorted runs (which have room for `capacity`); `scratch` holds
// `capacity` runs. Returns the new run count.
int InputComposeSpans(TextSpan* runs, int runCount, const TextSpan* overlays, int overlayCount, int capacity,
                      TextSpan* scratch);
// Gives the row [rowStart, rowEnd) its part of the runs, as spans or (with weights or styles) as
// highlights. *cursor carries over to the next row of the same frame.
void ApplyInputDocumentSpans(El* el, const TextSpan* runs, int runCount, int rowStart, int rowEnd, const TabShown* tabs,
                             int* cursor);
// The row [rowStart, rowStart + rowLen)'s search-match washes (current one in its own colour) and
// document colours. *matchCursor carries over to the next row of the same frame.
void RowMatchWashes(base::Arena* arena, El* el, const InputEditorStyle& style, const InputState* state, int rowStart,
                    int rowLen, int* matchCursor, const TabShown* tabs);

}  // namespace vorn
