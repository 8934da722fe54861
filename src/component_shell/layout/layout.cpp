// The layout family's descriptors: the retained textarea and the resizable panel group.

#include "component_shell/layout/layout.h"

#include "component_shell/input_group/input_binding.h"
#include "component_shell/layout/resizable.h"
#include "component_shell/layout/textarea.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"
#include "vorn/shell/input_tokens.h"

namespace vorn::component_shell::layout {

namespace {

using namespace catalogue;
using namespace resizable;
using textarea::component_shell_layout_textarea_Construct;
using textarea::component_shell_layout_textarea_Materialize;

// A descriptor row holds a plain function with nothing attached to it, so the op kind is a
// template argument: each instantiation is a recorder of its own. RecordTextareaBool<OpReadonly>,
// for example, passes OpReadonly on, and ApplyOps later turns that kind into Readonly(value).
template <u8 Kind>
bool RecordTextareaBool(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return text_editing::RecordBool(build, "Textarea", Kind, args, count);
}
bool RecordTextareaAriaLabel(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return text_editing::RecordAriaLabel(build, "Textarea", args, count);
}

constexpr char kTextareaPolicyDoc[] = "Sets the corresponding native textarea presentation or editing policy.";

// The argument must stay optional in the schema: NewTextareaState fails unless it gets one
// argument of the optional kind, even when the script gives no text.
constexpr ArgumentDescriptor kTextareaStateArguments[] = {{"initial_value", kOptionalString}};
// The name TextareaState is repeated as text in StateArg below and in the construct and
// materialize functions of Textarea. Renaming it here alone would break the match between them.
constexpr StateDescriptor kTextareaState{"TextareaState",
                                         "TextareaState",
                                         S(kTextareaStateArguments),
                                         "Retained multi-line editing state with an optional initial value.",
                                         textarea::NewTextareaState,
                                         S(shell::kTextareaTokenStateMethods),
                                         1};

constexpr ConstructorDescriptor kTextareaConstructors[] = {
    {"Textarea", StateArg<"TextareaState">(), component_shell_layout_textarea_Construct}};
// The rows feed three different readers at materialize time. appearance, bordered, readonly and
// aria_label become text_editing ops for ApplyOps; disabled arrives as request->disabled; the
// token and change rows are picked up by input_tokens::Prepare. A new row needs a reader as well
// as a recorder.
constexpr MethodDescriptor kTextareaMethods[] = {
    {"disabled", S(kDisabledArguments), "Sets the common disabled state.", RecordCommonBehavior},
    {"appearance", Bool<"appearance">(), kTextareaPolicyDoc, RecordTextareaBool<text_editing::OpAppearance>},
    {"bordered", Bool<"bordered">(), kTextareaPolicyDoc, RecordTextareaBool<text_editing::OpBordered>},
    {"readonly", Bool<"readonly">(), kTextareaPolicyDoc, RecordTextareaBool<text_editing::OpReadonly>},
    {"aria_label", Str<"label">(), "Sets the accessibility label.", RecordTextareaAriaLabel},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
    {"on_change", S(kTextChangeArguments), kTextChangeDoc, input_tokens::RecordChange},
};
constexpr ComponentDescriptor kTextarea{
    "Textarea", S(kTextareaConstructors), S(kTextareaMethods),
    "A retained native multi-line text editor. Shell style and common disabled state are honored; children are "
    "rejected.",
    component_shell_layout_textarea_Materialize};

// The panel has no constructor arguments, but it still needs the payload that RecordEmpty makes:
// MaterializePanel refuses a request whose payload tag is not that of Empty.
constexpr ConstructorDescriptor kPanelConstructors[] = {{"ResizablePanel", {}, RecordEmpty}};
// size and size_range are separate ops, applied in the order of the script's calls.
constexpr MethodDescriptor kPanelMethods[] = {
    {"visible", Bool<"visible">(), "Sets panel visibility.", component_shell_layout_resizable_RecordVisible},
    {"size", Num<"pixels">(), "Sets initial panel size in pixels.", component_shell_layout_resizable_RecordSize},
    {"size_range", S(kRangeArguments), "Sets the inclusive resize range in pixels.", RecordSizeRange},
};
constexpr ComponentDescriptor kPanel{"ResizablePanel", S(kPanelConstructors), S(kPanelMethods),
                                     "A typed resizable panel accepting ordinary children and shell style.",
                                     MaterializePanel};

constexpr ConstructorDescriptor kResizableConstructors[] = {
    {"Resizable", S(kIdArguments), component_shell_layout_resizable_ConstructGroup}};
constexpr MethodDescriptor kResizableMethods[] = {
    {"axis", S(kAxisArguments), "Sets the resize axis.", component_shell_layout_resizable_RecordAxis},
    {"cross_size", Num<"pixels">(), "Sets the cross-axis size in pixels.", RecordCrossSize},
};
constexpr ComponentDescriptor kResizable{
    "Resizable", S(kResizableConstructors), S(kResizableMethods),
    "A typed native resizable group accepting only ResizablePanel children. It owns keyed state internally.",
    component_shell_layout_resizable_MaterializeGroup};

// The order is part of the contract: the partial registrations below cut this array by position.
// Entries 0 and 1 are the textarea with its state, entries 2 and 3 the panel and its group. An
// entry inserted in the middle shifts both slices.
constexpr Item kItems[] = {St(kTextareaState), C(kTextarea), C(kPanel), C(kResizable)};

}  // namespace

}  // namespace vorn::component_shell::layout

namespace vorn::component_shell {

// Start 0, length 2: the state and the textarea that refers to it by name.
bool RegisterLayoutTextarea(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(layout::kItems), 0, 2));
}

// Start 2, length 2. The second number is a count and not an end index.
bool RegisterLayoutResizable(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(layout::kItems), 2, 2));
}

// Stops at the first failure, so the error is the one from the textarea half and the resizable
// half is not attempted. Nothing here takes back what was already registered.
bool RegisterLayout(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterLayoutTextarea(registry, error) && RegisterLayoutResizable(registry, error);
}

}  // namespace vorn::component_shell
