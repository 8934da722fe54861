#pragma once
// The styled tree: a builder over the kit's virtual tree list (TreeList) with a themed row
// (indentation by depth, folder and file icons, selection and hover colours, the outline of the
// active row and an optional context menu per enabled row), wrapped in the kit's rubber-band
// container over the tree state's scroll view.
//
//   Tree::New ── H / Icons / ScrollBounce / ContextMenu ── IntoEl
//       ── TreeList::New (rows: TreeRow) ── ScrollBounce "tree-scroll-bounce"
//   TreeRow ── row (padding, colours, outline) ── icon ── label ── ContextMenu wrapper
//
// Scroll position, selection and expansion live in the kit's TreeState entity.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/tree.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct Theme;
}

namespace vorn::component {

struct PopupMenu;

// Fills the fresh menu for a row (or returns another); null shows no menu for the row.
using TreeContextMenuFn = PopupMenu* (*)(void* user, Ctx* ctx, int row, const TreeEntry& entry, PopupMenu* menu);

struct Tree {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<TreeState> state;
  f32 h = 0;  // 0 or less fills the parent
  bool icons = true;
  i32 scrollBounce = -1;  // -1 the kit's default (on), 0 off, 1 on
  TreeContextMenuFn contextMenu = nullptr;
  void* user = nullptr;
  // What every row of one frame reads, looked up once by IntoEl (null before it).
  const Theme* theme = nullptr;
  TreeState* model = nullptr;
  f32 rem = 0;

  static Tree* New(Ctx* ctx, base::Str id, Entity<TreeState> state);
  Tree* H(f32 height);
  Tree* ScrollBounce(bool b);
  Tree* Icons(bool b);
  Tree* ContextMenu(TreeContextMenuFn fn, void* data);
  El* IntoEl();
};

// The row function the tree hands to the kit; `tree` is the builder. The active row, which gets
// the outline, is the entry state's second flag: the row the kit marked right-clicked.
El* TreeRow(void* tree, Ctx* ctx, int row, TreeEntry entry, TreeEntryState state);

}  // namespace vorn::component
