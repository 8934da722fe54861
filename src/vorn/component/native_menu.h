#pragma once
// A context menu described for the operating system: items with a label, a check mark, an icon,
// a disabled flag and a 64-bit value, separators and submenus, and a select listener. Show turns
// it into platform rows and runs the platform menu at a window point; the chosen item's own
// listener (else the menu's) is called with the item's value.
//
//   NativeMenu::New ── Menu / MenuWithCheck / Separator / Submenu ── Show
//       ── ToPlat (ids 1..n, depth first) ── values and listeners copied ── PlatShowMenu ── listener
//
// Choosable items are the enabled plain items, depth first, separators and submenu items left
// out; the n-th of them is the platform row with id n. Submenu walks stop 16 levels down and
// never re-enter a menu that is already on the way down, so a menu that contains itself cannot
// run away.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct PlatMenuItem;
struct PopupMenuState;
struct ClickEvent;
}  // namespace vorn

namespace vorn::component {

struct Icon;
struct NativeMenu;
struct PopupMenu;

enum NativeMenuItemKind : u8 { NativeMenuKindItem = 0, NativeMenuKindSeparator = 1, NativeMenuKindSubmenu = 2 };

// How deep submenu walks go: the root menu is level 1.
inline constexpr int kNativeMenuMaxDepth = 16;

struct NativeMenuItem {
  u8 kind = NativeMenuKindItem;
  base::Str label{};  // referenced, not copied
  u8 disabled = 0;
  u8 checked = 0;
  IconName icon = IconNone;
  base::Str iconPath{};
  base::Str iconData{};  // SVG text
  i64 value = 0;
  Listener listener{};  // the item's own; none by default
  NativeMenu* submenu = nullptr;
};

struct NativeMenu {
  base::Arena* arena = nullptr;  // the context's frame arena, or the menu's own one on the heap
  Ctx* ctx = nullptr;
  base::ArenaVec<NativeMenuItem> items;
  Listener onSelect{};
  bool ownsArena = false;  // a heap menu made without a frame arena

  // An empty menu in the context's frame arena, or on the heap (released with Free) without one.
  static NativeMenu* New(Ctx* ctx);
  // Releases a heap menu and its own arena; a menu in a frame arena dies with its frame.
  static void Free(NativeMenu* menu);

  NativeMenu* Menu(base::Str label, i64 value);
  NativeMenu* MenuWithDisabled(base::Str label, bool disabled, i64 value, Listener listener);
  NativeMenu* MenuWithCheck(base::Str label, bool checked, i64 value);
  NativeMenu* MenuWithIcon(base::Str label, IconName icon, i64 value);
  // The icon builder's name and its path or SVG source; a null icon adds none.
  NativeMenu* MenuWithIcon(base::Str label, const Icon* icon, i64 value);
  NativeMenu* Separator();
  NativeMenu* Submenu(base::Str label, NativeMenu* child);
  NativeMenu* OnSelect(Listener listener);

  // Shows the platform menu at the window point and calls the chosen item's listener; false for
  // a menu without items or context. Blocks until the menu closes.
  bool Show(float x, float y);
  // An ordinary popup menu builder with the same rows; submenus get the ids "<id>/1", "<id>/2"...
  // in build order.
  PopupMenu* IntoPopupMenu(base::Str id);
};

// Appends a blank item (kind 0); null when the list cannot grow.
NativeMenuItem* PushItem(NativeMenu* menu);

// The number of choosable items; the first `max` of them are stored in `out` when it is given.
int NativeMenuSelectable(const NativeMenu* menu, const NativeMenuItem** out, int max);

// The menu as platform rows in the arena: every choosable item takes the next id from *nextId,
// in NativeMenuSelectable's order. Null for an empty menu or when the arena is full.
PlatMenuItem* ToPlat(base::Arena* arena, const NativeMenu* menu, int* nextId);

// A listener of fn(data, ctx, event, value) without a stored argument: a native menu calls it with
// the chosen item's value.
template <class T, class E>
Listener NativeMenuListener(Entity<T> target, void (*fn)(T*, Ctx*, const E*, u64)) {
  return Listener{reinterpret_cast<u64>(fn) & kListenerFnMask, target.id, 0};
}

// --- In-window fallback ---

// Which native item one popup row was built from.
struct NativeMenuFallbackLink {
  int menu;  // index in the fallback's menu list
  int row;   // the popup row
  const NativeMenuItem* item;
};

// A window's in-window stand-in for the platform menu: a deep copy of the shown menu, one popup
// state per copied menu, drawn by the window's overlay layer until a row is chosen or the menu is
// dismissed. The popup leaves out leading and doubled separators, so its row numbers are mapped
// back to native items through the links recorded while the rows are built, never by index.
struct NativeMenuFallback {
  base::Arena* arena = nullptr;             // holds the copies; replaced on every show
  base::ArenaVec<const NativeMenu*> menus;  // the copied root first, each parent before its children
  base::Vec<EntityId> popupStates;          // one PopupMenuState per copied menu, same order
  u32 count = 0;
  Listener onSelect{};
  f32 x = 0, y = 0;
  f64 shownFrameTime = -1;
  u8 active = 0;
  base::Vec<NativeMenuFallbackLink> links;  // rebuilt with the popup rows every frame

  NativeMenuFallback() = default;
  NativeMenuFallback(const NativeMenuFallback&) = delete;
  NativeMenuFallback& operator=(const NativeMenuFallback&) = delete;
  ~NativeMenuFallback();
};

// The window's fallback record, made on first use; null for a null window.
NativeMenuFallback* NativeMenuFallbackOf(Window* window);
// Shows the menu inside the window at the point instead of the platform's; false without a
// context, a window or items.
bool NativeMenuShowFallback(Ctx* ctx, const NativeMenu* menu, float x, float y);
// This frame's element of the shown fallback, or null (the fallback then stops being active).
El* NativeMenuFallbackOverlay(Ctx* ctx);
// The native item behind a row of one of the fallback's popup menus: null unless the fallback
// is active and the row was built from an enabled plain item.
const NativeMenuItem* NativeMenuFallbackRow(const NativeMenuFallback* fallback, EntityId menuState, int row);
// The fallback popups' menu-level listener (the row is the argument): dismisses the popups and
// calls the item's own listener, else the copied select listener.
void OnFallbackConfirm(PopupMenuState* state, Ctx* ctx, const ClickEvent* click, u64 row);
// The root popup's release-outside listener: the release of the press that showed the menu (same
// frame time) keeps it open.
void OnFallbackPressOutside(PopupMenuState* state, Ctx* ctx, const void* mouseUp);

// Calls the item's own listener, else `fallback`, with the item's value (or the listener's
// stored argument when it carries one). Nothing for an item of value 0 without a listener of
// its own, or for a dead target.
void NativeMenuCallItem(App* app, Window* window, i64 value, const Listener& own, const Listener& fallback,
                        base::PointF at);

}  // namespace vorn::component
