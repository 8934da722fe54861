#pragma once
// The soft-wrap rows of every buffer line in a height-balanced tree keyed by position: each node
// is one line with its row starts, each subtree knows its line count, row total and the
// intersection of its lines' valid width ranges, so rows above a line, the line of a row and the
// next line a new width invalidates are all O(log n).

#include "vorn/base/types.h"
#include "vorn/editor_view/measured_wrap.h"

namespace vorn {

struct InputWrapNode {
  int* rows = nullptr;  // row starts within the line, ascending, the first 0 (heap, or shared for one row)
  int row_count = 0;
  float indent_x = 0;  // where continuation rows start
  WidthRange valid;
  InputWrapNode* left = nullptr;
  InputWrapNode* right = nullptr;
  int height = 1;
  int lines = 1;
  int rows_total = 0;
  WidthRange valid_all;
};

struct InputWrapTree {
  InputWrapNode* root = nullptr;
  // The nodes of the last BuildFrom, in one block: a node of it that is removed stays there,
  // unused, until Clear frees the block (the next whole build does).
  InputWrapNode* block = nullptr;
  int block_count = 0;

  InputWrapTree() = default;
  InputWrapTree(const InputWrapTree&) = delete;
  InputWrapTree& operator=(const InputWrapTree&) = delete;
  ~InputWrapTree() { Clear(); }

  void Clear();
  int LineCount() const;
  int RowCount() const;
  int Height() const;
  // Null when i is out of range.
  InputWrapNode* Line(int i) const;
  // Rows of lines 0 .. i-1.
  int RowsAbove(int i) const;
  // The line whose rows hold row r (clamped into the rows); 0 for an empty tree.
  int LineAtRow(int r) const;
  bool ContainsWidth(float x) const;
  // Inserts line i (clamped to 0 .. LineCount()) holding a copy of the rows; the new root, or
  // null with the tree unchanged when memory runs out.
  InputWrapNode* Insert(int i, const int* rows, int count, float indent_x, WidthRange valid);
  // Fills *node as Insert fills a new line (its rows copied, or shared for a single row); false
  // when memory runs out.
  static bool InitNode(InputWrapNode* node, const int* rows, int count, float indent_x, WidthRange valid);
  // The tree becomes the `count` lines of `nodes` (a block from WrapNodeBlockNew, filled by
  // InitNode, now owned by the tree), linked in order as a balanced tree: O(n) where n inserts
  // cost O(n log n) with their rotations and n allocations. Made for a whole text wrapped afresh.
  void BuildFrom(InputWrapNode* nodes, int count);
  // Removes min(n, LineCount() - i) lines from i.
  void Remove(int i, int n);
};

// A block of n empty nodes for BuildFrom (freed with free()), or null.
InputWrapNode* WrapNodeBlockNew(int n);
InputWrapNode* WrapInsert(InputWrapNode* node, int i, InputWrapNode* fresh);
// The caller guarantees 0 <= i < node->lines.
InputWrapNode* WrapRemove(const InputWrapTree* tree, InputWrapNode* node, int i);
InputWrapNode* WrapBalance(InputWrapNode* node);
InputWrapNode* WrapRotateLeft(InputWrapNode* node);
InputWrapNode* WrapRotateRight(InputWrapNode* node);
void WrapClear(const InputWrapTree* tree, InputWrapNode* node);
// The smallest line index at or after from whose valid range excludes width, or -1; base is the
// index of the subtree's first line.
int NextStaleWrapLine(const InputWrapNode* node, int from, int base, float width);

}  // namespace vorn
