// The typed compound family's descriptors. The family's construct and record functions are not
// built yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/typed_compound/typed_compound.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::typed_parts {

namespace {

using namespace catalogue;

constexpr auto Common = RecordCommonBehavior;

constexpr auto AccordionItem = Unavailable<"AccordionItem">;
constexpr ConstructorDescriptor kAccordionItemConstructors[] = {{"AccordionItem", {}, AccordionItem}};
constexpr MethodDescriptor kAccordionItemMethods[] = {
    {"title", Elem<"title">(), "Sets the element shown in the item's header.", AccordionItem},
    {"open", Bool<"open">(), "Controls whether the item is expanded.", AccordionItem},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
};
constexpr ComponentDescriptor kAccordionItem{"AccordionItem", S(kAccordionItemConstructors), S(kAccordionItemMethods),
                                             "An accordion part accepted only as a direct Accordion child."};

constexpr auto Accordion = Unavailable<"Accordion">;
constexpr ArgumentDescriptor kToggle[] = {{"on_toggle", Callback("(openIndices: number[], cx: Context) => void")}};
constexpr ConstructorDescriptor kAccordionConstructors[] = {{"Accordion", S(kIdArguments), Accordion}};
constexpr MethodDescriptor kAccordionMethods[] = {
    {"multiple", Bool<"multiple">(), "Controls whether several items may be open at once.", Accordion},
    {"bordered", Bool<"bordered">(), "Controls the joined outer border.", Accordion},
    {"size", S(kSizeArguments), kSizeDoc, Accordion},
    {"on_toggle", S(kToggle), "Reports the indices of the open items after a toggle.", Accordion},
};
constexpr ComponentDescriptor kAccordion{
    "Accordion", S(kAccordionConstructors), S(kAccordionMethods),
    "A typed accordion container accepting only AccordionItem children. Toggle callbacks are not exposed: the real "
    "component requires a Send + Sync handler, while shell callbacks are runtime-local."};

constexpr auto RadioGroup = Unavailable<"RadioGroup">;
constexpr ConstructorDescriptor kRadioGroupConstructors[] = {{"RadioGroup", S(kIdArguments), RadioGroup},
                                                             {"HorizontalRadioGroup", S(kIdArguments), RadioGroup}};
constexpr MethodDescriptor kRadioGroupMethods[] = {
    {"selected_index", Num<"index">(), "Controls the selected zero-based radio index.", RadioGroup},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", RadioGroup},
};
constexpr ComponentDescriptor kRadioGroup{"RadioGroup", S(kRadioGroupConstructors), S(kRadioGroupMethods),
                                          "A controlled radio set accepting only registered Radio children."};

constexpr auto Tab = Unavailable<"Tab">;
constexpr ConstructorDescriptor kTabConstructors[] = {{"Tab", {}, Tab}};
constexpr MethodDescriptor kTabMethods[] = {
    {"label", Str<"label">(), kLabelDoc, Tab},
    {"aria_label", Str<"label">(), kAccessibilityLabelDoc, Tab},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"selected", S(kSelectedArguments), kSelectedDoc, Common},
};
constexpr ComponentDescriptor kTab{"Tab", S(kTabConstructors), S(kTabMethods),
                                   "A tab accepted only as a direct TabBar child."};

constexpr auto TabBar = Unavailable<"TabBar">;
constexpr const char* kTabVariants[] = {"tab", "outline", "pill", "segmented", "underline"};
constexpr ArgumentDescriptor kTabVariant[] = {{"variant", Literal(kTabVariants)}};
constexpr ConstructorDescriptor kTabBarConstructors[] = {
    {"TabBar", S(kIdArguments), TabBar},
    {"Tabs", S(kIdArguments), TabBar, "TabBar", "Use TabBar; Tabs is retained as a compatibility alias."}};
constexpr MethodDescriptor kTabBarMethods[] = {
    {"selected_index", Num<"index">(), "Controls the selected zero-based tab index.", TabBar},
    {"variant", S(kTabVariant), "Selects the tab bar's visual treatment.", TabBar},
    {"menu", Bool<"menu">(), "Controls whether overflowing tabs are offered in a menu.", TabBar},
    {"size", S(kSizeArguments), kSizeDoc, TabBar},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", TabBar},
};
constexpr ComponentDescriptor kTabBar{"TabBar", S(kTabBarConstructors), S(kTabBarMethods),
                                      "A typed tab list accepting only Tab children; Tabs is a deprecated alias."};

constexpr auto StepperItem = Unavailable<"StepperItem">;
constexpr ConstructorDescriptor kStepperItemConstructors[] = {{"StepperItem", {}, StepperItem}};
constexpr MethodDescriptor kStepperItemMethods[] = {{"disabled", S(kDisabledArguments), kDisabledDoc, Common}};
constexpr ComponentDescriptor kStepperItem{"StepperItem", S(kStepperItemConstructors), S(kStepperItemMethods),
                                           "A step part accepted only as a direct Stepper child."};

constexpr auto Stepper = Unavailable<"Stepper">;
constexpr ConstructorDescriptor kStepperConstructors[] = {{"Stepper", S(kIdArguments), Stepper}};
constexpr MethodDescriptor kStepperMethods[] = {
    {"selected_index", Num<"index">(), "Controls the current zero-based step.", Stepper},
    {"vertical", Bool<"vertical">(), "Lays the steps out vertically.", Stepper},
    {"text_center", Bool<"text_center">(), "Centers each step's text under its marker.", Stepper},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"size", S(kSizeArguments), kSizeDoc, Stepper},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", Stepper},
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
