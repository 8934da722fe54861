#pragma once
// The file list pane of a tab: navigation and location history, the window's key handler and
// its pointer handlers. (The rows themselves, FileList, are the file model's, in file_list.h.)

#include "vorn/base/str.h"
#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// Opens a typed path in the current tab: a folder, or the folder of a file with that file
// selected. False for a null view, an empty path or a failed load (the old list stays).
bool AppGoPath(AppView* view, base::Str path);
// Selects the current tab's row with exactly that name (local names are case-sensitive here) and
// makes it cursor and anchor, scrolled into view; false when no row has the name.
bool AppSelectRowNamed(AppView* view, base::Str name);
// Pushes the current tab's location onto its history, unless it is the current entry already.
void AppPushLoc(AppView* view);
// Shows the home view in the current tab and pushes it; false when it is shown already or
// cannot be loaded.
bool AppGoHome(AppView* view);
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
