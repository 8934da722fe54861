// The peer of the command list benchmark (bench_command_list): GTK 3 showing the same 100,000
// labels in 1,000 groups in a GtkTreeView over a GtkTreeModelFilter of a tree store, every group
// expanded, in a scrolled window of the kit list's size, fixed-height mode. The same six-character
// query is typed key by key: each key sets the filter text, refilters the model (a group stays
// while one of its items matches), expands the groups again and draws the frame into a cleared
// image surface. Also the first frame over the whole tree. Prints the median, 99th percentile and
// worst time of a key, as the kit's benchmark prints them.
//   build/release/bench_gtk_command_list

#include <gtk/gtk.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gtk_peer.h"
#include "searchable_labels.h"

namespace {

using searchable_bench::kHeight;
using searchable_bench::kWidth;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string gQuery;

bool Matches(GtkTreeModel* model, GtkTreeIter* it) {
  gchar* label = nullptr;
  gtk_tree_model_get(model, it, 0, &label, -1);
  bool hit = label && strcasestr(label, gQuery.c_str()) != nullptr;
  g_free(label);
  return hit;
}

// An item when it matches; a group while one of its items does.
gboolean Visible(GtkTreeModel* model, GtkTreeIter* it, gpointer) {
  if (gQuery.empty()) return TRUE;
  GtkTreeIter child;
  if (!gtk_tree_model_iter_children(model, &child, it)) return Matches(model, it);
  do {
    if (Matches(model, &child)) return TRUE;
  } while (gtk_tree_model_iter_next(model, &child));
  return FALSE;
}

struct Peer {
  GtkTreeStore* store = nullptr;
  GtkTreeModel* filter = nullptr;
  gtk_bench::OffscreenTreeView* view = nullptr;

  explicit Peer(const std::vector<std::string>& labels) {
    store = gtk_tree_store_new(1, G_TYPE_STRING);
    int per = int(labels.size()) / searchable_bench::kGroups;
    GtkTreeIter group, item;
    for (int g = 0; g < searchable_bench::kGroups; g++) {
      std::string heading = "Group " + std::to_string(g);
      gtk_tree_store_insert_with_values(store, &group, nullptr, -1, 0, heading.c_str(), -1);
      for (int i = 0; i < per; i++)
        gtk_tree_store_insert_with_values(store, &item, &group, -1, 0, labels[size_t(g * per + i)].c_str(), -1);
    }
    filter = gtk_tree_model_filter_new(GTK_TREE_MODEL(store), nullptr);
    gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filter), &Visible, nullptr, nullptr);
    view = new gtk_bench::OffscreenTreeView(gtk_bench::OneColumnTreeView(filter, "Command", true), kWidth, kHeight);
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
    gtk_tree_view_expand_all(GTK_TREE_VIEW(view->tree));
  }

  // The items the filter shows: the children of every visible group.
  int ShownItems() {
    int n = 0;
    GtkTreeIter g;
    if (!gtk_tree_model_get_iter_first(filter, &g)) return 0;
    do n += gtk_tree_model_iter_n_children(filter, &g);
    while (gtk_tree_model_iter_next(filter, &g));
    return n;
  }

  bool Run(int expected) {
    while (gtk_events_pending()) gtk_main_iteration();
    auto start = std::chrono::steady_clock::now();
    SetQuery("");
    Frame();
    double first = Ms(std::chrono::steady_clock::now() - start);
    for (int i = 0; i < 5; i++) Frame();
    searchable_bench::KeyTimes times;
    std::string query = searchable_bench::kQuery;
    int shown = 0;
    for (int round = 0; round < searchable_bench::kRounds; round++) {
      for (size_t k = 1; k <= query.size(); k++) {
        auto t0 = std::chrono::steady_clock::now();
        double cpu = searchable_bench::ThreadCpuMs();
        SetQuery(query.substr(0, k));
        Frame();
        times.Add(Ms(std::chrono::steady_clock::now() - t0), searchable_bench::ThreadCpuMs() - cpu);
      }
      shown = ShownItems();
      if (shown != expected) {
        fprintf(stderr, "benchmark FAILED: GTK showed %d items, the labels hold %d\n", shown, expected);
        return false;
      }
      SetQuery("");
      Frame();
    }
    printf("GTK 3 tree view over a filtered tree store: %d labels in %d groups; first frame %.1f ms\n",
           searchable_bench::kLabels, searchable_bench::kGroups, first);
    printf("  \"%s\" typed (%d items at the end): %s\n", searchable_bench::kQuery, shown, times.Summary().c_str());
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
