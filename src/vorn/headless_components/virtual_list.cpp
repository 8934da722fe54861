// The virtual list element: only the items that meet the viewport (plus two) are built, between
// two spacers that stand for the items above and below, inside one vertical scroll element. The
// viewport is the given height, else the height the previous layout gave the element (the window's
// height before the first layout), so scrolling and resizing cost one frame to catch up.

#include "vorn/headless_components/virtual_list.h"

#include <cmath>

#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

float VlSize(const VirtualListOpts& o, int i) { return o.sizes ? o.sizes[i] : o.item_size; }

double VlOrigin(const VirtualListOpts& o, int index) {
  if (!o.sizes) return double(index) * o.item_size;
  double t = 0;
  for (int i = 0; i < index; i++) t += o.sizes[i];
  return t;
}

// The inner viewport height: given, else as last laid out (tracked on the element).
float VlViewport(Ctx* ctx, base::Str id, const VirtualListOpts& o, LaidOutHeight** track) {
  *track = nullptr;
  if (o.height > 0) return o.height;
  float guess = ctx && ctx->window ? ctx->window->paint.viewportH : 0;
  LaidOutHeight* rec = UseLaidOutHeight(ctx, id, guess > 0 ? guess : 0);
  if (!rec) return guess;
  rec->contentHeight = true;  // the rows live inside the paddings
  *track = rec;
  return rec->inUse;
}

}  // namespace

El* VirtualList::New(Ctx* ctx, base::Str id, const VirtualListOpts& o) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* el = Div(arena);
  if (!el) return nullptr;
  float pad = o.padding > 0 ? o.padding : 0;
  el->Id(id)->FlexCol();
  if (o.width > 0) {
    el->W(o.width);
  } else {
    el->WFrac(1);
  }
  el->H(o.height > 0 ? o.height + 2 * pad : -2);
  if (pad > 0) el->Pad(pad);
  if (o.hidden_scrollbar == 0) el->HideScrollbarX();
  if (o.hidden_scrollbar == 1) el->HideScrollbarY();
  if (o.scroll_id != 0) el->ScrollId(o.scroll_id)->OnScroll(o.on_scroll);

  int count = o.count > 0 ? o.count : 0;
  LaidOutHeight* track = nullptr;
  float viewport = VlViewport(ctx, id, o, &track);
  double content = o.sizes ? VlOrigin(o, count) : double(count) * o.item_size;
  double offset = o.scroll_y > 0 ? o.scroll_y : 0;
  if (viewport > 0 && offset > content - viewport) offset = content - viewport > 0 ? content - viewport : 0;
  el->ScrollY(float(offset));
  if (track) TrackLaidOutHeight(ctx, el, track);

  VirtualRange r = o.sizes ? VirtualListVisibleRange(o.sizes, count, float(offset), viewport)
                           : VirtualListVisibleRows(count, o.item_size, float(offset), viewport);
  double top = VlOrigin(o, r.first);
  double below = content - VlOrigin(o, r.end);
  if (top > 0) el->Child(Div(arena)->WFrac(1)->H(float(top))->Shrink0());
  for (int i = r.first; i < r.end; i++) {
    El* item = o.render_item ? o.render_item(o.user_data, ctx, i) : nullptr;
    El* slot = Div(arena);
    if (!slot) break;
    slot->WFrac(1)->H(VlSize(o, i))->Shrink0()->FlexCol();
    if (item) slot->Child(item);
    el->Child(slot);
  }
  if (below > 0) el->Child(Div(arena)->WFrac(1)->H(float(below))->Shrink0());
  return el;
}

}  // namespace vorn
