// The command palette family: CommandState, the data parts CommandItem, CommandGroup and
// CommandSeparator (carriers that hand kit records to their palette) and Command, which builds the
// kit palette over the retained state from its children in order and relays its query, select,
// confirm and cancel events to the script.
//
//   CommandItem ── Carrier(kit CommandItem) ─┐
//   CommandGroup ── Carrier(kit CommandGroup)─┼─ Command ── kit Command (entries, listeners) ── IntoEl
//   CommandSeparator ── Carrier(byte) ────────┘        events ── RunQuery / RunPath<0|1> / RunCancel

#include "component_shell/command/command.h"

#include <cstring>

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/command.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_action.h"

namespace vorn::component_shell::command::command {

namespace {

using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// TakeEntry branches on these same names and treats whatever is neither an item nor a group as a
// separator, so a new child kind has to be added in both places.
const char* const kCommandChildren[] = {"CommandItem", "CommandGroup", "CommandSeparator"};
// Groups hold items only: they neither nest nor contain separators.
const char* const kGroupChildren[] = {"CommandItem"};

// Shared by the labels, the keyword and the action id, which all demand exactly one non-empty
// text.
bool OneString(const ComponentArgument* args, i32 count) { return args && count == 1 && CarouselNonemptyId(args[0]); }
bool OneBool(const ComponentArgument* args, i32 count) {
  return args && count == 1 && args[0].kind == shell::ArgumentBoolean;
}

// --- State ---

bool NewCommandState(shell::StateBuild* build, const ComponentArgument*, i32) {
  // The script holds this wrapper. MaterializeCommand takes the entity out of it each time it
  // builds the palette, so query, focus and selection outlast a single render.
  auto* state = build->New<EntityState<component::CommandState>>();
  if (!state) return build->Fail(base::Str("out of memory"));
  state->app = build->app;
  state->entity = EntityNewState<component::CommandState>(build->app);
  return true;
}

// --- Constructors and methods ---

bool component_shell_command_command_ConstructItem(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneString(args, count)) return build->Fail(base::Str("CommandItem expects non-empty label"));
  ItemPayload* payload = build->New<ItemPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->label = args[0].text;
  return true;
}

bool component_shell_command_command_ConstructGroup(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneString(args, count)) return build->Fail(base::Str("CommandGroup expects non-empty label"));
  GroupPayload* payload = build->New<GroupPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->label = args[0].text;
  return true;
}

bool component_shell_command_command_ConstructSeparator(PayloadBuild* build, const ComponentArgument*, i32) {
  // A separator has no data, so the payload stays null and the tag alone says what it is.
  // MaterializeSeparator compares the tag for that reason and does not ask for a payload.
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<Separator>::tag;
  return true;
}

bool ConstructCommand(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentState)
    return build->Fail(base::Str("Command expects CommandState"));
  CommandPayload* payload = build->New<CommandPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  // The argument is stored as it came. It is resolved to the retained state only when the palette
  // is materialized.
  payload->state = args[0];
  return true;
}

bool RecordKeyword(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneString(args, count)) return build->Fail(base::Str("CommandItem.keyword expects non-empty text"));
  // Every keyword call adds one search word to the item, unlike checked and action, where a later
  // call replaces the earlier one.
  return RecordOp<ItemOp>(build, ItemOp::Keyword, &ItemOp::text, args[0].text);
}

bool component_shell_command_command_RecordChecked(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneBool(args, count)) return build->Fail(base::Str("CommandItem.checked expects boolean"));
  return RecordOp<ItemOp>(build, ItemOp::Checked, &ItemOp::checked, args[0].boolean ? 1 : 0);
}

bool component_shell_command_command_RecordAction(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneString(args, count)) return build->Fail(base::Str("CommandItem.action expects non-empty action id"));
  return RecordOp<ItemOp>(build, ItemOp::Action, &ItemOp::text, args[0].text);
}

// Indexed by the template argument of RecordBool, which is also stored as the op kind. The order
// here, the numbers 0, 1 and 2 in kCommandMethods and the values of Searchable, Filterable and
// Bordered must agree.
const char* const kBoolNames[] = {"searchable", "filterable", "bordered"};

// One recorder for the three flags: RecordBool<1> stores a Filterable op, and for a wrong argument
// it fails with "Command.filterable expects one boolean".
template <u8 K>
bool component_shell_command_command_RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneBool(args, count)) return build->Fail(base::fmt("Command.%s expects one boolean", kBoolNames[K]));
  return RecordOp<CommandOp>(build, K, &CommandOp::flag, args[0].boolean ? 1 : 0);
}

// Only the type is checked, so an empty placeholder is accepted, while labels, keywords and action
// ids must not be empty.
bool component_shell_command_command_RecordPlaceholder(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::Str("Command.placeholder expects text"));
  return RecordOp<CommandOp>(build, CommandOp::Placeholder, &CommandOp::text, args[0].text);
}

bool RecordMaxHeight(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Written so that NaN fails too.
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber || !(args[0].number > 0) ||
      !(args[0].number <= kF32Max))
    return build->Fail(base::Str("Command.max_height expects positive finite pixels"));
  // The cast comes after the range check. A value such as 1e39 fits the script's number but not an
  // f32, and it has been refused by now.
  return RecordOp<CommandOp>(build, CommandOp::MaxHeight, &CommandOp::max_height, (f32)args[0].number);
}

// Indexed by the op kind minus OnQuery, so the four callback kinds must be consecutive and in this
// order. OnCancel is then OnQuery + 3 and finds "on_cancel".
const char* const kCallbackNames[] = {"on_query", "on_select", "on_confirm", "on_cancel"};

// The callback argument is kept whole in the op and becomes a listener in ApplyOp, when a context
// exists to bind it to.
template <u8 K>
bool component_shell_command_command_RecordCallback(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback)
    return build->Fail(base::fmt("Command.%s expects callback", kCallbackNames[K - CommandOp::OnQuery]));
  return RecordOp<CommandOp>(build, K, &CommandOp::callback, args[0]);
}

// --- Relays ---

ShellRuntime* RuntimeOf(Ctx* ctx) {
  ScriptView* view = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  return view ? view->runtime : nullptr;
}

void RunQuery(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void* event) {
  if (!binding || !ctx) return;
  const auto* e = static_cast<const component::CommandEvent*>(event);
  // The script gets exactly one text argument, as kQuery declares. An event without data is
  // reported as an empty query.
  shell::ComponentDataValue query = shell::ComponentDataValue::String(e ? e->query : base::Str(""));
  binding->callback.InvokeAndReport(RuntimeOf(ctx), "Command.on_query", &query, 1, ctx->window, ctx->app);
}

// Select and confirm send the same two numbers, so one relay serves both and Confirm only picks
// the name used for reporting.
template <int Confirm>
void RunPath(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void* event) {
  if (!binding || !ctx) return;
  const auto* e = static_cast<const component::CommandEvent*>(event);
  // The order is section, then row, matching the signature in kRowCallback: an index with section
  // 1 and row 2 reaches the script as (1, 2). A missing event gives (0, 0).
  shell::ComponentDataValue path[2] = {shell::ComponentDataValue::Number(e ? e->index.section : 0),
                                       shell::ComponentDataValue::Number(e ? e->index.row : 0)};
  binding->callback.InvokeAndReport(RuntimeOf(ctx), Confirm ? "Command.on_confirm" : "Command.on_select", path, 2,
                                    ctx->window, ctx->app);
}

void RunCancel(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void*) {
  if (!binding || !ctx) return;
  // No values are passed, so the script callback receives just its context.
  binding->callback.InvokeAndReport(RuntimeOf(ctx), "Command.on_cancel", nullptr, 0, ctx->window, ctx->app);
}

// --- Materialize ---

// The kit calls an item's content builder without a context of its own, so the item's value
// carries the deferred slot: the palette only hands the value back in its events.
El* BuildItemContent(Ctx* ctx, const component::CommandItem* item) {
  // Reads back the pointer that MaterializeItem stored in value. This holds only because render
  // and value are set together, so an item using this builder must not put anything else in value.
  auto* slot = item ? reinterpret_cast<DeferredSlot*>((uintptr_t)item->value) : nullptr;
  return slot ? BuildDeferredSlot(slot, ctx) : nullptr;
}

// The slot's deferred record, or null when the node has no fill of that name.
DeferredSlot* TakeDeferred(MaterializeRequest* request, const char* slot, const char* label) {
  shell::ComponentElementFactory factory = request->TakeSlotFactory(slot);
  // Named slots are optional. A missing fill returns null without failing the request, and callers
  // simply leave that part out.
  if (!factory.valid) return nullptr;
  return NewDeferredSlot(request, factory, label);
}

El* component_shell_command_command_MaterializeItem(MaterializeRequest* request) {
  const ItemPayload* payload = PayloadAs<ItemPayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("CommandItem incompatible payload"));
    return nullptr;
  }
  base::Arena* frame = request->ctx->arena;
  // The record and its keyword array live in the frame arena. Groups and palettes copy the record
  // by value but go on sharing the array, so the array must live as long as the copies.
  auto* item = base::ArenaNew<component::CommandItem>(frame);
  if (!item) return nullptr;
  item->label = FrameText(request, payload->label);
  item->disabled = request->disabled;
  i32 keywords = 0;
  // The ops are walked twice, first to count the keywords and then to fill an array of exactly
  // that size. Three keyword calls allocate three words, and the second pass fills indexes 0 to 2.
  EachMethod<ItemOp>(request, [&](const ItemOp& op) { keywords += op.kind == ItemOp::Keyword; });
  base::Str* words = keywords > 0 ? ArenaNewArray<base::Str>(frame, keywords) : nullptr;
  if (keywords > 0 && !words) return nullptr;
  base::Str action;
  EachMethod<ItemOp>(request, [&](const ItemOp& op) {
    // Only the text is noted here. The last action call wins, and the lookup happens once after
    // the loop, so an action id that was replaced is never resolved.
    if (op.kind == ItemOp::Action) action = op.text;
    if (op.kind == ItemOp::Checked) item->checkMark = op.checked != 0;
    // keywordCount serves as the write index and ends up as the final count. It must start at zero
    // and see the same ops as the counting pass.
    if (op.kind == ItemOp::Keyword) words[item->keywordCount++] = FrameText(request, op.text);
  });
  item->keywords = words;
  // A null pointer means action was never called, since a recorded id is never empty. An id that
  // cannot be turned into a shell action ends the item here.
  if (action.s && !ScriptActionId(request, action, &item->action)) return nullptr;
  if (!RejectStyle(request, "CommandItem")) return nullptr;
  // The content is not built at this point. The slot is kept so the kit can build the row when it
  // calls render, and as often as it does.
  if (DeferredSlot* content = TakeDeferred(request, "content", "Failed to render CommandItem content")) {
    item->render = BuildItemContent;
    item->value = (u64)(uintptr_t)content;
  }
  // Items accept the named content slot but no typed children, so leftover children are an error
  // and are not silently dropped.
  if (!RefuseTypedChildren(request, "CommandItem")) return nullptr;
  // The tag names the kit type. MaterializeGroup and TakeEntry must ask for the same tag to get
  // the record back.
  return Carrier(request->ctx, &shell::PayloadTagOf<component::CommandItem>::tag, item);
}

El* component_shell_command_command_MaterializeGroup(MaterializeRequest* request) {
  const GroupPayload* payload = PayloadAs<GroupPayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("CommandGroup incompatible payload"));
    return nullptr;
  }
  if (!RejectStyle(request, "CommandGroup")) return nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  base::Arena* frame = request->ctx->arena;
  auto* group = base::ArenaNew<component::CommandGroup>(frame);
  if (!group) return nullptr;
  group->heading = FrameText(request, payload->label);
  // An empty group is valid and carries its heading alone, which also avoids asking the arena for
  // an array of zero items.
  if (count == 0) return Carrier(request->ctx, &shell::PayloadTagOf<component::CommandGroup>::tag, group);
  auto* items = ArenaNewArray<component::CommandItem>(frame, count);
  if (!items) return nullptr;
  for (i32 i = 0; i < count; i++) {
    // Checked before the child is materialized, so a nested group or a separator fails the request
    // without being built.
    if (!RequireChild(request, "CommandGroup", children[i].name, SliceOf(kGroupChildren))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    auto* item = static_cast<component::CommandItem*>(
        TakeCarried(request, el, &shell::PayloadTagOf<component::CommandItem>::tag, "CommandItem"));
    if (!item) return nullptr;
    // Copied by value because the group needs its items side by side in one array, while each
    // child carries a record of its own.
    items[i] = *item;
  }
  // Attached only after every child has succeeded. Any failure above returns early, so no group
  // with half its items reaches the palette.
  group->items = items;
  group->count = count;
  return Carrier(request->ctx, &shell::PayloadTagOf<component::CommandGroup>::tag, group);
}

El* component_shell_command_command_MaterializeSeparator(MaterializeRequest* request) {
  if (request->payload.tag != &shell::PayloadTagOf<Separator>::tag) {
    request->Fail(base::Str("CommandSeparator incompatible payload"));
    return nullptr;
  }
  if (!RejectStyle(request, "CommandSeparator")) return nullptr;
  if (!RefuseTypedChildren(request, "CommandSeparator")) return nullptr;
  // The record holds nothing that is read later. It exists because TakeEntry takes a null carried
  // pointer as a failure, so even a separator has to carry something.
  auto* record = base::ArenaNew<Separator>(request->ctx->arena);
  if (!record) return nullptr;
  return Carrier(request->ctx, &shell::PayloadTagOf<Separator>::tag, record);
}

// Some() gives the actual value of the argument or null. Anything that is not a callback ends up
// with callback id 0.
shell::ComponentCallback CallbackOf(const ComponentArgument& argument) {
  const ComponentArgument* value = argument.Some();
  return shell::ComponentCallback{value && value->kind == shell::ArgumentCallback ? value->callback : 0};
}

// Translates one recorded op into one kit call. It runs once per op in the order the script made
// the calls, so a repeated setting reaches the palette last with its latest value.
void ApplyOp(component::Command* palette, const CommandOp& op, MaterializeRequest* request) {
  Ctx* ctx = request->ctx;
  switch (op.kind) {
    case CommandOp::Searchable:
      palette->Searchable(op.flag != 0);
      return;
    case CommandOp::Filterable:
      palette->Filterable(op.flag != 0);
      return;
    case CommandOp::Bordered:
      palette->Bordered(op.flag != 0);
      return;
    case CommandOp::Placeholder:
      palette->Placeholder(FrameText(request, op.text));
      return;
    case CommandOp::MaxHeight:
      palette->MaxH(op.max_height);
      return;
    case CommandOp::OnQuery:
      // Pairs the relay with the script callback. No extra data goes along, which is why the
      // relays leave their second parameter unnamed.
      palette->OnQuery(shell::ComponentListener(ctx, RunQuery, CallbackOf(op.callback), nullptr, 0));
      return;
    case CommandOp::OnSelect:
      palette->OnSelect(shell::ComponentListener(ctx, RunPath<0>, CallbackOf(op.callback), nullptr, 0));
      return;
    case CommandOp::OnConfirm:
      palette->OnConfirm(shell::ComponentListener(ctx, RunPath<1>, CallbackOf(op.callback), nullptr, 0));
      return;
    case CommandOp::OnCancel:
      palette->OnCancel(shell::ComponentListener(ctx, RunCancel, CallbackOf(op.callback), nullptr, 0));
      return;
    // A kind without a case leaves the palette unchanged, so a new op kind needs its own case here
    // to have any effect.
    default:
      return;
  }
}

// The entry a materialized child carries, by its component name; false after failing the request.
bool TakeEntry(MaterializeRequest* request, El* el, const char* name, component::CommandEntry* out) {
  // The name decides which tag is expected, so a child whose name and carried record disagree is
  // caught by TakeCarried.
  if (std::strcmp(name, "CommandItem") == 0) {
    auto* item = static_cast<component::CommandItem*>(
        TakeCarried(request, el, &shell::PayloadTagOf<component::CommandItem>::tag, "CommandItem"));
    // The output is written only on success, so after a failure the caller's entry keeps its
    // default value.
    if (item) *out = component::CommandEntryOf(*item);
    return item != nullptr;
  }
  if (std::strcmp(name, "CommandGroup") == 0) {
    auto* group = static_cast<component::CommandGroup*>(
        TakeCarried(request, el, &shell::PayloadTagOf<component::CommandGroup>::tag, "CommandGroup"));
    if (group) *out = component::CommandEntryOf(*group);
    return group != nullptr;
  }
  // Reached for the one name left after RequireChild has let the child through. The pointer is
  // only tested, because a separator entry needs no data from its child.
  if (!TakeCarried(request, el, &shell::PayloadTagOf<Separator>::tag, "CommandSeparator")) return false;
  *out = component::CommandSeparatorEntry();
  return true;
}

El* MaterializeCommand(MaterializeRequest* request) {
  const CommandPayload* payload = PayloadAs<CommandPayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("Command incompatible payload"));
    return nullptr;
  }
  // Resolves the stored argument to the wrapper made by NewCommandState. A null result ends the
  // build before a palette is created.
  auto* state = static_cast<EntityState<component::CommandState>*>(request->State(payload->state, "CommandState"));
  if (!state) return nullptr;
  Ctx* ctx = request->ctx;
  // The builder is new on each render, but it works on the retained entity, which is where the
  // query and selection live between renders.
  component::Command* palette = component::Command::New(ctx, request->element_id, state->entity);
  if (!palette) return nullptr;
  // Header and footer are built at once and handed over as elements, unlike an item's content,
  // which stays deferred until the kit asks for it.
  if (DeferredSlot* header = TakeDeferred(request, "header", "Failed to render Command header"))
    palette->Header(BuildDeferredSlot(header, ctx));
  if (DeferredSlot* footer = TakeDeferred(request, "footer", "Failed to render Command footer"))
    palette->Footer(BuildDeferredSlot(footer, ctx));
  // Settings are applied before the children are taken, so a palette whose children fail has
  // already been configured but is never turned into an element.
  EachMethod<CommandOp>(request, [&](const CommandOp& op) { ApplyOp(palette, op, request); });

  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  component::CommandEntry* entries = nullptr;
  // A palette without children is valid: entries stays null and is passed on with a count of 0.
  if (count > 0) {
    entries = ArenaNewArray<component::CommandEntry>(ctx->arena, count);
    if (!entries) return nullptr;
  }
  // Entry i always comes from child i, so items, groups and separators keep the exact order the
  // script gave them.
  for (i32 i = 0; i < count; i++) {
    if (!RequireChild(request, "Command", children[i].name, SliceOf(kCommandChildren))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    // Either step can fail, and both end the whole palette: one bad child is not skipped, since
    // that would shift the entries after it.
    if (!el || !TakeEntry(request, el, children[i].name, &entries[i])) return nullptr;
  }
  palette->Entries(entries, count);
  // IntoEl comes last because it turns the finished builder into the element. The node's style is
  // then applied to that outer element.
  return request->ApplyStyle(palette->IntoEl());
}

// --- Descriptors ---

using namespace catalogue;

// The empty argument list matches NewCommandState, which ignores its arguments and always starts
// with a fresh state.
constexpr StateDescriptor kState{"CommandState",
                                 "CommandState",
                                 {},
                                 "Retained native command query, focus, selection, measurement and scroll state.",
                                 NewCommandState};

constexpr ConstructorDescriptor kItemConstructors[] = {
    {"CommandItem", Str<"label">(), component_shell_command_command_ConstructItem}};
// disabled uses the common recorder and arrives as request->disabled. The other three become
// ItemOps and are read by the loops in MaterializeItem.
constexpr MethodDescriptor kItemMethods[] = {
    {"disabled", S(kDisabledArguments), "Sets common disabled state.", RecordCommonBehavior},
    {"keyword", Str<"keyword">(), "Sets the item search keyword.", RecordKeyword},
    {"checked", Bool<"checked">(), "Sets the item checked state.", component_shell_command_command_RecordChecked},
    {"action", Str<"action">(), "Dispatches the named shell action when selected.",
     component_shell_command_command_RecordAction},
};
constexpr ComponentDescriptor kItem{
    "CommandItem", S(kItemConstructors), S(kItemMethods),
    "Typed native CommandItem data. Action strings map to ShellAction; style and ordinary/typed children are "
    "rejected. Named content(element) is a repeatable lazy row factory.",
    component_shell_command_command_MaterializeItem};

constexpr ConstructorDescriptor kGroupConstructors[] = {
    {"CommandGroup", Str<"label">(), component_shell_command_command_ConstructGroup}};
// A group has no methods, so a script cannot disable a whole group and has to disable its items
// one by one.
constexpr ComponentDescriptor kGroup{"CommandGroup",
                                     S(kGroupConstructors),
                                     {},
                                     "Typed native CommandGroup data accepting only CommandItem children; style is "
                                     "rejected.",
                                     component_shell_command_command_MaterializeGroup};

constexpr ConstructorDescriptor kSeparatorConstructors[] = {
    {"CommandSeparator", {}, component_shell_command_command_ConstructSeparator}};
constexpr ComponentDescriptor kSeparator{"CommandSeparator",
                                         S(kSeparatorConstructors),
                                         {},
                                         "Typed Command separator data; style and children are rejected.",
                                         component_shell_command_command_MaterializeSeparator};

constexpr char kBehaviorDoc[] = "Sets native Command behavior.";
constexpr char kCallbackDoc[] = "Runs after the native Command state releases its update lease.";
constexpr ArgumentDescriptor kQuery[] = {{"callback", Callback("(query: string, cx: Context) => void")}};
// Shared by on_select and on_confirm. RunPath builds its two numbers in this order, so the
// signature and the relay must change together.
constexpr ArgumentDescriptor kRowCallback[] = {
    {"callback", Callback("(section: number, row: number, cx: Context) => void")}};
constexpr ConstructorDescriptor kCommandConstructors[] = {{"Command", StateArg<"CommandState">(), ConstructCommand}};
// The template arguments tie each script name to its op kind. Swapping two of them would record
// the wrong setting without any compile error, because all instances share one function type.
constexpr MethodDescriptor kCommandMethods[] = {
    {"searchable", Bool<"searchable">(), kBehaviorDoc, component_shell_command_command_RecordBool<0>},
    {"filterable", Bool<"filterable">(), kBehaviorDoc, component_shell_command_command_RecordBool<1>},
    {"bordered", Bool<"bordered">(), kBehaviorDoc, component_shell_command_command_RecordBool<2>},
    {"placeholder", Str<"placeholder">(), "Sets the command search placeholder.",
     component_shell_command_command_RecordPlaceholder},
    {"max_height", Num<"pixels">(), "Sets the command results maximum height.", RecordMaxHeight},
    {"on_query", S(kQuery), kCallbackDoc, component_shell_command_command_RecordCallback<CommandOp::OnQuery>},
    {"on_select", S(kRowCallback), kCallbackDoc, component_shell_command_command_RecordCallback<CommandOp::OnSelect>},
    {"on_confirm", S(kRowCallback), kCallbackDoc, component_shell_command_command_RecordCallback<CommandOp::OnConfirm>},
    {"on_cancel", S(kCxCallbackArguments), kCallbackDoc,
     component_shell_command_command_RecordCallback<CommandOp::OnCancel>},
};
constexpr ComponentDescriptor kCommand{
    "Command", S(kCommandConstructors), S(kCommandMethods),
    "Styled retained native Command palette consuming CommandItem, CommandGroup and CommandSeparator in exact "
    "order. Named header/footer elements are repeatable lazy factories; native empty content remains unavailable "
    "because the shell has no common empty(element) named-slot route.",
    MaterializeCommand};

// The component names registered here must stay equal to the names in kCommandChildren,
// kGroupChildren and TakeEntry, which compare them as text.
constexpr Item kItems[] = {St(kState), C(kItem), C(kGroup), C(kSeparator), C(kCommand)};

}  // namespace

}  // namespace vorn::component_shell::command::command

namespace vorn::component_shell {

bool RegisterCommandCommand(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(command::command::kItems));
}

bool RegisterCommand(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  // Registration stops at the first failure: if the palette's items are refused, the native menu
  // is not registered and error keeps describing the palette's problem.
  return RegisterCommandCommand(registry, error) && RegisterCommandNativeMenu(registry, error);
}

}  // namespace vorn::component_shell
