// The PE place. The location grammar, the browsable-file tests and the context menu's Open and
// Browse of a selected file are whole; the pages themselves are not built yet, so loading a
// location fails plainly instead of showing an empty list.

#include "places/pe_view.h"
#include "commands/file_menu.h"

#include "app/app_view.h"
#include "base/str_util.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "file_list/places.h"
#include "fs/archive_path.h"
#include "fs/fs_archive.h"
#include "fs/remote_path.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/selection.h"
#include "window/window_hooks.h"

namespace {

const char* const kPePageNames[kPePageList] = {
    "General", "Headers", "Load config", "Sections",    "Directories", "Imports", "Exports", "Resources",
    "TLS",     "ProdID",  "Exceptions",  "Relocations", "Properties",  "Streams", "Hashes",  "Version",
};

const char* const kPeExts[] = {".exe", ".dll", ".sys", ".ocx", ".cpl",  ".scr", ".drv",
                               ".efi", ".mui", ".ax",  ".acm", ".node", ".pyd", ".winmd"};

constexpr int kPePrefixLen = 5;  // "pe://"

int PeViewPageNamed(base::Str name) {
  for (int i = 0; i < kPePageList; i++)
    if (base::StrEqI(name, kPePageNames[i])) return i;
  return kPePageList;
}

// The text after the prefix (all of it without one), split at its page separator when the
// text after that separator names a page.
struct PeViewParts {
  base::Str file;
  int page = kPePageList;
};

PeViewParts PeViewSplit(base::Str location) {
  base::Str rest = PeIsPath(location) ? base::Str(location.s + kPePrefixLen, location.len - kPePrefixLen) : location;
  PeViewParts parts{rest, kPePageList};
  for (int i = rest.len - 2; i > 0; i--) {
    if (rest.s[i] != '!' || rest.s[i + 1] != '/') continue;
    int page = PeViewPageNamed(base::Str(rest.s + i + 2, rest.len - i - 2));
    if (page != kPePageList) parts = {base::Str(rest.s, i), page};
    break;
  }
  return parts;
}

bool PeViewEndsWithAny(base::Str path, const char* const* exts, int count) {
  for (int i = 0; i < count; i++)
    if (base::StrEndsWithI(path, base::Str(exts[i]))) return true;
  return false;
}

}  // namespace

bool PeIsPath(base::Str path) { return base::StrStartsWithI(path, "pe://"); }

bool FileListLoadPePath(FileList*, base::Str, base::Str*) { return false; }

base::Str PePageName(int page) { return page >= 0 && page < kPePageList ? base::Str(kPePageNames[page]) : base::Str(); }

int PePageOfPath(base::Str location) { return PeViewSplit(location).page; }

base::Str PeFilePathTemp(base::Str location) { return base::StrDupTemp(PeViewSplit(location).file); }

base::Str PeRootPathTemp(base::Str file) { return base::fmt("pe://%s", file); }

bool PeCanBrowse(base::Str path) {
  if (path.len == 0 || RemoteIsPath(path) || ArchiveIsPath(path) || PeIsPath(path)) return false;
  return PeViewEndsWithAny(path, kPeExts, (int)(sizeof kPeExts / sizeof kPeExts[0]));
}

bool PeBrowsesOnEnter(base::Str path) {
  static const char* const kRunsInstead[] = {".exe", ".scr", ".cpl"};
  return PeCanBrowse(path) && !PeViewEndsWithAny(path, kRunsInstead, 3);
}

base::Str PePageRowPathTemp(AppView* view, int index) {
  if (!view || view->list.placeKind != kPlaceKindPe || index < 0 || index >= view->list.count) return base::Str();
  const FileRow* row = view->list.rows[index];
  PeViewParts parts = PeViewSplit(view->list.dir);
  if (!row || !row->isDir || parts.page != kPePageList) return base::Str();
  int page = PeViewPageNamed(row->name);
  if (page == kPePageList) return base::Str();
  return base::fmt("pe://%s!/%s", parts.file, PePageName(page));
}

const PeTable* PeTableForList(const FileList*) { return nullptr; }

const base::Str* PeRowForList(const FileList* list, int index) {
  const PeTable* table = PeTableForList(list);
  if (!table || !table->cells || index < 0 || index >= list->count || !list->rows[index]) return nullptr;
  i64 id = list->rows[index]->itemId;
  if (id < 0 || id >= table->rowCount) return nullptr;
  return table->cells + id * table->columnCount;
}

// --- Open and Browse of the context menu ---

namespace {

// "Open". Enter browses an archive or an executable like a folder; this opens it in the program
// the system has for it instead. Anything else opens as Enter does.
void PeRunMenuOpen(AppView* view, vorn::Ctx* ctx, CmdId) {
  base::Str path = AppSelectedBrowsableTemp(view);
  if (path.len > 0 && (ArchiveCanOpen(path) || PeBrowsesOnEnter(path))) {
    FsOpenPath(path);
    return;
  }
  AppActivateOrRun(view, ctx, AppSelectedRow(view));
}

// "Browse": an executable's pages even where Enter would run it; anything else opens as Enter
// does.
void PeRunMenuBrowse(AppView* view, vorn::Ctx* ctx, CmdId) {
  base::Str path = AppSelectedBrowsableTemp(view);
  if (path.len == 0 || !PeCanBrowse(path)) {
    AppActivateOrRun(view, ctx, AppSelectedRow(view));
    return;
  }
  base::Str error;
  if (AppGoPe(view, PeRootPathTemp(path), base::Str(), &error)) return;
  constexpr int kBrowseErrorMs = 4000;
  AppNotify(ctx, base::fmt("%s: %s", PathBaseName(path), error), vorn::component::NotificationError, kBrowseErrorMs);
}

const bool kPeMenuCommandsRegistered =
    CmdRegisterOperation(kCmdMenuOpen, 0, &PeRunMenuOpen) && CmdRegisterOperation(kCmdMenuBrowse, 0, &PeRunMenuBrowse);

}  // namespace

// --- The PE row of the places table ---

namespace {

bool PeLoadLocation(FileList* list, base::Str location) { return FileListLoadPePath(list, location, nullptr); }

// "file.dll", or "file.dll: Page" for a page.
base::Str PeTitleTemp(base::Str location) {
  base::Str name = PathBaseName(PeFilePathTemp(location));
  int page = PePageOfPath(location);
  if (page == kPePageList) return name;
  return base::fmt("%s: %s", name, PePageName(page));
}

// A word is found in a cell of the PE table row the list row stands for.
bool PeRowMatches(const FileFilter& f, const FileList& list, const FileRow* row) {
  const PeTable* table = PeTableForList(&list);
  if (!table || !table->cells || row->itemId < 0 || row->itemId >= table->rowCount) return false;
  const base::Str* cells = table->cells + row->itemId * table->columnCount;
  for (int w = 0; w < f.wordCount; w++) {
    base::Str word(f.words[w].text);
    if (word.len == 0) continue;
    bool found = false;
    for (int c = 0; c < table->columnCount && !found; c++) found = str::ContainsI(cells[c], word);
    if (found == (f.words[w].excluded != 0)) return false;
  }
  return true;
}

const bool kPePlaceRegistered =
    PlaceRegisterOps(PlaceOps{0, kPlaceKindPe, nullptr, nullptr, &PeLoadLocation, &PeTitleTemp, &PeRowMatches});

}  // namespace

// The pages are not built, so no PE view has work for a tick.
void PeOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool PeTickWanted(AppView*) { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kPeRegistered = AppFeatureRegister(AppFeature{kFeatPe, 250, &ScopedTick<PeOnTick>, &PeTickWanted});

}  // namespace

namespace {

// The list navigates, loads and draws PE files through these hooks.
const bool kPeWindowHooks = [] {
  gWindowHooks.places.peIsPath = &PeIsPath;
  gWindowHooks.places.pePageOfPath = &PePageOfPath;
  gWindowHooks.places.pePageName = &PePageName;
  gWindowHooks.places.peFilePathTemp = &PeFilePathTemp;
  gWindowHooks.places.peRootPathTemp = &PeRootPathTemp;
  gWindowHooks.places.peLoad = &FileListLoadPePath;
  gWindowHooks.places.peCanBrowse = &PeCanBrowse;
  gWindowHooks.places.peBrowsesOnEnter = &PeBrowsesOnEnter;
  gWindowHooks.places.pePageRowPathTemp = &PePageRowPathTemp;
  gWindowHooks.places.peTable = &PeTableForList;
  gWindowHooks.places.peRow = &PeRowForList;
  return true;
}();

}  // namespace

namespace {

// The file menu orders Open and Browse of a selected file by these answers.
const bool kPeFileMenuProbes = [] {
  gFileMenuProbes.peCanBrowse = &PeCanBrowse;
  gFileMenuProbes.peBrowsesOnEnter = &PeBrowsesOnEnter;
  return true;
}();

}  // namespace
