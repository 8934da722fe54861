// The shared steps of the index-reporting typed containers.

#include "component_shell/typed_compound/index_parts.h"

#include <cmath>

#include "component_shell/support/checks.h"
#include "vorn/base/fmt.h"

namespace vorn::component_shell::typed_compound {

// Validates ids and indexes while script calls are recorded, then checks children and wires
// callbacks when a container is built. A rejected argument fails the build with a message and
// leaves the output parameter untouched. Indexes stay doubles between the two phases, so nothing
// is capped until KitIndex runs.
bool IdArgument(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* name,
                base::Str* out) {
  base::Str id = args && count == 1 && args[0].kind == shell::ArgumentString ? args[0].text : base::Str();
  base::Str error;
  if (!compound::common::NonemptyId(id, name, &error)) return build->Fail(error);
  *out = id;
  return true;
}

// A missing, extra or non-number argument becomes NAN, which fails both comparisons and so shares
// the range error. 2.5 passes the range but fails the floor test.
bool IndexOr(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* subject,
             f64* out) {
  f64 x = args && count == 1 && args[0].kind == shell::ArgumentNumber ? args[0].number : NAN;
  // 2^64 itself is allowed: it is the first double past the 64-bit range and caps like the rest.
  if (!(x >= 0 && x <= 18446744073709551616.0) || std::floor(x) != x)
    return build->Fail(base::fmt("%s expects a nonnegative integer", subject));
  *out = x == 0 ? 0.0 : x;  // -0 is 0
  return true;
}

i32 KitIndex(f64 index) { return SaturatingInt(index); }

// Stops at the first child with another name; callers run this before they create the kit
// container.
bool CheckParts(shell::MaterializeRequest* request, const char* container, const char* part,
                shell::ComponentChild** children, i32* count) {
  if (!request->TakeTypedChildren(children, count)) return false;
  const char* allowed[] = {part};
  for (i32 i = 0; i < *count; i++)
    if (!RequireChild(request, container, (*children)[i].name, shell::Slice<const char*>{allowed, 1})) return false;
  return true;
}

Listener WireIndex(shell::MaterializeRequest* request, const shell::ComponentArgument& callback,
                   shell::ComponentEventFn run) {
  shell::ComponentCallback handle{request->ResolveCallback(callback)};
  return shell::ComponentValueArgListener(request->ctx, request->element_id, run, handle, request->runtime);
}

}  // namespace vorn::component_shell::typed_compound
