// The dock's state record and queries: initial state, node reuse, panel ids, placements, active
// tabs, draggable and droppable groups with zoom and lock, the last-panel rule, top groups and the
// side toggles, group handles that do not resolve, and the menu node.

#include "vorn/headless_components/dock_state.h"

#include <gtest/gtest.h>

#include "dock_test_util.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

// The tests set up small dock trees directly in a DockState and check what the queries answer for
// them, with little editing beyond flags such as visible, locked and zoomedPanel. Early tests pass
// the state itself; the last two put it in an entity and ask through DockTabGroup handles, which
// carry a context, the entity and a node index. Throughout, a node that cannot be resolved must
// give a neutral answer and not fail.
TEST(DockState, StartsEmpty) {
  DockState s;
  EXPECT_EQ(s.centerRoot, -1);
  for (const DockSide* d : {&s.left, &s.bottom, &s.right}) {
    EXPECT_EQ(d->root, -1);
    EXPECT_TRUE(d->open);
    EXPECT_TRUE(d->collapsible);
    EXPECT_EQ(d->size, 200);
    EXPECT_EQ(d->dragSize, -1);
  }
  EXPECT_EQ(s.bottomClosedExtent, 29.0f);
  EXPECT_TRUE(s.toggleButtonsVisible);
  EXPECT_FALSE(s.closeButtonsVisible);
  EXPECT_EQ(s.onChange.target, kNoEntity);
  // With no nodes in the state, none of these indices resolves. The answers lean towards refusal:
  // such a node counts as locked and as the last panel, so it can be neither dragged nor dropped
  // on.
  for (int node : {-1, 0, 5}) {
    EXPECT_EQ(DockPlacementOfNode(&s, node), DockCenter);
    EXPECT_EQ(DockActiveIx(&s, node), -1);
    EXPECT_FALSE(DockNodeVisible(&s, node));
    EXPECT_TRUE(DockIsLastPanel(&s, node));
    EXPECT_TRUE(DockNodeLocked(&s, node));
  }
  EXPECT_EQ(DockSideOf(&s, DockCenter), nullptr);
  EXPECT_EQ(DockSideOf(&s, DockBottom), &s.bottom);
}

// Ids are handed out in sequence and are never 0, which leaves 0 free to mean no panel; an id
// given in the definition is kept. Name lookup compares the full length, so neither "file" nor
// "preview!" matches, and a null or empty name finds nothing.
TEST(DockState, PanelIdsAndNames) {
  DockState s;
  int a = DockTestPanel(&s, "files"), b = DockTestPanel(&s, "preview");
  DockPanelDef given;
  given.name = base::Str("given");
  given.id = 4242;
  int c = DockAddPanelDef(&s, given);
  EXPECT_NE(s.panels[a].id, 0u);
  EXPECT_EQ(s.panels[b].id, s.panels[a].id + 1);
  EXPECT_EQ(s.panels[c].id, 4242u);
  EXPECT_EQ(DockPanelByName(&s, base::Str("preview")), b);
  EXPECT_EQ(DockPanelByName(&s, base::Str("preview!")), -1);
  EXPECT_EQ(DockPanelByName(&s, base::Str("file")), -1);
  EXPECT_EQ(DockPanelByName(&s, base::Str()), -1);
  EXPECT_EQ(DockPanelByName(&s, base::Str("")), -1);
}

TEST(DockState, PlacementsAndActiveTabs) {
  DockState s;
  int a = DockTestPanel(&s, "a"), b = DockTestPanel(&s, "b"), c = DockTestPanel(&s, "c");
  int g = DockTestGroup(&s, {a, b, c});
  int r = DockTestGroup(&s, {DockTestPanel(&s, "r")});
  int bottom = DockTestGroup(&s, {DockTestPanel(&s, "x")});
  // g is not a root itself, so its placement has to be found through the split above it.
  s.left.root = DockTestSplit(&s, AxisY, {g, DockTestGroup(&s, {DockTestPanel(&s, "d")})}, {1, 1});
  s.right.root = r;
  s.bottom.root = bottom;
  EXPECT_EQ(DockPlacementOfNode(&s, g), DockLeft);
  EXPECT_EQ(DockPlacementOfNode(&s, r), DockRight);
  EXPECT_EQ(DockPlacementOfNode(&s, bottom), DockBottom);
  EXPECT_EQ(DockNodeOfPanel(&s, c), g);
  s.nodes[g].active = 1;
  EXPECT_EQ(DockActiveIx(&s, g), 1);
  // The fallback is the first visible tab, not the nearest one. With b hidden the answer is 0,
  // with a hidden as well it is 2, and with all three hidden it is -1.
  s.panels[b].visible = false;  // an invisible active tab: the first visible one
  EXPECT_EQ(DockActiveIx(&s, g), 0);
  s.panels[a].visible = false;
  EXPECT_EQ(DockActiveIx(&s, g), 2);
  EXPECT_EQ(DockVisibleCount(&s, g), 1);
  s.panels[c].visible = false;
  EXPECT_EQ(DockActiveIx(&s, g), -1);
  EXPECT_FALSE(DockNodeVisible(&s, g));
  EXPECT_TRUE(DockNodeVisible(&s, s.left.root));  // through its second child
}

TEST(DockState, DraggableAndDroppableGroups) {
  DockState s;
  int g = DockTestGroup(&s, {DockTestPanel(&s, "a"), DockTestPanel(&s, "b"), DockTestPanel(&s, "c")});
  s.centerRoot = g;
  EXPECT_FALSE(DockNodeDraggable(&s, g));  // a root group
  EXPECT_FALSE(DockNodeDroppable(&s, g));
  int other = DockTestGroup(&s, {DockTestPanel(&s, "d")});
  int split = DockNewSplit(&s, AxisX);
  // The split must take over the root place before g is added to it. The other way round g would
  // already sit under the split, and replacing g would put the split inside itself.
  DockReplace(&s, g, split);
  DockSplitAdd(&s, split, g, 1);
  DockSplitAdd(&s, split, other, 1);
  EXPECT_EQ(s.centerRoot, split);
  EXPECT_TRUE(DockNodeDraggable(&s, g));
  EXPECT_TRUE(DockNodeDraggable(&s, other));
  EXPECT_TRUE(DockNodeDroppable(&s, other));
  // Zooming a panel of g locks g; the other group stays droppable.
  s.zoomedPanel = s.nodes[g].panels[1];
  EXPECT_FALSE(DockNodeDraggable(&s, g));
  EXPECT_TRUE(DockNodeLocked(&s, g));
  EXPECT_TRUE(DockNodeDroppable(&s, other));
  s.zoomedPanel = -1;
  s.locked = true;
  EXPECT_FALSE(DockNodeDraggable(&s, g));
  EXPECT_FALSE(DockNodeDroppable(&s, other));
}

// The group is not a root, yet it is the only child of its split, so dragging out its one visible
// panel would leave the area empty. Hidden panels do not count: showing the second one raises the
// count to two and makes the group draggable.
TEST(DockState, LastPanelUnderASingleChildSplit) {
  DockState s;
  int a = DockTestPanel(&s, "a"), hidden = DockTestPanel(&s, "hidden");
  s.panels[hidden].visible = false;
  int g = DockTestGroup(&s, {a, hidden});
  s.centerRoot = DockTestSplit(&s, AxisX, {g}, {1});
  EXPECT_TRUE(DockIsLastPanel(&s, g));
  EXPECT_FALSE(DockNodeDraggable(&s, g));
  s.panels[hidden].visible = true;
  EXPECT_FALSE(DockIsLastPanel(&s, g));
  EXPECT_TRUE(DockNodeDraggable(&s, g));
}

// Each side's toggle button belongs to one group only, the one in the matching top corner. The
// left corner follows first children: h, then v[A, B], then A. The right corner takes the last
// child of a horizontal split and the first of a vertical one, which leads to C; D and E lie in
// the lower row.
TEST(DockState, TopGroupsAndToggles) {
  App* app = TestAppNew();
  auto host = EntityNewState<DockState>(app);
  DockState* s = EntityGet(app, host);
  Ctx ctx{app, nullptr, nullptr, host.id, 0};
  // centre: h[ v[A, B], v[C, h[D, E]] ]
  int ga = DockTestGroup(s, {DockTestPanel(s, "a")}), gb = DockTestGroup(s, {DockTestPanel(s, "b")});
  int gc = DockTestGroup(s, {DockTestPanel(s, "c")}), gd = DockTestGroup(s, {DockTestPanel(s, "d")});
  int ge = DockTestGroup(s, {DockTestPanel(s, "e")});
  int right = DockTestSplit(s, AxisY, {gc, DockTestSplit(s, AxisX, {gd, ge}, {1, 1})}, {1, 1});
  s->centerRoot = DockTestSplit(s, AxisX, {DockTestSplit(s, AxisY, {ga, gb}, {1, 1}), right}, {1, 1});
  int bl = DockTestGroup(s, {DockTestPanel(s, "bl")}), br = DockTestGroup(s, {DockTestPanel(s, "br")});
  s->bottom.root = DockTestSplit(s, AxisX, {bl, br}, {1, 1});
  s->left.root = DockTestGroup(s, {DockTestPanel(s, "l")});
  s->right.root = DockTestGroup(s, {DockTestPanel(s, "r")});
  EXPECT_EQ(DockLeftTopTabs(s, s->centerRoot), ga);
  EXPECT_EQ(DockRightTopTabs(s, s->centerRoot), gc);  // last child at horizontal, first at vertical
  auto has = [&](int node, DockPlacement side) {
    DockTabGroup g{&ctx, host, base::Str("area"), node, false};
    return DockGroupHasToggle(&g, side);
  };
  EXPECT_TRUE(has(ga, DockLeft));
  EXPECT_FALSE(has(gb, DockLeft));
  EXPECT_TRUE(has(gc, DockRight));
  EXPECT_FALSE(has(ge, DockRight));
  EXPECT_FALSE(has(gd, DockRight));
  EXPECT_TRUE(has(bl, DockBottom));
  EXPECT_FALSE(has(br, DockBottom));
  EXPECT_FALSE(has(ga, DockCenter));
  s->left.collapsible = false;
  EXPECT_FALSE(has(ga, DockLeft));
  // Panel 0 is in ga, yet the toggle of gc disappears too: a zoomed panel hides the toggles of the
  // whole area, not just those of its own group.
  s->zoomedPanel = 0;
  EXPECT_FALSE(has(gc, DockRight));
  s->zoomedPanel = -1;
  s->toggleButtonsVisible = false;
  EXPECT_FALSE(has(gc, DockRight));
  TestAppFree(app);
}

// A handle owns nothing and looks the dock and node up again on each call, so it may outlive
// either. The checks go through a working group first, then a collapsed copy, a split, and handles
// that lead nowhere.
TEST(DockState, GroupHandles) {
  App* app = TestAppNew();
  auto host = EntityNewState<DockState>(app);
  DockState* s = EntityGet(app, host);
  Ctx ctx{app, nullptr, nullptr, host.id, 0};
  int a = DockTestPanel(s, "a"), b = DockTestPanel(s, "b");
  s->panels[b].closable = false;
  int g = DockTestGroup(s, {a, b}), other = DockTestGroup(s, {DockTestPanel(s, "c")});
  s->bottom.root = DockTestSplit(s, AxisX, {g, other}, {1, 1});
  DockTabGroup group{&ctx, host, base::Str("area"), g, false};
  EXPECT_EQ(DockGroupCount(&group), 2);
  EXPECT_EQ(DockGroupPanel(&group, 1), &s->panels[b]);
  EXPECT_EQ(DockGroupPanel(&group, 2), nullptr);
  EXPECT_EQ(DockGroupActiveIx(&group), 0);
  EXPECT_EQ(DockGroupPlacement(&group), DockBottom);
  EXPECT_TRUE(DockGroupDroppable(&group));
  EXPECT_TRUE(DockGroupIsPanelClosable(&group, 0));
  EXPECT_FALSE(DockGroupIsPanelClosable(&group, 1));
  DockTabGroup collapsed = group;
  collapsed.collapsed = true;
  EXPECT_FALSE(DockGroupDroppable(&collapsed));
  DockGroupOpenMenu(&group, true);
  EXPECT_EQ(s->menuNode, g);
  DockTabGroup otherGroup{&ctx, host, base::Str("area"), other, false};
  // The dock has one menuNode for all groups. A close from another group must leave it alone, or a
  // late close there would shut the menu that g has just opened.
  DockGroupOpenMenu(&otherGroup, false);  // not its menu
  EXPECT_EQ(s->menuNode, g);
  DockGroupOpenMenu(&group, false);
  EXPECT_EQ(s->menuNode, -1);
  // The node is alive but is a split, which has no tabs, so there is no active index.
  DockTabGroup split{&ctx, host, base::Str("area"), s->bottom.root, false};
  EXPECT_EQ(DockGroupActiveIx(&split), -1);
  // Handles that do not resolve give their nothing value.
  Entity<DockState> dead = host;
  // The id keeps its slot but carries another generation, so the entity lookup must miss although
  // the real dock still exists.
  dead.id.gen += 7;
  // One handle for each way to fail: no context, node -1, a node past the end, and an entity that
  // no longer resolves. Every query has to return its neutral value for all four, since drawing
  // code may ask before checking.
  DockTabGroup bad[] = {{nullptr, host, {}, g, false},
                        {&ctx, host, {}, -1, false},
                        {&ctx, host, {}, 99, false},
                        {&ctx, dead, {}, g, false}};
  for (const DockTabGroup& b2 : bad) {
    EXPECT_EQ(DockGroupCount(&b2), 0);
    EXPECT_EQ(DockGroupPanel(&b2, 0), nullptr);
    EXPECT_EQ(DockGroupActiveIx(&b2), -1);
    EXPECT_EQ(DockGroupPlacement(&b2), DockCenter);
    EXPECT_FALSE(DockGroupDroppable(&b2));
    EXPECT_FALSE(DockGroupHasToggle(&b2, DockBottom));
  }
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
