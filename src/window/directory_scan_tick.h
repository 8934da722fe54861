#pragma once
// What a window asks of its directory scanner (file_list/directory_scan.h): the query its shown
// tab makes, the reload that keeps marks, cursor and scroll, and the window's directory-scan tick
// that brings finished snapshots, folder sizes and look-ups into the window's lists.

#include "file_list/file_list.h"

struct AppView;
namespace vorn {
struct Ctx;
struct TickEvent;
}  // namespace vorn

// What the scanner and the reload ask of the pane that shows a view's list, registered by the
// pane when the program starts: the cursor onto the first visible row (a flat result arrived
// without one), and a list that is not a folder (a place, the clipboard history) loaded again.
struct ScanPaneHooks {
  void (*selectFirstVisibleRow)(AppView* view) = nullptr;
  bool (*refresh)(AppView* view) = nullptr;
};
// Sets the pane's hooks; true, so that a registrar can be a constant's initialiser.
bool DirectoryScanRegisterPane(const ScanPaneHooks& hooks);
const ScanPaneHooks& DirectoryScanPane();

// Tells the view's scanner what its current tab shows after the location, the filter or the
// flat-view mode changed: a folder with its filter, the home view's rows, or nothing (the
// clipboard history and the places). True; nothing for a view without a scanner.
bool AppApplyFilterMode(AppView* view);

// --- State-preserving reload ---

// Replaces the view's list by fresh (left empty) and marks again the rows that were marked, by
// key; the cursor stays on its row when that row is still marked, else goes to the first marked
// row, else to the nearest unmarked neighbour of the row that went (marked, scrolled into view).
// The anchor follows its row, else the cursor.
void PreserveSelection(AppView* view, FileList* fresh);
// Reloads the shown folder keeping marks, cursor, anchor and scroll, and has the scanner rescan
// the folder (the whole tree below it when asked). Other lists are refreshed the plain way.
// False when the listing failed (the old list stays) and while an entry operation is open: the
// reload then waits for the operation to end (reloadAfterEntry).
bool ReloadPreservingState(AppView* view, bool wholeTree);

// --- Feature timer ---

// The window's directory-scan tick: finished snapshots and folder sizes reach the list, and the
// look-ups of a folder listed names first fill in its rows (every tab of the window).
void DirectoryScanOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the window waits for folder sizes, remote fetches, a busy scanner or the look-ups
// of a folder listed names first.
bool DirectoryScanTickWanted(AppView* view);
