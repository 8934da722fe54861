// The empty-state family's descriptors. Its binding is not built yet: the constructors and
// methods refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/empty/empty.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::empty {

namespace {

using namespace catalogue;

constexpr const char* kVariants[] = {"default", "icon"};
constexpr ArgumentDescriptor kVariant[] = {{"variant", Literal(kVariants)}};

constexpr ConstructorDescriptor kEmptyConstructors[] = {{"Empty", {}, Unavailable<"Empty">}};
constexpr ComponentDescriptor kEmpty{"Empty",
                                     S(kEmptyConstructors),
                                     {},
                                     "A stateless empty state. Ordinary children follow the header and content slots."};

constexpr auto kHeaderRefusal = Unavailable<"EmptyHeader">;
constexpr ConstructorDescriptor kHeaderConstructors[] = {{"EmptyHeader", {}, kHeaderRefusal}};
constexpr MethodDescriptor kHeaderMethods[] = {
    {"media", Elem<"media">(), "Sets an EmptyMedia, replacing the previous media.", kHeaderRefusal},
    {"title", Elem<"title">(), "Sets an EmptyTitle, replacing the previous title.", kHeaderRefusal},
    {"description", Elem<"description">(), "Sets an EmptyDescription, replacing the previous description.",
     kHeaderRefusal},
};
constexpr ComponentDescriptor kHeader{
    "EmptyHeader", S(kHeaderConstructors), S(kHeaderMethods),
    "An independently styled header. Accepts only named media, title, and description slots, in that order."};

constexpr auto kMediaRefusal = Unavailable<"EmptyMedia">;
constexpr ConstructorDescriptor kMediaConstructors[] = {{"EmptyMedia", {}, kMediaRefusal}};
constexpr MethodDescriptor kMediaMethods[] = {
    {"variant", S(kVariant), "Sets the unframed default treatment or a muted icon frame.", kMediaRefusal}};
constexpr ComponentDescriptor kMedia{"EmptyMedia", S(kMediaConstructors), S(kMediaMethods),
                                     "A centered media part accepting arbitrary children such as an icon, avatar, or "
                                     "image."};

constexpr ConstructorDescriptor kTitleConstructors[] = {{"EmptyTitle", {}, Unavailable<"EmptyTitle">}};
constexpr ComponentDescriptor kTitle{
    "EmptyTitle", S(kTitleConstructors), {}, "An independently styled title with arbitrary children."};

constexpr ConstructorDescriptor kDescriptionConstructors[] = {
    {"EmptyDescription", {}, Unavailable<"EmptyDescription">}};
constexpr ComponentDescriptor kDescription{"EmptyDescription",
                                           S(kDescriptionConstructors),
                                           {},
                                           "An independently styled, wrapping description with arbitrary children."};

constexpr ConstructorDescriptor kContentConstructors[] = {{"EmptyContent", {}, Unavailable<"EmptyContent">}};
constexpr ComponentDescriptor kContent{
    "EmptyContent",
    S(kContentConstructors),
    {},
    "An independently styled content column for application-owned controls and actions."};

constexpr Item kItems[] = {C(kEmpty), C(kHeader), C(kMedia), C(kTitle), C(kDescription), C(kContent)};

}  // namespace

}  // namespace vorn::component_shell::empty

namespace vorn::component_shell {

bool RegisterEmpty(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(empty::kItems));
}

}  // namespace vorn::component_shell
