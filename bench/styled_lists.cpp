// The styled long lists beside the kit's bare virtual list building the same text rows ("Item N"),
// headless in an 800 x 600 window: each frame builds, lays out and paints the window into an image
// surface. Lists of 100,000 rows: the bare kit virtual list (the peer), the styled virtual list
// builder with a plain row function, the styled List with ListItem rows, and the styled Tree over
// as many root items, with its folder and file icons and without them. The tree's labels are its
// own 16 points where the other rows are 13, so the tree is measured beside a second bare list whose
// rows carry the same 16-point labels (and, for comparison, beside the 13-point one too). At the
// top, the middle and the end of each, 30 warm-up frames and then 300 frames that alternate between
// two offsets three rows apart, the lists taking turns in blocks of ten frames; prints the median
// processor time of a frame and its ratio to its bare list's (the aim: at most 1.3). Then each list
// scrolling on by a point a frame from its middle, and each at 1,000 and at 1,000,000 rows in the
// middle: first with labels numbered from 0, where the million's are three digits longer, then with
// labels of one length in both, which leaves what the row total costs (the aim: within 10 %).
//   build/release/bench_styled_lists        (or with a kind's number, and a number of frames: profile
//                                           that list; "scroll" and a row total may follow)

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_list_names.h"
#include "vorn/base/fmt.h"
#include "vorn/component/list.h"
#include "vorn/component/tree.h"
#include "vorn/component/virtual_list.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/list.h"
#include "vorn/headless_components/tree.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr float kRow = 24;
constexpr int kWarm = 30, kFrames = 300;
constexpr int kBlock = 10;  // frames a list runs before the next takes its turn

enum Kind { Bare = 0, Builder = 1, Styled = 2, TreeKind = 3, TreeBare = 4, Bare16 = 5 };
constexpr int kKinds = 6;
const char* const kNames[] = {"bare virtual list", "builder", "List", "Tree", "Tree without icons", "bare, 16-point"};
// The tree's label size, which its rows take from their design rather than from the caller.
constexpr float kTreeLabel = 16;

// The peer a list's ratio is taken to: the bare list whose labels are as large as its own.
Kind PeerOf(int kind) { return kind == TreeKind || kind == TreeBare ? Bare16 : Bare; }

// Added to every row's number in its label: 0 but for the second comparison of row totals.
int gLabelBase = 0;

// The same row in every list but the tree (whose row is its own): a text of "Item N".
vorn::El* TextRowOf(vorn::Ctx* ctx, int i, float font) {
  base::Str label = base::StrDup(ctx->arena, base::fmt("Item %d", gLabelBase + i));
  return vorn::Div(ctx->arena)
      ->H(kRow)
      ->WFrac(1)
      ->FlexRow()
      ->ItemsCenter()
      ->PadX(12)
      ->Child(vorn::TextEl(ctx->arena, label)->Font(font));
}
vorn::El* TextRow(vorn::Ctx* ctx, int i) { return TextRowOf(ctx, i, 13); }
vorn::El* BareRow(void*, vorn::Ctx* ctx, int i) { return TextRowOf(ctx, i, 13); }
vorn::El* BareRow16(void*, vorn::Ctx* ctx, int i) { return TextRowOf(ctx, i, kTreeLabel); }

vorn::component::ListItem* ItemRow(vorn::Ctx* ctx, void*, int, int, int flat) {
  base::Str label = base::StrDup(ctx->arena, base::fmt("Item %d", gLabelBase + flat));
  return vorn::component::ListItem::New(ctx, vorn::TextEl(ctx->arena, label)->Font(13));
}

struct View {
  Kind kind = Bare;
  int rows = 0;
  double offset = 0;
  vorn::Entity<vorn::ListState> list{vorn::kNoEntity};
  vorn::Entity<vorn::TreeState> tree{vorn::kNoEntity};

  static vorn::El* Render(View* v, vorn::Ctx* ctx) {
    vorn::El* root = vorn::Div(ctx->arena)->SizeFull()->FlexCol();
    vorn::El* el = nullptr;
    if (v->kind == Bare || v->kind == Bare16) {
      vorn::VirtualListOpts o;
      o.count = v->rows;
      o.item_size = kRow;
      o.scroll_y = float(v->offset);
      o.render_item = v->kind == Bare ? &BareRow : &BareRow16;
      el = vorn::VirtualList::New(ctx, base::Str("rows"), o);
    } else if (v->kind == Builder) {
      el = vorn::component::VirtualList::New(ctx, v->rows)
               ->RowH(kRow)
               ->ScrollY(float(v->offset))
               ->Row(&TextRow)
               ->IntoEl();
    } else if (v->kind == Styled) {
      vorn::EntityGet(ctx->app, v->list)->scroll_offset = float(v->offset);
      el = vorn::component::List::New(ctx, base::Str("list"), v->list)
               ->Items(nullptr, &ItemRow)
               ->Count(v->rows)
               ->IntoEl();
    } else {
      vorn::EntityGet(ctx->app, v->tree)->scroll_offset = float(v->offset);
      el = vorn::component::Tree::New(ctx, base::Str("tree"), v->tree)->Icons(v->kind == TreeKind)->IntoEl();
    }
    return root->Child(el);
  }
};

struct Bench {
  vorn::App* app = nullptr;
  vorn::Entity<View> view{vorn::kNoEntity};
  vorn::Window* w = nullptr;
  cairo_surface_t* surface = nullptr;

  Bench(Kind kind, int rows) {
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    view = vorn::EntityNew<View>(app);
    View* v = vorn::EntityGet(app, view);
    v->kind = kind;
    v->rows = rows;
    v->list = vorn::EntityNewState<vorn::ListState>(app);
    v->tree = vorn::EntityNewState<vorn::TreeState>(app);
    if (kind == TreeKind || kind == TreeBare) {
      std::vector<std::string> labels(static_cast<size_t>(rows));
      std::vector<vorn::TreeItem> items(static_cast<size_t>(rows));
      for (int i = 0; i < rows; i++) {
        labels[size_t(i)] = "Item " + std::to_string(gLabelBase + i);
        items[size_t(i)].id = base::Str(labels[size_t(i)].c_str(), int(labels[size_t(i)].size()));
        items[size_t(i)].label = items[size_t(i)].id;
      }
      vorn::TreeState* s = vorn::EntityGet(app, v->tree);
      vorn::TreeSetItems(s, nullptr, items.data(), rows);  // copies the texts
      s->row_height = kRow;
    }
    w = vorn::TestWindowOpen(app, view.id, kW, kH, 1);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    Frame(0);
  }
  ~Bench() {
    cairo_surface_destroy(surface);
    vorn::TestAppFree(app);
  }
  void Frame(double offset) {
    vorn::EntityGet(app, view)->offset = offset;
    vorn::NotifyEntity(app, view.id, w);
    cairo_t* cr = cairo_create(surface);
    vorn::WindowDrawFrame(w, cr, kW, kH, kW, kH);
    cairo_destroy(cr);
  }
  // The largest offset: the content length less the viewport, as the list itself knows it.
  double End() {
    View* v = vorn::EntityGet(app, view);
    double content = double(v->rows) * kRow, viewport = kH;
    if (v->kind == Styled) {
      vorn::ListState* s = vorn::EntityGet(app, v->list);
      content = s->content_height;
      viewport = s->viewport_height;
    } else if (v->kind == TreeKind || v->kind == TreeBare) {
      vorn::TreeState* s = vorn::EntityGet(app, v->tree);
      content = s->content_height;
      viewport = s->viewport_height;
    }
    return content > viewport ? content - viewport : 0;
  }
  // Warms the frames around a fraction of the way down and returns the two offsets they alternate.
  void Warm(double fraction, double* at, double* other) {
    double end = End(), step = 3 * kRow;
    *at = end * fraction;
    *other = *at + step <= end ? *at + step : *at - step;
    for (int i = 0; i < kWarm; i++) Frame(i % 2 ? *other : *at);
  }
  // The processor time of `n` frames alternating between the offsets, appended (milliseconds).
  void Time(double at, double other, int n, std::vector<double>* ms) {
    for (int i = 0; i < n; i++) {
      double cpu = file_list_bench::ThreadCpuMs();
      Frame(i % 2 ? other : at);
      ms->push_back(file_list_bench::ThreadCpuMs() - cpu);
    }
  }
  // The same for `n` frames that scroll on by `step` points each from `*at`, which they advance.
  void Scroll(double* at, double step, int n, std::vector<double>* ms) {
    for (int i = 0; i < n; i++, *at += step) {
      double cpu = file_list_bench::ThreadCpuMs();
      Frame(*at);
      ms->push_back(file_list_bench::ThreadCpuMs() - cpu);
    }
  }
};

// One place's medians: the two bare lists, then each styled list with its ratio to its peer (the
// tree's also to the 13-point bare list).
void PrintRatios(const char* place, const double* ms) {
  printf("  %-6s  %s %.3f ms\n          %s %.3f ms\n", place, kNames[Bare], ms[Bare], kNames[Bare16], ms[Bare16]);
  for (int k = Builder; k <= TreeBare; k++) {
    double peer = ms[PeerOf(k)];
    printf("          %s %.3f ms (%.2fx", kNames[k], ms[k], ms[k] / peer);
    if (PeerOf(k) != Bare) printf("; %.2fx beside 13-point rows", ms[k] / ms[Bare]);
    printf(")\n");
  }
}

// Steady scrolling from the middle, a point a frame for 300 frames (12 rows), the lists again in
// turns of ten frames: every frame shows rows at new positions, and a row that scrolled into view
// brings new text and icons.
void Scrolling(int rows) {
  std::vector<Bench*> benches;
  std::vector<double> at;
  std::vector<std::vector<double>> ms(static_cast<size_t>(kKinds));
  for (int k = 0; k < kKinds; k++) {
    benches.push_back(new Bench(Kind(k), rows));
    double other;
    at.push_back(0);
    benches.back()->Warm(0.5, &at.back(), &other);
  }
  for (int done = 0; done < kFrames; done += kBlock)
    for (int k = 0; k < kKinds; k++) benches[size_t(k)]->Scroll(&at[size_t(k)], 1, kBlock, &ms[size_t(k)]);
  double median[kKinds];
  for (int k = 0; k < kKinds; k++) median[k] = file_list_bench::StatsOf(&ms[size_t(k)]).median;
  printf("scrolling a point a frame from the middle of %d rows:\n", rows);
  PrintRatios("", median);
  for (Bench* b : benches) delete b;
}

// The median frame of each list at a fraction of the way down. The lists take turns in blocks of
// ten frames, so a change in the machine's load while the benchmark runs weighs on every list
// alike instead of on whichever list was running then.
void Medians(Bench** benches, int n, double fraction, double* out) {
  std::vector<double> at(static_cast<size_t>(n)), other(static_cast<size_t>(n));
  std::vector<std::vector<double>> ms(static_cast<size_t>(n));
  for (int k = 0; k < n; k++) benches[k]->Warm(fraction, &at[size_t(k)], &other[size_t(k)]);
  for (int done = 0; done < kFrames; done += kBlock)
    for (int k = 0; k < n; k++) benches[k]->Time(at[size_t(k)], other[size_t(k)], kBlock, &ms[size_t(k)]);
  for (int k = 0; k < n; k++) out[k] = file_list_bench::StatsOf(&ms[size_t(k)]).median;
}

void Positions(int rows) {
  const double fractions[] = {0, 0.5, 1};
  const char* names[] = {"top", "middle", "end"};
  double ms[3][kKinds];
  std::vector<Bench*> benches;
  for (int k = 0; k < kKinds; k++) benches.push_back(new Bench(Kind(k), rows));
  for (int p = 0; p < 3; p++) Medians(benches.data(), kKinds, fractions[p], ms[p]);
  for (Bench* b : benches) delete b;
  printf("%d rows, median processor time of a frame (build, layout, paint):\n", rows);
  for (int p = 0; p < 3; p++) PrintRatios(names[p], ms[p]);
}

// Each list at 1,000 and at 1,000,000 rows. The middle of a million shows labels three digits
// longer than the middle of a thousand, and every glyph costs painting; numbered from `base`, the
// labels of both come out as long, which leaves what the row total itself costs.
void Scale(int base) {
  gLabelBase = base;
  if (base == 0) {
    printf("middle of 1,000 beside 1,000,000 rows (the million's labels three digits longer):\n");
  } else {
    printf("the same with the rows numbered from %d (labels of one length in both; the aim: within 10 %%):\n", base);
  }
  for (int k = 0; k < kKinds; k++) {
    Bench small(Kind(k), 1000), large(Kind(k), 1000000);
    Bench* pair[] = {&small, &large};
    double ms[2];
    Medians(pair, 2, 0.5, ms);
    printf("  %-18s 1,000: %.3f ms  1,000,000: %.3f ms (%+.1f %%)\n", kNames[k], ms[0], ms[1],
           100 * (ms[1] - ms[0]) / ms[0]);
  }
  gLabelBase = 0;
}

// With a kind's number (0 to 5): that list's frames in the middle of 100,000 rows (6,000 unless
// a number follows), for a profiler to sample or an instruction counter to count; with "scroll"
// after the number the frames scroll on by a point each, and a row total may follow that.
void Profile(int kind, int frames, bool scroll, int rows) {
  Bench b(Kind(kind), rows);
  double at, other;
  b.Warm(0.5, &at, &other);
  std::vector<double> ms;
  if (scroll) {
    b.Scroll(&at, 1, frames, &ms);
  } else {
    b.Time(at, other, frames, &ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && argc <= 5) {
    int kind = atoi(argv[1]), frames = argc >= 3 ? atoi(argv[2]) : 6000;
    bool scroll = argc >= 4 && std::string(argv[3]) == "scroll";
    int rows = argc == 5 ? atoi(argv[4]) : 100000;
    if (kind >= 0 && kind < kKinds && frames > 0 && rows > 0) Profile(kind, frames, scroll, rows);
    return 0;
  }
  Positions(100000);
  Scrolling(100000);
  Scale(0);
  Scale(100000);
  printf("load %.1f\n", file_list_bench::LoadAverage());
  return 0;
}
