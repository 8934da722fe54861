#pragma once
// The file list's keyboard: the window's key handler (FileListOnKey, declared with the pane)
// decides in a fixed order which part of the window gets a key; the list itself handles cursor
// movement, paging and type-to-select. The selection primitives here are shared with the mouse.

#include <stdint.h>

#include "commands/commands.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// The key listener of the filter field: Up/Down move the list's cursor, Enter opens the cursor
// row (or toggles the search help for "?..."), Tab gives the keyboard to the list.
void FilterOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// Gives the keyboard to the list: the focused input, the path and filter fields lose focus.
void AppFocusFileList(AppView* view, vorn::Ctx* ctx);
// Opens the file menu from the keyboard, anchored at the pointer or the cursor row.
void AppShowContextMenu(AppView* view, vorn::Ctx* ctx);
// Selects every visible item; the first becomes cursor and anchor.
void AppSelectAll(AppView* view);
// After a selection operation: a missing or unselected cursor moves to the first selected row.
void AppSelectionFixCursor(AppView* view);
// Moves the cursor by delta visible rows; which rows are selected does not change.
void AppMoveCursorKeepMarks(AppView* view, int delta);
// Unselects every row; cursor and anchor stay.
void AppClearSelectedKeepCursor(AppView* view);
// Optionally clears the selection, then selects row (an item) as cursor and anchor.
void FocusRow(AppView* view, int row, bool clearOthers, bool scroll);
// Selects the visible range from the anchor to row.
void SelectToRow(AppView* view, int row);
// Selects the visible items between visible indexes a and b, after unselecting every row.
void SelectRange(AppView* view, int a, int b);
// The visible index of the nearest item from visible index target, looking in direction dir
// (-1 or +1) first and then back the other way from one step behind target; -1 when there is none.
int NearestSelectableVis(AppView* view, int target, int dir);
// Moves the cursor to the nearest selectable row at visible index target, extending the
// selection from the anchor when asked, and scrolls it into view.
void MoveSelection(AppView* view, vorn::Ctx* ctx, int target, bool extend);
// Type-to-select: one typed character (UTF-16 surrogates are paired). Characters typed within a
// second of each other make one prefix of at most 255 bytes (whole characters); the same
// character again moves on to the next row that begins with it, wrapping around.
void TypeSelect(AppView* view, vorn::Ctx* ctx, u32 character);
// Runs a command that is not 0 and redraws; true when it was not 0.
bool FileListRunCommand(AppView* view, vorn::Ctx* ctx, CmdId cmd);
// The posted listener of a numeric-keypad key: runs the command it left pending, if any.
void RunKeypadCmd(AppView* view, vorn::Ctx* ctx, const void* event);
// Escape and the quick-access keys in the window's own fields (path, quick-access filter,
// preview, filter); true when the key was theirs.
bool HandleInputNavigation(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);

// Rows one Page Up or Page Down moves by: the rows that fit the list's height, at least 1.
int FileListPageRows(AppView* view, vorn::Ctx* ctx);
// Where the keyboard opens the file menu: a place's own point, else the pointer when it is over
// the pane and nothing is selected, else beside the cursor row. False for a null view.
bool AppContextMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);

// Test seam: the millisecond clock type-select reads (null puts the monotonic clock back).
// Returns the previous clock.
using AppTickClock = uint64_t (*)();
AppTickClock FileListKeysSetClockForTest(AppTickClock clock);
