// Flexbox layout. Until the flexbox algorithm is built, a flex container is sized like a leaf
// from its own style (padding, border, size styles) and its children are not laid out.
#include "vorn/layout/layout.h"

namespace taffy {

LayoutOutput ComputeFlexboxLayout(TaffyTree* tree, NodeId node, const LayoutInput& input) {
  return ComputeLeafLayout(input, tree->GetStyle(node), tree->calc, nullptr, nullptr);
}

}  // namespace taffy
