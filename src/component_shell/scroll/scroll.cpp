// The scroll family's descriptors. The family's state, construct and record functions are not
// built yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/scroll/scroll.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::scroll {

namespace {

using namespace catalogue;

constexpr StateDescriptor kHandle{
    "ScrollbarHandle",
    "ScrollbarHandle",
    {},
    "A retained native scroll capability owned by one Scroll viewport and shared with any Scrollbar elements that "
    "control it.",
    UnavailableState<"ScrollbarHandle">};

constexpr const char* kScrollAxes[] = {"vertical", "horizontal", "both"};
constexpr const char* kModes[] = {"scrolling", "hover", "always"};
constexpr ArgumentDescriptor kScrollAxis[] = {{"axis", Literal(kScrollAxes)}};
constexpr ArgumentDescriptor kMode[] = {{"mode", Literal(kModes)}};
constexpr ArgumentDescriptor kHandleArgument[] = {{"handle", State("ScrollbarHandle")}};
constexpr ArgumentDescriptor kIdHandle[] = {{"id", kString}, {"handle", State("ScrollbarHandle")}};

constexpr auto kScrollRefusal = Unavailable<"Scroll">;
constexpr ConstructorDescriptor kScrollConstructors[] = {{"Scroll", S(kHandleArgument), kScrollRefusal}};
constexpr MethodDescriptor kScrollMethods[] = {
    {"scroll_axis", S(kScrollAxis), "Sets the directions in which the viewport scrolls.", kScrollRefusal}};
constexpr ComponentDescriptor kScroll{
    "Scroll", S(kScrollConstructors), S(kScrollMethods),
    "Adapter wrapper for ScrollableElement overflow behavior. It shares a retained native handle, accepts ordinary "
    "children and shell style, and defaults to vertical scrolling."};

constexpr auto kScrollbarRefusal = Unavailable<"Scrollbar">;
constexpr ConstructorDescriptor kScrollbarConstructors[] = {{"Scrollbar", S(kIdHandle), kScrollbarRefusal}};
constexpr MethodDescriptor kScrollbarMethods[] = {
    {"scroll_axis", S(kScrollAxis), "Sets the directions the scrollbar controls.", kScrollbarRefusal},
    {"mode", S(kMode), "Sets when the scrollbar is shown.", kScrollbarRefusal},
    {"viewport_from_layout", Bool<"enabled">(), "Takes the viewport size from the laid-out element.",
     kScrollbarRefusal},
};
constexpr ComponentDescriptor kScrollbar{
    "Scrollbar", S(kScrollbarConstructors), S(kScrollbarMethods),
    "The real native low-level Scrollbar sharing a retained handle. Its stable id must be window-unique; children "
    "and generic shell style are rejected."};

constexpr Item kItems[] = {St(kHandle), C(kScroll), C(kScrollbar)};

}  // namespace

}  // namespace vorn::component_shell::scroll

namespace vorn::component_shell {

bool RegisterScrollScroll(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(scroll::kItems));
}

bool RegisterScroll(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterScrollScroll(registry, error);
}

}  // namespace vorn::component_shell
