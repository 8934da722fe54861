// The file list area of a pane: its geometry (ListMetrics) and the hit tests built on it.
//
// Every pane records the window bounds of its list area as the last frame laid it out; the
// geometry of a pane is read from that rectangle, so that rendering, hit testing, wheel and
// keyboard scrolling all agree on where a row is. Before a pane has been drawn (or without a
// window) the list is assumed to fill the window below the caption, path and filter bars.

#include "file_list_view.h"

#include "app_view.h"
#include "file_list.h"
#include "file_list_sort.h"
#include "status_bar.h"
#include "str_util.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace {

constexpr float kListHeaderH = 26;
// The caption, path and filter bars above a pane's list (36 + 36 + 28) when no list was drawn.
constexpr float kListChromeAboveH = 100;
constexpr float kListDefaultW = 800, kListDefaultH = 600;  // without a window
constexpr float kListMinThumb = 32;
constexpr int kListSlackRows = 4;  // the list scrolls this many rows past its last one

bool ListIsLeaf(const AppView* view, int node) {
  return node >= 0 && node < (int)view->dock.size() && view->dock[node].used && !view->dock[node].split;
}

bool ListHasRect(const AppView* view, int leaf) { return ListIsLeaf(view, leaf) && view->dock[leaf].listBounds.h > 0; }

bool ListBoundsContain(const vorn::Bounds& b, float x, float y) {
  return b.w > 0 && b.h > 0 && x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h;
}

// The first leaf whose recorded pane bounds contain the point; -1 when none does.
int ListLeafUnder(const AppView* view, float x, float y) {
  for (int i = 0; i < (int)view->dock.size(); i++) {
    if (ListIsLeaf(view, i) && ListBoundsContain(view->dock[i].paneBounds, x, y)) return i;
  }
  return -1;
}

// The leaf under the point, else the focused leaf, else the leaf being rendered; -1 without one.
int ListLeafAtPoint(const AppView* view, float x, float y) {
  int leaf = ListLeafUnder(view, x, y);
  if (leaf < 0 && ListIsLeaf(view, view->dockFocused)) leaf = view->dockFocused;
  if (leaf < 0 && ListIsLeaf(view, view->renderLeaf)) leaf = view->renderLeaf;
  return leaf;
}

// The pane whose list rectangle the metrics use: the leaf being rendered when its list is taller
// than the header, else the leaf under the pointer (the focused one when the pointer is over
// none) when it has a list rectangle; -1 when neither does.
int ListMeasuredLeaf(const AppView* view, vorn::Ctx* ctx, float headerH) {
  if (ListIsLeaf(view, view->renderLeaf) && view->dock[view->renderLeaf].listBounds.h > headerH) {
    return view->renderLeaf;
  }
  int leaf = -1;
  if (ctx && ctx->window) leaf = ListLeafUnder(view, ctx->window->pointerX, ctx->window->pointerY);
  if (leaf < 0) leaf = view->dockFocused;
  return ListHasRect(view, leaf) ? leaf : -1;
}

}  // namespace

bool FileListIsHomeView(const AppView* view) {
  const FileList& list = view->list;
  return list.isInfo && list.placeKind == 0 && !list.isSpecial && !list.isSearch;
}

float FileListHeaderH(const AppView* view) { return view && FileListIsHomeView(view) ? 0 : kListHeaderH; }

int FileListVisibleCount(AppView* view) {
  if (!view) return 0;
  int n = 0;
  for (int i = 0; i < view->list.count; i++) n += RowMatches(view, view->list.rows[i]);
  return n;
}

int FileListVisibleIndexOf(AppView* view, int row) {
  if (!view || row < 0 || row >= view->list.count || !RowMatches(view, view->list.rows[row])) return -1;
  int k = 0;
  for (int i = 0; i < row; i++) k += RowMatches(view, view->list.rows[i]);
  return k;
}

int FileListRowAtVisible(AppView* view, int k) {
  if (!view || k < 0) return -1;
  for (int i = 0; i < view->list.count; i++) {
    if (!RowMatches(view, view->list.rows[i])) continue;
    if (k-- == 0) return i;
  }
  return -1;
}

namespace {

// The metrics of the head tab's pane for a list of `visible` visible rows.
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

}  // namespace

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
  return RowAtPoint(view, MeasureList(view, &ctx), x, y);
}

void ListPaneBounds(AppView* view, float x, float y, float* top, float* height) {
  float t = 0, h = 0;
  if (view) {
    int candidates[3] = {ListLeafUnder(view, x, y), view->dockFocused, view->renderLeaf};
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
