// The code editor on a generated 100 MB text of 1.6 million lines (printed, not run by tests):
// the kit's element in a headless 1280 x 800 window, without and with soft wrap, beside a
// GtkSourceView 4 view of the same text in a 1280 x 800 window under X.
// - first frame: the first frame that shows the text (line index and, with soft wrap, the
//   wrapping of every line included);
// - middle: a frame after the view was scrolled to the middle of the text;
// - typed: one character typed at the middle (the edit, then the frame that shows it).
// The source view's figures: load (set text), the first drawn frame of the shown window, a
// scroll to the middle line with its drawn frame, and an inserted character with its frame.
// With --numbers both show line numbers (the kit's editor with folding on too, the source view with
// `show-line-numbers`) without soft wrap, and the kit's middle and typed frames are checked to stay
// within 1.5 times the source view's.
// With --wheel both are scrolled from the middle by 1,000 wheel steps of 40 points, each followed by
// a frame (the kit's through its wheel handling, the source view's through its vertical
// adjustment), and the kit's mean frame is checked to stay within 1.5 times the source view's.
// Runs on $DISPLAY when set, else on a private Xvfb.
//   build/rel/bench_gtk_code_editor [--kit-only | --no-wrap-only | --numbers | --wheel] [--mb N]   (N MB, 100 by
//   default)

#include <gtksourceview/gtksource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/xvfb_server.h"
#include "generated_text.h"
#include "gtk_source_window.h"
#include "vorn/base/arena.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/editor_wheel.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace {

using namespace vorn;
using Clock = std::chrono::steady_clock;

constexpr f32 kWidth = 1280, kHeight = 800;
constexpr int kLinesPer100Mb = 1600000;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct EditorScene {
  InputState state;
  InputEditorStyle style;
  static El* Render(EditorScene* s, Ctx* ctx) {
    El* editor = Editor::New(ctx, &s->state, s->style);
    editor->MarginT(-InputLayoutScrollY(&s->state));
    El* host = Div(ctx->arena)->W(kWidth)->H(kHeight)->ClipX()->ClipY();
    return host->BindInputText(&s->state)->Child(editor);
  }
};

struct KitFigures {
  double first = 0, second = 0, middle = 0, edit = 0, typed = 0, splice = 0;
  int rows = 0;
};

double Frame(Window* w) {
  AppInvalidate(w);
  auto t0 = Clock::now();
  TestDraw(w);
  return MsSince(t0);
}

KitFigures KitRun(const std::string& text, bool softWrap, bool numbers = false) {
  KitFigures f;
  App* app = TestAppNew();
  auto scene = EntityNew<EditorScene>(app);
  EditorScene* s = EntityGet(app, scene);
  s->state.mode = InputCodeEditor;
  s->state.layoutMode.kind = LayoutModeCodeEditor;
  s->state.layoutMode.lineNumbers = numbers;
  s->state.layoutMode.folding = numbers;
  s->state.softWrap = softWrap ? 1 : 0;
  s->style.font_family = FontFamilyIntern(base::Str("DejaVu Sans Mono"));
  s->style.mono = 1;
  Window* w = TestWindowOpen(app, scene.id, kWidth, kHeight, 1);
  InputSetValue(&s->state, base::Str(text.data(), int(text.size())));
  f.first = Frame(w);
  f.second = Frame(w);
  InputSetScrollYF64(&s->state, app, w, s->state.contentH / 2);
  f.middle = Frame(w);
  if (const InputLastPaint* lp = InputLastPaintCurrent(&s->state, w)) {
    f.rows = lp->rows.row_count;
    int at = lp->rows.rows[lp->rows.row_count / 2].row_start;
    InputMoveTo(&s->state, app, w, at);
    Frame(w);
  }
  auto t0 = Clock::now();
  InputTypeChar(&s->state, app, w, 'x');
  f.edit = MsSince(t0);
  f.typed = Frame(w);
  // The model's own share of an edit: the same insert through the edit pipeline alone.
  Selection caret = s->state.selection;
  t0 = Clock::now();
  InputReplaceTextInRange(&s->state, nullptr, nullptr, &caret, base::Str("y", 1));
  f.splice = MsSince(t0);
  TestAppFree(app);
  return f;
}

// Wheel steps of a mouse (40 points, downwards), each followed by its frame, from the middle.
constexpr int kWheelSteps = 1000;
constexpr f32 kWheelStep = 40;

// The kit's mean milliseconds per wheel step and frame; the distance scrolled goes to *moved.
double KitWheel(const std::string& text, f64* moved) {
  App* app = TestAppNew();
  auto scene = EntityNew<EditorScene>(app);
  EditorScene* s = EntityGet(app, scene);
  s->state.mode = InputCodeEditor;
  s->state.layoutMode.kind = LayoutModeCodeEditor;
  s->style.font_family = FontFamilyIntern(base::Str("DejaVu Sans Mono"));
  s->style.mono = 1;
  Window* w = TestWindowOpen(app, scene.id, kWidth, kHeight, 1);
  InputSetValue(&s->state, base::Str(text.data(), int(text.size())));
  Frame(w);
  InputSetScrollYF64(&s->state, app, w, s->state.contentH / 2);
  Frame(w);
  f64 from = s->state.scrollOffsetY;
  auto t0 = Clock::now();
  for (int i = 0; i < kWheelSteps; i++) {
    InputOnScrollWheel(&s->state, app, w, TouchMoved, false, 0, -kWheelStep);
    TestDraw(w);
  }
  double ms = MsSince(t0) / kWheelSteps;
  *moved = s->state.scrollOffsetY - from;
  TestAppFree(app);
  return ms;
}

// --- The source view under X ---

// Runs GTK's loop until the view drew once more; the milliseconds since t0.
double UntilDrawn(SourceWindow* sw, Clock::time_point t0) {
  SourceWindowUntilDrawn(sw);
  return MsSince(t0);
}

struct SourceFigures {
  double load = 0, first = 0, middle = 0, typed = 0;
};

SourceFigures SourceRun(const std::string& text, int lines, bool softWrap, bool numbers = false) {
  SourceFigures f;
  SourceWindow sw;
  SourceWindowOpen(&sw, int(kWidth), int(kHeight), softWrap);
  gtk_source_view_set_show_line_numbers(sw.view, numbers);
  auto t0 = Clock::now();
  gtk_source_buffer_begin_not_undoable_action(GTK_SOURCE_BUFFER(sw.buffer));
  gtk_text_buffer_set_text(sw.buffer, text.data(), int(text.size()));
  gtk_source_buffer_end_not_undoable_action(GTK_SOURCE_BUFFER(sw.buffer));
  f.load = MsSince(t0);
  t0 = Clock::now();
  gtk_widget_show_all(sw.window);
  f.first = UntilDrawn(&sw, t0);
  t0 = Clock::now();
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_line(sw.buffer, &at, lines / 2);
  gtk_text_buffer_place_cursor(sw.buffer, &at);
  gtk_text_view_scroll_to_iter(GTK_TEXT_VIEW(sw.view), &at, 0, TRUE, 0, 0.5);
  f.middle = UntilDrawn(&sw, t0);
  t0 = Clock::now();
  gtk_text_buffer_insert_at_cursor(sw.buffer, "x", 1);
  f.typed = UntilDrawn(&sw, t0);
  gtk_widget_destroy(sw.window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  return f;
}

// The source view scrolled by the same steps through its vertical adjustment, each step drawn.
double SourceWheel(const std::string& text, int lines, f64* moved) {
  SourceWindow sw;
  SourceWindowOpen(&sw, int(kWidth), int(kHeight), false);
  gtk_text_buffer_set_text(sw.buffer, text.data(), int(text.size()));
  gtk_widget_show_all(sw.window);
  SourceWindowUntilDrawn(&sw);
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_line(sw.buffer, &at, lines / 2);
  gtk_text_view_scroll_to_iter(GTK_TEXT_VIEW(sw.view), &at, 0, TRUE, 0, 0.5);
  SourceWindowUntilDrawn(&sw);
  GtkAdjustment* v = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(sw.view));
  double from = gtk_adjustment_get_value(v);
  auto t0 = Clock::now();
  for (int i = 0; i < kWheelSteps; i++) {
    gtk_adjustment_set_value(v, gtk_adjustment_get_value(v) + kWheelStep);
    SourceWindowUntilDrawn(&sw);
  }
  double ms = MsSince(t0) / kWheelSteps;
  *moved = gtk_adjustment_get_value(v) - from;
  gtk_widget_destroy(sw.window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  return ms;
}

}  // namespace

// 1 when the kit's mean wheel step and frame takes more than 1.5 times the source view's.
int WheelRun(const std::string& text, int lines, int argc, char** argv) {
  f64 kitMoved = 0, peerMoved = 0;
  double kit = KitWheel(text, &kitMoved);
  XvfbServer server;
  if (!server.ShareOrStart(1600, 1000)) return 1;
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "GTK did not start\n");
    return 1;
  }
  double peer = SourceWheel(text, lines, &peerMoved);
  printf("%-34s %12s %12s %8s\n", "1,000 wheel steps of 40 points", "kit", "GtkSource", "ratio");
  printf("%-34s %12.3f %12.3f %8.2f\n", "ms per step and frame", kit, peer, kit / peer);
  printf("%-34s %12.0f %12.0f\n", "points scrolled", kitMoved, peerMoved);
  bool ok = kit <= 1.5 * peer && kitMoved == f64(kWheelSteps) * kWheelStep;
  if (!ok) fprintf(stderr, "benchmark FAILED: a wheel frame takes more than 1.5 times the source view's\n");
  return ok ? 0 : 1;
}

// Line numbers and folding on beside the source view's line numbers; 1 when the kit's middle or
// typed frame takes more than 1.5 times the peer's.
int NumbersRun(const std::string& text, int lines, int argc, char** argv) {
  KitFigures kit = KitRun(text, false, true);
  XvfbServer server;
  if (!server.ShareOrStart(1600, 1000)) return 1;
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "GTK did not start\n");
    return 1;
  }
  SourceFigures peer = SourceRun(text, lines, false, true);
  printf("%-34s %12s %12s %8s\n", "line numbers, no wrap, ms", "kit", "GtkSource", "ratio");
  auto row = [](const char* name, double a, double b) { printf("%-34s %12.2f %12.2f %8.2f\n", name, a, b, a / b); };
  row("frame scrolled to the middle", kit.middle, peer.middle);
  row("character typed + frame", kit.edit + kit.typed, peer.typed);
  printf("%-34s %12.2f\n", "kit first frame", kit.first);
  bool ok = kit.middle <= 1.5 * peer.middle && kit.edit + kit.typed <= 1.5 * peer.typed;
  if (!ok) fprintf(stderr, "benchmark FAILED: a frame takes more than 1.5 times the source view's\n");
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  bool kitOnly = false, plainOnly = false, numbers = false, wheel = false;
  int mb = 100;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--kit-only") kitOnly = true;
    if (a == "--no-wrap-only") plainOnly = kitOnly = true;
    if (a == "--numbers") numbers = true;
    if (a == "--wheel") wheel = true;
    if (a == "--mb" && i + 1 < argc) mb = std::max(atoi(argv[++i]), 1);
  }
  int lines = int(i64(kLinesPer100Mb) * mb / 100);
  std::string text = GeneratedText(size_t(mb) << 20, lines);
  printf("text: %.1f MB, %d lines; window 1280 x 800\n", text.size() / 1048576.0, lines + 1);
  if (numbers) return NumbersRun(text, lines, argc, argv);
  if (wheel) return WheelRun(text, lines, argc, argv);
  KitFigures plain = KitRun(text, false);
  KitFigures wrapped = plainOnly ? KitFigures{} : KitRun(text, true);
  printf("%-34s %12s %12s\n", "kit code editor, ms", "no wrap", "soft wrap");
  auto row = [](const char* name, double a, double b) { printf("%-34s %12.2f %12.2f\n", name, a, b); };
  row("first frame", plain.first, wrapped.first);
  row("second frame", plain.second, wrapped.second);
  row("frame scrolled to the middle", plain.middle, wrapped.middle);
  row("one character typed (edit)", plain.edit, wrapped.edit);
  row("frame after the character", plain.typed, wrapped.typed);
  row("(model insert alone, no view)", plain.splice, wrapped.splice);
  printf("%-34s %12d %12d\n", "rows built in the middle frame", plain.rows, wrapped.rows);
  if (kitOnly) return 0;

  XvfbServer server;
  if (!server.ShareOrStart(1600, 1000)) return 1;
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "GTK did not start\n");
    return 1;
  }
  SourceFigures sp = SourceRun(text, lines, false);
  SourceFigures sw = SourceRun(text, lines, true);
  printf("%-34s %12s %12s\n", "GtkSourceView 4, ms", "no wrap", "soft wrap");
  row("load (set text)", sp.load, sw.load);
  row("first drawn frame", sp.first, sw.first);
  row("scroll to the middle line + frame", sp.middle, sw.middle);
  row("insert a character + frame", sp.typed, sw.typed);
  return 0;
}
