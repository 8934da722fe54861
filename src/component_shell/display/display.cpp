// The display family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/display/display.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::display {

namespace {

using namespace catalogue;

constexpr auto kAlertRefusal = Unavailable<"Alert">;
constexpr ArgumentDescriptor kIdMessage[] = {{"id", kString}, {"message", kString}};
constexpr ConstructorDescriptor kAlertConstructors[] = {{"Alert", S(kIdMessage), kAlertRefusal},
                                                        {"InfoAlert", S(kIdMessage), kAlertRefusal},
                                                        {"SuccessAlert", S(kIdMessage), kAlertRefusal},
                                                        {"WarningAlert", S(kIdMessage), kAlertRefusal},
                                                        {"ErrorAlert", S(kIdMessage), kAlertRefusal}};
constexpr MethodDescriptor kAlertMethods[] = {
    {"title", Str<"title">(), kTitleDoc, kAlertRefusal},
    {"banner", {}, "Shows the alert as a full-width banner.", kAlertRefusal},
    {"visible", Bool<"visible">(), "Controls whether the alert is shown.", kAlertRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kAlertRefusal},
};
constexpr ComponentDescriptor kAlert{
    "Alert", S(kAlertConstructors), S(kAlertMethods),
    "A message banner with semantic default, info, success, warning, and error constructors."};

constexpr ArgumentDescriptor kLabels[] = {{"labels", kStringArray}};
constexpr ConstructorDescriptor kBreadcrumbConstructors[] = {{"Breadcrumb", S(kLabels), Unavailable<"Breadcrumb">}};
constexpr ComponentDescriptor kBreadcrumb{
    "Breadcrumb", S(kBreadcrumbConstructors), {}, "A navigation trail built from an ordered array of labels."};

constexpr auto kClipboardRefusal = Unavailable<"Clipboard">;
constexpr ConstructorDescriptor kClipboardConstructors[] = {{"Clipboard", S(kIdArguments), kClipboardRefusal}};
constexpr MethodDescriptor kClipboardMethods[] = {
    {"value", Str<"value">(), "Sets the text the button copies.", kClipboardRefusal},
    {"tooltip", Str<"tooltip">(), kTooltipDoc, kClipboardRefusal},
};
constexpr ComponentDescriptor kClipboard{"Clipboard", S(kClipboardConstructors), S(kClipboardMethods),
                                         "A button that copies a configured string to the system clipboard."};

constexpr auto kGroupBoxRefusal = Unavailable<"GroupBox">;
constexpr const char* kGroupBoxVariants[] = {"normal", "fill", "outline"};
constexpr ArgumentDescriptor kGroupBoxVariant[] = {{"variant", Literal(kGroupBoxVariants)}};
constexpr ConstructorDescriptor kGroupBoxConstructors[] = {{"GroupBox", {}, kGroupBoxRefusal}};
constexpr MethodDescriptor kGroupBoxMethods[] = {
    {"title", Str<"title">(), kTitleDoc, kGroupBoxRefusal},
    {"variant", S(kGroupBoxVariant), "Selects the plain, filled or outlined frame.", kGroupBoxRefusal},
};
constexpr ComponentDescriptor kGroupBox{"GroupBox", S(kGroupBoxConstructors), S(kGroupBoxMethods),
                                        "A titled container for grouping related content."};

constexpr auto kRatingRefusal = Unavailable<"Rating">;
constexpr ArgumentDescriptor kRatingChange[] = {{"on_change", Callback("(value: number, cx: Context) => void")}};
constexpr ConstructorDescriptor kRatingConstructors[] = {{"Rating", S(kIdArguments), kRatingRefusal}};
constexpr MethodDescriptor kRatingMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"value", Num<"value">(), "Sets the number of filled stars.", kRatingRefusal},
    {"max", Num<"max">(), "Sets the number of stars.", kRatingRefusal},
    {"on_change", S(kRatingChange), "Reports the value the user picks.", kRatingRefusal},
    {"color", Str<"color">(), kColorDoc, kRatingRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kRatingRefusal},
};
constexpr ComponentDescriptor kRating{"Rating", S(kRatingConstructors), S(kRatingMethods),
                                      "An interactive star rating with configurable value and maximum."};

constexpr auto kStatusBarRefusal = Unavailable<"StatusBar">;
constexpr ConstructorDescriptor kStatusBarConstructors[] = {{"StatusBar", {}, kStatusBarRefusal}};
constexpr MethodDescriptor kStatusBarMethods[] = {
    {"left_content", Elem<"element">(), "Pins the element to the leading edge.", kStatusBarRefusal},
    {"right_content", Elem<"element">(), "Pins the element to the trailing edge.", kStatusBarRefusal},
};
constexpr ComponentDescriptor kStatusBar{
    "StatusBar", S(kStatusBarConstructors), S(kStatusBarMethods),
    "A three-region status bar; ordinary children fill the center and named left/right slots pin content to each "
    "edge."};

constexpr auto kTitleBarRefusal = Unavailable<"TitleBar">;
constexpr ConstructorDescriptor kTitleBarConstructors[] = {{"TitleBar", {}, kTitleBarRefusal}};
constexpr MethodDescriptor kTitleBarMethods[] = {
    {"on_close_window", S(kCxCallbackArguments),
     "Runs the callback instead of closing the window when the title bar's own close button is clicked. Only Linux "
     "draws that button; elsewhere the system owns closing.",
     kTitleBarRefusal},
};
constexpr ComponentDescriptor kTitleBar{
    "TitleBar", S(kTitleBarConstructors), S(kTitleBarMethods),
    "The window title bar, rendered as the first child of the application's root view. It draws the window "
    "controls, drags and zooms the window, and lays its children out between the leading edge and the controls; "
    "stop mouse-down propagation on interactive children so pressing them does not start a window move."};

constexpr ConstructorDescriptor kToolbarConstructors[] = {{"Toolbar", S(kIdArguments), Unavailable<"Toolbar">}};
constexpr ComponentDescriptor kToolbar{"Toolbar",
                                       S(kToolbarConstructors),
                                       {},
                                       "A transparent, sizable toolbar container whose controls render in source "
                                       "order."};

constexpr Item kItems[] = {C(kAlert),  C(kBreadcrumb), C(kClipboard), C(kGroupBox),
                           C(kRating), C(kStatusBar),  C(kTitleBar),  C(kToolbar)};

bool One(shell::ComponentRegistry* registry, shell::RegistryError* error, i32 at) {
  return RegisterItems(registry, error, Part(S(kItems), at, 1));
}

}  // namespace

}  // namespace vorn::component_shell::display

namespace vorn::component_shell {

bool RegisterDisplayAlert(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 0); }
bool RegisterDisplayBreadcrumb(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 1); }
bool RegisterDisplayClipboard(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 2); }
bool RegisterDisplayGroupBox(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 3); }
bool RegisterDisplayRating(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 4); }
bool RegisterDisplayStatusBar(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 5); }
bool RegisterDisplayTitleBar(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 6); }
bool RegisterDisplayToolbar(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 7); }

bool RegisterDisplay(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(display::kItems));
}

}  // namespace vorn::component_shell
