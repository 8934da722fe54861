// The basic family's descriptors, construct and record functions and its two materialize
// functions. Texts the elements show are copied into the frame arena, so an element never points
// into a render snapshot that may go before the frame is drawn.

#include "component_shell/basic/basic.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/checks.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/button_group.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"

namespace vorn::component_shell {

namespace {

using shell::ArgumentDescriptor;
using shell::ArgumentSchema;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

}  // namespace

// --- Text ---

namespace basic::text {

namespace {

// A missing argument gives an empty text instead of a failure, so an allocation that yields null
// is the one way this returns false. The text is stored as given; Materialize later makes the
// frame copy.
bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->text = args && count > 0 ? args[0].text : base::Str();
  return true;
}

// Builds a Div around one text element and hands the Div to Finish, so what the request does to
// the element lands on the wrapper and not on the text itself.
El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  // The comma drops the result of Fail and returns null, which lets one statement both record the
  // message and end the function. The same form is used in the other materialize functions.
  if (!payload) return request->Fail(base::Str("Text received an incompatible payload")), nullptr;
  // Children are refused rather than ignored, because the element built below holds the payload's
  // text and nothing would place them.
  if (request->ChildrenLen() > 0) {
    request->Fail(base::Str("Text does not accept children; pass its content to Text(value)"));
    return nullptr;
  }
  base::Arena* memory = request->ctx ? request->ctx->arena : nullptr;
  El* box = Div(memory);
  if (!box) return nullptr;
  box->Child(TextEl(memory, FrameText(request, payload->text)));
  return request->Finish(box);
}

const ArgumentDescriptor kValue[] = {{"value", ArgumentSchema{shell::ArgumentString}}};
const shell::ConstructorDescriptor kConstructors[] = {{"Text", SliceOf(kValue), Construct}};

}  // namespace

// The empty braces are the method list: Text declares none of its own, so Materialize has no ops
// to read.
const shell::ComponentDescriptor kDescriptor{
    "Text",
    SliceOf(kConstructors),
    {},
    "Plain vorn-component Text content in a styleable shell wrapper. Text accepts no children.",
    Materialize};

}  // namespace basic::text

// --- DropdownButton ---

namespace basic::dropdown_button {

namespace {

// The words are matched by text in SizeOfLiteral, and kSize below states the array's length as 4,
// so a word added here needs that number raised too.
const char* const kSizes[] = {"xsmall", "small", "medium", "large"};
const char* const kVariants[] = {"primary", "secondary", "danger", "ghost"};
// The order carries no meaning. RecordAnchor compares the words, and one it doesn't name falls to
// its last branch, 2, which is top right.
const char* const kAnchors[] = {"top_right", "bottom_right", "bottom_left", "top_left"};

// Trimming serves the test alone: an id of three blanks is refused, while " a " is accepted and
// stored with its blanks. Too few arguments end with the same message, and the check comes first
// because args[1] is read below.
bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count < 2 || base::StrTrim(args[0].text).len == 0) {
    return build->Fail(base::Str("DropdownButton id must not be empty"));
  }
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->label = args[1].text;
  return true;
}

// An absent literal reads as empty text, which matches no word, so the recorders that use it fall
// to their default branch.
base::Str LiteralOf(const ComponentArgument* args, i32 count) { return args && count > 0 ? args[0].text : base::Str(); }

// The op carries no value; its presence is what ApplyOps acts on, so calling outline twice does
// the same thing twice.
bool RecordOutline(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewOp<DropdownOp>(build, OpOutline) != nullptr;
}

// Stores the variant as an index into kButtonVariants. For example, "danger" becomes 2, which
// ApplyOps turns into ButtonDanger; "primary" and an unmatched word become 0.
bool RecordVariant(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  DropdownOp* op = NewOp<DropdownOp>(build, OpVariant);
  if (!op) return false;
  base::Str v = LiteralOf(args, count);
  op->variant = base::StrEq(v, "secondary") ? 1 : base::StrEq(v, "danger") ? 2 : base::StrEq(v, "ghost") ? 3 : 0;
  return true;
}

bool RecordAnchor(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  DropdownOp* op = NewOp<DropdownOp>(build, OpAnchor);
  if (!op) return false;
  base::Str a = LiteralOf(args, count);
  // The numbers are codes that Materialize tests by value, not positions in kAnchors:
  // "bottom_left" is 3 here although it stands at index 2 there.
  op->anchor = base::StrEq(a, "top_left")       ? 0
               : base::StrEq(a, "bottom_left")  ? 3
               : base::StrEq(a, "bottom_right") ? 5
                                                : 2;
  return true;
}

// Each call records an op of its own, so repeated menu_item calls add up instead of replacing one
// another. The callback is kept as an unresolved argument until BuildMenu resolves it.
bool RecordItem(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  DropdownOp* op = NewOp<DropdownOp>(build, OpItem);
  if (!op) return false;
  if (args && count > 0) op->label = args[0].text;
  if (args && count > 1) op->callback = args[1];
  return true;
}

// A menu item's click: its callback with no arguments; a failure is logged and the click ends.
void RunItem(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void*) {
  // The cast relies on BuildMenu passing request->runtime as the listener's data; both places must
  // change together. Without a context the window and app go in as null.
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data),
                                    "DropdownButton.menu_item callback failed", nullptr, 0, ctx ? ctx->window : nullptr,
                                    ctx ? ctx->app : nullptr);
}

// Indexed by DropdownOp::variant, so the order must stay that of the numbers RecordVariant stores.
const u8 kButtonVariants[4] = {component::ButtonPrimary, component::ButtonSecondary, component::ButtonDanger,
                               component::ButtonGhost};

// The ops in recording order; the item ops' count goes to *items and the last anchor to *anchor.
void ApplyOps(MaterializeRequest* request, component::DropdownButton* button, i32* items, u8* anchor) {
  for (i32 i = 0; i < request->MethodCount(); i++) {
    shell::MethodOp method = request->Method(i);
    // The method list can also hold records of other types, such as those of RecordCommonBehavior.
    // The tag has to be compared before the cast, or their bytes would be read as a DropdownOp.
    if (!method.payload || method.payload->tag != &shell::PayloadTagOf<DropdownOp>::tag) continue;
    const auto* op = static_cast<const DropdownOp*>(method.payload->payload);
    switch (op->kind) {
      case OpOutline:
        button->Outline();
        break;
      case OpSize:
        button->WithSize(UiSize{op->size, 0});
        break;
      case OpVariant:
        // Puts custom back to that of a fresh ButtonLook before the variant is applied, so nothing
        // set there earlier carries over into the new look.
        button->custom = component::ButtonLook{}.custom;
        button->WithVariant(kButtonVariants[op->variant & 3]);
        break;
      // The anchor is handed back rather than applied, since it matters only when there is a menu.
      // Of several anchor ops the last one wins.
      case OpAnchor:
        *anchor = op->anchor;
        break;
      // Items are merely counted here. BuildMenu makes them in a second pass, once it is known
      // that at least one exists.
      case OpItem:
        (*items)++;
        break;
      default:
        break;
    }
  }
}

// The popup of the item ops, in call order, inside the id's element-id scope.
component::PopupMenu* BuildMenu(MaterializeRequest* request, base::Str id) {
  // The scope lasts until the function returns, so the plain id "menu" and the ids made for its
  // items fall under this button's id, and two buttons with different ids don't share a menu.
  IdScope scope(request->ctx, id);
  component::PopupMenu* menu = component::PopupMenu::New(request->ctx, base::Str("menu"));
  if (!menu) return nullptr;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    shell::MethodOp method = request->Method(i);
    if (!method.payload || method.payload->tag != &shell::PayloadTagOf<DropdownOp>::tag) continue;
    const auto* op = static_cast<const DropdownOp*>(method.payload->payload);
    if (op->kind != OpItem) continue;
    component::MenuItem* item = component::MenuAdd(menu, component::PopupMenuItem::Action);
    // A failed add ends the loop, and the items added so far are still returned as the menu.
    if (!item) break;
    item->label = FrameText(request, op->label);
    shell::ComponentCallback callback{request->ResolveCallback(op->callback)};
    item->onClick = shell::ComponentListener(request->ctx, RunItem, callback, request->runtime, 0);
  }
  return menu;
}

// Makes the action button and the split button, copies the common state from the request, applies
// the ops, and attaches a menu if items were recorded. The style goes on last, to the finished
// element.
El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload) return request->Fail(base::Str("DropdownButton received an incompatible payload")), nullptr;
  if (request->ChildrenLen() > 0) return request->Fail(base::Str("DropdownButton does not accept children")), nullptr;
  Ctx* ctx = request->ctx;
  base::Str id = FrameText(request, payload->id);
  component::Button* action = component::Button::New(ctx, base::Str("action"));
  component::DropdownButton* button = component::DropdownButton::New(ctx, id);
  if (!action || !button) return nullptr;
  action->Label(FrameText(request, payload->label));
  // A click value of 0 means that no handler was recorded, so the action half gets no listener.
  // Otherwise the value travels as the argument of ScriptView::OnClick, which is how the view can
  // tell which handler to run.
  if (request->click != 0 && ctx) action->onClick = ListenerWithArg(ctx->self, &ScriptView::OnClick, request->click);
  button->Button_(action)->Disabled(request->disabled)->Selected(request->selected);
  i32 items = 0;
  // Top right, the same default as DropdownOp::anchor, for a node without a menu_anchor op.
  u8 anchor = 2;
  ApplyOps(request, button, &items, &anchor);
  if (items > 0) {
    button->Menu(BuildMenu(request, id));
    // Splits the anchor code into two flags: 0 sets neither, 2 sets right, 3 sets bottom, and 5
    // sets both.
    button->anchorRight = anchor == 2 || anchor == 5;
    button->anchorBottom = anchor == 3 || anchor == 5;
  }
  return request->ApplyStyle(button->IntoEl());
}

// The order here is the order in which Construct reads args: the id at 0, the label at 1.
const ArgumentDescriptor kIdLabel[] = {{"id", ArgumentSchema{shell::ArgumentString}},
                                       {"label", ArgumentSchema{shell::ArgumentString}}};
const shell::ConstructorDescriptor kConstructors[] = {{"DropdownButton", SliceOf(kIdLabel), Construct}};

const ArgumentDescriptor kDisabled[] = {{"disabled", ArgumentSchema{shell::ArgumentBoolean}}};
const ArgumentDescriptor kSelected[] = {{"selected", ArgumentSchema{shell::ArgumentBoolean}}};
const ArgumentDescriptor kOnClick[] = {
    {"callback", ArgumentSchema{shell::ArgumentCallback, "(event: ClickEvent, cx: Context) => void"}}};
const ArgumentDescriptor kSize[] = {{"size", ArgumentSchema{shell::ArgumentLiteral, nullptr, kSizes, 4}}};
const ArgumentDescriptor kVariant[] = {{"variant", ArgumentSchema{shell::ArgumentLiteral, nullptr, kVariants, 4}}};
const ArgumentDescriptor kAnchor[] = {{"anchor", ArgumentSchema{shell::ArgumentLiteral, nullptr, kAnchors, 4}}};
const ArgumentDescriptor kItem[] = {{"label", ArgumentSchema{shell::ArgumentString}},
                                    {"callback", ArgumentSchema{shell::ArgumentCallback, "(cx: Context) => void"}}};

const char kCommonDoc[] = "Records shell-owned common control behavior.";
// The disabled, selected and on_click methods record common behavior, which Materialize reads from
// the request's own fields. The others record a DropdownOp, which ApplyOps and BuildMenu find by
// its tag.
const shell::MethodDescriptor kMethods[] = {
    {"outline", {}, "Uses the outlined button treatment.", RecordOutline},
    {"disabled", SliceOf(kDisabled), kCommonDoc, RecordCommonBehavior},
    {"selected", SliceOf(kSelected), kCommonDoc, RecordCommonBehavior},
    {"on_click", SliceOf(kOnClick), "Invokes the callback when the labeled action half is activated.",
     RecordCommonBehavior},
    {"size", SliceOf(kSize), "Sets the size of both halves.", RecordSizeOp},
    {"variant", SliceOf(kVariant), "Sets the semantic variant of both halves.", RecordVariant},
    {"menu_anchor", SliceOf(kAnchor), "Sets the popup menu anchor.", RecordAnchor},
    {"menu_item", SliceOf(kItem), "Appends a clickable popup-menu item in call order.", RecordItem},
};

}  // namespace

const shell::ComponentDescriptor kDescriptor{
    "DropdownButton", SliceOf(kConstructors), SliceOf(kMethods),
    "A real split DropdownButton with an adapter-owned labeled action half and optional callback menu items. It "
    "accepts no children.",
    Materialize};

}  // namespace basic::dropdown_button

// Declared in the header, so it stands outside the anonymous namespaces, names the op type in full
// and sets the kind itself. A missing argument is passed to SizeOfLiteral as empty text.
bool RecordSizeOp(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  auto* op = build->New<basic::dropdown_button::DropdownOp>();
  if (!op) return false;
  op->kind = basic::dropdown_button::OpSize;
  op->size = SizeOfLiteral(args && count > 0 ? args[0].text : base::Str());
  return true;
}

// --- Registration ---

bool RegisterBasicText(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  // A null registry gives false with the error left untouched.
  return registry && registry->Register(&basic::text::kDescriptor, error);
}

bool RegisterBasicDropdownButton(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return registry && registry->Register(&basic::dropdown_button::kDescriptor, error);
}

bool RegisterBasic(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  // The && stops at the first failure: if Text can't be registered, DropdownButton is not tried,
  // and the error is the one from Text.
  return RegisterBasicText(registry, error) && RegisterBasicDropdownButton(registry, error);
}

}  // namespace vorn::component_shell
