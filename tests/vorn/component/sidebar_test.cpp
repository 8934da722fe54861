// The sidebar: its layout decision as a table; the panel built without a window (default width,
// a mode that ignores collapsing, the off-canvas placeholder, padding kept off the panel, the
// one item's paddings, the right-to-left border and toggle icons); and in a window the two
// collapse animations frame by frame, plus the rows, menus and groups: caret and row clicks,
// the click flags, default_open on first sight only, icon-only rows and groups, disabled rows,
// shared states and the nesting bound; and a gallery frame of a sidebar beside its icon strip,
// whose header keeps its icon and whose footer of words is left out.

#include "vorn/component/sidebar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component_test.h"
#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// A null pointer gives an empty string, because constructing std::string from one is undefined.
// The length is passed explicitly, so the text needs no terminator.
std::string SbStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// The first icon element in tree order.
const El* SbFirstIcon(const El* el, int depth = 0) {
  // The bound counts nesting only. Siblings are walked by the loop below at the same depth, so a
  // long row of children does not use it up.
  if (!el || depth > 64) return nullptr;
  if (el->kind == ElIcon) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    // The element itself is tested before its children, and the first hit ends the walk, so an
    // icon nested in an early child wins over one in a later sibling.
    if (const El* found = SbFirstIcon(c, depth + 1)) return found;
  }
  return nullptr;
}

// The parent of an element under root; null when it is not there.
El* SbParent(El* root, const El* child, int depth = 0) {
  // The match is by address, so child must come from the same built tree as root. Asking for the
  // parent of root itself gives null, since only children are compared.
  if (!root || depth > 200) return nullptr;
  for (El* c = root->firstChild; c; c = c->next) {
    if (c == child) return root;
    if (El* p = SbParent(c, child, depth + 1)) return p;
  }
  return nullptr;
}

// The first element under el whose text is text; null when there is none.
const El* SbFindText(const El* el, const char* text, int depth = 0) {
  if (!el || depth > 200) return nullptr;
  // The whole text has to match: searching for "Home" does not find an element whose text is
  // "Homepage".
  if (el->kind == ElText && SbStr(el->text) == text) return el;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* found = SbFindText(c, text, depth + 1)) return found;
  }
  return nullptr;
}

// Appends every icon under el, parents before children and siblings in order, without clearing out
// first. The gallery test relies on that order to tell the header's icon from the rows' icons.
void SbIcons(const El* el, std::vector<const El*>* out, int depth = 0) {
  if (!el || depth > 200) return;
  if (el->kind == ElIcon) out->push_back(el);
  for (const El* c = el->firstChild; c; c = c->next) SbIcons(c, out, depth + 1);
}

// Counts el itself as well as its descendants. Tests use it where several elements share an id and
// finding one of them would not be enough.
int SbCountId(const El* el, const char* id, int depth = 0) {
  if (!el || depth > 200) return 0;
  int n = ComponentIdIs(el, id) ? 1 : 0;
  for (const El* c = el->firstChild; c; c = c->next) n += SbCountId(c, id, depth + 1);
  return n;
}

// The justify value an element setter stores.
u8 SbJustify(El* (El::*set)()) {
  // The element is made without an arena, so it is released by hand below, and the justify value
  // has to be copied out before that. Reading the value back from the setter keeps the tests free
  // of the stored number.
  El* e = Div(nullptr);
  u8 j = (e->*set)()->style.justify;
  ElFree(e);
  return j;
}

// Three rules show in the rows. Offcanvas puts the panel at the end for a left sidebar, while the
// other modes do so for a right one. Only Icon mode gives icon_only and only Offcanvas gives
// hidden. The None mode ignores both the collapsed flag and the width.
TEST(SidebarLayoutFor, TableOfModesCollapseWidthsAndSides) {
  using M = SidebarCollapsible;
  // The values in want stand in the order icon_only, hidden, align_end, wrap, target_width. In
  // these rows wrap is 2 for a positive width in Icon or Offcanvas mode, 1 for a collapsed
  // off-canvas sidebar of width 0, and 0 otherwise. A width of -5 is treated like 0: no wrap and a
  // target of 0.
  struct Case {
    M mode;
    bool collapsed;
    f32 width;
    Side side;
    SidebarLayout want;
  } cases[] = {
      {M::Icon, false, 255, Side::Left, {false, false, false, 2, 255}},
      {M::Icon, true, 255, Side::Left, {true, false, false, 2, 48}},
      {M::Icon, true, 255, Side::Right, {true, false, true, 2, 48}},
      {M::Icon, true, 0, Side::Left, {true, false, false, 0, 0}},
      {M::Icon, false, -5, Side::Right, {false, false, true, 0, 0}},
      {M::Offcanvas, false, 200, Side::Left, {false, false, true, 2, 200}},
      {M::Offcanvas, true, 200, Side::Left, {false, true, true, 2, 0}},
      {M::Offcanvas, true, 200, Side::Right, {false, true, false, 2, 0}},
      {M::Offcanvas, true, 0, Side::Right, {false, true, false, 1, 0}},
      {M::Offcanvas, false, 0, Side::Left, {false, false, true, 0, 0}},
      {M::None, true, 200, Side::Left, {false, false, false, 0, 0}},
      {M::None, false, 200, Side::Right, {false, false, true, 0, 0}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SidebarLayout l = SidebarLayoutFor(c.mode, c.collapsed, c.width, c.side);
    // The trace is the row's index counted from zero, so a failure can be matched to its line in
    // the table.
    SCOPED_TRACE(i++);
    EXPECT_EQ(l.icon_only, c.want.icon_only);
    EXPECT_EQ(l.hidden, c.want.hidden);
    EXPECT_EQ(l.align_end, c.want.align_end);
    EXPECT_EQ(l.wrap, c.want.wrap);
    EXPECT_FLOAT_EQ(l.target_width, c.want.target_width);
  }
}

// --- Without a window ---

class SidebarBuildTest : public ComponentBuildTest {
 protected:
  SidebarMenuItem* Row(const char* label) { return SidebarMenuItem::New(&ctx, base::Str(label)); }
};

// No collapse mode is chosen here, so the default applies. That default builds a wrapper around
// the panel, and the sidebar's id sits on the panel inside, not on the returned element.
TEST_F(SidebarBuildTest, NeverGivenAWidthItIs255WideInItsWrapper) {
  El* el = Sidebar::New(&ctx, base::Str("sb"))->Child(Row("Home"))->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_FLOAT_EQ(el->style.w, 255);  // the wrapper, at its target at once without a window
  El* panel = ComponentFindId(el, "sb");
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->style.w, 255);
  EXPECT_EQ(panel->style.bg.color.Word(), t->sidebar_background.Word());
  // A left sidebar in a left-to-right layout has its border on the right, the edge that faces the
  // content.
  EXPECT_FLOAT_EQ(panel->style.borderR, 1);
  EXPECT_FLOAT_EQ(panel->style.borderL, 0);
}

// This is the None row of the layout table seen in a built tree: wrap is 0, so IntoEl returns the
// panel itself and the collapsed flag changes neither its width nor its rows.
TEST_F(SidebarBuildTest, NotCollapsibleIgnoresCollapsed) {
  El* el = Sidebar::New(&ctx, base::Str("sb"))->Collapsible(false)->Collapsed(true)->Child(Row("Home"))->IntoEl();
  ASSERT_NE(el, nullptr);
  ASSERT_TRUE(ComponentIdIs(el, "sb")) << "no wrapper for a sidebar that never collapses";
  EXPECT_FLOAT_EQ(el->style.w, 255);
  const El* row = ComponentFindId(el, "item");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(ComponentFirstChildText(row->firstChild->firstChild), "Home") << "the label shows: not icon-only";
}

// The layout table gives this combination hidden, wrap 1 and a target of 0. No panel is built at
// all, so neither the row nor the id "sb" appears in the result.
TEST_F(SidebarBuildTest, OffcanvasWithoutWidthCollapsedIsAZeroWidthPlaceholder) {
  Sidebar* s = Sidebar::New(&ctx, base::Str("sb"))->Collapsible(SidebarCollapsible::Offcanvas)->W(0)->Collapsed(true);
  El* el = s->Child(Row("Home"))->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_FLOAT_EQ(el->style.w, 0);
  EXPECT_FLOAT_EQ(el->style.h, -2);
  EXPECT_FLOAT_EQ(el->style.shrink, 0);
  EXPECT_EQ(el->firstChild, nullptr);
  EXPECT_EQ(ComponentFindId(el, "sb"), nullptr);
}

TEST_F(SidebarBuildTest, RefinedOrRefinerPaddingNeverReachesThePanel) {
  struct Hook {
    // The hook sets padding and opacity together. The padding has to be dropped and the opacity
    // kept, so ignoring the refiner altogether would fail the test too.
    static void Pad(void*, El* el) { el->Pad(30)->Opacity(0.5f); }
  };
  Style s;
  s.padL = s.padR = s.padT = s.padB = 20;
  s.radius = 6;
  for (bool viaRefiner : {false, true}) {
    Sidebar* sb = Sidebar::New(&ctx, base::Str("sb"))->Collapsible(false)->Child(Row("Home"));
    if (viaRefiner) {
      sb->refiner = ElRefiner{&Hook::Pad, nullptr};
    } else {
      // The mask names which fields of the style count. Radius goes along with the padding to show
      // that the rest of a refinement still applies.
      sb->Refine(s, StyleField::Pad | StyleField::Radius);
    }
    // With collapsing off there is no wrapper, so the element returned is the panel and its style
    // can be read directly.
    El* panel = sb->IntoEl();
    ASSERT_NE(panel, nullptr);
    SCOPED_TRACE(viaRefiner ? "refiner" : "refine");
    EXPECT_FLOAT_EQ(panel->style.padL, 0);
    EXPECT_FLOAT_EQ(panel->style.padR, 0);
    EXPECT_FLOAT_EQ(panel->style.padT, 0);
    EXPECT_FLOAT_EQ(panel->style.padB, 0);
    // What is not padding still comes through.
    if (viaRefiner) {
      EXPECT_FLOAT_EQ(panel->style.opacity, 0.5f);
    } else {
      EXPECT_FLOAT_EQ(panel->style.radius, 6);
    }
  }
}

// The width arrives through Refine instead of W. The 180 has to replace the default of 255, not
// merely be laid over a panel still sized by the default.
TEST_F(SidebarBuildTest, RefinedWidthBecomesTheWidth) {
  Style s;
  s.w = 180;
  El* el = Sidebar::New(&ctx, base::Str("sb"))->Collapsible(false)->Refine(s, StyleField::W)->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_FLOAT_EQ(el->style.w, 180);
}

// The outer paddings belong to the first and last columns. With three items these are 12 and 0 on
// the first, 0 on top of the middle one, and 0 and 12 on the last; a single item is both first and
// last and gets 12 on both sides.
TEST_F(SidebarBuildTest, ItemColumnsGetTheOuterPaddingsOneItemBoth) {
  for (int n : {1, 3}) {
    Sidebar* s = Sidebar::New(&ctx, base::Str("sb"))->Collapsible(false);
    for (int i = 0; i < n; i++) s->Child(Row("Row"));
    El* panel = s->IntoEl();
    const El* first = ComponentFindId(panel, "0");
    ASSERT_NE(first, nullptr);
    // Items are numbered from "0" by position. The parent of the first is its padded column, and
    // that column's parent is the list whose child count must equal n.
    const El* col = SbParent(panel, first);  // the item's own column
    const El* items = SbParent(panel, col);
    ASSERT_EQ(ComponentChildCount(items), n);
    SCOPED_TRACE(n);
    EXPECT_FLOAT_EQ(items->firstChild->style.padT, 12);
    EXPECT_FLOAT_EQ(items->lastChild->style.padB, 12);
    // With one item firstChild and lastChild are the same element, so the zero checks below would
    // contradict the two 12s just tested.
    if (n == 1) continue;
    EXPECT_FLOAT_EQ(items->firstChild->style.padB, 0);
    EXPECT_FLOAT_EQ(items->lastChild->style.padT, 0);
    EXPECT_FLOAT_EQ(items->firstChild->next->style.padT, 0);
  }
}

TEST_F(SidebarBuildTest, HeaderAndFooterBands) {
  // The header is filled in by hand, so ctx and arena are set here. Both bands live on the stack
  // and are passed by pointer, which works because IntoEl runs before they go out of scope.
  SidebarHeader header;
  header.ctx = &ctx;
  header.arena = arena;
  header.active = true;
  header.children.Append(arena, TextEl(arena, base::Str("Acme")));
  header.children.Append(arena, nullptr);
  SidebarFooter footer;
  footer.ctx = &ctx;
  footer.arena = arena;
  footer.children.Append(arena, TextEl(arena, base::Str("me")));
  // The listener does nothing. It is there to give the footer a click handler, and the test then
  // expects an inner element with the id "sidebar-footer-base".
  footer.on_click = ListenerOf(EntityId{}, [](void*, Ctx*, const void*) {});
  El* panel = Sidebar::New(&ctx, base::Str("sb"))->Collapsible(false)->Header(&header)->Footer(&footer)->IntoEl();
  const El* h = ComponentFindId(panel, "sidebar-header");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ComponentChildCount(h), 1) << "the null child is left out";
  // Setting active on the header is what calls for the accent background here.
  EXPECT_EQ(h->style.bg.color.Word(), ThemeTokenByKey(*t, "sidebar.accent.background").color.Word());
  EXPECT_EQ(panel->firstChild->firstChild, h) << "the header comes first";
  // The band sits in a padded box of its own, the panel's first child: 12 at the left and nothing
  // below. The footer's box, the last child, has 12 at the bottom.
  EXPECT_FLOAT_EQ(panel->firstChild->style.padL, 12);
  EXPECT_FLOAT_EQ(panel->firstChild->style.padB, 0);
  const El* f = ComponentFindId(panel, "sidebar-footer");
  ASSERT_NE(f, nullptr);
  EXPECT_NE(ComponentFindId(const_cast<El*>(f), "sidebar-footer-base"), nullptr);
  EXPECT_EQ(panel->lastChild->firstChild, f) << "the footer comes last";
  EXPECT_FLOAT_EQ(panel->lastChild->style.padB, 12);
}

// Side is relative to the reading direction. In a right-to-left layout Side::Left lies at the
// physical right, so its border moves to the left edge and its toggle uses the right-panel icons.
// The collapsed flag picks the "open" icon, the expanded state the "close" one.
TEST_F(SidebarBuildTest, RightToLeftMovesTheBorderAndMirrorsTheToggle) {
  struct Case {
    LayoutDirection dir;
    Side side;
    bool collapsed;
    bool borderLeft;
    IconName icon;
  } cases[] = {
      {LayoutLtr, Side::Left, false, false, IconPanelLeftClose},
      {LayoutLtr, Side::Left, true, false, IconPanelLeftOpen},
      {LayoutLtr, Side::Right, true, true, IconPanelRightOpen},
      {LayoutRtl, Side::Left, false, true, IconPanelRightClose},
      {LayoutRtl, Side::Left, true, true, IconPanelRightOpen},
      {LayoutRtl, Side::Right, false, false, IconPanelLeftClose},
  };
  for (const Case& c : cases) {
    // The direction is global to the app and read while building, so it has to be set before
    // either element is made.
    LayoutDirectionSetGlobal(app, c.dir);
    SCOPED_TRACE(std::to_string(int(c.dir)) + " " + std::to_string(int(c.side)) + " " + std::to_string(c.collapsed));
    El* panel = Sidebar::New(&ctx, base::Str("sb"))->Collapsible(false)->WithSide(c.side)->IntoEl();
    EXPECT_EQ(panel->style.borderL > 0, c.borderLeft);
    EXPECT_EQ(panel->style.borderR > 0, !c.borderLeft);
    El* toggle = SidebarToggleButton::New(&ctx)->WithSide(c.side)->Collapsed(c.collapsed)->IntoEl();
    const El* icon = SbFirstIcon(toggle);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->iconName, c.icon);
  }
}

// --- In a window ---

struct SbView {
  // The closure runs again at each render, so a test can change a variable it captures by
  // reference and see the result in the next frame.
  std::function<El*(Ctx*)> build;
  // Replaced at each render. An element found before a frame belongs to an older tree, which is
  // why the tests look elements up again after Frame or Click.
  El* root = nullptr;
  static El* Render(SbView* v, Ctx* ctx) {
    v->root = Div(ctx->arena)->SizeFull()->FlexRow();
    if (v->build) v->root->Child(v->build(ctx));
    return v->root;
  }
};

class SidebarWindowTest : public ComponentAppTest {
 protected:
  // The closure is stored before the window opens, so the first render already has content. A
  // further call makes a new view and window, and Find and Click then work on those.
  void Open(std::function<El*(Ctx*)> build) {
    Entity<SbView> e = EntityNew<SbView>(app);
    view = EntityGet(app, e);
    view->build = std::move(build);
    w = TestWindowOpen(app, e.id, 600, 400, 1);
    Frame();
  }
  void Frame() {
    // Changing a captured variable does not by itself ask for a render, so the flag forces one.
    w->redraw = true;
    TestRunUntilParked(app);
  }
  void Advance(int ms) {
    // Time moves in steps of 16 ms with the app run after each, so animations pass through
    // intermediate frames. The total is rounded up to whole steps: 96 gives 6 steps exactly, while
    // 200 gives 13 steps, or 208 ms.
    for (int t = 0; t < ms; t += 16) {
      TestAdvanceClock(app, 16);
      TestRunUntilParked(app);
    }
  }
  El* Find(const char* id) { return ComponentFindId(view->root, id); }
  void Click(const El* el) {
    // A fatal assertion leaves only this helper, not the calling test, so after a null element the
    // test goes on with its next statement.
    ASSERT_NE(el, nullptr);
    // The click lands in the middle of the bounds from the last layout, so el must come from the
    // current tree. The frame that follows lets the result of the click show.
    TestSimulateClick(w, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2}, Modifiers{});
    Frame();
  }

  SbView* view = nullptr;
  Window* w = nullptr;
  // Captured through this by the collapse tests' closures; a test flips it and then calls Frame to
  // start the animation.
  bool collapsed = false;
};

TEST_F(SidebarWindowTest, OffcanvasCollapseStaysClippedUntilHalfAPoint) {
  Open([this](Ctx* ctx) {
    return Sidebar::New(ctx, base::Str("sb"))
        ->Collapsible(SidebarCollapsible::Offcanvas)
        ->W(200)
        ->Collapsed(collapsed)
        ->Child(SidebarMenuItem::New(ctx, base::Str("Home")))
        ->IntoEl();
  });
  El* wrapper = view->root->firstChild;
  EXPECT_FLOAT_EQ(wrapper->style.w, 200);
  collapsed = true;
  Frame();
  // Six steps in, the animation is under way, so the width must lie strictly between its two ends.
  Advance(96);
  wrapper = view->root->firstChild;
  El* panel = Find("sb");
  ASSERT_NE(panel, nullptr) << "the panel stays while the wrapper narrows";
  EXPECT_GT(wrapper->style.w, 0.5f);
  EXPECT_LT(wrapper->style.w, 200);
  EXPECT_EQ(wrapper->style.overflowX, 1) << "clipped";
  EXPECT_FLOAT_EQ(panel->style.w, 200) << "the panel keeps its full width";
  // The wrapper aligns the full-width panel to its end, so as it narrows the overflow lies at the
  // left and is clipped there. Aligned to the start, the panel would be cut from the right instead
  // of sliding.
  EXPECT_EQ(wrapper->style.justify, SbJustify(&El::JustifyFlexEnd)) << "a left panel slides out to the left";
  // After about 300 ms in all the wrapper has passed the half-point limit, and the tree changes to
  // the empty placeholder.
  Advance(200);
  EXPECT_EQ(Find("sb"), nullptr);
  EXPECT_FLOAT_EQ(view->root->firstChild->style.w, 0) << "only the placeholder";
}

TEST_F(SidebarWindowTest, IconCollapseIs48AtOnceWhileTheWrapperAnimates) {
  Open([this](Ctx* ctx) {
    SidebarMenuItem* row = SidebarMenuItem::New(ctx, base::Str("Home"))->Icon(IconFolder);
    return Sidebar::New(ctx, base::Str("sb"))->Collapsed(collapsed)->Child(row)->IntoEl();
  });
  EXPECT_FLOAT_EQ(view->root->firstChild->style.w, 255);
  // No clock time passes between the flip and this frame. That is why the wrapper can be expected
  // at exactly 255 while the panel has already jumped to 48.
  collapsed = true;
  Frame();
  El* panel = Find("sb");
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->style.w, 48);
  EXPECT_FLOAT_EQ(view->root->firstChild->style.w, 255) << "the wrapper starts from the full width";
  // Four is the length of "Home", the label the icon-only row no longer shows.
  EXPECT_EQ(Find("item")->Cold().tip.len, 4) << "an icon-only row tips its label";
  Advance(96);
  f32 mid = view->root->firstChild->style.w;
  EXPECT_GT(mid, 48);
  EXPECT_LT(mid, 255);
  Advance(160);
  EXPECT_FLOAT_EQ(view->root->firstChild->style.w, 48);
}

TEST_F(SidebarWindowTest, TheContentScrollsAndKeepsItsOffsetPerSidebar) {
  Open([](Ctx* ctx) {
    Sidebar* s = Sidebar::New(ctx, base::Str("sb"))->Collapsible(false);
    // Forty rows are far taller than the 400-point window, so there is something to scroll.
    for (int i = 0; i < 40; i++) s->Child(SidebarMenuItem::New(ctx, base::Str("Row")));
    return s->IntoEl();
  });
  EXPECT_NE(Find("sidebar-bounce"), nullptr) << "the scroll view sits in the rubber band";
  // The point lies inside the 255-wide panel. A negative vertical delta moves the content up,
  // which makes the stored offset grow.
  TestSimulateScrollWheel(w, base::PointF{100, 200}, base::PointF{0, -240}, Modifiers{});
  Frame();
  // The scroll state is found by rebuilding its key outside a render. The scope on the sidebar's
  // id has to be open while the key is computed, or the key would name a different state from the
  // one the sidebar uses.
  Ctx c{app, w, nullptr, kNoEntity, 0};
  IdScope scope(&c, base::Str("sb"));
  SidebarScrollState* st =
      EntityGet(app, KeyedEntity<SidebarScrollState>(&c, WindowStateKey(&c, base::Str("sidebar-content-scroll"))));
  ASSERT_NE(st, nullptr);
  EXPECT_GT(st->offset, 100);
  // The first row has left the top of the window.
  El* first = Find("0");
  ASSERT_NE(first, nullptr);
  EXPECT_LT(first->bounds.y, 0);
}

// --- Rows ---

struct Clicks {
  int n = 0;
  static void On(Clicks* c, Ctx*, const ClickEvent*) { c->n++; }
};

TEST_F(SidebarWindowTest, ARowWithChildrenAndNoClickFlagsOpensByItsCaretOnly) {
  Entity<Clicks> clicks = EntityNewState<Clicks>(app);
  Open([&](Ctx* ctx) {
    SidebarMenuItem* r = SidebarMenuItem::New(ctx, base::Str("Docs"))->OnClick(Listen(clicks, &Clicks::On));
    r->Child(SidebarMenuItem::New(ctx, base::Str("Guide")));
    // The menu is allocated directly, so its ctx and arena are set by hand before any child is
    // added.
    SidebarMenu* m = base::ArenaNew<SidebarMenu>(ctx->arena);
    m->ctx = ctx;
    m->arena = ctx->arena;
    return Sidebar::New(ctx, base::Str("sb"))->Collapsible(false)->Child(m->Child(r))->IntoEl();
  });
  EXPECT_EQ(Find("sidebar-submenu"), nullptr);
  Click(Find("item"));
  // The row's listener and its submenu are independent: the click is counted even though nothing
  // opens.
  EXPECT_EQ(EntityGet(app, clicks)->n, 1) << "the row still calls its listener";
  EXPECT_EQ(Find("sidebar-submenu"), nullptr);
  Click(Find("caret"));
  EXPECT_NE(Find("sidebar-submenu"), nullptr);
  EXPECT_EQ(EntityGet(app, clicks)->n, 1) << "a caret click never reaches the row";
  // The expanded state is a two-bit field starting at bit 13; the mask keeps neighbouring bits out
  // of the comparison.
  EXPECT_EQ((Find("item")->ariaBits >> 13) & 3, 3u) << "expanded";
  Click(Find("caret"));
  EXPECT_EQ(Find("sidebar-submenu"), nullptr);
}

TEST_F(SidebarWindowTest, ClickFlagsDecideWhatARowClickDoes) {
  // When both flags are set, opening wins: the second click leaves the submenu open. Toggling
  // alone closes it again on the second click.
  struct Case {
    bool toOpen, toToggle;
    bool afterOne, afterTwo;
  } cases[] = {{true, true, true, true}, {false, true, true, false}, {true, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.toOpen) + std::to_string(c.toToggle));
    Open([&](Ctx* ctx) {
      SidebarMenuItem* r =
          SidebarMenuItem::New(ctx, base::Str("Docs"))->ClickToOpen(c.toOpen)->ClickToToggle(c.toToggle);
      // The row is built without a sidebar, so it is given its id directly. Each case opens its
      // own window and expects to start closed although the id is the same.
      return r->Child(SidebarMenuItem::New(ctx, base::Str("Guide")))->IntoEl(base::Str("r"));
    });
    Click(Find("item"));
    EXPECT_EQ(Find("sidebar-submenu") != nullptr, c.afterOne);
    Click(Find("item"));
    EXPECT_EQ(Find("sidebar-submenu") != nullptr, c.afterTwo);
  }
}

TEST_F(SidebarWindowTest, DefaultOpenCountsOnlyTheFirstTime) {
  bool defaultOpen = false;
  Open([&](Ctx* ctx) {
    SidebarMenuItem* r = SidebarMenuItem::New(ctx, base::Str("Docs"))->DefaultOpen(defaultOpen);
    return r->Child(SidebarMenuItem::New(ctx, base::Str("Guide")))->IntoEl(base::Str("r"));
  });
  EXPECT_EQ(Find("sidebar-submenu"), nullptr);
  // The first frame has already created the row's state as closed, so the new default has nothing
  // left to initialise.
  defaultOpen = true;
  Frame();
  EXPECT_EQ(Find("sidebar-submenu"), nullptr);
}

TEST_F(SidebarWindowTest, AnIconOnlyRowShowsNoCaretOrSubmenuButItsClickUpdatesTheState) {
  Open([&](Ctx* ctx) {
    SidebarMenuItem* r =
        SidebarMenuItem::New(ctx, base::Str("Docs"))->Icon(IconFolder)->DefaultOpen(true)->ClickToToggle(true);
    // No sidebar surrounds this row to pass the mode down, so the test sets it on the row itself.
    r->icon_only = true;
    return r->Child(SidebarMenuItem::New(ctx, base::Str("Guide")))->IntoEl(base::Str("r"));
  });
  EXPECT_EQ(Find("caret"), nullptr);
  EXPECT_EQ(Find("sidebar-submenu"), nullptr);
  Ctx c{app, w, nullptr, kNoEntity, 0};
  // The row was built outside any id scope, so its plain id is enough for the key, unlike the
  // scroll state above, which lies under the sidebar's id.
  SidebarMenuState* s = EntityGet(app, KeyedEntity<SidebarMenuState>(&c, WindowStateKey(&c, base::Str("r"))));
  ASSERT_NE(s, nullptr);
  // The default is stored even though no submenu is shown. The toggling click then turns the
  // stored value from true to false, which is the only visible trace of it here.
  EXPECT_TRUE(s->open);
  Click(Find("item"));
  EXPECT_FALSE(s->open);
  EXPECT_EQ(SbStr(Find("item")->Cold().tip), "Docs");
}

TEST_F(SidebarWindowTest, ADisabledRowKeepsATogglingCaretAndIgnoresClicks) {
  Entity<Clicks> clicks = EntityNewState<Clicks>(app);
  Open([&](Ctx* ctx) {
    SidebarMenuItem* r = SidebarMenuItem::New(ctx, base::Str("Docs"))->Disabled(true)->ClickToToggle(true);
    r->OnClick(Listen(clicks, &Clicks::On));
    return r->Child(SidebarMenuItem::New(ctx, base::Str("Guide")))->IntoEl(base::Str("r"));
  });
  El* row = Find("item");
  EXPECT_EQ(row->style.fg.Word(), ThemeNow(app)->muted_foreground.Word());
  // ClickToToggle is set, so an enabled row would open at this point. The caret below still does,
  // because disabling blocks the row's click and not the caret's.
  Click(row);
  EXPECT_EQ(Find("sidebar-submenu"), nullptr);
  EXPECT_EQ(EntityGet(app, clicks)->n, 0);
  Click(Find("caret"));
  EXPECT_NE(Find("sidebar-submenu"), nullptr);
}

TEST_F(SidebarWindowTest, AnIconlessRowInAnIconOnlySidebarIsAnEmptyCentredBox) {
  Open([&](Ctx* ctx) {
    return Sidebar::New(ctx, base::Str("sb"))
        ->Collapsed(true)
        ->Child(SidebarMenuItem::New(ctx, base::Str("Plain")))
        ->IntoEl();
  });
  El* row = Find("item");
  ASSERT_NE(row, nullptr);
  // With neither icon nor visible label the row stays in place as an empty box, and it gets no tip
  // either, unlike a collapsed row that has an icon.
  EXPECT_EQ(row->firstChild, nullptr);
  EXPECT_EQ(row->style.justify, SbJustify(&El::JustifyCenter));
  EXPECT_EQ(row->Cold().tip.len, 0);
}

TEST_F(SidebarWindowTest, AGroupShowsItsHeaderOnlyWhenNotIconOnly) {
  for (bool iconOnly : {false, true}) {
    Open([&](Ctx* ctx) {
      SidebarGroup* g = SidebarGroup::New(ctx, base::Str("Places"));
      g->Child(SidebarMenuItem::New(ctx, base::Str("Home"))->Icon(IconFolder));
      return Sidebar::New(ctx, base::Str("sb"))->Collapsed(iconOnly)->Child(g)->IntoEl();
    });
    El* group = Find("0");
    ASSERT_NE(group, nullptr);
    SCOPED_TRACE(iconOnly);
    // Two children are the header and the body with the rows; icon-only leaves just the body.
    EXPECT_EQ(ComponentChildCount(group), iconOnly ? 1 : 2);
    if (!iconOnly) {
      EXPECT_EQ(ComponentFirstChildText(group->firstChild), "Places");
      EXPECT_FLOAT_EQ(group->firstChild->style.h, 32);
    }
  }
}

TEST_F(SidebarWindowTest, TwoRowsOfOneIdUnderOneParentShareTheirState) {
  Open([&](Ctx* ctx) {
    El* col = Div(ctx->arena)->FlexCol()->W(300);
    for (int i = 0; i < 2; i++) {
      SidebarMenuItem* r = SidebarMenuItem::New(ctx, base::Str("Docs"));
      // Both rows use the same id under the same parent, so their state keys are equal and one
      // state serves both. A click on one caret therefore opens two submenus.
      col->Child(r->Child(SidebarMenuItem::New(ctx, base::Str("Guide")))->IntoEl(base::Str("same")));
    }
    return col;
  });
  EXPECT_EQ(SbCountId(view->root, "caret"), 2);
  Click(Find("caret"));
  EXPECT_EQ(SbCountId(view->root, "sidebar-submenu"), 2) << "both rows open together";
}

TEST_F(SidebarWindowTest, ARowThatContainsItselfStopsSixteenLevelsDown) {
  Open([&](Ctx* ctx) {
    SidebarMenuItem* r = SidebarMenuItem::New(ctx, base::Str("Loop"))->DefaultOpen(true);
    // The row is its own child, so building it would never end without a depth bound. It must be
    // open by default, since a closed row would stop at the first level and test nothing.
    r->Child(r);
    return r->IntoEl(base::Str("r"));
  });
  EXPECT_EQ(SbCountId(view->root, "item"), kSidebarMaxDepth);
  // One fewer than the rows, because the deepest row is built without a submenu.
  EXPECT_EQ(SbCountId(view->root, "sidebar-submenu"), kSidebarMaxDepth - 1);
}

// --- As a person sees it ---

struct SbGallery {
  El* root = nullptr;
  // Both sidebars get identical content, so differences between them come from the collapsed flag.
  // The separate ids let the test find each one and keep their states apart.
  static El* Sidebar1(Ctx* ctx, const char* id, bool collapsed) {
    SidebarGroup* places = SidebarGroup::New(ctx, base::Str("Places"));
    SidebarMenu* menu = base::ArenaNew<SidebarMenu>(ctx->arena);
    menu->ctx = ctx;
    menu->arena = ctx->arena;
    menu->Child(SidebarMenuItem::New(ctx, base::Str("Home"))->Icon(IconFolder)->Active(true));
    SidebarMenuItem* docs =
        SidebarMenuItem::New(ctx, base::Str("Documents"))->Icon(IconFolderClosed)->DefaultOpen(true);
    // These two rows have no icons on purpose: any icon counted in the narrow strip must come from
    // the header or a top-level row.
    docs->Child(SidebarMenuItem::New(ctx, base::Str("Reports")));
    docs->Child(SidebarMenuItem::New(ctx, base::Str("Letters")));
    menu->Child(docs);
    menu->Child(SidebarMenuItem::New(ctx, base::Str("Archive"))->Icon(IconFolder)->Disabled(true));
    places->Child(menu);
    // The header is a plain element, not a SidebarHeader. Icon and name are separate children, so
    // collapsing can keep the first and drop the second.
    El* header = Div(ctx->arena)->FlexRow()->ItemsCenter()->Gap(8)->Child(IconEl(ctx->arena, IconFolder));
    header->Child(Div(ctx->arena)->Child(TextEl(ctx->arena, base::Str("Morvane"))->Semibold()));
    auto* footer = base::ArenaNew<SidebarFooter>(ctx->arena);
    footer->arena = ctx->arena;
    footer->ctx = ctx;
    footer->children.Append(ctx->arena, TextEl(ctx->arena, base::Str("Signed in")));
    Sidebar* s = Sidebar::New(ctx, base::Str(id))->Collapsed(collapsed)->Header(header)->Footer(footer);
    return s->Child(places)->IntoEl();
  }
  static El* Render(SbGallery* g, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    g->root = Div(ctx->arena)->SizeFull()->FlexRow()->Gap(40)->Bg(BackgroundSolidOf(t.background));
    // Side by side they take 255 + 40 + 48 = 343 points, which fits the 420-point window, so
    // neither is squeezed from its expected width.
    g->root->Child(Sidebar1(ctx, "wide", false))->Child(Sidebar1(ctx, "narrow", true));
    return g->root;
  }
};

TEST(SidebarGallery, ExpandedWithHeaderGroupOpenSubmenuAndActiveRowThenCollapsedToIcons) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string modeName = mode == ThemeModeDark ? "dark" : "light";
    SCOPED_TRACE(modeName);
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Entity<SbGallery> e = EntityNew<SbGallery>(app);
    Window* w = TestWindowOpen(app, e.id, 420, 360, 1);
    // Thirty steps of 16 ms give 480 ms, longer than the collapse animations run in the tests
    // above, so widths are final when the frame is taken.
    for (int i = 0; i < 30; i++) {
      TestAdvanceClock(app, 16);
      TestRunUntilParked(app);
    }
    w->redraw = true;
    HeadlessFrame f(w, 420, 360);
    EXPECT_TRUE(f.WritePng("component_frames", ("sidebar_" + modeName + ".png").c_str()));
    const Theme& t = *ThemeNow(app);
    El* root = EntityGet(app, e)->root;
    El* wide = ComponentFindId(root, "wide");
    El* narrow = ComponentFindId(root, "narrow");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(narrow, nullptr);
    EXPECT_FLOAT_EQ(wide->bounds.w, 255);
    EXPECT_FLOAT_EQ(narrow->bounds.w, 48);
    ASSERT_NE(SbParent(root, narrow), nullptr);
    EXPECT_FLOAT_EQ(SbParent(root, narrow)->bounds.w, 48) << "the wrapper has settled";
    // The panel's fill low in the panel, its border on the right edge.
    Rgba fill = ComponentPixel(f, wide->bounds.x + 20, wide->bounds.y + wide->bounds.h - 10);
    // The sample is 10 points above the bottom, inside the footer's 12 points of bottom padding,
    // so it meets no text.
    EXPECT_TRUE(ComponentNear(fill, t.sidebar_background, 3)) << ComponentHex(fill);
    Rgba edge = ComponentPixel(f, wide->bounds.x + wide->bounds.w - 0.5f, wide->bounds.y + wide->bounds.h - 10);
    // Half a point in from the right is the middle of the one-point border. The tolerance is wider
    // than the 3 used for plain fills.
    EXPECT_TRUE(ComponentNear(edge, t.sidebar_border, 40)) << ComponentHex(edge);
    // The active row in the accent fill; the open submenu below "Documents".
    El* active = ComponentFindId(wide, "item");
    ASSERT_NE(active, nullptr);
    Rgba row = ComponentPixel(f, active->bounds.x + active->bounds.w - 6, active->bounds.y + active->bounds.h / 2);
    Rgba accent = ThemeTokenByKey(t, "sidebar.accent.background").color;
    // The sample is near the row's right end and at mid-height, away from icon, label and corners.
    // The accent may be translucent, so it is blended over the panel's background before
    // comparing.
    EXPECT_TRUE(ComponentNear(row, ComponentOver(accent, t.sidebar_background), 3)) << ComponentHex(row);
    El* submenu = ComponentFindId(wide, "sidebar-submenu");
    ASSERT_NE(submenu, nullptr);
    EXPECT_GT(submenu->bounds.h, 40);
    EXPECT_EQ(ComponentFindId(narrow, "sidebar-submenu"), nullptr) << "icon-only rows open nothing";
    // The icon strip's rows are centred icons.
    El* iconRow = ComponentFindId(narrow, "item");
    ASSERT_NE(iconRow, nullptr);
    // 48 less 16 leaves 32 points at most for a row inside the strip.
    EXPECT_LE(iconRow->bounds.w, 48 - 16);
    // Collapsed, the header keeps its icon without its name, the footer of words goes, and the
    // rows' icons stand in the strip one under the other from the top, each drawn.
    EXPECT_NE(SbFindText(wide, "Morvane"), nullptr);
    EXPECT_NE(SbFindText(wide, "Signed in"), nullptr);
    EXPECT_EQ(SbFindText(narrow, "Morvane"), nullptr);
    EXPECT_EQ(SbFindText(narrow, "Signed in"), nullptr);
    std::vector<const El*> icons;
    SbIcons(narrow, &icons);
    // In tree order these are the header's icon, Home, Documents and Archive. The submenu's rows
    // are not built, and they would add no icons anyway.
    ASSERT_EQ(icons.size(), 4u) << "the header's and three rows' icons";
    for (size_t i = 0; i < icons.size(); i++) {
      Bounds b = icons[i]->bounds;
      SCOPED_TRACE(i);
      EXPECT_GE(b.x, narrow->bounds.x);
      EXPECT_LE(b.x + b.w, narrow->bounds.x + 48);
      if (i > 0) EXPECT_GT(b.y, icons[i - 1]->bounds.y + icons[i - 1]->bounds.h);
      // Index 3 is the disabled Archive row, which is drawn in the muted colour. The loose
      // tolerance with a count above 4 accepts thin, smoothed strokes but not an empty box.
      EXPECT_GT(ComponentCountNear(f, b, i == 3 ? t.muted_foreground : t.sidebar_foreground, 100), 4) << "drawn";
    }
    // The upper limit on the last icon shows that the rows are packed from the top and not spread
    // over the panel's height.
    EXPECT_LT(icons[3]->bounds.y, narrow->bounds.y + 160);
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
