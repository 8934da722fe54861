// Drag-out on GTK: a drag of text, file URIs and an image started from the content view during
// a left press or drag. The image is offered as a file: written as a PNG, before the drag
// begins, into a private (0700) folder of its own, and listed first among the URIs. The drag's
// end turns GTK's chosen action into the kit's result and finishes the request. The folders
// go when the application is released (a target may still copy the file after the drop).

#include <glib/gstdio.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/base/safe_name.h"
#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/drop_paths.h"

namespace vorn {

namespace {

enum DragTarget : guint { kDragText, kDragUris };

struct DragSource {
  DragOutRequest* request = nullptr;
  GtkWidget* area = nullptr;
  std::string uris;  // text/uri-list: the image file first, then the paths
  gulong handlers[3] = {0, 0, 0};
  bool failed = false;
};

std::vector<std::string> gImageFolders;

// The current event, when it is a left press or a drag with the left button held.
GdkEvent* LeftPressOrDrag() {
  GdkEvent* ev = gtk_get_current_event();
  if (!ev) return nullptr;
  GdkModifierType state = (GdkModifierType)0;
  guint button = 0;
  bool left = gdk_event_get_event_type(ev) == GDK_BUTTON_PRESS ? gdk_event_get_button(ev, &button) && button == 1
              : gdk_event_get_event_type(ev) == GDK_MOTION_NOTIFY
                  ? gdk_event_get_state(ev, &state) && (state & GDK_BUTTON1_MASK)
                  : false;
  if (left) return ev;
  gdk_event_free(ev);
  return nullptr;
}

// Writes the image into a new private folder; its path, or "" when it could not be written.
std::string WriteImageFile(const DragOutData& d) {
  gchar* folder = g_dir_make_tmp("vorn-drag-XXXXXX", nullptr);  // mode 0700
  if (!folder) return "";
  gImageFolders.push_back(folder);
  base::Str name = base::LocalSafeNameTemp(DragOutImageName(d));
  std::string path = std::string(folder) + "/" + std::string(name.s, (size_t)name.len);
  g_free(folder);
  if (!g_file_set_contents(path.c_str(), (const gchar*)d.image, d.imageLen, nullptr)) return "";
  g_chmod(path.c_str(), 0600);
  return path;
}

GdkPixbuf* Decode(const DragOutData& d) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool ok = gdk_pixbuf_loader_write(loader, d.image, (gsize)d.imageLen, nullptr);
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  GdkPixbuf* pb = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pb) g_object_ref(pb);
  g_object_unref(loader);
  return pb;
}

// The preview under the pointer: the image scaled to the preview size, framed, over white.
void SetPreview(GdkDragContext* ctx, GtkWidget* area, const DragOutData& d) {
  GdkPixbuf* pb = d.image && d.imageLen > 0 ? Decode(d) : nullptr;
  if (!pb) return;
  DragOutPreview p = DragOutPreviewSize(d, gdk_pixbuf_get_width(pb), gdk_pixbuf_get_height(pb),
                                        (float)gtk_widget_get_scale_factor(area));
  if (p.width > 0) {
    GdkPixbuf* rgba = gdk_pixbuf_add_alpha(pb, FALSE, 0, 0, 0);
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(rgba, p.width, p.height, GDK_INTERP_BILINEAR);
    g_object_unref(rgba);
    if (scaled) {
      guchar* px = gdk_pixbuf_get_pixels(scaled);
      int stride = gdk_pixbuf_get_rowstride(scaled);
      // The frame composites premultiplied colour; GdkPixbuf's is straight.
      for (int y = 0; y < p.height; y++) {
        for (int x = 0; x < p.width; x++) {
          guchar* c = px + y * stride + x * 4;
          for (int k = 0; k < 3; k++) c[k] = (guchar)((c[k] * c[3] + 127) / 255);
        }
      }
      DragOutPreviewFrame(px, p.width, p.height, stride);
      gtk_drag_set_icon_pixbuf(ctx, scaled, p.hotX, p.hotY);
      g_object_unref(scaled);
    }
  }
  g_object_unref(pb);
}

void ServeDrag(GtkWidget*, GdkDragContext*, GtkSelectionData* sd, guint info, guint, gpointer data) {
  DragSource* s = static_cast<DragSource*>(data);
  const DragOutData& d = s->request->data;
  if (info == kDragText) gtk_selection_data_set_text(sd, d.text.s, d.text.len);
  if (info == kDragUris) {
    gtk_selection_data_set(sd, gtk_selection_data_get_target(sd), 8, (const guchar*)s->uris.data(),
                           (gint)s->uris.size());
  }
}

gboolean DragFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer data) {
  static_cast<DragSource*>(data)->failed = true;
  return FALSE;  // GTK animates the icon back
}

u8 ResultOf(GdkDragAction action, const DragOutData& d) {
  return DragOutResultOf(action & GDK_ACTION_MOVE, action & GDK_ACTION_COPY, action & GDK_ACTION_LINK, d.allowMove);
}

void DragEnded(GtkWidget*, GdkDragContext* ctx, gpointer data) {
  DragSource* s = static_cast<DragSource*>(data);
  DragOutRequest* r = s->request;
  u8 result = s->failed ? (u8)kDragOutCancelled : ResultOf(gdk_drag_context_get_selected_action(ctx), r->data);
  for (gulong h : s->handlers) g_signal_handler_disconnect(s->area, h);
  g_object_unref(s->area);
  r->source = nullptr;
  delete s;
  DragOutFinish(r, result);
}

GtkTargetList* TargetsOf(const DragOutRequest* r, DragSource* s) {
  DragOutFormat formats[3];
  int n = DragOutFormats(r->data, formats);
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  for (int i = 0; i < n; i++) {
    if (formats[i] == kDragOutText) gtk_target_list_add_text_targets(list, kDragText);
    if (formats[i] == kDragOutImage) {
      std::string file = WriteImageFile(r->data);
      base::Str uri = file.empty() ? base::Str() : PathsToFileUriList(nullptr, base::Str(file.c_str()), "\r\n");
      if (uri.s) s->uris.insert(0, uri.s, (size_t)uri.len);
      base::StrFree(uri);
    }
    if (formats[i] == kDragOutFiles) {
      base::Str uris = PathsToFileUriList(nullptr, r->data.paths, "\r\n");
      if (uris.s) s->uris.append(uris.s, (size_t)uris.len);
      base::StrFree(uris);
    }
  }
  if (!s->uris.empty()) gtk_target_list_add(list, gdk_atom_intern_static_string("text/uri-list"), 0, kDragUris);
  return list;
}

}  // namespace

bool GtkStartDragOut(Window* w, DragOutRequest* r) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw || !gw->area || !r) return false;
  GdkEvent* ev = LeftPressOrDrag();
  if (!ev) return false;
  DragSource* s = new DragSource();
  s->request = r;
  s->area = gw->area;
  GtkTargetList* list = TargetsOf(r, s);
  bool any = (r->data.text.s && r->data.text.len > 0) || !s->uris.empty();
  int actions = GDK_ACTION_COPY | (r->data.allowMove ? GDK_ACTION_MOVE : 0) | (r->data.allowLink ? GDK_ACTION_LINK : 0);
  GdkDragContext* ctx = nullptr;
  if (any) {
    s->handlers[0] = g_signal_connect(gw->area, "drag-data-get", G_CALLBACK(ServeDrag), s);
    s->handlers[1] = g_signal_connect(gw->area, "drag-failed", G_CALLBACK(DragFailed), s);
    s->handlers[2] = g_signal_connect(gw->area, "drag-end", G_CALLBACK(DragEnded), s);
    g_object_ref(gw->area);  // the view outlives a window closed mid-drag until the drag ends
    ctx = gtk_drag_begin_with_coordinates(gw->area, list, (GdkDragAction)actions, 1, ev, -1, -1);
  }
  gtk_target_list_unref(list);
  gdk_event_free(ev);
  if (!ctx) {
    if (any) {
      for (gulong h : s->handlers) g_signal_handler_disconnect(gw->area, h);
      g_object_unref(gw->area);
    }
    delete s;
    return false;
  }
  SetPreview(ctx, gw->area, r->data);
  r->source = s;
  return true;
}

void GtkDragOutRelease() {
  for (const std::string& folder : gImageFolders) {
    if (GDir* dir = g_dir_open(folder.c_str(), 0, nullptr)) {
      while (const gchar* name = g_dir_read_name(dir)) g_unlink((folder + "/" + name).c_str());
      g_dir_close(dir);
    }
    g_rmdir(folder.c_str());
  }
  gImageFolders.clear();
}

}  // namespace vorn
