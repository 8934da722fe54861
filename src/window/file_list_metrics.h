#pragma once
// Where the rows of a pane's file list stand: one geometry, ListMetrics, serves rendering, hit
// testing, scrolling and paging, so all of them agree on where a row is. The list's drawing
// (window/file_list_view.h), its keys and its mouse all read it; it reads only the dock and the
// bottom area's height below it.

#include <vector>

#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct ScrollRect;
struct Window;
}  // namespace vorn

struct ListMetrics {
  float view_h = 0;      // the rows area: the pane's list height minus the header, at least 0
  float view_w = 0;      // the pane's list width
  float content_h = 0;   // every visible row, plus four rows of slack when the list scrolls
  float max_scroll = 0;  // content_h - view_h, at least 0
  float thumb_len = 0;   // 0 when nothing scrolls
  float thumb_top = 0;   // from the top of the list area, header included
};

// The column header's height where there is one.
constexpr float kListHeaderH = 26;

// 26 for folder lists, the clipboard history and the places; 0 for the home view.
float FileListHeaderH(const AppView* view);
// The home view: the synthetic list of list kind 0 (not the clipboard history, not a search).
bool FileListIsHomeView(const AppView* view);

// Visible rows (those that pass the tab's filter and the home view's collapsed groups). They
// are found by one walk over the list and kept in the tab until the list generation, the row
// array or count, the filter or the collapsed groups change, so frames that change none of these
// walk no rows.
int FileListVisibleCount(AppView* view);
// The visible index of a row; -1 for a row out of range or not visible.
int FileListVisibleIndexOf(AppView* view, int row);
// The row with visible index k; -1 when there are not that many visible rows.
int FileListRowAtVisible(AppView* view, int k);
// The list indexes of the visible rows, in list order: a copy, for callers that change the
// selection while they walk them.
std::vector<int> FileListVisibleRows(AppView* view);
// The tab's visible rows themselves, valid until the next call that may find them again: for
// the drawing, which reads them once per frame.
const std::vector<int>& ListVisibleRows(AppView* view);
// Rows walked to find visible rows since the program started (for tests).
u64 FileListVisibleRowsWalked();
// The visible indexes of the first and the last home-view favourite whose path is stored as a
// favourite; false when none is visible.
bool FileListFavouriteSpan(AppView* view, int* first, int* last);

// The metrics of the head tab's pane; clamps the tab's scroll offset into 0..max_scroll.
ListMetrics MeasureList(AppView* view, vorn::Ctx* ctx);
// The same for a list of `visible` visible rows (the drawing has counted them already).
ListMetrics ListMeasureFor(AppView* view, vorn::Ctx* ctx, int visible);
// The row under a window point; -1 when none.
int RowAtPoint(AppView* view, const ListMetrics& m, float x, float y);
// The row under a window point, focusing the pane under it first; -1 for a null view or window.
int AppFileRowAtPoint(AppView* view, vorn::Window* window, float x, float y);
// The top and height of the list rectangle of the pane under the point (else the focused pane,
// else the pane being rendered); (0, 0) when none has one.
void ListPaneBounds(AppView* view, float x, float y, float* top, float* height);
// The innermost scroll container the window recorded in its last frame under the point.
const vorn::ScrollRect* ScrollRectAt(const vorn::Window* window, float x, float y);

// Scrolls the head tab's list so that the row with visible index k is in view: the offset moves
// only as far as needed, and is then limited to the list's scroll range (so -1 scrolls to the
// top). A change counts as a scroll (the last scroll time becomes now).
void EnsureRowVisible(AppView* view, vorn::Ctx* ctx, int k);
// EnsureRowVisible with the cursor's visible index (-1 when the cursor row is not visible).
void FileListEnsureSelectionVisible(AppView* view, vorn::Ctx* ctx);
