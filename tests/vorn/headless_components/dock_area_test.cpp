// The dock area on a headless window: the element tree the bare renderer builds (rows, columns,
// groups with the active panel's content), side docks that close, shrink to nothing or keep a
// tab bar, proportional and fixed split sizes with their handles, a zoom whose panel went away,
// the drag preview under the pointer, a split handle dragged with real pointer input, a skin's
// slots with what they are given, the id scope rule and the dock frames. A painted frame through
// a small colour skin shows the drop indicator springing onto the half of the group a drop would
// fill, and the drop splitting that group; its frames are kept as PNG artefacts.

#include "vorn/headless_components/dock_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dock_test_util.h"
#include "headless_frame.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr f32 kAreaW = 800, kAreaH = 600;

// Each panel's content records its laid-out box and how often it was built.
struct PanelProbe {
  Bounds box;
  int renders = 0;
  El* last = nullptr;
};

El* RenderProbe(Ctx* ctx, void* user) {
  auto* p = static_cast<PanelProbe*>(user);
  p->renders++;
  p->last = Div(ctx->arena)->W(-2)->H(-2)->Grow(1)->BoundsOut(&p->box);
  return p->last;
}

// A skin that records what its slots were given; slots are switched on per test.
struct TestSkin {
  std::vector<std::pair<int, int>> splitFrames;  // node, axis
  std::vector<DockCtx> docks;
  std::vector<DockHandleCtx> handles;
  std::vector<int> tabBars;
  f32 closed = 29;
  Bounds previewBox;
  const DockPanelDef* previewed = nullptr;
  Entity<DockState> dock;
};

El* SkinSplitFrame(Ctx* ctx, void* user, int node, Axis axis) {
  static_cast<TestSkin*>(user)->splitFrames.push_back({node, int(axis)});
  return Div(ctx->arena);
}
El* SkinDock(Ctx*, void* user, const DockCtx* d, El*) {
  static_cast<TestSkin*>(user)->docks.push_back(*d);
  return nullptr;  // keeps the tree element
}
El* SkinHandle(Ctx* ctx, void* user, const DockHandleCtx* h) {
  static_cast<TestSkin*>(user)->handles.push_back(*h);
  return Div(ctx->arena)->W(2)->H(20);
}
// A bar of bound tabs, 60 wide each, so tabs can be pressed and dragged.
El* SkinTabBar(Ctx* ctx, void* user, const DockTabGroup* g) {
  static_cast<TestSkin*>(user)->tabBars.push_back(g->node);
  El* bar = DockBindTabStrip(g, Div(ctx->arena)->FlexRow()->H(24)->W(-2));
  for (int t = 0; t < DockGroupCount(g); t++) bar->Child(DockBindTab(g, t, Div(ctx->arena)->W(60)->H(24)->Shrink0()));
  return bar;
}
El* SkinPreview(Ctx* ctx, void* user, const DockPanelDef* panel) {
  auto* skin = static_cast<TestSkin*>(user);
  skin->previewed = panel;
  return Div(ctx->arena)->W(96)->H(30)->BoundsOut(&skin->previewBox);
}
f32 SkinClosedExtent(void* user, const DockCtx*) { return static_cast<TestSkin*>(user)->closed; }

struct AreaView {
  Entity<DockState> dock;
  const DockRenderer* renderer = nullptr;
  static El* Render(AreaView* v, Ctx* ctx) {
    return Div(ctx->arena)->SizeFull()->Child(DockArea::New(ctx, base::Str("area"), v->dock, v->renderer));
  }
};

class DockAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    arena = base::ArenaNew();
    dock = EntityNewState<DockState>(app);
    skin.dock = dock;
  }
  void TearDown() override {
    TestAppFree(app);
    base::ArenaDelete(arena);
  }
  DockState* S() { return EntityGet(app, dock); }
  int Panel(const char* name) {
    probes.push_back(new PanelProbe);
    DockPanelDef def;
    def.name = base::Str(name);
    def.render = &RenderProbe;
    def.user = probes.back();
    return DockAddPanelDef(S(), def);
  }
  PanelProbe& P(int panel) { return *probes[size_t(panel)]; }
  void Open(const DockRenderer* renderer = nullptr) {
    view = EntityNew<AreaView>(app);
    EntityGet(app, view)->dock = dock;
    EntityGet(app, view)->renderer = renderer;
    w = TestWindowOpen(app, view.id, kAreaW, kAreaH, 1);
  }
  void Redraw() {
    w->redraw = true;
    TestDraw(w);
  }
  // The area's element built outside a frame, for looking at the tree itself.
  El* Build(const DockRenderer* renderer = nullptr) {
    Ctx ctx{app, w, arena, dock.id, 0};
    return DockArea::New(&ctx, base::Str("area"), dock, renderer);
  }
  void Input(const PlatformInput& in) { WindowDispatchInput(w, &in); }

  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* arena = nullptr;
  Entity<DockState> dock;
  Entity<AreaView> view;
  TestSkin skin;
  std::vector<PanelProbe*> probes;

 public:
  ~DockAreaTest() override {
    for (PanelProbe* p : probes) delete p;
  }
};

int AreaChildCount(const El* el) {
  int n = 0;
  for (const El* c = el->firstChild; c; c = c->next) n++;
  return n;
}

// --- The bare renderer ---

TEST_F(DockAreaTest, OneCentreGroupIsARowWithACentreColumnHoldingTheGroupAndItsActivePanel) {
  int a = Panel("a"), b = Panel("b");
  int g = DockTestGroup(S(), {a, b});
  S()->nodes[g].active = 1;
  S()->centerRoot = g;
  S()->panels[b].focusId = 77;
  Open();
  El* root = Build();
  EXPECT_EQ(P(b).last->style.focusId, 77);  // the content takes its panel's focus id
  EXPECT_TRUE(base::StrEq(root->id, "area"));
  EXPECT_EQ(root->style.display, 1);
  EXPECT_EQ(root->style.direction, 0);  // a row
  ASSERT_EQ(AreaChildCount(root), 1);
  El* centre = root->firstChild;
  EXPECT_EQ(centre->style.direction, 1);  // a column
  ASSERT_EQ(AreaChildCount(centre), 1);
  El* group = centre->firstChild;
  EXPECT_EQ(group->Events().boundsOut, &S()->nodes[g].bounds);
  ASSERT_EQ(AreaChildCount(group), 1);  // no tab bar without a skin
  ASSERT_EQ(AreaChildCount(group->firstChild), 1);
  EXPECT_EQ(group->firstChild->firstChild, P(b).last);  // the active panel's content
  EXPECT_EQ(P(a).renders, 0);
  // Laid out, the group and its content fill the window.
  Bounds box = S()->nodes[g].bounds;
  EXPECT_EQ(box.w, kAreaW);
  EXPECT_EQ(box.h, kAreaH);
  EXPECT_EQ(P(b).box.w, kAreaW);
  EXPECT_EQ(P(b).box.h, kAreaH);
  EXPECT_EQ(S()->areaBounds.w, kAreaW);
}

TEST_F(DockAreaTest, AClosedBottomDockKeepsATabBarHighFrameWithoutContentAndAClosedLeftDockGoes) {
  int c = Panel("c"), bottom = Panel("bottom"), left = Panel("left");
  S()->centerRoot = DockTestGroup(S(), {c});
  int gb = DockTestGroup(S(), {bottom});
  int gl = DockTestGroup(S(), {left});
  S()->bottom.root = gb;
  S()->left.root = gl;
  S()->bottom.open = S()->left.open = false;
  S()->bottomClosedExtent = 0;  // every render refreshes it
  Open();
  EXPECT_EQ(S()->bottomClosedExtent, kDockClosedBottomExtent);
  Bounds bb = S()->nodes[gb].bounds;
  EXPECT_EQ(bb.h, 29);
  EXPECT_EQ(bb.y, kAreaH - 29);
  EXPECT_EQ(bb.w, kAreaW);
  EXPECT_EQ(P(bottom).renders, 0);  // collapsed: no content
  EXPECT_EQ(P(left).renders, 0);
  Bounds cb = S()->nodes[S()->centerRoot].bounds;
  EXPECT_EQ(cb.x, 0);
  EXPECT_EQ(cb.w, kAreaW);
  EXPECT_EQ(cb.h, kAreaH - 29);
  // Opened, the bottom dock takes its size and draws its panel; the left one its width.
  S()->bottom.open = S()->left.open = true;
  S()->left.size = 150;
  Redraw();
  EXPECT_EQ(S()->nodes[gb].bounds.h, 200);
  EXPECT_EQ(S()->nodes[gl].bounds.w, 150);
  EXPECT_EQ(S()->nodes[S()->centerRoot].bounds.x, 150);
  EXPECT_EQ(P(bottom).box.h, 200);
  EXPECT_GT(P(left).renders, 0);
}

TEST_F(DockAreaTest, ASideDockOfSizeZeroDisappearsEvenWhenOpenAndADragSizeWins) {
  int c = Panel("c"), r = Panel("r");
  S()->centerRoot = DockTestGroup(S(), {c});
  S()->right.root = DockTestGroup(S(), {r});
  S()->right.size = 0;
  Open();
  EXPECT_EQ(P(r).renders, 0);
  EXPECT_EQ(S()->nodes[S()->centerRoot].bounds.w, kAreaW);
  S()->right.dragSize = 120;  // a drag in progress shows its raw size
  Redraw();
  EXPECT_EQ(S()->nodes[S()->right.root].bounds.w, 120);
  EXPECT_EQ(S()->nodes[S()->right.root].bounds.x, kAreaW - 120);
}

TEST_F(DockAreaTest, VisibleChildrenShareBySizeWithOneHandleAndAnInvisibleChildIsSkipped) {
  int a = Panel("a"), hidden = Panel("hidden"), b = Panel("b");
  S()->panels[hidden].visible = false;
  int ga = DockTestGroup(S(), {a}), gh = DockTestGroup(S(), {hidden}), gb = DockTestGroup(S(), {b});
  int split = DockTestSplit(S(), AxisX, {ga, gh, gb}, {1, 5, 3});
  S()->centerRoot = split;
  Open();
  Bounds ba = S()->nodes[ga].bounds, bb = S()->nodes[gb].bounds;
  EXPECT_FLOAT_EQ(ba.w, (kAreaW - kDockHandleThickness) / 4);
  EXPECT_FLOAT_EQ(bb.w, (kAreaW - kDockHandleThickness) * 3 / 4);
  EXPECT_FLOAT_EQ(bb.x, ba.x + ba.w + kDockHandleThickness);  // one handle, no second one
  EXPECT_EQ(P(hidden).renders, 0);
  // The tree: wrapper, handle, wrapper; the handle is a 4-wide drag source after child 0.
  El* splitEl = Build()->firstChild->firstChild;
  ASSERT_EQ(AreaChildCount(splitEl), 3);
  El* handle = splitEl->firstChild->next;
  EXPECT_TRUE(base::StrEq(handle->id, ("split-" + std::to_string(split) + "-0").c_str()));
  EXPECT_EQ(handle->Events().dragKind, split * 64 + 0);
  EXPECT_EQ(handle->style.w, kDockHandleThickness);
  EXPECT_EQ(handle->cursor, CursorResizeLeftRight);
}

TEST_F(DockAreaTest, APositiveSizeIsFixedWhenAnotherChildHasNone) {
  int a = Panel("a"), b = Panel("b");
  int ga = DockTestGroup(S(), {a}), gb = DockTestGroup(S(), {b});
  S()->centerRoot = DockTestSplit(S(), AxisY, {ga, gb}, {200, 0});
  Open();
  EXPECT_EQ(S()->nodes[ga].bounds.h, 200);
  EXPECT_EQ(S()->nodes[gb].bounds.y, 200 + kDockHandleThickness);
  EXPECT_EQ(S()->nodes[gb].bounds.h, kAreaH - 200 - kDockHandleThickness);
  EXPECT_EQ(S()->nodes[gb].bounds.w, kAreaW);
}

TEST_F(DockAreaTest, AZoomShowsItsGroupAloneAndAZoomWhosePanelWasClosedIsCleared) {
  int a = Panel("a"), b = Panel("b"), c = Panel("c");
  int ga = DockTestGroup(S(), {a, c}), gb = DockTestGroup(S(), {b});
  S()->centerRoot = DockTestSplit(S(), AxisX, {ga, gb}, {1, 1});
  S()->zoomedPanel = b;
  Open();
  EXPECT_EQ(S()->nodes[gb].bounds.w, kAreaW);
  EXPECT_EQ(P(a).renders, 0);
  ASSERT_EQ(AreaChildCount(Build()), 1);
  // The panel leaves its group without the zoom being cleared: the next frame clears it.
  S()->zoomedPanel = c;
  DockDetach(S(), ga, 1);
  ASSERT_EQ(S()->zoomedPanel, c);
  Redraw();
  EXPECT_EQ(S()->zoomedPanel, -1);
  EXPECT_FLOAT_EQ(S()->nodes[ga].bounds.w, (kAreaW - kDockHandleThickness) / 2);
  EXPECT_GT(P(a).renders, 0);
}

TEST_F(DockAreaTest, AnEntityThatDoesNotResolveGivesAnEmptyFullSizeElement) {
  Open();
  Ctx ctx{app, w, arena, kNoEntity, 0};
  El* el = DockArea::New(&ctx, base::Str("area"), Entity<DockState>{kNoEntity}, nullptr);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->firstChild, nullptr);
  EXPECT_EQ(el->style.w, -2);
  EXPECT_EQ(el->style.grow, 1);
  EXPECT_EQ(ctx.scope, 0u);  // the area's id scope ended with it
}

int AreaDepth(const El* el) {
  int deepest = 0;
  for (const El* c = el->firstChild; c; c = c->next) {
    int d = AreaDepth(c);
    deepest = d > deepest ? d : deepest;
  }
  return deepest + 1;
}

TEST_F(DockAreaTest, ATreeThatLoopsBackOnItselfIsDrawnToABoundedDepth) {
  // Made by hand past every check: split A holds B and a group, B holds A.
  int p = Panel("p");
  int g = DockTestGroup(S(), {p});
  int a = DockNewSplit(S(), AxisX), b = DockNewSplit(S(), AxisY);
  S()->nodes[a].children.Append(b);
  S()->nodes[a].sizes.Append(1);
  S()->nodes[a].children.Append(g);
  S()->nodes[a].sizes.Append(1);
  S()->nodes[b].children.Append(a);
  S()->nodes[b].sizes.Append(1);
  S()->centerRoot = a;
  Open();
  El* root = Build();
  EXPECT_GT(AreaDepth(root), 100);
  EXPECT_LT(AreaDepth(root), 600);  // a few elements per level, 128 levels at most
}

TEST_F(DockAreaTest, UnderRightToLeftTheLeftDockStandsOnTheRight) {
  int c = Panel("c"), l = Panel("l");
  S()->centerRoot = DockTestGroup(S(), {c});
  S()->left.root = DockTestGroup(S(), {l});
  LayoutDirectionSetGlobal(app, LayoutRtl);
  Open();
  EXPECT_EQ(S()->nodes[S()->left.root].bounds.x, kAreaW - 200);
  EXPECT_EQ(S()->nodes[S()->centerRoot].bounds.x, 0);
}

// --- A skin ---

TEST_F(DockAreaTest, SkinSlotsGetTheirNodesDocksAndExtents) {
  int a = Panel("a"), b = Panel("b"), bottom = Panel("bottom");
  int ga = DockTestGroup(S(), {a}), gb = DockTestGroup(S(), {b});
  int split = DockTestSplit(S(), AxisX, {ga, gb}, {1, 1});
  S()->centerRoot = split;
  S()->bottom.root = DockTestGroup(S(), {bottom});
  S()->bottom.open = false;
  skin.closed = 40;
  DockRenderer r;
  r.user = &skin;
  r.splitFrame = &SkinSplitFrame;
  r.dock = &SkinDock;
  r.splitHandle = &SkinHandle;
  r.tabBar = &SkinTabBar;
  r.closedExtent = &SkinClosedExtent;
  Open(&r);
  ASSERT_FALSE(skin.splitFrames.empty());
  EXPECT_EQ(skin.splitFrames[0], std::make_pair(split, int(AxisX)));
  ASSERT_FALSE(skin.docks.empty());
  const DockCtx& d = skin.docks[0];
  EXPECT_EQ(d.placement, DockBottom);
  EXPECT_EQ(d.extent, 40);  // the closed extent of a closed dock
  EXPECT_FALSE(d.open);
  EXPECT_TRUE(base::StrEq(d.areaId, "area"));
  EXPECT_EQ(S()->bottomClosedExtent, 40);
  EXPECT_EQ(S()->nodes[S()->bottom.root].bounds.h, 40);
  ASSERT_FALSE(skin.handles.empty());
  EXPECT_EQ(skin.handles[0].axis, AxisX);
  EXPECT_FALSE(skin.handles[0].active);
  EXPECT_EQ(skin.handles[0].dock.id, dock.id);
  // The collapsed bottom group shows its bar (the skin's tab bar) and nothing else.
  EXPECT_NE(std::find(skin.tabBars.begin(), skin.tabBars.end(), S()->bottom.root), skin.tabBars.end());
  EXPECT_EQ(P(bottom).renders, 0);
  // A negative closed extent counts as 0: the closed dock disappears.
  skin.closed = -5;
  Redraw();
  EXPECT_EQ(S()->bottomClosedExtent, 0);
  EXPECT_EQ(S()->nodes[split].bounds.h, kAreaH);
}

El* SkinFrame(Ctx* ctx, void*) { return Div(ctx->arena)->Id(base::Str("skin-root")); }
El* SkinCentre(Ctx* ctx, void*) { return Div(ctx->arena)->Id(base::Str("skin-centre")); }
El* SkinGroup(Ctx* ctx, void*, const DockTabGroup*) { return Div(ctx->arena)->Id(base::Str("skin-group")); }
El* SkinContent(Ctx* ctx, void*, const DockTabGroup*) { return Div(ctx->arena)->Id(base::Str("skin-content")); }
El* SkinEmpty(Ctx* ctx, void*, const DockTabGroup*) { return Div(ctx->arena)->Id(base::Str("skin-empty")); }

TEST_F(DockAreaTest, SkinFramesReplaceThePlainElementsAndAGroupWithoutVisiblePanelsShowsTheEmptySlot) {
  int hidden = Panel("hidden");
  S()->panels[hidden].visible = false;
  S()->centerRoot = DockTestGroup(S(), {hidden});
  DockRenderer r;
  r.frame = &SkinFrame;
  r.centerFrame = &SkinCentre;
  r.groupFrame = &SkinGroup;
  r.tabContentFrame = &SkinContent;
  r.emptyGroup = &SkinEmpty;
  Open(&r);
  El* root = Build(&r);
  EXPECT_TRUE(base::StrEq(root->id, "area"));  // the skin's frame, named after the area
  EXPECT_EQ(root->style.direction, 0);
  El* centre = root->firstChild;
  EXPECT_TRUE(base::StrEq(centre->id, "skin-centre"));
  EXPECT_EQ(centre->style.grow, 1);
  El* group = centre->firstChild;
  EXPECT_TRUE(base::StrEq(group->id, "skin-group"));
  EXPECT_EQ(group->style.direction, 1);
  EXPECT_TRUE(base::StrEq(group->firstChild->id, "skin-content"));
  EXPECT_TRUE(base::StrEq(group->firstChild->firstChild->id, "skin-empty"));
  EXPECT_EQ(P(hidden).renders, 0);
  EXPECT_EQ(S()->nodes[S()->centerRoot].bounds.w, kAreaW);
}

TEST_F(DockAreaTest, TheDragPreviewFollowsThePointerLessTheGrabOffset) {
  int a = Panel("a"), b = Panel("b"), c = Panel("c");
  int ga = DockTestGroup(S(), {a, b}), gc = DockTestGroup(S(), {c});
  S()->centerRoot = DockTestSplit(S(), AxisX, {ga, gc}, {1, 1});
  DockRenderer r;
  r.user = &skin;
  r.tabBar = &SkinTabBar;
  r.dragPreview = &SkinPreview;
  Open(&r);
  EXPECT_EQ(skin.previewed, nullptr);  // no drag, no preview
  Bounds tab = S()->tabGeometry[ga].boxes[1];
  f32 grabX = 17, grabY = 9;
  Input(InputMouseDown(MouseLeft, tab.x + grabX, tab.y + grabY, Modifiers{}, 1, false));
  for (base::PointF at : {base::PointF{300, 200}, base::PointF{520, 330}}) {
    Input(InputMouseMove(at.x, at.y, true, MouseLeft, Modifiers{}));
    Redraw();
    ASSERT_NE(skin.previewed, nullptr);
    EXPECT_EQ(skin.previewed, &S()->panels[b]);
    EXPECT_EQ(skin.previewBox.x, at.x - grabX);
    EXPECT_EQ(skin.previewBox.y, at.y - grabY);
  }
  Input(InputMouseUp(MouseLeft, 520, 330, Modifiers{}, 1));
  skin.previewed = nullptr;
  Redraw();
  EXPECT_EQ(skin.previewed, nullptr);
}

TEST_F(DockAreaTest, DraggingASplitHandleResizesThroughItsKeyedState) {
  int a = Panel("a"), b = Panel("b");
  int ga = DockTestGroup(S(), {a}), gb = DockTestGroup(S(), {b});
  int split = DockTestSplit(S(), AxisX, {ga, gb}, {1, 1});
  S()->centerRoot = split;
  DockRenderer r;
  r.user = &skin;
  r.splitHandle = &SkinHandle;
  Open(&r);
  f32 handleX = S()->nodes[ga].bounds.w + kDockHandleThickness / 2;
  Input(InputMouseDown(MouseLeft, handleX, 300, Modifiers{}, 1, false));
  Redraw();
  EXPECT_TRUE(skin.handles.back().active);
  EXPECT_EQ(skin.handles.back().state, HandlePressed);
  Input(InputMouseMove(300, 300, true, MouseLeft, Modifiers{}));
  EXPECT_TRUE(S()->sideResizeInProgress);
  Redraw();
  EXPECT_EQ(skin.handles.back().state, HandleDragging);
  Input(InputMouseUp(MouseLeft, 300, 300, Modifiers{}, 1));
  Redraw();
  EXPECT_FALSE(S()->sideResizeInProgress);  // the release reached the dock
  EXPECT_FALSE(skin.handles.back().active);
  EXPECT_NEAR(S()->nodes[split].sizes[0], 300, 1);
  EXPECT_NEAR(S()->nodes[ga].bounds.w / S()->nodes[gb].bounds.w, 300.0 / 500, 0.01);
}

// --- Id scopes and dock frames ---

TEST(IdScope, ContinuesThePathHashAndRestoresIt) {
  Ctx ctx{};
  {
    IdScope outer(&ctx, base::Str(""));
    EXPECT_EQ(ctx.scope, 705468254u);  // "/" alone from the offset basis
    {
      IdScope inner(&ctx, base::Str("x"));
      EXPECT_EQ(ctx.scope, base::Fnv1a32(base::Fnv1a32(705468254u, "/", 1), "x", 1));
    }
    EXPECT_EQ(ctx.scope, 705468254u);
  }
  EXPECT_EQ(ctx.scope, 0u);
  IdScope none(nullptr, base::Str("x"));  // changes nothing and does not crash
  EXPECT_EQ(none.saved, 0u);
}

TEST(DockFrame, TakesItsExtentAcrossTheDock) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  struct Case {
    DockPlacement placement;
    u8 direction;
    f32 w, h;
  } cases[] = {{DockBottom, 1, -2, 120}, {DockLeft, 0, 120, -2}, {DockRight, 0, 120, -2}, {DockCenter, 1, -1, -1}};
  for (const Case& c : cases) {
    DockCtx d;
    d.placement = c.placement;
    El* f = DockFrame(&ctx, &d, 120);
    EXPECT_EQ(f->style.direction, c.direction) << int(c.placement);
    EXPECT_EQ(f->style.w, c.w) << int(c.placement);
    EXPECT_EQ(f->style.h, c.h) << int(c.placement);
    EXPECT_EQ(f->style.grow, 0);
    EXPECT_EQ(f->style.shrink, 0);
    EXPECT_EQ(f->style.overflowX, 1);
  }
  EXPECT_EQ(DockFrame(&ctx, nullptr, 50)->style.w, -1);
  base::ArenaDelete(arena);
}

// --- The drop indicator, painted ---

constexpr u32 kIndicator = 0x2f6fe0;
constexpr u32 kBarColours[] = {0x505050, 0x8a3030, 0x30803a, 0x806a20, 0x60408a, 0x207a80};
constexpr u32 kPanelColours[] = {0xf0d0c0, 0xc8e6c8, 0xd0d8f0, 0xf0ecc0, 0xe0c8e8, 0xc8ecec};

struct PaintedPanel {
  u32 colour;
};

El* RenderColoured(Ctx* ctx, void* user) {
  return Div(ctx->arena)
      ->W(-2)
      ->H(-2)
      ->Grow(1)
      ->Bg(BackgroundSolidOf(RgbaHex(static_cast<PaintedPanel*>(user)->colour)));
}

struct PaintSkin {
  Bounds indicatorAt;  // in the group's coordinates, as the slot was given it
  int indicatorCalls = 0;
};

El* PaintTabBar(Ctx* ctx, void*, const DockTabGroup* g) {
  u32 colour = kBarColours[size_t(g->node) % 6];
  El* bar = DockBindTabStrip(g, Div(ctx->arena)->FlexRow()->H(24)->W(-2)->Bg(BackgroundSolidOf(RgbaHex(colour))));
  for (int t = 0; t < DockGroupCount(g); t++) {
    El* tab = Div(ctx->arena)->W(60)->H(24)->Shrink0()->BorderR(1, RgbaHex(0xffffff));
    bar->Child(DockBindTab(g, t, tab));
  }
  return bar;
}

El* PaintIndicator(Ctx* ctx, void* user, Bounds at) {
  auto* skin = static_cast<PaintSkin*>(user);
  skin->indicatorAt = at;
  skin->indicatorCalls++;
  return Div(ctx->arena)->Bg(BackgroundSolidOf(RgbaHex(kIndicator)));
}

u32 Rgb(const HeadlessFrame& f, float x, float y) {
  const u8* p = f.At(int(x), int(y));
  return u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

// Three centre groups with left and bottom docks: left [L], centre [A (a1, a2) | B (b) | C (c)],
// bottom [Z].
class DockDropPaintTest : public DockAreaTest {
 protected:
  int Coloured(const char* name) {
    int i = S()->panels.len;
    painted[i].colour = kPanelColours[size_t(i) % 6];
    DockPanelDef def;
    def.name = base::Str(name);
    def.render = &RenderColoured;
    def.user = &painted[i];
    return DockAddPanelDef(S(), def);
  }
  void Build3() {
    int l = Coloured("l"), a1 = Coloured("a1"), a2 = Coloured("a2"), b = Coloured("b"), c = Coloured("c");
    int z = Coloured("z");
    gl = DockTestGroup(S(), {l});
    ga = DockTestGroup(S(), {a1, a2});
    gb = DockTestGroup(S(), {b});
    gc = DockTestGroup(S(), {c});
    gz = DockTestGroup(S(), {z});
    S()->left.root = gl;
    S()->left.size = 160;
    S()->bottom.root = gz;
    S()->bottom.size = 120;
    S()->centerRoot = DockTestSplit(S(), AxisX, {ga, gb, gc}, {1, 1, 1});
    dragged = a2;
    renderer.user = &paint;
    renderer.tabBar = &PaintTabBar;
    renderer.dropIndicator = &PaintIndicator;
    Open(&renderer);
  }
  // The indicator's rectangle in window coordinates.
  Bounds Indicator() {
    Bounds g = S()->nodes[gb].bounds;
    return Bounds{g.x + paint.indicatorAt.x, g.y + paint.indicatorAt.y, paint.indicatorAt.w, paint.indicatorAt.h};
  }
  void Step(int frames) {
    for (int i = 0; i < frames; i++) {
      TestAdvanceClock(app, 16);
      Redraw();
    }
  }

  PaintedPanel painted[8];
  PaintSkin paint;
  DockRenderer renderer;
  int gl = -1, ga = -1, gb = -1, gc = -1, gz = -1, dragged = -1;
};

TEST_F(DockDropPaintTest, IndicatorSpringsOntoTheRightHalfAndTheDropSplitsTheGroup) {
  Build3();
  Bounds target = S()->nodes[gb].bounds;
  ASSERT_GT(target.w, 100);
  Bounds tab = S()->tabGeometry[ga].boxes[1];
  base::PointF over{target.x + target.w * 0.85f, target.y + target.h * 0.5f};
  Input(InputMouseDown(MouseLeft, tab.x + 30, tab.y + 12, Modifiers{}, 1, false));
  Input(InputMouseMove(tab.x + 30, tab.y + 40, true, MouseLeft, Modifiers{}));
  Input(InputMouseMove(over.x, over.y, true, MouseLeft, Modifiers{}));
  ASSERT_EQ(S()->dragHoverNode, gb);
  ASSERT_EQ(S()->dragHoverDrop, DockDropRight);
  Bounds start = S()->dropIndicatorStart;
  Redraw();
  EXPECT_FALSE(S()->dropIndicatorSeedPending);
  // The first frame shows the indicator where the drag preview was: the seeded start.
  EXPECT_NEAR(Indicator().x, start.x, 0.01);
  EXPECT_NEAR(Indicator().w, start.w, 0.01);
  const Bounds right{target.x + target.w / 2, target.y, target.w / 2, target.h};
  Step(3);
  {
    // Moving: past the start, not yet at the right half, and painted where the slot was told.
    HeadlessFrame f(w, int(kAreaW), int(kAreaH));
    Bounds now = Indicator();
    EXPECT_GT(now.w, start.w + 1);
    EXPECT_LT(now.w, right.w - 1);
    EXPECT_EQ(Rgb(f, now.x + now.w / 2, now.y + now.h / 2), kIndicator);
    EXPECT_TRUE(f.WritePng("dock_artifacts", "DockDropIndicatorMoving.png"));
  }
  Step(90);
  {
    HeadlessFrame f(w, int(kAreaW), int(kAreaH));
    Bounds now = Indicator();
    EXPECT_NEAR(now.x, right.x, 0.5);
    EXPECT_NEAR(now.y, right.y, 0.5);
    EXPECT_NEAR(now.w, right.w, 0.5);
    EXPECT_NEAR(now.h, right.h, 0.5);
    EXPECT_EQ(Rgb(f, right.x + right.w / 2, right.y + right.h / 2), kIndicator);
    EXPECT_EQ(Rgb(f, right.x + 2, right.y + right.h - 3), kIndicator);
    // The left half still shows the group's own panel; other groups show theirs.
    EXPECT_EQ(Rgb(f, target.x + target.w / 4, right.y + right.h / 2), painted[3].colour);
    Bounds a = S()->nodes[ga].bounds, c = S()->nodes[gc].bounds;
    Bounds l = S()->nodes[gl].bounds, z = S()->nodes[gz].bounds;
    EXPECT_EQ(Rgb(f, a.x + a.w / 2, a.y + a.h / 2), painted[1].colour);  // a1 stays active
    EXPECT_EQ(Rgb(f, l.x + l.w / 2, l.y + l.h / 2), painted[0].colour);
    EXPECT_EQ(Rgb(f, c.x + c.w / 2, c.y + c.h / 2), painted[4].colour);
    EXPECT_EQ(Rgb(f, z.x + z.w / 2, z.y + z.h / 2), painted[5].colour);
    EXPECT_EQ(Rgb(f, z.x + z.w / 2, z.y + 5), kBarColours[size_t(gz) % 6]);
    EXPECT_TRUE(f.WritePng("dock_artifacts", "DockDropIndicatorSettled.png"));
  }
  int calls = paint.indicatorCalls;
  Input(InputMouseUp(MouseLeft, over.x, over.y, Modifiers{}, 1));
  Redraw();
  EXPECT_EQ(paint.indicatorCalls, calls);  // the drop ended the hover: no indicator
  int fresh = DockNodeOfPanel(S(), dragged);
  ASSERT_NE(fresh, gb);
  ASSERT_NE(fresh, ga);
  HeadlessFrame f(w, int(kAreaW), int(kAreaH));
  Bounds left = S()->nodes[gb].bounds, moved = S()->nodes[fresh].bounds;
  // The split gains a child and a handle, so the groups shift by less than one handle's width.
  EXPECT_NEAR(left.x, target.x, kDockHandleThickness);
  EXPECT_NEAR(moved.x + moved.w, target.x + target.w, kDockHandleThickness);
  EXPECT_NEAR(moved.w, left.w, kDockHandleThickness);
  EXPECT_GT(moved.x, left.x + left.w - 0.5);  // the dragged panel on the right
  EXPECT_EQ(Rgb(f, left.x + left.w / 2, left.y + left.h / 2), painted[3].colour);
  EXPECT_EQ(Rgb(f, moved.x + moved.w / 2, moved.y + moved.h / 2), painted[dragged].colour);
  EXPECT_TRUE(f.WritePng("dock_artifacts", "DockAfterDrop.png"));
  EXPECT_EQ(DockTestInvariantError(*S()), "");
}

}  // namespace
}  // namespace vorn
