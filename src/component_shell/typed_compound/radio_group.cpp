// RadioGroup and HorizontalRadioGroup: a kit radio group over the Radio parts of the node's
// children, checking the radio at the selected index and reporting the clicked radio's index.

#include "component_shell/support/argument_checks.h"
#include "component_shell/typed_compound/index_parts.h"
#include "vorn/component/radio.h"

namespace vorn::component_shell::typed_compound {

namespace {

using namespace catalogue;
using RadioGroupOp = Op<RadioGroupKind>;

// Builds both radio group exports from one payload type, with the template flag choosing the
// layout. The Construct and Record functions validate script arguments and store them;
// MaterializeRadioGroup later replays the stored operations onto a kit group, adds the radios and
// returns the styled element. Both exports share one descriptor, method table and materializer, so
// the payload's vertical flag is what tells them apart afterwards.
template <bool Vertical>
bool ConstructRadioGroup(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  base::Str id;
  if (!IdArgument(build, args, count, Vertical ? "RadioGroup" : "HorizontalRadioGroup", &id)) return false;
  auto* payload = build->New<RadioGroupPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = id;
  payload->vertical = Vertical;
  return true;
}

// The index is checked before the operation is allocated, so a bad value records nothing. It is
// kept uncapped: 5e9 is stored as 5e9 and becomes 2147483647 when MaterializeRadioGroup calls
// KitIndex. The error text names RadioGroup even for a HorizontalRadioGroup.
bool RecordRadioGroupSelected(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  f64 index = 0;
  if (!IndexOr(build, args, count, "RadioGroup.selected_index(index)", &index)) return false;
  auto* op = build->New<RadioGroupOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = RadioGroupKindOf::SelectedIndex;
  op->index = index;
  return true;
}

bool RecordRadioGroupChange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return IndexCallbackPayload(build, args, count, "RadioGroup");
}

El* MaterializeRadioGroup(shell::MaterializeRequest* request) {
  const auto* payload = PayloadAs<RadioGroupPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("RadioGroup received an incompatible payload")), nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!CheckParts(request, "RadioGroup", "Radio", &children, &count)) return nullptr;
  base::Str id = FrameText(request, payload->id);
  component::RadioGroup* group = payload->vertical ? component::RadioGroup::Vertical(request->ctx, id)
                                                   : component::RadioGroup::Horizontal(request->ctx, id);
  if (!group) return nullptr;
  // The disabled method records through RecordCommonBehavior, so its value is read from the
  // request and the loop below has no case for it.
  group->Disabled(request->disabled);
  // Operations are applied in the order the request lists them, so after two selected_index calls
  // the later value is the last one the group receives.
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const auto* op = PayloadAs<RadioGroupOp>(request->Method(i).payload);
    if (!op) continue;
    if (op->kind == RadioGroupKindOf::SelectedIndex) {
      group->Selected(KitIndex(op->index));
    } else if (op->kind == RadioGroupKindOf::Change) {
      Listener relay = WireIndex(request, op->callback, RunIndex<"RadioGroup.on_change callback failed">);
      // An empty relay leaves the group without a change handler, but the group is still drawn.
      if (!relay.Empty()) group->OnChange(relay);
    }
  }
  // Radios are added in child order, which is what the zero-based index counts.
  if (!TakeParts<component::Radio>(request, children, count, "Radio",
                                   [&](component::Radio* radio) { group->Child(radio); }))
    return nullptr;
  return request->ApplyStyle(group->IntoEl());
}

constexpr ConstructorDescriptor kRadioGroupConstructorsOf[] = {
    {"RadioGroup", S(kIdArguments), ConstructRadioGroup<true>},
    {"HorizontalRadioGroup", S(kIdArguments), ConstructRadioGroup<false>}};
constexpr MethodDescriptor kRadioGroupMethodsOf[] = {
    {"selected_index", Num<"index">(), "Controls the selected zero-based radio index.", RecordRadioGroupSelected},
    {"disabled", S(kDisabledArguments), "Disables the group.", RecordCommonBehavior},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", RecordRadioGroupChange},
};

}  // namespace

const shell::ComponentDescriptor kRadioGroupDescriptor{
    "RadioGroup", S(kRadioGroupConstructorsOf), S(kRadioGroupMethodsOf),
    "A controlled radio set accepting only registered Radio children.", MaterializeRadioGroup};

}  // namespace vorn::component_shell::typed_compound
