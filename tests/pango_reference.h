#pragma once
// The reference for text widths in tests: the logical width of a text in a font family at a size,
// measured by Pango directly with unhinted metrics, independently of the kit's text backend.

#include <pango/pangocairo.h>

#include <string>

namespace vorn {

inline float PangoReferenceWidth(const std::string& s, const char* family, float size) {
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
  pango_font_description_set_absolute_size(d, double(size) * PANGO_SCALE);
  pango_layout_set_font_description(l, d);
  pango_layout_set_text(l, s.data(), int(s.size()));
  PangoRectangle r;
  pango_layout_get_extents(l, nullptr, &r);
  pango_font_description_free(d);
  g_object_unref(l);
  g_object_unref(pc);
  return float(r.width) / PANGO_SCALE;
}

}  // namespace vorn
