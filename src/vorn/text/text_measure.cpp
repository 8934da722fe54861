// The per-window text measurement cache. Invariants: measCap is 0 or a power of two; measCount
// counts used slots; a used slot owns its text and range copies and at most one layout
// reference; measTextBytes is the sum of the used slots' text lengths and measLayoutBytes the
// estimate of the layouts they hold, both kept under their bounds at every insertion; frame ages
// are taken modulo 2^32 so the wrap of the frame counter neither keeps old layouts alive nor
// drops fresh ones. Every allocation failure degrades to not caching.

#include "vorn/text/text_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vorn/base/paint_generation.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/font_for.h"
#include "vorn/text/grapheme.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

constexpr u32 kMurmurM = 0x5BD1E995;

u32 Murmur2(const u8* data, int len, u32 seed) {
  u32 h = seed;
  int i = 0;
  for (; i + 4 <= len; i += 4) {
    u32 k;
    std::memcpy(&k, data + i, 4);
    k *= kMurmurM, k ^= k >> 24, k *= kMurmurM;
    h *= kMurmurM, h ^= k;
  }
  switch (len - i) {
    case 3:
      h ^= u32(data[i + 2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= u32(data[i + 1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= data[i], h *= kMurmurM;
  }
  h ^= h >> 13, h *= kMurmurM, h ^= h >> 15;
  return h;
}

u32 Bits(f32 v) {
  u32 b;
  std::memcpy(&b, &v, 4);
  return b;
}

// Frames since a slot was last used. The counter skips 0 when it wraps, hence the correction.
u32 AgeOf(u32 now, u32 last) {
  u32 age = now - last;
  return last > now ? age - 1 : age;
}

// The font range records as the 32-bit words they are hashed and compared as (12 bytes each).
void RangeWords(const TextFontRange& r, u32 out[3]) {
  out[0] = u32(r.start), out[1] = u32(r.end), out[2] = u32(r.style) | (u32(r.italic) << 16);
}

bool SameRanges(const TextFontRange* a, const TextFontRange* b, int n) {
  for (int i = 0; i < n; i++) {
    u32 x[3], y[3];
    RangeWords(a[i], x), RangeWords(b[i], y);
    if (std::memcmp(x, y, sizeof x) != 0) return false;
  }
  return true;
}

bool SlotMatches(const TextMeasSlot& s, const TextMeasKey& k, u32 hash) {
  return s.hash == hash && s.len == k.text.len && Bits(s.size) == Bits(k.size) &&
         Bits(s.wrapWidth) == Bits(k.wrapWidth) && Bits(s.lineHeight) == Bits(k.lineHeight) &&
         s.wrapAlign == k.wrapAlign && s.weight == k.weight && s.rangeCount == k.ranges.count &&
         SameRanges(s.ranges, k.ranges.ranges, s.rangeCount) &&
         (s.len == 0 || std::memcmp(s.text, k.text.s, size_t(s.len)) == 0);
}

i64 LayoutBytesOf(int len) { return i64(len) * kTextMeasLayoutBytesPerByte; }

// Evicted memory waits for the per-frame batch unless the queue is already long: a frame that
// evicts without end must not hold all it evicted.
constexpr int kTextMeasDoomedMax = 4 * kTextMeasBlocksFreedPerFrame;

void SlotFree(TextMeasSlot* s) {
  std::free(s->text);
  std::free(s->ranges);
  TextLayoutRelease(s->layout);
  *s = TextMeasSlot{};
}

// Gives up the cache's reference to a layout. A layout someone else still holds only loses the
// reference; one the cache was the last to hold is queued and destroyed in a later batch, so a
// frame that evicts a great many layouts does not pay for destroying them all at once.
void LayoutDoom(PaintCtx* ctx, TextLayout* layout) {
  if (!layout) return;
  if (layout->refCount > 1 || ctx->measDoomedLayouts.len >= kTextMeasDoomedMax ||
      !ctx->measDoomedLayouts.Append(layout)) {
    TextLayoutRelease(layout);
  }
}

// Gives up a slot's layout; its size stays.
void DoomSlotLayout(PaintCtx* ctx, TextMeasSlot& s) {
  LayoutDoom(ctx, s.layout);
  s.layout = nullptr;
  ctx->measLayoutBytes -= LayoutBytesOf(s.len);
}

// Empties an evicted slot the same way: its text and range copies are queued for freeing.
void SlotDoom(PaintCtx* ctx, TextMeasSlot* s) {
  for (void* block : {static_cast<void*>(s->text), static_cast<void*>(s->ranges)}) {
    if (block && (ctx->measDoomedBlocks.len >= kTextMeasDoomedMax || !ctx->measDoomedBlocks.Append(block))) {
      std::free(block);
    }
  }
  LayoutDoom(ctx, s->layout);
  *s = TextMeasSlot{};
}

// Destroys up to `layouts` queued layouts and frees up to `blocks` queued blocks, newest first.
void DrainDoomed(PaintCtx* ctx, int layouts, int blocks) {
  base::Vec<TextLayout*>& l = ctx->measDoomedLayouts;
  for (; l.len > 0 && layouts > 0; layouts--) {
    TextLayout* layout = l.els[--l.len];
    l.els[l.len] = nullptr;  // the spare of a vector stays zero
    TextLayoutRelease(layout);
  }
  base::Vec<void*>& b = ctx->measDoomedBlocks;
  for (; b.len > 0 && blocks > 0; blocks--) {
    void* block = b.els[--b.len];
    b.els[b.len] = nullptr;
    std::free(block);
  }
}

base::SizeF DefaultSize(f32 size, f32 factor) {
  if (!(size > 0)) return base::SizeF{0, 16};
  return base::SizeF{0, TextLineHeightOf(FontSizeClamped(size), factor)};
}

// Replaces the table with a zero-filled one of `cap` slots and moves every used slot of the old
// one into it; false (old table kept) when the allocation fails.
bool Rehash(PaintCtx* ctx, int cap, bool (*keep)(const TextMeasSlot&, u32 now, u32 threshold), u32 threshold) {
  if (cap <= 0) return false;
  TextMeasSlot* fresh = static_cast<TextMeasSlot*>(std::calloc(size_t(cap), sizeof(TextMeasSlot)));
  if (!fresh) return false;
  TextMeasSlot* old = ctx->measSlots;
  int oldCap = ctx->measCap;
  ctx->measSlots = fresh, ctx->measCap = cap, ctx->measCount = 0;
  ctx->measTextBytes = 0, ctx->measLayoutBytes = 0;  // counted again as slots move in
  for (int i = 0; i < oldCap; i++) {
    if (!old[i].used) continue;
    if (keep(old[i], ctx->measFrame, threshold)) TextMeasInsertMove(ctx, &old[i]);
    else SlotDoom(ctx, &old[i]);
  }
  std::free(old);
  return true;
}

bool KeepAll(const TextMeasSlot&, u32, u32) { return true; }
bool KeepYoung(const TextMeasSlot& s, u32 now, u32 maxAge) { return AgeOf(now, s.lastFrame) <= maxAge; }
bool KeepNone(const TextMeasSlot&, u32, u32) { return false; }

// Before an insertion of `len` text bytes that would pass the count or byte bound: keep the
// entries of this frame when they take at most half of each bound, else start empty. Either way
// the next bound crossing is at least half a bound of insertions away, so shedding costs O(1)
// per insertion over time.
void Shed(PaintCtx* ctx, int len) {
  if (ctx->measCount + 1 <= kTextMeasMaxEntries && ctx->measTextBytes + len <= kTextMeasMaxTextBytes) return;
  int count = 0;
  i64 bytes = 0;
  for (int i = 0; i < ctx->measCap; i++) {
    const TextMeasSlot& s = ctx->measSlots[i];
    if (!s.used || s.lastFrame != ctx->measFrame) continue;
    count++;
    bytes += s.len;
  }
  bool keepFrame = count * 2 <= kTextMeasMaxEntries && bytes * 2 <= kTextMeasMaxTextBytes;
  Rehash(ctx, ctx->measCap, keepFrame ? KeepYoung : KeepNone, 0);
}

// Drops the layouts not used in this frame; true when the estimate then leaves room for `need`.
bool SweepLayouts(PaintCtx* ctx, i64 need) {
  for (int i = 0; i < ctx->measCap && ctx->measLayoutBytes + need > kTextMeasMaxLayoutBytes; i++) {
    TextMeasSlot& s = ctx->measSlots[i];
    if (!s.used || !s.layout || s.lastFrame == ctx->measFrame) continue;
    DoomSlotLayout(ctx, s);
  }
  return ctx->measLayoutBytes + need <= kTextMeasMaxLayoutBytes;
}

// Whether a slot may hold a layout of `len` bytes more; one failed sweep per frame is enough to
// know that this frame's own layouts fill the budget.
bool LayoutRoom(PaintCtx* ctx, int len) {
  i64 need = LayoutBytesOf(len);
  if (ctx->measLayoutBytes + need <= kTextMeasMaxLayoutBytes) return true;
  if (ctx->measLayoutsFullFrame == ctx->measFrame) return false;
  if (SweepLayouts(ctx, need)) return true;
  ctx->measLayoutsFullFrame = ctx->measFrame;
  return false;
}

bool Grow(PaintCtx* ctx, int len) {
  if (ctx->measSlots) Shed(ctx, len);
  if (ctx->measSlots && ctx->measCount * 10 + 10 <= ctx->measCap * 6) return true;
  int cap = ctx->measSlots ? ctx->measCap * 2 : kTextMeasInitialCap;
  return Rehash(ctx, cap, KeepAll, 0);
}

bool FillSlot(TextMeasSlot* s, const TextMeasKey& k, u32 hash) {
  char* text = static_cast<char*>(std::malloc(size_t(k.text.len) + 1));
  TextFontRange* ranges = nullptr;
  if (k.ranges.count > 0) {
    ranges = static_cast<TextFontRange*>(std::malloc(sizeof(TextFontRange) * size_t(k.ranges.count)));
  }
  if (!text || (k.ranges.count > 0 && !ranges)) {
    std::free(text), std::free(ranges);
    return false;
  }
  std::memcpy(text, k.text.s, size_t(k.text.len));
  text[k.text.len] = 0;
  if (ranges) std::memcpy(ranges, k.ranges.ranges, sizeof(TextFontRange) * size_t(k.ranges.count));
  *s = TextMeasSlot{};
  s->text = text, s->len = k.text.len, s->hash = hash, s->size = k.size, s->wrapWidth = k.wrapWidth;
  s->lineHeight = k.lineHeight, s->wrapAlign = k.wrapAlign, s->weight = k.weight, s->used = 1;
  s->ranges = ranges, s->rangeCount = k.ranges.count;
  return true;
}

void DropSlotLayout(PaintCtx* ctx, TextMeasSlot* s) {
  if (!s->layout) return;
  TextLayoutRelease(s->layout);
  s->layout = nullptr;
  ctx->measLayoutBytes -= LayoutBytesOf(s->len);
}

}  // namespace

namespace {

// Records a measured size under its key (no layout); the slot, or null when the text is too
// long to keep or nothing could be allocated.
TextMeasSlot* StoreSize(PaintCtx* ctx, const TextMeasKey& key, u32 hash, base::SizeF measured) {
  if (key.text.len > kTextMeasMaxCachedLen) return nullptr;
  Grow(ctx, key.text.len);  // a failed growth keeps the old table (or none)
  TextMeasSlot* slot = TextMeasProbe(ctx, key, hash);
  if (!slot) return nullptr;
  if (!slot->used) {
    if (!FillSlot(slot, key, hash)) return nullptr;
    ctx->measCount++;
    ctx->measTextBytes += slot->len;
  }
  slot->width = measured.w, slot->height = measured.h;
  slot->lastFrame = ctx->measFrame;
  return slot;
}

}  // namespace

TextMeasKey TextMeasKeyOf(base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style, f32 lineHeightFactor,
                          TextAlign align, TextFontRanges ranges) {
  TextMeasKey k;
  k.text = text;
  size = FontSizeClamped(size);
  k.size = std::floor(size * 4 + 0.5f) / 4;
  bool counts = wrap || align != kTextAlignLeft;
  if (counts && std::isfinite(wrapWidth) && wrapWidth > 0) k.wrapWidth = std::floor(std::fmin(wrapWidth, 1e6f) + 0.5f);
  k.lineHeight = std::isfinite(lineHeightFactor) ? lineHeightFactor : 0;  // NaN would never match itself
  k.wrapAlign = u8((wrap ? 1 : 0) | (u8(align) << 1));
  k.weight = style;
  k.ranges = ranges.count > 0 && ranges.ranges ? ranges : TextFontRanges{};
  return k;
}

u32 TextMeasHash(const TextMeasKey& k) {
  u32 h = k.text.len > 0 ? Murmur2(reinterpret_cast<const u8*>(k.text.s), k.text.len, u32(k.text.len) ^ 5381) : 0;
  h ^= Bits(k.size) * 0x9E3779B9u;
  h ^= Bits(k.lineHeight) * 0xC2B2AE35u;
  h ^= Bits(k.wrapWidth) * 0x85EBCA6Bu;
  if (k.wrapAlign & 1) h ^= 0x165667B1u;
  h ^= u32(k.weight) * 0x27D4EB2Fu;
  h ^= u32(k.wrapAlign >> 1) * 0x3C6EF372u;
  if (k.ranges.count > 0) {
    base::Vec<u32> words;
    for (int i = 0; i < k.ranges.count; i++) {
      u32 w[3];
      RangeWords(k.ranges.ranges[i], w);
      for (u32 x : w) words.Append(x);
    }
    h ^= Murmur2(reinterpret_cast<const u8*>(words.els), words.Size() * 4, u32(12 * k.ranges.count) ^ 5381);
  }
  return h;
}

TextMeasSlot* TextMeasProbe(PaintCtx* ctx, const TextMeasKey& key, u32 hash) {
  if (!ctx || !ctx->measSlots || ctx->measCap <= 0) return nullptr;
  u32 mask = u32(ctx->measCap - 1);
  for (int n = 0; n < ctx->measCap; n++) {
    TextMeasSlot* s = &ctx->measSlots[(hash + u32(n)) & mask];
    if (!s->used || SlotMatches(*s, key, hash)) return s;
  }
  return nullptr;
}

void TextMeasInsertMove(PaintCtx* ctx, TextMeasSlot* slot) {
  u32 mask = u32(ctx->measCap - 1);
  for (int n = 0; ctx->measSlots && n < ctx->measCap; n++) {
    TextMeasSlot* s = &ctx->measSlots[(slot->hash + u32(n)) & mask];
    if (s->used) continue;
    *s = *slot;
    s->used = 1;
    ctx->measCount++;
    ctx->measTextBytes += s->len;
    if (s->layout) ctx->measLayoutBytes += LayoutBytesOf(s->len);
    *slot = TextMeasSlot{};
    return;
  }
  SlotFree(slot);
}

void TextMeasBeginFrame(PaintCtx* ctx) {
  if (!ctx) return;
  ctx->measFrame = (ctx->measFrame == 0 || ctx->measFrame == 0xFFFFFFFFu) ? 1 : ctx->measFrame + 1;
}

void TextMeasClear(PaintCtx* ctx) {
  if (!ctx) return;
  for (int i = 0; ctx->measSlots && i < ctx->measCap; i++) {
    if (ctx->measSlots[i].used) SlotFree(&ctx->measSlots[i]);
  }
  std::free(ctx->measSlots);
  ctx->measSlots = nullptr, ctx->measCap = 0, ctx->measCount = 0, ctx->measFrame = 0;
  ctx->measTextBytes = 0, ctx->measLayoutBytes = 0, ctx->measLayoutsFullFrame = 0;
  DrainDoomed(ctx, ctx->measDoomedLayouts.len, ctx->measDoomedBlocks.len);
  ctx->measDoomedLayouts.Free();
  ctx->measDoomedBlocks.Free();
}

namespace {

// The key of the same text measured unwrapped, as a wrapping text's widest measurement asks.
TextMeasKey UnwrappedKey(const TextMeasKey& key) {
  TextMeasKey k = key;
  k.wrapWidth = 0;
  return k;
}

// A wrapping, left-aligned text whose unwrapped layout is cached and fits the width: wrapped
// there it breaks nowhere, so it shares that layout (a new reference) instead of being shaped
// once more for each width it is given.
TextLayout* UnwrappedFitting(PaintCtx* ctx, const TextMeasKey& key, f32 wrapWidth, base::SizeF* size) {
  if (key.wrapAlign != 1 || key.wrapWidth <= 0) return nullptr;
  TextMeasKey whole = UnwrappedKey(key);
  TextMeasSlot* slot = TextMeasProbe(ctx, whole, TextMeasHash(whole));
  if (!slot || !slot->used || !slot->layout || !TextLayoutFitsUnwrapped(slot->layout, wrapWidth)) return nullptr;
  slot->lastFrame = ctx->measFrame;
  *size = base::SizeF{slot->width, slot->height};
  TextLayoutAddRef(slot->layout);
  return slot->layout;
}

// A wrapping text measured narrower than any of its characters, as the layout asks for its least
// width: its size read from its unwrapped layout (shaped when not cached) where that gives the
// shaper's answer, so the text is not broken a character per line.
bool NarrowSize(PaintCtx* ctx, const TextMeasKey& key, f32 size, f32 wrapWidth, f32 lineHeightFactor,
                base::SizeF* out) {
  if (key.wrapAlign != 1 || key.wrapWidth != kTextMeasNarrowWidth || key.ranges.count > 0) return false;
  TextLayout* l =
      TextMeasLayout(ctx, key.text, size, 0, true, key.weight, lineHeightFactor, nullptr, nullptr, kTextAlignLeft, {});
  bool ok = l && TextLayoutNarrowSize(ctx, l, wrapWidth, out);
  TextLayoutRelease(l);
  return ok;
}

}  // namespace

TextLayout* TextMeasLayout(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style,
                           f32 lineHeightFactor, base::SizeF* outSize, bool* cached, TextAlign align,
                           TextFontRanges ranges) {
  if (outSize) *outSize = DefaultSize(size, lineHeightFactor);
  if (cached) *cached = false;
  if (!ctx || !ctx->paintApp || !text.s || text.len <= 0) return nullptr;
  TextMeasKey key = TextMeasKeyOf(text, size, wrapWidth, wrap, style, lineHeightFactor, align, ranges);
  u32 hash = TextMeasHash(key);
  TextMeasSlot* slot = TextMeasProbe(ctx, key, hash);
  if (slot && slot->used && slot->layout) {
    slot->lastFrame = ctx->measFrame;
    if (outSize) *outSize = base::SizeF{slot->width, slot->height};
    if (cached) *cached = true;
    TextLayoutAddRef(slot->layout);
    return slot->layout;
  }
  base::SizeF measured;
  TextLayout* layout = UnwrappedFitting(ctx, key, wrapWidth, &measured);
  if (!layout) {
    const TextFontRange* savedRanges = ctx->fontRanges;
    int savedCount = ctx->fontRangeCount;
    ctx->fontRanges = key.ranges.ranges, ctx->fontRangeCount = key.ranges.count;
    f32 shapeWrap = (wrap || align != kTextAlignLeft) ? wrapWidth : 0;
    layout = TextLayoutShape(ctx, text, size, shapeWrap, wrap, style, lineHeightFactor, &measured, align);
    ctx->fontRanges = savedRanges, ctx->fontRangeCount = savedCount;
    if (!layout) return nullptr;
    layout->textLen = u32(text.len);
    layout->generation = PaintResourceGenerationNew();
  }
  if (outSize) *outSize = measured;
  slot = StoreSize(ctx, key, hash, measured);
  if (!slot || !LayoutRoom(ctx, text.len)) return layout;
  if (slot->layout != layout) {
    DropSlotLayout(ctx, slot);
    slot->layout = layout;
    ctx->measLayoutBytes += LayoutBytesOf(slot->len);
    TextLayoutAddRef(layout);
  }
  if (cached) *cached = true;
  return layout;
}

namespace {

// How long a slot's layout may stay unused, and how many such layouts outlive a frame: a short
// text's bounds, or the others'.
bool ShortText(const TextMeasSlot& s) { return s.len <= kTextMeasShortLen; }
u32 LayoutFramesOf(const TextMeasSlot& s) { return ShortText(s) ? kTextMeasShortLayoutFrames : kTextMeasLayoutFrames; }
int LayoutCapOf(const TextMeasSlot& s) { return ShortText(s) ? kTextMeasMaxShortLayouts : kTextMeasMaxLayouts; }

// Layouts the cache still holds after step 1, short texts apart.
struct KeptLayouts {
  int other = 0, shortTexts = 0;
  int& Of(const TextMeasSlot& s) { return ShortText(s) ? shortTexts : other; }
  bool OverCaps() const { return other > kTextMeasMaxLayouts || shortTexts > kTextMeasMaxShortLayouts; }
};

// Step 1: layouts unused for more than 30 frames go (a short text's after 90); their sizes stay.
KeptLayouts ReleaseIdleLayouts(PaintCtx* ctx) {
  KeptLayouts kept;
  for (int i = 0; i < ctx->measCap; i++) {
    TextMeasSlot& s = ctx->measSlots[i];
    if (!s.used || !s.layout) continue;
    if (AgeOf(ctx->measFrame, s.lastFrame) > LayoutFramesOf(s)) DoomSlotLayout(ctx, s);
    else kept.Of(s)++;
  }
  return kept;
}

// Step 2: above 256 layouts (4096 of short texts), those not used in this frame go, in table
// order, until 256 (4096) remain.
void CapLayouts(PaintCtx* ctx, KeptLayouts kept) {
  for (int i = 0; i < ctx->measCap && kept.OverCaps(); i++) {
    TextMeasSlot& s = ctx->measSlots[i];
    if (!s.used || !s.layout || s.lastFrame == ctx->measFrame || kept.Of(s) <= LayoutCapOf(s)) continue;
    DoomSlotLayout(ctx, s);
    kept.Of(s)--;
  }
}

// Step 3: above 4096 entries, keep the entries of this frame when they alone are many, else those
// of the last 90 frames, in a table shrunk when it has become four times too large.
void Compact(PaintCtx* ctx) {
  if (ctx->measCount <= kTextMeasCompactAbove) return;
  int thisFrame = 0, recent = 0;
  for (int i = 0; i < ctx->measCap; i++) {
    const TextMeasSlot& s = ctx->measSlots[i];
    if (!s.used) continue;
    u32 age = AgeOf(ctx->measFrame, s.lastFrame);
    thisFrame += age == 0;
    recent += age <= 90;
  }
  bool onlyThisFrame = thisFrame > 0 && recent > kTextMeasCompactAbove;
  int survivors = onlyThisFrame ? thisFrame : recent;
  if (survivors == ctx->measCount) return;
  int cap = ctx->measCap;
  if (cap > 4 * survivors && cap >= 257) {
    cap = kTextMeasInitialCap;
    while (cap < 2 * survivors) cap *= 2;
  }
  Rehash(ctx, cap, KeepYoung, onlyThisFrame ? 0 : 90);
}

}  // namespace

void TextMeasEndFrame(PaintCtx* ctx) {
  if (!ctx) return;
  if (ctx->measSlots) {
    CapLayouts(ctx, ReleaseIdleLayouts(ctx));
    Compact(ctx);
  }
  DrainDoomed(ctx, kTextMeasLayoutsFreedPerFrame, kTextMeasBlocksFreedPerFrame);
}

base::SizeF MeasureText(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, int style,
                        f32 lineHeightFactor) {
  if (!ctx || !ctx->paintApp || !text.s || text.len <= 0) return DefaultSize(size, lineHeightFactor);
  TextMeasKey key = TextMeasKeyOf(text, size, wrapWidth, wrap, u16(style), lineHeightFactor, kTextAlignLeft, {});
  u32 hash = TextMeasHash(key);
  TextMeasSlot* slot = TextMeasProbe(ctx, key, hash);
  if (slot && slot->used) {
    slot->lastFrame = ctx->measFrame;
    return base::SizeF{slot->width, slot->height};
  }
  base::SizeF out;
  if (NarrowSize(ctx, key, size, wrapWidth, lineHeightFactor, &out)) {
    StoreSize(ctx, key, hash, out);
    return out;
  }
  TextLayout* layout =
      TextMeasLayout(ctx, text, size, wrapWidth, wrap, u16(style), lineHeightFactor, &out, nullptr, kTextAlignLeft, {});
  TextLayoutRelease(layout);
  return out;
}

namespace {

// One piece of at most kTextMeasPieceLen bytes: the size cached, the layout dropped at once.
bool AdvanceOfPiece(PaintCtx* ctx, base::Str text, f32 size, u16 style, f64* width) {
  TextMeasKey key = TextMeasKeyOf(text, size, 0, false, style, 0, kTextAlignLeft, {});
  u32 hash = TextMeasHash(key);
  TextMeasSlot* slot = TextMeasProbe(ctx, key, hash);
  if (slot && slot->used) {
    slot->lastFrame = ctx->measFrame;
    *width = slot->width;
    return true;
  }
  base::SizeF measured;
  TextLayout* layout = TextLayoutShape(ctx, text, size, 0, false, style, 0, &measured, kTextAlignLeft);
  if (!layout) return false;
  TextLayoutRelease(layout);
  StoreSize(ctx, key, hash, measured);
  *width = measured.w;
  return true;
}

// How far a cut looks for a space before falling back to a cluster boundary.
constexpr int kCutSpaceReach = 256;

// The cluster boundary at or before k (k itself when it is one).
int BoundaryAtOrBefore(base::Str text, int k) {
  return TextIsGraphemeBoundary(text, k) ? k : TextPreviousGraphemeBoundary(text, k);
}

// A cut in (lo, k]: just after a space within reach when there is one, else the cluster boundary
// at or before k (shaping rarely joins across a space and never across a cluster boundary, so the
// widths on either side add up to the width of both). A cluster reaching back past lo (thousands
// of marks on one base) is cut at a character boundary instead: the cut must move on.
int CutBefore(base::Str text, int lo, int k) {
  for (int j = k; j > k - kCutSpaceReach && j > lo; j--) {
    if (text.s[j - 1] == ' ' && TextIsGraphemeBoundary(text, j)) return j;
  }
  int b = BoundaryAtOrBefore(text, k);
  if (b > lo) return b;
  while (k > lo + 1 && base::Utf8IsCont(text.s[k])) k--;
  return k;
}

// A cut in [k, hi]: just after a space within reach, else the cluster boundary at or after k.
int CutAfter(base::Str text, int k, int hi) {
  if (k >= hi) return hi;
  for (int j = std::max(k, 1); j < k + kCutSpaceReach && j < hi; j++) {
    if (text.s[j - 1] == ' ' && TextIsGraphemeBoundary(text, j)) return j;
  }
  return std::min(TextIsGraphemeBoundary(text, k) ? k : TextNextGraphemeBoundary(text, k), hi);
}

// Where the piece starting at `at` ends: at most kTextMeasPieceLen bytes on, at a cut.
int PieceEnd(base::Str text, int at) { return TextMeasPieceEnd(text, at, text.len); }

}  // namespace

int TextMeasPieceEnd(base::Str text, int at, int end) {
  end = std::min(end, text.len);
  int k = at + kTextMeasPieceLen;
  if (k >= end) return end;
  return CutBefore(text, at, k);
}

bool TextMeasPieceAdvance(PaintCtx* ctx, base::Str piece, f32 size, u16 style, f64* width) {
  *width = 0;
  if (!piece.s || piece.len <= 0) return true;
  if (!ctx || !ctx->paintApp) return false;
  return AdvanceOfPiece(ctx, piece, size, style, width);
}

bool TextMeasureAdvanceF64(PaintCtx* ctx, base::Str text, f32 size, u16 style, f64* width) {
  return TextMeasureAdvanceToF64(ctx, text, text.len, size, style, width);
}

bool TextMeasureAdvanceToF64(PaintCtx* ctx, base::Str text, int upTo, f32 size, u16 style, f64* width) {
  if (width) *width = 0;
  upTo = std::clamp(upTo, 0, std::max(text.len, 0));
  if (!text.s || upTo <= 0) return true;
  if (!ctx || !ctx->paintApp) return false;
  f64 sum = 0;
  for (int at = 0; at < upTo;) {
    int end = std::min(PieceEnd(text, at), upTo);
    f64 w = 0;
    if (!AdvanceOfPiece(ctx, base::Str(text.s + at, end - at), size, style, &w)) return false;
    sum += w;
    at = end;
  }
  if (width) *width = sum;
  return true;
}

int TextMeasureIndexAtF64(PaintCtx* ctx, base::Str text, f32 size, u16 style, f64 x) {
  if (!text.s || text.len <= 0 || !(x > 0)) return 0;
  if (!ctx || !ctx->paintApp) return -1;
  f64 sum = 0;
  for (int at = 0; at < text.len;) {
    int end = PieceEnd(text, at);
    base::Str piece(text.s + at, end - at);
    f64 w = 0;
    if (!AdvanceOfPiece(ctx, piece, size, style, &w)) return -1;
    if (x < sum + w) {
      int k = TextIndexAt(ctx, piece, size, 0, false, f32(x - sum), 0, style, 0, kTextAlignLeft);
      return k < 0 ? -1 : at + std::min(k, piece.len);
    }
    sum += w;
    at = end;
  }
  return text.len;
}

namespace {

// The offset within a piece at x from its start, clamped into it; -1 when it cannot be shaped.
int PieceIndexAt(PaintCtx* ctx, base::Str piece, f32 size, u16 style, f64 x) {
  if (!(x > 0)) return 0;
  int k = TextIndexAt(ctx, piece, size, 0, false, f32(x), 0, style, 0, kTextAlignLeft);
  return k < 0 ? -1 : std::min(k, piece.len);
}

// Starts the stretch in the piece at `at` (whose x is sum) at a cut standing at or before from.
// The offset nearest from may lie after it: the cut steps back a cluster at a time until it does not.
bool StretchStart(PaintCtx* ctx, base::Str text, int at, f64 sum, f64 from, f32 size, u16 style, TextMeasChunk* c) {
  int end = PieceEnd(text, at);
  int k = PieceIndexAt(ctx, base::Str(text.s + at, end - at), size, style, from - sum);
  if (k < 0) return false;
  c->start = k > 0 ? CutBefore(text, at, at + k) : at;
  for (;;) {
    f64 before = 0;
    if (c->start > at && !AdvanceOfPiece(ctx, base::Str(text.s + at, c->start - at), size, style, &before))
      return false;
    c->x = sum + before;
    if (c->start <= at || c->x <= from) return true;
    int back = TextPreviousGraphemeBoundary(text, c->start);
    c->start = back > at ? CutBefore(text, at, back) : at;
  }
}

}  // namespace

int TextMeasureChunksF64(PaintCtx* ctx, base::Str text, f32 size, u16 style, f64 from, f64 to, TextMeasChunk* out,
                         int cap) {
  if (!text.s || text.len <= 0 || !out || cap <= 0 || !(to > from)) return 0;
  if (!ctx || !ctx->paintApp) return -1;
  int n = 0;
  f64 sum = 0;
  for (int at = 0; at < text.len && n < cap && sum < to;) {
    int end = PieceEnd(text, at);
    base::Str piece(text.s + at, end - at);
    f64 w = 0;
    if (!AdvanceOfPiece(ctx, piece, size, style, &w)) return -1;
    if (sum + w > from) {
      TextMeasChunk c{at, end, sum};
      if (from > sum && !StretchStart(ctx, text, at, sum, from, size, style, &c)) return -1;
      if (to < sum + w) {
        // The offset nearest `to` may lie before it: the cluster after it surely does not.
        int k = PieceIndexAt(ctx, piece, size, style, to - sum);
        if (k < 0) return -1;
        c.end = std::max(CutAfter(text, std::min(TextNextGraphemeBoundary(text, at + k), end), end),
                         std::min(TextNextGraphemeBoundary(text, c.start), end));
      }
      out[n++] = c;
      if (c.end < end) break;
    }
    sum += w;
    at = end;
  }
  // A range past the end holds the end itself, where a caret there stands.
  if (n == 0 && sum <= from) out[n++] = TextMeasChunk{text.len, text.len, sum};
  return n;
}

bool TextMeasureAdvance(PaintCtx* ctx, base::Str text, f32 size, u16 style, f32* width) {
  f64 w = 0;
  bool ok = TextMeasureAdvanceF64(ctx, text, size, style, &w);
  if (width) *width = f32(w);
  return ok;
}

}  // namespace vorn
