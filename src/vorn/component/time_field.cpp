// The themed time field. Colours and the focus test follow the field's state entity; a field
// whose state is gone builds like any other and never shows focus. The AM/PM segment stacks its
// word over a zero-height, clipped copy of the other word in a transparent colour: the column
// takes the wider word's width while only one line shows.

#include "vorn/component/time_field.h"

#include <cstdio>

#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kTfDisabledOpacity = 0.5f;
constexpr f32 kTfBorderKept = 0.8f;  // the disabled fill keeps the border colour at 80 % opacity

}  // namespace

f32 TimeFieldFontPx(UiSize size) {
  switch (size.kind) {
    case 1:
      return 12;
    case 2:
    case 3:
      return 14;
    case 4:
      return 16;
    case 0:
      return size.value * 0.875f;
    default:
      return 16;
  }
}

f32 TimeFieldHeight(const Ctx* ctx, UiSize size) {
  f32 rem = UiRem(ctx);
  switch (size.kind) {
    case 1:
      return rem * 1.25f;
    case 2:
      return rem * 1.5f;
    case 3:
      return rem * 2;
    case 4:
      return rem * 2.75f;
    default:
      return rem * 1.5f;
  }
}

TimeField* TimeField::New(Ctx* ctx, Entity<TimeFieldState> s) {
  TimeField* f = BuilderNew<TimeField>(ctx);
  if (!f) return nullptr;
  f->arena = CtxArena(ctx);
  f->ctx = ctx;
  f->state = s;
  char buf[48];
  int n = snprintf(buf, sizeof buf, "time-field-%d-%u", s.id.index, unsigned(s.id.gen));
  f->id = ElTextDup(f->arena, base::Str(buf, n));
  return f;
}

TimeField* TimeField::WithId(base::Str s) {
  id = s;
  return this;
}
TimeField* TimeField::Invalid(bool on) {
  invalid = on;
  return this;
}
TimeField* TimeField::Disabled(bool on) {
  disabled = on;
  return this;
}
TimeField* TimeField::WithSize(UiSize s) {
  size = s;
  return this;
}
TimeField* TimeField::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  styleMask |= mask;
  return this;
}

El* TimeField::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  TimeFieldState* s = ctx ? EntityGet(ctx->app, state) : nullptr;
  bool focused = s && s->focusHandle != 0 && ctx->window && ctx->window->focusedId == s->focusHandle;
  Rgba bg = disabled ? RgbaMixOklab(t.input_border, t.transparent, kTfBorderKept) : t.input_background;
  Rgba fg = disabled ? t.muted_foreground : t.foreground;

  TimeSegmentLook* look = base::ArenaNew<TimeSegmentLook>(arena);
  if (look) {
    look->radius = t.radius / 2;
    look->focusBackground = t.selection_background;
  }
  vorn::TimeField* kit = vorn::TimeField::New(ctx, id, state);
  El* el = nullptr;
  if (kit) {
    kit->Separator(base::Str(":"))->Disabled(disabled)->RenderSegment(&ThemedTimeSegment, look);
    el = kit->IntoEl();
  }
  if (!arena) {
    delete kit;  // without a frame arena both records were made on the heap
    delete look;
  }
  if (!el) el = Div(arena);
  f32 rem = UiRem(ctx);
  el->FlexRow()->ItemsCenter()->Grow(0)->Shrink(0)->Basis(kSizeAuto)->FontFeatures(1);
  el->Bg(BackgroundSolidOf(bg))->Fg(fg)->Border(1, invalid ? t.danger_background : t.input_border);
  el->Radius(t.radius)->PadL(rem / 4)->PadR(rem / 4);
  el->Font(TimeFieldFontPx(size) * 16 / rem)->H(TimeFieldHeight(ctx, size));
  if (disabled) el->Opacity(kTfDisabledOpacity);
  el->FocusRing(focused && !disabled);
  if (styleMask != 0) ElApplyStyleFields(el, style, styleMask);
  BuilderDone(this);
  return el;
}

El* ThemedTimeSegment(void* data, El* segment, const TimeFieldSegmentState* state, Ctx* ctx) {
  if (!segment || !state) return segment;
  const TimeSegmentLook* look = static_cast<const TimeSegmentLook*>(data);
  base::Arena* arena = CtxArena(ctx);
  f32 rem = UiRem(ctx);
  segment->PadL(rem / 8)->PadR(rem / 8);
  if (state->segment == TimeSegment::Period) {
    bool pm = state->value == 1;
    segment->style.marginAuto = u8(segment->style.marginAuto & ~1u);
    segment->MarginL(rem / 4);
    TimeFieldSegmentClearChildren(segment);
    El* column = Div(arena)->FlexCol();
    column->Child(TextEl(arena, base::Str(pm ? "PM" : "AM")));
    El* hidden = Div(arena)->H(0)->ClipX()->ClipY();
    hidden->Child(TextEl(arena, base::Str(pm ? "AM" : "PM"))->Fg(RgbaTransparent()));
    segment->Child(column->Child(hidden));
  }
  if (look) {
    segment->Radius(look->radius);
    if (state->focused) segment->Bg(BackgroundSolidOf(look->focusBackground));
  }
  return segment;
}

}  // namespace vorn::component
