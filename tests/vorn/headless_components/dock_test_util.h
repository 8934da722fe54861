// Building dock trees for tests, and a checker of the dock's tree invariants that walks the
// state independently of the dock's own queries.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/headless_components/dock_ops.h"

namespace vorn {

inline int DockTestPanel(DockState* s, const char* name, int focusId = 0) {
  DockPanelDef def;
  def.name = base::Str(name);
  def.focusId = focusId;
  return DockAddPanelDef(s, def);
}

inline int DockTestGroup(DockState* s, std::initializer_list<int> panels) {
  int g = DockNewTabs(s);
  for (int p : panels) DockTabsAdd(s, g, p);
  return g;
}

inline int DockTestSplit(DockState* s, Axis axis, std::initializer_list<int> children,
                         std::initializer_list<f32> sizes) {
  int split = DockNewSplit(s, axis);
  auto size = sizes.begin();
  for (int c : children) DockSplitAdd(s, split, c, size != sizes.end() ? *size++ : 1);
  return split;
}

// A new layout node appended to parent's children (the node list may move while it is made).
inline int DockTestLayoutChild(DockAreaState* a, int parent, const char* name) {
  int n = a->NewNode(name);
  a->nodes[parent].children.Append(n);
  return n;
}

inline std::vector<int> DockTestTabs(const DockState& s, int node) {
  return std::vector<int>(s.nodes[node].panels.begin(), s.nodes[node].panels.end());
}

inline std::vector<f32> DockTestSizes(const DockState& s, int node) {
  return std::vector<f32>(s.nodes[node].sizes.begin(), s.nodes[node].sizes.end());
}

// "" when the tree is valid; otherwise what is wrong. With `edited` it also checks what the edit
// operations promise beyond the record's invariants: no split with fewer than two children and no
// empty group under a split (a loaded tree that was only normalised may keep a one-child root).
inline std::string DockTestInvariantError(const DockState& s, bool edited = true) {
  const int roots[] = {s.centerRoot, s.left.root, s.bottom.root, s.right.root};
  auto isRoot = [&](int n) {
    for (int r : roots) {
      if (r == n) return true;
    }
    return false;
  };
  for (int r : roots) {
    if (r < -1 || r >= s.nodes.len || (r >= 0 && (!s.nodes[r].alive || s.nodes[r].parent != -1)))
      return "bad root " + std::to_string(r);
  }
  std::vector<int> owner(size_t(s.panels.len), -1);
  for (int i = 0; i < s.nodes.len; i++) {
    const DockNode& n = s.nodes[i];
    if (!n.alive) continue;
    std::string at = " at node " + std::to_string(i);
    if (n.parent < 0 && !isRoot(i)) return "unrooted node" + at;
    if (n.parent >= 0) {
      if (n.parent >= s.nodes.len || !s.nodes[n.parent].alive || !s.nodes[n.parent].split) return "bad parent" + at;
      int listed = 0;
      for (int c : s.nodes[n.parent].children) listed += c == i ? 1 : 0;
      if (listed != 1) return "listed " + std::to_string(listed) + " times" + at;
    }
    int up = i, steps = 0;
    while (up >= 0 && steps <= s.nodes.len) up = s.nodes[up].parent, steps++;
    if (up >= 0) return "parent cycle" + at;
    if (n.split) {
      if (n.sizes.len != n.children.len) return "sizes and children differ" + at;
      if (edited && n.children.len < 2) return "split with " + std::to_string(n.children.len) + " children" + at;
      for (int c : n.children) {
        if (c < 0 || c >= s.nodes.len || !s.nodes[c].alive || s.nodes[c].parent != i) return "bad child" + at;
      }
      if (n.panels.len != 0) return "split with tabs" + at;
      continue;
    }
    if (edited && n.panels.len == 0 && n.parent >= 0) return "empty group under a split" + at;
    for (int p : n.panels) {
      if (p < 0 || p >= s.panels.len) return "bad panel" + at;
      if (owner[size_t(p)] >= 0) return "panel " + std::to_string(p) + " in two groups" + at;
      owner[size_t(p)] = i;
    }
  }
  return "";
}

}  // namespace vorn
