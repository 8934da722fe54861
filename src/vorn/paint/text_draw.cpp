// Text through the canvas's two ways of drawing.

#include "vorn/paint/text_draw.h"

#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"

namespace vorn {

void TextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth) {
  if (!ctx || !layout) return;
  if (CanvasRecording()) {
    scene::RecTextDraw(ctx, layout, x, y, color, clip, clipWidth);
    return;
  }
  PaintBackendTextLayoutDraw(ctx, layout, x, y, color, clip, clipWidth);
}

}  // namespace vorn
