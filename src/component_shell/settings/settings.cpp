// The settings family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/settings/settings.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::settings {

namespace {

using namespace catalogue;

constexpr auto Item_ = Unavailable<"SettingItem">;
constexpr ArgumentDescriptor kLayout[] = {{"axis", Literal(kAxisLiterals)}};
constexpr ArgumentDescriptor kKeywords[] = {{"keywords", kStringArray}};
constexpr ConstructorDescriptor kItemConstructors[] = {{"SettingItem", Str<"title">(), Item_}};
constexpr MethodDescriptor kItemMethods[] = {
    {"description", Str<"text">(), kDescriptionDoc, Item_},
    {"layout", S(kLayout), "Places the field beside or below the title.", Item_},
    {"keywords", S(kKeywords), "Sets further words the settings search matches.", Item_},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
};
constexpr ComponentDescriptor kSettingItem{"SettingItem", S(kItemConstructors), S(kItemMethods),
                                           "A typed native setting item requiring lazy content(element); style "
                                           "applies to the field."};

constexpr auto Group = Unavailable<"SettingGroup">;
constexpr ConstructorDescriptor kGroupConstructors[] = {{"SettingGroup", {}, Group}};
constexpr MethodDescriptor kGroupMethods[] = {
    {"title", Str<"text">(), kTitleDoc, Group},
    {"description", Str<"text">(), kDescriptionDoc, Group},
};
constexpr ComponentDescriptor kSettingGroup{"SettingGroup", S(kGroupConstructors), S(kGroupMethods),
                                            "A styled native setting group accepting only SettingItem children."};

constexpr auto Page = Unavailable<"SettingPage">;
constexpr ConstructorDescriptor kPageConstructors[] = {{"SettingPage", Str<"title">(), Page}};
constexpr MethodDescriptor kPageMethods[] = {
    {"description", Str<"text">(), kDescriptionDoc, Page},
    {"default_open", Bool<"default_open">(), "Opens the page's groups by default.", Page},
    {"resettable", Bool<"resettable">(), "Shows the control that restores the default value.", Page},
};
constexpr ComponentDescriptor kSettingPage{
    "SettingPage", S(kPageConstructors), S(kPageMethods),
    "A typed native setting page accepting SettingGroup children and lazy content(element) as its title suffix; "
    "style is rejected."};

constexpr auto Settings = Unavailable<"Settings">;
constexpr ArgumentDescriptor kRange[] = {{"minimum", kNumber}, {"maximum", kNumber}};
constexpr ConstructorDescriptor kSettingsConstructors[] = {{"Settings", S(kIdArguments), Settings}};
constexpr MethodDescriptor kSettingsMethods[] = {
    {"size", S(kSizeArguments), kSizeDoc, Settings},
    {"sidebar_width", Num<"pixels">(), "Sets the width of the page list in pixels.", Settings},
    {"sidebar_size_range", S(kRange), "Sets the smallest and largest page list width in pixels.", Settings},
    {"default_selected_page", Num<"index">(), "Sets the zero-based page shown first.", Settings},
};
constexpr ComponentDescriptor kSettings{
    "Settings", S(kSettingsConstructors), S(kSettingsMethods),
    "A native keyed-state settings container accepting only SettingPage children; style is rejected."};

constexpr Item kItems[] = {C(kSettingItem), C(kSettingGroup), C(kSettingPage), C(kSettings)};

}  // namespace

}  // namespace vorn::component_shell::settings

namespace vorn::component_shell {

bool RegisterSettings(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(settings::kItems));
}

}  // namespace vorn::component_shell
