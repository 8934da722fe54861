#pragma once
// The quick-access sidebar left of the panes: home locations, stores and favourites.

#include "vorn/base/str.h"
#include "vorn/runtime/input_records.h"

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
}  // namespace vorn

// The sidebar element; null while it is hidden.
vorn::El* RenderQuickAccess(AppView* view, vorn::Ctx* ctx);
// Keys of the sidebar's filter field (Enter opens the cursor's row or the first shown, Up and
// Down move the cursor over the shown entries); true when it took the key. Not with Ctrl or Alt.
bool QuickAccessOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The sidebar's wheel while the pointer is over it; true when it took the step.
bool QuickAccessOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
// The sidebar's width: the QuickAccessWidth setting clamped to 140..600, 220 when it is not
// positive.
float QuickAccessW();
// Whether row `index` of the home list is an entry the sidebar shows: not a header; with a filter,
// its label holds the filter (ignoring case); without, its section is not collapsed.
bool QuickRowVisible(const FileList* list, int index, base::Str filter);
// The home-list row of the folder the active tab shows (a folder list or the registry), found by
// its exact path among the rows that are not places; -1 when none.
int QuickAccessCurrentRow(AppView* view);
// The "Add online storage" row at the end of the locations.
vorn::El* AddStorageRowEl(AppView* view, vorn::Ctx* ctx);
// Shows or hides the sidebar and saves ShowQuickAccess; focus asks for the filter field when it
// becomes shown; hiding it while its filter has focus gives focus back to the file list. Redraws.
void AppToggleQuickAccess(AppView* view, vorn::Ctx* ctx, bool focus);
