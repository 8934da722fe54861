// The action controls: Button and the controlled boolean controls Checkbox, Switch and Toggle.
// A boolean control never flips itself: its click hands the script the state it asks for, and
// the control shows what the script renders next.

#include "component_shell/controls/action.h"

#include "component_shell/controls/controls.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "vorn/component/button.h"
#include "vorn/component/check_box.h"
#include "vorn/component/switch.h"
#include "vorn/component/toggle.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"

namespace vorn::component_shell::controls::action {

using support::CommonOp;

namespace {

using namespace catalogue;

// Adapts the constructor signature of the tables, an argument array with a count, to the shared
// ConstructId, which takes one argument or null. The control's name is a template argument, so
// each control gets a plain function that a descriptor can point to.
template <Name N>
bool ConstructNamed(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  // A null array or a count of 0 becomes a null argument, which ConstructId reads as an empty id.
  return component_shell_controls_action_ConstructId(build, args && count > 0 ? &args[0] : nullptr, N.text);
}
// The name given here is what the id error shows, so it should match the name the script uses.
constexpr auto ConstructButton = ConstructNamed<"Button">;
constexpr auto ConstructCheckbox = ConstructNamed<"Checkbox">;
constexpr auto ConstructSwitch = ConstructNamed<"Switch">;
constexpr auto ConstructToggle = ConstructNamed<"Toggle">;

// Returns null when the allocation fails and reports nothing itself; each recorder has to test the
// result and fail the build.
ButtonOp* NewButtonOp(shell::PayloadBuild* build, u8 kind) {
  ButtonOp* op = build->New<ButtonOp>();
  if (op) op->kind = kind;
  return op;
}

template <ButtonOp::Kind K>
bool RecordButtonString(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  // Label, accessibility label and tooltip share the text field. Each call leaves its own op, and
  // the kind K decides which setter ApplyButtonOp uses later.
  ButtonOp* op = NewButtonOp(build, K);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->text = FirstText(args, count);
  return true;
}

bool RecordButtonLoading(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  ButtonOp* op = NewButtonOp(build, ButtonOp::Loading);
  if (!op) return build->Fail(base::Str("out of memory"));
  // The && chain as a whole is the condition of the ?:, so a missing argument gives 0 just as
  // false does.
  op->flag = args && count > 0 && args[0].boolean ? 1 : 0;
  return true;
}

bool RecordButtonSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  ButtonOp* op = NewButtonOp(build, ButtonOp::Size);
  if (!op) return build->Fail(base::Str("out of memory"));
  // The size is completed while recording, so ApplyButtonOp can pass it on unchanged.
  op->size = UiSize{SizeOfLiteral(FirstText(args, count)), 0};
  return true;
}

template <ButtonOp::Kind K>
bool component_shell_controls_action_RecordVariant(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  // Presentation methods take no arguments, so the kind is the whole record. The pointer counts as
  // true when the op was made; only a null one leads to Fail.
  return NewButtonOp(build, K) || build->Fail(base::Str("out of memory"));
}

// The id payload of a request, or null after failing it with "%s received an incompatible payload".
const IdPayload* Payload(shell::MaterializeRequest* request, const char* failure) {
  // All four controls use the same payload type, so it is the text from the caller that names the
  // control in the error. After null the caller only has to return, as the request is already
  // failed.
  const IdPayload* payload = PayloadAs<IdPayload>(&request->payload);
  if (!payload) request->Fail(base::Str(failure));
  return payload;
}

// Translates one recorded op into one call on the kit button. Nothing is reset between ops:
// primary() followed by danger() makes both calls, in that order.
void ApplyButtonOp(component::Button* button, const ButtonOp& op, shell::MaterializeRequest* request) {
  switch (op.kind) {
    case ButtonOp::Size:
      button->WithSize(op.size);
      break;
    case ButtonOp::Label:
      button->Label(FrameText(request, op.text));
      break;
    case ButtonOp::AccessibilityLabel:
      button->AccessibilityLabel(FrameText(request, op.text));
      break;
    case ButtonOp::Tooltip:
      button->Tooltip(FrameText(request, op.text));
      break;
    case ButtonOp::Loading:
      // Turns the recorded 0 or 1 back into a boolean, so loading(false) can undo an earlier
      // loading(true).
      button->Loading(op.flag != 0);
      break;
    case ButtonOp::Outline:
      button->Outline();
      break;
    case ButtonOp::Primary:
      button->Primary();
      break;
    case ButtonOp::Secondary:
      button->Secondary();
      break;
    case ButtonOp::Danger:
      button->Danger();
      break;
    case ButtonOp::Success:
      button->Success();
      break;
    case ButtonOp::Warning:
      button->Warning();
      break;
    case ButtonOp::Ghost:
      button->Ghost();
      break;
    case ButtonOp::Link:
      button->Link();
      break;
    case ButtonOp::Compact:
      button->Compact();
      break;
    // A kind without a case is dropped silently, so a new ButtonOp kind needs its own case above.
    default:
      break;
  }
}

// Builds the button in a fixed order: payload check, request state, recorded ops, click, children,
// style. Each render makes a new button, so no state is carried over from the previous one.
El* component_shell_controls_action_MaterializeButton(shell::MaterializeRequest* request) {
  const IdPayload* payload = Payload(request, "Button received an incompatible payload");
  if (!payload) return nullptr;
  Ctx* ctx = request->ctx;
  component::Button* button = component::Button::New(ctx, FrameText(request, payload->id));
  if (!button) return nullptr;
  // Disabled and selected come from the request and have no ButtonOp kind, so the ops that follow
  // cannot change them.
  button->Disabled(request->disabled)->Selected(request->selected);
  // Entries that hold another payload type are skipped. What on_click and disabled ask for is read
  // from the request instead.
  for (i32 i = 0, n = request->MethodCount(); i < n; i++)
    if (const ButtonOp* op = PayloadAs<ButtonOp>(request->Method(i).payload)) ApplyButtonOp(button, *op, request);
  // A click value of 0 means that the script gave no callback. Any other value travels as the
  // listener's argument to ScriptView::OnClick. A button reports no value, so it does not need
  // RunChange.
  if (request->click != 0) button->OnClick(ListenerWithArg(ctx->self, &ScriptView::OnClick, request->click));
  El** children = nullptr;
  i32 count = 0;
  // If the children cannot be taken, the node is dropped instead of being drawn without them.
  if (!request->TakeChildren(&children, &count)) return nullptr;
  button->Children(children, count);
  return request->ApplyStyle(button->IntoEl());
}

// What the common ops of a boolean control leave: the final checked state, and the change op the
// control relays clicks to (the last one), if any.
struct Common {
  // Still needed after the ops are applied, because ChangeListener works out the requested state
  // from it.
  bool checked = false;
  // Points at an op recorded on the request and does not own it; use it only during the same
  // materialization.
  const CommonOp* change = nullptr;
};

// Applies the common ops in call order to any of the three kit controls; outline only where the
// control has one (Toggle), the others have no such method.
template <class Control>
Common ApplyCommonOps(shell::MaterializeRequest* request, Control* control) {
  Common common;
  // The request's selected state is the default and a checked call overrides it: selected with
  // checked(false) ends unchecked.
  common.checked = request->selected;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const CommonOp* op = PayloadAs<CommonOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case support::CommonSize:
        control->WithSize(UiSize{op->size, 0});
        break;
      case support::CommonLabel:
        control->Label(FrameText(request, op->text));
        break;
      case support::CommonTooltip:
        control->Tooltip(FrameText(request, op->text));
        break;
      case support::CommonChecked:
        // Only noted here and not set on the control, so that several checked calls come down to
        // the last one.
        common.checked = op->checked;
        break;
      case support::CommonOutline:
        if constexpr (requires { control->Outline(); }) control->Outline();
        break;
      case support::CommonChange:
        common.change = op;
        // Overwritten by each later on_change, so earlier callbacks are never resolved.
        break;
      default:
        break;
    }
  }
  // Set once, after the loop, so the state the control shows is the same one the click listener is
  // built from.
  control->Checked(common.checked);
  return common;
}

// The listener of a click on a boolean control whose checked state is checked: the change binding
// under the context text, asking for the other state. An empty listener without a change op.
Listener ChangeListener(shell::MaterializeRequest* request, const Common& common, const char* context) {
  // The three materializers test change before they call this, so the guard only matters for a
  // caller that does not.
  if (!common.change) return Listener{0, kNoEntity, 0};
  shell::ComponentCallback callback{request->ResolveCallback(common.change->callback)};
  // The last argument is the state to ask for: a checked control sends 0, which RunChange reports
  // as false, and an unchecked one sends 1, reported as true. The const_cast only fits the text
  // into the data slot; RunChange reads it back as const char*. The text must outlive the
  // listener, which the string literals of the callers do.
  return shell::ComponentListener(request->ctx, component_shell_controls_action_RunChange, callback,
                                  const_cast<char*>(context), common.checked ? 0 : 1);
}

El* MaterializeCheckbox(shell::MaterializeRequest* request) {
  const IdPayload* payload = Payload(request, "Checkbox received an incompatible payload");
  if (!payload) return nullptr;
  Ctx* ctx = request->ctx;
  component::Checkbox* checkbox = component::Checkbox::New(ctx, FrameText(request, payload->id));
  if (!checkbox) return nullptr;
  checkbox->Disabled(request->disabled);
  // Must come before ChangeListener, since the state a click asks for depends on the final checked
  // value.
  Common common = ApplyCommonOps(request, checkbox);
  if (common.change) checkbox->OnChange(ChangeListener(request, common, "Checkbox.on_change"));
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  // A single child is handed over directly, without a column around it. With no children neither
  // branch runs and the checkbox keeps just its label.
  if (count == 1) {
    checkbox->Child(children[0]);
  } else if (count > 1) {
    // Several children stack in one column under the label, 4 points apart.
    El* column = Div(ctx->arena);
    if (!column) return nullptr;
    column->FlexCol()->Gap(4);
    // Null entries are left out of the column.
    for (i32 i = 0; i < count; i++)
      if (children[i]) column->Child(children[i]);
    checkbox->Child(column);
  }
  return request->ApplyStyle(checkbox->IntoEl());
}

El* MaterializeSwitch(shell::MaterializeRequest* request) {
  const IdPayload* payload = Payload(request, "Switch received an incompatible payload");
  if (!payload) return nullptr;
  Ctx* ctx = request->ctx;
  component::Switch* control = component::Switch::New(ctx, FrameText(request, payload->id));
  if (!control) return nullptr;
  control->Disabled(request->disabled);
  // The change listener on the next line needs the final checked state, so the ops are applied
  // first.
  Common common = ApplyCommonOps(request, control);
  if (common.change) control->OnChange(ChangeListener(request, common, "Switch.on_change"));
  // The children go beside the switch, in a wrapper that takes the node's style.
  El* wrapper = Div(ctx->arena);
  if (!wrapper) return nullptr;
  // If the switch gives no element, the wrapper is still finished and returned.
  if (El* el = control->IntoEl()) wrapper->Child(el);
  // Uses Finish where the other controls use ApplyStyle. TakeChildren is not called in this
  // method, so placing the children in the wrapper is left to Finish.
  return request->Finish(wrapper);
}

// Follows the checkbox, but puts the children straight into the toggle however many there are, and
// is the one boolean control for which an outline call has an effect.
El* component_shell_controls_action_MaterializeToggle(shell::MaterializeRequest* request) {
  const IdPayload* payload = Payload(request, "Toggle received an incompatible payload");
  if (!payload) return nullptr;
  Ctx* ctx = request->ctx;
  component::Toggle* toggle = component::Toggle::New(ctx, FrameText(request, payload->id));
  if (!toggle) return nullptr;
  toggle->Disabled(request->disabled);
  Common common = ApplyCommonOps(request, toggle);
  // The listener hangs on OnClick here, not on OnChange as for Checkbox and Switch. It is built
  // the same way, so the script receives the same boolean.
  if (common.change) toggle->OnClick(ChangeListener(request, common, "Toggle.on_change"));
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (children[i]) toggle->Child(children[i]);
  return request->ApplyStyle(toggle->IntoEl());
}

// --- Descriptors ---

constexpr auto kCommon = RecordCommonBehavior;
// These three texts are used by both the button table and the boolean table, so a change of
// wording shows in both.
constexpr char kTooltip[] = "Sets concise hover help.";
constexpr char kSize[] = "Sets the semantic control size.";
constexpr char kInteraction[] = "Controls whether this component accepts interaction.";

constexpr ConstructorDescriptor kButtonConstructors[] = {{"Button", S(kIdArguments), ConstructButton}};
// The first two rows go through the shared recorder and reach the button by way of the request;
// the others leave ButtonOps. A new presentation needs a kind, a row here and a case in
// ApplyButtonOp.
constexpr MethodDescriptor kButtonMethods[] = {
    {"on_click", S(kOnClickArguments), "Invokes the callback when this component is activated.", kCommon},
    {"disabled", S(kDisabledArguments), kInteraction, kCommon},
    {"label", Str<"label">(), "Sets the visible button label.", RecordButtonString<ButtonOp::Label>},
    {"accessibility_label", Str<"accessibility_label">(),
     "Sets the accessible name independently of the visible button label.",
     RecordButtonString<ButtonOp::AccessibilityLabel>},
    {"tooltip", Str<"tooltip">(), kTooltip, RecordButtonString<ButtonOp::Tooltip>},
    {"loading", Bool<"loading">(), "Sets the loading presentation.", RecordButtonLoading},
    {"size", S(kSizeArguments), kSize, RecordButtonSize},
    {"outline", {}, "Uses the outline presentation.", component_shell_controls_action_RecordVariant<ButtonOp::Outline>},
    {"primary",
     {},
     "Uses the primary action variant.",
     component_shell_controls_action_RecordVariant<ButtonOp::Primary>},
    {"secondary",
     {},
     "Uses the secondary variant.",
     component_shell_controls_action_RecordVariant<ButtonOp::Secondary>},
    {"danger",
     {},
     "Uses the destructive-action variant.",
     component_shell_controls_action_RecordVariant<ButtonOp::Danger>},
    {"success", {}, "Uses the success variant.", component_shell_controls_action_RecordVariant<ButtonOp::Success>},
    {"warning", {}, "Uses the warning variant.", component_shell_controls_action_RecordVariant<ButtonOp::Warning>},
    {"ghost", {}, "Uses the quiet ghost variant.", component_shell_controls_action_RecordVariant<ButtonOp::Ghost>},
    {"link", {}, "Uses the link-like visual variant.", component_shell_controls_action_RecordVariant<ButtonOp::Link>},
    {"compact", {}, "Uses compact internal spacing.", component_shell_controls_action_RecordVariant<ButtonOp::Compact>},
};
constexpr ComponentDescriptor kButton{
    "Button", S(kButtonConstructors), S(kButtonMethods),
    "A stateless command button. Shell disabled, selected, children, style, and on_click operations are honored.",
    component_shell_controls_action_MaterializeButton};

constexpr char kBooleanDescription[] =
    "A controlled stateless boolean control. Provide checked explicitly; boolean change callbacks are not exposed "
    "until the shell callback facade can carry values.";

// The methods of the three boolean controls in registration order: Checkbox and Switch take the
// first six, Toggle all seven.
constexpr MethodDescriptor kBooleanMethods[] = {
    {"label", Str<"label">(), "Sets the visible control label.", support::RecordLabel},
    {"tooltip", Str<"tooltip">(), kTooltip, support::RecordTooltip},
    {"checked", Bool<"checked">(), "Sets the controlled checked state.", support::RecordChecked},
    {"size", S(kSizeArguments), kSize, support::RecordSize},
    {"on_change", S(kCheckedChangeArguments), "Reports the new checked state after a click.", support::RecordChange},
    {"disabled", S(kDisabledArguments), kInteraction, kCommon},
    {"outline", {}, "Uses the component's outline presentation.", support::RecordOutline},
};
// Cuts the table by count, not by name. Outline therefore has to stay last: a row inserted before
// it would push disabled out of the slice, and Checkbox and Switch would lose that method.
constexpr shell::Slice<MethodDescriptor> kCheckedMethods{kBooleanMethods, 6};

constexpr ConstructorDescriptor kCheckboxConstructors[] = {{"Checkbox", S(kIdArguments), ConstructCheckbox}};
constexpr ComponentDescriptor kCheckbox{"Checkbox", S(kCheckboxConstructors), kCheckedMethods, kBooleanDescription,
                                        MaterializeCheckbox};

constexpr ConstructorDescriptor kSwitchConstructors[] = {{"Switch", S(kIdArguments), ConstructSwitch}};
constexpr ComponentDescriptor kSwitch{"Switch", S(kSwitchConstructors), kCheckedMethods, kBooleanDescription,
                                      MaterializeSwitch};

constexpr ConstructorDescriptor kToggleConstructors[] = {{"Toggle", S(kIdArguments), ConstructToggle}};
// Takes the full table, so outline is offered to scripts on Toggle alone among the three.
constexpr ComponentDescriptor kToggle{"Toggle", S(kToggleConstructors), S(kBooleanMethods), kBooleanDescription,
                                      component_shell_controls_action_MaterializeToggle};

// Registered as one batch; nothing in this namespace picks an entry by its index.
constexpr Item kItems[] = {C(kButton), C(kCheckbox), C(kSwitch), C(kToggle)};

}  // namespace

bool component_shell_controls_action_ConstructId(shell::PayloadBuild* build, const shell::ComponentArgument* argument,
                                                 const char* name) {
  // A missing argument becomes an empty id, so both cases meet the same check below.
  base::Str id = argument ? argument->text : base::Str();
  // Gets the build and the control's name and so can report the failure itself; returning false is
  // enough here. It runs before the allocation, so a refused id creates no payload.
  if (!display::common::NonEmptyId(build, name, id)) return false;
  IdPayload* payload = build->New<IdPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = id;
  return true;
}

// The shared click relay of the three boolean controls. It changes nothing on the control: it
// calls the script with the wanted state, and the display follows with the next render.
void component_shell_controls_action_RunChange(const shell::ComponentEventBinding* binding, void*, Ctx* ctx,
                                               const void*) {
  // Both are required, since app, self and window are read from ctx without further tests.
  if (!binding || !ctx) return;
  // Here data holds the context text for error reports, not the runtime, so the runtime is looked
  // up through the script view at click time. Without a view, null is passed on as the runtime.
  ScriptView* view = ScriptView::Of(ctx->app, ctx->self);
  // Reads the 0 or 1 that ChangeListener stored: the state asked for, not the one shown.
  shell::ComponentDataValue checked = shell::ComponentDataValue::Boolean(binding->extra != 0);
  binding->callback.InvokeAndReport(view ? view->runtime : nullptr, static_cast<const char*>(binding->data), &checked,
                                    1, ctx->window, ctx->app);
}

}  // namespace vorn::component_shell::controls::action

namespace vorn::component_shell {

// Registers Button, Checkbox, Switch and Toggle in one call and returns the outcome of
// RegisterItems unchanged.
bool RegisterControlsAction(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(controls::action::kItems));
}

}  // namespace vorn::component_shell
