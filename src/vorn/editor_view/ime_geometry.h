#pragma once
// What the platform's text-input bridge asks of the focused input while an input method composes:
// where a range of the text lies on screen (for the candidate window) and which character lies
// under a window point. Both answer from the last painted frame, the first falling back to an
// estimate when the caret's line was never painted. Text positions are UTF-8 byte offsets here,
// except the answer of InputCharacterIndexForPoint, which is the UTF-16 index input methods count.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/editor_view/wrap_rows.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;
struct PaintCtx;
struct Window;

// The rectangle of a byte range for an input method's candidate window: at the caret point of its
// start, as wide as the range when its end lies on the same row (at least 1), else 1 wide, one
// line high. Without a caret point for the start, a range that starts at the caret is placed
// where the caret is estimated to be, unless a current frame painted the text and could not
// place it. False for a null argument or a line height that is not positive.
bool InputImeCandidateBounds(const InputState* state, Window* window, Selection range, Bounds* out);
// The UTF-16 index of the character under a window point (the start of its grapheme cluster),
// or -1 when the point is outside the input, beyond a row's text, or nothing current was painted.
// A masked input answers the index of the real character under the bullet.
int InputCharacterIndexForPoint(const InputState* state, Window* window, base::PointF point);
// The byte offset within the line of the character under x on one row (span relative to the
// line, x from the row's text origin), or -1 when x lies on no character of the row.
int InputCharacterInVisualRow(PaintCtx* paint, const InputState* state, base::Str line, WrapRowSpan span, f32 x);
// The rectangle spanned by the caret points of a range's ends, one line high at the lower one.
bool InputRangeToBounds(const InputState* state, Window* window, Selection range, Bounds* out);
// The state's text origin x; false while it is unknown (nothing painted yet).
bool InputTextOriginOffset(const InputState* state, f32* out);

}  // namespace vorn
