#pragma once
// Font description of the kit: the 16-bit text style word, the process-wide registries
// of font family names and fallback lists whose ids the word carries, the words derived
// from styles and elements, the installed family list and the pixel-to-point conversion.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct El;
struct ElStyle;
struct PaintApp;
struct PaintCtx;

// Text style word: weight class in bits 0-3 (0 default, 1..9 = 100..900), then flags,
// family id in bits 9-15.
enum TextStyleBits : u16 {
  kTextWeightMask = 0x0f,
  kTextMono = 0x10,
  kTextUnderline = 0x20,
  kTextItalic = 0x40,
  kTextStrikethrough = 0x80,
  kTextTabular = 0x100,
};
constexpr int kTextFamilyShift = 9;

constexpr int kFontFamilyTableSize = 128;    // id 0 = the system font, never stored
constexpr int kFontFallbackTableSize = 256;  // ids 0 (none/failure) and 1 (empty) never stored

u8 RegisterFontFamily(base::Str name, u8 fallbacks, u8 existing);
u8 FontFamilyIntern(base::Str name);
base::Str FontFamilyName(u8 id);
const base::Str* FontFamilyFallbacks(u8 id, int* count);
u8 FontFallbacksIntern(const base::Str* names, int count);
int FontFallbackCount();  // ids in use are 2 .. FontFallbackCount() - 1

// The weight class of an exact CSS weight (100, 200, ..., 900), else the fallback.
u8 FontWeightBits(int weight, u8 fallback);
u16 StyleFontWeightBits(const ElStyle& style, u16 fallback);
u16 ElTextWeight(const El* el);

// Installed family names, listed once per process (fontconfig on Linux).
const base::Str* PaintInstalledFontNames(PaintApp* app, int* count);
void PaintListInstalledFonts(PaintApp* app, base::Vec<base::Str>* out);

float PxToDip(const PaintCtx* ctx, int px);

}  // namespace vorn
