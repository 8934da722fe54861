// The layout node store: generation-tagged ids, slot reuse, links, dirty walk, unreachable walk.
#include "vorn/layout/layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace taffy;

namespace {

// TearDown runs even when an ASSERT ends a test body early, so the tree is freed in that case too.
struct TreeFixture : ::testing::Test {
  TaffyTree tree;
  void SetUp() override { tree.Init(0); }
  void TearDown() override { tree.Free(); }
  NodeId Leaf() { return tree.NewLeaf(Style()); }
  // Fills a node's cache so that it counts as clean.
  void MakeClean(NodeId n) {
    // A stored answer is what makes a node clean; the input's values do not matter. A failing
    // ASSERT returns from this helper, not from the calling test.
    LayoutInput in;
    tree.CacheStore(n, in, OutputFromSize({1, 1}));
    ASSERT_FALSE(tree.Dirty(n));
  }
};

// Reusing a slot raises its generation by one, so both ids name the same slot but differ as
// numbers. Reads through the old id give null, dirty or the shared defaults, and writes through it
// must not reach the slot's new owner.
TEST_F(TreeFixture, StaleIdAnswersNeutrallyAfterSlotReuse) {
  NodeId child = Leaf();
  NodeId old = Leaf();
  tree.Remove(old);
  NodeId fresh = tree.NewLeaf(Style());
  ASSERT_EQ(SlotOf(old), SlotOf(fresh));
  ASSERT_NE(old, fresh);
  EXPECT_EQ(GenerationOf(fresh), GenerationOf(old) + 1);

  EXPECT_EQ(tree.Get(old), nullptr);
  EXPECT_TRUE(tree.Dirty(old));
  EXPECT_EQ(&tree.GetStyle(old), &DefaultStyle());
  EXPECT_EQ(&tree.GetLayout(old), &DefaultLayout());
  // Starts as true so that the false below must come from the call.
  bool has = true;
  EXPECT_EQ(tree.Parent(old, &has), 0u);
  EXPECT_FALSE(has);
  EXPECT_FALSE(tree.InsertChildAtIndex(old, 0, child));
  tree.AddChild(old, child);
  EXPECT_EQ(tree.ChildCount(fresh), 0);
  EXPECT_FALSE(tree.Parent(child, &has) != 0 || has);

  Style s;
  s.flexGrow = 3;
  tree.SetStyle(old, s);
  EXPECT_EQ(tree.GetStyle(fresh).flexGrow, 0);
  tree.SetNodeContext(old, &s, true);
  EXPECT_EQ(tree.GetNodeContext(fresh), nullptr);
  // The new id works.
  tree.AddChild(fresh, child);
  EXPECT_EQ(tree.ChildAtIndex(fresh, 0), child);
}

// An id holds its generation in the upper 32 bits and its slot in the lower 32; the last two ids
// get one half wrong each.
TEST_F(TreeFixture, NullAndOutOfRangeIdsAreStale) {
  Leaf();
  EXPECT_EQ(tree.Get(0), nullptr);
  EXPECT_EQ(tree.Get(((NodeId)1 << 32) | 99), nullptr);         // slot past the end
  EXPECT_EQ(tree.Get((NodeId)1 | ((NodeId)7 << 32)), nullptr);  // wrong generation
}

// An id is checked against its slot, not its record: every way a node goes must make its id stale
// at once, before the slot is taken again.
TEST_F(TreeFixture, RemovedAndClearedIdsAreStaleBeforeTheirSlotsAreReused) {
  NodeId parent = Leaf(), child = Leaf(), kept = Leaf();
  tree.AddChild(parent, child);
  tree.Remove(child);
  EXPECT_EQ(tree.Get(child), nullptr);
  EXPECT_EQ(tree.ChildCount(parent), 0);
  EXPECT_NE(tree.Get(kept), nullptr);
  NodeId again = Leaf();  // takes the removed slot
  EXPECT_EQ(SlotOf(again), SlotOf(child));
  EXPECT_EQ(tree.Get(child), nullptr);
  EXPECT_NE(tree.Get(again), nullptr);
  tree.Clear();
  for (NodeId id : {parent, kept, again}) EXPECT_EQ(tree.Get(id), nullptr);
  EXPECT_EQ(tree.liveCount, 0);
  NodeId fresh = Leaf();  // takes one of the cleared slots
  EXPECT_NE(tree.Get(fresh), nullptr);
  // One of the three slots has a new owner by now, and its old id still has to fail.
  for (NodeId id : {parent, kept, again}) EXPECT_EQ(tree.Get(id), nullptr);
}

// Free slots behave as a stack: c was freed last and comes back first, then a. The third leaf
// finds none free and gets a fourth slot.
TEST_F(TreeFixture, FreedSlotsAreReusedLastInFirstOut) {
  NodeId a = Leaf(), b = Leaf(), c = Leaf();
  tree.Remove(a);
  tree.Remove(c);
  EXPECT_EQ(SlotOf(Leaf()), SlotOf(c));
  EXPECT_EQ(SlotOf(Leaf()), SlotOf(a));
  EXPECT_EQ(SlotOf(Leaf()), SlotOf(c) + 1);  // nothing free: a new slot
  EXPECT_EQ(tree.allocatedCount, 4);
  (void)b;
}

TEST_F(TreeFixture, ClearThenInsertReusesTheHighestSlotFirst) {
  NodeId a = Leaf(), b = Leaf(), c = Leaf();
  tree.AddChild(a, b);
  tree.Clear();
  EXPECT_EQ(tree.liveCount, 0);
  EXPECT_EQ(tree.Get(a), nullptr);
  NodeId n = Leaf();
  EXPECT_EQ(SlotOf(n), SlotOf(c));
  EXPECT_EQ(SlotOf(Leaf()), SlotOf(b));
  EXPECT_EQ(tree.allocatedCount, 3);  // records are kept and reused
}

// Remove does not take the subtree along: c1 and c2 lose their parent but stay alive, leaving four
// of five nodes. EachUnreachable is the way to find such leftovers.
TEST_F(TreeFixture, RemoveDetachesChildrenWhichTheUnreachableWalkReports) {
  NodeId c1 = Leaf(), c2 = Leaf();
  NodeId ids[] = {c1, c2};
  NodeId mid = tree.NewWithChildren(Style(), ids, 2);
  NodeId keep = Leaf();
  NodeId rootIds[] = {mid, keep};
  NodeId root = tree.NewWithChildren(Style(), rootIds, 2);

  tree.Remove(mid);
  EXPECT_EQ(tree.ChildCount(root), 1);
  EXPECT_EQ(tree.ChildAtIndex(root, 0), keep);
  bool has = true;
  tree.Parent(c1, &has);
  EXPECT_FALSE(has);
  ASSERT_NE(tree.Get(c1), nullptr);  // still alive
  EXPECT_EQ(tree.liveCount, 4);

  struct Ctx {
    TaffyTree* tree;
    std::vector<NodeId> seen;
  } ctx{&tree, {}};
  // The callback is a plain function pointer, so the lambda cannot capture and gets its state
  // through ctx.
  tree.EachUnreachable(
      root,
      [](NodeId id, void* data) {
        Ctx* c = (Ctx*)data;
        c->seen.push_back(id);
        c->tree->Remove(id);  // removing from the callback is allowed
      },
      &ctx);
  EXPECT_EQ(ctx.seen, (std::vector<NodeId>{c1, c2}));
  EXPECT_EQ(tree.liveCount, 2);
}

// Here a and b are each other's child, so a walk that did not remember visited nodes would never
// end. Both are reachable from a, which leaves lost to report.
TEST_F(TreeFixture, UnreachableWalkSurvivesACycle) {
  NodeId a = Leaf(), b = Leaf(), lost = Leaf();
  tree.AddChild(a, b);
  tree.AddChild(b, a);  // a careless caller made a cycle
  int calls = 0;
  NodeId reported = 0;
  struct Ctx {
    int* calls;
    NodeId* reported;
  } ctx{&calls, &reported};
  tree.EachUnreachable(
      a,
      [](NodeId id, void* d) {
        Ctx* c = (Ctx*)d;
        (*c->calls)++;
        *c->reported = id;
      },
      &ctx);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reported, lost);
}

TEST_F(TreeFixture, DirtyWalkStopsAtACacheAWalkClearedAndGoesThroughOneThatForgotAnswers) {
  NodeId leaf = Leaf();
  NodeId mid = tree.NewWithChildren(Style(), &leaf, 1);
  NodeId root = tree.NewWithChildren(Style(), &mid, 1);
  MakeClean(root);
  MakeClean(mid);
  MakeClean(leaf);

  // A walk cleared mid and its ancestors: the next walk from below stops at mid.
  tree.MarkDirty(mid);
  EXPECT_TRUE(tree.Dirty(root));
  // Root alone gets a new answer while mid stays cleared by the walk; in this state the early stop
  // becomes visible.
  MakeClean(root);
  tree.MarkDirty(leaf);
  EXPECT_TRUE(tree.Dirty(leaf));
  EXPECT_FALSE(tree.Dirty(root)) << "stopped at mid";

  // A single-node clear forgets answers the ancestors' results were built on: the next walk goes
  // on through it to the root.
  MakeClean(mid);
  MakeClean(leaf);
  // Unlike MarkDirty, CacheClear leaves the ancestors clean. The next walk may not take the empty
  // cache of mid as a sign that root is dirty already.
  tree.CacheClear(mid);
  EXPECT_TRUE(tree.Dirty(mid));
  EXPECT_FALSE(tree.Dirty(root));
  tree.MarkDirty(leaf);
  EXPECT_TRUE(tree.Dirty(root));

  MakeClean(root);
  MakeClean(mid);
  MakeClean(leaf);
  tree.MarkDirty(leaf);
  EXPECT_TRUE(tree.Dirty(root));  // nothing cleared on the way: walks to the root
}

// The rows run in order on one tree, and RemoveChildAtIndex needs a child left by earlier rows.
// Setting an equal style or clearing an absent context dirties the node as well.
TEST_F(TreeFixture, MutationsMarkTheChangedParentDirty) {
  NodeId root = Leaf(), a = Leaf(), b = Leaf();
  struct Case {
    const char* name;
    void (*op)(TaffyTree*, NodeId root, NodeId a, NodeId b);
  } cases[] = {
      {"AddChild", [](TaffyTree* t, NodeId r, NodeId x, NodeId) { t->AddChild(r, x); }},
      {"InsertChildAtIndex", [](TaffyTree* t, NodeId r, NodeId, NodeId y) { t->InsertChildAtIndex(r, 0, y); }},
      {"ReplaceChildAtIndex", [](TaffyTree* t, NodeId r, NodeId x, NodeId) { t->ReplaceChildAtIndex(r, 0, x); }},
      {"RemoveChildAtIndex", [](TaffyTree* t, NodeId r, NodeId, NodeId) { t->RemoveChildAtIndex(r, 0); }},
      {"SetStyle", [](TaffyTree* t, NodeId r, NodeId, NodeId) { t->SetStyle(r, Style()); }},
      {"SetNodeContext", [](TaffyTree* t, NodeId r, NodeId, NodeId) { t->SetNodeContext(r, nullptr, false); }},
  };
  for (const Case& c : cases) {
    // Without this, dirt from the previous row would satisfy the check.
    MakeClean(root);
    c.op(&tree, root, a, b);
    EXPECT_TRUE(tree.Dirty(root)) << c.name;
  }
}

// A node has one parent: giving x to p2 takes it off p1's list, and both parents turn dirty
// because both lists changed.
TEST_F(TreeFixture, SetChildrenTakesAChildAwayFromItsOldParent) {
  NodeId x = Leaf(), y = Leaf();
  NodeId ids[] = {x, y};
  NodeId p1 = tree.NewWithChildren(Style(), ids, 2);
  NodeId p2 = Leaf();
  MakeClean(p1);
  MakeClean(p2);
  tree.SetChildren(p2, &x, 1);
  EXPECT_EQ(tree.ChildCount(p1), 1);
  EXPECT_EQ(tree.ChildAtIndex(p1, 0), y);
  bool has = false;
  EXPECT_EQ(tree.Parent(x, &has), p2);
  EXPECT_TRUE(has);
  EXPECT_TRUE(tree.Dirty(p1));
  EXPECT_TRUE(tree.Dirty(p2));

  // Replacing the list detaches the children that are not listed again.
  tree.SetChildren(p2, nullptr, 0);
  EXPECT_EQ(tree.ChildCount(p2), 0);
  tree.Parent(x, &has);
  EXPECT_FALSE(has);
}

// A bad index is refused with false or id 0, while a range is cut to the list: start -3 counts as
// 0 and leaves k2, k3, k4, and 99 stops at the end and leaves k2.
TEST_F(TreeFixture, ChildRangeOperationsClampAndRelink) {
  NodeId k[5];
  for (NodeId& n : k) n = Leaf();
  NodeId p = tree.NewWithChildren(Style(), k, 5);
  EXPECT_FALSE(tree.InsertChildAtIndex(p, 7, Leaf()));
  EXPECT_EQ(tree.RemoveChildAtIndex(p, 5), 0u);
  EXPECT_EQ(tree.ChildAtIndex(p, -1), 0u);

  tree.RemoveChildrenRange(p, -3, 2);  // removes k0, k1
  ASSERT_EQ(tree.ChildCount(p), 3);
  EXPECT_EQ(tree.ChildAtIndex(p, 0), k[2]);
  bool has = true;
  tree.Parent(k[1], &has);
  EXPECT_FALSE(has);
  tree.RemoveChildrenRange(p, 1, 99);  // clamped: removes k3, k4
  ASSERT_EQ(tree.ChildCount(p), 1);

  NodeId n = Leaf();
  EXPECT_EQ(tree.ReplaceChildAtIndex(p, 0, n), k[2]);
  tree.Parent(k[2], &has);
  EXPECT_FALSE(has);
  EXPECT_EQ(tree.Parent(n, &has), p);
  // Replacing a child by itself keeps its link.
  tree.ReplaceChildAtIndex(p, 0, n);
  // Old and new child are the same node, so clearing the old link after setting the new one would
  // leave it listed without a parent.
  EXPECT_EQ(tree.Parent(n, &has), p);
  EXPECT_TRUE(has);
  EXPECT_EQ(tree.RemoveChild(p, n), n);
  EXPECT_EQ(tree.RemoveChild(p, n), 0u);
}

// A stale id is dropped without leaving a hole, so a moves up to index 0.
TEST_F(TreeFixture, NewWithChildrenSkipsInvalidIds) {
  NodeId a = Leaf(), gone = Leaf();
  tree.Remove(gone);
  NodeId ids[] = {gone, a};
  NodeId p = tree.NewWithChildren(Style(), ids, 2);
  ASSERT_EQ(tree.ChildCount(p), 1);
  EXPECT_EQ(tree.ChildAtIndex(p, 0), a);
}

TEST_F(TreeFixture, ContextAndLayoutSelection) {
  int value = 0;
  NodeId n = tree.NewLeafWithContext(Style(), &value);
  EXPECT_EQ(tree.GetNodeContext(n), &value);
  // The flag decides: with false the context reads as null although a valid pointer is passed.
  tree.SetNodeContext(n, &value, false);
  EXPECT_EQ(tree.GetNodeContext(n), nullptr);

  Layout u;
  u.size = {10, 20};
  Layout f;
  f.size = {11, 21};
  tree.SetUnroundedLayout(n, u);
  tree.SetFinalLayout(n, f);
  // Both layouts are stored, and useRounding picks the one GetLayout returns, so switching needs
  // no new layout.
  EXPECT_EQ(tree.GetLayout(n).size.w, 11);
  tree.useRounding = false;
  EXPECT_EQ(tree.GetLayout(n).size.w, 10);
  EXPECT_EQ(tree.GetUnroundedLayout(n).size.h, 20);
}

}  // namespace
