// The input group family's descriptors. The family's construct functions are not built yet: they
// refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/input_group/input_group.h"

#include "component_shell/input_group/input_binding.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::input_group {

namespace {

using namespace catalogue;

// --- InputGroup ---

constexpr auto kGroupRefusal = Unavailable<"InputGroup">;
constexpr ConstructorDescriptor kGroupConstructors[] = {{"InputGroup", S(kIdArguments), kGroupRefusal}};
constexpr MethodDescriptor kGroupMethods[] = {
    {"addon", Elem<"addon">(), "Appends an InputGroupAddon at its logical side.", kGroupRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"readonly", Bool<"readonly">(), "Prevents text edits while leaving addon actions available.", kGroupRefusal},
    {"invalid", Bool<"invalid">(), "Displays the caller's validation result without rejecting input.", kGroupRefusal},
    {"focus_ring", Bool<"focus_ring">(), "Controls the outward focus and error ring.", kGroupRefusal},
    {"aria_label", Str<"aria_label">(), "Names the group independently of its text control.", kGroupRefusal},
    {"size", S(kSizeArguments), "Sets the group's semantic control size.", kGroupRefusal},
};
constexpr ComponentDescriptor kGroup{
    "InputGroup", S(kGroupConstructors), S(kGroupMethods),
    "A shared themed frame. The common input(...) slot accepts InputGroupInput or InputGroupTextarea; addons "
    "accumulate in insertion order."};

// --- InputGroupAddon ---

constexpr auto kAddonRefusal = Unavailable<"InputGroupAddon">;
constexpr const char* kAligns[] = {"inline-start", "inline-end", "block-start", "block-end"};
constexpr ArgumentDescriptor kAlign[] = {{"align", Literal(kAligns)}};
constexpr ConstructorDescriptor kAddonConstructors[] = {{"InputGroupAddon", S(kIdArguments), kAddonRefusal}};
constexpr MethodDescriptor kAddonMethods[] = {
    {"align", S(kAlign), "Places the addon relative to the control; default is inline-start.", kAddonRefusal}};
constexpr ComponentDescriptor kAddon{"InputGroupAddon", S(kAddonConstructors), S(kAddonMethods),
                                     "An aligned addon. Children retain insertion order; direct InputGroupButton "
                                     "children inherit the group disabled state."};

// --- InputGroupButton ---

constexpr auto kButtonRefusal = Unavailable<"InputGroupButton">;
constexpr const char* kVariants[] = {"default", "primary", "secondary", "danger", "warning",
                                     "success", "info",    "ghost",     "link",   "text"};
constexpr ArgumentDescriptor kVariant[] = {{"variant", Literal(kVariants)}};
constexpr ConstructorDescriptor kButtonConstructors[] = {{"InputGroupButton", S(kIdArguments), kButtonRefusal}};
constexpr MethodDescriptor kButtonMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"on_click", S(kOnClickArguments), "Invokes the callback when this component is activated.", RecordCommonBehavior},
    {"label", Str<"label">(), "Sets the visible label.", kButtonRefusal},
    {"icon", Str<"icon">(), "Sets the icon path in the application's asset bundle.", kButtonRefusal},
    {"aria_label", Str<"aria_label">(), "Names an icon-only action.", kButtonRefusal},
    {"tooltip", Str<"tooltip">(), "Sets the native tooltip.", kButtonRefusal},
    {"loading", Bool<"loading">(), "Displays progress and prevents duplicate activation.", kButtonRefusal},
    {"outline", {}, "Uses the native outlined button treatment.", kButtonRefusal},
    {"size", S(kSizeArguments), "Sets the button size; xsmall and small are the compact input-group sizes.",
     kButtonRefusal},
    {"variant", S(kVariant), "Selects a native semantic button variant.", kButtonRefusal},
};
constexpr ComponentDescriptor kButton{
    "InputGroupButton", S(kButtonConstructors), S(kButtonMethods),
    "A native Button with compact input-group presentation and group disabled inheritance. Defaults to the ghost "
    "variant and xsmall size; a button with only an icon is square."};

// --- InputGroupInput and InputGroupTextarea ---

constexpr ArgumentDescriptor kContentType[] = {{"content_type", Literal(content_type::kLiterals)}};
constexpr ArgumentDescriptor kOnChange[] = {{"callback", Callback("(value: string, cx: Context) => void")}};
constexpr ArgumentDescriptor kAutoGrow[] = {{"min_rows", kNumber}, {"max_rows", kNumber}};
constexpr char kOnChangeDoc[] =
    "Reports edits from the retained input without duplicating subscriptions across renders.";
constexpr char kValueDoc[] =
    "Controls the retained text. Equal values preserve the caret and undo history; programmatic changes do not emit "
    "on_change.";

constexpr auto kInputRefusal = Unavailable<"InputGroupInput">;
constexpr ConstructorDescriptor kInputConstructors[] = {{"InputGroupInput", StateArg<"InputState">(), kInputRefusal}};
constexpr MethodDescriptor kInputMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"readonly", Bool<"readonly">(), "Prevents edits while preserving selection and copying.", kInputRefusal},
    {"aria_label", Str<"aria_label">(), "Names the text control for accessibility.", kInputRefusal},
    {"accessibility_id", Str<"accessibility_id">(), "Sets the developer-assigned accessibility identifier.",
     kInputRefusal},
    {"value", Str<"value">(), kValueDoc, kInputRefusal},
    {"placeholder", Str<"placeholder">(), "Sets the empty-value prompt on the retained state.", kInputRefusal},
    {"on_change", S(kOnChange), kOnChangeDoc, kInputRefusal},
    {"masked", Bool<"masked">(), "Controls password masking on InputState.", kInputRefusal},
    {"content_type", S(kContentType), "Sets the native content type; names follow InputContentType in snake_case.",
     content_type::Record},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
};
constexpr ComponentDescriptor kInput{
    "InputGroupInput", S(kInputConstructors), S(kInputMethods),
    "An unframed single-line input using the existing retained InputState and native editing engine."};

constexpr auto kTextareaRefusal = Unavailable<"InputGroupTextarea">;
constexpr ConstructorDescriptor kTextareaConstructors[] = {
    {"InputGroupTextarea", StateArg<"TextareaState">(), kTextareaRefusal}};
constexpr MethodDescriptor kTextareaMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"readonly", Bool<"readonly">(), "Prevents edits while preserving selection and copying.", kTextareaRefusal},
    {"aria_label", Str<"aria_label">(), "Names the text control for accessibility.", kTextareaRefusal},
    {"accessibility_id", Str<"accessibility_id">(), "Sets the developer-assigned accessibility identifier.",
     kTextareaRefusal},
    {"value", Str<"value">(), kValueDoc, kTextareaRefusal},
    {"placeholder", Str<"placeholder">(), "Sets the empty-value prompt on the retained state.", kTextareaRefusal},
    {"on_change", S(kOnChange), kOnChangeDoc, kTextareaRefusal},
    {"rows", Num<"rows">(), "Sets a fixed row count on TextareaState. Use h(...) for an explicit viewport height.",
     binding::RecordRows},
    {"auto_grow", S(kAutoGrow), "Grows the native textarea between the minimum and maximum row counts.",
     binding::RecordAutoGrow},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
};
constexpr ComponentDescriptor kTextarea{
    "InputGroupTextarea", S(kTextareaConstructors), S(kTextareaMethods),
    "An unframed multiline input using the existing retained TextareaState and native editing engine."};

// --- InputGroupText ---

constexpr ConstructorDescriptor kTextConstructors[] = {{"InputGroupText", {}, Unavailable<"InputGroupText">}};
constexpr ComponentDescriptor kText{
    "InputGroupText", S(kTextConstructors), {}, "Muted text or rich helper content inside an input group."};

constexpr Item kItems[] = {C(kGroup), C(kAddon), C(kButton), C(kInput), C(kTextarea), C(kText)};

}  // namespace

}  // namespace vorn::component_shell::input_group

namespace vorn::component_shell {

bool RegisterInputGroup(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(input_group::kItems));
}

}  // namespace vorn::component_shell
