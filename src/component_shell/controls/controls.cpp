// The controls family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/controls/controls.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::controls {

namespace {

using namespace catalogue;

constexpr auto kCommon = RecordCommonBehavior;

// --- Button ---

constexpr auto kButtonRefusal = Unavailable<"Button">;
constexpr ConstructorDescriptor kButtonConstructors[] = {{"Button", S(kIdArguments), kButtonRefusal}};
constexpr MethodDescriptor kButtonMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, kCommon},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"label", Str<"label">(), kLabelDoc, kButtonRefusal},
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, kButtonRefusal},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, kButtonRefusal},
    {"loading", Bool<"loading">(), "Displays progress and prevents duplicate activation.", kButtonRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kButtonRefusal},
    {"outline", {}, kOutlineDoc, kButtonRefusal},
    {"primary", {}, "Uses the primary variant.", kButtonRefusal},
    {"secondary", {}, "Uses the secondary variant.", kButtonRefusal},
    {"danger", {}, "Uses the danger variant.", kButtonRefusal},
    {"success", {}, "Uses the success variant.", kButtonRefusal},
    {"warning", {}, "Uses the warning variant.", kButtonRefusal},
    {"ghost", {}, "Uses the ghost variant.", kButtonRefusal},
    {"link", {}, "Uses the link variant.", kButtonRefusal},
    {"compact", {}, "Uses compact padding.", kButtonRefusal},
};
constexpr ComponentDescriptor kButton{
    "Button", S(kButtonConstructors), S(kButtonMethods),
    "A stateless command button. Shell disabled, selected, children, style, and on_click operations are honored."};

// --- Checkbox, Switch, Toggle ---

constexpr char kBooleanDescription[] =
    "A controlled stateless boolean control. Provide checked explicitly; boolean change callbacks are not exposed "
    "until the shell callback facade can carry values.";
constexpr char kCheckedChangeDoc[] = "Reports the checked value the user asks for.";

constexpr auto kCheckboxRefusal = Unavailable<"Checkbox">;
constexpr ConstructorDescriptor kCheckboxConstructors[] = {{"Checkbox", S(kIdArguments), kCheckboxRefusal}};
constexpr MethodDescriptor kCheckboxMethods[] = {
    {"label", Str<"label">(), kLabelDoc, kCheckboxRefusal},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, kCheckboxRefusal},
    {"checked", Bool<"checked">(), kCheckedDoc, kCheckboxRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kCheckboxRefusal},
    {"on_change", S(kCheckedChangeArguments), kCheckedChangeDoc, kCheckboxRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kCheckbox{"Checkbox", S(kCheckboxConstructors), S(kCheckboxMethods), kBooleanDescription};

constexpr auto kSwitchRefusal = Unavailable<"Switch">;
constexpr ConstructorDescriptor kSwitchConstructors[] = {{"Switch", S(kIdArguments), kSwitchRefusal}};
constexpr MethodDescriptor kSwitchMethods[] = {
    {"label", Str<"label">(), kLabelDoc, kSwitchRefusal},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, kSwitchRefusal},
    {"checked", Bool<"checked">(), kCheckedDoc, kSwitchRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kSwitchRefusal},
    {"on_change", S(kCheckedChangeArguments), kCheckedChangeDoc, kSwitchRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kSwitch{"Switch", S(kSwitchConstructors), S(kSwitchMethods), kBooleanDescription};

constexpr auto kToggleRefusal = Unavailable<"Toggle">;
constexpr ConstructorDescriptor kToggleConstructors[] = {{"Toggle", S(kIdArguments), kToggleRefusal}};
constexpr MethodDescriptor kToggleMethods[] = {
    {"label", Str<"label">(), kLabelDoc, kToggleRefusal},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, kToggleRefusal},
    {"checked", Bool<"checked">(), kCheckedDoc, kToggleRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kToggleRefusal},
    {"on_change", S(kCheckedChangeArguments), kCheckedChangeDoc, kToggleRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"outline", {}, kOutlineDoc, kToggleRefusal},
};
constexpr ComponentDescriptor kToggle{"Toggle", S(kToggleConstructors), S(kToggleMethods), kBooleanDescription};

// --- Badge, Tag ---

constexpr auto kBadgeRefusal = Unavailable<"Badge">;
constexpr ConstructorDescriptor kBadgeConstructors[] = {{"Badge", {}, kBadgeRefusal}};
constexpr MethodDescriptor kBadgeMethods[] = {
    {"dot", {}, "Displays a dot instead of a numeric count.", kBadgeRefusal},
    {"count", Num<"count">(), "Sets the displayed count; zero hides a numeric badge.", kBadgeRefusal},
    {"max", Num<"max">(), "Sets the largest count shown before it is abbreviated.", kBadgeRefusal},
    {"color", Str<"color">(), kColorDoc, kBadgeRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kBadgeRefusal},
};
constexpr ComponentDescriptor kBadge{"Badge", S(kBadgeConstructors), S(kBadgeMethods),
                                     "A count or dot badge positioned over its ordinary children."};

constexpr auto kTagRefusal = Unavailable<"Tag">;
constexpr const char* kTagVariants[] = {"primary", "secondary", "danger", "success", "warning", "info"};
constexpr ArgumentDescriptor kTagVariant[] = {{"variant", Literal(kTagVariants)}};
constexpr ConstructorDescriptor kTagConstructors[] = {{"Tag", {}, kTagRefusal}};
constexpr MethodDescriptor kTagMethods[] = {
    {"variant", S(kTagVariant), "Selects the semantic color variant.", kTagRefusal},
    {"outline", {}, kOutlineDoc, kTagRefusal},
    {"rounded_full", {}, "Rounds the tag into a pill.", kTagRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kTagRefusal},
};
constexpr ComponentDescriptor kTag{"Tag", S(kTagConstructors), S(kTagMethods),
                                   "A compact semantic status tag that renders ordinary children."};

// --- Label, Link, Kbd, LiveRegion ---

constexpr auto kLabelRefusal = Unavailable<"Label">;
constexpr ConstructorDescriptor kLabelConstructors[] = {{"Label", Str<"text">(), kLabelRefusal}};
constexpr MethodDescriptor kLabelMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, kCommon},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"secondary", Str<"secondary">(), "Sets the secondary text shown after the label.", kLabelRefusal},
    {"masked", Bool<"masked">(), "Controls whether the text is masked.", kLabelRefusal},
    {"highlights", Str<"highlights">(), "Sets the text whose occurrences are highlighted.", kLabelRefusal},
};
constexpr ComponentDescriptor kLabel{"Label", S(kLabelConstructors), S(kLabelMethods),
                                     "A text label with optional secondary, masking, and highlight presentation."};

constexpr auto kLinkRefusal = Unavailable<"Link">;
constexpr ConstructorDescriptor kLinkConstructors[] = {{"Link", S(kIdArguments), kLinkRefusal}};
constexpr MethodDescriptor kLinkMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, kCommon},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"href", Str<"href">(), "Sets the address the link opens.", kLinkRefusal},
};
constexpr ComponentDescriptor kLink{
    "Link", S(kLinkConstructors), S(kLinkMethods),
    "An external-resource link. Ordinary children, shell style, disabled state, and on_click are honored."};

constexpr auto kKbdRefusal = Unavailable<"Kbd">;
constexpr ConstructorDescriptor kKbdConstructors[] = {{"Kbd", Str<"keystroke">(), kKbdRefusal}};
constexpr MethodDescriptor kKbdMethods[] = {
    {"appearance", Bool<"appearance">(), "Controls whether the keycap frame is drawn.", kKbdRefusal},
    {"outline", {}, kOutlineDoc, kKbdRefusal},
};
constexpr ComponentDescriptor kKbd{"Kbd", S(kKbdConstructors), S(kKbdMethods),
                                   "A platform-formatted keyboard shortcut keycap."};

constexpr auto kLiveRegionRefusal = Unavailable<"LiveRegion">;
constexpr ArgumentDescriptor kIdText[] = {{"id", kString}, {"text", kString}};
constexpr ConstructorDescriptor kLiveRegionConstructors[] = {{"LiveRegion", S(kIdText), kLiveRegionRefusal}};
constexpr MethodDescriptor kLiveRegionMethods[] = {
    {"assertive", {}, "Interrupts current speech instead of waiting for it.", kLiveRegionRefusal}};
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
