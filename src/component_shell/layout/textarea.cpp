// Textarea and TextareaState.

#include "component_shell/layout/textarea.h"

#include "component_shell/input_group/input_binding.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/state_element_id.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/text_area.h"
#include "vorn/shell/text_state.h"

namespace vorn::component_shell {

namespace text_editing {

// Handles one op; the caller loops. Kinds not listed are ignored, and a null textarea makes the
// call do nothing.
void ApplyOps(const shell::MaterializeRequest* request, const Op& op, component::Textarea* textarea) {
  if (!textarea) return;
  switch (op.kind) {
    case OpAppearance:
      textarea->Appearance(op.value);
      break;
    case OpBordered:
      textarea->Bordered(op.value);
      break;
    case OpReadonly:
      textarea->Readonly(op.value);
      break;
    case OpAriaLabel:
      // The element outlives the render description the label was recorded in.
      textarea->AriaLabel(FrameText(request, op.text));
      break;
    default:
      break;
  }
}

}  // namespace text_editing

namespace layout::textarea {

using shell::ComponentArgument;
using shell::MaterializeRequest;

bool NewTextareaState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentOptional)
    return build->Fail(base::Str("TextareaState expects an optional initial value"));
  // Some() is null for an empty optional, so the kind is checked only when there is a value.
  // TextareaState() and a state given an empty text both start out empty.
  const ComponentArgument* value = args[0].Some();
  if (value && value->kind != shell::ArgumentString)
    return build->Fail(base::Str("TextareaState initial_value expects text"));
  auto* entity = build->New<shell::TextStateEntity>();
  if (!entity) return build->Fail(base::Str("out of memory"));
  // The true selects multi-line mode; the record type is otherwise the one the single-line input
  // uses.
  shell::TextStateInit(entity, build->app, true, base::Str(), value ? value->text : base::Str());
  return true;
}

bool component_shell_layout_textarea_Construct(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return text_editing::RecordState(build, "Textarea", "TextareaState", args, count);
}

El* component_shell_layout_textarea_Materialize(MaterializeRequest* request) {
  const ComponentArgument* argument = PayloadAs<ComponentArgument>(&request->payload);
  if (!argument) return request->Fail(base::Str("Textarea received an incompatible payload")), nullptr;
  // The payload holds a reference to the state and not the state itself, so it is resolved again
  // on each materialize and the expected type name is checked there.
  auto* entity = static_cast<shell::TextStateEntity*>(request->State(*argument, "TextareaState"));
  if (!entity) return nullptr;
  const ComponentArgument* handle = argument->Some();
  // The handle number identifies the state to the token binding and in the element id. It is 0
  // when the optional holds no handle.
  u64 number = handle ? handle->state_handle : 0;
  input_tokens::Binding tokens;
  // Runs before the kit textarea is built, so a failure here leaves nothing half made.
  if (!input_tokens::Prepare(request, entity, number, &tokens)) return nullptr;
  // The script gives Textarea no id, so one is derived from the state handle. It stays the same
  // across renders as long as the handle does.
  base::Str id = retained_forms::StateElementId(request->ctx, "textarea", number);
  component::Textarea* textarea = component::Textarea::New(request->ctx, id, &entity->input);
  if (!textarea) return nullptr;
  input_tokens::ApplyTextarea(tokens, textarea);
  textarea->Disabled(request->disabled);
  // Call order decides between repeated calls: readonly(true) followed by readonly(false) leaves
  // the textarea editable.
  EachMethod<text_editing::Op>(request,
                               [&](const text_editing::Op& op) { text_editing::ApplyOps(request, op, textarea); });
  base::Str error;
  if (!RequireLeaf(request->ChildrenLen() > 0, &error)) return request->Fail(error), nullptr;
  shell::DeferredStyle style = request->TakeStyle();
  // Function and data belong together and must both be set before IntoEl below.
  textarea->postBuild = style.fn;
  textarea->postBuildData = style.data;
  // Wrap comes last because it works on the finished element and needs the same binding that
  // Prepare filled.
  return input_tokens::Wrap(tokens, request->ctx, textarea->IntoEl());
}

}  // namespace layout::textarea

}  // namespace vorn::component_shell
