// The skeleton family's descriptor. Its binding is not built yet: the constructor and method
// refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/skeleton/skeleton.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::skeleton {

namespace {

using namespace catalogue;

constexpr auto kRRefusal = Unavailable<"Skeleton">;

constexpr ConstructorDescriptor kConstructors[] = {{"Skeleton", {}, kRRefusal}};
constexpr MethodDescriptor kMethods[] = {{"secondary", {}, "Uses the quieter secondary shade.", kRRefusal}};

constexpr ComponentDescriptor kSkeleton{"Skeleton", S(kConstructors), S(kMethods), "An animated loading placeholder."};
constexpr Item kItems[] = {C(kSkeleton)};

}  // namespace

}  // namespace vorn::component_shell::skeleton

namespace vorn::component_shell {

bool RegisterSkeleton(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(skeleton::kItems));
}

}  // namespace vorn::component_shell
