// The themed switch. The thumb's offset is a spring toward its end of the track (the theme's soft
// spring: 280 ms, damping 0.85), keyed per id; a disabled switch jumps, as every switch does
// under reduced motion. The offset is measured from the start edge, so a right-to-left layout
// mirrors the thumb.

#include "vorn/component/switch.h"

#include <cstdio>

#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/spring.h"
#include "vorn/headless_components/switch_toggle.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr u32 kThumbSpringSalt = 355054980;  // keeps thumb springs apart from other keyed motion
constexpr f32 kThumbInset = 2;               // between the track's edge and the thumb
// The track's border keeps its box the size of a bordered control's while drawing nothing.
constexpr Rgba kTrackBorder{0, 0, 0, 0};

// Finds or creates the handle kept under the scope and id, so the same id in another scope has its
// own. Returns 0 without a window or state, and IntoEl then leaves out the focus ring.
FocusHandle SwitchHandle(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->window) return 0;
  u32 key = ElementStateKey(ctx->scope, id, base::Str("vorn::component::SwitchFocusState"));
  SwitchFocusState* s = KeyedState<SwitchFocusState>(ctx, key);
  if (!s) return 0;
  if (s->handle == 0) s->handle = FocusHandleNew(ctx);
  return s->handle;
}

// Kind 1 gives 12, kinds from 4 up give 16, the rest 14.
f32 LabelSize(UiSize size) { return size.kind == 1 ? 12 : (size.kind >= 4 ? 16 : 14); }

}  // namespace

// In each row the track is 4 points higher than the thumb, which is twice kThumbInset. Keep that
// when changing a size, or the thumb no longer sits centred in the track's height.
SwitchMetrics SwitchMetricsFor(UiSize size) {
  switch (size.kind) {
    case 1:
    case 2:
      return SwitchMetrics{12, 16, 28};
    case 4:
      return SwitchMetrics{20, 24, 44};
    default:
      return SwitchMetrics{16, 20, 36};
  }
}

Switch* Switch::New(Ctx* ctx, base::Str id) {
  Switch* s = BuilderNew<Switch>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  s->id = id;
  return s;
}

// Each setter stores its value and returns the builder for chaining; nothing is built until
// IntoEl.
#define VORN_SWITCH_SET(Name, Type, field) \
  Switch* Switch::Name(Type v) {           \
    field = v;                             \
    return this;                           \
  }
VORN_SWITCH_SET(Label, base::Str, label)
VORN_SWITCH_SET(AccessibilityLabel, base::Str, accessibilityLabel)
VORN_SWITCH_SET(Checked, bool, checked)
VORN_SWITCH_SET(Disabled, bool, disabled)
VORN_SWITCH_SET(WithSize, UiSize, size)
VORN_SWITCH_SET(Tooltip, base::Str, tooltip)
VORN_SWITCH_SET(TooltipShowDelay, int, tooltipDelay)
VORN_SWITCH_SET(FocusRing, bool, focusRing)
VORN_SWITCH_SET(TabIndex, int, tabIndex)
VORN_SWITCH_SET(TabStop, bool, tabStop)
VORN_SWITCH_SET(OnChange, Listener, onChange)
#undef VORN_SWITCH_SET

Switch* Switch::Color(Rgba c) {
  // The flag records that a colour was chosen, since the field's default black is also a valid
  // choice. Without it IntoEl uses the theme's primary background.
  color = c;
  colorSet = true;
  return this;
}

// Builds the track and its thumb first, then the root that holds them and takes the input. Every
// return passes through BuilderDone, so the builder is used up even when null comes back.
El* Switch::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  App* app = CtxApp(ctx);
  Background on = colorSet ? BackgroundSolidOf(color) : BackgroundSolidOf(t.primary_background);
  Background off = BackgroundSolidOf(t.secondary_background);
  SwitchTrackStyles trackStyles;
  trackStyles.checked.style.bg = on;
  trackStyles.checked.mask = StyleField::Bg;
  // Half opacity over the on or off colour keeps the two states apart while disabled.
  trackStyles.disabled.style.bg = BackgroundOpacity(checked ? on : off, 0.5f);
  trackStyles.disabled.mask = StyleField::Bg;
  FocusHandle handle = SwitchHandle(ctx, id);
  SwitchMetrics m = SwitchMetricsFor(size);
  char trackId[128];
  // At most 100 bytes of the id are kept, so with the 6 of the suffix the text fits the buffer and
  // n is its true length. The copy below is needed because the buffer is local.
  int n = std::snprintf(trackId, sizeof trackId, "%.*s-track", id.len > 100 ? 100 : int(id.len), id.s ? id.s : "");
  El* track =
      SwitchTrack::New(ctx, base::StrDup(arena, base::Str(trackId, n)), checked, disabled, &trackStyles, nullptr);
  if (!track) {
    BuilderDone(this);
    return nullptr;
  }
  track->W(m.trackW)->H(m.trackH)->Shrink0()->Border(1, kTrackBorder)->Pad(1)->Radius(m.trackH / 2);
  track->Flex()->ItemsCenter();
  // The track shares the root's handle so that it can show the ring, but is no tab stop itself;
  // otherwise Tab could stop twice on one switch.
  if (focusRing && handle != 0) track->FocusId(handle)->TabStop(false)->FocusRing(true);
  if (!checked) track->Bg(off);
  if (tooltip.len > 0) {
    track->Tip(tooltip);
    // A negative delay, the default, leaves the tooltip's own delay in place.
    if (tooltipDelay >= 0) track->TipShowDelay(tooltipDelay);
  }
  // At medium size 36 - 16 - 4 = 16, so the thumb's start edge moves from 2 to 18 and its far edge
  // ends at 34, 2 points short of the track's end.
  f32 travel = m.trackW - m.thumb - 2 * kThumbInset;
  f32 target = checked ? travel : 0;
  f32 offset =
      disabled ? target : SpringValue(ctx, MotionId(id) * 31u + kThumbSpringSalt, target, t.motion.spring_soft);
  if (El* thumb = SwitchThumb::New(ctx, checked, disabled, nullptr, nullptr)) {
    thumb->Absolute()->Top(kThumbInset)->W(m.thumb)->H(m.thumb)->Radius(m.thumb / 2);
    thumb->Bg(BackgroundSolidOf(t.switch_thumb_background));
    // The same offset counts from the right edge here, so the spring needs no knowledge of the
    // direction.
    if (LayoutIsRtl(app)) thumb->Right(offset + kThumbInset);
    else thumb->Left(offset + kThumbInset);
    track->Child(thumb);
  }
  StateStyle base;
  SwitchStyles rootStyles;
  rootStyles.disabled.style.fg = t.muted_foreground;
  rootStyles.disabled.mask = StyleField::Fg;
  // The tooltip is not a fallback: with neither text set, the switch has an empty name.
  base::Str name = accessibilityLabel.len > 0 ? accessibilityLabel : label;
  // The listener, tab settings and focus handle go to the root, so the label belongs to the same
  // control as the track.
  El* root =
      vorn::Switch::New(ctx, id, checked, disabled, onChange, &rootStyles, &base, name, tabIndex, tabStop, handle);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  root->FlexRowDir(app)->ItemsCenter()->Gap(0.5f * UiRem(ctx))->Child(track);
  if (label.len > 0) {
    f32 textSize = LabelSize(size);
    if (El* text = TextEl(arena, label)) {
      text->Wrap()->Font(textSize)->Fg(disabled ? t.muted_foreground : t.foreground);
      // Line height is a multiple of the text size, chosen to match the track: at medium size and
      // a rem of 16, 20 * 16 / 16 / 14 is about 1.43, which makes a 20 point line.
      root->Child(text->LineHeight(m.trackH * 16 / UiRem(ctx) / textSize));
    }
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
