#pragma once
// The file list pane of a tab: navigation and location history, the window's key handler and
// its pointer handlers. (The rows themselves, FileList, are the file model's, in file_list.h.)
//
// Every change of location runs one pattern on the active tab (the view's head):
//   save the cursor row's name in the current history entry ── load the new location
//   ── tell the directory scanner ── reset selection, cursor and scroll ── select one row
//   ── push the location ── set the path field ── bring the feature timers in line
// A failed load changes nothing: the old list, history and selection stay.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

struct AppTab;
struct AppView;
struct FileList;
struct FileRow;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// Archive members above this size are not staged for opening.
constexpr u64 kAppArchiveOpenMax = 268435456;  // 256 MiB

// --- Location changes (true when the new location was loaded) ---

// A folder, or a "reg://" or "pe://" path, with its first visible row selected.
bool AppGoDir(AppView* view, base::Str path);
// A typed path: a folder, or the folder of a file with that file selected.
bool AppGoPath(AppView* view, base::Str path);
// The parent folder with the folder left selected; a place list goes home, a registry key to
// its parent key, a PE page to its page list and a PE page list to the file's folder.
bool AppGoUp(AppView* view);
// The home view; false when it is shown already or cannot be loaded.
bool AppGoHome(AppView* view);
// A registry key (its parent, with the key selected, when the key cannot be opened).
bool AppGoRegistry(AppView* view, base::Str keyPath, base::Str selectName);
// A "pe://" location; a failure's reason goes to *out when given.
bool AppGoPe(AppView* view, base::Str pePath, base::Str selectName, base::Str* out);
// A place filled by loader, with its first visible row selected; the places' show operations.
bool AppShowSyntheticList(AppView* view, bool (*loader)(FileList* list));

// --- Location history ---

// Pushes the current tab's location onto its history, unless it is the current entry already or
// the history is being moved through; forward entries are dropped and at most 64 are kept.
void AppPushLoc(AppView* view);
// Loads history entry index and re-selects the row that was left there; false for an index out
// of range or a failed load (the history is unchanged then).
bool AppGoHist(AppView* view, int index);
bool AppGoBack(AppView* view);
bool AppGoFwd(AppView* view);
// The title of history entry index of a tab for the back and forward lists; empty for a null
// tab or an index out of range.
base::Str AppLocHistTitleTemp(const AppTab* tab, int index);

// --- Reloading ---

// A folder the person asked for (opened, gone up to, refreshed) could not be listed and the list
// stays as it was: the file system's reason (FileListLoadError) as an error notification, so that
// the key or the click does not seem to do nothing. Nothing without a reason.
void AppTellLoadFailed(AppView* view);

// Reloads what the tab shows; the selection is not kept (the clipboard history keeps the entry
// under the cursor). False when the reload failed.
bool AppRefresh(AppView* view);
// Reloads a registry key keeping the cursor row and the scroll offset; nothing for other lists.
void AppRegistryReload(AppView* view);

// --- Activation ---

// Opens a row (Enter, double click): a place, a folder, an archive, a PE file or a file.
bool AppActivateRow(AppView* view, int row);
// Enter on a row: copies a Tailscale device, edits a registry value, else activates the row.
bool AppActivateOrRun(AppView* view, vorn::Ctx* ctx, int row);
// Activates a home-view row given by pointer (the quick-access sidebar).
bool AppActivateHomeRow(AppView* view, const FileRow* row);
// The single selected file when it can be entered like a folder (an archive or a PE file);
// empty otherwise.
base::Str AppSelectedBrowsableTemp(AppView* view);
// Empties the filter field when it holds text, and parses the filter again.
void ClearSearchInput(AppView* view);

// --- Selection ---

// Stores the cursor row's name (the clipboard history: its entry id) in the current history
// entry, when the tab still shows that entry's location.
void AppSaveLocationSelection(AppView* view);
// Selects the first visible item whose name or label is name (bytes compared under remote
// locations, and under local ones on this platform); false when none is.
bool AppSelectRowNamed(AppView* view, base::Str name);
// The cursor row's name or label; empty for the clipboard history or without a cursor row.
base::Str AppSelectedNameTemp(AppView* view);
// Selects the first visible item, when there is one, after unselecting every row.
void AppSelectFirstVisibleRow(AppView* view);
// Unselects every row; no cursor or anchor.
void AppClearSelection(AppView* view);
// Unselects every row and resets cursor, anchor, sort record, scroll and thumb drag.
void AppResetList(AppView* view);
// Sets the path field to the location; empty for synthetic lists other than the registry.
void AppSyncPathInput(AppView* view);

// --- Directory scanner hooks ---

// After a location change: the shown folder is marked for a rescan and the scanner's query set.
void AppDirectoryScanLocationChanged(AppView* view);

// Loads the home view into the current tab, or the working folder when the home view cannot be
// loaded, and pushes the location.
void LoadHomeOrCwd(AppView* view);

// True while a dialog or prompt of the window is open; with the compact flag also in compact
// launcher mode. The list's key and mouse handlers ask it before they act.
bool AppOverlayOpen(const AppView* view, bool withCompact);

// The window-level key handler of a file-manager window.
void FileListOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The window-level pointer handlers of a file-manager window.
void FileListOnMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* event);
void FileListOnMouseMove(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* event);
void FileListOnMouseUp(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* event);
void FileListOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* event);
