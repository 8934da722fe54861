// Refinement and resolution of state styles. Only the groups a state style can carry are copied:
// padding, background, text colour, the five border groups (each with the shared border colour),
// corner radius, hover and active fills, hover text colour, opacity and shadows; other mask bits
// of a source are ignored, and a group is copied only when every one of its bits is set.
// Shadows travel as the array pointer and its count, a negative count becoming 0. Resolution
// starts from a default state style refined by the base, so that the base too passes on only
// whole groups, and refines that with the overrides. The two setters mark their group present.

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

StateStyle& StateStyle::Bg(const Background& b) {
  style.bg = b;
  style.flags |= StyleHasBg;
  mask |= StyleField::Bg;
  return *this;
}

StateStyle& StateStyle::Fg(Rgba c) {
  style.fg = c;
  style.flags |= StyleHasFg;
  mask |= StyleField::Fg;
  return *this;
}

StateStyle& StateStyle::HoverBg(const Background& b) {
  style.hoverBg = b;
  style.flags |= StyleHasHoverBg;
  mask |= StyleField::HoverBg;
  return *this;
}

StateStyle& StateStyle::HoverFg(Rgba c) {
  style.hoverFg = c;
  style.flags |= StyleHasHoverFg;
  mask |= StyleField::HoverFg;
  return *this;
}

StateStyle& StateStyle::ActiveBg(const Background& b) {
  style.activeBg = b;
  style.flags |= StyleHasActiveBg;
  mask |= StyleField::ActiveBg;
  return *this;
}

StateStyle& StateStyle::Opacity(f32 o) {
  style.opacity = o;
  mask |= StyleField::Opacity;
  return *this;
}

StateStyle& StateStyle::Border(f32 width, Rgba color) {
  style.border = width;
  style.borderColor = color;
  mask |= StyleField::BorderWidth | StyleField::BorderColor;
  return *this;
}

StateStyle& StateStyle::BorderL(f32 width, Rgba color) {
  style.borderL = width;
  style.borderColor = color;
  mask |= StyleField::BorderL | StyleField::BorderColor;
  return *this;
}

StateStyle& StateStyle::BorderR(f32 width, Rgba color) {
  style.borderR = width;
  style.borderColor = color;
  mask |= StyleField::BorderR | StyleField::BorderColor;
  return *this;
}

StateStyle& StateStyle::BorderT(f32 width, Rgba color) {
  style.borderT = width;
  style.borderColor = color;
  mask |= StyleField::BorderT | StyleField::BorderColor;
  return *this;
}

StateStyle& StateStyle::BorderB(f32 width, Rgba color) {
  style.borderB = width;
  style.borderColor = color;
  mask |= StyleField::BorderB | StyleField::BorderColor;
  return *this;
}

StateStyle& StateStyle::Shadows(const BoxShadow* items, int count) {
  style.shadows = items;
  style.shadowCount = count < 0 ? 0 : count;
  mask |= StyleField::Shadows;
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
  StateStyle out;
  StateStyleRefine(&out, base);
  for (int i = 0; overrides && i < count; i++) {
    if (overrides[i]) StateStyleRefine(&out, *overrides[i]);
  }
  return out;
}

}  // namespace vorn
