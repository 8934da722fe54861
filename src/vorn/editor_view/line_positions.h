#pragma once
// Positions along a long stretch of an input's text laid on one line (a line of a text area
// without soft wrap): the x of a byte offset, the offset at an x, and the stretches to build
// around what is in view, all from one walk of the stretch (tabs to their stops counted from the
// stretch's start, the runs between tabs shaped in pieces of at most 4 KiB) whose x is marked
// every 4 KiB in the input's line rulers (vorn/text/line_ruler.h). A query walks from the mark
// before it, so it shapes the piece it lands in and not the stretch; marks are laid on the first
// walk that passes them and mended after an edit from the mark before it.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/text/text_measure.h"

namespace vorn {

struct InputState;
struct PaintCtx;

// The font a stretch is measured in and the distance between its tab stops (not positive: tabs
// are shaped as characters).
struct LinePosFont {
  f32 size = 0;
  u16 bits = 0;
  f64 stop = 0;
};

// Shorter stretches are shaped whole.
constexpr int kLinePosMin = kTextMeasPieceLen;

// Whether `text` is a stretch of the state's own text long enough to be measured along marks.
bool LinePositionsApply(const InputState* state, base::Str text);
// The input's font and tab stops as its rows measure them, at its font size or the given one.
LinePosFont InputLinePosFont(PaintCtx* pc, const InputState* state, f32 size = 0);
// The x of byte upTo from the stretch's start; -1 when it cannot be measured.
f64 LinePositionX(PaintCtx* pc, const InputState* state, base::Str text, int upTo, LinePosFont font);
// The byte offset at x from the stretch's start: 0 at or left of it, the length past its end, a
// tab's offset anywhere on the tab's span; -1 when it cannot be measured.
int LinePositionIndexAt(PaintCtx* pc, const InputState* state, base::Str text, f64 x, LinePosFont font);
// The stretches covering [from, to) along the stretch, in order and without gaps, at most cap:
// one per piece and one ending after each tab while cap allows (each then begins exactly where
// the walk puts it), neighbours merged when more would be needed; the first begun and the last
// ended near from and to. A range past the end gets one empty stretch at the end. Returns the
// count, -1 when nothing could be measured.
int LinePositionStretches(PaintCtx* pc, const InputState* state, base::Str text, LinePosFont font, f64 from, f64 to,
                          TextMeasChunk* out, int cap);

}  // namespace vorn
