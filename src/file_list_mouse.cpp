// Pointer input on the file list pane (so far the header's sorting presses) and scrolling a row
// of the list into view.

#include "file_list_mouse.h"

#include "app_view.h"
#include "file_list_pane.h"
#include "file_list_sort.h"
#include "file_list_view.h"
#include "str_util.h"
#include "vorn/base/kit_clock.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

void EnsureRowVisible(AppView* view, vorn::Ctx* ctx, int k) {
  if (!view) return;
  ListMetrics m = MeasureList(view, ctx);
  float rowH = (float)UiRowH();
  float before = view->scroll;
  float y = (float)k * rowH;
  float offset = before;
  if (y < offset) {
    offset = y;
  } else if (y + rowH > offset + m.view_h) {
    offset = y + rowH - m.view_h;
  }
  if (offset > m.max_scroll) offset = m.max_scroll;
  if (offset < 0) offset = 0;
  view->scroll = offset;
  if (offset != before) view->lastScrollTime = vorn::TimeNow();
}

void FileListEnsureSelectionVisible(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  EnsureRowVisible(view, ctx, FileListVisibleIndexOf(view, view->cursor));
}

namespace {

// A header click: the list kind, the column's click number and the sort column it sorts by.
struct MouseHeaderClick {
  int kind, click, column;
};
constexpr MouseHeaderClick kHeaderClicks[] = {
    {0, 12, 0}, {0, 13, 1}, {0, 22, 4}, {0, 14, 2}, {1, 12, 0},
    {1, 14, 2}, {1, 19, 3}, {4, 12, 0}, {4, 13, 1}, {4, 14, 2},
};
constexpr int kMouseHeaderClickBase = 20000;

}  // namespace

void FileListOnListMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* event) {
  if (!view || !ctx || !ctx->window || !event || AppOverlayOpen(view, true)) return;
  if (event->button != 0 || FileListIsHomeView(view)) return;
  int id = vorn::HitTest(&ctx->window->paint, event->x, event->y);
  if (id < kMouseHeaderClickBase) return;
  int click = id % 32;
  for (const MouseHeaderClick& c : kHeaderClicks) {
    if (c.kind != view->list.placeKind || c.click != click) continue;
    if (view->sortColumn == c.column) {
      view->sortDesc = !view->sortDesc;
    } else {
      view->sortColumn = (u8)c.column;
      view->sortDesc = c.column == 1 || c.column == 2;  // sizes and dates start with the largest
    }
    ApplyFileSort(view);
    view->scroll = 0;
    vorn::Notify(ctx);
    return;
  }
}
