// Drags from other applications onto the content view. GTK hands the dragged data over only on
// request and asynchronously, so the first drag-motion asks for it and the kit's enter goes out
// when it arrives; later motions are moves over the view. GTK reports a leave just before every
// drop, so a leave is held back until the main loop is idle and forgotten when a drop follows;
// the drop asks for the data again and sends enter (with the data) and drop together.

#include <cstring>

#include "vorn/platform/gtk/gtk_input_internal.h"

namespace vorn {

namespace {

enum DropTarget : guint { kTargetUriList = 0, kTargetText = 1 };

const GtkTargetEntry kTargets[] = {
    {const_cast<gchar*>("text/uri-list"), 0, kTargetUriList},
    {const_cast<gchar*>("text/plain;charset=utf-8"), 0, kTargetText},
    {const_cast<gchar*>("UTF8_STRING"), 0, kTargetText},
    {const_cast<gchar*>("text/plain"), 0, kTargetText},
    {const_cast<gchar*>("STRING"), 0, kTargetText},
};

void ResetDrag(GtkInput* in) {
  in->dragInside = in->dragEntered = in->dropping = false;
  in->drop = GtkDropState{};
}

void DropCancelLeave(GtkInput* in) {
  if (in->leaveSource) g_source_remove(in->leaveSource);
  in->leaveSource = 0;
}

void Status(GtkInput* in, GdkDragContext* ctx, guint time) {
  Window* w = GtkInputWindow(in);
  bool copy = w && WindowGtkDropCopies(w, in->drop);
  gdk_drag_status(ctx, copy ? GDK_ACTION_COPY : GdkDragAction(0), time);
}

// Asks for the dragged data; false when the drag offers nothing the view reads.
bool RequestData(GtkWidget* area, GdkDragContext* ctx, guint time) {
  GdkAtom target = gtk_drag_dest_find_target(area, ctx, nullptr);
  if (target == GDK_NONE) return false;
  gtk_drag_get_data(area, ctx, target, time);
  return true;
}

gboolean OnDropMotion(GtkWidget* area, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  if (!w) return FALSE;
  DropCancelLeave(in);
  in->dragX = f32(x);
  in->dragY = f32(y);
  if (!in->dragInside) {
    in->dragInside = true;
    if (RequestData(area, ctx, time)) return TRUE;  // the status follows with the data
    WindowGtkDropEnter(w, &in->drop, in->dragX, in->dragY, GtkDropData{});
    in->dragEntered = true;
  } else if (in->dragEntered) {
    WindowGtkDropOver(w, in->dragX, in->dragY);
  }
  Status(in, ctx, time);
  return TRUE;
}

GtkDropData DataOf(GtkSelectionData* sel, guint info, gchar** text) {
  GtkDropData d;
  if (info == kTargetUriList) {
    const guchar* bytes = gtk_selection_data_get_data(sel);
    int len = gtk_selection_data_get_length(sel);
    if (bytes && len > 0) d.uriList = base::Str(reinterpret_cast<const char*>(bytes), len);
  } else {
    *text = reinterpret_cast<gchar*>(gtk_selection_data_get_text(sel));
    if (*text) d.text = base::Str(*text, int(std::strlen(*text)));
  }
  return d;
}

void OnDropDataReceived(GtkWidget*, GdkDragContext* ctx, gint x, gint y, GtkSelectionData* sel, guint info, guint time,
                        gpointer data) {
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  gchar* text = nullptr;
  GtkDropData d = DataOf(sel, info, &text);
  if (w) WindowGtkDropEnter(w, &in->drop, f32(x), f32(y), d);
  g_free(text);
  if (!in->dropping) {
    in->dragEntered = true;
    Status(in, ctx, time);
    return;
  }
  w = GtkInputWindow(in);  // the enter may have closed the window
  if (w) WindowGtkDropDrop(w, f32(x), f32(y));
  gtk_drag_finish(ctx, w != nullptr, FALSE, time);
  ResetDrag(in);
}

gboolean LeaveLater(gpointer data) {
  GtkInput* in = GtkInputOf(data);
  in->leaveSource = 0;
  Window* w = GtkInputWindow(in);
  if (w && in->dragEntered) WindowGtkDropLeave(w, in->dragX, in->dragY);
  ResetDrag(in);
  return G_SOURCE_REMOVE;
}

void OnDropLeave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  if (!in->dragInside || in->dropping || in->leaveSource) return;
  in->leaveSource = g_idle_add(LeaveLater, in);
}

gboolean OnDropped(GtkWidget* area, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  DropCancelLeave(in);
  Window* w = GtkInputWindow(in);
  in->dragX = f32(x);
  in->dragY = f32(y);
  if (w) {
    in->dropping = true;
    if (RequestData(area, ctx, time)) return TRUE;
    if (in->dragEntered) WindowGtkDropLeave(w, in->dragX, in->dragY);
  }
  gtk_drag_finish(ctx, FALSE, FALSE, time);
  ResetDrag(in);
  return TRUE;
}

}  // namespace

void GtkInputConnectDrop(GtkInput* in) {
  GtkWidget* area = in->gw->area;
  gtk_drag_dest_set(area, GtkDestDefaults(0), kTargets, G_N_ELEMENTS(kTargets), GDK_ACTION_COPY);
  g_signal_connect(area, "drag-motion", G_CALLBACK(OnDropMotion), in);
  g_signal_connect(area, "drag-leave", G_CALLBACK(OnDropLeave), in);
  g_signal_connect(area, "drag-drop", G_CALLBACK(OnDropped), in);
  g_signal_connect(area, "drag-data-received", G_CALLBACK(OnDropDataReceived), in);
}

void GtkInputDropFree(GtkInput* in) { DropCancelLeave(in); }

}  // namespace vorn
