// Block layout: block and flow-root containers in normal flow. Until the block-flow algorithm
// (margin collapsing, floats, clearance) is built, a block container is sized like a leaf from
// its own style (padding, border, size styles) and its children are not laid out.
#include "vorn/layout/layout.h"

namespace taffy {

LayoutOutput ComputeBlockLayout(TaffyTree* tree, NodeId node, const LayoutInput& input,
                                BlockContext* block) {
  return ComputeLeafLayout(input, tree->GetStyle(node), tree->calc, nullptr, nullptr);
}

}  // namespace taffy
