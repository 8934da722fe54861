// The themed push button: colours resolved in the order variant, custom set, outline, selected
// look, disabled look and state overrides; size metrics against the window's rem; then the
// headless button element with its accessibility, focus, corners, border, listeners, tooltip and
// content. A disabled or loading button attaches no handler, so nothing can activate it.

#include "vorn/component/button.h"

#include "vorn/component/keystroke.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/keymap.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// --- Colours ---

struct ButtonColors {
  // Each of these colours has a flag below that says whether it is used, so a step can switch a
  // colour off without having to pick a neutral value for it.
  Background bg, hover, active;
  bool hasBg = true, hasHover = true, hasActive = true;
  Rgba text{}, border{};
  bool hasBorder = true;
  Rgba hoverText{};
  bool hasHoverText = false;
};

// Relies on the variants from ButtonDanger to ButtonWarning having consecutive values.
bool TintedVariant(u8 v) { return v >= ButtonDanger && v <= ButtonWarning; }

// The tint fill of a tinted variant, which its outline and disabled looks use.
const Background& TintFill(const Theme& t, u8 v) {
  // Indexed by v - ButtonDanger, so the order must match the variants, and v must have passed
  // TintedVariant, as both callers check.
  static const char* const kTints[] = {"danger.background", "info.background", "success.background",
                                       "warning.background"};
  return ThemeTokenByKey(t, kTints[v - ButtonDanger]);
}

Background InputBackground(const Theme& t) { return BackgroundSolidOf(t.input_background); }

// The theme token names for one filled variant at rest, under the pointer and pressed.
struct VariantKeys {
  const char *bg, *hover, *active;
};

// Accepts variants up to ButtonWarning only. The key table and the text table are both indexed by
// v, so a variant added in that range needs an entry at the same position in each.
ButtonColors FilledColors(const Theme& t, u8 v) {
  static const VariantKeys kKeys[] = {
      {"button.background", "button.hover.background", "button.active.background"},
      {"button.primary.background", "button.primary.hover.background", "button.primary.active.background"},
      {"button.secondary.background", "button.secondary.hover.background", "button.secondary.active.background"},
      {"button.danger.background", "button.danger.hover.background", "button.danger.active.background"},
      {"button.info.background", "button.info.hover.background", "button.info.active.background"},
      {"button.success.background", "button.success.hover.background", "button.success.active.background"},
      {"button.warning.background", "button.warning.hover.background", "button.warning.active.background"},
  };
  const Rgba texts[] = {t.button_foreground,        t.button_primary_foreground, t.button_secondary_foreground,
                        t.button_danger_foreground, t.button_info_foreground,    t.button_success_foreground,
                        t.button_warning_foreground};
  ButtonColors c;
  c.bg = ThemeTokenByKey(t, kKeys[v].bg);
  c.hover = ThemeTokenByKey(t, kKeys[v].hover);
  c.active = ThemeTokenByKey(t, kKeys[v].active);
  c.text = texts[v];
  // Set for the variants that normally show no border too: ApplyBorder decides later whether it is
  // drawn. The tinted variants use the colour of their own fill.
  c.border = v == ButtonDefault     ? t.input_border
             : v == ButtonPrimary   ? t.primary_background
             : v == ButtonSecondary ? t.border
                                    : c.bg.color;
  return c;
}

// Step 2: the base colours of a variant.
ButtonColors VariantColors(const Theme& t, u8 v) {
  // The filled variants come first in value order. The rest start without a fill or a border.
  if (v <= ButtonWarning) return FilledColors(t, v);
  ButtonColors c;
  c.hasBg = c.hasBorder = false;
  if (v == ButtonGhost) {
    bool dark = t.mode == ThemeModeDark;
    // Dark mode uses the accent at reduced opacity for the hover fill.
    c.hover = dark ? BackgroundOpacity(ThemeTokenByKey(t, "accent.background"), 0.5f)
                   : ThemeTokenByKey(t, "accent.background");
    c.active = ThemeTokenByKey(t, "button.active.background");
    c.text = t.secondary_foreground;
    c.hoverText = t.accent_foreground;
  } else if (v == ButtonLink) {
    // A link has no hover or pressed fill; it answers the pointer through its text colour alone.
    c.hasHover = c.hasActive = false;
    c.text = t.link;
    c.hoverText = t.link_hover;
  } else {
    c.hasHover = c.hasActive = false;
    // Whatever is neither ghost nor link ends here: slightly faded text that reaches the full
    // foreground on hover.
    c.text = ThemeFade(t.foreground, 0.9f);
    c.hoverText = t.foreground;
  }
  c.hasHoverText = true;
  return c;
}

// Step 3: a caller's colour set.
ButtonColors CustomColors(const ButtonCustomVariant& s, bool outline) {
  ButtonColors c;
  // The resting fill is the custom colour faded by 0.2, while hover and active are used exactly as
  // the caller gave them.
  c.bg = BackgroundSolidOf(ThemeFade(s.color, 0.2f));
  c.hover = BackgroundSolidOf(s.hover);
  c.active = BackgroundSolidOf(s.active);
  c.text = s.foreground;
  c.border = outline ? ThemeFade(s.color, 0.4f) : s.color;
  return c;
}

// Step 4: the outline look of a variant that is not custom.
void OutlineColors(const Theme& t, u8 v, ButtonColors* c) {
  // The three states are one tint at rising opacity, and the text colour from FilledColors stays.
  // Ghost, link and text match no branch here, so outline leaves their colours alone.
  if (TintedVariant(v)) {
    const Background& tint = TintFill(t, v);
    c->bg = BackgroundOpacity(tint, 0.1f), c->hover = BackgroundOpacity(tint, 0.2f),
    c->active = BackgroundOpacity(tint, 0.4f);
    c->border = ThemeFade(tint.color, 0.6f);
  } else if (v == ButtonPrimary) {
    // Unlike the tints, primary and secondary have a token of their own for each state; the
    // opacity steps are the same.
    c->bg = BackgroundOpacity(ThemeTokenByKey(t, "primary.background"), 0.1f);
    c->hover = BackgroundOpacity(ThemeTokenByKey(t, "primary.hover.background"), 0.2f);
    c->active = BackgroundOpacity(ThemeTokenByKey(t, "primary.active.background"), 0.4f);
    c->text = c->border = t.primary_background;
  } else if (v == ButtonSecondary) {
    c->bg = BackgroundOpacity(ThemeTokenByKey(t, "secondary.background"), 0.1f);
    c->hover = BackgroundOpacity(ThemeTokenByKey(t, "secondary.hover.background"), 0.2f);
    c->active = BackgroundOpacity(ThemeTokenByKey(t, "secondary.active.background"), 0.4f);
    c->text = t.secondary_foreground;
    c->border = t.border;
  } else if (v == ButtonDefault) {
    c->bg = InputBackground(t);
    c->hover = BackgroundSolidOf(ThemeFade(t.input_border, 0.5f));
    c->active = BackgroundSolidOf(ThemeFade(t.input_border, 0.7f));
  }
}

// Step 6: the disabled look.
void DisabledColors(const Theme& t, const Button& b, ButtonColors* c) {
  // The text is muted for each variant alike; the branches below settle the fill and the border.
  c->text = ThemeFade(t.muted_foreground, 0.5f);
  c->hasHover = c->hasActive = c->hasHoverText = false;
  if (b.outline) {
    // This fades the colours already in c, so it has to run after the outline and selected steps.
    // Being tested first, it also applies to an outlined custom button.
    c->bg = BackgroundOpacity(c->bg, 0.5f);
    c->border = ThemeFade(c->border, 0.5f);
  } else if (b.customVariant) {
    // Starts from customColor, the unfaded colour, because the fill in c has already been faded by
    // CustomColors.
    c->bg = BackgroundSolidOf(ThemeFade(b.customColor, 0.15f));
    c->border = ThemeFade(b.customColor, 0.15f);
  } else if (TintedVariant(b.variant)) {
    c->bg = BackgroundOpacity(TintFill(t, b.variant), 0.15f);
    c->border = ThemeFade(TintFill(t, b.variant).color, 0.15f);
  } else if (b.variant == ButtonPrimary) {
    c->bg = BackgroundOpacity(ThemeTokenByKey(t, "primary.background"), 0.15f);
    c->border = ThemeFade(t.primary_background, 0.15f);
  } else if (b.variant == ButtonSecondary) {
    c->bg = ThemeTokenByKey(t, "secondary.background");
    c->border = t.secondary_background;
  } else if (b.variant == ButtonDefault) {
    c->bg = BackgroundOpacity(InputBackground(t), 0.5f);
    c->border = ThemeFade(t.input_border, 0.5f);
  } else {
    // Ghost, link and text lose their fill when disabled, even one that the selected look has just
    // given them.
    c->hasBg = c->hasBorder = false;
  }
}

ButtonColors ResolveColors(const Theme& t, const Button& b) {
  // CustomColors handles the outline flag itself, so the outline step below is skipped for a
  // custom set.
  ButtonColors c = b.customVariant ? CustomColors(b.custom, b.outline) : VariantColors(t, b.variant);
  if (b.outline && !b.customVariant) OutlineColors(t, b.variant, &c);
  if (b.ShowsSelectedStyle()) {
    // Link and text show no selected fill, and ghost has its own token for it. The others stay in
    // their pressed colour.
    if (b.variant == ButtonLink || b.variant == ButtonText) c.hasBg = false;
    else if (b.variant == ButtonGhost && !b.customVariant)
      c.bg = ThemeTokenByKey(t, "secondary.active.background"), c.hasBg = true;
    else c.bg = c.active, c.hasBg = c.hasActive;
    // Cleared only after the active colour and its flag have been copied to the fill above.
    c.hasHover = c.hasActive = false;
  }
  // Runs last, so a button that is both selected and disabled ends with the disabled look.
  if (b.disabled) DisabledColors(t, b, &c);
  return c;
}

// Step 7: the selected and disabled state styles over the computed colours.
StateStyle StateOverrides(const Button& b) {
  // One slot per state is enough, selected before disabled. With neither state no layer is passed,
  // and the colours stay as ResolveColors left them.
  const StateStyle* layers[2];
  int n = 0;
  if (b.ShowsSelectedStyle()) layers[n++] = &b.selectedStyle;
  if (b.disabled) layers[n++] = &b.disabledStyle;
  return StateStyleResolve(StateStyle{}, layers, n);
}

// Touches only the fields named in the mask; the other colours and metrics keep their computed
// values.
void ApplyOverrides(const StateStyle& o, ButtonColors* c, float* radius, float* borderWidth, bool* borderForced) {
  // Setting the flag as well lets an override give a fill to a variant that has none, such as a
  // disabled ghost.
  if (o.mask & StyleField::Bg) c->bg = o.style.bg, c->hasBg = true;
  if (o.mask & StyleField::Fg) c->text = o.style.fg;
  // Width and colour count only together. Forcing the border makes ApplyBorder draw it even for
  // variants that otherwise show none.
  if ((o.mask & StyleField::BorderWidth) && (o.mask & StyleField::BorderColor)) {
    *borderWidth = o.style.border;
    c->border = o.style.borderColor;
    c->hasBorder = *borderForced = true;
  }
  if (o.mask & StyleField::Radius) *radius = o.style.radius;
  if (o.mask & StyleField::HoverBg) c->hover = o.style.hoverBg, c->hasHover = true;
  if (o.mask & StyleField::ActiveBg) c->active = o.style.activeBg, c->hasActive = true;
}

// --- Metrics ---

struct ButtonMetrics {
  float height, padX, icon, text, gap, square;
};

ButtonMetrics MetricsOf(const Button& b, float rem) {
  bool cmp = b.compact;
  // With a rem of 16 the base is 32 high, with 10 of side padding (8 when compact), a 16 point
  // icon and a gap of 8. The text size is in points and does not follow the rem.
  ButtonMetrics m{2 * rem, (cmp ? 0.5f : 0.625f) * rem, rem, 16, 0.5f * rem, 2 * rem};
  switch (b.size.kind) {
    case 1:
      m = ButtonMetrics{1.25f * rem, 0.25f * rem, 0.75f * rem, 12, 0.25f * rem, 1.25f * rem};
      break;
    case 2:
      m = ButtonMetrics{1.5f * rem, (cmp ? 0.375f : 0.5f) * rem, 0.875f * rem, 14, 0.25f * rem, 1.5f * rem};
      break;
    case 3:
      m.text = 14;
      break;
    case 4:
      m.padX = (cmp ? 0.5f : 0.75f) * rem, m.icon = 1.5f * rem;
      break;
  }
  // Single values come after the size table and so win over it. An explicit size of 40 gives an
  // icon of 30, which iconSize can still replace. Zero or less means not given.
  if (b.explicitSize > 0) m.height = b.explicitSize, m.icon = 0.75f * b.explicitSize;
  if (b.iconSize > 0) m.icon = b.iconSize;
  if (b.gap > 0) m.gap = b.gap;
  if (b.textSize > 0) m.text = b.textSize;
  return m;
}

// Named roundings scale the theme's radius: 6 gives 3 for small and 12 for large. The button's own
// radius is read only for CustomRadius.
float RadiusOf(const Button& b, const Theme& t) {
  switch (b.rounded) {
    case RoundedNone:
      return 0;
    case RoundedSmall:
      return t.radius / 2;
    case RoundedLarge:
      return t.radius * 2;
    case CustomRadius:
      return b.radius;
    default:
      return t.radius;
  }
}

// These two are laid out like running text: without an explicit size ApplyLayout gives them no
// height, width or side padding.
bool TextualVariant(u8 v) { return v == ButtonLink || v == ButtonText; }

}  // namespace

// --- Custom variant ---

ButtonCustomVariant ButtonCustomVariant::New(const App* app) {
  // Starts from the theme's foreground, so a set that is given no text colour still has one.
  ButtonCustomVariant s;
  s.foreground = ThemeNow(app)->foreground;
  return s;
}
// Like the other setters of the set, this changes a copy and returns it; the result has to be
// chained or kept, as the original stays the same.
ButtonCustomVariant ButtonCustomVariant::Color(Rgba c) const {
  ButtonCustomVariant s = *this;
  s.color = c;
  return s;
}
ButtonCustomVariant ButtonCustomVariant::Foreground(Rgba c) const {
  ButtonCustomVariant s = *this;
  s.foreground = c;
  return s;
}
ButtonCustomVariant ButtonCustomVariant::Hover(Rgba c) const {
  ButtonCustomVariant s = *this;
  s.hover = c;
  return s;
}
ButtonCustomVariant ButtonCustomVariant::Active(Rgba c) const {
  ButtonCustomVariant s = *this;
  s.active = c;
  return s;
}
ButtonCustomVariant ButtonCustomVariant::Shadow(bool b) const {
  ButtonCustomVariant s = *this;
  s.shadow = b;
  return s;
}

// --- Button icon ---

namespace {

// kind selects the branch in IntoEl: 0 for an icon by name or object, 1 for a spinner, 2 for a
// progress circle.
ButtonIcon* IconNew(Ctx* ctx, u8 kind) {
  ButtonIcon* i = BuilderNew<ButtonIcon>(ctx);
  if (!i) return nullptr;
  i->ctx = ctx;
  i->kind = kind;
  return i;
}

float ButtonIconPx(const ButtonIcon& i) {
  // Wins over the UiSize. Inside a button this is the usual case, since LeadingIcon sets it from
  // the button's metrics.
  if (i.explicitSize > 0) return i.explicitSize;
  float rem = UiRem(i.ctx);
  switch (i.size.kind) {
    case 1:
      return 0.75f * rem;
    case 2:
      return 0.875f * rem;
    case 4:
      return 1.5f * rem;
    default:
      return rem;
  }
}

// The spinner a loading icon of kind 0 turns.
El* LoadingSpinner(const ButtonIcon& i, float px) {
  Spinner* s = Spinner::New(i.ctx);
  if (!s) return nullptr;
  s->Size(px);
  // The object takes precedence over the name and lends the spinner its icon and, when set, its
  // colour.
  if (component::Icon* o = i.loadingIconObject) {
    if (o->name != IconNone) s->Icon(o->name);
    if (o->colorSet) s->Color(o->color);
  } else if (i.loadingIcon != IconNone) {
    s->Icon(i.loadingIcon);
  }
  return s->IntoEl();
}

}  // namespace

ButtonIcon* ButtonIcon::New(Ctx* ctx, IconName name) {
  ButtonIcon* i = IconNew(ctx, 0);
  if (i) i->icon = name;
  return i;
}
ButtonIcon* ButtonIcon::New(Ctx* ctx, component::Icon* object) {
  ButtonIcon* i = IconNew(ctx, 0);
  if (i) i->iconObject = object;
  return i;
}
ButtonIcon* ButtonIcon::New(Ctx* ctx, Spinner* s) {
  ButtonIcon* i = IconNew(ctx, 1);
  if (i) i->spinner = s;
  return i;
}
ButtonIcon* ButtonIcon::New(Ctx* ctx, ProgressCircle* c) {
  ButtonIcon* i = IconNew(ctx, 2);
  if (i) i->circle = c;
  return i;
}
ButtonIcon* ButtonIcon::LoadingIcon(IconName name) {
  loadingIcon = name;
  // The name and the object exclude each other. A stale object would win in LoadingSpinner and
  // hide the new name.
  loadingIconObject = nullptr;
  return this;
}
ButtonIcon* ButtonIcon::LoadingIcon(component::Icon* object) {
  loadingIconObject = object;
  loadingIcon = IconNone;
  return this;
}
ButtonIcon* ButtonIcon::Loading(bool b) {
  loading = b;
  return this;
}
ButtonIcon* ButtonIcon::WithSize(UiSize s) {
  size = s;
  // Without this reset an earlier Size call would go on hiding the new UiSize.
  explicitSize = 0;
  return this;
}
ButtonIcon* ButtonIcon::Size(f32 points) {
  explicitSize = points;
  return this;
}

El* ButtonIcon::IntoEl() {
  float px = ButtonIconPx(*this);
  // Loading replaces only a plain icon; a spinner or a progress circle is drawn as it is.
  if (kind == 0 && loading) return LoadingSpinner(*this, px);
  // A missing circle gives no element, while a missing spinner below is replaced by a new one.
  if (kind == 2) return circle ? circle->Size(px)->IntoEl() : nullptr;
  if (kind == 1) {
    Spinner* s = spinner ? spinner : Spinner::New(ctx);
    return s ? s->Size(px)->IntoEl() : nullptr;
  }
  if (iconObject) return iconObject->Size(px)->IntoEl();
  return IconEl(CtxArena(ctx), icon, px);
}

// --- Button setters ---

Button* Button::New(Ctx* ctx, base::Str id) {
  Button* b = BuilderNew<Button>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  return b;
}

// Generates the setters that change a single field. Those that must keep several fields in step
// are written out further down.
#define VORN_BUTTON_SET(name, type, field) \
  Button* Button::name(type v) {           \
    field = v;                             \
    return this;                           \
  }
VORN_BUTTON_SET(Label, base::Str, label)
VORN_BUTTON_SET(IconRight, IconName, iconRight)
VORN_BUTTON_SET(JustifyStart, bool, justifyStart)
VORN_BUTTON_SET(Selected, bool, selected)
VORN_BUTTON_SET(Open, bool, open)
VORN_BUTTON_SET(DropdownCaret, bool, dropdownCaret)
VORN_BUTTON_SET(Loading, bool, loading)
VORN_BUTTON_SET(Disabled, bool, disabled)
VORN_BUTTON_SET(Size, f32, explicitSize)
VORN_BUTTON_SET(WithSize, UiSize, size)
VORN_BUTTON_SET(LoadingIcon, IconName, loadingIcon)
VORN_BUTTON_SET(TabIndex, int, tabIndex)
VORN_BUTTON_SET(TabStop, bool, tabStop)
VORN_BUTTON_SET(FocusRing, bool, focusRing)
VORN_BUTTON_SET(TooltipShowDelay, int, tooltipDelay)
VORN_BUTTON_SET(AccessibilityLabel, base::Str, accessibilityLabel)
VORN_BUTTON_SET(AccessibilityId, base::Str, accessibilityId)
VORN_BUTTON_SET(HoverGroup, bool, hoverGroup)
VORN_BUTTON_SET(HoverGroupHeld, bool, hoverGroupHeld)
VORN_BUTTON_SET(OnClick, Listener, onClick)
VORN_BUTTON_SET(OnHover, Listener, onHover)
VORN_BUTTON_SET(SelectedStyle, const StateStyle&, selectedStyle)
VORN_BUTTON_SET(DisabledStyle, const StateStyle&, disabledStyle)
#undef VORN_BUTTON_SET

Button* Button::Icon(IconName name) {
  icon = name;
  // There is one leading icon, given by name or as a ButtonIcon, so each overload clears the other
  // form.
  buttonIcon = nullptr;
  return this;
}
Button* Button::Icon(ButtonIcon* i) {
  buttonIcon = i;
  icon = IconNone;
  return this;
}
Button* Button::IconColor(Rgba c) {
  iconColor = c;
  iconColorSet = true;
  return this;
}
Button* Button::WithVariant(u8 v) {
  variant = v;
  // Picking a built-in variant must drop an earlier custom set, because ResolveColors tests
  // customVariant before it looks at the variant.
  if (v != ButtonCustom) customVariant = false;
  return this;
}
Button* Button::Primary() { return WithVariant(ButtonPrimary); }
Button* Button::Secondary() { return WithVariant(ButtonSecondary); }
Button* Button::Danger() { return WithVariant(ButtonDanger); }
Button* Button::Warning() { return WithVariant(ButtonWarning); }
Button* Button::Success() { return WithVariant(ButtonSuccess); }
Button* Button::Info() { return WithVariant(ButtonInfo); }
Button* Button::Ghost() { return WithVariant(ButtonGhost); }
Button* Button::Link() { return WithVariant(ButtonLink); }
Button* Button::Text() { return WithVariant(ButtonText); }
Button* Button::Custom(const ButtonCustomVariant& set) {
  custom = set;
  // Kept apart from the set for the disabled look, which fades this colour anew.
  customColor = set.color;
  customVariant = true;
  variant = ButtonCustom;
  return this;
}
Button* Button::Custom(Rgba c) {
  // Builds the whole set from one colour, with two faded steps at 0.1 and 0.2 and no shadow.
  return Custom(ButtonCustomVariant{c, c, false, ThemeFade(c, 0.1f), ThemeFade(c, 0.2f)});
}
Button* Button::Outline() {
  outline = true;
  return this;
}
Button* Button::Rounded(ButtonRounded r) {
  rounded = r;
  // A radius in points has a meaning only with CustomRadius, so the named roundings reset it.
  if (r != CustomRadius) radius = 0;
  return this;
}
Button* Button::Rounded(f32 points) {
  rounded = CustomRadius;
  radius = points;
  return this;
}
Button* Button::Compact() {
  compact = true;
  return this;
}
Button* Button::Extra(El* el) {
  leadingChild = el;
  if (el && arena) children.Append(arena, el);
  return this;
}
Button* Button::Child(El* el) {
  // The list lives in the frame arena, so a null element or a builder without an arena leaves it
  // unchanged.
  if (!el || !arena) return this;
  // The first child becomes the leading one, unless Extra has already set it.
  if (children.Size() == 0 && !leadingChild) leadingChild = el;
  children.Append(arena, el);
  return this;
}
Button* Button::Children(El** els, int count) {
  // A null array counts as empty, and null entries are skipped by Child.
  for (int i = 0; els && i < count; i++) Child(els[i]);
  return this;
}
Button* Button::TrackFocus(FocusHandle handle) {
  focusHandle = handle;
  // Handle 0 stands for none, so passing it undoes an earlier handle.
  focusHandleSet = handle != 0;
  return this;
}
Button* Button::Tooltip(base::Str text) {
  tooltip = text;
  // Drops the action of an earlier TooltipWithAction, whose shortcut would otherwise appear beside
  // the new text.
  tooltipAction = 0;
  tooltipContext = nullptr;
  return this;
}
Button* Button::TooltipWithAction(base::Str text, u32 action, const char* keyContext) {
  tooltip = text;
  tooltipAction = action;
  tooltipContext = keyContext;
  return this;
}
Button* Button::TooltipPlacement(Placement p) {
  tooltipPlacement = u8(p);
  return this;
}
Button* Button::Role(AccessibilityRole r) {
  role = r;
  roleSet = true;
  return this;
}
Button* Button::Toggled(bool b) {
  toggled = b;
  // Separates a toggle that is off from a button that is no toggle; the latter reports no toggle
  // state.
  toggledSet = true;
  return this;
}
Button* Button::AriaExpanded(bool b) {
  expanded = b;
  expandedSet = true;
  return this;
}
Button* Button::OnClickAction(u32 action, i64 arg) {
  clickAction = action;
  clickActionArg = arg;
  return this;
}

namespace ButtonVariants {
// Null passes through, so the result of a failed Button::New can be handed on without a check.
Button* WithVariant(Button* b, u8 v) { return b ? b->WithVariant(v) : b; }
Button* Primary(Button* b) { return WithVariant(b, ButtonPrimary); }
Button* Secondary(Button* b) { return WithVariant(b, ButtonSecondary); }
Button* Danger(Button* b) { return WithVariant(b, ButtonDanger); }
Button* Warning(Button* b) { return WithVariant(b, ButtonWarning); }
Button* Success(Button* b) { return WithVariant(b, ButtonSuccess); }
Button* Info(Button* b) { return WithVariant(b, ButtonInfo); }
Button* Ghost(Button* b) { return WithVariant(b, ButtonGhost); }
Button* Link(Button* b) { return WithVariant(b, ButtonLink); }
Button* Text(Button* b) { return WithVariant(b, ButtonText); }
Button* Custom(Button* b, const ButtonCustomVariant& set) { return b ? b->Custom(set) : b; }
Button* Custom(Button* b, Rgba c) { return b ? b->Custom(c) : b; }
}  // namespace ButtonVariants

// --- Element assembly ---

namespace {

void ApplyAccessibility(El* el, const Button& b) {
  bool inert = b.disabled || b.loading;
  el->Role(b.roleSet ? b.role : b.variant == ButtonLink ? RoleLink : RoleButton)->AriaDisabled(inert);
  if (b.accessibilityId.len > 0) el->AccessibilityId(b.accessibilityId);
  // Shifts the flag so that off becomes 1 and on becomes 2.
  if (b.toggledSet) el->AriaToggled(u8(b.toggled + 1));
  if (b.expandedSet) el->AriaExpanded(b.expanded);
  // Falls back from the accessibility label to the visible label and then to the tooltip, so an
  // icon button with just a tooltip still has a name.
  base::Str name = b.accessibilityLabel.len > 0 ? b.accessibilityLabel : b.label.len > 0 ? b.label : b.tooltip;
  if (name.len > 0) el->AriaLabel(name);
}

void ApplyFocus(El* el, const Button& b, Rgba text) {
  // A disabled or loading button leaves the tab order even when the caller asked for a tab stop.
  el->TabIndex(b.tabIndex)->TabStop(b.tabStop && !(b.disabled || b.loading))->FocusRing(b.focusRing);
  int line = b.variant == ButtonGhost ? 0 : TextualVariant(b.variant) ? 2 : 1;
  el->FocusLineStyle(line, ThemeFade(text, 0.6f));
  if (b.focusHandleSet) el->TrackFocus(b.focusHandle);
}

void ApplyLayout(El* el, const Button& b, const ButtonMetrics& m, bool iconOnly) {
  el->FlexRow()->ItemsCenter()->LineHeight(1.25f);
  if (b.justifyStart) el->JustifyStart();
  else el->JustifyCenter();
  bool textual = TextualVariant(b.variant);
  // An explicit size makes a square, for link and text too, and rules out the width, minimum width
  // and padding below.
  if (b.explicitSize > 0) el->H(b.explicitSize)->W(b.explicitSize);
  else if (!textual) el->H(m.height);
  if (b.explicitSize <= 0 && iconOnly && !textual) el->W(m.square);
  else if (b.explicitSize <= 0 && b.compact && !textual) el->MinW(m.height);
  if (!textual && b.explicitSize <= 0 && !iconOnly) el->PadX(m.padX);
  el->GapX(m.gap)->GapY(m.gap);
}

void ApplyCorners(El* el, const Button& b, float radius, bool rtl) {
  bool tl = b.roundTL, tr = b.roundTR, bl = b.roundBL, br = b.roundBR;
  // The corner flags describe a left-to-right layout and are mirrored here for right-to-left, so
  // the outer ends of joined buttons stay the rounded ones.
  if (rtl) std::swap(tl, tr), std::swap(bl, br);
  // The order is clockwise from the top left: bottom right comes before bottom left.
  el->Corners(tl ? radius : 0, tr ? radius : 0, br ? radius : 0, bl ? radius : 0);
}

void ApplyBorder(El* el, const Button& b, const ButtonColors& c, float width, bool forced, bool rtl) {
  // A filled primary or tinted button has a border colour but draws no border unless it is
  // outlined or an override forces one.
  bool drawn = c.hasBorder && c.border.a != 0 && (b.variant == ButtonDefault || b.outline || forced);
  if (!drawn) return;
  if (!b.perEdgeBorders) {
    el->Border(width, c.border);
    return;
  }
  // The edges are mirrored like the corners, so both agree in a right-to-left layout.
  bool left = rtl ? b.borderRight : b.borderLeft, right = rtl ? b.borderLeft : b.borderRight;
  if (b.borderTop) el->BorderT(width, c.border);
  if (b.borderBottom) el->BorderB(width, c.border);
  if (left) el->BorderL(width, c.border);
  if (right) el->BorderR(width, c.border);
}

// A linear gradient counts as visible whatever the alpha of its color field.
bool ShowsBackground(const Background& bg) { return bg.color.a != 0 || bg.kind == BackgroundLinearGradient; }

void ApplyStates(El* el, const Button& b, const ButtonColors& c) {
  // Selected and disabled buttons keep a steady look under the pointer.
  if (b.ShowsSelectedStyle() || b.disabled) return;
  if (c.hasHover) el->HoverBg(c.hover);
  if (c.hasActive) el->ActiveBg(c.active);
  if (c.hasHoverText && (b.variant == ButtonGhost || TextualVariant(b.variant))) el->HoverFg(c.hoverText);
  if (b.hoverGroup && c.hasHover) {
    // Hovering the group gives half the hover fill. When held, the same colour is also set as the
    // background; IntoEl has set the resting fill before this, so the held one comes last.
    Background half = BackgroundOpacity(c.hover, 0.5f);
    el->GroupHoverBg(half);
    if (b.hoverGroupHeld) el->Bg(half);
  }
}

void ApplyTooltip(El* el, const Button& b) {
  if (b.tooltip.len <= 0) return;
  base::Str shortcut{};
  if (b.tooltipAction != 0) {
    u32 context = b.tooltipContext ? KeyContextOf(base::Str(b.tooltipContext)) : 0;
    KeyChord chord;
    Keystroke keystroke;
    // If the action has no binding, or its chord does not convert to a keystroke, the shortcut
    // stays empty and the tooltip carries its text alone. Without a key context the lookup gets a
    // context count of 0.
    if (KeymapBindingForAction(b.tooltipAction, &context, b.tooltipContext ? 1 : 0, &chord) &&
        KeystrokeFromChord(chord, &keystroke))
      shortcut = KbdFormatStr(b.ctx, keystroke);
  }
  el->Tip(b.tooltip, shortcut)->AriaDescription(b.tooltip);
  // A placement of 128 or more, or a negative delay, counts as not given and leaves the element's
  // own setting.
  if (b.tooltipPlacement < 128) el->TipPlacement(b.tooltipPlacement);
  if (b.tooltipDelay >= 0) el->TipShowDelay(b.tooltipDelay);
}

El* LeadingIcon(const Button& b, float iconPx) {
  if (b.loading) {
    if (b.buttonIcon) {
      // The button's loading state and icon size replace those set on the ButtonIcon; its loading
      // icon does so only when one was given.
      b.buttonIcon->Loading(true)->Size(iconPx);
      if (b.loadingIcon != IconNone) b.buttonIcon->LoadingIcon(b.loadingIcon);
      return b.buttonIcon->IntoEl();
    }
    Spinner* s = Spinner::New(b.ctx);
    if (!s) return nullptr;
    if (b.loadingIcon != IconNone) s->Icon(b.loadingIcon);
    return s->Size(iconPx)->IntoEl();
  }
  // Loading(false) makes the button alone decide, even if the ButtonIcon was set to loading by
  // itself.
  if (b.buttonIcon) return b.buttonIcon->Loading(false)->Size(iconPx)->IntoEl();
  if (b.icon == IconNone) return nullptr;
  El* el = IconEl(b.arena, b.icon, iconPx);
  // The icon colour applies to an icon given by name; a ButtonIcon or the loading spinner does not
  // receive it.
  if (el && b.iconColorSet) el->Fg(b.iconColor);
  return el;
}

void AppendContent(El* root, Button& b, const ButtonMetrics& m, Rgba text) {
  // The order of these calls is the order in the row: leading icon, label, children, right icon,
  // caret.
  if (El* icon = LeadingIcon(b, m.icon)) root->Child(icon);
  if (b.label.len > 0) {
    El* label = TextEl(b.arena, b.label)->Font(m.text)->Truncate();
    if (b.variant == ButtonLink) label->Underline();
    // The element takes a multiple of the font size, so points are divided by it: 21 on a 14 point
    // font gives 1.5.
    if (b.lineHeight > 0) label->LineHeight(b.lineHeight / m.text);
    root->Child(label);
  }
  for (El* child : b.children) root->Child(child);
  if (b.iconRight != IconNone) root->Child(IconEl(b.arena, b.iconRight, m.icon));
  if (b.dropdownCaret) {
    float rem = UiRem(b.ctx);
    // The caret follows the UiSize and ignores iconSize and explicitSize: with a rem of 16 it is
    // 12, 14 or 16 points.
    float caret = b.size.kind == 1 ? 0.75f * rem : b.size.kind == 2 ? 0.875f * rem : rem;
    root->Child(IconEl(b.arena, IconChevronDown, caret)->Fg(ThemeFade(text, 0.75f)));
  }
}

}  // namespace

El* Button::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  bool rtl = LayoutIsRtl(CtxApp(ctx));
  ButtonColors c = ResolveColors(t, *this);
  float radiusPx = RadiusOf(*this, t), borderWidth = 1;
  bool borderForced = false;
  // Must come after the colours are resolved and before the Apply calls, which take the text
  // colour, radius and border from these locals.
  ApplyOverrides(StateOverrides(*this), &c, &radiusPx, &borderWidth, &borderForced);
  ButtonMetrics m = MetricsOf(*this, UiRem(ctx));
  // Right icon and caret do not count here: without a label and children the button is treated as
  // an icon button.
  bool iconOnly = label.len <= 0 && children.Size() == 0;
  bool inert = disabled || loading;
  // Created with an empty listener; the caller's own are attached further down, and only when the
  // button is not inert.
  El* el = vorn::Button::New(ctx, id, inert, Listener{}, true, nullptr, false);
  ApplyAccessibility(el, *this);
  ApplyFocus(el, *this, c.text);
  ApplyLayout(el, *this, m, iconOnly);
  ApplyCorners(el, *this, radiusPx, rtl);
  ApplyBorder(el, *this, c, borderWidth, borderForced, rtl);
  if (c.hasBg && ShowsBackground(c.bg)) el->Bg(c.bg);
  if (!disabled && t.shadow && customVariant && custom.shadow) {
    // Static, so the shadow record stays valid after this call returns.
    static const BoxShadow kShadow{0, 1, 2, 0, Rgba{0, 0, 0, 13}, 0};
    el->Shadows(&kShadow, 1);
  }
  if (!inert) {
    if (!onClick.Empty()) el->OnClick(onClick);
    if (clickAction != 0) el->OnClickAction(clickAction, clickActionArg);
    if (!onHover.Empty()) el->OnHover(onHover);
  }
  if (loading) {
    el->StopClick();
    // Only loading dims the whole element; a disabled button already has faded colours and would
    // be dimmed twice.
    if (!disabled) el->Opacity(0.8f);
  }
  el->Fg(c.text);
  ApplyStates(el, *this, c);
  if (TextualVariant(variant) && !disabled) el->Cursor(CursorPointingHand);
  ApplyTooltip(el, *this);
  AppendContent(el, *this, m, c.text);
  // Stays last, because it frees a heap builder and the calls above still read its fields.
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
