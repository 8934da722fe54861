// The peer of the searchable filter benchmark (bench_searchable_filter): GTK 3 showing the same
// 100,000 path-like labels in a GtkTreeView over a GtkTreeModelFilter of a list store, in a
// scrolled window of the kit list's size, fixed-height mode. The same six-character query is
// typed key by key: each key sets the filter text, refilters the model and draws the frame (the
// view laid out again and drawn whole into a cleared image surface, as the kit's frame builds,
// lays out and paints its window); matching is a substring ignoring ASCII case, as the kit's
// label rule is for these ASCII labels. 30 rounds, the query emptied between them (untimed).
// Prints the median, 99th percentile and worst time of a key, as the kit's benchmark prints them.
// It starts its own Xvfb on a free display (GTK needs one even for an offscreen window).
//   build/release/bench_gtk_searchable_filter

#include <gtk/gtk.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gtk_peer.h"
#include "searchable_labels.h"

namespace {

using searchable_bench::kHeight;
using searchable_bench::kWidth;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string gQuery;

gboolean LabelHasQuery(GtkTreeModel* model, GtkTreeIter* it, gpointer) {
  if (gQuery.empty()) return TRUE;
  gchar* label = nullptr;
  gtk_tree_model_get(model, it, 0, &label, -1);
  gboolean hit = label && strcasestr(label, gQuery.c_str()) != nullptr;
  g_free(label);
  return hit;
}

struct Peer {
  GtkListStore* store = nullptr;
  GtkTreeModel* filter = nullptr;
  gtk_bench::OffscreenTreeView* view = nullptr;

  explicit Peer(const std::vector<std::string>& labels) {
    store = gtk_list_store_new(1, G_TYPE_STRING);
    GtkTreeIter it;
    for (const std::string& l : labels) gtk_list_store_insert_with_values(store, &it, -1, 0, l.c_str(), -1);
    filter = gtk_tree_model_filter_new(GTK_TREE_MODEL(store), nullptr);
    gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filter), &LabelHasQuery, nullptr, nullptr);
    view = new gtk_bench::OffscreenTreeView(gtk_bench::OneColumnTreeView(filter, "Path", true), kWidth, kHeight);
  }
  ~Peer() {
    delete view;
    g_object_unref(filter);
    g_object_unref(store);
  }

  void Frame() { view->Frame(); }

  void SetQuery(const std::string& q) {
    gQuery = q;
    gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filter));
  }

  bool Run(int expected) {
    while (gtk_events_pending()) gtk_main_iteration();
    for (int i = 0; i < 5; i++) Frame();
    searchable_bench::KeyTimes times;
    std::string query = searchable_bench::kQuery;
    int rows = 0;
    for (int round = 0; round < searchable_bench::kRounds; round++) {
      for (size_t k = 1; k <= query.size(); k++) {
        auto start = std::chrono::steady_clock::now();
        double cpu = searchable_bench::ThreadCpuMs();
        SetQuery(query.substr(0, k));
        Frame();
        times.Add(Ms(std::chrono::steady_clock::now() - start), searchable_bench::ThreadCpuMs() - cpu);
      }
      rows = gtk_tree_model_iter_n_children(filter, nullptr);
      if (rows != expected) {
        fprintf(stderr, "benchmark FAILED: GTK showed %d rows, the labels hold %d\n", rows, expected);
        return false;
      }
      SetQuery("");
      Frame();
    }
    cairo_surface_write_to_png(view->surface, "bench_searchable_filter_gtk.png");
    printf("GTK 3 tree view over a filter model: %d labels, \"%s\" typed (%d rows at the end): %s\n",
           searchable_bench::kLabels, searchable_bench::kQuery, rows, times.Summary().c_str());
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  XvfbServer server;
  if (!gtk_bench::StartGtkOnPrivateDisplay(&server, kWidth, kHeight, &argc, &argv)) return 1;
  std::vector<std::string> labels = searchable_bench::Labels();
  Peer peer(labels);
  return peer.Run(searchable_bench::ExpectedRows(labels)) ? 0 : 1;
}
