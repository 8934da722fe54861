// A script application's DataTable beside GTK 3's tree view, on the same rows: 1,000 rows of 8
// text columns in an 800 x 600 window, scrolled one viewport a frame for 600 frames (back to the
// top whenever the next viewport would pass the end). Each of the script table's frames takes the
// rows snapshot from the script, builds the table, asks the script for each cell it shows, lays
// the window out and paints it headless into an image surface; each of GTK's lays out and draws a
// GtkTreeView in fixed-height mode over a GtkListStore of the same texts into a cleared image
// surface (under a private Xvfb: GTK needs a display even for an offscreen window). Prints the
// median and 99th percentile frame of each, the script table's median over GTK's (the aim: at
// most 2.0), and how often the script's render_cell ran against the cells the table showed (they
// must be equal).
//   build/release/bench_component_data_table

#include <cairo.h>
#include <gtk/gtk.h>
#include <limits.h>
// The application loader's header names the engine's records: the build gives sources that
// include the engine's header its include path.
#include <quickjs.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "component_shell/data_table/data_table.h"
#include "component_shell/registry.h"
#include "file_list_names.h"
#include "gtk_peer.h"
#include "vorn/base/log.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_cli.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/theme/theme_state.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 8;
constexpr int kW = 800, kH = 600;
constexpr int kWarm = 20, kFrames = 600;
constexpr double kRow = 32;
const char* const kKeys[kCols] = {"name", "id", "owner", "kind", "size", "created", "changed", "state"};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The text of a cell, the same in the script and for GTK.
std::string CellText(int row, int col) {
  char out[48];
  if (col == 0) snprintf(out, sizeof out, "document-%06d.txt", row);
  else if (col == 1) snprintf(out, sizeof out, "%d", row);
  else if (col == 4) snprintf(out, sizeof out, "%d kB", (row * 37) % 9000);
  else snprintf(out, sizeof out, "%s %d", kKeys[col], (row * 7 + col) % 1000);
  return out;
}

// The next frame's offset: one viewport further, or the top when that would pass the end.
double NextOffset(double offset, double viewport, double content) {
  double next = offset + viewport;
  return next + viewport > content ? 0 : next;
}

// --- The script table ---

const char* const kScript = R"(
import { View, div } from 'vorn-kit';
import { DataTable, DataTableState } from 'vorn-component';
const keys = ['name', 'id', 'owner', 'kind', 'size', 'created', 'changed', 'state'];
const pad = (n) => String(n).padStart(6, '0');
const rows = [];
for (let r = 0; r < 1000; r++) {
  const row = {};
  keys.forEach((k, c) => {
    row[k] = c === 0 ? `document-${pad(r)}.txt` : c === 1 ? `${r}` : c === 4 ? `${(r * 37) % 9000} kB`
                                                                    : `${k} ${(r * 7 + c) % 1000}`;
  });
  rows.push(row);
}
export default class Bench extends View {
  init() { this.table = DataTableState(keys); }
  render() {
    return div().size_full().child(DataTable(this.table, () => rows, (row, column) => div().child(row[column])));
  }
}
)";

long long gCellsBuilt = 0;
long long gCellsFailed = 0;
void CountCell(bool ok) { (ok ? gCellsBuilt : gCellsFailed)++; }
void QuietLog(base::Str) {}

struct ScriptTable {
  std::string folder;
  vorn::App* app = nullptr;
  vorn::ShellRuntime* runtime = nullptr;
  vorn::Policy* policy = nullptr;
  vorn::Window* window = nullptr;
  cairo_surface_t* surface = nullptr;
  std::string failure;

  ScriptTable() {
    folder = BenchMakeTempDir("component-data-table");
    if (folder.empty()) {
      failure = "no temporary folder";
      return;
    }
    FILE* f = fopen((folder + "/main.js").c_str(), "w");
    if (!f || fputs(kScript, f) < 0) failure = "the script could not be written";
    if (f) fclose(f);
    if (!failure.empty()) return;
    app = vorn::TestAppNew();
    const vorn::shell::FrozenComponentRegistry& components = vorn::component_shell::Components();
    vorn::ShellError error;
    runtime = vorn::ShellRuntime::New(app, &error, &components);
    if (!runtime) {
      failure = error.text ? error.text : "no runtime";
      vorn::ShellErrorClear(&error);
      return;
    }
    policy = vorn::PolicyNew();
    vorn::shell::ComponentWindowOptions options;
    options.title = base::Str("bench");
    options.width = kW;
    options.height = kH;
    struct Build {
      static vorn::EntityId Root(vorn::Window* w, vorn::App* a, void* user) {
        auto* self = static_cast<ScriptTable*>(user);
        vorn::ShellError e;
        base::Str at(self->folder.data(), (int)self->folder.size());
        vorn::EntityId root = vorn::shell::ShellLoadApplication(self->runtime, at, w, a, self->policy, &e, nullptr);
        if (!root.Valid()) self->failure = e.text ? e.text : "the application did not load";
        vorn::ShellErrorClear(&e);
        return root;
      }
    };
    window = vorn::shell::ShellOpenWindow(app, &components, options, Build::Root, this);
    if (!window && failure.empty()) failure = "the window did not open";
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  }
  ~ScriptTable() {
    if (surface) cairo_surface_destroy(surface);
    if (policy) vorn::PolicyRelease(policy);
    if (runtime) runtime->Release();
    if (app) vorn::TestAppFree(app);
    BenchRemoveTree(folder);
  }
  ScriptTable(const ScriptTable&) = delete;
  ScriptTable& operator=(const ScriptTable&) = delete;

  vorn::TableState* Table() const {
    for (const vorn::shell::ComponentStateEntry& e : runtime->component_states.entries)
      if (std::string(e.kind) == "DataTableState")
        return static_cast<vorn::component_shell::data_table::State*>(e.object)->table.Get();
    return nullptr;
  }
  // One frame at the offset: materialize (snapshot, cells), lay out and paint.
  void Frame(double offset) {
    if (vorn::TableState* table = Table()) table->scroll_y = float(offset);
    window->redraw = true;
    cairo_t* cr = cairo_create(surface);
    vorn::WindowDrawFrame(window, cr, kW, kH, kW, kH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  // The cells the table showed in its last frame.
  long long Visible() const {
    vorn::TableState* t = Table();
    return t ? (long long)(t->visible_rows_end - t->visible_rows_first) * (t->visible_cols_end - t->visible_cols_first)
             : 0;
  }
};

double ScriptPass() {
  ScriptTable table;
  if (!table.failure.empty()) {
    fprintf(stderr, "the script table did not start: %s\n", table.failure.c_str());
    return 0;
  }
  vorn::component_shell::SetDataTableProbe(CountCell);
  double offset = 0;
  for (int i = 0; i < kWarm; i++) table.Frame(offset);
  vorn::TableState* state = table.Table();
  if (!state) {
    fprintf(stderr, "the script made no DataTableState\n");
    return 0;
  }
  double viewport = state->viewport_height > 0 ? state->viewport_height : kH - kRow;
  double content = double(kRows) * kRow;
  gCellsBuilt = gCellsFailed = 0;
  long long visible = 0;
  file_list_bench::FrameTimes times;
  for (int i = 0; i < kFrames; i++) {
    offset = NextOffset(offset, viewport, content);
    auto start = std::chrono::steady_clock::now();
    double cpu = file_list_bench::ThreadCpuMs();
    table.Frame(offset);
    times.Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
    visible += table.Visible();
  }
  vorn::component_shell::SetDataTableProbe(nullptr);
  cairo_surface_write_to_png(table.surface, "bench_component_data_table_script.png");
  printf("script DataTable %d rows x %d columns, %d frames of snapshot, cells, layout and paint: %s\n", kRows, kCols,
         times.Count(), times.Summary().c_str());
  printf("script render_cell calls %lld (failed %lld), visible cells %lld%s\n", gCellsBuilt, gCellsFailed, visible,
         gCellsBuilt == visible && gCellsFailed == 0 ? "" : "  (MISMATCH)");
  std::vector<double> cpu = times.cpu;
  return file_list_bench::StatsOf(&cpu).median;
}

// --- GTK ---

void CellTextInto(char* out, int size, int row, int col) {
  snprintf(out, size_t(size), "%s", CellText(row, col).c_str());
}

// Eight columns of the kit table's default width (100).
constexpr int kWidths[kCols] = {100, 100, 100, 100, 100, 100, 100, 100};

double GtkPass() {
  GtkListStore* store = gtk_bench::TextListStore(kRows, kCols, CellTextInto);
  double median = 0;
  {
    gtk_bench::OffscreenTreeView view(gtk_bench::FixedColumnsTreeView(GTK_TREE_MODEL(store), kCols, kKeys, kWidths), kW,
                                      kH);
    view.WarmRowHeight(kRow);
    GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view.tree));
    double offset = 0;
    for (int i = 0; i < kWarm; i++) view.Frame();
    double viewport = gtk_adjustment_get_page_size(adj);
    double content = gtk_adjustment_get_upper(adj);
    file_list_bench::FrameTimes times;
    for (int i = 0; i < kFrames; i++) {
      offset = NextOffset(offset, viewport, content);
      auto start = std::chrono::steady_clock::now();
      double cpu = file_list_bench::ThreadCpuMs();
      gtk_adjustment_set_value(adj, offset);
      view.Frame();
      times.Add(Ms(std::chrono::steady_clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
    }
    cairo_surface_write_to_png(view.surface, "bench_component_data_table_gtk.png");
    printf("GTK 3 tree view  %d rows x %d columns, %d frames of layout and draw:                %s\n", kRows, kCols,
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
  base::LogSink previous = base::LogSetSink(QuietLog);
  double script = ScriptPass();
  base::LogSetSink(previous);
  double gtk = GtkPass();
  printf(
      "median processor time of a frame: script DataTable %.3f ms, GTK 3 %.3f ms, script / GTK %.2f (aim: at most "
      "2.0)\n",
      script, gtk, gtk > 0 ? script / gtk : 0);
  return script > 0 ? 0 : 1;
}
