#pragma once
// The ops that DescriptionList, its items, Form and the table cells record for their column counts
// and spans, the record functions that check them, and the fold of a DescriptionList's ops. A
// failed record leaves the build's payload as it was and the message on the build.
//
//   DescriptionItem.span ── RecordItemSpan ── ItemOp      DescriptionList.columns ── RecordListColumns ── ListOp
//   Form.columns ── RecordFormColumns ── FormOp           TableHead/TableCell.col_span ── RecordCellSpan ── CellOp
//   ListOps in call order ── ListConfig::Apply ── vertical, bordered, columns, size

#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::component_shell::structured {

namespace description_list {
struct ItemOp {
  u8 kind = 0;  // 1: span
  i32 span = 0;
};
}  // namespace description_list

struct ListOp {
  enum Kind : u8 { Vertical = 0, Bordered = 1, Columns = 2, Size = 3 };
  u8 kind = Vertical;
  bool bordered = false;
  i32 columns = 0;
  UiSize size{3, 0};
};

// The fold of a DescriptionList's ops, applied in call order.
struct ListConfig {
  bool vertical = false;
  bool bordered = false;
  i32 columns = 0;
  UiSize size{3, 0};

  void Apply(const ListOp& op);
};

namespace form {
struct FormOp {
  u8 kind = 0;  // 0: columns
  i32 columns = 0;
  UiSize size{3, 0};
};
}  // namespace form

namespace table {
struct CellOp {
  u8 kind = 0;  // 0: col_span
  i32 span = 0;
};
}  // namespace table

// DescriptionItem.span: a positive integer, saturated to 2147483647.
bool RecordItemSpan(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// DescriptionList.columns: an integer from 1 through 10.
bool RecordListColumns(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// Form.columns: a positive integer no greater than 65535.
bool RecordFormColumns(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// TableHead.col_span and TableCell.col_span: a positive integer, saturated to 2147483647.
bool RecordCellSpan(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

}  // namespace vorn::component_shell::structured
