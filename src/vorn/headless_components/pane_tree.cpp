// The pane tree: node lookup, inserts into and beside nodes, removals and moves, the
// normalisation that keeps splits meaningful (no empty nodes, no one-child splits, no split
// inside a split of the same axis), and the conversions from a layout builder and from and to
// the layout document.
#include "vorn/headless_components/pane_tree.h"

#include <cstring>

namespace vorn {

namespace {

u64 gPaneNodeIdNext = 1;
constexpr int kNormalizePasses = 64;

void RemoveChildAt(PaneNode* n, int i) {
  n->children.RemoveAt(i);
  n->sizes.RemoveAt(i);
  n->hasSize.RemoveAt(i);
}

void InsertChildAt(PaneNode* n, int i, PaneNode* child, bool given, f32 size) {
  n->children.InsertAt(i, child);
  n->sizes.InsertAt(i, given ? size : 0);
  n->hasSize.InsertAt(i, given ? 1 : 0);
}

PaneNode* FindIn(PaneNode* n, NodeId id) {
  if (!n) return nullptr;
  if (n->id == id) return n;
  for (PaneNode* c : n->children) {
    if (PaneNode* f = FindIn(c, id)) return f;
  }
  return nullptr;
}

// The split that holds target, with target's position in it.
PaneNode* ParentOf(PaneNode* n, const PaneNode* target, int* at) {
  if (!n) return nullptr;
  for (int i = 0; i < n->children.len; i++) {
    if (n->children[i] == target) {
      *at = i;
      return n;
    }
    if (PaneNode* p = ParentOf(n->children[i], target, at)) return p;
  }
  return nullptr;
}

// The tab node holding the panel, with the panel's position.
PaneNode* TabsOf(PaneNode* n, PanelId panel, int* at) {
  if (!n) return nullptr;
  if (n->tabs) {
    for (int i = 0; i < n->panels.len; i++) {
      if (n->panels[i] == panel) {
        *at = i;
        return n;
      }
    }
  }
  for (PaneNode* c : n->children) {
    if (PaneNode* f = TabsOf(c, panel, at)) return f;
  }
  return nullptr;
}

// A one-child split: the child takes its place and the split is deleted.
PaneNode* Unwrap(PaneNode* split) {
  PaneNode* only = split->children[0];
  split->children.Clear();
  delete split;
  return only;
}

bool ClampActive(PaneNode* n) {
  int want =
      n->panels.len == 0 ? 0 : (n->active < 0 ? 0 : (n->active >= n->panels.len ? n->panels.len - 1 : n->active));
  bool changed = want != n->active;
  n->active = want;
  return changed;
}

// The children of a same-axis child spliced in its place, their sizes scaled to its size.
void Splice(PaneNode* n, int i) {
  PaneNode* c = n->children[i];
  f32 sum = 0;
  bool allGiven = true;
  for (int k = 0; k < c->children.len; k++) {
    sum += c->sizes[k];
    allGiven = allGiven && c->hasSize[k];
  }
  f32 e = n->hasSize[i] && allGiven && sum > 0 ? n->sizes[i] / sum : 1;
  RemoveChildAt(n, i);
  for (int k = 0; k < c->children.len; k++) InsertChildAt(n, i + k, c->children[k], c->hasSize[k], c->sizes[k] * e);
  c->children.Clear();
  delete c;
}

bool NormalizeNode(PaneNode* n) {
  if (n->tabs) return ClampActive(n);
  bool changed = false;
  for (PaneNode* c : n->children) changed |= NormalizeNode(c);
  for (int i = n->children.len - 1; i >= 0; i--) {
    if (!n->children[i]->Empty()) continue;
    delete n->children[i];
    RemoveChildAt(n, i);
    changed = true;
  }
  for (int i = 0; i < n->children.len; i++) {
    PaneNode* c = n->children[i];
    if (c->tabs || c->children.len != 1) continue;
    n->children[i] = Unwrap(c);
    changed = true;
  }
  for (int i = 0; i < n->children.len; i++) {
    PaneNode* c = n->children[i];
    if (c->tabs || c->axis != n->axis) continue;
    int count = c->children.len;
    Splice(n, i);
    i += count - 1;
    changed = true;
  }
  return changed;
}

bool NodeNormalized(const PaneNode* n, bool isRoot) {
  if (n->tabs)
    return (n->panels.len == 0 || (n->active >= 0 && n->active < n->panels.len)) && (n->panels.len > 0 || isRoot);
  if (n->sizes.len != n->children.len || n->hasSize.len != n->children.len) return false;
  if (n->children.len < 2 && !isRoot) return false;
  for (const PaneNode* c : n->children) {
    bool fine = c->tabs ? c->panels.len > 0 : (c->axis != n->axis && c->children.len > 0);
    if (!fine || !NodeNormalized(c, false)) return false;
  }
  return true;
}

PaneNode* WrapTabRoot(PaneNode* root) {
  PaneNode* split = PaneNode::Split(PaneTree::AllocateNodeId(), AxisX);
  InsertChildAt(split, 0, root, false, 0);
  return split;
}

PaneNode* BuildFromLayout(DockLayout* l, base::Vec<DockPanelDef>* defs) {
  NodeId id = PaneTree::AllocateNodeId();
  if (l->kind == 1) {
    PaneNode* t = PaneNode::Tabs(id);
    for (PanelId p : l->panels) t->panels.Append(p);
    t->active = l->activeIndex;
    if (defs) {
      for (const DockPanelDef& d : l->panelDefs) defs->Append(d);
    }
    return t;
  }
  if (l->kind != 0) return PaneNode::Tabs(id);
  PaneNode* s = PaneNode::Split(id, l->axis ? AxisY : AxisX);
  for (int i = 0; i < l->children.len; i++) {
    bool given = i < l->hasSize.len && l->hasSize[i];
    InsertChildAt(s, s->children.len, BuildFromLayout(l->children[i], defs), given, given ? l->sizes[i] : 0);
  }
  return s;
}

bool NameIs(base::Str name, const char* text) {
  int n = (int)std::strlen(text);
  return name.s && name.len == n && std::memcmp(name.s, text, (size_t)n) == 0;
}

struct StateReader {
  const DockAreaState* state;
  const PaneBuilder* builder;
  base::Vec<u8> taken;  // per document node: each is read once
};

bool TakeNode(StateReader* r, int node, int depth) {
  if (node < 0 || node >= r->state->nodes.len || depth >= kDockLayoutMaxDepth || r->taken[node]) return false;
  r->taken[node] = 1;
  return true;
}

void CollectFrom(StateReader* r, int node, base::Vec<PanelId>* out, int depth) {
  for (int child : r->state->nodes[node].children) {
    if (!TakeNode(r, child, depth + 1)) continue;
    const PanelStateNode& c = r->state->nodes[child];
    if (c.info.kind == PanelKindPanel && (NameIs(c.panelName, "StackPanel") || NameIs(c.panelName, "TabPanel")))
      continue;
    if (c.info.kind == PanelKindTabs) {
      CollectFrom(r, child, out, depth + 1);
    } else if (r->builder->panelForNode) {
      out->Append(r->builder->panelForNode(r->builder->user, &c));
    }
  }
}

PaneNode* BuildFromState(StateReader* r, int node, int depth) {
  NodeId id = PaneTree::AllocateNodeId();
  if (!TakeNode(r, node, depth)) return PaneNode::Tabs(id);
  const PanelStateNode& n = r->state->nodes[node];
  if (n.info.kind == PanelKindTabs) {
    PaneNode* t = PaneNode::Tabs(id);
    CollectFrom(r, node, &t->panels, depth);
    t->active = n.info.activeIndex;
    return t;
  }
  if (n.info.kind == PanelKindStack) {
    PaneNode* s = PaneNode::Split(id, n.info.axis ? AxisY : AxisX);
    for (int i = 0; i < n.children.len; i++) {
      bool given = i < n.info.sizes.len && n.info.sizes[i] > 0;
      InsertChildAt(s, s->children.len, BuildFromState(r, n.children[i], depth + 1), given,
                    given ? n.info.sizes[i] : 0);
    }
    return s;
  }
  if (NameIs(n.panelName, "StackPanel")) return PaneNode::Split(id, AxisX);
  PaneNode* t = PaneNode::Tabs(id);
  if (!NameIs(n.panelName, "TabPanel") && r->builder->panelForNode) {
    t->panels.Append(r->builder->panelForNode(r->builder->user, &n));
  }
  return t;
}

int WriteState(const PaneNode* n, const PanelSource& src, DockAreaState* out) {
  int ix = out->NewNode(n->tabs ? "TabPanel" : "StackPanel");
  if (ix < 0) return -1;
  out->nodes[ix].info.kind = n->tabs ? PanelKindTabs : PanelKindStack;
  out->nodes[ix].info.axis = n->axis == AxisY ? 1 : 0;
  out->nodes[ix].info.activeIndex = n->active;
  if (!n->tabs) {
    for (int i = 0; i < n->children.len; i++) {
      int child = WriteState(n->children[i], src, out);
      if (child < 0) continue;
      out->nodes[ix].children.Append(child);
      out->nodes[ix].info.sizes.Append(i < n->hasSize.len && n->hasSize[i] ? n->sizes[i] : 0);
    }
    return ix;
  }
  for (PanelId p : n->panels) {
    base::Str name = src.nameOfPanel ? src.nameOfPanel(src.user, p) : base::Str();
    int child = out->NewNode(name.s ? name : base::Str("", 0));
    if (child < 0) continue;
    out->nodes[ix].children.Append(child);
    if (src.fillState) src.fillState(src.user, p, &out->nodes[child]);
  }
  return ix;
}

void CollectIds(const PaneNode* n, base::Vec<NodeId>* out) {
  out->Append(n->id);
  for (const PaneNode* c : n->children) CollectIds(c, out);
}

void CollectPanels(const PaneNode* n, base::Vec<PanelId>* out) {
  for (PanelId p : n->panels) out->Append(p);
  for (const PaneNode* c : n->children) CollectPanels(c, out);
}

}  // namespace

// --- Nodes ---

PaneNode::~PaneNode() {
  for (PaneNode* c : children) delete c;
}

PaneNode* PaneNode::Split(NodeId id, Axis axis) {
  PaneNode* n = new PaneNode();
  n->id = id;
  n->axis = axis;
  return n;
}

PaneNode* PaneNode::Tabs(NodeId id) {
  PaneNode* n = new PaneNode();
  n->id = id;
  n->tabs = true;
  return n;
}

PaneNodeKind PaneNode::Kind() const { return PaneNodeKind{tabs, axis, children, sizes, hasSize, panels, active}; }

void PaneNode::Walk(base::Func1<const PaneNode*> fn) const {
  fn.Call(this);
  for (const PaneNode* c : children) c->Walk(fn);
}

bool PaneNode::Empty() const { return tabs ? panels.len == 0 : children.len == 0; }

InsertTarget InsertTarget::Tabs(NodeId node, int index, bool activate) {
  InsertTarget t;
  t.node = node;
  t.index = index;
  t.activate = activate;
  return t;
}

InsertTarget InsertTarget::Split(NodeId node, Placement placement, const f32* size) {
  InsertTarget t;
  t.beside = true;
  t.node = node;
  t.activate = true;
  t.placement = placement;
  t.hasSize = size != nullptr;
  t.size = size ? *size : 0;
  return t;
}

// --- Tree ---

PaneTree::PaneTree(RootKind kind) : root(PaneNode::Split(AllocateNodeId(), AxisX)), rootKind(kind) {}

PaneTree::~PaneTree() { delete root; }

NodeId PaneTree::AllocateNodeId() {
  if (gPaneNodeIdNext == 0) gPaneNodeIdNext = 1;
  return gPaneNodeIdNext++;
}

PaneNode* PaneTree::FindNode(NodeId id) { return FindIn(root, id); }
const PaneNode* PaneTree::FindNode(NodeId id) const { return FindIn(root, id); }

bool PaneTree::FindPanelNode(PanelId panel, NodeId* out) const {
  int at = 0;
  PaneNode* n = TabsOf(root, panel, &at);
  if (n && out) *out = n->id;
  return n != nullptr;
}

bool PaneTree::ContainsPanel(PanelId panel) const { return FindPanelNode(panel, nullptr); }

void PaneTree::NodeIds(base::Vec<NodeId>* out) const {
  if (out && root) CollectIds(root, out);
}

void PaneTree::Panels(base::Vec<PanelId>* out) const {
  if (out && root) CollectPanels(root, out);
}

NodeId PaneTree::SetRootSplit(Axis axis) {
  delete root;
  root = PaneNode::Split(AllocateNodeId(), axis);
  return root->id;
}

NodeId PaneTree::SetRootTabs(const PanelId* panels, int count, int active) {
  delete root;
  root = PaneNode::Tabs(AllocateNodeId());
  for (int i = 0; panels && i < count; i++) root->panels.Append(panels[i]);
  root->active = active;
  return root->id;
}

NodeId PaneTree::AddSplit(NodeId parent, Axis axis, const f32* size) {
  PaneNode* p = FindNode(parent);
  NodeId id = AllocateNodeId();
  if (!p || p->tabs) return 0;
  InsertChildAt(p, p->children.len, PaneNode::Split(id, axis), size != nullptr, size ? *size : 0);
  return id;
}

NodeId PaneTree::AddTabs(NodeId parent, const PanelId* panels, int count, const f32* size) {
  PaneNode* p = FindNode(parent);
  NodeId id = AllocateNodeId();
  if (!p || p->tabs) return 0;
  PaneNode* t = PaneNode::Tabs(id);
  for (int i = 0; panels && i < count; i++) t->panels.Append(panels[i]);
  InsertChildAt(p, p->children.len, t, size != nullptr, size ? *size : 0);
  return id;
}

bool PaneTree::DetachPanel(PanelId panel) {
  int at = 0;
  PaneNode* n = TabsOf(root, panel, &at);
  if (!n) return false;
  n->panels.RemoveAt(at);
  if (at < n->active) n->active--;
  return true;
}

bool PaneTree::ApplyInsert(PanelId panel, InsertTarget target) {
  PaneNode* n = FindNode(target.node);
  if (!n) return false;
  if (target.beside) return InsertBeside(target.node, panel, target.placement, target.hasSize ? &target.size : nullptr);
  if (!n->tabs) return false;
  int at = target.index < 0 || target.index > n->panels.len ? n->panels.len : target.index;
  n->panels.InsertAt(at, panel);
  if (target.activate) {
    n->active = at;
  } else if (n->active >= at && n->panels.len > 1) {
    n->active++;
  }
  return true;
}

bool PaneTree::InsertBeside(NodeId node, PanelId panel, Placement placement, const f32* size) {
  PaneNode* target = FindNode(node);
  if (!target) return false;
  PaneNode* fresh = PaneNode::Tabs(AllocateNodeId());
  fresh->panels.Append(panel);
  Axis axis = placement == PlacementLeft || placement == PlacementRight ? AxisX : AxisY;
  bool after = placement == PlacementBottom || placement == PlacementRight;
  int at = 0;
  PaneNode* parent = ParentOf(root, target, &at);
  if (parent && parent->axis == axis) {
    bool given = size != nullptr;
    f32 share = size ? *size : 0;
    if (!size && parent->hasSize[at]) {
      parent->sizes[at] /= 2;
      share = parent->sizes[at];
      given = true;
    }
    InsertChildAt(parent, after ? at + 1 : at, fresh, given, share);
    return true;
  }
  PaneNode* split = PaneNode::Split(AllocateNodeId(), axis);
  if (parent) {
    parent->children[at] = split;
  } else {
    root = split;
  }
  InsertChildAt(split, 0, target, false, 0);
  InsertChildAt(split, after ? 1 : 0, fresh, size != nullptr, size ? *size : 0);
  return true;
}

bool PaneTree::InsertPanel(PanelId panel, InsertTarget target) {
  bool done = ApplyInsert(panel, target);
  Normalize();
  return done;
}

bool PaneTree::RemovePanel(PanelId panel) {
  bool found = DetachPanel(panel);
  Normalize();
  return found;
}

bool PaneTree::MovePanel(PanelId panel, InsertTarget target) {
  bool detached = DetachPanel(panel);
  bool inserted = ApplyInsert(panel, target);
  Normalize();
  return detached || inserted;
}

bool PaneTree::Split(NodeId node, PanelId panel, Placement placement, const f32* size) {
  bool done = ApplyInsert(panel, InsertTarget::Split(node, placement, size));
  Normalize();
  return done;
}

bool PaneTree::SetActive(NodeId node, int index) {
  PaneNode* n = FindNode(node);
  bool set = n && n->tabs && index >= 0 && index != n->active;
  if (set) n->active = index;
  Normalize();
  return set;
}

bool PaneTree::SetSizes(NodeId node, const f32* sizes, const u8* given, int count) {
  PaneNode* n = FindNode(node);
  bool changed = false;
  if (n && !n->tabs && sizes && n->children.len == count) {
    for (int i = 0; i < count; i++) {
      u8 flag = given ? (given[i] ? 1 : 0) : 1;
      changed |= n->sizes[i] != sizes[i] || n->hasSize[i] != flag;
      n->sizes[i] = sizes[i];
      n->hasSize[i] = flag;
    }
  }
  Normalize();
  return changed;
}

bool PaneTree::Normalize() {
  bool changed = false;
  for (int pass = 0; pass < kNormalizePasses && root; pass++) {
    changed = NormalizeNode(root);
    if (rootKind == RootAlwaysSplit && root->tabs) {
      root = WrapTabRoot(root);
      changed = true;
    } else if (rootKind == RootCollapse && !root->tabs && root->children.len == 1) {
      root = Unwrap(root);
      changed = true;
    }
    if (!changed) return false;
  }
  return changed;
}

bool PaneTree::IsNormalized() const {
  if (!root) return false;
  if (rootKind == RootCollapse && !root->tabs && root->children.len == 1) return false;
  if (rootKind == RootAlwaysSplit && root->tabs) return false;
  return NodeNormalized(root, true);
}

PaneTree* PaneTree::FromLayout(DockLayout* layout, RootKind kind, base::Vec<DockPanelDef>* defs) {
  if (!layout) return nullptr;
  PaneTree* tree = new PaneTree(kind);
  delete tree->root;
  tree->root = BuildFromLayout(layout, defs);
  if (kind == RootAlwaysSplit && tree->root->tabs) tree->root = WrapTabRoot(tree->root);
  tree->Normalize();
  return tree;
}

void PaneTree::FromState(const DockAreaState* state, int node, const PaneBuilder& builder) {
  DockAreaState none;
  StateReader r{state ? state : &none, &builder, {}};
  r.taken.AppendBlanks(r.state->nodes.len);
  PaneNode* built = BuildFromState(&r, node, 0);
  if (rootKind == RootAlwaysSplit && built->tabs) built = WrapTabRoot(built);
  delete root;
  root = built;
  Normalize();
}

int PaneTree::ToState(const PanelSource& source, DockAreaState* out) const {
  if (!out || !root || root->Empty()) return -1;
  return WriteState(root, source, out);
}

void CollectTabPanels(const DockAreaState* state, int node, const PaneBuilder& builder, base::Vec<PanelId>* out) {
  if (!state || !out || node < 0 || node >= state->nodes.len) return;
  StateReader r{state, &builder, {}};
  r.taken.AppendBlanks(state->nodes.len);
  r.taken[node] = 1;
  CollectFrom(&r, node, out, 0);
}

// --- Layout builder ---

DockLayout::~DockLayout() {
  for (DockLayout* c : children) delete c;
}

DockLayout* DockLayout::HSplit() { return new DockLayout(); }

DockLayout* DockLayout::VSplit() {
  DockLayout* l = new DockLayout();
  l->axis = 1;
  return l;
}

DockLayout* DockLayout::Tabs() {
  DockLayout* l = new DockLayout();
  l->kind = 1;
  return l;
}

DockLayout* DockLayout::Child(DockLayout* child, const f32* size) {
  if (!child) return this;
  if (kind != 0) {
    delete child;
    return this;
  }
  children.Append(child);
  sizes.Append(size ? *size : 0);
  hasSize.Append(size ? 1 : 0);
  return this;
}

DockLayout* DockLayout::Panel(PanelId id, DockPanelDef def) {
  if (kind != 1) return this;
  panels.Append(id);
  panelDefs.Append(def);
  return this;
}

DockLayout* DockLayout::ActiveIndex(int index) {
  if (kind == 1) activeIndex = index;
  return this;
}

}  // namespace vorn
