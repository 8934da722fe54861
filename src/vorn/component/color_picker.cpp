// The themed colour picker and colour select. The state is resolved once per build; a state
// that is gone gives an empty container. The trigger shows the preview while one is shown (the
// select box always shows the committed value); colours keep the state's alpha flag, so a fully
// transparent value draws transparent and is written with eight hex digits.

#include "vorn/component/color_picker.h"

#include <cstdio>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/component/input.h"
#include "vorn/component/separator.h"
#include "vorn/component/slider.h"
#include "vorn/component/tab_bar.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/popover.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_color.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// Builds the trigger, popup and form-field elements of a colour picker over one shared
// ColorPickerState entity. ColorPicker::IntoEl resolves that state, brings it up to date, reads
// the shown colour, then builds the trigger and, only while open, the popup content. Swatches,
// sliders, tabs and the hex field carry listeners bound to the state entity, so input changes the
// state and a later build shows the result. ColorSelect wraps a ColorPicker in select mode and
// forwards its settings to it. Each build writes its change listener into the state, replacing the
// one left there before.
const char* const kPaletteHues[8] = {"red", "orange", "yellow", "green", "cyan", "blue", "purple", "pink"};
// Used both as grid row 0 and as the fallback of ColorPaletteScale. Both copy it with memcpy, so
// its length has to match the shade count.
const u32 kStoneScale[11] = {0xfafaf9, 0xf5f5f4, 0xe7e5e4, 0xd6d3d1, 0xa8a29e, 0x78716c,
                             0x57534e, 0x44403c, 0x292524, 0x1c1917, 0x0c0a09};

namespace {

constexpr int kCpStripes = 96;
// Row 0 is the stone scale and row r reads kPaletteHues[r - 1], so a larger count needs more names
// in that array.
constexpr int kCpGridRows = 9;
constexpr f32 kCpTrackHeight = 10;

// The plain trigger reads only the swatch and icon sides; the paddings and the remaining fields
// serve the select trigger.
struct CpSizes {
  f32 swatch, icon;
  f32 padL, padR, padT, padB;
  f32 selectH, selectFont, selectSwatch, chevron;
};

// Paddings are fixed while the other sizes of the named kinds, fonts apart, follow the rem: at a
// rem of 16, kind 1 gives a 16 swatch in a select box 20 high. Kind 0 takes its swatch and icon
// side straight from size.value, and a kind without a case gets the default row.
CpSizes CpSizesOf(const Ctx* ctx, UiSize size) {
  f32 rem = UiRem(ctx);
  switch (size.kind) {
    case 1:
      return {rem, rem * 0.75f, 4, 4, 0, 0, rem * 1.25f, 12, rem * 0.75f, rem * 0.75f};
    case 2:
      return {rem * 1.25f, rem * 0.875f, 8, 8, 2, 2, rem * 1.5f, 14, rem * 0.875f, rem * 0.875f};
    case 4:
      return {rem * 2.75f, rem * 1.5f, 12, 12, 10, 10, rem * 2.75f, 16, rem * 1.25f, rem};
    case 0:
      return {size.value, size.value, 8, 8, 2, 2, rem * 1.5f, size.value * 0.875f, rem, rem};
    default:
      return {rem * 2, rem, 10, 10, 8, 8, rem * 2, 14, rem, rem};
  }
}

Rgba CpOpaque(u32 rgb) { return Rgba{u8(rgb >> 16), u8(rgb >> 8), u8(rgb), 255}; }

// Drops the alpha byte, so only an opaque colour survives a round trip through CpOpaque. For
// example, 120, 113, 108 packs to 0x78716c.
u32 CpRgbOf(Rgba c) { return (u32(c.r) << 16) | (u32(c.g) << 8) | c.b; }

// Divides the rem back out of a font size: 14 stays 14 at a rem of 16 and becomes 11.2 at a rem of
// 20.
f32 CpFont(const Ctx* ctx, f32 px) { return px * 16 / UiRem(ctx); }

// The text is duplicated because buf ends with the call. Results are cut at 31 characters, and a
// format with one conversion simply ignores b.
base::Str CpFormat(base::Arena* arena, const char* fmt, int a, int b) {
  char buf[32];
  int n = snprintf(buf, sizeof buf, fmt, a, b);
  return ElTextDup(arena, base::Str(buf, n < int(sizeof buf) ? n : int(sizeof buf) - 1));
}

El* CpSwatchBox(base::Arena* arena, f32 side) { return Div(arena)->W(side)->H(side)->Shrink0(); }

// --- Trigger ---

El* CpPickerTrigger(const ColorPicker* p, const Theme& t, bool hasShown, Rgba shown) {
  base::Arena* a = p->arena;
  CpSizes m = CpSizesOf(p->ctx, p->size);
  El* row = Div(a)->FlexRow()->Gap(UiRem(p->ctx) / 2)->ItemsCenter();
  // An icon takes the place of the swatch, so a trigger with an icon does not show the current
  // colour.
  if (p->icon != IconNone) {
    if (El* icon = IconEl(a, IconName(p->icon), m.icon)) row->Child(icon->Fg(t.foreground));
  } else {
    El* sw = Div(a)->W(m.swatch)->H(m.swatch)->ClipX()->ClipY()->Radius(t.radius);
    // The border is a darker shade of the fill, which keeps the swatch edge visible on a
    // background of the same colour.
    sw->Border(1, hasShown ? RgbaScaleLightness(shown, 0.7f) : t.input_border);
    sw->Bg(BackgroundSolidOf(hasShown ? shown : t.background));
    row->Child(sw);
  }
  if (p->label.len > 0) row->Child(TextEl(a, p->label)->Font(CpFont(p->ctx, 16))->Fg(t.foreground));
  return row;
}

El* CpSelectTrigger(const ColorPicker* p, const Theme& t, const ColorPickerState* s, bool focused) {
  base::Arena* a = p->arena;
  CpSizes m = CpSizesOf(p->ctx, p->size);
  El* row = Div(a)->W(kSizeFull)->FlexRow()->Gap(UiRem(p->ctx) / 2)->ItemsCenter();
  row->Bg(BackgroundSolidOf(t.input_background))->Fg(t.foreground)->Radius(t.radius);
  row->Border(1, focused ? t.ring : t.input_border);
  row->PadL(m.padL)->PadR(m.padR)->PadT(m.padT)->PadB(m.padB)->H(m.selectH)->Font(CpFont(p->ctx, m.selectFont));
  Rgba value{};
  // Reads the committed value and not the shown one, so hovering a swatch leaves the select box
  // unchanged.
  bool has = ColorPickerValueRgba(s, &value);
  El* sw = CpSwatchBox(a, m.selectSwatch)->Radius(t.radius / 2);
  if (has) sw->Bg(BackgroundSolidOf(value))->Border(1, RgbaScaleLightness(value, 0.7f));
  else sw->Border(1, t.input_border);
  row->Child(sw);
  // MinW(0) lets the flexible box become narrower than its text, and the clip cuts what no longer
  // fits, so the chevron keeps its place.
  El* box = Div(a)->Flex1()->MinW(0)->ClipX();
  // A heap select frees none of its texts: the hex text goes to the thread's temp arena.
  base::Str hex = has ? RgbaToHex(a ? a : base::GetTempArena(), value, true) : base::Str();
  // The placeholder's pointer is tested, not its length, so the translated text is used only when
  // no placeholder was set.
  base::Str text = has ? hex : (p->placeholder.s ? p->placeholder : Tr("Select.placeholder"));
  box->Child(TextEl(a, text)->Font(CpFont(p->ctx, m.selectFont))->Fg(has ? t.foreground : t.muted_foreground));
  row->Child(box);
  if (El* chevron = IconEl(a, IconChevronDown, m.chevron)) row->Child(chevron->Fg(t.muted_foreground));
  return row;
}

// --- Popup content ---

int CpFeatured(const ColorPicker* p, const Theme& t, u32 out[12], const u32** list) {
  // A caller's list wins even when its count is zero or negative; the row is then empty and does
  // not fall back to the theme's colours.
  if (p->featuredColors) {
    *list = p->featuredColors;
    return p->featuredCount > 0 ? p->featuredCount : 0;
  }
  const Rgba theme[12] = {t.base_red,   t.base_red_light,   t.base_blue,    t.base_blue_light,
                          t.base_green, t.base_green_light, t.base_yellow,  t.base_yellow_light,
                          t.base_cyan,  t.base_cyan_light,  t.base_magenta, t.base_magenta_light};
  // In this branch the returned list points into out, so the caller's array has to live as long as
  // the list is read.
  for (int i = 0; i < 12; i++) out[i] = CpRgbOf(theme[i]);
  *list = out;
  return 12;
}

El* CpPalette(const ColorPicker* p, const Theme& t, const ColorPickerState* s) {
  Ctx* ctx = p->ctx;
  base::Arena* a = p->arena;
  f32 rem = UiRem(ctx);
  El* col = Div(a)->FlexCol()->Gap(rem * 0.75f);
  u32 themed[12];
  const u32* featured = nullptr;
  int count = CpFeatured(p, t, themed, &featured);
  El* row = Div(a)->FlexRow()->Gap(rem / 4);
  // The id comes from the position, cp-f0, cp-f1 and so on, so equal colours in the list still get
  // different ids.
  for (int i = 0; i < count; i++)
    row->Child(Swatch(ctx, p->state, s, CpFormat(a, "cp-f%d", i, 0), featured[i] & 0xFFFFFFu));
  col->Child(row);
  if (Separator* sep = Separator::Horizontal(ctx)) col->Child(sep->IntoEl());
  El* grid = Div(a)->FlexCol()->Gap(rem / 4);
  for (int r = 0; r < kCpGridRows; r++) {
    u32 shades[kPaletteShadeCount];
    // sizeof shades decides how much is copied, so kPaletteShadeCount must not exceed the length
    // of kStoneScale.
    if (r == 0) std::memcpy(shades, kStoneScale, sizeof shades);
    else ColorPaletteScale(base::Str(kPaletteHues[r - 1]), shades);
    El* line = Div(a)->FlexRow()->Gap(rem / 4);
    // Walks the shades backwards because the scales are stored lightest first: the darkest one
    // lands on the left. The id keeps the stored index, so the first swatch of row 0 is cp-0-10
    // with 0x0c0a09.
    for (int k = kPaletteShadeCount - 1; k >= 0; k--)
      line->Child(Swatch(ctx, p->state, s, CpFormat(a, "cp-%d-%d", r, k), shades[k]));
    grid->Child(line);
  }
  return col->Child(grid);
}

El* CpEditor(const ColorPicker* p, ColorPickerState* s) {
  El* col = Div(p->arena)->FlexCol()->Gap(UiRem(p->ctx) / 2);
  // The loop index is the channel number SliderRow expects: hue, saturation, lightness, alpha.
  for (int ch = 0; ch < 4; ch++) col->Child(SliderRow(p->ctx, p->state, s, ch));
  return col;
}

El* CpPreviewRow(const ColorPicker* p, const Theme& t, ColorPickerState* s, Rgba shown) {
  Ctx* ctx = p->ctx;
  f32 rem = UiRem(ctx);
  El* row = Div(p->arena)->FlexRow()->Gap(rem / 2)->ItemsCenter();
  El* preview = CpSwatchBox(p->arena, rem * 1.25f)->Radius(t.radius);
  row->Child(preview->Bg(BackgroundSolidOf(shown))->Border(1, RgbaScaleLightness(shown, 0.8f)));
  // The field lives in the state and not in this build, so its listener is bound again here each
  // time the row is built.
  s->hex.onEvent = Listen(p->state, &ColorPickerState::OnHexChange);
  if (Input* in = Input::New(ctx, base::Str("hex"), &s->hex)) {
    in->WithSize(UiSize::Small())->OnFocus(Listen(p->state, &ColorPickerState::OnHexFocus));
    if (El* el = in->IntoEl()) row->Child(el->Flex1());
  }
  return row;
}

El* CpContent(const ColorPicker* p, const Theme& t, ColorPickerState* s) {
  Ctx* ctx = p->ctx;
  f32 rem = UiRem(ctx);
  El* col = Div(p->arena)->FlexCol()->W(rem * 18)->Gap(rem * 0.75f)->Pad(rem / 8);
  col->Radius(t.radius_lg)->Border(1, t.border)->Bg(BackgroundSolidOf(t.background));
  if (TabBar* tabs = TabBar::New(ctx, base::Str("mode"))) {
    tabs->Segmented()->Tab(Tr("ColorPicker.Palette"))->Flex1()->Tab(Tr("ColorPicker.HSLA"))->Flex1();
    tabs->Selected(s->activeTab)->OnClick(ListenForValue(p->state, &ColorPickerState::OnTab))->WFill();
    if (El* el = tabs->IntoEl()) col->Child(el);
  }
  // Tab 0 is the palette; any other index shows the editor. Only the chosen tab's elements are
  // built.
  col->Child(s->activeTab == 0 ? CpPalette(p, t, s) : CpEditor(p, s));
  Rgba shown{};
  // Without a colour to show, the separator, the preview and the hex field are all left out.
  if (ColorPickerShownRgba(s, &shown)) {
    if (Separator* sep = Separator::Horizontal(ctx)) col->Child(sep->IntoEl());
    col->Child(CpPreviewRow(p, t, s, shown));
  }
  return col;
}

}  // namespace

// --- Pieces ---

void ColorPaletteScale(base::Str name, u32 out[11]) {
  // The first matching name wins and ends the search. Either way out is filled, so callers need no
  // check for an unknown name.
  for (const PaletteScale& scale : kPaletteScales) {
    if (!base::StrEqI(name, scale.name)) continue;
    for (int i = 0; i < kPaletteShadeCount; i++) out[i] = scale.shades[i] & 0xFFFFFFu;
    return;
  }
  std::memcpy(out, kStoneScale, sizeof kStoneScale);
}

El* Swatch(Ctx* ctx, Entity<ColorPickerState> state, const ColorPickerState* s, base::Str id, u32 colour) {
  colour &= 0xFFFFFFu;
  // Both sides are cut to their low 24 bits, so a committed colour marks its swatch whatever its
  // alpha is. Without a committed value no swatch is selected.
  bool selected = s && s->hasValue && (s->value & 0xFFFFFFu) == colour;
  // Click and hover carry the masked colour as their argument, so the state needs no lookup from
  // the swatch id.
  Listener click = ListenWithArg(state, &ColorPickerState::OnSwatchClick, colour);
  Listener hover = ListenWithArg(state, &ColorPickerState::OnSwatchHover, colour);
  El* el = ColorSwatch::New(ctx, id, click, hover, colour, selected, false, base::Str(), 0, true, RoleRadioButton);
  f32 side = UiRem(ctx) * 1.25f;
  Rgba c = CpOpaque(colour);
  return el->W(side)->H(side)->Shrink0()->Bg(BackgroundSolidOf(c))->Border(1, RgbaScaleLightness(c, 0.9f));
}

// The second parameter exists only to fit the function pointer StripeTrack takes. A t of 0.5 is
// 180 degrees, which gives cyan.
Rgba HueAt(float t, float) { return HslaToRgba(Hsla{t < 0 ? 0 : t > 1 ? 1 : t, 1, 0.5f, 1}); }

// Saturation is fixed at 1, so the lightness track runs from black through the pure hue to white
// even when the current colour is nearly grey.
Rgba LightnessAt(float t, float hue) {
  float h = hue < 0 ? 0 : hue > 1 ? 1 : hue;
  return HslaToRgba(Hsla{h, 1, t < 0 ? 0 : t > 1 ? 1 : t, 1});
}

// Draws a ramp as equal flexible stripes, which can pass through many colours where the two stops
// of GradientTrack cannot. The hue is handed to fn unchanged for each stripe.
El* StripeTrack(Ctx* ctx, Rgba (*fn)(float, float), float hue) {
  base::Arena* a = CtxArena(ctx);
  // Absolute placement takes the track out of the row's flow, so the slider added later can fill
  // the same box.
  El* track = Div(a)->Absolute()->Left(0)->Right(0)->H(kCpTrackHeight)->ClipX()->ClipY()->FlexRow();
  for (int i = 0; i < kCpStripes; i++) {
    // Dividing by one less than the stripe count makes the first stripe sample exactly 0 and the
    // last exactly 1.
    Rgba c = fn(float(i) / float(kCpStripes - 1), hue);
    track->Child(Div(a)->Flex1()->H(kSizeFull)->Bg(BackgroundSolidOf(c)));
  }
  return track;
}

El* GradientTrack(Ctx* ctx, Rgba from, Rgba to) {
  El* track = Div(CtxArena(ctx))->Absolute()->Left(0)->Right(0)->H(kCpTrackHeight)->ClipX()->ClipY();
  return track->Bg(BackgroundLinear(90, ColorStop{from, 0}, ColorStop{to, 1}));
}

El* SliderRow(Ctx* ctx, Entity<ColorPickerState> state, ColorPickerState* s, int channel) {
  static const char* const kLabels[4] = {"ColorPicker.Hue", "ColorPicker.Saturation", "ColorPicker.Lightness",
                                         "ColorPicker.Alpha"};
  base::Arena* a = CtxArena(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  // Out-of-range channels are pulled to 0 or 3, since the number indexes kLabels and the state's
  // sliders.
  channel = channel < 0 ? 0 : channel > 3 ? 3 : channel;
  Hsla c = s->sliders.Read();  // clamped to 0..1
  El* track = nullptr;
  float value = 0;
  // Picks a track showing what moving this channel would do with the others held, and turns the
  // stored fraction into its display unit: a hue of 0.5 reads 180, a saturation of 0.5 reads 50.
  switch (channel) {
    case 0:
      track = StripeTrack(ctx, &HueAt, 0), value = c.h * 360;
      break;
    case 1:
      track = GradientTrack(ctx, HslaToRgba(Hsla{c.h, 0, c.l, 1}), HslaToRgba(Hsla{c.h, 1, c.l, 1}));
      value = c.s * 100;
      break;
    case 2:
      track = StripeTrack(ctx, &LightnessAt, c.h), value = c.l * 100;
      break;
    default:
      // Both stops share one colour and differ only in alpha, from fully transparent to opaque.
      track = GradientTrack(ctx, HslaToRgba(Hsla{c.h, c.s, c.l, 0}), HslaToRgba(Hsla{c.h, c.s, c.l, 1}));
      value = c.a * 100;
      break;
  }
  Rgba dim = ThemeScaleAlpha(t.foreground, 0.7f);
  El* row = Div(a)->FlexRow()->Gap(rem / 2)->ItemsCenter();
  El* label = Div(a)->MinW(rem * 4)->Child(TextEl(a, Tr(kLabels[channel]))->Font(CpFont(ctx, 12))->Fg(dim));
  // The track is the first child and the slider the second. The slider's transparent background
  // leaves the track visible beneath it.
  El* box = Div(a)->FlexRow()->Flex1()->H(rem * 2)->ItemsCenter()->Child(track);
  if (Slider* sl = Slider::New(ctx, CpFormat(a, "cp-sl%d", channel, 0), s->sliders.At(channel))) {
    sl->WFill()->Bg(RgbaTransparent())->TabStop(true)->OnChange(Listen(state, &ColorPickerState::OnSlider));
    if (El* el = sl->IntoEl()) box->Child(el);
  }
  char text[32];
  // Rounds to a whole number for display only; the slider keeps its exact value.
  int n = snprintf(text, sizeof text, "%.0f", double(value));
  El* valueBox = Div(a)->W(rem * 2.5f)->FlexRow()->JustifyFlexEnd();
  valueBox->Child(TextEl(a, ElTextDup(a, base::Str(text, n)))->Font(CpFont(ctx, 12))->Fg(dim));
  return row->Child(label)->Child(box)->Child(valueBox);
}

// --- State ---

Entity<ColorPickerState> ColorPickerStateFor(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->window || !ctx->app) return Entity<ColorPickerState>{kNoEntity};
  // The key hashes the enclosing scope, a slash and the id, so the same id under two scopes gets
  // two states, while the same id twice in one scope shares one.
  u32 h = ctx->scope ? ctx->scope : base::kFnv32Offset;
  h = base::Fnv1a32(h, "/", 1);
  if (id.s && id.len > 0) h = base::Fnv1a32(h, id.s, size_t(id.len));
  Entity<ColorPickerState> e{WindowKeyedEntity(ctx->window, ctx->app, h, new (std::nothrow) ColorPickerState(),
                                               &EntityDropT<ColorPickerState>)};
  if (ColorPickerState* s = EntityGet(ctx->app, e)) {
    // The self id is written once, while the init call runs on every lookup, also for a state that
    // already existed.
    if (!s->self.Valid()) s->self = e.id;
    ColorPickerStateInit(s, ctx);
  }
  return e;
}

// --- Builders ---

ColorPicker* ColorPicker::New(Ctx* ctx, base::Str id) {
  ColorPicker* p = BuilderNew<ColorPicker>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  p->id = id;
  return p;
}

ColorPicker* ColorPicker::New(Ctx* ctx, Entity<ColorPickerState> s) {
  // The id includes the generation as well as the index, so a new entity in a reused slot gets a
  // different id. Index 3 with generation 1 gives color-picker-3-1.
  base::Str id = CpFormat(CtxArena(ctx), "color-picker-%d-%u", s.id.index, int(s.id.gen));
  ColorPicker* p = New(ctx, id);
  // With the state set, IntoEl skips the window-keyed lookup.
  if (p) p->state = s;
  return p;
}

// Gives 0 when there is no state. A picker made from an id alone holds no entity until IntoEl
// resolves one.
FocusHandle ColorPicker::FocusHandleOf(Ctx* c) const {
  ColorPickerState* s = c ? EntityGet(c->app, state) : nullptr;
  return s ? s->focus : 0;
}

ColorPicker* ColorPicker::Label(base::Str s) {
  label = s;
  return this;
}
ColorPicker* ColorPicker::AccessibilityLabel(base::Str s) {
  accessibilityLabel = s;
  return this;
}
ColorPicker* ColorPicker::Icon(IconName name) {
  icon = name;
  return this;
}
ColorPicker* ColorPicker::WithSize(UiSize s) {
  size = s;
  return this;
}
// Only the pointer is kept, so the array must stay valid until IntoEl has built the swatches.
ColorPicker* ColorPicker::FeaturedColors(const u32* colours, int count) {
  featuredColors = colours;
  featuredCount = count;
  return this;
}
ColorPicker* ColorPicker::OnChange(Listener l) {
  onChange = l;
  return this;
}
// Calls add up: fields named by a later mask overwrite earlier ones, and the rest of the collected
// style stays.
ColorPicker* ColorPicker::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  styleMask |= mask;
  return this;
}

// Ends the builder on both return paths through BuilderDone, so the picker must not be used after
// this call.
El* ColorPicker::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  if (!state.id.Valid()) state = ColorPickerStateFor(ctx, id);
  ColorPickerState* s = ctx ? EntityGet(ctx->app, state) : nullptr;
  if (!s) {
    El* empty = Div(arena);
    BuilderDone(this);
    return empty;
  }
  // Replaces the listener on every build; a picker built without one therefore clears the previous
  // listener.
  s->onChange = onChange;
  // Runs before the shown colour is read, so the trigger and the content of this build both see
  // the synced state.
  if (s->pendingSync) ColorPickerSyncPending(s);

  Rgba shown{};
  bool hasShown = ColorPickerShownRgba(s, &shown);
  // Handle 0 means no focus handle, so it must not match a window whose focused id is also 0.
  bool focused = ctx->window && s->focus != 0 && ctx->window->focusedId == s->focus;
  El* trigger = selectMode ? CpSelectTrigger(this, t, s, focused) : CpPickerTrigger(this, t, hasShown, shown);
  trigger->PathId(base::Str("trigger"))->OnClick(Listen(state, &ColorPickerState::OnToggleOpen));

  El* content = s->open ? CpContent(this, t, s) : nullptr;
  // Points the window at the hex field again on each build while that field holds the focus.
  if (s->hex.focused && ctx->window) ctx->window->focusedInput = &s->hex;
  Popup* popup = Popup::New(ctx, base::Str("popover"), trigger, AnchorTopLeft);
  base::Str name = accessibilityLabel.s ? accessibilityLabel : label;
  El* outer =
      vorn::ColorPicker::New(ctx, id, s->open, false, name, RoleButton,
                             ListenForValue(state, &ColorPickerState::OnOpenChange), s->focus, 0, true, "ColorPicker");
  // Without a popup builder the bare trigger is used, so the control still appears.
  El* popupEl = popup ? popup->Content(content)->IntoEl() : trigger;
  outer->Child(popupEl);
  if (selectMode) {
    outer->W(kSizeFull)->Radius(t.radius)->FocusRing(true);
    popupEl->W(kSizeFull);
  }
  // Applied last, so the caller's fields override the width and radius that select mode has just
  // set.
  if (styleMask != 0) ElApplyStyleFields(outer, style, styleMask);
  BuilderDone(this);
  return outer;
}

ColorSelect* ColorSelect::New(Ctx* ctx, Entity<ColorPickerState> s) {
  ColorSelect* sel = BuilderNew<ColorSelect>(ctx);
  if (!sel) return nullptr;
  sel->arena = CtxArena(ctx);
  sel->picker = ColorPicker::New(ctx, s);
  if (!sel->picker) {
    // The half-built select is released here, since no caller will get it and call IntoEl.
    BuilderDone(sel);
    return nullptr;
  }
  // Replaces the color-picker id given by New, so a picker and a select over the same state do not
  // share one.
  sel->picker->id = CpFormat(CtxArena(ctx), "color-select-%d-%u", s.id.index, int(s.id.gen));
  sel->picker->selectMode = true;
  return sel;
}

FocusHandle ColorSelect::FocusHandleOf(Ctx* c) const { return picker ? picker->FocusHandleOf(c) : 0; }
ColorSelect* ColorSelect::AccessibilityLabel(base::Str s) {
  if (picker) picker->AccessibilityLabel(s);
  return this;
}
ColorSelect* ColorSelect::WithSize(UiSize s) {
  if (picker) picker->WithSize(s);
  return this;
}
ColorSelect* ColorSelect::FeaturedColors(const u32* colours, int count) {
  if (picker) picker->FeaturedColors(colours, count);
  return this;
}
ColorSelect* ColorSelect::Placeholder(base::Str s) {
  if (picker) picker->placeholder = s;
  return this;
}
ColorSelect* ColorSelect::Refine(const Style& s, u32 mask) {
  if (picker) picker->Refine(s, mask);
  return this;
}
El* ColorSelect::IntoEl() {
  // The inner picker ends itself inside its own IntoEl, so only the select is left to release
  // afterwards and picker must not be read again.
  El* el = picker ? picker->IntoEl() : nullptr;
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
