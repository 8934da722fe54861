#pragma once
// The file list's keyboard: the window's key handler (FileListOnKey, declared with the pane)
// decides in a fixed order which part of the window gets a key; the list itself handles cursor
// movement, paging and type-to-select. The selection primitives here are shared with the mouse.

#include "commands.h"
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
// Moves the cursor to the nearest selectable row at visible index target, extending the
// selection from the anchor when asked, and scrolls it into view.
void MoveSelection(AppView* view, vorn::Ctx* ctx, int target, bool extend);
// Type-to-select: one typed character (UTF-16 surrogates are paired).
void TypeSelect(AppView* view, vorn::Ctx* ctx, u32 character);
// Runs a command that is not 0 and redraws; true when it was not 0.
bool FileListRunCommand(AppView* view, vorn::Ctx* ctx, CmdId cmd);
