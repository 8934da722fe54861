// The Editor binding: a retained source text in a code-editor input state, drawn by the kit's
// code editor under an element id made from the state handle alone, so the editor keeps its
// per-element state across renders of the same state.

#include "component_shell/media/media_parts.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/code_editor.h"
#include "vorn/runtime/focus.h"

namespace vorn::component_shell::media::editor {

namespace {
using shell::ComponentArgument;
}  // namespace

// Expects both arguments to be present in the list, the second as an optional that may be empty.
// Only the initial text and language are taken here; later edits live in the input state inside
// the value.
bool NewEditorState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentString || args[1].kind != shell::ArgumentOptional)
    return build->Fail(base::Str("EditorState expects initial text and optional rust or json language"));
  // Stays null when no language is given, and Materialize then makes no Language call. Otherwise
  // it points at a string literal, so the value can keep the bare pointer without owning or
  // copying any text.
  const char* language = nullptr;
  if (const ComponentArgument* l = args[1].Some()) {
    if (l->kind != shell::ArgumentLiteral) return build->Fail(base::Str("EditorState language expects rust or json"));
    language = base::StrEq(l->text, "json") ? "json" : "rust";
  }
  EditorStateValue* value = build->New<EditorStateValue>();
  if (!value) return build->Fail(base::Str("EditorState could not be allocated"));
  value->text.app = build->app;
  InputState* input = &value->text.input;
  // The mode and the layout mode are both set to the code editor kind before the initial text goes
  // in.
  input->mode = InputCodeEditor;
  input->layoutMode.kind = LayoutModeCodeEditor;
  input->focusId = FocusHandleNew(build->app);
  // Empty initial text skips the call and leaves the input as it was constructed.
  if (args[0].text.len > 0) InputSetValue(input, args[0].text);
  value->language = language;
  return true;
}

// The two names passed on are the component's and its state's; "EditorState" must match the name
// Materialize resolves the handle with and the one registered in media.cpp.
bool Construct(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return text_editing::RecordState(build, "Editor", "EditorState", args, count);
}

// One recorder serves all three flags; Kind is the op kind that Materialize later tests to choose
// the setter.
template <u8 Kind>
bool RecordBool(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return text_editing::RecordBool(build, "Editor", Kind, args, count);
}
// media.cpp takes the addresses of these three, and the template body is only visible here, so a
// new boolean method needs its own line.
template bool RecordBool<text_editing::OpAppearance>(shell::PayloadBuild*, const ComponentArgument*, i32);
template bool RecordBool<text_editing::OpBordered>(shell::PayloadBuild*, const ComponentArgument*, i32);
template bool RecordBool<text_editing::OpReadonly>(shell::PayloadBuild*, const ComponentArgument*, i32);

bool RecordAriaLabel(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return text_editing::RecordAriaLabel(build, "Editor", args, count);
}

// Builds a new editor element on each call over the input held by the retained state, so text
// survives between renders although the element does not. The recorded ops are applied to the new
// element every time.
El* Materialize(shell::MaterializeRequest* request) {
  const ComponentArgument* handle = PayloadAs<ComponentArgument>(&request->payload);
  if (!handle) {
    request->Fail(base::Str("Editor received an incompatible payload"));
    return nullptr;
  }
  auto* value = static_cast<EditorStateValue*>(request->State(*handle, "EditorState"));
  if (!value) return nullptr;
  const ComponentArgument* present = handle->Some();
  // The id depends only on the handle: state handle 7 gives "vorn-component-editor-7" on every
  // render. With no handle present the number is 0.
  unsigned long long id = present ? (unsigned long long)present->state_handle : 0;
  Ctx* ctx = request->ctx;
  // The formatted id is copied into the context's arena before the editor receives it.
  base::Str element_id = base::StrDup(ctx->arena, base::fmt("vorn-component-editor-%llu", id));
  component::Editor* editor = component::Editor::New(ctx, element_id, &value->text.input);
  if (!editor) return nullptr;
  // Disabled comes from the request and not from an op below, because the editor's disabled method
  // is recorded by RecordCommonBehavior.
  editor->Disabled(request->disabled);
  // A height the node's style gives is the editor's own: it fills the element the style sizes,
  // scrolling and clipping its text there, where a natural-height editor drew past it.
  if (request->StyleSetsHeight()) editor->H(-2);
  if (value->language) editor->Language(base::Str(value->language));
  // The kinds exclude one another, so at most one of these tests matches an op. The flags read
  // op.value, while the accessibility label reads op.text.
  EachMethod<text_editing::Op>(request, [&](const text_editing::Op& op) {
    if (op.kind == text_editing::OpAppearance) editor->Appearance(op.value);
    if (op.kind == text_editing::OpBordered) editor->Bordered(op.value);
    if (op.kind == text_editing::OpReadonly) editor->Readonly(op.value);
    if (op.kind == text_editing::OpAriaLabel) editor->AriaLabel(op.text);
  });
  base::Str error;
  // Children are refused with RequireLeaf's message, and the editor built above is then not
  // returned.
  if (!RequireLeaf(request->ChildrenLen() > 0, &error)) {
    request->Fail(error);
    return nullptr;
  }
  return request->ApplyStyle(editor->IntoEl());
}

}  // namespace vorn::component_shell::media::editor
