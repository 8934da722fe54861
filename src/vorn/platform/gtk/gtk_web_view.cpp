// The WebKitGTK body of the web view library: making and freeing the page, placing a child page
// inside its clip container over the kit's content view, the container's window shapes as the
// visible and input regions, visibility, focus and the small page operations, and the table the
// library calls. Everything runs on the main thread, where GTK runs.

#include <cmath>
#include <initializer_list>
#include <string>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/platform/gtk/gtk_web_view_internal.h"

namespace vorn {

namespace {

// --- Placement in the overlay ---

gboolean PlaceClip(GtkOverlay*, GtkWidget* child, GdkRectangle* out, gpointer) {
  GtkWryView* r = static_cast<GtkWryView*>(g_object_get_data(G_OBJECT(child), "vorn-wry-clip"));
  if (!r) return FALSE;
  out->x = (int)std::lround(r->clipRect.x);
  out->y = (int)std::lround(r->clipRect.y);
  out->width = (int)std::lround(r->clipRect.w);
  out->height = (int)std::lround(r->clipRect.h);
  return TRUE;
}

void WatchOverlay(GtkWidget* overlay) {
  if (g_object_get_data(G_OBJECT(overlay), "vorn-wry-placing")) return;
  g_signal_connect(overlay, "get-child-position", G_CALLBACK(PlaceClip), nullptr);
  g_object_set_data(G_OBJECT(overlay), "vorn-wry-placing", GINT_TO_POINTER(1));
}

cairo_region_t* RegionOf(const base::Vec<Bounds>& rects) {
  cairo_region_t* region = cairo_region_create();
  for (const Bounds& b : rects) {
    int x = (int)std::lround(b.x), y = (int)std::lround(b.y);
    cairo_rectangle_int_t r{x, y, (int)std::lround(b.x + b.w) - x, (int)std::lround(b.y + b.h) - y};
    if (r.width > 0 && r.height > 0) cairo_region_union_rectangle(region, &r);
  }
  return region;
}

// The container's window takes the shapes: drawing is cut to the visible region, and the input
// region lets presses elsewhere fall through to the kit's content view below.
//
// GTK paints windows that share one X window in a pass that ignores their shapes, so only an X
// window of its own cuts what the page draws: while a visible region cuts the page, the
// container's window is native and X applies its shape. GDK still routes presses through its own
// tree of windows, where the overlay's window holding the container (not native, exactly under
// it) would catch what falls through the container's input shape; it takes the same shapes.
// WebKit stops showing new frames in a native container that has no shape, so once the page is
// whole again the container is put back into the overlay, which gives it a shared window again.
void ApplyShapes(GtkWryView* r) {
  GdkWindow* win = r->clip ? gtk_widget_get_window(r->clip) : nullptr;
  if (!win) return;
  GdkWindow* holder = gdk_window_get_parent(win);
  gpointer holderWidget = nullptr;
  if (holder) gdk_window_get_user_data(holder, &holderWidget);
  if (!r->overlay || holderWidget != r->overlay || holder == gtk_widget_get_window(r->overlay)) holder = nullptr;
  cairo_region_t* region = r->regionSet ? RegionOf(r->region) : nullptr;
  cairo_region_t* visible = r->regionSet && r->regionApply ? region : nullptr;
  if (visible) gdk_window_ensure_native(win);
  for (GdkWindow* w : {win, holder}) {
    if (!w) continue;
    gdk_window_shape_combine_region(w, visible, 0, 0);
    gdk_window_input_shape_combine_region(w, region, 0, 0);
  }
  if (region) cairo_region_destroy(region);
}

void OnClipRealize(GtkWidget*, gpointer data) { ApplyShapes(static_cast<GtkWryView*>(data)); }

// Takes the container out of its overlay and puts it back: it is realized again with a window
// that is not native.
void RebuildClip(GtkWryView* r) {
  bool focused = gtk_widget_has_focus(GTK_WIDGET(r->page));
  g_object_ref(r->clip);
  gtk_container_remove(GTK_CONTAINER(r->overlay), r->clip);
  gtk_overlay_add_overlay(GTK_OVERLAY(r->overlay), r->clip);
  g_object_unref(r->clip);
  if (focused) gtk_widget_grab_focus(GTK_WIDGET(r->page));
}

// Mapping a window raises it: the content view, mapped again after the page (when its window is
// shown), would then cover the page. The page's window goes back on top whenever it is mapped.
void OnClipMap(GtkWidget* clip, gpointer) {
  if (GdkWindow* holder = gtk_widget_get_parent_window(clip)) gdk_window_raise(holder);
  if (GdkWindow* own = gtk_widget_get_window(clip)) gdk_window_raise(own);
}

void PlacePage(GtkWryView* r) {
  int x = (int)std::lround(r->pageRect.x - r->clipRect.x), y = (int)std::lround(r->pageRect.y - r->clipRect.y);
  gtk_widget_set_size_request(GTK_WIDGET(r->page), (int)std::ceil(r->pageRect.w), (int)std::ceil(r->pageRect.h));
  gtk_fixed_move(GTK_FIXED(r->clip), GTK_WIDGET(r->page), x, y);
  gtk_widget_queue_resize(r->clip);
}

// A key the page handed back unused (WebKit sends it again after the page declined it, and only
// then does it get past the web view's own handler): the kit's shortcuts take it.
gboolean OnPageKeyReturned(GtkWidget*, GdkEventKey* e, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  return r->area ? GtkInputPageKey(r->area, e) : FALSE;
}

void AttachChild(GtkWryView* r, const wry::WebViewAttributes* a, float scale) {
  r->clip = gtk_fixed_new();
  gtk_widget_set_has_window(r->clip, TRUE);
  g_object_set_data(G_OBJECT(r->clip), "vorn-wry-clip", r);
  g_signal_connect(r->clip, "realize", G_CALLBACK(OnClipRealize), r);
  g_signal_connect_after(r->clip, "map", G_CALLBACK(OnClipMap), r);
  Bounds b = a->has_bounds ? wry::PointsFromRect(a->bounds, scale) : Bounds{};
  r->clipRect = r->pageRect = b;
  WatchOverlay(r->overlay);
  // An embedded page gives the kit the key chords it does not use; a top-level one keeps them.
  g_signal_connect_after(r->page, "key-press-event", G_CALLBACK(OnPageKeyReturned), r);
  g_signal_connect_after(r->page, "key-release-event", G_CALLBACK(OnPageKeyReturned), r);
  gtk_fixed_put(GTK_FIXED(r->clip), GTK_WIDGET(r->page), 0, 0);
  gtk_overlay_add_overlay(GTK_OVERLAY(r->overlay), r->clip);
  g_object_ref(r->clip);  // kept past its window's destruction, for Destroy
  PlacePage(r);
  gtk_widget_show(GTK_WIDGET(r->page));
  gtk_widget_set_visible(r->clip, a->visible != 0);
}

void AttachTopLevel(GtkWryView* r, const wry::WebViewAttributes* a) {
  gtk_overlay_add_overlay(GTK_OVERLAY(r->overlay), GTK_WIDGET(r->page));
  gtk_widget_set_visible(GTK_WIDGET(r->page), a->visible != 0);
  gtk_widget_grab_focus(GTK_WIDGET(r->page));
}

void ApplySettings(GtkWryView* r, const wry::WebViewAttributes* a) {
  WebKitSettings* s = webkit_web_view_get_settings(r->page);
  if (a->javascript_disabled) webkit_settings_set_enable_javascript_markup(s, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(s, a->autoplay ? FALSE : TRUE);
  if (a->devtools) webkit_settings_set_enable_developer_extras(s, TRUE);
  if (a->user_agent.len > 0) webkit_settings_set_user_agent(s, GtkWebViewStd(a->user_agent).c_str());
}

GdkRGBA RgbaOf(wry::Rgba c) {
  return GdkRGBA{(c.value & 0xff) / 255.0, ((c.value >> 8) & 0xff) / 255.0, ((c.value >> 16) & 0xff) / 255.0,
                 ((c.value >> 24) & 0xff) / 255.0};
}

// The IPC bridge: an immutable window.ipc whose postMessage goes to the "ipc" message handler.
const char kIpcBridge[] =
    "Object.defineProperty(window, 'ipc', {\n  value: Object.freeze({postMessage: function(s) "
    "{window.webkit.messageHandlers.ipc.postMessage(s);}})\n});";

void AddUserScripts(GtkWryView* r, const wry::WebViewAttributes* a) {
  WebKitUserScript* bridge = webkit_user_script_new(kIpcBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(r->content, bridge);
  webkit_user_script_unref(bridge);
  for (int i = 0; i < a->user_script_count && a->user_scripts; i++) {
    const wry::UserScript& u = a->user_scripts[i];
    WebKitUserScript* s = webkit_user_script_new(
        GtkWebViewStd(u.source).c_str(),
        u.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(r->content, s);
    webkit_user_script_unref(s);
  }
}

bool LoadUrl(wry::WebView* v, base::Str url, const wry::Header* headers, int count) {
  std::string u = GtkWebViewStd(url);
  if (!g_uri_is_valid(u.c_str(), G_URI_FLAGS_NONE, nullptr)) return false;
  GtkWryView* held = GtkWryOf(v);
  if (held->rulesFailed) return false;
  if (held->rulesPending) {
    held->heldUrl = u;  // loaded once the rules are in force
    return true;
  }
  WebKitURIRequest* req = webkit_uri_request_new(u.c_str());
  SoupMessageHeaders* h = webkit_uri_request_get_http_headers(req);
  for (int i = 0; h && i < count; i++)
    soup_message_headers_append(h, GtkWebViewStd(headers[i].name).c_str(), GtkWebViewStd(headers[i].value).c_str());
  webkit_web_view_load_request(GtkWryOf(v)->page, req);
  g_object_unref(req);
  return true;
}

void FirstPage(wry::WebView* v, const wry::WebViewAttributes* a) {
  if (a->url.len > 0) {
    if (!LoadUrl(v, a->url, a->headers, a->header_count)) base::log(base::Str("wry: the url could not be parsed\n"));
  } else if (a->html.len > 0 && !a->restrict_loads) {
    webkit_web_view_load_html(GtkWryOf(v)->page, GtkWebViewStd(a->html).c_str(), nullptr);
  }
}

float ParentScale(wry::WebView* v) {
  GtkWryView* r = GtkWryOf(v);  // may be asked before the record is complete
  int s = r && r->area ? gtk_widget_get_scale_factor(r->area) : 1;
  return s > 0 ? (float)s : 1;
}

// The kit's content view can go before the web view (its window closed first): the web view then
// no longer touches it.
void OnAreaGone(GtkWidget*, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  r->area = nullptr, r->overlay = nullptr;
}

bool Create(wry::WebView* v, void* parent, const wry::WebViewAttributes* a) {
  GtkWidget* area = GTK_WIDGET(parent);
  GtkWidget* overlay = gtk_widget_get_parent(area);
  if (!GTK_IS_OVERLAY(overlay)) return false;
  GtkWryView* r = new (std::nothrow) GtkWryView();
  if (!r) return false;
  r->owner = v, r->area = area, r->overlay = overlay;
  v->native = r;
  r->context = GtkWryContextFor(v, a);
  if (!r->context) {
    v->native = nullptr;
    delete r;
    return false;
  }
  r->cancel = g_cancellable_new();
  r->tasks = new GtkSchemeTasks();
  r->content = webkit_user_content_manager_new();
  r->page = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", r->context, "user-content-manager", r->content, nullptr));
  g_object_ref_sink(r->page);
  g_object_set_data(G_OBJECT(r->page), "vorn-wry", r);
  ApplySettings(r, a);
  AddUserScripts(r, a);
  if (a->transparent || a->has_background) {
    GdkRGBA bg = RgbaOf(a->has_background ? a->background : wry::Rgba{0});
    webkit_web_view_set_background_color(r->page, &bg);
  }
  GtkWryConnectPage(r, a);
  if (a->restrict_loads && !GtkWryRestrictLoads(r, a)) r->rulesFailed = true;
  if (a->handlers.on_drag_drop) GtkWryConnectDrag(r);
  g_signal_connect(area, "destroy", G_CALLBACK(OnAreaGone), r);
  if (v->child) {
    AttachChild(r, a, ParentScale(v));
  } else {
    AttachTopLevel(r, a);
  }
  FirstPage(v, a);
  return true;
}

void Destroy(wry::WebView* v) {
  GtkWryView* r = GtkWryOf(v);
  if (!r) return;
  r->owner = nullptr;
  g_cancellable_cancel(r->cancel);
  GtkWryDisconnectPage(r);
  GtkWryLeaveOpenedWindows(r);
  GtkWryDragFree(r);
  GtkWryCancelDownloads(r);
  GtkWryDropSchemeTasks(r);
  g_object_set_data(G_OBJECT(r->page), "vorn-wry", nullptr);
  if (r->area) g_signal_handlers_disconnect_by_data(r->area, r);
  if (r->area && gtk_widget_has_focus(GTK_WIDGET(r->page))) gtk_widget_grab_focus(r->area);
  gtk_widget_destroy(r->clip ? r->clip : GTK_WIDGET(r->page));
  if (r->clip) g_object_unref(r->clip);
  g_object_unref(r->page);
  if (r->themeSheet) webkit_user_style_sheet_unref(r->themeSheet);
  g_object_unref(r->content);
  g_object_unref(r->context);
  g_object_unref(r->cancel);
  r->region.Free();
  v->native = nullptr;
  delete r;
}

// --- Operations ---

void LoadHtml(wry::WebView* v, base::Str html) {
  // Markup carries no origin the rules could hold it to: a restricted page loads none.
  if (GtkWryOf(v)->rulesPending || GtkWryOf(v)->rulesFailed) return;
  webkit_web_view_load_html(GtkWryOf(v)->page, GtkWebViewStd(html).c_str(), nullptr);
}

void History(wry::WebView* v, int op) {
  WebKitWebView* p = GtkWryOf(v)->page;
  if (op == 0) webkit_web_view_reload(p);
  if (op == 1) webkit_web_view_go_back(p);
  if (op == 2) webkit_web_view_go_forward(p);
}

bool CanGo(wry::WebView* v, bool forward) {
  WebKitWebView* p = GtkWryOf(v)->page;
  return forward ? webkit_web_view_can_go_forward(p) : webkit_web_view_can_go_back(p);
}

base::Str UrlTemp(wry::WebView* v) {
  const char* uri = webkit_web_view_get_uri(GtkWryOf(v)->page);
  return uri ? base::StrDupTemp(uri, (int)strlen(uri)) : base::Str();
}

bool Frame(wry::WebView* v, Bounds* out) {
  GtkWryView* r = GtkWryOf(v);
  if (r->clip) {
    *out = r->pageRect;
    return true;
  }
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(r->page), &a);
  *out = Bounds{(f32)a.x, (f32)a.y, (f32)a.width, (f32)a.height};
  return true;
}

bool SetClippedBounds(wry::WebView* v, Bounds bounds, Bounds clip) {
  GtkWryView* r = GtkWryOf(v);
  if (!r->clip || !r->overlay || !gtk_widget_get_parent(r->clip)) return false;
  r->clipRect = clip, r->pageRect = bounds;
  PlacePage(r);
  return true;
}

bool SetRegion(wry::WebView* v, const Bounds* rects, int count, bool apply) {
  GtkWryView* r = GtkWryOf(v);
  if (!r->clip) return false;
  r->region.Clear();
  r->regionSet = rects != nullptr;
  r->regionApply = apply;
  for (int i = 0; rects && i < count; i++) r->region.Append(rects[i]);
  GdkWindow* win = gtk_widget_get_window(r->clip);
  bool cut = r->regionSet && r->regionApply;
  if (!cut && win && gdk_window_has_native(win) && r->overlay && gtk_widget_get_parent(r->clip) == r->overlay) {
    RebuildClip(r);
  } else {
    ApplyShapes(r);
  }
  return true;
}

void SetVisible(wry::WebView* v, bool visible) {
  GtkWryView* r = GtkWryOf(v);
  gtk_widget_set_visible(r->clip ? r->clip : GTK_WIDGET(r->page), visible);
}

bool Focus(wry::WebView* v, bool parent) {
  GtkWryView* r = GtkWryOf(v);
  if (!r->area || !gtk_widget_get_toplevel(GTK_WIDGET(r->page)) ||
      !gtk_widget_is_toplevel(gtk_widget_get_toplevel(r->area)))
    return false;
  gtk_widget_grab_focus(parent ? r->area : GTK_WIDGET(r->page));
  return true;
}

bool Reparent(wry::WebView* v, void* parent) {
  GtkWryView* r = GtkWryOf(v);
  if (!r->overlay) return false;
  GtkWidget* overlay = gtk_widget_get_parent(GTK_WIDGET(parent));
  if (!GTK_IS_OVERLAY(overlay)) return false;
  GtkWidget* moving = r->clip ? r->clip : GTK_WIDGET(r->page);
  g_object_ref(moving);
  gtk_container_remove(GTK_CONTAINER(r->overlay), moving);
  if (r->clip) WatchOverlay(overlay);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), moving);
  g_object_unref(moving);
  g_signal_handlers_disconnect_by_func(r->area, (gpointer)OnAreaGone, r);
  r->overlay = overlay, r->area = GTK_WIDGET(parent);
  g_signal_connect(r->area, "destroy", G_CALLBACK(OnAreaGone), r);
  return true;
}

void Zoom(wry::WebView* v, double factor) { webkit_web_view_set_zoom_level(GtkWryOf(v)->page, factor); }

// WebKitGTK has no appearance of its own per page, and changing the GTK setting would turn the
// whole application's theme: a user style sheet gives the page root the color-scheme instead,
// replacing the previous one; following the system removes it.
bool SetTheme(wry::WebView* v, wry::Theme theme) {
  GtkWryView* r = GtkWryOf(v);
  if (!r || !r->page || !r->content) return false;
  if (r->themeSheet) {
    webkit_user_content_manager_remove_style_sheet(r->content, r->themeSheet);
    webkit_user_style_sheet_unref(r->themeSheet);
    r->themeSheet = nullptr;
  }
  if (theme != 0 && theme != 1) return true;
  const char* css = theme == 0 ? ":root { color-scheme: dark; }" : ":root { color-scheme: light; }";
  r->themeSheet = webkit_user_style_sheet_new(css, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER,
                                              nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(r->content, r->themeSheet);
  return true;
}

bool SetBackground(wry::WebView* v, wry::Rgba color) {
  GdkRGBA bg = RgbaOf(color);
  webkit_web_view_set_background_color(GtkWryOf(v)->page, &bg);
  return true;
}

bool Print(wry::WebView* v) {
  GtkWryView* r = GtkWryOf(v);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(r->page));
  if (!gtk_widget_is_toplevel(top)) return false;
  WebKitPrintOperation* op = webkit_print_operation_new(r->page);
  webkit_print_operation_run_dialog(op, GTK_WINDOW(top));
  g_object_unref(op);
  return true;
}

void Devtools(wry::WebView* v, bool open) {
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(GtkWryOf(v)->page);
  if (!inspector) return;
  if (open) {
    webkit_web_inspector_show(inspector);
  } else {
    webkit_web_inspector_close(inspector);
  }
}

bool DevtoolsOpen(wry::WebView* v) {
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(GtkWryOf(v)->page);
  return inspector && webkit_web_inspector_get_web_view(inspector) != nullptr;
}

base::Str VersionTemp() {
  return base::fmt("%d.%d.%d", (int)webkit_get_major_version(), (int)webkit_get_minor_version(),
                   (int)webkit_get_micro_version());
}

const wry::NativeOps kGtkOps = {
    "webkitgtk",
    false,
    &Create,
    &Destroy,
    &LoadUrl,
    &LoadHtml,
    &History,
    &CanGo,
    &UrlTemp,
    &GtkWryEval,
    &ParentScale,
    &Frame,
    &SetClippedBounds,
    &SetRegion,
    &SetVisible,
    &Focus,
    &Reparent,
    &Zoom,
    &SetTheme,
    &SetBackground,
    &GtkWrySnapshot,
    &Print,
    &GtkWryClearData,
    &Devtools,
    &DevtoolsOpen,
    &GtkWryCookies,
    &GtkWryCookieChange,
    &VersionTemp,
};

}  // namespace

GtkWryView* GtkWryOfPage(WebKitWebView* page) {
  GtkWryView* r = page ? static_cast<GtkWryView*>(g_object_get_data(G_OBJECT(page), "vorn-wry")) : nullptr;
  return r && r->owner ? r : nullptr;
}

const wry::NativeOps* GtkWebViewOps() { return &kGtkOps; }

}  // namespace vorn
