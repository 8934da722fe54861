// The dock drawn through the themed renderer table in a window: a single panel's 30-point title
// bar that turns into tabs with a second panel (or under another panel style), no header for a
// panel without the title-bar flag, close buttons only when switched on for closable panels,
// the strip a closed bottom dock keeps, toggles and resize handles mirrored under right to left,
// and the toggle, zoom and menu buttons reached by clicks. Then the whole dock as a person sees
// it, light and dark, each frame kept as a PNG, with pixel probes of its fills.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "component_test.h"
#include "headless_frame.h"
#include "vorn/component/dock.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_ops.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// The window size in points, from which the tests work out edges: a bottom dock of 150 has its top
// edge at 560 - 150 = 410, and a left dock of 200 drawn at the right under right to left begins at
// 900 - 200 = 700.
constexpr f32 kDsW = 900, kDsH = 560;

// Every panel draws the same body text, so the tests tell panels apart by title or element id, not
// by content.
El* DsContent(Ctx* ctx, void*) { return Div(ctx->arena)->SizeFull()->Child(TextEl(ctx->arena, base::Str("body"))); }

// Returns the panel number that DockTabsAdd and s->panels take. The callers pass string literals,
// so the name and title stay valid for the whole test. Content padding is asked for on every
// panel, so a padding of 0 seen later comes from the skin and not from the panel.
int DsPanel(DockState* s, const char* title, bool titleBar = true) {
  DockPanelDef def;
  def.name = base::Str(title);
  def.title = base::Str(title);
  def.render = &DsContent;
  DockPanelSetTitleBar(&def, titleBar);
  DockPanelSetContentPadding(&def, true);
  return DockAddPanelDef(s, def);
}

// Returns the node number that the element ids carry. Tabs stand in list order, and a braced list
// is evaluated left to right, so panels made inside the list are also numbered in the order
// written.
int DsGroup(DockState* s, std::initializer_list<int> panels) {
  int g = DockNewTabs(s);
  for (int p : panels) DockTabsAdd(s, g, p);
  return g;
}

// The children are node numbers, made by DsGroup before the split itself is created.
int DsSplit(DockState* s, Axis axis, std::initializer_list<int> children) {
  int split = DockNewSplit(s, axis);
  for (int c : children) DockSplitAdd(s, split, c, 1);
  return split;
}

// Each render builds a new tree in the context's arena and overwrites root. An element found
// before a frame therefore belongs to an older tree and has to be looked up again afterwards.
struct DsView {
  Entity<DockState> dock{kNoEntity};
  El* root = nullptr;
  static El* Render(DsView* v, Ctx* ctx) {
    v->root = Div(ctx->arena)->SizeFull()->FlexRow();
    DockArea* area = DockArea::New(ctx, base::Str("dock"), v->dock);
    v->root->Child(area->IntoEl());
    return v->root;
  }
};

// Depth first, parent before children, and the whole text must match: "Close" does not find a
// longer label that merely starts with it. The length is compared first, so memcmp stays within
// the element's text. Below 64 levels nothing is searched and the result is null, the same as for
// a missing text.
const El* DsFindText(const El* el, const char* text, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (el->text.len == int(std::strlen(text)) && std::memcmp(el->text.s, text, size_t(el->text.len)) == 0) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* found = DsFindText(c, text, depth + 1)) return found;
  }
  return nullptr;
}

// Tests the element itself before its children, so a toggle that is an icon and one that wraps an
// icon both work.
const El* DsFirstIcon(const El* el, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (el->kind == ElIcon) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* found = DsFirstIcon(c, depth + 1)) return found;
  }
  return nullptr;
}

// The sibling before child anywhere under root; null when child is first or not there.
El* DsBefore(El* root, const El* child, int depth = 0) {
  if (!root || !child || depth > 200) return nullptr;
  El* prev = nullptr;
  for (El* c = root->firstChild; c; c = c->next) {
    // Null here means that child is the first one. A caller further up cannot tell this from "not
    // found" and goes on through its other branches, which changes nothing because the element
    // stands in one place only.
    if (c == child) return prev;
    prev = c;
  }
  for (El* c = root->firstChild; c; c = c->next) {
    if (El* found = DsBefore(c, child, depth + 1)) return found;
  }
  return nullptr;
}

// Tests fill the dock state through S(), call Open() once, and then use Find, Click and Frame,
// which rely on the view and window that Open() sets.
class DockSkinFrameTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    // The base class goes first because the dock entity is created in its app.
    ComponentAppTest::SetUp();
    dock = EntityNewState<DockState>(app);
  }
  DockState* S() { return EntityGet(app, dock); }
  void Open() {
    Entity<DsView> e = EntityNew<DsView>(app);
    view = EntityGet(app, e);
    // The view needs its dock before the window opens, since Render hands it to the dock area. The
    // Frame() at the end means bounds and ids can be read as soon as Open() returns.
    view->dock = dock;
    w = TestWindowOpen(app, e.id, kDsW, kDsH, 1);
    Frame();
  }
  void Frame() {
    // Tests often change the dock state directly, so the redraw is requested by hand instead of
    // relying on an input event.
    w->redraw = true;
    TestRunUntilParked(app);
  }
  El* Find(const std::string& id) { return ComponentFindId(view->root, id.c_str()); }
  // Builds ids such as "tab-3-1". The first number is the group's node; the second depends on the
  // prefix: a tab position for "tab", a panel number for "zoom", the dock side for "toggle".
  static std::string Id(const char* prefix, int a, int b) {
    return std::string(prefix) + "-" + std::to_string(a) + "-" + std::to_string(b);
  }
  void Click(const El* el) {
    // A failed assertion leaves only this helper, and the calling test carries on. After a
    // successful click the frame has been redrawn, so el must not be used again.
    ASSERT_NE(el, nullptr);
    TestSimulateClick(w, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2}, Modifiers{});
    Frame();
  }
  // The tab bar of the group that shows the panel's content: the element before "active-panel".
  El* BarBefore(El* content) { return DsBefore(view->root, content); }

  Entity<DockState> dock{kNoEntity};
  DsView* view = nullptr;
  Window* w = nullptr;
};

TEST_F(DockSkinFrameTest, OnePanelShowsA30PointTitleBarTwoShowTabs) {
  DockState* s = S();
  int g = DsGroup(s, {DsPanel(s, "Files")});
  s->centerRoot = g;
  Open();
  El* bar = BarBefore(Find("active-panel"));
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(DsFindText(bar, "Files"), nullptr) << "the bar shows the panel's title";
  EXPECT_FLOAT_EQ(bar->style.h, 30);
  EXPECT_FLOAT_EQ(bar->bounds.h, 30);
  EXPECT_EQ(Find(Id("tabscroll", g, 0)), nullptr);
  EXPECT_FLOAT_EQ(Find("active-panel")->style.padT, 0) << "no tab padding for a lone panel";

  // The second panel joins the group while the window is open, so the change from title bar to
  // tabs is seen on a live dock.
  DockTabsAdd(S(), g, DsPanel(S(), "Notes"));
  Frame();
  EXPECT_NE(Find(Id("tabscroll", g, 0)), nullptr);
  EXPECT_NE(Find(Id("tab", g, 0)), nullptr);
  EXPECT_NE(Find(Id("tab", g, 1)), nullptr);
  // Looked up again because the frame has built a new tree.
  bar = BarBefore(Find("active-panel"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->bounds.h, 30);
  EXPECT_FLOAT_EQ(bar->style.borderB, 1);
  EXPECT_FLOAT_EQ(Find("active-panel")->style.padT, 8) << "content padding under a bar of tabs";
  // The second tab has the rule on its start side, the first none.
  EXPECT_FLOAT_EQ(Find(Id("tab", g, 0))->style.borderL, 0);
  EXPECT_FLOAT_EQ(Find(Id("tab", g, 1))->style.borderL, 1);
}

TEST_F(DockSkinFrameTest, AnotherPanelStyleAlwaysShowsTabs) {
  DockState* s = S();
  int g = DsGroup(s, {DsPanel(s, "Files")});
  s->centerRoot = g;
  // The group has one panel, which would get a title bar under the default style; the two ids
  // below show which header was drawn.
  s->panelStyle = 1;
  Open();
  EXPECT_NE(Find(Id("tabscroll", g, 0)), nullptr);
  EXPECT_EQ(Find(Id("title", g, 0)), nullptr);
}

TEST_F(DockSkinFrameTest, ALonePanelWithoutTheTitleBarFlagHasNoHeader) {
  DockState* s = S();
  int g = DsGroup(s, {DsPanel(s, "Files", false)});
  s->centerRoot = g;
  Open();
  El* content = Find("active-panel");
  // BarBefore also returns null for content that is missing, so the content must be known to exist
  // before a null bar can mean "no header".
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(BarBefore(content), nullptr);
  EXPECT_EQ(Find(Id("title", g, 0)), nullptr);
}

TEST_F(DockSkinFrameTest, CloseButtonsOnlyWhenSwitchedOnAndClosable) {
  struct Case {
    bool on, closable, shown;
  } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.on) + std::to_string(c.closable));
    // The test framework has already run SetUp once and will run TearDown once more at the end.
    // Ending the previous round first gives each case a fresh app and leaves exactly one for that
    // last TearDown.
    TearDown();
    SetUp();
    DockState* s = S();
    int a = DsPanel(s, "Files"), b = DsPanel(s, "Notes");
    s->panels[b].closable = c.closable;
    int g = DsGroup(s, {a, b});
    s->centerRoot = DsSplit(s, AxisX, {g, DsGroup(s, {DsPanel(s, "Log")})});
    // No window is passed because this round's is not open yet; w is still null or left from the
    // round before.
    DockSkin::New(dock).SetCloseButtonVisible(app, nullptr, c.on);
    Open();
    EXPECT_EQ(Find(Id("close", g, 1)) != nullptr, c.shown);
    // Panel a keeps its default closable flag, so its button follows the switch alone: in the case
    // {true, false} tab 0 has a button and tab 1 has none.
    EXPECT_EQ(Find(Id("close", g, 0)) != nullptr, c.on) << "the first panel is always closable";
    if (!c.shown) continue;
    Click(Find(Id("close", g, 1)));
    EXPECT_EQ(DockNodeOfPanel(S(), b), -1) << "the click closed the panel";
    EXPECT_EQ(DockNodeOfPanel(S(), a), g) << "and only that one";
  }
}

TEST_F(DockSkinFrameTest, AClosedBottomDockKeepsA29PointStripUnlessSwitchedOff) {
  DockState* s = S();
  s->centerRoot = DsGroup(s, {DsPanel(s, "Files")});
  s->bottom.root = DsGroup(s, {DsPanel(s, "Terminal"), DsPanel(s, "Log")});
  s->bottom.open = false;
  Open();
  // The test never sets this extent, so the value must come from drawing the closed dock.
  EXPECT_FLOAT_EQ(S()->bottomClosedExtent, 29);
  DockSkin::New(dock).SetCollapsedTabBarVisible(app, w, false);
  Frame();
  EXPECT_FLOAT_EQ(S()->bottomClosedExtent, 0);
}

TEST_F(DockSkinFrameTest, RightToLeftMirrorsTheLeftDocksToggleAndHandle) {
  for (LayoutDirection dir : {LayoutLtr, LayoutRtl}) {
    SCOPED_TRACE(int(dir));
    TearDown();
    SetUp();
    // The direction belongs to the app, so it is set after SetUp has made a new one and before
    // Open() lays out the first frame.
    LayoutDirectionSetGlobal(app, dir);
    DockState* s = S();
    int centre = DsGroup(s, {DsPanel(s, "Files"), DsPanel(s, "Notes")});
    s->centerRoot = centre;
    s->left.root = DsGroup(s, {DsPanel(s, "Tree")});
    s->left.size = 200;
    Open();
    // The left dock's toggle sits in the centre group's bar, so its id carries the centre node and
    // the side.
    El* toggle = Find(Id("toggle", centre, int(DockLeft)));
    ASSERT_NE(toggle, nullptr);
    const El* icon = DsFirstIcon(toggle);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->iconName, dir == LayoutRtl ? IconPanelRight : IconPanelLeft);
    El* handle = Find("resize-handle-left");
    ASSERT_NE(handle, nullptr);
    // The left dock stands at the window's left edge, or its right edge under right to left;
    // its handle is on the edge that faces the centre.
    if (dir == LayoutRtl) {
      // The dock covers 700 to 900, so the handle's left edge is near 700.
      EXPECT_NEAR(handle->bounds.x, kDsW - 200, 6);
    } else {
      // The dock covers 0 to 200, so the handle's right edge is near 200.
      EXPECT_NEAR(handle->bounds.x + handle->bounds.w, 200, 6);
    }
    Click(toggle);
    EXPECT_FALSE(S()->left.open) << "the toggle closes the dock";
  }
}

TEST_F(DockSkinFrameTest, SideDockEdgesShowResizeCursorsAndResizeByDrag) {
  DockState* s = S();
  s->centerRoot = DsGroup(s, {DsPanel(s, "Files")});
  s->left.root = DsGroup(s, {DsPanel(s, "Tree")});
  s->bottom.root = DsGroup(s, {DsPanel(s, "Log")});
  s->left.size = 200;
  s->bottom.size = 150;
  Open();
  El* left = Find("resize-handle-left");
  El* bottom = Find("resize-handle-bottom");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(left->cursor, CursorResizeLeftRight);
  EXPECT_EQ(bottom->cursor, CursorResizeUpDown);
  EXPECT_NEAR(bottom->bounds.y, kDsH - 150, 6) << "the bottom dock's handle is on its top edge";
  // Copied as a plain point because the frames drawn during the drag replace the handle element.
  // The height of 300 is above the bottom dock, which starts at 410.
  base::PointF at{left->bounds.x + left->bounds.w / 2, 300};
  TestSimulateMouseDown(w, at, MouseLeft, Modifiers{}, 1);
  for (int i = 1; i <= 6; i++) {
    // Each position is measured from the press point: 10, 20, up to 60. The dock should therefore
    // grow from 200 to about 260, with a frame after every move so that the layout follows the
    // drag.
    TestSimulateMouseMove(w, base::PointF{at.x + 10 * f32(i), at.y}, true, MouseLeft, Modifiers{});
    Frame();
  }
  TestSimulateMouseUp(w, base::PointF{at.x + 60, at.y}, MouseLeft, Modifiers{}, 1);
  Frame();
  EXPECT_NEAR(S()->left.size, 260, 6);
  EXPECT_TRUE(S()->left.open);
}

TEST_F(DockSkinFrameTest, ZoomAndMenuButtonsAreReachedByClicks) {
  DockState* s = S();
  int files = DsPanel(s, "Files"), notes = DsPanel(s, "Notes");
  s->panels[files].zoomable = true;
  s->panels[files].zoomControls = 3;
  s->panels[files].menuItems = [](vorn::PopupMenu* menu, void*, vorn::PopupMenu*) {
    DockPanelMenu(menu)->Menu(base::Str("Rename"));
  };
  int g = DsGroup(s, {files, notes});
  s->centerRoot = DsSplit(s, AxisX, {g, DsGroup(s, {DsPanel(s, "Log")})});
  Open();
  El* zoom = Find(Id("zoom", g, files));
  ASSERT_NE(zoom, nullptr);
  Click(zoom);
  EXPECT_EQ(S()->zoomedPanel, files);
  // The button is searched for again in the tree drawn while zoomed; the second click must bring
  // zoomedPanel back to -1, meaning no panel.
  El* out = Find(Id("zoom", g, files));
  ASSERT_NE(out, nullptr) << "the zoomed group keeps its button to zoom out";
  Click(out);
  EXPECT_EQ(S()->zoomedPanel, -1);

  std::string menuId = "menu-" + std::to_string(g);
  El* menu = Find(menuId);
  ASSERT_NE(menu, nullptr);
  Click(menu);
  EXPECT_EQ(S()->menuNode, g) << "the open menu records its group";
  EXPECT_NE(DsFindText(view->root, "Rename"), nullptr) << "the panel's own items come first";
  EXPECT_NE(DsFindText(view->root, "Zoom In"), nullptr);
  EXPECT_NE(DsFindText(view->root, "Close"), nullptr) << "a group beside another may close its panel";
}

TEST_F(DockSkinFrameTest, TheOnlyGroupsMenuOffersNoClose) {
  DockState* s = S();
  int g = DsGroup(s, {DsPanel(s, "Files")});
  s->centerRoot = g;
  Open();
  Click(Find("menu-" + std::to_string(g)));
  // Finding this item proves that the menu opened, without which the missing "Close" below would
  // prove nothing.
  EXPECT_NE(DsFindText(view->root, "Zoom In"), nullptr);
  EXPECT_EQ(DsFindText(view->root, "Close"), nullptr);
}

// --- As a person sees it ---

struct DsGallery {
  // Node numbers, -1 until DsBuildGallery fills them in; they serve both for element ids and as an
  // index into the state's nodes.
  int centreTabs = -1, titleGroup = -1;
};

// Two panels in one centre group and one in the other put tabs and a title bar side by side in a
// single frame. The drag is not simulated: its hover fields are written straight into the state.
void DsBuildGallery(DockState* s, DsGallery* g) {
  g->centreTabs = DsGroup(s, {DsPanel(s, "Files"), DsPanel(s, "Preview")});
  g->titleGroup = DsGroup(s, {DsPanel(s, "Outline")});
  s->centerRoot = DsSplit(s, AxisX, {g->centreTabs, g->titleGroup});
  s->left.root = DsGroup(s, {DsPanel(s, "Places"), DsPanel(s, "Tree")});
  s->right.root = DsGroup(s, {DsPanel(s, "Info")});
  s->bottom.root = DsGroup(s, {DsPanel(s, "Terminal"), DsPanel(s, "Log")});
  s->left.size = s->right.size = 180;
  s->bottom.size = 140;
  // A panel dragged over the right half of the two-tab group.
  s->dragHoverNode = g->centreTabs;
  s->dragHoverDrop = DockDropRight;
}

TEST(DockSkinGallery, TabsTitleBarSideDocksTogglesMenusAndADropIndicator) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string modeName = mode == ThemeModeDark ? "dark" : "light";
    SCOPED_TRACE(modeName);
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Entity<DockState> dock = EntityNewState<DockState>(app);
    DsGallery g;
    DsBuildGallery(EntityGet(app, dock), &g);
    Entity<DsView> e = EntityNew<DsView>(app);
    EntityGet(app, e)->dock = dock;
    Window* w = TestWindowOpen(app, e.id, kDsW, kDsH, 1);
    // The indicator springs toward the half that the group's laid-out bounds give it.
    for (int i = 0; i < 90; i++) {
      // Ninety steps of 16 move the test clock on by 1440, giving the spring time to settle before
      // the pixels are read.
      w->redraw = true;
      TestAdvanceClock(app, 16);
      TestRunUntilParked(app);
    }
    w->redraw = true;
    HeadlessFrame f(w, int(kDsW), int(kDsH));
    EXPECT_TRUE(f.WritePng("component_frames", ("dock_skin_" + modeName + ".png").c_str()));
    const Theme& t = *ThemeNow(app);
    DsView* v = EntityGet(app, e);
    auto find = [&](const std::string& id) { return ComponentFindId(v->root, id.c_str()); };

    // Every toggle and menu button is there: left and bottom on their groups, right on its own.
    EXPECT_NE(find("toggle-" + std::to_string(g.centreTabs) + "-1"), nullptr);
    EXPECT_NE(find("toggle-" + std::to_string(g.titleGroup) + "-3"), nullptr);
    EXPECT_NE(find("menu-" + std::to_string(g.centreTabs)), nullptr);
    EXPECT_NE(find("menu-" + std::to_string(g.titleGroup)), nullptr);
    EXPECT_NE(find("title-" + std::to_string(g.titleGroup) + "-0"), nullptr);

    // The active tab in the active-tab fill, the other on the bar's fill.
    El* active = find("tab-" + std::to_string(g.centreTabs) + "-0");
    El* other = find("tab-" + std::to_string(g.centreTabs) + "-1");
    ASSERT_NE(active, nullptr);
    ASSERT_NE(other, nullptr);
    Rgba a = ComponentPixel(f, active->bounds.x + 3, active->bounds.y + 3);
    // The probe is a few points in from the corner, past the 1-point rule on the second tab's
    // start side.
    Rgba o = ComponentPixel(f, other->bounds.x + 4, other->bounds.y + 3);
    EXPECT_TRUE(ComponentNear(a, t.tab_active_background, 3)) << ComponentHex(a);
    EXPECT_TRUE(ComponentNear(o, t.tab_bar_background, 3)) << ComponentHex(o);

    // The drop indicator over the right half of that group: the primary fill at a fifth of its
    // alpha over the content.
    Bounds gb = EntityGet(app, dock)->nodes[g.centreTabs].bounds;
    // Two probes at the same height, one in the right half under the indicator and one in the left
    // half beside it, so the second gives the backdrop for the blend.
    Rgba ind = ComponentPixel(f, gb.x + gb.w * 0.75f, gb.y + gb.h * 0.75f);
    Rgba under = ComponentPixel(f, gb.x + gb.w * 0.25f, gb.y + gb.h * 0.75f);
    Rgba primary = t.primary_background;
    // The cast truncates: an opaque alpha of 255 becomes 51.
    primary.a = u8(primary.a * 0.2f);
    EXPECT_TRUE(ComponentNear(ind, ComponentOver(primary, under), 4))
        << ComponentHex(ind) << " over " << ComponentHex(under);
    // If the primary fill were close to the content colour, the check above could pass with
    // nothing drawn; this one demands a visible difference.
    EXPECT_FALSE(ComponentNear(ind, under, 2)) << "no indicator drawn";
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
