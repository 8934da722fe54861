// The application's paint resources: created empty, freed with every cached font and the
// text backend's shaping context and cached piece widths.

#include "vorn/text/paint_app.h"

#include <new>

#include "vorn/text/font_for_pango.h"

namespace vorn {

void PlatFontFree(PlatFont* font);

PaintApp* PaintAppNew() { return new (std::nothrow) PaintApp(); }

void PaintAppDropFonts(PaintApp* app) {
  if (!app) return;
  for (int i = 0; i < app->fontCount; i++) PlatFontFree(app->fonts[i].font);
  app->fontCount = 0;
}

void PaintAppFree(PaintApp* app) {
  if (!app) return;
  PaintAppDropFonts(app);
  PaintAppDropNarrowPieces(app);
  if (app->textContext) g_object_unref(static_cast<PangoContext*>(app->textContext));
  delete app;
}

}  // namespace vorn
