// The argument-level checks and shared record functions of the binding families. Each record
// function makes exactly one op in the build's arena and never fails once the schema has checked
// its argument; the checks answer with the message a script sees.

#include "component_shell/support/argument_checks.h"

#include <cmath>

#include "component_shell/support/checks.h"
#include "vorn/base/fmt.h"
#include "vorn/theme/theme_color.h"

namespace vorn::component_shell {

namespace {

const shell::ComponentArgument* NumberOf(const shell::ComponentArgument& argument) {
  return argument.kind == shell::ArgumentNumber ? &argument : nullptr;
}

bool NotBlank(const shell::ComponentArgument& argument) {
  return argument.kind == shell::ArgumentString && base::StrTrim(argument.text).len > 0;
}

const char* NameOr(const char* name) { return name ? name : ""; }

template <class T>
T* NewOp(shell::PayloadBuild* build) {
  return build ? build->New<T>() : nullptr;
}

}  // namespace

// --- Argument predicates ---

bool CarouselNonnegativeUsize(const shell::ComponentArgument& argument, f64* out) {
  const shell::ComponentArgument* n = NumberOf(argument);
  if (!n || !IsUsizeNumber(n->number) || !out) return false;
  *out = n->number;
  return true;
}

bool CarouselNonemptyId(const shell::ComponentArgument& argument) { return NotBlank(argument); }

bool GridLayoutNonnegativeUsize(const shell::ComponentArgument& argument, f64* out) {
  const shell::ComponentArgument* n = NumberOf(argument);
  if (!n || !IsUsizeNumber(n->number)) return false;
  if (out) *out = n->number;
  return true;
}

bool GridLayoutPositiveUsize(const shell::ComponentArgument& argument, f64* out) {
  f64 x = 0;
  if (!GridLayoutNonnegativeUsize(argument, &x) || x == 0) return false;
  if (out) *out = x;
  return true;
}

bool GridLayoutPositiveLength(const shell::ComponentArgument& argument, f32* out) {
  const shell::ComponentArgument* n = NumberOf(argument);
  if (!n || !(n->number > 0 && std::isfinite(n->number))) return false;
  if (out) *out = (f32)n->number;
  return true;
}

bool GridLayoutNonemptyId(const shell::ComponentArgument& argument) { return NotBlank(argument); }

bool IsIdAndThreeCallbacks(const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 4 || !NotBlank(args[0])) return false;
  for (i32 i = 1; i < 4; i++)
    if (args[i].kind != shell::ArgumentCallback) return false;
  return true;
}

namespace retained_forms {

bool PositiveUsize(const shell::ComponentArgument* args, i32 count, const char* name, u64* out, base::Str* error) {
  const shell::ComponentArgument* n = args && count == 1 ? NumberOf(args[0]) : nullptr;
  if (!n || !(n->number >= 1) || !IsUsizeNumber(n->number)) {
    if (error) *error = base::fmt("%s expects a positive integer", NameOr(name));
    return false;
  }
  if (out) *out = (u64)n->number;
  return true;
}

}  // namespace retained_forms

namespace input_group::binding {

bool Rows(const shell::ComponentArgument& argument, i32* out, base::Str* error) {
  const shell::ComponentArgument* n = NumberOf(argument);
  if (!n || !(n->number >= 1) || !IsUsizeNumber(n->number)) {
    if (error) *error = base::Str("textarea rows must be a positive integer");
    return false;
  }
  if (out) *out = n->number >= 2147483647.0 ? 2147483647 : (i32)n->number;
  return true;
}

}  // namespace input_group::binding

namespace display::common {

bool NonEmptyId(shell::PayloadBuild* build, const char* name, base::Str id) {
  if (id.s && id.len > 0) return true;
  return build && build->Fail(base::fmt("%s id must not be empty", NameOr(name)));
}

}  // namespace display::common

// --- Into a build ---

bool MenuWidthArgument(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count,
                       f32* out) {
  const shell::ComponentArgument* n = args && count == 1 ? NumberOf(args[0]) : nullptr;
  if (!n || !(n->number > 0 && n->number <= kF32Max)) {
    return build && build->Fail(base::fmt("%s.menu_width received an invalid value", NameOr(name)));
  }
  if (out) *out = (f32)n->number;
  return true;
}

bool FailOneBoolean(shell::PayloadBuild* build, const char* component, const char* method) {
  return build && build->Fail(base::fmt("%s.%s expects one boolean", NameOr(component), NameOr(method)));
}

bool OpenChangeArgument(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count) {
  if (args && count == 1 && args[0].kind == shell::ArgumentCallback) return true;
  return build && build->Fail(base::fmt("%s.on_open_change(callback) expects a callback", NameOr(name)));
}

bool CardAnchorArgument(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count,
                        u8* out) {
  static const char* const kAnchors[8] = {"top_left",      "top_center",   "top_right",   "bottom_left",
                                          "bottom_center", "bottom_right", "left_center", "right_center"};
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral) {
    return build && build->Fail(base::fmt("%s.card_anchor(anchor) expects an anchor literal", NameOr(name)));
  }
  base::Str text = args[0].text;
  for (u8 code = 0; code < 8; code++) {
    if (text.len == base::Str(kAnchors[code]).len && base::StrEq(text, kAnchors[code])) {
      if (out) *out = code;
      return true;
    }
  }
  return build && build->Fail(base::fmt("unsupported %s anchor `%s`", NameOr(name), text));
}

bool ParseColorArgument(shell::PayloadBuild* build, const char* name, base::Str text, Rgba* out) {
  Rgba color{};
  if (ThemeParseColor(text, &color)) {
    if (out) *out = color;
    return true;
  }
  return build && build->Fail(base::fmt("invalid %s color: `%s` is not a color", NameOr(name), text));
}

// --- Payload-only record functions ---

bool RecordEmpty(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  if (!build) return false;
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<Empty>::tag;
  return true;
}

bool RecordCommonBehavior(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  if (!build) return false;
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<CommonBehavior>::tag;
  return true;
}

// --- Common control ops ---

namespace controls::support {

namespace {

CommonOp* NewCommonOp(shell::PayloadBuild* build, u8 kind) {
  CommonOp* op = NewOp<CommonOp>(build);
  if (op) op->kind = kind;
  return op;
}

}  // namespace

bool RecordSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  CommonOp* op = NewCommonOp(build, CommonSize);
  if (op) op->size = SizeOfLiteral(FirstText(args, count));
  return op != nullptr;
}

bool RecordLabel(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  CommonOp* op = NewCommonOp(build, CommonLabel);
  if (op) op->text = FirstText(args, count);
  return op != nullptr;
}

bool RecordTooltip(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  CommonOp* op = NewCommonOp(build, CommonTooltip);
  if (op) op->text = FirstText(args, count);
  return op != nullptr;
}

bool RecordChecked(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  CommonOp* op = NewCommonOp(build, CommonChecked);
  if (op) op->checked = args && count > 0 && args[0].boolean;
  return op != nullptr;
}

bool RecordOutline(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  return NewCommonOp(build, CommonOutline) != nullptr;
}

bool RecordChange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  CommonOp* op = NewCommonOp(build, CommonChange);
  if (op && args && count > 0) op->callback = args[0];
  return op != nullptr;
}

}  // namespace controls::support

// --- Text-editing ops ---

namespace text_editing {

bool RecordState(shell::PayloadBuild* build, const char* name, const char* kind, const shell::ComponentArgument* args,
                 i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentState) {
    return build && build->Fail(base::fmt("%s expects one %s entity", NameOr(name), NameOr(kind)));
  }
  auto* copy = NewOp<shell::ComponentArgument>(build);
  if (copy) *copy = args[0];
  return copy != nullptr;
}

bool RecordBool(shell::PayloadBuild* build, const char* name, u8 kind, const shell::ComponentArgument* args,
                i32 count) {
  static const char* const kNames[3] = {"appearance", "bordered", "readonly"};
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean || kind > OpReadonly) {
    return build && build->Fail(base::fmt("%s.%s expects one boolean", NameOr(name), kind <= 2 ? kNames[kind] : ""));
  }
  Op* op = NewOp<Op>(build);
  if (!op) return false;
  op->kind = kind;
  op->value = args[0].boolean;
  return true;
}

bool RecordAriaLabel(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1 || !NotBlank(args[0])) {
    return build && build->Fail(base::fmt("%s.aria_label expects non-empty text", NameOr(name)));
  }
  Op* op = NewOp<Op>(build);
  if (!op) return false;
  op->kind = OpAriaLabel;
  op->text = args[0].text;
  return true;
}

}  // namespace text_editing

}  // namespace vorn::component_shell
