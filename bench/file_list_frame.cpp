// One frame of the file list pane over a folder of 500,000 entries (one in ten a folder): the
// pane's element built from the tab (only the rows in view, the visible rows counted anew),
// laid out and painted into an 800 x 600 image surface on the headless platform, the whole
// pane repainted each frame. Scrolled to the top, the middle and the end, without a filter and
// with a filter word two names in five hold. The folder is made once under TMPDIR (empty
// files, sparse sizes, set times) and kept for the next run; its names are those of the GTK
// peer (bench_gtk_file_list_frame), which prints the same lines for a GtkTreeView.
//   build/rel/bench_file_list_frame

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/build_view.h"
#include "app_view.h"
#include "file_list_names.h"
#include "file_list_pane.h"
#include "file_list_sort.h"
#include "file_list_view.h"
#include "filter.h"
#include "fs_bench_util.h"
#include "tabs.h"
#include "vorn/elements/element.h"
#include "vorn/paint/scene.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "windows.h"

namespace {

using file_list_bench::kHeight;
using file_list_bench::kRows;
using file_list_bench::kWidth;

constexpr int kFrames = 100;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The folder of the benchmark's entries, made when it is not there whole (a marker file is
// written last).
std::string MakeFolder() {
  std::string dir = BenchScratchDir("file-list-frame");
  std::string rows = dir + "/rows";
  std::string marker = dir + "/complete-" + std::to_string(kRows);
  if (access(marker.c_str(), F_OK) == 0) return rows;
  auto start = std::chrono::steady_clock::now();
  std::filesystem::remove_all(rows);
  std::filesystem::create_directories(rows);
  for (const file_list_bench::Entry& e : file_list_bench::Entries()) {
    std::string path = rows + "/" + e.name;
    if (e.folder) {
      if (mkdir(path.c_str(), 0755) != 0) return "";
    } else {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ftruncate(fd, e.size) != 0) return "";
      close(fd);
    }
    timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  std::ofstream(marker) << "made\n";
  printf("made the folder %s in %.1f s\n", rows.c_str(), Ms(std::chrono::steady_clock::now() - start) / 1000);
  return rows;
}

struct Place {
  const char* label;
  double fraction;  // of the largest scroll offset
};
constexpr Place kPlaces[] = {{"top", 0}, {"middle", 0.5}, {"end", 1}};

struct Bench {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  cairo_surface_t* surface = nullptr;

  // A frame of the pane: the element built, laid out and painted, nothing replayed.
  void Frame() {
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    vorn::scene::Invalidate(&w->paint);
    w->redraw = true;
    vorn::WindowDrawFrame(w, cr, kWidth, kHeight, kWidth, kHeight);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }

  void RunPlaces(const char* filterLabel) {
    for (const Place& p : kPlaces) {
      Frame();
      ListMetrics m = MeasureList(view, nullptr);
      view->scroll = float(m.max_scroll * p.fraction);
      for (int i = 0; i < 5; i++) Frame();
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kFrames; i++) Frame();
      double ms = Ms(std::chrono::steady_clock::now() - start) / kFrames;
      m = MeasureList(view, nullptr);
      if (m.max_scroll <= 0) fprintf(stderr, "the pane did not scroll (%s, %s)\n", filterLabel, p.label);
      if (view->scroll < float(m.max_scroll * p.fraction) - 1) fprintf(stderr, "the scroll offset moved\n");
      const unsigned char* px = cairo_image_surface_get_data(surface) + 100 * cairo_image_surface_get_stride(surface);
      if (px[3] == 0) fprintf(stderr, "the pane painted nothing at the %s\n", p.label);
      int rows = 0;
      AppForEachVisibleRow(
          view, [](FileRow*, void* n) { ++*static_cast<int*>(n); }, &rows);
      printf("kit file list pane %-9s %-6s %7d rows  %8.3f ms per frame\n", filterLabel, p.label, rows, ms);
      std::string png = std::string("bench_file_list_kit_") + (view->filter.wordCount > 0 ? "filter" : "all") + "_" +
                        p.label + ".png";
      cairo_surface_write_to_png(surface, png.c_str());
    }
  }
};

}  // namespace

int main() {
  std::string folder = MakeFolder();
  if (folder.empty()) {
    fprintf(stderr, "could not make the folder of %d entries\n", kRows);
    return 1;
  }
  Bench b;
  b.app = vorn::TestAppNew();
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(b.app);
  b.view = vorn::EntityGet(b.app, e);
  b.view->entity = e.id;
  InitView(b.view);
  AppTabsInit(b.view);
  auto start = std::chrono::steady_clock::now();
  if (!AppGoDir(b.view, base::Str(folder.c_str(), int(folder.size())))) {
    fprintf(stderr, "could not open %s\n", folder.c_str());
    return 1;
  }
  printf("folder of %d entries loaded in %.0f ms; %d x %d pane, %d frames per place\n", b.view->list.count,
         Ms(std::chrono::steady_clock::now() - start), kWidth, kHeight, kFrames);
  // The pane alone fills the window, as the GTK peer's tree view fills its own.
  vorn::Entity<vorn::BuildView> host = vorn::EntityNew<vorn::BuildView>(b.app);
  AppView* view = b.view;
  vorn::EntityGet(b.app, host)->build = [view](vorn::Ctx* c) {
    view->renderLeaf = view->dockFocused;
    return vorn::Div(c->arena)->SizeFull()->FlexCol()->Child(RenderFileList(view, c));
  };
  b.w = vorn::TestWindowOpen(b.app, host.id, kWidth, kHeight, 1);
  b.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  b.RunPlaces("no filter");
  vorn::InputSetValue(&view->filterInput, base::Str(file_list_bench::kFilterWord));
  ParseFileFilter(view);
  b.RunPlaces("filter");
  cairo_surface_destroy(b.surface);
  vorn::TestAppFree(b.app);
  return 0;
}
