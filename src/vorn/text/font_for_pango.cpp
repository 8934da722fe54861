// `FontFor` over Pango and fontconfig: a text style word becomes a font description with a
// family list (fontconfig walks the list and its own cascade for missing characters), a
// weight, a style and an absolute size. Descriptions are cached per application, 32 at a time
// in insertion order; the metrics the shaper needs are read once when a font is made.

#include <cmath>
#include <new>
#include <string>

#include "vorn/elements/fonts.h"
#include "vorn/text/font_for_pango.h"
#include "vorn/text/paint_app.h"

namespace vorn {

namespace {

PangoFontMap* gFontMap = nullptr;  // process-wide, lives until the process ends

PangoFontMap* ProcessFontMap() {
  if (!gFontMap) gFontMap = pango_cairo_font_map_new();
  return gFontMap;
}

// Classes 1..9 are CSS weights 100..900; 0 and 10..15 are the default: semibold from 18
// points up, regular below.
PangoWeight WeightOf(u16 style, f32 size) {
  int w = style & kTextWeightMask;
  if (w >= 1 && w <= 9) return PangoWeight(w * 100);
  return size >= 18 ? PANGO_WEIGHT_SEMIBOLD : PANGO_WEIGHT_NORMAL;
}

void AppendName(std::string* out, base::Str name) {
  if (name.len <= 0 || !name.s) return;
  if (!out->empty()) out->push_back(',');
  out->append(name.s, size_t(name.len));
}

// The family list: a registered family with its fallbacks and the system font behind them
// (fontconfig substitutes for a name it does not know, which is the fallback the kit wants);
// else the monospaced or the system font.
std::string FamilyListOf(u16 style) {
  std::string list;
  u8 family = u8(style >> kTextFamilyShift);
  AppendName(&list, FontFamilyName(family));
  if (!list.empty()) {
    int count = 0;
    const base::Str* fallbacks = FontFamilyFallbacks(family, &count);
    for (int i = 0; fallbacks && i < count; i++) AppendName(&list, fallbacks[i]);
    AppendName(&list, PaintSystemFontFamily());
    return list;
  }
  return (style & kTextMono) ? PaintMonoFontFamily() : PaintSystemFontFamily();
}

void ReadMetrics(PaintApp* app, PlatFont* font) {
  PangoFontMetrics* m = pango_context_get_metrics(PaintAppPangoContext(app), font->desc, nullptr);
  if (!m) return;
  font->ascent = f32(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
  font->descent = f32(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
  f32 thickness = f32(pango_font_metrics_get_underline_thickness(m)) / PANGO_SCALE;
  font->underlineThickness = thickness > 0 ? thickness : 1;
  pango_font_metrics_unref(m);
}

PlatFont* MakeFont(PaintApp* app, f32 size, u16 style) {
  PlatFont* font = new (std::nothrow) PlatFont();
  if (!font) return nullptr;
  font->desc = pango_font_description_new();
  font->size = size;
  font->tabular = (style & kTextTabular) != 0;
  pango_font_description_set_family(font->desc, FamilyListOf(style).c_str());
  pango_font_description_set_weight(font->desc, WeightOf(style, size));
  pango_font_description_set_style(font->desc, (style & kTextItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(font->desc, double(size) * PANGO_SCALE);
  ReadMetrics(app, font);
  return font;
}

}  // namespace

void PlatFontFree(PlatFont* font) {
  if (!font) return;
  if (font->desc) pango_font_description_free(font->desc);
  delete font;
}

namespace {

// The desktop's UI font when one was given; fontconfig's generic family stands behind it, so a
// name it does not know still finds a face.
std::string gSystemFamily = "sans-serif";

}  // namespace

const char* PaintSystemFontFamily() { return gSystemFamily.c_str(); }

bool PaintSetSystemFontFamily(base::Str family) {
  std::string next =
      family.s && family.len > 0 ? std::string(family.s, size_t(family.len)) + ",sans-serif" : "sans-serif";
  if (next == gSystemFamily) return false;
  gSystemFamily = next;
  return true;
}
const char* PaintMonoFontFamily() { return "DejaVu Sans Mono,monospace"; }

f32 FontSizeClamped(f32 size) {
  if (!std::isfinite(size) || size <= 0) return kFontSizeDefault;
  return size > kFontSizeMax ? kFontSizeMax : size;
}

PangoContext* PaintAppPangoContext(PaintApp* app) {
  if (!app) return nullptr;
  if (!app->textContext) {
    PangoContext* ctx = pango_font_map_create_context(ProcessFontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    app->textContext = ctx;
  }
  return static_cast<PangoContext*>(app->textContext);
}

PlatFont* FontFor(PaintApp* app, f32 size, u16 textStyle) {
  if (!app) return nullptr;
  size = FontSizeClamped(size);
  for (int i = 0; i < app->fontCount; i++) {
    if (app->fonts[i].size == size && app->fonts[i].style == textStyle) return app->fonts[i].font;
  }
  PlatFont* font = MakeFont(app, size, textStyle);
  if (!font) return nullptr;
  if (app->fontCount == kPaintAppFontCacheSize) {
    PlatFontFree(app->fonts[0].font);
    for (int i = 1; i < kPaintAppFontCacheSize; i++) app->fonts[i - 1] = app->fonts[i];
    app->fontCount--;
  }
  app->fonts[app->fontCount++] = PaintAppFont{size, textStyle, font};
  return font;
}

}  // namespace vorn

#if defined(MVX_ADDRESS_SANITIZER)
// fontconfig stores the values of its patterns at encoded offsets from the pattern, which the
// leak checker cannot follow: everything Pango's font caches hold through fontconfig would be
// reported as lost. Linked into every program that shapes text. GDK keeps the surface of the
// last window frame it began for its display; closing the display does not free it. WebKitGTK
// and its JavaScript engine keep process-wide caches and heaps until exit, and so does Mesa's
// software GL driver that WebKit loads.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:gdk_window_begin_draw_frame\nleak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\nleak:swrast_dri.so\n";
}
#endif
