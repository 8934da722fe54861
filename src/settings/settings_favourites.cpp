// Favourites, the saved window layout, the command history and the key-binding and user-command
// lists of the settings record. Locations are kept in stored form so they follow a store by
// its Id; gFavoritePaths mirrors Favorites as paths (null where a store no longer exists).
// Local favourites compare exactly: Linux file systems are case-sensitive.
#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/remote_path.h"
#include "settings/finder_favorites_posix.h"
#include "settings/settings.h"

namespace {

// CommandHistoryAdd inserts at the front and then trims from the back, so with 100 entries stored
// a new one pushes out the oldest, at index 100.
const int kCommandHistoryMax = 100;

// Told after each change of the favourites; the settings know nothing of who listens.
FavoritesListener gFavoritesListener = nullptr;

void FavoritesChanged() {
  if (gFavoritesListener) gFavoritesListener();
}

template <typename T>
base::Vec<T*>* EnsureArray(base::Vec<T*>** list) {
  if (!*list) *list = new base::Vec<T*>();
  return *list;
}

// Zeroed, so fields not yet set are null if FreeStruct has to release a half-filled element.
template <typename T>
T* NewElement() {
  return (T*)calloc(1, sizeof(T));
}

// Store names and the paths of online stores compare ignoring case; local paths exactly.
bool KeysEqual(base::Str a, base::Str b) {
  // The form of a alone picks the rule, and registry locations are compared like online ones,
  // ignoring case.
  if (RemoteIsPath(a) || str::StartsWithI(a, "reg://")) return str::EqI(a, b);
  return str::Eq(a, b);
}

// Searches the resolved paths, but the index is valid for Favorites too, because ResolveFavorites
// adds one entry per favourite in the same order. Null entries are skipped, so a favourite whose
// store is gone is not found by path.
int FavoriteIndex(base::Str key) {
  for (int i = 0; i < gFavoritePaths.len; i++) {
    if (gFavoritePaths[i].s && KeysEqual(key, gFavoritePaths[i])) return i;
  }
  return -1;
}

// Appends the stored form of key to Favorites; false when it has none.
bool AppendFavorite(base::Str key) {
  base::Str stored = StoredFromPathDup(key);
  if (!stored.s) return false;
  Favorite* f = NewElement<Favorite>();
  if (!f) {
    // Until it is assigned to f->Name the string has no owner and must be freed by hand; after
    // that, FreeStruct releases it together with f.
    str::Free(stored);
    return false;
  }
  f->Name = stored;
  if (!EnsureArray(&gSettings->Favorites)->Append(f)) {
    FreeStruct(&gFavoriteInfo, f);
    return false;
  }
  ResolveFavorites();
  return true;
}

// Only the first entry of WindowLayouts is ever used; null means there is no saved layout.
WindowLayout* SavedLayout() {
  if (!gSettings || !gSettings->WindowLayouts || gSettings->WindowLayouts->len == 0) return nullptr;
  return (*gSettings->WindowLayouts)[0];
}

DockLayout* LayoutDock(int i) {
  WindowLayout* w = SavedLayout();
  if (!w || !w->Docks || i < 0 || i >= w->Docks->len) return nullptr;
  return (*w->Docks)[i];
}

CommandHistoryEntry* HistoryAt(int i) {
  if (!gSettings || !gSettings->CommandHistory || i < 0 || i >= gSettings->CommandHistory->len) return nullptr;
  return (*gSettings->CommandHistory)[i];
}

// The caller must pass an index in range. The entry is freed first, while the list still leads to
// it.
void RemoveHistoryAt(int i) {
  FreeStruct(&gCommandHistoryEntryInfo, (*gSettings->CommandHistory)[i]);
  gSettings->CommandHistory->RemoveAt(i);
}

}  // namespace

// --- Favourites ---

base::Str FavoriteKeyTemp(base::Str path) {
  // Brings a path to the form in which favourites are compared, so the same folder with and
  // without a trailing separator is one favourite.
  if (str::StartsWithI(path, "reg://")) {
    int n = path.len;
    while (n > 6 && path.s[n - 1] == '\\') n--;
    return base::StrDupTemp(base::Str(path.s, n));
  }
  if (RemoteIsPath(path)) {
    int sep = str::IndexOf(path, "://");
    base::Str after(path.s + sep + 3, path.len - sep - 3);
    int n = after.len;
    while (n > 0 && after.s[n - 1] == '/') n--;
    return str::JoinTemp(base::Str(path.s, sep + 3), base::Str(after.s, n), base::Str());
  }
  return path::NormalizeTemp(path);
}

// Rebuilds the whole mirror. It must run after each change to Favorites, or the indexes of the two
// lists no longer match.
void ResolveFavorites() {
  for (base::Str& p : gFavoritePaths) str::Free(p);
  gFavoritePaths.Clear();
  if (!gSettings || !gSettings->Favorites) return;
  // A null path is appended as well, which keeps both lists the same length.
  for (Favorite* f : *gSettings->Favorites) gFavoritePaths.Append(PathFromStoredDup(f->Name));
}

int FavoritesCount() { return gFavoritePaths.len; }

// The string belongs to gFavoritePaths and is freed by the next ResolveFavorites. It is null for a
// favourite whose store is gone, though FavoritesCount still counts it.
base::Str FavoriteAt(int index) {
  if (index < 0 || index >= gFavoritePaths.len) return base::Str();
  return gFavoritePaths[index];
}

bool FavoriteIsStored(base::Str path) {
  if (path.len <= 0) return false;
  TempArenaScope scope;
  return FavoriteIndex(FavoriteKeyTemp(path)) >= 0;
}

bool FavoriteContains(base::Str path) {
  if (FavoriteIsStored(path)) return true;
  // Local paths may also be favourites of the system's file manager, which are looked up there and
  // not in this record.
  return path.len > 0 && !RemoteIsPath(path) && ExplorerFavoriteContains(path);
}

// There is one listener at a time; the previous one is returned so that the caller can put it
// back.
FavoritesListener FavoritesSetListener(FavoritesListener onChange) {
  FavoritesListener previous = gFavoritesListener;
  gFavoritesListener = onChange;
  return previous;
}

bool FavoriteAdd(base::Str path) {
  if (!gSettings || path.len <= 0) return false;
  TempArenaScope scope;
  base::Str key = FavoriteKeyTemp(path);
  bool present = FavoriteIndex(key) >= 0 || (!RemoteIsPath(key) && ExplorerFavoriteContains(key));
  // The order matters: nothing is saved unless the append worked. A path that is already a
  // favourite gives false.
  bool ok = !present && key.len > 0 && AppendFavorite(key) && SaveSettings();
  // Called whatever the outcome, since after a failed save the new favourite is still in the list.
  FavoritesChanged();
  return ok;
}

bool FavoriteRemove(base::Str path) {
  if (!gSettings || path.len <= 0) return false;
  TempArenaScope scope;
  bool removed = false;
  int i = FavoriteIndex(FavoriteKeyTemp(path));
  if (i >= 0 && gSettings->Favorites && i < gSettings->Favorites->len) {
    FreeStruct(&gFavoriteInfo, (*gSettings->Favorites)[i]);
    gSettings->Favorites->RemoveAt(i);
    ResolveFavorites();
    removed = SaveSettings();
  }
  // The remove call stands left of || so that it runs even when the stored favourite was already
  // removed; the other way round it would be skipped.
  if (!RemoteIsPath(path) && ExplorerFavoriteContains(path)) removed = ExplorerFavoriteRemove(path) || removed;
  FavoritesChanged();
  return removed;
}

bool FavoriteMove(base::Str path, base::Str beforePath) {
  if (!gSettings || path.len <= 0) return false;
  TempArenaScope scope;
  base::Str key = FavoriteKeyTemp(path);
  int from = FavoriteIndex(key);
  bool added = false;
  // A path that is not yet a favourite is appended first and then moved like the others.
  if (from < 0) {
    added = key.len > 0 && AppendFavorite(key);
    from = FavoriteIndex(key);
    if (from < 0) return false;
  }
  int count = gSettings->Favorites->len;
  // An empty beforePath, or one that is not a favourite, means the end of the list.
  int target = beforePath.len > 0 ? FavoriteIndex(FavoriteKeyTemp(beforePath)) : -1;
  if (target < 0) target = count;
  // Moving an entry before itself, or before the one that already follows it, changes nothing. The
  // last entry sent to the end is such a case: with 4 entries, from is 3 and target 4.
  if (from == target || from + 1 == target) return added ? SaveSettings() : false;
  Favorite* f = (*gSettings->Favorites)[from];
  gSettings->Favorites->RemoveAt(from);
  // Taking the entry out shifts the later ones down by one. Moving A before C in A B C D has from
  // 0 and target 2; target becomes 1 and the result is B A C D.
  if (from < target) target--;
  gSettings->Favorites->InsertAt(target, f);
  ResolveFavorites();
  FavoritesChanged();
  return SaveSettings();
}

// --- Window layout ---

void WindowLayoutBegin(int x, int y, int dx, int dy, bool maximized) {
  // Starts a new layout in memory. WindowLayoutAddDock, WindowLayoutAddTab for that dock's tabs
  // and finally WindowLayoutSave must follow in that order.
  if (!gSettings) return;
  base::Vec<WindowLayout*>* list = EnsureArray(&gSettings->WindowLayouts);
  for (WindowLayout* w : *list) FreeStruct(&gWindowLayoutInfo, w);
  list->Clear();
  WindowLayout* w = NewElement<WindowLayout>();
  // The old layout is already gone here, so the calls that follow find none and do nothing.
  if (!w) return;
  *w = WindowLayout{x, y, dx, dy, maximized, 0, new base::Vec<DockLayout*>()};
  if (!list->Append(w)) FreeStruct(&gWindowLayoutInfo, w);
}

void WindowLayoutAddDock(bool split, bool vertical, float ratio, int activeTab) {
  WindowLayout* w = SavedLayout();
  if (!w) return;
  DockLayout* d = NewElement<DockLayout>();
  if (!d) return;
  *d = DockLayout{split, vertical, ratio, activeTab, new base::Vec<TabLayout*>()};
  if (!EnsureArray(&w->Docks)->Append(d)) FreeStruct(&gDockLayoutInfo, d);
}

void WindowLayoutAddTab(base::Str location) {
  WindowLayout* w = SavedLayout();
  if (!w || !w->Docks || w->Docks->len == 0) return;
  // Tabs go to the dock added last, so a dock's tabs must be added before the next dock.
  DockLayout* d = w->Docks->Last();
  base::Str stored;
  // Locations starting with :: are kept as they are, and so are those that have no stored form.
  if (location.len > 0 && !str::StartsWith(location, "::")) stored = StoredFromPathDup(location);
  if (!stored.s) stored = str::Dup(location);
  TabLayout* t = NewElement<TabLayout>();
  if (!t) {
    str::Free(stored);
    return;
  }
  t->Location = stored;
  if (!EnsureArray(&d->Tabs)->Append(t)) FreeStruct(&gTabLayoutInfo, t);
}

bool WindowLayoutSave(int focusedDock) {
  WindowLayout* w = SavedLayout();
  if (!w) return false;
  w->FocusedDock = focusedDock;
  return SaveSettings();
}

// The six pointers must not be null; without a saved layout they are left unwritten.
bool WindowLayoutGetPlacement(int* x, int* y, int* dx, int* dy, bool* maximized, int* focusedDock) {
  WindowLayout* w = SavedLayout();
  if (!w) return false;
  *x = w->X, *y = w->Y, *dx = w->Dx, *dy = w->Dy;
  *maximized = w->Maximized;
  *focusedDock = w->FocusedDock;
  return true;
}

int WindowLayoutDockCount() {
  WindowLayout* w = SavedLayout();
  return w && w->Docks ? w->Docks->len : 0;
}

bool WindowLayoutDockAt(int i, bool* split, bool* vertical, float* ratio, int* activeTab) {
  DockLayout* d = LayoutDock(i);
  if (!d) return false;
  *split = d->Split, *vertical = d->Vertical, *ratio = d->Ratio, *activeTab = d->ActiveTab;
  return true;
}

int WindowLayoutTabCount(int dock) {
  DockLayout* d = LayoutDock(dock);
  return d && d->Tabs ? d->Tabs->len : 0;
}

base::Str WindowLayoutTabAt(int dock, int tab) {
  DockLayout* d = LayoutDock(dock);
  if (!d || !d->Tabs || tab < 0 || tab >= d->Tabs->len) return base::Str();
  base::Str p = PathFromStoredDup((*d->Tabs)[tab]->Location);
  if (!p.s) return base::Str();
  // PathFromStoredDup returns an allocated string, so it is moved to temporary memory and freed
  // here, and the caller has nothing to free.
  base::Str out = base::StrDupTemp(p);
  str::Free(p);
  return out;
}

// --- Command history ---

int CommandHistoryCount() { return gSettings && gSettings->CommandHistory ? gSettings->CommandHistory->len : 0; }

base::Str CommandHistoryCommandAt(int i) {
  CommandHistoryEntry* e = HistoryAt(i);
  return e ? e->Command : base::Str();
}

base::Str CommandHistoryDirectoryAt(int i) {
  CommandHistoryEntry* e = HistoryAt(i);
  return e ? e->Directory : base::Str();
}

void CommandHistoryAdd(base::Str command, base::Str directory) {
  if (!gSettings || command.len <= 0) return;
  base::Vec<CommandHistoryEntry*>* list = EnsureArray(&gSettings->CommandHistory);
  for (int i = 0; i < list->len; i++) {
    // Command and directory must both match exactly, so the same command run in another directory
    // keeps its own entry. Removing the old entry makes a repeated command move to the front.
    if (str::Eq((*list)[i]->Command, command) && str::Eq((*list)[i]->Directory, directory)) {
      RemoveHistoryAt(i);
      break;
    }
  }
  CommandHistoryEntry* e = NewElement<CommandHistoryEntry>();
  if (!e) return;
  e->Command = str::Dup(command);
  e->Directory = str::Dup(directory);
  if (!list->InsertAt(0, e)) {
    FreeStruct(&gCommandHistoryEntryInfo, e);
    return;
  }
  while (list->len > kCommandHistoryMax) RemoveHistoryAt(list->len - 1);
  SaveSettings();
}

void CommandHistoryRemove(base::Str command, base::Str directory) {
  if (!gSettings || !gSettings->CommandHistory) return;
  base::Vec<CommandHistoryEntry*>* list = gSettings->CommandHistory;
  bool any = false;
  // Runs backwards because removing an entry shifts the later ones down; going forwards would skip
  // the entry after each removed one.
  for (int i = list->len - 1; i >= 0; i--) {
    if (str::Eq((*list)[i]->Command, command) && str::Eq((*list)[i]->Directory, directory)) {
      RemoveHistoryAt(i);
      any = true;
    }
  }
  if (any) SaveSettings();
}

// --- Key bindings and user commands ---

int KeyBindingCount() { return gSettings && gSettings->KeyBindings ? gSettings->KeyBindings->len : 0; }

bool KeyBindingAt(int i, base::Str* command, base::Str* keys) {
  // KeyBindingCount gives 0 without settings or list, so this test covers both. The strings
  // returned are the record's own.
  if (i < 0 || i >= KeyBindingCount()) return false;
  KeyBinding* k = (*gSettings->KeyBindings)[i];
  *command = k->Command;
  *keys = k->Keys;
  return true;
}

int UserCommandCount() { return gSettings && gSettings->UserCommands ? gSettings->UserCommands->len : 0; }

bool UserCommandAt(int i, base::Str* name, base::Str* command, base::Str* keys) {
  if (i < 0 || i >= UserCommandCount()) return false;
  UserCommand* u = (*gSettings->UserCommands)[i];
  *name = u->Name;
  *command = u->Command;
  *keys = u->Keys;
  return true;
}
