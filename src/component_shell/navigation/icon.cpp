// The Icon binding: an SVG beneath the application's asset root, drawn by the kit's icon
// component with its semantic size, colour and rotation (radians from the script, turns for the
// kit). The node's style lands on the element the kit icon builds.

#include "vorn/component/icon.h"
#include "component_shell/media/media_support.h"
#include "component_shell/navigation/navigation_parts.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/checks.h"
#include "vorn/elements/element.h"

namespace vorn::component_shell::navigation::icon {

namespace {

// One full turn in radians, in single precision as the rotation is kept.
constexpr f32 kTurn = 6.2831855f;

Op* NewIconOp(shell::PayloadBuild* build, u8 kind) { return NewOp<Op>(build, kind); }

}  // namespace

bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::Str("Icon expects one asset path string"));
  base::Str error;
  if (!IconPath(args[0].text, &error)) return build->Fail(error);
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("Icon expects one asset path string"));
  payload->path = args[0].text;
  return true;
}

bool RecordSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("Icon.size expects a semantic size literal"));
  UiSize size;
  base::Str error;
  if (!IconSize(args[0].text, &size, &error)) return build->Fail(error);
  Op* op = NewIconOp(build, OpSize);
  if (!op) return build->Fail(base::Str("Icon.size expects a semantic size literal"));
  op->size = size;
  return true;
}

bool RecordColor(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::Str("Icon.color expects one color string"));
  Rgba color{0, 0, 0, 255};
  if (!ParseColorArgument(build, "Icon", args[0].text, &color)) return false;
  Op* op = NewIconOp(build, OpColor);
  if (!op) return build->Fail(base::Str("Icon.color expects one color string"));
  op->color = color;
  return true;
}

bool RecordRotate(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber)
    return build->Fail(base::Str("Icon.rotate expects one number of radians"));
  f32 radians = 0;
  base::Str error;
  if (!IconRotation(args[0].number, &radians, &error)) return build->Fail(error);
  Op* op = NewIconOp(build, OpRotation);
  if (!op) return build->Fail(base::Str("Icon.rotate expects one number of radians"));
  op->rotation = radians;
  return true;
}

El* Materialize(shell::MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("Icon received an incompatible payload"));
    return nullptr;
  }
  component::Icon* icon = component::Icon::Empty(request->ctx);
  if (!icon) return nullptr;
  icon->Path(payload->path);
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == OpSize) icon->Size(op.size);
    if (op.kind == OpColor) icon->Color(op.color);
    if (op.kind == OpRotation) icon->Rotate(op.rotation / kTurn);
  });
  shell::DeferredStyle style = request->TakeStyle();
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  if (count > 0) {
    request->Fail(base::Str("Icon does not accept children"));
    return nullptr;
  }
  El* el = icon->IntoEl();
  if (el && style.fn) style.fn(el, style.data);
  return el;
}

}  // namespace vorn::component_shell::navigation::icon
