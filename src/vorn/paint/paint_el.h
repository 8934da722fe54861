#pragma once
// The paint pass's entry point as the frame driver calls it.

namespace vorn {

struct PaintCtx;
struct El;

// Paints the tree into the context. Each element's pre-paint hook runs once its box is laid
// out and before its children are painted; its after-paint hook runs after them.
void PaintEl(PaintCtx* pc, El* root);

}  // namespace vorn
