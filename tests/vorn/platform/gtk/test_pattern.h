// The test pattern of the window tests, painted through the paint backend: a white page, three
// 120 x 80 boxes (red at (40, 40), green at (200, 40), blue at (360, 40)) and "Hello" in
// DejaVu Sans at 40 points with its top at (40, 200), in black.
#pragma once

namespace vorn {

struct PaintCtx;
struct El;

void PaintTestPattern(PaintCtx* pc, El* el, void* frames);

}  // namespace vorn
