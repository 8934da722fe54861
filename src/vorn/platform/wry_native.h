#pragma once
// The web view record and the table of native operations a platform body fills. The library
// (wry_*.cpp) keeps the kit-side logic and calls the installed table for the native work; the
// headless body (headless/wry_headless.cpp) is installed by default and records what a page
// would be told, the WebKitGTK body (gtk/gtk_web_view*.cpp) is installed by the gtk backend.
// Geometry reaches a body in points relative to the parent view, top-left origin.

#include <atomic>

#include "vorn/base/geometry.h"
#include "vorn/platform/wry.h"

namespace wry {

using vorn::Bounds;

struct WebView {
  WebViewHandlers handlers{};
  char* id = nullptr;  // heap, NUL-terminated
  int id_len = 0;
  void* parent = nullptr;  // the content view given at creation
  void* native = nullptr;  // the body's own record
  u8 child = 0;
  u8 visible = 0;
  u8 devtools = 0;
  base::Vec<CustomProtocol> protocols;   // names on the heap
  base::Vec<base::Str> pending_scripts;  // heap copies waiting for the first commit
  u8 scripts_pending = 1;
  PageClickFn page_click = nullptr;
  void* page_click_ctx = nullptr;
};

// A custom scheme request's one-shot answer token. The body's `task` is its own; `deliver` runs
// on the main thread with the sanitized response and frees nothing but the task.
struct RequestResponder {
  std::atomic<u32> answered{0};
  void* task = nullptr;
  void (*deliver)(void* task, const Response* response) = nullptr;  // main thread
  void (*forget)(void* task) = nullptr;                             // any thread: drops the task unanswered
};

struct NativeOps {
  const char* name;
  // Whether the body shows the kit's native overlay bitmap above its web views; without it the
  // element paints a snapshot under the kit layers that cover a page instead.
  bool presentsOverlay;
  // Creates the native page for view (attributes already copied into it); false refuses.
  bool (*create)(WebView* view, void* parent, const WebViewAttributes* attributes);
  void (*destroy)(WebView* view);
  // False for a URL that cannot be parsed (nothing loads).
  bool (*loadUrl)(WebView* view, base::Str url, const Header* headers, int count);
  void (*loadHtml)(WebView* view, base::Str html);
  void (*history)(WebView* view, int op);  // 0 reload, 1 back, 2 forward
  bool (*canGo)(WebView* view, bool forward);
  base::Str (*urlTemp)(WebView* view);
  // Runs the script; the callback (when not null) gets the JSON of the result or the null Str.
  void (*eval)(WebView* view, base::Str script, void* ctx, EvalCallback callback);
  float (*parentScale)(WebView* view);        // pixels per point of the parent's window; 1 without one
  bool (*frame)(WebView* view, Bounds* out);  // in the parent's coordinates
  // The clip container at clip, the page at bounds (both in the parent's coordinates).
  bool (*setClippedBounds)(WebView* view, Bounds bounds, Bounds clip);
  // rects null removes the mask; otherwise rects relative to the clip (count may be 0).
  bool (*setRegion)(WebView* view, const Bounds* rects, int count, bool apply);
  void (*setVisible)(WebView* view, bool visible);
  bool (*focus)(WebView* view, bool parent);
  bool (*reparent)(WebView* view, void* parent);
  void (*zoom)(WebView* view, double factor);
  bool (*setTheme)(WebView* view, Theme theme);
  bool (*setBackground)(WebView* view, Rgba color);
  void (*snapshot)(WebView* view, void* ctx, SnapshotCallback callback);
  bool (*print)(WebView* view);
  void (*clearData)(WebView* view);
  void (*devtools)(WebView* view, bool open);
  bool (*devtoolsOpen)(WebView* view);
  // Every cookie of the view's store (heap copies appended); false on a failure or time-out.
  bool (*cookies)(WebView* view, CookieList* out);
  bool (*cookieChange)(WebView* view, const Cookie* cookie, bool remove);
  base::Str (*versionTemp)();
};

// The installed table (the headless one unless another was installed).
const NativeOps* Native();
void NativeInstall(const NativeOps* ops);
const NativeOps* HeadlessNativeOps();

// Converts a rectangle to points: values divided by scale unless their logical flag is set.
Bounds PointsFromRect(Rect rect, float scale);
Rect LogicalRect(Bounds b);

// A request arriving for protocol index of view: bodies over kRequestBodyMax are answered 413,
// everything else goes to the protocol's handler with a new responder (deliver/forget/task
// given). Main thread.
void DispatchSchemeRequest(WebView* view, int index, const Request* request, void* task,
                           void (*deliver)(void* task, const Response* response), void (*forget)(void* task));

// The lower-cased scheme and host of a URL in the temp arena (host null when it has none; the
// brackets of an IPv6 literal kept); false when the URL has no scheme.
bool UrlSchemeHostTemp(base::Str url, base::Str* scheme, base::Str* host);

// The compact script of a back or forward mouse button event (button 8 back, else forward):
// dispatched to the element under the point; on a mouseup nobody cancelled, the page goes back
// or forward. Temp arena.
base::Str SyntheticMouseScriptTemp(const SyntheticMouseEvent* event);

// The content rules of a restricted page (WebKit's content blocker JSON): block every load, then
// let through about:, data: and blob: URLs and each allowed origin. A host byte outside letters,
// digits, ".", "-", ":", "[" and "]" would not survive as a pattern, so such an origin is left out
// (it stays blocked). Temp arena.
base::Str ContentRulesJsonTemp(const AllowedOrigin* origins, int count);

// Flushes the queued scripts after the first committed navigation (the body calls it after
// on_page_load with event 0).
void FlushPendingScripts(WebView* view);

}  // namespace wry
