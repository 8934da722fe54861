// Label, Link, Kbd and LiveRegion: their descriptors, records and materialize functions. Texts
// given to kit builders are copied into the frame arena, so no element points into a render
// snapshot that may go before the frame is drawn.

#include "component_shell/controls/text.h"

#include "component_shell/controls/controls.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/base/fmt.h"
#include "vorn/component/kbd.h"
#include "vorn/component/keystroke.h"
#include "vorn/component/label.h"
#include "vorn/component/link.h"
#include "vorn/elements/element.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/stateful.h"

namespace vorn::component_shell::controls::text {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Gives an op whose members are the caller's to fill, or null, which each record function below
// turns into the out of memory failure. LinkOp gets only its href, so it needs no kind.
template <class Op>
Op* NewOp(PayloadBuild* build) {
  return build->New<Op>();
}

// A text payload that must not be empty; the text is kept as given, blanks included.
bool ConstructString(PayloadBuild* build, const ComponentArgument* args, i32 count, const char* component,
                     const char* argument) {
  // component and argument only build the message: an empty Label gives "Label text must not be
  // empty", an empty Link "Link id must not be empty". The check comes before New, so a refused
  // text allocates no payload.
  base::Str text = FirstText(args, count);
  if (!text.s || text.len <= 0) return build->Fail(base::fmt("%s %s must not be empty", component, argument));
  StringPayload* payload = build->New<StringPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->text = text;
  return true;
}

// The script's on_click on the context's view, with the node's callback as the argument.
Listener ScriptClick(const MaterializeRequest* request) {
  // A click of 0 stands for no callback. Both that and a missing context give an empty Listener,
  // which is why the callers test Empty() before attaching the result.
  if (request->click == 0 || !request->ctx) return Listener{};
  return ListenerWithArg(request->ctx->self, &ScriptView::OnClick, request->click);
}

// --- Label ---

bool ConstructLabel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return ConstructString(build, args, count, "Label", "text");
}

template <LabelOp::Kind K>
bool RecordLabelString(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  LabelOp* op = NewOp<LabelOp>(build);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = K;
  op->text = FirstText(args, count);
  return true;
}

bool RecordMasked(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  LabelOp* op = NewOp<LabelOp>(build);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = LabelOp::Masked;
  // A missing argument records 0, which asks for unmasked text. The op stores the requested state,
  // and ops are replayed in call order, so masked(false) can follow masked(true).
  op->flag = args && count > 0 && args[0].boolean ? 1 : 0;
  return true;
}

// Draws the label inside a Div, since the script's click listener is attached to the Div and not
// to the kit's label. The ops have to reach the builder before IntoEl turns it into an element.
El* MaterializeLabel(MaterializeRequest* request) {
  const StringPayload* payload = PayloadAs<StringPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Label received an incompatible payload")), nullptr;
  Ctx* ctx = request->ctx;
  El* wrapper = Div(ctx ? ctx->arena : nullptr);
  if (!wrapper) return nullptr;
  // The file, line and 0 are the same for all labels drawn here, so they cannot tell two labels
  // apart; the id set next is taken from the node's request.
  component::Label* label = component::Label::New(ctx, FrameText(request, payload->text), __FILE__, __LINE__, 0);
  if (!label) return nullptr;
  label->Id(FrameText(request, request->element_id));
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const LabelOp* op = PayloadAs<LabelOp>(request->Method(i).payload);
    // A record of another type is skipped. The on_click and disabled calls have no case in this
    // loop; their effect is read from request->click and request->disabled after it.
    if (!op) continue;
    switch (op->kind) {
      case LabelOp::Secondary:
        label->Secondary(FrameText(request, op->text));
        break;
      case LabelOp::Masked:
        label->Masked(op->flag != 0);
        break;
      case LabelOp::Highlights:
        label->Highlights(component::HighlightsMatch::Full(FrameText(request, op->text)));
        break;
      default:
        break;
    }
  }
  if (El* el = label->IntoEl()) wrapper->Child(el);
  // The label's own on_click and disabled are declared for scripts, so they act on the wrapper: a
  // disabled label takes no clicks.
  Listener click = ScriptClick(request);
  if (!request->disabled && !click.Empty()) wrapper->OnClick(click);
  return request->Finish(wrapper);
}

// --- Link ---

bool ConstructLink(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return ConstructString(build, args, count, "Link", "id");
}

bool RecordHref(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  base::Str href = FirstText(args, count);
  // The URL is checked while recording, so a refused one fails the href call itself and
  // MaterializeLink works with those that passed. The check runs before NewOp, so a refused URL
  // leaves no op.
  if (!IsOpenableUrl(href)) return build->Fail(base::Str("Link.href(url) expects an absolute HTTP(S) URL with a host"));
  LinkOp* op = NewOp<LinkOp>(build);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->href = href;
  return true;
}

El* MaterializeLink(MaterializeRequest* request) {
  const StringPayload* payload = PayloadAs<StringPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Link received an incompatible payload")), nullptr;
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  Ctx* ctx = request->ctx;
  base::Str href;
  // LinkOp has a single use, so there is no kind to switch on. The last href call wins, and only
  // that one goes through FrameText after the loop; without a call href stays empty and both the
  // Href call and the opener below are skipped.
  for (i32 i = 0; i < request->MethodCount(); i++)
    if (const LinkOp* op = PayloadAs<LinkOp>(request->Method(i).payload)) href = op->href;
  href = FrameText(request, href);
  component::Link* link = component::Link::New(ctx, FrameText(request, payload->text));
  if (!link) return nullptr;
  link->Disabled(request->disabled);
  if (href.len > 0) link->Href(href);
  Listener click = ScriptClick(request);
  // Attached even when the link is disabled, unlike Label's listener; here the kit is told through
  // Disabled above.
  if (!click.Empty()) link->OnOpen(click);
  for (i32 i = 0; i < count; i++)
    if (children[i]) link->Child(children[i]);
  El* el = link->IntoEl();
  // The opener is the element's own click function, apart from the script's on_click; a disabled
  // link gets none, so it opens nothing whatever the click dispatch does with it.
  if (el && href.len > 0 && !request->disabled) el->OnClick(shell::OpenUrlCallback(ctx, href));
  return request->ApplyStyle(el);
}

// --- Kbd ---

bool ConstructKbd(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // There is no separate test for empty text: KeystrokeParse decides what is valid. It fills a
  // local first, so the payload is allocated only once the parse has succeeded, and a bad
  // keystroke fails the constructor instead of the drawing.
  base::Str text = FirstText(args, count);
  component::Keystroke keystroke;
  if (!component::KeystrokeParse(build->arena, text, &keystroke)) {
    return build->Fail(base::fmt("invalid Kbd keystroke: %s", component::KeystrokeParseErrorTemp(text)));
  }
  component::Keystroke* payload = build->New<component::Keystroke>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  *payload = keystroke;
  return true;
}

bool RecordAppearance(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  KbdOp* op = NewOp<KbdOp>(build);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = KbdOp::Appearance;
  // A missing argument counts as false, so it records 0 and asks for no keycap presentation.
  op->value = args && count > 0 && args[0].boolean ? 1 : 0;
  return true;
}

bool RecordKbdOutline(PayloadBuild* build, const ComponentArgument*, i32) {
  KbdOp* op = NewOp<KbdOp>(build);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = KbdOp::Outline;
  op->value = 1;
  return true;
}

// The payload is the kit's own Keystroke, stored by ConstructKbd, so PayloadAs must name that
// exact type. It is turned into display text here, with the context, and not while recording, so
// the payload holds the parsed keys and not their formatted form.
El* MaterializeKbd(MaterializeRequest* request) {
  const auto* keystroke = PayloadAs<component::Keystroke>(&request->payload);
  if (!keystroke) return request->Fail(base::Str("Kbd received an incompatible payload")), nullptr;
  Ctx* ctx = request->ctx;
  El* wrapper = Div(ctx ? ctx->arena : nullptr);
  if (!wrapper) return nullptr;
  component::Kbd* kbd = component::Kbd::New(ctx, component::KbdFormatStr(ctx, *keystroke));
  if (!kbd) return nullptr;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const KbdOp* op = PayloadAs<KbdOp>(request->Method(i).payload);
    if (!op) continue;
    if (op->kind == KbdOp::Appearance) kbd->Appearance(op->value != 0);
    else if (op->kind == KbdOp::Outline) kbd->Outline();
  }
  if (El* el = kbd->IntoEl()) wrapper->Child(el);
  return request->Finish(wrapper);
}

// --- LiveRegion ---

bool ConstructLiveRegion(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  base::Str id = FirstText(args, count);
  // Blanks are trimmed for this test only: an id of two blanks is refused, while " a " passes and
  // is kept with its blanks. Label and Link are looser, as ConstructString accepts text made of
  // blanks.
  if (base::StrTrim(id).len <= 0) return build->Fail(base::Str("LiveRegion id must not be empty"));
  LiveRegionPayload* payload = build->New<LiveRegionPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = id;
  // args[1] is read only when a second argument exists; otherwise the text is empty, which is not
  // an error here, unlike an empty id.
  payload->text = args && count > 1 ? args[1].text : base::Str();
  return true;
}

// The payload is a bare bool, as assertive is LiveRegion's one method and needs no kind.
// MaterializeLiveRegion looks it up by the type bool, so both places must agree.
bool RecordAssertive(PayloadBuild* build, const ComponentArgument*, i32) {
  bool* op = build->New<bool>();
  if (!op) return build->Fail(base::Str("out of memory"));
  *op = true;
  return true;
}

El* MaterializeLiveRegion(MaterializeRequest* request) {
  // Children are refused before anything is built, and the message points to the constructor,
  // since the region is made from the payload's id and text alone.
  if (request->ChildrenLen() > 0) {
    return request->Fail(base::Str("LiveRegion does not accept children; pass its text to the constructor")), nullptr;
  }
  const LiveRegionPayload* payload = PayloadAs<LiveRegionPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("LiveRegion received an incompatible payload")), nullptr;
  component::LiveRegion* region = component::LiveRegion::New(request->ctx, payload->id, payload->text);
  if (!region) return nullptr;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const bool* assertive = PayloadAs<bool>(request->Method(i).payload);
    if (assertive && *assertive) region->Assertive();
  }
  return request->Finish(region->IntoEl());
}

// --- Descriptors ---

constexpr char kActivateDoc[] = "Invokes the callback when this component is activated.";

constexpr ConstructorDescriptor kLabelConstructors[] = {{"Label", Str<"text">(), ConstructLabel}};
// The first two rows go to the shared RecordCommonBehavior, as in Link's table; the other three
// record LabelOps and so reach the switch in MaterializeLabel.
constexpr MethodDescriptor kLabelMethods[] = {
    {"on_click", S(kOnClickArguments), kActivateDoc, RecordCommonBehavior},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"secondary", Str<"secondary">(), "Adds muted secondary text.", RecordLabelString<LabelOp::Secondary>},
    {"masked", Bool<"masked">(), "Controls whether the main text is masked.", RecordMasked},
    {"highlights", Str<"highlights">(), "Highlights matching text fragments.", RecordLabelString<LabelOp::Highlights>},
};

constexpr ConstructorDescriptor kLinkConstructors[] = {{"Link", S(kIdArguments), ConstructLink}};
constexpr MethodDescriptor kLinkMethods[] = {
    {"on_click", S(kOnClickArguments), kActivateDoc, RecordCommonBehavior},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"href", Str<"href">(), "Sets the absolute HTTP(S) URL opened when activated.", RecordHref},
};

constexpr ConstructorDescriptor kKbdConstructors[] = {{"Kbd", Str<"keystroke">(), ConstructKbd}};
constexpr MethodDescriptor kKbdMethods[] = {
    {"appearance", Bool<"appearance">(), "Controls whether the keystroke uses keycap presentation.", RecordAppearance},
    {"outline", {}, "Uses the outlined keycap presentation.", RecordKbdOutline},
};

// The order is the calling order: ConstructLiveRegion takes the id from the first argument and the
// text from args[1], so swapping the rows would swap the two values.
constexpr ArgumentDescriptor kIdText[] = {{"id", kString}, {"text", kString}};
constexpr ConstructorDescriptor kLiveRegionConstructors[] = {{"LiveRegion", S(kIdText), ConstructLiveRegion}};
constexpr MethodDescriptor kLiveRegionMethods[] = {
    {"assertive", {}, "Interrupts current speech instead of waiting for it.", RecordAssertive}};

}  // namespace

const shell::ComponentDescriptor kLabel{"Label", S(kLabelConstructors), S(kLabelMethods),
                                        "A text label with optional secondary, masking, and highlight presentation.",
                                        MaterializeLabel};
const shell::ComponentDescriptor kLink{
    "Link", S(kLinkConstructors), S(kLinkMethods),
    "An external-resource link. Ordinary children, shell style, disabled state, and on_click are honored.",
    MaterializeLink};
const shell::ComponentDescriptor kKbd{"Kbd", S(kKbdConstructors), S(kKbdMethods),
                                      "A platform-formatted keyboard shortcut keycap.", MaterializeKbd};
const shell::ComponentDescriptor kLiveRegion{
    "LiveRegion", S(kLiveRegionConstructors), S(kLiveRegionMethods),
    "Text that screen readers announce whenever it changes. Keep the id stable.", MaterializeLiveRegion};

}  // namespace vorn::component_shell::controls::text

namespace vorn::component_shell {

// Registers Label, Link, Kbd and LiveRegion in that order; the first failure ends the chain and
// the later ones are not tried. A null registry returns false and leaves error untouched.
bool RegisterControlsText(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  using namespace controls::text;
  return registry && registry->Register(&kLabel, error) && registry->Register(&kLink, error) &&
         registry->Register(&kKbd, error) && registry->Register(&kLiveRegion, error);
}

}  // namespace vorn::component_shell
