// DescriptionList and its DescriptionItem children. An item is data only: it travels to its list
// in a carrier, so it refuses children and style, which it could not draw. The list draws inside a
// plain wrapper that takes the node's style, so style never disturbs the list's own grid.
//
//   DescriptionItem ── ItemPayload, ItemOps ── Carrier(component::DescriptionItem)
//   DescriptionList ── ListOps ── ListConfig ── TakeCarried per child ── wrapper(list)

#include "vorn/component/description_list.h"
#include "component_shell/structured/structured.h"
#include "component_shell/structured/structured_ops.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::structured::description_list {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Stores the label in an arena-style build record that
// component_shell_structured_description_list_MaterializeItem reads back by type. The value and
// span are not part of it; they arrive as separate ops.
bool component_shell_structured_description_list_ConstructItem(PayloadBuild* build, const ComponentArgument* args,
                                                               i32 count) {
  // This check must come first, because args[0] is read below with no other guard against a
  // missing or differently typed argument.
  if (!OneOfKind(args, count, shell::ArgumentString))
    return build->Fail(base::Str("DescriptionItem(label) expects a string"));
  auto* payload = build->New<ItemPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->label = args[0].text;
  return true;
}

bool component_shell_structured_description_list_RecordValue(PayloadBuild* build, const ComponentArgument* args,
                                                             i32 count) {
  if (!OneOfKind(args, count, shell::ArgumentString))
    return build->Fail(base::Str("DescriptionItem.value(value) expects a string"));
  // Kind 0 marks a value op. The number must agree with the tests in
  // component_shell_structured_description_list_MaterializeItem, where 0 sets the value and 1 the
  // span.
  return RecordOp<ItemOp>(build, 0, &ItemOp::value, args[0].text);
}

bool ConstructList(PayloadBuild* build, const ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<ListPayload>::tag;
  return true;
}

// The kind is the whole message, so no field is written. A non-null op short-circuits to true;
// otherwise the result is what build->Fail returns.
bool component_shell_structured_description_list_RecordVertical(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewOp<ListOp>(build, ListOp::Vertical) != nullptr || build->Fail(base::Str("out of memory"));
}

bool RecordBordered(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOfKind(args, count, shell::ArgumentBoolean))
    return build->Fail(base::Str("DescriptionList.bordered(bordered) expects a boolean"));
  return RecordOp<ListOp>(build, ListOp::Bordered, &ListOp::bordered, args[0].boolean);
}

bool component_shell_structured_description_list_RecordSize(PayloadBuild* build, const ComponentArgument* args,
                                                            i32 count) {
  // SizeArgument fills this in. When it reports failure the function returns before the op is
  // recorded, so an unparsed size never reaches ListConfig.
  UiSize size;
  if (!SizeArgument(build, args, count, "DescriptionList.size size", "DescriptionList.size expects a size literal",
                    &size))
    return false;
  return RecordOp<ListOp>(build, ListOp::Size, &ListOp::size, size);
}

// Refuses what an item cannot hold, builds a component::DescriptionItem in the frame's arena from
// the payload and ops, and returns it inside a carrier element for MaterializeList to unpack.
El* component_shell_structured_description_list_MaterializeItem(MaterializeRequest* request) {
  // Children and style are refused before the payload is looked at: they are the script's
  // mistake, whatever the payload.
  request->style_consumed = true;
  // EnsureItemSurface writes its message here when it refuses, and the same text goes to Fail.
  base::Str refusal;
  if (!EnsureItemSurface(request->ChildrenLen() > 0, request->HasStyle(), &refusal))
    return request->Fail(refusal), nullptr;
  const ItemPayload* payload = PayloadAs<ItemPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("DescriptionItem received an incompatible payload")), nullptr;
  // A missing context or arena leaves item null, and the function then returns null without
  // setting a message of its own.
  base::Arena* arena = request->ctx ? request->ctx->arena : nullptr;
  auto* item = arena ? base::ArenaNew<component::DescriptionItem>(arena) : nullptr;
  if (!item) return nullptr;
  *item = component::DescriptionItem::New(component::DescriptionText::From(FrameText(request, payload->label)));
  // Starts the value as empty text, so an item whose script never calls value still has a defined
  // one.
  item->value = component::DescriptionText::From(base::Str());
  // Each op overwrites the field set by an earlier op of the same kind, so repeated calls do not
  // accumulate.
  EachMethod<ItemOp>(request, [&](const ItemOp& op) {
    if (op.kind == 0) item->value = component::DescriptionText::From(FrameText(request, op.value));
    // Negative spans become 0 and others pass unchanged: -2 gives 0, 0 stays 0, 3 stays 3. Unlike
    // the list's column count, a span is not raised to 1 here.
    if (op.kind == 1) item->span = op.span < 0 ? 0 : op.span;
  });
  // The tag must be the one MaterializeList passes to TakeCarried, since the record travels as an
  // untyped pointer and the tag is what says its type.
  return Carrier(request->ctx, &shell::PayloadTagOf<component::DescriptionItem>::tag, item);
}

// Settles the list's settings first, then unpacks the children one by one into the list, and
// finally wraps and styles the result. Any failing child abandons the whole list, so no partial
// list is returned.
El* MaterializeList(MaterializeRequest* request) {
  if (request->payload.tag != &shell::PayloadTagOf<ListPayload>::tag)
    return request->Fail(base::Str("DescriptionList received an incompatible payload")), nullptr;
  // The ops are folded into one config before the list is touched, so each list setter below runs
  // once, however many calls the script made.
  ListConfig config;
  EachMethod<ListOp>(request, [&](const ListOp& op) { config.Apply(op); });
  component::DescriptionList* list = component::DescriptionList::New(request->ctx);
  if (!list) return nullptr;
  list->Bordered(config.bordered)->Vertical(config.vertical);
  // Holds the column count within 1 to 10: 0 becomes 1, 4 stays 4 and 14 becomes 10.
  list->Columns(config.columns < 1 ? 1 : config.columns > 10 ? 10 : config.columns)->WithSize(config.size);
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  static constexpr const char* kAllowed[] = {"DescriptionItem"};
  for (i32 i = 0; i < count; i++) {
    // The name is checked before the child is materialized, so a child of the wrong kind is
    // refused without running its own materializer.
    if (!RequireChild(request, "DescriptionList", children[i].name, SliceOf(kAllowed))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    // TakeCarried returns an untyped pointer. The cast relies on the tag passed with it, which
    // must name the same type as the cast.
    auto* item = static_cast<component::DescriptionItem*>(
        TakeCarried(request, el, &shell::PayloadTagOf<component::DescriptionItem>::tag, "DescriptionItem"));
    if (!item) return nullptr;
    list->Child(*item);
  }
  // Made after the children, so a child's failure returns before any wrapper exists.
  El* wrapper = request->ctx && request->ctx->arena ? Div(request->ctx->arena) : nullptr;
  if (!wrapper) return nullptr;
  // IntoEl comes after the child loop because the loop adds to the builder. Style then goes to the
  // wrapper alone.
  wrapper->Child(list->IntoEl());
  return request->ApplyStyle(wrapper);
}

constexpr ConstructorDescriptor kItemConstructors[] = {
    {"DescriptionItem", Str<"label">(), component_shell_structured_description_list_ConstructItem}};
constexpr MethodDescriptor kItemMethods[] = {
    {"value", Str<"value">(), "Sets the item's textual value.",
     component_shell_structured_description_list_RecordValue},
    {"span", Num<"span">(), "Sets how many description-list columns the item spans.", RecordItemSpan},
};
constexpr ComponentDescriptor kItem{
    "DescriptionItem", S(kItemConstructors), S(kItemMethods),
    "A typed label/value child for DescriptionList. It accepts value(string) and span(number), but no children or "
    "common style methods because the native item is not an independently rendered element.",
    component_shell_structured_description_list_MaterializeItem};

constexpr ConstructorDescriptor kListConstructors[] = {{"DescriptionList", {}, ConstructList}};
// The three methods with values check their arguments in their recorders; vertical takes none and
// has no off form, while bordered can be set either way.
constexpr MethodDescriptor kListMethods[] = {
    {"vertical",
     {},
     "Uses the vertical label/value layout.",
     component_shell_structured_description_list_RecordVertical},
    {"bordered", Bool<"bordered">(), "Controls the horizontal-layout border.", RecordBordered},
    {"columns", Num<"columns">(), "Sets the column count from 1 through 10.", RecordListColumns},
    {"size", S(kSizeArguments), "Sets the description-list density.",
     component_shell_structured_description_list_RecordSize},
};
constexpr ComponentDescriptor kList{"DescriptionList", S(kListConstructors), S(kListMethods),
                                    "A structured label/value list accepting DescriptionItem children.",
                                    MaterializeList};

// The item and the list are registered together, since DescriptionItem is the one child name the
// list accepts.
constexpr Item kItems[] = {C(kItem), C(kList)};

}  // namespace

}  // namespace vorn::component_shell::structured::description_list

namespace vorn::component_shell {

bool RegisterStructuredDescriptionList(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(structured::description_list::kItems));
}

}  // namespace vorn::component_shell
