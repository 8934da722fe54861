#pragma once
// The skeleton binding family: Skeleton. Its registration, and the records its script calls
// leave on a node: a payload and a secondary op, both without data (a null record under its tag).

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterSkeleton(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace skeleton {

struct SkeletonPayload {};
struct Secondary {};

}  // namespace skeleton

}  // namespace vorn::component_shell
