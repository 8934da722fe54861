// The layout family's descriptors. The family's state, construct and record functions are not
// built yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/layout/layout.h"

#include "component_shell/input_group/input_binding.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::layout {

namespace {

using namespace catalogue;

constexpr ArgumentDescriptor kTextareaStateArguments[] = {{"initial_value", kOptionalString}};
constexpr StateDescriptor kTextareaState{"TextareaState",
                                         "TextareaState",
                                         S(kTextareaStateArguments),
                                         "Retained multi-line editing state with an optional initial value.",
                                         UnavailableState<"TextareaState">,
                                         S(kTextStateMethods<"TextareaState">),
                                         1};

constexpr auto kTextareaRefusal = Unavailable<"Textarea">;
constexpr ConstructorDescriptor kTextareaConstructors[] = {{"Textarea", StateArg<"TextareaState">(), kTextareaRefusal}};
constexpr MethodDescriptor kTextareaMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"appearance", Bool<"appearance">(), "Controls whether the themed frame is drawn.", kTextareaRefusal},
    {"bordered", Bool<"bordered">(), "Controls the textarea border.", kTextareaRefusal},
    {"readonly", Bool<"readonly">(), kReadonlyDoc, kTextareaRefusal},
    {"aria_label", Str<"label">(), kAccessibilityLabelDoc, kTextareaRefusal},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
    {"on_change", S(kTextChangeArguments),
     "Reports user text or token identity changes; explicit draft restoration remains silent.",
     input_tokens::RecordChange},
};
constexpr ComponentDescriptor kTextarea{
    "Textarea", S(kTextareaConstructors), S(kTextareaMethods),
    "A retained native multi-line text editor. Shell style and common disabled state are honored; children are "
    "rejected."};

constexpr auto kPanelRefusal = Unavailable<"ResizablePanel">;
constexpr ConstructorDescriptor kPanelConstructors[] = {{"ResizablePanel", {}, kPanelRefusal}};
constexpr MethodDescriptor kPanelMethods[] = {
    {"visible", Bool<"visible">(), "Controls whether the panel takes part in the group.", kPanelRefusal},
    {"size", Num<"pixels">(), "Sets the panel's initial size in pixels.", kPanelRefusal},
    {"size_range", S(kRangeArguments), "Sets the smallest and largest size in pixels.", kPanelRefusal},
};
constexpr ComponentDescriptor kPanel{"ResizablePanel", S(kPanelConstructors), S(kPanelMethods),
                                     "A typed resizable panel accepting ordinary children and shell style."};

constexpr auto kResizableRefusal = Unavailable<"Resizable">;
constexpr ConstructorDescriptor kResizableConstructors[] = {{"Resizable", S(kIdArguments), kResizableRefusal}};
constexpr MethodDescriptor kResizableMethods[] = {
    {"axis", S(kAxisArguments), "Sets the direction in which the panels are laid out.", kResizableRefusal},
    {"cross_size", Num<"pixels">(), "Sets the group's size across its axis in pixels.", kResizableRefusal},
};
constexpr ComponentDescriptor kResizable{
    "Resizable", S(kResizableConstructors), S(kResizableMethods),
    "A typed native resizable group accepting only ResizablePanel children. It owns keyed state internally."};

constexpr Item kItems[] = {St(kTextareaState), C(kTextarea), C(kPanel), C(kResizable)};

}  // namespace

}  // namespace vorn::component_shell::layout

namespace vorn::component_shell {

bool RegisterLayoutTextarea(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(layout::kItems), 0, 2));
}

bool RegisterLayoutResizable(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(layout::kItems), 2, 2));
}

bool RegisterLayout(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterLayoutTextarea(registry, error) && RegisterLayoutResizable(registry, error);
}

}  // namespace vorn::component_shell
