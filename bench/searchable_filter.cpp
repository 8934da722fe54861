// The kit's searchable list and an open searchable select over 100,000 path-like labels, headless
// in a 520 x 640 window: the six-character query is typed key by key into the search field, and
// each key is timed from the key press to the painted frame (the key dispatched, the frame built,
// laid out and painted into an image surface). 30 rounds, the field emptied between them
// (untimed). Prints the median, 99th percentile and worst time of a key, and the processor time
// of the drawing thread. Its peer is bench_gtk_searchable_filter (GTK's tree view over a filter
// model, refiltered per key). The aims: under 16 ms a key, at most 1.0x the peer.
//   build/release/bench_searchable_filter

#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "headless_key_frames.h"
#include "searchable_labels.h"
#include "vorn/component/searchable_list.h"
#include "vorn/component/select.h"
#include "vorn/component/select_state.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace {

using searchable_bench::kHeight;
using searchable_bench::kWidth;
using vorn::component::SearchableListItem;

struct View {
  bool select = false;
  const SearchableListItem* items = nullptr;
  int count = 0;
  vorn::Entity<vorn::component::SearchableListState> list{vorn::kNoEntity};
  vorn::Entity<vorn::component::SelectState> state{vorn::kNoEntity};
  vorn::InputState query;
  int renders = 0;  // builds of the window's content, to tell frames per key

  static vorn::El* Render(View* v, vorn::Ctx* ctx) {
    v->renders++;
    vorn::El* page = vorn::Div(ctx->arena)->SizeFull();
    if (!v->select) {
      auto* l = vorn::component::SearchableList::New(ctx, base::Str("paths"), v->list, &v->query);
      l->header.items = v->items;
      l->header.item_count = v->count;
      l->W(480)->MaxH(560);
      return page->Child(vorn::Div(ctx->arena)->Absolute()->Left(20)->Top(20)->Child(l->IntoEl()));
    }
    auto* s = vorn::component::Select::New(ctx, base::Str("paths"), v->state);
    s->header.items = v->items;
    s->header.item_count = v->count;
    s->menu_max_h = 560;
    s->width = 480;
    return page->Child(vorn::Div(ctx->arena)->Absolute()->Left(20)->Top(10)->W(480)->Child(s->IntoEl()));
  }
};

struct Bench {
  vorn::App* app = nullptr;
  vorn::Window* w = nullptr;
  View* view = nullptr;
  cairo_surface_t* surface = nullptr;
  vorn::InputState* query = nullptr;

  Bench(bool select, const std::vector<SearchableListItem>& items) {
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::Entity<View> e = vorn::EntityNew<View>(app);
    view = vorn::EntityGet(app, e);
    view->select = select;
    view->items = items.data();
    view->count = int(items.size());
    view->list = vorn::EntityNewState<vorn::component::SearchableListState>(app);
    view->state = vorn::component::SelectState::New(app);
    vorn::EntityGet(app, view->state)->Searchable(true);
    w = vorn::TestWindowOpen(app, e.id, kWidth, kHeight, 1);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    Frame();
    if (select) {
      vorn::component::SelectState* s = vorn::EntityGet(app, view->state);
      vorn::Ctx ctx{app, w, nullptr, view->state.id, 0};
      vorn::component::SelectToggleOpen(s, &ctx);
      query = s->query;
    } else {
      query = &view->query;
    }
    for (int i = 0; i < 3; i++) {  // the popup shows from its second frame; its motion settles
      Frame();
      vorn::TestAdvanceClock(app, 200);
    }
    Frame();
    vorn::TestFocus(w, query->focusId);
  }
  ~Bench() {
    cairo_surface_destroy(surface);
    vorn::TestAppFree(app);
  }

  void Frame() { searchable_bench::DrawFrame(w, surface, kWidth, kHeight); }

  void Key(char c, searchable_bench::KeyTimes* times) {
    searchable_bench::TimedKey(w, surface, kWidth, kHeight, c, times);
  }

  int Matched() {
    auto* s = vorn::component::SearchableListStateOf(app, select() ? view->state.id : view->list.id);
    return s ? s->matched.Size() : -1;
  }
  bool select() const { return view->select; }

  // False when the typed query did not arrive or left other rows than the labels hold.
  bool Run(const char* label, int expected) {
    searchable_bench::KeyTimes times;
    std::string query = searchable_bench::kQuery;
    int matched = 0;
    int renders = view->renders;
    for (int round = 0; round < searchable_bench::kRounds; round++) {
      for (char c : query) Key(c, &times);
      matched = Matched();
      if (vorn::InputValue(this->query).len != int(query.size()) || matched != expected) {
        fprintf(stderr, "benchmark FAILED: the %s showed %d rows for \"%s\", the labels hold %d\n", label, matched,
                searchable_bench::kQuery, expected);
        return false;
      }
      vorn::TextReplaceWhole(this->query, base::Str(""));
      Frame();
    }
    std::string png = std::string("bench_searchable_filter_") + (select() ? "select" : "list") + ".png";
    cairo_surface_write_to_png(surface, png.c_str());
    double perKey = double(view->renders - renders) / double(times.wall.size());
    printf("kit %-7s %d labels, \"%s\" typed (%d rows at the end, %.2f builds a key): %s\n", label,
           searchable_bench::kLabels, searchable_bench::kQuery, matched, perKey, times.Summary().c_str());
    return true;
  }
};

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> labels = searchable_bench::Labels();
  std::vector<SearchableListItem> items(labels.size());
  for (size_t i = 0; i < labels.size(); i++) {
    items[i].label = base::Str(labels[i].data(), int(labels[i].size()));
    items[i].id = items[i].label;
  }
  int expected = searchable_bench::ExpectedRows(labels);
  bool ok = true;
  {
    Bench list(false, items);
    ok = list.Run("list", expected) && ok;
  }
  {
    Bench select(true, items);
    ok = select.Run("select", expected) && ok;
  }
  return ok ? 0 : 1;
}
