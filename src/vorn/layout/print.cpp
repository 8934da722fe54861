// Debug output of the layout tree: a label per node and an indented dump of final layouts
// through the program log. Invariant: printing stops below depth 32, so a runaway tree cannot
// flood the log or the stack.
#include "vorn/base/fmt.h"
#include "vorn/layout/layout.h"

namespace taffy {

// Deepest level whose children are still printed.
static constexpr int kMaxPrintDepth = 32;

const char* TaffyTree::GetDebugLabel(NodeId node) const {
  NodeData* rec = Get(node);
  if (!rec || rec->style->display == Display::None) return "NONE";
  if (rec->children.len == 0) return "LEAF";
  switch (rec->style->display) {
    case Display::Block:
      return "BLOCK";
    case Display::FlowRoot:
      return "FLOW-ROOT";
    case Display::Grid:
      return "GRID";
    default: {
      FlexDirection d = rec->style->flexDirection;
      bool column = d == FlexDirection::Column || d == FlexDirection::ColumnReverse;
      return column ? "FLEX COL" : "FLEX ROW";
    }
  }
}

void TaffyTree::PrintTree(NodeId root) {
  base::log(base::Str("TREE\n"));
  PrintNode(this, root, false, base::Str(), 0);
}

void PrintNode(TaffyTree* tree, NodeId node, bool sibling, base::Str prefix, int depth) {
  const Layout& l = tree->GetLayout(node);
  const char* branch = sibling ? "├── " : "└── ";
  base::log(base::fmt("%s%s%s [x: %-4g y: %-4g w: %-4g h: %-4g overflow: l:%g r:%g t:%g b:%g", prefix, branch,
                      tree->GetDebugLabel(node), (double)l.location.x, (double)l.location.y, (double)l.size.w,
                      (double)l.size.h, (double)l.scrollableOverflow.left, (double)l.scrollableOverflow.right,
                      (double)l.scrollableOverflow.top, (double)l.scrollableOverflow.bottom));
  base::log(base::fmt(" border: l:%g r:%g t:%g b:%g, padding: l:%g r:%g t:%g b:%g] (%llu)\n", (double)l.border.left,
                      (double)l.border.right, (double)l.border.top, (double)l.border.bottom, (double)l.padding.left,
                      (double)l.padding.right, (double)l.padding.top, (double)l.padding.bottom,
                      (unsigned long long)node));
  if (depth >= kMaxPrintDepth) return;
  base::Str childPrefix = base::fmt("%s%s", prefix, sibling ? "│   " : "    ");
  int count = tree->ChildCount(node);
  for (int i = 0; i < count; i++) {
    PrintNode(tree, tree->ChildAtIndex(node, i), i < count - 1, childPrefix, depth + 1);
  }
}

}  // namespace taffy
