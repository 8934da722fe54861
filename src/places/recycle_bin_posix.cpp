// The Recycle Bin place. Rows are read from the trash at every load; the actions read each
// selected item's information again when they run, so they act on the trash as it is then, and
// only on paths that lie in a trash folder. Restores and deletes run on the window's transfers
// (kinds 5 and 6), whose restore moves without ever replacing and whose end reloads the place.
// A permanent delete is only ever started by the answer to a question.

#include "places/recycle_bin_posix.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "places/place_list.h"
#include "places/recycle_bin_trash.h"
#include "transfer/file_transfer.h"
#include "vorn/base/fmt.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/feature_timers.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"

// The question of a permanent delete: what was listed when it was asked.
struct RecycleBinAsk {
  // Chooses the wording of the question only; what gets deleted is decided by binPaths in both
  // cases.
  bool all = false;
  // Copies of the row names taken when the question opened, so the answer concerns those items
  // even if the list was reloaded or the selection changed in between. RecycleBinAskDelete never
  // stores an empty list.
  std::vector<std::string> binPaths;
  std::string firstName;  // the label of the first item, for a question about one
};

namespace {

const base::Str kRecycleTitle("Recycle Bin");

// Borrows the string's bytes without copying, so the result is good only while s lives and is
// unchanged.
base::Str BinStr(const std::string& s) { return base::Str(s.data(), int(s.size())); }

std::string BinNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/home/a/x.txt" gives "/home/a", "/x.txt" gives "/" and a path without a slash gives an empty
// string.
std::string BinFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// lstat does not follow links, so a dangling symbolic link at the path counts as taken too.
bool BinPathTaken(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Guards both actions: the row names of any other place are not trash paths and must not be read
// as such.
bool BinShown(const AppView* view) { return view && view->list.placeKind == kPlaceKindRecycleBin; }

// The result borrows its texts: name and column2 point into item, label and column1 of a known
// item into the temp arena. It has to be used while both are still alive. An item with a known
// origin "/home/a/x.txt" is labelled "x.txt" with "/home/a" beside it, whatever its name in the
// trash.
FileRow BinRowOf(const RecycleBinItem& item, int index) {
  FileRow tmpl{};
  tmpl.name = BinStr(item.binPath);
  bool known = !item.originalPath.empty();
  // The name is a temporary string that dies at the end of this statement, hence the copy into the
  // temp arena.
  tmpl.label = base::StrDupTemp(BinStr(known ? BinNameOf(item.originalPath) : item.name));
  tmpl.column1 = known ? base::StrDupTemp(BinStr(BinFolderOf(item.originalPath))) : base::Str("unknown");
  tmpl.column2 = BinStr(item.originalPath);
  tmpl.isDir = item.isDir;
  tmpl.size = item.size;
  // A folder gets an empty size text rather than a zero, since its contents are not measured.
  tmpl.sizeText = item.isDir ? base::Str() : FormatFileSizeTemp(item.size);
  tmpl.modTime = item.deletedTicks;
  tmpl.itemId = index;
  return tmpl;
}

// The listed items the action is about, in list order: the selected ones, or every item row.
std::vector<std::string> BinListedPaths(const AppView* view, bool all) {
  std::vector<std::string> out;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    // The item test also applies when all is set, so rows that are not items never reach a restore
    // or a delete.
    if (!FileRowIsItem(row) || (!all && !FileRowIsSelectedItem(row)) || row->name.len <= 0) continue;
    out.emplace_back(row->name.s, size_t(row->name.len));
  }
  return out;
}

// The heap strings of a recycle transfer's items, handed to the starter and freed after.
struct RecycleOpLists {
  // Parallel arrays: position i in each belongs to the same item, so they may only grow together,
  // through Add.
  base::Vec<base::Str> bins, infos, originals;
  ~RecycleOpLists() {
    base::StrVecFree(&bins);
    base::StrVecFree(&infos);
    base::StrVecFree(&originals);
  }
  // original is a separate argument because a delete may pass another path than item.originalPath
  // when that one is empty.
  void Add(const RecycleBinItem& item, const std::string& original) {
    bins.Append(base::StrDup(BinStr(item.binPath)));
    infos.Append(base::StrDup(BinStr(item.infoPath)));
    originals.Append(base::StrDup(BinStr(original)));
  }
  // False means that no transfer runs, either because there was nothing to do or because it could
  // not start. Callers then refresh the list themselves where needed, as no transfer end will
  // reload it.
  bool Start(AppView* view, bool restore) {
    if (bins.len <= 0) return false;
    bool started = AppStartRecycleOp(view, bins.els, infos.els, originals.els, bins.len, restore);
    if (started) AppSyncFeatureTimers(view);
    return started;
  }
};

void BinRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

}  // namespace

// --- Loading ---

bool FileListLoadRecycleBin(FileList* list) {
  std::vector<RecycleBinItem> items;
  std::string error;
  for (const TrashFolder& folder : RecycleBinTrashFolders()) {
    std::string failed;
    // Only the first failure is kept, and reading goes on, so one unreadable trash folder does not
    // hide the items of the others.
    if (!RecycleBinReadFolder(folder, &items, &failed) && error.empty()) error = failed;
  }
  int count = int(items.size());
  if (!FileListBeginInfo(list, kPlaceKindRecycleBin, kRecycleTitle, count)) return false;
  for (int i = 0; i < count; i++) {
    // One scope for each row frees its temporary texts at once instead of letting them pile up
    // over a large trash.
    TempArenaScope scope;
    list->rows[i] = FileRowAlloc(BinRowOf(items[size_t(i)], i));
    // A row that cannot be allocated would leave empty slots in the list, so the list is set up
    // again with no rows and the result is that of this second set-up.
    if (!list->rows[i]) return FileListBeginInfo(list, kPlaceKindRecycleBin, kRecycleTitle, 0);
  }
  if (count == 0 && !error.empty()) {
    TempArenaScope scope;
    base::StrCopyCapped(list->error, int(sizeof list->error),
                        base::fmt("Could not read the Recycle Bin: %s", BinStr(error)));
  }
  return true;
}

bool AppShowRecycleBin(AppView* view) { return AppShowSyntheticList(view, FileListLoadRecycleBin); }

// --- Restoring ---

namespace {

// Why an item cannot go back; empty when it can. wanted: the original paths already taken by
// items restored before it in this run.
std::string BinRefusalOf(const RecycleBinItem& item, const std::vector<std::string>& wanted) {
  if (item.originalPath.empty()) return "its original location is unknown";
  if (BinPathTaken(item.originalPath)) return item.originalPath + " already exists";
  // Nothing has been moved yet while the items are checked, so the test on disk above cannot see
  // this clash. Of two items that both came from "/home/a/x.txt", the first is accepted and the
  // second is refused here.
  for (const std::string& w : wanted)
    if (w == item.originalPath) return "another selected item goes back to " + item.originalPath;
  return std::string();
}

// One notification covers the whole run: with three refusals it gives the count, then the name and
// reason of the first one only.
void BinTellRefused(vorn::Ctx* ctx, int refused, const std::string& name, const std::string& reason) {
  if (refused <= 0 || !ctx) return;
  TempArenaScope scope;
  base::Str text = refused == 1 ? base::fmt("Could not restore %s: %s", BinStr(name), BinStr(reason))
                                : base::fmt("Could not restore %s items; %s: %s", FormatCountTemp(refused),
                                            BinStr(name), BinStr(reason));
  AppNotify(ctx, text, vorn::component::NotificationError, 6000);
}

}  // namespace

void RecycleBinRestoreSelected(AppView* view, vorn::Ctx* ctx) {
  if (!BinShown(view)) return;
  RecycleOpLists op;
  std::vector<std::string> wanted;
  int refused = 0;
  std::string firstName, firstReason;
  bool stale = false;
  std::vector<TrashFolder> folders = RecycleBinTrashFolders();
  for (const std::string& bin : BinListedPaths(view, false)) {
    RecycleBinItem item;
    std::string reason;
    // The trash may have changed since the list was loaded, so the item is looked up again by its
    // path.
    if (!RecycleBinItemAt(BinStr(bin), folders, &item)) {
      item.name = BinNameOf(bin);
      reason = "it is no longer in the Recycle Bin";
      stale = true;
    } else {
      reason = BinRefusalOf(item, wanted);
    }
    if (reason.empty()) {
      // Only accepted items claim their path; a refused one does not block a later item.
      wanted.push_back(item.originalPath);
      op.Add(item, item.originalPath);
      continue;
    }
    if (refused++ == 0) {
      // An item that is gone has no original path here, so it is named after its entry in the
      // trash.
      firstName = item.originalPath.empty() ? item.name : BinNameOf(item.originalPath);
      firstReason = reason;
    }
  }
  BinTellRefused(ctx, refused, firstName, firstReason);
  // A started transfer reloads the place when it ends. Without one, a refresh is needed only if a
  // listed item has vanished; after the other refusals the rows are still right.
  if (!op.Start(view, true) && stale) AppRefresh(view);
  BinRedraw(ctx);
}

// --- Deleting for good ---

void RecycleBinFreeView(AppView* view) {
  // Deleting the question also closes the dialog, which is drawn only while recycleAsk is set.
  // Resetting the pointer makes a second call harmless, as deleting null does nothing.
  if (!view) return;
  delete view->recycleAsk;
  view->recycleAsk = nullptr;
}

void RecycleBinAskDelete(AppView* view, vorn::Ctx* ctx, bool all) {
  if (!BinShown(view)) return;
  std::vector<std::string> paths = BinListedPaths(view, all);
  if (paths.empty()) return;
  // The view owns a single question through a raw pointer, so an earlier one is freed before it is
  // replaced.
  RecycleBinFreeView(view);
  auto* ask = new RecycleBinAsk;
  ask->all = all;
  ask->binPaths = std::move(paths);
  // Finds the label to show for the first item, since binPaths holds trash paths, whose names can
  // differ from the original ones. The path came from this same list just above, so a row matches.
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (FileRowIsItem(row) && std::string(row->name.s, size_t(row->name.len)) == ask->binPaths[0]) {
      base::Str label = FileRowLabel(row);
      ask->firstName.assign(label.s ? label.s : "", size_t(label.len));
      break;
    }
  }
  view->recycleAsk = ask;
  BinRedraw(ctx);
}

namespace {

void BinAskOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  // The question is gone once it has been answered, so a further click does nothing.
  if (!view || !view->recycleAsk) return;
  // The paths are moved out first because the next line destroys the object that holds them.
  std::vector<std::string> paths = std::move(view->recycleAsk->binPaths);
  RecycleBinFreeView(view);
  RecycleOpLists op;
  std::vector<TrashFolder> folders = RecycleBinTrashFolders();
  for (const std::string& bin : paths) {
    // Only what still lies in a trash folder is deleted: never a path outside the bin.
    RecycleBinItem item;
    if (!RecycleBinItemAt(BinStr(bin), folders, &item)) continue;
    // Unlike a restore, a delete does not need the original location. The trash path fills the gap
    // so that the three arrays stay aligned.
    op.Add(item, item.originalPath.empty() ? item.binPath : item.originalPath);
  }
  // Nothing started can mean that every item was already gone, so the list is read again.
  if (!op.Start(view, false)) AppRefresh(view);
  BinRedraw(ctx);
}

void BinAskOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  RecycleBinFreeView(view);
  BinRedraw(ctx);
}

base::Str BinAskMessageTemp(const RecycleBinAsk& ask) {
  int n = int(ask.binPaths.size());
  if (ask.all) {
    if (n == 1)
      return base::Str("Permanently delete the one item in the Recycle Bin? It cannot be restored afterwards.");
    return base::fmt("Permanently delete all %s items in the Recycle Bin? They cannot be restored afterwards.",
                     FormatCountTemp(n));
  }
  if (n == 1) return base::fmt("Permanently delete %s? It cannot be restored afterwards.", BinStr(ask.firstName));
  return base::fmt("Permanently delete these %s items? They cannot be restored afterwards.", FormatCountTemp(n));
}

}  // namespace

vorn::El* RenderRecycleBinDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->recycleAsk) return nullptr;
  TempArenaScope scope;
  const RecycleBinAsk& ask = *view->recycleAsk;
  AppDialogSpec spec;
  spec.id = base::Str("recycle-bin");
  spec.open = true;
  spec.title = ask.all ? base::Str("Empty Recycle Bin") : base::Str("Delete permanently");
  // The message may lie in the temp arena, which this function's scope releases on return, so it
  // is copied into the arena of ctx for the element that is handed back.
  spec.message = base::StrDup(ctx->arena, BinAskMessageTemp(ask));
  spec.okLabel = ask.all ? base::Str("Empty Recycle Bin") : base::Str("Delete");
  spec.okKind = AppButtonDanger;
  spec.onOk = vorn::Listen(PlaceListSelf(view, ctx), &BinAskOnOk);
  spec.onCancel = vorn::Listen(PlaceListSelf(view, ctx), &BinAskOnCancel);
  spec.width = 460;
  return AppDialogEl(view, ctx, spec);
}

// --- Commands ---

namespace {

void RecycleBinRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  switch (id) {
    case kCmdRecycleBinRestore:
      RecycleBinRestoreSelected(view, ctx);
      break;
    // The items are in the trash already, so both delete commands lead to the same question, and
    // neither deletes anything directly.
    case kCmdDelete:
    case kCmdDeletePermanently:
      RecycleBinAskDelete(view, ctx, false);
      break;
    case kCmdRecycleBinEmpty:
      RecycleBinAskDelete(view, ctx, true);
      break;
    default:
      break;
  }
}

// The constant exists for its initializer, which runs during static initialization and registers
// the place, its commands and the clean-up of the question.
const bool kRecycleBinRegistered = [] {
  bool ok =
      PlaceRegisterOps(PlaceOps{kCmdGoToRecycleBin, kPlaceKindRecycleBin, &FileListLoadRecycleBin, &AppShowRecycleBin});
  for (CmdId id : {kCmdRecycleBinRestore, kCmdDelete, kCmdDeletePermanently, kCmdRecycleBinEmpty}) {
    // The call stands before "&& ok" so that it runs even after an earlier registration failed;
    // the other way round it would be skipped.
    ok = CmdRegisterOperation(id, kPlaceKindRecycleBin, &RecycleBinRunCommand) && ok;
  }
  return AppFeatureRegister(AppFeature{.freeView = &RecycleBinFreeView}) && ok;
}();

}  // namespace
