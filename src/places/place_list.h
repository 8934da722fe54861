// What the list places (processes, connections, winget, Clean PC) share: the order of their rows,
// the keys they take and the rows those keys move the selection by, scrolling a row into view
// within the tab's place list state, the pane and viewport they are drawn in, and the rows area
// that draws only the rows in view.
#pragma once

#include "base/temp_arena_scope.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/theme/theme.h"
#include "window/app_view.h"

// Sorts row indexes by a comparison of two indexes (negative, zero, positive) that is a total order.
void PlaceListSort(int* order, int count, int (*compare)(int a, int b));
// A key the place's list may take: pressed, without Ctrl or Alt, while neither the filter nor the
// path field has the focus.
bool PlaceListTakesKey(AppView* view, const vorn::KeyEvent* event);
// The index of the row whose id is the selection among the rows (anything with a count), idAt(rows,
// index) giving a row's id; -1 when no row has it.
template <class Rows, class Id, class IdAt>
int PlaceListIndexOf(const Rows& rows, Id selected, IdAt idAt) {
  for (int i = 0; i < rows.count; i++) {
    if (idAt(rows, i) == selected) return i;
  }
  return -1;
}
// The rows a navigation key moves the selection by in a viewport of that height (0: not a
// navigation key; Home and End move by a million, which the caller clamps).
int PlaceListKeyStep(int key, float viewportHeight);
// Scrolls the tab's place list just enough to show the row at the index.
void PlaceListScrollTo(AppView* view, int index, float viewportHeight);
// A line of muted text in the place's panel (its summary, its empty and failure texts), copied
// into the frame arena.
vorn::El* PlaceListMutedText(base::Arena* arena, const vorn::Theme& t, base::Str text, float size);
// The rows area's scroll listener: keeps the offset in the tab's place list state and draws again.
void PlaceListOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e);

// The view's entity, for the listeners of a place's elements.
vorn::Entity<AppView> PlaceListSelf(AppView* view, vorn::Ctx* ctx);
// The pane the place is drawn in: the one being drawn, else the focused one, else the first.
int PlaceListPaneIndex(AppView* view);
// That pane's list viewport as the last frame laid it out; a zero rectangle when unknown.
vorn::Bounds PlaceListViewport(AppView* view);
// The row a navigation key's step moves the selection to among count rows (count > 0) from the
// current one (-1: none, which lands on the first row).
int PlaceListStepTo(int current, int step, int count);
// A navigation key moves a list place's selection, kept as a row id (never a position): load() gives
// the rows, only for a navigation key; the selection lands on a row, which is scrolled into view.
// False when the list does not take the key.
template <class Id, class Load, class IdAt>
bool PlaceListStepSelection(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event, Id* selected, Load load,
                            IdAt idAt) {
  if (!PlaceListTakesKey(view, event)) return false;
  float viewportHeight = PlaceListViewport(view).h;
  int step = PlaceListKeyStep(event->key, viewportHeight);
  if (step == 0) return false;
  TempArenaScope scope;
  auto rows = load();
  if (rows.count == 0) return true;
  int next = PlaceListStepTo(PlaceListIndexOf(rows, *selected, idAt), step, rows.count);
  *selected = idAt(rows, next);
  PlaceListScrollTo(view, next, viewportHeight);
  if (ctx) vorn::Notify(ctx);
  return true;
}
// Where a menu opened from the keyboard appears: beside the row at the index, kept inside the
// viewport; the top left corner when no frame has laid the list out yet.
void PlaceListMenuPoint(AppView* view, int index, float* x, float* y);
// A press in the rows gives the list the keys, away from the filter field. True for a right
// press, which opens the menu where it is released (the caller selects the pressed row).
bool PlaceListRowPress(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* e);
// The place's panel: a column filling the list area on the list's background.
vorn::El* PlaceListPanel(base::Arena* arena, const vorn::Theme& t);
// The line a place's panel holds instead of rows when the place cannot list anything here.
vorn::El* PlaceListNotice(base::Arena* arena, const vorn::Theme& t, base::Str text);
// The place's summary line above its column headers.
vorn::El* PlaceListSummary(base::Arena* arena, const vorn::Theme& t, base::Str text);

// The scrolling rows area of a list of count rows: it keeps the tab's scroll inside the rows,
// reports the viewport for the next frame, and spans first..last, the rows in view, which the
// caller draws into body at their index times the row height.
struct PlaceListRowsArea {
  vorn::El* area;
  vorn::El* body;
  int first;
  int last;
};
PlaceListRowsArea PlaceListRows(AppView* view, vorn::Ctx* ctx, int count, int scrollIdBase);
