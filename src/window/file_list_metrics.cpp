// The geometry of a pane's file list (ListMetrics), the visible rows it is measured on, the hit
// tests built on it and the scrolling that brings a row into view.
//
// Every pane records the window bounds of its list area as the last frame laid it out; the
// geometry of a pane is read from that rectangle, so that rendering, hit testing, wheel and
// keyboard scrolling all agree on where a row is. Before a pane has been drawn (or without a
// window) the list is assumed to fill the window below the caption, path and filter bars.

#include "window/file_list_metrics.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/home_view_posix.h"
#include "settings/settings.h"
#include "vorn/base/kit_clock.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/view_rows.h"

namespace {

// The caption, path and filter bars above a pane's list (36 + 36 + 28) when no list was drawn.
constexpr float kListChromeAboveH = 100;
constexpr float kListDefaultW = 800, kListDefaultH = 600;  // without a window
constexpr float kListMinThumb = 32;
constexpr int kListSlackRows = 4;  // the list scrolls this many rows past its last one

bool ListHasRect(const AppView* view, int leaf) { return TabsIsLeaf(view, leaf) && view->dock[leaf].listBounds.h > 0; }

// The leaf under the point (the focused one when the point is over none), else the leaf being
// rendered; -1 without one.
int ListLeafAtPoint(AppView* view, float x, float y) {
  int leaf = AppDockLeafAtPoint(view, x, y);
  if (!TabsIsLeaf(view, leaf) && TabsIsLeaf(view, view->renderLeaf)) leaf = view->renderLeaf;
  return TabsIsLeaf(view, leaf) ? leaf : -1;
}

// The pane whose list rectangle the metrics use: the leaf being rendered when its list is taller
// than the header, else the leaf under the pointer (the focused one when the pointer is over
// none) when it has a list rectangle; -1 when neither does.
int ListMeasuredLeaf(AppView* view, vorn::Ctx* ctx, float headerH) {
  if (TabsIsLeaf(view, view->renderLeaf) && view->dock[view->renderLeaf].listBounds.h > headerH) {
    return view->renderLeaf;
  }
  int leaf = view->dockFocused;
  if (ctx && ctx->window) leaf = AppDockLeafAtPoint(view, ctx->window->pointerX, ctx->window->pointerY);
  return ListHasRect(view, leaf) ? leaf : -1;
}

}  // namespace

bool FileListIsHomeView(const AppView* view) {
  const FileList& list = view->list;
  return list.isInfo && list.placeKind == 0 && !list.isSpecial && !list.isSearch;
}

float FileListHeaderH(const AppView* view) { return view && FileListIsHomeView(view) ? 0 : kListHeaderH; }

namespace {

u64 gListVisibleRowsWalked = 0;

bool ListSameFilter(const FileFilter& a, const FileFilter& b) {
  if (a.wordCount != b.wordCount || a.minSize != b.minSize || a.maxSize != b.maxSize || a.maxModTime != b.maxModTime ||
      a.minModTime != b.minModTime || a.recursive != b.recursive || a.typeOnly != b.typeOnly) {
    return false;
  }
  int n = a.wordCount < 0 ? 0 : (a.wordCount > 32 ? 32 : a.wordCount);
  for (int i = 0; i < n; i++) {
    const FilterWord &x = a.words[i], &y = b.words[i];
    if (x.excluded != y.excluded || strncmp(x.text, y.text, sizeof x.text) != 0) return false;
  }
  return true;
}

}  // namespace

const std::vector<int>& ListVisibleRows(AppView* view) {
  AppVisibleRowsCache& c = view->visibleRows;
  const FileList& list = view->list;
  u64 gen = FileListGen();
  if (c.row_count >= 0 && c.list_gen == gen && c.list_rows == list.rows && c.row_count == list.count &&
      c.collapsed == gHomeCollapsed && ListSameFilter(c.filter, view->filter)) {
    return c.rows;
  }
  c.rows.clear();
  // A list far shorter than the longest one kept gives the memory back.
  if (c.rows.capacity() > 4 * (size_t)(list.count > 0 ? list.count : 0) + 4096) std::vector<int>().swap(c.rows);
  for (int i = 0; i < list.count; i++) {
    if (RowMatches(view, list.rows[i])) c.rows.push_back(i);
  }
  gListVisibleRowsWalked += (u64)(list.count > 0 ? list.count : 0);
  c.list_gen = gen;
  c.list_rows = list.rows;
  c.row_count = list.count;
  c.collapsed = gHomeCollapsed;
  c.filter = view->filter;
  return c.rows;
}

int FileListVisibleCount(AppView* view) { return view ? (int)ListVisibleRows(view).size() : 0; }

int FileListVisibleIndexOf(AppView* view, int row) {
  if (!view || row < 0 || row >= view->list.count) return -1;
  const std::vector<int>& rows = ListVisibleRows(view);
  auto at = std::lower_bound(rows.begin(), rows.end(), row);
  return at != rows.end() && *at == row ? (int)(at - rows.begin()) : -1;
}

std::vector<int> FileListVisibleRows(AppView* view) {
  if (!view) return std::vector<int>();
  return ListVisibleRows(view);
}

u64 FileListVisibleRowsWalked() { return gListVisibleRowsWalked; }

bool FileListFavouriteSpan(AppView* view, int* first, int* last) {
  *first = *last = -1;
  if (!view || !FileListIsHomeView(view)) return false;
  const FileList& list = view->list;
  const std::vector<int>& rows = ListVisibleRows(view);
  char path[4096];
  for (int k = 0; k < (int)rows.size(); k++) {
    const FileRow* row = list.rows[rows[(size_t)k]];
    if (row->isHeader || row->section != kHomeFavouritesGroup) continue;
    int len = FileListRowPath(&list, rows[(size_t)k], path, (int)sizeof path);
    if (len > 0 && len < (int)sizeof path && FavoriteIsStored(base::Str(path, len))) {
      if (*first < 0) *first = k;
      *last = k;
    }
  }
  return *first >= 0;
}

int FileListRowAtVisible(AppView* view, int k) {
  if (!view || k < 0) return -1;
  const std::vector<int>& rows = ListVisibleRows(view);
  return k < (int)rows.size() ? rows[(size_t)k] : -1;
}

ListMetrics ListMeasureFor(AppView* view, vorn::Ctx* ctx, int visible) {
  ListMetrics m;
  float headerH = FileListHeaderH(view);
  vorn::Window* window = ctx ? ctx->window : nullptr;
  float windowW = kListDefaultW, windowH = kListDefaultH;
  if (window) {
    vorn::WindowSizeInfo size = vorn::WindowSize(window);
    windowW = size.width, windowH = size.height;
  }
  int leaf = ListMeasuredLeaf(view, ctx, headerH);
  float listW, listH;
  if (leaf >= 0) {
    listW = view->dock[leaf].listBounds.w;
    listH = view->dock[leaf].listBounds.h;
  } else {
    listW = windowW;
    listH = windowH - kListChromeAboveH - AppStatusAreaH(view);
  }
  m.view_h = listH - headerH > 0 ? listH - headerH : 0;
  m.view_w = listW > 0 ? listW : windowW;

  float rowH = (float)UiRowH();
  m.content_h = (float)visible * rowH;
  if (m.view_h < m.content_h) m.content_h += kListSlackRows * rowH;
  m.max_scroll = m.content_h - m.view_h > 0 ? m.content_h - m.view_h : 0;
  if (!(view->scroll > 0)) view->scroll = 0;  // negative or not a number
  if (view->scroll > m.max_scroll) view->scroll = m.max_scroll;

  if (m.max_scroll > 0 && m.view_h > 0) {
    float len = m.view_h * m.view_h / m.content_h;
    if (len < kListMinThumb) len = kListMinThumb;
    if (len > m.view_h) len = m.view_h;
    m.thumb_len = len;
    m.thumb_top = headerH + view->scroll / m.max_scroll * (m.view_h - len);
  }
  return m;
}

ListMetrics MeasureList(AppView* view, vorn::Ctx* ctx) {
  if (!view) return ListMetrics{};
  return ListMeasureFor(view, ctx, FileListVisibleCount(view));
}

int RowAtPoint(AppView* view, const ListMetrics& m, float x, float y) {
  if (!view) return -1;
  int leaf = ListLeafAtPoint(view, x, y);
  float left = 0, top = kListChromeAboveH;
  if (ListHasRect(view, leaf)) {
    left = view->dock[leaf].listBounds.x;
    top = view->dock[leaf].listBounds.y;
  }
  float rowsTop = top + FileListHeaderH(view);
  if (x < left || x >= left + m.view_w || y < rowsTop || y - rowsTop >= m.view_h) return -1;
  float rowH = (float)UiRowH();
  float at = (y - rowsTop + view->scroll) / rowH;
  if (!(at >= 0) || at >= (float)view->list.count) return -1;
  return FileListRowAtVisible(view, (int)at);
}

int AppFileRowAtPoint(AppView* view, vorn::Window* window, float x, float y) {
  if (!view || !window) return -1;
  vorn::Ctx ctx{window->app, window, nullptr, view->entity, 0};
  int leaf = AppDockLeafAtPoint(view, x, y);
  if (TabsIsLeaf(view, leaf) && leaf != view->dockFocused) AppFocusDock(view, &ctx, leaf);
  return RowAtPoint(view, MeasureList(view, &ctx), x, y);
}

void ListPaneBounds(AppView* view, float x, float y, float* top, float* height) {
  float t = 0, h = 0;
  if (view) {
    int candidates[3] = {AppDockLeafAtPoint(view, x, y), view->dockFocused, view->renderLeaf};
    for (int leaf : candidates) {
      if (!ListHasRect(view, leaf)) continue;
      t = view->dock[leaf].listBounds.y;
      h = view->dock[leaf].listBounds.h;
      break;
    }
  }
  if (top) *top = t;
  if (height) *height = h;
}

const vorn::ScrollRect* ScrollRectAt(const vorn::Window* window, float x, float y) {
  if (!window) return nullptr;
  const base::Vec<vorn::ScrollRect>& areas = window->paint.scrollRects;
  for (int i = areas.len - 1; i >= 0; i--) {
    const vorn::ScrollRect& a = areas[i];
    if (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) return &a;
  }
  return nullptr;
}

// --- Bringing a row into view ---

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
