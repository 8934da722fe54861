// The paint pass's view of the retained scene: element scene contexts keyed by z-index and
// layer, and scroll regions. Everything here acts only while this context's own scene records;
// drawing at once keeps the single order of the walk.

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/paint/scene.h"

namespace vorn {

bool PaintSceneRecording(PaintCtx* pc) { return pc && pc->scene && scene::gActive == pc->scene && scene::Recording(); }

int PaintSceneContextPush(PaintCtx* pc, int key) { return scene::ContextPush(pc, key); }

void PaintSceneContextPop(PaintCtx* pc, int saved) { scene::ContextPop(pc, saved); }

int PaintSceneCurrentContext(PaintCtx* pc) { return scene::CurrentContext(pc); }

void PaintSceneScroll(PaintCtx* pc, Bounds region, f32 dx, f32 dy) {
  scene::RecScroll(pc, region.x, region.y, region.w, region.h, dx, dy);
}

}  // namespace vorn
