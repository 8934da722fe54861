// The kit's message scroller beside GTK 3's tree view, on a transcript of 100,000 rows in an
// 800 x 600 window. The kit's rows have mixed heights (one to five lines of text, measured as they
// come into view); GTK's tree view runs in fixed-height mode (its fast path for long lists) over a
// GtkListStore of the same texts. Three kinds of frame, each timed on both:
//   at the bottom: a message arrives every frame while the view follows the newest row;
//   after a prepend: 100 older rows are loaded above a view scrolled up to the middle;
//   after a jump: the view is scrolled to the middle, then jumps to the end (the timed frame).
// Each of the kit's frames builds, lays out and paints the window headless into an image surface;
// each of GTK's lays out and draws the tree view into a cleared image surface (under a private
// Xvfb: GTK needs a display even for an offscreen window). Prints the median and 99th percentile
// of each and the kit's median over GTK's (the aims: under 4 ms, at most 1.0x).
//   build/release/bench_message_scroller

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "file_list_names.h"
#include "gtk_peer.h"
#include "vorn/component/message_scroller.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace {

constexpr int kRows = 100000;
constexpr int kW = 800, kH = 600;
constexpr int kFrames = 200;
constexpr int kPrepend = 100;

// The first check that failed, if any: a figure is printed only for frames that did their job.
std::string gFailure;
void Check(bool ok, const char* what) {
  if (!ok && gFailure.empty()) gFailure = what;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Row i's text: one to five lines, by a fixed pattern.
std::string RowText(int i) {
  std::string s = "Message " + std::to_string(i);
  for (int line = 1; line < 1 + (i * 7) % 5; line++) s += "\nline " + std::to_string(line) + " of the message body";
  return s;
}

// --- The kit ---

struct ChatView {
  vorn::Entity<vorn::component::MessageScrollerState> state;
  char texts[64][160];
  int next = 0;
  static vorn::El* Row(void* user, vorn::Ctx* ctx, int i) {
    auto* v = static_cast<ChatView*>(user);
    char* text = v->texts[v->next++ % 64];
    std::string s = RowText(i);
    int n = snprintf(text, 160, "%s", s.c_str());
    return vorn::Div(ctx->arena)->W(-2)->Child(vorn::TextEl(ctx->arena, base::Str(text, n))->Wrap());
  }
  static vorn::El* Render(ChatView* v, vorn::Ctx* ctx) {
    auto* b = vorn::component::MessageScroller::New(ctx, base::Str("transcript"), v->state, &Row, v);
    return vorn::Div(ctx->arena)->SizeFull()->Child(b->IntoEl());
  }
};

struct KitChat {
  vorn::App* app = nullptr;
  vorn::Entity<ChatView> view;
  vorn::Window* w = nullptr;
  cairo_surface_t* surface = nullptr;

  KitChat() {
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    view = vorn::EntityNew<ChatView>(app);
    ChatView* v = vorn::EntityGet(app, view);
    v->state = vorn::EntityNewState<vorn::component::MessageScrollerState>(app);
    vorn::component::MessageScrollerState::Init(S(), kRows);
    w = vorn::TestWindowOpen(app, view.id, kW, kH, 1);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    for (int i = 0; i < 5; i++) Frame();
  }
  ~KitChat() {
    cairo_surface_destroy(surface);
    vorn::TestAppFree(app);
  }
  vorn::component::MessageScrollerState* S() { return vorn::EntityGet(app, vorn::EntityGet(app, view)->state); }
  bool AtBottom() {
    vorn::component::MessageScrollerState* s = S();
    return s->handle.offset >= s->handle.content - s->handle.viewport - 0.5f;
  }
  void Frame() {
    vorn::NotifyEntity(app, view.id, w);
    cairo_t* cr = cairo_create(surface);
    vorn::WindowDrawFrame(w, cr, kW, kH, kW, kH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  // The user scrolls to the middle of the content.
  void ScrollToMiddle() {
    vorn::component::MessageScrollerState* s = S();
    vorn::ScrollEvent e{0, (s->handle.content - s->handle.viewport) / 2, 0};
    vorn::component::MessageScrollerState::OnScroll(s, nullptr, &e);
    Frame();
  }
};

template <class Step>
std::string Timed(Step step, double* median) {
  file_list_bench::FrameTimes times;
  std::vector<double> wall;
  for (int i = 0; i < kFrames; i++) {
    auto start = std::chrono::steady_clock::now();
    double cpu = file_list_bench::ThreadCpuMs();
    step(i);
    double ms = Ms(std::chrono::steady_clock::now() - start);
    wall.push_back(ms);
    times.Add(ms, file_list_bench::ThreadCpuMs() - cpu);
  }
  *median = file_list_bench::StatsOf(&wall).median;
  return times.Summary();
}

struct Medians {
  double bottom = 0, prepend = 0, jump = 0;
};

Medians KitRuns() {
  Medians m;
  KitChat chat;
  std::string bottom = Timed(
      [&](int) {
        chat.S()->Append(nullptr, 1);
        chat.Frame();
      },
      &m.bottom);
  Check(chat.S()->IsFollowingTail() && chat.AtBottom(), "the kit did not stay at the newest row");
  printf("kit  at the bottom, a row appended each frame:  %s\n", bottom.c_str());
  chat.ScrollToMiddle();
  bool kept = true;
  std::string prepend = Timed(
      [&](int) {
        vorn::component::ListOffset before = chat.S()->LogicalScrollTop();
        chat.S()->Prepend(nullptr, kPrepend);
        chat.Frame();
        vorn::component::ListOffset after = chat.S()->LogicalScrollTop();
        kept = kept && after.item == before.item + kPrepend;
      },
      &m.prepend);
  Check(kept, "older rows loaded above moved the kit's view");
  printf("kit  after a %d-row prepend while scrolled up: %s\n", kPrepend, prepend.c_str());
  // Only the frame after the jump is timed; the scroll back up to the middle is not.
  std::vector<double> wall;
  file_list_bench::FrameTimes times;
  for (int i = 0; i < kFrames; i++) {
    chat.ScrollToMiddle();
    auto start = std::chrono::steady_clock::now();
    double cpu = file_list_bench::ThreadCpuMs();
    chat.S()->ScrollToEnd(nullptr);
    chat.Frame();
    double ms = Ms(std::chrono::steady_clock::now() - start);
    wall.push_back(ms);
    times.Add(ms, file_list_bench::ThreadCpuMs() - cpu);
  }
  Check(chat.AtBottom(), "the kit's jump did not reach the end");
  m.jump = file_list_bench::StatsOf(&wall).median;
  printf("kit  after a jump to the end:                  %s\n", times.Summary().c_str());
  cairo_surface_write_to_png(chat.surface, "bench_message_scroller_kit.png");
  return m;
}

// --- GTK ---

Medians GtkRuns() {
  Medians m;
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkTreeIter it;
  for (int i = 0; i < kRows; i++) gtk_list_store_insert_with_values(store, &it, -1, 0, RowText(i).c_str(), -1);
  {
    gtk_bench::OffscreenTreeView view(gtk_bench::OneColumnTreeView(GTK_TREE_MODEL(store), "Message", false), kW, kH);
    double row = view.WarmRowHeight(24);
    GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view.tree));
    auto bottom = [&]() {
      gtk_adjustment_set_value(adj, gtk_adjustment_get_upper(adj) - gtk_adjustment_get_page_size(adj));
    };
    int added = kRows;
    std::string atBottom = Timed(
        [&](int) {
          gtk_list_store_insert_with_values(store, &it, -1, 0, RowText(added++).c_str(), -1);
          bottom();
          view.Frame();
        },
        &m.bottom);
    printf("GTK  at the bottom, a row appended each frame:  %s\n", atBottom.c_str());
    auto middle = [&]() {
      gtk_adjustment_set_value(adj, (gtk_adjustment_get_upper(adj) - gtk_adjustment_get_page_size(adj)) / 2);
      view.Frame();
    };
    middle();
    std::string prepend = Timed(
        [&](int) {
          for (int k = 0; k < kPrepend; k++) gtk_list_store_insert_with_values(store, &it, 0, 0, "older", -1);
          gtk_adjustment_set_value(adj, gtk_adjustment_get_value(adj) + kPrepend * row);
          view.Frame();
        },
        &m.prepend);
    printf("GTK  after a %d-row prepend while scrolled up: %s\n", kPrepend, prepend.c_str());
    std::vector<double> wall;
    file_list_bench::FrameTimes times;
    for (int i = 0; i < kFrames; i++) {
      middle();
      auto start = std::chrono::steady_clock::now();
      double cpu = file_list_bench::ThreadCpuMs();
      bottom();
      view.Frame();
      double ms = Ms(std::chrono::steady_clock::now() - start);
      wall.push_back(ms);
      times.Add(ms, file_list_bench::ThreadCpuMs() - cpu);
    }
    m.jump = file_list_bench::StatsOf(&wall).median;
    printf("GTK  after a jump to the end:                  %s\n", times.Summary().c_str());
    cairo_surface_write_to_png(view.surface, "bench_message_scroller_gtk.png");
  }
  g_object_unref(store);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  XvfbServer server;
  if (!gtk_bench::StartGtkOnPrivateDisplay(&server, kW, kH, &argc, &argv)) return 1;
  Medians kit = KitRuns();
  if (!gFailure.empty()) {
    fprintf(stderr, "benchmark FAILED: message_scroller: %s\n", gFailure.c_str());
    return 1;
  }
  Medians gtk = GtkRuns();
  printf(
      "kit over GTK (medians; aim at most 1.0, and under 4 ms): bottom %.2fx (%.3f ms), prepend %.2fx (%.3f ms), "
      "jump %.2fx (%.3f ms)\n",
      kit.bottom / gtk.bottom, kit.bottom, kit.prepend / gtk.prepend, kit.prepend, kit.jump / gtk.jump, kit.jump);
  return 0;
}
