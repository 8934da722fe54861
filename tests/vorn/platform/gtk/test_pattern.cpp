// The test pattern (see test_pattern.h); the hook also counts the frames it painted.

#include "test_pattern.h"

#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/text/text_layout.h"

namespace vorn {

// Counts the call through frames, which must point to an int, then paints back to front: the white
// fill covers the whole viewport, so it has to come before the boxes and the text.
void PaintTestPattern(PaintCtx* pc, El*, void* frames) {
  ++*static_cast<int*>(frames);
  CanvasFillRect(pc, 0, 0, pc->viewportW, pc->viewportH, Rgba{255, 255, 255, 255});
  CanvasFillRect(pc, 40, 40, 120, 80, Rgba{255, 0, 0, 255});
  CanvasFillRect(pc, 200, 40, 120, 80, Rgba{0, 255, 0, 255});
  CanvasFillRect(pc, 360, 40, 120, 80, Rgba{0, 0, 255, 255});
  u16 dejaVu = (u16)(FontFamilyIntern(base::Str("DejaVu Sans")) << kTextFamilyShift);
  TextLayout* hello = TextLayoutNew(pc, base::Str("Hello"), 40, 0, false, dejaVu, 0, nullptr, kTextAlignLeft);
  // The counter has already gone up, so a frame painted without the text still counts.
  if (!hello) return;
  TextLayoutDraw(pc, hello, 40, 200, Rgba{0, 0, 0, 255}, false, 0);
  TextLayoutRelease(hello);
}

}  // namespace vorn
