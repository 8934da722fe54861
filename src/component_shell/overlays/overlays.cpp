// The overlays family's descriptors. The family's construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/overlays/overlays.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::overlays {

namespace {

using namespace catalogue;

constexpr char kAnchorDoc[] = "Sets the corner or edge of the trigger the card opens from.";
constexpr char kOpenChangeDoc[] = "Reports whether the card opened or closed.";

constexpr auto HoverCard = Unavailable<"HoverCard">;
constexpr ConstructorDescriptor kHoverCardConstructors[] = {{"HoverCard", S(kIdArguments), HoverCard}};
constexpr MethodDescriptor kHoverCardMethods[] = {
    {"trigger_element", Elem<"element">(), "Sets the element that opens the card on hover.", HoverCard},
    {"card_anchor", S(kCardAnchorArguments), kAnchorDoc, HoverCard},
    {"open_delay", Num<"milliseconds">(), "Sets the hover-open delay in milliseconds (0–60000).", HoverCard},
    {"close_delay", Num<"milliseconds">(), "Sets the hover-close delay in milliseconds (0–60000).", HoverCard},
    {"appearance", Bool<"appearance">(), "Controls whether the card's frame is drawn.", HoverCard},
    {"on_open_change", S(kOpenChangeArguments), kOpenChangeDoc, HoverCard},
};
constexpr ComponentDescriptor kHoverCard{"HoverCard", S(kHoverCardConstructors), S(kHoverCardMethods),
                                         "A hover-triggered card. Supply trigger_element(element) and lazy "
                                         "content(element)."};

constexpr auto Popover = Unavailable<"Popover">;
constexpr ArgumentDescriptor kIdLabel[] = {{"id", kString}, {"label", kString}};
constexpr ConstructorDescriptor kPopoverConstructors[] = {{"Popover", S(kIdLabel), Popover}};
constexpr MethodDescriptor kPopoverMethods[] = {
    {"card_anchor", S(kCardAnchorArguments), kAnchorDoc, Popover},
    {"default_open", Bool<"value">(), "Opens the popover when it first appears.", Popover},
    {"open", Bool<"value">(), "Controls whether the popover is open.", Popover},
    {"appearance", Bool<"value">(), "Controls whether the popover's frame is drawn.", Popover},
    {"overlay_closable", Bool<"value">(), "Controls whether a press outside closes the popover.", Popover},
    {"on_open_change", S(kOpenChangeArguments), kOpenChangeDoc, Popover},
};
constexpr ComponentDescriptor kPopover{"Popover", S(kPopoverConstructors), S(kPopoverMethods),
                                       "A button-triggered popover with lazy content(element)."};

constexpr auto DropdownMenu = Unavailable<"DropdownMenu">;
constexpr ArgumentDescriptor kItemArguments[] = {{"label", kString}, {"callback", Callback("(cx: Context) => void")}};
constexpr ConstructorDescriptor kDropdownConstructors[] = {{"DropdownMenu", S(kIdLabel), DropdownMenu}};
constexpr MethodDescriptor kDropdownMethods[] = {
    {"item", S(kItemArguments), "Appends a command item in script order.", DropdownMenu}};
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
