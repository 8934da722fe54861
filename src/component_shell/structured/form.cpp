// Form (VForm, HForm) and its Field children. A Field draws on its own, vertically, and also
// carries its kit record, so a Form can take the record and draw the field again with the form's
// size, direction and label width. The field's style is a deferred hook on the record, so it lands
// on whichever element finally draws the field.
//
//   Field ── FieldOps ── component::Field (style hook) ── Field::IntoEl ── TypedChildElement
//   Form ── FormPayload, FormOps ── TakeElement per Field child ── component::Form::IntoEl ── style

#include "vorn/component/form.h"
#include "component_shell/structured/structured.h"
#include "component_shell/structured/structured_ops.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::structured::form {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// The single key under which MaterializeField attaches a field record and MaterializeForm takes it
// back. Both go through this function so the two sides cannot drift apart; the address is the key,
// not anything stored there.
const void* FieldKey() { return &shell::PayloadTagOf<component::Field>::tag; }

// A field starts with no data of its own: its label, flags, alignment and span all come from later
// method calls, so the tag is enough.
bool ConstructField(PayloadBuild* build, const ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<FieldPayload>::tag;
  return true;
}

// Serves both label and description. The two kinds share FieldOp::text, so the kind stored with
// the op is the only thing that tells MaterializeField which text it holds.
template <u8 Kind>
bool component_shell_structured_form_RecordText(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOfKind(args, count, shell::ArgumentString))
    return build->Fail(base::Str(Kind == FieldOp::Label ? "Field.label(label) expects a string"
                                                        : "Field.description(description) expects a string"));
  return RecordOp<FieldOp>(build, Kind, &FieldOp::text, args[0].text);
}

// Serves required, visible and label_indent through the shared FieldOp::flag. A further boolean
// kind would also need a name in the error text, because anything other than Required and Visible
// is reported as "label_indent".
template <u8 Kind>
bool component_shell_structured_form_RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOfKind(args, count, shell::ArgumentBoolean)) {
    const char* name = Kind == FieldOp::Required ? "required" : Kind == FieldOp::Visible ? "visible" : "label_indent";
    return build->Fail(base::fmt("Field.%s expects one boolean", name));
  }
  return RecordOp<FieldOp>(build, Kind, &FieldOp::flag, args[0].boolean);
}

bool component_shell_structured_form_RecordAlign(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // A plain string is accepted as well as a literal, so the argument's kind alone does not prove
  // the text is a known alignment; the comparisons below decide that.
  if (!OneOfKind(args, count, shell::ArgumentLiteral) && !OneOfKind(args, count, shell::ArgumentString))
    return build->Fail(base::Str("Field.align(align) expects an alignment literal"));
  base::Str text = args[0].text;
  // 255 stands for "no match", so no FieldAlign value may use it. "end" gives FieldAlignEnd and is
  // recorded, while "middle" gives 255 and fails with the text quoted in the message.
  u8 align = base::StrEq(text, "center")  ? component::FieldAlignCenter
             : base::StrEq(text, "start") ? component::FieldAlignStart
             : base::StrEq(text, "end")   ? component::FieldAlignEnd
                                          : 255;
  if (align == 255) return build->Fail(base::fmt("unsupported Field alignment `%s`", text));
  return RecordOp<FieldOp>(build, FieldOp::Align, &FieldOp::align, align);
}

// The kind of the argument is checked first, then its numeric value by PositiveU16, which writes
// either the span or the error. Nothing is recorded unless both pass.
bool RecordColSpan(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOfKind(args, count, shell::ArgumentNumber))
    return build->Fail(base::Str("Field.col_span expects an exactly representable positive integer"));
  u16 span = 1;
  base::Str error;
  if (!PositiveU16(args[0].number, base::Str("Field.col_span"), &span, &error)) return build->Fail(error);
  return RecordOp<FieldOp>(build, FieldOp::ColSpan, &FieldOp::col_span, span);
}

// The direction is fixed by the constructor the script calls, not by an argument, and is kept in
// the payload because MaterializeForm is shared by all the constructors.
template <bool Horizontal>
bool ConstructForm(PayloadBuild* build, const ComponentArgument*, i32) {
  auto* payload = build->New<FormPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->horizontal = Horizontal;
  return true;
}

bool RecordLabelWidth(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOfKind(args, count, shell::ArgumentNumber))
    return build->Fail(base::Str("Form.label_width(width) expects a nonnegative finite number"));
  f32 width = 0;
  base::Str error;
  // The recorded width is the converted f32, not the script's number, so MaterializeForm can pass
  // it on without a further check.
  if (!NonnegativeF32(args[0].number, base::Str("Form.label_width"), &width, &error)) return build->Fail(error);
  // Form op kinds are bare numbers here: 1 is the label width and 2 the size. They must match the
  // tests in MaterializeForm, where 0 is the column count.
  return RecordOp<FormOp>(build, 1, &FormOp::label_width, width);
}

bool component_shell_structured_form_RecordSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  UiSize size;
  if (!SizeArgument(build, args, count, "Form size", "Form.size(size) expects a size literal", &size)) return false;
  return RecordOp<FormOp>(build, 2, &FormOp::size, size);
}

// Fills one arena record with the settings, style hook and children, then draws it and returns the
// element with the record attached under FieldKey. A Form parent reads the record; without one,
// the drawn element is used as it is.
El* MaterializeField(MaterializeRequest* request) {
  if (request->payload.tag != &shell::PayloadTagOf<FieldPayload>::tag)
    return request->Fail(base::Str("Field received an incompatible payload")), nullptr;
  // With no context or arena there is no field, and null is returned without a message from here.
  base::Arena* arena = request->ctx ? request->ctx->arena : nullptr;
  auto* field = arena ? base::ArenaNew<component::Field>(arena) : nullptr;
  if (!field) return nullptr;
  *field = component::Field::New(nullptr);
  // The lambda changes the record directly. FieldOp is one struct for all kinds, so each case
  // reads only the member its recorder filled in.
  EachMethod<FieldOp>(request, [&](const FieldOp& op) {
    switch (op.kind) {
      case FieldOp::Label:
        field->Label(FrameText(request, op.text));
        break;
      case FieldOp::Description:
        field->Description(FrameText(request, op.text));
        break;
      case FieldOp::Required:
        field->Required(op.flag);
        break;
      case FieldOp::Visible:
        field->Visible(op.flag);
        break;
      case FieldOp::LabelIndent:
        field->LabelIndent(op.flag);
        break;
      case FieldOp::Align:
        field->Align((component::FieldAlign)op.align);
        break;
      case FieldOp::ColSpan:
        // Keeps the span at 1 or more even for an op holding 0; 3 stays 3.
        field->ColSpan(op.col_span < 1 ? 1 : op.col_span);
        break;
      default:
        break;
    }
  });
  // Takes the style off the request as a function and its data instead of calling ApplyStyle. Both
  // must be on the record before field->IntoEl below, or the standalone drawing would miss them.
  shell::DeferredStyle style = request->TakeStyle();
  field->styleHook = style.fn;
  field->styleHookCtx = style.data;
  El** children = nullptr;
  i32 count = 0;
  // Takes the children as elements, with no check on their names: unlike a Form, a Field accepts
  // ordinary controls.
  if (!request->TakeChildren(&children, &count)) return nullptr;
  // The children have to be in the record before it is drawn, and they stay there for a Form that
  // takes the record.
  field->Children(children, count);
  // Alone, a field is medium and vertical with a 140-point label column, hidden when not visible.
  return typed_compound::TypedChildElement(request->ctx, FieldKey(), field, field->IntoEl(request->ctx));
}

// Sets up the form from its payload and ops, then materializes each child and passes on its field
// record. Each child has therefore already drawn itself once; the form uses the record, not that
// drawing. One failing child makes the whole form return null.
El* MaterializeForm(MaterializeRequest* request) {
  const FormPayload* payload = PayloadAs<FormPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Form received an incompatible payload")), nullptr;
  component::Form* form = component::Form::New(request->ctx);
  if (!form) return nullptr;
  form->Horizontal(payload->horizontal);
  EachMethod<FormOp>(request, [&](const FormOp& op) {
    // A column count below 1 becomes 1, so 0 gives a single column; there is no upper limit here,
    // unlike DescriptionList.
    if (op.kind == 0) form->Columns(op.columns < 1 ? 1 : op.columns);
    if (op.kind == 1) form->LabelWidth(op.label_width);
    if (op.kind == 2) form->WithSize(op.size);
  });
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  static constexpr const char* kAllowed[] = {"Field"};
  for (i32 i = 0; i < count; i++) {
    // Refuses a child by name before materializing it, so the failure comes before any of the
    // child's own work.
    if (!RequireChild(request, "Form", children[i].name, SliceOf(kAllowed))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    // TakeElement returns an untyped pointer, and the cast is right only because FieldKey is the
    // key MaterializeField stored a component::Field under. An element without that record ends
    // the form here.
    auto* field = static_cast<component::Field*>(typed_compound::TakeElement(request, el, FieldKey(), "Field"));
    if (!field) return nullptr;
    form->Child(*field);
  }
  // All fields must be added before IntoEl builds the form. The form's own style goes on the
  // finished element, separately from the hooks its fields carry.
  return request->ApplyStyle(form->IntoEl());
}

// Must list the same names that component_shell_structured_form_RecordAlign compares against; one
// added only here would be refused there as unsupported.
constexpr const char* kAligns[] = {"start", "center", "end"};
constexpr ArgumentDescriptor kAlign[] = {{"align", Literal(kAligns)}};
constexpr ConstructorDescriptor kFieldConstructors[] = {{"Field", {}, ConstructField}};
constexpr MethodDescriptor kFieldMethods[] = {
    {"label", Str<"label">(), "Sets the field label.", component_shell_structured_form_RecordText<FieldOp::Label>},
    {"description", Str<"description">(), "Sets supporting text below the control.",
     component_shell_structured_form_RecordText<FieldOp::Description>},
    {"required", Bool<"required">(), "Marks the field as required.",
     component_shell_structured_form_RecordBool<FieldOp::Required>},
    {"visible", Bool<"visible">(), "Controls field visibility.",
     component_shell_structured_form_RecordBool<FieldOp::Visible>},
    {"label_indent", Bool<"label_indent">(), "Keeps unlabeled horizontal fields aligned with labeled fields.",
     component_shell_structured_form_RecordBool<FieldOp::LabelIndent>},
    {"align", S(kAlign), "Aligns the label and control within the field.", component_shell_structured_form_RecordAlign},
    {"col_span", Num<"span">(), "Sets the field's grid-column span.", RecordColSpan},
};
constexpr ComponentDescriptor kField{"Field", S(kFieldConstructors), S(kFieldMethods),
                                     "A typed form field containing ordinary control children.", MaterializeField};

// Form and VForm are the same vertical form under two names, and HForm differs only in the
// payload's flag. All three share one method table and one materializer, so label_width can be
// called on a vertical form too.
constexpr ConstructorDescriptor kFormConstructors[] = {
    {"Form", {}, ConstructForm<false>}, {"VForm", {}, ConstructForm<false>}, {"HForm", {}, ConstructForm<true>}};
constexpr MethodDescriptor kFormMethods[] = {
    {"columns", Num<"columns">(), "Sets the form grid's column count.", RecordFormColumns},
    {"label_width", Num<"width">(), "Sets the horizontal form label width in pixels.", RecordLabelWidth},
    {"size", S(kSizeArguments), "Sets the form density.", component_shell_structured_form_RecordSize},
};
constexpr ComponentDescriptor kForm{"Form", S(kFormConstructors), S(kFormMethods),
                                    "A vertical or horizontal form accepting Field children.", MaterializeForm};

// Field and Form are registered as a pair because Form accepts no child but Field.
constexpr Item kItems[] = {C(kField), C(kForm)};

}  // namespace

}  // namespace vorn::component_shell::structured::form

namespace vorn::component_shell {

bool RegisterStructuredForm(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(structured::form::kItems));
}

}  // namespace vorn::component_shell
