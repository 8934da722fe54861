// Dock tab bindings driven by real input on a headless window: a test view draws each group as a
// column (tab strip with bound tabs and the bound rest of the bar, the group body as the panel
// drop target) and splits as rows with a resize handle. Pointer drags move tabs between groups,
// onto a bar's rest and beside a group; clicks activate tabs and open a closed bottom dock; a
// handle drag resizes a split; the tab reveal runs on the pinned clock; 64 tabs are all recorded;
// tab arguments stay exact past 64 tabs.

#include "vorn/headless_components/dock_bind.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dock_test_util.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

struct BindEvents {
  int changes = 0;
  std::vector<std::pair<int, int>> toggles;
  static void Changed(BindEvents* c, Ctx*, const u8*) { c->changes++; }
  static void Toggled(BindEvents* c, Ctx*, const u8* e) { c->toggles.push_back({e[0], e[1]}); }
};

int gDockBindZooms = 0;
void CountZoom(Ctx*, void*, bool on) { gDockBindZooms += on ? 1 : 0; }

constexpr f32 kTabW = 50, kStripH = 30, kGroupW = 198, kHandleW = 4;

// Draws the dock's trees with the tab bindings; split handles and group bodies are bound the way
// the area renderer binds them.
struct DockBindView {
  Entity<DockState> dock;
  int tabsPerStrip = 0;  // tabs narrower than the strip when set
  static El* Render(DockBindView* v, Ctx* ctx) {
    DockState* s = EntityGet(ctx->app, v->dock);
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    El* centre = Div(ctx->arena)->FlexRow()->H(300);
    if (s->centerRoot >= 0) centre->Child(v->Node(ctx, s, s->centerRoot));
    root->Child(centre);
    if (s->bottom.root >= 0) {
      El* bottom = Div(ctx->arena)->FlexRow()->H(s->bottom.open ? 100 : kStripH)->ClipY();
      root->Child(bottom->Child(v->Node(ctx, s, s->bottom.root)));
    }
    return root;
  }
  El* Node(Ctx* ctx, DockState* s, int n) {
    if (!s->nodes[n].split) return Group(ctx, s, n);
    El* row = Div(ctx->arena)->FlexRow()->BoundsOut(&s->nodes[n].bounds);
    for (int i = 0; i < s->nodes[n].children.len; i++) {
      if (i > 0) row->Child(Handle(ctx, n, i - 1));
      row->Child(Node(ctx, s, s->nodes[n].children[i]));
    }
    return row;
  }
  El* Handle(Ctx* ctx, int split, int child) {
    El* h = Div(ctx->arena)->W(kHandleW)->H(300)->Shrink0()->PathId(DockElId(ctx, "split", split, child));
    h->OnDrag(kDockResizeDrag, split * 64 + child, nullptr);
    h->OnDragMove(ListenerOf(dock.id, reinterpret_cast<ListenerFn>(&DockState::OnResizeDrag)));
    h->OnMouseUp(ListenerOf(dock.id, reinterpret_cast<ListenerFn>(&DockState::OnResizeEnd)));
    return h->OnMouseUpOut(ListenerOf(dock.id, reinterpret_cast<ListenerFn>(&DockState::OnResizeEnd)));
  }
  El* Group(Ctx* ctx, DockState* s, int n) {
    bool collapsed = DockPlacementOfNode(s, n) == DockBottom && !s->bottom.open;
    DockTabGroup g{ctx, dock, base::Str("area"), n, collapsed};
    El* group = Div(ctx->arena)->FlexCol()->W(kGroupW)->H(300)->Shrink0()->BoundsOut(&s->nodes[n].bounds);
    group->OnDrop(kDockPanelDrag,
                  ListenerWithArg(dock.id, reinterpret_cast<ListenerArgFn>(&DockState::OnDropPanel), u64(n)));
    El* strip = DockBindTabStrip(&g, Div(ctx->arena)->FlexRow()->H(kStripH)->ClipX());
    for (int t = 0; t < s->nodes[n].panels.len; t++) {
      strip->Child(DockBindTab(&g, t, Div(ctx->arena)->W(kTabW)->H(kStripH)->Shrink0()));
    }
    strip->Child(DockBindTabRest(&g, Div(ctx->arena)->Grow(1)->MinW(10)->H(kStripH)));
    group->Child(strip);
    return group->Child(Div(ctx->arena)->Grow(1));
  }
};

class DockBindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    arena = base::ArenaNew();
    dock = EntityNewState<DockState>(app);
    events = EntityNewState<BindEvents>(app);
    S()->onChange = Listen(events, &BindEvents::Changed);
    S()->onUserToggle = Listen(events, &BindEvents::Toggled);
  }
  void TearDown() override {
    TestAppFree(app);
    base::ArenaDelete(arena);
  }
  void Open() {
    view = EntityNew<DockBindView>(app);
    EntityGet(app, view)->dock = dock;
    w = TestWindowOpen(app, view.id, 800, 400, 1);
  }
  DockState* S() { return EntityGet(app, dock); }
  BindEvents* E() { return EntityGet(app, events); }
  void Redraw() {
    w->redraw = true;
    TestDraw(w);
  }
  void Press(f32 x, f32 y) {
    PlatformInput in = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
    WindowDispatchInput(w, &in);
  }
  void MoveHeld(f32 x, f32 y) {
    PlatformInput in = InputMouseMove(x, y, true, MouseLeft, Modifiers{});
    WindowDispatchInput(w, &in);
  }
  void Release(f32 x, f32 y) {
    PlatformInput in = InputMouseUp(MouseLeft, x, y, Modifiers{}, 1);
    WindowDispatchInput(w, &in);
  }
  void Drag(base::PointF from, base::PointF to) {
    Press(from.x, from.y);
    MoveHeld((from.x + to.x) / 2, (from.y + to.y) / 2);
    MoveHeld(to.x, to.y);
    Release(to.x, to.y);
    Redraw();
  }
  void Click(base::PointF at) {
    Press(at.x, at.y);
    Release(at.x, at.y);
    Redraw();
  }
  // The centre of a tab's laid-out box, read from the group's geometry table.
  base::PointF TabAt(int node, int tab) {
    const DockTabGeom& g = S()->tabGeometry[node];
    for (int i = 0; i < g.count; i++) {
      if (g.tabIndex[i] == tab) return base::PointF{g.boxes[i].x + g.boxes[i].w / 2, g.boxes[i].y + g.boxes[i].h / 2};
    }
    ADD_FAILURE() << "tab " << tab << " of node " << node << " not recorded";
    return base::PointF{};
  }
  // Centre split [G1 (a, b, c), G2 (d, e)].
  void TwoGroups() {
    DockState* s = S();
    for (const char* name : {"a", "b", "c", "d", "e"}) DockTestPanel(s, name);
    g1 = DockTestGroup(s, {0, 1, 2});
    g2 = DockTestGroup(s, {3, 4});
    split = DockTestSplit(s, AxisX, {g1, g2}, {1, 1});
    s->centerRoot = split;
    Open();
  }

  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* arena = nullptr;  // ids and elements the test binds outside a frame
  Entity<DockState> dock;
  Entity<BindEvents> events;
  Entity<DockBindView> view;
  int g1 = -1, g2 = -1, split = -1;
};

TEST_F(DockBindTest, TabDraggedOntoAnotherGroupsTabLandsAtItsPosition) {
  TwoGroups();
  Drag(TabAt(g1, 1), TabAt(g2, 1));
  EXPECT_EQ(DockTestTabs(*S(), g1), (std::vector<int>{0, 2}));
  EXPECT_EQ(DockTestTabs(*S(), g2), (std::vector<int>{3, 1, 4}));
  EXPECT_EQ(S()->nodes[g2].active, 1);
  EXPECT_EQ(S()->dragHoverNode, -1);  // the drop clears the hover
  EXPECT_EQ(E()->changes, 1);
  EXPECT_EQ(DockTestInvariantError(*S()), "");
}

TEST_F(DockBindTest, TabDroppedOnABarsRestGoesToItsEnd) {
  TwoGroups();
  const Bounds& bar2 = S()->nodes[g2].stripBounds;
  Drag(TabAt(g1, 0), base::PointF{bar2.x + bar2.w - 5, bar2.y + 10});
  EXPECT_EQ(DockTestTabs(*S(), g2), (std::vector<int>{3, 4, 0}));
  EXPECT_EQ(E()->changes, 1);
  // On its own bar's rest the tab moves to the end of its own group.
  const Bounds& bar1 = S()->nodes[g1].stripBounds;
  Drag(TabAt(g1, 0), base::PointF{bar1.x + bar1.w - 5, bar1.y + 10});
  EXPECT_EQ(DockTestTabs(*S(), g1), (std::vector<int>{2, 1}));
  EXPECT_EQ(E()->changes, 2);
}

TEST_F(DockBindTest, HoveringTheRightThirdShowsTheRightHalfAndDropSplits) {
  TwoGroups();
  Bounds target = S()->nodes[g2].bounds;
  base::PointF from = TabAt(g1, 1);
  base::PointF over{target.x + target.w * 0.8f, target.y + 150};
  Press(from.x, from.y);
  MoveHeld(from.x, from.y + 20);
  MoveHeld(over.x, over.y);
  EXPECT_EQ(S()->dragHoverNode, g2);
  EXPECT_EQ(S()->dragHoverDrop, DockDropRight);
  Bounds half = DockDropPlaceholder(target, S()->dragHoverDrop);
  EXPECT_EQ(half.x, target.x + target.w / 2);
  EXPECT_EQ(half.w, target.w / 2);
  EXPECT_TRUE(S()->dropIndicatorSeedPending);
  // The indicator starts at the dragged preview: pointer less where the tab was grabbed.
  EXPECT_EQ(S()->dropIndicatorStart.x, over.x - kTabW / 2);
  EXPECT_EQ(S()->dropIndicatorStart.w, 96);
  Release(over.x, over.y);
  Redraw();
  int fresh = DockNodeOfPanel(S(), 1);
  ASSERT_NE(fresh, g2);
  int parent = S()->nodes[g2].parent;
  EXPECT_EQ(S()->nodes[parent].axis, AxisX);
  const auto& kids = S()->nodes[parent].children;
  int at = 0;
  while (kids[at] != g2) at++;
  ASSERT_LT(at + 1, kids.len);
  EXPECT_EQ(kids[at + 1], fresh);  // the dragged panel on the right
  EXPECT_EQ(E()->changes, 1);
  EXPECT_EQ(DockTestInvariantError(*S()), "");
}

TEST_F(DockBindTest, DragEndedOutsideClearsTheHover) {
  TwoGroups();
  base::PointF from = TabAt(g1, 1);
  Press(from.x, from.y);
  MoveHeld(from.x + 250, from.y + 100);
  EXPECT_EQ(S()->dragHoverNode, g2);
  EXPECT_TRUE(S()->dropIndicatorSeedPending);
  Release(790, 390);  // past every group: no drop, the release outside the tab ends the drag
  EXPECT_EQ(S()->dragHoverNode, -1);
  EXPECT_FALSE(S()->dropIndicatorSeedPending);
  EXPECT_EQ(E()->changes, 0);
  EXPECT_EQ(DockTestTabs(*S(), g1), (std::vector<int>{0, 1, 2}));
  // Moving off every group drops the hover while the drag goes on.
  Press(from.x, from.y);
  MoveHeld(from.x + 250, from.y + 100);
  MoveHeld(790, 390);
  EXPECT_EQ(S()->dragHoverNode, -1);
  Release(790, 390);
}

TEST_F(DockBindTest, TabClickOnAClosedBottomDockOpensItAndReports) {
  DockState* s = S();
  int a = DockTestPanel(s, "a"), b = DockTestPanel(s, "b");
  s->centerRoot = DockTestGroup(s, {a, DockTestPanel(s, "c")});
  s->bottom.root = DockTestGroup(s, {DockTestPanel(s, "x"), b});
  s->bottom.open = false;
  Open();
  int bottom = S()->bottom.root;
  Click(TabAt(bottom, 1));
  EXPECT_TRUE(S()->bottom.open);
  EXPECT_EQ(S()->nodes[bottom].active, 1);
  EXPECT_EQ(E()->toggles, (std::vector<std::pair<int, int>>{{DockBottom, 1}}));
  EXPECT_EQ(E()->changes, 1);
  // A tab of the centre activates without any toggle report.
  Click(TabAt(S()->centerRoot, 1));
  EXPECT_EQ(S()->nodes[S()->centerRoot].active, 1);
  EXPECT_EQ(E()->toggles.size(), 1u);
  EXPECT_EQ(E()->changes, 1);
}

TEST_F(DockBindTest, CollapsedTabsAreClickableButNoDragSources) {
  DockState* s = S();
  s->centerRoot = DockTestGroup(s, {DockTestPanel(s, "a")});
  int x = DockTestPanel(s, "x"), y = DockTestPanel(s, "y");
  s->bottom.root =
      DockTestSplit(s, AxisX, {DockTestGroup(s, {x, DockTestPanel(s, "z")}), DockTestGroup(s, {y})}, {1, 1});
  s->bottom.open = false;
  Ctx ctx{app, nullptr, arena, dock.id, 0};
  int group = DockNodeOfPanel(s, x);
  DockTabGroup collapsed{&ctx, dock, base::Str("area"), group, true};
  El* tab = DockBindTab(&collapsed, 0, Div(arena));
  EXPECT_FALSE(tab->Events().onClick.Empty());
  EXPECT_EQ(tab->Events().dragType.s, nullptr);
  EXPECT_EQ(tab->Events().dropType.s, nullptr);
  DockTabGroup open{&ctx, dock, base::Str("area"), group, false};
  El* live = DockBindTab(&open, 0, Div(arena));
  EXPECT_EQ(std::string(live->Events().dragType.s, size_t(live->Events().dragType.len)), "dock-panel");
  EXPECT_EQ(live->Events().dragKind, x);
  EXPECT_EQ(live->Events().dragData, s);
  EXPECT_EQ(DockBindTabRest(&collapsed, Div(arena))->Events().dropType.s, nullptr);
}

TEST_F(DockBindTest, ButtonsAndTheGroupMenu) {
  gDockBindZooms = 0;
  TwoGroups();
  DockState* s = S();
  for (DockPanelDef& p : s->panels) {
    p.zoomable = true;
    p.zoomControls = 2;
    p.onZoom = &CountZoom;
  }
  s->bottom.root = DockTestGroup(s, {DockTestPanel(s, "x")});
  Ctx ctx{app, w, arena, dock.id, 0};
  DockTabGroup group{&ctx, dock, base::Str("area"), g2, false};
  ClickEvent click{};
  El* toggle = DockBindToggle(&group, DockBottom, Div(arena));
  EXPECT_EQ(std::string(toggle->id.s, size_t(toggle->id.len)), "toggle-" + std::to_string(g2) + "-2");
  EXPECT_EQ(toggle->style.tabStop, 0);
  ListenerCall(app, w, toggle->Events().onClick, &click);
  EXPECT_FALSE(S()->bottom.open);
  EXPECT_EQ(E()->toggles, (std::vector<std::pair<int, int>>{{DockBottom, 0}}));
  EXPECT_EQ(E()->changes, 1);
  S()->bottom.collapsible = false;
  S()->bottom.open = true;
  ListenerCall(app, w, toggle->Events().onClick, &click);  // a fixed dock: nothing changes, nothing reported
  EXPECT_EQ(E()->toggles.size(), 1u);
  El* zoom = DockBindZoom(&group, 4, Div(arena));
  ListenerCall(app, w, zoom->Events().onClick, &click);
  EXPECT_EQ(S()->zoomedPanel, 4);
  EXPECT_EQ(gDockBindZooms, 1);
  EXPECT_TRUE(DockNodeLocked(S(), g2));
  ListenerCall(app, w, zoom->Events().onClick, &click);
  EXPECT_EQ(S()->zoomedPanel, -1);
  El* close = DockBindClose(&group, 0, Div(arena));
  EXPECT_TRUE(close->elFlags & ElStopClick);
  ListenerCall(app, w, close->Events().onClick, &click);
  EXPECT_EQ(DockTestTabs(*S(), g2), std::vector<int>{4});
  // The group menu: item 0 zooms the active panel, any other item closes it.
  DockGroupOpenMenu(&group, true);
  DockState::OnMenuItem(S(), &ctx, &click, 0);
  EXPECT_EQ(S()->zoomedPanel, 4);
  DockState::OnMenuItem(S(), &ctx, &click, 1);
  EXPECT_EQ(S()->zoomedPanel, -1);  // closing the zoomed panel clears the zoom
  EXPECT_FALSE(S()->nodes[g2].alive);
  EXPECT_EQ(S()->centerRoot, g1);
  EXPECT_EQ(DockTestInvariantError(*S()), "");
  // A title drags the panel like its tab; a root group's title is no drag source.
  DockTabGroup rootGroup{&ctx, dock, base::Str("area"), g1, false};
  EXPECT_EQ(DockBindTitleDrag(&rootGroup, 0, Div(arena))->Events().dragType.s, nullptr);
}

TEST_F(DockBindTest, HandleDragStopsTheLeftChildAt100) {
  TwoGroups();
  ASSERT_EQ(S()->nodes[split].bounds.w, 2 * kGroupW + kHandleW);
  S()->nodes[split].bounds.w = 400;  // the split's laid-out width: sizes 1 and 1 become 200 each
  f32 handleX = S()->nodes[g1].bounds.x + kGroupW + kHandleW / 2;
  Press(handleX, 200);
  MoveHeld(handleX - 60, 200);
  MoveHeld(S()->nodes[split].bounds.x + 50, 200);
  EXPECT_EQ(DockTestSizes(*S(), split), (std::vector<f32>{100, 300}));
  EXPECT_EQ(E()->changes, 0);  // the edit is reported once, at the release
  Release(S()->nodes[split].bounds.x + 50, 200);
  EXPECT_EQ(E()->changes, 1);
  EXPECT_FALSE(S()->sideResizeInProgress);
}

TEST_F(DockBindTest, SideEdgeDragReportsTheToggleAtTheEnd) {
  DockState* s = S();
  s->centerRoot = DockTestGroup(s, {DockTestPanel(s, "a")});
  s->bottom.root = DockTestGroup(s, {DockTestPanel(s, "b")});
  s->areaBounds = Bounds{0, 0, 800, 600};
  Open();
  Ctx ctx{app, w, arena, dock.id, 0};
  DockCtx edge{&ctx, dock, base::Str("area"), DockBottom, 200, true, true};
  El* strip = DockBindResizeStrip(&edge, Div(arena));
  EXPECT_EQ(strip->Events().dragKind, DockBottom * 64 + (1 << 26));
  EXPECT_EQ(strip->cursor, CursorResizeUpDown);
  DragMoveEvent move{};
  move.drag = ElementDrag{kDockResizeDrag, strip->Events().dragKind, nullptr};
  move.move.y = 600 - 50;
  ListenerCall(app, w, strip->Events().onDragMove, &move);
  EXPECT_TRUE(S()->bottom.open);
  EXPECT_TRUE(S()->bottom.resizing);
  EXPECT_EQ(S()->bottom.dragSize, 50);
  MouseUpEvent up{};
  ListenerCall(app, w, strip->Events().onMouseUp, &up);
  EXPECT_FALSE(S()->bottom.open);  // released under 64.5
  EXPECT_FALSE(S()->bottom.resizing);
  EXPECT_EQ(E()->changes, 1);
  EXPECT_EQ(E()->toggles, (std::vector<std::pair<int, int>>{{DockBottom, 0}}));
  ListenerCall(app, w, strip->Events().onMouseUpOut, &up);  // nothing in progress: nothing more
  EXPECT_EQ(E()->changes, 1);
  ResizeHandle handle;
  EXPECT_EQ(DockBindResizeHandle(&edge, &handle), &handle);
  EXPECT_EQ(handle.drag_tag, strip->Events().dragKind);
  EXPECT_TRUE(base::StrEq(handle.drag_type, "dock-resize"));
  EXPECT_EQ(handle.on_drag.fn, strip->Events().onDragMove.fn);
  EXPECT_EQ(handle.on_release.fn, strip->Events().onMouseUp.fn);
  EXPECT_EQ(DockBindResizeHandle(nullptr, &handle), &handle);
}

TEST_F(DockBindTest, SixtyFourTabsAreAllRecorded) {
  DockState* s = S();
  int g = DockNewTabs(s);
  for (int i = 0; i < 66; i++) DockTabsAdd(s, g, DockTestPanel(s, "t"));
  int other = DockTestGroup(s, {DockTestPanel(s, "o1"), DockTestPanel(s, "o2")});
  s->centerRoot = DockTestSplit(s, AxisX, {g, other}, {1, 1});
  s->nodes[g].active = 5;
  Open();
  const DockTabGeom& geom = S()->tabGeometry[g];
  ASSERT_EQ(geom.count, kDockTabBoxes);
  for (int i = 0; i < kDockTabBoxes; i++) {
    EXPECT_EQ(geom.tabIndex[i], i);
    EXPECT_EQ(geom.boxes[i].w, kTabW);
    if (i > 0) {
      EXPECT_EQ(geom.boxes[i].x, geom.boxes[i - 1].x + kTabW);
    }
  }
  EXPECT_EQ(S()->nodes[g].revealedTab, 5);
  EXPECT_EQ(S()->nodes[g].revealedTabBox.x, geom.boxes[5].x);
  EXPECT_EQ(S()->nodes[g].revealedTabBox.w, kTabW);
  EXPECT_TRUE(geom.stripVisible);
  EXPECT_EQ(geom.contentWidth, 66 * kTabW + 10);
  // The 66th tab's arguments still name this group: never a tab of the next one.
  Ctx ctx{app, w, arena, dock.id, 0};
  DockTabGroup group{&ctx, dock, base::Str("area"), g, false};
  El* tab = DockBindTab(&group, 65, Div(arena));
  El* close = DockBindClose(&group, 64, Div(arena));
  ClickEvent click{};
  ListenerCall(app, w, tab->Events().onClick, &click);
  EXPECT_EQ(S()->nodes[g].active, 65);
  EXPECT_EQ(S()->nodes[other].active, 0);
  ListenerCall(app, w, close->Events().onClick, &click);
  EXPECT_EQ(S()->nodes[g].panels.len, 65);
  EXPECT_EQ(S()->nodes[other].panels.len, 2);
  EXPECT_EQ(DockNodeOfPanel(S(), 64), -1);
}

// --- Tab reveal on the pinned clock ---

class DockRevealTest : public DockBindTest {
 protected:
  // A centre group of ten tabs in a strip of 198: three and a half tabs show.
  void TenTabs() {
    DockState* s = S();
    node = DockNewTabs(s);
    for (int i = 0; i < 10; i++) DockTabsAdd(s, node, DockTestPanel(s, "t"));
    s->centerRoot = DockTestSplit(s, AxisX, {node, DockTestGroup(s, {DockTestPanel(s, "o")})}, {1, 1});
    Open();
  }
  void FrameAfter(double ms) {
    gTestPlatform.now += ms / 1000.0;
    TimeNowPin(gTestPlatform.now);
    Redraw();
  }
  int node = -1;
};

TEST_F(DockRevealTest, ARevealArmsOnceSettlesAndAsksForNoMoreFrames) {
  TenTabs();
  const Bounds strip = S()->tabGeometry[node].strip;
  Click(TabAt(node, 3));  // [150, 200] in a strip ending at 198
  DockNode& n = S()->nodes[node];
  EXPECT_EQ(n.active, 3);
  EXPECT_EQ(n.revealRequest, -1);  // the reveal replaced the minimal scroll
  ASSERT_TRUE(n.revealRun.active);
  // The tab's end and the next tab's first 32 pixels fit: 200 + 32 - 198.
  EXPECT_EQ(n.revealRun.target, -(200 + kTabRevealPeek - strip.w));
  f32 last = 0;
  int frames = 0;
  while (S()->nodes[node].revealRun.active && frames < 200) {
    FrameAfter(16);
    f32 scroll = S()->nodes[node].tabScroll;
    EXPECT_GE(scroll, 0);
    EXPECT_LT(scroll, 40);
    last = scroll;
    frames++;
  }
  EXPECT_FALSE(S()->nodes[node].revealRun.active);
  EXPECT_GT(frames, 3);
  EXPECT_NEAR(last, 200 + kTabRevealPeek - strip.w, kTabRevealSpring.epsilon);
  FrameAfter(16);
  EXPECT_FALSE(w->animationFrameWanted);
  EXPECT_EQ(S()->nodes[node].tabScroll, last);
  // The tab already shows with its peeks now: clicking it again arms nothing.
  Click(TabAt(node, 3));
  EXPECT_FALSE(S()->nodes[node].revealRun.active);
}

TEST_F(DockRevealTest, AUserScrollStopsARunningReveal) {
  TenTabs();
  Click(TabAt(node, 3));
  ASSERT_TRUE(S()->nodes[node].revealRun.active);
  FrameAfter(16);
  FrameAfter(16);
  ASSERT_TRUE(S()->nodes[node].revealRun.moving);
  Ctx ctx{app, w, arena, dock.id, 0};
  ScrollEvent scrolled{0, 0, 3};
  DockState::OnTabBarScroll(S(), &ctx, &scrolled, u64(node));
  FrameAfter(16);
  EXPECT_FALSE(S()->nodes[node].revealRun.active);
  EXPECT_EQ(S()->nodes[node].tabScroll, 3);
}

}  // namespace
}  // namespace vorn
