#pragma once
// File operation dialogs. Three modal dialogs stand between a command
// and a background transfer: the confirmation of a copy or move to another pane's folder (state
// in the tab that asked), "Create archive" and "Create checksums" (state in the window). Each is
// drawn every frame while open and, on OK, hands the selected paths to a transfer starter.
//
//   copy-to/move-to-other-pane ── AppCopyFilesToOtherPane ── AppAskCopyFilesTo ── RenderCopyFilesDialog
//       ── OK ── SelectedSourcesDup ── AppStartFileTransfer
//   create-archive ── AppAskMakeArchive ── RenderMakeArchiveDialog ── OK ── AppStartMakeArchive
//   create-checksums ── AppAskCreateChecksums ── RenderChecksumDialog ── OK ── AppStartChecksums

#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct Window;
}  // namespace vorn

// --- File operation dialogs ---

// The full paths of the selected items of the active list, in list order, each followed by a NUL,
// the whole ended by one more NUL: one heap block the caller frees with free(). Null when nothing
// is selected, in the clipboard history or a place list, or when out of memory.
char* SelectedSourcesDup(AppView* view);
// The commands copy-to-other-pane and move-to-other-pane: with exactly one other pane showing a
// folder, asks to copy or move the selection there; with several, says to pick one in the context
// menu; with none (or outside a folder) a copy refreshes the list instead and a move does nothing.
void AppCopyFilesToOtherPane(AppView* view, vorn::Ctx* ctx, bool move);
// Opens the copy (or move) confirmation for a destination folder; nothing outside a folder, for an
// empty destination, in a special list or without a selected item.
void AppAskCopyFilesTo(AppView* view, vorn::Ctx* ctx, base::Str destination, bool move);
// Open the archive and checksum dialogs with proposed names (and folder); nothing outside a
// folder, in a special list or without a selected item.
void AppAskMakeArchive(AppView* view, vorn::Ctx* ctx);
void AppAskCreateChecksums(AppView* view, vorn::Ctx* ctx);
// One of the three dialogs is open over the window (the current tab's copy confirmation counts).
bool FileOpDialogsOpen(const AppView* view);
// The folder the archive dialog would write into: its folder field, a relative one taken inside
// the current folder (never the process's working folder); empty when the field is. Temp arena.
base::Str ArchiveDialogFolderTemp(AppView* view);

// The dialogs while open; null otherwise.
vorn::El* RenderCopyFilesDialog(AppView* view, vorn::Ctx* ctx);
vorn::El* RenderMakeArchiveDialog(AppView* view, vorn::Ctx* ctx);
vorn::El* RenderChecksumDialog(AppView* view, vorn::Ctx* ctx);

// --- Clipboard and delete ---
// Each works on the selected items of the active list (none in a special list) and answers false,
// changing nothing, when it has nothing to work on.

// Copy as path: the selected items' paths, else the shown real folder's, each in double quotes,
// joined by CR LF onto the clipboard.
bool AppCopySelectedPaths(AppView* view, vorn::Window* window);
// The selected items' paths onto the clipboard as files copied, or cut for moving.
bool AppCopySelectedFiles(AppView* view, vorn::Window* window, bool cut);
// Copies (moves, for a cut) the clipboard's files into the shown real folder; a started move
// empties the clipboard, so that the same cut cannot be pasted twice.
bool AppPasteFiles(AppView* view, vorn::Window* window);
// Delete: the clipboard history's selected entries, else in a real folder the selection to the
// trash (a store's items are deleted by the trash transfer, as stores have no trash).
bool AppDeleteSelectedFiles(AppView* view, vorn::Window* window);
// Deletes the selection of a real folder without the trash.
bool AppDeleteSelectedFilesPermanently(AppView* view);
