#pragma once
// Pointer input on the file list pane.
//
// Selecting is partly deferred to the release: a press on a row that is already part of a
// multiple selection only arms what the release will do, so that dragging the selection out of
// the window does not first destroy it. The window-level handlers (FileListOnMouseDown, Move,
// Up and Wheel) are declared with the pane; the list element's own press listener is here.

#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
}  // namespace vorn

// The mouse-down listener of a pane's list element: header presses sort, presses near the right
// edge of a scrolling list work the overlay scrollbar, left presses select (Control toggles,
// Shift extends, a press on one of several selected rows waits for the release), a right press
// selects for the file menu that opens on release, and a double press opens the row.
void FileListOnListMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* event);

// Recomputes the favourite drop target under a window point (the row before which the dragged
// favourite would land; -1 after the last favourite) and redraws when it changed.
void FavDragUpdate(AppView* view, vorn::Ctx* ctx, float x, float y);
