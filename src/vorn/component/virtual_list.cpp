// The styled virtual list builder: its setters, the translation into the kit's options (a
// measuring band only when rows are flagged for measuring) and the two row functions it installs
// when the caller gives no row callback with data: the forwarder of a plain row function and the
// themed placeholder row.

#include "vorn/component/virtual_list.h"

#include "vorn/base/fmt.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Rows flagged for measuring are measured this far beyond the viewport on either side, so that
// a short scroll finds them measured already.
constexpr f32 kVlMeasureBand = 400;

}  // namespace

VirtualList* VirtualList::New(Ctx* ctx, int n) {
  VirtualList* b = BuilderNew<VirtualList>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = base::Str("vlist");
  b->count = n;
  return b;
}

VirtualList* VirtualList::Id(base::Str text) {
  id = text;
  return this;
}
VirtualList* VirtualList::RowH(f32 height) {
  rowH = height;
  return this;
}
VirtualList* VirtualList::Sizes(float* heights) {
  sizes = heights;
  return this;
}
VirtualList* VirtualList::ViewH(f32 height) {
  viewH = height;
  return this;
}
VirtualList* VirtualList::ScrollY(f32 offset) {
  scrollY = offset;
  return this;
}
VirtualList* VirtualList::ScrollX(f32 offset) {
  scrollX = offset;
  return this;
}
VirtualList* VirtualList::Handle(VirtualListScrollHandle* h) {
  handle = h;
  return this;
}
VirtualList* VirtualList::Axis(u8 hidden) {
  axis = hidden;
  return this;
}
VirtualList* VirtualList::Pad(f32 padding) {
  pad = padding;
  return this;
}
VirtualList* VirtualList::MeasureRows(u8* flags) {
  measureFlags = flags;
  return this;
}

VirtualList* VirtualList::Row(VirtualListDataRowFn fn, void* data) {
  rowWithData = fn;
  rowData = data;
  rowFn = nullptr;
  return this;
}

// Leaves a callback with data in place: that one wins whichever came first.
VirtualList* VirtualList::Row(VirtualListPlainRowFn fn) {
  rowFn = fn;
  return this;
}

VirtualList* VirtualList::Scroll(int scroll, Listener listener) {
  scrollId = scroll;
  onScroll = listener;
  return this;
}

El* VirtualList::IntoEl() {
  VirtualListOpts o;
  o.count = count;
  o.item_size = rowH;
  o.height = viewH;
  o.width = 0;
  o.measure = false;
  o.sizes = sizes;
  o.needs_measure = measureFlags;
  o.overscan = measureFlags ? kVlMeasureBand : 0;
  o.scroll_y = scrollY;
  o.scroll_x = scrollX;
  o.handle = handle;
  o.scroll_id = scrollId;
  o.on_scroll = onScroll;  // the kit attaches it only with a nonzero scroll id
  o.hidden_scrollbar = axis;
  o.axis = 1;
  o.padding = pad;
  if (rowWithData) {
    o.render_item = rowWithData;
    o.user_data = rowData;
  } else if (rowFn) {
    o.render_item = &CallerRow;
    o.user_data = reinterpret_cast<void*>(rowFn);
  } else {
    auto* rows = base::ArenaNew<VirtualListRowSizes>(arena);
    if (rows) {
      rows->sizes = sizes;
      rows->rowH = rowH;
    }
    o.render_item = &ThemedDefaultRow;
    o.user_data = rows;
  }
  return vorn::VirtualList::New(ctx, id, o);
}

El* CallerRow(void* fn, Ctx* ctx, int index) {
  auto row = reinterpret_cast<VirtualListPlainRowFn>(fn);
  return row ? row(ctx, index) : nullptr;
}

El* ThemedDefaultRow(void* data, Ctx* ctx, int index) {
  auto* rows = static_cast<const VirtualListRowSizes*>(data);
  base::Arena* arena = CtxArena(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* row = Div(arena);
  if (!row) return nullptr;
  f32 h = 32;
  if (rows) h = rows->sizes ? rows->sizes[index] : rows->rowH;
  row->FlexRow()->ItemsCenter()->PadL(8)->PadR(8)->H(h);
  El* text = TextEl(arena, base::StrDup(arena, base::fmt("Item %d", index)));
  if (text) row->Child(text->Font(12)->Fg(t.foreground));
  return row;
}

}  // namespace vorn::component
