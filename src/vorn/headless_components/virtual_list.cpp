// The virtual list element. The builder only sizes a scrolling element and hangs a paint record
// on it; once layout knows the element's box, the pre-paint hook resolves the scroll handle,
// measures marked items (keeping the item under the offset in place), and renders and lays out
// only the items that meet the viewport, each in a row layout cache kept across frames. The
// after-paint hook brings a pending autoscroll rectangle into view. Uniform lists without a gap
// keep no per-item arrays, so a million rows cost what the rows in view cost.

#include "vorn/headless_components/virtual_list.h"

#include <cmath>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/runtime/window.h"

namespace vorn {

// One per list element and frame, in the frame arena.
struct VirtualListPaint {
  VirtualListOpts opts;
  EntityId entity;
  u32 scope = 0;
  u64 row_key = 0;
  base::Arena* arena = nullptr;
  App* app = nullptr;
  Window* window = nullptr;
};

namespace {

constexpr u64 kRowKeySeed = 0x56495254554C4C53ull;  // an arbitrary start, so that an empty id hashes too

bool VlVertical(const VirtualListOpts& o) { return o.axis == 1; }

// The items' placement along the axis: measured extents with their running totals, or a uniform
// stride. The arrays live in the frame arena: a list of a hundred thousand measured items builds
// them once a frame into memory the arena already holds, where a heap pair per build met fresh
// pages, and without a gap the extents are the caller's sizes themselves. The totals are kept in
// doubles so that the content length and an item's start are the exact sums the scroll handle
// works with; a frame that measures a few items patches them from the first one it changed.
struct VlGeometry {
  bool uniform = true;
  int count = 0;
  double stride = 0;   // uniform: item size + gap
  double size = 0;     // uniform: the item size
  double content = 0;  // the content length along the axis (as a float holds it)
  const float* extents = nullptr;
  float* gapped = nullptr;  // the extents when a gap follows the items (else the sizes are)
  double* sums = nullptr;   // sums[i] the extents before item i, sums[count] all; null until asked for
  bool borrowed = false;    // the sums are the caller's (VirtualListOpts::sums): read, never written

  double Origin(int i) const { return uniform ? double(i) * stride : double(float(sums[i])); }
  double Extent(int i) const { return uniform ? size : double(extents[i]); }
  const float* Extents() const { return uniform ? nullptr : extents; }
};

float* VlArenaFloats(base::Arena* arena, int n) {
  return arena && n > 0 ? static_cast<float*>(arena->Push(u64(n) * sizeof(float), alignof(float), false)) : nullptr;
}

double* VlArenaDoubles(base::Arena* arena, int n) {
  return arena && n > 0 ? static_cast<double*>(arena->Push(u64(n) * sizeof(double), alignof(double), false)) : nullptr;
}

// The extents of items from..count-1 from the caller's sizes (only when they differ from them).
void VlGeometryGap(VlGeometry* g, const VirtualListOpts& o, int from) {
  if (!g->gapped) return;
  bool estimated = o.sizes && o.dynamic;  // unmeasured sizes stand at item_size
  int n = g->count;
  for (int i = from; i < n; i++) {
    float size = o.sizes ? o.sizes[i] : o.item_size;
    if (estimated && !VirtualListSizeKnown(size)) size = o.item_size;
    g->gapped[i] = size + (i + 1 < n ? o.gap : 0);
  }
}

// The running totals from item `from` on, which start from the unchanged total before it.
void VlGeometrySum(VlGeometry* g, int from) {
  double at = from > 0 ? g->sums[from] : 0;
  for (int i = from; i < g->count; i++) {
    g->sums[i] = at;
    at += g->extents[i];
  }
  g->sums[g->count] = at;
  g->content = float(at);
}

// Whether the caller's running totals serve: they are its sizes' own, and nothing here gaps,
// estimates or measures the sizes.
bool VlCallerSums(const VirtualListOpts& o) {
  return o.sums && o.sizes && o.gap == 0 && !o.dynamic && !o.needs_measure;
}

// Places the items anew (after sizes changed, into the arrays an earlier call made); the running
// totals only when `origins` asks for them. Without memory for the arrays the items lay out
// uniformly.
void VlGeometryBuild(VlGeometry* g, const VirtualListOpts& o, base::Arena* arena, bool origins) {
  int n = o.count > 0 ? o.count : 0;
  bool fresh = g->count != n;
  bool estimated = o.sizes && o.dynamic;
  g->count = n;
  g->uniform = !o.sizes && o.gap == 0;
  g->size = o.item_size;
  g->stride = double(o.item_size) + o.gap;
  if (!g->uniform && o.gap == 0 && !estimated) {
    g->extents = o.sizes;
  } else if (!g->uniform) {
    if (fresh || !g->gapped) g->gapped = VlArenaFloats(arena, n);
    VlGeometryGap(g, o, 0);
    g->extents = g->gapped;
  }
  if (!g->uniform && VlCallerSums(o)) {
    g->sums = const_cast<double*>(o.sums);  // only read: nothing measures these sizes
    g->borrowed = true;
    g->content = float(o.sums[n]);
    return;
  }
  if (!g->uniform && origins && (fresh || !g->sums || g->borrowed)) {
    g->sums = VlArenaDoubles(arena, n + 1);
    g->borrowed = false;
  }
  if (!g->uniform && (!g->extents || (origins && !g->sums))) g->uniform = true;
  if (g->uniform) {
    g->content = double(g->count) * o.item_size;
    return;
  }
  if (origins) {
    VlGeometrySum(g, 0);
    return;
  }
  double at = 0;
  for (int i = 0; i < n; i++) at += g->extents[i];
  g->content = float(at);
}

// After the sizes of items `from` and later changed (and of no item before it): the same as a
// fresh build, touching only what follows `from`.
void VlGeometryPatch(VlGeometry* g, const VirtualListOpts& o, base::Arena* arena, int from) {
  int n = o.count > 0 ? o.count : 0;
  if (g->uniform || !g->sums || g->borrowed || g->count != n || from < 0) {
    VlGeometryBuild(g, o, arena, true);
    return;
  }
  if (from >= n) return;
  VlGeometryGap(g, o, from);
  VlGeometrySum(g, from);
}

// VirtualListVisibleRangeFromLayout over the geometry's running totals.
VirtualRange VlVisibleRange(const VlGeometry& g, float offset, float viewport) {
  if (g.uniform) return VirtualRange{};
  return VirtualListVisibleRangeFromSums(g.sums, g.extents, g.count, offset, viewport);
}

// Lays the handle out against the geometry: by its running totals when it has them.
bool VlHandleLayout(VirtualListScrollHandle* h, const VlGeometry& g, float viewport) {
  if (!g.uniform && g.sums) return VirtualListHandleLayoutSums(h, g.extents, g.sums, g.count, float(g.size), viewport);
  return VirtualListHandleLayout(h, g.Extents(), g.count, float(g.size), viewport);
}

double VlLogicalTopOffset(const VirtualListOpts& o) {
  double off = o.logical_top_offset > 0 ? o.logical_top_offset : 0;
  return off + (o.sizes ? VirtualListPixelFromLogical(o.sizes, o.count, o.logical_top_index, 0) : 0);
}

base::SizeF VlMeasure(Ctx* ctx, const VirtualListOpts& o) {
  if (!o.measure || o.count <= 0 || !o.render_item || !ctx || !ctx->window) return base::SizeF{};
  int index = o.measure_index < 0 ? 0 : o.measure_index > o.count - 1 ? o.count - 1 : o.measure_index;
  El* item = o.render_item(o.user_data, ctx, index);
  if (!item) return base::SizeF{};
  Window* w = ctx->window;
  return MeasureEl(&w->paint, item, WindowRemSize(w), RuntimeStyleNow(ctx->app)->foreground);
}

u64 VlRowKey(base::Str id, EntityId entity) {
  u64 h = base::Fnv1a64(kRowKeySeed, id.s, size_t(id.s && id.len > 0 ? id.len : 0));
  h = (h ^ u64(u32(entity.index))) * base::kFnv64Prime;
  return (h ^ entity.gen) * base::kFnv64Prime;
}

Ctx VlCtx(const VirtualListPaint* rec) { return Ctx{rec->app, rec->window, rec->arena, rec->entity, rec->scope}; }

// Lays an item out at its place in the list's box, in the row's own layout cache.
void VlPlace(PaintCtx* pc, const VirtualListPaint* rec, El* list, El* item, int index, double position, float extent,
             float inner_w, float inner_h) {
  const VirtualListOpts& o = rec->opts;
  float pad = o.padding > 0 ? o.padding : 0;
  float x = list->bounds.x + pad, y = list->bounds.y + pad, w = inner_w, h = inner_h;
  if (VlVertical(o)) {
    y += float(position);
    h = extent;
  } else {
    x += float(position);
    w = extent;
  }
  Bounds saved = pc->clip;
  bool had = pc->hasClip;
  Bounds b = list->bounds;
  if (had) {
    float x0 = std::fmax(b.x, saved.x), y0 = std::fmax(b.y, saved.y);
    float x1 = std::fmin(b.x + b.w, saved.x + saved.w), y1 = std::fmin(b.y + b.h, saved.y + saved.h);
    b = Bounds{x0, y0, std::fmax(x1 - x0, 0.0f), std::fmax(y1 - y0, 0.0f)};
  }
  pc->clip = b;
  pc->hasClip = true;
  float font = list->fontSizeResolved > 0 ? list->fontSizeResolved : WindowRemSize(rec->window);
  LayoutEl(pc, item, x, y, w, h, font, list->style.fg, LayoutRowCache(pc, rec->row_key, index));
  pc->clip = saved;
  pc->hasClip = had;
  list->Child(item);
}

El* VlOrEmpty(const VirtualListPaint* rec, El* item) { return item ? item : rec->arena ? Div(rec->arena) : nullptr; }

// The size of one item along the axis, laid out across the given width in the measurement cache,
// or in the row's own cache when the item is placed next (placing then finds it laid out).
float VlMeasureExtent(const VirtualListPaint* rec, PaintCtx* pc, El* item, float cross, LayoutCache* row = nullptr) {
  if (!item) return 0;
  if (VlVertical(rec->opts)) return MeasureElAtWidthKept(row, pc, item, cross).h;
  return MeasureEl(pc, item, WindowRemSize(rec->window), RuntimeStyleNow(rec->app)->foreground).w;
}

void VlBindNormal(PaintCtx* pc, const VirtualListPaint* rec, El* list, const VlGeometry& g, double offset,
                  float viewport, float inner_w, float inner_h) {
  const VirtualListOpts& o = rec->opts;
  VirtualRange r = g.uniform || !o.sizes ? VirtualListVisibleRows(g.count, float(g.stride), float(offset), viewport)
                                         : VlVisibleRange(g, float(offset), viewport);
  if (r.end <= r.first) return;
  Ctx ctx = VlCtx(rec);
  // Every row is built before any is laid out: building and laying out a row run through more
  // code than the processor's instruction cache holds, and taking turns fetched both anew for
  // every row.
  El** items = nullptr;
  if ((o.render_range || o.render_item) && rec->arena) {
    items = static_cast<El**>(base::Alloc(rec->arena, int(sizeof(El*)) * (r.end - r.first)));
    if (items) {
      std::memset(items, 0, sizeof(El*) * size_t(r.end - r.first));
      if (o.render_range) {
        o.render_range(o.user_data, &ctx, r.first, r.end, items);
      } else {
        for (int i = r.first; i < r.end; i++) items[i - r.first] = o.render_item(o.user_data, &ctx, i);
      }
    }
  }
  for (int i = r.first; i < r.end; i++) {
    El* item = items ? items[i - r.first] : o.render_item ? o.render_item(o.user_data, &ctx, i) : nullptr;
    item = VlOrEmpty(rec, item);
    if (!item) continue;
    double at = (g.uniform || !o.sizes ? double(i) * g.stride : g.Origin(i)) - offset;
    float extent = g.uniform ? o.item_size : o.sizes ? float(g.Extent(i)) : o.item_size;
    VlPlace(pc, rec, list, item, i, at, extent, inner_w, inner_h);
  }
}

El* VlRenderOne(const VirtualListPaint* rec, Ctx* ctx, int i) {
  const VirtualListOpts& o = rec->opts;
  if (o.render_item) return o.render_item(o.user_data, ctx, i);
  El* one = nullptr;
  if (o.render_range) o.render_range(o.user_data, ctx, i, i + 1, &one);
  return one;
}

// The extent of item i in logical-top mode, measuring (and storing) it when not yet known.
float VlKnownExtent(PaintCtx* pc, const VirtualListPaint* rec, El* item, int i, float cross) {
  const VirtualListOpts& o = rec->opts;
  if (o.sizes && o.sizes[i] > 0) return o.sizes[i];
  if (!o.sizes) return o.item_size;
  float m = VlMeasureExtent(rec, pc, item, cross, LayoutRowCache(pc, rec->row_key, i));
  if (!(m > 0)) m = o.item_size > 0 ? o.item_size : 1;
  o.sizes[i] = m;
  return m;
}

void VlBindLogicalTop(PaintCtx* pc, const VirtualListPaint* rec, El* list, float viewport, float inner_w,
                      float inner_h) {
  const VirtualListOpts& o = rec->opts;
  int n = o.count > 0 ? o.count : 0;
  if (n == 0) return;
  int start = o.logical_top_index < 0 ? 0 : o.logical_top_index > n - 1 ? n - 1 : o.logical_top_index;
  float cross = VlVertical(o) ? inner_w : inner_h;
  Ctx ctx = VlCtx(rec);
  if (o.overscan > 0 && o.sizes) {
    double walked = 0;
    for (int i = start - 1; i >= 0 && walked < o.overscan; i--) {
      if (!(o.sizes[i] > 0)) VlKnownExtent(pc, rec, VlRenderOne(rec, &ctx, i), i, cross);
      walked += o.sizes[i];
    }
  }
  double top = -double(o.logical_top_offset);
  for (int i = start; i < n && top < double(viewport) + o.overscan; i++) {
    El* item = VlOrEmpty(rec, VlRenderOne(rec, &ctx, i));
    if (!item) break;
    float extent = VlKnownExtent(pc, rec, item, i, cross);
    VlPlace(pc, rec, list, item, i, top, extent, inner_w, inner_h);
    top += extent + (i + 1 < n ? o.gap : 0);
  }
}

}  // namespace

// --- Rows ---

namespace {

// Binds the rows with the geometry the caller built this frame, or with one built here (null).
void VlBindRows(PaintCtx* pc, const VirtualListPaint* rec, const VlGeometry* built, El* list, double offset,
                float viewport, float inner_w, float inner_h) {
  if (!pc || !rec || !list) return;
  list->firstChild = list->lastChild = nullptr;
  if (rec->opts.logical_top) {
    VlBindLogicalTop(pc, rec, list, viewport, inner_w, inner_h);
  } else {
    VlGeometry g;
    if (!built) VlGeometryBuild(&g, rec->opts, rec->arena, true);
    VlBindNormal(pc, rec, list, built ? *built : g, offset, viewport, inner_w, inner_h);
  }
  IdsCollectChildren(list);
}

}  // namespace

void VirtualListBindRows(PaintCtx* pc, const VirtualListPaint* rec, El* list, double offset, float viewport,
                         float inner_w, float inner_h) {
  VlBindRows(pc, rec, nullptr, list, offset, viewport, inner_w, inner_h);
}

namespace {

void VlSetOffset(El* el, bool vertical, double offset) {
  if (vertical) {
    el->scrollY = float(offset);
  } else {
    el->scrollX = float(offset);
  }
}

// Whether item i waits to be measured: marked, or with measured sizes not measured yet or
// dynamic and not measured in this frame.
bool VlNeedsMeasure(const VirtualListOpts& o, int i, const u8* done) {
  if (o.needs_measure && o.needs_measure[i]) return true;
  if (!o.dynamic) return false;
  if (done && done[i]) return false;
  return !VirtualListSizeKnown(o.sizes[i]) || o.dynamic[i];
}

// Step 4: measures the marked items near the offset until their sizes settle, keeping the item
// under the offset where it was. Returns the offset after measuring.
double VlMeasureMarked(PaintCtx* pc, VirtualListPaint* rec, El* el, VlGeometry* g, double offset, float viewport,
                       float inner_w, float inner_h, bool had_pending, VirtualListScrollHandle saved) {
  VirtualListOpts& o = rec->opts;
  bool vertical = VlVertical(o);
  float cross = vertical ? inner_w : inner_h;
  bool every = false;
  if (vertical && o.measured_width && o.needs_measure && *o.measured_width != inner_w) {
    for (int i = 0; i < g->count; i++) o.needs_measure[i] = 1;
    *o.measured_width = inner_w;
    every = true;
  }
  // With measured sizes, each item is measured at most once a frame.
  u8* done = nullptr;
  if (o.dynamic && g->count > 0) {
    done = static_cast<u8*>(rec->arena->Push(u64(g->count), 1, false));
    if (!done) return offset;
    std::memset(done, 0, size_t(g->count));
  }
  Ctx ctx = VlCtx(rec);
  for (int pass = 0; pass < g->count; pass++) {
    int first = 0, end = g->count;
    if (!every) {
      double start = std::fmax(offset - o.overscan, 0.0);
      VirtualRange r = VlVisibleRange(*g, float(start), viewport + 2 * o.overscan);
      first = r.first;
      end = r.end;
    }
    VirtualRange at = VlVisibleRange(*g, float(offset), 0);
    int anchor = at.first;
    double anchor_origin = g->count ? g->Origin(anchor) : 0;
    int measured = 0, from = g->count;  // from: the first item whose size was written
    for (int i = first; i < end; i++) {
      if (!VlNeedsMeasure(o, i, done)) continue;
      El* item = o.render_item(o.user_data, &ctx, i);
      // Items near the viewport are placed next: their rows' caches keep what measuring built.
      float m = VlMeasureExtent(rec, pc, item, cross, every ? nullptr : LayoutRowCache(pc, rec->row_key, i));
      if (done) {
        // An item that measures nothing keeps a size that counts as measured, so that it stands
        // at no height instead of the estimate and is not built again every frame.
        done[i] = 1;
        o.sizes[i] = VirtualListSizeKnown(m) ? m : kVirtualListEmptyItem;
        if (i < from) from = i;
        measured++;
        continue;
      }
      if (!(m > 0) && !every) continue;
      o.sizes[i] = m > 0 ? m : 0;
      o.needs_measure[i] = 0;
      if (i < from) from = i;
      measured++;
    }
    if (measured == 0) break;
    VlGeometryPatch(g, o, rec->arena, from);
    if (o.handle) {
      if (had_pending) {
        o.handle->pending = true;
        o.handle->pending_item = saved.pending_item;
        o.handle->pending_delta = saved.pending_delta;
        o.handle->pending_strategy = saved.pending_strategy;
        o.handle->pending_inset = saved.pending_inset;
      } else if (g->count) {
        o.handle->offset += float(g->Origin(anchor) - anchor_origin);
      }
      VlHandleLayout(o.handle, *g, viewport);
      offset = o.handle->offset;
    } else if (g->count) {
      offset += g->Origin(anchor) - anchor_origin;
    }
    if (every) break;
  }
  return offset;
}

// Takes the window's autoscroll rectangle when it lies over the list; puts it back otherwise.
bool VlTakeAutoscroll(Window* w, const El* el, float pad, double offset, double content, Bounds* out) {
  if (!WindowTakeAutoscroll(w, out)) return false;
  float left = el->bounds.x, right = el->bounds.x + el->bounds.w;
  double inner_top = el->bounds.y + pad, content_top = inner_top - offset, content_bottom = content_top + content;
  bool over = out->x < right && out->x + out->w > left && out->y < content_bottom && out->y + out->h > content_top;
  if (!over) WindowRequestAutoscroll(w, *out);
  return over;
}

}  // namespace

void VirtualListPrePaint(PaintCtx* pc, El* el, void* data) {
  auto* rec = static_cast<VirtualListPaint*>(data);
  if (!pc || !el || !rec || !rec->arena) return;
  VirtualListOpts& o = rec->opts;
  bool vertical = VlVertical(o);
  float pad = o.padding > 0 ? o.padding : 0;
  float inner_w = std::fmax(el->bounds.w - 2 * pad, 0.0f), inner_h = std::fmax(el->bounds.h - 2 * pad, 0.0f);
  float viewport = vertical ? inner_h : inner_w;
  VlGeometry g;
  VlGeometryBuild(&g, o, rec->arena, true);
  double offset = vertical ? el->scrollY : el->scrollX;
  bool had_pending = false;
  VirtualListScrollHandle saved;
  if (o.logical_top) {
    offset = VlLogicalTopOffset(o);
  } else if (o.handle) {
    had_pending = o.handle->pending;
    saved = *o.handle;
    o.handle->axis = o.axis;
    VlHandleLayout(o.handle, g, viewport);
    offset = o.handle->offset;
  }
  if ((o.needs_measure || o.dynamic) && o.sizes && o.render_item && g.count > 0)
    offset = VlMeasureMarked(pc, rec, el, &g, offset, viewport, inner_w, inner_h, had_pending, saved);
  VlSetOffset(el, vertical, offset);
  el->contentW = !vertical && g.content > inner_w ? float(g.content) : inner_w;
  el->contentH = vertical && g.content > inner_h ? float(g.content) : inner_h;
  VlBindRows(pc, rec, &g, el, offset, viewport, inner_w, inner_h);
  Bounds r;
  if (vertical && o.handle && !o.logical_top && rec->window &&
      VlTakeAutoscroll(rec->window, el, pad, offset, g.content, &r)) {
    double top = el->bounds.y + pad, bottom = top + inner_h;
    double delta = 0;
    if (r.h > viewport || r.y < top) {
      delta = r.y - top;
    } else if (r.y + r.h > bottom) {
      delta = r.y + r.h - bottom;
    }
    double next = std::fmax(std::fmin(offset + delta, g.content - viewport), 0.0);
    if (next != offset) {
      o.handle->offset = float(next);
      VlSetOffset(el, vertical, next);
      VlBindRows(pc, rec, &g, el, next, viewport, inner_w, inner_h);
    }
  } else if (o.logical_top && o.sizes) {
    double sum = 0;
    for (int i = 0; i < g.count; i++) sum += o.sizes[i];
    if (vertical) {
      el->contentH = float(std::fmax(sum, inner_h));
    } else {
      el->contentW = float(std::fmax(sum, inner_w));
    }
  }
  if (o.total_size) *o.total_size = float(g.content);
}

VirtualListOpts* VirtualListPaintOpts(VirtualListPaint* rec) { return rec ? &rec->opts : nullptr; }

float VirtualListMeasureRow(PaintCtx* pc, El* el, VirtualListPaint* rec, int index) {
  if (!pc || !el || !rec || !rec->arena || !rec->opts.sizes || index < 0 || index >= rec->opts.count) return 0;
  const VirtualListOpts& o = rec->opts;
  if (o.sizes[index] > 0) return o.sizes[index];
  float pad = o.padding > 0 ? o.padding : 0;
  float cross = std::fmax((VlVertical(o) ? el->bounds.w : el->bounds.h) - 2 * pad, 0.0f);
  Ctx ctx = VlCtx(rec);
  return VlKnownExtent(pc, rec, VlOrEmpty(rec, VlRenderOne(rec, &ctx, index)), index, cross);
}

void VirtualListAfterPaint(PaintCtx* pc, El* el, void* data) {
  auto* rec = static_cast<VirtualListPaint*>(data);
  if (!el || !rec || !rec->window) return;
  const VirtualListOpts& o = rec->opts;
  if (!VlVertical(o) || !o.handle || o.logical_top) return;
  float pad = o.padding > 0 ? o.padding : 0;
  double offset = o.handle->offset, content = el->contentH;
  Bounds r;
  if (!VlTakeAutoscroll(rec->window, el, pad, offset, content, &r)) return;
  double top = el->bounds.y + pad, inner = std::fmax(el->bounds.h - 2 * pad, 0.0f), bottom = top + inner;
  double delta = r.y < top || r.h > inner ? r.y - top : std::fmax(r.y + r.h - bottom, 0.0);
  double next = std::fmax(std::fmin(offset + delta, content - el->bounds.h), 0.0);
  if (float(next) != o.handle->offset) {
    o.handle->offset = float(next);
    WindowRequestAnimationFrame(rec->window);
  }
}

// --- Construction ---

float VirtualListMeasureItem(Ctx* ctx, El* item, u8 axis) {
  if (!ctx || !ctx->window || !item) return 0;
  Window* w = ctx->window;
  base::SizeF size = MeasureEl(&w->paint, item, WindowRemSize(w), RuntimeStyleNow(ctx->app)->foreground);
  return axis == 1 ? size.h : size.w;
}

El* VirtualList::New(Ctx* ctx, base::Str id) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  return el ? el->Id(id) : nullptr;
}

El* VirtualList::New(Ctx* ctx, base::Str id, const VirtualListOpts& opts) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* el = Div(arena);
  if (!el) return nullptr;
  VirtualListOpts o = opts;
  o.count = o.count > 0 ? o.count : 0;
  bool vertical = VlVertical(o);
  float pad = o.padding > 0 ? o.padding : 0;
  base::SizeF measured = VlMeasure(ctx, o);
  float along_given = vertical ? o.height : o.width, cross_given = vertical ? o.width : o.height;
  float measured_cross = vertical ? measured.w : measured.h;
  // The items are placed here only when the list takes its length from them or lays its handle
  // out now; the pre-paint hook places them once the box is known.
  bool from_content = o.measure && along_given == kSizeAuto;
  bool lay_out_handle = along_given > 0 && o.handle && !o.needs_measure && !o.dynamic;
  VlGeometry g;
  if (from_content || lay_out_handle) VlGeometryBuild(&g, o, arena, lay_out_handle);
  float along = along_given > 0 ? along_given + 2 * pad : from_content ? float(g.content) : kSizeFull;
  float cross = cross_given > 0 ? cross_given : (o.measure && cross_given == kSizeAuto) ? measured_cross : kSizeFull;
  double offset = o.logical_top ? VlLogicalTopOffset(o) : vertical ? o.scroll_y : o.scroll_x;
  if (lay_out_handle) {
    o.handle->axis = o.axis;
    VlHandleLayout(o.handle, g, along_given);
    offset = o.handle->offset;
  }
  auto* rec = base::ArenaNew<VirtualListPaint>(arena);
  if (!rec) return el->Id(id);
  rec->opts = o;
  rec->entity = ctx ? ctx->self : kNoEntity;
  rec->scope = ctx ? ctx->scope : 0;
  rec->row_key = VlRowKey(id, rec->entity);
  rec->arena = arena;
  rec->app = ctx ? ctx->app : nullptr;
  rec->window = ctx ? ctx->window : nullptr;
  el->Id(id);
  if (vertical) {
    el->ScrollY(float(offset))->ScrollX(o.scroll_x);
    el->H(along)->W(cross);
  } else {
    el->ScrollX(float(offset))->ScrollY(o.scroll_y);
    el->W(along)->H(cross);
  }
  if (pad > 0) el->Pad(pad);
  if (o.hidden_scrollbar == 0) el->HideScrollbarX();
  if (o.hidden_scrollbar == 1) el->HideScrollbarY();
  if (o.scroll_id != 0) el->ScrollId(o.scroll_id)->OnScroll(o.on_scroll);
  el->LayoutHook(&VirtualListPrePaint, rec);
  if (el->EnsureExt()) {
    el->ext->thirdHook = &VirtualListAfterPaint;
    el->ext->hookCtx = rec;
  }
  return el;
}

El* virtual_list(Ctx* ctx, base::Str id, u8 axis, const VirtualListOpts& opts) {
  VirtualListOpts o = opts;
  o.axis = axis;
  return VirtualList::New(ctx, id, o);
}

El* v_virtual_list(Ctx* ctx, base::Str id, const VirtualListOpts& opts) { return virtual_list(ctx, id, 1, opts); }

El* h_virtual_list(Ctx* ctx, base::Str id, const VirtualListOpts& opts) { return virtual_list(ctx, id, 0, opts); }

}  // namespace vorn
