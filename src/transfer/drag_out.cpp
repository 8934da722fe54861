// Dragging files out of a window. The view keeps a heap copy of the first dragged path while the
// drag runs and, after a move, while the refresh countdown waits for that file to disappear; the
// countdown is the view's "FileDragRefresh" feature timer, which exists only while it runs.

#include "transfer/drag_out.h"

#include <string.h>

#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/drag_out.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/window_hooks.h"

namespace {

// 250 ms ticks: a file still there after 2 minutes is taken as staying (the move failed or the
// target copied after all).
constexpr int kDragRefreshMaxTicks = 480;

void ForgetDraggedPath(AppView* view) {
  base::StrFree(view->dragFirstPath);
  view->dragFirstPath = base::Str();
}

bool IsLocalDragPath(base::Str path) {
  if (path.len <= 0) return false;
  for (int i = 0; i + 2 < path.len; i++) {
    if (path.s[i] == ':' && path.s[i + 1] == '/' && path.s[i + 2] == '/') return false;
  }
  return true;
}

// The paths of the dragged rows, one a line (temp arena); empty when any is no local file.
base::Str DraggedPathsTemp(AppView* view, int pressed, base::Str* first) {
  const FileList* list = &view->list;
  bool marked = list->rows[pressed]->selected != 0;
  base::StrBuilder paths;
  paths.arena = base::GetTempArena();
  *first = base::Str();
  for (int i = 0; i < list->count; i++) {
    if (marked ? !FileRowIsSelectedItem(list->rows[i]) : i != pressed) continue;
    base::Str path = FileRowPathTemp(list, i);
    if (!IsLocalDragPath(path)) return base::Str();
    if (paths.len > 0) paths.AppendChar('\n');
    if (first->len <= 0) *first = path;
    paths.Append(path);
  }
  return paths.AsStr();
}

}  // namespace

bool AppStartFileDrag(AppView* view, vorn::Window* window, int row) {
  if (!view || !window || view->entity == vorn::kNoEntity || FileListIsSpecial(&view->list)) return false;
  if (row < 0 || row >= view->list.count || !FileRowIsItem(view->list.rows[row])) return false;
  if (!vorn::AppCanDragOut(view->app)) return false;
  base::Str first;
  base::Str paths = DraggedPathsTemp(view, row, &first);
  if (paths.len <= 0) return false;
  vorn::DragOutData data;
  data.paths = paths;
  data.hotX = data.hotY = 0.5f;
  data.allowMove = data.allowLink = true;
  ForgetDraggedPath(view);
  view->dragFirstPath = base::StrDup(first);
  view->dragRefreshPending = 0;
  if (!vorn::WindowStartDragOut(window, data, vorn::Listen(vorn::Entity<AppView>{view->entity}, &FileDragOnEnd))) {
    ForgetDraggedPath(view);
    return false;
  }
  return true;
}

void FileDragOnEnd(AppView* view, vorn::Ctx* ctx, const u8* result) {
  if (!view) return;
  if (!result || *result != vorn::kDragOutMoved || view->dragFirstPath.len <= 0) {
    ForgetDraggedPath(view);
    return;
  }
  AppRefresh(view);
  if (FsHasTrash(view->dragFirstPath)) {
    view->dragRefreshPending = 1;  // the feature timer starts with the countdown
  } else {
    ForgetDraggedPath(view);
  }
  if (ctx) vorn::Notify(ctx);
}

void FileDragRefreshOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || view->dragRefreshPending <= 0 || view->dragFirstPath.len <= 0) return;
  view->dragRefreshPending++;
  if (FsExists(view->dragFirstPath) && view->dragRefreshPending < kDragRefreshMaxTicks) return;
  view->dragRefreshPending = 0;
  ForgetDraggedPath(view);
  AppRefresh(view);
  if (ctx) vorn::Notify(ctx);
}

namespace {

// The list's mouse starts dragging rows out through this hook.
const bool kDragOutWindowHooks = [] {
  gWindowHooks.fileOps.startDrag = &AppStartFileDrag;
  return true;
}();

// The countdown's timer exists only while a moved file is waited for.
const bool kDragRefreshRegistered =
    AppFeatureRegister(AppFeature{kFeatDragRefresh, 250, &ScopedTick<FileDragRefreshOnTick>,
                                  [](AppView* view) { return view->dragRefreshPending > 0; }});

}  // namespace
