// The spinner family's descriptor. Its binding is not built yet: the constructor and methods
// refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/spinner/spinner.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::spinner {

namespace {

using namespace catalogue;

constexpr auto kRRefusal = Unavailable<"Spinner">;

constexpr const char* kIcons[] = {"loader", "loader_circle"};
constexpr const char* kEases[] = {"linear", "ease_in_out", "ease_out_quint"};
constexpr ArgumentDescriptor kIcon[] = {{"icon", Literal(kIcons)}};
constexpr ArgumentDescriptor kEase[] = {{"ease", Literal(kEases)}};

constexpr ConstructorDescriptor kConstructors[] = {{"Spinner", {}, kRRefusal}};
constexpr MethodDescriptor kMethods[] = {
    {"size", S(kSizeArguments), kSizeDoc, kRRefusal},
    {"icon", S(kIcon), "Chooses the spinner's icon.", kRRefusal},
    {"color", Str<"color">(), kColorDoc, kRRefusal},
    {"ease", S(kEase), "Sets the easing curve of one rotation.", kRRefusal},
};

constexpr ComponentDescriptor kSpinner{"Spinner", S(kConstructors), S(kMethods), "A cycling loading spinner."};
constexpr Item kItems[] = {C(kSpinner)};

}  // namespace

}  // namespace vorn::component_shell::spinner

namespace vorn::component_shell {

bool RegisterSpinner(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(spinner::kItems));
}

}  // namespace vorn::component_shell
