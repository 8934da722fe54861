// The native menu family: NativeMenuItem and NativeMenuSeparator (carriers of menu entries) and
// NativeMenuTrigger, a kit button whose click runs a window effect that builds the operating-system
// menu from the entries and shows it at the click; a chosen item dispatches its shell action.
//
//   item / separator ── Carrier(Entry) ── trigger ── MenuRequest (frame) ── Button ── RunClick
//     RunClick ── copy into the click's scratch arena ── ComponentWindowEffects::Event ── RunEvent
//       ── ComponentEventEffects::RunOnce("native-menu:<id>") ── ShowMenu ── probe │ NativeMenu::Show
//
// The platform menu runs a nested loop, and a frame drawn inside it rewinds the frame arena the
// trigger's records live in: the click copies what the show reads into its own scratch arena, and
// the running mark of a trigger lives in a window-keyed host, so nothing the show touches is
// rewound under it.

#include <cstring>

#include "component_shell/command/command.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/keyed_state.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/component/button.h"
#include "vorn/component/native_menu.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_action.h"

namespace vorn::component_shell::command::native_menu {

namespace {

using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

const char* const kTriggerChildren[] = {"NativeMenuItem", "NativeMenuSeparator"};

// One menu row carried from an item or a separator to its trigger.
struct Entry {
  u8 kind = 0;  // 0 item, 1 separator
  base::Str label, action;
  u8 disabled = 0;
  u8 checked = 0;
};

// The trigger's running mark, kept per window and trigger id across frames, and a refusal that
// waits for a posted task: a click refused because the window is rendering cannot call script.
struct RunningHost {
  u8 running = 0;
  EntityId view = kNoEntity;
  shell::ComponentCallback reporter;
  base::Vec<char> report;

  static void OnReport(RunningHost* host, Ctx* ctx, const void*);
};

void RunningHost::OnReport(RunningHost* host, Ctx* ctx, const void*) {
  if (!host || !ctx || host->report.len == 0) return;
  ScriptView* view = ScriptView::Of(ctx->app, host->view);
  base::Arena* scratch = base::ArenaNew();
  base::Str text = base::StrDup(scratch, base::Str(host->report.els, host->report.len));
  host->report.Clear();
  shell::ComponentDataValue message = shell::ComponentDataValue::String(text);
  base::Str failure;
  if (view && view->runtime &&
      !host->reporter.InvokeWith(view->runtime, &message, 1, ctx->window, ctx->app, nullptr, &failure, scratch))
    base::log(base::fmt("component window effect error reporter failed: %s\n", failure));
  base::ArenaDelete(scratch);
}

// What one trigger's render hands to its click (frame arena), and what the click copies into its
// scratch arena for the show.
struct MenuRequest {
  shell::ComponentWindowEffects effects;
  Entry* entries = nullptr;
  i32 count = 0;
  base::Str name;  // "native-menu:<id>"
  Ctx* ctx = nullptr;
  f32 x = 0, y = 0;
  EntityId running_host = kNoEntity;
};

catalogue::Probe<NativeMenuShowProbe> gShowProbe;

bool Filled(const ComponentArgument& argument) { return CarouselNonemptyId(argument); }

// --- Constructors and methods ---

bool component_shell_command_native_menu_ConstructItem(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || !Filled(args[0]) || !Filled(args[1]))
    return build->Fail(base::Str("NativeMenuItem expects non-empty label and action id"));
  Item* item = build->New<Item>();
  if (!item) return build->Fail(base::Str("out of memory"));
  item->label = args[0].text;
  item->action = args[1].text;
  return true;
}

bool component_shell_command_native_menu_ConstructSeparator(PayloadBuild* build, const ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<Separator>::tag;
  return true;
}

bool ConstructTrigger(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || !Filled(args[0]) || !Filled(args[1]))
    return build->Fail(base::Str("NativeMenuTrigger expects non-empty id and label"));
  Trigger* trigger = build->New<Trigger>();
  if (!trigger) return build->Fail(base::Str("out of memory"));
  trigger->id = args[0].text;
  trigger->label = args[1].text;
  return true;
}

bool component_shell_command_native_menu_RecordChecked(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::Str("NativeMenuItem.checked expects boolean"));
  return RecordOp<ItemOp>(build, ItemOp::Checked, &ItemOp::checked, args[0].boolean ? 1 : 0);
}

bool component_shell_command_native_menu_RecordAction(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || !Filled(args[0]))
    return build->Fail(base::Str("NativeMenuItem.action expects non-empty action id"));
  return RecordOp<ItemOp>(build, ItemOp::Action, &ItemOp::action, args[0].text);
}

bool RecordErrorCallback(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback)
    return build->Fail(base::Str("NativeMenuTrigger.on_effect_error expects callback"));
  ErrorCallback* op = build->New<ErrorCallback>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->callback = args[0];
  return true;
}

// --- Materialize ---

El* component_shell_command_native_menu_MaterializeItem(MaterializeRequest* request) {
  const Item* item = PayloadAs<Item>(&request->payload);
  if (!item) {
    request->Fail(base::Str("NativeMenuItem incompatible payload"));
    return nullptr;
  }
  auto* entry = base::ArenaNew<Entry>(request->ctx->arena);
  if (!entry) return nullptr;
  entry->label = FrameText(request, item->label);
  base::Str action = item->action;
  entry->disabled = request->disabled ? 1 : 0;
  EachMethod<ItemOp>(request, [&](const ItemOp& op) {
    if (op.kind == ItemOp::Action) action = op.action;
    if (op.kind == ItemOp::Checked) entry->checked = op.checked;
  });
  entry->action = FrameText(request, action);
  if (!ScriptActionId(request, action)) return nullptr;
  if (entry->disabled && entry->checked && !request->failure) {
    request->Fail(base::Str(
        "NativeMenuItem cannot be both disabled and checked because the native API has no combined constructor"));
    return nullptr;
  }
  if (!RejectStyle(request, "NativeMenuItem")) return nullptr;
  if (!RefuseTypedChildren(request, "NativeMenuItem")) return nullptr;
  return Carrier(request->ctx, &shell::PayloadTagOf<Entry>::tag, entry);
}

El* component_shell_command_native_menu_MaterializeSeparator(MaterializeRequest* request) {
  if (!RejectStyle(request, "NativeMenuSeparator")) return nullptr;
  if (!RefuseTypedChildren(request, "NativeMenuSeparator")) return nullptr;
  auto* entry = base::ArenaNew<Entry>(request->ctx->arena);
  if (!entry) return nullptr;
  entry->kind = 1;
  return Carrier(request->ctx, &shell::PayloadTagOf<Entry>::tag, entry);
}

void component_shell_command_native_menu_RunClick(const shell::ComponentEventBinding* binding, void*, Ctx* ctx,
                                                  const void* event);

El* MaterializeTrigger(MaterializeRequest* request) {
  const Trigger* trigger = PayloadAs<Trigger>(&request->payload);
  if (!trigger) {
    request->Fail(base::Str("NativeMenuTrigger incompatible payload"));
    return nullptr;
  }
  const ErrorCallback* reporter = nullptr;
  EachMethod<ErrorCallback>(request, [&](const ErrorCallback& op) { reporter = &op; });
  if (!reporter) {
    request->Fail(base::Str("NativeMenuTrigger requires on_effect_error(callback)"));
    return nullptr;
  }
  Ctx* ctx = request->ctx;
  auto* menu = base::ArenaNew<MenuRequest>(ctx->arena);
  if (!menu) return nullptr;
  const ComponentArgument* callback = reporter->callback.Some();
  shell::ComponentCallback error_callback{callback && callback->kind == shell::ArgumentCallback ? callback->callback
                                                                                                : 0};
  menu->effects = error_callback.WindowEffects(request->runtime, ctx->arena);

  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  if (count > 0) {
    menu->entries = ArenaNewArray<Entry>(ctx->arena, count);
    if (!menu->entries) return nullptr;
  }
  for (i32 i = 0; i < count; i++) {
    if (!RequireChild(request, "NativeMenuTrigger", children[i].name, SliceOf(kTriggerChildren))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    auto* entry = static_cast<Entry*>(TakeCarried(request, el, &shell::PayloadTagOf<Entry>::tag, "NativeMenu entry"));
    if (!entry) return nullptr;
    menu->entries[i] = *entry;
  }
  menu->count = count;
  menu->name = base::StrDup(ctx->arena, base::fmt("native-menu:%s", trigger->id));
  menu->running_host = UseKeyedState<RunningHost>(ctx, menu->name, base::Str("shell-native-menu")).id;

  component::Button* button = component::Button::New(ctx, FrameText(request, trigger->id));
  if (!button) return nullptr;
  button->Label(FrameText(request, trigger->label))->Disabled(request->disabled);
  button->OnClick(shell::ComponentListener(ctx, component_shell_command_native_menu_RunClick, error_callback, menu, 0));
  return request->ApplyStyle(button->IntoEl());
}

// --- The click and the show ---

bool ShowMenu(void* data, Window*, App*, base::Str* error, base::Arena* arena) {
  auto* request = static_cast<MenuRequest*>(data);
  // The menu lives in the scratch arena with the request: a frame drawn while the platform menu
  // is open rewinds the frame arena.
  Ctx scratch_ctx = *request->ctx;
  scratch_ctx.arena = arena;
  component::NativeMenu* menu = component::NativeMenu::New(&scratch_ctx);
  if (!menu) return true;
  for (i32 i = 0; i < request->count; i++) {
    const Entry& entry = request->entries[i];
    if (entry.kind == 1) {
      menu->Separator();
      continue;
    }
    component::NativeMenuItem* item = component::PushItem(menu);
    if (!item) continue;
    item->label = entry.label;
    item->value = (i64)shell::ShellActionOf(entry.action);
    item->checked = entry.checked;
    item->disabled = entry.disabled;
  }
  // The menu passes the chosen item's value, its action id, as the listener's argument.
  menu->OnSelect(
      Listener{reinterpret_cast<u64>(&ScriptView::OnDispatchAction) & kListenerFnMask, request->ctx->self, 0});
  bool shown = false;
  if (ProbeNativeMenuShow(menu, error, arena, &shown)) return shown;
  // Without a platform menu (a headless window) the window draws its own copy of the menu. An
  // empty menu shows nothing either way, which is no failure of the effect.
  if (PlatHasMenu()) menu->Show(request->x, request->y);
  else component::NativeMenuShowFallback(request->ctx, menu, request->x, request->y);
  return true;
}

bool component_shell_command_native_menu_RunEvent(shell::ComponentEventEffects* effects, void* payload,
                                                  base::Str* error) {
  auto* request = static_cast<MenuRequest*>(payload);
  bool ran = false;
  const char* name = base::StrDup(effects->arena, request->name).s;
  return effects->RunOnce(name, ShowMenu, request, &ran, error);
}

// A copy of the request and of its entries' texts in the scratch arena.
MenuRequest* CopyRequest(const MenuRequest* from, base::Arena* arena) {
  auto* to = base::ArenaNew<MenuRequest>(arena);
  if (!to) return nullptr;
  *to = *from;
  to->name = base::StrDup(arena, from->name);
  to->entries = ArenaNewArray<Entry>(arena, from->count);
  if (from->count > 0 && !to->entries) return nullptr;
  for (i32 i = 0; i < from->count; i++) {
    to->entries[i] = from->entries[i];
    to->entries[i].label = base::StrDup(arena, from->entries[i].label);
    to->entries[i].action = base::StrDup(arena, from->entries[i].action);
  }
  return to;
}

void component_shell_command_native_menu_RunClick(const shell::ComponentEventBinding* binding, void*, Ctx* ctx,
                                                  const void* event) {
  auto* from = binding ? static_cast<MenuRequest*>(binding->data) : nullptr;
  if (!from || !ctx) return;
  const auto* click = static_cast<const ClickEvent*>(event);
  from->ctx = ctx;
  from->x = click ? click->x : 0;
  from->y = click ? click->y : 0;
  base::Arena* scratch = base::ArenaNew();
  if (!scratch) return;
  MenuRequest* request = CopyRequest(from, scratch);
  RunningHost* host =
      ctx->app ? EntityGet(ctx->app, Entity<RunningHost>{request ? request->running_host : kNoEntity}) : nullptr;
  if (request) {
    // The running mark outlives the frame; without its host the copy's own byte stands in.
    request->effects.running = host ? &host->running : base::ArenaNew<u8>(scratch);
    const bool script_may_run = !shell::ScopeHasCurrent() || shell::ScopeCurrentPhase() == ScopePhaseEvent ||
                                shell::ScopeCurrentPhase() == ScopePhaseTask;
    base::Str error;
    bool ok = request->effects.Event(ctx->window, ctx->app, component_shell_command_native_menu_RunEvent, request,
                                     &error, scratch);
    // A refusal the effects could not report while the window renders reaches on_effect_error
    // from a posted task instead of being lost.
    if (!ok && !script_may_run && host && error.len > 0) {
      host->report.Clear();
      for (i32 i = 0; i < error.len; i++) host->report.Append(error.s[i]);
      host->view = ctx->self;
      host->reporter = request->effects.reporter;
      WindowPost(ctx->window, Listen(Entity<RunningHost>{request->running_host}, &RunningHost::OnReport), nullptr);
    }
  }
  base::ArenaDelete(scratch);
}

// --- Descriptors ---

using namespace catalogue;

constexpr ArgumentDescriptor kLabelAction[] = {{"label", kString}, {"action", kString}};
constexpr ConstructorDescriptor kItemConstructors[] = {
    {"NativeMenuItem", S(kLabelAction), component_shell_command_native_menu_ConstructItem}};
constexpr MethodDescriptor kItemMethods[] = {
    {"disabled", S(kDisabledArguments), "Disables the native menu item.", RecordCommonBehavior},
    {"checked", Bool<"checked">(), "Sets the native menu item checked state.",
     component_shell_command_native_menu_RecordChecked},
    {"action", Str<"action">(), "Dispatches the named shell action.", component_shell_command_native_menu_RecordAction},
};
constexpr ComponentDescriptor kItem{
    "NativeMenuItem", S(kItemConstructors), S(kItemMethods),
    "Typed native-menu item data with last-call-wins checked/action; disabled+checked is rejected because the "
    "native API cannot express it. ShellAction dispatches selection.",
    component_shell_command_native_menu_MaterializeItem};

constexpr ConstructorDescriptor kSeparatorConstructors[] = {
    {"NativeMenuSeparator", {}, component_shell_command_native_menu_ConstructSeparator}};
constexpr ComponentDescriptor kSeparatorDescriptor{"NativeMenuSeparator",
                                                   S(kSeparatorConstructors),
                                                   {},
                                                   "Typed native-menu separator data.",
                                                   component_shell_command_native_menu_MaterializeSeparator};

constexpr ArgumentDescriptor kEffectError[] = {{"callback", Callback("(message: string, cx: Context) => void")}};
constexpr ConstructorDescriptor kTriggerConstructors[] = {
    {"NativeMenuTrigger", S(kIdLabelArguments), ConstructTrigger}};
constexpr MethodDescriptor kTriggerMethods[] = {
    {"disabled", S(kDisabledArguments), "Disables the native menu trigger.", RecordCommonBehavior},
    {"on_effect_error", S(kEffectError), "Reports asynchronous native menu failures.", RecordErrorCallback},
};
constexpr ComponentDescriptor kTrigger{
    "NativeMenuTrigger", S(kTriggerConstructors), S(kTriggerMethods),
    "A real Button trigger that shows an OS NativeMenu (or fallback) in a keyed event effect. Last on_effect_error "
    "wins; typed item selection dispatches ShellAction.",
    MaterializeTrigger};

constexpr catalogue::Item kItems[] = {C(kItem), C(kSeparatorDescriptor), C(kTrigger)};

}  // namespace

}  // namespace vorn::component_shell::command::native_menu

namespace vorn::component_shell {

bool RegisterCommandNativeMenu(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(command::native_menu::kItems));
}

void SetNativeMenuShowProbe(NativeMenuShowProbe probe) { command::native_menu::gShowProbe.Set(probe); }

bool ProbeNativeMenuShow(const component::NativeMenu* menu, base::Str* error, base::Arena* arena, bool* result) {
  if (!command::native_menu::gShowProbe.fn) return false;
  bool shown = command::native_menu::gShowProbe.fn(menu, error, arena);
  if (result) *result = shown;
  return true;
}

}  // namespace vorn::component_shell
