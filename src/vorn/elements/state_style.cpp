// Refinement and resolution of state styles. Only the groups a state style can carry are copied:
// padding, background, text colour, the five border groups (each with the shared border colour),
// corner radius, hover and active fills, hover text colour, opacity and shadows; other mask bits
// of a source are ignored, and a group is copied only when every one of its bits is set.
// Shadows travel as the array pointer and its count, a negative count becoming 0. Resolution
// keeps the whole base (fields and mask) and refines it with the overrides. The two setters
// mark their group present.

#include "vorn/elements/state_style.h"

namespace vorn {

namespace {

using namespace StyleField;

constexpr u32 kRefinedGroups[] = {
    Pad,
    Bg,
    Fg,
    BorderWidth | BorderColor,
    BorderL | BorderColor,
    BorderR | BorderColor,
    BorderT | BorderColor,
    BorderB | BorderColor,
    Radius,
    HoverBg,
    HoverFg,
    ActiveBg,
    Opacity,
    Shadows,
};

}  // namespace

StateStyle& StateStyle::Radius(f32 r) {
  style.radius = r;
  mask |= StyleField::Radius;
  return *this;
}

StateStyle& StateStyle::Pad(f32 x, f32 y) {
  style.padL = style.padR = x;
  style.padT = style.padB = y;
  mask |= StyleField::Pad;
  return *this;
}

StateStyle* StateStyleRefine(StateStyle* target, const StateStyle& source) {
  if (!target) return target;
  for (u32 group : kRefinedGroups) {
    if ((source.mask & group) != group) continue;
    StyleApplyFields(&target->style, source.style, group);
    target->mask |= group;
  }
  // A negative shadow count from a careless source means none, never a count to paint by.
  if ((source.mask & Shadows) && target->style.shadowCount < 0) target->style.shadowCount = 0;
  return target;
}

StateStyle StateStyleResolve(const StateStyle& base, const StateStyle* const* overrides, int count) {
  StateStyle out = base;
  for (int i = 0; overrides && i < count; i++) {
    if (overrides[i]) StateStyleRefine(&out, *overrides[i]);
  }
  return out;
}

}  // namespace vorn
