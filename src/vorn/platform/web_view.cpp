// The kit's web view entity: the reference-counted handle of the native web view, creation and
// adoption, visibility, explicit placement, the region and device-pixel geometry algorithms and
// destruction. Painting, the after-frame pass, the backdrop and input bridging are
// web_view_paint.cpp. Operations that act on the window first check that it is still open.

#include "vorn/platform/web_view.h"

#include <cmath>
#include <cstdlib>

#include "vorn/base/log.h"
#include "vorn/image/render_image.h"
#include "vorn/platform/web_view_internal.h"
#include "vorn/platform/wry_native.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

// --- Handle ---

WebViewHandle::WebViewHandle(const WebViewHandle& o) : state(o.state) {
  if (state) state->refs++;
}

// The new state's count goes up before the old one's goes down, so self-assignment cannot free the
// view: a count of 1 becomes 2, then `old` brings it back to 1. `old` takes the previous state
// without counting it, so its destructor gives up the reference this handle held.
WebViewHandle& WebViewHandle::operator=(const WebViewHandle& o) {
  if (o.state) o.state->refs++;
  WebViewHandle old;
  old.state = state;  // dropped at the end of this scope
  state = o.state;
  return *this;
}

WebViewHandle::~WebViewHandle() {
  if (!state) return;
  // The last handle frees the native view together with the shared state.
  if (state->refs <= 1) {
    wry::WebViewFree(state->native);
    delete state;
  } else {
    state->refs--;
  }
  state = nullptr;
}

// Takes ownership of the native view at once: if the state cannot be allocated, the view is freed
// here and the handle comes back empty. The initial count of 1 belongs to the returned handle.
WebViewHandle WebViewHandle::Adopt(wry::WebView* native) {
  WebViewHandle h;
  h.state = new (std::nothrow) WebViewHandleState{1, native};
  if (!h.state) wry::WebViewFree(native);
  return h;
}

// --- Window checks ---

Window* WebViewOpenWindow(WebView* s) {
  if (!s || !s->app || !s->window) return nullptr;
  // The stored window pointer may be stale, so it is compared but not dereferenced; `open` is read
  // through the pointer that the serial lookup returned.
  Window* w = AppWindowBySerial(s->app, s->window_serial);
  return w == s->window && w->open ? w : nullptr;
}

void WebViewInvalidate(WebView* s) {
  if (Window* w = WebViewOpenWindow(s)) AppInvalidate(w);
}

// 96 dpi is scale 1, so 144 dpi gives 1.5. No window, or a dpi of 0, gives 1, which leaves callers
// a positive factor.
f32 WebViewWindowScale(Window* w) {
  f32 s = w ? w->paint.dpi / 96.0f : 1;
  return s > 0 ? s : 1;
}

void WebViewRefreshPageScale(WebView* s) {
  f32 scale = WebViewWindowScale(WebViewOpenWindow(s));
  if (s->page_scale_set && s->page_scale == scale) return;
  s->page_scale = scale;
  s->page_scale_set = 1;
}

// --- Creation ---

void WebView::AttachNative(wry::WebView* native) {
  handle = WebViewHandle::Adopt(native);
  // `shown` is the wanted state, `native_visible` what the native view was last told. Both callers
  // hand over a hidden view, so the two differ until a later call shows it.
  shown = 1;
  WebViewRefreshPageScale(this);
}

void* PlatWindowHandle(Window* window) { return window && window->plat ? window->plat->view : nullptr; }

namespace {

Entity<WebView> MakeEntity(Ctx* ctx) {
  if (!ctx || !ctx->app) return Entity<WebView>{};
  Entity<WebView> e = EntityNewState<WebView>(ctx->app);
  WebView* s = EntityGet(ctx->app, e);
  if (!s) return e;
  s->window = ctx->window;
  s->window_serial = ctx->window ? ctx->window->serial : 0;
  s->app = ctx->app;
  s->self = e.id;
  s->focus = FocusHandleNew(ctx);
  s->shown = 0;
  return e;
}

}  // namespace

// The entity is returned even when no native view could be made; its handle is then empty, which
// callers can tell from WebViewRaw.
Entity<WebView> WebViewNew(Ctx* ctx, const wry::WebViewAttributes* attributes) {
  Entity<WebView> e = MakeEntity(ctx);
  if (!e.Valid()) return e;
  void* host = PlatWindowHandle(ctx->window);
  if (!host) {
    base::log(base::Str("webview: this window has no OS handle to parent a webview into\n"));
    return e;
  }
  wry::WebViewAttributes copy = attributes ? *attributes : wry::WebViewAttributes();
  // Created hidden and with no size, whatever the caller's attributes say, so nothing appears
  // before the first placement.
  copy.bounds = wry::Rect{0, 0, 1, 0, 0, 1};
  copy.visible = 0;
  wry::WebView* native = wry::WebViewNew(host, &copy, true);
  if (!native) return e;
  // State and window are looked up again after the native call. If either is gone, nothing else
  // owns the new view, so it is freed here.
  WebView* s = EntityGet(ctx->app, e);
  if (s && WebViewOpenWindow(s)) {
    s->AttachNative(native);
  } else {
    wry::WebViewFree(native);
  }
  return e;
}

// Owns `native` from the call on: without an entity or a window handle to host it, the view is
// freed.
Entity<WebView> WebViewAdopt(Ctx* ctx, wry::WebView* native) {
  Entity<WebView> e = MakeEntity(ctx);
  WebView* s = ctx && ctx->app ? EntityGet(ctx->app, e) : nullptr;
  if (!native) return e;
  if (!s || !PlatWindowHandle(s->window)) {
    wry::WebViewFree(native);
    return e;
  }
  wry::Rect none{0, 0, 1, 0, 0, 1};
  // An adopted view may arrive visible and at any size, so it is emptied and hidden first, the
  // state AttachNative expects.
  wry::WebViewSetClippedBounds(native, none, none);
  wry::WebViewSetVisible(native, false);
  s->AttachNative(native);
  return e;
}

// --- Accessors ---

wry::WebView* WebViewRaw(WebView* s) { return s ? s->handle.Raw() : nullptr; }
// The copy counts as a reference, so the native view can outlive the entity.
WebViewHandle WebViewGetHandle(WebView* s) { return s ? s->handle : WebViewHandle(); }
i32 WebViewFocusHandle(WebView* s) { return s ? s->focus : 0; }
bool WebViewVisible(WebView* s) { return s && s->shown; }
Bounds WebViewBounds(WebView* s) { return s ? s->bounds : Bounds{}; }

// --- Visibility ---

void WebViewSetNativeShown(WebView* s, bool shown) {
  wry::WebViewSetVisible(WebViewRaw(s), shown);
  s->native_visible = shown ? 1 : 0;
}

void WebViewShow(WebView* s) {
  if (!WebViewRaw(s)) return;
  // Worked out before WebViewSetNativeShown, which overwrites `native_visible`.
  bool changed = !s->shown || !s->native_visible;
  WebViewSetNativeShown(s, true);
  s->shown = 1;
  if (changed) WebViewInvalidate(s);
}

void WebViewHide(WebView* s) { WebViewSetVisible(s, false); }

bool WebViewSetVisible(WebView* s, bool visible) {
  wry::WebView* native = WebViewRaw(s);
  if (!native) return false;
  bool result = true;
  // Focus returns to the parent before the view is hidden. The result reports this step alone: on
  // false the view is still hidden.
  if (!visible && s->shown) result = wry::WebViewFocusParent(native);
  bool changed = s->shown != (visible ? 1 : 0) || s->native_visible != (visible ? 1 : 0);
  WebViewSetNativeShown(s, visible);
  s->shown = visible ? 1 : 0;
  if (!visible) WebViewDropBackdrop(s);
  if (changed) WebViewInvalidate(s);
  return result;
}

// --- Navigation ---

bool WebViewLoadUrl(WebView* s, base::Str url) {
  return wry::WebViewLoadUrlWithHeaders(WebViewRaw(s), url, nullptr, 0);
}
bool WebViewSetPageTheme(WebView* s, wry::Theme theme) {
  wry::WebView* native = WebViewRaw(s);
  return native && wry::WebViewSetTheme(native, theme);
}
bool WebViewBack(WebView* s) { return wry::WebViewEval(WebViewRaw(s), base::Str("history.back();")); }
bool WebViewForward(WebView* s) { return wry::WebViewEval(WebViewRaw(s), base::Str("history.forward();")); }

bool WebViewSetPageZoom(WebView* s, double zoom) {
  if (!WebViewRaw(s)) return false;
  // Recorded before the native call, so the value stays even when that call fails.
  s->page_zoom = zoom;
  return wry::WebViewZoom(WebViewRaw(s), zoom);
}

double WebViewPageZoom(WebView* s) { return s ? s->page_zoom : 1; }

// --- Explicit placement ---

namespace {

// Removes a partial mask and the backdrop before a placement made without the element.
bool ClearMask(WebView* s) {
  // If the native mask cannot be removed, the region fields stay as they were and still describe
  // it, and the placement fails.
  if (s->region_masked && !wry::MacWebViewSetRegion(WebViewRaw(s), nullptr, 0, true)) return false;
  s->region.Clear();
  s->region_masked = 0;
  s->region_dirty = 0;
  WebViewDropBackdrop(s);
  return true;
}

}  // namespace

bool WebViewSetBounds(WebView* s, wry::Rect rect) {
  if (!WebViewRaw(s) || !WebViewOpenWindow(s) || !ClearMask(s)) return false;
  s->geometry_applied = 0;
  Bounds b = wry::PointsFromRect(rect, WebViewWindowScale(s->window));
  // The frame is rounded up to whole points while the clip keeps the exact size: a width of 100.4
  // gives a frame of 101 clipped to 100.4.
  wry::Rect bounds = wry::LogicalRect(Bounds{b.x, b.y, std::ceil(b.w), std::ceil(b.h)});
  return wry::WebViewSetClippedBounds(WebViewRaw(s), bounds, wry::LogicalRect(b));
}

bool WebViewSetGeometry(WebView* s, Bounds bounds, Bounds visible) {
  if (!WebViewRaw(s) || !WebViewOpenWindow(s) || !ClearMask(s)) return false;
  WebViewRefreshPageScale(s);
  Bounds clip = WebViewIntersect(bounds, visible);
  if (!WebViewPrepareGeometry(s, bounds, clip, WebViewWindowScale(s->window), nullptr)) return false;
  // Shows a wanted view once some of it is visible; an empty clip does not hide it here.
  if (s->shown && clip.w > 0 && clip.h > 0 && !s->native_visible) WebViewSetNativeShown(s, true);
  return true;
}

// --- Region and device-pixel geometry ---

Bounds WebViewIntersect(Bounds a, Bounds b) {
  f32 x = std::fmax(a.x, b.x), y = std::fmax(a.y, b.y);
  // Rectangles that do not meet get size 0 but keep a position, so callers test the size.
  f32 w = std::fmin(a.x + a.w, b.x + b.w) - x, h = std::fmin(a.y + a.h, b.y + b.h) - y;
  return Bounds{x, y, w > 0 ? w : 0, h > 0 ? h : 0};
}

namespace {

// Replaces piece i by the parts of it that the occluder leaves: above, below, left, right.
void SplitPiece(base::Vec<Bounds>* out, int i, Bounds o) {
  Bounds p = (*out)[i];
  Bounds cut = WebViewIntersect(p, o);
  out->RemoveAt(i);
  // Above and below take the full width, left and right just the cut's height, so parts do not
  // overlap. Piece 0,0,100,100 with occluder 20,30,40,50 leaves 100x30, 100x20, 20x50 and 40x50.
  Bounds parts[4] = {
      {p.x, p.y, p.w, cut.y - p.y},
      {p.x, cut.y + cut.h, p.w, p.y + p.h - (cut.y + cut.h)},
      {p.x, cut.y, cut.x - p.x, cut.h},
      {cut.x + cut.w, cut.y, p.x + p.w - (cut.x + cut.w), cut.h},
  };
  for (const Bounds& part : parts)
    if (part.w > 0 && part.h > 0) out->Append(part);
}

}  // namespace

void WebViewVisibleRegion(Bounds bounds, const Bounds* occluders, int count, base::Vec<Bounds>* out) {
  if (!out) return;
  out->Clear();
  // Written as negations so that NaN sizes are rejected too.
  if (!(bounds.w > 0) || !(bounds.h > 0)) return;
  out->Append(bounds);
  for (int k = 0; k < count && occluders && out->len > 0; k++) {
    // Runs backwards because SplitPiece removes piece i and appends its parts at the end: lower
    // indices stay valid, and the new parts, already clear of this occluder, are not visited
    // again.
    for (int i = out->len - 1; i >= 0; i--) {
      Bounds cut = WebViewIntersect((*out)[i], occluders[k]);
      if (cut.w > 0 && cut.h > 0) SplitPiece(out, i, occluders[k]);
    }
  }
  // The result is relative to the view's own origin.
  for (Bounds& p : *out) p.x -= bounds.x, p.y -= bounds.y;
}

Bounds WebViewDocumentFrame(Bounds b) { return Bounds{b.x, b.y, std::ceil(b.w), std::ceil(b.h)}; }

bool WebViewWindowGeometry(Bounds bounds, Bounds visible, double scale, wry::Rect* frame, int* edges) {
  auto px = [scale](double v) { return (int)std::round(v * scale); };  // half away from zero
  int fx = px(bounds.x), fy = px(bounds.y), fw = px(bounds.w), fh = px(bounds.h);
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  int left = clamp(px(visible.x) - fx, fw), top = clamp(px(visible.y) - fy, fh);
  // Position and width are rounded separately, so a fully visible right edge is taken as `fw`
  // directly. At scale 1.5, x 1 and width 33 give fx 2 and fw 50, but the edge at 34 rounds to 51,
  // or 49 from fx, which would look clipped by a pixel.
  int right = visible.x + visible.w >= bounds.x + bounds.w ? fw : clamp(px(visible.x + visible.w) - fx, fw);
  int bottom = visible.y + visible.h >= bounds.y + bounds.h ? fh : clamp(px(visible.y + visible.h) - fy, fh);
  if (frame) *frame = wry::Rect{(f64)fx, (f64)fy, 0, (f64)fw, (f64)fh, 0};
  if (edges) edges[0] = left, edges[1] = top, edges[2] = right, edges[3] = bottom;
  // True when part of the frame is cut off.
  return left != 0 || top != 0 || right < fw || bottom < fh;
}

// --- Destruction ---

WebView::~WebView() {
  WebViewDropBackdrop(this);
  // Another handle may keep the native view alive, so it is unfocused and hidden here; this
  // entity's own reference goes after the body, with the `handle` member.
  if (wry::WebView* native = handle.Raw()) {
    wry::WebViewFocusParent(native);
    wry::WebViewSetVisible(native, false);
  }
  WebViewInvalidate(this);
  region.Free();
}

}  // namespace vorn
