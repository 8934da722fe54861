// Dump and load of a dock: the live tree to a layout document in pre-order, and a layout back to
// a live tree with panels reused by name, built by the panel registry, or stood in for by a
// placeholder. Both walks are bounded in depth, and the load visits each layout node once, so a
// hand-made layout with shared or cyclic children cannot run away.
#include "vorn/headless_components/dock_dump.h"

#include <cmath>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/headless_components/dock_ops.h"
#include "vorn/headless_components/panel_registry.h"

namespace vorn {

namespace {

// --- Dump ---

int DumpNode(const DockState* s, DockAreaState* out, int node, int depth);

// The parent is appended before its children, which gives the pre-order numbering. Appending can
// move the node list, so the parent is reached through out->nodes[ix] each time and not held by
// reference across DumpNode.
int DumpSplit(const DockState* s, DockAreaState* out, int node, int depth) {
  int ix = out->NewNode("StackPanel");
  if (ix < 0) return -1;
  out->nodes[ix].info.kind = PanelKindStack;
  out->nodes[ix].info.axis = s->nodes[node].axis == AxisY ? 1 : 0;
  for (int i = 0; i < s->nodes[node].children.len; i++) {
    int child = DumpNode(s, out, s->nodes[node].children[i], depth + 1);
    // A child that cannot be dumped is left out together with its size, so children and sizes stay
    // parallel.
    if (child < 0) continue;
    const base::Vec<f32>& sizes = s->nodes[node].sizes;
    out->nodes[ix].children.Append(child);
    out->nodes[ix].info.sizes.Append(i < sizes.len ? sizes[i] : 0);
  }
  return ix;
}

int DumpTabs(const DockState* s, DockAreaState* out, int node) {
  int ix = out->NewNode("TabPanel");
  if (ix < 0) return -1;
  out->nodes[ix].info.kind = PanelKindTabs;
  for (int panel : s->nodes[node].panels) {
    if (panel < 0 || panel >= s->panels.len) continue;
    const DockPanelDef& def = s->panels[panel];
    int p = out->NewNode(def.name);
    if (p < 0) continue;
    out->nodes[ix].children.Append(p);
    if (def.dump) def.dump(def.user, &out->nodes[p]);
  }
  int active = s->nodes[node].active;
  // The index is checked against the tabs written, not the live list: active 3 with two tabs
  // written is stored as 0, as is a negative one.
  out->nodes[ix].info.activeIndex = active >= 0 && active < out->nodes[ix].children.len ? active : 0;
  return ix;
}

int DumpNode(const DockState* s, DockAreaState* out, int node, int depth) {
  // Roots start at depth 0, so splits and groups are written at depths 0 to 63; deeper ones are
  // dropped.
  if (!DockNodeValid(s, node) || depth >= kDockLayoutMaxDepth) return -1;
  return s->nodes[node].split ? DumpSplit(s, out, node, depth) : DumpTabs(s, out, node);
}

// --- Load ---

struct Loader {
  DockState* s;
  const DockAreaState* layout;
  base::Arena* arena;
  El* (*render)(Ctx*, void*);
  App* app;
  Window* window;
  Entity<DockState> entity;
  base::Vec<u8> visited;  // per layout node
};

bool NameIs(base::Str name, const char* text) {
  int n = (int)std::strlen(text);
  return name.s && name.len == n && std::memcmp(name.s, text, (size_t)n) == 0;
}

int PanelByExactName(const DockState* s, base::Str name) {
  if (!name.s || name.len <= 0) return -1;
  for (int i = 0; i < s->panels.len; i++) {
    base::Str n = s->panels[i].name;
    if (n.s && n.len == name.len && std::memcmp(n.s, name.s, (size_t)name.len) == 0) return i;
  }
  return -1;
}

// The log line shows control bytes as '?', so a layout from a script cannot forge log lines.
void LogUnregistered(base::Str name) {
  base::StrBuilder line;
  line.Append("the `");
  for (int i = 0; i < name.len; i++) {
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, do not compare below 0x20 and
    // turn into '?'.
    unsigned char c = (unsigned char)name.s[i];
    line.AppendChar(c < 0x20 || c == 0x7f ? '?' : (char)c);
  }
  line.Append("` panel type is not registered in PanelRegistry");
  base::log(line.AsStr());
}

int AddPlaceholder(Loader* l, base::Str name) {
  DockPanelDef def;
  def.name = l->arena ? base::StrDup(l->arena, name) : name;
  def.title = def.name;
  def.render = l->render;
  if (l->arena) {
    auto* record = (DockPlaceholderPanel*)base::Alloc(l->arena, (int)sizeof(DockPlaceholderPanel));
    if (record) *record = DockPlaceholderPanel{def.name.s, def.name.len};
    def.user = record;
  }
  def.zoomable = true;
  def.zoomControls = 1;
  def.skinFlags[0] = def.skinFlags[1] = true;
  return DockAddPanelDef(l->s, def);
}

// Tries a panel of the state first, then the registry, then a placeholder. A reused panel is
// returned as it is, without a look at the node's saved info.
int PanelForNode(Loader* l, int node) {
  const PanelStateNode& n = l->layout->nodes[node];
  int existing = PanelByExactName(l->s, n.panelName);
  if (existing >= 0) return existing;
  PanelRegistry* registry = l->app ? PanelRegistryGlobal(l->app) : nullptr;
  PanelBuildContext ctx{l->entity, &n, &n.info};
  DockPanelDef def;
  if (registry && n.panelName.s && registry->BuildPanel(n.panelName, &ctx, l->window, l->app, &def)) {
    return DockAddPanelDef(l->s, def);
  }
  LogUnregistered(n.panelName);
  return AddPlaceholder(l, n.panelName.s ? n.panelName : base::Str("", 0));
}

// A panel joins the group unless this load already placed it (a layout naming it twice).
void AddTab(Loader* l, int group, int layoutNode) {
  int panel = PanelForNode(l, layoutNode);
  // ResetTree has emptied the old groups, so a panel found in a group was put there by this load.
  // Without that reset, reused panels would count as placed and be missing from the new tree.
  if (panel >= 0 && DockNodeOfPanel(l->s, panel) < 0) DockTabsAdd(l->s, group, panel);
}

int LoadNode(Loader* l, int node, int depth);

int LoadSplit(Loader* l, int node, int depth) {
  const PanelStateNode& n = l->layout->nodes[node];
  int split = DockNewSplit(l->s, n.info.axis ? AxisY : AxisX);
  if (split < 0) return -1;
  for (int i = 0; i < n.children.len; i++) {
    int child = LoadNode(l, n.children[i], depth + 1);
    // Sizes go by the child's position in the layout, so a child that fails does not shift the
    // later ones. Where sizes run short 100 is used: sizes {300} for three children give 300, 100,
    // 100.
    if (child >= 0) DockSplitAdd(l->s, split, child, i < n.info.sizes.len ? n.info.sizes[i] : 100);
  }
  return split;
}

int LoadTabs(Loader* l, int node) {
  const PanelStateNode& n = l->layout->nodes[node];
  int group = DockNewTabs(l->s);
  if (group < 0) return -1;
  for (int child : n.children) {
    if (child < 0 || child >= l->layout->nodes.len || l->visited[child]) continue;
    // Marked before the test of its kind, so a container listed among tabs is used up here and
    // cannot be loaded from another parent later.
    l->visited[child] = 1;
    const PanelStateNode& c = l->layout->nodes[child];
    if (c.info.kind != PanelKindPanel || NameIs(c.panelName, "TabPanel") || NameIs(c.panelName, "StackPanel")) continue;
    AddTab(l, group, child);
  }
  DockNode& g = l->s->nodes[group];
  g.active = n.info.activeIndex < g.panels.len ? n.info.activeIndex : 0;
  return group;
}

int LoadNode(Loader* l, int node, int depth) {
  if (node < 0 || node >= l->layout->nodes.len || l->visited[node] || depth >= kDockLayoutMaxDepth) return -1;
  l->visited[node] = 1;
  const PanelStateNode& n = l->layout->nodes[node];
  if (n.info.kind == PanelKindPanel && NameIs(n.panelName, "StackPanel")) return DockNewSplit(l->s, AxisX);
  if (n.info.kind == PanelKindStack) return LoadSplit(l, node, depth);
  if (n.info.kind == PanelKindTabs) return LoadTabs(l, node);
  // A lone panel gets a group of its own. The group is returned even if the panel already sits
  // elsewhere, so it can come back empty.
  int group = DockNewTabs(l->s);
  if (group >= 0) AddTab(l, group, node);
  return group;
}

// Clears the tree but leaves s->panels alone, because PanelByExactName picks reused panels from
// there. The vectors are freed before each node is overwritten with a default one.
void ResetTree(DockState* s) {
  for (DockNode& n : s->nodes) {
    n.children.Free();
    n.sizes.Free();
    n.panels.Free();
    n = DockNode{};
  }
  s->dragHoverNode = -1;
  s->menuNode = -1;
  s->centerRoot = -1;
  s->left = s->bottom = s->right = DockSide{};
}

void LoadSide(Loader* l, const DockSideState& from, DockSide* to) {
  if (!from.present) return;
  to->root = LoadNode(l, from.root, 0);
  // Zero, negative, infinite and NaN sizes become 200; NaN already fails the first comparison.
  to->size = from.size > 0 && std::isfinite(from.size) ? from.size : 200;
  to->open = from.open;
}

}  // namespace

int DockDump(const DockState* s, DockAreaState* out) {
  if (!out) return -1;
  // Cleared before s is checked, so a null state leaves an empty layout rather than the old
  // content.
  out->Clear();
  if (!s) return -1;
  out->hasVersion = s->hasVersion;
  out->version = s->version;
  int last = out->centerRoot = DumpNode(s, out, s->centerRoot, 0);
  struct {
    const DockSide* side;
    DockSideState* to;
    DockPlacement placement;
  } sides[] = {
      {&s->left, &out->left, DockLeft}, {&s->right, &out->right, DockRight}, {&s->bottom, &out->bottom, DockBottom}};
  for (auto& d : sides) {
    if (d.side->root < 0) continue;
    int root = DumpNode(s, out, d.side->root, 0);
    if (root < 0) continue;
    *d.to = DockSideState{true, root, d.placement, d.side->size, d.side->open};
    last = root;
  }
  return last;
}

bool DockLoad(DockState* s, const DockAreaState* layout, base::Arena* arena, El* (*render)(Ctx*, void*), App* app,
              Window* window, Entity<DockState> entity) {
  // These checks come before ResetTree, so a refused layout leaves the live tree as it was.
  if (!s || !layout || layout->centerRoot < 0) return false;
  s->hasVersion = layout->hasVersion;
  s->version = layout->version;
  ResetTree(s);
  Loader l{s, layout, arena, render, app, window, entity, {}};
  // One set of flags serves all four roots, so a node used by the centre is not loaded again for a
  // side.
  l.visited.AppendBlanks(layout->nodes.len);
  s->centerRoot = LoadNode(&l, layout->centerRoot, 0);
  LoadSide(&l, layout->left, &s->left);
  LoadSide(&l, layout->right, &s->right);
  LoadSide(&l, layout->bottom, &s->bottom);
  DockNormalize(s);
  // The old tree is gone by now, so false at this point leaves the state without its former
  // layout.
  return s->centerRoot >= 0;
}

}  // namespace vorn
