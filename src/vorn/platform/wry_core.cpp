// The web view library's life cycle and operations: creating and freeing the record, ids, the
// last error, scripts queued until the first committed navigation, geometry converted to points
// and every operation forwarded to the installed native body. Every entry point tolerates a null
// web view (false, or the null result). Main thread only, as the bodies are.

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/platform/wry_native.h"

namespace wry {

namespace {

// Null means no body has been installed and the headless table answers. Only the pointer is kept,
// so an installed table must live as long as it is in use.
const NativeOps* gNative = nullptr;
std::atomic<int> gNextId{1};
const char* gLastError = nullptr;

// An empty id becomes the next counter value as text, so the first unnamed view is "1". If the
// allocation fails, v->id stays null, which WebViewNew treats as a failed creation.
void CopyId(WebView* v, base::Str id) {
  if (id.len < 1) id = base::fmt("%d", gNextId.fetch_add(1));
  v->id = static_cast<char*>(std::malloc((size_t)id.len + 1));
  if (!v->id) return;
  std::memcpy(v->id, id.s, (size_t)id.len);
  v->id[id.len] = 0;
  v->id_len = id.len;
}

// Frees only what the record owns, so the native side must be gone already or never have been
// made. WebViewNew also passes half-built records here, and queued scripts that never ran are
// dropped.
void FreeRecord(WebView* v) {
  CustomProtocolsFree(&v->protocols);
  for (base::Str& s : v->pending_scripts) base::StrFree(s);
  v->pending_scripts.Free();
  std::free(v->id);
  delete v;
}

bool HasNative(WebView* v) { return v && v->native; }

}  // namespace

// Looked up on each call and not stored per view: a table swapped while views exist would receive
// native pointers made by the other body, so install before the first view is created.
const NativeOps* Native() { return gNative ? gNative : HeadlessNativeOps(); }
void NativeInstall(const NativeOps* ops) { gNative = ops; }

bool WebViewHandlers::AllowDownload(void*, base::Str, base::Str*) { return true; }

// Position and size carry separate logical flags. With scale 2, a physical x of 100 and a logical
// width of 300 give 50 and 300. A scale of zero or less counts as 1, which keeps the division
// defined.
Bounds PointsFromRect(Rect r, float scale) {
  f64 s = scale > 0 ? scale : 1;
  f64 ps = r.position_logical ? 1 : s, ss = r.size_logical ? 1 : s;
  return Bounds{(f32)(r.x / ps), (f32)(r.y / ps), (f32)(r.width / ss), (f32)(r.height / ss)};
}

Rect LogicalRect(Bounds b) { return Rect{b.x, b.y, 1, b.w, b.h, 1}; }

// --- Life ---

WebView* WebViewNew(void* parent, const WebViewAttributes* a, bool child) {
  if (!parent || !a) return nullptr;
  if (!vorn::ExecOnMainThread()) {
    base::log(base::Str("wry: a webview can only be made on the main thread\n"));
    return nullptr;
  }
  WebView* v = new (std::nothrow) WebView();
  if (!v) return nullptr;
  // The record is filled before create runs, because the body receives it and may read these
  // fields while it builds the page.
  v->handlers = a->handlers;
  v->child = child ? 1 : 0;
  v->visible = a->visible;
  v->devtools = a->devtools;
  v->parent = parent;
  CopyId(v, a->id);
  for (int i = 0; i < a->custom_protocol_count && a->custom_protocols; i++)
    CustomProtocolsAppendCopy(&v->protocols, a->custom_protocols[i]);
  // destroy is not called after a refusal, so a body whose create returns false has to release its
  // own partial work first.
  if (!v->id || !Native()->create(v, parent, a)) {
    FreeRecord(v);
    return nullptr;
  }
  return v;
}

void WebViewFree(WebView* v) {
  if (!v) return;
  // The body is handed the record to tear down its page, so destroy must come before FreeRecord.
  if (v->native) Native()->destroy(v);
  FreeRecord(v);
}

base::Str WebViewId(WebView* v) { return v ? base::Str(v->id, v->id_len) : base::Str(); }
base::Str WebViewLastError() { return gLastError ? base::Str(gLastError) : base::Str(); }
// Stores the pointer and not the text: pass a string that outlives later WebViewLastError calls,
// such as a literal. Null clears the error.
void WebViewSetLastError(const char* text) { gLastError = text; }
bool WebViewAvailable() { return true; }
base::Str WebViewVersionTemp() { return Native()->versionTemp(); }

// --- Navigation and scripts ---

bool WebViewLoadUrl(WebView* v, base::Str url) { return WebViewLoadUrlWithHeaders(v, url, nullptr, 0); }

bool WebViewLoadUrlWithHeaders(WebView* v, base::Str url, const Header* headers, int count) {
  return HasNative(v) && Native()->loadUrl(v, url, headers, headers ? count : 0);
}

bool WebViewLoadHtml(WebView* v, base::Str html) {
  if (!HasNative(v)) return false;
  Native()->loadHtml(v, html);
  return true;
}

namespace {
// True means the request reached the body, not that the page moved: the operation itself reports
// nothing.
bool History(WebView* v, int op) {
  if (!HasNative(v)) return false;
  Native()->history(v, op);
  return true;
}
bool CanGo(WebView* v, bool forward, bool* out) {
  if (!HasNative(v) || !out) return false;
  *out = Native()->canGo(v, forward);
  return true;
}
}  // namespace

bool WebViewReload(WebView* v) { return History(v, 0); }
bool WebViewGoBack(WebView* v) { return History(v, 1); }
bool WebViewGoForward(WebView* v) { return History(v, 2); }
bool WebViewCanGoBack(WebView* v, bool* out) { return CanGo(v, false, out); }
bool WebViewCanGoForward(WebView* v, bool* out) { return CanGo(v, true, out); }
base::Str WebViewUrlTemp(WebView* v) { return HasNative(v) ? Native()->urlTemp(v) : base::Str(); }

bool WebViewEval(WebView* v, base::Str script) { return WebViewEvalWithCallback(v, script, nullptr, nullptr); }

// Before the first commit the script waits (its callback is never called); afterwards it runs.
bool WebViewEvalWithCallback(WebView* v, base::Str script, void* ctx, EvalCallback callback) {
  if (!HasNative(v)) return false;
  if (v->scripts_pending) {
    // Copied because the caller's text need not live until the first commit; FlushPendingScripts
    // or FreeRecord frees the copy.
    v->pending_scripts.Append(base::StrDup(script));
    return true;
  }
  Native()->eval(v, script, callback ? ctx : nullptr, callback);
  return true;
}

void FlushPendingScripts(WebView* v) {
  if (!HasNative(v) || !v->scripts_pending) return;
  // Cleared before the loop, so a script added while eval runs goes straight to the body instead
  // of growing the list being walked. A second flush finds the flag at 0 and returns.
  v->scripts_pending = 0;
  for (int i = 0; i < v->pending_scripts.len; i++) {
    Native()->eval(v, v->pending_scripts[i], nullptr, nullptr);
    // The copy goes as soon as eval returns, so a body that runs the script later has to take its
    // own.
    base::StrFree(v->pending_scripts[i]);
  }
  v->pending_scripts.Free();
}

// --- Placement ---

bool WebViewBounds(WebView* v, Rect* out) {
  Bounds b;
  if (!HasNative(v) || !out || !v->parent || !Native()->frame(v, &b)) return false;
  *out = LogicalRect(b);
  return true;
}

bool WebViewSetBounds(WebView* v, Rect rect) { return WebViewSetClippedBounds(v, rect, rect); }

bool WebViewSetClippedBounds(WebView* v, Rect bounds, Rect clip) {
  if (!HasNative(v)) return false;
  // For a view that is not a child the request is ignored and still reported as done, whereas
  // MacWebViewSetRegion answers false.
  if (!v->child) return true;
  float s = Native()->parentScale(v);
  return Native()->setClippedBounds(v, PointsFromRect(bounds, s), PointsFromRect(clip, s));
}

bool MacWebViewSetRegion(WebView* v, const Rect* rects, int count, bool apply) {
  if (!HasNative(v) || !v->child) return false;
  if (!rects) return Native()->setRegion(v, nullptr, 0, apply);
  float s = Native()->parentScale(v);
  base::Vec<Bounds> pts;
  for (int i = 0; i < count; i++) pts.Append(PointsFromRect(rects[i], s));
  Bounds none{};  // a non-null empty region hides the whole page
  // With a count of 0 the list may have no storage, and a null pointer would tell the body to
  // remove the mask. The address of none keeps the pointer non-null while the length stays 0.
  return Native()->setRegion(v, pts.els ? pts.els : &none, pts.len, apply);
}

bool WebViewSetVisibleRegion(WebView* v, const Rect* rects, int count) {
  return MacWebViewSetRegion(v, rects, count, true);
}
bool WebViewSetInputRegion(WebView* v, const Rect* rects, int count) {
  return MacWebViewSetRegion(v, rects, count, false);
}

bool WebViewSetVisible(WebView* v, bool visible) {
  if (!HasNative(v)) return false;
  v->visible = visible ? 1 : 0;
  Native()->setVisible(v, visible);
  return true;
}

bool WebViewFocus(WebView* v) { return HasNative(v) && Native()->focus(v, false); }
bool WebViewFocusParent(WebView* v) { return HasNative(v) && Native()->focus(v, true); }

bool WebViewReparent(WebView* v, void* parent) {
  if (!HasNative(v) || !parent || !Native()->reparent(v, parent)) return false;
  // Changed only after the body has accepted the move, so a refusal leaves the record on its old
  // parent.
  v->parent = parent;
  return true;
}

// Window buttons are the window manager's on Linux: there is nothing to move.
bool WebViewSetTrafficLightInset(WebView* v, Position) { return HasNative(v); }

// --- Appearance and state ---

bool WebViewZoom(WebView* v, double factor) {
  if (!HasNative(v)) return false;
  Native()->zoom(v, factor);
  return true;
}
bool WebViewSetUserZoom(WebView* v, double factor) { return WebViewZoom(v, factor); }
bool WebViewMatchPageScale(WebView*, float) { return true; }
bool WebViewSetTheme(WebView* v, Theme theme) { return HasNative(v) && Native()->setTheme(v, theme); }
bool WebViewSetBackgroundColor(WebView* v, Rgba color) { return HasNative(v) && Native()->setBackground(v, color); }
bool WebViewSetMemoryUsageLevel(WebView*, MemoryUsageLevel) { return false; }

bool WebViewSnapshot(WebView* v, void* ctx, SnapshotCallback callback) {
  if (!callback) return false;
  if (!HasNative(v)) {
    // The callback runs at once without data, so a caller waiting on it is still answered. Since
    // ctx has then been used although false is returned, clean it up in one place only.
    callback(ctx, nullptr, 0);
    return false;
  }
  Native()->snapshot(v, ctx, callback);
  return true;
}

bool WebViewPrint(WebView* v) { return HasNative(v) && Native()->print(v); }

bool WebViewClearAllBrowsingData(WebView* v) {
  if (!HasNative(v)) return false;
  Native()->clearData(v);
  return true;
}

bool WebViewOpenDevtools(WebView* v) {
  if (!HasNative(v)) return false;
  Native()->devtools(v, true);
  return true;
}
bool WebViewCloseDevtools(WebView* v) {
  if (!HasNative(v)) return false;
  Native()->devtools(v, false);
  return true;
}
bool WebViewIsDevtoolsOpen(WebView* v) { return HasNative(v) && v->devtools && Native()->devtoolsOpen(v); }

double ScaleFactorFromScreen(int pixels, int millimetres) {
  if (pixels <= 0 || millimetres <= 0) return 1.0;
  // Dots per inch divided by 96: 3840 pixels over 508 mm are 192 per inch, which gives 2.0.
  return pixels * 25.4 / millimetres / 96;
}

// --- Cookies ---

bool WebViewCookies(WebView* v, CookieList* list) {
  if (!list) return false;
  // Old entries are released first because the body appends. The list must therefore be
  // initialized, and it holds no stale cookies after a failure.
  CookieListFree(list);
  return HasNative(v) && Native()->cookies(v, list);
}

bool WebViewCookiesForUrl(WebView* v, base::Str url, CookieList* list) {
  if (!list) return false;
  CookieListFree(list);
  base::Str scheme, host;
  // Parsed only as a check, so an unusable URL fails before the cookie store is asked;
  // CookieListFilterForUrl parses it again.
  if (!UrlSchemeHostTemp(url, &scheme, &host)) return false;
  return WebViewCookies(v, list) && CookieListFilterForUrl(list, url);
}

bool WebViewSetCookie(WebView* v, const Cookie* c) { return HasNative(v) && c && Native()->cookieChange(v, c, false); }
bool WebViewDeleteCookie(WebView* v, const Cookie* c) {
  return HasNative(v) && c && Native()->cookieChange(v, c, true);
}

// --- Input bridging ---

// Clicks reach the page's widget directly on this platform: the callback is only kept.
void WebViewSetPageClick(WebView* v, PageClickFn callback, void* ctx) {
  if (!v) return;
  v->page_click = callback;
  v->page_click_ctx = ctx;
}

}  // namespace wry
