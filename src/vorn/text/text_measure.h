#pragma once
// The text measurement cache of a paint context: an open-addressed table keyed by the text
// bytes and their shaping parameters, holding the measured size and a shared layout. Sizes
// outlive layouts: a layout unused for 30 frames is released while its size stays, at most 256
// layouts survive a frame unless used in it (short texts: 90 frames and 4096 layouts, counted
// apart), and the table is compacted above 4096 entries. The
// cache is bounded by bytes as well as by count, within a frame too: the copied texts by
// kTextMeasMaxTextBytes, the layouts by an estimate of their size; a text longer than
// kTextMeasMaxCachedLen is shaped but never kept. What an eviction gives up leaves the table at
// once; the memory is freed a batch per frame after.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_layout.h"

namespace vorn {

struct PaintCtx;

struct TextMeasSlot {
  char* text = nullptr;  // heap copy, NUL-terminated, owned
  int len = 0;
  u32 hash = 0;
  f32 size = 0;        // quantised to a quarter point
  f32 wrapWidth = 0;   // rounded; 0 when the width does not count
  f32 lineHeight = 0;  // the factor as given
  f32 width = 0, height = 0;
  u32 lastFrame = 0;
  TextLayout* layout = nullptr;  // one reference held by the cache, or null
  u8 wrapAlign = 0;              // bit 0 wrap, bits 1-7 alignment
  u16 weight = 0;
  u8 used = 0;
  TextFontRange* ranges = nullptr;  // owned copy, or null
  int rangeCount = 0;
};

constexpr int kTextMeasInitialCap = 256;
constexpr int kTextMeasMaxLayouts = 256;
constexpr int kTextMeasCompactAbove = 4096;
constexpr u32 kTextMeasLayoutFrames = 30;
// A short text (a word of running text, a label) costs about as much to shape as a whole line,
// and a document shows the same words screen after screen: the layouts of texts of at most
// kTextMeasShortLen bytes are counted apart, up to kTextMeasMaxShortLayouts of them outlive a
// frame, and each is released after kTextMeasShortLayoutFrames frames unused (as long as an
// entry outlives a compaction).
constexpr int kTextMeasShortLen = 32;
constexpr int kTextMeasMaxShortLayouts = 4096;
constexpr u32 kTextMeasShortLayoutFrames = 90;
// Evicted layouts and texts nobody else holds are freed in batches of at most this many per frame.
constexpr int kTextMeasLayoutsFreedPerFrame = 512;
constexpr int kTextMeasBlocksFreedPerFrame = 4096;
// Byte and count bounds that hold at every insertion. A layout is counted at 48 bytes per text
// byte, about what a shaped line costs (glyphs, clusters, attributes and the paragraph's copy).
constexpr i64 kTextMeasMaxTextBytes = 4 << 20;
constexpr i64 kTextMeasMaxLayoutBytes = 64 << 20;
constexpr i64 kTextMeasLayoutBytesPerByte = 48;
constexpr int kTextMeasMaxEntries = 32768;
constexpr int kTextMeasMaxCachedLen = 256 << 10;
// Texts longer than this are measured in pieces cut at cluster boundaries (after a space when
// one is near), so no single shaping holds a width the platform's 32-bit units cannot. A key
// typed into a long line shapes the piece it lands in again, so the pieces are kept small.
constexpr int kTextMeasPieceLen = 4 << 10;

// The wrap width at which a layout asks a wrapping text for its least width: narrower than any
// character, so every line holds the shortest piece the shaper may break off. Measured there,
// a text's size comes from its unwrapped layout and cached piece widths where that gives the
// shaper's own answer (TextLayoutNarrowSize), not from breaking it a character per line.
constexpr f32 kTextMeasNarrowWidth = 1;

base::SizeF MeasureText(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, int style,
                        f32 lineHeightFactor);
TextLayout* TextMeasLayout(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style,
                           f32 lineHeightFactor, base::SizeF* outSize, bool* cached, TextAlign align,
                           TextFontRanges ranges);
// The width of a text on one line. Keeps the size, never the layout; a long text is measured in
// pieces and summed in double precision.
bool TextMeasureAdvance(PaintCtx* ctx, base::Str text, f32 size, u16 style, f32* width);
bool TextMeasureAdvanceF64(PaintCtx* ctx, base::Str text, f32 size, u16 style, f64* width);
// Where the piece of the summed walk that starts at `at` ends: kTextMeasPieceLen bytes on, or
// `end` when that is nearer, moved back to just after a space when one is near, else to a cluster
// boundary.
int TextMeasPieceEnd(base::Str text, int at, int end);
// The advance of one piece of a long text on one line (at most kTextMeasPieceLen bytes, no line
// breaks): its size is cached, its layout dropped at once.
bool TextMeasPieceAdvance(PaintCtx* ctx, base::Str piece, f32 size, u16 style, f64* width);
// The advance of the text's first upTo bytes, summed in the pieces of the whole text: the x at
// which byte upTo stands, in agreement with the whole text's width and TextMeasureIndexAtF64.
bool TextMeasureAdvanceToF64(PaintCtx* ctx, base::Str text, int upTo, f32 size, u16 style, f64* width);
// The offset nearest x (from the text's start, in double precision) within a text on one line,
// found in the same pieces the advance is summed from: only the piece holding x is asked for its
// index. 0 for x at or left of the start, the length past the end, -1 when nothing could be shaped.
int TextMeasureIndexAtF64(PaintCtx* ctx, base::Str text, f32 size, u16 style, f64 x);

// A stretch of a text on one line, shaped on its own: bytes [start, end) and the x its first byte
// stands at, from the text's start.
struct TextMeasChunk {
  int start = 0, end = 0;
  f64 x = 0;
};
// The stretches that cover [from, to) along a long text on one line, in order and without gaps:
// one per piece the advance is summed from, the first begun and the last ended at a space near
// from and to (else at a cluster boundary), so that each x is exactly the advance of the text
// before it as TextMeasureAdvanceF64 sums it. Drawn side by side at their x, the stretches stand
// where measurement and hit testing put their characters, however far along the text. A range
// past the end gets one empty stretch at the end. Returns the count written (at most cap; 0 for
// an empty text or range), -1 when nothing could be shaped.
int TextMeasureChunksF64(PaintCtx* ctx, base::Str text, f32 size, u16 style, f64 from, f64 to, TextMeasChunk* out,
                         int cap);

// The normalised key of a measurement.
struct TextMeasKey {
  base::Str text;
  f32 size = 0;
  f32 wrapWidth = 0;
  f32 lineHeight = 0;
  u8 wrapAlign = 0;
  u16 weight = 0;
  TextFontRanges ranges;
};
TextMeasKey TextMeasKeyOf(base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style, f32 lineHeightFactor,
                          TextAlign align, TextFontRanges ranges);
u32 TextMeasHash(const TextMeasKey& key);
// The matching slot, else the first free slot on the probe path; null without a table or when
// the table is full without a match.
TextMeasSlot* TextMeasProbe(PaintCtx* ctx, const TextMeasKey& key, u32 hash);
void TextMeasInsertMove(PaintCtx* ctx, TextMeasSlot* slot);

}  // namespace vorn
