// One frame of 10,000 selectable text elements with coloured spans and a window selection over
// part of them, painted through the paint pass into a 1920 x 1080 Cairo image surface (recorded
// into the retained scene and replayed), beside the same strings at the same places drawn with
// plain PangoCairo (pango_cairo_show_layout) from layouts made once, as the kit's measurement
// cache keeps its layouts. Both print their time per frame.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kTexts = 10000, kColumns = 40;
constexpr f32 kCellW = f32(kW) / kColumns, kCellH = f32(kH) / (kTexts / kColumns);
constexpr f32 kFontSize = 9;

f32 XOf(int i) { return f32(i % kColumns) * kCellW; }
f32 YOf(int i) { return f32(i / kColumns) * kCellH; }

struct Bench {
  PaintCtx ctx;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  base::Arena* arena = nullptr;
  El* root = nullptr;
  std::vector<std::string> strings;
  TextSpan spans[2];

  Bench() {
    ctx.paintApp = PaintAppNew();
    ctx.viewportW = kW, ctx.viewportH = kH;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cr = cairo_create(surface);
    base::ArenaParams params;
    arena = base::ArenaAlloc(params);
    spans[0].start = 0, spans[0].end = 3, spans[0].color = RgbaHex(0x2060c0);
    spans[1].start = 4, spans[1].end = 6, spans[1].color = RgbaHex(0xc02060);
    root = Div(arena);
    root->bounds = Bounds{0, 0, kW, kH};
    for (int i = 0; i < kTexts; i++) strings.push_back("row" + std::to_string(i % 997) + " n");
    for (int i = 0; i < kTexts; i++) {
      const std::string& s = strings[size_t(i)];
      El* t = TextEl(arena, base::Str(s.c_str(), int(s.size())))->Font(kFontSize)->Fg(RgbaHex(0x202020));
      t->Selectable()->Spans(spans, 2);
      t->fontSizeResolved = kFontSize;
      t->bounds = Bounds{XOf(i), YOf(i), kCellW, kCellH};
      root->Child(t);
    }
  }
};

Bench& B() {
  static Bench* b = new Bench();
  return *b;
}

// What the frame driver resets before a frame is painted, with a selection over a tenth of the text.
void BeginPaint(Bench& b) {
  PaintCtx& pc = b.ctx;
  pc.textHits.Clear();
  pc.hits.Clear();
  pc.textIndex = 0;
  pc.hitIndex = -1;
  pc.winSelStart = 30000, pc.winSelEnd = 38000, pc.winSelScope = -1;
}

void BM_TextElementsFrame(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state) {
    BeginPaint(b);
    PaintTargetBegin(&b.ctx, b.cr, kW, kH);
    PaintEl(&b.ctx, b.root);
    PaintTargetEnd(&b.ctx);
    scene::Invalidate(&b.ctx);  // every frame replays whole, as a changed frame does
    TextMeasEndFrame(&b.ctx);
    TextMeasBeginFrame(&b.ctx);
  }
  state.counters["texts"] = kTexts;
  state.counters["hits"] = b.ctx.textHits.len;
  // Every text is selectable, so each painted one leaves its hit record.
  if (b.ctx.textHits.len < kTexts) state.SkipWithError("fewer texts were painted than the frame holds");
}

void BM_PangoCairoShowLayout(benchmark::State& state) {
  Bench& b = B();
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, kFontSize * PANGO_SCALE);
  std::vector<PangoLayout*> layouts;
  for (const std::string& s : b.strings) {
    PangoLayout* l = pango_cairo_create_layout(b.cr);
    pango_layout_set_font_description(l, font);
    pango_layout_set_text(l, s.c_str(), int(s.size()));
    layouts.push_back(l);
  }
  for (auto _ : state) {
    cairo_set_source_rgb(b.cr, 1, 1, 1);
    cairo_paint(b.cr);
    cairo_set_source_rgb(b.cr, 0.125, 0.125, 0.125);
    for (int i = 0; i < kTexts; i++) {
      cairo_move_to(b.cr, XOf(i), YOf(i));
      pango_cairo_show_layout(b.cr, layouts[size_t(i)]);
    }
    cairo_surface_flush(b.surface);
  }
  for (PangoLayout* l : layouts) g_object_unref(l);
  pango_font_description_free(font);
  state.counters["texts"] = kTexts;
}

BENCHMARK(BM_TextElementsFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PangoCairoShowLayout)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vorn

MVX_BENCHMARK_MAIN();
