#pragma once
// The display controls of the controls family: Badge, a count or dot pinned over its children,
// and Tag, a small semantic status label around its children. Neither export takes arguments, so
// both record a payload tag without a payload object; their methods record one op each, applied
// in call order when the node is drawn (a later call of a method wins).
//
//   Badge() ── UnitPayload tag ── dot / count / max / color / size ── BadgeOp
//     materialize ── component::Badge ── ops ── children ── Div wrapper (node style)
//   Tag() ── UnitPayload tag ── variant / outline / rounded_full / size ── TagOp
//     materialize ── component::Tag ── ops ── children ── the tag itself (node style)

#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn::component_shell::controls::display {

// The tag of the payload-less exports.
struct UnitPayload {};

struct BadgeOp {
  enum Kind : u8 { Size = 0, Dot = 1, Count = 2, Max = 3, Color = 4 };
  u8 kind = Size;
  UiSize size{};
  f64 number = 0;  // count and max: a whole number in [0, 2^64)
  Rgba colour = RgbaBlack();
};

struct TagOp {
  enum Kind : u8 { Size = 0, Variant = 1, Outline = 2, RoundedFull = 3 };
  u8 kind = Size;
  UiSize size{};
  u8 variant = 1;  // component::TagPrimary .. TagInfo
};

// The count or maximum as the kit's unsigned count: values at or past 2^64 saturate (the record
// refuses them, this is the second line), NaN and negatives give 0.
u64 BadgeCountOf(f64 number);

extern const shell::ComponentDescriptor kBadge;
extern const shell::ComponentDescriptor kTag;

}  // namespace vorn::component_shell::controls::display
