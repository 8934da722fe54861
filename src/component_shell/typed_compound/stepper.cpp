// StepperItem and Stepper: a kit stepper over the StepperItem parts of the node's children,
// reporting the clicked step's index.

#include "vorn/component/stepper.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/checks.h"
#include "component_shell/typed_compound/index_parts.h"

namespace vorn::component_shell::typed_compound {

namespace {

using namespace catalogue;
using StepperOp = Op<StepperKind>;

// Records a stepper and its steps from script calls, then turns the record into a kit stepper.
// ConstructStepper stores the id, and each stepper Record function makes one StepperOp whose kind
// says which of its fields is meaningful. MaterializeStepper replays those operations in order and
// then takes the steps from the children, so the container is configured before the first step is
// added. A StepperItem carries no data of its own: its payload is null and the tag alone
// identifies it.
bool ConstructStepperItem(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<StepperItemPayload>::tag;
  return true;
}

bool ConstructStepper(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return component_shell_typed_compound_mod_NonemptyId(build, args, count, "Stepper");
}

// Reports the allocation failure itself, so callers fill in their field only when the result is
// nonnull and otherwise just return false.
StepperOp* NewStepperOp(shell::PayloadBuild* build, u8 kind) {
  auto* op = build->New<StepperOp>();
  if (!op) return build->Fail(base::Str("out of memory")), nullptr;
  op->kind = kind;
  return op;
}

// The index rule runs before allocation: -1 and 1.5 are rejected here, while 2^64 is accepted,
// stored as it is and capped by KitIndex at build time.
bool RecordStepperSelected(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  f64 index = 0;
  if (!IndexOr(build, args, count, "Stepper.selected_index(index)", &index)) return false;
  StepperOp* op = NewStepperOp(build, StepperKind::SelectedIndex);
  if (op) op->index = index;
  return op != nullptr;
}

// Serves vertical and text_center, which differ only in the recorded kind. A call without an
// argument records false.
template <u8 Kind>
bool RecordStepperBool(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  StepperOp* op = NewStepperOp(build, Kind);
  if (op) op->flag = args && count > 0 && args[0].boolean;
  return op != nullptr;
}

// The literal is converted while recording, so MaterializeStepper works with the size value and
// never sees the text.
bool RecordStepperSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  StepperOp* op = NewStepperOp(build, StepperKind::Size);
  if (op) op->size = SizeOfLiteral(args && count > 0 ? args[0].text : base::Str());
  return op != nullptr;
}

// A rejected callback records nothing. An accepted one is held as an unresolved argument, because
// WireIndex resolves it against the request that builds the stepper.
bool RecordStepperChange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  shell::ComponentArgument callback;
  if (!CallbackArgument(build, args, count, "Stepper", &callback)) return false;
  StepperOp* op = NewStepperOp(build, StepperKind::Change);
  if (op) op->callback = callback;
  return op != nullptr;
}

El* MaterializeStepperItem(shell::MaterializeRequest* request) {
  // The payload pointer is null by construction, so the address of the tag is the only thing that
  // can prove the type.
  if (request->payload.tag != &shell::PayloadTagOf<StepperItemPayload>::tag)
    return request->Fail(base::Str("StepperItem received an incompatible payload")), nullptr;
  component::StepperItem* item = component::StepperItem::New(request->ctx);
  if (!item) return nullptr;
  item->Disabled(request->disabled);
  // The returned element still leads back to the item: TakeParts in MaterializeStepper recovers
  // the builder from it with TakeKitPart.
  return FinishKitPart(request, item);
}

El* MaterializeStepper(shell::MaterializeRequest* request) {
  const auto* payload = PayloadAs<IdPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Stepper received an incompatible payload")), nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!CheckParts(request, "Stepper", "StepperItem", &children, &count)) return nullptr;
  component::Stepper* stepper = component::Stepper::New(request->ctx, FrameText(request, payload->id));
  if (!stepper) return nullptr;
  stepper->Disabled(request->disabled);
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const auto* op = PayloadAs<StepperOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case StepperKind::SelectedIndex:
        stepper->SelectedIndex(KitIndex(op->index));
        break;
      case StepperKind::Vertical:
        // An explicit vertical(false) selects AxisX. Without any call, Layout is not touched and
        // the kit's own default stands.
        stepper->Layout(op->flag ? AxisY : AxisX);
        break;
      case StepperKind::TextCenter:
        stepper->TextCenter(op->flag);
        break;
      case StepperKind::Size:
        stepper->WithSize(UiSize{op->size, 0});
        break;
      case StepperKind::Change: {
        // The failure text is a template argument, so it is fixed in the RunIndex instance and the
        // binding does not have to carry it.
        Listener relay = WireIndex(request, op->callback, RunIndex<"Stepper.on_change callback failed">);
        // The script's on_change hangs on the kit's click hook, so what it receives is the index
        // of the clicked step.
        if (!relay.Empty()) stepper->OnClick(relay);
        break;
      }
      default:
        break;
    }
  }
  // One step that fails to build drops the whole stepper, so later steps never move up to a lower
  // index.
  if (!TakeParts<component::StepperItem>(request, children, count, "StepperItem",
                                         [&](component::StepperItem* item) { stepper->Item(item); }))
    return nullptr;
  return request->ApplyStyle(stepper->IntoEl());
}

constexpr ConstructorDescriptor kStepperItemConstructorsOf[] = {{"StepperItem", {}, ConstructStepperItem}};
constexpr MethodDescriptor kStepperItemMethodsOf[] = {
    {"disabled", S(kDisabledArguments), "Disables this step independently of its parent.", RecordCommonBehavior}};

constexpr ConstructorDescriptor kStepperConstructorsOf[] = {{"Stepper", S(kIdArguments), ConstructStepper}};
// A kind recorded by these entries needs a case in MaterializeStepper, because its default branch
// ignores unknown kinds without an error. The disabled entry is the exception: it goes through
// RecordCommonBehavior and is read from the request.
constexpr MethodDescriptor kStepperMethodsOf[] = {
    {"selected_index", Num<"index">(), "Controls the current zero-based step.", RecordStepperSelected},
    {"vertical", Bool<"vertical">(), "Switches between vertical and horizontal layout.",
     RecordStepperBool<StepperKind::Vertical>},
    {"text_center", Bool<"text_center">(), "Centers each step's text in horizontal layouts.",
     RecordStepperBool<StepperKind::TextCenter>},
    {"disabled", S(kDisabledArguments), "Disables every step.", RecordCommonBehavior},
    {"size", S(kSizeArguments), "Sets the semantic component size.", RecordStepperSize},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", RecordStepperChange},
};

}  // namespace

const shell::ComponentDescriptor kStepperItemDescriptor{
    "StepperItem", S(kStepperItemConstructorsOf), S(kStepperItemMethodsOf),
    "A step part accepted only as a direct Stepper child.", MaterializeStepperItem};
const shell::ComponentDescriptor kStepperDescriptor{"Stepper", S(kStepperConstructorsOf), S(kStepperMethodsOf),
                                                    "A typed progress stepper accepting only StepperItem children.",
                                                    MaterializeStepper};

}  // namespace vorn::component_shell::typed_compound
