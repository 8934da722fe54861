#pragma once
// The display family's leaf components: Alert, Breadcrumb, Clipboard and Rating. None takes
// ordinary children ("%s does not accept child elements", checked before the payload); all but
// Breadcrumb key their kit component by the id they were made with, and Rating reports the star a
// reader clicks through the element's value relay.
//
//   Alert / InfoAlert / ... (id, message) ── AlertPayload ── title / banner / visible / size ── AlertOp
//   Breadcrumb(labels) ── BreadcrumbPayload (the array's items) ── one trail item per label
//   Clipboard(id) ── IdPayload ── value / tooltip ── ClipboardOp ── Div wrapper (node style)
//   Rating(id) ── IdPayload ── value / max (folded in call order) / color / size / on_change ── RatingOp
//     materialize ── component::Rating ── value relay ── RunChange ── on_change(value, cx)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::component_shell::display {

// The id of Clipboard and Rating (the argument's own text).
struct IdPayload {
  base::Str id;
};

namespace alert {

struct Payload {
  base::Str id;
  base::Str message;  // may be empty
  u8 variant = 0;     // component::AlertVariant of the export
};

struct Op {
  enum Kind : u8 { Title = 0, Banner = 1, Visible = 2, Size = 3 };
  u8 kind = Title;
  base::Str title;
  u8 visible = 1;
  UiSize size{};
};

extern const shell::ComponentDescriptor kDescriptor;

}  // namespace alert

namespace breadcrumb {

struct Payload {
  const shell::ComponentArgument* items = nullptr;  // the labels, in array order
  i32 count = 0;
};

extern const shell::ComponentDescriptor kDescriptor;

}  // namespace breadcrumb

namespace clipboard {

struct Op {
  enum Kind : u8 { Value = 0, Tooltip = 1 };
  u8 kind = Value;
  base::Str text;
};

extern const shell::ComponentDescriptor kDescriptor;

}  // namespace clipboard

namespace rating {

struct Op {
  enum Kind : u8 { Value = 0, Max = 1, Color = 2, Size = 3, Change = 4 };
  u8 kind = Value;
  f64 number = 0;  // value and max: a whole number in [0, 2^64)
  Rgba colour = RgbaBlack();
  UiSize size{};
  shell::ComponentArgument callback;  // on_change
};

// What the stars show: value and max folded in call order from max 5 and value 0 (a value is held
// at the max so far; a max lowers a larger value), each then held at 2147483647.
struct Fold {
  i32 value = 0;
  i32 max = 5;
};
Fold FoldOps(const Op* const* ops, i32 count);

// The relay's run function: the new value (the binding's extra word) to on_change as a number.
void RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx, const void* event);

extern const shell::ComponentDescriptor kDescriptor;

}  // namespace rating

}  // namespace vorn::component_shell::display
