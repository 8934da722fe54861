#pragma once
// The typed compound binding family: containers that accept only their own typed parts
// (accordions, radio groups, tab bars and steppers). Its registration.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// AccordionItem, Accordion, RadioGroup, Tab, TabBar, StepperItem, Stepper.
bool RegisterTypedCompound(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell
