// The dock's state record: node and panel creation, the change and user-toggle events, and the
// read-only queries of skins, the area and the tree operations. Queries never change the state
// and give their nothing value (-1, 0, false or null) for indices out of range and dead nodes.

#include "vorn/headless_components/dock_state.h"

#include <cstdlib>

namespace vorn {

namespace {

// Shared by every dock state, so generated ids do not restart for each one. It begins at 1 because
// 0 means that no id was given.
u64 gDockPanelIdNext = 1;

void DockNodeFreeVectors(DockNode* n) {
  n->children.Free();
  n->sizes.Free();
  n->panels.Free();
}

const DockNode* DockNodeAt(const DockState* s, int node) { return DockNodeValid(s, node) ? &s->nodes[node] : nullptr; }

// An index out of range counts as hidden, so callers can pass a group's entries without checking
// them.
bool DockPanelVisible(const DockState* s, int panel) {
  return panel >= 0 && panel < s->panels.len && s->panels[panel].visible;
}

// Whether some ancestor of the node has more than one child.
bool DockAncestorBranches(const DockState* s, int node) {
  int p = s->nodes[node].parent;
  for (int steps = 0; p >= 0 && p < s->nodes.len && steps < s->nodes.len; steps++) {
    // Children are counted whether or not they show anything.
    if (s->nodes[p].children.len > 1) return true;
    p = s->nodes[p].parent;
  }
  return false;
}

bool DockZoomedIn(const DockState* s, int node) {
  return s->zoomedPanel >= 0 && DockNodeOfPanel(s, s->zoomedPanel) == node;
}

// Children in order; the depth bound ends the walk even on a damaged tree with a cycle.
bool DockNodeVisibleAt(const DockState* s, int node, int depth) {
  const DockNode* n = DockNodeAt(s, node);
  if (!n || depth > s->nodes.len) return false;
  if (!n->split) return DockVisibleCount(s, node) > 0;
  for (int c : n->children) {
    if (DockNodeVisibleAt(s, c, depth + 1)) return true;
  }
  return false;
}

int DockTopTabs(const DockState* s, int node, bool rightmost) {
  for (int steps = 0; steps <= s->nodes.len; steps++) {
    const DockNode* n = DockNodeAt(s, node);
    if (!n) return -1;
    if (!n->split) return node;
    if (n->children.len == 0) return -1;
    // The right edge matters only in a horizontal split; a vertical one goes to its first child,
    // the top. For A beside a stack of B over C, the left search gives A and the right one B.
    node = rightmost && n->axis == AxisX ? n->children[n->children.len - 1] : n->children[0];
  }
  return -1;
}

}  // namespace

DockState::~DockState() {
  // The tab boxes and the vectors inside the nodes are released before the arrays that hold them.
  for (DockTabGeom& g : tabGeometry) free(g.boxes);
  tabGeometry.Free();
  for (DockNode& n : nodes) DockNodeFreeVectors(&n);
  nodes.Free();
  panels.Free();
}

// --- Creation ---

int DockAddPanelDef(DockState* s, const DockPanelDef& def) {
  if (!s) return -1;
  DockPanelDef copy = def;
  if (copy.id == 0) {
    // If the counter has wrapped round to 0, it restarts at 1, so a generated id is not mistaken
    // for a missing one.
    if (gDockPanelIdNext == 0) gDockPanelIdNext = 1;
    copy.id = gDockPanelIdNext++;
  }
  if (!s->panels.Append(copy)) return -1;
  return s->panels.len - 1;
}

int DockNewNode(DockState* s) {
  if (!s) return -1;
  // Dead slots are reused before the array grows, so an index kept after its node died can later
  // name a different node.
  for (int i = 0; i < s->nodes.len; i++) {
    if (s->nodes[i].alive) continue;
    DockNodeFreeVectors(&s->nodes[i]);
    s->nodes[i] = DockNode{};
    s->nodes[i].alive = true;
    return i;
  }
  // This may move the array. Callers should look nodes up by index again instead of keeping
  // references across the call.
  DockNode* n = s->nodes.AppendBlanks(1);
  if (!n) return -1;
  *n = DockNode{};
  n->alive = true;
  return s->nodes.len - 1;
}

// A blank node is already a group, so only DockNewSplit has more to set.
int DockNewTabs(DockState* s) { return DockNewNode(s); }

int DockNewSplit(DockState* s, Axis axis) {
  int n = DockNewNode(s);
  if (n < 0) return n;
  s->nodes[n].split = true;
  s->nodes[n].axis = axis;
  return n;
}

// --- Events ---

void DockEmit(DockState* s, Ctx* ctx) {
  // Without a context the edit itself stands, but no listener hears of it.
  if (!s || !ctx) return;
  const u8 event = 0;
  // The change listener runs before the entity is marked as changed.
  ListenerCall(ctx->app, ctx->window, s->onChange, &event);
  NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void DockReportUserToggle(DockState* s, Ctx* ctx, DockPlacement side, bool openBefore) {
  if (!s || !ctx) return;
  const DockSide* d = DockSideOf(s, side);
  bool openNow = d ? d->open : false;
  // The caller passes the open state from before the toggle. A side is reported only if it differs
  // now: closed before and open now sends the side and 1. A placement without a side counts as
  // closed now, so it is reported only if it was open before.
  if (d ? openNow == openBefore : !openBefore) return;
  const u8 event[2] = {u8(side), u8(openNow ? 1 : 0)};
  ListenerCall(ctx->app, ctx->window, s->onUserToggle, event);
}

// --- Queries on a state ---

DockSide* DockSideOf(DockState* s, DockPlacement side) {
  if (!s) return nullptr;
  if (side == DockLeft) return &s->left;
  if (side == DockBottom) return &s->bottom;
  if (side == DockRight) return &s->right;
  // The centre has no side record, and callers take null to mean just that.
  return nullptr;
}

const DockSide* DockSideOf(const DockState* s, DockPlacement side) {
  // Dropping const is harmless here: the other overload only picks an address, and the result is
  // const again.
  return DockSideOf(const_cast<DockState*>(s), side);
}

bool DockNodeValid(const DockState* s, int node) {
  return s && node >= 0 && node < s->nodes.len && s->nodes[node].alive;
}

int DockRootOf(const DockState* s, int node) {
  if (!s || node < 0 || node >= s->nodes.len) return -1;
  // A node without a parent is its own root. The step count ends the climb if parent links form a
  // cycle.
  for (int steps = 0; steps < s->nodes.len; steps++) {
    int p = s->nodes[node].parent;
    if (p < 0 || p >= s->nodes.len) break;
    node = p;
  }
  return node;
}

DockPlacement DockPlacementOfNode(const DockState* s, int node) {
  int root = DockRootOf(s, node);
  // The centre is also the answer for an unknown node or a tree not attached to any side, so it
  // does not prove that the node is in the centre tree.
  if (root < 0) return DockCenter;
  if (root == s->left.root) return DockLeft;
  if (root == s->right.root) return DockRight;
  if (root == s->bottom.root) return DockBottom;
  return DockCenter;
}

int DockActiveIx(const DockState* s, int node) {
  const DockNode* n = DockNodeAt(s, node);
  if (!n) return -1;
  // A hidden active panel gives way to the first visible one without changing the stored index.
  // With panels 4, 7, 9 and active 1, hiding 7 returns tab 0; once 7 is visible again, tab 1
  // returns.
  if (n->active >= 0 && n->active < n->panels.len && DockPanelVisible(s, n->panels[n->active])) return n->active;
  for (int i = 0; i < n->panels.len; i++) {
    if (DockPanelVisible(s, n->panels[i])) return i;
  }
  return -1;
}

// Scans the groups in slot order and returns the first that holds the panel, so a panel should sit
// in one group at a time.
int DockNodeOfPanel(const DockState* s, int panel) {
  if (!s) return -1;
  for (int i = 0; i < s->nodes.len; i++) {
    const DockNode& n = s->nodes[i];
    if (!n.alive || n.split) continue;
    for (int p : n.panels) {
      if (p == panel) return i;
    }
  }
  return -1;
}

int DockPanelByName(const DockState* s, base::Str name) {
  if (!s || !name.s || name.len <= 0) return -1;
  for (int i = 0; i < s->panels.len; i++) {
    if (base::StrCmp(s->panels[i].name, name) == 0 && s->panels[i].name.len == name.len) return i;
  }
  return -1;
}

int DockVisibleCount(const DockState* s, int node) {
  const DockNode* n = DockNodeAt(s, node);
  if (!n) return 0;
  int count = 0;
  for (int p : n->panels) count += DockPanelVisible(s, p) ? 1 : 0;
  return count;
}

bool DockNodeVisible(const DockState* s, int node) { return DockNodeVisibleAt(s, node, 0); }

int DockLeftTopTabs(const DockState* s, int node) { return DockTopTabs(s, node, false); }
int DockRightTopTabs(const DockState* s, int node) { return DockTopTabs(s, node, true); }

bool DockIsLastPanel(const DockState* s, int node) {
  // A dead or unknown node counts as last, the cautious answer.
  if (!DockNodeValid(s, node)) return true;
  // A branch anywhere above means another group exists, however few panels this one shows.
  if (DockAncestorBranches(s, node)) return false;
  return DockVisibleCount(s, node) < 2;
}

bool DockNodeDraggable(const DockState* s, int node) {
  if (!DockNodeValid(s, node) || s->locked || DockZoomedIn(s, node)) return false;
  // A group without a parent cannot be dragged, even with several tabs.
  if (s->nodes[node].parent < 0) return false;
  // Something must remain behind: another branch above, or a second visible panel here.
  return DockAncestorBranches(s, node) || DockVisibleCount(s, node) > 1;
}

bool DockNodeDroppable(const DockState* s, int node) {
  if (!DockNodeValid(s, node) || s->locked || DockZoomedIn(s, node)) return false;
  return s->nodes[node].parent >= 0;
}

// Being the plain opposite of droppable, this also reports an invalid node as locked.
bool DockNodeLocked(const DockState* s, int node) { return !DockNodeDroppable(s, node); }

// --- Queries on a group ---

DockState* DockGroupState(const DockTabGroup* g) {
  // Only the index range is checked, not whether the node is alive, so each query tests that
  // itself or through a helper.
  if (!g || !g->ctx || !g->ctx->app || g->node < 0) return nullptr;
  DockState* s = EntityGet(g->ctx->app, g->state);
  return s && g->node < s->nodes.len ? s : nullptr;
}

int DockGroupCount(const DockTabGroup* g) {
  DockState* s = DockGroupState(g);
  return s && s->nodes[g->node].alive ? s->nodes[g->node].panels.len : 0;
}

const DockPanelDef* DockGroupPanel(const DockTabGroup* g, int tab) {
  DockState* s = DockGroupState(g);
  if (!s || !s->nodes[g->node].alive) return nullptr;
  const DockNode& n = s->nodes[g->node];
  if (tab < 0 || tab >= n.panels.len) return nullptr;
  // A tab leads to a panel index, and that to the definition. The pointer refers into the panel
  // list, so it should not be kept while panels are added.
  int panel = n.panels[tab];
  return panel >= 0 && panel < s->panels.len ? &s->panels[panel] : nullptr;
}

int DockGroupActiveIx(const DockTabGroup* g) {
  DockState* s = DockGroupState(g);
  if (!s || s->nodes[g->node].split) return -1;
  return DockActiveIx(s, g->node);
}

DockPlacement DockGroupPlacement(const DockTabGroup* g) {
  DockState* s = DockGroupState(g);
  return s && s->nodes[g->node].alive ? DockPlacementOfNode(s, g->node) : DockCenter;
}

// A collapsed group refuses drops even where the tree would accept them.
bool DockGroupDroppable(const DockTabGroup* g) {
  DockState* s = DockGroupState(g);
  return s && !g->collapsed && DockNodeDroppable(s, g->node);
}

bool DockGroupIsPanelClosable(const DockTabGroup* g, int tab) {
  const DockPanelDef* p = DockGroupPanel(g, tab);
  // Closing follows the drag rule: the only visible panel of an unbranched tree stays, even if
  // marked closable.
  return p && p->closable && DockNodeDraggable(DockGroupState(g), g->node);
}

// Each side's toggle belongs to one group: the top left of the centre for the left side, the top
// right of the centre for the right, and the top left of the bottom dock for the bottom. While a
// panel is zoomed no group has one.
bool DockGroupHasToggle(const DockTabGroup* g, DockPlacement side) {
  DockState* s = DockGroupState(g);
  if (!s || !s->nodes[g->node].alive || !s->toggleButtonsVisible || s->zoomedPanel >= 0) return false;
  const DockSide* d = DockSideOf(s, side);
  if (!d || d->root < 0 || !d->collapsible) return false;
  if (side == DockLeft) return DockLeftTopTabs(s, s->centerRoot) == g->node;
  if (side == DockRight) return DockRightTopTabs(s, s->centerRoot) == g->node;
  return DockLeftTopTabs(s, s->bottom.root) == g->node;
}

void DockGroupOpenMenu(const DockTabGroup* g, bool open) {
  DockState* s = DockGroupState(g);
  if (!s || !s->nodes[g->node].alive) return;
  // One field holds the open menu for the whole dock, so opening one replaces another. A close
  // counts only from the group that owns it: if B opened after A, a late close from A leaves B's
  // menu open.
  if (open) s->menuNode = g->node;
  else if (s->menuNode == g->node) s->menuNode = -1;
}

}  // namespace vorn
