// The retained forms family: the constructors of its seven states, the records of its fields'
// methods, and the fields drawn over the states the store keeps. A field resolves its state at
// every render and never copies it, so the kit keeps editing the one state the script holds.

#include "component_shell/retained_forms/retained_forms.h"

#include <cmath>

#include "component_shell/input_group/input_binding.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/entity_state.h"
#include "component_shell/support/state_element_id.h"
#include "vorn/base/fmt.h"
#include "vorn/component/calendar.h"
#include "vorn/component/color_picker.h"
#include "vorn/component/date_picker.h"
#include "vorn/component/date_picker_state.h"
#include "vorn/component/input.h"
#include "vorn/component/number_field.h"
#include "vorn/component/otp_field.h"
#include "vorn/component/slider.h"
#include "vorn/component/time_field.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/color_picker.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/headless_components/slider.h"
#include "vorn/headless_components/time_field.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/input_tokens.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/text_state.h"

namespace vorn::component_shell::retained_forms {

using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;
using shell::StateBuild;

// --- States ---

bool OptionalText(StateBuild* build, const ComponentArgument& argument, const char* name, base::Str* out) {
  *out = base::Str();
  // The argument itself must be of the optional kind. A plain string passed without that wrapping
  // is refused here, before its text is looked at.
  if (argument.kind != shell::ArgumentOptional)
    return build->Fail(base::fmt("InputState %s must be optional text", name));
  const ComponentArgument* value = argument.Some();
  // An optional holding nothing is accepted and leaves out as the empty string set above, so the
  // caller cannot tell an omitted text from an empty one.
  if (!value) return true;
  if (value->kind != shell::ArgumentString) return build->Fail(base::fmt("InputState %s expects text", name));
  *out = value->text;
  return true;
}

// Both arguments must be present even when the script gives neither, because an omitted one
// arrives as an optional with no value. A count of 0 or 1 is therefore an error, while two empty
// optionals make a state with an empty placeholder and an empty value.
bool NewInputState(StateBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2) return build->Fail(base::Str("InputState expects optional placeholder and initial value"));
  base::Str placeholder, value;
  // Both texts are checked before the entity is allocated, so a bad argument leaves no half-made
  // state behind. The placeholder goes first, and its message is the one reported when both are
  // wrong. OptionalText has already failed the build by the time it returns false.
  if (!OptionalText(build, args[0], "placeholder", &placeholder)) return false;
  if (!OptionalText(build, args[1], "initial_value", &value)) return false;
  auto* entity = build->New<shell::TextStateEntity>();
  if (!entity) return build->Fail(base::Str("out of memory"));
  // Single-line, a focus handle of its own, the placeholder and the value without an undo step
  // or a change event.
  shell::TextStateInit(entity, build->app, false, placeholder, value);
  return true;
}

bool NewOtpState(StateBuild* build, const ComponentArgument* args, i32 count) {
  u64 length = 0;
  base::Str error;
  // The u64 length is compared with the limit before it is narrowed to an int further down, so a
  // huge number is refused rather than cut to a small one. With the limit at 64, a length of 64
  // passes and 65 fails.
  if (!PositiveUsize(args, count, "OtpState", &length, &error)) return build->Fail(error);
  // The field draws a cell per character: a code longer than it can draw is refused rather than
  // stored as cells nobody sees.
  if (length > kOtpMaxLength)
    return build->Fail(base::fmt("OtpState expects a positive integer no greater than %d", (int)kOtpMaxLength));
  auto* record = build->New<EntityState<OtpState>>();
  if (!record) return build->Fail(base::Str("out of memory"));
  record->app = build->app;
  // Without an application no entity can be made, so the record gets kNoEntity. The check on Get()
  // below then decides whether there is a state to fill, and nothing past it runs on a null state.
  record->entity = build->app ? EntityNewState<OtpState>(build->app) : Entity<OtpState>{kNoEntity};
  OtpState* state = record->Get();
  if (!state) return build->Fail(base::Str("OtpState could not be created"));
  // The state keeps its own entity id, which is known only once the entity exists, so this cannot
  // move ahead of the creation above.
  state->self = record->entity.id;
  state->length = compound::common::UsizeInt(length);
  state->focusHandle = FocusHandleNew(build->app);
  return true;
}

// Unlike the entity-backed states, the SliderState is stored directly as the retained object. No
// application is needed to make it, and MaterializeSlider casts the stored object straight back to
// SliderState.
bool NewSliderState(StateBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentOptional)
    return build->Fail(base::Str("SliderState expects an optional initial value"));
  // This is the start value when the script omits the argument: an optional without a value skips
  // the block below and the slider begins at 0.
  f64 value = 0;
  if (const ComponentArgument* given = args[0].Some()) {
    // The bounds repeat the 0 and 100 given to SliderStateNew below and must change together with
    // them. Both ends are included, so 0 and 100 pass while 100.5 and -1 fail. NaN and the
    // infinities are stopped by isfinite.
    if (given->kind != shell::ArgumentNumber || !std::isfinite(given->number) || !(given->number >= 0) ||
        !(given->number <= 100)) {
      return build->Fail(base::Str("SliderState initial_value expects 0 through 100"));
    }
    value = given->number == 0 ? 0 : given->number;  // -0 starts at 0 like 0
  }
  // The state is built as a local first and copied into the record once the allocation has
  // succeeded. The value narrows from f64 to f32 here, after the range check, so it is already
  // known to be finite and small.
  SliderState made = SliderStateNew(0, 100, SliderValue::Single((f32)value), 1, SliderLinear);
  auto* record = build->New<SliderState>();
  if (!record) return build->Fail(base::Str("out of memory"));
  *record = made;
  return true;
}

// The context of a kit constructor run outside any render: only the build's application.
Ctx StateCtx(const StateBuild* build) { return Ctx{build->app, nullptr, nullptr, kNoEntity, 0}; }

// The arguments are ignored, as the descriptor declares none. The record only wraps the entity
// that CalendarStateNew returns, and that call sets the state up, so no fields are filled here as
// NewOtpState does for its own.
bool NewCalendarState(StateBuild* build, const ComponentArgument*, i32) {
  auto* record = build->New<EntityState<CalendarState>>();
  if (!record) return build->Fail(base::Str("out of memory"));
  record->app = build->app;
  Ctx ctx = StateCtx(build);
  record->entity = CalendarStateNew(&ctx, Date{});  // the view starts at today
  return true;
}

// This state is made in place and not by a kit constructor, so its id and focus handle are filled
// in here. Construction also succeeds when there is no live state to fill; the record is then kept
// with whatever entity it has.
bool NewColorPickerState(StateBuild* build, const ComponentArgument*, i32) {
  auto* record = build->New<EntityState<ColorPickerState>>();
  if (!record) return build->Fail(base::Str("out of memory"));
  record->app = build->app;
  record->entity = build->app ? EntityNewState<ColorPickerState>(build->app) : Entity<ColorPickerState>{kNoEntity};
  if (ColorPickerState* state = record->Get()) {
    state->self = record->entity.id;
    // A focus handle is made only when the state has none, so one that its own construction may
    // have set is kept.
    if (state->focus == 0) state->focus = FocusHandleNew(build->app);
  }
  return true;
}

// StateCtx supplies a context with just the application, since the state is made outside a render.
// The kit constructor must therefore not need a window or a frame arena from it.
bool NewDatePickerState(StateBuild* build, const ComponentArgument*, i32) {
  auto* record = build->New<EntityState<component::DatePickerState>>();
  if (!record) return build->Fail(base::Str("out of memory"));
  record->app = build->app;
  Ctx ctx = StateCtx(build);
  record->entity = component::DatePickerStateNew(&ctx, false);
  return true;
}

// Precision and hour cycle are fixed at creation to minutes and 24 hours. TimeField has no method
// to change them, and the descriptor's text promises the same, so the two must be changed
// together.
bool NewTimeFieldState(StateBuild* build, const ComponentArgument*, i32) {
  auto* record = build->New<EntityState<TimeFieldState>>();
  if (!record) return build->Fail(base::Str("out of memory"));
  record->app = build->app;
  Ctx ctx = StateCtx(build);
  record->entity = TimeFieldStateNew(&ctx, TimePrecision::Minutes, HourCycle::H24);
  return true;
}

// --- Records ---

bool StatePayload(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // The constructor shared by all eight fields. It copies the first argument, which names the
  // state by handle, and not the state itself. Neither the argument's kind nor any further
  // arguments are checked here; the state's kind is given when Resolve looks it up at render.
  if (!args || count < 1) return build->Fail(base::Str("retained form expects its state"));
  auto* payload = build->New<ComponentArgument>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  *payload = args[0];
  return true;
}

// Serves each method that takes one text. The kind says which method was called, and the text goes
// into FormOp::text as the script gave it, so an empty string is recorded like another. The name
// is used only in the error message.
bool StringOp(PayloadBuild* build, const ComponentArgument* args, i32 count, const char* name, u8 kind) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::fmt("%s expects one string", name));
  return RecordOp<FormOp>(build, kind, &FormOp::text, args[0].text);
}

// The kind is fixed to Disabled, so this helper cannot serve a second boolean method without also
// taking a kind. The value is stored as 1 or 0 because FormOp::flag is a u8.
bool BoolOp(PayloadBuild* build, const ComponentArgument* args, i32 count, const char* name) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::fmt("%s expects one boolean", name));
  return RecordOp<FormOp>(build, FormOp::Disabled, &FormOp::flag, args[0].boolean ? 1 : 0);
}

// PositiveUsize both checks the argument and writes the message on failure, using name to say
// which method was called. The count stays a u64 in the record; CountOf narrows it when the field
// is drawn.
bool CountOp(PayloadBuild* build, const ComponentArgument* args, i32 count, const char* name, u8 kind) {
  u64 value = 0;
  base::Str error;
  if (!PositiveUsize(args, count, name, &value, &error)) return build->Fail(error);
  return RecordOp<FormOp>(build, kind, &FormOp::count, value);
}

// For methods without arguments the record's presence is the whole message: the materializer
// passes true when it meets one, so a script turns the option off by not making the call. Fail's
// result becomes the return value when the allocation gives null.
bool FlagOp(PayloadBuild* build, u8 kind) {
  return NewOp<FormOp>(build, kind) != nullptr || build->Fail(base::Str("out of memory"));
}

// The component's name is a template argument so that each instance is a plain function the method
// tables can point to, yet still names its component in errors. With N as "Input" the message
// reads "Input.aria_label expects one string".
template <catalogue::Name N>
bool RecordAriaLabel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return StringOp(build, args, count, base::fmt("%s.aria_label", N.text).s, FormOp::AriaLabel);
}
// The shell keeps `disabled` as the node's behaviour, not as this record; the call is only
// checked here.
template <catalogue::Name N>
bool RecordDisabled(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return BoolOp(build, args, count, base::fmt("%s.disabled", N.text).s);
}
// Shared by NumberInput and DatePicker, which use the record differently: the first writes the
// text into its retained state, the second hands it to the picker built for the frame.
template <catalogue::Name N>
bool component_shell_retained_forms_mod_RecordPlaceholder(PayloadBuild* build, const ComponentArgument* args,
                                                          i32 count) {
  return StringOp(build, args, count, base::fmt("%s.placeholder", N.text).s, FormOp::Placeholder);
}
// The count is not compared with the code's length here, because the record does not know which
// state the field is bound to.
bool RecordGroups(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return CountOp(build, args, count, "OtpInput.groups", FormOp::Groups);
}
// Takes no arguments and checks none. MaterializeSlider reads the record and switches the track to
// vertical.
bool component_shell_retained_forms_mod_RecordVertical(PayloadBuild* build, const ComponentArgument*, i32) {
  return FlagOp(build, FormOp::Vertical);
}
bool RecordReverse(PayloadBuild* build, const ComponentArgument*, i32) { return FlagOp(build, FormOp::Reverse); }
// Records the visible label. It has a kind of its own, separate from the accessibility label, so a
// script can set either one or both without one replacing the other.
bool component_shell_retained_forms_mod_RecordLabel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return StringOp(build, args, count, "ColorPicker.label", FormOp::Label);
}
bool component_shell_retained_forms_mod_RecordAccessibilityLabel(PayloadBuild* build, const ComponentArgument* args,
                                                                 i32 count) {
  return StringOp(build, args, count, "ColorPicker.accessibility_label", FormOp::AccessibilityLabel);
}
// A positive count of, say, 3 is kept as given; the upper limit is left to the kit's calendar when
// it draws.
bool RecordMonths(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return CountOp(build, args, count, "Calendar.number_of_months", FormOp::NumberOfMonths);
}

// --- Rendering ---

namespace {

// The state argument of the node; null after failing the request.
const ComponentArgument* PayloadOf(MaterializeRequest* request) {
  // The payload is the argument StatePayload stored, so the type asked for here must stay the type
  // allocated there. A mismatch fails the request instead of being read as something else.
  const ComponentArgument* argument = PayloadAs<ComponentArgument>(&request->payload);
  if (!argument) request->Fail(base::Str("retained form received an incompatible payload"));
  return argument;
}

// The handle a render resolves: the argument's, or its optional value's.
u64 HandleOf(const ComponentArgument& argument) {
  // Zero stands for an optional without a value. Otherwise this is the number of the retained
  // state, the same at each render with that state, which lets the callers build stable element
  // ids from it.
  const ComponentArgument* value = argument.Some();
  return value ? value->state_handle : 0;
}

// The retained object under the kind; null after the request failed (payload or store).
template <class T>
T* Resolve(MaterializeRequest* request, const char* kind, u64* handle) {
  // The cast trusts the kind string, so T must be the type the constructor of that kind allocated:
  // TextStateEntity for "InputState", SliderState for "SliderState", and EntityState<T> for the
  // others. The handle is written only once the payload was readable, so callers should use it
  // after a non-null result.
  const ComponentArgument* argument = PayloadOf(request);
  if (!argument) return nullptr;
  *handle = HandleOf(*argument);
  return static_cast<T*>(request->State(*argument, kind));
}

shell::TextStateEntity* ResolveText(MaterializeRequest* request, u64* handle) {
  return Resolve<shell::TextStateEntity>(request, "InputState", handle);
}

template <class T>
Entity<T> ResolveEntity(MaterializeRequest* request, const char* kind, bool* ok) {
  // The result is reported through ok and not through the entity, because a record made without an
  // application can hold kNoEntity. A true ok means the record was found, not that its entity is
  // live.
  u64 handle = 0;
  auto* record = Resolve<EntityState<T>>(request, kind, &handle);
  *ok = record != nullptr;
  return record ? record->entity : Entity<T>{kNoEntity};
}

// Narrows the recorded u64 to the kit's i32 through UsizeInt, in one place for both groups and
// number_of_months.
i32 CountOf(const FormOp& op) { return compound::common::UsizeInt(op.count); }

// True means the request has just been failed and the caller must return null. Even one child is
// enough, and the message carries the type the caller names.
bool HasChildren(MaterializeRequest* request, const char* type) {
  if (request->ChildrenLen() == 0) return false;
  request->Fail(base::fmt("%s does not accept children", type));
  return true;
}

}  // namespace

// The common last step of the fields whose own element takes the node's style. A null element ends
// it early without a message of its own. Children are refused before the style is applied, so a
// rejected node is not styled.
El* FinishLeaf(MaterializeRequest* request, El* element, const char* type) {
  if (!element || HasChildren(request, type)) return nullptr;
  return request->ApplyStyle(element);
}

El* component_shell_retained_forms_mod_MaterializeInput(MaterializeRequest* request) {
  u64 handle = 0;
  // The retained state is looked up anew at each render and the field gets a pointer into it, so
  // edits land in the stored state and are still there at the next frame.
  shell::TextStateEntity* text = ResolveText(request, &handle);
  if (!text) return nullptr;
  InputState* state = &text->input;
  input_tokens::Binding tokens;
  // Tokens take three steps around the field: Prepare fills the binding from the request and may
  // refuse it, ApplyInput sets up the input before it becomes an element, and Wrap encloses the
  // finished element. The binding has to live until the last of them.
  if (!input_tokens::Prepare(request, text, handle, &tokens)) return nullptr;
  component::Input* input = component::Input::New(request->ctx, StateElementId(request->ctx, "input", handle), state);
  if (!input) return nullptr;
  input_tokens::ApplyInput(tokens, input);
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    if (op.kind == FormOp::AriaLabel) input->AriaLabel(FrameText(request, op.text));
  });
  // Disabled comes from the request and not from a FormOp, because the shell keeps it as behaviour
  // of the node. The other fields with a disabled method read it the same way.
  input->Disabled(request->disabled);
  // FinishLeaf styles the input itself, and only then does Wrap put the token parts around it. The
  // node's style therefore applies to the input and not to the wrapper.
  El* element = FinishLeaf(request, input->IntoEl(), "vorn_component::input::input::Input");
  return element ? input_tokens::Wrap(tokens, request->ctx, element) : nullptr;
}

// Draws the same kind of state as Input, so one InputState can serve either field. Of the recorded
// methods only the placeholder is looked for; disabled comes from the request.
El* MaterializeNumberInput(MaterializeRequest* request) {
  u64 handle = 0;
  shell::TextStateEntity* text = ResolveText(request, &handle);
  if (!text) return nullptr;
  InputState* state = &text->input;
  // The styled field has no prompt of its own: the method sets the state's, as the input
  // group's inputs do, and only when it changes.
  const FormOp* placeholder = nullptr;
  // The op is only remembered here and applied after the loop. With two calls, "a" then "b",
  // setting each in turn would change the retained state twice at every render, whereas this way
  // only the last one visited is set. The pointer is used after the loop, so EachMethod must pass
  // the stored op and not a copy.
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    if (op.kind == FormOp::Placeholder) placeholder = &op;
  });
  // This writes into the retained state, so the prompt outlasts the frame: a later render without
  // the method keeps it, and an Input bound to the same state shares it. Without a call, the
  // constructor's placeholder stays.
  if (placeholder) input_group::binding::SetPlaceholder(state, placeholder->text);
  // The id prefix differs from Input's "input", which keeps the two fields' ids distinct when both
  // draw the same state.
  component::NumberInput* input =
      component::NumberInput::New(request->ctx, StateElementId(request->ctx, "number-input", handle), state);
  if (!input) return nullptr;
  input->Disabled(request->disabled);
  return FinishLeaf(request, input->IntoEl(), "vorn_component::input::number_input::NumberInput");
}

// Cannot end in FinishLeaf as the other fields do, because the style has to go on a wrapper and
// not on the field's element. The check for children is therefore made here.
El* MaterializeOtpInput(MaterializeRequest* request) {
  u64 handle = 0;
  auto* record = Resolve<EntityState<OtpState>>(request, "OtpState", &handle);
  if (!record) return nullptr;
  component::OtpInput* otp =
      component::OtpInput::New(request->ctx, StateElementId(request->ctx, "otp-input", handle), record->entity);
  if (!otp) return nullptr;
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    if (op.kind == FormOp::Groups) otp->Groups(CountOf(op));
  });
  otp->Disabled(request->disabled);
  El* cells = otp->IntoEl();
  // Checked before the wrapper is made, so children are reported as an error rather than silently
  // dropped: only the cells are ever put inside the wrapper.
  if (!cells || HasChildren(request, "OtpInput")) return nullptr;
  // The code is not a styled element: the node's style sizes and places this wrapper instead.
  El* wrapper = Div(request->ctx->arena);
  if (!wrapper) return nullptr;
  wrapper->Child(cells);
  return request->ApplyStyle(wrapper);
}

// The slider receives a pointer to the stored SliderState itself, not an entity, so dragging
// changes the retained value directly.
El* MaterializeSlider(MaterializeRequest* request) {
  u64 handle = 0;
  auto* state = Resolve<SliderState>(request, "SliderState", &handle);
  if (!state) return nullptr;
  component::Slider* slider =
      component::Slider::New(request->ctx, StateElementId(request->ctx, "slider", handle), state);
  if (!slider) return nullptr;
  // The two options are independent, and a slider can be both vertical and reversed. Repeating
  // either call changes nothing, since both are set to true and not toggled.
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    if (op.kind == FormOp::Vertical) slider->Vertical(true);
    if (op.kind == FormOp::Reverse) slider->Reverse(true);
  });
  slider->Disabled(request->disabled);
  return FinishLeaf(request, slider->IntoEl(), "vorn_component::slider::Slider");
}

// The picker is given the entity and no element id, so the handle is not needed here. Its method
// table has no disabled entry, and the request's disabled flag is not read.
El* MaterializeColorPicker(MaterializeRequest* request) {
  bool ok = false;
  Entity<ColorPickerState> entity = ResolveEntity<ColorPickerState>(request, "ColorPickerState", &ok);
  if (!ok) return nullptr;
  component::ColorPicker* picker = component::ColorPicker::New(request->ctx, entity);
  if (!picker) return nullptr;
  // Each label has its own setter, so the announced name does not depend on whether a visible one
  // was given, nor on the order of the two calls.
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    if (op.kind == FormOp::Label) picker->Label(FrameText(request, op.text));
    if (op.kind == FormOp::AccessibilityLabel) picker->AccessibilityLabel(FrameText(request, op.text));
  });
  return FinishLeaf(request, picker->IntoEl(), "vorn_component::color_picker::ColorPicker");
}

// The count of months belongs to the field and not to the state, so it is passed again at each
// render and two calendars of one state may show different counts. Without the method the kit's
// default stands.
El* MaterializeCalendar(MaterializeRequest* request) {
  bool ok = false;
  Entity<CalendarState> entity = ResolveEntity<CalendarState>(request, "CalendarState", &ok);
  if (!ok) return nullptr;
  component::Calendar* calendar = component::Calendar::New(request->ctx, entity);
  if (!calendar) return nullptr;
  // The kit draws at most kCalendarMaxMonths of them.
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    if (op.kind == FormOp::NumberOfMonths) calendar->NumberOfMonths(CountOf(op));
  });
  return FinishLeaf(request, calendar->IntoEl(), "vorn_component::time::calendar::Calendar");
}

El* MaterializeDatePicker(MaterializeRequest* request) {
  bool ok = false;
  Entity<component::DatePickerState> entity =
      ResolveEntity<component::DatePickerState>(request, "DatePickerState", &ok);
  if (!ok) return nullptr;
  component::DatePicker* picker = component::DatePicker::New(request->ctx, entity);
  if (!picker) return nullptr;
  // The prompt goes to the picker built for this frame, not into the retained state as with
  // NumberInput. A render that omits the method therefore leaves the picker without the script's
  // text.
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    if (op.kind == FormOp::Placeholder) picker->Placeholder(FrameText(request, op.text));
  });
  picker->Disabled(request->disabled);
  return FinishLeaf(request, picker->IntoEl(), "vorn_component::time::date_picker::DatePicker");
}

// The only method is disabled, which arrives in the request, so there are no recorded calls to go
// through before the field is finished.
El* MaterializeTimeField(MaterializeRequest* request) {
  bool ok = false;
  Entity<TimeFieldState> entity = ResolveEntity<TimeFieldState>(request, "TimeFieldState", &ok);
  if (!ok) return nullptr;
  component::TimeField* field = component::TimeField::New(request->ctx, entity);
  if (!field) return nullptr;
  field->Disabled(request->disabled);
  return FinishLeaf(request, field->IntoEl(), "vorn_component::time::time_field::TimeField");
}

namespace {

using namespace catalogue;

// Both arguments are optional strings, in the order NewInputState reads them: index 0 is the
// placeholder and index 1 the initial value. Swapping the entries would swap the two texts without
// an error.
constexpr ArgumentDescriptor kInputStateArguments[] = {{"placeholder", kOptionalString},
                                                       {"initial_value", kOptionalString}};
// The only state here with methods of its own, taken from the shell's token table. Its name must
// match the "InputState" that ResolveText and the field constructors' StateArg use.
constexpr StateDescriptor kInputState{
    "InputState",
    "InputState",
    S(kInputStateArguments),
    "Retained editable text state shared by Input and NumberInput, with optional placeholder and initial value.",
    NewInputState,
    S(shell::kInputTokenStateMethods),
    1};
constexpr StateDescriptor kCalendarState{
    "CalendarState", "CalendarState", {}, "Retained calendar navigation and selection state.", NewCalendarState};
// The descriptor only says that a number is expected; the positive range and the limit of
// kOtpMaxLength are enforced in NewOtpState.
constexpr StateDescriptor kOtpState{"OtpState", "OtpState", Num<"length">(),
                                    "Retained fixed-length one-time-password editing state.", NewOtpState};
constexpr ArgumentDescriptor kSliderStateArguments[] = {{"initial_value", kOptionalNumber}};
constexpr StateDescriptor kSliderState{"SliderState", "SliderState", S(kSliderStateArguments),
                                       "Retained single-value slider state with an optional initial value.",
                                       NewSliderState};
constexpr StateDescriptor kColorPickerState{
    "ColorPickerState", "ColorPickerState", {}, "Retained color selection and preview state.", NewColorPickerState};
constexpr StateDescriptor kDatePickerState{
    "DatePickerState", "DatePickerState", {}, "Retained single-date picker and calendar state.", NewDatePickerState};
constexpr StateDescriptor kTimeFieldState{"TimeFieldState",
                                          "TimeFieldState",
                                          {},
                                          "Retained 24-hour, minute-precision time-of-day editing state.",
                                          NewTimeFieldState};

// --- Fields ---

constexpr char kFormDisabledDoc[] = "Controls whether the form control accepts interaction.";
constexpr char kPromptDoc[] = "Sets the empty-value prompt shown by the control.";

// The constructor names the state kind it accepts, and the materializer asks the store for the
// same name. The other field constructors follow this pattern, so renaming a state means changing
// its descriptor, its StateArg uses and its Resolve call together.
constexpr ConstructorDescriptor kInputConstructors[] = {{"Input", StateArg<"InputState">(), StatePayload}};
// Two kinds of recorder share this table. The first two entries go through the FormOp helpers,
// while the token and change entries are recorded by input_tokens and picked up by its Prepare
// step in the materializer.
constexpr MethodDescriptor kInputMethods[] = {
    {"aria_label", Str<"label">(), kAccessibilityLabelDoc, RecordAriaLabel<"Input">},
    {"disabled", S(kDisabledArguments), kFormDisabledDoc, RecordDisabled<"Input">},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
    {"on_change", S(kTextChangeArguments), kTextChangeDoc, input_tokens::RecordChange},
};
constexpr ComponentDescriptor kInput{"Input", S(kInputConstructors), S(kInputMethods),
                                     "A retained single-line text field.",
                                     component_shell_retained_forms_mod_MaterializeInput};

constexpr ConstructorDescriptor kNumberInputConstructors[] = {{"NumberInput", StateArg<"InputState">(), StatePayload}};
constexpr MethodDescriptor kNumberInputMethods[] = {
    {"placeholder", Str<"placeholder">(), kPromptDoc,
     component_shell_retained_forms_mod_RecordPlaceholder<"NumberInput">},
    {"disabled", S(kDisabledArguments), kFormDisabledDoc, RecordDisabled<"NumberInput">},
};
constexpr ComponentDescriptor kNumberInput{"NumberInput", S(kNumberInputConstructors), S(kNumberInputMethods),
                                           "A retained numeric text field with increment and decrement controls.",
                                           MaterializeNumberInput};

constexpr ConstructorDescriptor kOtpInputConstructors[] = {{"OtpInput", StateArg<"OtpState">(), StatePayload}};
// The names in these tables are repeated in the recorders' error messages, such as
// "OtpInput.groups", so a rename has to be made in both places.
constexpr MethodDescriptor kOtpInputMethods[] = {
    {"groups", Num<"groups">(), "Splits the fixed-length code into the requested number of visual groups.",
     RecordGroups},
    {"disabled", S(kDisabledArguments), kFormDisabledDoc, RecordDisabled<"OtpInput">},
};
constexpr ComponentDescriptor kOtpInput{
    "OtpInput", S(kOtpInputConstructors), S(kOtpInputMethods),
    "A retained fixed-length one-time-password field. Shell styles apply to its dedicated wrapper because OtpInput "
    "itself is not Styled; ordinary children are rejected.",
    MaterializeOtpInput};

constexpr ConstructorDescriptor kSliderConstructors[] = {{"Slider", StateArg<"SliderState">(), StatePayload}};
constexpr MethodDescriptor kSliderMethods[] = {
    {"vertical",
     {},
     "Uses a vertical track instead of the default horizontal track.",
     component_shell_retained_forms_mod_RecordVertical},
    {"reverse", {}, "Reverses the filled side for a single-value slider.", RecordReverse},
    {"disabled", S(kDisabledArguments), kFormDisabledDoc, RecordDisabled<"Slider">},
};
constexpr ComponentDescriptor kSlider{"Slider", S(kSliderConstructors), S(kSliderMethods),
                                      "A retained numeric slider using SliderState defaults.", MaterializeSlider};

constexpr ConstructorDescriptor kColorPickerConstructors[] = {
    {"ColorPicker", StateArg<"ColorPickerState">(), StatePayload}};
constexpr MethodDescriptor kColorPickerMethods[] = {
    {"label", Str<"label">(), "Sets the visible label above the picker.",
     component_shell_retained_forms_mod_RecordLabel},
    {"accessibility_label", Str<"label">(), "Sets the announced name independently of the visible label.",
     component_shell_retained_forms_mod_RecordAccessibilityLabel},
};
constexpr ComponentDescriptor kColorPicker{"ColorPicker", S(kColorPickerConstructors), S(kColorPickerMethods),
                                           "A retained color picker with preview and commit behavior.",
                                           MaterializeColorPicker};

constexpr ConstructorDescriptor kCalendarConstructors[] = {{"Calendar", StateArg<"CalendarState">(), StatePayload}};
constexpr MethodDescriptor kCalendarMethods[] = {
    {"number_of_months", Num<"count">(), "Sets the positive number of adjacent months to display.", RecordMonths}};
constexpr ComponentDescriptor kCalendar{"Calendar", S(kCalendarConstructors), S(kCalendarMethods),
                                        "A retained calendar for date navigation and selection.", MaterializeCalendar};

constexpr ConstructorDescriptor kDatePickerConstructors[] = {
    {"DatePicker", StateArg<"DatePickerState">(), StatePayload}};
constexpr MethodDescriptor kDatePickerMethods[] = {
    {"placeholder", Str<"placeholder">(), kPromptDoc,
     component_shell_retained_forms_mod_RecordPlaceholder<"DatePicker">},
    {"disabled", S(kDisabledArguments), kFormDisabledDoc, RecordDisabled<"DatePicker">},
};
constexpr ComponentDescriptor kDatePicker{"DatePicker", S(kDatePickerConstructors), S(kDatePickerMethods),
                                          "A retained single-date picker backed by an internal calendar.",
                                          MaterializeDatePicker};

constexpr ConstructorDescriptor kTimeFieldConstructors[] = {{"TimeField", StateArg<"TimeFieldState">(), StatePayload}};
constexpr MethodDescriptor kTimeFieldMethods[] = {
    {"disabled", S(kDisabledArguments), kFormDisabledDoc, RecordDisabled<"TimeField">}};
constexpr ComponentDescriptor kTimeField{"TimeField", S(kTimeFieldConstructors), S(kTimeFieldMethods),
                                         "A retained segmented time-of-day field edited from the keyboard.",
                                         MaterializeTimeField};

// A descriptor takes effect only through this table, which is what RegisterItems is given. States
// precede the fields whose arguments name them, so a new field belongs after its state.
constexpr Item kItems[] = {St(kInputState),       St(kCalendarState),   St(kOtpState),       St(kSliderState),
                           St(kColorPickerState), St(kDatePickerState), St(kTimeFieldState), C(kInput),
                           C(kNumberInput),       C(kOtpInput),         C(kSlider),          C(kColorPicker),
                           C(kCalendar),          C(kDatePicker),       C(kTimeField)};

}  // namespace

}  // namespace vorn::component_shell::retained_forms

namespace vorn::component_shell {

// The result goes back to RegisterFamilies, which stops at the first family that returns false, so
// a failure here also keeps the families after this one from registering.
bool RegisterRetainedForms(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(retained_forms::kItems));
}

}  // namespace vorn::component_shell
