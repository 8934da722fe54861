#pragma once
// The shared confirmation and selection actions of the "ui" namespace, which lists, tables,
// menus and dialogs bind and handle alike, and the element ids of an index path (section, row,
// column) with the drag-selection rule that keeps a selection begun in a table cell inside it.
// The swallowing action vorn::NoAction is the elements' action::NoAction.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/elements/runtime_services.h"

namespace vorn {

namespace action {
u32 Confirm();           // "ui::Confirm"
u32 Cancel();            // "ui::Cancel"
u32 SelectUp();          // "ui::SelectUp"
u32 SelectDown();        // "ui::SelectDown"
u32 SelectLeft();        // "ui::SelectLeft"
u32 SelectRight();       // "ui::SelectRight"
u32 SelectFirst();       // "ui::SelectFirst"
u32 SelectLast();        // "ui::SelectLast"
u32 SelectPrevColumn();  // "ui::SelectPrevColumn"
u32 SelectNextColumn();  // "ui::SelectNextColumn"
u32 SelectPageUp();      // "ui::SelectPageUp"
u32 SelectPageDown();    // "ui::SelectPageDown"
}  // namespace action

// Stepping the focused numeric field or time segment (the time field handles them).
namespace number_input {
u32 Increment();  // "number_input::Increment"
u32 Decrement();  // "number_input::Decrement"
}  // namespace number_input

struct IndexPath {
  i32 section = 0;
  i32 row = 0;
  i32 column = 0;
};

// "index-path(S,R,C)" copied NUL-terminated into the arena (heap when null); null when
// formatting fails.
base::Str IndexPathIdStr(base::Arena* arena, IndexPath path);
// The FNV-1a hash of the same text in 30 bits, at least 1 (18652613 when formatting fails).
int IndexPathClickId(IndexPath path);

// Keeps a drag selection begun in a table cell inside that cell. When the press began in a cell
// at the anchor itself, a focus in another cell (or in none) refuses the drag (false, nothing
// written) and a focus in the same cell is clamped into it; otherwise the focus stays. On true the
// anchor and the (clamped) focus are written to the non-null outputs.
bool ConfineToCell(bool anchorInCell, base::PointF pressPoint, Bounds anchorCell, bool focusInCell, Bounds focusCell,
                   base::PointF anchor, base::PointF focus, base::PointF* outAnchor, base::PointF* outFocus);

}  // namespace vorn
