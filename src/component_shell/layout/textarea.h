#pragma once
// The script's retained multi-line editor: Textarea over a TextareaState, the same retained text
// record as InputState in multi-line mode. The textarea keeps its text, caret and undo history in
// the state across renders; its ops set the kit textarea's presentation, and its inline tokens
// and change callback go through the shared input-token binding.
//
//   TextareaState(initial_value?) ── NewTextareaState ── TextStateEntity (multi-line)
//   Textarea(state) ── appearance / bordered / readonly / aria_label ── text_editing::Op
//   Materialize ── state ── input_tokens::Prepare ── component::Textarea ── ops in call order
//       ── style hook ── IntoEl ── input_tokens::Wrap

#include "vorn/base/types.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component {
struct Textarea;
}  // namespace vorn::component

namespace vorn::component_shell::text_editing {
struct Op;
// One text-editing op on the kit textarea: appearance, bordered, readonly (the textarea's own
// flag) or the accessibility label, copied into the request's frame arena.
void ApplyOps(const shell::MaterializeRequest* request, const Op& op, component::Textarea* textarea);
}  // namespace vorn::component_shell::text_editing

namespace vorn::component_shell::layout::textarea {

// The state constructor: one optional text; an empty optional is an empty text.
bool NewTextareaState(shell::StateBuild* build, const shell::ComponentArgument* args, i32 count);
bool component_shell_layout_textarea_Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                               i32 count);
// The kit textarea on the state; null after failing (payload, state, children).
El* component_shell_layout_textarea_Materialize(shell::MaterializeRequest* request);

}  // namespace vorn::component_shell::layout::textarea
