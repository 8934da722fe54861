// A markdown document shown whole: 64 KB of the document benchmarks' corpus in a text view 1200
// points wide on the headless platform, painted into a 1200 by 900 image. Prints the first frame
// after the parse has landed (elements, layout of every block, paint; a fresh state each time,
// median of showings after one that starts the process's caches) and a warm frame of the same
// document (median of repeats); beside it, WebKitGTK 4.1 showing cmark-gfm's HTML of the same
// text in a 1200 by 900 window under Xvfb, from the load of the HTML to its first painted
// snapshot (median of loads after one that starts the web process). The page loads only that HTML: relative
// images resolve against no base, and nothing contacts any host.
// Targets: our first frame at most 1.5 times the peer's; our warm frame under 16 ms, its median
// (a warm frame lays out only the blocks near the visible part, which the first frame measured).
// The long case (`long`): 1 MB of the corpus in a scrollable view of 1200 by 800, whose blocks are
// rows of the virtual list: the first frame after the parse (target under 100 ms), frames that
// each scroll one viewport further (99th percentile under 16 ms), the resident memory those frames
// add (under 100 MB), and the source to its first painted frame with the parse (at most 1.5 times
// the peer's load to first paint of the same text).
// Usage: bench_text_view_frame [kilobytes | long]
#include <cairo.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/xvfb_server.h"
#include "bench_timing.h"
#include "kit_frame_timing.h"
#include "markdown_corpus.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text_view/text_view.h"
#include "webkit_markdown_peer.h"

namespace {

constexpr int kWidth = 1200, kHeight = 900;
constexpr int kWarmRepeats = 15;
constexpr int kPeerLoads = 5;

using kit_frame_timing::NowMs;
using kit_frame_timing::ResidentMb;

// --- Ours ---

// Before the measured frame the window shows a small document of other words in the same kinds of
// text (body, bold, italic, code, headings, a table): the process has loaded its fonts, as the
// peer's web process has after its first load.
constexpr const char* kWarmUp =
    "# Warming\n\nSome *slanted* and **heavy** prose with `mono` text.\n\n- a list\n\n"
    "| k | v |\n|---|--:|\n| x | 1 |\n\n```cpp\nint warm() { return 0; }\n```\n\n> aside\n";

struct FrameView {
  vorn::Entity<vorn::TextViewState> state;
  bool show = false;
  static vorn::El* Render(FrameView* h, vorn::Ctx* ctx) {
    vorn::El* root = vorn::Div(ctx->arena)->SizeFull()->FlexCol()->ClipY();
    if (h->show) root->Child(vorn::TextView::New(ctx, h->state)->IntoEl());
    else root->Child(vorn::TextView::New(ctx, base::Str(kWarmUp))->IntoEl());
    return root;
  }
};

double DrawMs(vorn::Window* w, cairo_surface_t* surface) {
  return kit_frame_timing::DrawMs(w, surface, kWidth, kHeight);
}

// One showing of the text in a fresh state: the parse lands, then the first frame that shows it
// is timed. The frame before it shows the small document, so nothing of the last showing is laid
// out any more.
bool ShowFresh(vorn::App* app, vorn::Window* w, vorn::Entity<FrameView> host, cairo_surface_t* surface,
               const std::string& source, double* ms) {
  FrameView* h = vorn::EntityGet(app, host);
  h->show = false;
  DrawMs(w, surface);
  if (h->state.Valid()) vorn::EntityDrop(app, h->state.id);
  h->state = vorn::TextViewState::Markdown(app, base::Str(source.data(), int(source.size())));
  // The parse runs on the worker pool and lands on the main thread.
  if (!vorn::ExecWaitIdle(20000)) return false;
  vorn::TestRunUntilParked(app);
  vorn::TextViewState* s = vorn::EntityGet(app, h->state);
  if (!s || !s->ParsedDocument() || s->ParsedBlockCount() < 100) {
    fprintf(stderr, "benchmark FAILED: the document did not parse\n");
    return false;
  }
  h->show = true;
  *ms = DrawMs(w, surface);
  return true;
}

bool Ours(const std::string& source, double* first, double* warm, double* warmBest) {
  vorn::App* app = vorn::TestAppNew();
  auto host = vorn::EntityNew<FrameView>(app);
  vorn::Window* w = vorn::TestWindowOpen(app, host.id, kWidth, kHeight, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  // As the peer's: the first showing starts the process's caches; the ones after it are measured.
  std::vector<double> firsts;
  bool ok = true;
  for (int i = 0; i <= kPeerLoads && ok; i++) {
    double ms = 0;
    ok = ShowFresh(app, w, host, surface, source, &ms);
    if (i > 0) firsts.push_back(ms);
  }
  *first = BenchMedian(firsts);
  std::vector<double> frames;
  for (int i = 0; i < kWarmRepeats && ok; i++) frames.push_back(DrawMs(w, surface));
  *warm = BenchMedian(frames);
  *warmBest = frames.empty() ? 0 : *std::min_element(frames.begin(), frames.end());
  // The frame shows the document: some of its pixels are ink on the page.
  int ink = 0;
  const unsigned char* px = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; y += 3)
    for (int x = 0; x < kWidth; x += 3) ink += px[y * stride + x * 4 + 1] < 128;
  cairo_surface_destroy(surface);
  vorn::TestAppFree(app);
  if (ok && ink < 500) {
    fprintf(stderr, "benchmark FAILED: the frame shows no text (%d ink samples)\n", ink);
    return false;
  }
  return ok;
}

// --- The long case ---

bool Peer(const std::string& html, double* firstPaint);

constexpr int kLongHeight = 800;
// Enough one-viewport scrolls that the 99th percentile is not simply the slowest frame (with 100
// it was, and one frame the loaded machine delayed decided it); the document is taller than this.
constexpr int kLongScrolls = 400;

struct LongView {
  vorn::Entity<vorn::TextViewState> state;
  static vorn::El* Render(LongView* h, vorn::Ctx* ctx) {
    vorn::El* root = vorn::Div(ctx->arena)->SizeFull()->FlexCol();
    if (h->state.Valid()) root->Child(vorn::TextView::New(ctx, h->state)->Scrollable(true)->IntoEl());
    return root;
  }
};

double DrawLongMs(vorn::Window* w, cairo_surface_t* surface) {
  return kit_frame_timing::DrawMs(w, surface, kWidth, kLongHeight);
}

struct LongFigures {
  int blocks = 0;
  double sourceToFrame = 0, firstFrame = 0, scrollP99 = 0, scrollMedian = 0, addedMb = 0;
};

bool OursLong(const std::string& source, LongFigures* out) {
  vorn::App* app = vorn::TestAppNew();
  auto host = vorn::EntityNew<LongView>(app);
  vorn::Window* w = vorn::TestWindowOpen(app, host.id, kWidth, kLongHeight, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kLongHeight);
  DrawLongMs(w, surface);  // fonts and caches of an empty window
  double t0 = NowMs();
  LongView* h = vorn::EntityGet(app, host);
  h->state = vorn::TextViewState::Markdown(app, base::Str(source.data(), int(source.size())));
  bool ok = vorn::ExecWaitIdle(60000);
  vorn::TestRunUntilParked(app);
  vorn::TextViewState* s = vorn::EntityGet(app, h->state);
  if (!ok || !s || !s->ParsedDocument()) {
    fprintf(stderr, "benchmark FAILED: the long document did not parse\n");
    return false;
  }
  out->blocks = s->ParsedBlockCount();
  double before = ResidentMb();
  out->firstFrame = DrawLongMs(w, surface);
  out->sourceToFrame = NowMs() - t0;
  std::vector<double> frames;
  for (int i = 0; i < kLongScrolls; i++) {
    s = vorn::EntityGet(app, h->state);
    s->scroll_y += kLongHeight;
    frames.push_back(DrawLongMs(w, surface));
  }
  out->addedMb = ResidentMb() - before;
  // Every frame scrolled a whole viewport: the view stops at its end, where frames cost nothing new.
  s = vorn::EntityGet(app, h->state);
  if (s->scroll_y < float(kLongScrolls) * kLongHeight - 1) {
    fprintf(stderr, "benchmark FAILED: the document ended at %.0f before %d viewports\n", s->scroll_y, kLongScrolls);
    return false;
  }
  std::sort(frames.begin(), frames.end());
  out->scrollMedian = frames[frames.size() / 2];
  out->scrollP99 = frames[std::min(frames.size() - 1, size_t(double(frames.size()) * 0.99))];
  cairo_surface_destroy(surface);
  vorn::TestAppFree(app);
  return true;
}

int LongCase() {
  std::string source = markdown_corpus::Corpus(1024 * 1024);
  source.resize(1024 * 1024);
  LongFigures f;
  if (!OursLong(source, &f)) return 1;
  XvfbServer server;
  if (!server.ShareOrStart(1600, 1000)) return 1;
  double peer = 0;
  if (!Peer(webkit_markdown_peer::HtmlOf(source), &peer)) return 1;
  printf("text view frame, long case: 1024 KB of markdown, %d top-level blocks, scrollable %d x %d\n", f.blocks, kWidth,
         kLongHeight);
  printf("  ours  first frame after the parse %8.2f ms (target under 100 ms)\n", f.firstFrame);
  printf("        one-viewport scroll frames %.2f ms median, %.2f ms 99th percentile of %d (target under 16 ms)\n",
         f.scrollMedian, f.scrollP99, kLongScrolls);
  printf("        memory the frames add %.1f MB (target under 100 MB)\n", f.addedMb);
  printf("        source to first painted frame, parse included %8.2f ms\n", f.sourceToFrame);
  printf("  peer  WebKitGTK load to first paint %7.2f ms (median of %d loads)\n", peer, kPeerLoads);
  printf("  source to first frame %.2fx the peer's (target at most 1.5x)\n", f.sourceToFrame / peer);
  return 0;
}

// --- The peer ---

bool Peer(const std::string& html, double* firstPaint) {
  return webkit_markdown_peer::FirstPaint(html, kWidth, kHeight, kPeerLoads, firstPaint);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "long") return LongCase();
  size_t kb = argc > 1 ? size_t(std::max(1, atoi(argv[1]))) : 64;
  std::string source = markdown_corpus::Corpus(kb * 1024);
  source.resize(kb * 1024);
  double first = 0, warm = 0, warmBest = 0;
  if (!Ours(source, &first, &warm, &warmBest)) return 1;
  XvfbServer server;
  if (!server.ShareOrStart(1600, 1000)) return 1;
  double peer = 0;
  if (!Peer(webkit_markdown_peer::HtmlOf(source), &peer)) return 1;
  printf("text view frame: %zu KB of markdown, %d x %d\n", kb, kWidth, kHeight);
  printf("  ours  first frame after the parse %8.2f ms (median of %d)\n", first, kPeerLoads);
  printf("        warm frame %.2f ms median, %.2f ms best of %d\n", warm, warmBest, kWarmRepeats);
  printf("  peer  WebKitGTK load to first paint %7.2f ms (median of %d loads)\n", peer, kPeerLoads);
  printf("  first frame %.2fx the peer's (target at most 1.5x); median warm frame %s 16 ms\n", first / peer,
         warm < 16 ? "under" : "NOT under");
  return 0;
}
