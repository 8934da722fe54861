// Text measurement of a folder listing: 10,000 distinct file names (Latin, CJK and Hebrew)
// measured every frame for 100 frames through the measurement cache (the first frame misses and
// shapes, the other 99 hit), beside measuring the same names with Pango directly, uncached, every
// time. Prints ns per hit, per miss and per uncached Pango measurement.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/font_for_pango.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_measure.h"

namespace {

constexpr int kNames = 10000;
constexpr int kFrames = 100;

const char* const kLatin[] = {"report", "Invoice", "holiday", "photo", "draft", "notes", "backup", "Résumé"};
const char* const kCjk[] = {"報告書", "写真", "資料", "会議", "设计图", "목록"};
const char* const kHebrew[] = {"מסמך", "תמונה", "חשבונית", "סיכום"};
const char* const kExt[] = {".txt", ".pdf", ".jpg", ".docx", ".tar.gz", ""};

std::vector<std::string> FileNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kNames; i++) {
    std::string n;
    switch (i % 3) {
      case 0:
        n = kLatin[i % 8];
        break;
      case 1:
        n = kCjk[i % 6];
        break;
      default:
        n = kHebrew[i % 4];
        break;
    }
    n += " " + std::to_string(i) + kExt[i % 6];
    names.push_back(n);
  }
  return names;
}

double NsSince(std::chrono::steady_clock::time_point t0, int count) {
  auto d = std::chrono::steady_clock::now() - t0;
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / count;
}

void BM_ListingThroughCache(benchmark::State& state) {
  std::vector<std::string> names = FileNames();
  double missNs = 0, hitNs = 0;
  std::vector<float> widths(names.size());
  bool wrong = false;
  for (auto _ : state) {
    vorn::PaintCtx ctx;
    ctx.paintApp = vorn::PaintAppNew();
    for (int frame = 0; frame < kFrames; frame++) {
      vorn::TextMeasBeginFrame(&ctx);
      auto t0 = std::chrono::steady_clock::now();
      for (size_t i = 0; i < names.size(); i++) {
        const std::string& n = names[i];
        base::SizeF size = vorn::MeasureText(&ctx, base::Str(n.data(), int(n.size())), 13, 0, false, 4, 1.3f);
        // The cache must answer what the first measure found, and every name has a width.
        if (frame == 0) widths[i] = size.w;
        wrong |= !(size.w > 0) || size.w != widths[i];
      }
      (frame == 0 ? missNs : hitNs) += NsSince(t0, kNames);
      vorn::TextMeasEndFrame(&ctx);
    }
    vorn::TextMeasClear(&ctx);
    vorn::PaintAppFree(ctx.paintApp);
  }
  if (wrong) state.SkipWithError("a name measured no width, or the cache answered another width");
  state.counters["ns_per_miss"] = missNs / double(state.iterations());
  state.counters["ns_per_hit"] = hitNs / double(state.iterations()) / (kFrames - 1);
}
BENCHMARK(BM_ListingThroughCache)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same names measured with a fresh PangoLayout each, as an uncached measurer would.
void BM_PangoUncached(benchmark::State& state) {
  std::vector<std::string> names = FileNames();
  vorn::PaintApp* app = vorn::PaintAppNew();
  PangoContext* pc = vorn::PaintAppPangoContext(app);
  vorn::PlatFont* font = vorn::FontFor(app, 13, 4);
  double ns = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& n : names) {
      PangoLayout* l = pango_layout_new(pc);
      pango_layout_set_font_description(l, font->desc);
      pango_layout_set_text(l, n.data(), int(n.size()));
      PangoRectangle r;
      pango_layout_get_extents(l, nullptr, &r);
      benchmark::DoNotOptimize(r.width);
      g_object_unref(l);
    }
    ns += NsSince(t0, kNames);
  }
  state.counters["ns_per_measure"] = ns / double(state.iterations());
  vorn::PaintAppFree(app);
}
BENCHMARK(BM_PangoUncached)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

MVX_BENCHMARK_MAIN();
