#pragma once
// A trigger that toggles a popup menu: a click opens the menu below (or above) the trigger,
// aligned to its left or right edge, fading in while it slides 8 points down; a click on the
// trigger of an open menu closes it. The menu's state stays its PopupMenuState.
//
//   DropdownMenu::New ── Trigger ── Menu ── IntoEl ── id scope ── root (focus target of the menu's
//       keys) ── trigger (OnTriggerClick) ── open: menu (appear motion, anchored, deferred)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/element.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

struct PopupMenu;

struct DropdownMenu {
  base::Arena* arena = nullptr;  // null: a heap builder
  Ctx* ctx = nullptr;
  base::Str id{};
  El* trigger = nullptr;
  PopupMenu* menu = nullptr;
  bool anchorRight = false;
  bool anchorAbove = false;
  f32 gap = 4;

  static DropdownMenu* New(Ctx* ctx, base::Str id);
  DropdownMenu* Trigger(El* el);
  DropdownMenu* Menu(PopupMenu* m);
  DropdownMenu* AnchorRight(bool b);
  DropdownMenu* AnchorAbove(bool b);
  El* IntoEl();
};

// The same fields as DropdownMenu, set from an anchor corner; it renders as a DropdownMenu.
struct DropdownMenuPopover {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  El* trigger = nullptr;
  PopupMenu* menu = nullptr;
  bool anchorRight = false;
  bool anchorAbove = false;
  f32 gap = 4;

  static DropdownMenuPopover* New(Ctx* ctx, base::Str id);
  DropdownMenuPopover* Trigger(El* el);
  DropdownMenuPopover* Menu(PopupMenu* m);
  // Right for the two right corners (top-right, bottom-right); above for the bottom corners.
  DropdownMenuPopover* Anchor(vorn::Anchor a);
  El* IntoEl();
};

}  // namespace vorn::component
