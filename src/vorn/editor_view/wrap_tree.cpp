// The wrap tree: an AVL tree with implicit keys (a node's line index is the count of lines
// before it in order). Every change recomputes the aggregates on the path back to the root, so
// lines, rows_total, height and valid_all always describe the whole subtree.

#include "vorn/editor_view/wrap_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/platform.h"

namespace vorn {

namespace {

int H(const InputWrapNode* n) { return n ? n->height : 0; }
int Lines(const InputWrapNode* n) { return n ? n->lines : 0; }
int Rows(const InputWrapNode* n) { return n ? n->rows_total : 0; }

// Intersects in place. Ranges with no common width leave lo above hi: 100 to 200 narrowed by 250
// to 300 gives lo 250, hi 200.
void Narrow(WidthRange* r, const InputWrapNode* child) {
  if (!child) return;
  r->lo = std::max(r->lo, child->valid_all.lo);
  r->hi = std::min(r->hi, child->valid_all.hi);
}

// Reads the aggregates of the direct children only, so both children must be up to date before
// their parent is updated.
void Update(InputWrapNode* n) {
  n->height = 1 + std::max(H(n->left), H(n->right));
  n->lines = Lines(n->left) + 1 + Lines(n->right);
  n->rows_total = Rows(n->left) + n->row_count + Rows(n->right);
  n->valid_all = n->valid;
  Narrow(&n->valid_all, n->left);
  Narrow(&n->valid_all, n->right);
}

// The rows of every line that is one row: most lines of a text share it instead of owning a heap
// copy of {0}. Never written.
int gOneRow[1] = {0};

// The shared row array is static and must never reach free(). A node inside the block was not
// allocated on its own, so only its rows are released here; the block itself goes in Clear. With a
// null tree every node is taken as singly allocated.
void FreeNode(const InputWrapTree* tree, InputWrapNode* n) {
  if (n->rows != gOneRow) std::free(n->rows);
  n->rows = nullptr;
  bool inBlock = tree && tree->block && n >= tree->block && n < tree->block + tree->block_count;
  if (!inBlock) delete n;
}

// Links nodes[lo, hi) in line order into a balanced subtree.
InputWrapNode* BuildBalanced(InputWrapNode* nodes, int lo, int hi) {
  if (lo >= hi) return nullptr;
  // The halves differ by at most one node, so the result meets the AVL height rule without
  // rotations. For four nodes mid is 2: nodes 0 and 1 go left, node 3 goes right.
  int mid = lo + (hi - lo) / 2;
  InputWrapNode* n = &nodes[mid];
  n->left = BuildBalanced(nodes, lo, mid);
  n->right = BuildBalanced(nodes, mid + 1, hi);
  Update(n);
  return n;
}

}  // namespace

// Needs a right child. Line order is kept: the subtree that moves across holds the lines between n
// and r. The caller must store the returned node in place of n.
InputWrapNode* WrapRotateLeft(InputWrapNode* n) {
  InputWrapNode* r = n->right;
  n->right = r->left;
  r->left = n;
  // n is now a child of r, so its aggregates have to be ready before those of r are computed.
  Update(n);
  Update(r);
  return r;
}

InputWrapNode* WrapRotateRight(InputWrapNode* n) {
  InputWrapNode* l = n->left;
  n->left = l->right;
  l->right = n;
  Update(n);
  Update(l);
  return l;
}

InputWrapNode* WrapBalance(InputWrapNode* n) {
  Update(n);
  if (H(n->left) > H(n->right) + 1) {
    // When the inner grandchild is the taller one, a single rotation would only move the excess
    // height to the other side, so the child is rotated outward first.
    if (H(n->left->right) > H(n->left->left)) n->left = WrapRotateLeft(n->left);
    return WrapRotateRight(n);
  }
  if (H(n->right) > H(n->left) + 1) {
    if (H(n->right->left) > H(n->right->right)) n->right = WrapRotateRight(n->right);
    return WrapRotateLeft(n);
  }
  return n;
}

InputWrapNode* WrapInsert(InputWrapNode* n, int i, InputWrapNode* fresh) {
  if (!n) {
    fresh->left = fresh->right = nullptr;
    Update(fresh);
    return fresh;
  }
  int l = Lines(n->left);
  // An equal index goes left, so the new line lands before the line that held i. With 3 lines on
  // the left, i = 5 becomes 5 - 3 - 1 = 1 in the right subtree.
  if (i <= l) n->left = WrapInsert(n->left, i, fresh);
  else n->right = WrapInsert(n->right, i - l - 1, fresh);
  return WrapBalance(n);
}

InputWrapNode* WrapRemove(const InputWrapTree* tree, InputWrapNode* n, int i) {
  int l = Lines(n->left);
  if (i < l) {
    n->left = WrapRemove(tree, n->left, i);
  } else if (i > l) {
    n->right = WrapRemove(tree, n->right, i - l - 1);
  } else if (!n->left || !n->right) {
    InputWrapNode* child = n->left ? n->left : n->right;
    FreeNode(tree, n);
    return child;
  } else {
    InputWrapNode* m = n->right;
    while (m->left) m = m->left;
    std::swap(n->rows, m->rows);
    std::swap(n->row_count, m->row_count);
    std::swap(n->indent_x, m->indent_x);
    std::swap(n->valid, m->valid);
    n->right = WrapRemove(tree, n->right, 0);
  }
  return WrapBalance(n);
}

void WrapClear(const InputWrapTree* tree, InputWrapNode* n) {
  // Iterative in the left spine, recursive only into right subtrees: the depth stays O(log n).
  while (n) {
    WrapClear(tree, n->right);
    // Read before FreeNode, which may delete n.
    InputWrapNode* left = n->left;
    FreeNode(tree, n);
    n = left;
  }
}

InputWrapNode* WrapNodeBlockNew(int n) {
  if (n <= 0 || size_t(n) > SIZE_MAX / sizeof(InputWrapNode)) return nullptr;
  auto* block = static_cast<InputWrapNode*>(base::PlatHeapAllocLarge(sizeof(InputWrapNode) * size_t(n)));
  if (!block) return nullptr;
  for (int i = 0; i < n; i++) new (block + i) InputWrapNode();
  return block;
}

int NextStaleWrapLine(const InputWrapNode* n, int from, int base, float width) {
  while (n && from < base + n->lines) {
    // One test settles a whole subtree. Ending with -1 is right even after steps to the right,
    // because everything passed by then was either before from or still valid.
    if (n->valid_all.Contains(width)) return -1;
    int index = base + Lines(n->left);
    if (from < index) {
      int found = NextStaleWrapLine(n->left, from, base, width);
      if (found >= 0) return found;
    }
    if (index < from || n->valid.Contains(width)) {
      base = index + 1;
      n = n->right;
      continue;
    }
    return index;
  }
  return -1;
}

void InputWrapTree::Clear() {
  // The nodes go first: FreeNode needs block and block_count to tell block nodes from single ones,
  // and the walk still reads nodes inside the block.
  WrapClear(this, root);
  root = nullptr;
  std::free(block);
  block = nullptr;
  block_count = 0;
}

int InputWrapTree::LineCount() const { return Lines(root); }
int InputWrapTree::RowCount() const { return Rows(root); }
int InputWrapTree::Height() const { return H(root); }

InputWrapNode* InputWrapTree::Line(int i) const {
  if (i < 0 || i >= LineCount()) return nullptr;
  InputWrapNode* n = root;
  while (n) {
    int l = Lines(n->left);
    if (i == l) return n;
    if (i < l) {
      n = n->left;
    } else {
      i -= l + 1;
      n = n->right;
    }
  }
  return nullptr;
}

int InputWrapTree::RowsAbove(int i) const {
  if (i <= 0) return 0;
  if (i >= LineCount()) return RowCount();
  int rows = 0;
  for (InputWrapNode* n = root; n;) {
    int l = Lines(n->left);
    if (i <= l) {
      n = n->left;
    } else {
      // Going right passes the left subtree and this line, so both are added. With 3 lines on the
      // left and i = 5, their rows count and the search goes on with i = 1.
      rows += Rows(n->left) + n->row_count;
      i -= l + 1;
      n = n->right;
    }
  }
  return rows;
}

int InputWrapTree::LineAtRow(int r) const {
  if (!root) return 0;
  r = std::clamp(r, 0, RowCount() - 1);
  int base = 0;
  for (InputWrapNode* n = root; n;) {
    int above = Rows(n->left);
    if (r < above) {
      n = n->left;
      continue;
    }
    // With 4 rows on the left and 3 here, r = 5 belongs to this line, while r = 8 goes on to the
    // right as row 1.
    if (r < above + n->row_count) return base + Lines(n->left);
    r -= above + n->row_count;
    base += Lines(n->left) + 1;
    n = n->right;
  }
  return std::max(LineCount() - 1, 0);
}

// An empty tree has no line to rewrap, so every width suits it.
bool InputWrapTree::ContainsWidth(float x) const { return !root || root->valid_all.Contains(x); }

bool InputWrapTree::InitNode(InputWrapNode* node, const int* rows, int count, float indent_x, WidthRange valid) {
  count = std::max(count, 0);
  bool one = count == 1 && rows[0] == 0;
  int* copy = count > 0 && !one ? static_cast<int*>(std::malloc(sizeof(int) * size_t(count))) : nullptr;
  // Tells a failed allocation from the cases that need no copy; the node is still untouched at
  // this point.
  if (count > 0 && !one && !copy) return false;
  if (copy) std::memcpy(copy, rows, sizeof(int) * size_t(count));
  node->rows = one ? gOneRow : copy;
  node->row_count = count;
  node->indent_x = indent_x;
  node->valid = valid;
  return true;
}

InputWrapNode* InputWrapTree::Insert(int i, const int* rows, int count, float indent_x, WidthRange valid) {
  auto* fresh = new (std::nothrow) InputWrapNode;
  if (!fresh) return nullptr;
  if (!InitNode(fresh, rows, count, indent_x, valid)) {
    delete fresh;
    return nullptr;
  }
  root = WrapInsert(root, std::clamp(i, 0, LineCount()), fresh);
  return root;
}

void InputWrapTree::BuildFrom(InputWrapNode* nodes, int count) {
  // Frees the previous block, so nodes must not be the block the tree already holds.
  Clear();
  block = nodes;
  block_count = nodes ? std::max(count, 0) : 0;
  root = BuildBalanced(nodes, 0, block_count);
}

void InputWrapTree::Remove(int i, int n) {
  if (i < 0 || i >= LineCount()) return;
  n = std::min(n, LineCount() - i);
  // The index stays at i because each removal moves the following lines down by one.
  for (int k = 0; k < n; k++) root = WrapRemove(this, root, i);
}

}  // namespace vorn
