// The colour picker's state: colour values, hex texts, the HSLA sliders, previews, commits and
// the handlers of swatches, sliders and the hex field. A commit writes the value, the shown colour,
// the hex field (unless it has focus) and the sliders together, so no view ever shows two colours.

#include "vorn/headless_components/color_picker.h"

#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/focus.h"

namespace vorn {

namespace {

constexpr int kHslaSliderCount = 4;

float PickerClamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

bool HexBlank(char c) { return c == ' ' || c == '\t'; }

void NotifyPicker(Ctx* ctx) {
  if (ctx) Notify(ctx);
}

// The hex field follows the colour unless the user is typing in it.
void PickerShowHex(ColorPickerState* s, u32 colour, bool has) {
  if (s->hex.focused) return;
  if (!has) {
    InputSetValue(&s->hex, base::Str(""));
    return;
  }
  base::Str text = ColorPickerHexString(nullptr, colour);
  InputSetValue(&s->hex, text);
  base::StrFree(text);
}

void PickerCommit(ColorPickerState* s, u32 colour, bool has) {
  s->pendingSync = false;
  s->value = s->shown = colour;
  s->hasValue = s->shownValid = has;
  PickerShowHex(s, colour, has);
  if (has) s->sliders.Write(HslaFromRgba(RgbaFromColorValue(colour)));
}

void PickerEmitChange(ColorPickerState* s, Ctx* ctx, Hsla colour) {
  if (!ctx) return;
  if (s->self.Valid()) {
    ColorPickerEvent event;
    event.color = colour;
    EntityEmit(ctx->app, ctx->window, s->self, event);
  }
  ListenerCallAsClick(ctx, ListenerBindValue(s->onChange, s->value));
}

void PickerBlurHex(ColorPickerState* s, Ctx* ctx) {
  if (s->hex.focused && ctx) InputBlur(&s->hex, ctx->app, ctx->window);
}

base::Str PickerHexText(const ColorPickerState* s) { return base::Str(s->hex.text.els, s->hex.text.len); }

}  // namespace

// --- Colour values ---

Rgba RgbaFromColorValue(u32 colour) {
  u8 alpha = u8(colour >> 24);
  return Rgba{u8(colour >> 16), u8(colour >> 8), u8(colour), alpha ? alpha : u8(255)};
}

u32 ColorValueFromRgba(Rgba c) {
  u32 rgb = (u32(c.r) << 16) | (u32(c.g) << 8) | c.b;
  return c.a < 255 ? rgb | (u32(c.a) << 24) : rgb;
}

base::Str ColorPickerHexString(base::Arena* arena, u32 colour) {
  return RgbaToHex(arena, RgbaFromColorValue(colour), true);
}

bool ColorPickerParseHex(base::Str text, u32* out) {
  if (!text.s || !out) return false;
  int a = 0, b = text.len;
  while (a < b && HexBlank(text.s[a])) a++;
  while (b > a && HexBlank(text.s[b - 1])) b--;
  if (a < b && text.s[a] == '#') a++;
  u32 rgba = 0;
  if (!base::ParseHexRgba(base::Str(text.s + a, b - a), &rgba)) return false;
  *out = ColorValueFromRgba(Rgba{u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba)});
  return true;
}

// --- Sliders ---

HslaSliders::HslaSliders() {
  for (SliderState& s : sliders) s = SliderStateNew(0, 1, SliderValue{}, 0.01f, SliderLinear);
}

SliderState* HslaSliders::At(int i) { return i >= 0 && i < kHslaSliderCount ? &sliders[i] : nullptr; }

const SliderState* HslaSliders::At(int i) const { return i >= 0 && i < kHslaSliderCount ? &sliders[i] : nullptr; }

Hsla HslaSliders::Read() const {
  return Hsla{PickerClamp01(sliders[0].value), PickerClamp01(sliders[1].value), PickerClamp01(sliders[2].value),
              PickerClamp01(sliders[3].value)};
}

void HslaSliders::Write(Hsla c) {
  const float parts[kHslaSliderCount] = {c.h, c.s, c.l, c.a};
  for (int i = 0; i < kHslaSliderCount; i++) SliderSetValue(&sliders[i], SliderValue::Single(parts[i]));
}

// --- State ---

Entity<ColorPickerState> ColorPickerStateNew(Ctx* ctx) {
  if (!ctx || !ctx->app) return Entity<ColorPickerState>{kNoEntity};
  Entity<ColorPickerState> e = EntityNewState<ColorPickerState>(ctx->app);
  if (ColorPickerState* s = EntityGet(ctx->app, e)) {
    s->self = e.id;
    ColorPickerStateInit(s, ctx);
  }
  return e;
}

void ColorPickerStateInit(ColorPickerState* s, Ctx* ctx) {
  if (s && ctx && s->focus == 0) s->focus = FocusHandleNew(ctx);
}

bool ColorPickerShown(const ColorPickerState* s, u32* out) {
  if (!s || !out || !(s->shownValid || s->hasValue)) return false;
  *out = s->shownValid ? s->shown : s->value;
  return true;
}

void ColorPickerPreview(ColorPickerState* s, u32 colour) {
  if (!s) return;
  s->shown = colour;
  s->shownValid = true;
  PickerShowHex(s, colour, true);
}

bool ColorPickerClearPreview(ColorPickerState* s) {
  if (!s || (s->shown == s->value && s->shownValid == s->hasValue)) return false;
  s->shown = s->value;
  s->shownValid = s->hasValue;
  PickerShowHex(s, s->value, s->hasValue);
  return true;
}

void ColorPickerSetValue(ColorPickerState* s, u32 colour) {
  if (s) PickerCommit(s, colour, true);
}

void ColorPickerUpdateColor(ColorPickerState* s, u32 colour) { ColorPickerSetValue(s, colour); }

void ColorPickerSelect(ColorPickerState* s, u32 colour) {
  if (!s) return;
  s->open = false;
  PickerCommit(s, colour, true);
}

void ColorPickerClearValue(ColorPickerState* s) {
  if (!s) return;
  s->pendingSync = false;
  s->value = s->shown = 0;
  s->hasValue = s->shownValid = false;
  PickerShowHex(s, 0, false);
}

void ColorPickerSetOpen(ColorPickerState* s, bool open) {
  if (s) s->open = open;
}

void ColorPickerSetActiveTab(ColorPickerState* s, int tab) {
  if (s) s->activeTab = tab;
}

void ColorPickerSyncPending(ColorPickerState* s) {
  if (s && s->pendingSync) PickerCommit(s, s->value, s->hasValue);
}

u32 ColorPickerSliderColor(const ColorPickerState* s) {
  if (!s) return 0;
  return ColorValueFromRgba(HslaToRgbaRounded(s->sliders.Read()));
}

// --- Handlers ---

void ColorPickerState::OnToggleOpen(ColorPickerState* s, Ctx* ctx, const ClickEvent*) {
  if (!s) return;
  if (s->open) PickerBlurHex(s, ctx);
  s->open = !s->open;
  NotifyPicker(ctx);
}

void ColorPickerState::OnOpenChange(ColorPickerState* s, Ctx* ctx, const ClickEvent*, u64 open) {
  if (!s || s->open == (open != 0)) return;
  s->open = open != 0;
  if (!s->open) PickerBlurHex(s, ctx);
  NotifyPicker(ctx);
}

void ColorPickerState::OnTab(ColorPickerState* s, Ctx* ctx, const ClickEvent*, u64 tab) {
  if (!s || s->activeTab == i32(tab)) return;
  s->activeTab = i32(tab);
  NotifyPicker(ctx);
}

void ColorPickerState::OnSwatchClick(ColorPickerState* s, Ctx* ctx, const ClickEvent*, u64 colour) {
  if (!s) return;
  ColorPickerSelect(s, u32(colour));
  PickerEmitChange(s, ctx, HslaFromRgba(RgbaFromColorValue(s->value)));
  NotifyPicker(ctx);
}

void ColorPickerState::OnSwatchHover(ColorPickerState* s, Ctx* ctx, const HoverEvent* e, u64 colour) {
  if (!s || !e) return;
  if (e->hovered) {
    ColorPickerPreview(s, u32(colour));
    NotifyPicker(ctx);
  } else if (ColorPickerClearPreview(s)) {
    NotifyPicker(ctx);
  }
}

void ColorPickerState::OnSlider(ColorPickerState* s, Ctx* ctx, const SliderEvent*) {
  if (!s) return;
  Hsla hsla = s->sliders.Read();
  u32 colour = ColorValueFromRgba(HslaToRgbaRounded(hsla));
  s->pendingSync = false;
  s->value = s->shown = colour;
  s->hasValue = s->shownValid = true;
  PickerShowHex(s, colour, true);  // the sliders keep their own values, not the rounded colour's
  PickerEmitChange(s, ctx, hsla);
  NotifyPicker(ctx);
}

void ColorPickerState::OnHexChange(ColorPickerState* s, Ctx* ctx, const InputEvent* e) {
  if (!s || !e) return;
  u32 colour = 0;
  bool parsed = ColorPickerParseHex(PickerHexText(s), &colour);
  if (e->kind != InputEventSubmit) {
    if (!parsed) return;
    s->shown = colour;
    s->shownValid = true;
    s->sliders.Write(HslaFromRgba(RgbaFromColorValue(colour)));
    NotifyPicker(ctx);
    return;
  }
  if (parsed) {
    ColorPickerSelect(s, colour);
    PickerEmitChange(s, ctx, HslaFromRgba(RgbaFromColorValue(colour)));
  }
  NotifyPicker(ctx);
}

void ColorPickerState::OnHexFocus(ColorPickerState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !ctx || s->hex.focused) return;
  InputFocus(&s->hex, ctx->app, ctx->window);
  NotifyPicker(ctx);
}

}  // namespace vorn
