#pragma once
// The model of a tree view: a flat array of items that name their parents, the visible entries
// in display order as the expansion allows, the selected and right-clicked entries, and a uniform
// row height with the scroll offset and viewport last used. It expands, collapses and reveals
// items, moves the selection with the "Tree" keys (left and right swap under right to left),
// emits TreeEvent from the tree's own entity and builds only the rows in view between two
// spacers.
//
//   TreeSetItems / TreeToggleExpand / TreeRevealItem ── TreeRebuild (entries, clamps)
//   "Tree" keys ── TreeOnAction ── TreePerform ── selection, scroll, expand or collapse
//   TreeList::New ── laid-out height ── TreeRows (spacer, the visible rows' container, spacer)
//
// Parent links are taken as given, so every walk up a chain stops after item-count steps: a
// cyclic chain ends instead of hanging.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct El;

struct TreeItem {
  base::Str id{};  // compared byte for byte
  base::Str label{};
  int parent = -1;  // index of the parent item, -1 for a root
  int depth = 0;
  bool has_children = false;
  bool expanded = false;
  bool disabled = false;
};

enum TreeEventKind : u8 { TreeEventExpand = 0, TreeEventCollapse = 1 };

struct TreeEvent {
  TreeEventKind kind = TreeEventExpand;
  base::Str id{};
  int index = -1;  // the entry; -1 when revealing an item expanded it
};

enum TreeAction : int {
  TreeActionNone = 0,
  TreeActionUp = 1,
  TreeActionDown = 2,
  TreeActionLeft = 3,     // collapse
  TreeActionRight = 4,    // expand
  TreeActionConfirm = 5,  // toggle
};

struct TreeState {
  base::Vec<TreeItem> items;  // each stored item owns one heap block: id, NUL, label, NUL
  base::Vec<int> entries;     // the item index of each visible row
  int selected = -1;
  int right_clicked = -1;
  float row_height = 34;
  float scroll_offset = 0;
  float viewport_height = 0;
  Listener on_event;
  EntityId entity;
  // What the styled tree keeps here: the content height of the visible rows and the scroll view
  // over offset, viewport and content that its rubber-band container measures.
  float content_height = 0;
  PositiveScroll scroll_view;

  TreeState() = default;
  TreeState(const TreeState&) = delete;
  TreeState& operator=(const TreeState&) = delete;
  ~TreeState();

  // Row listeners get the row's entry as their stored argument.
  static void OnRowClick(TreeState* s, Ctx* ctx, const ClickEvent* e, u64 entry);
  static void OnRowMouseDown(TreeState* s, Ctx* ctx, const MouseDownEvent* e, u64 entry);
  static void OnScroll(TreeState* s, Ctx* ctx, const ScrollEvent* e);
};

struct TreeEntry {
  const TreeItem* item = nullptr;
  int index = -1;
  int depth = 0;
};

struct TreeEntryState {
  bool selected = false;
  bool right_clicked = false;
  // The entry's own element (its id, click and press listeners set), when the rows container
  // builds the row: a row function may style and fill it and return it as the row, and nothing
  // is then added under it. Null for a row built alone.
  El* item = nullptr;
};

// --- Items and entries ---
void TreeSetItems(TreeState* s, Ctx* ctx, const TreeItem* items, int count);
int TreeAddItem(TreeState* s, base::Str id, base::Str label, int parent);
void TreeRebuild(TreeState* s);
const TreeItem* TreeEntryItem(const TreeState* s, int entry);
TreeEntry TreeEntryAt(const TreeState* s, int entry);
int TreeIndexOf(const TreeState* s, base::Str id);

// --- Expansion ---
bool TreeToggleExpandAt(TreeState* s, int entry, bool* expanded_out);
bool TreeToggleExpand(TreeState* s, Ctx* ctx, int entry);
void TreeExpandAncestors(TreeState* s, Ctx* ctx, int item);
int TreeRevealItem(TreeState* s, base::Str id);
int TreeRevealItem(TreeState* s, Ctx* ctx, base::Str id, ScrollStrategy strategy);
inline bool TreeExpands(bool has_children, bool expanded) { return has_children && !expanded; }
inline bool TreeCollapses(bool has_children, bool expanded) { return has_children && expanded; }

// --- Selection and scrolling ---
// Stores any value; every reader checks the range.
void TreeSetSelected(TreeState* s, Ctx* ctx, int entry);
void TreeSetSelectedItem(TreeState* s, Ctx* ctx, base::Str id);
int TreeSelectPrev(int selected, int count);
int TreeSelectNext(int selected, int count);
void TreeScrollToItem(TreeState* s, int entry, ScrollStrategy strategy);
void TreeClickEntry(TreeState* s, Ctx* ctx, int entry);
void TreePerform(TreeState* s, Ctx* ctx, TreeAction action);
TreeAction TreeActionOf(u32 action_id);
void TreeOnAction(TreeState* s, Ctx* ctx, const ActionEvent* e);

// --- Keys ---
base::Str TreeContext();
namespace tree {
void init();
}
void TreeBindKeys(Ctx* ctx, El* el, Entity<TreeState> tree);

// --- Elements ---
using TreeRowFn = El* (*)(void* user, Ctx* ctx, int entry, TreeEntry e, TreeEntryState state);

struct Tree {
  static El* New(Ctx* ctx);
};

struct TreeItemEl {
  static El* New(Ctx* ctx, base::Str id, Listener on_click);
};

struct TreeRowsSource {
  Entity<TreeState> tree;
  TreeRowFn row = nullptr;
  void* user = nullptr;
};

El* TreeRows(Ctx* ctx, Entity<TreeState> tree, TreeRowFn row, void* user, float viewport_height);
bool TreeRowsAt(void* source, Ctx* ctx, El* el, float height);

struct TreeList {
  static El* New(Ctx* ctx, base::Str id, Entity<TreeState> tree, float height, TreeRowFn row, void* user);
};

}  // namespace vorn
