// The Image binding: a file beneath the application's asset root, by its checked relative path,
// drawn by the kit's image element (whose asset source reads the application folder through the
// rooted file layer).

#include "component_shell/media/media_parts.h"
#include "component_shell/media/media_support.h"
#include "component_shell/support/binding_helpers.h"
#include "vorn/elements/element.h"

namespace vorn::component_shell::media::image {

bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::Str("Image expects one application-relative asset path"));
  base::Str path, error;
  if (!AssetPath(args[0].text, &path, &error)) return build->Fail(error);
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("Image expects one application-relative asset path"));
  payload->path = path;
  return true;
}

El* Materialize(shell::MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("Image received an incompatible payload"));
    return nullptr;
  }
  if (request->ChildrenLen() > 0) {
    request->Fail(base::Str("Image does not accept children"));
    return nullptr;
  }
  return request->ApplyStyle(ImageEl(request->ctx->arena, payload->path, base::Str()));
}

}  // namespace vorn::component_shell::media::image
