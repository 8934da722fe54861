// The overlays family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/overlays/overlays.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::overlays {

namespace {

using namespace catalogue;

constexpr char kAnchorDoc[] = "Sets the corner or edge of the trigger the card opens from.";
constexpr char kOpenChangeDoc[] = "Reports whether the card opened or closed.";

constexpr auto kHoverCardRefusal = Unavailable<"HoverCard">;
constexpr ConstructorDescriptor kHoverCardConstructors[] = {{"HoverCard", S(kIdArguments), kHoverCardRefusal}};
constexpr MethodDescriptor kHoverCardMethods[] = {
    {"trigger_element", Elem<"element">(), "Sets the element that opens the card on hover.", kHoverCardRefusal},
    {"card_anchor", S(kCardAnchorArguments), kAnchorDoc, kHoverCardRefusal},
    {"open_delay", Num<"milliseconds">(), "Sets the hover-open delay in milliseconds (0–60000).", kHoverCardRefusal},
    {"close_delay", Num<"milliseconds">(), "Sets the hover-close delay in milliseconds (0–60000).", kHoverCardRefusal},
    {"appearance", Bool<"appearance">(), "Controls whether the card's frame is drawn.", kHoverCardRefusal},
    {"on_open_change", S(kOpenChangeArguments), kOpenChangeDoc, kHoverCardRefusal},
};
constexpr ComponentDescriptor kHoverCard{"HoverCard", S(kHoverCardConstructors), S(kHoverCardMethods),
                                         "A hover-triggered card. Supply trigger_element(element) and lazy "
                                         "content(element)."};

constexpr auto kPopoverRefusal = Unavailable<"Popover">;
constexpr ConstructorDescriptor kPopoverConstructors[] = {{"Popover", S(kIdLabelArguments), kPopoverRefusal}};
constexpr MethodDescriptor kPopoverMethods[] = {
    {"card_anchor", S(kCardAnchorArguments), kAnchorDoc, kPopoverRefusal},
    {"default_open", Bool<"value">(), "Opens the popover when it first appears.", kPopoverRefusal},
    {"open", Bool<"value">(), "Controls whether the popover is open.", kPopoverRefusal},
    {"appearance", Bool<"value">(), "Controls whether the popover's frame is drawn.", kPopoverRefusal},
    {"overlay_closable", Bool<"value">(), "Controls whether a press outside closes the popover.", kPopoverRefusal},
    {"on_open_change", S(kOpenChangeArguments), kOpenChangeDoc, kPopoverRefusal},
};
constexpr ComponentDescriptor kPopover{"Popover", S(kPopoverConstructors), S(kPopoverMethods),
                                       "A button-triggered popover with lazy content(element)."};

constexpr auto kDropdownMenuRefusal = Unavailable<"DropdownMenu">;
constexpr ArgumentDescriptor kItemArguments[] = {{"label", kString}, {"callback", Callback("(cx: Context) => void")}};
constexpr ConstructorDescriptor kDropdownConstructors[] = {
    {"DropdownMenu", S(kIdLabelArguments), kDropdownMenuRefusal}};
constexpr MethodDescriptor kDropdownMethods[] = {
    {"item", S(kItemArguments), "Appends a command item in script order.", kDropdownMenuRefusal}};
constexpr ComponentDescriptor kDropdownMenu{"DropdownMenu", S(kDropdownConstructors), S(kDropdownMethods),
                                            "A button-triggered native popup menu containing closed command items."};

constexpr Item kItems[] = {C(kHoverCard), C(kPopover), C(kDropdownMenu)};

bool One(shell::ComponentRegistry* registry, shell::RegistryError* error, i32 at) {
  return RegisterItems(registry, error, Part(S(kItems), at, 1));
}

}  // namespace

}  // namespace vorn::component_shell::overlays

namespace vorn::component_shell {

bool RegisterOverlaysHoverCard(shell::ComponentRegistry* r, shell::RegistryError* e) { return overlays::One(r, e, 0); }
bool RegisterOverlaysPopover(shell::ComponentRegistry* r, shell::RegistryError* e) { return overlays::One(r, e, 1); }
bool RegisterOverlaysDropdownMenu(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return overlays::One(r, e, 2);
}

bool RegisterOverlays(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(overlays::kItems));
}

}  // namespace vorn::component_shell
