// The web view element and its frame: the paint hook that places the native page (pushing
// geometry only when bounds, clip or scale changed), the after-frame pass that masks the page
// where later kit layers cover it, shows it and keeps it tracked, the backdrop that paints a
// snapshot of the page under those layers (refreshed every 66 ms at most, one snapshot in
// flight, an identical PNG never decoded twice), and input bridging: presses elsewhere give the
// keyboard back to the kit, page clicks a platform reports become kit presses.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vorn/base/exec.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/image/render_image_decode.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/paint/paint_target.h"
#include "vorn/platform/web_view_internal.h"
#include "vorn/platform/wry_native.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

bool HasArea(Bounds b) { return b.w > 0 && b.h > 0; }
bool BoundsEqual(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

WebView* ResolveWebView(App* app, EntityId id) { return app ? EntityGet(app, Entity<WebView>{id}) : nullptr; }

// --- Geometry ---

bool UpdateGeometry(WebView* s, Bounds bounds, Bounds clip, f32 scale, bool* unchanged) {
  bool same = s->geometry_applied && !s->geometry_failed && BoundsEqual(bounds, s->applied_bounds) &&
              BoundsEqual(clip, s->applied_clip) && scale == s->applied_scale;
  if (unchanged) *unchanged = same;
  if (same) return true;
  wry::Rect b = wry::LogicalRect(WebViewDocumentFrame(bounds));
  if (!wry::WebViewSetClippedBounds(WebViewRaw(s), b, wry::LogicalRect(clip))) {
    if (!s->geometry_failed) base::log(base::Str("WebView geometry update failed\n"));
    s->geometry_failed = 1;
    return false;
  }
  s->applied_bounds = bounds, s->applied_clip = clip, s->applied_scale = scale;
  s->region_dirty = s->region_masked;
  s->geometry_applied = 1;
  s->geometry_failed = 0;
  return true;
}

void HideNative(WebView* s) {
  if (s->native_visible) WebViewSetNativeShown(s, false);
}

}  // namespace

bool WebViewPrepareGeometry(WebView* s, Bounds bounds, Bounds clip, f32 scale, bool* unchanged) {
  if (unchanged) *unchanged = false;
  if (s->shown && HasArea(clip)) {
    if (UpdateGeometry(s, bounds, clip, scale, unchanged)) return true;
    HideNative(s);
    WebViewDropBackdrop(s);
    return false;
  }
  HideNative(s);
  WebViewDropBackdrop(s);
  // Kept at its place (the bounds as their own clip) so that it shows again without a move.
  if (s->shown && HasArea(bounds)) return UpdateGeometry(s, bounds, bounds, scale, nullptr);
  return true;
}

// --- Backdrop ---

void WebViewDropBackdrop(WebView* s) {
  WebViewBackdrop* b = s ? s->backdrop : nullptr;
  if (!b) return;
  s->backdrop = nullptr;
  if (b->pending) b->pending->state = nullptr;
  if (b->timer) {
    if (Window* w = WebViewOpenWindow(s)) WindowCancelTimer(w, b->timer);
  }
  if (b->image) RenderImageRelease(b->image);
  std::free(b->png);
  b->tiles.Free();
  delete b;
}

namespace {

void RefreshBackdrop(void* data, Ctx* ctx, const void*) {
  WebView* s = static_cast<WebView*>(data);
  if (s->backdrop) s->backdrop->timer = 0;
  if (ctx && ctx->window) AppInvalidate(ctx->window);
}

void SnapshotComplete(void* ctx, const u8* png, int length) {
  WebViewSnapshotRequest* r = static_cast<WebViewSnapshotRequest*>(ctx);
  WebView* s = r->state;
  WebViewBackdrop* b = s ? s->backdrop : nullptr;
  if (b) {
    b->pending = nullptr;
    // The refresh timer fired while this snapshot was out, and its frame asked for none: the
    // next frame must ask again, or the backdrop stops following the page while the kit idles.
    if (b->timer == 0) WebViewInvalidate(s);
  }
  bool usable = b && WebViewOpenWindow(s) && png && length > 0 && r->width == s->applied_bounds.w &&
                r->height == s->applied_bounds.h && r->scale == s->applied_scale;
  bool same = usable && b->image && b->width == r->width && b->height == r->height && b->scale == r->scale &&
              b->png_len == length && std::memcmp(b->png, png, (size_t)length) == 0;
  if (usable && !same) {
    RenderImage* image = RenderImageDecode(nullptr, png, length);
    s->backdrop_decodes++;
    u8* copy = image ? static_cast<u8*>(std::malloc((size_t)length)) : nullptr;
    if (copy) {
      std::memcpy(copy, png, (size_t)length);
      if (b->image) RenderImageRelease(b->image);
      std::free(b->png);
      b->image = image, b->png = copy, b->png_len = length;
      b->width = r->width, b->height = r->height, b->scale = r->scale;
      WebViewInvalidate(s);
    } else if (image) {
      RenderImageRelease(image);
    }
  }
  delete r;
}

// Tiles of the clip that kit layers cover, and a fresh snapshot when none is due or pending.
void UpdateBackdrop(WebView* s, Window* w, bool masked, Bounds clip) {
  if (!s->backdrop) s->backdrop = new (std::nothrow) WebViewBackdrop();
  WebViewBackdrop* b = s->backdrop;
  if (!b) return;
  if (masked || b->tiles.len == 0) {
    WebViewVisibleRegion(Bounds{0, 0, clip.w, clip.h}, s->region.els, s->region.len, &b->tiles);
    if (b->image) AppInvalidate(w);
  }
  if (b->timer || b->pending || !s->native_visible) return;
  b->timer = WindowSetTimeout(w, kWebViewBackdropRefreshMs, ListenerOf(s->self, &RefreshBackdrop));
  WebViewSnapshotRequest* r =
      new (std::nothrow) WebViewSnapshotRequest{s, s->applied_bounds.w, s->applied_bounds.h, s->applied_scale};
  if (!r) return;
  b->pending = r;
  wry::WebViewSnapshot(WebViewRaw(s), r, &SnapshotComplete);
}

// --- After the frame ---

void HideOmitted(void* data, Ctx*, const void*) {
  WebView* s = static_cast<WebView*>(data);
  HideNative(s);
  WebViewDropBackdrop(s);
}

void OnWindowMouseDownListener(void* data, Ctx* ctx, const void* event) {
  WebView::OnWindowMouseDown(static_cast<WebView*>(data), ctx, static_cast<const MouseDownEvent*>(event));
}

bool RegionDiffers(const WebView* s, const base::Vec<Bounds>& region, bool partial, bool overlay) {
  if (s->region_dirty || partial != (s->region_masked != 0) || overlay != (s->overlay_mode != 0)) return true;
  if (!partial) return false;
  if (region.len != s->region.len) return true;
  for (int i = 0; i < region.len; i++)
    if (!BoundsEqual(region[i], s->region[i])) return true;
  return false;
}

bool ApplyRegion(WebView* s, const base::Vec<Bounds>& region, bool partial, bool overlay) {
  base::Vec<wry::Rect> rects;
  for (const Bounds& p : region) rects.Append(wry::LogicalRect(p));
  wry::Rect none{};
  const wry::Rect* list = partial ? (rects.els ? rects.els : &none) : nullptr;
  return wry::MacWebViewSetRegion(WebViewRaw(s), list, partial ? rects.len : 0, !overlay);
}

struct FinishCtx {
  App* app;
  EntityId id;
  PaintCtx* pc;
  int hit;
};

bool OverlayMode(PaintCtx* pc) {
  if (!wry::Native()->presentsOverlay || pc->deferred.len == 0 || !pc->target) return false;
  return pc->target->overlay || (PaintSceneRecording(pc) && PrepareNativeOverlayTarget(pc));
}

void FinishNativeWebView(void* data, const Bounds* occluders, int count) {
  FinishCtx* f = static_cast<FinishCtx*>(data);
  WebView* s = ResolveWebView(f->app, f->id);
  Window* w = WebViewOpenWindow(s);
  if (!w || !WebViewRaw(s)) return;
  Bounds clip = s->applied_clip;
  base::Vec<Bounds> region;
  bool partial = false;
  if (count > 0) {
    WebViewVisibleRegion(clip, occluders, count, &region);
    partial = !(region.len == 1 && BoundsEqual(region[0], Bounds{0, 0, clip.w, clip.h}));
  }
  bool overlay = OverlayMode(f->pc);
  bool applied = RegionDiffers(s, region, partial, overlay);
  if (applied) {
    if (!ApplyRegion(s, region, partial, overlay)) {
      HideNative(s);
      WebViewDropBackdrop(s);
      return;
    }
    s->region = static_cast<base::Vec<Bounds>&&>(region);
    s->region_masked = partial, s->region_dirty = 0, s->overlay_mode = overlay;
  }
  if (!s->native_visible) WebViewSetNativeShown(s, true);
  WindowTrackPaintedNativeSurface(w, ListenerOf(s->self, &HideOmitted),
                                  ListenerOf(s->self, &OnWindowMouseDownListener));
  if (f->hit >= 0 && f->hit < f->pc->hits.len) f->pc->hits[f->hit].bounds = clip;
  if (overlay || !partial) {
    WebViewDropBackdrop(s);
    return;
  }
  UpdateBackdrop(s, w, applied, clip);
}

// --- Paint ---

void PaintBackdrop(PaintCtx* pc, WebView* s, Bounds bounds, Bounds clip) {
  WebViewBackdrop* b = s->backdrop;
  if (!b || !b->image || b->width != s->applied_bounds.w || b->height != s->applied_bounds.h ||
      b->scale != s->applied_scale)
    return;
  Bounds dest = WebViewDocumentFrame(bounds);
  for (const Bounds& t : b->tiles)
    RenderImageDraw(pc, b->image, Bounds{t.x + clip.x, t.y + clip.y, t.w, t.h}, dest, 0, 0, false);
}

int AppendHitRecord(PaintCtx* pc, WebView* s) {
  HitRect r{};
  r.focusId = s->focus;
  r.parent = pc->hitIndex;
  r.layer = pc->layer;
  r.sceneContext = PaintSceneCurrentContext(pc);
  int before = pc->hits.len;
  pc->hits.Append(r);
  return pc->hits.len > before ? before : -1;
}

void PaintWebView(PaintCtx* pc, El* el, void* data) {
  WebView* s = static_cast<WebView*>(data);
  Bounds bounds = el->bounds;
  s->bounds = bounds;
  if (!WebViewRaw(s)) return;
  f32 scale = pc->dpi / 96.0f > 0 ? pc->dpi / 96.0f : 1;
  if (!s->page_scale_set || s->page_scale != scale) s->page_scale = scale, s->page_scale_set = 1;
  Bounds clip = pc->hasClip ? WebViewIntersect(bounds, pc->clip) : bounds;
  bool unchanged = false;
  if (!WebViewPrepareGeometry(s, bounds, clip, scale, &unchanged) || !s->shown || !HasArea(clip)) return;
  int hit = AppendHitRecord(pc, s);
  if (unchanged) PaintBackdrop(pc, s, bounds, clip);
  base::Arena* arena = pc->window ? pc->window->frameArena : nullptr;
  FinishCtx* f = arena ? base::ArenaNew<FinishCtx>(arena) : nullptr;
  if (!f) return;
  *f = FinishCtx{s->app, s->self, pc, hit};
  pc->overlayCallbacks.Append(OverlayCallback{&FinishNativeWebView, f, pc->occluders.len});
}

// --- Page clicks ---

struct PageClickJob {
  App* app;
  EntityId entity;
  Window* window;
  u64 serial;
  u8 button;
  f32 x, y;
};

void RunPageClick(PageClickJob* job) {
  WebView* s = ResolveWebView(job->app, job->entity);
  Window* w = AppWindowBySerial(job->app, job->serial);
  if (s && s->native_visible && w == job->window && w) {
    PlatformInput down = InputMouseDown(job->button, job->x, job->y, Modifiers{}, 1, false);
    down.r.mouse.keepNativeSurfaces = true;
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(job->button, job->x, job->y, Modifiers{}, 1);
    WindowDispatchInput(w, &up);
  }
  delete job;
}

}  // namespace

void WebView::OnPageClick(WebView* s, int button, float x, float y, float scale) {
  if (!s || !s->window) return;
  static const u8 kKitButton[4] = {0, MouseLeft, MouseMiddle, MouseRight};
  if (button < 1 || button > 3) return;
  f32 f = scale / WebViewWindowScale(s->window);
  PageClickJob* job = new (std::nothrow) PageClickJob{
      s->app, s->self, s->window, s->window_serial, kKitButton[button], x * f + s->bounds.x, y * f + s->bounds.y};
  if (!job) return;
  PostMainTask(MainTask{base::MakeFunc0(&RunPageClick, job), {}});
}

void WebView::OnWindowMouseDown(WebView* s, Ctx*, const MouseDownEvent* e) {
  wry::WebView* native = WebViewRaw(s);
  if (!native || !e || !s->native_visible) return;
  Bounds c = s->applied_clip;
  bool inside = e->x >= c.x && e->x < c.x + c.w && e->y >= c.y && e->y < c.y + c.h;
  if (inside && !s->region_masked) return;
  if (inside) {
    f32 px = e->x - c.x, py = e->y - c.y;
    for (const Bounds& p : s->region)
      if (px >= p.x && px < p.x + p.w && py >= p.y && py < p.y + p.h) return;
  }
  wry::WebViewFocusParent(native);
}

El* WebViewEl(Entity<WebView> entity, Ctx* ctx) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->SizeFull();
  WebView* s = ctx && ctx->app ? EntityGet(ctx->app, entity) : nullptr;
  if (!s || s->window != ctx->window) return el;
  el->TrackFocus(s->focus);
  el->FocusOnPress(true);
  el->PaintHook(&PaintWebView, s);
  return el;
}

}  // namespace vorn
