// The window effects family's descriptors and its test probe. The family's construct and record
// functions are not built yet: they refuse, and with no materialize function a node draws as an
// unknown component.

#include "component_shell/window_effects/window_effects.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::window_effects {

namespace {

using namespace catalogue;

constexpr char kEffectDescription[] =
    "A real button-triggered native window effect; on_effect_error receives asynchronous effect failures.";
constexpr ArgumentDescriptor kEffectArguments[] = {
    {"id", kString}, {"label", kString}, {"on_effect_error", Callback("(message: string, cx: Context) => void")}};

constexpr auto kDialogRefusal = Unavailable<"Dialog">;
constexpr ConstructorDescriptor kDialogConstructors[] = {{"Dialog", S(kEffectArguments), kDialogRefusal}};
constexpr MethodDescriptor kDialogMethods[] = {
    {"title", Str<"text">(), kTitleDoc, kDialogRefusal},
    {"on_ok", S(kCxCallbackArguments), kOnOkDoc, kDialogRefusal},
    {"on_cancel", S(kCxCallbackArguments), kOnCancelDoc, kDialogRefusal},
    {"on_close", S(kCxCallbackArguments), kOnCloseDoc, kDialogRefusal},
};
constexpr ComponentDescriptor kDialog{"Dialog", S(kDialogConstructors), S(kDialogMethods), kEffectDescription};

constexpr auto kAlertDialogRefusal = Unavailable<"AlertDialog">;
constexpr ConstructorDescriptor kAlertDialogConstructors[] = {
    {"AlertDialog", S(kEffectArguments), kAlertDialogRefusal}};
constexpr MethodDescriptor kAlertDialogMethods[] = {
    {"title", Str<"text">(), kTitleDoc, kAlertDialogRefusal},
    {"description", Str<"text">(), kDescriptionDoc, kAlertDialogRefusal},
    {"show_cancel", Bool<"value">(), "Controls whether a cancel button is shown.", kAlertDialogRefusal},
    {"on_ok", S(kCxCallbackArguments), kOnOkDoc, kAlertDialogRefusal},
    {"on_cancel", S(kCxCallbackArguments), kOnCancelDoc, kAlertDialogRefusal},
    {"on_close", S(kCxCallbackArguments), kOnCloseDoc, kAlertDialogRefusal},
};
constexpr ComponentDescriptor kAlertDialog{"AlertDialog", S(kAlertDialogConstructors), S(kAlertDialogMethods),
                                           kEffectDescription};

constexpr auto kSheetRefusal = Unavailable<"Sheet">;
constexpr const char* kPlacements[] = {"top", "right", "bottom", "left"};
constexpr ArgumentDescriptor kPlacement[] = {{"placement", Literal(kPlacements)}};
constexpr ConstructorDescriptor kSheetConstructors[] = {{"Sheet", S(kEffectArguments), kSheetRefusal}};
constexpr MethodDescriptor kSheetMethods[] = {
    {"title", Str<"text">(), kTitleDoc, kSheetRefusal},
    {"placement", S(kPlacement), "Sets the window edge the sheet slides in from.", kSheetRefusal},
    {"on_close", S(kCxCallbackArguments), kOnCloseDoc, kSheetRefusal},
};
constexpr ComponentDescriptor kSheet{"Sheet", S(kSheetConstructors), S(kSheetMethods), kEffectDescription};

constexpr auto kNotificationRefusal = Unavailable<"Notification">;
constexpr const char* kTypes[] = {"info", "success", "warning", "error"};
constexpr ArgumentDescriptor kType[] = {{"type", Literal(kTypes)}};
constexpr ConstructorDescriptor kNotificationConstructors[] = {
    {"Notification", S(kEffectArguments), kNotificationRefusal}};
constexpr MethodDescriptor kNotificationMethods[] = {
    {"title", Str<"text">(), kTitleDoc, kNotificationRefusal},
    {"message", Str<"text">(), "Sets the notification's message text.", kNotificationRefusal},
    {"type", S(kType), "Sets the notification's semantic level.", kNotificationRefusal},
    {"on_click", S(kCxCallbackArguments), "Invokes the callback when the notification is clicked.",
     kNotificationRefusal},
    {"on_close", S(kCxCallbackArguments), kOnCloseDoc, kNotificationRefusal},
    {"autohide", Bool<"value">(), "Controls whether the notification closes by itself.", kNotificationRefusal},
};
constexpr ComponentDescriptor kNotification{"Notification", S(kNotificationConstructors), S(kNotificationMethods),
                                            kEffectDescription};

constexpr Item kItems[] = {C(kDialog), C(kAlertDialog), C(kSheet), C(kNotification)};

Probe<WindowEffectsReporterFailureProbe> gProbe;

}  // namespace

}  // namespace vorn::component_shell::window_effects

namespace vorn::component_shell {

bool RegisterWindowEffects(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(window_effects::kItems));
}

void SetWindowEffectsReporterFailureProbe(WindowEffectsReporterFailureProbe probe) {
  window_effects::gProbe.Set(probe);
}
void ReportWindowEffectsReporterFailure(base::Str message) { window_effects::gProbe.Report(message); }

}  // namespace vorn::component_shell
