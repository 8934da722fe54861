// The data table's entry point and its context menu. A right press first clears the old target
// (the root's capture-phase listener), then the pressed row records itself (bubble phase), then
// the wrapper asks whether the caller puts items in a menu for that row and opens it only then.
// The menu's id is scoped by the table's id, so two tables keep two menus.

#include "vorn/base/fmt.h"
#include "vorn/component/context_menu.h"
#include "vorn/component/data_table_build.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/popup_menu.h"

namespace vorn::component {

namespace {

constexpr base::Str kDtMenuId{"ctx-menu", 8};

// What the has-items hook needs between frames' events: the state, the view the table is
// rendered for, and the caller's menu function with its data.
struct DtMenuRecord {
  Entity<TableState> state{kNoEntity};
  EntityId view;
  TableContextMenuFn context_menu = nullptr;
  void* user_data = nullptr;
};

bool DtCanOpen(Ctx* ctx, void* user, EntityId menu, float, float, Bounds) {
  return TableContextMenuHasItems(ctx, user, Entity<PopupMenuState>{menu});
}

}  // namespace

void TableCaptureContextPress(TableState* s, Ctx*, const MouseDownEvent* e) {
  if (!s || !e || e->button != MouseRight) return;
  s->context_row = -1;
  s->context_cell_row = s->context_cell_col = -1;
}

bool TableContextMenuHasItems(Ctx* ctx, void* record, Entity<PopupMenuState> menu) {
  auto* r = static_cast<DtMenuRecord*>(record);
  TableState* s = r && ctx ? EntityGet(ctx->app, r->state) : nullptr;
  if (!s) return false;
  Ctx call = *ctx;
  call.self = r->view;
  if (s->context_row >= 0) {
    PopupMenu* fresh = PopupMenu::New(&call, kDtMenuId, menu);
    PopupMenu* filled =
        fresh && r->context_menu ? r->context_menu(&call, r->user_data, s->context_row, fresh) : nullptr;
    bool has_items = filled && filled->items.Size() > 0;
    if (fresh && fresh != filled) BuilderDone(fresh);
    if (filled) BuilderDone(filled);
    return has_items;
  }
  if (s->context_cell_row < 0) {
    s->context_cell_row = s->context_cell_col = -1;
    TableEmit(s, &call, TableEventKind::ContextRowChanged, -1, -1, ColumnSortNone);
    TableNotify(s, &call);
  }
  return false;  // a target cell alone: cells have no context menu
}

El* DataTable::IntoEl() {
  El* root = DataTableBuildRoot(this);
  if (!context_menu || !root || !ctx) return root;
  IdScope scope(ctx, id);
  PopupMenu* menu = PopupMenu::New(ctx, kDtMenuId);
  if (!menu) return root;
  TableState* s = EntityGet(ctx->app, state);
  PopupMenuState* ms = PopupMenuOf(ctx->app, menu->state.id);
  if (s && s->context_row >= 0 && ms && ms->open) {
    menu = context_menu(ctx, user_data, s->context_row, menu);
    if (!menu) return root;
  }
  root->OnMouseDown(Listen(state, &TableCaptureContextPress), PhaseCapture);
  El* column = Div(arena);
  component::ContextMenu* wrapper = component::ContextMenu::New(ctx, base::StrDup(arena, base::fmt("%s-ctx", id)));
  if (!column || !wrapper) return root;
  column->FlexCol()->WFrac(1)->Child(root);
  // A table that fills its parent fills it through the wrapper too; a column of its content's
  // height would leave the full-height root nothing to fill.
  if (height <= 0) column->H(kSizeFull)->MinH(0);
  wrapper->Child(column)->Menu(menu);
  ContextMenuState* cs = EntityGet(ctx->app, wrapper->state);
  auto* record = arena ? base::ArenaNew<DtMenuRecord>(arena) : nullptr;
  if (cs && record) {
    *record = DtMenuRecord{state, ctx->self, context_menu, user_data};
    cs->canOpen = &DtCanOpen;
    cs->userData = record;
  }
  return wrapper->IntoEl();
}

}  // namespace vorn::component
