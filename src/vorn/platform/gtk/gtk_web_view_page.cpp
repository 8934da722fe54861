// The page's side of the WebKitGTK web view body: the "ipc" script messages (strings only; the
// sending frame is not known here, so a message counts as the committed top-level document's,
// and one posted while a top-level navigation is not committed yet is dropped: the page's URI
// then already names the document on its way in), title changes, navigation
// and response policies, page loads with the scripts queued until the first commit, media
// capture permissions, new windows, the back and forward mouse buttons as a synthetic DOM event,
// script evaluation with a JSON result and PNG snapshots. Callbacks that arrive after the web
// view was freed find no owner and fall back to the defaults.

#include <cstring>
#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/log.h"
#include "vorn/platform/gtk/gtk_web_view_internal.h"

namespace vorn {

namespace {

wry::WebViewHandlers* HandlersOf(GtkWryView* r) { return r && r->owner ? &r->owner->handlers : nullptr; }

// --- Messages and title ---

void OnIpc(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  wry::WebViewHandlers* h = HandlersOf(r);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!h || !h->on_ipc || !value || !jsc_value_is_string(value)) return;
  if (r->navigating || r->committedUri.empty()) {
    base::log(base::Str("wry: dropped a message posted while the page was navigating\n"));
    return;
  }
  char* body = jsc_value_to_string(value);
  // The URI is copied first: the handler may navigate, which replaces it.
  std::string from = r->committedUri;
  h->on_ipc(h->user_data, base::Str(from.c_str(), (i32)from.size()), GtkWebViewStrTemp(body));
  g_free(body);
}

void OnTitle(WebKitWebView* page, GParamSpec*, gpointer data) {
  wry::WebViewHandlers* h = HandlersOf(static_cast<GtkWryView*>(data));
  if (h && h->on_title_changed) h->on_title_changed(h->user_data, GtkWebViewStrTemp(webkit_web_view_get_title(page)));
}

// --- Loads and policies ---

void OnLoadChanged(WebKitWebView* page, WebKitLoadEvent event, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  if (event == WEBKIT_LOAD_STARTED) r->navigating = true;
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(page);
    r->committedUri = uri ? uri : "";
  }
  if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) r->navigating = false;
  wry::WebViewHandlers* h = HandlersOf(r);
  if (!h || (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED)) return;
  wry::PageLoadEvent e = event == WEBKIT_LOAD_COMMITTED ? wry::PageLoadStarted : wry::PageLoadFinished;
  if (h->on_page_load) h->on_page_load(h->user_data, e, GtkWebViewStrTemp(webkit_web_view_get_uri(page)));
  if (e == wry::PageLoadStarted && r->owner) wry::FlushPendingScripts(r->owner);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  wry::WebViewHandlers* h = HandlersOf(static_cast<GtkWryView*>(data));
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* d = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_mime_type_supported(d) && h && h->on_download_start) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (!h || !h->on_navigation) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* req = action ? webkit_navigation_action_get_request(action) : nullptr;
  if (h->on_navigation(h->user_data, GtkWebViewStrTemp(req ? webkit_uri_request_get_uri(req) : nullptr))) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// Camera and microphone need the host's consent: without a handler they are denied.
gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  bool audio = webkit_user_media_permission_is_for_audio_device(media);
  bool video = webkit_user_media_permission_is_for_video_device(media);
  wry::WebViewHandlers none{};
  wry::WebViewHandlers* h = HandlersOf(static_cast<GtkWryView*>(data));
  i32 decision = wry::MediaCaptureDecision(h ? h : &none, audio, video);
  if (decision == 1) webkit_permission_request_allow(request);
  if (decision == 2) webkit_permission_request_deny(request);
  return decision == 1 || decision == 2;
}

// --- New windows ---

// WebKit gives a new page its window features (size, position, resizing) only after "create"
// has returned, so the request record carries none and a window the library opens takes them
// when the page is ready to show. Until then it has the opener window's size and origin.
struct OpenerFrame {
  int x = 0, y = 0, width = 800, height = 600;
};

OpenerFrame FrameOfOpener(GtkWryView* r) {
  OpenerFrame f;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(r->page));
  if (!gtk_widget_is_toplevel(top)) return f;
  gtk_window_get_size(GTK_WINDOW(top), &f.width, &f.height);
  gtk_window_get_position(GTK_WINDOW(top), &f.x, &f.y);
  return f;
}

// A position of (0, 0) cannot be told from none: WebKit leaves an unset one at 0.
void OnReadyToShow(WebKitWebView* page, gpointer data) {
  GtkWindow* window = GTK_WINDOW(data);
  WebKitWindowProperties* props = webkit_web_view_get_window_properties(page);
  GdkRectangle g{};
  if (props) webkit_window_properties_get_geometry(props, &g);
  if (g.width > 0 && g.height > 0) gtk_window_resize(window, g.width, g.height);
  if (g.x != 0 || g.y != 0) gtk_window_move(window, g.x, g.y);
  if (props && !webkit_window_properties_get_resizable(props)) gtk_window_set_resizable(window, FALSE);
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_window_present(window);
}

// The opener forgets a window it opened once the window is gone (closed by the user or by code).
void OnOpenedGone(GtkWidget* window, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  for (int i = 0; i < r->opened.len; i++) {
    if (r->opened[i] != window) continue;
    r->opened.RemoveAt(i);
    g_object_unref(window);
    return;
  }
}

// The library's own window for a page the host let open: a page related to the opener, as
// WebKit requires (same process, settings and content manager: its script messages reach the
// opener's handler, as the opener's own would). It has no handlers of its own.
GtkWidget* OpenOwnWindow(GtkWryView* r, WebKitWebView* opener) {
  GtkWidget* page = webkit_web_view_new_with_related_view(opener);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  OpenerFrame f = FrameOfOpener(r);
  gtk_window_set_default_size(GTK_WINDOW(window), f.width, f.height);
  gtk_window_move(GTK_WINDOW(window), f.x, f.y);
  gtk_container_add(GTK_CONTAINER(window), page);
  g_signal_connect(page, "ready-to-show", G_CALLBACK(OnReadyToShow), window);
  r->opened.Append(GTK_WIDGET(g_object_ref(window)));
  g_signal_connect(window, "destroy", G_CALLBACK(OnOpenedGone), r);
  return page;
}

GtkWidget* OnCreate(WebKitWebView* page, WebKitNavigationAction* action, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  wry::WebViewHandlers* h = HandlersOf(r);
  if (!h || !h->on_new_window) return nullptr;
  wry::NewWindowRequest req;
  req.opener = r->owner;
  req.configuration = page;  // a new page must be made related to this one
  WebKitURIRequest* uri = action ? webkit_navigation_action_get_request(action) : nullptr;
  wry::WebView* out = nullptr;
  i32 answer =
      h->on_new_window(h->user_data, GtkWebViewStrTemp(uri ? webkit_uri_request_get_uri(uri) : nullptr), &req, &out);
  if (answer == 1) return out && GtkWryOf(out) ? GTK_WIDGET(GtkWryOf(out)->page) : nullptr;
  if (answer == 2 || !r->owner) return nullptr;
  return OpenOwnWindow(r, page);
}

// --- Back and forward mouse buttons ---

gboolean OnExtraButton(GtkWidget* widget, GdkEventButton* e, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  if (!r->owner || (e->button != 8 && e->button != 9)) return FALSE;
  wry::SyntheticMouseEvent m;
  m.down = e->type == GDK_BUTTON_PRESS ? 1 : 0;
  m.button = e->button == 8 ? 8 : 9;
  m.x = e->x > 0 ? (int)e->x : 0, m.y = e->y > 0 ? (int)e->y : 0;
  m.buttons = m.down ? (e->button == 8 ? 8 : 16) : 0;
  m.detail = 1;
  m.ctrl = (e->state & GDK_CONTROL_MASK) != 0, m.shift = (e->state & GDK_SHIFT_MASK) != 0;
  m.alt = (e->state & GDK_MOD1_MASK) != 0, m.meta = (e->state & GDK_SUPER_MASK) != 0;
  if (e->type == GDK_BUTTON_PRESS || e->type == GDK_BUTTON_RELEASE)
    GtkWryEval(r->owner, wry::SyntheticMouseScriptTemp(&m), nullptr, nullptr);
  return TRUE;
}

// --- Scripts and snapshots ---

struct EvalJob {
  void* ctx;
  wry::EvalCallback callback;
};

void EvalDone(GObject* source, GAsyncResult* result, gpointer data) {
  EvalJob* job = static_cast<EvalJob*>(data);
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  char* json = value && !jsc_value_is_undefined(value) ? jsc_value_to_json(value, 0) : nullptr;
  if (job->callback) job->callback(job->ctx, GtkWebViewStrTemp(json));
  g_free(json);
  if (value) g_object_unref(value);
  delete job;
}

struct SnapshotJob {
  void* ctx;
  wry::SnapshotCallback callback;
};

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<u8>*>(closure)->insert(static_cast<std::vector<u8>*>(closure)->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void SnapshotDone(GObject* source, GAsyncResult* result, gpointer data) {
  SnapshotJob* job = static_cast<SnapshotJob*>(data);
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  std::vector<u8> png;
  if (surface) cairo_surface_write_to_png_stream(surface, &AppendPng, &png);
  if (surface) cairo_surface_destroy(surface);
  bool ok = !png.empty() && png.size() <= 2147483647u;
  job->callback(job->ctx, ok ? png.data() : nullptr, ok ? (int)png.size() : 0);
  delete job;
}

}  // namespace

void GtkWryEval(wry::WebView* v, base::Str script, void* ctx, wry::EvalCallback callback) {
  GtkWryView* r = GtkWryOf(v);
  EvalJob* job = new EvalJob{ctx, callback};
  webkit_web_view_evaluate_javascript(r->page, script.s ? script.s : "", script.len, nullptr, nullptr, r->cancel,
                                      &EvalDone, job);
}

void GtkWrySnapshot(wry::WebView* v, void* ctx, wry::SnapshotCallback callback) {
  GtkWryView* r = GtkWryOf(v);
  SnapshotJob* job = new SnapshotJob{ctx, callback};
  webkit_web_view_get_snapshot(r->page, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, r->cancel,
                               &SnapshotDone, job);
}

void GtkWryConnectPage(GtkWryView* r, const wry::WebViewAttributes* a) {
  if (a->handlers.on_ipc) {
    r->ipc = webkit_user_content_manager_register_script_message_handler(r->content, "ipc");
    g_signal_connect(r->content, "script-message-received::ipc", G_CALLBACK(OnIpc), r);
  }
  if (a->handlers.on_title_changed) g_signal_connect(r->page, "notify::title", G_CALLBACK(OnTitle), r);
  g_signal_connect(r->page, "load-changed", G_CALLBACK(OnLoadChanged), r);
  g_signal_connect(r->page, "decide-policy", G_CALLBACK(OnDecidePolicy), r);
  g_signal_connect(r->page, "permission-request", G_CALLBACK(OnPermission), r);
  g_signal_connect(r->page, "create", G_CALLBACK(OnCreate), r);
  g_signal_connect(r->page, "button-press-event", G_CALLBACK(OnExtraButton), r);
  g_signal_connect(r->page, "button-release-event", G_CALLBACK(OnExtraButton), r);
}

void GtkWryLeaveOpenedWindows(GtkWryView* r) {
  for (GtkWidget* window : r->opened) {
    g_signal_handlers_disconnect_by_data(window, r);
    g_object_unref(window);
  }
  r->opened.Free();
}

void GtkWryDisconnectPage(GtkWryView* r) {
  g_signal_handlers_disconnect_by_data(r->content, r);
  g_signal_handlers_disconnect_by_data(r->page, r);
  if (r->ipc) webkit_user_content_manager_unregister_script_message_handler(r->content, "ipc");
}

}  // namespace vorn
