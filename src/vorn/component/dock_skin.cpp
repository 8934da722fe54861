// The themed renderer table of the dock: the frame, split handles, side-dock resize strips, tab
// bars (a single panel's title bar under panel style 0), tab content, the drop indicator, the
// drag preview and the strip a closed bottom dock keeps. Every function builds in the context's
// frame arena and reads the skin switches from the DockState, falling back to their defaults
// when the state does not resolve. Sizes scale with the window's base font size F.

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/dock.h"
#include "vorn/component/dropdown_menu.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/resizable.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/headless_components/resize_handle.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kDsBarHeight = 30;
constexpr f32 kDsTitleText = 14;
constexpr f32 kDsClosedBottomStrip = 29;
// The drop indicator keeps a fifth of the primary fill's alpha.
constexpr f32 kDsDropIndicatorAlpha = 0.2f;

bool DsRtl(const Ctx* ctx) { return LayoutIsRtl(CtxApp(ctx)); }

// A reversed row lays its first child at the right end, so callers add children in reading order
// and need no second order for right-to-left.
El* DsRow(base::Arena* a, bool rtl) { return rtl ? Div(a)->FlexRowReverse() : Div(a)->FlexRow(); }

const Theme& DsTheme(const Ctx* ctx) { return *ThemeNow(CtxApp(ctx)); }

// What one tab bar is drawn from.
struct DsBar {
  Ctx* ctx;
  const DockTabGroup* g;
  DockState* s;
  const Theme& t;
  // Filled from UiRem, so a factor of 0.25 gives a gap of 4 when the base font size is 16.
  f32 f;
  bool rtl;
  int active;  // tab index of the active panel, -1 none
  // Null when active is -1; the tools check for that before they read the panel.
  const DockPanelDef* panel;
};

// --- Toggles ---

IconName DsToggleIcon(DockPlacement placement, bool open, bool rtl) {
  if (placement == DockBottom) return open ? IconPanelBottom : IconPanelBottomOpen;
  bool left = (placement == DockLeft) != rtl;
  if (left) return open ? IconPanelLeft : IconPanelLeftOpen;
  return open ? IconPanelRight : IconPanelRightOpen;
}

El* DsToggleButton(const DsBar& b, DockPlacement placement) {
  const DockSide* side = DockSideOf(b.s, placement);
  // A dock side that isn't there counts as closed, so its button shows the open icon and the
  // "Dock.Expand" tooltip.
  bool open = side && side->open;
  // The placement number in the id keeps the left and bottom toggles apart when both stand in one
  // bar.
  base::Str id = base::StrDup(b.ctx->arena, base::fmt("toggle-dock-%d", int(placement)));
  Button* btn = Button::New(b.ctx, id);
  if (!btn) return nullptr;
  btn->Icon(DsToggleIcon(placement, open, b.rtl))->Ghost()->WithSize(UiSize::XSmall());
  btn->Tooltip(Tr(open ? "Dock.Collapse" : "Dock.Expand"));
  return DockBindToggle(b.g, placement, btn->IntoEl());
}

// The left and bottom toggles (start) or the right one (end); null when none shows.
El* DsRenderToggles(const DsBar& b, bool start) {
  El* row = DsRow(b.ctx->arena, b.rtl)->ItemsCenter()->Shrink0()->Gap(0.25f * b.f);
  int n = 0;
  const DockPlacement sides[2] = {start ? DockLeft : DockRight, DockBottom};
  // For the end group the loop stops after one entry, so the DockBottom in the second slot is read
  // only for the start group and the bottom toggle can't show up twice.
  for (int i = 0; i < (start ? 2 : 1); i++) {
    if (!DockGroupHasToggle(b.g, sides[i])) continue;
    if (El* t = DsToggleButton(b, sides[i])) row->Child(t);
    n++;
  }
  return n > 0 ? row : nullptr;
}

// --- Tools ---

// A close entry needs the group not to be the dock's only content.
bool DsGroupIsOnlyContent(const DockState* s, int node) {
  if (DockVisibleCount(s, node) >= 2) return false;
  int at = s->nodes[node].parent;
  // The depth limit ends the walk after as many steps as there are nodes, so a damaged parent
  // chain that loops can't hang the build.
  for (int depth = 0; at >= 0 && depth < s->nodes.len; depth++) {
    if (!DockNodeValid(s, at)) break;
    if (s->nodes[at].children.len > 1) return false;
    at = s->nodes[at].parent;
  }
  return true;
}

// The entry needs a closable active panel, an unlocked dock and a group that has a parent and
// isn't the only content. It is also withheld while the zoomed panel sits in this very group; a
// zoom in another group doesn't matter.
bool DsMenuOffersClose(const DsBar& b) {
  const DockState* s = b.s;
  int node = b.g->node;
  if (!b.panel || !b.panel->closable || s->locked || s->nodes[node].parent < 0) return false;
  if (DsGroupIsOnlyContent(s, node)) return false;
  return !(s->zoomedPanel >= 0 && DockNodeOfPanel(s, s->zoomedPanel) == node);
}

El* DsZoomButton(const DsBar& b, int panelIndex) {
  bool zoomed = b.s->zoomedPanel == panelIndex;
  // Bit 2 of zoomControls asks for this button, and bit 1 enables the menu entry in DsMenuButton.
  // With the value 1 only the menu can zoom, with 2 only the button, with 3 both. A panel that is
  // already zoomed ignores the bits, so there is always a way back.
  if (!zoomed && !(b.panel->zoomControls & 2)) return nullptr;
  Button* btn = Button::New(b.ctx, base::Str(zoomed ? "zoom-out" : "zoom-in"));
  if (!btn) return nullptr;
  btn->Icon(zoomed ? IconMinimize : IconMaximize)->Ghost()->WithSize(UiSize::XSmall());
  btn->Tooltip(Tr(zoomed ? "Dock.Zoom Out" : "Dock.Zoom In"));
  if (zoomed) btn->Selected(true);
  return DockBindZoom(b.g, panelIndex, btn->IntoEl());
}

// Builds the menu first, reports its open state to the dock group, then hands it to a dropdown
// whose trigger is the ellipsis button. The dropdown turns the menu into an element only while it
// is open.
El* DsMenuButton(const DsBar& b, int panelIndex) {
  int node = b.g->node;
  PopupMenu* menu = PopupMenu::New(b.ctx, DockElId(b.ctx, "dock-menu", node, 0));
  if (!menu) return nullptr;
  // The panel's own entries come first, and the separator is added only with them, so a panel
  // without entries doesn't start its menu with a line.
  if (b.panel->menuItems) {
    b.panel->menuItems(reinterpret_cast<vorn::PopupMenu*>(menu), b.panel->user, nullptr);
    menu->Separator();
  }
  bool zoomed = b.s->zoomedPanel == panelIndex;
  menu->Menu(Tr(zoomed ? "Dock.Zoom Out" : "Dock.Zoom In"));
  menu->Disabled(!zoomed && !(b.panel->zoomControls & 1));
  // The last argument tells OnMenuItem which entry was clicked: 0 is zoom and 1 is close. The
  // numbers belong to the entries and not to their position, so the panel's own items don't shift
  // them.
  menu->OnClick(DockListenArg(b.g->state, &DockState::OnMenuItem, 0));
  if (DsMenuOffersClose(b)) {
    menu->Separator()->Menu(Tr("Dock.Close"))->OnClick(DockListenArg(b.g->state, &DockState::OnMenuItem, 1));
  }
  PopupMenuState* ms = EntityGet(CtxApp(b.ctx), menu->state);
  // Reported on each build, closed state included, so the group also learns when the menu has
  // gone. A state that doesn't resolve counts as closed.
  DockGroupOpenMenu(b.g, ms && ms->open);
  base::Str id = base::StrDup(b.ctx->arena, base::fmt("menu-%d", node));
  Button* trigger = Button::New(b.ctx, id);
  if (!trigger) return nullptr;
  trigger->Icon(IconEllipsis)->Ghost()->WithSize(UiSize::XSmall());
  DropdownMenu* dd = DropdownMenu::New(b.ctx, id);
  if (!dd) return nullptr;
  dd->gap = 4;
  return dd->Trigger(trigger->IntoEl())->Menu(menu)->IntoEl();
}

// The active panel's tools, zoom button and menu; null without an active panel. A zoomed panel's
// group keeps them, so that its zoom can be undone there.
El* DsRenderTools(const DsBar& b) {
  if (!b.panel || b.active < 0) return nullptr;
  // The active tab index is a position in the node's panel list; zoom compares and binds the
  // panel's dock-wide index found there, not the tab position.
  int panelIndex = b.s->nodes[b.g->node].panels[b.active];
  El* row = DsRow(b.ctx->arena, b.rtl)->ItemsCenter()->Shrink0()->Gap(0.25f * b.f);
  if (DockPanelElementFn tools = DockPanelTools(b.panel)) {
    if (El* el = tools(b.ctx, b.panel->user)) row->Child(el);
  }
  if (El* zoom = DsZoomButton(b, panelIndex)) row->Child(zoom);
  if (El* menu = DsMenuButton(b, panelIndex)) row->Child(menu);
  return row;
}

El* DsExtraHeader(const DsBar& b) {
  DockPanelElementFn fn = DockPanelExtraHeader(b.panel);
  return fn ? fn(b.ctx, b.panel->user) : nullptr;
}

// --- Title bar ---

El* DsTitleBar(const DsBar& b) {
  if (!DockPanelTitleBar(b.panel)) return nullptr;
  const App* app = CtxApp(b.ctx);
  El* start = DsRenderToggles(b, true);
  El* end = DsRenderToggles(b, false);
  El* bar = DsRow(b.ctx->arena, b.rtl)->H(kDsBarHeight)->W(kSizeFull)->ItemsCenter()->JustifyBetween();
  // Without start toggles the title itself stands at the edge and gets more room: 12 instead of 8
  // at a font size of 16.
  bar->PadT(0.5f * b.f)->PadB(0.5f * b.f)->PadE(0.5f * b.f, app)->PadS((start ? 0.5f : 0.75f) * b.f, app);
  // Preset to the theme's foreground, so a colour function that sets only the background leaves a
  // usable text colour.
  Rgba text = b.t.foreground;
  Rgba background{};
  DockPanelColorsFn colors = DockPanelColors(b.panel);
  if (colors && colors(b.ctx, b.panel->user, &background, &text)) bar->Bg(BackgroundSolidOf(background))->Fg(text);
  if (start) bar->Child(start);
  // The title takes the free width and gives way first when space is short, down to 4F (64 at a
  // font size of 16), and is clipped there. The toggles and tools don't shrink.
  El* titleBox = Div(b.ctx->arena)->FlexRow()->ItemsCenter()->Grow(1)->Shrink(1)->MinW(4 * b.f)->ClipX()->Fg(text);
  El* title = PanelTitle(b.ctx, b.panel, text);
  // Only the title element starts a panel drag, so the buttons in the bar keep their own clicks.
  if (title) titleBox->Child(DockBindTitleDrag(b.g, b.active, title->Font(kDsTitleText)));
  bar->Child(titleBox);
  if (El* extra = DsExtraHeader(b)) bar->Child(extra);
  El* tools = DsRow(b.ctx->arena, b.rtl)->ItemsCenter()->Shrink0()->Gap(0.25f * b.f);
  if (El* t = DsRenderTools(b)) tools->Child(t);
  if (end) tools->Child(end);
  return bar->Child(tools);
}

// --- DsTabs ---

El* DsCloseButton(const DsBar& b, int tab) {
  base::Str id = DockElId(b.ctx, "close-tab", b.g->node, tab);
  Button* btn = Button::New(b.ctx, id);
  if (!btn) return nullptr;
  ButtonCustomVariant look = ButtonCustomVariant::New(CtxApp(b.ctx))
                                 .Color(RgbaTransparent())
                                 .Foreground(b.t.secondary_foreground)
                                 .Hover(b.t.secondary_hover_background)
                                 .Active(b.t.secondary_active_background);
  btn->Icon(IconClose)->IconColor(b.t.secondary_foreground)->Custom(look)->WithSize(UiSize::XSmall());
  El* el = btn->IntoEl();
  if (!el) return nullptr;
  const App* app = CtxApp(b.ctx);
  // The negative start margin outweighs the tab's gap of 4, so the button's box reaches 4 into the
  // label's side and its icon sits closer to the text.
  el->MarginS(-8, app)->MarginE(0.5f * b.f, app);
  return DockBindClose(b.g, tab, el);
}

El* DsTab(const DsBar& b, int tab, const DockPanelDef* p, bool first, bool droppable) {
  const App* app = CtxApp(b.ctx);
  bool active = tab == b.active;
  El* el = DsRow(b.ctx->arena, b.rtl)->ItemsCenter()->Shrink0()->Gap(4)->PadL(10)->PadR(10)->H(kSizeFull);
  el->Bg(active ? ThemeTokenByKey(b.t, "tab.active.background") : ThemeTokenByKey(b.t, "tab_bar.background"));
  // The divider belongs to the leading side of a tab and is left out on the first one, so
  // neighbours share a single line.
  if (!first) el->BorderS(1, b.t.border, app);
  DockBindTab(b.g, tab, el);
  if (droppable) el->DragOver(kDockPanelDrag, StateStyle().BorderL(2, b.t.drag_border));
  Rgba color = active ? b.t.tab_active_foreground : b.t.tab_foreground;
  base::Str tabTitle = DockPanelTabTitle(p);
  // A panel's short tab title wins; only when it is empty is the full title element built.
  El* label = tabTitle.len > 0 ? TextEl(b.ctx->arena, tabTitle)->Fg(color) : PanelTitle(b.ctx, p, color);
  if (label) el->Child(label->Font(kDsTitleText)->LineHeight(1));
  // Both must agree: the dock-wide switch for close buttons and the group's own answer for this
  // tab.
  if (b.s->closeButtonsVisible && DockGroupIsPanelClosable(b.g, tab)) {
    if (El* close = DsCloseButton(b, tab)) el->Child(close);
  }
  return el;
}

El* DsTabs(const DsBar& b) {
  El* bar = DsRow(b.ctx->arena, b.rtl)->H(kDsBarHeight)->W(kSizeFull)->ItemsCenter();
  bar->Bg(ThemeTokenByKey(b.t, "tab_bar.background"))->BorderB(1, b.t.border);
  if (El* start = DsRenderToggles(b, true)) bar->Child(start->PadL(0.5f * b.f)->PadR(0.5f * b.f));
  // Zero basis and zero minimum width let the strip become narrower than its tabs. Without them a
  // long row of tabs would push the tools and the right toggle out of the bar; now the tabs are
  // clipped instead.
  El* strip = DsRow(b.ctx->arena, b.rtl)->Grow(1)->Shrink(1)->Basis(0)->H(kSizeFull)->MinW(0)->ClipX();
  DockBindTabStrip(b.g, strip);
  bool droppable = DockGroupDroppable(b.g);
  int count = DockGroupCount(b.g);
  // Marks the first visible tab, which need not be tab 0, since hidden panels are skipped.
  bool first = true;
  for (int tab = 0; tab < count; tab++) {
    const DockPanelDef* p = DockGroupPanel(b.g, tab);
    if (!p || !p->visible) continue;
    // The index passed on still counts hidden panels. With panel 1 of three hidden, the second tab
    // drawn is bound as 2, which is what the click, close and drop bindings expect.
    strip->Child(DsTab(b, tab, p, first, droppable));
    first = false;
  }
  // The rest follows the tabs inside the strip, so the tabs keep their width and the rest fills
  // what they leave.
  El* rest = Div(b.ctx->arena)->Grow(1)->Shrink(1)->Basis(0)->H(kSizeFull)->MinW(4 * b.f);
  DockBindTabRest(b.g, rest);
  if (droppable) rest->DragOver(kDockPanelDrag, StateStyle().Bg(ThemeTokenByKey(b.t, "drop_target.background")));
  bar->Child(strip->Child(rest));
  if (El* extra = DsExtraHeader(b)) bar->Child(extra->Shrink0());
  if (El* tools = DsRenderTools(b)) bar->Child(tools);
  if (El* end = DsRenderToggles(b, false)) bar->Child(end->PadL(0.5f * b.f)->PadR(0.5f * b.f));
  return bar;
}

// --- Renderer slots ---

El* SkinFrame(Ctx* ctx, void*) { return Div(CtxArena(ctx))->Bg(ThemeTokenByKey(DsTheme(ctx), "background")); }

El* SkinSplitHandle(Ctx* ctx, void*, const DockHandleCtx* handle) {
  if (!handle) return nullptr;
  DockState* s = EntityGet(CtxApp(ctx), handle->dock);
  // The divider line is shown when the dock state doesn't resolve.
  bool line = s ? s->splitDividerLineVisible : true;
  ResizeHandleContext hc{u8(handle->axis == AxisX ? 0 : 1), handle->state, HandleEdgeStart, 0};
  return RenderResizeHandleWith(ctx, &hc, line);
}

// Puts the content and a resize handle into one full-size row. If no handle can be built the
// content is still returned, only without a way to resize it.
El* SkinDock(Ctx* ctx, void*, const DockCtx* dock, El* content) {
  if (!dock || !content) return nullptr;
  DockPlacement p = dock->placement;
  const char* id = p == DockLeft     ? "resize-handle-left"
                   : p == DockBottom ? "resize-handle-bottom"
                   : p == DockRight  ? "resize-handle-right"
                                     : "resize-handle-center";
  // Axis 1 is for the bottom dock, which is resized in height; the others use axis 0 and change in
  // width.
  ResizeHandle* handle = ResizeHandle::New(ctx, base::Str(id), p == DockBottom ? 1 : 0);
  bool rtl = DsRtl(ctx);
  El* row = DsRow(CtxArena(ctx), rtl)->W(kSizeFull)->H(kSizeFull)->Grow(1)->Child(content);
  if (!handle) return row;
  bool physicalLeft = DockPhysicalPlacement(p, CtxApp(ctx)) == DockLeft;
  // A dock on the physical left grows towards its right side, so its handle sits on the end edge.
  // Any other physical placement takes the start edge, which for the bottom dock is its top.
  handle->WithAppearance(nullptr, &RenderResizeHandle)->Inside(physicalLeft ? HandleEdgeEnd : HandleEdgeStart);
  // Must come before IntoEl, which builds the element from what the handle holds by then.
  DockBindResizeHandle(dock, handle);
  if (El* h = handle->IntoEl()) row->Child(h);
  return row;
}

El* SkinTabContent(Ctx* ctx, void*, const DockTabGroup* g) {
  El* el = Div(CtxArena(ctx))->Id(base::Str("active-panel"))->Bg(ThemeTokenByKey(DsTheme(ctx), "background"));
  DockState* s = DockGroupState(g);
  // Extra padding is meant for content under a row of tabs, so a split node or a group with at
  // most one visible panel returns without it.
  if (!s || s->nodes[g->node].split || DockVisibleCount(s, g->node) <= 1) return el;
  int active = DockGroupActiveIx(g);
  const DockPanelDef* p = active >= 0 ? DockGroupPanel(g, active) : nullptr;
  // The panel can decline the padding; when no active panel is found it is applied anyway.
  if (!p || DockPanelContentPadding(p)) el->PadT(0.5f * UiRem(ctx));
  return el;
}

// Gathers what the bar helpers share into one DsBar for this build, then picks the bar's form.
// Dead nodes and split nodes get no bar.
El* SkinTabBar(Ctx* ctx, void*, const DockTabGroup* g) {
  DockState* s = DockGroupState(g);
  if (!s || !s->nodes[g->node].alive || s->nodes[g->node].split) return nullptr;
  int active = DockGroupActiveIx(g);
  DsBar b{ctx, g, s, DsTheme(ctx), UiRem(ctx), DsRtl(ctx), active, active >= 0 ? DockGroupPanel(g, active) : nullptr};
  // The count is of visible panels, so a group with one shown and two hidden still gets the title
  // bar under style 0. Other styles draw even a single panel as a tab.
  if (DockVisibleCount(s, g->node) == 1 && s->panelStyle == 0) return DsTitleBar(b);
  return DsTabs(b);
}

// Supplies only the fill; the bounds argument isn't used here.
El* SkinDropIndicator(Ctx* ctx, void*, Bounds) {
  Background fill = BackgroundOpacity(ThemeTokenByKey(DsTheme(ctx), "primary.background"), kDsDropIndicatorAlpha);
  return Div(CtxArena(ctx))->Bg(fill);
}

El* SkinDragPreview(Ctx* ctx, void*, const DockPanelDef* panel) {
  DragPanelPreview* p = DragPanelPreview::New(ctx, panel);
  return p ? p->IntoEl() : nullptr;
}

f32 SkinClosedDockExtent(void*, const DockCtx* dock) {
  if (!dock || dock->placement != DockBottom) return 0;
  DockState* s = dock->ctx ? EntityGet(dock->ctx->app, dock->state) : nullptr;
  // The condition groups as (!s || visible), so an unresolved state keeps the strip of 29 and only
  // a resolved state with the switch off gives 0.
  return !s || s->collapsedTabBarVisible ? kDsClosedBottomStrip : 0;
}

ThemedDockRenderer DsMakeThemedRenderer() {
  ThemedDockRenderer t;
  // The skin functions ignore their user pointer and take what they need from the context and the
  // state, which lets one table serve all docks.
  t.r.user = nullptr;
  t.r.frame = &SkinFrame;
  t.r.splitHandle = &SkinSplitHandle;
  t.r.dock = &SkinDock;
  t.r.tabContentFrame = &SkinTabContent;
  t.r.tabBar = &SkinTabBar;
  t.r.dropIndicator = &SkinDropIndicator;
  t.r.dragPreview = &SkinDragPreview;
  t.r.closedExtent = &SkinClosedDockExtent;
  return t;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const ThemedDockRenderer& ThemedRenderer() {
  static const ThemedDockRenderer table = DsMakeThemedRenderer();
  return table;
}

}  // namespace vorn::component
