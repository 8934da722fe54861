#pragma once
// The themed time-of-day field over the kit's headless time field: the input frame (background,
// border, radius, sizes by UiSize, tabular digits) and ThemedTimeSegment, which pads and rounds
// each segment, fills the focused one and gives the AM/PM segment the width of its wider word so
// that the field never changes width when the period flips.
//   TimeField::New ── setters ── IntoEl ── vorn::TimeField (segments) ── ThemedTimeSegment

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/time_field.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

// What the segment renderer reads: half the theme radius and the focused segment's fill.
struct TimeSegmentLook {
  f32 radius = 0;
  Rgba focusBackground = RgbaTransparent();
};

struct TimeField {
  base::Arena* arena = nullptr;  // the frame arena; null: a heap builder, freed by IntoEl
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<TimeFieldState> state{kNoEntity};
  UiSize size;
  Style style;
  u32 styleMask = 0;
  bool disabled = false;
  bool invalid = false;

  // The id "time-field-<index>-<generation>" of the state entity.
  static TimeField* New(Ctx* ctx, Entity<TimeFieldState> state);
  TimeField* WithId(base::Str s);
  TimeField* Invalid(bool on);
  TimeField* Disabled(bool on);
  TimeField* WithSize(UiSize s);
  TimeField* Refine(const Style& s, u32 mask);
  El* IntoEl();
};

// Font size and height of a time field of the size at the context's rem.
f32 TimeFieldFontPx(UiSize size);
f32 TimeFieldHeight(const Ctx* ctx, UiSize size);

// The segment renderer: `look` is a TimeSegmentLook. Returns the segment it was given.
El* ThemedTimeSegment(void* look, El* segment, const TimeFieldSegmentState* state, Ctx* ctx);

}  // namespace vorn::component
