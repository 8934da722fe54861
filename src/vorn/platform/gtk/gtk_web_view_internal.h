#pragma once
// What the files of the WebKitGTK web view body share. One GtkWryView per web view:
//
//   GtkOverlay (the window's) ─┬─ GtkDrawingArea (the kit's content view)
//                              └─ clip container (GtkFixed with its own GdkWindow), placed at the
//                                 clip by the overlay's "get-child-position"; its window shape is
//                                 the visible region, its input shape the input region
//                                   └─ WebKitWebView at the page bounds, relative to the clip
//
// A top-level web view is the overlay child itself and fills the overlay. gtk_web_view.cpp owns
// creation, placement and the table of operations; gtk_web_view_page.cpp the page's signals
// (messages, loads, policies, permissions, new windows, the extra mouse buttons), scripts and
// snapshots; gtk_web_view_drag.cpp file drags over the page; gtk_web_view_data.cpp the web
// contexts, custom schemes, cookies and downloads. Together with gtk_web_view_module.cpp, its
// entry, they make the web view module that the backend loads at the first web view
// (gtk_web_module.h); outside the module only the web view tests, which look into its pages,
// include this header.

#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/platform/wry_native.h"

namespace vorn {

// The custom scheme requests of one web view that are not answered yet. Shared with the tasks
// (reference counted) so that an answer arriving after the view was freed finds it dead.
struct GtkSchemeTasks {
  int refs = 1;
  bool alive = true;
  base::Vec<void*> tasks;
};

struct GtkWryDrag;

struct GtkWryView {
  wry::WebView* owner = nullptr;  // cleared when the web view is freed
  WebKitWebView* page = nullptr;
  WebKitUserContentManager* content = nullptr;
  WebKitWebContext* context = nullptr;  // one reference
  GtkWidget* area = nullptr;            // the parent: the kit's content view
  GtkWidget* overlay = nullptr;
  GtkWidget* clip = nullptr;  // the clip container; null for a top-level web view
  Bounds clipRect, pageRect;  // points, in the parent
  bool ipc = false;           // the "ipc" message handler is registered
  bool regionSet = false, regionApply = false;
  base::Vec<Bounds> region;  // relative to the clip
  GCancellable* cancel = nullptr;
  GtkSchemeTasks* tasks = nullptr;
  base::Vec<WebKitDownload*> downloads;  // in progress, one reference each
  // Windows the library opened for the page's requests, one reference each; a window leaves
  // the list when it is destroyed, and the windows still open when the web view is freed stay.
  base::Vec<GtkWidget*> opened;
  GtkWryDrag* drag = nullptr;
  bool committed = false;                      // a navigation has committed
  WebKitUserStyleSheet* themeSheet = nullptr;  // the page root's color-scheme; one reference
  guint resyncSource = 0;  // the pending end of a size resync  // the drag now over the page (only with a drag handler)
  // A restricted page: its content rules are being compiled, and the loads asked for meanwhile
  // (the last one wins) wait for them; a page whose rules failed loads nothing.
  bool rulesPending = false;
  bool rulesFailed = false;
  std::string heldUrl;
  // The top-level document messages are attributed to: the URI of the last committed
  // navigation, and whether a top-level navigation has started and not committed yet.
  std::string committedUri;
  bool navigating = false;
};

// A kit string as the NUL-terminated text WebKit and libsoup take ("" for a null one).
inline std::string GtkWebViewStd(base::Str s) {
  return std::string(s.s ? s.s : "", s.s && s.len > 0 ? (size_t)s.len : 0);
}
// A text WebKit gave, copied into the temp arena (the null Str for null).
inline base::Str GtkWebViewStrTemp(const char* s) { return s ? base::StrDupTemp(s, (int)strlen(s)) : base::Str(); }

// The table of this body, which the module's entry hands to the backend.
const wry::NativeOps* GtkWebViewOps();

inline GtkWryView* GtkWryOf(wry::WebView* v) { return v ? static_cast<GtkWryView*>(v->native) : nullptr; }
// The view whose page this is, or null (a page the library did not make, or one being freed).
GtkWryView* GtkWryOfPage(WebKitWebView* page);

// --- Page (gtk_web_view_page.cpp) ---
void GtkWryConnectPage(GtkWryView* r, const wry::WebViewAttributes* a);
void GtkWryDisconnectPage(GtkWryView* r);
// Lets go of the windows the library opened, which stay open.
void GtkWryLeaveOpenedWindows(GtkWryView* r);
void GtkWryEval(wry::WebView* v, base::Str script, void* ctx, wry::EvalCallback callback);
void GtkWrySnapshot(wry::WebView* v, void* ctx, wry::SnapshotCallback callback);

// Starts compiling the content rules of a restricted page (attributes with restrict_loads); the
// page's loads wait until they are installed. False when the rules cannot be started (logged).
bool GtkWryRestrictLoads(GtkWryView* r, const wry::WebViewAttributes* a);

// --- Drags over the page (gtk_web_view_drag.cpp) ---
// Reports file drags over the page to the host's drag handler (connected only when it has one).
void GtkWryConnectDrag(GtkWryView* r);
void GtkWryDragFree(GtkWryView* r);

// --- Data (gtk_web_view_data.cpp) ---
// The web context for the attributes (one per data store), with one reference; null when a
// custom scheme cannot be registered on it (logged).
WebKitWebContext* GtkWryContextFor(wry::WebView* v, const wry::WebViewAttributes* a);
void GtkWryDropSchemeTasks(GtkWryView* r);
void GtkWryCancelDownloads(GtkWryView* r);
bool GtkWryCookies(wry::WebView* v, wry::CookieList* out);
bool GtkWryCookieChange(wry::WebView* v, const wry::Cookie* cookie, bool remove);
void GtkWryClearData(wry::WebView* v);

}  // namespace vorn
