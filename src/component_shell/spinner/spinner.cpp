// The spinner family: Spinner, the kit's rotating icon, inside a plain box that takes the node
// style, so a script's width or margin sizes and places the box while the icon keeps its semantic
// size. The spinner's rotation is keyed by the node's element id: the same id keeps its phase from
// one frame to the next.

#include "component_shell/spinner/spinner.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "vorn/component/progress.h"
#include "vorn/headless_components/easing.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::spinner {

namespace {

using namespace catalogue;

// These names and the comparisons in RecordIcon and RecordEase must agree: a name added only here
// would be recorded as IconLoader or Linear, with no error.
constexpr const char* kIcons[] = {"loader", "loader_circle"};
constexpr const char* kEases[] = {"linear", "ease_in_out", "ease_out_quint"};
constexpr ArgumentDescriptor kIcon[] = {{"icon", Literal(kIcons)}};
constexpr ArgumentDescriptor kEase[] = {{"ease", Literal(kEases)}};

bool component_shell_spinner_Construct(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<SpinnerPayload>::tag;
  return true;
}

bool RecordSizeOp(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return RecordOp<SpinnerOp>(build, SpinnerOp::Size, &SpinnerOp::size,
                             UiSize{SizeOfLiteral(FirstText(args, count)), 0});
}

// Only "loader_circle" is tested for; every other text, "loader" included, records IconLoader.
bool RecordIcon(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return RecordOp<SpinnerOp>(build, SpinnerOp::Icon, &SpinnerOp::icon,
                             base::StrEq(FirstText(args, count), "loader_circle") ? IconLoaderCircle : IconLoader);
}

// Builds its record by hand: NewOp sets the kind, then the chosen curve is written into it, so a
// failed allocation has to be reported here. For example, "ease_in_out" stores EaseInOut, which
// EaseOf later turns into EaseInOutQuad.
bool RecordEase(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  SpinnerOp* op = NewOp<SpinnerOp>(build, SpinnerOp::Ease);
  if (!op) return build->Fail(base::Str("out of memory"));
  base::Str text = FirstText(args, count);
  op->ease = base::StrEq(text, "ease_out_quint") ? SpinnerOp::EaseOutQuint
             : base::StrEq(text, "ease_in_out")  ? SpinnerOp::EaseInOut
                                                 : SpinnerOp::Linear;
  return true;
}

// Takes the recorded curve number and returns a pointer to a function from f32 to f32. The record
// keeps the small number, and the curve function is looked up only while drawing. A number without
// a case gives EaseLinear.
f32 (*EaseOf(u8 ease))(f32) {
  switch (ease) {
    case SpinnerOp::EaseInOut:
      return EaseInOutQuad;
    case SpinnerOp::EaseOutQuint:
      return EaseOutQuint;
    default:
      return EaseLinear;
  }
}

// Checks the payload tag, configures the kit spinner from the recorded calls, then puts its
// element in a box and styles the box.
El* component_shell_spinner_Materialize(shell::MaterializeRequest* request) {
  if (request->payload.tag != &shell::PayloadTagOf<SpinnerPayload>::tag)
    return request->Fail(base::Str("Spinner received an incompatible payload")), nullptr;
  component::Spinner* spinner = component::Spinner::New(request->ctx);
  if (spinner) {
    spinner->Id(request->element_id);
    // Calls are applied in index order, so with two size calls WithSize runs twice and the higher
    // index comes last.
    for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
      const SpinnerOp* op = PayloadAs<SpinnerOp>(request->Method(i).payload);
      // PayloadAs gives null for a record it cannot read as a SpinnerOp; such a record is skipped
      // and the rest still apply.
      if (!op) continue;
      switch (op->kind) {
        case SpinnerOp::Size:
          spinner->WithSize(op->size);
          break;
        case SpinnerOp::Icon:
          spinner->Icon(op->icon);
          break;
        case SpinnerOp::Color:
          spinner->Color(op->color);
          break;
        case SpinnerOp::Ease:
          spinner->Ease(EaseOf(op->ease));
          break;
        default:
          break;
      }
    }
  }
  // The box does not depend on the spinner. If the spinner or its element could not be made, the
  // node still yields an empty, styled box; a missing box is what makes this return null early.
  El* box = Div(request->ctx->arena);
  if (!box) return nullptr;
  if (El* icon = spinner ? spinner->IntoEl() : nullptr) box->Child(icon);
  return request->ApplyStyle(box);
}

constexpr ConstructorDescriptor kConstructors[] = {{"Spinner", {}, component_shell_spinner_Construct}};
constexpr MethodDescriptor kMethods[] = {
    {"size", S(kSizeArguments), "Sets the spinner's semantic size.", RecordSizeOp},
    {"icon", S(kIcon), "Selects the icon rotated by the spinner.", RecordIcon},
    {"color", Str<"color">(), "Sets the spinner icon color.", component_shell_spinner_RecordColor},
    {"ease", S(kEase), "Sets the spinner rotation easing curve.", RecordEase},
};

constexpr ComponentDescriptor kSpinner{"Spinner", S(kConstructors), S(kMethods), "A cycling loading spinner.",
                                       component_shell_spinner_Materialize};
constexpr Item kItems[] = {C(kSpinner)};

}  // namespace

// Defined outside the unnamed namespace because the header declares it; that declaration is also
// what lets kMethods name it before this point.
bool component_shell_spinner_RecordColor(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  // Black only initializes the variable. A text that does not parse returns before RecordOp, so
  // the failure leaves no black color op on the node.
  Rgba color = RgbaBlack();
  if (!ParseColorArgument(build, "Spinner", FirstText(args, count), &color)) return false;
  return RecordOp<SpinnerOp>(build, SpinnerOp::Color, &SpinnerOp::color, color);
}

}  // namespace vorn::component_shell::spinner

namespace vorn::component_shell {

bool RegisterSpinner(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(spinner::kItems));
}

}  // namespace vorn::component_shell
