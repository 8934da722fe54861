// The column and span records of the structured family. The shared number checks give the
// "exactly representable" and "no greater than" messages; each record adds the message for a call
// of the wrong shape and, for DescriptionList, its 1-through-10 range.

#include "component_shell/structured/structured_ops.h"

#include "component_shell/support/checks.h"
#include "vorn/base/fmt.h"

namespace vorn::component_shell::structured {

namespace {

constexpr u64 kIntMax = 2147483647;

bool OneNumber(const shell::ComponentArgument* args, i32 count) {
  return args && count == 1 && args[0].kind == shell::ArgumentNumber;
}

// The number of a one-number call as a positive integer below 2^64; else the build fails with the
// exactly-representable message naming the method.
bool PositiveOf(shell::PayloadBuild* build, const shell::ComponentArgument& arg, const char* name, u64* out) {
  base::Str error;
  if (PositiveUsize(arg.number, base::Str(name), out, &error)) return true;
  return build->Fail(error);
}

i32 Saturated(u64 value) { return (i32)(value < kIntMax ? value : kIntMax); }

}  // namespace

void ListConfig::Apply(const ListOp& op) {
  switch (op.kind) {
    case ListOp::Vertical:
      vertical = true;
      break;
    case ListOp::Bordered:
      bordered = op.bordered;
      break;
    case ListOp::Columns:
      columns = op.columns;
      break;
    case ListOp::Size:
      size = op.size;
      break;
    default:
      break;
  }
}

bool OneOfKind(const shell::ComponentArgument* args, i32 count, u8 kind) {
  return args && count == 1 && args[0].kind == kind;
}

bool SizeArgument(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* unsupported,
                  const char* wrong, UiSize* out) {
  if (!OneOfKind(args, count, shell::ArgumentLiteral) && !OneOfKind(args, count, shell::ArgumentString))
    return build->Fail(base::Str(wrong));
  u8 kind = 0;
  if (!SizeLiteralKind(args[0].text, &kind))
    return build->Fail(base::fmt("unsupported %s `%s`", unsupported, args[0].text));
  *out = UiSize{kind, 0};
  return true;
}

bool RecordItemSpan(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!OneNumber(args, count)) return build->Fail(base::Str("DescriptionItem.span expects a positive integer"));
  u64 span = 0;
  if (!PositiveOf(build, args[0], "DescriptionItem.span", &span)) return false;
  description_list::ItemOp* op = build->New<description_list::ItemOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = 1;
  op->span = Saturated(span);
  return true;
}

bool RecordListColumns(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  base::Str range("DescriptionList.columns expects an integer from 1 through 10");
  if (!OneNumber(args, count)) return build->Fail(range);
  u64 columns = 0;
  if (!PositiveOf(build, args[0], "DescriptionList.columns", &columns)) return false;
  if (columns > 10) return build->Fail(range);
  ListOp* op = build->New<ListOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = ListOp::Columns;
  op->columns = (i32)columns;
  return true;
}

bool RecordFormColumns(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!OneNumber(args, count))
    return build->Fail(base::Str("Form.columns expects an exactly representable positive integer"));
  u16 columns = 0;
  base::Str error;
  if (!PositiveU16(args[0].number, base::Str("Form.columns"), &columns, &error)) return build->Fail(error);
  form::FormOp* op = build->New<form::FormOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = 0;
  op->columns = columns;
  return true;
}

bool RecordCellSpan(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!OneNumber(args, count)) return build->Fail(base::Str("col_span(span) expects a positive integer"));
  u64 span = 0;
  if (!PositiveOf(build, args[0], "col_span", &span)) return false;
  table::CellOp* op = build->New<table::CellOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = 0;
  op->span = Saturated(span);
  return true;
}

}  // namespace vorn::component_shell::structured
