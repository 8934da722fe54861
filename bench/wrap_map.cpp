// Soft wrapping of a generated 100 MB text of 1.6 million lines at 800 points, in DejaVu Sans Mono
// and in DejaVu Sans (printed, not run by tests): the first wrap of the whole text, the catch-up
// after one character typed in the middle, and a width change from 800 to 760; beside Pango
// wrapping the same lines (one PangoLayout per line at that width, counting its lines).
// Milliseconds, one run each (the first wrap is what a file open costs).
//   build/release/bench_wrap_map [megabytes]   (default 100; lines scale with it)

#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generated_text.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/input_state.h"
#include "vorn/text/runtime_services.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

constexpr float kWidth = 800, kNarrower = 760, kFontSize = 14;

bool gWrong = false;  // a figure measured less than it names; the program ends with status 1

// The rows of the first wrap (checked against Pango's by the caller).
int VornFigures(const std::string& text, const char* family) {
  vorn::PaintCtx pc;
  pc.paintApp = vorn::PaintAppNew();
  u16 bits = u16((vorn::FontFamilyIntern(base::Str(family)) << vorn::kTextFamilyShift) | 4);
  auto* s = new vorn::InputState();
  s->mode = vorn::InputCodeEditor;
  s->softWrap = 1;
  vorn::InputSetValue(s, base::Str(text.data(), int(text.size())));
  auto t0 = Clock::now();
  vorn::InputUpdateWrapMap(s, &pc, kWidth, kFontSize, bits);
  double first = MsSince(t0);
  int rows = s->wrapMap.rows_total;
  int middle = int(text.size() / 2);
  while (middle < int(text.size()) && (u8(text[size_t(middle)]) & 0xC0) == 0x80) middle++;
  vorn::Selection at{middle, middle};
  vorn::InputReplaceTextInRange(s, nullptr, nullptr, &at, base::Str("x", 1));
  t0 = Clock::now();
  vorn::InputUpdateWrapMap(s, &pc, kWidth, kFontSize, bits);
  double edit = MsSince(t0);
  long long before = s->wrapMap.wrap_count;
  t0 = Clock::now();
  vorn::InputUpdateWrapMap(s, &pc, kNarrower, kFontSize, bits);
  double narrower = MsSince(t0);
  printf("vorn  %-17s first wrap %10.1f ms (%d rows)  edit %8.3f ms  800->760 %10.1f ms (%lld lines re-wrapped)\n",
         family, first, rows, edit, narrower, s->wrapMap.wrap_count - before);

  delete s;
  vorn::TextMeasClear(&pc);
  vorn::PaintAppFree(pc.paintApp);
  return rows;
}

long long PangoFigures(const std::string& text, const char* family) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string(family);
  pango_font_description_set_absolute_size(font, kFontSize * PANGO_SCALE);
  auto t0 = Clock::now();
  long long rows = 0;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, int(kWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data() + at, int(end - at));
    rows += pango_layout_get_line_count(layout);
    g_object_unref(layout);
    at = end + 1;
  }
  printf("pango %-17s first wrap %10.1f ms (%lld rows)\n", family, MsSince(t0), rows);
  pango_font_description_free(font);
  g_object_unref(ctx);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  double mb = argc > 1 ? std::atof(argv[1]) : 100;
  if (!(mb > 0)) mb = 100;
  int lines = int(16000 * mb);
  std::string text = GeneratedText(size_t(mb * 1e6), lines);
  printf("%.1f MB, %d lines, wrapped at %.0f pt\n", mb, lines, double(kWidth));
  for (const char* family : {"DejaVu Sans Mono", "DejaVu Sans"}) {
    int ours = VornFigures(text, family);
    long long pango = PangoFigures(text, family);
    // Both wrap the same lines at the same width: another row count means the wrap map did
    // other work than it was timed for.
    if (ours != pango) {
      fprintf(stderr, "benchmark FAILED: %s: %d rows, Pango %lld\n", family, ours, pango);
      gWrong = true;
    }
  }
  return gWrong ? 1 : 0;
}
