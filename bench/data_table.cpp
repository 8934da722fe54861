// The kit's data table beside GTK 3's tree view, on the same rows: 100,000 rows of 8 text columns
// (two fixed on the left, one on the right in the kit) in a 1280 x 800 window. Warm frames scroll
// three rows a frame from the top, then the view jumps to the middle and scrolls on from there;
// each of the kit's frames builds, lays out and paints the window headless into an image surface,
// each of GTK's lays out and draws a GtkTreeView in fixed-height mode (its fast path for long
// lists) over a GtkListStore of the same texts into a cleared image surface (under a private
// Xvfb: GTK needs a display even for an offscreen window). Prints the median and 99th percentile
// frame of each and the kit's median over GTK's (the aim: at most 1.0). Then the kit's table of
// 1,000 and of 1,000,000 rows scrolling in the middle (the aim: within 10 % of 1,000), and how
// often render_cell ran against the cells the table reported visible (it must be equal).
//   build/release/bench_data_table

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "file_list_names.h"
#include "gtk_peer.h"
#include "vorn/base/fmt.h"
#include "vorn/component/data_table.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 8;
constexpr int kW = 1280, kH = 800;
constexpr float kRow = 32;
constexpr int kWarm = 20, kFrames = 300;
constexpr int kStepRows = 3;
const char* const kTitles[kCols] = {"Name", "Id", "Owner", "Kind", "Size", "Created", "Changed", "State"};
constexpr int kWidths[kCols] = {180, 90, 150, 120, 110, 160, 160, 120};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The text of a cell, the same for the kit and for GTK.
int CellText(char* out, int size, int row, int col) {
  switch (col) {
    case 0:
      return snprintf(out, size_t(size), "document-%06d.txt", row);
    case 1:
      return snprintf(out, size_t(size), "%d", row);
    case 4:
      return snprintf(out, size_t(size), "%d kB", (row * 37) % 9000);
    default:
      return snprintf(out, size_t(size), "%s %d", kTitles[col], (row * 7 + col) % 1000);
  }
}

// --- The kit ---

struct TableView {
  int rows = kRows;
  vorn::Entity<vorn::TableState> state{vorn::kNoEntity};
  long long cells = 0;     // render_cell calls
  long long visible = 0;   // cells of the reported visible rows, once per frame
  int first = 0, end = 0;  // the last reported row range
  vorn::component::TableColumn columns[kCols];

  static vorn::El* Cell(vorn::Ctx* ctx, void* user, int row, int col) {
    auto* v = static_cast<TableView*>(user);
    v->cells++;
    char buf[48];
    int n = CellText(buf, sizeof buf, row, col);
    return vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, base::Str(buf, n)));
  }
  static void Rows(vorn::Ctx*, void* user, int first, int end) {
    auto* v = static_cast<TableView*>(user);
    v->first = first, v->end = end;
  }
  static vorn::El* Render(TableView* v, vorn::Ctx* ctx) {
    vorn::El* el = vorn::component::DataTable::New(ctx, base::Str("table"), v->state)
                       ->Columns(v->columns, kCols)
                       ->Rows(v->rows, v, &Cell)
                       ->OnVisibleRows(&Rows)
                       ->IntoEl();
    return vorn::Div(ctx->arena)->SizeFull()->FlexCol()->Child(el);
  }
};

struct KitTable {
  vorn::App* app = nullptr;
  vorn::Entity<TableView> view{vorn::kNoEntity};
  vorn::Window* w = nullptr;
  cairo_surface_t* surface = nullptr;

  explicit KitTable(int rows) {
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    view = vorn::EntityNew<TableView>(app);
    TableView* v = vorn::EntityGet(app, view);
    v->rows = rows;
    v->state = vorn::EntityNewState<vorn::TableState>(app);
    for (int c = 0; c < kCols; c++) {
      vorn::component::TableColumn col =
          vorn::component::TableColumn::New(base::Str(kTitles[c]), base::Str(kTitles[c])).Width(float(kWidths[c]));
      if (c < 2) col = col.FixedLeft();
      if (c == kCols - 1) col = col.FixedRight();
      if (c == 4) col = col.TextRight();
      v->columns[c] = col;
    }
    w = vorn::TestWindowOpen(app, view.id, kW, kH, 1);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  }
  ~KitTable() {
    cairo_surface_destroy(surface);
    vorn::TestAppFree(app);
  }
  KitTable(const KitTable&) = delete;
  KitTable& operator=(const KitTable&) = delete;

  TableView* V() { return vorn::EntityGet(app, view); }
  // One frame at the offset: build, lay out and paint; counts the visible cells it reported.
  void Frame(double offset) {
    vorn::EntityGet(app, V()->state)->scroll_y = float(offset);
    vorn::NotifyEntity(app, view.id, w);
    cairo_t* cr = cairo_create(surface);
    vorn::WindowDrawFrame(w, cr, kW, kH, kW, kH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    V()->visible += (long long)(V()->end - V()->first) * kCols;
  }
  // Frames scrolling three rows a frame from `from`; adds each to times.
  void Scroll(double from, int frames, file_list_bench::FrameTimes* times) {
    for (int i = 0; i < frames; i++) {
      auto start = std::chrono::steady_clock::now();
      double cpu = file_list_bench::ThreadCpuMs();
      Frame(from + double(i) * kStepRows * kRow);
      if (times) times->Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
    }
  }
};

double Middle(int rows) { return double(rows) * kRow / 2; }

double KitPass() {
  KitTable kit(kRows);
  kit.Scroll(0, kWarm, nullptr);
  // The first frame builds twice (for the window's height, then for the height layout found), so
  // the count starts warm.
  kit.V()->cells = kit.V()->visible = 0;
  file_list_bench::FrameTimes times;
  kit.Scroll(0, kFrames, &times);
  kit.Scroll(Middle(kRows), kFrames, &times);  // the jump, then on from the middle
  cairo_surface_write_to_png(kit.surface, "bench_data_table_kit.png");
  TableView* v = kit.V();
  printf("kit data table  %d rows x %d columns, %d frames of build, layout and paint: %s\n", kRows, kCols,
         times.Count(), times.Summary().c_str());
  printf("kit render_cell calls %lld, visible cells reported %lld%s\n", v->cells, v->visible,
         v->cells == v->visible ? "" : "  (MISMATCH: cells outside the view were built)");
  std::vector<double> cpu = times.cpu;
  return file_list_bench::StatsOf(&cpu).median;
}

double KitMiddle(int rows) {
  KitTable kit(rows);
  kit.Scroll(Middle(rows), kWarm, nullptr);
  file_list_bench::FrameTimes times;
  kit.Scroll(Middle(rows) - kFrames / 2 * kStepRows * kRow, kFrames, &times);
  std::vector<double> cpu = times.cpu;
  return file_list_bench::StatsOf(&cpu).median;
}

// --- GTK ---

void CellTextInto(char* out, int size, int row, int col) { CellText(out, size, row, col); }

double GtkPass() {
  GtkListStore* store = gtk_bench::TextListStore(kRows, kCols, CellTextInto);
  double median = 0;
  {
    gtk_bench::OffscreenTreeView view(
        gtk_bench::FixedColumnsTreeView(GTK_TREE_MODEL(store), kCols, kTitles, kWidths, 4), kW, kH);
    double row = view.WarmRowHeight(kRow);  // the same rows in GTK's own row height
    GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view.tree));
    auto scroll = [&](double from, int frames, file_list_bench::FrameTimes* times) {
      for (int i = 0; i < frames; i++) {
        auto start = std::chrono::steady_clock::now();
        double cpu = file_list_bench::ThreadCpuMs();
        gtk_adjustment_set_value(adj, from + double(i) * kStepRows * row);
        view.Frame();
        if (times) times->Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
      }
    };
    scroll(0, kWarm, nullptr);
    file_list_bench::FrameTimes times;
    scroll(0, kFrames, &times);
    scroll(double(kRows) * row / 2, kFrames, &times);
    cairo_surface_write_to_png(view.surface, "bench_data_table_gtk.png");
    printf("GTK 3 tree view %d rows x %d columns, %d frames of layout and draw:        %s\n", kRows, kCols,
           times.Count(), times.Summary().c_str());
    std::vector<double> cpu = times.cpu;
    median = file_list_bench::StatsOf(&cpu).median;
  }
  g_object_unref(store);
  return median;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  XvfbServer server;
  if (!gtk_bench::StartGtkOnPrivateDisplay(&server, kW, kH, &argc, &argv)) return 1;
  double kit = KitPass();
  double gtk = GtkPass();
  printf("median processor time of a frame: kit %.3f ms, GTK 3 %.3f ms, kit / GTK %.2f (aim: at most 1.0)\n", kit, gtk,
         gtk > 0 ? kit / gtk : 0);
  double small = KitMiddle(1000), large = KitMiddle(1000000);
  printf("kit in the middle: 1,000 rows %.3f ms, 1,000,000 rows %.3f ms, ratio %.2f (aim: within 1.10)\n", small, large,
         small > 0 ? large / small : 0);
  return 0;
}
