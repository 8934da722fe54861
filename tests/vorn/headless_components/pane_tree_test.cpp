// The pane tree: root kinds, inserting into and beside nodes with size halving, removals that
// collapse splits, moves of panels not in the tree, merging same-axis splits with scaled sizes,
// the layout builder, conversion from and to the layout document, and normalisation checks.

#include "vorn/headless_components/pane_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dock_test_util.h"
#include "test_str.h"

namespace vorn {
namespace {

// A compact picture of a tree: h[...] and v[...] for splits, t(panels) for tab nodes, sizes as
// ":size" after a child whose size is given.
std::string Show(const PaneNode* n) {
  if (n->tabs) {
    std::string s = "t(";
    for (int i = 0; i < n->panels.len; i++) s += (i ? "," : "") + std::to_string(n->panels[i]);
    return s + ")";
  }
  std::string s = n->axis == AxisX ? "h[" : "v[";
  for (int i = 0; i < n->children.len; i++) {
    s += (i ? " " : "") + Show(n->children[i]);
    // Sizes print as whole tenths, which avoids depending on how floats are formatted: 0.5 prints
    // as 5/10 and 150 as 1500/10. Anything finer than a tenth is cut off.
    if (n->hasSize[i]) s += ":" + std::to_string((int)(n->sizes[i] * 10)) + "/10";
  }
  return s + "]";
}

// A named constant because sizes are passed by address, with null meaning that no size is given.
const f32 kSize300 = 300;

TEST(PaneTree, NewTreeAndRootKinds) {
  PaneTree t(RootAlwaysSplit);
  ASSERT_NE(t.root, nullptr);
  EXPECT_FALSE(t.root->tabs);
  EXPECT_NE(t.root->id, 0u);
  EXPECT_TRUE(t.IsNormalized());
  PanelId a = 1;
  // Puts a tab node at the root, which this root kind doesn't allow. The tree stays that way until
  // Normalize wraps it in a split.
  t.SetRootTabs(&a, 1, 0);
  EXPECT_FALSE(t.IsNormalized());
  t.Normalize();
  EXPECT_EQ(Show(t.root), "h[t(1)]");
  EXPECT_TRUE(t.IsNormalized());

  PaneTree c(RootCollapse);
  NodeId root = c.root->id;
  // The root is now a split with a single child. Normalize drops the split and the child becomes
  // the root with its own id, so ids held by callers still work.
  NodeId tabs = c.AddTabs(root, &a, 1, nullptr);
  EXPECT_FALSE(c.IsNormalized());
  c.Normalize();
  EXPECT_EQ(c.root->id, tabs);
  EXPECT_TRUE(c.IsNormalized());
}

TEST(PaneTree, SplittingTheOnlyTabNodeRight) {
  PaneTree t(RootAlwaysSplit);
  PanelId a = 1;
  NodeId tabs = t.AddTabs(t.root->id, &a, 1, nullptr);
  // Right runs along the root's own axis, so the new node becomes a sibling instead of nesting
  // another split.
  EXPECT_TRUE(t.Split(tabs, 2, PlacementRight, nullptr));
  EXPECT_EQ(Show(t.root), "h[t(1) t(2)]");
  EXPECT_TRUE(t.IsNormalized());
  // Top runs across the root's axis, so a vertical split takes the node's place and holds both.
  // `tabs` still names the node with panel 1.
  EXPECT_TRUE(t.Split(tabs, 3, PlacementTop, nullptr));
  EXPECT_EQ(Show(t.root), "h[v[t(3) t(1)] t(2)]");
  NodeId at;
  ASSERT_TRUE(t.FindPanelNode(3, &at));
  EXPECT_TRUE(t.FindNode(at)->tabs);
  EXPECT_FALSE(t.ContainsPanel(9));
}

TEST(PaneTree, InsertBesideHalvesAGivenSize) {
  PaneTree t(RootAlwaysSplit);
  PanelId a = 1, b = 2;
  NodeId na = t.AddTabs(t.root->id, &a, 1, &kSize300);
  t.AddTabs(t.root->id, &b, 1, nullptr);
  // With no size passed, the newcomer takes half of its neighbour's: 300 becomes 150 and 150.
  // Panel 2 had no size and still has none.
  EXPECT_TRUE(t.InsertBeside(na, 3, PlacementLeft, nullptr));
  EXPECT_EQ(Show(t.root), "h[t(3):1500/10 t(1):1500/10 t(2)]");
  f32 size = 40;
  // A size passed in goes to the newcomer as it is, and the neighbour keeps its 150.
  EXPECT_TRUE(t.InsertBeside(na, 4, PlacementRight, &size));
  EXPECT_EQ(Show(t.root), "h[t(3):1500/10 t(1):1500/10 t(4):400/10 t(2)]");
  EXPECT_FALSE(t.InsertBeside(12345, 5, PlacementRight, nullptr));
}

TEST(PaneTree, RemovalsCollapseSplits) {
  for (RootKind kind : {RootAlwaysSplit, RootCollapse}) {
    PaneTree t(kind);
    PanelId a = 1, b = 2, c = 3;
    NodeId inner = t.AddSplit(t.root->id, AxisY, nullptr);
    t.AddTabs(inner, &a, 1, nullptr);
    t.AddTabs(inner, &b, 1, nullptr);
    t.AddTabs(t.root->id, &c, 1, nullptr);
    t.Normalize();
    EXPECT_EQ(Show(t.root), "h[v[t(1) t(2)] t(3)]");
    // Leaves the inner vertical split with one child, so that split disappears and the tab node of
    // panel 1 moves up into the root.
    EXPECT_TRUE(t.RemovePanel(2));
    EXPECT_EQ(Show(t.root), "h[t(1) t(3)]");
    EXPECT_TRUE(t.RemovePanel(3));
    // One tab node remains. A collapsing root becomes that node, while the other kind keeps a
    // split around it.
    EXPECT_EQ(Show(t.root), kind == RootCollapse ? "t(1)" : "h[t(1)]");
    EXPECT_FALSE(t.RemovePanel(3));
    EXPECT_TRUE(t.IsNormalized());
  }
}

TEST(PaneTree, InsertsIntoTabsAndMoves) {
  PaneTree t(RootAlwaysSplit);
  PanelId panels[] = {1, 2, 3};
  NodeId tabs = t.AddTabs(t.root->id, panels, 3, nullptr);
  // Index 1 is panel 2, the one to follow through the inserts.
  t.FindNode(tabs)->active = 1;
  EXPECT_TRUE(t.InsertPanel(4, InsertTarget::Tabs(tabs, 0, false)));
  EXPECT_EQ(Show(t.root), "h[t(4,1,2,3)]");
  EXPECT_EQ(t.FindNode(tabs)->active, 2);  // the same panel stays active
  // Position 99 is past the end, so the panel goes last, and the true flag makes it active: index
  // 4 of five panels.
  EXPECT_TRUE(t.InsertPanel(5, InsertTarget::Tabs(tabs, 99, true)));
  EXPECT_EQ(t.FindNode(tabs)->active, 4);
  EXPECT_TRUE(t.MovePanel(9, InsertTarget::Tabs(tabs, -1, false)));  // not in the tree: inserted
  EXPECT_TRUE(t.ContainsPanel(9));
  // Panel 4 sits at the front, before the active panel, so the active index drops from 4 to 3 and
  // panel 5 stays active.
  EXPECT_TRUE(t.DetachPanel(4));
  EXPECT_EQ(t.FindNode(tabs)->active, 3);
  EXPECT_FALSE(t.InsertPanel(6, InsertTarget::Tabs(t.root->id, 0, true)));  // a split
  EXPECT_FALSE(t.InsertPanel(6, InsertTarget::Tabs(777, 0, true)));
  EXPECT_FALSE(t.MovePanel(6, InsertTarget::Tabs(777, 0, true)));
  // A tab node can't have child nodes, so the call answers 0, an id that no node gets.
  EXPECT_EQ(t.AddTabs(tabs, panels, 1, nullptr), 0u);
  // An index past the end is cut to the last panel, but a negative one is refused.
  EXPECT_TRUE(t.SetActive(tabs, 40));
  EXPECT_EQ(t.FindNode(tabs)->active, t.FindNode(tabs)->panels.len - 1);
  EXPECT_FALSE(t.SetActive(tabs, -1));
}

TEST(PaneTree, SameAxisSplitsMergeWithScaledSizes) {
  f32 one = 1, two = 2, three = 3;
  DockLayout* l = DockLayout::HSplit()
                      ->Child(DockLayout::HSplit()
                                  ->Child(DockLayout::Tabs()->Panel(1, DockPanelDef{}), &one)
                                  ->Child(DockLayout::Tabs()->Panel(2, DockPanelDef{}), &three),
                              &two)
                      ->Child(DockLayout::Tabs()->Panel(3, DockPanelDef{}), &one);
  base::Vec<DockPanelDef> defs;
  PaneTree* t = PaneTree::FromLayout(l, RootAlwaysSplit, &defs);
  ASSERT_NE(t, nullptr);
  // The inner split had size 2 and its children 1 and 3, together 4, so each is scaled by 2 / 4 to
  // 0.5 and 1.5. They still add up to 2, and the share of panel 3 is unchanged.
  EXPECT_EQ(Show(t->root), "h[t(1):5/10 t(2):15/10 t(3):10/10]");
  EXPECT_EQ(defs.len, 3);
  EXPECT_TRUE(t->IsNormalized());
  base::Vec<PanelId> panels;
  t->Panels(&panels);
  EXPECT_EQ(panels.len, 3);
  base::Vec<NodeId> ids;
  t->NodeIds(&ids);
  // Three tab nodes and the root. The inner split was merged away and has no id here.
  EXPECT_EQ(ids.len, 4);
  EXPECT_EQ(ids[0], t->root->id);
  int visited = 0;
  t->root->Walk(base::MakeFunc1ContextOnly<const PaneNode*>(
      +[](int* n) { (*n)++; }, &visited));
  EXPECT_EQ(visited, 4);
  // The tree and the layout are deleted separately, because building the tree doesn't take over
  // the layout.
  delete t;
  delete l;
  EXPECT_EQ(PaneTree::FromLayout(nullptr, RootCollapse, nullptr), nullptr);
}

TEST(PaneTree, SetSizesNeedsMatchingCounts) {
  PaneTree t(RootAlwaysSplit);
  PanelId a = 1, b = 2;
  t.AddTabs(t.root->id, &a, 1, nullptr);
  t.AddTabs(t.root->id, &b, 1, nullptr);
  f32 sizes[] = {2, 5};
  u8 given[] = {1, 0};
  // One size for two children is refused, and nothing is stored.
  EXPECT_FALSE(t.SetSizes(t.root->id, sizes, nullptr, 1));
  // `given` marks which sizes count, so the 5 is ignored and the second child stays without a
  // size.
  EXPECT_TRUE(t.SetSizes(t.root->id, sizes, given, 2));
  EXPECT_EQ(Show(t.root), "h[t(1):20/10 t(2)]");
  // The same sizes again change nothing, and that too is answered with false.
  EXPECT_FALSE(t.SetSizes(t.root->id, sizes, given, 2));
}

// Makes an id that can be worked out from the name: length times 100 plus the first byte. "A"
// gives 165, "BB" 266 and "C" 167. The name must not be empty, since its first byte is read.
PanelId PanelFromName(void*, const PanelStateNode* n) { return (PanelId)(n->panelName.len * 100 + n->panelName.s[0]); }

TEST(PaneTree, FromStateAndToState) {
  DockAreaState a;
  int root = a.NewNode("StackPanel");
  a.nodes[root].info.kind = PanelKindStack;
  a.nodes[root].info.axis = 1;
  int tabs = a.NewNode("TabPanel");
  a.nodes[tabs].info.kind = PanelKindTabs;
  a.nodes[tabs].info.activeIndex = 1;
  // The third child has the name of a container and not of a panel. It's skipped, or its id 884
  // would show up among the tabs.
  for (const char* name : {"A", "BB", "TabPanel"}) DockTestLayoutChild(&a, tabs, name);
  // A panel placed directly in a split gets a tab node of its own, the t(167) below.
  int lone = a.NewNode("C");
  a.nodes[root].children.Append(tabs);
  a.nodes[root].children.Append(lone);
  a.nodes[root].children.Append(root);  // a cycle is read once
  a.nodes[root].info.sizes.Append(250);
  // Zero stands for no size, so the second child shows none, and ToState writes it back as 0.
  a.nodes[root].info.sizes.Append(0);
  PaneTree t(RootCollapse);
  PaneBuilder builder{nullptr, PanelFromName};
  t.FromState(&a, root, builder);
  EXPECT_EQ(Show(t.root), "v[t(165,266):2500/10 t(167)]");
  EXPECT_EQ(t.root->children[0]->active, 1);
  base::Vec<PanelId> collected;
  CollectTabPanels(&a, tabs, builder, &collected);
  EXPECT_EQ(collected.len, 2);

  PanelSource source;
  source.nameOfPanel = +[](void*, PanelId p) { return p == 165 ? base::Str("A") : base::Str(); };
  source.fillState = +[](void*, PanelId p, PanelStateNode* out) { out->info.panelState = p == 266 ? "s" : nullptr; };
  DockAreaState out;
  EXPECT_EQ(t.ToState(source, &out), 0);
  std::vector<std::string> names;
  for (const PanelStateNode& n : out.nodes) names.push_back(Std(n.panelName));
  // Each node comes before its children, depth first. The second TabPanel is the wrapper made for
  // the lone panel, and the empty names belong to panels 266 and 167, which the source doesn't
  // name.
  EXPECT_EQ(names, (std::vector<std::string>{"StackPanel", "TabPanel", "A", "", "TabPanel", ""}));
  EXPECT_EQ(out.nodes[0].info.axis, 1);
  EXPECT_EQ(out.nodes[0].info.sizes[0], 250);
  EXPECT_EQ(out.nodes[0].info.sizes[1], 0);
  EXPECT_EQ(Std(out.nodes[3].info.panelState), "s");
  EXPECT_EQ(t.ToState(source, nullptr), -1);
}

TEST(PaneTree, ToStateOfATabNode) {
  PaneTree t(RootCollapse);
  PanelId panels[] = {7, 9};
  t.SetRootTabs(panels, 2, 1);
  PanelSource source;
  source.nameOfPanel = +[](void*, PanelId p) { return p == 7 ? base::Str("Seven") : base::Str("Nine"); };
  DockAreaState out;
  // Takes index 0, so the tree's nodes must be appended after it and the returned root index is 1.
  out.NewNode("Before");
  EXPECT_EQ(t.ToState(source, &out), 1);
  ASSERT_EQ(out.nodes.len, 4);
  EXPECT_EQ(Std(out.nodes[1].panelName), "TabPanel");
  EXPECT_EQ(out.nodes[1].info.kind, PanelKindTabs);
  EXPECT_EQ(out.nodes[1].info.activeIndex, 1);
  EXPECT_EQ(Std(out.nodes[2].panelName), "Seven");
  EXPECT_EQ(Std(out.nodes[3].panelName), "Nine");
}

TEST(DockLayoutBuilder, SettersApplyToTheirKindOnly) {
  DockLayout* tabs = DockLayout::Tabs()->ActiveIndex(2)->Child(DockLayout::HSplit(), nullptr);
  EXPECT_EQ(tabs->activeIndex, 2);
  EXPECT_EQ(tabs->children.len, 0);
  // A split ignores panels and an active index, and a null child is dropped.
  DockLayout* split = DockLayout::VSplit()->Panel(4, DockPanelDef{})->ActiveIndex(3)->Child(nullptr, nullptr);
  EXPECT_EQ(split->panels.len, 0);
  EXPECT_EQ(split->activeIndex, 0);
  EXPECT_EQ(split->axis, 1);
  delete tabs;
  delete split;
}

TEST(PaneTree, NodeIdsAreNeverZero) {
  NodeId a = PaneTree::AllocateNodeId();
  NodeId b = PaneTree::AllocateNodeId();
  EXPECT_NE(a, 0u);
  // Holds because ids are handed out in sequence and nothing allocates one between the two calls.
  EXPECT_EQ(b, a + 1);
}

}  // namespace
}  // namespace vorn
