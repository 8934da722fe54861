// The list places' shared row order, navigation keys, scrolling into view, menu point and rows
// area. The order is sorted by the library's introsort (a total order makes it deterministic
// without a stable sort).

#include "places/place_list.h"

#include <math.h>

#include <algorithm>

#include "vorn/runtime/app.h"
#include "window/file_list_keys.h"
#include "window/ui_style.h"

void PlaceListSort(int* order, int count, int (*compare)(int a, int b)) {
  if (!order || count < 2) return;
  std::sort(order, order + count, [compare](int a, int b) { return compare(a, b) < 0; });
}

bool PlaceListTakesKey(AppView* view, const vorn::KeyEvent* event) {
  if (!view || !event || !event->down || event->ctrl || event->alt) return false;
  return !view->filterInput.focused && !view->pathInput.focused;
}

int PlaceListKeyStep(int key, float viewportHeight) {
  constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyUp = 38, kKeyDown = 40;
  int page = viewportHeight > 0 ? (int)(viewportHeight / (float)UiRowH()) - 1 : 10;
  if (page < 1) page = 1;
  switch (key) {
    case kKeyPageUp:
      return -page;
    case kKeyPageDown:
      return page;
    case kKeyEnd:
      return 1000000;
    case kKeyHome:
      return -1000000;
    case kKeyUp:
      return -1;
    case kKeyDown:
      return 1;
    default:
      return 0;
  }
}

void PlaceListScrollTo(AppView* view, int index, float viewportHeight) {
  float rowH = (float)UiRowH();
  if (!view || viewportHeight <= rowH) return;
  float top = (float)index * rowH;
  float& scroll = view->placeList.scroll;
  if (top < scroll) {
    scroll = top;
  } else if (top + rowH > scroll + viewportHeight) {
    scroll = top + rowH - viewportHeight;
  }
}

vorn::El* PlaceListMutedText(base::Arena* arena, const vorn::Theme& t, base::Str text, float size) {
  return vorn::TextEl(arena, base::StrDup(arena, text))->Font(size)->Fg(t.muted_foreground);
}

void PlaceListOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  if (!view || !e) return;
  view->placeList.scroll = e->offsetY;
  if (ctx) vorn::Notify(ctx);
}

vorn::Entity<AppView> PlaceListSelf(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

int PlaceListPaneIndex(AppView* view) {
  int leaf = view->renderLeaf >= 0 ? view->renderLeaf : view->dockFocused;
  return leaf < 0 ? 0 : leaf;
}

vorn::Bounds PlaceListViewport(AppView* view) {
  int leaf = PlaceListPaneIndex(view);
  if (leaf < (int)view->dock.size() && view->dock[leaf].used) return view->dock[leaf].listBounds;
  return vorn::Bounds{};
}

int PlaceListStepTo(int current, int step, int count) {
  long next = current < 0 ? 0 : (long)current + step;
  if (next < 0) next = 0;
  if (next >= count) next = count - 1;
  return (int)next;
}

void PlaceListMenuPoint(AppView* view, int index, float* x, float* y) {
  vorn::Bounds vp = PlaceListViewport(view);
  if (vp.w <= 0 && vp.h <= 0) {
    *x = 60;
    *y = 0;
    return;
  }
  if (index < 0) index = 0;
  float rowH = (float)UiRowH();
  float mid = vp.y + (float)index * rowH - view->placeList.scroll + rowH / 2;
  *x = vp.x + 60;
  *y = mid < vp.y ? vp.y : mid > vp.y + vp.h ? vp.y + vp.h : mid;
}

bool PlaceListRowPress(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* e) {
  AppFocusFileList(view, ctx);
  if (e->button != vorn::MouseRight) return false;
  view->menuOnRelease = 1;
  view->menuPoint = base::PointF{e->x, e->y};
  return true;
}

vorn::El* PlaceListPanel(base::Arena* arena, const vorn::Theme& t) {
  vorn::El* panel = vorn::Div(arena)->FlexCol()->W(vorn::kSizeFull)->Grow(1)->MinH(0)->MinW(0);
  return panel->Bg(vorn::BackgroundSolidOf(t.list_background));
}

vorn::El* PlaceListNotice(base::Arena* arena, const vorn::Theme& t, base::Str text) {
  return PlaceListMutedText(arena, t, text, (float)UiFont())->Pad(12);
}

vorn::El* PlaceListSummary(base::Arena* arena, const vorn::Theme& t, base::Str text) {
  float font = (float)UiFont(), rowH = (float)UiRowH();
  vorn::El* summary = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(rowH + 4)->Shrink0()->PadX(10)->ItemsCenter();
  return summary->BorderB(1, t.border)->Child(PlaceListMutedText(arena, t, text, font)->Truncate()->MinW(0));
}

PlaceListRowsArea PlaceListRows(AppView* view, vorn::Ctx* ctx, int count, int scrollIdBase) {
  base::Arena* arena = ctx->arena;
  float rowH = (float)UiRowH();
  vorn::Bounds vp = PlaceListViewport(view);
  float viewH = vp.h > 0 ? vp.h : 800;
  float content = (float)count * rowH;
  float& scroll = view->placeList.scroll;
  if (scroll > content - viewH) scroll = content - viewH > 0 ? content - viewH : 0;
  if (scroll < 0) scroll = 0;
  int leaf = PlaceListPaneIndex(view);
  vorn::El* area = vorn::Div(arena)->W(vorn::kSizeFull)->Grow(1)->MinH(0)->ScrollId(scrollIdBase + leaf);
  if (leaf < (int)view->dock.size()) area->BoundsOut(&view->dock[leaf].listBounds);
  area->OnScroll(vorn::Listen(PlaceListSelf(view, ctx), &PlaceListOnScroll));
  vorn::El* body = vorn::Div(arena)->W(vorn::kSizeFull)->H(content)->Shrink0();
  area->Child(body)->ScrollY(scroll);
  int first = (int)floorf(scroll / rowH), last = (int)floorf((viewH + scroll) / rowH);
  return PlaceListRowsArea{area, body, first < 0 ? 0 : first, last < count ? last : count - 1};
}
