// The kit's command list over 100,000 labels in 1,000 groups, headless in a 520 x 640 window:
// the first frame over the whole list (after a list of one group has loaded the fonts), then the
// six-character query typed key by key into the query field, each key timed from the key press to
// the painted frame (the key dispatched, the rows refiltered, the frame built, laid out and painted
// into an image surface). 30 rounds, the field emptied between them (untimed). Prints the first
// frame (wall and processor time), then the median, 99th percentile and worst time of a key and
// the processor time of the drawing thread. Its peer is bench_gtk_command_list (GTK's tree view
// over a filtered tree store of the same rows). The aims: a key under 16 ms and at most 1.0x the
// peer; the first frame under 50 ms.
//   build/release/bench_command_list

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "headless_key_frames.h"
#include "searchable_labels.h"
#include "vorn/component/command.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace {

using searchable_bench::kHeight;
using searchable_bench::kWidth;
using vorn::component::CommandEntry;
using vorn::component::CommandGroup;
using vorn::component::CommandItem;
using vorn::component::CommandState;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct View {
  const CommandEntry* entries = nullptr;
  int count = 0;
  vorn::Entity<CommandState> state{vorn::kNoEntity};

  static vorn::El* Render(View* v, vorn::Ctx* ctx) {
    vorn::El* page = vorn::Div(ctx->arena)->SizeFull();
    vorn::El* list = vorn::component::Command::New(ctx, base::Str("commands"), v->state)
                         ->Entries(v->entries, v->count)
                         ->W(480)
                         ->MaxH(560)
                         ->IntoEl();
    return page->Child(vorn::Div(ctx->arena)->Absolute()->Left(20)->Top(20)->Child(list));
  }
};

struct Bench {
  vorn::App* app = nullptr;
  vorn::Window* w = nullptr;
  View* view = nullptr;
  cairo_surface_t* surface = nullptr;
  double first = 0, firstCpu = 0;

  explicit Bench(const std::vector<CommandEntry>& entries) {
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::Entity<View> e = vorn::EntityNew<View>(app);
    view = vorn::EntityGet(app, e);
    view->entries = entries.data();
    view->count = int(entries.size());
    view->state = vorn::EntityNewState<CommandState>(app);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    WarmUp(entries);
    auto start = std::chrono::steady_clock::now();
    double cpu = searchable_bench::ThreadCpuMs();
    w = vorn::TestWindowOpen(app, e.id, kWidth, kHeight, 1);  // draws the first frame
    first = Ms(std::chrono::steady_clock::now() - start);
    firstCpu = searchable_bench::ThreadCpuMs() - cpu;
    for (int i = 0; i < 3; i++) Frame();
    vorn::TestFocus(w, State()->query.focusId);
  }
  ~Bench() {
    cairo_surface_destroy(surface);
    vorn::TestAppFree(app);
  }
  CommandState* State() { return vorn::EntityGet(app, view->state); }

  // The peer times its first frame in a window GTK has realized, its fonts loaded: a window with
  // one group of the list loads the kit's fonts and theme first, so that the first frame below
  // measures the list, not the process's first text.
  void WarmUp(const std::vector<CommandEntry>& entries) {
    vorn::Entity<View> e = vorn::EntityNew<View>(app);
    View* small = vorn::EntityGet(app, e);
    small->entries = entries.data();
    small->count = entries.empty() ? 0 : 1;
    small->state = vorn::EntityNewState<CommandState>(app);
    vorn::TestWindowOpen(app, e.id, kWidth, kHeight, 1);
  }

  void Frame() { searchable_bench::DrawFrame(w, surface, kWidth, kHeight); }

  void Key(char c, searchable_bench::KeyTimes* times) {
    searchable_bench::TimedKey(w, surface, kWidth, kHeight, c, times);
  }

  bool Run(int expected) {
    searchable_bench::KeyTimes times;
    std::string query = searchable_bench::kQuery;
    int matched = 0;
    for (int round = 0; round < searchable_bench::kRounds; round++) {
      for (char c : query) Key(c, &times);
      matched = vorn::component::CommandMatchedCount(State());
      if (vorn::InputValue(&State()->query).len != int(query.size()) || matched != expected) {
        fprintf(stderr, "benchmark FAILED: the command list showed %d items for \"%s\", the labels hold %d\n", matched,
                searchable_bench::kQuery, expected);
        return false;
      }
      vorn::TextReplaceWhole(&State()->query, base::Str(""));
      Frame();
    }
    cairo_surface_write_to_png(surface, "bench_command_list.png");
    printf(
        "kit command list: %d labels in %d groups; first frame %.1f ms, processor time %.1f ms (%d rows measured "
        "of %d)\n",
        searchable_bench::kLabels, searchable_bench::kGroups, first, firstCpu, State()->measuredRows,
        State()->rows.len);
    printf("  \"%s\" typed (%d items at the end): %s\n", searchable_bench::kQuery, matched, times.Summary().c_str());
    return true;
  }
};

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> labels = searchable_bench::Labels();
  std::vector<std::string> headings;
  std::vector<CommandItem> items(labels.size());
  for (size_t i = 0; i < labels.size(); i++) items[i].label = base::Str(labels[i].data(), int(labels[i].size()));
  int per = int(labels.size()) / searchable_bench::kGroups;
  for (int g = 0; g < searchable_bench::kGroups; g++) headings.push_back("Group " + std::to_string(g));
  std::vector<CommandEntry> entries;
  for (int g = 0; g < searchable_bench::kGroups; g++) {
    base::Str heading(headings[size_t(g)].data(), int(headings[size_t(g)].size()));
    entries.push_back(vorn::component::CommandEntryOf(CommandGroup{heading, &items[size_t(g * per)], per}));
  }
  Bench bench(entries);
  return bench.Run(searchable_bench::ExpectedRows(labels)) ? 0 : 1;
}
