#pragma once
// The behaviour of a popup menu: rows (some opening submenus) driven by keyboard actions,
// pointer hover and clicks, a press outside and a context press. The state lives in an entity;
// its renderer fills the rows every frame, lays them out, binds the listeners below and draws
// open submenus as child menus linked back by `parent`. Walks along parent and submenu links
// stop at a depth bound, so a cyclic link cannot hang the menu.
//
//   key action ── OnAction ── PopupMenuPerformRows ── PopupMenuPerform ── highlight / enter / choose
//   row chosen ── PopupMenuConfirm ── on_click | on_select | action ── PopupMenuDismissAll

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct ClickEvent;

enum class Side : u8 { Left = 0, Right = 1 };

struct PopupMenuRow {
  bool enabled = true;
  bool hasSubmenu = false;
  bool isLink = false;
  base::Str url;
  Listener onClick;
  u32 action = 0;  // dispatched when chosen without an on_click; 0 none
  u64 actionArg = 0;
  int dispatchFocus = 0;  // 0: from the window's focus
  EntityId submenu;       // the submenu's PopupMenuState entity
  int submenuHighlight = -1;
};

enum class PopupMenuAction : u8 {
  None = 0,
  Up = 1,
  Down = 2,
  Confirm = 3,
  Cancel = 4,
  EnterSubmenu = 5,
  LeaveSubmenu = 6
};

struct PopupMenuState {
  bool open = false;
  int highlighted = -1;
  int openSubmenu = -1;
  Side submenuSide = Side::Right;  // decides which arrow enters and which leaves a submenu
  // Renderer field: how far the open submenu is moved towards the window's inside, from where
  // its side puts it, so that it stays within the window where neither side has room for it.
  f32 submenuShift = 0;
  base::PointF contextPoint;  // a context press, relative to the pressed element
  f32 scroll = 0;
  // Renderer fields, read only by the renderer: frames left for scrolling the first checked row
  // into view, the drawn rows' rectangles and the scroll area's (both written by layout), and
  // the width the menu was last painted with, and the paint generation that last asked for a
  // frame because that width changed.
  int revealFrames = 0;
  base::Vec<Bounds> rowRects;
  Bounds viewport;
  f32 paintedWidth = 0;
  u32 widthFrameAsked = 0;
  FocusHandle menuFocus = 0;
  int restoreFocus = 0;
  int submenuFocus = 0;
  // A focus handle given by a wrapping component (a trigger, a field), where shortcuts of the
  // rows are looked up first; 0 none.
  FocusHandle anchorFocus = 0;
  EntityId parent;  // invalid for a top-level menu
  Bounds bounds;
  Listener onSelect;
  base::Vec<PopupMenuRow> rows;

  // Listeners the renderer binds; each gets the state as its entity data.
  static void OnAction(void* self, Ctx* ctx, const void* actionEvent);
  static void OnItemClick(void* self, Ctx* ctx, const void* click, u64 row);
  static void OnTriggerClick(void* self, Ctx* ctx, const void* click, u64 wasOpen);
  static void OnPressOutside(void* self, Ctx* ctx, const void* mouseUp);
  static void OnContextDown(void* self, Ctx* ctx, const void* mouseDown);
  static void OnItemHover(void* self, Ctx* ctx, const void* hover, u64 row);
  static void OnSubmenuHover(void* self, Ctx* ctx, const void* hover, u64 row);
  static void OnSubmenuClick(void* self, Ctx* ctx, const void* click, u64 row);
  static void OnScroll(void* self, Ctx* ctx, const void* scroll);
};

// The listener passing `arg` as its argument (a chosen row, a page), unless its maker bound an
// argument of its own, which then stays.
Listener ListenerWithArgUnlessBound(Listener l, i64 arg);

// The live PopupMenuState of an entity, or null.
PopupMenuState* PopupMenuOf(App* app, EntityId id);

void PopupMenuOpen(PopupMenuState* state, Ctx* ctx);
void PopupMenuDismiss(PopupMenuState* state, Ctx* ctx);
void PopupMenuDismissAll(PopupMenuState* state, Ctx* ctx);
void PopupMenuCloseSubmenu(PopupMenuState* state, Ctx* ctx);
void PopupMenuEnterSubmenu(PopupMenuState* state, Ctx* ctx, int row);
void PopupMenuConfirm(PopupMenuState* state, Ctx* ctx, int row, const ClickEvent* click);

void PopupMenuBeginRows(PopupMenuState* state);
PopupMenuRow* PopupMenuAddRow(PopupMenuState* state, const PopupMenuRow& row);

void PopupMenuPerformRows(PopupMenuState* state, Ctx* ctx, PopupMenuAction action);
void PopupMenuPerform(PopupMenuState* state, Ctx* ctx, PopupMenuAction action, const bool* enabled,
                      const bool* submenus, int count);
int PopupMenuNextIndex(const bool* enabled, int count, int from);
int PopupMenuPrevIndex(const bool* enabled, int count, int from);
void RefocusLeavingSubmenu(PopupMenuState* state, Ctx* ctx, int row);

PopupMenuAction PopupMenuActionOf(u32 action, Side side);
const char* PopupMenuContext();
// Binds enter, escape and the arrows in "PopupMenu", once per keymap generation.
void PopupMenuInitKeys();

}  // namespace vorn
