// The peer of the markdown view benchmarks: the document as cmark-gfm writes it in HTML (with the
// table, strikethrough, autolink and tasklist extensions), loaded into a WebKitGTK view of the
// same size; the figure is the median time from a load to its first painted snapshot.
#pragma once

#include <cairo.h>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "bench_timing.h"

namespace webkit_markdown_peer {

inline double NowMs() { return double(g_get_monotonic_time()) / 1000.0; }

inline std::string HtmlOf(const std::string& markdown) {
  cmark_gfm_core_extensions_ensure_registered();
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"})
    if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
      cmark_parser_attach_syntax_extension(parser, ext);
  cmark_parser_feed(parser, markdown.data(), markdown.size());
  cmark_node* doc = cmark_parser_finish(parser);
  char* html = cmark_render_html(doc, CMARK_OPT_UNSAFE, cmark_parser_get_syntax_extensions(parser));
  std::string out = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
  out += html;
  out += "</body></html>";
  free(html);
  cmark_node_free(doc);
  cmark_parser_free(parser);
  return out;
}

struct Load {
  GMainLoop* loop = nullptr;
  double start = 0, painted = 0;
};

inline void SnapshotReady(GObject* source, GAsyncResult* result, gpointer data) {
  auto* load = static_cast<Load*>(data);
  cairo_surface_t* image = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  load->painted = NowMs();
  if (image) cairo_surface_destroy(image);
  g_main_loop_quit(load->loop);
}

inline void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               &SnapshotReady, data);
}

inline gboolean Timeout(gpointer data) {
  g_main_loop_quit(static_cast<Load*>(data)->loop);
  return G_SOURCE_REMOVE;
}

// The median of `loads` timed loads (after one that starts the web process); false when GTK does
// not start or a load does not paint within 30 s.
inline bool FirstPaint(const std::string& html, int width, int height, int loads, double* firstPaint) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  Load load;
  load.loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(view, "load-changed", G_CALLBACK(&LoadChanged), &load);
  std::vector<double> times;
  bool ok = true;
  for (int i = 0; i <= loads && ok; i++) {
    load.painted = 0;
    load.start = NowMs();
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html.c_str(), nullptr);
    guint timer = g_timeout_add(30000, &Timeout, &load);
    g_main_loop_run(load.loop);
    ok = load.painted != 0;
    if (!ok) fprintf(stderr, "benchmark FAILED: the web view did not paint within 30 s\n");
    else g_source_remove(timer);
    if (ok && i > 0) times.push_back(load.painted - load.start);
  }
  if (ok) *firstPaint = BenchMedian(times);
  gtk_widget_destroy(window);
  g_object_unref(context);
  g_main_loop_unref(load.loop);
  return ok;
}

}  // namespace webkit_markdown_peer
