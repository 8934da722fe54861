// The tree's elements and keys: the rows box that builds only the entries in view (plus
// two), held in one container between spacers of the exact height, the row element, the
// scrolling, focusable tree list with its laid-out height, and the "Tree" key context with its
// action listeners.

#include <cmath>

#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/headless_components/tree.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// The viewport a tree list assumes before any layout measured it.
constexpr float kTreeDefaultViewport = 320;

El* TreeSpacer(base::Arena* arena, double height) {
  El* s = Div(arena);
  return s ? s->WFrac(1)->H(float(height))->Shrink0() : nullptr;
}

// 30 bits of the id's FNV-1a hash, as click ids are made; never 0 or 1.
int TreeFocusHandle(base::Str id) {
  u32 h = base::Fnv1a32(base::kFnv32Offset, id.s, size_t(id.s ? id.len : 0)) & 0x3FFFFFFFu;
  return int(h < 2 ? 1 : h);
}

void TreeAddRow(Ctx* ctx, El* box, Entity<TreeState> tree, TreeState* s, int i, TreeRowFn row, void* user) {
  El* r =
      TreeItemEl::New(ctx, ElementIdInteger(ctx->arena, u64(i)), ListenWithArg(tree, &TreeState::OnRowClick, u64(i)));
  if (!r) return;
  r->FlexCol()->WFrac(1)->MinH(0);
  const TreeItem* item = TreeEntryItem(s, i);
  if (item && !item->disabled) r->OnMouseDown(ListenWithArg(tree, &TreeState::OnRowMouseDown, u64(i)), 1);
  TreeEntryState st{s->selected == i, s->right_clicked == i, r};
  El* content = row ? row(user, ctx, i, TreeEntryAt(s, i), st) : nullptr;
  if (content && content != r) r->Child(content);
  box->Child(r);
}

// The entries in view (plus two). Near the end the range loses the two past the last entry; it
// takes as many before its first instead, so the rows' container keeps its count while the view
// scrolls there: a container whose count changed lays out every row in it anew.
VirtualRange TreeRowsInView(int n, float rowHeight, float offset, float viewport) {
  VirtualRange range = VirtualListVisibleRows(n, rowHeight, offset, viewport);
  if (range.first <= 0 || range.end < n) return range;
  double last = std::floor((double(offset) + viewport) / rowHeight) + 2;
  double wanted = last - range.first;
  if (wanted > range.end - range.first) range.first = wanted >= n ? 0 : n - int(wanted);
  return range;
}

}  // namespace

base::Str TreeContext() { return base::Str("Tree"); }

namespace tree {
void init() { TreeInitKeys(); }
}  // namespace tree

void TreeBindKeys(Ctx* ctx, El* el, Entity<TreeState> tree) {
  if (!ctx || !el || !tree.Valid()) return;
  tree::init();
  el->KeyContext(TreeContext());
  const u32 actions[] = {action::SelectUp(), action::SelectDown(), action::SelectLeft(), action::SelectRight(),
                         action::Confirm()};
  for (u32 a : actions) el->OnAction(a, Listen(tree, &TreeOnAction));
}

El* Tree::New(Ctx* ctx) { return Div(ctx ? ctx->arena : nullptr); }

El* TreeItemEl::New(Ctx* ctx, base::Str id, Listener on_click) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  if (id.len > 0) el->PathId(id)->TabStop(false)->FocusOnPress(true)->FocusRing(false);
  if (!on_click.Empty()) el->OnClick(on_click);
  return el;
}

El* TreeRows(Ctx* ctx, Entity<TreeState> tree, TreeRowFn row, void* user, float viewport_height) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* box = Div(arena);
  if (!box) return nullptr;
  box->FlexCol()->WFrac(1)->Shrink0()->MinH(0);
  TreeState* s = ctx ? EntityGet(ctx->app, tree) : nullptr;
  if (!s) return box;
  s->viewport_height = viewport_height;
  int n = s->entries.len;
  double r = s->row_height;
  if (!(r > 0)) {
    if (El* sp = TreeSpacer(arena, 0)) box->Child(sp);
    return box;
  }
  VirtualRange range = TreeRowsInView(n, s->row_height, s->scroll_offset, viewport_height);
  if (range.first >= 1) box->Child(TreeSpacer(arena, range.first * r));
  // The rows sit in a container of their own between the spacers: a scroll changes the spacers'
  // heights, which lays out the box's two or three children again, while the rows keep the places
  // laid out inside their container instead of being placed anew one by one. Their boxes are
  // the same: the container is as wide as the box and as tall as its rows.
  El* rows = range.end > range.first ? Div(arena) : nullptr;
  if (rows) box->Child(rows->FlexCol()->WFrac(1)->Shrink0()->MinH(0));
  for (int i = range.first; rows && i < range.end; i++) TreeAddRow(ctx, rows, tree, s, i, row, user);
  if (range.end < n) box->Child(TreeSpacer(arena, (n - range.end) * r));
  return box;
}

bool TreeRowsAt(void* source, Ctx* ctx, El* el, float height) {
  auto* src = static_cast<TreeRowsSource*>(source);
  if (!src || !el) return false;
  el->firstChild = el->lastChild = nullptr;
  el->Child(TreeRows(ctx, src->tree, src->row, src->user, height));
  return true;
}

El* TreeList::New(Ctx* ctx, base::Str id, Entity<TreeState> tree, float height, TreeRowFn row, void* user) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  TreeState* s = ctx ? EntityGet(ctx->app, tree) : nullptr;
  El* el = Div(arena);
  if (!el) return nullptr;
  el->WFrac(1);
  if (height > 0) {
    el->H(height);
  } else {
    el->H(kSizeFull);  // 100% of the parent
  }
  if (!s || !row) return el;
  s->entity = tree.id;
  float viewport = height > 0 ? height : kTreeDefaultViewport;
  LaidOutHeight* laid = UseLaidOutHeight(ctx, id, viewport);
  if (laid) {
    laid->contentHeight = true;
    viewport = laid->inUse;
  }
  el->Id(id)->FlexCol()->ScrollY(s->scroll_offset)->ScrollFromPath()->OnScroll(Listen(tree, &TreeState::OnScroll));
  el->Child(TreeRows(ctx, tree, row, user, viewport));
  el->FocusId(TreeFocusHandle(id))->FocusRing(false)->FocusOnPress(true);
  TreeBindKeys(ctx, el, tree);
  if (laid && !el->LayoutHookGet()) {
    auto* src = base::ArenaNew<TreeRowsSource>(arena);
    if (src) {
      src->tree = tree;
      src->row = row;
      src->user = user;
      TrackLaidOutHeight(ctx, el, laid, &TreeRowsAt, src);
    }
  }
  return el;
}

}  // namespace vorn
