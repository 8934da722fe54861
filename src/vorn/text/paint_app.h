#pragma once
// The paint resources shared by the windows of an application: the font cache that
// `FontFor` fills (at most 32 fonts, oldest first) and the text backend's shaping context.
// Every paint context keeps a pointer to one; text cannot be shaped without it.

#include "vorn/base/types.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

struct PlatFont;

constexpr int kPaintAppFontCacheSize = 32;

struct PaintAppFont {
  f32 size = 0;
  u16 style = 0;
  PlatFont* font = nullptr;  // owned by the cache
};

struct PaintApp {
  PaintAppFont fonts[kPaintAppFontCacheSize];
  int fontCount = 0;
  void* textContext = nullptr;   // the text backend's shaping context (a PangoContext), made on first use
  void* narrowPieces = nullptr;  // the text backend's widths of pieces a narrow wrap breaks off
};

// Releases every cached font (the next FontFor makes them anew, for instance after the system
// font changed).
void PaintAppDropFonts(PaintApp* app);
// Frees the cached piece widths (TextLayoutNarrowSize) and the fonts they hold.
void PaintAppDropNarrowPieces(PaintApp* app);

}  // namespace vorn
