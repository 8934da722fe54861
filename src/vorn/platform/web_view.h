#pragma once
// The kit's web view: an entity (vorn::WebView, state only) that holds a native web view of the
// wry library through a reference-counted handle, and the element (WebViewEl) that keeps the
// native view in step with the element tree every frame.
//
//   WebViewNew ── wry::WebViewNew (child of the window's content view, hidden, 0 x 0)
//   frame: paint hook ── geometry (pushed only on change) ── hit record ── backdrop tiles
//          after the deferred layers ── FinishNativeWebView(occluders): mask, show, track,
//          backdrop snapshot every 66 ms at most, one in flight
//   a frame without the element ── HideOmittedWebView
//   a press elsewhere in the window ── OnWindowMouseDown gives the keyboard back to the kit
//
// The native page lies above the kit's content view: kit layers painted later (popovers, menus)
// are cut out of it, and a snapshot of the page is painted under them so that they seem to
// float over the page. Main thread only.

#include "vorn/base/geometry.h"
#include "vorn/base/vec.h"
#include "vorn/platform/wry.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

struct RenderImage;
struct PaintCtx;

struct WebViewHandleState {
  i32 refs = 0;
  wry::WebView* native = nullptr;
};

struct WebViewHandle {
  WebViewHandleState* state = nullptr;

  WebViewHandle() = default;
  WebViewHandle(const WebViewHandle& o);
  WebViewHandle& operator=(const WebViewHandle& o);
  ~WebViewHandle();
  wry::WebView* Raw() const { return state ? state->native : nullptr; }
  // A handle holding a new state of one reference to native.
  static WebViewHandle Adopt(wry::WebView* native);
};

struct WebViewBackdrop;

struct WebView {
  WebViewHandle handle;
  i32 focus = 0;
  u8 shown = 1;
  u8 native_visible = 0;
  u8 geometry_failed = 0;
  Bounds bounds;
  Bounds applied_bounds, applied_clip;
  f32 applied_scale = 0;
  u8 geometry_applied = 0;
  base::Vec<Bounds> region;
  u8 region_masked = 0;
  u8 region_dirty = 0;
  u8 overlay_mode = 0;
  WebViewBackdrop* backdrop = nullptr;
  f32 page_scale = 0;
  u8 page_scale_set = 0;
  f64 page_zoom = 1.0;
  Window* window = nullptr;
  u64 window_serial = 0;  // finds the window again: the pointer alone may outlive it
  App* app = nullptr;
  EntityId self;
  int backdrop_decodes = 0;  // snapshots decoded for the backdrop

  WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  ~WebView();

  static void OnPageClick(WebView* state, int button, float x, float y, float scale);
  static void OnWindowMouseDown(WebView* state, Ctx* ctx, const MouseDownEvent* event);
  void AttachNative(wry::WebView* native);
};

// Backdrop of a partly covered page: the covered tiles of the clip and the page's snapshot.
struct WebViewBackdrop {
  base::Vec<Bounds> tiles;  // relative to the applied clip's origin
  RenderImage* image = nullptr;
  u8* png = nullptr;  // heap copy of the decoded snapshot's bytes
  int png_len = 0;
  f32 width = 0, height = 0, scale = 0;
  int timer = 0;
  struct WebViewSnapshotRequest* pending = nullptr;
};

struct WebViewSnapshotRequest {
  WebView* state;  // null once the backdrop was dropped
  f32 width, height, scale;
};

Entity<WebView> WebViewNew(Ctx* ctx, const wry::WebViewAttributes* attributes);
Entity<WebView> WebViewAdopt(Ctx* ctx, wry::WebView* native);
El* WebViewEl(Entity<WebView> entity, Ctx* ctx);
wry::WebView* WebViewRaw(WebView* state);
WebViewHandle WebViewGetHandle(WebView* state);
i32 WebViewFocusHandle(WebView* state);
bool WebViewVisible(WebView* state);
Bounds WebViewBounds(WebView* state);
void WebViewShow(WebView* state);
void WebViewHide(WebView* state);
bool WebViewSetVisible(WebView* state, bool visible);
bool WebViewLoadUrl(WebView* state, base::Str url);
bool WebViewBack(WebView* state);
// The page's light or dark appearance (wry: 0 dark, 1 light); false for a null web view or one
// without a native view.
bool WebViewSetPageTheme(WebView* state, wry::Theme theme);
bool WebViewForward(WebView* state);
bool WebViewSetPageZoom(WebView* state, double zoom);
double WebViewPageZoom(WebView* state);
bool WebViewSetBounds(WebView* state, wry::Rect rect);
bool WebViewSetGeometry(WebView* state, Bounds bounds, Bounds visible);
void WebViewVisibleRegion(Bounds bounds, const Bounds* occluders, int count, base::Vec<Bounds>* out);
Bounds WebViewDocumentFrame(Bounds bounds);
bool WebViewWindowGeometry(Bounds bounds, Bounds visible, double scale, wry::Rect* frame, int* edges);
// The native content view of a window's platform window, or null.
void* PlatWindowHandle(Window* window);

// The refresh period of a covered page's snapshot.
inline constexpr int kWebViewBackdropRefreshMs = 66;

}  // namespace vorn
