#pragma once
// Pointer input on the file list pane and the scrolling that keeps a row in view.

#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
}  // namespace vorn

// The mouse-down listener of a pane's list element. Until the list's pointer handling is built
// whole, a left press on a sortable column header sorts by that column (a second press turns the
// order; sizes and dates start descending, the rest ascending) and other presses are left to the
// window-level handlers.
void FileListOnListMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* event);

// Scrolls the head tab's list so that the row with visible index k is in view: the offset moves
// only as far as needed, and is then limited to the list's scroll range (so -1 scrolls to the
// top). A change counts as a scroll (the last scroll time becomes now).
void EnsureRowVisible(AppView* view, vorn::Ctx* ctx, int k);
// EnsureRowVisible with the cursor's visible index (-1 when the cursor row is not visible).
void FileListEnsureSelectionVisible(AppView* view, vorn::Ctx* ctx);
