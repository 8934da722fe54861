#pragma once
// The payloads and ops the description list, the form and the table record, the record functions
// of their column counts and spans and of their size literals, and the fold of a DescriptionList's
// ops. A failed record leaves the build's payload as it was and the message on the build.
//
//   DescriptionItem.span ── RecordItemSpan ── ItemOp      DescriptionList.columns ── RecordListColumns ── ListOp
//   Form.columns ── RecordFormColumns ── FormOp           TableHead/TableCell.col_span ── RecordCellSpan ── CellOp
//   ListOps in call order ── ListConfig::Apply ── vertical, bordered, columns, size

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::component_shell::structured {

namespace description_list {
struct ItemPayload {
  base::Str label;  // borrowed from the argument
};
struct ListPayload {};  // tag only
struct ItemOp {
  u8 kind = 0;      // 0: value, 1: span
  base::Str value;  // borrowed from the argument
  i32 span = 1;
};
}  // namespace description_list

struct ListOp {
  enum Kind : u8 { Vertical = 0, Bordered = 1, Columns = 2, Size = 3 };
  u8 kind = Vertical;
  bool bordered = false;
  i32 columns = 0;
  UiSize size{3, 0};
};

// The fold of a DescriptionList's ops, applied in call order, from the list's defaults.
struct ListConfig {
  bool vertical = false;
  bool bordered = true;
  i32 columns = 3;
  UiSize size{3, 0};

  void Apply(const ListOp& op);
};

namespace form {
struct FieldPayload {};  // tag only
struct FieldOp {
  enum Kind : u8 { Label = 0, Description = 1, Required = 2, Visible = 3, LabelIndent = 4, Align = 5, ColSpan = 6 };
  u8 kind = Label;
  base::Str text;  // borrowed from the argument
  bool flag = false;
  u8 align = 0;  // component::FieldAlign
  u16 col_span = 1;
};
struct FormPayload {
  bool horizontal = false;
};
struct FormOp {
  u8 kind = 0;  // 0: columns, 1: label width, 2: size
  i32 columns = 1;
  f32 label_width = 0;
  UiSize size{3, 0};
};
}  // namespace form

namespace table {
struct TableOp {
  u8 kind = 0;      // 0: accessibility label, 1: size
  base::Str label;  // borrowed from the argument
  UiSize size{3, 0};
};
struct CellOp {
  u8 kind = 0;  // 0: col_span, 1: center, 2: right
  i32 span = 1;
};
}  // namespace table

// Exactly one argument of that kind.
bool OneOfKind(const shell::ComponentArgument* args, i32 count, u8 kind);
// Exactly one size literal ("xsmall" ... "large", exact) into *out. Another literal fails
// "unsupported <unsupported> `<text>`"; a call of another shape fails with `wrong`.
bool SizeArgument(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* unsupported,
                  const char* wrong, UiSize* out);

// DescriptionItem.span: a positive integer, saturated to 2147483647.
bool RecordItemSpan(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// DescriptionList.columns: an integer from 1 through 10.
bool RecordListColumns(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// Form.columns: a positive integer no greater than 65535.
bool RecordFormColumns(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// TableHead.col_span and TableCell.col_span: a positive integer, saturated to 2147483647.
bool RecordCellSpan(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

}  // namespace vorn::component_shell::structured
