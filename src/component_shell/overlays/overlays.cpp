// The overlays family's descriptors, construct and record functions, materialize functions and
// content builders. Builder data, bindings and texts live in the frame arena: the kit calls the
// content builders within the frame that rendered the overlay.

#include "component_shell/overlays/overlays.h"

#include <cmath>

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/dropdown_menu.h"
#include "vorn/component/hover_card.h"
#include "vorn/component/popover.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::overlays {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Trims for the test alone: "  " is refused, while " menu " passes and is stored with its spaces,
// since the constructors keep the argument's text itself. The kind is tested first, so text is
// read from string arguments only.
bool NonBlankString(const ComponentArgument& argument) {
  return argument.kind == shell::ArgumentString && base::StrTrim(argument.text).len > 0;
}

// Lets the constructors report a wrong type apart from a blank string; NonBlankString folds both
// into one false.
bool IsString(const ComponentArgument& argument) { return argument.kind == shell::ArgumentString; }

// The new open state a kit open-change event carries: bit 0 of its first byte.
bool OpenOf(const void* event) { return event && (*static_cast<const u8*>(event) & 1) != 0; }

// A binding without a callback (its argument held none) does nothing.
void RunOpenChange(const shell::ComponentEventBinding* binding, Ctx* ctx, const void* event, const char* context) {
  if (!binding || binding->callback.id == 0) return;
  // The event is read here, before the script runs, and the script gets a plain boolean. A first
  // byte of 3 gives true, 2 gives false, and a null event counts as closed.
  shell::ComponentDataValue open = shell::ComponentDataValue::Boolean(OpenOf(event));
  // binding->data is cast to the runtime, so a listener that ends here must be bound with the
  // runtime as its data, as OpenChangeListener does. With a null ctx the callback is still
  // invoked, with a null window and app.
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data), context, &open, 1,
                                    ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

// Binds the script's callback for this render. The run function is passed in because it is a plain
// function with no captures: each component supplies its own relay, and the relay supplies the
// failure text that names the component.
Listener OpenChangeListener(MaterializeRequest* request, shell::ComponentEventFn run,
                            const ComponentArgument& callback) {
  shell::ComponentCallback target{request->ResolveCallback(callback)};
  return shell::ComponentListener(request->ctx, run, target, request->runtime, 0);
}

// What a content builder composes on the content surface: the slot's element, then the node's
// ordinary children, the node style last.
struct ContentData {
  // Set by NewContentData, before the record is handed to a content builder.
  DeferredSlot* slot = nullptr;
  // Read by the hover card's builder. A popover hands its appearance to the kit instead and leaves
  // this at true.
  bool appearance = true;
  // fn stays null when the node has no style, so it is tested before each call.
  shell::DeferredStyle style;
  // Filled by TakeChildren near the end of Materialize. Until then count is 0 and Compose would
  // add the slot alone.
  El** children = nullptr;
  i32 count = 0;
};

// The slot element then the children, into el.
void Compose(ContentData* data, Ctx* ctx, El* el) {
  // Building the slot here, inside the builder, and not in Materialize is what keeps the content
  // lazy. The children are elements that already exist; null entries are skipped, so count may be
  // larger than the number added.
  el->Child(BuildDeferredSlot(data->slot, ctx));
  for (i32 i = 0; i < data->count; i++)
    if (data->children[i]) el->Child(data->children[i]);
}

// Makes the content data of a node whose "content" slot exists; null after failing the request.
ContentData* NewContentData(MaterializeRequest* request, const char* component, const char* failure_text) {
  // Takes the means to build the content, not the content itself. A node without the slot fails
  // here, during Materialize, and not later when the overlay opens.
  shell::ComponentElementFactory factory = request->TakeSlotFactory("content");
  // The comma operator runs Fail first and then yields the null that is returned; the Materialize
  // functions use the same form.
  if (!factory.valid) return request->Fail(base::fmt("%s requires content(element)", component)), nullptr;
  base::Arena* memory = request->ctx ? request->ctx->arena : nullptr;
  auto* data = memory ? base::ArenaNew<ContentData>(memory) : nullptr;
  if (!data) return nullptr;
  // The failure text is handed over now because the content is rendered later, from the builder,
  // where the component's name is no longer at hand.
  data->slot = NewDeferredSlot(request, factory, failure_text);
  return data;
}

}  // namespace

// --- HoverCard ---

namespace hover_card {

namespace {

// Goes into the messages of the shared argument checks and of NewContentData, so that they name
// this component.
constexpr const char* kName = "HoverCard";

// Count and type come before the blank check: args[0] is touched only once args is non-null and
// count is 1, and a number gets the "expects a string" message while "" gets the "must not be
// empty" one.
bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || !IsString(args[0])) return build->Fail(base::Str("HoverCard(id) expects a string"));
  if (!NonBlankString(args[0])) return build->Fail(base::Str("HoverCard id must not be empty"));
  auto* payload = build->New<HoverCardPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  return true;
}

// Reports its own failure, so a caller just returns whether it got an op and must not add a second
// message. Fields that do not belong to the kind keep their defaults.
HoverCardOp* NewCardOp(PayloadBuild* build, u8 kind) {
  HoverCardOp* op = NewOp<HoverCardOp>(build, kind);
  if (!op) build->Fail(base::Str("out of memory"));
  return op;
}

// Stores the argument unresolved; Materialize turns it into an element. A second call is recorded
// too but has no effect, because Materialize keeps the first trigger it meets.
bool RecordTrigger(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentElement)
    return build->Fail(base::Str("HoverCard.trigger_element(element) expects an element"));
  HoverCardOp* op = NewCardOp(build, HoverCardOp::Trigger);
  if (op) op->argument = args[0];
  return op != nullptr;
}

// CardAnchorArgument checks the arguments and writes the anchor as a byte, which Materialize casts
// back to vorn::Anchor. On false nothing has been recorded.
bool RecordAnchor(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  u8 anchor = 0;
  if (!CardAnchorArgument(build, kName, args, count, &anchor)) return false;
  HoverCardOp* op = NewCardOp(build, HoverCardOp::Anchor);
  if (op) op->anchor = anchor;
  return op != nullptr;
}

// One body serves both delays: Kind picks the method name in the messages and the kind of the
// recorded op, so the two cannot drift apart. It is meant for OpenDelay and CloseDelay; any other
// kind would be reported as close_delay.
template <u8 Kind>
bool RecordDelay(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const char* method = Kind == HoverCardOp::OpenDelay ? "open_delay" : "close_delay";
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber)
    return build->Fail(base::fmt("HoverCard.%s(milliseconds) expects a number", method));
  f64 ms = args[0].number;
  // Written as a negated range so that NaN is refused as well: both comparisons are false for NaN,
  // and the negation makes that a failure. The form ms < 0 || ms > 60000 would let it through. 0
  // and 60000 pass, 60000.5 does not.
  if (!(ms >= 0 && ms <= 60000))
    return build->Fail(base::fmt("HoverCard.%s(milliseconds) expects a finite value from 0 through 60000", method));
  HoverCardOp* op = NewCardOp(build, Kind);
  if (op) op->delay = ms;
  return op != nullptr;
}

// Without this call the card keeps the surface, since ContentData starts with appearance true.
bool RecordAppearance(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::Str("HoverCard.appearance(appearance) expects a boolean"));
  HoverCardOp* op = NewCardOp(build, HoverCardOp::Appearance);
  if (op) op->appearance = args[0].boolean;
  return op != nullptr;
}

// Keeps the callback as an argument. Materialize resolves it anew in each render, which is what
// gives the listener the latest callback.
bool RecordOpenChange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OpenChangeArgument(build, kName, args, count)) return false;
  HoverCardOp* op = NewCardOp(build, HoverCardOp::OpenChange);
  if (op) op->argument = args[0];
  return op != nullptr;
}

// Has the signature ComponentListener expects and adds just the failure text; the work is in
// RunOpenChange.
void RunOpenChangeRelay(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void* event) {
  RunOpenChange(binding, ctx, event, "HoverCard.on_open_change callback failed");
}

// The card's content: a surface with 12 points of padding unless appearance is off.
El* BuildContent(void* user, Ctx* ctx) {
  // Must match the record passed to ContentBuilder in Materialize, because the cast from void* is
  // unchecked.
  auto* data = static_cast<ContentData*>(user);
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el || !data) return el;
  el->Id(base::Str("content"));
  // The surface and its padding go on before the node style below, so a style that sets its own
  // padding replaces the 12 points.
  if (data->appearance) component::PopoverSurface(ctx, el)->Pad(12);
  Compose(data, ctx, el);
  if (data->style.fn) data->style.fn(el, data->style.data);
  return el;
}

// Delays arrive checked to 0 ... 60000; halves round away from zero.
i32 Millis(f64 ms) { return (i32)std::round(ms); }

// Works in two passes over the recorded methods: the first finds the trigger, without which there
// is no card, and the second applies the settings once the card exists. The trigger is looked for
// before the content slot, so a node lacking both reports the missing trigger.
El* Materialize(MaterializeRequest* request) {
  const auto* payload = PayloadAs<HoverCardPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("HoverCard received an incompatible payload")), nullptr;
  const HoverCardOp* trigger_op = nullptr;
  EachMethod<HoverCardOp>(request, [&](const HoverCardOp& op) {
    // The !trigger_op test makes the first call win; without it the last one would.
    if (op.kind == HoverCardOp::Trigger && !trigger_op) trigger_op = &op;
  });
  if (!trigger_op) return request->Fail(base::Str("HoverCard requires trigger_element(element)")), nullptr;
  // Resolved once, after the search, so triggers that lost are not built.
  El* trigger = request->ResolveElement(trigger_op->argument);
  if (!trigger) return nullptr;
  ContentData* data = NewContentData(request, kName, "Failed to render HoverCard content");
  if (!data) return nullptr;
  component::HoverCard* card = component::HoverCard::New(request->ctx, FrameText(request, payload->id));
  if (!card) return nullptr;
  // data is registered while still incomplete. That works because the builder holds the pointer
  // and runs later: the appearance, style and children written below are seen when the card's
  // content is built.
  card->Trigger(trigger)->ContentBuilder(BuildContent, data);
  EachMethod<HoverCardOp>(request, [&](const HoverCardOp& op) {
    switch (op.kind) {
      case HoverCardOp::Anchor:
        card->Anchor((vorn::Anchor)op.anchor);
        break;
      case HoverCardOp::OpenDelay:
        // The range check in RecordDelay keeps this conversion within i32: 249.5 becomes 250 and
        // the largest value is 60000.
        card->OpenDelay(Millis(op.delay));
        break;
      case HoverCardOp::CloseDelay:
        card->CloseDelay(Millis(op.delay));
        break;
      case HoverCardOp::Appearance:
        // Changes the shared record and not the card, since BuildContent draws the surface itself.
        data->appearance = op.appearance;
        break;
      case HoverCardOp::OpenChange:
        card->OnOpenChange(OpenChangeListener(request, RunOpenChangeRelay, op.argument));
        break;
      // Trigger ops land here; the first pass has dealt with them.
      default:
        break;
    }
  });
  data->style = request->TakeStyle();
  if (!request->TakeChildren(&data->children, &data->count)) return nullptr;
  return card->IntoEl();
}

}  // namespace

}  // namespace hover_card

// --- Popover ---

namespace popover {

namespace {

constexpr const char* kName = "Popover";
// Indexed by PopoverOp::Kind, so the order must follow the enum: DefaultOpen is 1 and gives
// "default_open", OverlayClosable is 4 and gives "overlay_closable". OpenChange, 5, has no entry
// and must not be used with RecordBool.
constexpr const char* kMethods[] = {"card_anchor", "default_open", "open", "appearance", "overlay_closable"};

// Both types are checked before either string is tested for blankness, so Popover("", 5) reports
// the type and not the empty id.
bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || !IsString(args[0]) || !IsString(args[1]))
    return build->Fail(base::Str("Popover(id, label) expects two strings"));
  if (!NonBlankString(args[0]) || !NonBlankString(args[1]))
    return build->Fail(base::Str("Popover id and label must not be empty"));
  auto* payload = build->New<PopoverPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->label = args[1].text;
  return true;
}

// RecordOp takes the member to set as a pointer to member, so the kind and the field are chosen
// together here; Materialize reads the field that goes with the kind.
bool RecordAnchor(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  u8 anchor = 0;
  if (!CardAnchorArgument(build, kName, args, count, &anchor)) return false;
  return RecordOp<PopoverOp>(build, PopoverOp::Anchor, &PopoverOp::anchor, anchor);
}

// The flag methods share this body and the value field; the kind alone tells them apart in
// Materialize. Kind also indexes kMethods for the message.
template <u8 Kind>
bool RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::fmt("Popover.%s(value) expects a boolean", kMethods[Kind]));
  return RecordOp<PopoverOp>(build, Kind, &PopoverOp::value, args[0].boolean);
}

bool RecordOpenChange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OpenChangeArgument(build, kName, args, count)) return false;
  return RecordOp<PopoverOp>(build, PopoverOp::OpenChange, &PopoverOp::callback, args[0]);
}

void RunOpenChangeRelay(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void* event) {
  RunOpenChange(binding, ctx, event, "Popover.on_open_change callback failed");
}

// The popover puts this on its own surface (with its padding) and refines the surface with the
// node style.
El* BuildContent(void* user, Ctx* ctx, float) {
  // The float argument is part of the builder's signature and is not used. Unlike the hover card's
  // builder, this one leaves data->style alone, because the style belongs on the popover's surface
  // and goes there through RefineSurface.
  auto* data = static_cast<ContentData*>(user);
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el || !data) return el;
  el->FlexCol();
  Compose(data, ctx, el);
  return el;
}

void RefineSurface(void* user, El* el) {
  // Receives &data->style from Materialize.
  auto* style = static_cast<shell::DeferredStyle*>(user);
  if (style && style->fn) style->fn(el, style->data);
}

// Nothing is drawn for the content here: the button and the popover are set up, the methods are
// applied in turn, and BuildContent is left to the kit.
El* Materialize(MaterializeRequest* request) {
  const auto* payload = PayloadAs<PopoverPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Popover received an incompatible payload")), nullptr;
  ContentData* data = NewContentData(request, kName, "Failed to render Popover content");
  if (!data) return nullptr;
  Ctx* ctx = request->ctx;
  base::Str id = FrameText(request, payload->id);
  component::Popover* popover = component::Popover::New(ctx, id);
  // The button gets an id of its own, derived from the popover's, so the two do not share one:
  // "filters" gives "popover-trigger:filters".
  base::Str trigger_id = FrameText(request, base::fmt("popover-trigger:%s", id));
  component::Button* trigger = component::Button::New(ctx, trigger_id);
  if (!popover || !trigger) return nullptr;
  trigger->Ghost()->Label(FrameText(request, payload->label));
  popover->Trigger(trigger);
  EachMethod<PopoverOp>(request, [&](const PopoverOp& op) {
    switch (op.kind) {
      case PopoverOp::Anchor:
        popover->Anchor((vorn::Anchor)op.anchor);
        break;
      case PopoverOp::DefaultOpen:
        popover->DefaultOpen(op.value);
        break;
      case PopoverOp::Open:
        // Separate from DefaultOpen: this one holds the popover at the script's value, while the
        // default sets just the starting state. A node without open() never reaches this call.
        popover->Open(op.value);
        break;
      case PopoverOp::Appearance:
        popover->Appearance(op.value);
        break;
      case PopoverOp::OverlayClosable:
        popover->OverlayClosable(op.value);
        break;
      case PopoverOp::OpenChange:
        popover->OnOpenChange(OpenChangeListener(request, RunOpenChangeRelay, op.callback));
        break;
      default:
        break;
    }
  });
  popover->ContentBuilder(BuildContent, data);
  shell::DeferredStyle style = request->TakeStyle();
  if (style.fn) {
    // The refiner keeps a pointer, so the style is copied into the arena record first. A pointer
    // to the local would dangle once Materialize returns.
    data->style = style;
    popover->RefineWith(ElRefiner{RefineSurface, &data->style});
  }
  if (!request->TakeChildren(&data->children, &data->count)) return nullptr;
  return popover->IntoEl();
}

}  // namespace

}  // namespace popover

// --- DropdownMenu ---

namespace dropdown_menu {

namespace {

// Same order of checks as the popover's constructor: types first, then blank strings.
bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || !IsString(args[0]) || !IsString(args[1]))
    return build->Fail(base::Str("DropdownMenu(id, label) expects two strings"));
  if (!NonBlankString(args[0]) || !NonBlankString(args[1]))
    return build->Fail(base::Str("DropdownMenu id and label must not be empty"));
  auto* payload = build->New<DropdownMenuPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->label = args[1].text;
  return true;
}

// An item needs both label and callback, so one op holds a whole item, and the order of the ops
// becomes the order of the menu.
bool RecordItem(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || !IsString(args[0]) || args[1].kind != shell::ArgumentCallback)
    return build->Fail(base::Str("DropdownMenu.item(label, callback) expects a string and callback"));
  if (!NonBlankString(args[0])) return build->Fail(base::Str("DropdownMenu.item label must not be empty"));
  auto* op = build->New<MenuItemOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->label = args[0].text;
  op->callback = args[1];
  return true;
}

void RunItem(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void*) {
  // A callback id of 0 means none was resolved, and a click then does nothing.
  if (!binding || binding->callback.id == 0) return;
  // Passes no arguments, which matches the "(cx: Context) => void" signature declared in
  // kItemArguments.
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data), "DropdownMenu.item callback failed",
                                    nullptr, 0, ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

El* Materialize(MaterializeRequest* request) {
  // Checked before anything is built. A dropdown has no content surface, so children would have
  // nowhere to go; the script gets a message and not a silent loss.
  if (request->ChildrenLen() > 0) {
    request->Fail(base::Str(
        "DropdownMenu accepts item(label, callback) methods only; ordinary and typed children are unsupported"));
    return nullptr;
  }
  const auto* payload = PayloadAs<DropdownMenuPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("DropdownMenu received an incompatible payload")), nullptr;
  Ctx* ctx = request->ctx;
  base::Str id = FrameText(request, payload->id);
  component::Button* button = component::Button::New(ctx, id);
  if (!button) return nullptr;
  // The node style goes on the trigger button, the one part of this component it can reach; the
  // menu is not styled.
  El* trigger = request->ApplyStyle(button->Label(FrameText(request, payload->label))->IntoEl());
  component::PopupMenu* menu = nullptr;
  {
    // The menu's fixed id "menu" is made inside the dropdown's own scope, so two dropdowns in one
    // window keep separate menus. The braces end the scope before the items and the dropdown are
    // made.
    IdScope scope(ctx, id);
    menu = component::PopupMenu::New(ctx, base::Str("menu"));
  }
  if (!menu) return nullptr;
  // EachMethod offers no early exit, so this flag skips the remaining ops once MenuAdd returns
  // null. Items added before that stay in the menu.
  bool full = false;
  EachMethod<MenuItemOp>(request, [&](const MenuItemOp& op) {
    if (full) return;
    component::MenuItem* item = component::MenuAdd(menu, component::PopupMenuItem::Action);
    if (!item) {
      full = true;
      return;
    }
    item->label = FrameText(request, op.label);
    shell::ComponentCallback callback{request->ResolveCallback(op.callback)};
    // The runtime is bound as the listener's data because RunItem reads it back from
    // binding->data.
    item->onClick = shell::ComponentListener(ctx, RunItem, callback, request->runtime, 0);
  });
  component::DropdownMenu* dropdown = component::DropdownMenu::New(ctx, id);
  if (!dropdown) return nullptr;
  return dropdown->Trigger(trigger)->Menu(menu)->IntoEl();
}

}  // namespace

}  // namespace dropdown_menu

// --- Descriptors ---

namespace {

constexpr ConstructorDescriptor kHoverCardConstructors[] = {{"HoverCard", S(kIdArguments), hover_card::Construct}};
// The template argument decides which delay a row records. Swapping the two would still compile
// and would set the wrong delay under the wrong name.
constexpr MethodDescriptor kHoverCardMethods[] = {
    {"trigger_element", Elem<"element">(), "Sets the element that owns the hover interaction.",
     hover_card::RecordTrigger},
    {"card_anchor", S(kCardAnchorArguments), "Positions the card relative to its trigger.", hover_card::RecordAnchor},
    {"open_delay", Num<"milliseconds">(), "Sets the hover-open delay in milliseconds (0–60000).",
     hover_card::RecordDelay<hover_card::HoverCardOp::OpenDelay>},
    {"close_delay", Num<"milliseconds">(), "Sets the hover-close delay in milliseconds (0–60000).",
     hover_card::RecordDelay<hover_card::HoverCardOp::CloseDelay>},
    {"appearance", Bool<"appearance">(), "Controls the component's popover surface styling.",
     hover_card::RecordAppearance},
    {"on_open_change", S(kOpenChangeArguments), "Runs when pointer interaction opens or closes the card.",
     hover_card::RecordOpenChange},
};
constexpr ComponentDescriptor kHoverCard{"HoverCard", S(kHoverCardConstructors), S(kHoverCardMethods),
                                         "A hover-triggered card. Supply trigger_element(element) and lazy "
                                         "content(element).",
                                         hover_card::Materialize};

using popover::PopoverOp;
constexpr ConstructorDescriptor kPopoverConstructors[] = {{"Popover", S(kIdLabelArguments), popover::Construct}};
// Each flag row pairs a method name with a PopoverOp kind. The names are repeated in kMethods for
// the messages, so a renamed method has to change in both places.
constexpr MethodDescriptor kPopoverMethods[] = {
    {"card_anchor", S(kCardAnchorArguments), "Positions the popover relative to its trigger.", popover::RecordAnchor},
    {"default_open", Bool<"value">(), "Sets the initial uncontrolled open state.",
     popover::RecordBool<PopoverOp::DefaultOpen>},
    {"open", Bool<"value">(), "Controls whether the popover is open.", popover::RecordBool<PopoverOp::Open>},
    {"appearance", Bool<"value">(), "Controls the native popover surface styling.",
     popover::RecordBool<PopoverOp::Appearance>},
    {"overlay_closable", Bool<"value">(), "Controls whether pressing outside dismisses the popover.",
     popover::RecordBool<PopoverOp::OverlayClosable>},
    {"on_open_change", S(kOpenChangeArguments), "Runs when pointer interaction changes the open state.",
     popover::RecordOpenChange},
};
constexpr ComponentDescriptor kPopover{"Popover", S(kPopoverConstructors), S(kPopoverMethods),
                                       "A button-triggered popover with lazy content(element).", popover::Materialize};

// The declared signature promises the script a context and no value; RunItem keeps to it.
constexpr ArgumentDescriptor kItemArguments[] = {{"label", kString}, {"callback", Callback("(cx: Context) => void")}};
constexpr ConstructorDescriptor kDropdownConstructors[] = {
    {"DropdownMenu", S(kIdLabelArguments), dropdown_menu::Construct}};
constexpr MethodDescriptor kDropdownMethods[] = {
    {"item", S(kItemArguments), "Appends a command item in script order.", dropdown_menu::RecordItem}};
constexpr ComponentDescriptor kDropdownMenu{"DropdownMenu", S(kDropdownConstructors), S(kDropdownMethods),
                                            "A button-triggered native popup menu containing closed command items.",
                                            dropdown_menu::Materialize};

// The order is fixed: the single registration functions below pick entries by index, 0 for the
// hover card, 1 for the popover and 2 for the dropdown menu. Insert new entries at the end or
// change the indices with them.
constexpr Item kItems[] = {C(kHoverCard), C(kPopover), C(kDropdownMenu)};

// Registers a slice of one entry starting at the index, so a component registered alone uses the
// same descriptor as one registered with the family.
bool One(shell::ComponentRegistry* registry, shell::RegistryError* error, i32 at) {
  return RegisterItems(registry, error, Part(S(kItems), at, 1));
}

}  // namespace

}  // namespace vorn::component_shell::overlays

namespace vorn::component_shell {

bool RegisterOverlaysHoverCard(shell::ComponentRegistry* r, shell::RegistryError* e) { return overlays::One(r, e, 0); }
bool RegisterOverlaysPopover(shell::ComponentRegistry* r, shell::RegistryError* e) { return overlays::One(r, e, 1); }
bool RegisterOverlaysDropdownMenu(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return overlays::One(r, e, 2);
}

// Goes through the whole table, so a component added to kItems is registered here without further
// change.
bool RegisterOverlays(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(overlays::kItems));
}

}  // namespace vorn::component_shell
