// The kit's virtual list and tree model beside GTK 3's tree view, on the same rows.
// Scrolling: a list of 1,000,000 uniform rows of 24 points ("Item N") in an 800 x 600 window is
// scrolled from top to bottom in 10,000 frames of 100 rows; each of the kit's frames builds, lays out and
// paints the window headless into an image surface, and each of GTK's frames lays out and draws a
// GtkTreeView in fixed-height mode (its fast path for long lists) over a GtkListStore of the same
// rows into a cleared image surface, scrolled to the same offsets (under a private Xvfb: GTK needs
// a display even for an offscreen window). Prints the median and 99th percentile frame of each.
// Expanding: a tree of 100,000 items (10,000 roots of 9 children each), all collapsed, expanded
// whole: the kit marks every parent expanded and rebuilds its entries once; GTK runs
// gtk_tree_view_expand_all over a GtkTreeStore of the same shape. Prints the median of 5 runs.
//   build/release/bench_gtk_virtual_list

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "file_list_names.h"
#include "gtk_peer.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/tree.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kFrames = 10000;
constexpr float kRow = 24;
constexpr int kStepRows = kRows / kFrames;  // the 10,000 frames pass every row
constexpr int kW = 800, kH = 600;
constexpr int kRoots = 10000, kChildren = 9;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The offset of frame i: a step further each frame, held at the end.
double OffsetOf(int i) {
  double end = double(kRows) * kRow - kH;
  double at = double(i) * kStepRows * kRow;
  return at > end ? end : at;
}

// --- The kit ---

struct ListView {
  double offset = 0;
  char labels[64][24];
  int next = 0;
  static vorn::El* Row(void* user, vorn::Ctx* ctx, int i) {
    auto* v = static_cast<ListView*>(user);
    char* label = v->labels[v->next++ % 64];
    int n = snprintf(label, 24, "Item %d", i);
    return vorn::Div(ctx->arena)
        ->H(kRow)
        ->FlexRow()
        ->ItemsCenter()
        ->Child(vorn::TextEl(ctx->arena, base::Str(label, n)));
  }
  static vorn::El* Render(ListView* v, vorn::Ctx* ctx) {
    vorn::VirtualListOpts o;
    o.count = kRows;
    o.item_size = kRow;
    o.scroll_y = float(v->offset);
    o.render_item = &Row;
    o.user_data = v;
    return vorn::Div(ctx->arena)->SizeFull()->Child(vorn::VirtualList::New(ctx, base::Str("rows"), o));
  }
};

void KitScroll() {
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<ListView> view = vorn::EntityNew<ListView>(app);
  vorn::Window* w = vorn::TestWindowOpen(app, view.id, kW, kH, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  file_list_bench::FrameTimes times;
  for (int i = 0; i < kFrames; i++) {
    auto start = std::chrono::steady_clock::now();
    double cpu = file_list_bench::ThreadCpuMs();
    vorn::EntityGet(app, view)->offset = OffsetOf(i);
    vorn::NotifyEntity(app, view.id, w);
    cairo_t* cr = cairo_create(surface);
    vorn::WindowDrawFrame(w, cr, kW, kH, kW, kH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    times.Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
  }
  cairo_surface_write_to_png(surface, "bench_virtual_list_kit.png");
  printf("kit virtual list  %d rows, %d frames of build, layout and paint: %s\n", kRows, kFrames,
         times.Summary().c_str());
  cairo_surface_destroy(surface);
  vorn::TestAppFree(app);
}

double KitExpandAll() {
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<vorn::TreeState> tree = vorn::EntityNewState<vorn::TreeState>(app);
  vorn::TreeState* s = vorn::EntityGet(app, tree);
  std::vector<vorn::TreeItem> items;
  items.reserve(size_t(kRoots) * (kChildren + 1));
  for (int r = 0; r < kRoots; r++) {
    int root = int(items.size());
    vorn::TreeItem t;
    t.id = base::Str("r");
    t.has_children = true;
    items.push_back(t);
    for (int c = 0; c < kChildren; c++) {
      vorn::TreeItem k;
      k.id = base::Str("c");
      k.parent = root;
      k.depth = 1;
      items.push_back(k);
    }
  }
  vorn::TreeSetItems(s, nullptr, items.data(), int(items.size()));
  std::vector<double> runs;
  for (int run = 0; run < 5; run++) {
    for (vorn::TreeItem& t : s->items) t.expanded = false;
    vorn::TreeRebuild(s);
    auto start = std::chrono::steady_clock::now();
    for (vorn::TreeItem& t : s->items)
      if (t.has_children) t.expanded = true;
    vorn::TreeRebuild(s);
    runs.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  if (s->entries.len != kRoots * (kChildren + 1)) fprintf(stderr, "the kit's tree did not expand whole\n");
  vorn::TestAppFree(app);
  return file_list_bench::StatsOf(&runs).median;
}

// --- GTK ---

struct GtkList : gtk_bench::OffscreenTreeView {
  explicit GtkList(GtkTreeModel* model)
      : OffscreenTreeView(gtk_bench::OneColumnTreeView(model, "Name", false), kW, kH) {}
};

void GtkScroll() {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkTreeIter it;
  char label[24];
  for (int i = 0; i < kRows; i++) {
    snprintf(label, sizeof label, "Item %d", i);
    gtk_list_store_insert_with_values(store, &it, -1, 0, label, -1);
  }
  {
    GtkList view(GTK_TREE_MODEL(store));
    // The same offsets in GTK's own row height (its rows are a little taller than 24 points).
    double scale = view.WarmRowHeight(kRow) / double(kRow);
    GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view.tree));
    file_list_bench::FrameTimes times;
    for (int i = 0; i < kFrames; i++) {
      auto start = std::chrono::steady_clock::now();
      double cpu = file_list_bench::ThreadCpuMs();
      gtk_adjustment_set_value(adj, OffsetOf(i) * scale);
      view.Frame();
      times.Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
    }
    cairo_surface_write_to_png(view.surface, "bench_virtual_list_gtk.png");
    printf("GTK 3 tree view   %d rows, %d frames of layout and draw:     %s\n", kRows, kFrames,
           times.Summary().c_str());
  }
  g_object_unref(store);
}

double GtkExpandAll() {
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (int r = 0; r < kRoots; r++) {
    GtkTreeIter root, child;
    gtk_tree_store_insert_with_values(store, &root, nullptr, -1, 0, "r", -1);
    for (int c = 0; c < kChildren; c++) gtk_tree_store_insert_with_values(store, &child, &root, -1, 0, "c", -1);
  }
  GtkList view(GTK_TREE_MODEL(store));
  std::vector<double> runs;
  for (int run = 0; run < 5; run++) {
    gtk_tree_view_collapse_all(GTK_TREE_VIEW(view.tree));
    auto start = std::chrono::steady_clock::now();
    gtk_tree_view_expand_all(GTK_TREE_VIEW(view.tree));
    runs.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  g_object_unref(store);
  return file_list_bench::StatsOf(&runs).median;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  XvfbServer server;
  if (!gtk_bench::StartGtkOnPrivateDisplay(&server, kW, kH, &argc, &argv)) return 1;
  KitScroll();
  GtkScroll();
  double kit = KitExpandAll(), gtk = GtkExpandAll();
  printf("expand all of %d items (%d roots of %d): kit %.3f ms, GTK 3 gtk_tree_view_expand_all %.3f ms\n",
         kRoots * (kChildren + 1), kRoots, kChildren, kit, gtk);
  return 0;
}
