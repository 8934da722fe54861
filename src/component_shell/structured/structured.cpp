// The structured family's registration: the description list, the form and the table, each
// registered by its own group file, in that order.

#include "component_shell/structured/structured.h"

namespace vorn::component_shell {

bool RegisterStructured(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterStructuredDescriptionList(registry, error) && RegisterStructuredForm(registry, error) &&
         RegisterStructuredTable(registry, error);
}

}  // namespace vorn::component_shell
