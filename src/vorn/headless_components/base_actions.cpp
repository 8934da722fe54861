// The "ui" action ids (each hashed once, on first use), index-path element ids and the table-cell
// confinement of drag selections.

#include "vorn/headless_components/base_actions.h"

#include <algorithm>
#include <cstring>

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

// Writes the decimal digits of v at `out` and returns the end. Written out by hand: every row of
// every styled list names itself this way on every frame, and the C library's formatter took as
// long as building the rest of the row.
char* AppendDecimal(char* out, int v) {
  u32 magnitude = v < 0 ? 0u - u32(v) : u32(v);  // INT_MIN too has its magnitude in a u32
  char digits[base::kDecimalRoom];
  char* start = base::DecimalBefore(digits + sizeof digits, magnitude, v < 0);
  size_t n = size_t(digits + sizeof digits - start);
  memcpy(out, start, n);
  return out + n;
}

// The id text in a caller's buffer: 11 characters and three integers of at most 11 each, with
// the commas, the parenthesis and the terminating zero, fit its 64 bytes.
base::Str IndexPathText(IndexPath p, char (&buffer)[64]) {
  static constexpr char kPrefix[] = "index-path(";
  char* at = buffer;
  for (const char* c = kPrefix; *c; c++) *at++ = *c;
  at = AppendDecimal(at, p.section);
  *at++ = ',';
  at = AppendDecimal(at, p.row);
  *at++ = ',';
  at = AppendDecimal(at, p.column);
  *at++ = ')';
  *at = '\0';
  return base::Str(buffer, int(at - buffer));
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
