#pragma once
// Marks along a long stretch of an input's text laid on one line: the x at which the summed walk
// of the stretch (tabs to their stops, runs between tabs shaped in pieces) stands at a byte offset
// every 16 KiB or so, so that a position, a hit or the stretches around the view are found by
// walking from the nearest mark instead of from the stretch's start. The text layer keeps them
// through edits (marks before an edit stay, marks after it keep their place and wait to be
// checked); the text view lays and reads them (vorn/editor_view/line_positions.h).

#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct LineRulerMark {
  i32 at = 0;           // byte offset from the stretch's start, between two steps of the walk
  u8 tabFreeAfter = 0;  // no tab lies between this mark and the next: widths after it add
  f64 x = 0;
};

struct LineRuler {
  i32 start = -1, len = 0;  // the stretch of the text; start -1: unused
  f32 size = 0;             // the font and tab stop distance it is measured in
  u16 bits = 0;
  f64 stop = 0;
  base::Vec<LineRulerMark> marks;  // ascending; marks[0] is {0, x 0} once laid
  u8 complete = 0;                 // the last mark stands at the stretch's end
  // Bytes [dirtyFrom, dirtyTo) were edited since the marks were checked (dirtyFrom -1: none):
  // marks up to dirtyFrom hold, marks after dirtyTo keep their offsets but not yet their x.
  i32 dirtyFrom = -1, dirtyTo = -1;
  u64 used = 0;
};

// Rulers an input keeps at once: the long lines a frame shows and measures.
constexpr int kLineRulers = 4;

// Keeps the rulers through a splice of bytes [start, end) replaced by `inserted` bytes: a ruler
// before it moves, one it lies inside is marked edited there, one it cuts across is dropped.
void LineRulersSplice(LineRuler* rulers, int count, int start, int end, int inserted);
void LineRulerReset(LineRuler* ruler);

}  // namespace vorn
