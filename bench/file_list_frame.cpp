// Frames of the file manager's window over a folder of 100,000 entries (one in ten a folder) on
// a tmpfs: the whole window (caption, pane with its list, status bar) at 1280 x 800 on the
// headless platform, each frame built, laid out and painted onto an image surface kept from
// frame to frame, as the desktop window keeps its frame: a scroll moves the kept pixels and
// repaints what it uncovered and what changed, any other change repaints where the frame
// differs from the last one. Prints the time from opening the folder to the first frame with
// rows, then the median and the 99th percentile of the warm frames while the wheel scrolls three
// rows a frame down to the end and the scrollbar's thumb is dragged back to the top; then the
// same with a filter word two names in five hold. A frame's time includes handling its input
// event. Each figure is given as wall time and as the drawing thread's processor time: on a
// shared machine the wall time also counts other programs' turns (the load average is printed
// beside it). Goal: a median of at most 2.5 ms and a 99th percentile under 8 ms per warm frame.
// Also printed: the rows walked to find the visible rows during a pass (the folder's size once
// per change, none for a frame that changes nothing), and how many frames moved the kept pixels,
// were repainted where they changed, were unchanged or were repainted whole. The folder is made
// in the run's own scratch folder (names shared with the GTK peer, bench_gtk_file_list_frame,
// which prints the same lines for a GtkTreeView).
// Last, the wheel pass again while a 1 GiB file is copied in the background (a sparse source on
// /dev/shm, else $TMPDIR): the panel's row above the status bar and the transfer tick every
// 100 ms (its time counted in the frame it falls in); a copy that ends is started again, so every
// timed frame has one running; each copy goes into a new folder and a finished one is removed by
// a thread of the benchmark's own, never in a timed frame. Same goal.
//
// MVX_BENCH_REPAINT_WHOLE=1 clears the surface and repaints the whole window every frame instead,
// as the GTK peer draws its view.
// MVX_BENCH_WHEEL_FRAMES=N stops the wheel after N frames (a quick look while working).
//   build/rel/bench_file_list_frame

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/windows.h"
#include "file_list_names.h"
#include "transfer/file_transfer.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/ui_style.h"
#include "window/view_rows.h"

namespace {

using file_list_bench::kHeight;
using file_list_bench::kWidth;

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Bench {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  cairo_surface_t* surface = nullptr;
  file_list_bench::FrameTimes times;  // of the warm frames of the current pass

  bool whole = false;  // every frame cleared and repainted whole

  // A frame of the window, built, laid out and painted onto the kept surface (or whole).
  void Frame() {
    cairo_t* cr = cairo_create(surface);
    if (whole) {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      vorn::scene::Invalidate(&w->paint);
    }
    w->redraw = true;
    vorn::WindowDrawFrame(w, cr, kWidth, kHeight, kWidth, kHeight);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }

  // An input event and the frame that shows it, timed.
  void TimedFrame(const vorn::PlatformInput& input) {
    Clock::time_point start = Clock::now();
    times.Begin();
    double cpu = file_list_bench::ThreadCpuMs();
    vorn::scene::SceneStats before = vorn::scene::Stats(&w->paint);
    vorn::WindowDispatchInput(w, &input);
    Frame();
    times.Add(Ms(Clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
    CountRepaint(before);
  }

  ListMetrics Metrics() {
    vorn::Ctx ctx{app, w, nullptr, view->entity, 0};
    return MeasureList(view, &ctx);
  }

  const vorn::Bounds& ListRect() { return view->dock[view->dockFocused].listBounds; }

  // Whether the list area shows painted rows (a pixel of the list's background is opaque).
  bool ListPainted() {
    const vorn::Bounds& r = ListRect();
    int x = int(r.x + r.w / 2), y = int(r.y + r.h / 2);
    if (r.h <= 0 || x < 0 || y < 0 || x >= kWidth || y >= kHeight) return false;
    const unsigned char* px = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return px[x * 4 + 3] != 0;
  }

  // How the timed frames of a pass were drawn: their kept pixels moved and partly repainted,
  // repainted where they changed, unchanged, or repainted whole.
  struct Repaints {
    int scrolled = 0, damaged = 0, unchanged = 0, whole = 0;
  } repaints;
  void CountRepaint(const vorn::scene::SceneStats& before) {
    vorn::scene::SceneStats now = vorn::scene::Stats(&w->paint);
    if (now.scrollReuses > before.scrollReuses) repaints.scrolled++;
    else if (now.unchangedFrames > before.unchangedFrames) repaints.unchanged++;
    else if (now.damagedFraction < 1) repaints.damaged++;  // a changed frame sets it
    else repaints.whole++;
  }
  std::string RepaintSummary() const {
    char buf[160];
    snprintf(buf, sizeof buf, "; %s: %d scrolled, %d repainted where changed, %d unchanged, %d whole",
             whole ? "cleared and repainted whole" : "kept frame", repaints.scrolled, repaints.damaged,
             repaints.unchanged, repaints.whole);
    return buf;
  }

  // The wheel down to the end, three rows a frame, then the thumb dragged back to the top.
  void Pass(const char* label) {
    for (int i = 0; i < 5; i++) Frame();  // warm
    times.Clear();
    repaints = Repaints{};
    u64 walked = FileListVisibleRowsWalked();
    const vorn::Bounds& r = ListRect();
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    float step = float(file_list_bench::kWheelRows * UiRowH());
    ListMetrics m = Metrics();
    int wheelFrames = 0;
    int most = int(m.max_scroll / step) + 10;
    if (const char* cap = getenv("MVX_BENCH_WHEEL_FRAMES"); cap && atoi(cap) > 0 && atoi(cap) < most) most = atoi(cap);
    while (view->scroll < m.max_scroll && wheelFrames < most) {
      TimedFrame(vorn::InputScrollWheel(cx, cy, 0, -step, true, vorn::Modifiers{}, vorn::TouchMoved));
      wheelFrames++;
    }
    if (view->scroll < m.max_scroll && !getenv("MVX_BENCH_WHEEL_FRAMES")) {
      fprintf(stderr, "%s: the wheel did not reach the end\n", label);
    }
    if (!ListPainted()) fprintf(stderr, "%s: the list painted nothing at the end\n", label);
    std::string png = std::string("bench_file_list_kit_") + (view->filter.wordCount > 0 ? "filter" : "all") + ".png";
    cairo_surface_write_to_png(surface, png.c_str());

    m = Metrics();
    float x = r.x + r.w - 8, y = r.y + m.thumb_top + m.thumb_len / 2;  // thumb_top counts the header
    TimedFrame(vorn::InputMouseDown(vorn::MouseLeft, x, y, vorn::Modifiers{}, 1, false));
    if (!view->thumbDragging) fprintf(stderr, "%s: the press did not take the thumb\n", label);
    float travel = (m.view_h - m.thumb_len) / file_list_bench::kDragSteps;
    for (int i = 1; i <= file_list_bench::kDragSteps; i++) {
      TimedFrame(vorn::InputMouseMove(x, y - travel * float(i) - 1, true, vorn::MouseLeft, vorn::Modifiers{}));
    }
    TimedFrame(
        vorn::InputMouseUp(vorn::MouseLeft, x, y - travel * file_list_bench::kDragSteps - 1, vorn::Modifiers{}, 1));
    if (view->scroll > 0) fprintf(stderr, "%s: the thumb did not bring the list back to the top\n", label);
    int dragFrames = times.Count() - wheelFrames;
    printf("kit window  %-9s %6d rows, %5d wheel + %3d thumb frames: %s; rows walked %llu%s\n", label,
           FileListVisibleCount(view), wheelFrames, dragFrames, times.Summary().c_str(),
           (unsigned long long)(FileListVisibleRowsWalked() - walked), RepaintSummary().c_str());
  }
  // --- With a running copy ---

  std::string copyDir, copySource, copyTarget;
  Clock::time_point lastTick;
  int copiesStarted = 0;

  // A folder with a sparse 1 GiB source; false when it cannot be made.
  bool MakeCopySource() {
    copyDir = BenchMakeTempDir("bench-copy", true);
    if (copyDir.empty()) return false;
    copySource = copyDir + "/big.bin";
    copyTarget = copyDir + "/to";
    int fd = open(copySource.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ftruncate(fd, off_t(1) << 30) == 0;
    if (fd >= 0) close(fd);
    return ok && mkdir(copyTarget.c_str(), 0700) == 0;
  }

  // Each copy goes into a folder of its own; the one before is removed by a thread of its own,
  // as another program would remove it: freeing a 1 GiB file costs the kernel about 200 ms of
  // the calling thread, which is no part of the window's frame.
  std::string copyFolder;
  int copyFolders = 0;
  std::vector<std::thread> removers;

  void RemoveCopyFolder() {
    if (copyFolder.empty()) return;
    removers.emplace_back([folder = copyFolder] {
      unlink((folder + "/big.bin").c_str());
      rmdir(folder.c_str());
    });
    copyFolder.clear();
  }

  void StartCopy() {
    RemoveCopyFolder();
    std::string folder = copyTarget + "/" + std::to_string(copyFolders++);
    if (mkdir(folder.c_str(), 0700) != 0) return;
    copyFolder = folder;
    std::string list = copySource + '\0' + '\0';
    if (AppStartFileTransfer(view, list.data(), base::Str(folder.c_str(), int(folder.size())), false)) {
      copiesStarted++;
    }
  }

  // The window's 100 ms transfer timer, then a new copy when the last one has ended.
  void CopyTick() {
    if (Clock::now() - lastTick < std::chrono::milliseconds(100)) return;
    lastTick = Clock::now();
    vorn::Ctx ctx{app, w, nullptr, view->entity, 0};
    vorn::TickEvent tick{100};
    FileTransferOnTick(view, &ctx, &tick);
    if (view->transfers.IsEmpty()) StartCopy();
  }

  void CopyPass() {
    if (!MakeCopySource()) {
      fprintf(stderr, "could not make the 1 GiB source\n");
      return;
    }
    view->scroll = 0;
    StartCopy();
    lastTick = Clock::now();
    for (int i = 0; i < 5; i++) Frame();  // warm, with the panel's row
    times.Clear();
    repaints = Repaints{};
    const vorn::Bounds& r = ListRect();
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    float step = float(file_list_bench::kWheelRows * UiRowH());
    ListMetrics m = Metrics();
    int most = int(m.max_scroll / step) + 10;
    if (const char* cap = getenv("MVX_BENCH_WHEEL_FRAMES"); cap && atoi(cap) > 0 && atoi(cap) < most) most = atoi(cap);
    int frames = 0, withoutCopy = 0;
    while (view->scroll < m.max_scroll && frames < most) {
      Clock::time_point start = Clock::now();
      times.Begin();
      double cpu = file_list_bench::ThreadCpuMs();
      vorn::scene::SceneStats before = vorn::scene::Stats(&w->paint);
      CopyTick();
      vorn::PlatformInput wheel = vorn::InputScrollWheel(cx, cy, 0, -step, true, vorn::Modifiers{}, vorn::TouchMoved);
      vorn::WindowDispatchInput(w, &wheel);
      Frame();
      if (view->transfers.IsEmpty()) withoutCopy++;
      times.Add(Ms(Clock::now() - start), file_list_bench::ThreadCpuMs() - cpu);
      CountRepaint(before);
      frames++;
    }
    cairo_surface_write_to_png(surface, "bench_file_list_kit_copy.png");
    printf("kit window  1 GiB copy %6d rows, %5d wheel frames, %d copies, %d frames without one: %s%s\n",
           FileListVisibleCount(view), frames, copiesStarted, withoutCopy, times.Summary().c_str(),
           RepaintSummary().c_str());
    for (FileTransfer* t : view->transfers) TransferCancel(t);
    for (int i = 0; i < 500 && !view->transfers.IsEmpty(); i++) {
      usleep(10000);
      vorn::Ctx ctx{app, w, nullptr, view->entity, 0};
      vorn::TickEvent tick{100};
      FileTransferOnTick(view, &ctx, &tick);
    }
    RemoveCopyFolder();
    for (std::thread& remover : removers) remover.join();
    removers.clear();
    unlink(copySource.c_str());
    rmdir(copyTarget.c_str());
    rmdir(copyDir.c_str());
  }
};

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is known
  std::string folder = file_list_bench::MakeFolder();
  if (folder.empty()) {
    fprintf(stderr, "could not make the folder of %d entries\n", file_list_bench::kRows);
    return 1;
  }
  Bench b;
  b.app = vorn::TestAppNew();
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(b.app);
  b.view = vorn::EntityGet(b.app, e);
  InitView(b.view);
  b.w = OpenViewWindow(b.app, e.id, kWidth, kHeight);
  if (!b.w) {
    fprintf(stderr, "the window did not open\n");
    return 1;
  }
  b.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  const char* whole = getenv("MVX_BENCH_REPAINT_WHOLE");
  b.whole = whole && whole[0] && whole[0] != '0';
  if (!b.whole) vorn::PaintSurfaceKeepsFrames(b.surface);
  b.Frame();

  Clock::time_point start = Clock::now();
  if (!AppGoDir(b.view, base::Str(folder.c_str(), int(folder.size())))) {
    fprintf(stderr, "could not open %s\n", folder.c_str());
    return 1;
  }
  double loaded = Ms(Clock::now() - start);
  b.Frame();
  double first = Ms(Clock::now() - start);
  if (!b.ListPainted() || FileListVisibleCount(b.view) < file_list_bench::kRows) {
    fprintf(stderr, "the first frame after opening shows no rows\n");
  }
  printf(
      "kit window  %d x %d, folder of %d entries: first frame with rows %.0f ms (of which reading and sorting "
      "%.0f ms)\n",
      kWidth, kHeight, b.view->list.count, first, loaded);
  b.Pass("no filter");

  vorn::InputSetValue(&b.view->filterInput, base::Str(file_list_bench::kFilterWord));
  ParseFileFilter(b.view);
  b.view->scroll = 0;
  start = Clock::now();
  b.Frame();
  printf("kit window  first frame after the filter \"%s\": %.1f ms\n", file_list_bench::kFilterWord,
         Ms(Clock::now() - start));
  b.Pass("filter");

  vorn::InputSetValue(&b.view->filterInput, base::Str(""));
  ParseFileFilter(b.view);
  b.CopyPass();
  cairo_surface_destroy(b.surface);
  vorn::TestAppFree(b.app);
  return 0;
}
