#pragma once
// The checks and record functions the binding families share over validated component arguments:
// argument-level number and id predicates, literal conversions into builds, colour parsing, the
// common control ops of checkboxes, switches and toggles, and the text-editing ops of the textarea
// and the editor. The runtime has already checked each argument against its schema; these add the
// range and shape rules a schema cannot say. A failure goes to the build (PayloadBuild::Fail) or,
// for the pure predicates, is only a false answer.

#include <type_traits>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::component_shell {

// --- Argument predicates (no message) ---

// A number argument, nonnegative, integral and below 2^64; its value goes to *out (required).
bool CarouselNonnegativeUsize(const shell::ComponentArgument& argument, f64* out);
// A string argument that is not blank.
bool CarouselNonemptyId(const shell::ComponentArgument& argument);
// As CarouselNonnegativeUsize; out may be null.
bool GridLayoutNonnegativeUsize(const shell::ComponentArgument& argument, f64* out);
// As GridLayoutNonnegativeUsize and not 0.
bool GridLayoutPositiveUsize(const shell::ComponentArgument& argument, f64* out);
// A number argument above 0 and finite; a value past the float range becomes float infinity.
bool GridLayoutPositiveLength(const shell::ComponentArgument& argument, f32* out);
bool GridLayoutNonemptyId(const shell::ComponentArgument& argument);
// Four arguments: a string that is not blank, then three callbacks.
bool IsIdAndThreeCallbacks(const shell::ComponentArgument* args, i32 count);

namespace retained_forms {
// Exactly one number argument, a positive integer below 2^64; "%s expects a positive integer".
bool PositiveUsize(const shell::ComponentArgument* args, i32 count, const char* name, u64* out, base::Str* error);
}  // namespace retained_forms

namespace input_group::binding {
// A number argument, finite, at least 1 and integral; out = min(x, 2147483647).
bool Rows(const shell::ComponentArgument& argument, i32* out, base::Str* error);
}  // namespace input_group::binding

namespace display::common {
// An id of any nonzero length (blanks pass); else "%s id must not be empty" into the build.
bool NonEmptyId(shell::PayloadBuild* build, const char* name, base::Str id);
}  // namespace display::common

// A method's first argument; null when it was called without one.
inline const shell::ComponentArgument* FirstArgument(const shell::ComponentArgument* args, i32 count) {
  return args && count > 0 ? &args[0] : nullptr;
}
// The text of a method's first argument; empty when it was called without one.
inline base::Str FirstText(const shell::ComponentArgument* args, i32 count) {
  return args && count > 0 ? args[0].text : base::Str();
}
// The flag of a method's first argument; false when it was called without one.
inline bool FirstBool(const shell::ComponentArgument* args, i32 count) { return args && count > 0 && args[0].boolean; }

// A new operation record of kind `kind` in the build; null when the build has no room.
template <class Op>
Op* NewOp(shell::PayloadBuild* build, u8 kind) {
  Op* op = build->New<Op>();
  if (op) op->kind = kind;
  return op;
}
// A new operation record of type Op and kind `kind` whose `field` holds value, the record of a
// method of one argument; "out of memory" into the build when it has no room (false). Op is named
// by the caller: a field of a base record would otherwise make the record the base's type.
template <class Op, class Owner, class Field, class Value>
bool RecordOp(shell::PayloadBuild* build, u8 kind, Field Owner::*field, Value value) {
  static_assert(std::is_base_of_v<Owner, Op>, "the field is one of the record's");
  Op* op = NewOp<Op>(build, kind);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->*field = value;
  return true;
}

// --- Into a build ---

// Fails the build with "%s.%s expects one boolean" (component, method); false.
bool FailOneBoolean(shell::PayloadBuild* build, const char* component, const char* method);
// Exactly one boolean argument: an op of that kind whose `flag` holds it; else FailOneBoolean.
template <class Op>
bool RecordFlagOp(shell::PayloadBuild* build, const char* component, const char* method, u8 kind,
                  const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean) return FailOneBoolean(build, component, method);
  return RecordOp<Op>(build, kind, &Op::flag, args[0].boolean);
}

// Exactly one number argument above 0 and at most the largest float.
bool MenuWidthArgument(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count,
                       f32* out);
// A picker's menu_width call: the width as MenuWidthArgument reads it, kept in an op of type Op.
template <class Op>
bool RecordMenuWidthOp(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count) {
  f32 width = 0;
  if (!MenuWidthArgument(build, name, args, count, &width)) return false;
  return RecordOp<Op>(build, Op::MenuWidth, &Op::menu_width, width);
}
// Exactly one callback argument; records nothing.
bool OpenChangeArgument(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count);
// Exactly one literal argument naming one of the eight card anchors (case-sensitive); its code
// (top_left 0 ... right_center 7, the kit's anchor codes) goes to *out.
bool CardAnchorArgument(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count,
                        u8* out);
// The theme's colour syntax; else "invalid %s color: `%s` is not a color" into the build.
bool ParseColorArgument(shell::PayloadBuild* build, const char* name, base::Str text, Rgba* out);

// --- Payload-only record functions ---

// Payload null, kind Empty: the construct function of parts without arguments or data.
bool RecordEmpty(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// Payload null, kind CommonBehavior: disabled, selected and on_click, which the shell applies
// itself as the node's behaviour.
bool RecordCommonBehavior(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
struct Empty {};
struct CommonBehavior {};

// --- Common control ops ---

namespace controls::support {

enum CommonOpKind : u8 {
  CommonSize = 0,
  CommonLabel = 1,
  CommonTooltip = 2,
  CommonChecked = 3,
  CommonOutline = 4,
  CommonChange = 5
};

struct CommonOp {
  u8 kind = CommonSize;
  u8 size = 3;     // medium unless a size op
  base::Str text;  // label or tooltip, borrowed from the argument
  bool checked = false;
  shell::ComponentArgument callback;  // change
};

bool RecordSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordLabel(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordTooltip(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordChecked(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordOutline(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordChange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

}  // namespace controls::support

// --- Text-editing ops of the textarea and the editor ---

namespace text_editing {

enum OpKind : u8 { OpAppearance = 0, OpBordered = 1, OpReadonly = 2, OpAriaLabel = 3 };

struct Op {
  u8 kind = OpAppearance;
  bool value = false;
  base::Str text;  // aria label, borrowed from the argument
};

// One state-handle argument: the payload is a copy of it; else "%s expects one %s entity".
bool RecordState(shell::PayloadBuild* build, const char* name, const char* kind, const shell::ComponentArgument* args,
                 i32 count);
// One boolean argument: an op of that kind (0 to 2); else "%s.%s expects one boolean".
bool RecordBool(shell::PayloadBuild* build, const char* name, u8 kind, const shell::ComponentArgument* args, i32 count);
// One string argument that is not blank (kept untrimmed); else "%s.aria_label expects non-empty text".
bool RecordAriaLabel(shell::PayloadBuild* build, const char* name, const shell::ComponentArgument* args, i32 count);

}  // namespace text_editing

}  // namespace vorn::component_shell
