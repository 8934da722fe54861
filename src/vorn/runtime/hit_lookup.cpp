// Look-ups over what the last frame painted: the text input, the hit rectangle, the drop target
// and the table cell under a point. Lists are searched from the last painted entry, so the
// topmost wins. Text hits are looked up by painting (vorn/paint/text_hit.h), which can shape text.

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool Contains(const Bounds& b, f32 x, f32 y) { return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h; }

}  // namespace

InputState* InputAtPosition(PaintCtx* pc, f32 x, f32 y) {
  if (!pc) return nullptr;
  for (int i = pc->paintedInputs.len - 1; i >= 0; i--) {
    InputState* input = pc->paintedInputs[i];
    if (input && Contains(input->screenBounds, x, y)) return input;
  }
  return nullptr;
}

HitRect* HitTestRect(PaintCtx* pc, f32 x, f32 y) {
  int i = HitTopmostAt(pc, x, y);
  return i >= 0 ? &pc->hits[i] : nullptr;
}

int HitTest(PaintCtx* pc, f32 x, f32 y) {
  HitRect* r = HitTestRect(pc, x, y);
  return r ? r->id : 0;
}

HitRect* HitTestDrop(PaintCtx* pc, f32 x, f32 y, base::Str type) {
  if (!pc || !type.s) return nullptr;
  for (int i = pc->hits.len - 1; i >= 0; i--) {
    HitRect* r = &pc->hits[i];
    bool same = r->dropKind.s && r->dropKind.len == type.len && base::StrEqRest(r->dropKind, type);
    if (same && Contains(r->bounds, x, y)) return r;
  }
  return nullptr;
}

bool TextTableCellAt(PaintCtx* pc, f32 x, f32 y, Bounds* cell) {
  if (!pc) return false;
  for (int i = pc->tableCells.len - 1; i >= 0; i--) {
    if (!Contains(pc->tableCells[i], x, y)) continue;
    if (cell) *cell = pc->tableCells[i];
    return true;
  }
  return false;
}

namespace {
bool HlInside(const Bounds& b, f32 x, f32 y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }
}  // namespace

bool CustomBlockIsSelected(Bounds block, base::PointF a, base::PointF b) {
  if ((a.x == b.x && a.y == b.y) || block.w <= 0 || block.h <= 0) return false;
  bool inA = HlInside(block, a.x, a.y), inB = HlInside(block, b.x, b.y);
  if (inA != inB) return true;
  if (inA) return false;  // the selection lies within the block
  base::PointF top = a.y <= b.y ? a : b, bottom = a.y <= b.y ? b : a;
  f32 blockBottom = block.y + block.h;
  if (top.y > blockBottom || bottom.y < block.y) return false;
  f32 c = block.x + block.w * 0.5f;
  bool topInRows = top.y >= block.y && top.y <= blockBottom;
  bool bottomInRows = bottom.y >= block.y && bottom.y <= blockBottom;
  if (topInRows && bottomInRows) return (c >= top.x && c <= bottom.x) || (c >= bottom.x && c <= top.x);
  if (topInRows) return c >= top.x;
  return bottom.y > blockBottom || c <= bottom.x;
}

}  // namespace vorn
