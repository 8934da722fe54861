#pragma once
// The static table: header, body and footer groups and captions given every frame, each group a
// column of rows, each row a row of flexible cells. One size set on the table flows down to
// every group, row, cell and caption and chooses the cell padding; the theme gives the colours
// and the optional border. No data model, sorting or virtualisation (that is the data table).
//
//   Table::IntoEl ── table element ── each child i (groups and captions numbered together):
//     TableGroup::IntoEl ── "table-header-i" / "table-body-i" / "table-footer-i" ── refiner
//       ── each row: TableRow::IntoEl ── kit row ── refiner ── top border but the first ── hover
//         ── each cell: TableCellEl::IntoEl ── kit head or cell ── width or span basis ── padding
//     TableCaption::IntoEl ── "table-caption-i"
//
// The row and cell builders live here beside the kit's accessible table parts of the same names.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

enum TableGroupKind : u8 { TableGroupHeaderKind = 0, TableGroupBodyKind = 1, TableGroupFooterKind = 2 };
enum TableCellAlign : u8 { TableCellAlignStart = 0, TableCellAlignCenter = 1, TableCellAlignEnd = 2 };

// The cell padding of a size, which the static and the data table share: 4 x 2, 6 x 3 and 12 x 8
// for kinds 1, 2 and 4; 8 x 4 for medium, an explicit size and any other kind.
void TableCellPaddingOf(UiSize size, f32* horizontal, f32* vertical);

struct TableCellEl {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  bool is_head = false;
  int index = 0;  // the column, set by the row
  int col_span = 1;
  u8 align = TableCellAlignStart;
  UiSize size{};
  f32 width = -1;  // -1: not set
  base::ArenaVec<El*> children;
  ElRefiner refiner;

  // Below 2 gives 1.
  TableCellEl* ColSpan(int n);
  TableCellEl* TextCenter();
  TableCellEl* TextRight();
  TableCellEl* W(f32 w);
  TableCellEl* WithSize(UiSize s);
  TableCellEl* Child(El* el);
  El* IntoEl();
};

struct TableHead {
  static TableCellEl* New(Ctx* ctx);
};
struct TableCell {
  static TableCellEl* New(Ctx* ctx);
};

struct TableRow {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  int index = 0;  // set by the group
  UiSize size{};
  bool has_bg = false;
  Background bg{};
  StateStyle* hover = nullptr;  // a frame-arena copy once Hover was called
  base::ArenaVec<TableCellEl*> cells;
  ElRefiner refiner;

  static TableRow* New(Ctx* ctx);
  TableRow* Id(base::Str rowId);
  TableRow* Bg(Background fill);
  TableRow* Hover(const StateStyle& style);
  TableRow* Child(TableCellEl* cell);
  El* IntoEl();
};

struct TableGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  u8 kind = TableGroupBodyKind;
  int index = 0;  // set by the table
  UiSize size{};
  base::ArenaVec<TableRow*> rows;
  ElRefiner refiner;

  TableGroup* Child(TableRow* row);
  El* IntoEl();
};

struct TableHeader {
  static TableGroup* New(Ctx* ctx);
};
struct TableBody {
  static TableGroup* New(Ctx* ctx);
};
struct TableFooter {
  static TableGroup* New(Ctx* ctx);
};

struct TableCaption {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  int index = 0;  // set by the table
  UiSize size{};
  base::ArenaVec<El*> children;
  ElRefiner refiner;

  static TableCaption* New(Ctx* ctx);
  TableCaption* Child(El* el);
  El* IntoEl();
};

// One child of a table: exactly one of the two is set.
struct TableChild {
  TableGroup* group = nullptr;
  TableCaption* caption = nullptr;
};

struct Table {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  UiSize size{};
  bool bordered = false;
  base::ArenaVec<TableChild> children;
  base::Str id{};
  base::Str aria_label{};

  static Table* New(Ctx* ctx, base::Str id);
  Table* WithSize(UiSize s);
  Table* Bordered(bool on);
  Table* AccessibilityLabel(base::Str label);
  Table* Child(TableGroup* group);
  Table* Child(TableCaption* caption);
  El* IntoEl();
};

}  // namespace vorn::component
