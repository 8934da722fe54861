#pragma once
// The width functions behind soft wrapping, cheapest first: printable ASCII in a font proven
// fixed-pitch is counted; characters proven additive are summed from prefix sums over the line;
// everything else is shaped, through a per-input cache of shaped widths keyed by text. Character
// widths live in tables of the wrap map, the fixed-pitch proofs in an application global.
// Without a paint context widths are estimated at 0.6 × the size per code point.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct App;
struct PaintCtx;
struct InputState;
struct InputWrapMap;
struct WrapMeasure;

// The fixed-pitch test of one font (size, dpi, weight compared exactly) and the widths of runs
// of zero digits: entry n is n zeros (0 not measured yet, -1 measuring failed).
struct WrapMonoEntry {
  f32 font_size = 0;
  f32 dpi = 0;
  u16 font_weight = 0;
  u8 is_mono = 0;
  f32 zero_runs[4097] = {};
};

// The application's fixed-pitch entries, oldest first; at most 16.
struct WrapMonoCache {
  static constexpr int kMaxEntries = 16;
  WrapMonoEntry* entries[kMaxEntries] = {};
  int count = 0;
  ~WrapMonoCache();
};

// The pass's fixed-pitch entry when its font passes the test, else null; runs the test once per
// font and application, and once per pass at most.
const WrapMonoEntry* WrapMonoFor(WrapMeasure* measure);
// The width of a long run of printable ASCII counted in a font proven fixed-pitch, outside any
// wrap pass; -1 when the font is not proven or the text holds anything else.
f64 WrapMonoAsciiWidth(PaintCtx* paint, f32 font_size, u16 font_weight, base::Str text);
// The same for a piece of one line of the state's text: when the whole text is known to be
// printable ASCII and line feeds, the piece's bytes are not looked at, so the width of a line of
// megabytes costs nothing per keystroke.
f64 InputMonoAsciiWidth(const InputState* state, PaintCtx* paint, f32 font_size, u16 font_weight, base::Str text);
// Width of printable ASCII in a proven fixed-pitch font (ctx: the pass).
f32 WrapAsciiWidth(void* ctx, base::Str text);
f64 WrapAsciiWidthF64(WrapMeasure* measure, int length);

// The prefix-width context of one line: slices of the line measured from the pass's prefix sums.
struct WrapPrefixContext {
  WrapMeasure* measure = nullptr;
  const char* line = nullptr;
  int length = 0;
  f32 tab_width = 0;
};
// Width of a slice of the context's line (ctx: a WrapPrefixContext); tab stops count from the
// slice start.
f32 WrapPrefixWidth(void* ctx, base::Str text);
// Whether a character may be measured by adding widths.
bool WrapPrefixChar(unsigned codepoint);
// A character's width (encoded as text) and whether its widths add up, tested once and stored.
bool WrapAdditiveWidth(WrapMeasure* measure, base::Str text, unsigned codepoint, f32* out);
void WrapOtherWidthAdd(InputWrapMap* map, unsigned codepoint, f32 width);
// Up to 16 characters new to a line measured in one shaping (each 8 times, the groups apart by
// spaces): a character whose 8 copies measure 8 times its last is stored additive with that
// width; the others (and ASCII) are tested one by one. False when any of them is not additive.
constexpr int kWrapBatchMax = 16;
bool MeasureWrapWidthBatch(WrapMeasure* measure, const unsigned* codepoints, int count);
// Whether the character tables of the map's current font hold a width for the character.
bool WrapOtherWidthKnown(InputWrapMap* map, unsigned codepoint);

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
int WrapShapedCacheBytes(const InputWrapMap* map);
void WrapShapedCacheDrop(InputWrapMap* map);

}  // namespace vorn
