// File drags over a page, reported to the host's drag handler: entered and dropped with the
// dragged file paths, moves without them, and a leave at (0, 0). GTK hands the dragged data over
// only on request and asynchronously, so the first motion of a drag and the drop each ask for
// the URI list and report once it arrives; those answers are the page's own and never reach
// WebKit. When the host does not take an event, WebKit handles it as if nobody had looked: the
// event is replayed into its own drag handling. GTK reports a leave just before every drop, so a
// leave waits for the main loop to be idle and is forgotten when a drop follows.

#include <cstring>
#include <string>
#include <vector>

#include "vorn/platform/gtk/gtk_web_view_internal.h"

namespace vorn {

struct GtkWryDrag {
  GdkDragContext* context = nullptr;  // the drag now over the page, one reference
  bool entered = false;               // the host was told of the enter
  bool dropping = false;              // the data asked for is the drop's
  int ownRequests = 0;                // data requests of ours not yet answered
  int x = 0, y = 0;
  guint time = 0;
  guint leaveSource = 0;  // the pending report of a leave not followed by a drop
};

namespace {

enum DragKind : u8 { kDragEntered = 0, kDragMoved = 1, kDragDropped = 2, kDragLeft = 3 };

GdkAtom UriList() { return gdk_atom_intern_static_string("text/uri-list"); }

bool OffersUris(GdkDragContext* ctx) {
  for (GList* l = gdk_drag_context_list_targets(ctx); l; l = l->next)
    if (GDK_POINTER_TO_ATOM(l->data) == UriList()) return true;
  return false;
}

// The local file paths of a URI list; other URIs are skipped.
std::vector<std::string> PathsOf(GtkSelectionData* sel) {
  std::vector<std::string> paths;
  gchar** uris = sel ? gtk_selection_data_get_uris(sel) : nullptr;
  for (gchar** u = uris; u && *u; u++) {
    if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr)) {
      paths.push_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  return paths;
}

bool Emit(GtkWryView* r, u8 kind, const std::vector<std::string>& paths, int x, int y) {
  wry::WebViewHandlers* h = r->owner ? &r->owner->handlers : nullptr;
  if (!h || !h->on_drag_drop) return false;
  std::vector<base::Str> strs;
  for (const std::string& p : paths) strs.push_back(base::Str(p.data(), (int)p.size()));
  wry::DragDropEvent e;
  e.kind = kind;
  e.paths = strs.empty() ? nullptr : strs.data();
  e.path_count = (i32)strs.size();
  e.x = x, e.y = y;
  return h->on_drag_drop(h->user_data, &e);
}

void PageDragCancelLeave(GtkWryDrag* d) {
  if (d->leaveSource) g_source_remove(d->leaveSource);
  d->leaveSource = 0;
}

void Reset(GtkWryDrag* d) {
  PageDragCancelLeave(d);
  if (d->context) g_object_unref(d->context);
  *d = GtkWryDrag{};
}

void Begin(GtkWryDrag* d, GdkDragContext* ctx) {
  Reset(d);
  d->context = GDK_DRAG_CONTEXT(g_object_ref(ctx));
}

void AskForUris(GtkWryView* r, GdkDragContext* ctx) {
  r->drag->ownRequests++;
  gtk_drag_get_data(GTK_WIDGET(r->page), ctx, UriList(), r->drag->time);
}

// WebKit's own handling of an event the host did not take.
gboolean WebKitMotion(GtkWryView* r, GdkDragContext* ctx) {
  GtkWidgetClass* c = GTK_WIDGET_GET_CLASS(r->page);
  return c->drag_motion ? c->drag_motion(GTK_WIDGET(r->page), ctx, r->drag->x, r->drag->y, r->drag->time) : FALSE;
}

void Enter(GtkWryView* r, GdkDragContext* ctx, const std::vector<std::string>& paths) {
  GtkWryDrag* d = r->drag;
  d->entered = true;
  if (Emit(r, kDragEntered, paths, d->x, d->y)) {
    gdk_drag_status(ctx, GDK_ACTION_COPY, d->time);
  } else if (!WebKitMotion(r, ctx)) {
    gdk_drag_status(ctx, GdkDragAction(0), d->time);
  }
}

void Drop(GtkWryView* r, GdkDragContext* ctx, const std::vector<std::string>& paths) {
  GtkWryDrag* d = r->drag;
  int x = d->x, y = d->y;
  guint time = d->time;
  bool handled = Emit(r, kDragDropped, paths, x, y);
  Reset(d);
  if (handled) {
    gtk_drag_finish(ctx, TRUE, FALSE, time);
    return;
  }
  GtkWidgetClass* c = GTK_WIDGET_GET_CLASS(r->page);
  if (!c->drag_drop || !c->drag_drop(GTK_WIDGET(r->page), ctx, x, y, time)) gtk_drag_finish(ctx, FALSE, FALSE, time);
}

gboolean OnPageDragMotion(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  GtkWryDrag* d = r->drag;
  PageDragCancelLeave(d);
  bool fresh = d->context != ctx;
  if (fresh) Begin(d, ctx);
  d->x = x, d->y = y, d->time = time;
  if (fresh) {
    if (OffersUris(ctx)) {
      AskForUris(r, ctx);  // the enter is reported with the paths
      return TRUE;
    }
    Enter(r, ctx, {});
    return TRUE;
  }
  if (!d->entered) return TRUE;  // still waiting for the paths of the enter
  if (!Emit(r, kDragMoved, {}, x, y)) return FALSE;
  gdk_drag_status(ctx, GDK_ACTION_COPY, time);
  return TRUE;
}

void OnPageDragDataReceived(GtkWidget* page, GdkDragContext* ctx, gint, gint, GtkSelectionData* sel, guint, guint,
                            gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  GtkWryDrag* d = r->drag;
  if (d->ownRequests <= 0 || ctx != d->context) return;  // WebKit's own request
  d->ownRequests--;
  g_signal_stop_emission_by_name(page, "drag-data-received");
  std::vector<std::string> paths = PathsOf(sel);
  if (d->dropping) {
    Drop(r, ctx, paths);
  } else if (!d->entered) {
    Enter(r, ctx, paths);
  }
}

gboolean ReportLeave(gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  GtkWryDrag* d = r->drag;
  d->leaveSource = 0;
  bool entered = d->entered;
  Reset(d);
  if (entered) Emit(r, kDragLeft, {}, 0, 0);
  return G_SOURCE_REMOVE;
}

void OnPageDragLeave(GtkWidget*, GdkDragContext* ctx, guint, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  GtkWryDrag* d = r->drag;
  if (ctx != d->context || d->dropping || d->leaveSource) return;
  d->leaveSource = g_idle_add(ReportLeave, r);
}

gboolean OnPageDrop(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data) {
  GtkWryView* r = static_cast<GtkWryView*>(data);
  GtkWryDrag* d = r->drag;
  PageDragCancelLeave(d);
  if (d->context != ctx) Begin(d, ctx);
  d->x = x, d->y = y, d->time = time;
  d->dropping = true;
  if (OffersUris(ctx)) {
    AskForUris(r, ctx);  // the drop is reported with the paths
  } else {
    Drop(r, ctx, {});
  }
  return TRUE;
}

}  // namespace

void GtkWryConnectDrag(GtkWryView* r) {
  if (r->drag) return;
  r->drag = new GtkWryDrag();
  g_signal_connect(r->page, "drag-motion", G_CALLBACK(OnPageDragMotion), r);
  g_signal_connect(r->page, "drag-leave", G_CALLBACK(OnPageDragLeave), r);
  g_signal_connect(r->page, "drag-drop", G_CALLBACK(OnPageDrop), r);
  g_signal_connect(r->page, "drag-data-received", G_CALLBACK(OnPageDragDataReceived), r);
}

void GtkWryDragFree(GtkWryView* r) {
  if (!r->drag) return;
  Reset(r->drag);
  delete r->drag;
  r->drag = nullptr;
}

}  // namespace vorn
