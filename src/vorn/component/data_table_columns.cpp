// The data table's column and column-group values. Setters return modified copies, so a column
// is written as one chain on a temporary; the two alignments exclude each other, and a minimum or
// maximum pulls the width already set (a later Width is not clamped: the state clamps only what
// the user resizes).

#include "vorn/component/data_table.h"

namespace vorn::component {

TableColumn TableColumn::New(base::Str key, base::Str title) {
  TableColumn c;
  c.key = key;
  c.title = title;
  c.name = title;
  return c;
}

TableColumn TableColumn::Width(f32 w) const {
  TableColumn c = *this;
  c.width = w;
  return c;
}

TableColumn TableColumn::MinWidth(f32 w) const {
  TableColumn c = *this;
  c.min_width = w;
  if (c.width < w) c.width = w;  // false for a NaN on either side: the width stays
  return c;
}

TableColumn TableColumn::MaxWidth(f32 w) const {
  TableColumn c = *this;
  c.max_width = w;
  if (c.width > w) c.width = w;
  return c;
}

TableColumn TableColumn::Sort(ColumnSort s) const {
  TableColumn c = *this;
  c.sortable = true;
  c.sort = s;
  return c;
}

TableColumn TableColumn::Sortable() const { return Sort(ColumnSortNone); }
TableColumn TableColumn::Ascending() const { return Sort(ColumnSortAscending); }
TableColumn TableColumn::Descending() const { return Sort(ColumnSortDescending); }

TableColumn TableColumn::TextCenter() const {
  TableColumn c = *this;
  c.align_center = true;
  c.align_right = false;
  return c;
}

TableColumn TableColumn::TextRight() const {
  TableColumn c = *this;
  c.align_right = true;
  c.align_center = false;
  return c;
}

TableColumn TableColumn::Paddings(base::RectF p) const {
  TableColumn c = *this;
  c.has_paddings = true;
  c.paddings[0] = p.x;
  c.paddings[1] = p.y;
  c.paddings[2] = p.w;
  c.paddings[3] = p.h;
  return c;
}

TableColumn TableColumn::P0() const { return Paddings(base::RectF{}); }

TableColumn TableColumn::Fixed(ColumnFixed side) const {
  TableColumn c = *this;
  c.fixed = true;
  c.fixed_side = side;
  return c;
}

TableColumn TableColumn::FixedLeft() const { return Fixed(ColumnFixedLeft); }
TableColumn TableColumn::FixedRight() const { return Fixed(ColumnFixedRight); }

TableColumn TableColumn::Resizable(bool on) const {
  TableColumn c = *this;
  c.resizable = on;
  return c;
}

TableColumn TableColumn::Movable(bool on) const {
  TableColumn c = *this;
  c.movable = on;
  return c;
}

TableColumn TableColumn::Selectable(bool on) const {
  TableColumn c = *this;
  c.selectable = on;
  return c;
}

base::Str TableColumnHeaderText(const TableColumn& column) { return column.title.s ? column.title : column.name; }

ColumnGroup ColumnGroup::New(base::Str title, u64 span) {
  ColumnGroup g;
  g.title = title;
  // Truncated to 32 bits, and 1 wherever that leaves 0 (2^32 too), so a group always covers one.
  u32 low = u32(span);
  g.span = low == 0 ? 1 : low;
  return g;
}

}  // namespace vorn::component
