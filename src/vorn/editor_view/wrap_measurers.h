#pragma once
// The width functions behind soft wrapping: the shaped width of a text on one line through the
// frame's text measurement cache, a per-input cache of shaped widths keyed by text, the width of
// a slice and of one character. Without a paint context widths are estimated at 0.6 × the size
// per code point.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct InputWrapMap;
struct WrapMeasure;

// The shaped width of a text on one line in the map's font; false without a paint context or
// when nothing could be shaped.
bool WrapAdvance(const WrapMeasure* measure, base::Str text, f32* out);
// Shaped width through the input's cache (ctx: the pass); tabs at the map's stops.
f32 WrapShapedWidth(void* ctx, base::Str text);
// The whole slice shaped, else the sum of its characters.
f32 WrapMeasureSlice(void* ctx, base::Str text);
// One character's width, else 0.6 × the font size.
f32 WrapCharWidthOf(void* ctx, unsigned codepoint);

// The shaped-width cache: at most 32768 texts and 4 MiB of them, evicted oldest first.
int WrapShapedCacheCount(const InputWrapMap* map);
void WrapShapedCacheDrop(InputWrapMap* map);

}  // namespace vorn
