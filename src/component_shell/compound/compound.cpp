// The compound family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/compound/compound.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::compound {

namespace {

using namespace catalogue;

constexpr auto kAvatarRefusal = Unavailable<"Avatar">;
constexpr ConstructorDescriptor kAvatarConstructors[] = {{"Avatar", {}, kAvatarRefusal}};
constexpr MethodDescriptor kAvatarMethods[] = {
    {"name", Str<"name">(), "Sets the name whose initials form the fallback.", kAvatarRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kAvatarRefusal},
};
constexpr ComponentDescriptor kAvatar{"Avatar", S(kAvatarConstructors), S(kAvatarMethods),
                                      "A circular avatar with a name-derived fallback."};

constexpr auto kCollapsibleRefusal = Unavailable<"Collapsible">;
constexpr ConstructorDescriptor kCollapsibleConstructors[] = {{"Collapsible", {}, kCollapsibleRefusal}};
constexpr MethodDescriptor kCollapsibleMethods[] = {
    {"open", Bool<"open">(), "Controls whether the content is revealed.", kCollapsibleRefusal},
    {"motion_id", Str<"id">(), "Sets the key that keeps the reveal animation across renders.", kCollapsibleRefusal},
};
constexpr ComponentDescriptor kCollapsible{"Collapsible", S(kCollapsibleConstructors), S(kCollapsibleMethods),
                                           "A trigger container with optional named `content` reveal content."};

constexpr auto kPaginationRefusal = Unavailable<"Pagination">;
constexpr ArgumentDescriptor kPageChange[] = {{"on_change", Callback("(page: number, cx: Context) => void")}};
constexpr ConstructorDescriptor kPaginationConstructors[] = {{"Pagination", S(kIdArguments), kPaginationRefusal}};
constexpr MethodDescriptor kPaginationMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"current_page", Num<"current_page">(), "Sets the current 1-based page.", kPaginationRefusal},
    {"total_pages", Num<"total_pages">(), "Sets the number of pages.", kPaginationRefusal},
    {"visible_pages", Num<"visible_pages">(), "Sets how many page buttons are shown at once.", kPaginationRefusal},
    {"on_change", S(kPageChange), "Reports the 1-based page the user picks.", kPaginationRefusal},
    {"compact", {}, "Shows only previous and next icon buttons.", kPaginationRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kPaginationRefusal},
};
constexpr ComponentDescriptor kPagination{"Pagination", S(kPaginationConstructors), S(kPaginationMethods),
                                          "Controlled page navigation; disabled common behavior is supported."};

constexpr auto kProgressRefusal = Unavailable<"Progress">;
constexpr ConstructorDescriptor kProgressConstructors[] = {{"Progress", S(kIdArguments), kProgressRefusal}};
constexpr MethodDescriptor kProgressMethods[] = {
    {"value", Num<"value">(), "Sets percentage progress; the component clamps it to 0–100.", kProgressRefusal},
    {"loading", Bool<"loading">(), "Shows indeterminate progress.", kProgressRefusal},
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, kProgressRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kProgressRefusal},
};
constexpr ComponentDescriptor kProgress{"Progress", S(kProgressConstructors), S(kProgressMethods),
                                        "A linear determinate or indeterminate progress indicator."};

constexpr auto kRadioRefusal = Unavailable<"Radio">;
constexpr ConstructorDescriptor kRadioConstructors[] = {{"Radio", S(kIdArguments), kRadioRefusal}};
constexpr MethodDescriptor kRadioMethods[] = {
    {"label", Str<"label">(), kLabelDoc, kRadioRefusal},
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, kRadioRefusal},
    {"checked", Bool<"checked">(), kCheckedDoc, kRadioRefusal},
    {"tab_stop", Bool<"tab_stop">(), "Controls whether Tab stops on this radio.", kRadioRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kRadioRefusal},
    {"on_change", S(kCheckedChangeArguments),
     "Reports a click on a radio used on its own. Inside a `RadioGroup` the group reports the selected index "
     "instead.",
     kRadioRefusal},
};
constexpr ComponentDescriptor kRadio{"Radio", S(kRadioConstructors), S(kRadioMethods),
                                     "A controlled radio control; selected and disabled common behavior is "
                                     "supported."};

constexpr Item kItems[] = {C(kAvatar), C(kCollapsible), C(kPagination), C(kProgress), C(kRadio)};

bool One(shell::ComponentRegistry* registry, shell::RegistryError* error, i32 at) {
  return RegisterItems(registry, error, Part(S(kItems), at, 1));
}

}  // namespace

}  // namespace vorn::component_shell::compound

namespace vorn::component_shell {

bool RegisterCompoundAvatar(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 0); }
bool RegisterCompoundCollapsible(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return compound::One(r, e, 1);
}
bool RegisterCompoundPagination(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 2); }
bool RegisterCompoundProgress(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 3); }
bool RegisterCompoundRadio(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 4); }

bool RegisterCompound(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(compound::kItems));
}

}  // namespace vorn::component_shell
