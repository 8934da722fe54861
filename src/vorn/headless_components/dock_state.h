#pragma once
// The dock: a centre area and up to three side docks (left, bottom, right), each holding a tree
// whose inner nodes are splits and whose leaves are tab groups of panels. DockState is the whole
// model of one dock area, the data of an entity; nodes and panels refer to each other by index,
// never by pointer. Panels are never removed from the panel vector, so a panel index stays valid
// for the life of the state; closing a panel only takes it out of its group.
//
//   skins ── DockTabGroup ── group queries (DockGroup*) ── state queries (Dock*)
//   handlers (dock_bind.h) ── tree operations (dock_ops.h) ── DockEmit ── on-change Listener
//
// Invariants every operation keeps: each alive non-root node is listed once in its parent's
// children and names that parent; the roots are exactly the centre and side roots; a split has
// as many sizes as children; a panel lies in at most one group. Every walk up the parents is
// bounded by the node count all the same.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/headless_components/tab_reveal.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

struct El;
struct PopupMenu;
struct PanelStateNode;

using DockSkinFn = void (*)();

// One panel. The dock does not own its texts or its user data.
struct DockPanelDef {
  base::Str name{};   // the panel type: the panel registry's key and the layout's "panel_name"
  base::Str title{};  // shown by skins; the name when empty
  PanelId id = 0;
  El* (*render)(Ctx* ctx, void* user) = nullptr;
  El* (*renderTitle)(Ctx* ctx, void* user, Rgba color) = nullptr;
  DockSkinFn skinCallbacks[3] = {};  // carried for the skins
  void (*menuItems)(PopupMenu* menu, void* user, PopupMenu* submenu) = nullptr;
  void (*dump)(void* user, PanelStateNode* out) = nullptr;
  u64 skinWords[2] = {0, 0};  // carried for the skins
  void* user = nullptr;
  bool closable = true;
  bool visible = true;  // an invisible panel keeps its tab but is never active, counted or drawn
  void (*onActivate)(Ctx* ctx, void* user, bool active) = nullptr;
  void (*onZoom)(Ctx* ctx, void* user, bool zoomed) = nullptr;
  void (*onMove)(Ctx* ctx, void* user, int node) = nullptr;  // the group it lives in now, -1 none
  void (*onClose)(Ctx* ctx, void* user) = nullptr;
  int focusId = 0;  // of the panel's content; 0 takes no focus
  bool zoomable = false;
  u8 zoomControls = 0;                 // bit 0 a group-menu entry, bit 1 a tab-bar button; zooming needs one
  bool skinFlags[2] = {false, false};  // carried for the skins
};

struct DockSide {
  int root = -1;  // -1: the dock does not exist
  bool open = true;
  bool collapsible = true;  // a dock that is not collapsible is always open
  f32 size = 200;           // across the dock: width of left and right, height of the bottom
  bool resizing = false;
  f32 dragSize = -1;  // the raw size of a bottom-dock drag inside the collapse zone; -1 none
};

struct DockNode {
  bool alive = false;
  bool split = false;
  Axis axis = AxisX;
  int parent = -1;
  base::Vec<int> children;
  base::Vec<f32> sizes;   // weights parallel to children
  base::Vec<int> panels;  // panel indices in tab order
  int active = 0;
  Bounds bounds;  // as laid out in the last frame
  f32 tabScroll = 0;
  int revealRequest = -1;  // tab to scroll into view at the next frame
  TabRevealRun revealRun;
  Bounds stripBounds;
  Bounds revealedTabBox;
  int revealedTab = -1;
};

inline constexpr int kDockTabBoxes = 64;

// The tab geometry of one node, refreshed every frame by the tab bindings.
struct DockTabGeom {
  Bounds* boxes = nullptr;  // kDockTabBoxes entries, allocated on first use
  int capacity = 0;         // 0 when the allocation failed
  int count = 0;
  int tabIndex[kDockTabBoxes] = {};
  Bounds strip;
  f32 contentWidth = 0;
  f32 scroll = 0;
  bool stripVisible = false;
  double frameTime = -1.0;  // the frame that filled the table
};

struct DockState {
  base::Vec<DockPanelDef> panels;
  base::Vec<DockNode> nodes;
  int centerRoot = -1;
  DockSide left, bottom, right;
  int zoomedPanel = -1;
  bool locked = false;  // refuses every drag and drop
  // Presentation settings of the styled skin; the dock reads only toggleButtonsVisible.
  u8 panelStyle = 0;
  bool toggleButtonsVisible = true;
  bool closeButtonsVisible = false;
  bool collapsedTabBarVisible = true;
  bool splitDividerLineVisible = true;
  f32 bottomClosedExtent = 29.0f;  // the tab bar a closed bottom dock keeps
  bool hasVersion = false;
  int version = 0;
  Bounds areaBounds;
  int dragHoverNode = -1;
  DockDrop dragHoverDrop = DockDropCenter;
  Bounds dropIndicatorStart;
  bool dropIndicatorSeedPending = false;
  int menuNode = -1;
  DockPlacement resizingSide = DockCenter;
  bool sideResizeInProgress = false;
  bool openBeforeResize = false;
  bool reportToggleAfterResize = false;
  Listener onChange;                   // after every edit
  Listener onUserToggle;               // the user opened or closed a side dock: event {placement, open}
  base::Vec<DockTabGeom> tabGeometry;  // indexed by node

  DockState() = default;
  DockState(const DockState&) = delete;
  DockState& operator=(const DockState&) = delete;
  ~DockState();

  // --- Element handlers (dock_bind.cpp); tab and split-child arguments are node << 32 | position.
  static void OnTabClick(DockState* s, Ctx* ctx, const ClickEvent* e, u64 arg);
  static void OnTabDragMove(DockState* s, Ctx* ctx, const DragMoveEvent* e);
  static void OnTabDragEnd(DockState* s, Ctx* ctx, const MouseUpEvent* e);
  static void OnDropTab(DockState* s, Ctx* ctx, const DropEvent* e, u64 arg);
  static void OnDropTabBar(DockState* s, Ctx* ctx, const DropEvent* e, u64 node);
  static void OnDropPanel(DockState* s, Ctx* ctx, const DropEvent* e, u64 node);
  static void OnTabBarScroll(DockState* s, Ctx* ctx, const ScrollEvent* e, u64 node);
  static void OnToggleSide(DockState* s, Ctx* ctx, const ClickEvent* e, u64 side);
  static void OnZoomClick(DockState* s, Ctx* ctx, const ClickEvent* e, u64 panel);
  static void OnCloseClick(DockState* s, Ctx* ctx, const ClickEvent* e, u64 arg);
  static void OnMenuItem(DockState* s, Ctx* ctx, const ClickEvent* e, u64 item);
  static void OnResizeDrag(DockState* s, Ctx* ctx, const DragMoveEvent* e);
  static void OnResizeEnd(DockState* s, Ctx* ctx, const MouseUpEvent* e);
};

// The handle a skin gets for one tab group.
struct DockTabGroup {
  Ctx* ctx = nullptr;
  Entity<DockState> state;
  base::Str areaId{};
  int node = -1;
  bool collapsed = false;  // the content of a closed side dock: only its tab bar shows
};

// --- Creation ---

// Gives the panel the next process-wide id when it has none; returns its panel index.
int DockAddPanelDef(DockState* s, const DockPanelDef& def);
// A fresh alive tab group in the first dead slot, else a new slot; -1 when none can be made.
int DockNewNode(DockState* s);
int DockNewTabs(DockState* s);
int DockNewSplit(DockState* s, Axis axis);

// --- Events ---

void DockEmit(DockState* s, Ctx* ctx);
void DockReportUserToggle(DockState* s, Ctx* ctx, DockPlacement side, bool openBefore);

// --- Queries on a state ---

DockSide* DockSideOf(DockState* s, DockPlacement side);
const DockSide* DockSideOf(const DockState* s, DockPlacement side);
bool DockNodeValid(const DockState* s, int node);  // an index of an alive node
int DockRootOf(const DockState* s, int node);      // -1 for an invalid node
DockPlacement DockPlacementOfNode(const DockState* s, int node);
int DockActiveIx(const DockState* s, int node);
int DockNodeOfPanel(const DockState* s, int panel);
int DockPanelByName(const DockState* s, base::Str name);
int DockVisibleCount(const DockState* s, int node);
bool DockNodeVisible(const DockState* s, int node);
int DockLeftTopTabs(const DockState* s, int node);
int DockRightTopTabs(const DockState* s, int node);
bool DockIsLastPanel(const DockState* s, int node);
bool DockNodeDraggable(const DockState* s, int node);
bool DockNodeDroppable(const DockState* s, int node);
bool DockNodeLocked(const DockState* s, int node);

// --- Queries on a group (each gives its nothing value for a group that does not resolve) ---

DockState* DockGroupState(const DockTabGroup* g);
int DockGroupCount(const DockTabGroup* g);
const DockPanelDef* DockGroupPanel(const DockTabGroup* g, int tab);
int DockGroupActiveIx(const DockTabGroup* g);
DockPlacement DockGroupPlacement(const DockTabGroup* g);
bool DockGroupDroppable(const DockTabGroup* g);
bool DockGroupIsPanelClosable(const DockTabGroup* g, int tab);
bool DockGroupHasToggle(const DockTabGroup* g, DockPlacement side);
void DockGroupOpenMenu(const DockTabGroup* g, bool open);

}  // namespace vorn
