// The settings family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/settings/settings.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::settings {

namespace {

using namespace catalogue;

constexpr auto kItemRefusal = Unavailable<"SettingItem">;
constexpr ArgumentDescriptor kKeywords[] = {{"keywords", kStringArray}};
constexpr ConstructorDescriptor kItemConstructors[] = {{"SettingItem", Str<"title">(), kItemRefusal}};
constexpr MethodDescriptor kItemMethods[] = {
    {"description", Str<"text">(), kDescriptionDoc, kItemRefusal},
    {"layout", S(kAxisArguments), "Places the field beside or below the title.", kItemRefusal},
    {"keywords", S(kKeywords), "Sets further words the settings search matches.", kItemRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
};
constexpr ComponentDescriptor kSettingItem{"SettingItem", S(kItemConstructors), S(kItemMethods),
                                           "A typed native setting item requiring lazy content(element); style "
                                           "applies to the field."};

constexpr auto kGroupRefusal = Unavailable<"SettingGroup">;
constexpr ConstructorDescriptor kGroupConstructors[] = {{"SettingGroup", {}, kGroupRefusal}};
constexpr MethodDescriptor kGroupMethods[] = {
    {"title", Str<"text">(), kTitleDoc, kGroupRefusal},
    {"description", Str<"text">(), kDescriptionDoc, kGroupRefusal},
};
constexpr ComponentDescriptor kSettingGroup{"SettingGroup", S(kGroupConstructors), S(kGroupMethods),
                                            "A styled native setting group accepting only SettingItem children."};

constexpr auto kPageRefusal = Unavailable<"SettingPage">;
constexpr ConstructorDescriptor kPageConstructors[] = {{"SettingPage", Str<"title">(), kPageRefusal}};
constexpr MethodDescriptor kPageMethods[] = {
    {"description", Str<"text">(), kDescriptionDoc, kPageRefusal},
    {"default_open", Bool<"default_open">(), "Opens the page's groups by default.", kPageRefusal},
    {"resettable", Bool<"resettable">(), "Shows the control that restores the default value.", kPageRefusal},
};
constexpr ComponentDescriptor kSettingPage{
    "SettingPage", S(kPageConstructors), S(kPageMethods),
    "A typed native setting page accepting SettingGroup children and lazy content(element) as its title suffix; "
    "style is rejected."};

constexpr auto kSettingsRefusal = Unavailable<"Settings">;
constexpr ConstructorDescriptor kSettingsConstructors[] = {{"Settings", S(kIdArguments), kSettingsRefusal}};
constexpr MethodDescriptor kSettingsMethods[] = {
    {"size", S(kSizeArguments), kSizeDoc, kSettingsRefusal},
    {"sidebar_width", Num<"pixels">(), "Sets the width of the page list in pixels.", kSettingsRefusal},
    {"sidebar_size_range", S(kRangeArguments), "Sets the smallest and largest page list width in pixels.",
     kSettingsRefusal},
    {"default_selected_page", Num<"index">(), "Sets the zero-based page shown first.", kSettingsRefusal},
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
