#pragma once
// The language-feature overlays of a text area (inline completion rows, definition link, hover
// anchor, diagnostic underlines). They are not shown yet: the upkeep drops what a disabled or
// read-only input must not offer and otherwise runs a due inline completion request, and no line
// gets completion rows.

namespace vorn {

struct Ctx;
struct InputState;

// Once per build, before the rows.
void EditorOverlaysUpkeep(Ctx* ctx, InputState* state);
// Places the inline completion's rows (none: its extra row count becomes 0).
void EditorOverlaysPlaceCompletion(InputState* state);

}  // namespace vorn
