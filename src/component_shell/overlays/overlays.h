#pragma once
// The overlays binding family: hover cards, popovers and dropdown menus. Content given through the
// "content" slot is lazy: the kit asks for it only while the overlay shows, and only then is the
// slot's node materialized, with the node's ordinary children and style on the content surface
// (a dropdown menu has none and takes no children). Open-state changes and menu items reach
// scripts through bindings rebuilt every render, so a listener runs the latest render's callback.
//
//   HoverCard(id) ── trigger_element (first wins) ── content slot ── kit card ── BuildContent
//   Popover(id, label) ── ghost button "popover-trigger:ID" ── open / default_open ── BuildContent
//   DropdownMenu(id, label) ── button ── PopupMenu "menu" in the id's scope ── item ops ── RunItem

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// HoverCard, Popover, DropdownMenu.
bool RegisterOverlays(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterOverlaysHoverCard(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterOverlaysPopover(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterOverlaysDropdownMenu(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace overlays::hover_card {

struct HoverCardPayload {
  base::Str id;  // as given
};

struct HoverCardOp {
  enum Kind : u8 { Trigger = 0, Anchor = 1, OpenDelay = 2, CloseDelay = 3, Appearance = 4, OpenChange = 5 };
  u8 kind = Trigger;
  shell::ComponentArgument argument;  // the trigger element or the callback
  u8 anchor = 0;
  f64 delay = 0;  // milliseconds
  bool appearance = true;
};

}  // namespace overlays::hover_card

namespace overlays::popover {

struct PopoverPayload {
  base::Str id;
  base::Str label;
};

struct PopoverOp {
  enum Kind : u8 { Anchor = 0, DefaultOpen = 1, Open = 2, Appearance = 3, OverlayClosable = 4, OpenChange = 5 };
  u8 kind = Anchor;
  u8 anchor = 0;
  bool value = false;
  shell::ComponentArgument callback;
};

}  // namespace overlays::popover

namespace overlays::dropdown_menu {

struct DropdownMenuPayload {
  base::Str id;
  base::Str label;
};

struct MenuItemOp {
  base::Str label;
  shell::ComponentArgument callback;
};

}  // namespace overlays::dropdown_menu

}  // namespace vorn::component_shell
