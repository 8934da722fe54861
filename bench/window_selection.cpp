// The window text selection over text views on the headless platform (printed, not run by tests):
// - drag: a press on the first of 2,000 paragraphs, 120 drag steps down the document to its
//   last paragraph, and the release; the selection's own work per step (focus found among the
//   painted text, participants told, painting handed the range, autoscroll checked), without the
//   frames. Target: under 2 ms a step (the median; the largest step is printed too).
// - copy: a painted selection of about 1 MB of generated markdown (paragraphs with bold, italic,
//   code and links), taken as plain text and as markdown the way the copy key takes it, beside
//   gtk_text_buffer_get_text of a GTK text buffer holding the same plain text. Targets: plain at
//   most 2 times the peer, markdown at most 4 times.
// Each figure is the median of several runs in milliseconds.
//   build/release/bench_window_selection

#include <gtk/gtk.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/text_view/window_selection_text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDragBlocks = 2000;
constexpr int kDragSteps = 120;
constexpr int kCopyBytes = 1 << 20;
constexpr int kRuns = 7;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

bool gWrong = false;

void Fail(const char* what) {
  fprintf(stderr, "benchmark FAILED: %s\n", what);
  gWrong = true;
}

// Paragraphs of words with some marked up, until the text holds at least `bytes` bytes.
std::string Document(int paragraphs, int bytes) {
  static const char* words[] = {"selection", "window", "text", "copy", "paragraph", "runs", "over", "the", "marks"};
  std::mt19937 rng(7);
  std::string out;
  for (int p = 0; p < paragraphs || int(out.size()) < bytes; p++) {
    int n = 8 + int(rng() % 24);
    for (int i = 0; i < n; i++) {
      std::string word = words[rng() % 9];
      switch (rng() % 12) {
        case 0:
          word = "**" + word + "**";
          break;
        case 1:
          word = "*" + word + "*";
          break;
        case 2:
          word = "`" + word + "`";
          break;
        case 3:
          word = "[" + word + "](#" + word + ")";
          break;
        default:
          break;
      }
      out += (i ? " " : "") + word;
    }
    out += ".\n\n";
  }
  return out;
}

struct View {
  vorn::Entity<vorn::TextViewState> state;
  static vorn::El* Render(View* v, vorn::Ctx* ctx) {
    return vorn::Div(ctx->arena)->SizeFull()->Child(vorn::TextView::New(ctx, v->state)->Font(14)->IntoEl());
  }
};

// A window showing the whole document (tall enough for every paragraph to be painted).
vorn::Window* Show(vorn::App* app, const std::string& source, f32 height, vorn::Entity<View>* out) {
  vorn::Entity<View> view = vorn::EntityNew<View>(app);
  vorn::EntityGet(app, view)->state = vorn::TextViewState::Markdown(app, base::Str(source.data(), int(source.size())));
  vorn::Window* w = vorn::TestWindowOpen(app, view.id, 1000, height, 1);
  if (!vorn::ExecWaitIdle(60000)) return nullptr;
  vorn::TestRunUntilParked(app);
  vorn::TestDraw(w);
  *out = view;
  return w;
}

void Drag() {
  vorn::App* app = vorn::TestAppNew();
  std::string source = Document(kDragBlocks, 0);
  vorn::Entity<View> view;
  vorn::Window* w = Show(app, source, 200000, &view);
  if (!w || w->paint.textHits.len < kDragBlocks) {
    Fail("the 2,000 paragraphs were not painted");
    vorn::TestAppFree(app);
    return;
  }
  const vorn::TextHit& first = w->paint.textHits[0];
  const vorn::TextHit& last = w->paint.textHits[w->paint.textHits.len - 1];
  f32 x = first.box.x + 2, y0 = first.box.y + first.box.h / 2, y1 = last.box.y + last.box.h / 2;
  std::vector<double> steps;
  for (int run = 0; run < 3; run++) {
    vorn::WindowSelectionPress(w, x, y0, 1, false);
    for (int i = 1; i <= kDragSteps; i++) {
      f32 y = y0 + (y1 - y0) * f32(i) / kDragSteps;
      auto t0 = Clock::now();
      vorn::WindowSelectionDrag(w, x + f32(i % 40), y);
      steps.push_back(MsSince(t0));
    }
    vorn::WindowSelectionRelease(w);
  }
  // The last step ends at the start of the last line: the focus lies in its first hit or after it.
  int lastLine = last.textStart;
  for (const vorn::TextHit& h : w->paint.textHits)
    if (h.box.y == last.box.y) lastLine = std::min(lastLine, h.textStart);
  vorn::WindowSelection* s = w->selection;
  if (!s || s->focus < lastLine) Fail("the drag did not reach the last paragraph");
  double median = BenchMedian(steps), worst = *std::max_element(steps.begin(), steps.end());
  printf("drag over %d paragraphs (%d hits): %.3f ms a step (largest %.3f), target under 2 ms%s\n", kDragBlocks,
         w->paint.textHits.len, median, worst, median < 2 ? "" : "  MISSED");
  vorn::TestAppFree(app);
}

// Plain or markdown text of the whole painted document, as the copy key gathers it.
double CopyMs(vorn::App* app, vorn::Window* w, vorn::TextViewState* state, vorn::SelectionFormat format, int* bytes) {
  state->selection_format = format;
  std::vector<double> ms;
  for (int i = 0; i < kRuns; i++) {
    base::StrBuilder b;
    auto t0 = Clock::now();
    *bytes = vorn::SelectedTextInto(w, app, nullptr, 0, &b);
    ms.push_back(MsSince(t0));
  }
  return BenchMedian(ms);
}

void Copy() {
  vorn::App* app = vorn::TestAppNew();
  std::string source = Document(0, kCopyBytes);
  vorn::Entity<View> view;
  vorn::Window* w = Show(app, source, 2000000, &view);
  vorn::TextViewState* state = w ? vorn::EntityGet(app, vorn::EntityGet(app, view)->state) : nullptr;
  if (!state) {
    Fail("the document was not shown");
    vorn::TestAppFree(app);
    return;
  }
  const base::Vec<vorn::TextHit>& hits = w->paint.textHits;
  vorn::WindowSelection* s = vorn::WindowSelectionEnsure(w);
  s->scopeKey = hits[0].scope;
  s->anchor = hits[0].textStart;
  s->focus = hits[hits.len - 1].textStart + hits[hits.len - 1].text.len;
  s->hasText = true;
  vorn::WindowSelectionApply(w);
  int plainBytes = 0, markdownBytes = 0;
  double plain = CopyMs(app, w, state, vorn::SelectionPlain, &plainBytes);
  double markdown = CopyMs(app, w, state, vorn::SelectionSource, &markdownBytes);
  if (plainBytes < kCopyBytes * 3 / 4) Fail("the plain copy holds less than the painted text");
  if (markdownBytes < int(source.size()) * 9 / 10) Fail("the markdown copy holds less than the source");
  // The peer: the same plain text in a GTK text buffer, read back whole.
  state->selection_format = vorn::SelectionPlain;
  char* text = static_cast<char*>(malloc(size_t(plainBytes) + 1));
  vorn::SelectedTextInto(w, app, text, plainBytes + 1, nullptr);
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(buffer, text, plainBytes);
  std::vector<double> peer;
  for (int i = 0; i < kRuns; i++) {
    GtkTextIter a, b;
    gtk_text_buffer_get_bounds(buffer, &a, &b);
    auto t0 = Clock::now();
    char* got = gtk_text_buffer_get_text(buffer, &a, &b, FALSE);
    peer.push_back(MsSince(t0));
    if (int(strlen(got)) != plainBytes) Fail("the peer's text differs in length");
    g_free(got);
  }
  double peerMs = BenchMedian(peer);
  printf(
      "copy of %d painted bytes: plain %.2f ms (%.2fx), markdown %d bytes %.2f ms (%.2fx); "
      "gtk_text_buffer_get_text %.2f ms; targets 2x and 4x%s\n",
      plainBytes, plain, plain / peerMs, markdownBytes, markdown, markdown / peerMs, peerMs,
      plain <= 2 * peerMs && markdown <= 4 * peerMs ? "" : "  MISSED");
  g_object_unref(buffer);
  free(text);
  vorn::TestAppFree(app);
}

}  // namespace

int main() {
  Drag();
  Copy();
  return gWrong ? 1 : 0;
}
