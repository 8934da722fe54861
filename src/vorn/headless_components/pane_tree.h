#pragma once
// A pointer-based pane layout for hosts that keep their own panes: splits and tab nodes with
// stable 64-bit ids, edits that keep the tree normalised, a builder of nested layouts, and the
// conversions from and to the layout document (DockAreaState). Main thread only.
//
//   DockLayout ── PaneTree::FromLayout ──┐
//   DockAreaState ── PaneTree::FromState ┴─ PaneTree ── ToState ── DockAreaState
//
// A node owns its children. Conversions from a layout document go no deeper than
// kDockLayoutMaxDepth and take each document node once.

#include "vorn/base/func.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/headless_components/dock_state.h"
#include "vorn/headless_components/positioner.h"

namespace vorn {

using NodeId = u64;

struct PaneNode;

// A view of a node's kind and lists.
struct PaneNodeKind {
  bool tabs;
  Axis axis;
  const base::Vec<PaneNode*>& children;
  const base::Vec<f32>& sizes;
  const base::Vec<u8>& hasSize;
  const base::Vec<PanelId>& panels;
  int active;
};

struct PaneNode {
  NodeId id = 0;
  bool tabs = false;
  Axis axis = AxisX;
  base::Vec<PaneNode*> children;  // splits: owned, parallel to sizes and hasSize
  base::Vec<f32> sizes;
  base::Vec<u8> hasSize;
  base::Vec<PanelId> panels;  // tab nodes
  int active = 0;

  PaneNode() = default;
  PaneNode(const PaneNode&) = delete;
  PaneNode& operator=(const PaneNode&) = delete;
  ~PaneNode();

  static PaneNode* Split(NodeId id, Axis axis);
  static PaneNode* Tabs(NodeId id);
  PaneNodeKind Kind() const;
  // Pre-order: the node, then each child's walk.
  void Walk(base::Func1<const PaneNode*> fn) const;
  // A tab node without panels or a split without children.
  bool Empty() const;
};

struct InsertTarget {
  bool beside = false;  // beside the node instead of into it
  NodeId node = 0;
  int index = -1;  // -1: the end
  bool activate = false;
  Placement placement = PlacementRight;
  bool hasSize = false;
  f32 size = 0;

  static InsertTarget Tabs(NodeId node, int index, bool activate);
  static InsertTarget Split(NodeId node, Placement placement, const f32* size);
};

enum RootKind : u8 {
  RootAlwaysSplit = 0,  // a tab root is wrapped into a split
  RootCollapse = 1,     // a split root with one child is replaced by it
};

struct DockLayout;

struct PaneBuilder {
  void* user = nullptr;
  PanelId (*panelForNode)(void* user, const PanelStateNode* node) = nullptr;
};

struct PanelSource {
  void* user = nullptr;
  base::Str (*nameOfPanel)(void* user, PanelId panel) = nullptr;
  void (*spare)(void* user, PanelId panel) = nullptr;  // called by no conversion here
  void (*fillState)(void* user, PanelId panel, PanelStateNode* out) = nullptr;
};

struct PaneTree {
  PaneNode* root = nullptr;
  RootKind rootKind = RootAlwaysSplit;

  explicit PaneTree(RootKind kind);
  ~PaneTree();
  PaneTree(const PaneTree&) = delete;
  PaneTree& operator=(const PaneTree&) = delete;

  static NodeId AllocateNodeId();
  PaneNode* FindNode(NodeId id);
  const PaneNode* FindNode(NodeId id) const;
  bool FindPanelNode(PanelId panel, NodeId* out) const;
  bool ContainsPanel(PanelId panel) const;
  void NodeIds(base::Vec<NodeId>* out) const;
  void Panels(base::Vec<PanelId>* out) const;

  NodeId SetRootSplit(Axis axis);
  NodeId SetRootTabs(const PanelId* panels, int count, int active);
  NodeId AddSplit(NodeId parent, Axis axis, const f32* size);
  NodeId AddTabs(NodeId parent, const PanelId* panels, int count, const f32* size);

  bool DetachPanel(PanelId panel);
  bool ApplyInsert(PanelId panel, InsertTarget target);
  bool InsertBeside(NodeId node, PanelId panel, Placement placement, const f32* size);
  bool InsertPanel(PanelId panel, InsertTarget target);
  bool RemovePanel(PanelId panel);
  bool MovePanel(PanelId panel, InsertTarget target);
  bool Split(NodeId node, PanelId panel, Placement placement, const f32* size);
  bool SetActive(NodeId node, int index);
  bool SetSizes(NodeId node, const f32* sizes, const u8* given, int count);

  // True only when the 64th pass still changed something.
  bool Normalize();
  bool IsNormalized() const;

  // Null for a null layout; the caller keeps the layout.
  static PaneTree* FromLayout(DockLayout* layout, RootKind kind, base::Vec<DockPanelDef>* defs);
  void FromState(const DockAreaState* state, int node, const PaneBuilder& builder);
  // Appends the tree to out (not cleared); the root's index, -1 for a null out or an empty tree.
  int ToState(const PanelSource& source, DockAreaState* out) const;
};

void CollectTabPanels(const DockAreaState* state, int node, const PaneBuilder& builder, base::Vec<PanelId>* out);

// One node of a nested layout description; setters return the node for chaining.
struct DockLayout {
  u8 kind = 0;  // 0 split, 1 tabs
  u8 axis = 0;
  base::Vec<DockLayout*> children;  // owned
  base::Vec<f32> sizes;
  base::Vec<u8> hasSize;
  base::Vec<PanelId> panels;
  base::Vec<DockPanelDef> panelDefs;
  int activeIndex = 0;

  DockLayout() = default;
  DockLayout(const DockLayout&) = delete;
  DockLayout& operator=(const DockLayout&) = delete;
  ~DockLayout();

  static DockLayout* HSplit();
  static DockLayout* VSplit();
  static DockLayout* Tabs();
  // On a split the child is taken over; a child given to a tab node is deleted.
  DockLayout* Child(DockLayout* child, const f32* size);
  DockLayout* Panel(PanelId id, DockPanelDef def);
  DockLayout* ActiveIndex(int index);
};

}  // namespace vorn
