// The controls family's action control descriptors and the family's registration. The action
// controls' construct and record functions are not built yet: they refuse, and with no
// materialize function a node draws as an unknown component. Badge and Tag live in display.cpp,
// the text controls in text.cpp.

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

constexpr Item kItems[] = {C(kButton), C(kCheckbox), C(kSwitch), C(kToggle)};

}  // namespace

}  // namespace vorn::component_shell::controls

namespace vorn::component_shell {

bool RegisterControlsAction(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(controls::kItems));
}

bool RegisterControls(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterControlsAction(registry, error) && RegisterControlsDisplay(registry, error) &&
         RegisterControlsText(registry, error);
}

}  // namespace vorn::component_shell
