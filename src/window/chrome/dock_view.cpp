// The dock drawn each frame: splits with their splitters, panes with their strips, bars and
// tab content, and the split menu. A pane without the focus is drawn from its parked tab,
// swapped in at the head for the content and back out, so the head's inputs keep their caret
// and focus. The listeners it installs change the dock only through the tab operations.

#include "window/chrome/dock_view.h"

#include <algorithm>
#include <cstdint>

#include "base/str_util.h"
#include "commands/commands.h"
#include "settings/embedded_assets.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/path_bar.h"
#include "window/file_list_view.h"
#include "window/tabs.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// Splits are not nested deeper than this; a deeper tree is drawn as empty panes.
constexpr int kDockRenderMaxDepth = 64;
// The panes whose strips the caption may draw; a pane past them draws its own.
constexpr int kDockCaptionLeavesMax = 16;
constexpr float kDockSplitterW = 4;
constexpr float kDockPaneStripH = 36, kDockPaneStripPadL = 8;
constexpr float kDockTabH = 28, kDockTabRadius = 6, kDockTabMinW = 72, kDockTabMaxW = 190, kDockTabPadX = 10;
constexpr float kDockTabGap = 6, kDockStripGap = 2;
constexpr float kDockCloseBox = 16, kDockCloseIcon = 10, kDockButtonBox = 26;
constexpr float kDockMarkW = 2;
constexpr float kDockSplitMenuW = 180, kDockSplitMenuGap = 2;

struct SplitMenuItem {
  CmdId command;
  const char* label;
  vorn::IconName icon;
};

const SplitMenuItem kSplitMenuItems[] = {
    {kCmdSplitPaneRight, "Split Right", vorn::IconArrowRight},
    {kCmdSplitPaneLeft, "Split Left", vorn::IconArrowLeft},
    {kCmdSplitPaneUp, "Split Up", vorn::IconArrowUp},
    {kCmdSplitPaneDown, "Split Down", vorn::IconArrowDown},
};
constexpr int kSplitMenuCount = int(sizeof kSplitMenuItems / sizeof kSplitMenuItems[0]);

vorn::Entity<AppView> DockSelf(const AppView* view, const vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

// The leaf and the tab index a strip listener's argument carries (leaf in the high 16 bits).
int DockStripArgLeaf(u64 arg) { return int((arg >> 16) & 0xFFFF); }
int DockStripArgTab(u64 arg) { return int(arg & 0xFFFF); }
u64 DockStripArg(int leaf, int tab) { return u64(leaf) * 65536 + u64(tab); }

// What a tab's tooltip names in full: the editor's file, the folder, the terminal's title, else
// the location's title (temp arena).
base::Str DockTabTipTemp(const AppTab* tab) {
  if (tab->textEditor) {
    base::Str path = WindowCall(gWindowHooks.textTab.path, tab->textEditor);
    if (path.len > 0) return path;
  } else if (tab->terminal) {
    return WindowCall(gWindowHooks.terminal.titleTemp, tab->terminal);
  } else if (tab->list.dir.len > 0) {
    return tab->list.dir;
  }
  return AppTabTitleTemp(tab);
}

bool DockIsCaptionLeaf(AppView* view, int leaf) {
  int leaves[kDockCaptionLeavesMax];
  float shares[kDockCaptionLeavesMax];
  int n = AppDockCollectCaptionLeaves(view, leaves, shares, kDockCaptionLeavesMax);
  return std::find(leaves, leaves + n, leaf) != leaves + n;
}

// --- Listeners of the strips, panes and splitters ---

void DockOnTabClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  if (!view) return;
  AppActivateTab(view, ctx, DockStripArgLeaf(arg), DockStripArgTab(arg));
  vorn::Notify(ctx);
}

void DockOnTabClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  if (!view) return;
  AppFocusDock(view, ctx, DockStripArgLeaf(arg));
  AppCloseTab(view, ctx);
  vorn::Notify(ctx);
}

void DockOnNewTabClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 leaf) {
  if (!view) return;
  AppFocusDock(view, ctx, int(leaf));
  AppNewTab(view, ctx);
  AppStartPaneAtHome(view, ctx);
  vorn::Notify(ctx);
}

void SplitMenuOnConfirm(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 item) {
  if (!view || item >= u64(kSplitMenuCount)) return;
  WindowCall(gWindowHooks.commands.run, view, ctx, kSplitMenuItems[item].command);
  vorn::Notify(ctx);
}

void DockOnSplitMenuClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  if (!view) return;
  int leaf = int(arg);
  AppFocusDock(view, ctx, leaf);
  vorn::PopupMenuState* menu = SplitMenuState(ctx);
  if (!menu || !TabsIsLeaf(view, leaf)) return;
  const vorn::Bounds& button = view->dock[leaf].splitButtonBounds;
  view->splitMenuX = button.x;
  view->splitMenuY = button.y + button.h + kDockSplitMenuGap;
  // The menu calls it with the chosen row as its argument.
  menu->onSelect =
      vorn::Listener{reinterpret_cast<u64>(&SplitMenuOnConfirm) & vorn::kListenerFnMask, DockSelf(view, ctx).id, 0};
  vorn::PopupMenuOpen(menu, ctx);
  vorn::Notify(ctx);
}

void DockOnStripDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, u64 leaf) {
  AppTabBarOnDrop(view, ctx, drop, long(i64(leaf)));
}

void DockOnTabDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, u64 arg) {
  OnTabDrop(view, ctx, drop, long(arg));
}

void DockOnPaneDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, u64 leaf) {
  OnPaneDrop(view, ctx, drop, long(leaf));
}

void DockOnTabMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* press, u64 arg) {
  OnTabMouseDown(view, ctx, press, long(arg));
}

void DockOnSplitterDrag(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* drag, u64 node) {
  OnSplitterDrag(view, ctx, drag, int(node));
}

// --- Strips ---

vorn::El* DockIconButton(vorn::Ctx* ctx, const vorn::Theme& t, vorn::IconName icon, float iconSize, int clickId) {
  base::Arena* arena = ctx->arena;
  vorn::El* button = vorn::Div(arena)->FlexRow()->W(kDockButtonBox)->H(kDockButtonBox)->MarginB(1)->Radius(6);
  button->Shrink0()->ItemsCenter()->JustifyCenter()->Click(clickId)->Role(vorn::RoleButton);
  button->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  return button->Child(vorn::IconEl(arena, icon, iconSize)->Fg(t.muted_foreground));
}

vorn::El* DockTabEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, int leaf, int index, bool active) {
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = DockSelf(view, ctx);
  AppTab* state = DockSlotState(view, leaf, index);
  u64 arg = DockStripArg(leaf, index);
  vorn::El* tab = vorn::Div(arena)->FlexRow()->H(kDockTabH)->MinW(kDockTabMinW)->MaxW(kDockTabMaxW);
  tab->Corners(kDockTabRadius, kDockTabRadius, 0, 0)->PadX(kDockTabPadX)->GapX(kDockTabGap)->ItemsCenter();
  tab->Shrink0()->ClipX()->Click(leaf * 1000 + kDockTabClickBase + index);
  // Tab walks the focused pane's controls; another pane's strip is a click away.
  if (leaf == view->dockFocused) AppKeyboardStop(tab, leaf * 1000 + kDockTabClickBase + index);
  tab->Bg(vorn::BackgroundSolidOf(active ? t.tab_active_background : t.tab_bar_background));
  tab->HoverBg(vorn::BackgroundSolidOf(active ? t.tab_active_background : t.secondary_hover_background));
  tab->OnClick(vorn::ListenWithArg(self, &DockOnTabClick, arg));
  tab->OnMouseDown(vorn::ListenWithArg(self, &DockOnTabMouseDown, arg));
  tab->OnDrag(base::Str("fm-tab"), index, reinterpret_cast<void*>(intptr_t(leaf)));
  tab->OnDragMove(vorn::Listen(self, &OnTabDragMove));
  tab->OnDrop(base::Str("fm-tab"), vorn::ListenWithArg(self, &DockOnTabDrop, arg));
  vorn::StateStyle over;
  over.style.borderL = kDockMarkW;
  over.style.borderColor = t.drag_border;
  over.mask = vorn::StyleField::BorderL | vorn::StyleField::BorderColor;
  tab->DragOver(base::Str("fm-tab"), over)->StopMouseDown();
  if (index < kDockTabBoundsMax) tab->BoundsOut(&view->dock[leaf].tabBounds[index]);
  tab->Tip(base::StrDup(arena, DockTabTipTemp(state)));

  base::Str titleText = base::StrDup(arena, AppTabTitleTemp(state));
  vorn::El* title = vorn::TextEl(arena, titleText)->Font(float(UiFont() - 1));
  title->Fg(active ? t.tab_active_foreground : t.tab_foreground)->Truncate()->Grow(1)->MinW(0);
  tab->Child(title);
  // The tab a pane shows is its strip's selected one, whether or not the pane has the focus.
  tab->Role(vorn::RoleTab)->AriaLabel(titleText)->AriaSelected(index == view->dock[leaf].active);
  tab->AriaPositionInSet(index + 1)->AriaSizeOfSet(int(view->dock[leaf].tabs.size()));
  if (!active) return tab;
  vorn::El* close = vorn::Div(arena)->FlexRow()->W(kDockCloseBox)->H(kDockCloseBox)->Radius(3)->Shrink0();
  close->ItemsCenter()->JustifyCenter()->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  close->Click(leaf * 1000 + kDockTabCloseClickBase + index)->OnClick(vorn::ListenWithArg(self, &DockOnTabClose, arg));
  close->StopClick()->StopMouseDown()->Role(vorn::RoleButton)->AriaLabel(base::Str("Close Tab"));
  if (vorn::El* icon = AppIconEl(arena, base::Str("icons/window-close.svg"), kDockCloseIcon)) {
    close->Child(icon->Fg(t.muted_foreground));
  }
  tab->Child(AppCmdTip(ctx, close, base::Str("Close Tab"), kCmdCloseTab));
  return tab;
}

// --- Panes and splits ---

vorn::El* DockRenderNode(AppView* view, vorn::Ctx* ctx, int node, int depth);

// The content of the tab at the head: its text editor or terminal, else by its list kind the disk
// tree when it is on, a place's panel or the file list. A place whose panel shows nothing leaves
// the pane empty.
vorn::El* DockTabContent(AppView* view, vorn::Ctx* ctx) {
  if (view->textEditor) return WindowCall(gWindowHooks.textTab.render, view, ctx, view->textEditor);
  if (view->terminal) return WindowCall(gWindowHooks.terminal.render, view, ctx, view->terminal);
  if (WindowCall(gWindowHooks.diskTree.shown, view)) return WindowCall(gWindowHooks.diskTree.render, view, ctx);
  const AppFeature* place = AppFeatureForPlace(view->list.placeKind);
  if (place && place->renderPanel) return place->renderPanel(view, ctx);
  return RenderFileList(view, ctx);
}

// A pane: its own strip unless the caption draws it, the bars and the content of its active tab,
// a dimming veil while another pane has the focus, and the drop preview of a tab drag. The
// bars read the tab being painted (a parked tab for a pane without the focus); the content is
// built with that tab swapped in at the head and back out. A press anywhere in the pane focuses
// it before the press reaches what lies under the pointer.
vorn::El* DockRenderLeaf(AppView* view, vorn::Ctx* ctx, int leaf) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = DockSelf(view, ctx);
  const int active = view->dock[leaf].active;
  const bool focused = leaf == view->dockFocused;
  AppTab* parked = !focused && TabsValidTab(view, leaf, active) ? view->dock[leaf].tabs[active] : nullptr;
  vorn::El* pane = vorn::Div(arena)->FlexCol()->MinW(0)->MinH(0)->Grow(1);
  pane->Bg(vorn::ThemeTokenByKey(t, "background"));
  pane->OnDrop(base::Str("fm-tab"), vorn::ListenWithArg(self, &DockOnPaneDrop, u64(leaf)));
  pane->OnMouseDown(vorn::ListenWithArg(self, &DockOnTabMouseDown, DockStripArg(leaf, active)), vorn::PhaseCapture);
  pane->BoundsOut(&view->dock[leaf].paneBounds);
  if (!focused && !parked) return pane;  // a pane without a tab (never between frames)

  int renderLeaf = view->renderLeaf;
  AppTab* paintTab = view->paintTab;
  view->renderLeaf = leaf;
  view->paintTab = parked;
  if (!DockIsCaptionLeaf(view, leaf)) pane->Child(RenderTabs(view, ctx, leaf, false));
  const AppTab* tab = AppPaintTab(view);
  if (!tab->textEditor && !tab->terminal) {
    if (vorn::El* bar = RenderPathBar(view, ctx)) pane->Child(bar);
    if (vorn::El* row = RenderFilterRow(view, ctx)) pane->Child(row);
  }
  // Only the tab state moves, not input texts: the head's inputs keep their caret and focus.
  view->paintTab = nullptr;
  if (parked) TabsSwapContents(view, parked);
  vorn::El* content = DockTabContent(view, ctx);
  if (parked) TabsSwapContents(view, parked);
  if (!content) content = vorn::Div(arena);
  pane->Child(content->Grow(1)->MinH(0)->MinW(0));
  if (!focused) {
    vorn::El* veil = vorn::Div(arena)->Absolute()->Inset0()->Opacity(0.5f);
    pane->Child(veil->Bg(vorn::ThemeTokenByKey(t, "background")));
  }
  if (vorn::El* mark = RenderDropMark(view, ctx, leaf)) pane->Child(mark);
  view->renderLeaf = renderLeaf;
  view->paintTab = paintTab;
  return pane;
}

// A split: its two children side by side or stacked, sized by the ratio, with a splitter between
// them that resizes them when dragged.
vorn::El* DockRenderSplit(AppView* view, vorn::Ctx* ctx, int node, int depth) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  // Read once: the children render in between.
  const bool vertical = view->dock[node].vertical;
  const float ratio = view->dock[node].ratio;
  const int firstNode = view->dock[node].first, secondNode = view->dock[node].second;
  vorn::El* split = vorn::Div(ctx->arena)->MinW(0)->MinH(0)->Grow(1)->ItemsStretch();
  if (vertical) {
    split->FlexCol();
  } else {
    split->FlexRow();
  }
  split->BoundsOut(&view->dock[node].paneBounds);
  vorn::El* first = DockRenderNode(view, ctx, firstNode, depth + 1);
  vorn::El* second = DockRenderNode(view, ctx, secondNode, depth + 1);
  vorn::El* splitter = vorn::Div(ctx->arena)->Shrink0()->Bg(vorn::BackgroundSolidOf(t.border));
  if (vertical) {
    splitter->H(kDockSplitterW)->W(vorn::kSizeFull)->Cursor(vorn::CursorResizeUpDown);
  } else {
    splitter->W(kDockSplitterW)->H(vorn::kSizeFull)->Cursor(vorn::CursorResizeLeftRight);
  }
  splitter->HoverBg(vorn::BackgroundSolidOf(t.list_active_border))->Click(kDockSplitterClickBase + node);
  splitter->OnDrag(base::Str("fm-split"), node, nullptr)->StopMouseDown();
  splitter->OnDragMove(vorn::ListenWithArg(DockSelf(view, ctx), &DockOnSplitterDrag, u64(node)));
  split->Child(first->Grow(ratio)->Shrink(1)->Basis(0)->MinW(0)->MinH(0));
  split->Child(splitter);
  split->Child(second->Grow(1 - ratio)->Shrink(1)->Basis(0)->MinW(0)->MinH(0));
  return split;
}

vorn::El* DockRenderNode(AppView* view, vorn::Ctx* ctx, int node, int depth) {
  if (node < 0 || node >= (int)view->dock.size() || !view->dock[node].used || depth > kDockRenderMaxDepth) {
    return vorn::Div(ctx->arena)->Grow(1)->MinW(0)->MinH(0);
  }
  if (view->dock[node].split) return DockRenderSplit(view, ctx, node, depth);
  return DockRenderLeaf(view, ctx, node);
}

}  // namespace

vorn::El* RenderDock(AppView* view, vorn::Ctx* ctx) {
  if (!ctx) return nullptr;
  if (!view || !ctx->app) return vorn::Div(ctx->arena)->Grow(1)->MinW(0)->MinH(0);
  AppTabsInit(view);
  return DockRenderNode(view, ctx, view->dockRoot, 0)->Grow(1)->MinW(0)->MinH(0);
}

vorn::El* RenderTabs(AppView* view, vorn::Ctx* ctx, int leaf, bool inCaption) {
  if (!ctx) return nullptr;
  base::Arena* arena = ctx->arena;
  if (!view || !ctx->app) return vorn::Div(arena);
  AppTabsInit(view);
  if (!TabsIsLeaf(view, leaf)) return vorn::Div(arena);
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::Entity<AppView> self = DockSelf(view, ctx);
  vorn::El* strip = vorn::Div(arena)->FlexRow()->ItemsEnd()->GapX(kDockStripGap)->ClipX()->MinW(0);
  if (inCaption) {
    strip->H(vorn::kSizeFull)->Grow(1);
  } else {
    strip->W(vorn::kSizeFull)->H(kDockPaneStripH)->MaxH(kDockPaneStripH)->Shrink0()->PadL(kDockPaneStripPadL);
    strip->Bg(vorn::BackgroundSolidOf(t.tab_bar_background));
  }
  AppDockNode& node = view->dock[leaf];
  strip->Role(vorn::RoleTabList)->BoundsOut(&node.stripBounds);
  strip->OnDrop(base::Str("fm-tab"), vorn::ListenWithArg(self, &DockOnStripDrop, u64(leaf)));
  const int count = (int)node.tabs.size();
  node.tabBoundsCount = count < kDockTabBoundsMax ? count : kDockTabBoundsMax;

  // Another window's tab dragged over this pane marks where it would go.
  int markBefore = -1;
  bool markAfterLast = false;
  if (view->dropSource && view->dropLeaf == leaf && view->dropTab >= 0) {
    if (view->dropTab < count) {
      markBefore = view->dropTab;
    } else {
      markAfterLast = true;
    }
  }
  const bool focusedPane = leaf == view->dockFocused;
  for (int i = 0; i < count; i++) {
    vorn::El* tab = DockTabEl(view, ctx, t, leaf, i, focusedPane && i == node.active);
    if (i == markBefore) tab->BorderL(kDockMarkW, t.drag_border);
    if (markAfterLast && i == count - 1) tab->BorderR(kDockMarkW, t.drag_border);
    strip->Child(tab);
  }

  vorn::El* plus = DockIconButton(ctx, t, vorn::IconPlus, 12, kDockNewTabClickBase + leaf);
  plus->OnClick(vorn::ListenWithArg(self, &DockOnNewTabClick, u64(leaf)));
  strip->Child(AppCmdTip(ctx, plus->AriaLabel(base::Str("New Tab")), base::Str("New Tab"), kCmdNewTab));
  vorn::El* split = DockIconButton(ctx, t, vorn::IconPanelRight, 13, kDockSplitClickBase + leaf);
  split->OnClick(vorn::ListenWithArg(self, &DockOnSplitMenuClick, u64(leaf)))->BoundsOut(&node.splitButtonBounds);
  strip->Child(AppCmdTip(ctx, split->AriaLabel(base::Str("Split Pane")), base::Str("Split Pane"), kCmdNone));
  if (focusedPane) {
    AppKeyboardStop(plus, kDockNewTabClickBase + leaf);
    AppKeyboardStop(split, kDockSplitClickBase + leaf);
  }
  vorn::El* filler = vorn::Div(arena)->Grow(1)->MinW(8)->H(vorn::kSizeFull);
  filler->OnDrop(base::Str("fm-tab"), vorn::ListenWithArg(self, &DockOnStripDrop, u64(leaf)));
  vorn::StateStyle over;
  over.style.bg = vorn::BackgroundSolidOf(t.drag_border);
  over.mask = vorn::StyleField::Bg;
  strip->Child(filler->DragOver(base::Str("fm-tab"), over));
  return strip;
}

void OnTabMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent*, long arg) {
  if (!view) return;
  int leaf = DockStripArgLeaf(u64(arg));
  view->captionDragArmed = false;
  view->dragSourceLeaf = leaf;
  if (leaf == view->dockFocused || !TabsIsLeaf(view, leaf)) return;
  AppFocusDock(view, ctx, leaf);
  vorn::Notify(ctx);
}

void OnSplitterDrag(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* drag, int node) {
  if (!view || !drag || node < 0 || node >= (int)view->dock.size()) return;
  AppDockNode& split = view->dock[node];
  if (!split.used || !split.split) return;
  const vorn::Bounds& b = split.paneBounds;
  if (b.w < 1 || b.h < 1) return;
  float ratio = split.vertical ? (drag->move.y - b.y) / b.h : (drag->move.x - b.x) / b.w;
  ratio = std::clamp(ratio, kDockRatioMin, kDockRatioMax);
  if (ratio == split.ratio) return;
  split.ratio = ratio;
  vorn::Notify(ctx);
}

// --- The split menu ---

vorn::El* RenderSplitMenu(AppView* view, vorn::Ctx* ctx) {
  vorn::Entity<vorn::PopupMenuState> id{vorn::kNoEntity};
  vorn::PopupMenuState* state = view ? SplitMenuState(ctx, &id) : nullptr;
  if (!state || !state->open) return nullptr;
  vorn::Ctx top{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
  vorn::component::PopupMenu* menu = vorn::component::PopupMenu::New(&top, base::Str("split-menu"), id);
  if (!menu) return nullptr;
  menu->MinW(kDockSplitMenuW)->MaxW(kDockSplitMenuW);
  for (const SplitMenuItem& item : kSplitMenuItems) menu->Menu(base::Str(item.label), item.icon);
  WindowCall(gWindowHooks.fileOps.menuColumns, menu, ctx);
  vorn::El* el = menu->IntoEl();
  if (!el) return nullptr;
  // Moved left as far as it takes to end inside the window, but never past its left edge.
  float x = view->splitMenuX;
  float windowW = vorn::WindowSize(ctx->window).width;
  if (x + kDockSplitMenuW > windowW) x = windowW - kDockSplitMenuW;
  if (x < 0) x = 0;
  return vorn::Div(ctx->arena)->Absolute()->Left(x)->Top(view->splitMenuY)->Deferred()->Child(el);
}

// --- Tab drag and drop ---

namespace {

bool IsTabDrag(const vorn::ElementDrag& drag) { return str::Eq(drag.kind, "fm-tab"); }

bool Inside(const vorn::Bounds& b, float x, float y) {
  return b.w > 0 && b.h > 0 && x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
}

// The pane a dragged tab comes from: the drag's own, else the one its press recorded, else the
// focused pane.
int DragSourceLeaf(AppView* view, const vorn::ElementDrag& drag) {
  int leaf = int(intptr_t(drag.payload));
  if (TabsIsLeaf(view, leaf)) return leaf;
  return TabsIsLeaf(view, view->dragSourceLeaf) ? view->dragSourceLeaf : view->dockFocused;
}

// Where in a pane's strip a tab dropped at x goes: before the first recorded tab whose centre
// lies right of x, else after the last (only the first 64 tabs are recorded).
int StripPosition(const AppView* view, int leaf, float x) {
  const AppDockNode& node = view->dock[leaf];
  int recorded = std::min(int(node.tabs.size()), kDockTabBoundsMax);
  for (int i = 0; i < recorded; i++) {
    const vorn::Bounds& b = node.tabBounds[i];
    if (b.x + b.w / 2 > x) return i;
  }
  return int(node.tabs.size());
}

void ClearDropTarget(AppView* view) {
  view->dropLeaf = -1;
  view->dropTab = -1;
  view->dropSide = vorn::DockDropCenter;
}

// Every drop handler that takes the tab: the release's finish leaves it alone.
void ConsumeDrop(AppView* view) {
  view->dropConsumed = true;
  ClearDropTarget(view);
}

// Takes the dragged tab out of its pane; a pane left without tabs is removed.
AppTab* TakeDraggedTab(AppView* view, vorn::Ctx* ctx, int leaf, int tab) {
  AppTab* taken = AppTakeTab(view, ctx, leaf, tab);
  if (taken && TabsIsLeaf(view, leaf) && view->dock[leaf].tabs.empty()) DockRemoveLeaf(view, leaf);
  return taken;
}

int TabCount(const AppView* view) {
  int n = 0;
  for (const AppDockNode& node : view->dock) {
    if (node.used && !node.split) n += int(node.tabs.size());
  }
  return n;
}

// After every drop handler of the release ran: a drag no target took leaves the window.
void OnTabDragFinish(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !ctx) return;
  ClearDropTarget(view);
  AppClearTabDropFrom(view);
  if (view->dropConsumed) {
    vorn::Notify(ctx);
    return;
  }
  int leaf = view->dragSourceLeaf, from = view->dragSourceTab;
  base::PointF pointer{ctx->window ? ctx->window->pointerX : 0, ctx->window ? ctx->window->pointerY : 0};
  AppView* other = AppFmViewAtCursor(ctx->window, pointer);
  if (other && other != view) {
    AppTab* tab = TakeDraggedTab(view, ctx, leaf, from);
    if (!tab) return;
    AppInsertTabInDock(other, other->dockFocused, tab, -1);
    vorn::Window* otherWindow = AppWindowForView(other);
    AppInvalidateViewWindow(other);
    if (otherWindow) vorn::AppActivate(otherWindow);
    if (TabCount(view) == 0 && ctx->window) vorn::AppClose(ctx->window);
  } else if (TabCount(view) > 1) {
    AppTab* tab = TakeDraggedTab(view, ctx, leaf, from);
    if (!tab) return;
    vorn::Window* opened = AppOpenTabWindow(ctx->app, ctx->window, tab);
    if (opened) AppPlaceWindowNearCursor(opened, ctx->window, pointer, view->dragOrigin);
  } else {
    AppPlaceWindowNearCursor(ctx->window, ctx->window, pointer, view->dragOrigin);
  }
  vorn::Notify(ctx);
}

}  // namespace

void OnTabDragMove(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* e) {
  if (!view || !ctx || !e) return;
  const vorn::ElementDrag* drag = vorn::WindowActiveDrag(ctx);
  if (!drag || !IsTabDrag(*drag)) return;
  view->dragSourceTab = drag->value;
  view->dragSourceLeaf = DragSourceLeaf(view, *drag);
  float x = e->move.x, y = e->move.y;
  vorn::WindowSizeInfo size = vorn::WindowSize(ctx->window);
  bool inside = x >= 0 && y >= 0 && x < size.width && y < size.height;
  AppView* other = AppFmViewAtCursor(ctx->window, base::PointF{x, y});
  if (!inside || (other && other != view)) {
    ClearDropTarget(view);
    if (!other) AppClearTabDropFrom(view);
    vorn::Notify(ctx);
    return;
  }
  int leaf = -1, side = vorn::DockDropCenter, index = -1;
  for (int i = 0; i < int(view->dock.size()); i++) {
    if (TabsIsLeaf(view, i) && Inside(view->dock[i].stripBounds, x, y)) {
      leaf = i;
      index = StripPosition(view, i, x);
      break;
    }
  }
  if (leaf < 0) {
    leaf = AppDockLeafAtPoint(view, x, y);
    const vorn::Bounds& pane = leaf >= 0 ? view->dock[leaf].paneBounds : vorn::Bounds{};
    side = pane.w > 0 && pane.h > 0 ? vorn::DockDropAt(pane, x, y) : vorn::DockDropCenter;
  }
  if (leaf == view->dropLeaf && side == view->dropSide && index == view->dropTab) return;
  view->dropLeaf = leaf;
  view->dropSide = u8(side);
  view->dropTab = index;
  vorn::Notify(ctx);
}

vorn::El* RenderDropMark(AppView* view, vorn::Ctx* ctx, int leaf) {
  if (!view || !ctx || leaf != view->dropLeaf || view->dropTab != -1 || !TabsIsLeaf(view, leaf)) return nullptr;
  const vorn::ElementDrag* drag = vorn::WindowActiveDrag(ctx);
  if (!(drag && IsTabDrag(*drag)) && !view->dropSource) return nullptr;
  const vorn::Bounds& pane = view->dock[leaf].paneBounds;
  if (pane.w <= 0 || pane.h <= 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::Bounds r = vorn::DockDropPlaceholder(pane, vorn::DockDrop(view->dropSide));
  vorn::Rgba fill = t.drag_border;
  fill.a = u8(fill.a * 0.28f + 0.5f);
  vorn::El* mark = vorn::Div(ctx->arena)->Absolute()->Left(r.x - pane.x)->Top(r.y - pane.y)->W(r.w)->H(r.h);
  mark->Bg(vorn::BackgroundSolidOf(fill))->Border(view->dropSource ? 2 : 1, t.drag_border);
  if (!view->dropSource) return mark;
  // Another window's tab: its title, centred.
  AppTab* dragged =
      TabsValidTab(view->dropSource, view->dropSource->dragSourceLeaf, view->dropSource->dragSourceTab)
          ? DockSlotState(view->dropSource, view->dropSource->dragSourceLeaf, view->dropSource->dragSourceTab)
          : nullptr;
  if (!dragged) return mark;
  vorn::El* title = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, AppTabTitleTemp(dragged)));
  title->Font(float(UiFont() - 1))->Fg(t.tab_active_foreground)->Truncate()->MinW(0);
  vorn::El* label = vorn::Div(ctx->arena)->FlexRow()->ItemsCenter()->H(28)->MaxW(std::max(0.0f, r.w - 16));
  label->PadX(10)->Radius(6)->Bg(vorn::BackgroundSolidOf(t.tab_active_background))->Border(1, t.drag_border);
  mark->FlexRow()->ItemsCenter()->JustifyCenter()->Child(label->Child(title));
  return mark;
}

void OnTabDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, long arg) {
  if (!view || !ctx || !drop || !IsTabDrag(drop->drag)) return;
  ConsumeDrop(view);
  int leaf = DockStripArgLeaf(u64(arg)), onto = DockStripArgTab(u64(arg));
  int source = DragSourceLeaf(view, drop->drag), from = drop->drag.value;
  if (!TabsIsLeaf(view, leaf)) return;
  AppFocusDock(view, ctx, leaf);
  int position = onto + (drop->at.x >= drop->target.x + drop->target.w / 2 ? 1 : 0);
  if (source == leaf) {
    if (from != onto) AppMoveTab(view, from, from < position ? position - 1 : position);
  } else if (AppTab* tab = TakeDraggedTab(view, ctx, source, from)) {
    AppInsertTabInDock(view, leaf, tab, position);
  }
  vorn::Notify(ctx);
}

void AppTabBarOnDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, long leafArg) {
  if (!view || !ctx || !drop || !IsTabDrag(drop->drag)) return;
  ConsumeDrop(view);
  int leaf = TabsIsLeaf(view, int(leafArg)) ? int(leafArg) : view->dockFocused;
  int source = DragSourceLeaf(view, drop->drag), from = drop->drag.value;
  if (!TabsIsLeaf(view, leaf)) return;
  AppFocusDock(view, ctx, leaf);
  if (source == leaf) {
    AppMoveTab(view, from, int(view->dock[leaf].tabs.size()) - 1);
  } else if (AppTab* tab = TakeDraggedTab(view, ctx, source, from)) {
    AppInsertTabInDock(view, leaf, tab, -1);
  }
  vorn::Notify(ctx);
}

void OnPaneDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, long leafArg) {
  if (!view || !ctx || !drop || !IsTabDrag(drop->drag)) return;
  int leaf = int(leafArg);
  if (!TabsIsLeaf(view, leaf)) return;
  const AppDockNode& node = view->dock[leaf];
  float x = drop->at.x, y = drop->at.y;
  bool empty = node.paneBounds.w <= 0 || node.paneBounds.h <= 0;
  vorn::DockDrop side =
      empty || Inside(node.stripBounds, x, y) ? vorn::DockDropCenter : vorn::DockDropAt(node.paneBounds, x, y);
  int source = DragSourceLeaf(view, drop->drag), from = drop->drag.value;
  if (source == leaf && (side == vorn::DockDropCenter || node.tabs.size() < 2)) {
    ClearDropTarget(view);  // onto its own pane: nothing to do, and the drag is not taken
    vorn::Notify(ctx);
    return;
  }
  ConsumeDrop(view);
  AppTab* tab = TakeDraggedTab(view, ctx, source, from);
  if (tab) PlaceTakenTab(view, ctx, tab, leaf, side, x, y);
  vorn::Notify(ctx);
}

void PlaceTakenTab(AppView* view, vorn::Ctx* ctx, AppTab* tab, int leaf, vorn::DockDrop side, float x, float y) {
  if (!view || !tab) return;
  if (!TabsIsLeaf(view, leaf)) {
    AppTabsInit(view);
    AppInsertTabInDock(view, view->dockFocused, tab, -1);
    return;
  }
  if (side != vorn::DockDropCenter) {
    TabsResetInputListeners(tab);
    int added = DockSplitLeaf(view, leaf, side, tab);
    if (added >= 0) AppFocusDock(view, ctx, added);
    return;
  }
  const vorn::Bounds& strip = view->dock[leaf].stripBounds;
  bool level = y >= strip.y && y < strip.y + strip.h;
  AppInsertTabInDock(view, leaf, tab, level ? StripPosition(view, leaf, x) : -1);
}

void AppTabBarOnMouseUpOut(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* release) {
  if (!view || !ctx || !ctx->window || !release || release->button != vorn::MouseLeft) return;
  const vorn::ElementDrag* drag = vorn::WindowActiveDrag(ctx);
  if (!drag || !IsTabDrag(*drag)) return;
  view->dropConsumed = false;
  view->dragSourceTab = drag->value;
  view->dragSourceLeaf = DragSourceLeaf(view, *drag);
  base::PointF offset = vorn::WindowDragOffset(ctx);
  vorn::Bounds tab{};
  if (view->dragSourceTab >= 0 && view->dragSourceTab < kDockTabBoundsMax && TabsIsLeaf(view, view->dragSourceLeaf)) {
    tab = view->dock[view->dragSourceLeaf].tabBounds[view->dragSourceTab];
  }
  view->dragOrigin = base::PointF{offset.x + tab.x, offset.y + tab.y};
  vorn::WindowPost(ctx->window, vorn::Listen(DockSelf(view, ctx), &OnTabDragFinish), nullptr);
}

void AppClearTabDropFrom(AppView* source) {
  for (AppView* v : gFmViews) {
    if (v->dropSource != source || !source) continue;
    v->dropSource = nullptr;
    v->dropLeaf = -1;
    v->dropTab = -1;
    AppInvalidateViewWindow(v);
  }
}

AppView* AppFmViewAtCursor(vorn::Window* from, base::PointF pointer) {
  if (!from) return nullptr;
  base::PointF there{};
  vorn::Window* w = vorn::WindowAtPoint(from, pointer, &there);
  if (!w) return nullptr;
  for (AppView* v : gFmViews) {
    if (AppWindowForView(v) == w) return v;
  }
  return nullptr;
}

void AppPlaceWindowNearCursor(vorn::Window* w, vorn::Window* from, base::PointF pointer, base::PointF origin) {
  if (!w || !from) return;
  vorn::ScreenBounds content = vorn::WindowContentBounds(from);
  vorn::ScreenBounds frame = vorn::WindowFrameBounds(w);
  vorn::ScreenBounds inner = vorn::WindowContentBounds(w);
  // The window's content starts where the dragged tab keeps its place under the pointer.
  int x = content.x + int(pointer.x - origin.x), y = content.y + int(pointer.y - origin.y);
  frame.x += x - inner.x;
  frame.y += y - inner.y;
  vorn::WindowSetFrameBounds(w, frame);
}
