// File operation dialogs: the copy or move confirmation, "Create archive" and "Create checksums",
// each drawn every frame while its flag is set and handing the selection to a transfer starter on
// OK. Invariants: a dialog starts nothing unless its form is valid at that moment and something is
// still selected; the remembered archive format and checksum algorithm change only on a confirmed
// dialog. The clipboard, delete and permanent delete operations on the selection live here too.

#include "transfer/file_ops.h"

#include <stdlib.h>
#include <string.h>

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/archive_writer.h"
#include "fs/remote_path.h"
#include "transfer/clipboard_view.h"
#include "transfer/digests.h"
#include "transfer/entry_dialog.h"
#include "transfer/file_transfer.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/notifications.h"
#include "window/selection.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// The most other-pane folders looked at: more than anyone splits a window into.
constexpr int kFileOpsMaxDestDirs = 16;
constexpr int kFileOpsNoticeMs = 4000;
constexpr float kArchiveDialogWidth = 660;
constexpr float kChecksumDialogWidth = 520;
constexpr int kArchiveFormatFirst = ArchiveFormatZip, kArchiveFormatLast = ArchiveFormatTarZst;
constexpr ChecksumAlgo kChecksumButtonAlgos[] = {kChecksumSha256, kChecksumSha1, kChecksumMd5};

vorn::Entity<AppView> FileOpsSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void FileOpsRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// --- Selection ---

// A selected row that names an entry of the file system: no header, no "..".
bool FileOpsIsSourceRow(const FileList* list, int i) {
  const FileRow* row = list->rows[i];
  if (!row || !row->selected || !FileRowIsItem(row)) return false;
  if (row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.') return false;
  TempArenaScope scope;
  return FileRowPathTemp(list, i).len > 0;
}

// The number of selected items; 0 in a special list, where nothing can be a source.
int FileOpsSelectedCount(AppView* view) {
  if (FileListIsSpecial(&view->list)) return 0;
  int n = 0;
  for (int i = 0; i < view->list.count; i++) n += FileOpsIsSourceRow(&view->list, i);
  return n;
}

// The only selected item's row; -1 unless exactly one is selected.
int FileOpsSingleSourceRow(AppView* view) {
  int found = -1;
  for (int i = 0; i < view->list.count; i++) {
    if (!FileOpsIsSourceRow(&view->list, i)) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

// Where a dialog may be asked for: a real folder with at least one selected item.
bool FileOpsCanAsk(AppView* view) {
  return view && !FileListIsSpecial(&view->list) && FileListIsRealDir(&view->list) && FileOpsSelectedCount(view) > 0;
}

// The base name a dialog proposes: the single item's name (without its extension when asked and
// the item is a file), else the current folder's name; the fallback when that is no valid name.
base::Str FileOpsProposedBaseTemp(AppView* view, bool dropFileExtension, const char* fallback) {
  int row = FileOpsSingleSourceRow(view);
  base::Str base;
  if (row >= 0) {
    base = PathBaseName(FileRowPathTemp(&view->list, row));
    base::Str ext = PathExt(base);
    if (dropFileExtension && !view->list.rows[row]->isDir && ext.len > 0 && ext.len < base.len) {
      base.len -= ext.len;
    }
  } else {
    base = PathBaseName(view->list.dir);
  }
  if (base.len <= 0 || !ValidEntryName(base)) return base::Str(fallback);
  return base::StrDupTemp(base);
}

// Puts a proposed name into a field, focuses it and selects its base name.
void FileOpsPrepareName(vorn::InputState* input, vorn::Ctx* ctx, base::Str base, base::Str extension) {
  TempArenaScope scope;
  vorn::InputSetValue(input, base::fmt("%s%s", base, extension));
  if (!ctx || !ctx->window) return;
  vorn::InputFocus(input, ctx->app, ctx->window);
  vorn::InputSetSelectedRange(input, ctx->app, ctx->window, 0, base.len);
}

// Closes the archive or checksum dialog: its fields lose the keyboard to the file list.
void FileOpsCloseNamed(AppView* view, vorn::Ctx* ctx, vorn::InputState* a, vorn::InputState* b) {
  if (ctx && ctx->window) {
    vorn::InputBlur(a, ctx->app, ctx->window);
    if (b) vorn::InputBlur(b, ctx->app, ctx->window);
  }
  if (ctx) AppFocusFileList(view, ctx);
  FileOpsRepaint(ctx);
}

// A transfer started from a dialog needs the window's transfer timer.
void FileOpsStarted(AppView* view, bool started) {
  if (started) AppSyncFeatureTimers(view);
}

// --- Copy or move to another pane ---

void CopyFilesDialogOnOk(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || view->copyFilesMode == 0) return;
  bool move = view->copyFilesMode == 2;
  view->copyFilesMode = 0;
  FileOpsRepaint(ctx);
  if (!FileListIsRealDir(&view->list) || view->copyFilesDest.len <= 0) return;
  char* sources = SelectedSourcesDup(view);
  if (!sources) return;
  FileOpsStarted(view, AppStartFileTransfer(view, sources, view->copyFilesDest, move));
  free(sources);
}

void CopyFilesDialogOnCancel(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view) return;
  view->copyFilesMode = 0;
  FileOpsRepaint(ctx);
}

// --- Archive dialog ---

// The form can be confirmed: a valid name with a known archive format, and a folder outside any
// archive (archives are written as files, never into another archive).
bool ArchiveFormValid(AppView* view) {
  base::Str name = vorn::InputValue(&view->archiveNameInput);
  if (!ValidEntryName(name) || ArchiveFormatForName(name) == ArchiveFormatNone) return false;
  TempArenaScope scope;
  base::Str folder = ArchiveDialogFolderTemp(view);
  return folder.len > 0 && !ArchiveIsPath(folder);
}

void ArchiveDialogOnOk(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !view->archiveDialogOpen || !ArchiveFormValid(view)) return;
  base::Str name = vorn::InputValue(&view->archiveNameInput);
  view->archiveFormat = (u8)ArchiveFormatForName(name);
  if (char* sources = SelectedSourcesDup(view)) {
    TempArenaScope scope;
    FileOpsStarted(view, AppStartMakeArchive(view, sources, ArchiveDialogFolderTemp(view), name));
    free(sources);
  }
  view->archiveDialogOpen = false;
  FileOpsCloseNamed(view, ctx, &view->archiveNameInput, &view->archiveDirInput);
}

void ArchiveDialogOnCancel(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !view->archiveDialogOpen) return;
  view->archiveDialogOpen = false;
  FileOpsCloseNamed(view, ctx, &view->archiveNameInput, &view->archiveDirInput);
}

void ArchiveDialogOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::InputActionEvent* e) {
  if (!view || !e || e->action != u8(vorn::InputAction::Escape)) return;
  if (e->handled) *e->handled = true;
  ArchiveDialogOnCancel(view, ctx, nullptr);
}

void ArchiveDialogOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* e) {
  if (!view || !ctx) return;
  // OK runs after the key that submitted, so that the field has finished with it.
  if (e && e->kind == vorn::InputEventSubmit && ctx->window) {
    vorn::WindowPost(ctx->window, vorn::Listen(FileOpsSelf(view), &ArchiveDialogOnOk), nullptr);
  }
  FileOpsRepaint(ctx);
}

void ArchiveDialogOnFormat(AppView* view, vorn::Ctx* ctx, const void*, u64 format) {
  if (!view || format < kArchiveFormatFirst || format > kArchiveFormatLast) return;
  TempArenaScope scope;
  base::Str name = vorn::InputValue(&view->archiveNameInput);
  vorn::InputSetValue(&view->archiveNameInput, ArchiveNameWithFormatTemp(name, (int)format));
  if (ctx && ctx->window) vorn::InputFocus(&view->archiveNameInput, ctx->app, ctx->window);
  FileOpsRepaint(ctx);
}

vorn::El* ArchiveFormatRow(AppView* view, vorn::Ctx* ctx) {
  base::Arena* arena = ctx->arena;
  int current = ArchiveFormatForName(vorn::InputValue(&view->archiveNameInput));
  vorn::El* row = vorn::Div(arena)->FlexRow()->WFrac(1)->Gap(6);
  for (int f = kArchiveFormatFirst; f <= kArchiveFormatLast; f++) {
    base::Str ext = ArchiveFormatExt(f);
    base::Str label(ext.s + 1, ext.len - 1);  // without the leading dot
    base::Str id = base::StrDup(arena, base::fmt("archive-format-%d", f));
    row->Child(AppButtonEl(ctx, id, label, f == current ? AppButtonPrimary : AppButtonDefault,
                           vorn::ListenWithArg(FileOpsSelf(view), &ArchiveDialogOnFormat, (u64)f), base::Str(), false));
  }
  return row;
}

// --- Checksum dialog ---

ChecksumAlgo ChecksumFormAlgo(AppView* view) {
  base::Str name = vorn::InputValue(&view->checksumNameInput);
  return ValidEntryName(name) ? HashAlgoForName(name) : ChecksumAlgo(0);
}

void ChecksumDialogOnOk(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !view->checksumDialogOpen) return;
  ChecksumAlgo algo = ChecksumFormAlgo(view);
  if (algo == 0) return;
  view->checksumAlgo = (u8)algo;
  if (char* sources = SelectedSourcesDup(view)) {
    // The checksum file is written beside the items, in the current folder.
    base::Str name = vorn::InputValue(&view->checksumNameInput);
    FileOpsStarted(view, AppStartChecksums(view, sources, view->list.dir, name));
    free(sources);
  }
  view->checksumDialogOpen = false;
  FileOpsCloseNamed(view, ctx, &view->checksumNameInput, nullptr);
}

void ChecksumDialogOnCancel(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !view->checksumDialogOpen) return;
  view->checksumDialogOpen = false;
  FileOpsCloseNamed(view, ctx, &view->checksumNameInput, nullptr);
}

void ChecksumDialogOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::InputActionEvent* e) {
  if (!view || !e || e->action != u8(vorn::InputAction::Escape)) return;
  if (e->handled) *e->handled = true;
  ChecksumDialogOnCancel(view, ctx, nullptr);
}

void ChecksumDialogOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* e) {
  if (!view || !ctx) return;
  if (e && e->kind == vorn::InputEventSubmit && ctx->window) {
    vorn::WindowPost(ctx->window, vorn::Listen(FileOpsSelf(view), &ChecksumDialogOnOk), nullptr);
  }
  FileOpsRepaint(ctx);
}

void ChecksumDialogOnAlgo(AppView* view, vorn::Ctx* ctx, const void*, u64 algo) {
  if (!view || HashAlgoExt(ChecksumAlgo(algo)).len == 0) return;
  TempArenaScope scope;
  base::Str name = vorn::InputValue(&view->checksumNameInput);
  if (HashAlgoForName(name) != 0) name.len -= PathExt(name).len;
  vorn::InputSetValue(&view->checksumNameInput, base::fmt("%s%s", name, HashAlgoExt(ChecksumAlgo(algo))));
  if (ctx && ctx->window) vorn::InputFocus(&view->checksumNameInput, ctx->app, ctx->window);
  FileOpsRepaint(ctx);
}

vorn::El* ChecksumAlgoRow(AppView* view, vorn::Ctx* ctx) {
  static const char* const kLabels[] = {"SHA-256", "SHA-1", "MD5"};
  static const char* const kIds[] = {"checksum-sha256", "checksum-sha1", "checksum-md5"};
  ChecksumAlgo current = HashAlgoForName(vorn::InputValue(&view->checksumNameInput));
  vorn::El* row = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->Gap(6);
  for (int i = 0; i < 3; i++) {
    ChecksumAlgo algo = kChecksumButtonAlgos[i];
    row->Child(AppButtonEl(
        ctx, base::Str(kIds[i]), base::Str(kLabels[i]), algo == current ? AppButtonPrimary : AppButtonDefault,
        vorn::ListenWithArg(FileOpsSelf(view), &ChecksumDialogOnAlgo, (u64)algo), base::Str(), false));
  }
  return row;
}

const char* FileOpsPlural(int n) { return n == 1 ? "" : "s"; }

}  // namespace

// --- Selection and asking ---

char* SelectedSourcesDup(AppView* view) {
  if (!view || FileListIsSpecial(&view->list)) return nullptr;
  TempArenaScope scope;
  size_t total = 1;
  int count = 0;
  for (int i = 0; i < view->list.count; i++) {
    if (!FileOpsIsSourceRow(&view->list, i)) continue;
    total += (size_t)FileRowPathTemp(&view->list, i).len + 1;
    count++;
  }
  if (count == 0) return nullptr;
  char* block = (char*)malloc(total);
  if (!block) return nullptr;
  char* at = block;
  for (int i = 0; i < view->list.count; i++) {
    if (!FileOpsIsSourceRow(&view->list, i)) continue;
    base::Str path = FileRowPathTemp(&view->list, i);
    memcpy(at, path.s, (size_t)path.len);
    at += path.len;
    *at++ = '\0';
  }
  *at = '\0';
  return block;
}

void AppCopyFilesToOtherPane(AppView* view, vorn::Ctx* ctx, bool move) {
  if (!view) return;
  base::Str dirs[kFileOpsMaxDestDirs];
  int n = AppDestDirs(view, dirs, kFileOpsMaxDestDirs);
  if (n > 0 && FileListIsRealDir(&view->list)) {
    if (n == 1) {
      AppAskCopyFilesTo(view, ctx, dirs[0], move);
    } else if (ctx) {
      AppNotify(ctx, base::Str("More than one pane to copy to. Pick one in the context menu."),
                vorn::component::NotificationWarning, kFileOpsNoticeMs);
    }
    return;
  }
  // F5 is also the key of refresh: with nowhere to copy to, it refreshes.
  if (!move && ctx) CmdRun(view, ctx, kCmdRefresh);
}

void AppAskCopyFilesTo(AppView* view, vorn::Ctx* ctx, base::Str destination, bool move) {
  if (!FileOpsCanAsk(view) || destination.len <= 0) return;
  // The destination may point into another tab's list: copy it before freeing the old one.
  base::Str copy = base::StrDup(destination);
  if (!copy.s) return;
  base::StrFree(view->copyFilesDest);
  view->copyFilesDest = copy;
  view->copyFilesMode = move ? 2 : 1;
  FileOpsRepaint(ctx);
}

void AppAskMakeArchive(AppView* view, vorn::Ctx* ctx) {
  if (!FileOpsCanAsk(view)) return;
  TempArenaScope scope;
  base::Str base = FileOpsProposedBaseTemp(view, true, "archive");
  int format = view->archiveFormat != 0 ? int(view->archiveFormat) : int(ArchiveFormatZip);
  // The other pane's folder when there is exactly one, else the current one; never a folder
  // inside an archive, which cannot take a new file.
  base::Str dirs[kFileOpsMaxDestDirs];
  int n = AppDestDirs(view, dirs, kFileOpsMaxDestDirs);
  base::Str folder = n == 1 && !ArchiveIsPath(dirs[0]) ? dirs[0] : view->list.dir;
  if (ArchiveIsPath(folder)) folder = base::Str();
  vorn::InputSetValue(&view->archiveDirInput, folder);
  view->archiveDialogOpen = true;
  FileOpsPrepareName(&view->archiveNameInput, ctx, base, ArchiveFormatExt(format));
  FileOpsRepaint(ctx);
}

void AppAskCreateChecksums(AppView* view, vorn::Ctx* ctx) {
  if (!FileOpsCanAsk(view)) return;
  TempArenaScope scope;
  base::Str base = FileOpsProposedBaseTemp(view, false, "checksums");
  ChecksumAlgo algo =
      HashAlgoExt(ChecksumAlgo(view->checksumAlgo)).len > 0 ? ChecksumAlgo(view->checksumAlgo) : kChecksumSha256;
  view->checksumDialogOpen = true;
  FileOpsPrepareName(&view->checksumNameInput, ctx, base, HashAlgoExt(algo));
  FileOpsRepaint(ctx);
}

// --- Clipboard and delete ---

namespace {

// The full paths (temp) of the selected items, in list order, in a heap vector the caller frees;
// none in a special list.
void FileOpsSelectedPathsTemp(AppView* view, base::Vec<base::Str>* paths) {
  if (FileListIsSpecial(&view->list)) return;
  for (int i = 0; i < view->list.count; i++) {
    if (FileOpsIsSourceRow(&view->list, i)) paths->Append(FileRowPathTemp(&view->list, i));
  }
}

// A copy of a NUL-separated list: each non-empty line of text, the whole ended by one more NUL.
char* FileOpsLinesToSourcesDup(base::Str text) {
  char* block = (char*)malloc((size_t)text.len + 2);
  if (!block) return nullptr;
  char* at = block;
  int start = 0;
  for (int i = 0; i <= text.len; i++) {
    if (i < text.len && text.s[i] != '\n') continue;
    if (i > start) {
      memcpy(at, text.s + start, (size_t)(i - start));
      at += i - start;
      *at++ = '\0';
    }
    start = i + 1;
  }
  *at = '\0';
  if (at == block) {
    free(block);
    return nullptr;
  }
  return block;
}

}  // namespace

bool AppCopySelectedPaths(AppView* view, vorn::Window* window) {
  if (!view) return false;
  TempArenaScope scope;
  base::Vec<base::Str> paths;
  FileOpsSelectedPathsTemp(view, &paths);
  if (paths.len > 0) {
    bool ok = ClipboardSetJoinedLines(window, paths.els, paths.len, true);
    paths.Free();
    return ok;
  }
  if (!FileListIsRealDir(&view->list)) return false;
  base::Str folder = view->list.dir;
  return ClipboardSetJoinedLines(window, &folder, 1, true);
}

bool AppCopySelectedFiles(AppView* view, vorn::Window* window, bool cut) {
  if (!view) return false;
  TempArenaScope scope;
  base::Vec<base::Str> paths;
  FileOpsSelectedPathsTemp(view, &paths);
  base::StrBuilder joined;
  joined.arena = base::GetTempArena();
  for (int i = 0; i < paths.len; i++) {
    if (i > 0) joined.AppendChar('\n');
    joined.Append(paths[i]);
  }
  bool any = paths.len > 0;
  paths.Free();
  return any && vorn::ClipboardSetPaths(window, joined.AsStr(), cut);
}

bool AppPasteFiles(AppView* view, vorn::Window* window) {
  if (!view || !FileListIsRealDir(&view->list)) return false;
  TempArenaScope scope;
  vorn::ClipboardItem item = vorn::ClipboardGetItem(base::GetTempArena(), window);
  if (item.paths.len <= 0) return false;
  char* sources = FileOpsLinesToSourcesDup(item.paths);
  if (!sources) return false;
  bool started = AppStartFileTransfer(view, sources, view->list.dir, item.cut);
  free(sources);
  // A cut is pasted once: the files have moved away from the paths it names.
  if (started && item.cut) vorn::ClipboardClear(window);
  FileOpsStarted(view, started);
  return started;
}

bool AppDeleteSelectedFiles(AppView* view, vorn::Window*) {
  if (!view) return false;
  if (FileListIsSpecial(&view->list)) return ClipboardHistoryDeleteSelected(view);
  // The recycle bin answers the command with its own question (a permanent delete).
  if (view->list.placeKind == kPlaceKindRecycleBin || !FileListIsRealDir(&view->list)) return false;
  char* sources = SelectedSourcesDup(view);
  if (!sources) return false;
  bool started = AppStartTrash(view, sources);
  free(sources);
  FileOpsStarted(view, started);
  return started;
}

bool AppDeleteSelectedFilesPermanently(AppView* view) {
  if (!view || !FileListIsRealDir(&view->list)) return false;
  char* sources = SelectedSourcesDup(view);
  if (!sources) return false;
  bool started = AppStartPermanentDelete(view, sources);
  free(sources);
  FileOpsStarted(view, started);
  return started;
}

namespace {

void ClipboardOpsRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  vorn::Window* window = ctx ? ctx->window : nullptr;
  switch (id) {
    case kCmdDelete:
      AppDeleteSelectedFiles(view, window);
      break;
    case kCmdDeletePermanently:
      // The recycle bin answers this id with its own operation.
      AppDeleteSelectedFilesPermanently(view);
      break;
    case kCmdCopyFiles:
    case kCmdCutFiles:
      AppCopySelectedFiles(view, window, id == kCmdCutFiles);
      break;
    case kCmdCopyAsPath:
      AppCopySelectedPaths(view, window);
      break;
    default:
      break;
  }
}
const bool kClipboardOpsRegistered = CmdRegisterOperation(kCmdDelete, 0, &ClipboardOpsRunCommand) &&
                                     CmdRegisterOperation(kCmdDeletePermanently, 0, &ClipboardOpsRunCommand) &&
                                     CmdRegisterOperation(kCmdCopyFiles, 0, &ClipboardOpsRunCommand) &&
                                     CmdRegisterOperation(kCmdCutFiles, 0, &ClipboardOpsRunCommand) &&
                                     CmdRegisterOperation(kCmdCopyAsPath, 0, &ClipboardOpsRunCommand);

void FileOpsRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  if (id == kCmdCreateArchive) AppAskMakeArchive(view, ctx);
  else if (id == kCmdCreateChecksums) AppAskCreateChecksums(view, ctx);
  else AppCopyFilesToOtherPane(view, ctx, id == kCmdMoveToOtherPane);
}
const bool kFileOpsCommandsRegistered = CmdRegisterOperation(kCmdCopyToOtherPane, 0, &FileOpsRunCommand) &&
                                        CmdRegisterOperation(kCmdMoveToOtherPane, 0, &FileOpsRunCommand) &&
                                        CmdRegisterOperation(kCmdCreateArchive, 0, &FileOpsRunCommand) &&
                                        CmdRegisterOperation(kCmdCreateChecksums, 0, &FileOpsRunCommand);

}  // namespace

bool FileOpDialogsOpen(const AppView* view) {
  // The new-entry dialog is modal too; the rename editor (kind 3) sits in the list and is not.
  bool entryDialog = view && (view->entryEditing == EntryKindNewFile || view->entryEditing == EntryKindNewDirectory);
  return view && (view->copyFilesMode != 0 || view->archiveDialogOpen || view->checksumDialogOpen || entryDialog);
}

base::Str ArchiveDialogFolderTemp(AppView* view) {
  if (!view) return base::Str();
  base::Str folder = vorn::InputValue(&view->archiveDirInput);
  if (folder.len <= 0) return base::Str();
  if (path::IsAbsolute(folder) || RemoteIsPath(folder) || ArchiveIsPath(folder)) return base::StrDupTemp(folder);
  // A relative folder lies in the folder the dialog was asked in, whatever the process's
  // working folder happens to be.
  return PathJoinTemp(view->list.dir, folder);
}

// --- Rendering ---

vorn::El* RenderCopyFilesDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->copyFilesMode == 0) return nullptr;
  bool move = view->copyFilesMode == 2;
  int n = FileOpsSelectedCount(view);
  AppDialogSpec spec;
  spec.id = base::Str("copy-files");
  spec.open = true;
  spec.title = base::Str(move ? "Move files" : "Copy files");
  spec.message = base::fmt("%s %s item%s to %s?", move ? "Move" : "Copy", FormatCountTemp(n), FileOpsPlural(n),
                           view->copyFilesDest);
  spec.okLabel = base::Str(move ? "Move" : "Copy");
  spec.okKind = AppButtonPrimary;
  spec.onOk = vorn::Listen(FileOpsSelf(view), &CopyFilesDialogOnOk);
  spec.onCancel = vorn::Listen(FileOpsSelf(view), &CopyFilesDialogOnCancel);
  spec.enterOk = true;
  return AppDialogEl(view, ctx, spec);
}

vorn::El* RenderMakeArchiveDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->archiveDialogOpen) return nullptr;
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = FileOpsSelf(view);
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(10);
  body->Child(AppInputEl(ctx, base::Str("archive-name"), &view->archiveNameInput, base::Str("Name"), false));
  body->Child(ArchiveFormatRow(view, ctx));
  body->Child(AppInputEl(ctx, base::Str("archive-dir"), &view->archiveDirInput, base::Str("Folder"), false));
  // Set after the fields are built, which reset their hooks.
  for (vorn::InputState* input : {&view->archiveNameInput, &view->archiveDirInput}) {
    input->onEvent = vorn::Listen(self, &ArchiveDialogOnInput);
    input->onAction = vorn::Listen(self, &ArchiveDialogOnEscape);
  }
  int n = FileOpsSelectedCount(view);
  AppDialogSpec spec;
  spec.id = base::Str("make-archive");
  spec.open = true;
  spec.title = base::Str("Create archive");
  spec.message = base::fmt("%d item%s", n, FileOpsPlural(n));
  spec.body = body;
  spec.okLabel = base::Str("Create");
  spec.okKind = AppButtonPrimary;
  spec.okDisabled = !ArchiveFormValid(view);
  spec.onOk = vorn::Listen(self, &ArchiveDialogOnOk);
  spec.onCancel = vorn::Listen(self, &ArchiveDialogOnCancel);
  spec.enterOk = true;
  spec.width = kArchiveDialogWidth;
  return AppDialogEl(view, ctx, spec);
}

vorn::El* RenderChecksumDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->checksumDialogOpen) return nullptr;
  vorn::Entity<AppView> self = FileOpsSelf(view);
  vorn::El* body = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->Gap(10);
  body->Child(AppInputEl(ctx, base::Str("checksum-name"), &view->checksumNameInput, base::Str("Name"), false));
  body->Child(ChecksumAlgoRow(view, ctx));
  view->checksumNameInput.onEvent = vorn::Listen(self, &ChecksumDialogOnInput);
  view->checksumNameInput.onAction = vorn::Listen(self, &ChecksumDialogOnEscape);
  int n = FileOpsSelectedCount(view);
  AppDialogSpec spec;
  spec.id = base::Str("create-checksums");
  spec.open = true;
  spec.title = base::Str("Create checksums");
  spec.message = base::fmt("%d item%s, in %s", n, FileOpsPlural(n), view->list.dir);
  spec.body = body;
  spec.okLabel = base::Str("Create");
  spec.okKind = AppButtonPrimary;
  spec.okDisabled = ChecksumFormAlgo(view) == 0;
  spec.onOk = vorn::Listen(self, &ChecksumDialogOnOk);
  spec.onCancel = vorn::Listen(self, &ChecksumDialogOnCancel);
  spec.enterOk = true;
  spec.width = kChecksumDialogWidth;
  return AppDialogEl(view, ctx, spec);
}

namespace {

// The window asks about the operations' dialogs through this hook; the file menu asks whether a
// folder has a trash and puts up the copy question of its copy-to submenus through its probes.
const bool kFileOpsWindowHooks = [] {
  gWindowHooks.fileOps.dialogsOpen = &FileOpDialogsOpen;
  gFileMenuProbes.hasTrash = &FsHasTrash;
  gFileMenuProbes.askCopyTo = &AppAskCopyFilesTo;
  return true;
}();

}  // namespace
