// The separator family: Separator and its vertical and dashed exports. An export records its
// variant (bit 0 vertical, bit 1 dashed) as the payload, each method one op; the materializer turns
// the node into the kit separator with the ops applied in call order and the node style on it.

#include "component_shell/separator/separator.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/component/separator.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::separator {

namespace {

using namespace catalogue;

// Splits each separator into two steps: script calls fill small records on a node, and Materialize
// later replays them onto a kit separator. Arguments are read while recording, so a bad colour
// stops the call that passed it and Materialize handles only parsed values. The variant picks the
// axis and dashes first, then the ops run over it. RegisterSeparator hands the tables that bind
// script names to these functions to the registry.
enum : u8 { VariantVertical = 1, VariantDashed = 2 };

// The variant is a template argument because the constructor table holds plain function pointers
// with no data beside them, so each export needs its own instantiation.
template <u8 Variant>
bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  SeparatorPayload* payload = build->New<SeparatorPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->variant = Variant;
  return true;
}

// Takes no value: the op's kind is the whole message, and the failure branch runs only when NewOp
// returns null.
bool RecordDashed(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  return NewOp<SeparatorOp>(build, SeparatorOp::Dashed) || build->Fail(base::Str("out of memory"));
}

El* Materialize(shell::MaterializeRequest* request) {
  const SeparatorPayload* payload = PayloadAs<SeparatorPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Separator received an incompatible payload")), nullptr;
  // Variant 3, the vertical dashed export, passes both bit tests: 3 & 1 picks Vertical here and 3
  // & 2 adds the dashes below. Variant 0 passes neither and gives a solid horizontal line.
  component::Separator* separator = payload->variant & VariantVertical ? component::Separator::Vertical(request->ctx)
                                                                       : component::Separator::Horizontal(request->ctx);
  if (!separator) return nullptr;
  if (payload->variant & VariantDashed) separator->Dashed();
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const SeparatorOp* op = PayloadAs<SeparatorOp>(request->Method(i).payload);
    // A method whose payload is not a SeparatorOp is passed over without failing the node.
    if (!op) continue;
    switch (op->kind) {
      case SeparatorOp::Label:
        separator->Label(FrameText(request, op->label));
        break;
      case SeparatorOp::Color:
        // Later calls overwrite earlier ones, so color("red") then color("blue") ends blue.
        separator->Color(op->color);
        break;
      case SeparatorOp::Dashed:
        separator->Dashed();
        break;
      default:
        break;
    }
  }
  return request->ApplyStyle(separator->IntoEl());
}

constexpr ConstructorDescriptor kConstructors[] = {
    {"Separator", {}, Construct<0>},
    {"VerticalSeparator", {}, Construct<VariantVertical>},
    {"DashedSeparator", {}, Construct<VariantDashed>},
    {"VerticalDashedSeparator", {}, Construct<VariantVertical | VariantDashed>}};
constexpr MethodDescriptor kMethods[] = {
    {"label", Str<"label">(), "Displays text centered over the separator line.", component_shell_separator_RecordLabel},
    {"color", Str<"color">(), "Sets the separator line color.", component_shell_separator_RecordColor},
    {"dashed", {}, "Uses a dashed separator line.", RecordDashed},
};

constexpr ComponentDescriptor kSeparator{"Separator", S(kConstructors), S(kMethods),
                                         "A horizontal or vertical, solid or dashed separator.", Materialize};
constexpr Item kItems[] = {C(kSeparator)};

}  // namespace

bool component_shell_separator_RecordLabel(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                           i32 count) {
  SeparatorOp* op = NewOp<SeparatorOp>(build, SeparatorOp::Label);
  if (!op) return build->Fail(base::Str("out of memory"));
  // A call without arguments still succeeds and leaves the op's label empty.
  if (args && count > 0) op->label = args[0].text;
  return true;
}

bool component_shell_separator_RecordColor(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                           i32 count) {
  Rgba color = RgbaBlack();
  // A missing argument is parsed as empty text. The op is recorded only after parsing succeeds, so
  // a refused colour leaves nothing for Materialize to replay.
  if (!ParseColorArgument(build, "Separator", args && count > 0 ? args[0].text : base::Str(), &color)) return false;
  return RecordOp<SeparatorOp>(build, SeparatorOp::Color, &SeparatorOp::color, color);
}

}  // namespace vorn::component_shell::separator

namespace vorn::component_shell {

bool RegisterSeparator(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(separator::kItems));
}

}  // namespace vorn::component_shell
