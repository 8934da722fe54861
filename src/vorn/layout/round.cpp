// Pixel rounding of computed layouts. Edges are rounded in absolute coordinates and sizes are
// the differences of rounded edges, so adjacent boxes stay seamless. Invariants: only
// `finalLayout` is written; out-of-flow boxes are rounded relative to the node hosting them, and
// hidden boxes relative to their parent.
#include <math.h>

#include "vorn/layout/layout.h"

namespace taffy {

namespace {

// Halves round up, negative values included (-0.5 becomes 0).
float R(float v) { return floorf(v + 0.5f); }

struct RoundItem {
  NodeId node;
  float parentX, parentY;  // the parent's unrounded absolute position
  bool hidden;             // display none, or inside such a box
};

Layout RoundOne(const Layout& u, float px, float py) {
  float ax = px + u.location.x;
  float ay = py + u.location.y;
  Layout f;
  f.order = u.order;
  f.location = {R(ax) - R(px), R(ay) - R(py)};
  f.size = {R(ax + u.size.w) - R(ax), R(ay + u.size.h) - R(ay)};
  f.scrollableOverflow = {R(ax + u.scrollableOverflow.left) - R(ax), R(ax + u.scrollableOverflow.right) - R(ax),
                          R(ay + u.scrollableOverflow.top) - R(ay), R(ay + u.scrollableOverflow.bottom) - R(ay)};
  f.scrollbarSize = {R(u.scrollbarSize.w), R(u.scrollbarSize.h)};
  float right = ax + u.size.w;
  float bottom = ay + u.size.h;
  f.border = {R(ax + u.border.left) - R(ax), R(right) - R(right - u.border.right), R(ay + u.border.top) - R(ay),
              R(bottom) - R(bottom - u.border.bottom)};
  f.padding = {R(ax + u.padding.left) - R(ax), R(right) - R(right - u.padding.right), R(ay + u.padding.top) - R(ay),
               R(bottom) - R(bottom - u.padding.bottom)};
  f.margin = u.margin;
  return f;
}

}  // namespace

// An explicit stack keeps deep trees off the call stack; the visit budget (in-flow plus hoisted
// visits, at most two per slot in a well-formed tree) ends the walk on a cyclic child list.
void RoundLayoutInner(TaffyTree* tree, NodeId node, float parentX, float parentY) {
  base::Vec<RoundItem> stack;
  if (!stack.Append({node, parentX, parentY, false})) return;
  int64_t budget = 2 * (int64_t)tree->nodes.len;
  while (stack.len > 0 && budget-- > 0) {
    RoundItem item = stack[stack.len - 1];
    stack.RemoveAt(stack.len - 1);
    NodeData* rec = tree->Get(item.node);
    if (!rec) continue;
    const Layout& u = rec->unroundedLayout;
    rec->finalLayout = RoundOne(u, item.parentX, item.parentY);
    float ax = item.parentX + u.location.x;
    float ay = item.parentY + u.location.y;
    // Pushed in reverse so that children are visited in order, then the hoisted ones.
    for (int32_t i = rec->cold->hoistedChildren.len - 1; i >= 0; i--) {
      stack.Append({rec->cold->hoistedChildren[i], ax, ay, false});
    }
    // A hidden box is never hoisted, whatever its position: it is reached here, or its final
    // layout would keep what it was before it was hidden.
    for (int32_t i = rec->children.len - 1; i >= 0; i--) {
      const Style& cs = tree->GetStyle(rec->children[i]);
      bool hidden = item.hidden || cs.display == Display::None;
      if (hidden || cs.position == Position::Static || cs.position == Position::Relative) {
        stack.Append({rec->children[i], ax, ay, hidden});
      }
    }
  }
  stack.Free();
}

}  // namespace taffy
