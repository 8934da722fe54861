// The "ui" action ids (each hashed once, on first use), index-path element ids and the table-cell
// confinement of drag selections.

#include "vorn/headless_components/base_actions.h"

#include <algorithm>
#include <cstdio>

#include "vorn/base/hash.h"

namespace vorn {

namespace action {

#define VORN_UI_ACTION(fn, name)          \
  u32 fn() {                              \
    static const u32 id = ActionOf(name); \
    return id;                            \
  }
VORN_UI_ACTION(Confirm, "ui::Confirm")
VORN_UI_ACTION(Cancel, "ui::Cancel")
VORN_UI_ACTION(SelectUp, "ui::SelectUp")
VORN_UI_ACTION(SelectDown, "ui::SelectDown")
VORN_UI_ACTION(SelectLeft, "ui::SelectLeft")
VORN_UI_ACTION(SelectRight, "ui::SelectRight")
VORN_UI_ACTION(SelectFirst, "ui::SelectFirst")
VORN_UI_ACTION(SelectLast, "ui::SelectLast")
VORN_UI_ACTION(SelectPrevColumn, "ui::SelectPrevColumn")
VORN_UI_ACTION(SelectNextColumn, "ui::SelectNextColumn")
VORN_UI_ACTION(SelectPageUp, "ui::SelectPageUp")
VORN_UI_ACTION(SelectPageDown, "ui::SelectPageDown")

}  // namespace action

namespace number_input {
VORN_UI_ACTION(Increment, "number_input::Increment")
VORN_UI_ACTION(Decrement, "number_input::Decrement")
}  // namespace number_input
#undef VORN_UI_ACTION

namespace {

constexpr u32 kLow30 = (1u << 30) - 1;

// The id text in a caller's buffer (room for three 11-character integers); null on failure.
base::Str IndexPathText(IndexPath p, char (&buffer)[64]) {
  int n = std::snprintf(buffer, sizeof buffer, "index-path(%d,%d,%d)", p.section, p.row, p.column);
  if (n < 0 || n >= int(sizeof buffer)) return base::Str();
  return base::Str(buffer, n);
}

bool SameCell(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

base::Str IndexPathIdStr(base::Arena* arena, IndexPath path) {
  char buffer[64];
  base::Str text = IndexPathText(path, buffer);
  if (!text.s) return base::Str();
  return base::StrDup(arena, text);
}

int IndexPathClickId(IndexPath path) {
  char buffer[64];
  base::Str text = IndexPathText(path, buffer);
  if (!text.s) return int(base::kFnv32Offset & kLow30);
  u32 h = base::Fnv1a32(base::kFnv32Offset, text.s, size_t(text.len)) & kLow30;
  return h < 2 ? 1 : int(h);
}

bool ConfineToCell(bool anchorInCell, base::PointF pressPoint, Bounds anchorCell, bool focusInCell, Bounds focusCell,
                   base::PointF anchor, base::PointF focus, base::PointF* outAnchor, base::PointF* outFocus) {
  if (anchorInCell && pressPoint.x == anchor.x && pressPoint.y == anchor.y) {
    if (!focusInCell || !SameCell(anchorCell, focusCell)) return false;
    // min of max, not std::clamp: a cell of negative size must not be undefined behaviour
    focus.x = std::min(std::max(focus.x, anchorCell.x), anchorCell.x + anchorCell.w);
    focus.y = std::min(std::max(focus.y, anchorCell.y), anchorCell.y + anchorCell.h);
  }
  if (outAnchor) *outAnchor = anchor;
  if (outFocus) *outFocus = focus;
  return true;
}

}  // namespace vorn
