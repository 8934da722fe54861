// The peer of the file list frame benchmark (bench_file_list_frame): GTK 3 showing the same
// 500,000 rows (folders first, then by name ignoring case) in a GtkTreeView of icon, name, size,
// type and date columns, in a scrolled window of 800 x 600, scrolled to the top, the middle and
// the end, with and without the same filter word (a GtkTreeModelFilter). Each frame lays the
// view out again and draws it into an image surface, as the kit's frame builds, lays out and
// paints its pane; size and date texts are formatted as the rows are drawn (cell data
// functions), as the kit formats them while building its rows. The view is in fixed-height mode
// with fixed column widths, GTK's fast path for long lists.
// The benchmark starts its own Xvfb on a free display (GTK needs one even for an offscreen
// window) and prints milliseconds per frame for each place.
//   build/rel/bench_gtk_file_list_frame

#include <gtk/gtk.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "../tests/xvfb_server.h"
#include "file_list_names.h"

namespace {

using file_list_bench::Entry;
using file_list_bench::kHeight;
using file_list_bench::kWidth;

constexpr int kFrames = 100;
enum { kColIcon, kColName, kColSize, kColType, kColTime, kColFolder, kColCount };

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The type column's text: "Folder", else the extension in capitals with " File", else "File".
std::string TypeOf(const Entry& e) {
  if (e.folder) return "Folder";
  size_t dot = e.name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "File";
  std::string ext = e.name.substr(dot + 1);
  for (char& c : ext) c = char(toupper((unsigned char)c));
  return ext + " File";
}

void SizeText(GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* it, gpointer) {
  gint64 size = 0;
  gboolean folder = FALSE;
  gtk_tree_model_get(model, it, kColSize, &size, kColFolder, &folder, -1);
  char buf[32] = "";
  if (!folder) {
    if (size < 1024) snprintf(buf, sizeof buf, "%lld B", (long long)size);
    else if (size < 1024 * 1024) snprintf(buf, sizeof buf, "%.1f kB", double(size) / 1024);
    else snprintf(buf, sizeof buf, "%.1f MB", double(size) / (1024 * 1024));
  }
  g_object_set(cell, "text", buf, nullptr);
}

void DateText(GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* it, gpointer) {
  gint64 t = 0;
  gtk_tree_model_get(model, it, kColTime, &t, -1);
  time_t tt = time_t(t);
  struct tm tm;
  localtime_r(&tt, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%d/%m/%Y", &tm);
  g_object_set(cell, "text", buf, nullptr);
}

GtkListStore* BuildStore(const std::vector<Entry>& entries) {
  GtkListStore* store = gtk_list_store_new(kColCount, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT64, G_TYPE_STRING,
                                           G_TYPE_INT64, G_TYPE_BOOLEAN);
  GtkTreeIter it;
  for (const Entry& e : entries) {
    std::string type = TypeOf(e);
    gtk_list_store_insert_with_values(store, &it, -1, kColIcon, e.folder ? "folder" : "text-x-generic", kColName,
                                      e.name.c_str(), kColSize, (gint64)e.size, kColType, type.c_str(), kColTime,
                                      (gint64)e.mtime, kColFolder, (gboolean)e.folder, -1);
  }
  return store;
}

gboolean NameHasWord(GtkTreeModel* model, GtkTreeIter* it, gpointer) {
  gchar* name = nullptr;
  gtk_tree_model_get(model, it, kColName, &name, -1);
  gboolean hit = name && strcasestr(name, file_list_bench::kFilterWord) != nullptr;
  g_free(name);
  return hit;
}

GtkTreeViewColumn* TextColumn(const char* title, int col, int width, bool right, GtkTreeCellDataFunc func) {
  GtkCellRenderer* cell = gtk_cell_renderer_text_new();
  if (right) g_object_set(cell, "xalign", 1.0, nullptr);
  g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  GtkTreeViewColumn* c = gtk_tree_view_column_new();
  gtk_tree_view_column_set_title(c, title);
  gtk_tree_view_column_pack_start(c, cell, TRUE);
  if (func) gtk_tree_view_column_set_cell_data_func(c, cell, func, nullptr, nullptr);
  else gtk_tree_view_column_add_attribute(c, cell, "text", col);
  gtk_tree_view_column_set_sizing(c, GTK_TREE_VIEW_COLUMN_FIXED);
  if (width > 0) gtk_tree_view_column_set_fixed_width(c, width);
  else gtk_tree_view_column_set_expand(c, TRUE);
  return c;
}

GtkWidget* BuildTree(GtkTreeModel* model) {
  GtkWidget* tree = gtk_tree_view_new_with_model(model);
  GtkTreeView* tv = GTK_TREE_VIEW(tree);
  GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
  GtkTreeViewColumn* name = gtk_tree_view_column_new();
  gtk_tree_view_column_set_title(name, "Name");
  gtk_tree_view_column_pack_start(name, icon, FALSE);
  gtk_tree_view_column_add_attribute(name, icon, "icon-name", kColIcon);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  g_object_set(text, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  gtk_tree_view_column_pack_start(name, text, TRUE);
  gtk_tree_view_column_add_attribute(name, text, "text", kColName);
  gtk_tree_view_column_set_sizing(name, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_expand(name, TRUE);
  gtk_tree_view_append_column(tv, name);
  gtk_tree_view_append_column(tv, TextColumn("Size", kColSize, 100, true, &SizeText));
  gtk_tree_view_append_column(tv, TextColumn("Type", kColType, 96, false, nullptr));
  gtk_tree_view_append_column(tv, TextColumn("Date", kColTime, 72, true, &DateText));
  gtk_tree_view_set_fixed_height_mode(tv, TRUE);
  return tree;
}

// Each frame starts from a transparent surface, so a frame that painted nothing shows.
void Clear(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// Pixels the frame painted (not left transparent).
int Painted(cairo_surface_t* surface) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface), n = 0;
  for (int y = 0; y < kHeight; y++) {
    for (int x = 0; x < kWidth; x++) n += data[y * stride + x * 4 + 3] != 0;
  }
  return n;
}

struct Place {
  const char* label;
  double fraction;  // of the largest scroll offset
};
constexpr Place kPlaces[] = {{"top", 0}, {"middle", 0.5}, {"end", 1}};

// Frames of the view scrolled to each place; prints one line per place.
void RunPlaces(GtkTreeModel* model, const char* filterLabel, int rows) {
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  GtkWidget* tree = BuildTree(model);
  gtk_container_add(GTK_CONTAINER(scrolled), tree);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  GtkAllocation all{0, 0, kWidth, kHeight};
  GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree));
  auto frame = [&] {
    gtk_widget_queue_resize(tree);
    gtk_widget_size_allocate(scrolled, &all);
    Clear(surface);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(scrolled, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  };
  for (const Place& p : kPlaces) {
    frame();  // the adjustment's range is known once the view was laid out
    double top = (gtk_adjustment_get_upper(adj) - gtk_adjustment_get_page_size(adj)) * p.fraction;
    gtk_adjustment_set_value(adj, top);
    while (gtk_events_pending()) gtk_main_iteration();
    for (int i = 0; i < 5; i++) frame();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; i++) frame();
    double ms = Ms(std::chrono::steady_clock::now() - start) / kFrames;
    if (gtk_adjustment_get_value(adj) < top - 1) fprintf(stderr, "GTK did not scroll to the %s\n", p.label);
    if (Painted(surface) < kWidth * kHeight / 100) fprintf(stderr, "GTK painted next to nothing at the %s\n", p.label);
    printf("GTK 3 GtkTreeView  %-9s %-6s %7d rows  %8.3f ms per frame\n", filterLabel, p.label, rows, ms);
    std::string png = std::string("bench_file_list_gtk_") + (rows == file_list_bench::kRows ? "all" : "filter") + "_" +
                      p.label + ".png";
    cairo_surface_write_to_png(surface, png.c_str());
  }
  cairo_surface_destroy(surface);
  gtk_widget_destroy(window);
}

}  // namespace

int main(int argc, char** argv) {
  // Always a private server: another display's load or window manager would colour the figures.
  XvfbServer server;
  if (!XvfbServer::Available() || !server.Start(kWidth + 200, kHeight + 200)) {
    fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "GTK could not open the display %s\n", server.Display().c_str());
    return 1;
  }
  std::vector<Entry> entries = file_list_bench::Entries();
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  auto start = std::chrono::steady_clock::now();
  GtkListStore* store = BuildStore(entries);
  printf("GTK 3 list store of %d rows filled in %.0f ms; %d x %d, %d frames per place\n", file_list_bench::kRows,
         Ms(std::chrono::steady_clock::now() - start), kWidth, kHeight, kFrames);
  RunPlaces(GTK_TREE_MODEL(store), "no filter", file_list_bench::kRows);
  GtkTreeModel* filtered = gtk_tree_model_filter_new(GTK_TREE_MODEL(store), nullptr);
  gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filtered), &NameHasWord, nullptr, nullptr);
  gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filtered));
  RunPlaces(filtered, "filter", gtk_tree_model_iter_n_children(filtered, nullptr));
  g_object_unref(filtered);
  g_object_unref(store);
  return 0;
}
