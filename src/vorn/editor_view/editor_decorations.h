#pragma once
// What the text area asks of an input's decorations while it builds: binding the decoration
// owner of a code editor, and the text decorations' styled spans over a byte range. The input
// keeps no decorations yet, so there is no owner to bind and no span to give.

#include "vorn/base/arena.h"
#include "vorn/base/types.h"
#include "vorn/elements/el_records.h"

namespace vorn {

struct Ctx;
struct InputState;

void InputBindDecorationOwner(InputState* state, Ctx* ctx);
// Spans of the text decorations meeting [start, end), at most `capacity` written to `out` (which
// may be null to count); returns the total.
int DecorationsBuildSpans(const InputState* state, int start, int end, TextSpan* out, int capacity);

}  // namespace vorn
