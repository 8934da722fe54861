#pragma once
// The platform font of a size and a text style word (see vorn/elements/fonts.h), borrowed
// from the application's font cache: 32 entries per application keyed by exact size and
// word, the oldest released when full. Null when no font can be made. Linux answers with a
// Pango font description; the text backend supplies the body.

#include "vorn/base/types.h"

namespace vorn {

struct PaintApp;
struct PlatFont;  // the backend's font handle

PlatFont* FontFor(PaintApp* app, f32 size, u16 textStyle);

}  // namespace vorn
