// Pointer input on the file list pane: presses, releases, moves and the wheel, and scrolling a
// row of the list into view.
//
//   window press (FileListOnMouseDown) ── menus dismissed
//   list press (FileListOnListMouseDown) ── header sort │ right press │ scrollbar │ select │ open
//   move ── caption drag │ row drag out or favourite drag │ thumb drag
//   release ── favourite drop │ deferred selection │ file menu
//
// Positions in the list are visible indexes (rows that pass the filter and the home view's
// collapsed groups); the geometry is the pane's ListMetrics, so presses, the wheel and the
// painted rows agree on where a row is.

#include "window/file_list_mouse.h"

#include <math.h>

#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/home_view_posix.h"
#include "settings/settings.h"
#include "vorn/base/kit_clock.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "window/app_view.h"
#include "window/file_list_keys.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/selection.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

namespace {

// A header click: the list kind, the column's click number and the sort column it sorts by.
struct MouseHeaderClick {
  int kind, click, column;
};
constexpr MouseHeaderClick kHeaderClicks[] = {
    {kPlaceKindNone, 12, 0},       {kPlaceKindNone, 13, 1},       {kPlaceKindNone, 22, 4},
    {kPlaceKindNone, 14, 2},       {kPlaceKindInstalled, 12, 0},  {kPlaceKindInstalled, 14, 2},
    {kPlaceKindInstalled, 19, 3},  {kPlaceKindRecycleBin, 12, 0}, {kPlaceKindRecycleBin, 13, 1},
    {kPlaceKindRecycleBin, 14, 2},
};
constexpr int kMouseHeaderClickBase = 20000;
constexpr int kMouseThumbClick = 2;
constexpr float kMouseDragThreshold = 5;     // points from the press before a move is a drag
constexpr float kMouseScrollbarEdge = 12;    // a press this close to a scrolling list's right edge
constexpr double kMouseScrollbarShow = 1.2;  // seconds the scrollbar shows after a scroll
constexpr float kMouseNoListTop = 100;       // the list top of a pane that has not been drawn

void MouseRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

bool MouseRowValid(const AppView* view, int row) { return row >= 0 && row < view->list.count; }

bool MousePastThreshold(base::PointF from, float x, float y) {
  float dx = x - from.x, dy = y - from.y;
  return dx * dx + dy * dy >= kMouseDragThreshold * kMouseDragThreshold;
}

void MouseClearRelease(AppView* view) {
  view->pressRow = -1;
  view->selectOnlyOnRelease = 0;
  view->toggleOnRelease = 0;
  view->rangeOnRelease = 0;
}

// The list top of the pane under the point (else the focused pane, else the one being drawn).
float MouseListTop(AppView* view, float x, float y) {
  float top = 0, height = 0;
  ListPaneBounds(view, x, y, &top, &height);
  return height > 0 ? top : kMouseNoListTop;
}

int MouseSelectedCount(const AppView* view) {
  int n = 0;
  for (int i = 0; i < view->list.count; i++) n += view->list.rows[i]->selected != 0;
  return n;
}

void MouseUnselectAll(AppView* view) {
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
  view->cursor = view->anchor = -1;
}

float MouseClamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Sorts by the header cell with the given click id; false when the cell sorts nothing here.
bool MouseHeaderSort(AppView* view, vorn::Ctx* ctx, int id) {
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
    MouseRedraw(ctx);
    return true;
  }
  return false;
}

// A right press: the row under it is made ready for the file menu, which opens on release.
void MouseRightPress(AppView* view, vorn::Ctx* ctx, const ListMetrics& m, const vorn::MouseDownEvent* e) {
  int row = RowAtPoint(view, m, e->x, e->y);
  if (!MouseRowValid(view, row)) {
    MouseUnselectAll(view);
  } else if (view->list.rows[row]->isHeader) {
    return;
  } else if (view->list.rows[row]->selected) {
    view->cursor = row;
  } else {
    FocusRow(view, row, true, false);
  }
  view->menuOnRelease = 1;
  view->menuPoint = base::PointF{e->x, e->y};
  MouseRedraw(ctx);
}

// A press that works the overlay scrollbar: on the thumb it grabs it, elsewhere the list jumps
// so that the thumb's middle comes under the pointer.
void MouseScrollbarPress(AppView* view, const ListMetrics& m, float top, float y) {
  if (y >= top + m.thumb_top && y <= top + m.thumb_top + m.thumb_len) {
    view->thumbDragging = 1;
    view->thumbGrabY = y;
    view->scrollAtGrab = view->scroll;
  } else {
    float range = m.view_h - m.thumb_len;
    float f = (y - top - FileListHeaderH(view) - m.thumb_len / 2) / (range > 1 ? range : 1);
    view->scroll = m.max_scroll * MouseClamp(f, 0, 1);
  }
  view->lastScrollTime = vorn::TimeNow();
}

// A single left press in the rows area.
void MouseSelectPress(AppView* view, vorn::Ctx* ctx, const ListMetrics& m, const vorn::MouseDownEvent* e) {
  int row = RowAtPoint(view, m, e->x, e->y);
  if (!MouseRowValid(view, row)) {
    MouseUnselectAll(view);
    MouseRedraw(ctx);
    return;
  }
  FileRow* r = view->list.rows[row];
  if (r->isHeader) {
    if (!FileListIsHomeView(view)) return;
    if (r->section >= 0 && r->section < 32) gHomeCollapsed ^= 1u << r->section;
    AppClearSelection(view);
    // The collapsed groups are shared: every window's home view changes with this one.
    AppInvalidateFmWindows();
    MouseRedraw(ctx);
    return;
  }
  bool selected = r->selected != 0;
  if (e->modifiers.shift) {
    if (selected) {
      view->rangeOnRelease = 1;
    } else {
      SelectToRow(view, row);
    }
  } else if (e->modifiers.ctrl) {
    if (selected) {
      view->toggleOnRelease = 1;
    } else {
      FileRowSetSelected(r, true);
      view->anchor = row;
    }
  } else if (!selected || MouseSelectedCount(view) < 2) {
    FocusRow(view, row, true, false);
  } else {
    view->selectOnlyOnRelease = 1;
  }
  view->cursor = row;
  view->pressRow = row;
  view->pressPoint = base::PointF{e->x, e->y};
  MouseRedraw(ctx);
}

// The favourite drop: the dragged favourite moves before the target row's (to the end for -1).
void MouseFavouriteDrop(AppView* view, vorn::Ctx* ctx) {
  int drag = view->dragRow, target = view->dropRow;
  view->dragRow = view->dropRow = -1;
  if (MouseRowValid(view, drag) && drag != target) {
    base::Str before = MouseRowValid(view, target) ? view->list.rows[target]->name : base::Str();
    if (FavoriteMove(view->list.rows[drag]->name, before)) AppReloadHomeViews();
  }
  MouseRedraw(ctx);
}

}  // namespace

void FileListOnMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* event) {
  if (!view || !event) return;
  MouseClearRelease(view);
  if (AppOverlayOpen(view, true)) return;
  SplitMenuDismissOutside(ctx, event->x, event->y);
  // A press inside the menu or a submenu is the menu's own.
  if (WindowCall(gWindowHooks.fileOps.menuIsOpen, ctx) &&
      !WindowCall(gWindowHooks.fileOps.menuContains, ctx, event->x, event->y)) {
    WindowCall(gWindowHooks.fileOps.menuDismiss, view, ctx);
    if (event->button != vorn::MouseRight) MouseRedraw(ctx);  // a right press reopens it
  }
}

void FileListOnListMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* event) {
  if (!view || !ctx || !event || AppOverlayOpen(view, true)) return;
  AppFocusFileList(view, ctx);
  float top = MouseListTop(view, event->x, event->y);
  ListMetrics m = MeasureList(view, ctx);
  int id = ctx->window ? vorn::HitTest(&ctx->window->paint, event->x, event->y) : 0;

  if (event->button == vorn::MouseLeft && id >= kMouseHeaderClickBase && !FileListIsHomeView(view) &&
      MouseHeaderSort(view, ctx, id)) {
    return;
  }
  if (event->button == vorn::MouseRight) {
    MouseRightPress(view, ctx, m, event);
    return;
  }

  bool onThumb = id == kMouseThumbClick;
  if (event->clickCount == 1 || onThumb) {
    bool showing = view->lastScrollTime > 0 && vorn::TimeNow() - view->lastScrollTime < kMouseScrollbarShow;
    bool nearEdge = false;
    if (const vorn::ScrollRect* area = ctx->window ? ScrollRectAt(ctx->window, event->x, event->y) : nullptr) {
      nearEdge = area->x + area->width - event->x <= kMouseScrollbarEdge;
    }
    if (m.max_scroll > 0 && (view->thumbDragging || showing) && (onThumb || nearEdge)) {
      if (event->clickCount > 1) return;
      MouseScrollbarPress(view, m, top, event->y);
      MouseRedraw(ctx);
      return;
    }
    if (onThumb && event->clickCount > 1) return;
  }

  float rowsTop = top + FileListHeaderH(view);
  if (event->clickCount == 1) {
    if (event->button == vorn::MouseLeft && event->y >= rowsTop && event->y < rowsTop + m.view_h) {
      MouseSelectPress(view, ctx, m, event);
    }
    return;
  }
  if (event->clickCount >= 2 && !onThumb) {
    int row = RowAtPoint(view, m, event->x, event->y);
    if (!MouseRowValid(view, row) || view->list.rows[row]->isHeader) return;
    if (AppActivateOrRun(view, ctx, row)) MouseRedraw(ctx);
  }
}

void FavDragUpdate(AppView* view, vorn::Ctx* ctx, float x, float y) {
  int first, last;
  if (!FileListFavouriteSpan(view, &first, &last)) return;
  float top = MouseListTop(view, x, y);
  float rowH = (float)UiRowH();
  int k = (int)floorf((view->scroll + y - top - FileListHeaderH(view)) / rowH + 0.5f);
  if (k < 0) k = 0;
  if (k < first) k = first;
  int target = k > last ? -1 : FileListRowAtVisible(view, k);
  if (target == view->dropRow) return;
  view->dropRow = target;
  MouseRedraw(ctx);
}

void FileListOnMouseMove(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* move) {
  if (!view || !move) return;
  view->pointerInside = true;
  if (WindowCall(gWindowHooks.textTab.hexMouseMove, view, ctx, move)) return;
  if (AppOverlayOpen(view, false)) return;
  bool leftHeld = move->buttonHeld && move->button == vorn::MouseLeft;

  if (view->captionDragArmed) {
    // A move without the left button held disarms it, so a later drag elsewhere never moves
    // the window.
    if (!leftHeld) {
      view->captionDragArmed = false;
    } else if (MousePastThreshold(view->captionDragFrom, move->x, move->y)) {
      view->captionDragArmed = false;
      if (ctx && ctx->window) vorn::AppDrag(ctx->window);
      return;
    }
  }
  if (view->compactMode) return;

  if (view->pressRow >= 0 && leftHeld && view->list.placeKind == 0 && !view->list.isSpecial &&
      MousePastThreshold(view->pressPoint, move->x, move->y)) {
    int row = view->pressRow;
    MouseClearRelease(view);
    if (MouseRowValid(view, row)) {
      const FileRow* r = view->list.rows[row];
      if (FileListIsHomeView(view) && r->section == kHomeFavouritesGroup) {
        view->dragRow = view->dropRow = row;
        FavDragUpdate(view, ctx, move->x, move->y);
      } else if (!WindowCall(gWindowHooks.fileOps.startDrag, view, ctx ? ctx->window : nullptr, row)) {
        return;
      }
    }
    MouseRedraw(ctx);
    return;
  }

  if (view->dragRow < 0) {
    if (!view->thumbDragging) return;
    ListMetrics m = MeasureList(view, ctx);
    if (m.max_scroll <= 0) {
      view->thumbDragging = 0;
      return;
    }
    float range = m.view_h - m.thumb_len;
    float offset = view->scrollAtGrab + (move->y - view->thumbGrabY) / (range > 1 ? range : 1) * m.max_scroll;
    view->scroll = MouseClamp(offset, 0, m.max_scroll);
    view->lastScrollTime = vorn::TimeNow();
    MouseRedraw(ctx);
  } else if (leftHeld) {
    FavDragUpdate(view, ctx, move->x, move->y);
  } else {
    MouseFavouriteDrop(view, ctx);
  }
}

void FileListOnMouseUp(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* event) {
  if (!view || !event) return;
  WindowCall(gWindowHooks.textTab.hexMouseUp, view, ctx, event);
  SettingsSavePanelSizes();
  view->captionDragArmed = false;
  view->thumbDragging = 0;
  if (AppOverlayOpen(view, true)) {
    view->dragRow = view->dropRow = -1;
    MouseClearRelease(view);
    view->menuOnRelease = 0;
    return;
  }
  if (view->dragRow >= 0) MouseFavouriteDrop(view, ctx);

  int row = view->pressRow;
  if (MouseRowValid(view, row)) {
    bool changed = false;
    if (view->selectOnlyOnRelease) {
      FocusRow(view, row, true, false);
      changed = true;
    }
    if (view->toggleOnRelease) {
      FileRow* r = view->list.rows[row];
      FileRowSetSelected(r, !r->selected);
      view->anchor = row;
      changed = true;
    }
    if (view->rangeOnRelease) {
      SelectToRow(view, row);
      changed = true;
    }
    if (changed) MouseRedraw(ctx);
  }
  MouseClearRelease(view);

  if (view->menuOnRelease) {
    view->menuOnRelease = 0;
    if (event->button == vorn::MouseRight)
      WindowCall(gWindowHooks.fileOps.showMenu, view, ctx, view->menuPoint.x, view->menuPoint.y, false);
  }
}

void FileListOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) {
  if (!view || !ctx || !wheel || AppOverlayOpen(view, true)) return;
  if (WindowCall(gWindowHooks.commands.paletteOnWheel, view, ctx, wheel) ||
      WindowCall(gWindowHooks.chrome.quickAccessOnWheel, view, ctx, wheel) ||
      WindowCall(gWindowHooks.commands.runPanelsContainY, view, ctx, wheel->y) ||
      WindowCall(gWindowHooks.chrome.previewOnWheel, view, ctx, wheel)) {
    return;
  }
  if (ctx->window && wheel->y >= vorn::WindowSize(ctx->window).height - AppStatusAreaH(view)) return;

  int leaf = AppDockLeafAtPoint(view, wheel->x, wheel->y);
  if (leaf >= 0 && leaf < (int)view->dock.size() && leaf != view->dockFocused && view->dock[leaf].used &&
      !view->dock[leaf].split) {
    AppFocusDock(view, ctx, leaf);
    MouseRedraw(ctx);
  }
  if (view->textTabActive) {
    WindowCall(gWindowHooks.textTab.hexWheel, view, ctx, wheel);
    return;
  }
  if (view->diskTree && WindowCall(gWindowHooks.diskTree.onWheel, view, ctx, wheel)) return;
  if (wheel->y < MouseListTop(view, wheel->x, wheel->y)) return;
  ListMetrics m = MeasureList(view, ctx);
  float offset = MouseClamp(view->scroll - wheel->dy, 0, m.max_scroll);
  if (offset == view->scroll) return;
  view->scroll = offset;
  view->lastScrollTime = vorn::TimeNow();
  MouseRedraw(ctx);
}
