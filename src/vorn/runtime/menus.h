#pragma once
// The application menu bar and a few application-wide switches. The program describes its menus
// as plain definitions; AppSetMenus turns them into platform items kept in one arena and
// remembers the command (action id and argument) of every enabled row, so that the platform
// reports a choice as a 1-based command index and AppMenuChosen dispatches the command along
// the focus chain of the active window.
//
//   AppSetMenus ── AppMenuToPlat (per definition, rows recursively) ── PlatSetAppMenu
//   platform menu item chosen ── AppMenuChosen ── WindowDispatchActionFrom

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct App;
struct Window;

struct MenuRow {
  base::Str label{};
  u32 action = 0;
  i64 arg = 0;
  bool separator = false;
  bool disabled = false;
  bool checked = false;
  const MenuRow* submenu = nullptr;
  int submenuCount = 0;
  const char* chord = nullptr;  // key chord text, or null
  // 0 an ordinary row; else a standard item: 1 services, 2 hide the application, 3 hide
  // others, 4 show all, 5 minimise, 6 zoom, 7 bring all to front.
  u8 role = 0;
};

struct MenuDef {
  base::Str title{};
  const MenuRow* rows = nullptr;
  int rowCount = 0;
  u8 flags = 0;
};

// What a platform builds its menus from; everything lives in the menu state's arena.
struct PlatMenuItem {
  const char* title = nullptr;
  int command = 0;  // 1-based command index, 0 for none
  bool separator = false;
  bool disabled = false;
  bool checked = false;
  const char* icon = nullptr;  // an icon name; left empty by the conversion
  const u8* svg = nullptr;     // an SVG document shown in place of the icon name when set
  int svgLen = 0;
  const PlatMenuItem* submenu = nullptr;
  int submenuCount = 0;
  const char* keyEquivalent = nullptr;  // "c", "f13", "pagedown", or null
  bool ctrl = false, alt = false, shift = false, cmd = false, fn = false;
  u8 role = 0;
  u8 flags = 0;  // a definition's flag byte, on the top-level items
};

struct MenuCommand {
  u32 action;
  i64 arg;
};

// The menu state of an application (an app global).
struct AppMenuState {
  base::Arena* arena = nullptr;
  base::Vec<MenuCommand> commands;
  ~AppMenuState();
};

void AppSetMenus(App* app, const MenuDef* defs, int count);
// Converts one level of rows into the arena; null for no rows (or when the arena is full).
PlatMenuItem* AppMenuToPlat(AppMenuState* state, base::Arena* arena, const MenuRow* rows, int count);
// The command of a command index, for the menu application or for the given one.
bool AppMenuRowForId(int index, u32* action, i64* arg);
bool AppMenuRowForId(const App* app, int index, u32* action, i64* arg);
// Called by the platform when a row is chosen.
void AppMenuChosen(int index);
void AppMenuClear(App* app);
// The application whose menus are installed, or null.
App* AppMenuApp();

void AppSetMenuBarVisible(bool visible);
bool AppHasMenuBar();
void AppSetActivates(bool on);
bool AppActivates();
// Shows the system's full-screen item in every menu; the desktop here has no such item.
void AppSetOsFullScreenMenuItem(bool on);

// The character a key-equivalent text stands for: the named keys ("enter", "pagedown", ...;
// names match exactly, so "PageDown" is none), "f1" to "f12" in either case as the function-key
// characters, any other single character itself; 0 for everything else ("f13", "").
enum : u32 {
  kKeyEquivUp = 0xF700,
  kKeyEquivDown = 0xF701,
  kKeyEquivLeft = 0xF702,
  kKeyEquivRight = 0xF703,
  kKeyEquivF1 = 0xF704,  // F1 to F12 follow in order
  kKeyEquivHome = 0xF729,
  kKeyEquivEnd = 0xF72B,
  kKeyEquivPageUp = 0xF72C,
  kKeyEquivPageDown = 0xF72D,
};
u32 KeyEquivalent(const char* text);

// Shows a context menu of the rows at (x, y) in the window's content (points, top-left origin)
// and returns the command of the chosen row; 0 when it was dismissed or could not be shown (no
// rows, no platform window, no menu service). Runs a nested loop until the menu closes.
// While it runs, PlatMenuShowing is true and no backend draws a kit frame: callers may hold
// frame-arena memory across the call.
int PlatShowMenu(Window* w, const PlatMenuItem* rows, int count, float x, float y, bool unused);
// Whether the platform shows context menus of its own (PlatShowMenu can show one).
bool PlatHasMenu();
// True while a context menu shown by PlatShowMenu runs.
bool PlatMenuShowing();

// The platform side (plat.cpp): count 0 installs the platform's default menu.
void PlatSetAppMenu(App* app, const PlatMenuItem* items, int count);
void PlatSetMenuBarVisible(bool visible);
bool PlatHasAppMenu();
void PlatSetOsFullScreenMenuItem(bool on);

}  // namespace vorn
