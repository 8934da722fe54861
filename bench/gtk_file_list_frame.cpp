// The peer of the file list frame benchmark (bench_file_list_frame): GTK 3 showing the same
// folder of 100,000 entries (read from the same tmpfs folder, folders first, then by name
// ignoring case) in a GtkTreeView of icon, name, size, type and date columns, in a scrolled
// window of 1280 x 800, with and without the same filter word (a GtkTreeModelFilter). Prints the
// time from reading the folder to the first frame with rows, then the median and 99th percentile
// frame while the view scrolls by the kit's steps: three rows a frame down to the end, then back
// to the top in the thumb drag's number of steps. Each frame lays the view out again and draws
// it whole into a cleared image surface, as the kit's frame builds, lays out and paints its
// window; size and date texts are formatted as the rows are drawn (cell data functions), as the
// kit formats them while building its rows. The view is in fixed-height mode with fixed column
// widths, GTK's fast path for long lists. Times are wall and drawing-thread processor times, as
// the kit's benchmark prints them. The benchmark starts its own Xvfb on a free display (GTK
// needs one even for an offscreen window).
//   build/rel/bench_gtk_file_list_frame

#include <dirent.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "file_list_names.h"
#include "gtk_peer.h"

namespace {

using file_list_bench::Entry;
using file_list_bench::kHeight;
using file_list_bench::kWidth;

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

// Pixels the frame painted (not left transparent): each frame starts from a cleared surface, so a
// frame that painted nothing shows.
int Painted(cairo_surface_t* surface) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface), n = 0;
  for (int y = 0; y < kHeight; y++) {
    for (int x = 0; x < kWidth; x++) n += data[y * stride + x * 4 + 3] != 0;
  }
  return n;
}

// Frames of the tree view in a scrolled window filling the window: the wheel's steps down to the
// end, then the thumb's steps back to the top; prints the median and 99th percentile.
struct Frames : gtk_bench::OffscreenTreeView {
  explicit Frames(GtkTreeModel* model) : OffscreenTreeView(BuildTree(model), kWidth, kHeight) {}

  void Pass(const char* label, int rows) {
    while (gtk_events_pending()) gtk_main_iteration();
    for (int i = 0; i < 5; i++) Frame();  // warm; the adjustment's range is known once laid out
    GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree));
    GdkRectangle cell{};
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(tree), first, nullptr, &cell);
    gtk_tree_path_free(first);
    double step = file_list_bench::kWheelRows * (cell.height > 0 ? cell.height : 24);
    double end = gtk_adjustment_get_upper(adj) - gtk_adjustment_get_page_size(adj);
    file_list_bench::FrameTimes times;
    int wheelFrames = 0;
    while (gtk_adjustment_get_value(adj) < end && wheelFrames < rows) {
      auto start = std::chrono::steady_clock::now();
      times.Begin();
      double cpu = file_list_bench::ThreadCpuMs();
      gtk_adjustment_set_value(adj, std::min(end, gtk_adjustment_get_value(adj) + step));
      Frame();
      times.Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
      wheelFrames++;
    }
    if (gtk_adjustment_get_value(adj) < end) fprintf(stderr, "GTK did not scroll to the end (%s)\n", label);
    if (Painted(surface) < kWidth * kHeight / 100) fprintf(stderr, "GTK painted next to nothing (%s)\n", label);
    std::string png =
        std::string("bench_file_list_gtk_") + (rows == file_list_bench::kRows ? "all" : "filter") + ".png";
    cairo_surface_write_to_png(surface, png.c_str());
    for (int i = file_list_bench::kDragSteps - 1; i >= 0; i--) {
      auto start = std::chrono::steady_clock::now();
      times.Begin();
      double cpu = file_list_bench::ThreadCpuMs();
      gtk_adjustment_set_value(adj, end * i / file_list_bench::kDragSteps);
      Frame();
      times.Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
    }
    if (gtk_adjustment_get_value(adj) > 0) fprintf(stderr, "GTK did not return to the top (%s)\n", label);
    printf("GTK 3 view  %-9s %6d rows, %5d wheel + %3d thumb frames: %s\n", label, rows, wheelFrames,
           times.Count() - wheelFrames, times.Summary().c_str());
  }
};

// The folder's entries as a file manager reads them: every name with its type, size and time.
std::vector<Entry> ReadFolder(const std::string& folder) {
  std::vector<Entry> out;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return out;
  int fd = dirfd(dir);
  while (dirent* d = readdir(dir)) {
    if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
    struct stat st;
    if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    Entry e;
    e.name = d->d_name;
    e.folder = S_ISDIR(st.st_mode);
    e.size = e.folder ? 0 : st.st_size;
    e.mtime = st.st_mtime;
    out.push_back(std::move(e));
  }
  closedir(dir);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is known
  std::string folder = file_list_bench::MakeFolder();
  if (folder.empty()) {
    fprintf(stderr, "could not make the folder of %d entries\n", file_list_bench::kRows);
    return 1;
  }
  // Always a private server: another display's load or window manager would colour the figures.
  XvfbServer server;
  if (!gtk_bench::StartGtkOnPrivateDisplay(&server, kWidth, kHeight, &argc, &argv)) return 1;
  auto start = std::chrono::steady_clock::now();
  std::vector<Entry> entries = ReadFolder(folder);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  GtkListStore* store = BuildStore(entries);
  double filled = Ms(std::chrono::steady_clock::now() - start);
  int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr);
  {
    Frames f(GTK_TREE_MODEL(store));
    f.Frame();
    printf(
        "GTK 3 view  %d x %d, folder of %d entries: first frame with rows %.0f ms (of which reading, sorting and "
        "filling %.0f ms)\n",
        kWidth, kHeight, rows, Ms(std::chrono::steady_clock::now() - start), filled);
    f.Pass("no filter", rows);
  }
  start = std::chrono::steady_clock::now();
  GtkTreeModel* filtered = gtk_tree_model_filter_new(GTK_TREE_MODEL(store), nullptr);
  gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filtered), &NameHasWord, nullptr, nullptr);
  gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filtered));
  {
    Frames f(filtered);
    f.Frame();
    printf("GTK 3 view  first frame after the filter \"%s\": %.1f ms\n", file_list_bench::kFilterWord,
           Ms(std::chrono::steady_clock::now() - start));
    f.Pass("filter", gtk_tree_model_iter_n_children(filtered, nullptr));
  }
  g_object_unref(filtered);
  g_object_unref(store);
  return 0;
}
