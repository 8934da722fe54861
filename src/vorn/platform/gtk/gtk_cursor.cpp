// The pointer's shape over a gtk window: the theme cursor of the kit's kind on the content
// view's GDK window (GDK keeps its own reference), or a blank cursor while the kit hides it.

#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/platform/gtk_cursor_names.h"
#include "vorn/runtime/cursor.h"

namespace vorn {

void GtkWindowSetCursor(Window* w, int kind, bool hidden) {
  GtkWin* gw = GtkWinOf(w);
  GdkWindow* target = gw && gw->area ? gtk_widget_get_window(gw->area) : nullptr;
  if (!target) return;
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(target), GtkCursorName(kind, hidden));
  if (!cursor && !hidden) cursor = gdk_cursor_new_from_name(gdk_window_get_display(target), "default");
  gdk_window_set_cursor(target, cursor);  // null restores the parent window's cursor
  if (cursor) g_object_unref(cursor);
}

}  // namespace vorn

namespace vorn {

namespace {

// Cairo keeps pixels as premultiplied native-endian ARGB words; the image is straight RGBA.
void CopyPremultiplied(const CursorImage* image, cairo_surface_t* surface) {
  unsigned char* dst = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image->height; y++) {
    auto* row = reinterpret_cast<u32*>(dst + size_t(y) * size_t(stride));
    const u8* src = image->rgba + size_t(y) * size_t(image->width) * 4;
    for (int x = 0; x < image->width; x++, src += 4) {
      u32 a = src[3];
      u32 r = src[0] * a / 255, g = src[1] * a / 255, b = src[2] * a / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

// The cursor image at the window's scale: the surface carries the scale, so GDK sizes the
// cursor in points and the hot spot is given in points too.
void* GtkCursorImageMake(const CursorImage* image, float scale) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !image || !image->rgba) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->width, image->height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  CopyPremultiplied(image, surface);
  cairo_surface_set_device_scale(surface, scale, scale);
  GdkCursor* cursor = gdk_cursor_new_from_surface(display, surface, image->hotX / scale, image->hotY / scale);
  cairo_surface_destroy(surface);
  return cursor;
}

void GtkCursorImageRelease(void* native) {
  if (native) g_object_unref(static_cast<GdkCursor*>(native));
}

void GtkWindowShowNativeCursor(Window* w, void* native) {
  GtkWin* gw = GtkWinOf(w);
  GdkWindow* target = gw && gw->area ? gtk_widget_get_window(gw->area) : nullptr;
  if (target) gdk_window_set_cursor(target, static_cast<GdkCursor*>(native));
}

}  // namespace vorn
