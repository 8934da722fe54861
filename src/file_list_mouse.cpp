// Scrolling a row of the file list into view.

#include "file_list_mouse.h"

#include "app_view.h"
#include "file_list_view.h"
#include "str_util.h"
#include "vorn/base/kit_clock.h"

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
