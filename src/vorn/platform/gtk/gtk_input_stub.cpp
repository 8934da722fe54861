// Input of the content view before the gtk input files exist: the drawing area only asks for
// focus so that the window can be made key; pointer and key signals are connected by
// GtkInputConnect in gtk_input.cpp, which replaces this file.

#include "vorn/platform/gtk/gtk_internal.h"

namespace vorn {

void GtkInputConnect(GtkWin* gw) {
  if (gw && gw->area) gtk_widget_set_can_focus(gw->area, TRUE);
}

}  // namespace vorn
