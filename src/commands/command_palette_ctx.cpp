// The availability snapshot of a window and the table of which commands it offers. The snapshot
// copies every string into the caller's arena, so it never points into a list that may reload;
// CmdAvailable reads nothing but the snapshot and the probes of the features above.

#include "commands/command_palette_ctx.h"

#include <string.h>

#include "base/temp_arena_scope.h"
#include "commands/file_menu.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/remote_path.h"
#include "vorn/base/arena.h"
#include "window/app_view.h"
#include "window/tabs.h"
#include "window/window_hooks.h"

// Each entry is tested before it is called, and one that is not set counts as a no, so the
// commands that depend on it are not offered.
CommandPaletteProbes gPaletteProbes;

namespace {

// The destinations are counted up to the window's own limit.
constexpr int kPaletteDestinationsMax = 16;

void CtxSelection(CommandPaletteCtx* out, AppView* view, base::Arena* arena) {
  const FileList& list = view->list;
  for (int i = 0; i < list.count; i++) {
    const FileRow* row = list.rows[i];
    if (!FileRowIsSelectedItem(row)) continue;
    // The first selected row in list order supplies the name, the path and the folder flag; later
    // ones only raise the count and may set anyFolder. The count must start at 0, which the reset
    // in CommandPaletteCtxBuild provides.
    if (out->selectedCount++ == 0) {
      out->firstName = base::StrDup(arena, row->name);
      out->firstPath = base::StrDup(arena, FileRowPathTemp(&list, i));
      out->firstIsFolder = row->isDir != 0;
    }
    if (row->isDir) out->anyFolder = true;
  }
}

}  // namespace

// Works at two depths. The short form fills only the state of the view and does not walk the rows;
// the full form adds the selection, the probes and the destinations. The full flag tells
// CmdAvailable which one it has. A null view leaves a reset snapshot.
void CommandPaletteCtxBuild(CommandPaletteCtx* out, AppView* view, base::Arena* arena, bool full) {
  if (!out) return;
  *out = CommandPaletteCtx{};
  if (!view) return;
  const FileList& list = view->list;
  out->infoList = list.isInfo != 0;
  out->clipboardList = list.isSpecial != 0;
  out->realFolder = FileListIsRealDir(&list);
  out->placeKind = list.placeKind;
  out->textTab = view->textEditor != nullptr;
  out->canGoBack = view->historyIndex > 0;
  // With 3 history entries index 1 can go both ways, index 2 only back and index 0 only forward. A
  // negative index, as for no history, allows neither.
  out->canGoForward = view->historyIndex >= 0 && view->historyIndex < view->historyCount - 1;
  out->split = AppDockIsSplit(view);
  out->hasLastScreenshot = view->lastScreenshot.len > 0;
  if (!full) return;
  TempArenaScope scope;
  out->full = true;
  out->folder = base::StrDup(arena, list.dir);
  CtxSelection(out, view, arena);
  out->canRename = gPaletteProbes.canRenameSelection && gPaletteProbes.canRenameSelection(view);
  out->flatList = list.isSearch != 0;
  out->canUndoRename = view->renameUndoPaths.len > 0;
  out->renameAllowed = gPaletteProbes.renameAllowed && gPaletteProbes.renameAllowed(view);
  out->processSelected = list.placeKind == kPlaceKindProcesses && gFileMenuProbes.processSelectedPid &&
                         gFileMenuProbes.processSelectedPid(view) != 0;
  // The count is asked for only when a process is selected.
  if (out->processSelected && gPaletteProbes.sameNameProcesses)
    out->sameNameCount = gPaletteProbes.sameNameProcesses(view);
  if (out->realFolder) out->realFolderPath = base::StrDup(arena, list.dir);
  base::Str dests[kPaletteDestinationsMax];
  // Only the count is kept. The commands that use it ask for exactly one destination, so none and
  // several both turn them off.
  out->destinationCount = AppDestDirs(view, dests, kPaletteDestinationsMax);
}

namespace {

bool Probe(bool (*fn)()) { return fn && fn(); }

// The commands that act on the selection or the listed folder; nullopt-like -1 for the others.
int SelectionCommandAvailable(const CommandPaletteCtx* c, CmdId id) {
  // The result has three values: 0 or 1 answers for a command listed here, and -1 passes the
  // question on to the table in CmdAvailable. A new case must therefore never return -1 for a
  // plain no.
  bool special = c->clipboardList || c->placeKind != 0;
  int n = c->selectedCount;
  // With exactly one selected row the first row is the whole selection, so its folder flag is
  // enough.
  bool oneFile = n == 1 && !c->firstIsFolder;
  bool outsideArchive = c->realFolder && !ArchiveIsPath(c->folder);
  switch (id) {
    case kCmdViewFile:
      return c->full && c->placeKind == 0 && oneFile;
    case kCmdEditFile:
      return c->full && !special && oneFile;
    case kCmdNewFile:
    case kCmdNewDirectory:
    case kCmdPasteFiles:
      return c->full && c->realFolder;
    case kCmdRename:
      return c->full && !special && c->canRename;
    case kCmdDelete:
      // Deleting also works in the clipboard list, unlike copying and cutting below, which refuse
      // every special list.
      return c->full && (c->clipboardList || c->realFolder) && n >= 1;
    case kCmdCopyFiles:
    case kCmdCutFiles:
      return c->full && !special && n >= 1;
    case kCmdCopyAsPath:
      // An empty selection is accepted in a real folder.
      return c->full && !special && (n >= 1 || c->realFolder);
    case kCmdCopyToOtherPane:
    case kCmdMoveToOtherPane:
      return c->full && c->realFolder && n >= 1 && c->destinationCount == 1;
    case kCmdCreateArchive:
      return c->full && c->realFolder && n >= 1;
    case kCmdCompareFiles:
      // Either two selected files, or one file while there is exactly one destination. Three
      // files, or a folder anywhere in the selection, turn it off.
      return c->full && !special && !c->anyFolder && (n == 2 || (n == 1 && c->destinationCount == 1));
    case kCmdCompareFolders:
      return c->full && c->realFolder && c->destinationCount == 1;
    case kCmdFlatView:
      return c->full && c->realFolder && !special;
    case kCmdFindDuplicates:
      return c->full && outsideArchive;
    case kCmdCreateChecksums:
      return c->full && outsideArchive && n >= 1 && !c->flatList;
    case kCmdVerifyChecksums:
      // The name is tested only after oneFile has confirmed that there is a single file to name.
      return c->full && oneFile && gPaletteProbes.checksumFileName && gPaletteProbes.checksumFileName(c->firstName);
    case kCmdMultiRename:
      return c->full && !special && c->renameAllowed;
    case kCmdUndoMultiRename:
      return c->full && c->canUndoRename;
    case kCmdSelectAll:
    case kCmdSelectByPattern:
    case kCmdDeselectByPattern:
    case kCmdInvertSelection:
    case kCmdRestoreSelection:
    case kCmdToggleMark:
    case kCmdContextMenu:
      return c->full;
    case kCmdSelectSameExtension:
      return c->full && n >= 1;
    default:
      return -1;
  }
}

}  // namespace

bool CmdAvailable(const CommandPaletteCtx* c, CmdId id) {
  if (!c) return false;
  // Asked first, so a command handled there never reaches the switch below.
  int selection = SelectionCommandAvailable(c, id);
  if (selection >= 0) return selection != 0;
  bool special = c->clipboardList || c->placeKind != 0;
  // User commands are tested as a range of ids, ahead of the switch, and need a real folder that
  // is neither remote nor inside an archive.
  if (id >= kCmdUserFirst && id <= kCmdUserLast)
    return c->full && c->realFolder && !RemoteIsPath(c->folder) && !ArchiveIsPath(c->folder);
  switch (id) {
    case kCmdViewAsHex:
      // An open text tab is enough by itself, even with a short snapshot; a file in the list needs
      // the full one.
      return c->textTab || (c->full && c->placeKind == 0 && c->selectedCount == 1 && !c->firstIsFolder);
    case kCmdToggleFavorite:
      // In the info list there must be a selected row; elsewhere an empty selection is accepted.
      return !special && (!c->infoList || c->selectedCount >= 1);
    case kCmdGoBack:
      return c->canGoBack;
    case kCmdGoForward:
      return c->canGoForward;
    case kCmdGoUp:
    case kCmdGoHome:
      return !c->infoList;
    case kCmdShowTailscaleDevices:
      return Probe(gPaletteProbes.tailscaleCli);
    case kCmdShowWinget:
      return Probe(gPaletteProbes.wingetAvailable);
    case kCmdCleanPc:
      return Probe(gPaletteProbes.cleanerAvailable);
    case kCmdCleanPcAnalyze:
    case kCmdCleanPcClean:
    case kCmdCleanPcToggle:
    case kCmdCleanPcUpdateWinapp2:
      return c->full && c->placeKind == kPlaceKindCleaner;
    case kCmdFocusNextPane:
    case kCmdFocusPreviousPane:
      return c->split;
    case kCmdLastScreenshot:
      return c->hasLastScreenshot;
    case kCmdCommandPalette:
      // The palette does not list the command that opens it.
      return false;
    case kCmdMonitorProcess:
      return c->full && c->placeKind == kPlaceKindProcesses && c->processSelected;
    case kCmdKillProcessByName:
      // Needs at least two processes of the same name; a single one does not count.
      return c->full && c->placeKind == kPlaceKindProcesses && c->sameNameCount > 1;
    case kCmdToggleDiskTree:
      return c->realFolder;
    case kCmdRelaunchElevated:
      return Probe(gPaletteProbes.canRelaunchElevated);
    default:
      // A command without a case is offered everywhere, so a new command with a condition needs a
      // case here or in SelectionCommandAvailable.
      return true;
  }
}

// Takes a full snapshot on each call, which walks all rows of the list. To test many commands,
// build one snapshot and pass it to CmdAvailable.
bool CmdAvailableHere(AppView* view, CmdId id) {
  TempArenaScope scope;
  CommandPaletteCtx snap;
  CommandPaletteCtxBuild(&snap, view, base::GetTempArena(), true);
  return CmdAvailable(&snap, id);
}

namespace {

// Tip links run a command only where the palette would offer it.
const bool kAvailableHereHook = (gWindowHooks.commands.availableHere = &CmdAvailableHere, true);

}  // namespace
