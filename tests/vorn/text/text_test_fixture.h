#pragma once
// A paint context with paint resources and the text style word of the pinned test font
// (DejaVu Sans, so measurements repeat), plus an independent Pango measurement of a text.

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/platform/paint_app.h"
#include "vorn/text/text_layout.h"

namespace vorn {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.paintApp = PaintAppNew();
    // Regular weight: the default weight turns semibold from 18 points up.
    dejavu = u16((FontFamilyIntern(base::Str("DejaVu Sans")) << kTextFamilyShift) | 4);
  }
  void TearDown() override { PaintAppFree(ctx.paintApp); }

  // Shaped uncached with the pinned font at 20 points, left aligned.
  TextLayout* Shape(const std::string& s, f32 wrapWidth = 0, bool wrap = false, TextAlign align = kTextAlignLeft) {
    return TextLayoutNew(&ctx, base::Str(s.data(), int(s.size())), 20, wrapWidth, wrap, dejavu, 1, nullptr, align);
  }

  // The logical width of a text in DejaVu Sans at 20 points, measured by Pango directly with
  // unhinted metrics: the reference for widths.
  static f32 PangoWidth(const std::string& s, const char* family = "DejaVu Sans") {
    static PangoFontMap* map = pango_cairo_font_map_new();  // kept: fontconfig state lives with it
    PangoContext* pc = pango_font_map_create_context(map);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pc, o);
    cairo_font_options_destroy(o);
    pango_context_set_round_glyph_positions(pc, FALSE);
    PangoLayout* l = pango_layout_new(pc);
    PangoFontDescription* d = pango_font_description_from_string(family);
    pango_font_description_set_absolute_size(d, 20 * PANGO_SCALE);
    pango_layout_set_font_description(l, d);
    pango_layout_set_text(l, s.data(), int(s.size()));
    PangoRectangle r;
    pango_layout_get_extents(l, nullptr, &r);
    pango_font_description_free(d);
    g_object_unref(l);
    g_object_unref(pc);
    return f32(r.width) / PANGO_SCALE;
  }

  static base::Str S(const std::string& s) { return base::Str(s.data(), int(s.size())); }

  PaintCtx ctx;
  u16 dejavu = 0;
};

}  // namespace vorn
