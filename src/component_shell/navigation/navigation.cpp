// The navigation family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/navigation/navigation.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::navigation {

namespace {

using namespace catalogue;

constexpr auto kCommon = RecordCommonBehavior;

constexpr auto kIconRefusal = Unavailable<"Icon">;
constexpr ConstructorDescriptor kIconConstructors[] = {{"Icon", Str<"path">(), kIconRefusal}};
constexpr MethodDescriptor kIconMethods[] = {
    {"size", S(kSizeArguments), kSizeDoc, kIconRefusal},
    {"color", Str<"color">(), kColorDoc, kIconRefusal},
    {"rotate", Num<"radians">(), "Rotates the icon by the angle in radians.", kIconRefusal},
};
constexpr ComponentDescriptor kIcon{
    "Icon", S(kIconConstructors), S(kIconMethods),
    "An SVG icon loaded from a relative path beneath the application's asset root. Absolute paths and parent "
    "traversal are rejected."};

constexpr auto kMenuItemRefusal = Unavailable<"SidebarMenuItem">;
constexpr const char* kIcons[] = {"home", "components", "settings", "archive", "account"};
constexpr ArgumentDescriptor kItemIcon[] = {{"icon", Literal(kIcons)}};
constexpr ConstructorDescriptor kMenuItemConstructors[] = {{"SidebarMenuItem", Str<"label">(), kMenuItemRefusal}};
constexpr MethodDescriptor kMenuItemMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, kCommon},
    {"selected", S(kSelectedArguments), kSelectedDoc, kCommon},
    {"default_open", Bool<"default_open">(), "Opens the row's children when it first appears.", kMenuItemRefusal},
    {"click_to_open", Bool<"click_to_open">(), "Controls whether a click opens the row's children.", kMenuItemRefusal},
    {"click_to_toggle", Bool<"click_to_toggle">(), "Controls whether a click opens and closes the row's children.",
     kMenuItemRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"icon", S(kItemIcon), "Chooses the row's built-in icon.", kMenuItemRefusal},
};
constexpr ComponentDescriptor kMenuItem{
    "SidebarMenuItem", S(kMenuItemConstructors), S(kMenuItemMethods),
    "A typed navigation row accepted by SidebarMenu. Shell style operations are unsupported because the native "
    "SidebarMenuItem is not Styled."};

constexpr ConstructorDescriptor kMenuConstructors[] = {{"SidebarMenu", {}, Unavailable<"SidebarMenu">}};
constexpr ComponentDescriptor kMenu{
    "SidebarMenu", S(kMenuConstructors), {}, "A typed Sidebar menu accepting SidebarMenuItem children."};

constexpr ConstructorDescriptor kHeaderConstructors[] = {{"SidebarHeader", {}, Unavailable<"SidebarHeader">}};
constexpr MethodDescriptor kHeaderMethods[] = {{"selected", S(kSelectedArguments), kSelectedDoc, kCommon}};
constexpr ComponentDescriptor kHeader{"SidebarHeader", S(kHeaderConstructors), S(kHeaderMethods),
                                      "A styled sidebar header accepting ordinary children."};

constexpr ConstructorDescriptor kFooterConstructors[] = {{"SidebarFooter", {}, Unavailable<"SidebarFooter">}};
constexpr MethodDescriptor kFooterMethods[] = {{"selected", S(kSelectedArguments), kSelectedDoc, kCommon}};
constexpr ComponentDescriptor kFooter{"SidebarFooter", S(kFooterConstructors), S(kFooterMethods),
                                      "A styled sidebar footer accepting ordinary children."};

constexpr const char* kSides[] = {"left", "right"};
constexpr ArgumentDescriptor kSide[] = {{"side", Literal(kSides)}};

constexpr auto kSidebarRefusal = Unavailable<"Sidebar">;
constexpr const char* kCollapsibleModes[] = {"icon", "offcanvas", "none"};
constexpr ArgumentDescriptor kCollapsible[] = {{"mode", Literal(kCollapsibleModes)}};
constexpr ConstructorDescriptor kSidebarConstructors[] = {{"Sidebar", S(kIdArguments), kSidebarRefusal}};
constexpr MethodDescriptor kSidebarMethods[] = {
    {"side", S(kSide), "Sets the window edge the sidebar sits on.", kSidebarRefusal},
    {"collapsible", S(kCollapsible), "Chooses how the sidebar collapses.", kSidebarRefusal},
    {"collapsed", Bool<"collapsed">(), "Controls whether the sidebar is collapsed.", kSidebarRefusal},
};
constexpr ComponentDescriptor kSidebar{
    "Sidebar", S(kSidebarConstructors), S(kSidebarMethods),
    "A typed application sidebar accepting SidebarMenu children and named header/footer slots."};

constexpr auto kToggleRefusal = Unavailable<"SidebarToggleButton">;
constexpr ConstructorDescriptor kToggleConstructors[] = {{"SidebarToggleButton", {}, kToggleRefusal}};
constexpr MethodDescriptor kToggleMethods[] = {
    {"on_click", S(kOnClickArguments), kOnClickDoc, kCommon},
    {"side", S(kSide), "Sets the side of the sidebar the button reflects.", kToggleRefusal},
    {"collapsed", Bool<"collapsed">(), "Sets whether the sidebar the button reflects is collapsed.", kToggleRefusal},
};
constexpr ComponentDescriptor kToggle{
    "SidebarToggleButton", S(kToggleConstructors), S(kToggleMethods),
    "A button that reflects sidebar side and collapsed state; on_click is forwarded. Shell style is applied to an "
    "explicit wrapper, and children are rejected."};

constexpr Item kItems[] = {C(kIcon), C(kMenuItem), C(kMenu), C(kHeader), C(kFooter), C(kSidebar), C(kToggle)};

}  // namespace

}  // namespace vorn::component_shell::navigation

namespace vorn::component_shell {

bool RegisterNavigationIcon(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(navigation::kItems), 0, 1));
}

bool RegisterNavigationSidebar(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(navigation::kItems), 1, 6));
}

bool RegisterNavigation(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterNavigationIcon(registry, error) && RegisterNavigationSidebar(registry, error);
}

}  // namespace vorn::component_shell
