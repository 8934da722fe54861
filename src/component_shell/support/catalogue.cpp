// Refusals of the bindings not built yet and the in-order registration of a family's items.
// A refusal names the component or state kind so that a script's thrown error says which one.

#include "component_shell/support/catalogue.h"

#include "vorn/base/fmt.h"

namespace vorn::component_shell::catalogue {

namespace {

base::Str NotYet(const char* name) { return base::fmt("`%s` is not available yet", name); }

}  // namespace

bool RefuseBuild(shell::PayloadBuild* build, const char* name) { return build && build->Fail(NotYet(name)); }

bool RefuseState(shell::StateBuild* build, const char* name) { return build && build->Fail(NotYet(name)); }

bool RefuseCall(shell::StateCall* call, const char* name) { return call && call->Fail(NotYet(name)); }

bool RegisterItems(shell::ComponentRegistry* registry, shell::RegistryError* error, shell::Slice<Item> items) {
  if (!registry) return false;
  for (const Item& item : items) {
    bool ok = item.component ? registry->Register(item.component, error) : registry->RegisterState(item.state, error);
    if (!ok) return false;
  }
  return true;
}

}  // namespace vorn::component_shell::catalogue
