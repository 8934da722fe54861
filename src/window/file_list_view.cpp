// The file list area of a pane drawn each frame: the column header, the body with only the rows
// in view on a spacer as tall as the list, the favourites' drop line and the overlay scrollbar.
// Where each row stands is the geometry's (file_list_metrics.cpp), which hit tests and scrolling
// read too.

#include "window/file_list_view.h"

#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "fs/file_system.h"
#include "settings/settings.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/paint/scroll_fade.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_cells.h"
#include "window/file_list_metrics.h"
#include "window/file_list_mouse.h"
#include "window/places.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

namespace {

// Click ids: a header cell is 20000 + 32 x the pane's leaf + the column's click number.
constexpr int kListHeaderClickBase = 20000, kListHeaderClickPerLeaf = 32;
constexpr int kListThumbClick = 2;

}  // namespace

// --- The header ---

namespace {

const HeaderCol kListFolderCols[] = {
    {"Name", 0, 12, 1, 0, 0},
    {"Size", 1, 13, 1, 1, 100},
    {"Type", 4, 22, 1, 0, 96},
    {"Date", 2, 14, 1, 1, 72},
};
const HeaderCol kListFlatCols[] = {
    {"Name", 0, 12, 1, 0, 0},  {"Directory", 0, 0, 0, 1, 100}, {"Size", 1, 13, 1, 1, 100},
    {"Type", 4, 22, 1, 0, 96}, {"Date", 2, 14, 1, 1, 72},
};
const HeaderCol kListClipboardCols[] = {
    {"Clipboard text", 0, 12, 1, 0, 0},
    {"Size", 1, 13, 1, 1, 100},
    {"Date", 2, 14, 1, 1, 72},
};
constexpr base::Str kListClipboardTitle("Clipboard text");
constexpr int kListMaxCols = 64;

// Appends a place column with its measured width; a width of 0 leaves the column out.
void ListAddMeasured(HeaderCol* out, int* n, HeaderCol col, float width) {
  if (width <= 0) return;
  col.width = width;
  out[(*n)++] = col;
}

// The column set of the head tab's list; the count (0 for the home view).
int ListHeaderCols(AppView* view, HeaderCol* out) {
  const FileList& list = view->list;
  int n = 0;
  if (FileListIsHomeView(view)) return 0;
  if (list.isSpecial || list.placeKind == 0) {
    const HeaderCol* set = list.isSearch ? kListFlatCols : list.isSpecial ? kListClipboardCols : kListFolderCols;
    n = list.isSearch ? 5 : list.isSpecial ? 3 : 4;
    for (int i = 0; i < n; i++) out[i] = set[i];
    if (list.isSpecial) out[0].title = kListClipboardTitle;
    return n;
  }
  switch (list.placeKind) {
    case kPlaceKindInstalled:
      out[n++] = kInstalledHeader[0];
      ListAddMeasured(out, &n, kInstalledHeader[1], gInstalledColW[0]);
      ListAddMeasured(out, &n, kInstalledHeader[2], gInstalledColW[1]);
      out[n++] = kInstalledHeader[3];
      return n;
    case kPlaceKindStartup:
      out[n++] = kStartupHeader[0];
      ListAddMeasured(out, &n, kStartupHeader[1], gStartupColW[0]);
      out[n] = kStartupHeader[2];
      out[n++].width = gStartupColW[1];
      return n;
    case kPlaceKindTailscale:
      out[n++] = kTailscaleHeader[0];
      for (int i = 0; i < 4; i++) ListAddMeasured(out, &n, kTailscaleHeader[i + 1], gTailscaleColW[i]);
      return n;
    case kPlaceKindRegistry:
      out[n++] = kRegistryHeader[0];
      ListAddMeasured(out, &n, kRegistryHeader[1], gRegistryColW[1]);
      out[n] = kRegistryHeader[2];
      out[n++].width = gRegistryColW[0];
      return n;
    case kPlaceKindPe: {  // the columns of the table shown, the last one flexible
      const PeTable* table = WindowCall(gWindowHooks.places.peTable, &list);
      int count = table ? table->columnCount : 0;
      if (count > kListMaxCols) count = kListMaxCols;
      for (int i = 0; i < count; i++) {
        float width = i + 1 < count && i < gPeColCount ? gPeColW[i] : 0;
        out[n++] = HeaderCol{table->columns ? table->columns[i] : base::Str(), 0, 0, 0, 0, width};
      }
      return n;
    }
    default:
      break;
  }
  const PlaceDef* place = PlaceFromListKind(list.placeKind);
  if (!place || !place->header) return 0;
  for (int i = 0; i < place->header_count && n < kListMaxCols; i++) out[n++] = place->header[i];
  return n;
}

}  // namespace

vorn::El* HeaderFromCols(AppView* view, vorn::Ctx* ctx, const HeaderCol* cols, int count) {
  if (!view || !ctx) return nullptr;
  base::Arena* a = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* row = vorn::Div(a)->FlexRow()->W(vorn::kSizeFull)->H(kListHeaderH)->Shrink0()->ItemsCenter()->PadX(4);
  row->Bg(vorn::BackgroundSolidOf(t.list_background))->BorderB(1, t.border);
  const FileList& list = view->list;
  if ((list.placeKind == 0 && !list.isSpecial) || list.placeKind == kPlaceKindRegistry)
    row->Child(vorn::Div(a)->W(24)->Shrink0());
  int leaf = TabsIsLeaf(view, view->renderLeaf) ? view->renderLeaf : -1;
  float font = (float)(UiFont() - 1);
  row->Role(vorn::RoleRow)->AriaRowIndex(1);
  for (int i = 0; i < count; i++) {
    const HeaderCol& c = cols[i];
    vorn::El* cell = vorn::Div(a)->FlexRow()->ItemsCenter()->Gap(3)->H(vorn::kSizeFull)->PadX(8);
    cell->Role(vorn::RoleColumnHeader)->AriaColumnIndex(i + 1);  // named by its title
    if (c.right_align) cell->JustifyEnd();
    cell->Child(vorn::TextEl(a, c.title)->Font(font)->Fg(t.table_head_foreground));
    if (c.sortable && c.sort_col == view->sortColumn) {
      vorn::IconName arrow = view->sortDesc ? vorn::IconArrowDown : vorn::IconArrowUp;
      cell->Child(vorn::IconEl(a, arrow, 11)->Fg(t.table_head_foreground));
    }
    if (c.sortable) {
      cell->Click(kListHeaderClickBase + (leaf >= 0 ? kListHeaderClickPerLeaf * leaf : 0) + (int)c.click_id);
      cell->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
    }
    float width = c.width;
    if (c.click_id == 22) width = TypeColW(view, ctx);
    if (c.click_id == 14) width = DateColW(ctx);
    if (c.width <= 0) {
      cell->Grow(1)->MinW(0);
    } else {
      cell->W(width)->Shrink0();
    }
    row->Child(cell);
  }
  return row;
}

// --- The list ---

namespace {

constexpr double kListScrollbarShowSecs = 1.2;
constexpr float kListScrollbarFadeIn = 0.12f, kListScrollbarFadeOut = 0.35f;

// The wall clock as a file time, for the rows' relative dates.
u64 ListNowFileTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return kFileTimeUnixEpoch + (u64)ts.tv_sec * 10000000ull + (u64)ts.tv_nsec / 100;
}

// The line where a dragged favourite would drop: before the target row, or after the last
// favourite when there is no target; null when there is nothing to draw.
vorn::El* ListFavouriteDropLine(AppView* view, vorn::Ctx* ctx, float rowH) {
  int firstFavourite, lastFavourite;
  if (!FileListFavouriteSpan(view, &firstFavourite, &lastFavourite)) return nullptr;
  int dropAt = view->dropRow < 0 ? lastFavourite + 1 : FileListVisibleIndexOf(view, view->dropRow);
  if (dropAt < 0) return nullptr;  // the target row is not visible
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  return vorn::Div(ctx->arena)
      ->Absolute()
      ->Left(0)
      ->Top((float)dropAt * rowH - 1)
      ->W(vorn::kSizeFull)
      ->H(2)
      ->Bg(vorn::BackgroundSolidOf(t.primary_background));
}

// What a reader meets of a row: a row of the list's grid (counted after the header row when
// there is one), a file's named by its file and marked when selected; a group's header row is
// named by its text. The cursor row is the active one while the keys act on this pane's list.
void ListRowAccessible(AppView* view, vorn::Ctx* ctx, vorn::El* el, int row, int vis, bool keysHere) {
  const FileRow* r = view->list.rows[row];
  el->Role(vorn::RoleRow)->AriaRowIndex(vis + (FileListIsHomeView(view) ? 1 : 2));
  if (r->isHeader) return;
  base::Str name = r->label.len > 0 ? r->label : r->name;
  el->AriaLabel(base::StrDup(ctx->arena, name))->AriaSelected(r->selected != 0);
  if (keysHere && row == view->cursor) el->AriaActiveDescendant(true);
}

// The visible rows first..last-1 (of the visible rows, in list order), each placed at its own
// top on the spacer.
void ListAddRows(AppView* view, vorn::Ctx* ctx, vorn::El* spacer, const ListMetrics& m, const std::vector<int>& rows,
                 float rowH) {
  int first = (int)(view->scroll / rowH);
  if (first < 0) first = 0;
  int last = first + (int)(m.view_h / rowH) + 2;
  if (last > (int)rows.size()) last = (int)rows.size();
  u64 now = ListNowFileTime();
  base::Arena* a = ctx->arena;
  bool keysHere = !TabsIsLeaf(view, view->renderLeaf) || view->renderLeaf == view->dockFocused;
  for (int vis = first; vis < last; vis++) {
    int i = rows[vis];
    vorn::El* el = FileRowEl(view, ctx, i, vis, m.view_w, now);
    if (!el) continue;
    ListRowAccessible(view, ctx, el, i, vis, keysHere);
    float top = (float)vis * rowH;
    if (view->list.rows[i]->isHeader) {
      spacer->Child(el->Absolute()->Left(0)->Top(top)->W(vorn::kSizeFull));
    } else {
      vorn::El* wrap = vorn::Div(a)->FlexRow()->H(rowH)->PadX(4)->Absolute()->Left(0)->Top(top)->W(vorn::kSizeFull);
      spacer->Child(wrap->Child(el));
    }
  }
}

// The overlay scrollbar's thumb while it shows or fades; null otherwise. Keeps frames coming
// while it shows or animates.
vorn::El* ListScrollThumb(AppView* view, vorn::Ctx* ctx, const ListMetrics& m, int scrollId) {
  double now = vorn::TimeNow();
  bool recent = view->lastScrollTime > 0 && now - view->lastScrollTime < kListScrollbarShowSecs;
  bool show = m.max_scroll > 0 && (view->thumbDragging || recent);
  vorn::Window* w = ctx->window;
  vorn::ScrollbarVisibilitySet(w, scrollId, show, vorn::ScrollbarEntranceFade, kListScrollbarFadeIn,
                               kListScrollbarFadeOut, now);
  vorn::ScrollFadeSample fade = vorn::ScrollbarVisibilityAt(w, scrollId, now);
  if (w && (show || fade.animating || fade.opacity > 0)) vorn::WindowRequestAnimationFrame(w);
  if (m.max_scroll <= 0 || fade.opacity <= 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* thumb = vorn::Div(ctx->arena)->Absolute()->Right(4)->Top(m.thumb_top)->W(8)->H(m.thumb_len)->Radius(4);
  return thumb->Bg(vorn::BackgroundSolidOf(t.scrollbar_thumb_background))
      ->Opacity(fade.opacity)
      ->Click(kListThumbClick);
}

}  // namespace

vorn::El* RenderFileList(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  base::Arena* a = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  if (view->sortedRows != view->list.rows || view->sortedCount != view->list.count) ApplyFileSort(view);
  if (view->scrollToCursor) {
    view->scrollToCursor = 0;
    FileListEnsureSelectionVisible(view, ctx);
  }
  // The visible rows are kept between frames while the list, its filter and the collapsed groups
  // stay the same; metrics and rows both read them.
  const std::vector<int>& rows = ListVisibleRows(view);
  ListMetrics m = ListMeasureFor(view, ctx, (int)rows.size());
  MeasureListCols(view, ctx, m.view_w);
  int leaf = TabsIsLeaf(view, view->renderLeaf) ? view->renderLeaf : -1;
  int scrollId = leaf + 2;
  float rowH = (float)UiRowH();

  vorn::El* body =
      vorn::Div(a)->FlexCol()->W(vorn::kSizeFull)->Grow(1)->MinH(0)->Bg(vorn::BackgroundSolidOf(t.list_background));
  body->ScrollY(view->scroll)->ScrollId(scrollId)->HideScrollbar();
  // A load error replaces the rows. A flat result cut at its limit also carries a text (the
  // count it shows), but its rows are the result: they stay, and the status bar tells the count.
  bool cutResult = view->list.isSearch && view->list.count > 0;
  if (view->list.error[0] && !cutResult) {
    base::Str error(view->list.error, (int)strnlen(view->list.error, sizeof view->list.error));
    body->Child(vorn::Div(a)->Pad(4)->Child(vorn::TextEl(a, error)->Font((float)UiFont())->Fg(t.danger_background)));
  } else {
    vorn::El* spacer = vorn::Div(a)->W(vorn::kSizeFull)->H(m.content_h)->Shrink0();
    ListAddRows(view, ctx, spacer, m, rows, rowH);
    if (view->dragRow >= 0) {
      if (vorn::El* line = ListFavouriteDropLine(view, ctx, rowH)) spacer->Child(line);
    }
    body->Child(spacer);
  }

  vorn::El* outer = vorn::Div(a)->FlexCol()->W(vorn::kSizeFull)->Grow(1)->MinH(0);
  outer->OnMouseDown(vorn::Listen(vorn::Entity<AppView>{view->entity}, &FileListOnListMouseDown));
  if (leaf >= 0) outer->BoundsOut(&view->dock[leaf].listBounds);
  HeaderCol cols[kListMaxCols];
  int count = ListHeaderCols(view, cols);
  // A reader knows the list as a grid named by its tab, its header row and every row counted.
  bool header = !FileListIsHomeView(view);
  outer->Role(vorn::RoleGrid)->AriaLabel(base::StrDup(a, AppTabTitleTemp(AppPaintTab(view))));
  outer->AriaRowCount(int(rows.size()) + (header ? 1 : 0))->AriaColumnCount(count);
  if (header) outer->Child(HeaderFromCols(view, ctx, cols, count));
  outer->Child(body);
  const AppFeature* place = AppFeatureForPlace(view->list.placeKind);
  if (vorn::El* under = place && place->renderUnderList ? place->renderUnderList(view, ctx) : nullptr) {
    outer->Child(under);
  }
  if (vorn::El* thumb = ListScrollThumb(view, ctx, m, scrollId)) outer->Child(thumb);
  return outer;
}
