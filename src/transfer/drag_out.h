#pragma once
// Dragging files out of a window: the pressed row, or the marked rows when it is marked, handed to
// the desktop's drag and drop as local paths. When the drop target moved them, the list is
// refreshed at once and again once the first moved file has really gone (a move across file
// systems may still be copying when the drag ends).
//
//   list mouse ── AppStartFileDrag ── vorn::WindowStartDragOut ── FileDragOnEnd (moved: refresh,
//     countdown) ── FileDragRefreshOnTick (250 ms) ── the file gone or 2 minutes: refresh

#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Window;
struct Ctx;
struct TickEvent;
}  // namespace vorn

// Starts a drag-out from a row; true when the desktop drag started. Nothing starts for special
// lists, non-item rows, or when a dragged row is no local file (a store or archive entry).
bool AppStartFileDrag(AppView* view, vorn::Window* window, int row);
// The end of the drag, with the drop's result (vorn::DragOutResult).
void FileDragOnEnd(AppView* view, vorn::Ctx* ctx, const u8* result);
// The "FileDragRefresh" timer: refreshes the list once the first moved file is gone, or after
// 480 ticks (2 minutes) at the latest.
void FileDragRefreshOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
