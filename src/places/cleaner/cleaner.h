#pragma once
// The Clean PC place and its confirmation: the cleaner database (places/cleaner/cleaner_db.h) browsed as
// categories, their cleaners and the items an analysis found, with checkboxes, analysis, cleaning
// after a question, the download of winapp2.ini and a preview of the row under the cursor.
//
//   CleanerPanelOnKey / CleanerRunCommand ── LoadView (under gClean) ── OpenRow, ToggleRow,
//       RowScope ── QueueLocked or AskClean ── RenderCleanerDialog ── CleanDialogOnOk
//   CleanerOnTick ── reload, first analysis, notifications, redraw on a change

#include "settings/command_ids.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct AppView;
struct FileList;
struct CleanDb;
struct CleanEntry;
namespace base {
struct Arena;
}
namespace vorn {
struct Ctx;
struct KeyEvent;
struct El;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

// The rows of a tab at its level: 0 the shown categories (indexes into the categories), 1 the
// open category's cleaners (indexes into the entries), 2 the open cleaner's result items.
struct CleanView {
  CleanDb* db = nullptr;
  int level = 0;
  int category = -1;
  int cleaner = -1;
  int* rows = nullptr;  // in the caller's arena
  int count = 0;
};
// Builds the tab's rows (filtered by the window's filter text) and keeps its navigation within
// them; the caller holds gClean.
CleanView LoadView(AppView* view, base::Arena* arena);
// The cleaners a row stands for: at level 2 the open cleaner, at 1 the row's cleaner, at 0 the
// row's category's cleaners (only the checked ones when asked); the caller holds gClean.
void RowScope(const CleanView& v, int row, bool checkedOnly, base::Vec<CleanEntry*>* out);

// The confirmation while it is open in this window; null otherwise.
vorn::El* RenderCleanerDialog(AppView* view, vorn::Ctx* ctx);
void CleanDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void CleanDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

// Fills a list with the place (kind 13, "Clean PC", no rows).
bool FileListLoadCleaner(FileList* list);
// Starts loading the database when there is none, then shows the place in the active tab.
bool AppShowCleaner(AppView* view);

// The place's keys while the tab shows it; true when the key was taken.
bool CleanerPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The list area: on this platform only the message that cleaning is not available here.
vorn::El* RenderCleanerPanel(AppView* view, vorn::Ctx* ctx);
// The preview of the row under the cursor, or "Nothing selected".
vorn::El* RenderCleanerPreview(AppView* view, vorn::Ctx* ctx);
// Where the keyboard opens the context menu; false when the tab does not show the place.
bool CleanerMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);
// Analyze, Clean, Check Or Uncheck and Download winapp2.ini, while the tab shows the place.
void CleanerRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id);

// --- Feature timer ---

void CleanerOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// While the place is shown, or a load, the worker, a download or an unreported end is pending.
bool CleanerTickWanted(AppView* view);
