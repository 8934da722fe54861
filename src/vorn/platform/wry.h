#pragma once
// wry: the kit's native web view library. Free functions over an opaque record (wry::WebView),
// made from a wry::WebViewAttributes record and reporting to the host through a table of plain
// callbacks (wry::WebViewHandlers). The kit's web view element (web_view.h) makes every web view
// of the kit through it.
//
// The library's own logic (records, ids, queued scripts, geometry conversion, answering custom
// scheme requests once, cookie filtering, download names, the text helpers) lives in
// wry_*.cpp beside this header; the native work goes through a table of the platform body
// (wry_native.h): the headless body by default, the WebKitGTK body once the gtk backend starts.
//
//   host ── WebViewNew ── NativeOps::create ── page
//   page ── NativeOps body ── WebViewHandlers (on_ipc, on_page_load, ...) ── host
//   custom scheme request ── CustomProtocolDispatch ── handler ── Respond (any thread) ── page
//
// Everything runs on the main thread except Respond.

#include <atomic>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace wry {

struct WebView;
struct Request;
struct RequestResponder;
struct DragDropEvent;
struct NewWindowRequest;

// --- Value records ---

struct Rect {
  f64 x = 0, y = 0;
  u8 position_logical = 1;
  f64 width = 0, height = 0;
  u8 size_logical = 1;
};

struct Position {
  f64 x = 0, y = 0;
  u8 logical = 1;
};

// Red in the lowest byte, then green, blue, alpha.
struct Rgba {
  u32 value = 0;
};

struct Header {
  base::Str name;
  base::Str value;
};

struct UserScript {
  base::Str source;
  u8 main_frame_only = 0;
};

using CustomProtocolFn = void (*)(void* user_data, base::Str webview_id, const Request* request,
                                  RequestResponder* responder);
struct CustomProtocol {
  base::Str name;  // the URL scheme
  void* user_data = nullptr;
  CustomProtocolFn handler = nullptr;
};

struct ProxyConfig {
  u8 kind = 0;  // 0 none, 1 HTTP, 2 SOCKS5
  base::Str host;
  base::Str port;
};

// 0 dark, 1 light, any other value follows the system.
using Theme = i32;
// 0 started (the navigation was committed), 1 finished.
using PageLoadEvent = i32;
enum PageLoad : i32 { PageLoadStarted = 0, PageLoadFinished = 1 };

using MemoryUsageLevel = i32;

// --- Handlers ---

struct WebViewHandlers {
  void* user_data = nullptr;
  void (*on_ipc)(void* user_data, base::Str url, base::Str body) = nullptr;
  bool (*on_navigation)(void* user_data, base::Str url) = nullptr;
  void (*on_title_changed)(void* user_data, base::Str title) = nullptr;
  void (*on_page_load)(void* user_data, PageLoadEvent event, base::Str url) = nullptr;
  void* unused_sixth = nullptr;  // a handler this platform never calls
  bool (*on_download_start)(void* user_data, base::Str url, base::Str* destination) = nullptr;
  void (*on_download_complete)(void* user_data, base::Str url, const base::Str* path, bool success) = nullptr;
  bool (*on_drag_drop)(void* user_data, const DragDropEvent* event) = nullptr;
  i32 (*on_permission)(void* user_data, i32 kind) = nullptr;
  i32 (*on_new_window)(void* user_data, base::Str url, const NewWindowRequest* request, WebView** out) = nullptr;

  // The default download handler: allows the download and keeps the proposed path.
  static bool AllowDownload(void* user_data, base::Str url, base::Str* destination);
};

// One origin the loads of a restricted page may come from: its scheme ("http", "https", or empty
// for both), its host in lower case as a URL writes it (an IPv6 literal in brackets) and its port
// (0 for any).
struct AllowedOrigin {
  base::Str scheme;
  base::Str host;
  u16 port = 0;
};

// --- Creation record ---

struct WebViewAttributes {
  WebViewHandlers handlers{};
  base::Str id;
  base::Str unused_context;
  base::Str user_agent;
  u8 visible = 1;
  u8 transparent = 0;
  u8 has_background = 0;
  Rgba background{};
  base::Str url;
  const Header* headers = nullptr;
  i32 header_count = 0;
  base::Str html;
  u8 unused_clipboard = 0, unused_hotkeys_zoom = 1;
  const UserScript* user_scripts = nullptr;
  i32 user_script_count = 0;
  const CustomProtocol* custom_protocols = nullptr;
  i32 custom_protocol_count = 0;
  u8 unused_https_scheme = 0;
  u8 devtools = 0;
  u8 accept_first_mouse = 0;
  u8 back_forward_gestures = 0;
  u8 incognito = 0;
  u8 autoplay = 1;
  ProxyConfig proxy{};
  u8 unused_focused = 1;
  u8 has_bounds = 1;
  Rect bounds{0, 0, 1, 200, 200, 1};
  u8 has_background_throttling = 0, background_throttling = 0;
  u8 javascript_disabled = 0;
  u8 has_data_store_id = 0;
  u8 data_store_id[16] = {};
  u8 has_traffic_light_inset = 0;
  Position traffic_light_inset{};
  u8 link_previews = 1;
  void* configuration = nullptr;  // a platform context to use as is (a WebKitWebContext here)
  // With restrict_loads set, every load of the page (its documents, its frames' and every
  // subresource) must come from one of the allowed origins or be an about:, data: or blob: URL;
  // any other is blocked before it is requested. The first page loads once the rule is in force
  // (a body that cannot install it loads nothing).
  u8 restrict_loads = 0;
  const AllowedOrigin* allowed_origins = nullptr;
  i32 allowed_origin_count = 0;

  WebViewAttributes() { handlers.on_download_start = &WebViewHandlers::AllowDownload; }
};

// --- Life ---

// Null for a null parent or attributes, off the main thread (logged), or when the platform body
// refuses (a custom protocol it cannot register).
WebView* WebViewNew(void* parent, const WebViewAttributes* attributes, bool child);
void WebViewFree(WebView* view);
base::Str WebViewId(WebView* view);
base::Str WebViewLastError();
void WebViewSetLastError(const char* text);  // keeps the pointer: static texts only
bool WebViewAvailable();
base::Str WebViewVersionTemp();

// --- Navigation, history and scripts ---

bool WebViewLoadUrl(WebView* view, base::Str url);
bool WebViewLoadUrlWithHeaders(WebView* view, base::Str url, const Header* headers, int count);
bool WebViewLoadHtml(WebView* view, base::Str html);
bool WebViewReload(WebView* view);
bool WebViewGoBack(WebView* view);
bool WebViewGoForward(WebView* view);
bool WebViewCanGoBack(WebView* view, bool* out);
bool WebViewCanGoForward(WebView* view, bool* out);
base::Str WebViewUrlTemp(WebView* view);

using EvalCallback = void (*)(void* ctx, base::Str json);
bool WebViewEval(WebView* view, base::Str script);
bool WebViewEvalWithCallback(WebView* view, base::Str script, void* ctx, EvalCallback callback);

// --- Placement, visibility and focus ---

bool WebViewBounds(WebView* view, Rect* out);
bool WebViewSetBounds(WebView* view, Rect rect);
bool WebViewSetClippedBounds(WebView* view, Rect bounds, Rect clip);
bool WebViewSetVisibleRegion(WebView* view, const Rect* rects, int count);
bool WebViewSetInputRegion(WebView* view, const Rect* rects, int count);
// The region operation both use: apply says whether the mask also limits drawing.
bool MacWebViewSetRegion(WebView* view, const Rect* rects, int count, bool apply);
bool WebViewSetVisible(WebView* view, bool visible);
bool WebViewFocus(WebView* view);
bool WebViewFocusParent(WebView* view);
bool WebViewReparent(WebView* view, void* parent);
bool WebViewSetTrafficLightInset(WebView* view, Position inset);

// --- Appearance and state ---

bool WebViewZoom(WebView* view, double factor);
bool WebViewSetUserZoom(WebView* view, double factor);
bool WebViewMatchPageScale(WebView* view, float scale);
bool WebViewSetTheme(WebView* view, Theme theme);
bool WebViewSetBackgroundColor(WebView* view, Rgba color);
bool WebViewSetMemoryUsageLevel(WebView* view, MemoryUsageLevel level);
using SnapshotCallback = void (*)(void* ctx, const u8* png, int length);
bool WebViewSnapshot(WebView* view, void* ctx, SnapshotCallback callback);
bool WebViewPrint(WebView* view);
bool WebViewClearAllBrowsingData(WebView* view);
bool WebViewOpenDevtools(WebView* view);
bool WebViewCloseDevtools(WebView* view);
bool WebViewIsDevtoolsOpen(WebView* view);
double ScaleFactorFromScreen(int pixels, int millimetres);

// --- Cookies ---

struct Cookie {
  base::Str name, value, domain, path;
  u8 has_http_only = 0, http_only = 0;
  u8 has_secure = 0, secure = 0;
  u8 has_same_site = 0, same_site = 0;  // 0 none, 1 lax, 2 strict
  u8 session = 0;
  u8 has_expires = 0;
  i64 expires = 0;
  u8 has_max_age = 0;
  i64 max_age = 0;
};
using CookieList = base::Vec<Cookie>;

bool WebViewCookies(WebView* view, CookieList* list);
bool WebViewCookiesForUrl(WebView* view, base::Str url, CookieList* list);
// The domain and secure tests of the URL rule for one cookie; scheme and host as given.
bool MacCookieMatchesUrl(const Cookie* cookie, base::Str scheme, base::Str host);
// Keeps the cookies that the URL rule lets through (the rest freed, order kept); false when the
// URL has no scheme.
bool CookieListFilterForUrl(CookieList* list, base::Str url);
bool WebViewSetCookie(WebView* view, const Cookie* cookie);
bool WebViewDeleteCookie(WebView* view, const Cookie* cookie);
// Frees the four texts of every entry and empties the list.
void CookieListFree(CookieList* list);
// Appends a cookie with heap copies of its texts; false when a copy fails.
bool CookieListAppendCopy(CookieList* list, const Cookie& cookie);

// --- Custom schemes ---

struct Request {
  base::Str method;
  base::Str url;
  const Header* headers = nullptr;
  i32 header_count = 0;
  const u8* body = nullptr;
  i32 body_length = 0;
};

struct Response {
  i32 status = 200;
  const Header* headers = nullptr;
  i32 header_count = 0;
  const u8* body = nullptr;
  i32 body_length = 0;
};

// Bodies above this are answered 413 without asking the host: the page could otherwise make the
// host hold any amount of memory.
inline constexpr i64 kRequestBodyMax = i64(64) << 20;

// Answers a request once, from any thread; a null response is status 500 without headers or body.
// The token lives until its answer is delivered (at once on the main thread, else when the main
// thread runs the delivery); a second answer before that is refused with a log line.
void Respond(RequestResponder* responder, const Response* response);
void CustomProtocolDispatch(const CustomProtocol& protocol, base::Str webview_id, const Request* request,
                            RequestResponder* responder);
int CustomProtocolsAppendCopy(base::Vec<CustomProtocol>* list, const CustomProtocol& protocol);
void CustomProtocolsFree(base::Vec<CustomProtocol>* list);
base::Str WorkAroundUriPrefix(base::Str base_scheme, base::Str scheme);
bool IsWorkAroundUri(base::Str uri, base::Str base_scheme, base::Str scheme);
base::Str ApplyUriWorkAround(base::Str uri, base::Str base_scheme, base::Str scheme);
base::Str RevertUriWorkAround(base::Str uri, base::Str base_scheme, base::Str scheme);
base::Str ProxyUriTemp(const ProxyConfig* config);
// The path of a file URI in the temp arena; null for a negative length or an encoded NUL.
base::Str PathFromFileUriTemp(base::Str uri);

// --- Downloads ---

base::Str MacDownloadFileNameTemp(base::Str name, int n);
base::Str DownloadFileNameParts(base::Str url, base::Str name, base::Str* stem, base::Str* extension);
// The base name a suggested download name may be saved under, in the temp arena: the text after
// the last "/"; names with NUL or control bytes are refused (null); ".", ".." and empty become
// "download".
base::Str DownloadSafeNameTemp(base::Str suggested);
// folder + "/" + name, or the first of name (1), name (2) ... that does not exist yet; temp arena.
// Null when the name is refused or the folder is empty.
base::Str DownloadTargetPathTemp(base::Str folder, base::Str suggested);

// --- Page delegates ---

struct NewWindowRequest {
  u8 has_position = 0;
  f64 x = 0, y = 0;
  u8 has_size = 0;
  f64 width = 0, height = 0;
  WebView* opener = nullptr;
  void* configuration = nullptr;
};

// Permission kinds: 0 microphone, 1 camera, 5 neither asked, 15 another capture type.
// Decisions: 0 let the platform decide, 1 grant, 2 deny.
i32 WebViewMediaPermission(const WebViewHandlers* handlers, bool audio, bool video);
// The decision for a capture request as the page delegate makes it: without a host handler
// camera and microphone are denied.
i32 MediaCaptureDecision(const WebViewHandlers* handlers, bool audio, bool video);

// --- Input bridging ---

struct DragDropEvent {
  u8 kind = 0;  // 0 entered, 1 moved over, 2 dropped, 3 left
  const base::Str* paths = nullptr;
  i32 path_count = 0;
  i32 x = 0, y = 0;
};

struct SyntheticMouseEvent {
  u8 down = 0;
  i32 button = 0;  // 8 the back button, any other value the forward button
  i32 x = 0, y = 0;
  i32 buttons = 0;
  i32 detail = 0;
  u8 ctrl = 0, alt = 0, shift = 0, meta = 0;
};

base::Str SyntheticMouseEventJsTemp(const SyntheticMouseEvent* event);
using PageClickFn = void (*)(void* ctx, int button, float x, float y, float scale);
void WebViewSetPageClick(WebView* view, PageClickFn callback, void* ctx);

}  // namespace wry
