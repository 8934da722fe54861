// The command family's descriptors and its test probe. The family's state, construct and record
// functions are not built yet: they refuse, and with no materialize function a node draws as an
// unknown component.

#include "component_shell/command/command.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::command {

namespace {

using namespace catalogue;

constexpr StateDescriptor kState{"CommandState",
                                 "CommandState",
                                 {},
                                 "Retained native command query, focus, selection, measurement and scroll state.",
                                 UnavailableState<"CommandState">};

constexpr auto kItemRefusal = Unavailable<"CommandItem">;
constexpr ConstructorDescriptor kItemConstructors[] = {{"CommandItem", Str<"label">(), kItemRefusal}};
constexpr MethodDescriptor kItemMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"keyword", Str<"keyword">(), "Adds a further word the search matches.", kItemRefusal},
    {"checked", Bool<"checked">(), "Controls the check mark beside the item.", kItemRefusal},
    {"action", Str<"action">(), "Sets the shell action the item dispatches when chosen.", kItemRefusal},
};
constexpr ComponentDescriptor kItem{
    "CommandItem", S(kItemConstructors), S(kItemMethods),
    "Typed native CommandItem data. Action strings map to ShellAction; style and ordinary/typed children are "
    "rejected. Named content(element) is a repeatable lazy row factory."};

constexpr ConstructorDescriptor kGroupConstructors[] = {{"CommandGroup", Str<"label">(), Unavailable<"CommandGroup">}};
constexpr ComponentDescriptor kGroup{"CommandGroup",
                                     S(kGroupConstructors),
                                     {},
                                     "Typed native CommandGroup data accepting only CommandItem children; style is "
                                     "rejected."};

constexpr ConstructorDescriptor kSeparatorConstructors[] = {{"CommandSeparator", {}, Unavailable<"CommandSeparator">}};
constexpr ComponentDescriptor kSeparator{"CommandSeparator",
                                         S(kSeparatorConstructors),
                                         {},
                                         "Typed Command separator data; style and children are rejected."};

constexpr auto kCommandRefusal = Unavailable<"Command">;
constexpr ArgumentDescriptor kQuery[] = {{"callback", Callback("(query: string, cx: Context) => void")}};
constexpr ArgumentDescriptor kRowCallback[] = {
    {"callback", Callback("(section: number, row: number, cx: Context) => void")}};
constexpr ConstructorDescriptor kCommandConstructors[] = {{"Command", StateArg<"CommandState">(), kCommandRefusal}};
constexpr MethodDescriptor kCommandMethods[] = {
    {"searchable", Bool<"searchable">(), "Controls whether the palette shows its search field.", kCommandRefusal},
    {"filterable", Bool<"filterable">(), "Controls whether the query filters the items.", kCommandRefusal},
    {"bordered", Bool<"bordered">(), "Controls the palette border.", kCommandRefusal},
    {"placeholder", Str<"placeholder">(), kPlaceholderDoc, kCommandRefusal},
    {"max_height", Num<"pixels">(), "Sets the largest height of the item list in pixels.", kCommandRefusal},
    {"on_query", S(kQuery), "Reports the query after each change.", kCommandRefusal},
    {"on_select", S(kRowCallback), "Reports the section and row the user moves to.", kCommandRefusal},
    {"on_confirm", S(kRowCallback), "Reports the section and row the user confirms.", kCommandRefusal},
    {"on_cancel", S(kCxCallbackArguments), "Invokes the callback when the user dismisses the palette.",
     kCommandRefusal},
};
constexpr ComponentDescriptor kCommand{
    "Command", S(kCommandConstructors), S(kCommandMethods),
    "Styled retained native Command palette consuming CommandItem, CommandGroup and CommandSeparator in exact "
    "order. Named header/footer elements are repeatable lazy factories; native empty content remains unavailable "
    "because the shell has no common empty(element) named-slot route."};

constexpr auto kNativeItemRefusal = Unavailable<"NativeMenuItem">;
constexpr ArgumentDescriptor kLabelAction[] = {{"label", kString}, {"action", kString}};
constexpr ConstructorDescriptor kNativeItemConstructors[] = {{"NativeMenuItem", S(kLabelAction), kNativeItemRefusal}};
constexpr MethodDescriptor kNativeItemMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"checked", Bool<"checked">(), "Controls the check mark beside the item.", kNativeItemRefusal},
    {"action", Str<"action">(), "Sets the shell action the item dispatches when chosen.", kNativeItemRefusal},
};
constexpr ComponentDescriptor kNativeItem{
    "NativeMenuItem", S(kNativeItemConstructors), S(kNativeItemMethods),
    "Typed native-menu item data with last-call-wins checked/action; disabled+checked is rejected because the "
    "native API cannot express it. ShellAction dispatches selection."};

constexpr ConstructorDescriptor kNativeSeparatorConstructors[] = {
    {"NativeMenuSeparator", {}, Unavailable<"NativeMenuSeparator">}};
constexpr ComponentDescriptor kNativeSeparator{
    "NativeMenuSeparator", S(kNativeSeparatorConstructors), {}, "Typed native-menu separator data."};

constexpr auto kTriggerRefusal = Unavailable<"NativeMenuTrigger">;
constexpr ArgumentDescriptor kEffectError[] = {{"callback", Callback("(message: string, cx: Context) => void")}};
constexpr ConstructorDescriptor kTriggerConstructors[] = {{"NativeMenuTrigger", S(kIdLabelArguments), kTriggerRefusal}};
constexpr MethodDescriptor kTriggerMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"on_effect_error", S(kEffectError), "Receives the message of a menu that could not be shown.", kTriggerRefusal},
};
constexpr ComponentDescriptor kTrigger{
    "NativeMenuTrigger", S(kTriggerConstructors), S(kTriggerMethods),
    "A real Button trigger that shows an OS NativeMenu (or fallback) in a keyed event effect. Last on_effect_error "
    "wins; typed item selection dispatches ShellAction."};

constexpr Item kItems[] = {St(kState),  C(kItem),       C(kGroup),           C(kSeparator),
                           C(kCommand), C(kNativeItem), C(kNativeSeparator), C(kTrigger)};

Probe<NativeMenuShowProbe> gProbe;

}  // namespace

}  // namespace vorn::component_shell::command

namespace vorn::component_shell {

bool RegisterCommandCommand(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(command::kItems), 0, 5));
}

bool RegisterCommandNativeMenu(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(command::kItems), 5, 3));
}

bool RegisterCommand(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterCommandCommand(registry, error) && RegisterCommandNativeMenu(registry, error);
}

void SetNativeMenuShowProbe(NativeMenuShowProbe probe) { command::gProbe.Set(probe); }

bool ProbeNativeMenuShow(const component::NativeMenu* menu, base::Str* error, base::Arena* arena, bool* result) {
  if (!command::gProbe.fn) return false;
  bool shown = command::gProbe.fn(menu, error, arena);
  if (result) *result = shown;
  return true;
}

}  // namespace vorn::component_shell
