// Cursor kinds to the CSS cursor names that GTK's cursor themes carry. Kinds 10 and 13 are the
// second names of the two resize cursors; 14 (a diagonal resize) and 15 show the arrow.

#include "vorn/platform/gtk_cursor_names.h"

namespace vorn {

const char* GtkCursorName(int kind, bool hidden) {
  if (hidden) return "none";
  switch (kind) {
    case 1:
      return "text";
    case 2:
      return "pointer";
    case 3:
    case 10:
      return "ew-resize";
    case 4:
    case 13:
      return "ns-resize";
    case 5:
      return "crosshair";
    case 6:
      return "grabbing";
    case 7:
      return "grab";
    case 8:
      return "w-resize";
    case 9:
      return "e-resize";
    case 11:
      return "n-resize";
    case 12:
      return "s-resize";
    case 16:
      return "vertical-text";
    case 17:
      return "not-allowed";
    case 18:
      return "alias";
    case 19:
      return "copy";
    case 20:
      return "context-menu";
    default:
      return "default";
  }
}

}  // namespace vorn
