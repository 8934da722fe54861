// The lifecycle family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/lifecycle/lifecycle.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::lifecycle {

namespace {

using namespace catalogue;

constexpr ArgumentDescriptor kTooltipArguments[] = {{"id", kString}, {"label", kString}, {"text", kString}};
constexpr ConstructorDescriptor kTooltipConstructors[] = {{"Tooltip", S(kTooltipArguments), Unavailable<"Tooltip">}};
constexpr ComponentDescriptor kTooltip{
    "Tooltip", S(kTooltipConstructors), {}, "A real vorn-component Button trigger with a managed text tooltip."};

constexpr auto kMenuItemRefusal = Unavailable<"MenuItem">;
constexpr ArgumentDescriptor kLabelAction[] = {{"label", kString}, {"action", kString}};
constexpr ConstructorDescriptor kMenuItemConstructors[] = {{"MenuItem", S(kLabelAction), kMenuItemRefusal}};
constexpr MethodDescriptor kMenuItemMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"checked", Bool<"checked">(), "Controls the check mark beside the item.", kMenuItemRefusal},
};
constexpr ComponentDescriptor kMenuItem{"MenuItem", S(kMenuItemConstructors), S(kMenuItemMethods),
                                        "Typed application-menu action data."};

constexpr ConstructorDescriptor kSeparatorConstructors[] = {{"MenuSeparator", {}, Unavailable<"MenuSeparator">}};
constexpr ComponentDescriptor kSeparator{
    "MenuSeparator", S(kSeparatorConstructors), {}, "Typed application-menu separator data."};

constexpr ConstructorDescriptor kMenuConstructors[] = {{"Menu", Str<"label">(), Unavailable<"Menu">}};
constexpr MethodDescriptor kMenuMethods[] = {{"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior}};
constexpr ComponentDescriptor kMenu{"Menu", S(kMenuConstructors), S(kMenuMethods),
                                    "Typed top-level application menu data."};

constexpr ConstructorDescriptor kMenuBarConstructors[] = {{"MenuBar", Str<"label">(), Unavailable<"MenuBar">}};
constexpr ComponentDescriptor kMenuBar{
    "MenuBar", S(kMenuBarConstructors), {}, "A generation-owned native and in-window application menu bar."};

constexpr Item kItems[] = {C(kTooltip), C(kMenuItem), C(kSeparator), C(kMenu), C(kMenuBar)};

}  // namespace

}  // namespace vorn::component_shell::lifecycle

namespace vorn::component_shell {

bool RegisterLifecycleTooltip(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(lifecycle::kItems), 0, 1));
}

bool RegisterLifecycleMenu(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(lifecycle::kItems), 1, 4));
}

bool RegisterLifecycle(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterLifecycleTooltip(registry, error) && RegisterLifecycleMenu(registry, error);
}

}  // namespace vorn::component_shell
