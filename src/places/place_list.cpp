// The list places' shared row order, navigation keys and scrolling into view. The order is sorted
// by the library's introsort (a total order makes it deterministic without a stable sort).

#include "places/place_list.h"

#include <algorithm>

#include "vorn/runtime/app.h"
#include "window/ui_style.h"

void PlaceListSort(int* order, int count, int (*compare)(int a, int b)) {
  if (!order || count < 2) return;
  std::sort(order, order + count, [compare](int a, int b) { return compare(a, b) < 0; });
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
