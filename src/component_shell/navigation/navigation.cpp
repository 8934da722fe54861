// The navigation family's descriptors: the asset Icon and the sidebar parts, registered in that
// order.

#include "component_shell/navigation/navigation.h"

#include "component_shell/navigation/navigation_parts.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::navigation {

namespace {

using namespace catalogue;

constexpr auto kCommon = RecordCommonBehavior;

constexpr ConstructorDescriptor kIconConstructors[] = {{"Icon", Str<"path">(), icon::Construct}};
constexpr MethodDescriptor kIconMethods[] = {
    {"size", S(kSizeArguments), "Sets the semantic icon size.", icon::RecordSize},
    {"color", Str<"color">(), "Sets the icon color from a supported color token.", icon::RecordColor},
    {"rotate", Num<"radians">(), "Rotates the icon by a finite number of radians.", icon::RecordRotate},
};
constexpr ComponentDescriptor kIcon{
    "Icon", S(kIconConstructors), S(kIconMethods),
    "An SVG icon loaded from a relative path beneath the application's asset root. Absolute paths and parent "
    "traversal are rejected.",
    icon::Materialize};

constexpr char kActivatedDoc[] = "Invokes the callback when the control is activated.";
constexpr char kSideDoc[] = "Sets the physical side occupied by the sidebar control.";

constexpr const char* kIcons[] = {"home", "components", "settings", "archive", "account"};
constexpr ArgumentDescriptor kItemIcon[] = {{"icon", Literal(kIcons)}};
constexpr ConstructorDescriptor kMenuItemConstructors[] = {{"SidebarMenuItem", Str<"label">(), sidebar::ConstructItem}};
constexpr MethodDescriptor kMenuItemMethods[] = {
    {"on_click", S(kOnClickArguments), kActivatedDoc, kCommon},
    {"selected", S(kSelectedArguments), "Sets the active destination state.", kCommon},
    {"default_open", Bool<"default_open">(), "Sets the initial submenu disclosure state.",
     sidebar::RecordItemBool<sidebar::ItemDefaultOpen>},
    {"click_to_open", Bool<"click_to_open">(), "Lets a row click open its submenu.",
     sidebar::RecordItemBool<sidebar::ItemClickToOpen>},
    {"click_to_toggle", Bool<"click_to_toggle">(), "Lets a row click toggle its submenu.",
     sidebar::RecordItemBool<sidebar::ItemClickToToggle>},
    {"disabled", S(kDisabledArguments), "Disables pointer activation.", kCommon},
    {"icon", S(kItemIcon), "Sets the navigation icon used in expanded and icon-collapse modes.",
     sidebar::RecordItemIcon},
};
constexpr ComponentDescriptor kMenuItem{
    "SidebarMenuItem", S(kMenuItemConstructors), S(kMenuItemMethods),
    "A typed navigation row accepted by SidebarMenu. Shell style operations are unsupported because the native "
    "SidebarMenuItem is not Styled.",
    sidebar::MaterializeMenuItem};

constexpr ConstructorDescriptor kMenuConstructors[] = {{"SidebarMenu", {}, RecordEmpty}};
constexpr ComponentDescriptor kMenu{"SidebarMenu",
                                    S(kMenuConstructors),
                                    {},
                                    "A typed Sidebar menu accepting SidebarMenuItem children.",
                                    sidebar::MaterializeMenu};

constexpr ConstructorDescriptor kHeaderConstructors[] = {{"SidebarHeader", {}, RecordEmpty}};
constexpr MethodDescriptor kBandMethods[] = {
    {"selected", S(kSelectedArguments), "Sets the selected presentation.", kCommon}};
constexpr ComponentDescriptor kHeader{"SidebarHeader", S(kHeaderConstructors), S(kBandMethods),
                                      "A styled sidebar header accepting ordinary children.",
                                      sidebar::MaterializeHeader};

constexpr ConstructorDescriptor kFooterConstructors[] = {{"SidebarFooter", {}, RecordEmpty}};
constexpr ComponentDescriptor kFooter{"SidebarFooter", S(kFooterConstructors), S(kBandMethods),
                                      "A styled sidebar footer accepting ordinary children.",
                                      sidebar::MaterializeFooter};

constexpr const char* kSides[] = {"left", "right"};
constexpr ArgumentDescriptor kSide[] = {{"side", Literal(kSides)}};

constexpr const char* kCollapsibleModes[] = {"icon", "offcanvas", "none"};
constexpr ArgumentDescriptor kCollapsible[] = {{"mode", Literal(kCollapsibleModes)}};
constexpr ConstructorDescriptor kSidebarConstructors[] = {{"Sidebar", S(kIdArguments), sidebar::ConstructSidebar}};
constexpr MethodDescriptor kSidebarMethods[] = {
    {"side", S(kSide), kSideDoc, sidebar::RecordSidebarSide},
    {"collapsible", S(kCollapsible), "Sets the sidebar collapse behavior.", sidebar::RecordCollapsible},
    {"collapsed", Bool<"collapsed">(), "Sets the controlled collapsed state.", sidebar::RecordSidebarCollapsed},
};
constexpr ComponentDescriptor kSidebar{
    "Sidebar", S(kSidebarConstructors), S(kSidebarMethods),
    "A typed application sidebar accepting SidebarMenu children and named header/footer slots.",
    sidebar::MaterializeSidebar};

constexpr ConstructorDescriptor kToggleConstructors[] = {{"SidebarToggleButton", {}, RecordEmpty}};
constexpr MethodDescriptor kToggleMethods[] = {
    {"on_click", S(kOnClickArguments), kActivatedDoc, kCommon},
    {"side", S(kSide), kSideDoc, sidebar::RecordToggleSide},
    {"collapsed", Bool<"collapsed">(), "Sets the icon for the current collapsed state.",
     sidebar::RecordToggleCollapsed},
};
constexpr ComponentDescriptor kToggle{
    "SidebarToggleButton", S(kToggleConstructors), S(kToggleMethods),
    "A button that reflects sidebar side and collapsed state; on_click is forwarded. Shell style is applied to an "
    "explicit wrapper, and children are rejected.",
    sidebar::MaterializeToggle};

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
