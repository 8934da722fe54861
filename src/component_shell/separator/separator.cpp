// The separator family's descriptor. Its binding is not built yet: the constructors and methods
// refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/separator/separator.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::separator {

namespace {

using namespace catalogue;

constexpr auto kRRefusal = Unavailable<"Separator">;

constexpr ConstructorDescriptor kConstructors[] = {{"Separator", {}, kRRefusal},
                                                   {"VerticalSeparator", {}, kRRefusal},
                                                   {"DashedSeparator", {}, kRRefusal},
                                                   {"VerticalDashedSeparator", {}, kRRefusal}};
constexpr MethodDescriptor kMethods[] = {
    {"label", Str<"label">(), "Sets the text shown in the middle of the line.", kRRefusal},
    {"color", Str<"color">(), kColorDoc, kRRefusal},
    {"dashed", {}, "Draws the line dashed.", kRRefusal},
};

constexpr ComponentDescriptor kSeparator{"Separator", S(kConstructors), S(kMethods),
                                         "A horizontal or vertical, solid or dashed separator."};
constexpr Item kItems[] = {C(kSeparator)};

}  // namespace

}  // namespace vorn::component_shell::separator

namespace vorn::component_shell {

bool RegisterSeparator(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(separator::kItems));
}

}  // namespace vorn::component_shell
