#pragma once
// The colour picker without styling: a state that keeps the committed colour, the colour the
// preview shows (a hovered swatch or a colour being typed), four HSLA sliders, a hex text input,
// the open flag and the active tab; the handlers of swatches, sliders and the hex field; the
// change event; the trigger element with its keys; and the swatch element. The styled colour
// picker lays these out.
//   swatch hover ── preview (not committed) ── leave ── back to the value
//   swatch click / slider move / enter in the hex field ── commit ── event + on-change listener
// The hex field is never rewritten while it has focus, so typing is not disturbed.
//
// Colour values are 0xRRGGBB for opaque colours and 0xAARRGGBB for translucent ones: a top byte
// of 0 reads as opaque. A fully transparent colour keeps the top byte 0 and sets the explicit
// alpha flag that travels beside every value (so plain 0xRRGGBB values stored anywhere still
// read opaque, and choosing alpha 0 never commits an opaque colour).

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/slider.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/input_state.h"

namespace vorn {

Rgba RgbaFromColorValue(u32 colour);
// With `alpha` set the top byte is the alpha as written, so 0 is fully transparent.
Rgba RgbaFromColorValue(u32 colour, bool alpha);
u32 ColorValueFromRgba(Rgba c);
// The explicit alpha flag a value made by ColorValueFromRgba needs: set for a transparent colour.
bool ColorValueAlphaOf(Rgba c);
// The change listener's argument: the value, with bit 32 set when its alpha flag is.
constexpr u64 kColorValueAlphaBit = u64(1) << 32;

// Hue, saturation, lightness and alpha, each a fraction 0 ... 1 (the hue of a full turn).
struct HslaSliders {
  SliderState sliders[4];

  HslaSliders();
  // 0 hue, 1 saturation, 2 lightness, 3 alpha; null for any other index.
  SliderState* At(int i);
  const SliderState* At(int i) const;
  // The four values clamped to 0 ... 1.
  Hsla Read() const;
  void Write(Hsla c);
};

// Emitted by the state entity on every committed change.
struct ColorPickerEvent {
  u8 kind = 0;
  u8 flag = 1;
  Hsla color;
};

struct ColorPickerState {
  EntityId self;
  FocusHandle focus = 0;
  u32 value = 0;
  bool hasValue = false;
  bool valueAlpha = false;  // the value's top byte is an explicit alpha
  u32 shown = 0;
  bool shownValid = false;
  bool shownAlpha = false;
  bool open = false;
  i32 activeTab = 0;
  HslaSliders sliders;
  InputState hex;
  bool pendingSync = true;  // the value has not reached the hex input and the sliders yet
  Listener onChange;        // receives the value, with kColorValueAlphaBit when its alpha flag is set

  ColorPickerState() = default;
  ColorPickerState(const ColorPickerState&) = delete;
  ColorPickerState& operator=(const ColorPickerState&) = delete;

  static void OnToggleOpen(ColorPickerState* s, Ctx* ctx, const ClickEvent* e);
  static void OnOpenChange(ColorPickerState* s, Ctx* ctx, const ClickEvent* e, u64 open);
  static void OnTab(ColorPickerState* s, Ctx* ctx, const ClickEvent* e, u64 tab);
  static void OnSwatchClick(ColorPickerState* s, Ctx* ctx, const ClickEvent* e, u64 colour);
  static void OnSwatchHover(ColorPickerState* s, Ctx* ctx, const HoverEvent* e, u64 colour);
  static void OnSlider(ColorPickerState* s, Ctx* ctx, const SliderEvent* e);
  static void OnHexChange(ColorPickerState* s, Ctx* ctx, const InputEvent* e);
  static void OnHexFocus(ColorPickerState* s, Ctx* ctx, const ClickEvent* e);
};

// A new state with its self id and a focus handle (invalid without a Ctx or application).
Entity<ColorPickerState> ColorPickerStateNew(Ctx* ctx);
void ColorPickerStateInit(ColorPickerState* s, Ctx* ctx);
// The shown colour, else the value; false (nothing written) when there is neither.
bool ColorPickerShown(const ColorPickerState* s, u32* out);
// The same as a colour, with the alpha flag applied.
bool ColorPickerShownRgba(const ColorPickerState* s, Rgba* out);
// The committed value as a colour; false without one.
bool ColorPickerValueRgba(const ColorPickerState* s, Rgba* out);
base::Str ColorPickerHexString(base::Arena* arena, u32 colour);
base::Str ColorPickerHexString(base::Arena* arena, u32 colour, bool alpha);
// Spaces and tabs trimmed, one leading '#' dropped, then 3, 4, 6 or 8 hex digits. `alpha` (when
// given) receives the value's explicit alpha flag.
bool ColorPickerParseHex(base::Str text, u32* out);
bool ColorPickerParseHex(base::Str text, u32* out, bool* alpha);
void ColorPickerPreview(ColorPickerState* s, u32 colour);
// Back to the value; false when the preview already showed it.
bool ColorPickerClearPreview(ColorPickerState* s);
// Commit without an event.
void ColorPickerSetValue(ColorPickerState* s, u32 colour);
void ColorPickerSetValue(ColorPickerState* s, u32 colour, bool alpha);
void ColorPickerUpdateColor(ColorPickerState* s, u32 colour);
// Closes the picker and commits the colour.
void ColorPickerSelect(ColorPickerState* s, u32 colour);
void ColorPickerClearValue(ColorPickerState* s);
void ColorPickerSetOpen(ColorPickerState* s, bool open);
void ColorPickerSetActiveTab(ColorPickerState* s, int tab);
// Writes a value set before the hex input existed into the input and the sliders.
void ColorPickerSyncPending(ColorPickerState* s);
// The colour of the four sliders.
u32 ColorPickerSliderColor(const ColorPickerState* s);

// --- Trigger and swatch ---

struct ColorPickerKeys {
  bool open = false;
  bool disabled = false;
  Listener onToggle;
  static void OnAction(ColorPickerKeys* keys, Ctx* ctx, const ActionEvent* e);
};

struct ColorPicker {
  // The trigger: role, expanded, disabled and label; when enabled, focusable through a non-zero
  // handle and pressable by assistive technology (onToggle receives the new open state); with a
  // key context, enter toggles and escape closes an open picker in it.
  static El* New(Ctx* ctx, base::Str id, bool open, bool disabled, base::Str label, AccessibilityRole role,
                 Listener onToggle, FocusHandle handle, int tabIndex, bool tabStop, const char* keyContext);
};

struct ColorSwatch {
  static El* New(Ctx* ctx, base::Str id, Listener onClick, Listener onHover, u32 colour, bool selected, bool disabled,
                 base::Str label, int tabIndex, bool tabStop, AccessibilityRole role);
};

}  // namespace vorn
