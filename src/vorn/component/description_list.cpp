// The description list: items grouped into rows by their spans, each row a flex row whose cells
// take span / columns of it; a label cell of fixed width beside (or above) its value, bordered
// cells in the theme's description-list label colours. Rows follow the app's layout direction.

#include "vorn/component/description_list.h"

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Upper bound for every column count used here: the builder's setter, the grouping and the drawing
// all pass through DescriptionClampColumns, so the three agree on the grid.
constexpr int kDescriptionMaxColumns = 10;
constexpr f32 kDescriptionLabelFont = 14;

// Also keeps the result at 1 or more, which IntoEl needs because it divides spans by it: 0 becomes
// 1 and 25 becomes 10.
int DescriptionClampColumns(int n) { return n < 1 ? 1 : (n > kDescriptionMaxColumns ? kDescriptionMaxColumns : n); }

// A label or value cell: kind 0 is its own container (the text inside), other kinds are wrapped
// so the cell's sizes and borders never land on the caller's element.
El* DescriptionCellOf(Ctx* ctx, const DescriptionText& d) {
  El* content = d.IntoEl(ctx);
  // A plain text already gets a fresh container from IntoEl, so it needs no second one. A null
  // from a failed allocation is passed on, and the caller then drops the item.
  if (d.kind == DescriptionPlain || !content) return content;
  El* cell = Div(CtxArena(ctx));
  return cell ? cell->Child(content) : nullptr;
}

}  // namespace

DescriptionText DescriptionText::From(base::Str text) { return DescriptionText{DescriptionPlain, text, nullptr}; }
DescriptionText DescriptionText::Text(El* el) { return DescriptionText{DescriptionTextEl, {}, el}; }
DescriptionText DescriptionText::AnyElement(El* el) { return DescriptionText{DescriptionAnyEl, {}, el}; }

El* DescriptionText::IntoEl(Ctx* ctx) const {
  base::Arena* arena = CtxArena(ctx);
  // A missing element becomes an empty container, so an item with a label and no value still draws
  // both of its cells.
  if (kind != DescriptionPlain) return el ? el : Div(arena);
  El* box = Div(arena);
  El* t = TextEl(arena, text);
  if (box && t) box->Child(t->Wrap());
  return box;
}

DescriptionItem DescriptionItem::New(DescriptionText label) {
  DescriptionItem item;
  item.label = label;
  return item;
}

DescriptionItem DescriptionItem::Separator() {
  DescriptionItem item;
  item.separator = true;
  return item;
}

// Works on a copy and returns it, so the item it is called on stays unchanged and the result has
// to be used.
DescriptionItem DescriptionItem::Value(DescriptionText v) const {
  DescriptionItem item = *this;
  if (!separator) item.value = v;
  return item;
}

DescriptionItem DescriptionItem::Span(int n) const {
  DescriptionItem item = *this;
  if (!separator) item.span = n < 0 ? 0 : n;
  return item;
}

int DescriptionGroupRows(const DescriptionItem* items, int count, int columns, int* rowCounts, int cap) {
  if (!items || count <= 0) return 0;
  i64 cols = DescriptionClampColumns(columns);
  int rows = 1, inRow = 0;
  i64 used = 0;
  for (int i = 0; i < count; i++) {
    // A separator claims the full column count, whatever its span field holds.
    i64 need = items[i].separator ? cols : (items[i].span < 0 ? 0 : i64(items[i].span));
    // The inRow test lets an item wider than the list have a row to itself instead of closing an
    // empty one. With 3 columns, spans 1, 2, 1, then a separator, then span 3 give the counts 2,
    // 1, 1, 1 and a return of 4. An item of span 0 adds no width, so it joins a row that is
    // already full.
    if (inRow > 0 && used + need > cols) {
      if (rowCounts && rows - 1 < cap) rowCounts[rows - 1] = inRow;
      rows++;
      inRow = 0;
      used = 0;
    }
    inRow++;
    used += need;
  }
  // The loop records a row only when the next one starts, so the last row is written here. Rows
  // beyond cap are still counted in the return value.
  if (rowCounts && rows - 1 < cap) rowCounts[rows - 1] = inRow;
  return rows;
}

DescriptionList* DescriptionList::New(Ctx* ctx) {
  DescriptionList* list = BuilderNew<DescriptionList>(ctx);
  if (!list) return nullptr;
  list->arena = CtxArena(ctx);
  list->ctx = ctx;
  return list;
}

DescriptionList* DescriptionList::Horizontal(Ctx* ctx) { return New(ctx); }

DescriptionList* DescriptionList::Vertical(Ctx* ctx) {
  DescriptionList* list = New(ctx);
  if (list) list->vertical = true;
  return list;
}

DescriptionList* DescriptionList::Child(DescriptionItem item) {
  // The span field can be set directly, past the clamp in Span, so it is clamped again before it
  // is stored.
  if (item.span < 0) item.span = 0;
  if (arena) items.Append(arena, item);
  return this;
}

DescriptionList* DescriptionList::Item(DescriptionText label, DescriptionText value, int span) {
  // The other Item overload and ItemEl end up here, and from here in Child, which does the
  // appending.
  return Child(DescriptionItem::New(label).Value(value).Span(span));
}

DescriptionList* DescriptionList::Item(base::Str label, base::Str value, int span) {
  return Item(DescriptionText::From(label), DescriptionText::From(value), span);
}

DescriptionList* DescriptionList::ItemEl(base::Str label, El* value, int span) {
  return Item(DescriptionText::From(label), DescriptionText::AnyElement(value), span);
}

DescriptionList* DescriptionList::Separator() { return Child(DescriptionItem::Separator()); }

DescriptionList* DescriptionList::Columns(int n) {
  columns = DescriptionClampColumns(n);
  return this;
}

DescriptionList* DescriptionList::LabelWidth(f32 w) {
  label_width = w;
  return this;
}

DescriptionList* DescriptionList::Bordered(bool on) {
  bordered = on;
  return this;
}

DescriptionList* DescriptionList::Vertical(bool on) {
  vertical = on;
  return this;
}

DescriptionList* DescriptionList::Layout(Axis axis) { return Vertical(axis == AxisY); }

DescriptionList* DescriptionList::WithSize(UiSize s) {
  size = s;
  return this;
}

El* DescriptionList::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  const App* app = CtxApp(ctx);
  f32 gap = 4, pad = 4;
  // The gap is used only between unbordered rows and the pad only inside bordered cells, so a size
  // changes one or the other. Any kind not listed keeps 4 and 4.
  if (size.kind == 1 || size.kind == 2) gap = pad = 2;
  else if (size.kind == 4) gap = 8, pad = 6;
  else if (size.kind == 0) gap = 2, pad = 4;
  El* root = Div(arena);
  if (!root) {
    // The builder is finished on this path too; the list must not be used after IntoEl returns.
    BuilderDone(this);
    return nullptr;
  }
  root->FlexCol()->ClipX()->ClipY()->Gap(bordered ? 0 : gap);
  if (bordered) root->Border(1, t.border)->Radius(t.radius);
  // Clamped again because columns is a public field that can be written without the setter.
  int cols = DescriptionClampColumns(columns);
  f32 rem = UiRem(ctx);
  int n = items.Size();
  DescriptionItem* flat = n > 0 ? items.Flatten(arena) : nullptr;
  // One slot per item is enough, since each row holds at least one item. If either allocation
  // fails, rows stays 0 and an empty root is returned.
  int* counts = n > 0 ? static_cast<int*>(base::Alloc(arena, n * int(sizeof(int)))) : nullptr;
  int rows = flat && counts ? DescriptionGroupRows(flat, n, cols, counts, n) : 0;
  int next = 0;
  for (int r = 0; r < rows; r++) {
    int inRow = counts[r];
    El* row = Div(arena);
    if (!row) break;
    row->FlexRowDir(app)->ItemsCenter();
    // The last row has no line of its own, because the root's border already closes the list
    // there.
    if (bordered && r + 1 < rows) row->BorderB(1, t.border);
    for (int i = 0; i < inRow; i++) {
      const DescriptionItem& item = flat[next + i];
      if (item.separator) {
        El* block = Div(arena);
        if (!block) continue;
        block->WFrac(1)->H(0.5f * rem);
        if (bordered) block->Bg(BackgroundSolidOf(t.description_list_label_background));
        row->Child(block);
        continue;
      }
      El* cell = Div(arena);
      El* label = DescriptionCellOf(ctx, item.label);
      El* value = DescriptionCellOf(ctx, item.value);
      // Only this item is skipped; the index still advances, so the items after it stay in their
      // rows.
      if (!cell || !label || !value) continue;
      // With 3 columns, a span of 2 starts at two thirds of the row. Growing then shares out what
      // is left: two items of span 1 end at half each, and a lone one fills the row.
      cell->BasisFrac(f32(item.span) / f32(cols))->Grow(1)->Shrink(1)->ClipX();
      if (vertical) cell->FlexCol();
      else cell->FlexRowDir(app)->style.hFrac = 1;
      label->Font(kDescriptionLabelFont)->Fg(t.description_list_label_foreground);
      if (vertical) label->WFrac(1);
      else label->W(label_width)->Shrink0()->style.hFrac = 1;
      value->Grow(1)->Shrink(1)->ClipX()->ClipY();
      if (bordered) {
        label->PadX(2 * pad)->PadY(pad)->Bg(BackgroundSolidOf(t.description_list_label_background));
        value->PadX(2 * pad)->PadY(pad);
        if (vertical) {
          label->BorderB(1, t.border);
        } else {
          label->BorderE(1, t.border, app);
          // The value cell has no border at its end, so the next item's label draws the line
          // between them. The first label in a row sits against the root's border and needs none.
          if (i > 0) label->BorderS(1, t.border, app);
        }
      }
      row->Child(cell->Child(label)->Child(value));
    }
    root->Child(row);
    next += inRow;
  }
  // Comes last, since the code above still reads the list's fields; the returned root does not
  // depend on the builder.
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
