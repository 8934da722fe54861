#pragma once
// A dock layout as a document: DockAreaState is the in-memory form of the layout JSON that the
// dock saves and restores, DockAreaStateParse reads it and DockAreaStateWrite writes it. This is
// the one definition of the format; the live dock's dump and load and the pane tree convert from
// and to it.
//
//   text -> JsonParse -> DockAreaStateParse -> DockAreaState -> DockAreaStateWrite -> text
//
// Nodes refer to each other by index and are numbered in pre-order. A layout nested deeper than
// kDockLayoutMaxDepth fails the read and such nodes are written as null, so a crafted document
// cannot run any recursive walk out of stack.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/dock_drop.h"

namespace base {
struct StrBuilder;
}

namespace vorn {

inline constexpr int kDockLayoutMaxDepth = 64;

enum : u8 { PanelKindPanel = 0, PanelKindStack = 1, PanelKindTabs = 2 };

// What a panel builder is handed of its node: the node's fields after its name and children.
struct PanelStateInfo {
  u8 kind = PanelKindPanel;
  base::Vec<f32> sizes;  // split sizes, parallel to the children
  u8 axis = 0;           // 0 horizontal, 1 vertical
  int activeIndex = 0;
  base::Str panelState{};   // null: no state
  bool stateIsRaw = false;  // the state is JSON text written as it is, not a string
};

struct PanelStateNode {
  base::Str panelName{};  // "StackPanel", "TabPanel" or a panel type name
  base::Vec<int> children;
  PanelStateInfo info;
};

struct DockSideState {
  bool present = false;
  int root = -1;
  DockPlacement placement = DockLeft;
  f32 size = 0;
  bool open = true;
};

struct DockAreaState {
  bool hasVersion = false;
  int version = 0;
  base::Vec<PanelStateNode> nodes;
  int centerRoot = -1;
  DockSideState left, right, bottom;

  DockAreaState() = default;
  DockAreaState(const DockAreaState&) = delete;
  DockAreaState& operator=(const DockAreaState&) = delete;
  ~DockAreaState() { Clear(); }

  // Frees the nodes' vectors, not their texts (those belong to the reader's arena or the filler).
  void Clear();
  // A panel node with that name (not copied) and nothing else; its index.
  int NewNode(base::Str name);
};

// Clears out, then reads the document. False for a null or empty text, a null arena, JSON that
// does not parse, a top value that is not an object, nesting past kDockLayoutMaxDepth, or no
// centre node; the side docks are read all the same. Texts are copied into the arena.
bool DockAreaStateParse(base::Arena* arena, base::Str text, DockAreaState* out);
// Compact JSON; a null builder receives nothing.
void DockAreaStateWrite(const DockAreaState* s, base::StrBuilder* out);
// "left", "bottom" or "right"; "center" for every other value.
const char* DockPlacementName(DockPlacement p);

}  // namespace vorn
