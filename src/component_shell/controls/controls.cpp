// The controls family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/controls/controls.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::controls {

namespace {

using namespace catalogue;

constexpr auto Common = RecordCommonBehavior;

// --- Button ---

constexpr auto Button = Unavailable<"Button">;
constexpr ConstructorDescriptor kButtonConstructors[] = {{"Button", S(kIdArguments), Button}};
constexpr MethodDescriptor kButtonMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, Common},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"label", Str<"label">(), kLabelDoc, Button},
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, Button},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, Button},
    {"loading", Bool<"loading">(), "Displays progress and prevents duplicate activation.", Button},
    {"size", S(kSizeArguments), kSizeDoc, Button},
    {"outline", {}, kOutlineDoc, Button},
    {"primary", {}, "Uses the primary variant.", Button},
    {"secondary", {}, "Uses the secondary variant.", Button},
    {"danger", {}, "Uses the danger variant.", Button},
    {"success", {}, "Uses the success variant.", Button},
    {"warning", {}, "Uses the warning variant.", Button},
    {"ghost", {}, "Uses the ghost variant.", Button},
    {"link", {}, "Uses the link variant.", Button},
    {"compact", {}, "Uses compact padding.", Button},
};
constexpr ComponentDescriptor kButton{
    "Button", S(kButtonConstructors), S(kButtonMethods),
    "A stateless command button. Shell disabled, selected, children, style, and on_click operations are honored."};

// --- Checkbox, Switch, Toggle ---

constexpr char kBooleanDescription[] =
    "A controlled stateless boolean control. Provide checked explicitly; boolean change callbacks are not exposed "
    "until the shell callback facade can carry values.";
constexpr ArgumentDescriptor kCheckedChange[] = {{"on_change", Callback("(checked: boolean, cx: Context) => void")}};
constexpr char kCheckedChangeDoc[] = "Reports the checked value the user asks for.";

constexpr auto Checkbox = Unavailable<"Checkbox">;
constexpr ConstructorDescriptor kCheckboxConstructors[] = {{"Checkbox", S(kIdArguments), Checkbox}};
constexpr MethodDescriptor kCheckboxMethods[] = {
    {"label", Str<"label">(), kLabelDoc, Checkbox},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, Checkbox},
    {"checked", Bool<"checked">(), kCheckedDoc, Checkbox},
    {"size", S(kSizeArguments), kSizeDoc, Checkbox},
    {"on_change", S(kCheckedChange), kCheckedChangeDoc, Checkbox},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
};
constexpr ComponentDescriptor kCheckbox{"Checkbox", S(kCheckboxConstructors), S(kCheckboxMethods), kBooleanDescription};

constexpr auto Switch = Unavailable<"Switch">;
constexpr ConstructorDescriptor kSwitchConstructors[] = {{"Switch", S(kIdArguments), Switch}};
constexpr MethodDescriptor kSwitchMethods[] = {
    {"label", Str<"label">(), kLabelDoc, Switch},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, Switch},
    {"checked", Bool<"checked">(), kCheckedDoc, Switch},
    {"size", S(kSizeArguments), kSizeDoc, Switch},
    {"on_change", S(kCheckedChange), kCheckedChangeDoc, Switch},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
};
constexpr ComponentDescriptor kSwitch{"Switch", S(kSwitchConstructors), S(kSwitchMethods), kBooleanDescription};

constexpr auto Toggle = Unavailable<"Toggle">;
constexpr ConstructorDescriptor kToggleConstructors[] = {{"Toggle", S(kIdArguments), Toggle}};
constexpr MethodDescriptor kToggleMethods[] = {
    {"label", Str<"label">(), kLabelDoc, Toggle},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, Toggle},
    {"checked", Bool<"checked">(), kCheckedDoc, Toggle},
    {"size", S(kSizeArguments), kSizeDoc, Toggle},
    {"on_change", S(kCheckedChange), kCheckedChangeDoc, Toggle},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"outline", {}, kOutlineDoc, Toggle},
};
constexpr ComponentDescriptor kToggle{"Toggle", S(kToggleConstructors), S(kToggleMethods), kBooleanDescription};

// --- Badge, Tag ---

constexpr auto Badge = Unavailable<"Badge">;
constexpr ConstructorDescriptor kBadgeConstructors[] = {{"Badge", {}, Badge}};
constexpr MethodDescriptor kBadgeMethods[] = {
    {"dot", {}, "Displays a dot instead of a numeric count.", Badge},
    {"count", Num<"count">(), "Sets the displayed count; zero hides a numeric badge.", Badge},
    {"max", Num<"max">(), "Sets the largest count shown before it is abbreviated.", Badge},
    {"color", Str<"color">(), kColorDoc, Badge},
    {"size", S(kSizeArguments), kSizeDoc, Badge},
};
constexpr ComponentDescriptor kBadge{"Badge", S(kBadgeConstructors), S(kBadgeMethods),
                                     "A count or dot badge positioned over its ordinary children."};

constexpr auto Tag = Unavailable<"Tag">;
constexpr const char* kTagVariants[] = {"primary", "secondary", "danger", "success", "warning", "info"};
constexpr ArgumentDescriptor kTagVariant[] = {{"variant", Literal(kTagVariants)}};
constexpr ConstructorDescriptor kTagConstructors[] = {{"Tag", {}, Tag}};
constexpr MethodDescriptor kTagMethods[] = {
    {"variant", S(kTagVariant), "Selects the semantic color variant.", Tag},
    {"outline", {}, kOutlineDoc, Tag},
    {"rounded_full", {}, "Rounds the tag into a pill.", Tag},
    {"size", S(kSizeArguments), kSizeDoc, Tag},
};
constexpr ComponentDescriptor kTag{"Tag", S(kTagConstructors), S(kTagMethods),
                                   "A compact semantic status tag that renders ordinary children."};

// --- Label, Link, Kbd, LiveRegion ---

constexpr auto Label = Unavailable<"Label">;
constexpr ConstructorDescriptor kLabelConstructors[] = {{"Label", Str<"text">(), Label}};
constexpr MethodDescriptor kLabelMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, Common},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"secondary", Str<"secondary">(), "Sets the secondary text shown after the label.", Label},
    {"masked", Bool<"masked">(), "Controls whether the text is masked.", Label},
    {"highlights", Str<"highlights">(), "Sets the text whose occurrences are highlighted.", Label},
};
constexpr ComponentDescriptor kLabel{"Label", S(kLabelConstructors), S(kLabelMethods),
                                     "A text label with optional secondary, masking, and highlight presentation."};

constexpr auto Link = Unavailable<"Link">;
constexpr ConstructorDescriptor kLinkConstructors[] = {{"Link", S(kIdArguments), Link}};
constexpr MethodDescriptor kLinkMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, Common},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"href", Str<"href">(), "Sets the address the link opens.", Link},
};
constexpr ComponentDescriptor kLink{
    "Link", S(kLinkConstructors), S(kLinkMethods),
    "An external-resource link. Ordinary children, shell style, disabled state, and on_click are honored."};

constexpr auto Kbd = Unavailable<"Kbd">;
constexpr ConstructorDescriptor kKbdConstructors[] = {{"Kbd", Str<"keystroke">(), Kbd}};
constexpr MethodDescriptor kKbdMethods[] = {
    {"appearance", Bool<"appearance">(), "Controls whether the keycap frame is drawn.", Kbd},
    {"outline", {}, kOutlineDoc, Kbd},
};
constexpr ComponentDescriptor kKbd{"Kbd", S(kKbdConstructors), S(kKbdMethods),
                                   "A platform-formatted keyboard shortcut keycap."};

constexpr auto LiveRegion = Unavailable<"LiveRegion">;
constexpr ArgumentDescriptor kIdText[] = {{"id", kString}, {"text", kString}};
constexpr ConstructorDescriptor kLiveRegionConstructors[] = {{"LiveRegion", S(kIdText), LiveRegion}};
constexpr MethodDescriptor kLiveRegionMethods[] = {
    {"assertive", {}, "Interrupts current speech instead of waiting for it.", LiveRegion}};
constexpr ComponentDescriptor kLiveRegion{"LiveRegion", S(kLiveRegionConstructors), S(kLiveRegionMethods),
                                          "Text that screen readers announce whenever it changes. Keep the id stable."};

constexpr Item kItems[] = {C(kButton), C(kCheckbox), C(kSwitch), C(kToggle), C(kBadge),
                           C(kTag),    C(kLabel),    C(kLink),   C(kKbd),    C(kLiveRegion)};

}  // namespace

}  // namespace vorn::component_shell::controls

namespace vorn::component_shell {

bool RegisterControlsAction(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(controls::kItems), 0, 4));
}

bool RegisterControlsDisplay(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(controls::kItems), 4, 2));
}

bool RegisterControlsText(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(controls::kItems), 6, 4));
}

bool RegisterControls(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterControlsAction(registry, error) && RegisterControlsDisplay(registry, error) &&
         RegisterControlsText(registry, error);
}

}  // namespace vorn::component_shell
