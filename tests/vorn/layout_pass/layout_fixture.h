#pragma once
// A paint context with paint resources, an arena for elements and the pinned test font (DejaVu
// Sans, regular weight), plus an independent Pango measurement of texts for expected widths.

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/platform/paint_app.h"
#include "vorn/text/text_measure.h"

namespace vorn {

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena = base::ArenaNew();
    pc.paintApp = PaintAppNew();
    dejavu = FontFamilyIntern(base::Str("DejaVu Sans"));
  }
  void TearDown() override {
    LayoutCacheFree(cache);
    LayoutScratchFree();
    TextMeasClear(&pc);
    PaintAppFree(pc.paintApp);
    base::ArenaDelete(arena);
  }

  // A text element in the pinned font, regular weight, one line as tall as the font size.
  El* Text(const std::string& s, float size = 20) {
    auto* copy = static_cast<char*>(base::Alloc(arena, int(s.size()) + 1));
    memcpy(copy, s.data(), s.size() + 1);
    return TextEl(arena, base::Str(copy, int(s.size())))->Font(size)->Weight(400)->FontFamilyId(dejavu)->LineHeight(1);
  }

  // Runs one pass of the test cache over the tree at 16 points inherited size.
  void Pass(El* root, float w = 0, float h = 0) {
    if (!cache) cache = LayoutCacheNew();
    LayoutElIn(cache, &pc, root, 0, 0, w, h, false, 16, RgbaBlack());
  }


 public:
  // The logical width of a text in DejaVu Sans at `size` points, measured by Pango directly with
  // unhinted metrics.
  static float PangoWidth(const std::string& s, float size = 20) {
    static PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(ctx, o);
    cairo_font_options_destroy(o);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    PangoLayout* l = pango_layout_new(ctx);
    PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(d, double(size) * PANGO_SCALE);
    pango_layout_set_font_description(l, d);
    pango_layout_set_text(l, s.data(), int(s.size()));
    PangoRectangle r;
    pango_layout_get_extents(l, nullptr, &r);
    pango_font_description_free(d);
    g_object_unref(l);
    g_object_unref(ctx);
    return float(r.width) / PANGO_SCALE;
  }


 protected:
  static std::string Of(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }

  base::Arena* arena = nullptr;
  PaintCtx pc;
  u8 dejavu = 0;
  LayoutCache* cache = nullptr;
};

}  // namespace vorn
