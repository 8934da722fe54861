// The wrap tree against a plain vector of lines: random inserts, removes and queries, with the
// AVL shape and every aggregate recomputed from scratch after each operation.

#include "vorn/editor_view/wrap_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vorn {
namespace {

struct ModelLine {
  std::vector<int> rows;
  float indent;
  WidthRange valid;
};

// Checks the subtree's shape and aggregates, appending its lines in order; the height, or -1 when
// an invariant is broken (plain checks: this runs after each of 10^5 operations).
int Check(const InputWrapNode* n, std::vector<const InputWrapNode*>* order) {
  if (!n) return 0;
  int hl = Check(n->left, order);
  order->push_back(n);
  int hr = Check(n->right, order);
  if (hl < 0 || hr < 0 || std::abs(hl - hr) > 1 || n->height != 1 + std::max(hl, hr)) return -1;
  int ll = n->left ? n->left->lines : 0, lr = n->right ? n->right->lines : 0;
  int rl = n->left ? n->left->rows_total : 0, rr = n->right ? n->right->rows_total : 0;
  if (n->lines != ll + 1 + lr || n->rows_total != rl + n->row_count + rr) return -1;
  WidthRange all = n->valid;
  for (const InputWrapNode* c : {n->left, n->right}) {
    if (c) all.lo = std::max(all.lo, c->valid_all.lo), all.hi = std::min(all.hi, c->valid_all.hi);
  }
  if (n->valid_all.lo != all.lo || n->valid_all.hi != all.hi) return -1;
  return n->height;
}

void Same(const InputWrapTree& t, const std::vector<ModelLine>& model) {
  static std::vector<const InputWrapNode*> order;
  order.clear();
  ASSERT_GE(Check(t.root, &order), 0);
  ASSERT_EQ(order.size(), model.size());
  ASSERT_EQ(t.LineCount(), int(model.size()));
  for (size_t i = 0; i < model.size(); i++) {
    const InputWrapNode* n = order[i];
    bool same = n->row_count == int(model[i].rows.size()) &&
                std::equal(n->rows, n->rows + n->row_count, model[i].rows.begin()) && n->indent_x == model[i].indent &&
                n->valid.lo == model[i].valid.lo && n->valid.hi == model[i].valid.hi;
    ASSERT_TRUE(same) << "line " << i;
  }
}

ModelLine RandomLine(std::mt19937& rng) {
  ModelLine m;
  int rows = int(rng() % 4) + 1;
  for (int r = 0; r < rows; r++) m.rows.push_back(r * 7);
  m.indent = float(rng() % 5);
  float lo = float(rng() % 100), hi = lo + float(rng() % 100 + 1);
  m.valid = WidthRange{lo, hi};
  return m;
}

TEST(WrapTree, EmptyTree) {
  InputWrapTree t;
  EXPECT_EQ(t.LineCount(), 0);
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_EQ(t.Height(), 0);
  EXPECT_EQ(t.Line(0), nullptr);
  EXPECT_EQ(t.RowsAbove(3), 0);
  EXPECT_EQ(t.LineAtRow(5), 0);
  EXPECT_TRUE(t.ContainsWidth(-1e30f));
  EXPECT_EQ(NextStaleWrapLine(t.root, 0, 0, 10), -1);
  t.Remove(0, 3);
  EXPECT_EQ(t.LineCount(), 0);
}

TEST(WrapTree, InOrderInsertionsStayBalancedAndOrdered) {
  InputWrapTree t;
  for (int i = 0; i < 1000; i++) {
    int rows[1] = {0};
    ASSERT_NE(t.Insert(i, rows, 1, float(i), WidthRange{}), nullptr);
    ASSERT_EQ(t.LineCount(), i + 1);
    std::vector<const InputWrapNode*> order;
    ASSERT_GE(Check(t.root, &order), 0);
    ASSERT_EQ(order.back()->indent_x, float(i));
  }
  EXPECT_LE(t.Height(), 11);  // 1.44 log2(1000) bounds an AVL tree
}

TEST(WrapTree, ClampedPositionsAndRangesOfOneLine) {
  InputWrapTree t;
  int rows[3] = {0, 5, 9};
  t.Insert(0, rows, 1, 1, WidthRange{});
  t.Insert(99, rows, 2, 2, WidthRange{});  // past the end: appended
  t.Insert(-4, rows, 3, 3, WidthRange{});  // negative: prepended
  EXPECT_EQ(t.Line(0)->indent_x, 3);
  EXPECT_EQ(t.Line(2)->indent_x, 2);
  EXPECT_EQ(t.RowCount(), 6);
  EXPECT_EQ(t.LineAtRow(99), 2);
  EXPECT_EQ(t.LineAtRow(-3), 0);
  EXPECT_EQ(t.RowsAbove(99), 6);
  t.Insert(1, rows, 1, 4, WidthRange{100, 200});
  EXPECT_TRUE(t.ContainsWidth(150));
  EXPECT_FALSE(t.ContainsWidth(200));
  EXPECT_EQ(NextStaleWrapLine(t.root, 0, 0, 200), 1);
  EXPECT_EQ(NextStaleWrapLine(t.root, 2, 0, 200), -1);
  t.Remove(2, 50);  // to the end and no further
  EXPECT_EQ(t.LineCount(), 2);
  t.Remove(5, 1);
  EXPECT_EQ(t.LineCount(), 2);
}

// One random insert, remove or set of queries, on the tree and the model alike.
void RandomOperation(std::mt19937& rng, InputWrapTree& t, std::vector<ModelLine>& model, int op) {
  int kind = int(rng() % 10);
  int n = int(model.size());
  if (kind < 4 && n < 96) {
    ModelLine m = RandomLine(rng);
    int at = int(rng() % (n + 3)) - 1;
    ASSERT_NE(t.Insert(at, m.rows.data(), int(m.rows.size()), m.indent, m.valid), nullptr);
    model.insert(model.begin() + std::clamp(at, 0, n), m);
  } else if (kind < 6) {
    int at = int(rng() % (n + 2)) - 1, count = int(rng() % 4);
    t.Remove(at, count);
    if (at >= 0 && at < n) model.erase(model.begin() + at, model.begin() + std::min(n, at + count));
  } else {
    int line = int(rng() % (n + 2)) - 1, row = int(rng() % (4 * n + 3)) - 1;
    float width = float(rng() % 220) - 10;
    int above = 0, total = 0, stale = -1, from = int(rng() % (n + 1));
    for (int i = 0; i < n; i++) {
      if (i < line) above += int(model[i].rows.size());
      total += int(model[i].rows.size());
      if (stale < 0 && i >= from && !model[i].valid.Contains(width)) stale = i;
    }
    ASSERT_EQ(t.RowsAbove(line), line <= 0 ? 0 : line >= n ? total : above);
    ASSERT_EQ(t.Line(line) != nullptr, line >= 0 && line < n);
    ASSERT_EQ(NextStaleWrapLine(t.root, from, 0, width), stale) << op;
    bool all = true;
    for (const ModelLine& m : model) all = all && m.valid.Contains(width);
    ASSERT_EQ(t.ContainsWidth(width), n == 0 || all);
    int r = std::clamp(row, 0, std::max(total - 1, 0)), want = 0;
    for (int i = 0, acc = 0; i < n; i++) {
      acc += int(model[i].rows.size());
      if (r < acc) {
        want = i;
        break;
      }
    }
    ASSERT_EQ(t.LineAtRow(row), want);
  }
}

TEST(WrapTree, RandomOperationsMatchAVectorModel) {
  std::mt19937 rng(4949);
  InputWrapTree t;
  std::vector<ModelLine> model;
  for (int op = 0; op < 100000; op++) {
    RandomOperation(rng, t, model, op);
    if (HasFailure()) return;
    Same(t, model);
    if (HasFailure()) return;
  }
}

// A whole text wrapped afresh is linked from one block: balanced at once, and its lines then
// removed, replaced and rebuilt from a new block like inserted ones (the leak and address checks
// of the sanitizer build watch the block's lines that are removed and the blocks replaced).
TEST(WrapTree, ABlockBuiltTreeTakesEditsAndRebuildsLikeAnInsertedOne) {
  std::mt19937 rng(107);
  InputWrapTree t;
  std::vector<ModelLine> model;
  auto rebuild = [&] {
    int n = int(model.size());
    InputWrapNode* block = WrapNodeBlockNew(std::max(n, 1));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < n; i++) {
      const ModelLine& m = model[i];
      ASSERT_TRUE(InputWrapTree::InitNode(&block[i], m.rows.data(), int(m.rows.size()), m.indent, m.valid));
    }
    t.BuildFrom(block, n);
    Same(t, model);
  };
  for (int i = 0; i < 1000; i++) model.push_back(RandomLine(rng));
  rebuild();
  EXPECT_LE(t.Height(), 10);  // a perfectly balanced tree of 1000 lines
  for (int op = 0; op < 20000; op++) {
    RandomOperation(rng, t, model, op);
    if (HasFailure()) return;
    Same(t, model);
    if (op % 5000 == 4999) rebuild();
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vorn
