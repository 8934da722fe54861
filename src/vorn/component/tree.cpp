// The styled tree: the builder, the kit tree list inside its rubber-band container over the tree
// state's scroll view, and the themed row. A disabled row takes no hover, no outline and no
// context menu; the outline of the active row sits over the row so it shows on a selected fill.

#include "vorn/component/tree.h"

#include "vorn/base/fmt.h"
#include "vorn/component/builder.h"
#include "vorn/component/context_menu.h"
#include "vorn/component/icon.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/list.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Every depth level indents by this much; the first level starts this far in.
constexpr f32 kTreeIndent = 16;
constexpr f32 kTreeIndentBase = 12;
constexpr f32 kTreeLabelFont = 16;

IconName TreeIconOf(const TreeItem& item) {
  if (!item.has_children) return IconFile;
  return item.expanded ? IconFolderOpen : IconFolder;
}

// Step 6: the row wrapped in its context menu when the function gives one.
El* TreeWithContextMenu(Tree* tree, Ctx* ctx, int row, const TreeEntry& entry, El* el) {
  base::Arena* arena = CtxArena(ctx);
  base::Str menuId = base::StrDup(arena, base::fmt("%s-context-menu-%d", tree->id, row));
  PopupMenu* menu = tree->contextMenu(tree->user, ctx, row, entry, PopupMenu::New(ctx, menuId));
  if (!menu) return el;
  base::Str wrapId = base::StrDup(arena, base::fmt("%s-context-%d", tree->id, row));
  ContextMenu* cm = ContextMenuExt::Wrap(ctx, wrapId, el, menu);
  El* wrapped = cm ? cm->IntoEl() : nullptr;
  return wrapped ? wrapped : el;
}

}  // namespace

Tree* Tree::New(Ctx* ctx, base::Str id, Entity<TreeState> state) {
  Tree* b = BuilderNew<Tree>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  b->state = state;
  return b;
}

Tree* Tree::H(f32 height) {
  h = height;
  return this;
}
Tree* Tree::ScrollBounce(bool b) {
  scrollBounce = b ? 1 : 0;
  return this;
}
Tree* Tree::Icons(bool b) {
  icons = b;
  return this;
}
Tree* Tree::ContextMenu(TreeContextMenuFn fn, void* data) {
  contextMenu = fn;
  user = data;
  return this;
}

El* Tree::IntoEl() {
  TreeState* s = EntityGet(CtxApp(ctx), state);
  if (!s) {
    El* empty = Div(arena);
    if (empty) empty->WFrac(1)->H(h > 0 ? h : kSizeFull);
    return empty;
  }
  theme = ThemeNow(CtxApp(ctx));
  model = s;
  rem = UiRem(ctx);
  El* list = TreeList::New(ctx, id, state, h, &TreeRow, this);
  s->content_height = s->row_height * f32(s->entries.Size());
  s->scroll_view = PositiveScroll{&s->scroll_offset, &s->viewport_height, &s->content_height};
  vorn::ScrollBounce* bounce = vorn::ScrollBounce::New(ctx, base::Str("tree-scroll-bounce"), list);
  if (!bounce) return list;
  bounce->Measure(&s->scroll_view)->OnScroll(Listen(state, &TreeState::OnScroll));
  if (scrollBounce >= 0) bounce->Enabled(scrollBounce == 1);
  return bounce->IntoEl();
}

El* TreeRow(void* data, Ctx* ctx, int row, TreeEntry entry, TreeEntryState st) {
  auto* tree = static_cast<Tree*>(data);
  if (!tree || !entry.item) return nullptr;
  const TreeItem& item = *entry.item;
  base::Arena* arena = CtxArena(ctx);
  // A row built inside the builder's IntoEl takes the frame's theme, rem size and model from it;
  // one built on its own looks them up.
  bool frame = tree->theme && ctx == tree->ctx;
  const Theme& t = frame ? *tree->theme : *ThemeNow(CtxApp(ctx));
  f32 rem = frame ? tree->rem : UiRem(ctx);
  TreeState* s = frame ? tree->model : EntityGet(CtxApp(ctx), tree->state);
  // The row is the entry's own element when the kit hands one and no context menu wraps the row:
  // that element took exactly the box of its one child, so the row lays out and paints the same
  // with one element less to build, lay out, paint and walk for hits and focus.
  bool wrapped = tree->contextMenu && !item.disabled;
  El* el = st.item && !wrapped ? st.item : Div(arena);
  if (!el) return nullptr;
  el->FlexRow()->WFrac(1)->H(s ? s->row_height : 34)->ItemsCenter()->Gap(rem / 2);
  el->PadL(f32(item.depth) * kTreeIndent + kTreeIndentBase)->PadR(0.75f * rem)->Radius(t.radius);
  bool active = st.right_clicked;
  if (st.selected) {
    el->Bg(BackgroundSolidOf(t.accent_background));
  } else if (!item.disabled && !active) {
    el->HoverBg(BackgroundSolidOf(t.list_hover_background));
  }
  Rgba fg = item.disabled ? t.muted_foreground : t.foreground;
  if (tree->icons) {
    Icon* icon = Icon::New(ctx, TreeIconOf(item));
    if (icon) el->Child(icon->Size(rem)->Color(fg)->IntoEl());
  }
  // The label takes the rest of the row whatever its text, so the row's boxes do not depend on it:
  // a row the kit hands another entry (every row, once a scroll moved the rows by one) lays out to
  // the same boxes, and much less of it is laid out again than when the label's width followed its
  // text. Neither wrapped nor truncated, the text is drawn the same from the box's start.
  El* label = TextEl(arena, item.label);
  if (label) el->Child(label->Font(kTreeLabelFont)->Fg(fg)->Grow(1)->Basis(0)->MinW(0));
  if (!item.disabled && active) el->Child(ListActiveOverlay(arena, t.selection_background, t.radius));
  if (wrapped) return TreeWithContextMenu(tree, ctx, row, entry, el);
  return el;
}

}  // namespace vorn::component
