#pragma once
// The themed push button: variants (filled, tinted, ghost, link, text, custom colours), outline,
// selected and disabled looks, sizes, a leading icon that may be a spinner or a progress circle,
// loading, tooltips with their shortcut, and the accessibility data of the headless button it
// builds on. A button keeps no state between frames: hover and press feedback are the element's
// own hover and active styles.
//
//   Button::New ── setters ── IntoEl ── ThemeNow ── colours (variant, custom, outline, selected,
//       disabled, state overrides) ── metrics ── vorn::Button::New ── focus, corners, border,
//       listeners ── tooltip (KeymapBindingForAction ── KbdFormatStr) ── icon, label, caret

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/icon.h"
#include "vorn/component/progress.h"
#include "vorn/elements/state_style.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/key_records.h"

namespace vorn::component {

enum ButtonVariant : u8 {
  ButtonDefault = 0,
  ButtonPrimary = 1,
  ButtonSecondary = 2,
  ButtonDanger = 3,
  ButtonInfo = 4,
  ButtonSuccess = 5,
  ButtonWarning = 6,
  ButtonGhost = 7,
  ButtonLink = 8,
  ButtonText = 9,
  ButtonCustom = 10,
};

enum ButtonRounded : u8 { RoundedNone = 0, RoundedSmall = 1, RoundedMedium = 2, RoundedLarge = 3, CustomRadius = 4 };

// A caller's colour set; the setters return modified copies.
struct ButtonCustomVariant {
  Rgba color{};
  Rgba foreground{};
  bool shadow = false;
  Rgba hover{};
  Rgba active{};

  // Transparent colours and the active theme's foreground.
  static ButtonCustomVariant New(const App* app);
  ButtonCustomVariant Color(Rgba c) const;
  ButtonCustomVariant Foreground(Rgba c) const;
  ButtonCustomVariant Hover(Rgba c) const;
  ButtonCustomVariant Active(Rgba c) const;
  ButtonCustomVariant Shadow(bool b) const;
};

// A leading icon: by name or object, a spinner, or a progress circle.
struct ButtonIcon {
  Ctx* ctx = nullptr;
  u8 kind = 0;  // 0 icon, 1 spinner, 2 progress circle
  IconName icon = IconNone;
  component::Icon* iconObject = nullptr;
  Spinner* spinner = nullptr;
  ProgressCircle* circle = nullptr;
  IconName loadingIcon = IconNone;
  component::Icon* loadingIconObject = nullptr;
  bool loading = false;
  UiSize size;
  f32 explicitSize = 0;

  static ButtonIcon* New(Ctx* ctx, IconName name);
  static ButtonIcon* New(Ctx* ctx, component::Icon* icon);
  static ButtonIcon* New(Ctx* ctx, Spinner* spinner);
  static ButtonIcon* New(Ctx* ctx, ProgressCircle* circle);
  ButtonIcon* LoadingIcon(IconName name);
  ButtonIcon* LoadingIcon(component::Icon* icon);
  ButtonIcon* Loading(bool b);
  ButtonIcon* WithSize(UiSize s);
  ButtonIcon* Size(f32 points);
  // Null for a progress-circle icon without a circle.
  El* IntoEl();
};

struct Button {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str label{};
  IconName icon = IconNone;
  bool iconColorSet = false;
  Rgba iconColor{0, 0, 0, 255};
  IconName iconRight = IconNone;
  ButtonIcon* buttonIcon = nullptr;
  u8 variant = ButtonDefault;
  ButtonCustomVariant custom{RgbaBlack(), RgbaBlack(), false, RgbaBlack(), RgbaBlack()};
  u8 rounded = RoundedMedium;
  f32 radius = 0;
  UiSize size;
  bool outline = false, disabled = false, loading = false, compact = false, justifyStart = false;
  bool selected = false, open = false, dropdownCaret = false, hoverGroup = false, hoverGroupHeld = false;
  bool focusRing = true;
  int tabIndex = 0;
  bool tabStop = true;
  FocusHandle focusHandle = 0;
  bool focusHandleSet = false;
  bool customVariant = false;
  Rgba customColor{};
  base::Str tooltip{};
  u32 tooltipAction = 0;
  const char* tooltipContext = nullptr;
  u8 tooltipPlacement = 255;  // automatic
  int tooltipDelay = -1;      // the kit's default
  base::Str accessibilityLabel{}, accessibilityId{};
  AccessibilityRole role = RoleNone;
  bool roleSet = false;
  bool toggled = false, toggledSet = false, expanded = false, expandedSet = false;
  El* leadingChild = nullptr;
  base::ArenaVec<El*> children;
  f32 explicitSize = 0, textSize = 0, lineHeight = 0, gap = 0, iconSize = 0;
  IconName loadingIcon = IconNone;
  bool perEdgeBorders = false;
  bool borderTop = true, borderBottom = true, borderLeft = true, borderRight = true;
  bool roundTL = true, roundTR = true, roundBL = true, roundBR = true;
  Listener onClick, onHover;
  u32 clickAction = 0;
  i64 clickActionArg = 0;
  StateStyle selectedStyle, disabledStyle;

  static Button* New(Ctx* ctx, base::Str id);

  Button* Label(base::Str text);
  Button* Icon(IconName name);
  Button* Icon(ButtonIcon* icon);
  Button* IconColor(Rgba c);
  Button* IconRight(IconName name);
  Button* WithVariant(u8 v);
  Button* Primary();
  Button* Secondary();
  Button* Danger();
  Button* Warning();
  Button* Success();
  Button* Info();
  Button* Ghost();
  Button* Link();
  Button* Text();
  Button* Custom(const ButtonCustomVariant& set);
  Button* Custom(Rgba c);
  Button* Outline();
  Button* Rounded(ButtonRounded r);
  Button* Rounded(f32 points);
  Button* JustifyStart(bool b);
  Button* Compact();
  Button* Selected(bool b);
  Button* Open(bool b);
  Button* SelectedStyle(const StateStyle& s);
  Button* DisabledStyle(const StateStyle& s);
  Button* DropdownCaret(bool b);
  Button* Extra(El* el);
  Button* Child(El* el);
  Button* Children(El** els, int count);
  Button* Loading(bool b);
  Button* Disabled(bool b);
  Button* Size(f32 points);
  Button* WithSize(UiSize s);
  Button* LoadingIcon(IconName name);
  Button* TabIndex(int n);
  Button* TabStop(bool b);
  Button* FocusRing(bool b);
  Button* TrackFocus(FocusHandle handle);
  Button* Tooltip(base::Str text);
  Button* TooltipWithAction(base::Str text, u32 action, const char* keyContext);
  Button* TooltipPlacement(Placement p);
  Button* TooltipShowDelay(int ms);
  Button* AccessibilityLabel(base::Str text);
  Button* AccessibilityId(base::Str text);
  Button* Role(AccessibilityRole r);
  Button* Toggled(bool b);
  Button* AriaExpanded(bool b);
  Button* HoverGroup(bool b);
  Button* HoverGroupHeld(bool b);
  Button* OnClick(Listener l);
  Button* OnHover(Listener l);
  Button* OnClickAction(u32 action, i64 arg);

  bool ShowsSelectedStyle() const { return selected || open; }
  El* IntoEl();
};

// The variant setters as free functions; a null button is left alone.
namespace ButtonVariants {
Button* WithVariant(Button* b, u8 v);
Button* Primary(Button* b);
Button* Secondary(Button* b);
Button* Danger(Button* b);
Button* Warning(Button* b);
Button* Success(Button* b);
Button* Info(Button* b);
Button* Ghost(Button* b);
Button* Link(Button* b);
Button* Text(Button* b);
Button* Custom(Button* b, const ButtonCustomVariant& set);
Button* Custom(Button* b, Rgba c);
}  // namespace ButtonVariants

}  // namespace vorn::component
