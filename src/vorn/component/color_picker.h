#pragma once
// The themed colour picker and colour select over the kit's colour picker state: a trigger (a
// swatch, an icon, an optional label; or, as a select, a form-field box with the swatch, the hex
// text and a chevron) and, while open, a popup with a palette tab and an HSLA editor tab, a
// preview swatch and the hex field. Every change goes through the state's handlers.
//   ColorPicker::IntoEl ── state (window-keyed or explicit) ── trigger ── popup content
//       palette: featured row ── separator ── 9 x 11 grid of Swatch
//       HSLA:    SliderRow x 4 (StripeTrack / GradientTrack behind a transparent slider)

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/color_picker.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

// The palette names of grid rows 1 to 8, and the shades of row 0 (lightest first, 0xRRGGBB).
extern const char* const kPaletteHues[8];
extern const u32 kStoneScale[11];

struct ColorPicker {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str label{};
  base::Str accessibilityLabel{};
  u8 icon = IconNone;
  UiSize size;
  const u32* featuredColors = nullptr;  // 0xRRGGBB; null: the theme's twelve
  i32 featuredCount = 0;
  Listener onChange;
  Entity<ColorPickerState> state{kNoEntity};
  bool selectMode = false;
  base::Str placeholder{};
  Style style;
  u32 styleMask = 0;

  // Over the window-keyed state of the id.
  static ColorPicker* New(Ctx* ctx, base::Str id);
  // Over the state, with the id "color-picker-<index>-<generation>".
  static ColorPicker* New(Ctx* ctx, Entity<ColorPickerState> state);
  FocusHandle FocusHandleOf(Ctx* ctx) const;

  ColorPicker* Label(base::Str s);
  ColorPicker* AccessibilityLabel(base::Str s);
  ColorPicker* Icon(IconName name);
  ColorPicker* WithSize(UiSize s);
  ColorPicker* FeaturedColors(const u32* colours, int count);
  ColorPicker* OnChange(Listener l);
  ColorPicker* Refine(const Style& s, u32 mask);
  El* IntoEl();
};

struct ColorSelect {
  base::Arena* arena = nullptr;  // the frame arena; null: a heap builder, freed by IntoEl
  ColorPicker* picker = nullptr;

  // A picker over the state with the id "color-select-<index>-<generation>", in select mode.
  static ColorSelect* New(Ctx* ctx, Entity<ColorPickerState> state);
  FocusHandle FocusHandleOf(Ctx* ctx) const;
  ColorSelect* AccessibilityLabel(base::Str s);
  ColorSelect* WithSize(UiSize s);
  ColorSelect* FeaturedColors(const u32* colours, int count);
  ColorSelect* Placeholder(base::Str s);
  ColorSelect* Refine(const Style& s, u32 mask);
  El* IntoEl();
};

// The window-keyed state of an id, made on first use with its self id and focus handle.
Entity<ColorPickerState> ColorPickerStateFor(Ctx* ctx, base::Str id);
// The eleven shades of a palette name (lightest first, 0xRRGGBB), found ignoring ASCII case;
// the stone shades for a name the palette table lacks.
void ColorPaletteScale(base::Str name, u32 out[11]);
// One palette or featured swatch bound to the state's swatch handlers.
El* Swatch(Ctx* ctx, Entity<ColorPickerState> state, const ColorPickerState* s, base::Str id, u32 colour);
// The hue, saturation, lightness or alpha row (channel 0 to 3) with its track behind the slider.
El* SliderRow(Ctx* ctx, Entity<ColorPickerState> state, ColorPickerState* s, int channel);
// 96 stripes coloured by fn at i / 95; a two-stop gradient at 90 degrees.
El* StripeTrack(Ctx* ctx, Rgba (*fn)(float t, float hue), float hue);
El* GradientTrack(Ctx* ctx, Rgba from, Rgba to);
Rgba HueAt(float t, float unused);
Rgba LightnessAt(float t, float hue);

}  // namespace vorn::component
