// The accessible parts of a table: each is a plain element with the given id (click derived from
// its path), its role and the counts or indexes that assistive technology reads.

#include "vorn/elements/element.h"
#include "vorn/headless_components/toolbar.h"
#include "vorn/runtime/accessibility.h"

namespace vorn {

namespace {

El* TablePart(Ctx* ctx, base::Str id, u8 role) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->PathClick(id);
  if (role) el->Role(role);
  return el;
}

}  // namespace

El* Table::New(Ctx* ctx, base::Str id, int row_count, int column_count, base::Str label) {
  El* el = TablePart(ctx, id, RoleTable);
  if (!el) return nullptr;
  if (row_count >= 0) el->AriaRowCount(row_count);
  if (column_count >= 0) el->AriaColumnCount(column_count);
  if (label.len > 0) el->AriaLabel(label);
  return el;
}

El* TableHeader::New(Ctx* ctx, base::Str id) { return TablePart(ctx, id, RoleRowGroup); }

El* TableBody::New(Ctx* ctx, base::Str id) { return TablePart(ctx, id, RoleRowGroup); }

El* TableRow::New(Ctx* ctx, base::Str id, int row_index) {
  El* el = TablePart(ctx, id, RoleRow);
  return el ? el->AriaRowIndex(row_index) : nullptr;
}

El* TableHead::New(Ctx* ctx, base::Str id, int column_index) {
  El* el = TablePart(ctx, id, RoleColumnHeader);
  return el ? el->AriaColumnIndex(column_index) : nullptr;
}

El* TableCell::New(Ctx* ctx, base::Str id, int column_index) {
  El* el = TablePart(ctx, id, RoleCell);
  return el ? el->AriaColumnIndex(column_index) : nullptr;
}

El* TableCaption::New(Ctx* ctx, base::Str id) { return TablePart(ctx, id, 0); }

}  // namespace vorn
