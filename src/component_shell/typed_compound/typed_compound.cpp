// The typed compound family's descriptors. The family's construct and record functions are not
// built yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/typed_compound/typed_compound.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::typed_parts {

namespace {

using namespace catalogue;

constexpr auto kCommon = RecordCommonBehavior;

constexpr auto kAccordionItemRefusal = Unavailable<"AccordionItem">;
constexpr ConstructorDescriptor kAccordionItemConstructors[] = {{"AccordionItem", {}, kAccordionItemRefusal}};
constexpr MethodDescriptor kAccordionItemMethods[] = {
    {"title", Elem<"title">(), "Sets the element shown in the item's header.", kAccordionItemRefusal},
    {"open", Bool<"open">(), "Controls whether the item is expanded.", kAccordionItemRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kAccordionItem{"AccordionItem", S(kAccordionItemConstructors), S(kAccordionItemMethods),
                                             "An accordion part accepted only as a direct Accordion child."};

constexpr auto kAccordionRefusal = Unavailable<"Accordion">;
constexpr ArgumentDescriptor kToggle[] = {{"on_toggle", Callback("(openIndices: number[], cx: Context) => void")}};
constexpr ConstructorDescriptor kAccordionConstructors[] = {{"Accordion", S(kIdArguments), kAccordionRefusal}};
constexpr MethodDescriptor kAccordionMethods[] = {
    {"multiple", Bool<"multiple">(), "Controls whether several items may be open at once.", kAccordionRefusal},
    {"bordered", Bool<"bordered">(), "Controls the joined outer border.", kAccordionRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kAccordionRefusal},
    {"on_toggle", S(kToggle), "Reports the indices of the open items after a toggle.", kAccordionRefusal},
};
constexpr ComponentDescriptor kAccordion{
    "Accordion", S(kAccordionConstructors), S(kAccordionMethods),
    "A typed accordion container accepting only AccordionItem children. Toggle callbacks are not exposed: the real "
    "component requires a Send + Sync handler, while shell callbacks are runtime-local."};

constexpr auto kRadioGroupRefusal = Unavailable<"RadioGroup">;
constexpr ConstructorDescriptor kRadioGroupConstructors[] = {
    {"RadioGroup", S(kIdArguments), kRadioGroupRefusal}, {"HorizontalRadioGroup", S(kIdArguments), kRadioGroupRefusal}};
constexpr MethodDescriptor kRadioGroupMethods[] = {
    {"selected_index", Num<"index">(), "Controls the selected zero-based radio index.", kRadioGroupRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", kRadioGroupRefusal},
};
constexpr ComponentDescriptor kRadioGroup{"RadioGroup", S(kRadioGroupConstructors), S(kRadioGroupMethods),
                                          "A controlled radio set accepting only registered Radio children."};

constexpr auto kTabRefusal = Unavailable<"Tab">;
constexpr ConstructorDescriptor kTabConstructors[] = {{"Tab", {}, kTabRefusal}};
constexpr MethodDescriptor kTabMethods[] = {
    {"label", Str<"label">(), kLabelDoc, kTabRefusal},
    {"aria_label", Str<"label">(), kAccessibilityLabelDoc, kTabRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"selected", S(kSelectedArguments), kSelectedDoc, kCommon},
};
constexpr ComponentDescriptor kTab{"Tab", S(kTabConstructors), S(kTabMethods),
                                   "A tab accepted only as a direct TabBar child."};

constexpr auto kTabBarRefusal = Unavailable<"TabBar">;
constexpr const char* kTabVariants[] = {"tab", "outline", "pill", "segmented", "underline"};
constexpr ArgumentDescriptor kTabVariant[] = {{"variant", Literal(kTabVariants)}};
constexpr ConstructorDescriptor kTabBarConstructors[] = {
    {"TabBar", S(kIdArguments), kTabBarRefusal},
    {"Tabs", S(kIdArguments), kTabBarRefusal, "TabBar", "Use TabBar; Tabs is retained as a compatibility alias."}};
constexpr MethodDescriptor kTabBarMethods[] = {
    {"selected_index", Num<"index">(), "Controls the selected zero-based tab index.", kTabBarRefusal},
    {"variant", S(kTabVariant), "Selects the tab bar's visual treatment.", kTabBarRefusal},
    {"menu", Bool<"menu">(), "Controls whether overflowing tabs are offered in a menu.", kTabBarRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kTabBarRefusal},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", kTabBarRefusal},
};
constexpr ComponentDescriptor kTabBar{"TabBar", S(kTabBarConstructors), S(kTabBarMethods),
                                      "A typed tab list accepting only Tab children; Tabs is a deprecated alias."};

constexpr auto kStepperItemRefusal = Unavailable<"StepperItem">;
constexpr ConstructorDescriptor kStepperItemConstructors[] = {{"StepperItem", {}, kStepperItemRefusal}};
constexpr MethodDescriptor kStepperItemMethods[] = {{"disabled", S(kDisabledArguments), kDisabledDoc, kCommon}};
constexpr ComponentDescriptor kStepperItem{"StepperItem", S(kStepperItemConstructors), S(kStepperItemMethods),
                                           "A step part accepted only as a direct Stepper child."};

constexpr auto kStepperRefusal = Unavailable<"Stepper">;
constexpr ConstructorDescriptor kStepperConstructors[] = {{"Stepper", S(kIdArguments), kStepperRefusal}};
constexpr MethodDescriptor kStepperMethods[] = {
    {"selected_index", Num<"index">(), "Controls the current zero-based step.", kStepperRefusal},
    {"vertical", Bool<"vertical">(), "Lays the steps out vertically.", kStepperRefusal},
    {"text_center", Bool<"text_center">(), "Centers each step's text under its marker.", kStepperRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"size", S(kSizeArguments), kSizeDoc, kStepperRefusal},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", kStepperRefusal},
};
constexpr ComponentDescriptor kStepper{"Stepper", S(kStepperConstructors), S(kStepperMethods),
                                       "A typed progress stepper accepting only StepperItem children."};

constexpr Item kItems[] = {C(kAccordionItem), C(kAccordion),   C(kRadioGroup), C(kTab),
                           C(kTabBar),        C(kStepperItem), C(kStepper)};

}  // namespace

}  // namespace vorn::component_shell::typed_parts

namespace vorn::component_shell {

bool RegisterTypedCompound(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(typed_parts::kItems));
}

}  // namespace vorn::component_shell
