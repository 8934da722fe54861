// Look-ups over what the last frame painted: the text input under a point and the text hit
// under a point. Lists are searched from the last painted entry, so the topmost wins. Text
// hits carry no laid-out text yet, so a point maps to no byte offset until text layout records
// its runs there.

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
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

TextHit* TextHitFind(PaintCtx* pc, f32 x, f32 y, u32 scope, base::PointF* local) {
  if (!pc) return nullptr;
  for (int i = pc->textHits.len - 1; i >= 0; i--) {
    TextHit* hit = &pc->textHits[i];
    if ((scope != 0 && hit->scope != scope) || !Contains(hit->bounds, x, y)) continue;
    if (local) *local = base::PointF{x - hit->bounds.x, y - hit->bounds.y};
    return hit;
  }
  return nullptr;
}

int TextHitLocal(PaintCtx*, const TextHit*, base::PointF) { return -1; }

}  // namespace vorn
