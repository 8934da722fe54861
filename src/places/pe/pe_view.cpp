// The PE place: "pe://" locations taken apart, loaded into a list of place kind 12 (the page list,
// or one page's table with one list row per table row), list rows mapped back to table rows, the
// preview of a row, copying rows, and the timer that repaints while a file's hashes run. The place
// keeps no state of its own: every table is looked up again through the parsed-file cache.

#include "places/pe/pe_view.h"

#include <string>

#include "commands/file_menu.h"

#include "base/str_util.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/fs_archive.h"
#include "fs/remote_path.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"
#include "tools/preview/file_preview.h"
#include "tools/preview/preview.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/selection.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

const char* const kPeExts[] = {".exe", ".dll", ".sys", ".ocx", ".cpl",  ".scr", ".drv",
                               ".efi", ".mui", ".ax",  ".acm", ".node", ".pyd", ".winmd"};

constexpr int kPePrefixLen = 5;  // "pe://"

int PeViewPageNamed(base::Str name) {
  for (int i = 0; i < kPePageList; i++)
    if (name.len == PePageName(i).len && base::StrEqIRest(name, PePageName(i))) return i;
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

// --- Loading a location ---

namespace {

base::Arena* gPagesArena = nullptr;
PeTableData* gPagesTable = nullptr;

void PeSetError(base::Str* error, base::Str text) {
  if (error) *error = base::StrDupTemp(text);
}

// The number of heading rows from the table's start up to and including each row.
bool FillRows(FileList* list, const PeTableData* table, bool pageList) {
  int count = PeTableRowCount(table);
  int group = 0;
  for (int i = 0; i < count; i++) {
    FileRow tmpl{};
    tmpl.name = PeTableCell(table, i, 0);
    tmpl.isDir = pageList ? 1 : 0;
    tmpl.isHeader = PeTableIsHeading(table, i) ? 1 : 0;
    if (tmpl.isHeader) group++;
    tmpl.section = group;
    tmpl.itemId = i;
    list->rows[i] = FileRowAlloc(tmpl);
    if (!list->rows[i]) return false;
  }
  return true;
}

}  // namespace

const PeTableData* PagesTable() {
  if (gPagesTable) return gPagesTable;
  gPagesArena = base::ArenaNew();
  gPagesTable = NewTable(gPagesArena, base::Str("Page|Description"));
  for (int page = 0; page < kPePageList; page++) {
    if (!PePageSupported(page)) continue;
    base::Str cells[2] = {PePageName(page), PePageDescription(page)};
    PeTableAddRow(gPagesTable, cells, 2);
  }
  return gPagesTable;
}

bool FileListLoadPePath(FileList* list, base::Str location, base::Str* error) {
  if (!list) return false;
  TempArenaScope scope;
  PeViewParts parts = PeViewSplit(location);
  base::Str file = base::StrDupTemp(parts.file);
  std::string why;
  PeFile* pe = PeFileOpen(file, &why);
  if (!pe) {
    PeSetError(error, base::Str(why.data(), int(why.size())));
    return false;
  }
  const PeTableData* table = nullptr;
  base::Str title;
  if (parts.page == kPePageList) {
    title = PeRootPathTemp(file);
    table = PagesTable();
  } else if (!PePageSupported(parts.page)) {
    PeSetError(error, base::Str("not available on this system"));
    return false;
  } else {
    title = base::fmt("pe://%s!/%s", file, PePageName(parts.page));
    table = PeFileTable(pe, parts.page);
  }
  int count = PeTableRowCount(table);
  if (!FileListBeginInfo(list, kPlaceKindPe, title, count)) {
    PeSetError(error, base::Str("Out of memory."));
    return false;
  }
  if (!FillRows(list, table, parts.page == kPePageList)) {
    FileListBeginInfo(list, kPlaceKindPe, title, 0);
  }
  if (count == 0) base::StrCopyCapped(list->error, int(sizeof list->error), base::Str("Nothing in this page"));
  return true;
}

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

const PeTable* PeTableForList(const FileList* list) {
  if (!list || list->placeKind != kPlaceKindPe) return nullptr;
  PeViewParts parts = PeViewSplit(list->dir);
  if (parts.page == kPePageList) return &PagesTable()->view;
  TempArenaScope scope;
  PeFile* file = PeFileCached(base::StrDupTemp(parts.file), nullptr);
  PeTableData* table = PeFileTable(file, parts.page);
  return table ? &table->view : nullptr;
}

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

// --- Preview and copy ---

vorn::El* RenderPePreview(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const PeTable* table = PeTableForList(&view->list);
  const base::Str* cells = PeRowForList(&view->list, view->cursor);
  bool heading = cells && table->headings && table->headings[view->list.rows[view->cursor]->itemId];
  if (!cells || heading) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    vorn::El* note = vorn::TextEl(ctx->arena, base::Str("Select a row"))->Font(float(UiFont() - 1));
    return PreviewPanelFrame(view, ctx, note->Fg(t.muted_foreground), base::Str());
  }
  KeyValue pairs[kPeMaxColumns];
  int count = 0;
  for (int c = 0; c < table->columnCount && count < kPeMaxColumns; c++) {
    if (cells[c].len > 0) pairs[count++] = KeyValue{table->columns[c], cells[c]};
  }
  base::Str copy;
  vorn::El* body = PreviewKeyValuesEl(view, ctx, pairs, count, &copy, 40);
  return PreviewPanelFrame(view, ctx, body, copy);
}

base::Str PeSelectedRowsTemp(AppView* view) {
  const PeTable* table = view ? PeTableForList(&view->list) : nullptr;
  if (!table) return base::Str();
  std::string b;
  int copied = 0;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (!row || !row->selected) continue;
    const base::Str* cells = PeRowForList(&view->list, i);
    if (!cells || (table->headings && table->headings[row->itemId])) continue;
    if (copied++ > 0) b += "\r\n";
    for (int c = 0; c < table->columnCount; c++) {
      if (c > 0) b += '\t';
      if (cells[c].len > 0) b.append(cells[c].s, size_t(cells[c].len));
    }
  }
  return base::StrDupTemp(b.data(), int(b.size()));
}

void PeCopySelected(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window) return;
  TempArenaScope scope;
  base::Str text = PeSelectedRowsTemp(view);
  if (text.len <= 0) return;
  vorn::ClipboardSetText(ctx->window, text);
  AppNotifyCopied(ctx, text);
}

namespace {

void PeRunCopy(AppView* view, vorn::Ctx* ctx, CmdId) { PeCopySelected(view, ctx); }

const bool kPeCopyRegistered = CmdRegisterOperation(kCmdPeCopy, kPlaceKindPe, &PeRunCopy) &&
                               CmdRegisterOperation(kCmdCopyFiles, kPlaceKindPe, &PeRunCopy);

}  // namespace

// --- Feature timer ---

namespace {

struct PeWantedScan {
  bool wanted = false;
};

// A tab showing General or Hashes of a file whose hashes are still being computed.
void PeTabWantsTick(AppTab* tab, void* arg) {
  auto* scan = static_cast<PeWantedScan*>(arg);
  if (scan->wanted || !tab || tab->list.placeKind != kPlaceKindPe) return;
  int page = PePageOfPath(tab->list.dir);
  if (page != kPeGeneral && page != kPeHashes) return;
  TempArenaScope scope;
  if (PeHashesPending(PeFilePathTemp(tab->list.dir))) scan->wanted = true;
}

}  // namespace

bool PeTickWanted(AppView* view) {
  if (!view) return false;
  PeWantedScan scan;
  AppForEachTab(view, &PeTabWantsTick, &scan);
  return scan.wanted;
}

void PeOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (view && PeTickWanted(view)) return;
  // The repaint after a job ended rebuilds the pages with its results; the timer then stops.
  if (ctx) vorn::Notify(ctx);
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kPeRegistered = AppFeatureRegister(AppFeature{.timer = kFeatPe,
                                                         .periodMs = 250,
                                                         .tick = &ScopedTick<PeOnTick>,
                                                         .tickWanted = &PeTickWanted,
                                                         .placeKind = kPlaceKindPe,
                                                         .renderPreview = &RenderPePreview});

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
