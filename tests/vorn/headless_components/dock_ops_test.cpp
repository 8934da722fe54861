// Dock tree operations: the active-tab rule, pruning (collapsing splits, the kept empty centre
// root), side and centre drops with their sizes, own-group drops, normalisation, focus after a
// focused panel closes, side-dock sizing with the bottom collapse zone and right-to-left docks,
// the emitting setters, and a seeded property run of random edits that must keep the tree valid
// and every panel in exactly one group until it is closed.

#include "vorn/headless_components/dock_ops.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "dock_test_util.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Most tests here build a tree by hand, run one edit and compare node fields, sizes and
// DockTestInvariantError, which gives an empty string for a valid tree. The first ones use a bare
// DockState and the calls that take no Ctx. From DockHost on, the state lives in an entity, so the
// calls that take a Ctx can also be checked for panel callbacks, change events and window focus.
// No layout pass runs, so tests that depend on bounds or areaBounds write them directly. The
// random run at the end mixes these edits and compares the tree with a separate set of closed
// panels after each step.
TEST(DockClose, ActiveTabRule) {
  struct Case {
    int tabs, active, closed, wantActive;
  } cases[] = {
      {4, 2, 1, 2},                              // [A, B, C, D] with C active, B closed: position 2 is now D
      {4, 3, 3, 2},                              // D active and closed: C
      {4, 0, 3, 0},                              // a tab after the active one
      {3, 2, 2, 1}, {2, 1, 1, 0}, {2, 1, 0, 0},  // under three tabs the active one becomes the first
  };
  for (const Case& c : cases) {
    DockState s;
    int g = DockNewTabs(&s);
    for (int i = 0; i < c.tabs; i++) DockTabsAdd(&s, g, DockTestPanel(&s, "p"));
    s.centerRoot = g;
    s.nodes[g].active = c.active;
    int closedPanel = s.nodes[g].panels[c.closed];
    ASSERT_TRUE(DockClosePanelAt(&s, g, c.closed));
    EXPECT_EQ(s.nodes[g].active, c.wantActive) << c.tabs << " " << c.active << " " << c.closed;
    EXPECT_EQ(DockNodeOfPanel(&s, closedPanel), -1);
    EXPECT_EQ(s.nodes[g].panels.len, c.tabs - 1);
  }
  // A fresh state has no nodes, so slot 0 is as unresolvable as -1, and both must be refused
  // without touching the state.
  DockState s;
  EXPECT_FALSE(DockClosePanelAt(&s, 0, 0));
  EXPECT_FALSE(DockClosePanelAt(&s, -1, 0));
}

// Closing the only panel of g1 has a chain of effects: g1 empties and dies, the split is left with
// one child and dies too, and g2 takes the split's place as centre root. The parent of g2 must
// then be reset to -1, or later walks up the tree would reach a dead node.
TEST(DockClose, LastPanelUnderASplitCollapsesTheSplit) {
  DockState s;
  int a = DockTestPanel(&s, "a"), b = DockTestPanel(&s, "b");
  int g1 = DockTestGroup(&s, {a}), g2 = DockTestGroup(&s, {b});
  int split = DockTestSplit(&s, AxisX, {g1, g2}, {1, 1});
  s.centerRoot = split;
  ASSERT_TRUE(DockClosePanelAt(&s, g1, 0));
  EXPECT_FALSE(s.nodes[g1].alive);
  EXPECT_FALSE(s.nodes[split].alive);
  EXPECT_EQ(s.centerRoot, g2);
  EXPECT_EQ(s.nodes[g2].parent, -1);
  EXPECT_EQ(DockTestInvariantError(s), "");
  // The only panel of the centre root: the empty group stays.
  ASSERT_TRUE(DockClosePanelAt(&s, g2, 0));
  EXPECT_EQ(s.centerRoot, g2);
  EXPECT_TRUE(s.nodes[g2].alive);
  EXPECT_EQ(s.nodes[g2].panels.len, 0);
  // A dead slot is reused with empty vectors.
  int again = DockNewNode(&s);
  // Two slots are dead by now, g1 and split, and g1 is the one handed out. Node indices are
  // therefore not unique over time, and an index kept across a close may later name a different
  // node.
  EXPECT_EQ(again, g1);
  EXPECT_EQ(s.nodes[again].children.len + s.nodes[again].sizes.len + s.nodes[again].panels.len, 0);
}

// The total of the sizes stays at 7 whichever child goes. The first child has no previous
// neighbour, so its 1 goes to the next (2 + 1 = 3); the others give theirs to the previous one: 1
// + 2 = 3 for the middle child, 2 + 4 = 6 for the last.
TEST(DockClose, RemovedChildGivesItsSizeToANeighbour) {
  struct Case {
    int removed;
    std::vector<f32> want;
  } cases[] = {{0, {3, 4}}, {1, {3, 4}}, {2, {1, 6}}};
  for (const Case& c : cases) {
    DockState s;
    int g[3];
    for (int i = 0; i < 3; i++) g[i] = DockTestGroup(&s, {DockTestPanel(&s, "p")});
    int split = DockTestSplit(&s, AxisY, {g[0], g[1], g[2]}, {1, 2, 4});
    s.centerRoot = split;
    DockClosePanelAt(&s, g[c.removed], 0);
    EXPECT_EQ(DockTestSizes(s, split), c.want) << c.removed;
    EXPECT_EQ(DockTestInvariantError(s), "");
  }
}

// Both halves are half the measured width, but at least 100. A width of 300 gives 150 each, while
// 150 would give 75 and is raised to 100. A group that was never laid out has width 0 and gets 100
// as well, so the new split never starts with zero sizes.
TEST(DockMove, LeftDropOnTheCentreRootWrapsItAtHalfItsWidth) {
  struct Case {
    f32 width, half;
  } cases[] = {{300, 150}, {200, 100}, {150, 100}, {0, 100}};
  for (const Case& c : cases) {
    DockState s;
    int a = DockTestPanel(&s, "a"), b = DockTestPanel(&s, "b");
    int g = DockTestGroup(&s, {a, b});
    s.centerRoot = g;
    s.nodes[g].bounds = Bounds{0, 0, c.width, 90};
    ASSERT_TRUE(DockMovePanelTo(&s, b, g, DockDropLeft, -1));
    int split = s.centerRoot;
    ASSERT_NE(split, g);
    EXPECT_TRUE(s.nodes[split].split);
    EXPECT_EQ(s.nodes[split].axis, AxisX);
    ASSERT_EQ(s.nodes[split].children.len, 2);
    int fresh = s.nodes[split].children[0];
    EXPECT_EQ(s.nodes[split].children[1], g);
    EXPECT_EQ(DockTestTabs(s, fresh), std::vector<int>{b});
    EXPECT_EQ(DockTestTabs(s, g), std::vector<int>{a});
    EXPECT_EQ(DockTestSizes(s, split), (std::vector<f32>{c.half, c.half})) << c.width;
    EXPECT_EQ(DockTestInvariantError(s), "");
  }
}

// The moved panel x comes from a group that also holds b, so the source survives and only the
// placement of the new group is under test. g1 starts in an AxisX split, which suits left and
// right drops; top and bottom drops must leave it under an AxisY split instead.
TEST(DockMove, SideDropsPlaceTheNewGroupByZone) {
  struct Case {
    DockDrop drop;
    Axis axis;
    bool before;
  } cases[] = {{DockDropLeft, AxisX, true},
               {DockDropRight, AxisX, false},
               {DockDropTop, AxisY, true},
               {DockDropBottom, AxisY, false}};
  for (const Case& c : cases) {
    DockState s;
    int a = DockTestPanel(&s, "a"), b = DockTestPanel(&s, "b"), x = DockTestPanel(&s, "x");
    int g1 = DockTestGroup(&s, {a}), g2 = DockTestGroup(&s, {b, x});
    s.left.root = DockTestSplit(&s, AxisX, {g1, g2}, {1, 1});
    s.nodes[g1].bounds = Bounds{0, 0, 400, 300};
    ASSERT_TRUE(DockMovePanelTo(&s, x, g1, c.drop, -1)) << c.drop;
    // The parent is read after the move because a top or bottom drop puts g1 under a different
    // split from the one it started in.
    int parent = s.nodes[g1].parent;
    int fresh = DockNodeOfPanel(&s, x);
    ASSERT_EQ(s.nodes[fresh].parent, parent);
    EXPECT_EQ(s.nodes[parent].axis, c.axis);
    const auto& kids = s.nodes[parent].children;
    int at = 0;
    while (kids[at] != g1) at++;
    EXPECT_EQ(kids[c.before ? at - 1 : at + 1], fresh) << c.drop;
    EXPECT_EQ(DockPlacementOfNode(&s, fresh), DockLeft);
    EXPECT_EQ(DockTestInvariantError(s), "");
  }
}

// The target is an empty centre root, the one kind of group that may stay without panels. The
// right zone then acts like a centre drop. The source keeps b, so the left tree is not pruned and
// the result shows the drop alone.
TEST(DockMove, SideDropOntoAnEmptyGroupFillsIt) {
  DockState s;
  int a = DockTestPanel(&s, "a");
  int empty = DockTestGroup(&s, {});
  int g = DockTestGroup(&s, {a, DockTestPanel(&s, "b")});
  s.centerRoot = empty;
  s.left.root = g;
  ASSERT_TRUE(DockMovePanelTo(&s, a, empty, DockDropRight, -1));
  EXPECT_EQ(s.centerRoot, empty);  // no split beside a group with nothing in it
  EXPECT_EQ(DockTestTabs(s, empty), std::vector<int>{a});
  EXPECT_EQ(DockTestInvariantError(s), "");
}

// The split already runs along the drop axis, so the new group goes in as a sibling and no new
// split is made. The target's stored size 2 becomes 1 + 1 and g2 keeps its 1, so the total stays
// at 3. Bounds are not set here, since the halves come from the stored sizes.
TEST(DockMove, BottomDropInAVerticalSplitHalvesTheTarget) {
  DockState s;
  int a = DockTestPanel(&s, "a"), b = DockTestPanel(&s, "b"), c = DockTestPanel(&s, "c");
  int g1 = DockTestGroup(&s, {a, b}), g2 = DockTestGroup(&s, {c});
  int split = DockTestSplit(&s, AxisY, {g1, g2}, {2, 1});
  s.centerRoot = split;
  ASSERT_TRUE(DockMovePanelTo(&s, b, g1, DockDropBottom, -1));
  int fresh = DockNodeOfPanel(&s, b);
  ASSERT_EQ(s.nodes[split].children.len, 3);
  EXPECT_EQ(s.nodes[split].children[0], g1);
  EXPECT_EQ(s.nodes[split].children[1], fresh);
  EXPECT_EQ(s.nodes[split].children[2], g2);
  EXPECT_EQ(DockTestSizes(s, split), (std::vector<f32>{1, 1, 1}));
  EXPECT_EQ(DockTestInvariantError(s), "");
}

// Panels get their indices in the order they are added, so a, b and c are 0 to 2 and the panel of
// `lone` is 3, the number used for it below.
TEST(DockMove, OwnGroupDrops) {
  DockState s;
  int a = DockTestPanel(&s, "a"), b = DockTestPanel(&s, "b"), c = DockTestPanel(&s, "c");
  int g = DockTestGroup(&s, {a, b, c});
  int lone = DockTestGroup(&s, {DockTestPanel(&s, "d")});
  s.centerRoot = DockTestSplit(&s, AxisX, {g, lone}, {1, 1});
  EXPECT_FALSE(DockMovePanelTo(&s, a, g, DockDropCenter, -1));  // nowhere to go
  EXPECT_EQ(DockTestTabs(s, g), (std::vector<int>{a, b, c}));
  // The index counts positions after the panel has been taken out: [a, b, c] without a is [b, c],
  // and inserting at 2 gives [b, c, a]. The moved tab becomes active and is also asked to be
  // scrolled into view through revealRequest.
  ASSERT_TRUE(DockMovePanelTo(&s, a, g, DockDropCenter, 2));
  EXPECT_EQ(DockTestTabs(s, g), (std::vector<int>{b, c, a}));
  EXPECT_EQ(s.nodes[g].active, 2);
  EXPECT_EQ(s.nodes[g].revealRequest, 2);
  // A side drop onto a group of one tab would only move the group.
  EXPECT_FALSE(DockMovePanelTo(&s, 3, lone, DockDropLeft, -1));
  // A centre drop onto a split, and any drop into a locked area, leave the panel where it was.
  int root = s.centerRoot;
  EXPECT_FALSE(DockMovePanelTo(&s, a, root, DockDropCenter, -1));
  s.locked = true;
  EXPECT_FALSE(DockMovePanelTo(&s, a, lone, DockDropCenter, -1));
  s.locked = false;
  // Neither a zone value outside the enum nor a node index past the end may detach the panel first
  // and fail afterwards; the check on DockNodeOfPanel below covers all the refusals since the
  // reorder.
  EXPECT_FALSE(DockMovePanelTo(&s, a, lone, DockDrop(9), -1));
  EXPECT_FALSE(DockMovePanelTo(&s, a, 99, DockDropCenter, -1));
  EXPECT_EQ(DockNodeOfPanel(&s, a), g);
  // A centre drop elsewhere appends and activates; the emptied source is pruned away.
  ASSERT_TRUE(DockMovePanelTo(&s, 3, g, DockDropCenter, -1));
  EXPECT_EQ(DockTestTabs(s, g), (std::vector<int>{b, c, a, 3}));
  EXPECT_EQ(s.nodes[g].active, 3);
  // With `lone` pruned the root split has one child left, so it collapses and g becomes the centre
  // root.
  EXPECT_EQ(s.centerRoot, g);
  EXPECT_EQ(DockTestInvariantError(s), "");
}

// The inner split takes up 2 of the outer one, and its own sizes add up to 4, so each inner size
// is scaled by 2 / 4: 1 becomes 0.5 and 3 becomes 1.5. Their sum is still 2, so gc keeps its
// share. These values are exact in f32, which allows a plain comparison.
TEST(DockNormalize, MergesSameAxisSplitsWithScaledSizes) {
  DockState s;
  int ga = DockTestGroup(&s, {DockTestPanel(&s, "a")}), gb = DockTestGroup(&s, {DockTestPanel(&s, "b")});
  int gc = DockTestGroup(&s, {DockTestPanel(&s, "c")});
  int inner = DockTestSplit(&s, AxisX, {ga, gb}, {1, 3});
  int outer = DockTestSplit(&s, AxisX, {inner, gc}, {2, 1});
  s.centerRoot = outer;
  DockNormalize(&s);
  EXPECT_FALSE(s.nodes[inner].alive);
  ASSERT_EQ(s.nodes[outer].children.len, 3);
  EXPECT_EQ(s.nodes[outer].children[0], ga);
  EXPECT_EQ(s.nodes[outer].children[1], gb);
  EXPECT_EQ(s.nodes[ga].parent, outer);
  EXPECT_EQ(DockTestSizes(s, outer), (std::vector<f32>{0.5f, 1.5f, 1}));
  EXPECT_EQ(DockTestInvariantError(s), "");
}

TEST(DockNormalize, RepairsLoadedTrees) {
  DockState s;
  int ga = DockTestGroup(&s, {DockTestPanel(&s, "a"), DockTestPanel(&s, "b")});
  int empty = DockTestGroup(&s, {});
  int single = DockTestSplit(&s, AxisY, {empty}, {1});
  int lone = DockTestSplit(&s, AxisX, {ga}, {1});  // not a root: gives its place to ga
  s.centerRoot = DockTestSplit(&s, AxisY, {lone, single}, {1, 1});
  // An active index past the end is brought back to the last tab, here 7 to 1 for two tabs. The
  // negative index set below becomes 0, even though that group has no tabs at all.
  s.nodes[ga].active = 7;
  s.left.root = DockTestGroup(&s, {});
  s.nodes[s.left.root].active = -3;
  DockNormalize(&s);
  // The empty group goes, its one-child split with it; the outer root split, left with one child,
  // gives its place to `lone`, which as a root keeps its single child.
  EXPECT_FALSE(s.nodes[empty].alive);
  EXPECT_FALSE(s.nodes[single].alive);
  EXPECT_EQ(s.centerRoot, lone);
  EXPECT_EQ(s.nodes[lone].parent, -1);
  EXPECT_EQ(DockTestTabs(s, ga).size(), 2u);
  EXPECT_EQ(s.nodes[ga].parent, lone);
  EXPECT_EQ(s.nodes[ga].active, 1);
  EXPECT_EQ(s.nodes[s.left.root].active, 0);
  EXPECT_TRUE(s.nodes[s.left.root].alive);  // an empty root group stays
  EXPECT_EQ(DockTestInvariantError(s, false), "");
}

// --- With an application: callbacks, events and focus ---

struct DockHost {
  DockState dock;
};

// Receives the dock's events in an entity of its own, apart from the host that holds the dock.
// Tests read the totals to prove that an edit emitted exactly once, or that a refused or unchanged
// one emitted nothing.
struct Counter {
  int changes = 0;
  std::vector<std::pair<int, int>> toggles;
  static void Changed(Counter* c, Ctx*, const u8*) { c->changes++; }
  // The toggle event arrives as raw bytes: the placement first, then 1 for open or 0 for closed.
  static void Toggled(Counter* c, Ctx*, const u8* e) { c->toggles.push_back({e[0], e[1]}); }
};

// Gives each test its own app, a 400 by 300 window, a dock inside a host entity and a Counter
// listening to both dock events. The listeners are attached before the test body runs, so every
// event an edit emits is counted from zero.
class DockAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, EntityId{}, 400, 300, 1);
    host = EntityNewState<DockHost>(app);
    counter = EntityNewState<Counter>(app);
    S()->onChange = Listen(counter, &Counter::Changed);
    S()->onUserToggle = Listen(counter, &Counter::Toggled);
    ctx = Ctx{app, w, nullptr, host.id, 0};
  }
  void TearDown() override { TestAppFree(app); }
  // Resolves the host's handle on each call. The pointer it returns belongs to the app's entity
  // storage and must not be used after TearDown.
  DockState* S() { return &EntityGet(app, host)->dock; }
  Counter* C() { return EntityGet(app, counter); }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<DockHost> host;
  Entity<Counter> counter;
  Ctx ctx;
};

// Shared by all tests in the process and never reset by the fixture, so a test that compares it
// has to clear it first. The order of the entries matters, as the comparisons are on the whole
// list.
std::vector<std::string> gDockCalls;
void DockRecordActivate(Ctx*, void* user, bool on) {
  gDockCalls.push_back(std::string(static_cast<const char*>(user)) + (on ? "+" : "-"));
}
void DockRecordClose(Ctx*, void* user) { gDockCalls.push_back(std::string("close ") + static_cast<const char*>(user)); }
void DockRecordZoom(Ctx*, void* user, bool on) {
  gDockCalls.push_back(std::string("zoom ") + static_cast<const char*>(user) + (on ? "+" : "-"));
}
void DockRecordMove(Ctx*, void* user, int node) {
  gDockCalls.push_back(std::string("move ") + static_cast<const char*>(user) + " " + std::to_string(node));
}

// Makes a panel whose four callbacks log its name. The name pointer itself is stored as `user`, so
// it must outlive the panel; the callers pass string literals. The const_cast only fits it into
// the void pointer, and the recorders just read it. zoomControls is set because a panel with 0
// there refuses to zoom.
int DockCallbackPanel(DockState* s, const char* name, int focusId = 0) {
  DockPanelDef def;
  def.name = base::Str(name);
  def.user = const_cast<char*>(name);
  def.focusId = focusId;
  def.onActivate = &DockRecordActivate;
  def.onClose = &DockRecordClose;
  def.onZoom = &DockRecordZoom;
  def.onMove = &DockRecordMove;
  def.zoomable = true;
  def.zoomControls = 1;
  return DockAddPanelDef(s, def);
}

TEST_F(DockAppTest, ActivationSelectionZoomAndMoveCallbacks) {
  gDockCalls.clear();
  DockState* s = S();
  int a = DockCallbackPanel(s, "a"), b = DockCallbackPanel(s, "b");
  int g = DockTestGroup(s, {a, b});
  s->centerRoot = g;
  // Tab 0 starts active, so this logs the old panel's deactivation first and then the new one's
  // activation: a-, b+. Selecting a by id further down gives b-, a+. The out-of-range tab 5 and
  // the id 0 add nothing, which leaves exactly four entries.
  DockSetActive(s, &ctx, g, 1);
  DockSetActive(s, &ctx, g, 1);  // already active: nothing
  DockSetActive(s, &ctx, g, 5);
  DockSelectPanel(s, &ctx, s->panels[a].id);
  DockSelectPanel(s, &ctx, 0);
  EXPECT_EQ(gDockCalls, (std::vector<std::string>{"a-", "b+", "b-", "a+"}));
  gDockCalls.clear();
  DockToggleZoom(s, &ctx, b);
  DockToggleZoom(s, &ctx, a);  // the previously zoomed panel gets no call
  EXPECT_EQ(s->zoomedPanel, a);
  DockToggleZoom(s, &ctx, a);
  EXPECT_EQ(s->zoomedPanel, -1);
  s->panels[b].zoomControls = 0;
  DockToggleZoom(s, &ctx, b);  // refused
  EXPECT_EQ(s->zoomedPanel, -1);
  EXPECT_EQ(gDockCalls, (std::vector<std::string>{"zoom b+", "zoom a+", "zoom a-"}));
  EXPECT_EQ(C()->changes, 0);  // zoom and activation emit nothing
  gDockCalls.clear();
  s->nodes[g].bounds = Bounds{0, 0, 400, 300};
  // The centre root is wrapped in a split and b gets a new group, whose node index is what onMove
  // receives. Comparing the whole list also shows that a move makes no activation calls.
  ASSERT_TRUE(DockMovePanel(s, &ctx, b, g, DockDropRight, -1));
  EXPECT_EQ(gDockCalls, (std::vector<std::string>{"move b " + std::to_string(DockNodeOfPanel(s, b))}));
  EXPECT_EQ(C()->changes, 1);
  EXPECT_FALSE(DockMovePanel(s, &ctx, b, 77, DockDropRight, -1));
  EXPECT_EQ(C()->changes, 1);
}

// Each setter is called once with a real change and then with values that must stay silent, so the
// running count shows which call emitted.
TEST_F(DockAppTest, SettersEmitOnlyOnChange) {
  DockState* s = S();
  int g1 = DockTestGroup(s, {DockTestPanel(s, "a")}), g2 = DockTestGroup(s, {DockTestPanel(s, "b")});
  int split = DockTestSplit(s, AxisX, {g1, g2}, {1, 1});
  s->centerRoot = split;
  s->right.root = DockTestGroup(s, {DockTestPanel(s, "r")});
  const f32 sizes[] = {2, 3};
  DockSetSplitSizes(s, &ctx, split, sizes, 2);
  DockSetSplitSizes(s, &ctx, split, sizes, 2);  // unchanged
  DockSetSplitSizes(s, &ctx, split, sizes, 1);  // wrong count
  DockSetSplitSizes(s, &ctx, g1, sizes, 2);     // not a split
  EXPECT_EQ(DockTestSizes(*s, split), (std::vector<f32>{2, 3}));
  EXPECT_EQ(C()->changes, 1);
  // 40 is raised to the minimum of 100, and since the size was 200 this counts as a change.
  // Setting 100 afterwards is then no change.
  DockSetDockSize(s, &ctx, DockRight, 40);
  EXPECT_EQ(s->right.size, 100);
  DockSetDockSize(s, &ctx, DockRight, 100);
  DockSetDockSize(s, &ctx, DockLeft, 300);  // no left dock
  EXPECT_EQ(s->left.size, 200);
  EXPECT_EQ(C()->changes, 2);
  DockToggleSide(s, &ctx, DockRight);
  EXPECT_FALSE(s->right.open);
  EXPECT_EQ(C()->changes, 3);
  EXPECT_TRUE(C()->toggles.empty());  // a programmatic toggle is no user toggle
  // Making a dock fixed also opens it, because a closed dock that cannot be toggled would be
  // unreachable. The call takes no Ctx and emits nothing, so the count stays at 3.
  DockSetCollapsible(s, DockRight, false);
  EXPECT_TRUE(s->right.open);
  DockToggleSide(s, &ctx, DockRight);
  EXPECT_TRUE(s->right.open);
  EXPECT_EQ(C()->changes, 3);
}

// The bool is the state before the user acted; the call compares it with the state now. Bottom was
// open and is now closed, so it reports (DockBottom, 0). The centre has no open flag of its own: a
// former value of false gives (DockCenter, 0) and true gives nothing. None of this counts as a
// layout change.
TEST_F(DockAppTest, UserToggleReportsOnlyChanges) {
  DockState* s = S();
  s->bottom.root = DockTestGroup(s, {DockTestPanel(s, "a")});
  DockReportUserToggle(s, &ctx, DockBottom, true);  // open before and now
  EXPECT_TRUE(C()->toggles.empty());
  s->bottom.open = false;
  DockReportUserToggle(s, &ctx, DockBottom, true);
  DockReportUserToggle(s, &ctx, DockCenter, false);
  DockReportUserToggle(s, &ctx, DockCenter, true);
  EXPECT_EQ(C()->toggles, (std::vector<std::pair<int, int>>{{DockBottom, 0}, {DockCenter, 0}}));
  EXPECT_EQ(C()->changes, 0);
}

// Focus moves only if the closed panel's focusId is the focused one. The search begins in the tree
// the panel was in and goes on to the centre. Panel d sits in a closed dock and must not be
// picked.
TEST_F(DockAppTest, ClosingAFocusedPanelMovesFocus) {
  gDockCalls.clear();
  DockState* s = S();
  int a = DockCallbackPanel(s, "a", 11), b = DockCallbackPanel(s, "b", 12), c = DockCallbackPanel(s, "c", 13);
  int d = DockCallbackPanel(s, "d", 14);
  int g1 = DockTestGroup(s, {a}), g2 = DockTestGroup(s, {b}), g3 = DockTestGroup(s, {c});
  s->centerRoot = DockTestSplit(s, AxisX, {g1, g2}, {1, 1});
  s->left.root = g3;
  s->bottom.root = DockTestGroup(s, {d});
  s->bottom.open = false;
  WindowSetFocusId(w, 11);
  DockClosePanel(s, &ctx, g1, 0);  // the next group of the same tree
  EXPECT_EQ(WindowFocusedId(w), 12);
  EXPECT_EQ(gDockCalls, (std::vector<std::string>{"close a"}));
  EXPECT_EQ(C()->changes, 1);
  WindowSetFocusId(w, 13);
  DockClosePanel(s, &ctx, g3, 0);  // the left tree has nothing else: the centre
  EXPECT_EQ(WindowFocusedId(w), 12);
  WindowSetFocusId(w, 99);  // focus elsewhere stays where it is
  // The first close collapsed the split, so the centre root is now g2. Its index is read from the
  // state again, because the old root no longer exists.
  DockClosePanel(s, &ctx, s->centerRoot, 0);
  EXPECT_EQ(WindowFocusedId(w), 99);
  EXPECT_EQ(C()->changes, 3);
  EXPECT_EQ(DockTestInvariantError(*s), "");
}

// Closing the only centre panel leaves an empty root group with nothing to focus, so the search
// has to go on to the side docks.
TEST_F(DockAppTest, ClosingTheLastFocusablePanelSkipsClosedDocks) {
  DockState* s = S();
  int a = DockTestPanel(s, "a", 11), d = DockTestPanel(s, "d", 14), r = DockTestPanel(s, "r", 15);
  s->centerRoot = DockTestGroup(s, {a});
  s->bottom.root = DockTestGroup(s, {d});
  s->bottom.open = false;
  s->right.root = DockTestGroup(s, {r});
  WindowSetFocusId(w, 11);
  DockClosePanel(s, &ctx, s->centerRoot, 0);
  EXPECT_EQ(WindowFocusedId(w), 15);  // the right dock: the bottom one is closed
}

TEST_F(DockAppTest, BottomDockCollapseZone) {
  DockState* s = S();
  s->bottom.root = DockTestGroup(s, {DockTestPanel(s, "a")});
  s->areaBounds = Bounds{0, 0, 800, 600};
  struct Case {
    f32 drag;
    bool openWhileDragging;
    f32 dragSize;
    bool openAfter;
    f32 sizeAfter;
  } cases[] = {
      {50, true, 50, false, 200},  // released under 64.5: closed, the stored size kept
      {70, true, 70, true, 100},   // released above: open at the smallest size
      {20, false, 29, false, 200},
      {64.5f, true, 64.5f, true, 100},
  };
  for (const Case& c : cases) {
    // Both fields are restored for each row, since a row may leave the dock closed or at its
    // minimum size.
    s->bottom.size = 200;
    s->bottom.open = true;
    DockResizeSide(s, &ctx, DockBottom, 10, 600 - c.drag);
    EXPECT_EQ(s->bottom.open, c.openWhileDragging) << c.drag;
    EXPECT_EQ(s->bottom.dragSize, c.dragSize) << c.drag;
    EXPECT_EQ(s->bottom.size, 200) << c.drag;
    DockEndSideResize(s, &ctx, DockBottom);
    EXPECT_EQ(s->bottom.open, c.openAfter) << c.drag;
    EXPECT_EQ(s->bottom.size, c.sizeAfter) << c.drag;
    EXPECT_EQ(s->bottom.dragSize, -1);
  }
  DockResizeSide(s, &ctx, DockBottom, 10, 600 - 350);
  EXPECT_EQ(s->bottom.size, 350);
  // The pointer is above the area and asks for 700; the limit is 600 - 100 = 500.
  DockResizeSide(s, &ctx, DockBottom, 10, -100);
  EXPECT_EQ(s->bottom.size, 500);  // the centre keeps 100
  DockSetCollapsible(s, DockBottom, false);
  DockResizeSide(s, &ctx, DockBottom, 10, 600 - 50);
  EXPECT_EQ(s->bottom.size, 100);  // no collapse zone for a fixed dock
  EXPECT_TRUE(s->bottom.open);
}

// With the right dock open at 300, the left one may take at most 800 - 300 - 100 = 400, the last
// 100 being kept for the centre. A pointer at 700 is held to 400, one at 20 is raised to the
// minimum of 100. Once the right dock is closed the limit becomes 700.
TEST_F(DockAppTest, SideDocksClampAndMirror) {
  DockState* s = S();
  s->left.root = DockTestGroup(s, {DockTestPanel(s, "l")});
  s->right.root = DockTestGroup(s, {DockTestPanel(s, "r")});
  s->right.size = 300;
  s->areaBounds = Bounds{0, 0, 800, 600};
  struct Case {
    f32 pointerX, want;
  } cases[] = {{700, 400}, {250, 250}, {20, 100}};
  for (const Case& c : cases) {
    DockResizeSide(s, &ctx, DockLeft, c.pointerX, 10);
    EXPECT_EQ(s->left.size, c.want) << c.pointerX;
  }
  s->right.open = false;  // a closed opposite dock leaves its room
  DockResizeSide(s, &ctx, DockLeft, 750, 10);
  EXPECT_EQ(s->left.size, 700);
  // Right-to-left swaps the edges: the left dock is now measured from the right side, so a pointer
  // at 500 gives 800 - 500 = 300, and the right dock is measured from x = 0.
  LayoutDirectionSetGlobal(app, LayoutRtl);
  DockResizeSide(s, &ctx, DockLeft, 800 - 300, 10);
  EXPECT_EQ(s->left.size, 300);
  DockResizeSide(s, &ctx, DockRight, 260, 10);
  EXPECT_EQ(s->right.size, 260);
}

// --- Property run ---

TEST_F(DockAppTest, RandomEditsKeepTheTreeValid) {
  DockState* s = S();
  constexpr int kPanels = 60;
  for (int i = 0; i < kPanels; i++) DockTestPanel(s, "p", 100 + i);
  for (int i = 0; i < kPanels; i++) s->panels[i].zoomable = true, s->panels[i].zoomControls = 1;
  int g[6];
  for (int k = 0; k < 6; k++) g[k] = DockNewTabs(s);
  // Deals the panels out in turn, so each of the six groups starts with ten tabs.
  for (int i = 0; i < kPanels; i++) DockTabsAdd(s, g[i % 6], i);
  s->centerRoot = DockTestSplit(s, AxisX, {g[0], DockTestSplit(s, AxisY, {g[1], g[2]}, {1, 2})}, {3, 1});
  s->left.root = g[3];
  s->bottom.root = g[4];
  s->right.root = g[5];
  s->areaBounds = Bounds{0, 0, 1200, 800};
  std::mt19937 rng(20261214);
  // Gives 0 to n - 1, and 0 when n is not positive. The plain remainder avoids the standard
  // distributions, whose results differ between libraries, while mt19937 yields the same numbers
  // for the same seed everywhere.
  auto pick = [&](int n) { return n > 0 ? int(rng() % u32(n)) : 0; };
  // The expected state, kept apart from the dock: a panel must be in a group exactly when it is
  // missing from this set.
  std::set<int> closed;
  int moved = 0, reopened = 0;
  const DockPlacement sides[] = {DockLeft, DockBottom, DockRight};
  for (int step = 0; step < 2000; step++) {
    int nodeCount = s->nodes.len;
    // Stands in for a layout pass. Widths and heights from 0 to 499 make side drops meet both
    // measured and unmeasured groups.
    for (int i = 0; i < nodeCount; i++) s->nodes[i].bounds = Bounds{0, 0, f32(pick(500)), f32(pick(500))};
    int op = pick(10);
    int node = pick(nodeCount + 2) - 1;  // now and then -1 or one past the end
    int panel = pick(kPanels);
    if (op <= 2) {
      int at = pick(6) - 1;
      moved += DockMovePanel(s, &ctx, panel, node, DockDrop(pick(6)), at) ? 1 : 0;  // 5: no such zone
    } else if (op == 3) {
      int tabs = DockNodeValid(s, node) ? s->nodes[node].panels.len : 1;
      int tab = pick(tabs + 1);
      // Noted before the close, because afterwards the tab list has shifted or the node is gone. A
      // tab equal to `tabs` is one past the end and must close nothing. `locked` is not consulted,
      // so closing is expected to work in a locked area too.
      if (DockNodeValid(s, node) && !s->nodes[node].split && tab < tabs) closed.insert(s->nodes[node].panels[tab]);
      DockClosePanel(s, &ctx, node, tab);
    } else if (op == 4 && !closed.empty()) {
      auto it = closed.begin();
      std::advance(it, pick(int(closed.size())));
      int before = DockTestInvariantError(*s).empty() ? 1 : 0;
      if (DockNodeValid(s, node) && !s->nodes[node].split && before) {
        // The insert has to come before the erase, which invalidates the iterator that names the
        // panel.
        DockTabsInsert(s, node, *it, pick(4) - 1);
        closed.erase(it);
        reopened++;
      }
    } else if (op == 5) {
      DockToggleZoom(s, &ctx, panel);
    } else if (op == 6) {
      DockPlacement side = sides[pick(3)];
      // The pointer ranges from -100 to 1299 and from -100 to 899, so it often leaves the 1200 by
      // 800 area. Only about half of the drags are ended, and the rest stay open while later steps
      // edit the tree.
      DockResizeSide(s, &ctx, side, f32(pick(1400) - 100), f32(pick(1000) - 100));
      if (pick(2)) DockEndSideResize(s, &ctx, side);
    } else if (op == 7) {
      DockToggleSide(s, &ctx, sides[pick(3)]);
    } else if (op == 8 && DockNodeValid(s, node) && s->nodes[node].split) {
      std::vector<f32> sizes;
      // Sizes run from 1 to 400 and are never zero, and there is one for each child, as the setter
      // refuses any other count.
      for (int i = 0; i < s->nodes[node].children.len; i++) sizes.push_back(f32(1 + pick(400)));
      DockSetSplitSizes(s, &ctx, node, sizes.data(), int(sizes.size()));
    } else if (op == 9) {
      // Locks the area in about one of eight draws and holds until the next such draw, so moves in
      // between must be refused.
      s->locked = pick(8) == 0;
    }
    ASSERT_EQ(DockTestInvariantError(*s), "") << "step " << step << " op " << op;
    for (int p = 0; p < kPanels; p++) {
      bool inGroup = DockNodeOfPanel(s, p) >= 0;
      ASSERT_EQ(inGroup, !closed.count(p)) << "step " << step << " panel " << p;
    }
  }
  // The run did edit the tree: a seed whose moves were all refused would prove nothing.
  EXPECT_GT(moved, 200);
  EXPECT_GT(reopened, 20);
  EXPECT_GT(s->nodes.len, 6);
}

}  // namespace
}  // namespace vorn
