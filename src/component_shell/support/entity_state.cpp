// The failure of a state method whose kit entity went.

#include "component_shell/support/entity_state.h"

#include "vorn/base/fmt.h"

namespace vorn::component_shell {

bool FailGone(shell::StateCall* call, const char* name) {
  if (!call) return false;
  return call->Fail(base::fmt("%s is gone", name ? name : ""));
}

}  // namespace vorn::component_shell
