// The application menus: definitions converted into platform items in the menu state's arena
// (replaced wholesale by every AppSetMenus), the command list that maps a chosen row's 1-based
// index back to its action, and the dispatch of a chosen command in the active window. Also the
// application-wide switches that go with the menu bar.

#include "vorn/runtime/menus.h"

#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Menus are small; the reservation only bounds what a runaway definition could take.
constexpr u64 kMenuArenaReserve = 64ull << 20;
constexpr u64 kMenuArenaCommit = 64ull << 10;

// The platform reports a choice as a bare index, so AppMenuChosen finds the command list through
// this pointer. AppSetMenus sets it and AppMenuClear resets it.
App* gMenuApp = nullptr;
bool gActivates = true;

// A null string is copied as an empty one. The copy lives in the arena, so it lasts until the next
// AppSetMenus resets it.
const char* CopyCStr(base::Arena* arena, base::Str s) {
  base::Str copy = base::StrDup(arena, s.s ? s : base::Str(""));
  return copy.s;
}

// The chord the row shows: its own text, else the newest key binding of its command.
bool RowChord(const MenuRow& row, KeyChord* chord) {
  // Text that is present but does not parse falls through to the keymap as well, just like missing
  // text.
  if (row.chord && row.chord[0] && KeyChordParse(base::Str(row.chord), chord)) return true;
  return KeymapAnyBindingForActionArg(row.action, row.arg, chord);
}

// The modifiers are filled in only together with a key name. A row without a chord, or whose key
// has no name, keeps the item's null key equivalent and cleared flags.
void SetKeyEquivalent(base::Arena* arena, const MenuRow& row, PlatMenuItem* item) {
  KeyChord chord;
  if (!RowChord(row, &chord)) return;
  base::Str name = KeyName(chord.key);
  if (name.len <= 0) return;
  item->keyEquivalent = CopyCStr(arena, name);
  item->ctrl = chord.ctrl;
  item->alt = chord.alt;
  item->shift = chord.shift;
  item->cmd = chord.cmd;
  item->fn = chord.fn;
}

// The cases are tried in order: standard role, separator, submenu, command. The item arrives
// default-constructed, so each early return leaves the remaining fields at their defaults; a role
// item, for instance, has command 0 and no key equivalent.
void ConvertRow(AppMenuState* state, base::Arena* arena, const MenuRow& row, PlatMenuItem* item) {
  if (row.role != 0) {
    item->role = row.role;
    item->title = CopyCStr(arena, row.label);
    return;
  }
  // A row with an empty label becomes a separator even when it carries an action.
  if (row.separator || row.label.len <= 0) {
    item->separator = true;
    return;
  }
  item->title = CopyCStr(arena, row.label);
  item->disabled = row.disabled;
  item->checked = row.checked;
  // A row that opens a submenu gets neither a command index nor a key equivalent. If its rows
  // cannot be converted, the count drops to 0 along with the null pointer.
  if (row.submenu && row.submenuCount > 0) {
    item->submenu = AppMenuToPlat(state, arena, row.submenu, row.submenuCount);
    item->submenuCount = item->submenu ? row.submenuCount : 0;
    return;
  }
  SetKeyEquivalent(arena, row, item);
  // Appending first makes the new length the 1-based index. Rows Open, Save (disabled), Close get
  // commands 1, 0 and 2, and AppMenuRowForId reads entry index - 1. If the append fails, the row
  // is still shown but has command 0. The key equivalent is set before this test, so a disabled
  // row still displays its chord.
  if (row.disabled || !state->commands.Append(MenuCommand{row.action, row.arg})) return;
  item->command = state->commands.len;
}

// The arena is made on the first use and then reused: AppSetMenus resets it, and the state's
// destructor deletes it.
bool ArenaReady(AppMenuState* state) {
  if (state->arena) return true;
  base::ArenaParams params;
  params.reserveSize = kMenuArenaReserve;
  params.commitStep = kMenuArenaCommit;
  state->arena = base::ArenaAlloc(params);
  return state->arena != nullptr;
}

Window* MenuTargetWindow(App* app) {
  for (Window* w : app->windows) {
    if (w->active && !w->closed) return w;
  }
  return AppFirstOpenWindow(app);
}

}  // namespace

AppMenuState::~AppMenuState() {
  commands.Free();
  if (arena) base::ArenaDelete(arena);
}

// Recurses through ConvertRow, one call per submenu level. Every level appends to the same command
// list, so indices follow the rows depth first: a submenu's commands come before those of the rows
// below its parent.
PlatMenuItem* AppMenuToPlat(AppMenuState* state, base::Arena* arena, const MenuRow* rows, int count) {
  if (!state || !arena || !rows || count <= 0) return nullptr;
  auto* items = static_cast<PlatMenuItem*>(arena->Push(u64(count) * sizeof(PlatMenuItem), 8, false));
  if (!items) return nullptr;
  for (int i = 0; i < count; i++) {
    // The arena hands out raw memory, and ConvertRow sets only the fields its case needs, so the
    // defaults must be constructed first.
    new (&items[i]) PlatMenuItem();
    ConvertRow(state, arena, rows[i], &items[i]);
  }
  return items;
}

void AppSetMenus(App* app, const MenuDef* defs, int count) {
  if (!app) return;
  AppMenuState* state = AppGlobalEnsure<AppMenuState>(app);
  if (!state || !ArenaReady(state)) return;
  gMenuApp = app;
  // The command list and the arena are emptied together so that indices and items describe the
  // same menus. All items and strings from an earlier call end with the reset, so pointers to them
  // must not be kept across AppSetMenus.
  state->commands.Clear();
  state->arena->Reset();
  if (!defs || count <= 0) {
    PlatSetAppMenu(app, nullptr, 0);
    return;
  }
  auto* items = static_cast<PlatMenuItem*>(state->arena->Push(u64(count) * sizeof(PlatMenuItem), 8, false));
  if (!items) return;
  for (int i = 0; i < count; i++) {
    new (&items[i]) PlatMenuItem();
    items[i].title = CopyCStr(state->arena, defs[i].title);
    // All definitions share one command list, so numbering runs on: if the first menu has three
    // enabled commands, the second menu's first command is 4.
    items[i].submenu = AppMenuToPlat(state, state->arena, defs[i].rows, defs[i].rowCount);
    items[i].submenuCount = items[i].submenu ? defs[i].rowCount : 0;
    items[i].flags = defs[i].flags;
  }
  PlatSetAppMenu(app, items, count);
}

bool AppMenuRowForId(const App* app, int index, u32* action, i64* arg) {
  if (!app) return false;
  const AppMenuState* state = AppGlobalGet<AppMenuState>(app);
  // Valid indices run from 1 to the list's length; 0, which marks an item without a command, is
  // refused. On failure the outputs are left untouched.
  if (!state || index < 1 || index > state->commands.len) return false;
  const MenuCommand& c = state->commands[index - 1];
  if (action) *action = c.action;
  if (arg) *arg = c.arg;
  return true;
}

bool AppMenuRowForId(int index, u32* action, i64* arg) { return AppMenuRowForId(gMenuApp, index, action, arg); }

void AppMenuChosen(int index) {
  u32 action = 0;
  i64 arg = 0;
  // An enabled row with action 0 still takes an index in ConvertRow, so it is filtered out here
  // rather than dispatched.
  if (!AppMenuRowForId(index, &action, &arg) || action == 0) return;
  Window* w = MenuTargetWindow(gMenuApp);
  if (!w) return;
  WindowDispatchActionFrom(w, FocusPosition(w), action, arg);
  AppInvalidate(w);
}

void AppMenuClear(App* app) {
  if (!app) return;
  // The platform's menu is replaced before the state is removed, because the items it was given
  // live in that state's arena. Clearing an application whose menus are not the installed ones
  // leaves the platform's menu alone.
  if (app == gMenuApp) {
    PlatSetAppMenu(app, nullptr, 0);
    gMenuApp = nullptr;
  }
  AppGlobalRemoveRaw(app, AppGlobalKey<AppMenuState>());
}

App* AppMenuApp() { return gMenuApp; }

void AppSetMenuBarVisible(bool visible) { PlatSetMenuBarVisible(visible); }
bool AppHasMenuBar() { return PlatHasAppMenu(); }
void AppSetActivates(bool on) { gActivates = on; }
bool AppActivates() { return gActivates; }
void AppSetOsFullScreenMenuItem(bool on) { PlatSetOsFullScreenMenuItem(on); }

namespace {

struct KeyEquivName {
  const char* name;
  u32 character;
};

const KeyEquivName kNamed[] = {
    {"enter", 0x0D},
    {"return", 0x0D},
    {"tab", 0x09},
    {"escape", 0x1B},
    {"space", 0x20},
    {"backspace", 0x08},
    {"delete", 0x7F},
    {"up", kKeyEquivUp},
    {"down", kKeyEquivDown},
    {"left", kKeyEquivLeft},
    {"right", kKeyEquivRight},
    {"home", kKeyEquivHome},
    {"end", kKeyEquivEnd},
    {"pageup", kKeyEquivPageUp},
    {"pagedown", kKeyEquivPageDown},
};

bool KeyEquivIsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Named keys are tried first, then function keys, then a single character, so a multi-letter name
// never reaches the decoder.
u32 KeyEquivalent(const char* text) {
  if (!text || !text[0]) return 0;
  base::Str s(text);
  for (const KeyEquivName& k : kNamed) {
    if (base::StrEq(s, k.name)) return k.character;
  }
  // A lone "f" fails the digit test and falls through to the last step, which returns the letter
  // itself.
  if ((text[0] == 'f' || text[0] == 'F') && KeyEquivIsDigit(text[1]) &&
      (s.len == 2 || (s.len == 3 && KeyEquivIsDigit(text[2])))) {
    // "f12" gives 1 * 10 + 2 = 12 and so kKeyEquivF1 + 11, while "f0" and "f13" fall outside 1 to
    // 12 and give 0.
    int n = s.len == 2 ? text[1] - '0' : (text[1] - '0') * 10 + (text[2] - '0');
    return n >= 1 && n <= 12 ? kKeyEquivF1 + u32(n - 1) : 0;
  }
  u32 cp = 0;
  int len = base::Utf8StrictAt(reinterpret_cast<const u8*>(text), s.len, &cp);
  // The one decoded character must span the whole text: "ab" decodes one byte of two and gives 0.
  return len > 0 && len == s.len ? cp : 0;
}

// --- Platform side ---

namespace {
int gMenusShowing = 0;  // context menus running, nested ones counted
}  // namespace

// The backend's call returns once the menu has closed. Counting instead of setting a flag keeps
// PlatMenuShowing true for the outer menu when a nested one returns first.
int PlatShowMenu(Window* w, const PlatMenuItem* rows, int count, float x, float y, bool) {
  if (!w || !w->plat || !rows || count <= 0 || !Plat()->showMenu) return 0;
  gMenusShowing++;
  int chosen = Plat()->showMenu(w, rows, count, x, y);
  gMenusShowing--;
  return chosen;
}

bool PlatHasMenu() { return Plat()->showMenu != nullptr; }

bool PlatMenuShowing() { return gMenusShowing > 0; }

void PlatSetAppMenu(App* app, const PlatMenuItem* items, int count) {
  if (Plat()->setAppMenu) Plat()->setAppMenu(app, items, count);
}

void PlatSetMenuBarVisible(bool visible) {
  if (Plat()->setMenuBarVisible) Plat()->setMenuBarVisible(visible);
}

bool PlatHasAppMenu() { return true; }

// No desktop here offers a system full-screen menu item, so there is no default to write.
void PlatSetOsFullScreenMenuItem(bool) {}

}  // namespace vorn
