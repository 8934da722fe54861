// The display family's container and bar descriptors and the family's registration. Their
// construct and record functions are not built yet: they refuse, and with no materialize function
// a node draws as an unknown component. Alert, Breadcrumb, Clipboard and Rating live in
// components.cpp.

#include "component_shell/display/display.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::display {

namespace {

using namespace catalogue;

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

constexpr Item kItems[] = {C(kGroupBox), C(kStatusBar), C(kTitleBar), C(kToolbar)};

bool One(shell::ComponentRegistry* registry, shell::RegistryError* error, i32 at) {
  return RegisterItems(registry, error, Part(S(kItems), at, 1));
}

}  // namespace

}  // namespace vorn::component_shell::display

namespace vorn::component_shell {

bool RegisterDisplayGroupBox(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 0); }
bool RegisterDisplayStatusBar(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 1); }
bool RegisterDisplayTitleBar(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 2); }
bool RegisterDisplayToolbar(shell::ComponentRegistry* r, shell::RegistryError* e) { return display::One(r, e, 3); }

// Alert, Breadcrumb, Clipboard and Rating are components.cpp's.
bool RegisterDisplay(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return RegisterDisplayAlert(r, e) && RegisterDisplayBreadcrumb(r, e) && RegisterDisplayClipboard(r, e) &&
         RegisterDisplayGroupBox(r, e) && RegisterDisplayRating(r, e) && RegisterDisplayStatusBar(r, e) &&
         RegisterDisplayTitleBar(r, e) && RegisterDisplayToolbar(r, e);
}

}  // namespace vorn::component_shell
