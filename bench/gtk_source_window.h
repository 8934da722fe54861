#pragma once
// The peer window of the editor benchmarks: a GtkSourceView 4 view in a scrolled window of its
// own, monospace, with or without word wrap, and a wait for its next drawn frame.

#include <gtksourceview/gtksource.h>

struct SourceWindow {
  GtkWidget* window = nullptr;
  GtkSourceView* view = nullptr;
  GtkTextBuffer* buffer = nullptr;
  int draws = 0;
};

inline gboolean SourceWindowOnDraw(GtkWidget*, cairo_t*, gpointer data) {
  static_cast<SourceWindow*>(data)->draws++;
  return FALSE;
}

// Makes the window (not shown yet) with its view and buffer.
inline void SourceWindowOpen(SourceWindow* sw, int width, int height, bool softWrap) {
  sw->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(sw->window), width, height);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  sw->view = GTK_SOURCE_VIEW(gtk_source_view_new());
  sw->buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(sw->view));
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(sw->view), TRUE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(sw->view), softWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  gtk_container_add(GTK_CONTAINER(scroller), GTK_WIDGET(sw->view));
  gtk_container_add(GTK_CONTAINER(sw->window), scroller);
  g_signal_connect_after(sw->view, "draw", G_CALLBACK(SourceWindowOnDraw), sw);
}

// Runs GTK's loop until the view drew once more and nothing is pending.
inline void SourceWindowUntilDrawn(SourceWindow* sw) {
  int before = sw->draws;
  gtk_widget_queue_draw(GTK_WIDGET(sw->view));
  while (sw->draws == before || gtk_events_pending()) gtk_main_iteration_do(sw->draws == before);
  gdk_display_sync(gdk_display_get_default());
}
