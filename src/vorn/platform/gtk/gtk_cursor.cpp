// The pointer's shape over a gtk window: the theme cursor of the kit's kind on the content
// view's GDK window (GDK keeps its own reference), or a blank cursor while the kit hides it.

#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/platform/gtk_cursor_names.h"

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
