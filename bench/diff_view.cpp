// The diff viewer on the patch of two 100,000-line files (one whole-file hunk, as the compare
// window writes it, with 2,600 changed lines): the patch parsed, its intra-line runs prepared,
// its rows built and the first frame painted headless, beside its peer, GNU diff -u of the same
// two files run as a process (diffutils). The aim: at most 1.5 times the peer. Then warm scroll
// frames, three rows a frame from the middle: the aim is every median under 4 ms. 3 warm-up runs
// and 11 timed ones of the first frame; 200 scroll frames. Each run checks what it measured: the
// parsed counts, the rows, painted runs of code, and the peer's hunk of the same counts.
//   taskset -c 2 build/release/bench_diff_view

#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "file_list_names.h"
#include "vorn/data_view/diff_view.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

using namespace vorn::component;

namespace {

constexpr int kLines = 100000;
constexpr int kChanged = 2600;
constexpr int kW = 1280, kH = 800;
constexpr int kWarm = 3, kRuns = 11, kScrollFrames = 200;
constexpr double kRatioAim = 1.5, kScrollAimMs = 4;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string OriginalLine(int i) {
  return "\tvalue_" + std::to_string(i) + " = compute(value, " + std::to_string(i % 97) + ");";
}
std::string ChangedLine(int i) {
  return "\tvalue_" + std::to_string(i) + " = compute(other, " + std::to_string(i % 89) + ");";
}
bool IsChanged(int i) { return i % (kLines / kChanged) == 7 && i / (kLines / kChanged) < kChanged; }

struct Texts {
  std::string original, modified, patch;
};

// The two files, and the patch the compare window writes: one hunk over the whole file.
Texts Generate() {
  Texts t;
  t.patch = "--- a/big.c\n+++ b/big.c\n@@ -1," + std::to_string(kLines) + " +1," + std::to_string(kLines) + " @@\n";
  for (int i = 0; i < kLines; i++) {
    std::string o = OriginalLine(i), m = IsChanged(i) ? ChangedLine(i) : o;
    t.original += o + "\n";
    t.modified += m + "\n";
    if (m == o) {
      t.patch += " " + o + "\n";
    } else {
      t.patch += "-" + o + "\n+" + m + "\n";
    }
  }
  return t;
}

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && ok;
}

// diff -u of the two files; its output must hold the changed lines.
bool PeerOnce(const std::string& a, const std::string& b, double* ms) {
  auto start = std::chrono::steady_clock::now();
  std::string command = "diff -u '" + a + "' '" + b + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string out;
  char buf[1 << 16];
  for (size_t n; (n = fread(buf, 1, sizeof(buf), pipe)) > 0;) out.append(buf, n);
  int status = pclose(pipe);
  *ms = Ms(std::chrono::steady_clock::now() - start);
  int removed = 0;
  for (size_t at = out.find("\n-\t"); at != std::string::npos; at = out.find("\n-\t", at + 1)) removed++;
  return WEXITSTATUS(status) == 1 && removed == kChanged;
}

struct Viewer {
  vorn::Entity<DiffState> state{vorn::kNoEntity};
  static vorn::El* Render(Viewer* v, vorn::Ctx* ctx) {
    vorn::El* page = vorn::Div(ctx->arena)->SizeFull()->FlexCol();
    return page->Child(Diff::New(ctx, v->state)->IntoEl());
  }
};

struct Kit {
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<Viewer> view{vorn::kNoEntity};
  vorn::Window* w = nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);

  Kit() {
    vorn::ThemeStateOf(app);
    view = vorn::EntityNew<Viewer>(app);
    Viewer* v = vorn::EntityGet(app, view);
    v->state = vorn::EntityNewState<DiffState>(app);
    S()->Bind(app, v->state.id);
    w = vorn::TestWindowOpen(app, view.id, kW, kH, 1);
  }
  ~Kit() {
    cairo_surface_destroy(surface);
    vorn::TestAppFree(app);
  }
  DiffState* S() { return vorn::EntityGet(app, vorn::EntityGet(app, view)->state); }
  void Paint() {
    vorn::NotifyEntity(app, view.id, w);
    cairo_t* cr = cairo_create(surface);
    vorn::WindowDrawFrame(w, cr, kW, kH, kW, kH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  // Parse, intra-line runs, rows and the first painted frame; true when each came out right.
  bool Show(const std::string& patch) {
    base::Vec<DiffFile*> files;
    DiffParseError error;
    if (!DiffFile::Parse(base::Str(patch.data(), int(patch.size())), &files, &error) || files.len != 1) return false;
    if (files.els[0]->added != kChanged || files.els[0]->removed != kChanged) return false;
    S()->SetFiles(files.els, files.len, nullptr);
    S()->EnsurePresentation();
    Paint();
    // Unchanged runs fold by default: each change keeps its removed and added rows.
    return S()->rows.len > 2 * kChanged && S()->code_runs.len > 10 && files.els[0]->inline_runs[1].len >= kChanged;
  }
};

}  // namespace

int main() {
  Texts t = Generate();
  std::string dir = BenchRunDir() + "/diff-view";
  std::string a = dir + "/a.c", b = dir + "/b.c";
  if (system(("mkdir -p '" + dir + "'").c_str()) != 0 || !WriteFile(a, t.original) || !WriteFile(b, t.modified)) {
    fprintf(stderr, "benchmark FAILED: cannot write the two files under %s\n", dir.c_str());
    return 1;
  }
  bool ok = true;
  std::vector<double> ours, peer;
  Kit kit;
  for (int i = 0; i < kWarm + kRuns; i++) {
    auto start = std::chrono::steady_clock::now();
    ok = kit.Show(t.patch) && ok;
    double ms = Ms(std::chrono::steady_clock::now() - start);
    double peer_ms = 0;
    ok = PeerOnce(a, b, &peer_ms) && ok;
    if (i >= kWarm) {
      ours.push_back(ms);
      peer.push_back(peer_ms);
    }
  }
  // Warm scroll frames from the middle, three rows a frame.
  std::vector<double> frames;
  DiffState* s = kit.S();
  float from = s->scroll.content / 2;
  for (int i = 0; i < kScrollFrames + 10; i++) {
    s->scroll.offset = from + float(i) * 3 * kDiffRowHeight;
    auto start = std::chrono::steady_clock::now();
    kit.Paint();
    if (i >= 10) frames.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  ok = ok && s->code_runs.len > 10;
  BenchRemoveTree(dir);
  if (!ok) {
    fprintf(stderr, "benchmark FAILED: a run did not parse, build, paint or diff what it should\n");
    return 1;
  }
  file_list_bench::FrameStats o = file_list_bench::StatsOf(&ours), p = file_list_bench::StatsOf(&peer);
  file_list_bench::FrameStats f = file_list_bench::StatsOf(&frames);
  double ratio = o.median / p.median;
  printf("diff viewer, %d lines, %d changed, %dx%d headless\n", kLines, kChanged, kW, kH);
  printf("  parse + intra-line + rows + first frame  median %8.2f ms, worst %8.2f ms\n", o.median, o.worst);
  printf("  diff -u (GNU diffutils), same two files  median %8.2f ms, worst %8.2f ms\n", p.median, p.worst);
  printf("  ratio %.2fx the peer (aim at most %.1fx): %s\n", ratio, kRatioAim, ratio <= kRatioAim ? "met" : "NOT MET");
  printf(
      "  warm scroll frames, 3 rows a frame         median %8.2f ms, p99 %8.2f ms, worst %8.2f ms (aim under %.0f ms): "
      "%s\n",
      f.median, f.p99, f.worst, kScrollAimMs, f.median < kScrollAimMs ? "met" : "NOT MET");
  return 0;
}
