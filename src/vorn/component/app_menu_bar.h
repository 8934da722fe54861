#pragma once
// The in-window application menu bar: a horizontally scrolling row of menu titles, each showing
// its popup menu below it while it is the open one. A click opens or closes a menu, hovering
// switches menus while one is open, and Escape, Left and Right close the bar or move to the
// neighbouring menu with wrap-around. The bar never opens the menus' own states: it shows a
// menu while its index is the open one, so the menus' own keys stay idle.
//
//   AppMenuBar::New ── Menu ... ── IntoEl ── keys of "AppMenuBar" ── root (scroll, focus, actions)
//       ── per menu: title button (click, hover) ── open: menu anchored below
//   click / hover / key ── AppMenuBarSelect ── focus kept and given back ── redraw

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn::component {

struct PopupMenu;

struct AppMenuBarState {
  i32 open = -1;  // the open menu's index, -1 none
  i32 count = 0;  // menus in the bar, written by every build
  f32 scrollOffset = 0;
  u32 focusHandle = 0;   // the bar's, allocated by the first build
  u32 restoreFocus = 0;  // the window's focused id when the bar became active, 0 none

  static void OnMenuClick(AppMenuBarState* state, Ctx* ctx, const ClickEvent* event, u64 index);
  static void OnMenuHover(AppMenuBarState* state, Ctx* ctx, const HoverEvent* event, u64 index);
  static void OnScroll(AppMenuBarState* state, Ctx* ctx, const ScrollEvent* event);
  static void OnAction(AppMenuBarState* state, Ctx* ctx, const ActionEvent* event);
};

struct AppMenuBarEntry {
  base::Str title;
  PopupMenu* menu = nullptr;
};

struct AppMenuBar {
  base::Arena* arena = nullptr;  // null: a heap builder, which holds no menus
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<AppMenuBarState> state{kNoEntity};
  base::ArenaVec<AppMenuBarEntry> menus;

  static AppMenuBar* New(Ctx* ctx, base::Str id, Entity<AppMenuBarState> state);
  AppMenuBar* Menu(base::Str title, PopupMenu* menu);
  El* IntoEl();
};

namespace app_menu_bar {
// Binds escape, left and right in "AppMenuBar", once per key-binding generation.
void init();
}  // namespace app_menu_bar

base::Str AppMenuBarContext();
// The neighbouring index with wrap-around; i unchanged when there is no menu or none is open.
int AppMenuBarNextIndex(int i, int n);
int AppMenuBarPrevIndex(int i, int n);
void AppMenuBarSelect(AppMenuBarState* state, Ctx* ctx, int index);

}  // namespace vorn::component
