#pragma once
// The themed in-window menu: a popover panel of rows (actions, separators, labels, custom
// elements and submenus) with icons, check marks, shortcuts, links, keyboard navigation and
// scrolling. The builder lives in the frame arena and is filled anew every frame; what outlives
// a frame (open flag, highlight, open submenu, scroll, focus) is the kit's PopupMenuState, which
// also performs the keys and pointer input on the row table each build hands it.
//
//   PopupMenu::New ── PopupMenuStateFor (window-keyed) ── Menu / Separator / Submenu ... setters
//   PopupMenu::IntoEl ── leading column ── PopupMenuWidth ── submenu side ── root (PopoverSurface,
//       keys, focus, listeners) ── row table ── items (scrolling, reveal) ── rows ── open child

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct PaintCtx;
struct ClickEvent;
}  // namespace vorn

namespace vorn::component {

struct Icon;
struct PopupMenu;

// The kind of a menu item.
enum class PopupMenuItem : u8 { Action = 0, Separator = 1, Label = 2, Element = 3, Submenu = 4 };

// One entry of a menu. Texts and elements are the caller's, referenced for the frame.
struct MenuItem {
  PopupMenuItem kind = PopupMenuItem::Action;
  base::Str label{};
  IconName icon = IconNone;
  base::Str iconPath{};
  base::Str iconData{};
  f32 iconSize = 0;
  u8 iconSizeSet = 0;
  base::Str shortcut{};
  u32 action = 0;
  i64 actionArg = 0;
  Listener onClick;  // none: entity index -1
  u8 checked = 0;
  u8 checkable = 0;
  u8 disabled = 0;
  u8 link = 0;
  base::Str url{};
  PopupMenu* submenu = nullptr;
  El* element = nullptr;
};

struct PopupMenu {
  base::Arena* arena = nullptr;  // null: a heap builder, which holds no items
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<PopupMenuState> state{kNoEntity};
  base::ArenaVec<MenuItem> items;  // segmented: an item never moves once added
  UiSize size;
  f32 minW = 0;  // 0: unset
  f32 maxH = 0;
  f32 maxW = 0;
  bool scrollable = false;
  bool externalLinkIcon = true;
  Side checkSide = Side::Left;
  const char* actionContext = nullptr;  // a key-context name

  // Over the window-keyed state of the id (made on first use).
  static PopupMenu* New(Ctx* ctx, base::Str id);
  // Over a state the caller owns.
  static PopupMenu* New(Ctx* ctx, base::Str id, Entity<PopupMenuState> state);

  PopupMenu* Menu(base::Str label, IconName icon = IconNone);
  PopupMenu* Menu(base::Str label, component::Icon* icon);
  PopupMenu* MenuWithCheck(base::Str label, bool checked);
  PopupMenu* MenuWithKbd(base::Str label, base::Str shortcut);
  PopupMenu* MenuWithAction(base::Str label, u32 action, i64 argument);
  PopupMenu* Link(base::Str label, base::Str url, IconName icon = IconNone);
  // Adds nothing to an empty menu or right after another separator.
  PopupMenu* Separator();
  PopupMenu* Label(base::Str text);
  PopupMenu* Element(El* el);
  PopupMenu* Submenu(base::Str label, PopupMenu* child);

  // These set a field of the last item; nothing on an empty menu.
  PopupMenu* Disabled(bool b);
  PopupMenu* Checked(bool b);
  PopupMenu* Icon(IconName name);
  PopupMenu* OnClick(Listener l);
  PopupMenu* Kbd(base::Str shortcut);
  PopupMenu* Action(u32 action, i64 argument);

  PopupMenu* WithSize(UiSize s);
  PopupMenu* MinW(f32 w);
  PopupMenu* MaxH(f32 h);
  PopupMenu* MaxW(f32 w);
  PopupMenu* Scrollable(bool b);
  PopupMenu* CheckSide(Side side);
  PopupMenu* ExternalLinkIcon(bool b);
  PopupMenu* ActionContext(const char* keyContext);

  // The menu element; null when no element can be made.
  El* IntoEl();
};

// Appends a blank item of the kind; null when the list cannot grow (or for a null menu).
MenuItem* MenuAdd(PopupMenu* menu, PopupMenuItem kind);

// The window-keyed state New(ctx, id) builds over, made when missing; none without a window.
Entity<PopupMenuState> PopupMenuStateFor(Ctx* ctx, base::Str id);

// The menu's width in points; 0 for a null menu.
f32 PopupMenuWidth(Ctx* ctx, PopupMenu* menu);

// Paint hook of the menu element: a submenu whose laid-out width changed asks for one more frame,
// so that its parent places it by its real width.
void PopupMenuWidthChanged(PaintCtx* pc, El* el, void* state);

// Click listener of link rows: `arg` points at the row's url. Opens it, then dismisses the menu
// and its parents.
void OnPopupLinkClick(PopupMenuState* state, Ctx* ctx, const ClickEvent* click, i64 arg);

// The 150 ms appear motion of dropdowns under the key: fading in while sliding down 8 points.
El* DropdownOpen(Ctx* ctx, El* el, u32 key);

namespace popup_menu {
// Binds the menu keys in "PopupMenu", once per key-binding generation.
void init();
}  // namespace popup_menu

}  // namespace vorn::component
