#pragma once
// What the GTK peer benchmarks share: GTK on a private Xvfb (GTK needs a display even for an
// offscreen window, and another display's load or window manager would colour the figures), and
// a tree view in a scrolled offscreen window whose frame is laid out again and drawn whole into a
// cleared image surface, as the kit's frame builds, lays out and paints its window.

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/xvfb_server.h"

namespace gtk_bench {

// Starts the server with room for a window of width x height, and GTK on it; false (with the
// reason on standard error) when either fails.
inline bool StartGtkOnPrivateDisplay(XvfbServer* server, int width, int height, int* argc, char*** argv) {
  if (!XvfbServer::Available() || !server->Start(width + 200, height + 200)) {
    fprintf(stderr, "Xvfb did not start\n");
    return false;
  }
  setenv("DISPLAY", server->Display().c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(argc, argv)) {
    fprintf(stderr, "GTK could not open the display %s\n", server->Display().c_str());
    return false;
  }
  return true;
}

// A tree view of one text column (column 0 of the model), without headers, in fixed-height mode
// (GTK's fast path for long lists); ellipsized text when asked.
inline GtkWidget* OneColumnTreeView(GtkTreeModel* model, const char* title, bool ellipsize) {
  GtkWidget* tree = gtk_tree_view_new_with_model(model);
  GtkCellRenderer* cell = gtk_cell_renderer_text_new();
  if (ellipsize) g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  GtkTreeViewColumn* c = gtk_tree_view_column_new_with_attributes(title, cell, "text", 0, nullptr);
  gtk_tree_view_column_set_sizing(c, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_expand(c, TRUE);
  gtk_tree_view_append_column(GTK_TREE_VIEW(tree), c);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree), FALSE);
  gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(tree), TRUE);
  return tree;
}

// The text of the cell at row, col into out (size bytes, at least 48).
using CellTextFn = void (*)(char* out, int size, int row, int col);

// A list store of rows rows of cols text columns, each cell's text from text.
inline GtkListStore* TextListStore(int rows, int cols, CellTextFn text) {
  std::vector<GType> types(static_cast<size_t>(cols), G_TYPE_STRING);
  GtkListStore* store = gtk_list_store_newv(cols, types.data());
  GtkTreeIter it;
  std::vector<char> texts(static_cast<size_t>(cols) * 48);
  std::vector<GValue> values(static_cast<size_t>(cols), GValue{});
  std::vector<int> columns(static_cast<size_t>(cols));
  for (int c = 0; c < cols; c++) {
    columns[size_t(c)] = c;
    g_value_init(&values[size_t(c)], G_TYPE_STRING);
  }
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < cols; c++) {
      char* cell = &texts[size_t(c) * 48];
      text(cell, 48, r, c);
      g_value_set_static_string(&values[size_t(c)], cell);
    }
    gtk_list_store_insert_with_valuesv(store, &it, -1, columns.data(), values.data(), cols);
  }
  for (GValue& v : values) g_value_unset(&v);
  return store;
}

// A tree view of cols text columns in fixed-height mode: column c of the model under titles[c],
// widths[c] pixels wide, its text ellipsized, and set to the right in the column right_aligned.
inline GtkWidget* FixedColumnsTreeView(GtkTreeModel* model, int cols, const char* const* titles, const int* widths,
                                       int right_aligned = -1) {
  GtkWidget* tree = gtk_tree_view_new_with_model(model);
  for (int c = 0; c < cols; c++) {
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    if (c == right_aligned) g_object_set(cell, "xalign", 1.0, nullptr);
    GtkTreeViewColumn* col = gtk_tree_view_column_new_with_attributes(titles[c], cell, "text", c, nullptr);
    gtk_tree_view_column_set_sizing(col, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(col, widths[c]);
    gtk_tree_view_append_column(GTK_TREE_VIEW(tree), col);
  }
  gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(tree), TRUE);
  return tree;
}

// The tree view in a scrolled window filling an offscreen window of width x height.
struct OffscreenTreeView {
  GtkWidget* window = nullptr;
  GtkWidget* scrolled = nullptr;
  GtkWidget* tree = nullptr;
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0;

  OffscreenTreeView(GtkWidget* view, int w, int h) : tree(view), width(w), height(h) {
    window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), w, h);
    scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), tree);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_widget_show_all(window);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  }
  ~OffscreenTreeView() {
    cairo_surface_destroy(surface);
    gtk_widget_destroy(window);
  }
  OffscreenTreeView(const OffscreenTreeView&) = delete;
  OffscreenTreeView& operator=(const OffscreenTreeView&) = delete;

  // Settles the window, draws five warm frames and answers the first row's height in pixels (the
  // fallback while the view has no row), so that offsets can be given in GTK's own rows.
  double WarmRowHeight(double fallback) {
    while (gtk_events_pending()) gtk_main_iteration();
    for (int i = 0; i < 5; i++) Frame();
    GdkRectangle cell{};
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(tree), first, nullptr, &cell);
    gtk_tree_path_free(first);
    return cell.height > 0 ? cell.height : fallback;
  }

  // The view laid out again and drawn whole into the cleared surface.
  void Frame() {
    GtkAllocation all{0, 0, width, height};
    gtk_widget_queue_resize(tree);
    gtk_widget_size_allocate(scrolled, &all);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    gtk_widget_draw(scrolled, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
};

}  // namespace gtk_bench
