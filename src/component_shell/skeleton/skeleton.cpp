// The skeleton family: Skeleton, the kit's loading placeholder, in its primary shade unless a
// secondary call asks for the quieter one, with the node style on it.

#include "component_shell/skeleton/skeleton.h"

#include "component_shell/support/catalogue.h"
#include "vorn/component/list.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::skeleton {

namespace {

using namespace catalogue;

// Allocates nothing and ignores its arguments, so it cannot fail. The tag is the node's whole
// identity: component_shell_skeleton_Materialize compares it and never reads the payload pointer.
bool component_shell_skeleton_Construct(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<SkeletonPayload>::tag;
  return true;
}

bool RecordSecondary(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<Secondary>::tag;
  return true;
}

El* component_shell_skeleton_Materialize(shell::MaterializeRequest* request) {
  // Compares tags instead of testing the payload pointer, which is null for a valid Skeleton too.
  if (request->payload.tag != &shell::PayloadTagOf<SkeletonPayload>::tag)
    return request->Fail(base::Str("Skeleton received an incompatible payload")), nullptr;
  component::Skeleton* skeleton = component::Skeleton::New(request->ctx);
  if (!skeleton) return nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    // A secondary record is also null under its tag, so the null test here is on the record itself
    // and the tag decides. Records with another tag are passed over.
    const shell::ComponentPayload* op = request->Method(i).payload;
    if (op && op->tag == &shell::PayloadTagOf<Secondary>::tag) skeleton->Secondary();
  }
  // The shade is settled before IntoEl turns the builder into the element that takes the node's
  // style.
  return request->ApplyStyle(skeleton->IntoEl());
}

constexpr ConstructorDescriptor kConstructors[] = {{"Skeleton", {}, component_shell_skeleton_Construct}};
constexpr MethodDescriptor kMethods[] = {{"secondary", {}, "Uses the secondary skeleton color.", RecordSecondary}};

constexpr ComponentDescriptor kSkeleton{"Skeleton", S(kConstructors), S(kMethods), "An animated loading placeholder.",
                                        component_shell_skeleton_Materialize};
constexpr Item kItems[] = {C(kSkeleton)};

}  // namespace

}  // namespace vorn::component_shell::skeleton

namespace vorn::component_shell {

// S wraps the fixed kItems array, so another component in this family needs only another C entry
// there.
bool RegisterSkeleton(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(skeleton::kItems));
}

}  // namespace vorn::component_shell
