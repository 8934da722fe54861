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
void PickerShowHex(ColorPickerState* s, u32 colour, bool has, bool alpha) {
  if (s->hex.focused) return;
  if (!has) {
    InputSetValue(&s->hex, base::Str(""));
    return;
  }
  base::Str text = ColorPickerHexString(nullptr, colour, alpha);
  InputSetValue(&s->hex, text);
  base::StrFree(text);
}

void PickerCommit(ColorPickerState* s, u32 colour, bool has, bool alpha) {
  s->pendingSync = false;
  s->value = s->shown = colour;
  s->hasValue = s->shownValid = has;
  s->valueAlpha = s->shownAlpha = has && alpha;
  PickerShowHex(s, colour, has, s->valueAlpha);
  if (has) s->sliders.Write(HslaFromRgba(RgbaFromColorValue(colour, s->valueAlpha)));
}

void PickerEmitChange(ColorPickerState* s, Ctx* ctx, Hsla colour) {
  if (!ctx) return;
  if (s->self.Valid()) {
    ColorPickerEvent event;
    event.color = colour;
    EntityEmit(ctx->app, ctx->window, s->self, event);
  }
  u64 arg = u64(s->value) | (s->valueAlpha ? kColorValueAlphaBit : 0);
  ListenerCallAsClick(ctx, ListenerBindValue(s->onChange, arg));
}

void PickerBlurHex(ColorPickerState* s, Ctx* ctx) {
  if (s->hex.focused && ctx) InputBlur(&s->hex, ctx->app, ctx->window);
}

base::Str PickerHexText(const ColorPickerState* s) { return base::Str(s->hex.text.els, s->hex.text.len); }

// The picker whose popup was opened last, and its window: one popup of a window is open at a time,
// so opening another closes it. Main thread only, as every handler here; a picker dropped since
// is simply not found.
struct OpenPicker {
  const Window* window = nullptr;
  EntityId picker = kNoEntity;
};
OpenPicker gOpenPicker;

void PickerOpened(ColorPickerState* s, Ctx* ctx) {
  const Window* w = ctx ? ctx->window : nullptr;
  if (gOpenPicker.window == w && !(gOpenPicker.picker == s->self) && ctx && ctx->app) {
    ColorPickerState* other = EntityGet(ctx->app, Entity<ColorPickerState>{gOpenPicker.picker});
    if (other && other->open) {
      PickerBlurHex(other, ctx);
      other->open = false;
      NotifyEntity(ctx->app, gOpenPicker.picker, ctx->window);
    }
  }
  gOpenPicker = OpenPicker{w, s->self};
}

}  // namespace

// --- Colour values ---

Rgba RgbaFromColorValue(u32 colour) { return RgbaFromColorValue(colour, false); }

Rgba RgbaFromColorValue(u32 colour, bool alpha) {
  u8 a = u8(colour >> 24);
  return Rgba{u8(colour >> 16), u8(colour >> 8), u8(colour), a || alpha ? a : u8(255)};
}

bool ColorValueAlphaOf(Rgba c) { return c.a == 0; }

u32 ColorValueFromRgba(Rgba c) {
  u32 rgb = (u32(c.r) << 16) | (u32(c.g) << 8) | c.b;
  return c.a < 255 ? rgb | (u32(c.a) << 24) : rgb;
}

base::Str ColorPickerHexString(base::Arena* arena, u32 colour) { return ColorPickerHexString(arena, colour, false); }

base::Str ColorPickerHexString(base::Arena* arena, u32 colour, bool alpha) {
  return RgbaToHex(arena, RgbaFromColorValue(colour, alpha), true);
}

bool ColorPickerParseHex(base::Str text, u32* out) { return ColorPickerParseHex(text, out, nullptr); }

bool ColorPickerParseHex(base::Str text, u32* out, bool* alpha) {
  if (!text.s || !out) return false;
  int a = 0, b = text.len;
  while (a < b && HexBlank(text.s[a])) a++;
  while (b > a && HexBlank(text.s[b - 1])) b--;
  if (a < b && text.s[a] == '#') a++;
  u32 rgba = 0;
  if (!base::ParseHexRgba(base::Str(text.s + a, b - a), &rgba)) return false;
  Rgba c{u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba)};
  *out = ColorValueFromRgba(c);
  if (alpha) *alpha = ColorValueAlphaOf(c);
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

bool ColorPickerShownRgba(const ColorPickerState* s, Rgba* out) {
  u32 colour = 0;
  if (!out || !ColorPickerShown(s, &colour)) return false;
  *out = RgbaFromColorValue(colour, s->shownValid ? s->shownAlpha : s->valueAlpha);
  return true;
}

bool ColorPickerValueRgba(const ColorPickerState* s, Rgba* out) {
  if (!s || !out || !s->hasValue) return false;
  *out = RgbaFromColorValue(s->value, s->valueAlpha);
  return true;
}

void ColorPickerPreview(ColorPickerState* s, u32 colour) {
  if (!s) return;
  s->shown = colour;
  s->shownValid = true;
  s->shownAlpha = false;  // previews come from swatches, which are opaque
  PickerShowHex(s, colour, true, false);
}

bool ColorPickerClearPreview(ColorPickerState* s) {
  if (!s || (s->shown == s->value && s->shownValid == s->hasValue && s->shownAlpha == s->valueAlpha)) return false;
  s->shown = s->value;
  s->shownValid = s->hasValue;
  s->shownAlpha = s->valueAlpha;
  PickerShowHex(s, s->value, s->hasValue, s->valueAlpha);
  return true;
}

void ColorPickerSetValue(ColorPickerState* s, u32 colour) {
  if (s) PickerCommit(s, colour, true, false);
}

void ColorPickerSetValue(ColorPickerState* s, u32 colour, bool alpha) {
  if (s) PickerCommit(s, colour, true, alpha);
}

void ColorPickerUpdateColor(ColorPickerState* s, u32 colour) { ColorPickerSetValue(s, colour); }

void ColorPickerSelect(ColorPickerState* s, u32 colour) {
  if (!s) return;
  s->open = false;
  PickerCommit(s, colour, true, false);
}

namespace {

void PickerSelectAlpha(ColorPickerState* s, u32 colour, bool alpha) {
  s->open = false;
  PickerCommit(s, colour, true, alpha);
}

}  // namespace

void ColorPickerClearValue(ColorPickerState* s) {
  if (!s) return;
  s->pendingSync = false;
  s->value = s->shown = 0;
  s->hasValue = s->shownValid = false;
  s->valueAlpha = s->shownAlpha = false;
  PickerShowHex(s, 0, false, false);
}

void ColorPickerSetOpen(ColorPickerState* s, bool open) {
  if (s) s->open = open;
}

void ColorPickerSetActiveTab(ColorPickerState* s, int tab) {
  if (s) s->activeTab = tab;
}

void ColorPickerSyncPending(ColorPickerState* s) {
  if (s && s->pendingSync) PickerCommit(s, s->value, s->hasValue, s->valueAlpha);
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
  if (s->open) PickerOpened(s, ctx);
  NotifyPicker(ctx);
}

void ColorPickerState::OnOpenChange(ColorPickerState* s, Ctx* ctx, const ClickEvent*, u64 open) {
  if (!s || s->open == (open != 0)) return;
  s->open = open != 0;
  if (!s->open) PickerBlurHex(s, ctx);
  if (s->open) PickerOpened(s, ctx);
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
  PickerEmitChange(s, ctx, HslaFromRgba(RgbaFromColorValue(s->value, s->valueAlpha)));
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
  Rgba rgba = HslaToRgbaRounded(hsla);
  u32 colour = ColorValueFromRgba(rgba);
  s->pendingSync = false;
  s->value = s->shown = colour;
  s->hasValue = s->shownValid = true;
  s->valueAlpha = s->shownAlpha = ColorValueAlphaOf(rgba);
  PickerShowHex(s, colour, true, s->valueAlpha);  // the sliders keep their own values, not the rounded colour's
  PickerEmitChange(s, ctx, hsla);
  NotifyPicker(ctx);
}

void ColorPickerState::OnHexChange(ColorPickerState* s, Ctx* ctx, const InputEvent* e) {
  if (!s || !e) return;
  u32 colour = 0;
  bool alpha = false;
  bool parsed = ColorPickerParseHex(PickerHexText(s), &colour, &alpha);
  if (e->kind != InputEventSubmit) {
    if (!parsed) return;
    s->shown = colour;
    s->shownValid = true;
    s->shownAlpha = alpha;
    s->sliders.Write(HslaFromRgba(RgbaFromColorValue(colour, alpha)));
    NotifyPicker(ctx);
    return;
  }
  if (parsed) {
    PickerSelectAlpha(s, colour, alpha);
    PickerEmitChange(s, ctx, HslaFromRgba(RgbaFromColorValue(colour, alpha)));
  }
  NotifyPicker(ctx);
}

void ColorPickerState::OnHexFocus(ColorPickerState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !ctx || s->hex.focused) return;
  InputFocus(&s->hex, ctx->app, ctx->window);
  NotifyPicker(ctx);
}

}  // namespace vorn
