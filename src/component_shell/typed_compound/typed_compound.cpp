// The typed compound family: containers that take only their own registered parts. A part
// drawn alone is an ordinary element; inside its container the container takes the part's kit
// builder back from the element and builds the kit compound from the builders. The accordion
// draws the open items the script recorded and reports, after a click, which items the click
// leaves open.
//
//   Accordion ── children checked by name ── each AccordionItem materialized ── TakeKitPart ── Item
//   click ── item toggle listener ── relay ── NoteToggle (pending index)
//         ── accordion click listener ── RunToggle ── on_toggle(open indices)

#include "component_shell/typed_compound/typed_compound.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/typed_compound/index_parts.h"
#include "vorn/base/arena.h"
#include "vorn/component/accordion.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"

namespace vorn::component_shell::typed_compound {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Draws an accordion from recorded script calls and reports clicks back to the script. When
// on_toggle was recorded, MaterializeAccordion makes one ToggleState in the frame arena that two
// listeners share: NoteToggle writes the clicked index and RunToggle consumes it. The item
// listener has to run before the accordion's click listener, or RunToggle finds no pending item
// and reports an unchanged set. Neither listener opens or closes anything; the script does that by
// setting each item's open flag when it draws again. Registration covers the whole family,
// including the descriptors of the other containers.
bool OutOfMemory(PayloadBuild* build) { return build->Fail(base::Str("out of memory")); }

}  // namespace

// Shared by the constructors of Accordion, Stepper, TabBar and Tabs, whose materializers expect
// the IdPayload made here. The name goes only into the error text. The id is checked before
// allocation, so a failed call leaves no payload behind.
bool component_shell_typed_compound_mod_NonemptyId(PayloadBuild* build, const ComponentArgument* args, i32 count,
                                                   const char* name) {
  const ComponentArgument* a = FirstArgument(args, count);
  base::Str id = a ? a->text : base::Str();
  base::Str error;
  if (!compound::common::NonemptyId(id, name, &error)) return build->Fail(error);
  IdPayload* payload = build->New<IdPayload>();
  if (!payload) return OutOfMemory(build);
  payload->id = id;
  return true;
}

// Only remembers the index, without calling the script, because the report is made by RunToggle on
// the accordion's own click.
void NoteToggle(const shell::ComponentEventBinding* binding, void*, Ctx*, const void*) {
  auto* state = binding ? static_cast<ToggleState*>(binding->data) : nullptr;
  if (!state) return;
  // The range is tested before the value is narrowed to i32, so a large number cannot wrap into a
  // valid index. With count 3, an extra of 2 is kept, while 3 or -1 is stored as -1, meaning no
  // item.
  state->pending = binding->extra >= 0 && binding->extra < state->count ? (i32)binding->extra : -1;
}

// Computes the open set a click leads to, without changing the state. The output needs room for
// state.count entries and receives the indices in ascending order; the result is how many were
// written. With items 0 and 2 of three open, a click on 1 gives 1 alone in single mode and 0, 1, 2
// in multiple mode. A click on 0 gives 2 in either mode.
i32 OpenAfterToggle(const ToggleState& state, i32 pending, i32* out) {
  i32 n = 0;
  bool valid = pending >= 0 && pending < state.count;
  // The valid test comes first so that open is not read at a bad index, or at all when there are
  // no items and the array was not allocated.
  bool opening = valid && !state.open[pending];
  for (i32 j = 0; j < state.count; j++) {
    bool open = state.open[j] != 0;
    // An invalid pending index matches neither branch, so each item keeps its flag and the current
    // set is returned.
    if (valid && j == pending) open = opening;
    else if (valid && opening && !state.multiple) open = false;
    if (open) out[n++] = j;
  }
  return n;
}

void RunToggle(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void*) {
  auto* state = binding ? static_cast<ToggleState*>(binding->data) : nullptr;
  // MaterializeAccordion sets both buffers even for an accordion without items, so a null here
  // means that the state was not completed.
  if (!state || !state->report || !state->indices) return;
  i32 pending = state->pending;
  // Taken and cleared before the script is called, so a later click that touches no item cannot
  // repeat this toggle.
  state->pending = -1;
  // Both buffers hold one entry per item and at most count indices come back, so neither the
  // indices nor the numbers converted from them can overrun.
  i32 n = OpenAfterToggle(*state, pending, state->indices);
  for (i32 i = 0; i < n; i++) state->report[i] = shell::ComponentDataValue::Number((f64)state->indices[i]);
  // The script gets one argument, an array. When the last open item is closed, n is 0 and the
  // array is empty.
  shell::ComponentDataValue open = shell::ComponentDataValue::Array(state->report, n);
  binding->callback.InvokeAndReport(state->runtime, "Accordion.on_toggle callback failed", &open, 1,
                                    ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

namespace {

// --- AccordionItem ---

bool ConstructAccordionItem(PayloadBuild* build, const ComponentArgument*, i32) {
  // An item has no constructor data, so the tag stands for the whole payload and
  // MaterializeAccordionItem tests it directly.
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<AccordionItemPayload>::tag;
  return true;
}

// The title element is kept in the operation's callback field, which serves here as a general
// argument slot. MaterializeAccordionItem reads it back from there with ResolveElement.
bool RecordAccordionItemTitle(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  auto* op = NewOp<Op<AccordionItemKind>>(build, AccordionItemTitle);
  if (!op) return OutOfMemory(build);
  if (const ComponentArgument* a = FirstArgument(args, count)) op->callback = *a;
  return true;
}

template <u8 Kind>
bool RecordAccordionItemBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  auto* op = NewOp<Op<AccordionItemKind>>(build, Kind);
  if (!op) return OutOfMemory(build);
  const ComponentArgument* a = FirstArgument(args, count);
  op->flag = a && a->boolean;
  return true;
}

El* MaterializeAccordionItem(MaterializeRequest* request) {
  if (request->payload.tag != &shell::PayloadTagOf<AccordionItemPayload>::tag) {
    return request->Fail(base::Str("AccordionItem received an incompatible payload")), nullptr;
  }
  Ctx* ctx = request->ctx;
  component::AccordionItem* item = component::AccordionItem::New(ctx);
  if (!item) return nullptr;
  // Disabled is read from the request because the method records through kCommon; open and title
  // come from the loop.
  item->Disabled(request->disabled);
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const auto* op = PayloadAs<Op<AccordionItemKind>>(request->Method(i).payload);
    if (!op) continue;
    if (op->kind == AccordionItemOpen) {
      // This flag matters twice: it controls how the item is drawn, and MaterializeAccordion later
      // copies it into ToggleState as the starting point for the next click.
      item->Open(op->flag);
    } else if (op->kind == AccordionItemTitle) {
      // A title that cannot be built ends the item: the rest would describe a part not drawn.
      El* title = request->ResolveElement(op->callback);
      if (!title) return nullptr;
      item->Title(title);
    }
  }
  // The accordion does not receive this item directly. It gets the element returned here and takes
  // the builder back from it in TakeParts.
  return FinishKitPart(request, item);
}

// --- Accordion ---

bool ConstructAccordion(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return component_shell_typed_compound_mod_NonemptyId(build, args, count, "Accordion");
}

// Serves multiple and bordered. A missing argument records false, so calling either without a
// value switches it off.
template <u8 Kind>
bool RecordAccordionBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  auto* op = NewOp<Op<AccordionKind>>(build, Kind);
  if (!op) return OutOfMemory(build);
  const ComponentArgument* a = FirstArgument(args, count);
  op->flag = a && a->boolean;
  return true;
}

bool RecordAccordionSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  auto* op = NewOp<Op<AccordionKind>>(build, AccordionSize);
  if (!op) return OutOfMemory(build);
  const ComponentArgument* a = FirstArgument(args, count);
  op->size = SizeOfLiteral(a ? a->text : base::Str());
  return true;
}

// Keeps the callback argument unresolved; MaterializeAccordion resolves it when it builds the
// listeners.
bool RecordAccordionToggle(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  auto* op = NewOp<Op<AccordionKind>>(build, AccordionOnToggle);
  if (!op) return OutOfMemory(build);
  if (const ComponentArgument* a = FirstArgument(args, count)) op->callback = *a;
  return true;
}

// Runs in a fixed order: check the children, create the accordion, replay the settings, add the
// items, complete the toggle state, then make the element. The toggle state has to wait for the
// items, since its count and open flags are read from them.
El* MaterializeAccordion(MaterializeRequest* request) {
  const IdPayload* payload = PayloadAs<IdPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Accordion received an incompatible payload")), nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!CheckParts(request, "Accordion", "AccordionItem", &children, &count)) return nullptr;

  Ctx* ctx = request->ctx;
  base::Arena* frame = ctx ? ctx->arena : nullptr;
  if (!frame) return nullptr;
  component::Accordion* accordion = component::Accordion::New(ctx, FrameText(request, payload->id));
  if (!accordion) return nullptr;
  accordion->Disabled(request->disabled);
  ToggleState* toggle = nullptr;
  u64 callback = 0;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const auto* op = PayloadAs<Op<AccordionKind>>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case AccordionMultiple:
        accordion->Multiple(op->flag);
        break;
      case AccordionBordered:
        accordion->Bordered(op->flag);
        break;
      case AccordionSize:
        accordion->WithSize(UiSize{op->size, 0});
        break;
      case AccordionOnToggle: {
        // Several on_toggle calls share one state, so the relay and the click listener are sure to
        // use the same pending index.
        if (!toggle) {
          toggle = base::ArenaNew<ToggleState>(frame);
          if (!toggle) return nullptr;
          toggle->runtime = request->runtime;
        }
        // A later on_toggle overwrites this handle, and only the final value reaches the click
        // listener that calls the script.
        callback = request->ResolveCallback(op->callback);
        // The relay stores a pointer to the state, whose count and arrays are still to be filled
        // in. That works because the same object is completed below and not replaced.
        Listener relay = shell::ComponentValueArgListener(ctx, request->element_id, NoteToggle,
                                                          shell::ComponentCallback{callback}, toggle);
        accordion->OnToggle(relay);
        break;
      }
      default:
        break;
    }
  }

  if (!TakeParts<component::AccordionItem>(request, children, count, "AccordionItem",
                                           [&](component::AccordionItem* item) { accordion->Item(item); }))
    return nullptr;

  // Without on_toggle there is nothing to report, so the element gets no click listener and no
  // arrays are allocated.
  if (!toggle) return request->ApplyStyle(accordion->IntoEl());
  // A disabled accordion gets its item relay replaced with an empty listener; together with the
  // skipped OnClick below, no click is noted or reported.
  if (accordion->disabled) accordion->OnToggle(Listener{});
  i32 items = accordion->items.Size();
  toggle->count = items;
  // Read from the finished accordion, so it reflects the last multiple call wherever that stood
  // relative to on_toggle.
  toggle->multiple = accordion->multiple;
  if (items > 0) {
    // The arrays come from the same frame arena as the state that points to them. Three items need
    // 3 bytes for open, 12 for indices and three ComponentDataValue slots for report.
    toggle->open = static_cast<u8*>(base::Alloc(frame, items));
    toggle->indices = static_cast<i32*>(base::Alloc(frame, items * (i32)sizeof(i32)));
    toggle->report =
        static_cast<shell::ComponentDataValue*>(base::Alloc(frame, items * (i32)sizeof(shell::ComponentDataValue)));
    if (!toggle->open || !toggle->indices || !toggle->report) return nullptr;
    for (i32 i = 0; i < items; i++) toggle->open[i] = accordion->items[i]->open ? 1 : 0;
  } else {
    // With no items, RunToggle would stop at its null check. These one-entry buffers let it
    // continue and report an empty array; nothing is written to them because the count is 0.
    static i32 none_indices[1];
    static shell::ComponentDataValue none_report[1];
    toggle->indices = none_indices;
    toggle->report = none_report;
  }
  // Read before IntoEl, so the decision about the click listener does not depend on the builder
  // once it has been turned into an element.
  bool disabled = accordion->disabled;
  El* el = accordion->IntoEl();
  if (!el) return nullptr;
  // Placed on the accordion's outer element, so it follows the item's own toggle listener for the
  // same click. It carries the same state as the relay, which is how the pending index reaches
  // RunToggle.
  if (!disabled) el->OnClick(shell::ComponentListener(ctx, RunToggle, shell::ComponentCallback{callback}, toggle, 0));
  return request->ApplyStyle(el);
}

constexpr auto kCommon = RecordCommonBehavior;

constexpr ConstructorDescriptor kAccordionItemConstructors[] = {{"AccordionItem", {}, ConstructAccordionItem}};
constexpr MethodDescriptor kAccordionItemMethods[] = {
    {"title", Elem<"title">(), "Sets the interactive title row element.", RecordAccordionItemTitle},
    {"open", Bool<"open">(), "Controls expanded state.", RecordAccordionItemBool<AccordionItemOpen>},
    {"disabled", Bool<"disabled">(), "Disables this item.", kCommon},
};
constexpr ComponentDescriptor kAccordionItem{"AccordionItem", S(kAccordionItemConstructors), S(kAccordionItemMethods),
                                             "An accordion part accepted only as a direct Accordion child.",
                                             MaterializeAccordionItem};

constexpr ArgumentDescriptor kToggle[] = {{"on_toggle", Callback("(openIndices: number[], cx: Context) => void")}};
constexpr ConstructorDescriptor kAccordionConstructors[] = {{"Accordion", S(kIdArguments), ConstructAccordion}};
// The kinds given as template arguments here select the switch cases in MaterializeAccordion. A
// new method needs both, because an unmatched kind is skipped silently.
constexpr MethodDescriptor kAccordionMethods[] = {
    {"multiple", Bool<"multiple">(), "Allows multiple items to remain open.", RecordAccordionBool<AccordionMultiple>},
    {"bordered", Bool<"bordered">(), "Controls the joined outer border.", RecordAccordionBool<AccordionBordered>},
    {"size", S(kSizeArguments), "Sets the semantic component size.", RecordAccordionSize},
    {"on_toggle", S(kToggle),
     "Reports which sections are open after a click, so the script can drive "
     "`AccordionItem.open`.",
     RecordAccordionToggle},
};
constexpr ComponentDescriptor kAccordion{
    "Accordion", S(kAccordionConstructors), S(kAccordionMethods),
    "A typed accordion container accepting only AccordionItem children. Toggle callbacks are not exposed: the real "
    "component requires a Send + Sync handler, while shell callbacks are runtime-local.",
    MaterializeAccordion};

// A container or part becomes available to scripts through this table, so a new descriptor in the
// family has to be added here. Each part stands before the container that takes it, apart from
// Radio, which is not in this table.
constexpr Item kItems[] = {C(kAccordionItem),    C(kAccordion),        C(kRadioGroupDescriptor),
                           C(kTabDescriptor),    C(kTabBarDescriptor), C(kStepperItemDescriptor),
                           C(kStepperDescriptor)};

}  // namespace

}  // namespace vorn::component_shell::typed_compound

namespace vorn::component_shell {

// Passes on the result of RegisterItems unchanged, with details of a failure left to the error
// parameter.
bool RegisterTypedCompound(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(typed_compound::kItems));
}

}  // namespace vorn::component_shell
