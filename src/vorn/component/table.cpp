// The static table's builders. The table numbers groups and captions together and hands its size
// down; a group numbers its rows from 0 (so row ids restart per group), a row its cells. Cells
// share their row by their spans unless given a width, and never get narrower than 100 points a
// span. Without a frame arena the builders are on the heap, their lists in the temp arena, and
// each builder is freed by its own IntoEl.

#include "vorn/component/table.h"

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/toolbar.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kTblTextSize = 14;
constexpr f32 kTblMinCellWidth = 100;  // per spanned column

base::Arena* TblListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

bool TblRtl(const Ctx* ctx) { return LayoutIsRtl(CtxApp(ctx)); }

void TblRefine(const ElRefiner& r, El* el) {
  if (r.fn && el) r.fn(r.user, el);
}

// "name-index" as every group, caption and unnamed row is identified.
base::Str TblNamed(base::Arena* arena, const char* name, int index) {
  return ElementIdNamed(arena, base::Str(name), u64(index));
}

El* TblRowGroup(Ctx* ctx, base::Str id, bool role) {
  El* el = Div(CtxArena(ctx));
  if (!el) return nullptr;
  el->Id(id)->PathClick(id)->FlexCol()->WFrac(1);
  if (role) el->Role(RoleRowGroup);
  return el;
}

template <class T>
T* TblMake(Ctx* ctx) {
  T* b = BuilderNew<T>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

TableCellEl* TblNewCell(Ctx* ctx, bool head) {
  TableCellEl* c = TblMake<TableCellEl>(ctx);
  if (c) c->is_head = head;
  return c;
}

TableGroup* TblNewGroup(Ctx* ctx, u8 kind) {
  TableGroup* g = TblMake<TableGroup>(ctx);
  if (g) g->kind = kind;
  return g;
}

}  // namespace

// --- Cells ---

void TableCellPaddingOf(UiSize s, f32* x, f32* y) {
  switch (s.kind) {
    case 1:
      *x = 4, *y = 2;
      return;
    case 2:
      *x = 6, *y = 3;
      return;
    case 4:
      *x = 12, *y = 8;
      return;
    default:
      *x = 8, *y = 4;
  }
}

TableCellEl* TableHead::New(Ctx* ctx) { return TblNewCell(ctx, true); }
TableCellEl* TableCell::New(Ctx* ctx) { return TblNewCell(ctx, false); }

TableCellEl* TableCellEl::ColSpan(int n) {
  col_span = n < 2 ? 1 : n;
  return this;
}
TableCellEl* TableCellEl::TextCenter() {
  align = TableCellAlignCenter;
  return this;
}
TableCellEl* TableCellEl::TextRight() {
  align = TableCellAlignEnd;
  return this;
}
TableCellEl* TableCellEl::W(f32 w) {
  width = w;
  return this;
}
TableCellEl* TableCellEl::WithSize(UiSize s) {
  size = s;
  return this;
}
TableCellEl* TableCellEl::Child(El* el) {
  children.Append(TblListArena(arena), el);
  return this;
}

El* TableCellEl::IntoEl() {
  base::Arena* a = CtxArena(ctx);
  base::Str id = base::StrDup(a, base::fmt(is_head ? "head-%d" : "cell-%d", index));
  El* el = is_head ? vorn::TableHead::New(ctx, id, index + 1) : vorn::TableCell::New(ctx, id, index + 1);
  if (el) {
    el->Id(id);
    if (TblRtl(ctx)) {
      el->FlexRowReverse();
    } else {
      el->FlexRow();
    }
    el->ItemsCenter();
    // A refiner that sets a width sizes the cell itself: tried first on a scratch element.
    bool refinerSizes = false;
    if (width != -1) {
      el->W(width);
    } else if (refiner.fn) {
      El* scratch = Div(a);
      TblRefine(refiner, scratch);
      refinerSizes = scratch && (scratch->style.w != kSizeAuto || scratch->style.wFrac != 0);
      if (!a && scratch) ElFree(scratch);
    }
    if (width == -1 && !refinerSizes) el->Shrink(1)->BasisFrac(f32(col_span));
    el->MinW(kTblMinCellWidth * f32(col_span));
    f32 x = 8, y = 4;
    TableCellPaddingOf(size, &x, &y);
    el->PadX(x)->PadY(y);
    if (align == TableCellAlignCenter) el->JustifyCenter();
    if (align == TableCellAlignEnd) el->JustifyFlexEnd();
    TblRefine(refiner, el);
    for (El* child : children)
      if (child) el->Child(child);
  }
  BuilderDone(this);
  return el;
}

// --- Rows ---

TableRow* TableRow::New(Ctx* ctx) { return TblMake<TableRow>(ctx); }
TableRow* TableRow::Id(base::Str rowId) {
  id = rowId;
  return this;
}
TableRow* TableRow::Bg(Background fill) {
  bg = fill;
  has_bg = true;
  return this;
}
TableRow* TableRow::Hover(const StateStyle& style) {
  if (!hover) hover = arena ? base::ArenaNew<StateStyle>(arena) : new StateStyle();
  if (hover) *hover = style;
  return this;
}
TableRow* TableRow::Child(TableCellEl* cell) {
  if (cell) cells.Append(TblListArena(arena), cell);
  return this;
}

El* TableRow::IntoEl() {
  base::Arena* a = CtxArena(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Str rowId = id.len > 0 ? id : TblNamed(a, "row", index);
  El* el = vorn::TableRow::New(ctx, rowId, index + 1);
  if (el) {
    el->Id(rowId)->WFrac(1);
    if (TblRtl(ctx)) {
      el->FlexRowReverse();
    } else {
      el->FlexRow();
    }
    if (has_bg) el->Bg(bg);
    TblRefine(refiner, el);
    if (index > 0) el->BorderT(1, t.table_row_border);
    if (hover && hover->mask) el->Hover(*hover);
    int i = 0;
    for (TableCellEl* cell : cells) {
      cell->index = i++;
      cell->size = size;
      if (El* built = cell->IntoEl()) el->Child(built);
    }
  }
  if (!arena) delete hover;
  BuilderDone(this);
  return el;
}

// --- Groups ---

TableGroup* TableHeader::New(Ctx* ctx) { return TblNewGroup(ctx, TableGroupHeaderKind); }
TableGroup* TableBody::New(Ctx* ctx) { return TblNewGroup(ctx, TableGroupBodyKind); }
TableGroup* TableFooter::New(Ctx* ctx) { return TblNewGroup(ctx, TableGroupFooterKind); }

TableGroup* TableGroup::Child(TableRow* row) {
  if (row) rows.Append(TblListArena(arena), row);
  return this;
}

El* TableGroup::IntoEl() {
  base::Arena* a = CtxArena(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* el = nullptr;
  if (kind == TableGroupHeaderKind) {
    el = TblRowGroup(ctx, TblNamed(a, "table-header", index), true);
    if (el) el->Bg(ThemeTokenByKey(t, "table.head.background"))->Fg(t.table_head_foreground);
    TblRefine(refiner, el);
    // After the refiner, which cannot take the line under the header away.
    if (el) el->BorderB(1, t.table_row_border);
  } else if (kind == TableGroupFooterKind) {
    el = TblRowGroup(ctx, TblNamed(a, "table-footer", index), false);
    if (el)
      el->Bg(ThemeTokenByKey(t, "table.foot.background"))->Fg(t.table_foot_foreground)->BorderT(1, t.table_row_border);
    TblRefine(refiner, el);
  } else {
    el = TblRowGroup(ctx, TblNamed(a, "table-body", index), true);
    TblRefine(refiner, el);
  }
  int i = 0;
  for (TableRow* row : rows) {
    row->index = i++;
    row->size = size;
    El* built = row->IntoEl();
    if (built && el) el->Child(built);
  }
  BuilderDone(this);
  return el;
}

// --- Captions ---

TableCaption* TableCaption::New(Ctx* ctx) { return TblMake<TableCaption>(ctx); }
TableCaption* TableCaption::Child(El* el) {
  children.Append(TblListArena(arena), el);
  return this;
}

El* TableCaption::IntoEl() {
  base::Arena* a = CtxArena(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Str id = TblNamed(a, "table-caption", index);
  El* el = Div(a);
  if (el) {
    f32 x = 8, y = 4;
    TableCellPaddingOf(size, &x, &y);
    el->Id(id)->PathClick(id)->WFrac(1)->FlexRow()->JustifyCenter()->TextAlignment(1);
    el->PadX(x)->PadY(y)->Font(kTblTextSize)->Fg(t.muted_foreground);
    TblRefine(refiner, el);
    for (El* child : children)
      if (child) el->Child(child);
  }
  BuilderDone(this);
  return el;
}

// --- Table ---

Table* Table::New(Ctx* ctx, base::Str id) {
  Table* b = TblMake<Table>(ctx);
  if (b) b->id = id;
  return b;
}
Table* Table::WithSize(UiSize s) {
  size = s;
  return this;
}
Table* Table::Bordered(bool on) {
  bordered = on;
  return this;
}
Table* Table::AccessibilityLabel(base::Str label) {
  aria_label = label;
  return this;
}
Table* Table::Child(TableGroup* group) {
  if (group) children.Append(TblListArena(arena), TableChild{group, nullptr});
  return this;
}
Table* Table::Child(TableCaption* caption) {
  if (caption) children.Append(TblListArena(arena), TableChild{nullptr, caption});
  return this;
}

El* Table::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* el = Div(CtxArena(ctx));
  if (el) {
    el->Id(id)->PathClick(id)->Role(RoleTable)->FlexCol()->WFrac(1)->Font(kTblTextSize)->ClipX()->ClipY();
    if (aria_label.len > 0) el->AriaLabel(aria_label);
    el->Bg(ThemeTokenByKey(t, "table.background"));
    if (bordered) el->Border(1, t.border)->Radius(t.radius);
  }
  int i = 0;
  for (TableChild& child : children) {
    El* built = nullptr;
    if (child.group) {
      child.group->index = i;
      child.group->size = size;
      built = child.group->IntoEl();
    } else if (child.caption) {
      child.caption->index = i;
      child.caption->size = size;
      built = child.caption->IntoEl();
    }
    i++;
    if (built && el) el->Child(built);
  }
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
