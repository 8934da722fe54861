#pragma once
// The platform font of a size and a text style word (see vorn/elements/fonts.h), borrowed
// from the application's font cache: 32 entries per application keyed by exact size and
// word, the oldest released when full. Null when no font can be made. Linux answers with a
// Pango font description (see font_for_pango.h for its fields).

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct PaintApp;
struct PlatFont;  // the backend's font handle

PlatFont* FontFor(PaintApp* app, f32 size, u16 textStyle);

// The family list asked of fontconfig for the system font (no registered family) and for the
// monospaced one.
const char* PaintSystemFontFamily();
const char* PaintMonoFontFamily();
// Makes the desktop's UI font family the system font (process-wide; the gtk backend reads it
// from the desktop's settings); an empty name restores "sans-serif". True when it changed: fonts
// made before then still carry the old family (PaintAppDropFonts).
bool PaintSetSystemFontFamily(base::Str family);

// Font sizes reach the shaper within these bounds: a non-finite or non-positive size reads as
// 16 points and larger sizes are cut to the maximum, so a bad value never blanks the text.
constexpr f32 kFontSizeDefault = 16;
constexpr f32 kFontSizeMax = 4096;
f32 FontSizeClamped(f32 size);

}  // namespace vorn
