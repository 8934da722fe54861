// Width functions of soft wrapping. Shaped widths go through the frame's text measurement cache
// and the per-input shaped-width cache, which keeps the widths of texts already measured across
// the lines of a pass and across reflows (an open-addressing table with a ring of insertion order
// for eviction, rebuilt in place when deleted slots pile up, so a probe always ends at an empty
// slot). Cheaper paths replace shaping only where it is proven exact for the font: counting in a
// font that passed the fixed-pitch test, prefix sums over characters whose widths add up.

#include "vorn/editor_view/wrap_measurers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "vorn/base/hash.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// The width estimated per code point when nothing can be shaped.
constexpr f32 kEstimateFactor = 0.6f;

f32 Estimate(const InputWrapMap* map) { return map->font_size * kEstimateFactor; }

}  // namespace

bool WrapAdvance(const WrapMeasure* m, base::Str text, f32* out) {
  if (out) *out = 0;
  if (!m || !m->paint || !m->map) return false;
  if (text.len <= 0) return true;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  f32 w = 0;
  bool ok = TextMeasureAdvance(m->paint, TextNoLineBreaks(temp, text), m->map->font_size, m->map->font_weight, &w);
  temp->PopTo(mark);
  if (ok && out) *out = w;
  return ok;
}

namespace {

// Empties the character tables when the map's font is not the one they were filled for.
void TablesFor(InputWrapMap* map) {
  if (map->tables_size == map->font_size && map->tables_weight == map->font_weight && map->tables_size != 0) return;
  for (f32& w : map->ascii_widths) w = -1;
  std::free(map->other_widths);
  map->other_widths = nullptr;
  map->other_cap = 0;
  map->other_count = 0;
  map->tables_size = map->font_size;
  map->tables_weight = map->font_weight;
}

u32 OtherSlot(u32 codepoint, int cap) { return (codepoint * 0x9E3779B1u) & u32(cap - 1); }

WrapCharWidth* OtherFind(InputWrapMap* map, u32 codepoint) {
  if (!map->other_widths || codepoint == 0) return nullptr;
  for (u32 i = OtherSlot(codepoint, map->other_cap);; i = (i + 1) & u32(map->other_cap - 1)) {
    WrapCharWidth& e = map->other_widths[i];
    if (e.codepoint == codepoint) return &e;
    if (e.codepoint == 0) return nullptr;
  }
}

}  // namespace

void WrapOtherWidthAdd(InputWrapMap* map, unsigned codepoint, f32 width) {
  if (!map || codepoint == 0) return;
  if (map->other_cap < 2 * map->other_count + 2) {
    int cap = map->other_cap > 0 ? map->other_cap * 2 : 256;
    auto* fresh = static_cast<WrapCharWidth*>(std::calloc(size_t(cap), sizeof(WrapCharWidth)));
    if (!fresh) return;
    for (int i = 0; i < map->other_cap; i++) {
      const WrapCharWidth& e = map->other_widths[i];
      if (e.codepoint == 0) continue;
      u32 k = OtherSlot(e.codepoint, cap);
      while (fresh[k].codepoint != 0) k = (k + 1) & u32(cap - 1);
      fresh[k] = e;
    }
    std::free(map->other_widths);
    map->other_widths = fresh;
    map->other_cap = cap;
  }
  u32 k = OtherSlot(codepoint, map->other_cap);
  while (map->other_widths[k].codepoint != 0 && map->other_widths[k].codepoint != codepoint)
    k = (k + 1) & u32(map->other_cap - 1);
  if (map->other_widths[k].codepoint == 0) map->other_count++;
  map->other_widths[k] = WrapCharWidth{codepoint, width, 0};
}

f32 WrapCharWidthOf(void* ctx, unsigned codepoint) {
  auto* m = static_cast<WrapMeasure*>(ctx);
  InputWrapMap* map = m->map;
  TablesFor(map);
  if (codepoint < 128) {
    if (map->ascii_widths[codepoint] >= 0) return map->ascii_widths[codepoint];
  } else if (const WrapCharWidth* e = OtherFind(map, codepoint)) {
    return e->width;
  }
  char buf[4];
  int n = base::Utf8Encode(buf, codepoint);
  f32 w = 0;
  if (!WrapAdvance(m, base::Str(buf, n), &w)) return Estimate(map);  // estimates are not kept
  if (codepoint < 128) map->ascii_widths[codepoint] = w;
  else WrapOtherWidthAdd(map, codepoint, w);
  return w;
}

f32 WrapMeasureSlice(void* ctx, base::Str text) {
  auto* m = static_cast<WrapMeasure*>(ctx);
  f32 w = 0;
  if (WrapAdvance(m, text, &w)) return w;
  f64 sum = 0;
  for (int i = 0; i < text.len;) {
    u32 cp = 0;
    int n = base::Utf8At(text, i, &cp);
    sum += WrapCharWidthOf(m, cp);
    i += n > 0 ? n : 1;
  }
  return f32(sum);
}

// --- Shaped-width cache ---

struct WrapShapedBucket {
  char* text;
  int len;
  f32 width;
  u32 hash;
  u8 state;  // 0 empty, 1 full, 2 deleted
};

struct WrapShapedCache {
  static constexpr int kCapacity = 65536;
  static constexpr int kMaxEntries = 32768;
  static constexpr int kMaxBytes = 4 << 20;
  WrapShapedBucket buckets[kCapacity];
  int count, deleted, bytes;
  int order[kMaxEntries];  // ring of bucket indices, oldest at head
  int head, size;
};

namespace {

u32 Fnv1a(base::Str text) {
  u32 h = base::Fnv1a32(base::kFnv32Offset, text.s, size_t(text.len > 0 ? text.len : 0));
  return h < 2 ? 1 : h;
}

int Find(const WrapShapedCache* c, base::Str text, u32 hash) {
  for (int k = 0, i = int(hash & (WrapShapedCache::kCapacity - 1)); k < WrapShapedCache::kCapacity; k++) {
    const WrapShapedBucket& b = c->buckets[i];
    if (b.state == 0) return -1;
    if (b.state == 1 && b.hash == hash && b.len == text.len && std::memcmp(b.text, text.s, size_t(text.len)) == 0) {
      return i;
    }
    i = (i + 1) & (WrapShapedCache::kCapacity - 1);
  }
  return -1;
}

// The slot a new entry goes to: the first deleted slot of the probe, else the empty one ending it.
int FreeSlot(const WrapShapedCache* c, u32 hash) {
  int i = int(hash & (WrapShapedCache::kCapacity - 1));
  while (c->buckets[i].state == 1) i = (i + 1) & (WrapShapedCache::kCapacity - 1);
  return i;
}

void EvictOldest(WrapShapedCache* c) {
  WrapShapedBucket& b = c->buckets[c->order[c->head]];
  std::free(b.text);
  c->bytes -= b.len;
  b = WrapShapedBucket{nullptr, 0, 0, 0, 2};
  c->count--;
  c->deleted++;
  c->head = (c->head + 1) % WrapShapedCache::kMaxEntries;
  c->size--;
}

// Reinserts the live entries in their order so that no deleted slot remains.
void Compact(WrapShapedCache* c) {
  int n = c->size;
  auto* keep = new (std::nothrow) WrapShapedBucket[size_t(n > 0 ? n : 1)];
  if (!keep) return;
  for (int k = 0; k < n; k++) keep[k] = c->buckets[c->order[(c->head + k) % WrapShapedCache::kMaxEntries]];
  std::memset(c->buckets, 0, sizeof c->buckets);
  for (int k = 0; k < n; k++) {
    int slot = FreeSlot(c, keep[k].hash);
    c->buckets[slot] = keep[k];
    c->order[k] = slot;
  }
  delete[] keep;
  c->head = 0;
  c->deleted = 0;
}

void Insert(WrapShapedCache* c, base::Str text, u32 hash, f32 width) {
  if (text.len > WrapShapedCache::kMaxBytes) return;
  while (c->size > 0 &&
         (c->count >= WrapShapedCache::kMaxEntries || c->bytes + text.len > WrapShapedCache::kMaxBytes)) {
    EvictOldest(c);
  }
  if (c->count + c->deleted >= WrapShapedCache::kCapacity * 3 / 4) Compact(c);
  char* copy = static_cast<char*>(std::malloc(size_t(text.len > 0 ? text.len : 1)));
  if (!copy) return;
  std::memcpy(copy, text.s, size_t(text.len));
  int slot = FreeSlot(c, hash);
  if (c->buckets[slot].state == 2) c->deleted--;
  c->buckets[slot] = WrapShapedBucket{copy, text.len, width, hash, 1};
  c->order[(c->head + c->size) % WrapShapedCache::kMaxEntries] = slot;
  c->size++;
  c->count++;
  c->bytes += text.len;
}

f32 ShapedMiss(WrapMeasure* m, base::Str text) {
  const InputWrapMap* map = m->map;
  f32 tab = map->space_advance > 0 && map->tab_size > 0 ? map->space_advance * f32(map->tab_size) : 0;
  if (tab > 0 && std::memchr(text.s, '\t', size_t(text.len))) return TabExpandedWidth(text, tab, WrapMeasureSlice, m);
  return WrapMeasureSlice(m, text);
}

}  // namespace

f32 WrapShapedWidth(void* ctx, base::Str text) {
  auto* m = static_cast<WrapMeasure*>(ctx);
  if (!text.s || text.len <= 0) return 0;
  u32 hash = Fnv1a(text);
  WrapShapedCache* c = m->map->shaped_cache;
  if (c) {
    int at = Find(c, text, hash);
    if (at >= 0) return c->buckets[at].width;
  }
  f32 w = ShapedMiss(m, text);
  // Estimates are not cached: a later pass with a paint context must measure.
  if (!m->paint) return w;
  if (!c) {
    c = static_cast<WrapShapedCache*>(std::calloc(1, sizeof(WrapShapedCache)));
    m->map->shaped_cache = c;
  }
  if (c) Insert(c, text, hash, w);
  return w;
}

// --- Fixed-pitch test ---

WrapMonoCache::~WrapMonoCache() {
  for (int i = 0; i < count; i++) delete entries[i];
}

namespace {

constexpr int kZeroRunMax = 4096;

bool Positive(const WrapMeasure* m, base::Str text, f32* w) { return WrapAdvance(m, text, w) && *w > 0; }

// The width of n zero digits (n at most 4096), measured on first use; -1 when measuring failed.
f32 ZeroRun(const WrapMeasure* m, WrapMonoEntry* e, int n) {
  if (n <= 0) return 0;
  if (e->zero_runs[n] == 0) {
    static const std::string zeros(kZeroRunMax, '0');
    f32 w = 0;
    e->zero_runs[n] = Positive(m, base::Str(zeros.data(), n), &w) ? w : -1;
  }
  return e->zero_runs[n];
}

bool SameAsZeros(const WrapMeasure* m, WrapMonoEntry* e, base::Str text) {
  f32 w = 0;
  return Positive(m, text, &w) && w == ZeroRun(m, e, text.len);
}

// Widths compared exactly: a fixed-pitch font gives n characters the width of n zeros, whatever
// they are and whichever follow each other (no kerning, no width-changing ligature).
bool MonoTest(const WrapMeasure* m, WrapMonoEntry* e) {
  f32 w = 0;
  if (!Positive(m, base::Str(" W", 2), &w) || w != ZeroRun(m, e, 2)) return false;
  std::string cycle(kZeroRunMax, ' ');
  for (int i = 0; i < kZeroRunMax; i++) cycle[size_t(i)] = char(0x20 + i % 95);
  for (int n : {16, 31, 64, 100, 255, 256, 1000, 1023, 4096}) {
    if (!SameAsZeros(m, e, base::Str(cycle.data(), n))) return false;
  }
  std::string pairs(190, ' ');
  for (int c = 0x20; c <= 0x7E; c++) {
    char one = char(c);
    if (!SameAsZeros(m, e, base::Str(&one, 1))) return false;
    for (int k = 0; k < 95; k++) pairs[size_t(2 * k)] = one, pairs[size_t(2 * k + 1)] = char(0x20 + k);
    if (!SameAsZeros(m, e, base::Str(pairs.data(), 190))) return false;
  }
  static const char kOperators[] =
      "-> => <- <= >= != == === !== <> :: ::: ... .. // /* */ /// <!-- --> && || ++ -- ** |> <|";
  static const char kLigatures[] =
      "fi fl ffi ffl www 0x 0o 0b 1x #{ ${ #[ ]# ;; ?? ?. .= := =: =~ !~ ~> <~ ~~ ## ### __ <<= >>=";
  return SameAsZeros(m, e, base::Str(kOperators, int(sizeof kOperators) - 1)) &&
         SameAsZeros(m, e, base::Str(kLigatures, int(sizeof kLigatures) - 1));
}

}  // namespace

const WrapMonoEntry* WrapMonoFor(WrapMeasure* m) {
  if (!m) return nullptr;
  if (m->mono_tested) return m->mono;
  m->mono_tested = 1;
  PaintCtx* pc = m->paint;
  WrapMonoCache* cache = pc ? AppGlobalEnsure<WrapMonoCache>(pc->app) : nullptr;
  if (!cache) return nullptr;
  f32 size = m->map->font_size, dpi = pc->dpi;
  u16 weight = m->map->font_weight;
  WrapMonoEntry* entry = nullptr;
  for (int i = 0; i < cache->count && !entry; i++) {
    WrapMonoEntry* e = cache->entries[i];
    if (e->font_size == size && e->dpi == dpi && e->font_weight == weight) entry = e;
  }
  if (!entry) {
    entry = new (std::nothrow) WrapMonoEntry();
    if (!entry) return nullptr;
    entry->font_size = size, entry->dpi = dpi, entry->font_weight = weight;
    entry->is_mono = MonoTest(m, entry) ? 1 : 0;
    if (cache->count == WrapMonoCache::kMaxEntries) {
      delete cache->entries[0];
      std::memmove(cache->entries, cache->entries + 1, sizeof(WrapMonoEntry*) * (WrapMonoCache::kMaxEntries - 1));
      cache->count--;
    }
    cache->entries[cache->count++] = entry;
  }
  m->mono = entry->is_mono ? entry : nullptr;
  return m->mono;
}

f64 WrapAsciiWidthF64(WrapMeasure* m, int length) {
  if (length <= 0) return 0;
  if (!m || !m->mono) return -1;
  // Beyond the longest run measured, whole runs of 4096 add up: the font passed the test for them.
  int whole = length / kZeroRunMax, rest = length % kZeroRunMax;
  f32 full = whole > 0 ? ZeroRun(m, m->mono, kZeroRunMax) : 0;
  f32 tail = ZeroRun(m, m->mono, rest);
  if (full < 0 || tail < 0) return -1;
  return f64(full) * whole + tail;
}

namespace {

// Whether every byte is printable ASCII (0x20..0x7E). A frame may ask this of a whole line of
// megabytes several times, so the bytes are looked at in blocks without an exit inside, which
// the compiler turns into vector compares.
bool WrapAllPrintableAscii(base::Str text) {
  const u8* t = reinterpret_cast<const u8*>(text.s);
  constexpr int kBlock = 64;
  int i = 0;
  for (; i + kBlock <= text.len; i += kBlock) {
    u8 outside = 0;
    for (int k = 0; k < kBlock; k++) outside |= u8(u8(t[i + k] - 0x20) > 0x5E);
    if (outside) return false;
  }
  for (; i < text.len; i++) {
    if (u8(t[i] - 0x20) > 0x5E) return false;
  }
  return true;
}

// The width of text.len printable ASCII characters in the font, when it is proven fixed-pitch.
f64 WrapMonoCountedWidth(PaintCtx* paint, f32 font_size, u16 font_weight, base::Str text) {
  InputWrapMap map;
  map.font_size = font_size;
  map.font_weight = font_weight;
  WrapMeasure m{&map, paint};
  if (!WrapMonoFor(&m)) return -1;
  return WrapAsciiWidthF64(&m, text.len);
}

}  // namespace

f64 WrapMonoAsciiWidth(PaintCtx* paint, f32 font_size, u16 font_weight, base::Str text) {
  if (!paint || text.len <= 0) return text.len == 0 ? 0 : -1;
  if (!WrapAllPrintableAscii(text)) return -1;
  return WrapMonoCountedWidth(paint, font_size, font_weight, text);
}

f64 InputMonoAsciiWidth(const InputState* s, PaintCtx* paint, f32 font_size, u16 font_weight, base::Str text) {
  const char* els = s ? s->text.els : nullptr;
  bool inText = els && text.s >= els && text.len > 0 && text.s + text.len <= els + s->text.len;
  if (!paint || !inText || !InputTextIsPlainAscii(s)) return WrapMonoAsciiWidth(paint, font_size, font_weight, text);
  return WrapMonoCountedWidth(paint, font_size, font_weight, text);
}

f32 WrapAsciiWidth(void* ctx, base::Str text) {
  auto* m = static_cast<WrapMeasure*>(ctx);
  if (text.len <= 0) return 0;
  f64 w = WrapAsciiWidthF64(m, text.len);
  return w >= 0 ? f32(w) : WrapShapedWidth(ctx, text);
}

// --- Additive characters and prefix sums ---

bool WrapPrefixChar(unsigned c) {
  static const u32 kRanges[][2] = {
      {0x09, 0x09},     {0x20, 0x7E},     {0xA1, 0xAC},     {0xAE, 0x17F},    {0x391, 0x3A1},   {0x3A3, 0x3C9},
      {0x401, 0x401},   {0x410, 0x44F},   {0x451, 0x451},   {0x2010, 0x2027}, {0x2030, 0x203A}, {0x3000, 0x3029},
      {0x3030, 0x303F}, {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x30FC, 0x30FC}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xAC00, 0xD7A3}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}};
  for (const auto& r : kRanges) {
    if (c >= r[0] && c <= r[1]) return true;
  }
  return false;
}

bool WrapAdditiveWidth(WrapMeasure* m, base::Str text, unsigned codepoint, f32* out) {
  if (out) *out = 0;
  if (!m) return false;
  if (codepoint < 128 && WrapMonoFor(m)) {
    f32 w = ZeroRun(m, m->mono, 1);
    if (out) *out = w;
    return w > 0;
  }
  f32 w = WrapCharWidthOf(m, codepoint);
  if (out) *out = w;
  if (!m->paint) return true;
  WrapCharWidth* e = codepoint < 128 ? nullptr : OtherFind(m->map, codepoint);
  if (!e) return false;
  if (e->additive) return e->additive == 1;
  char eight[32];
  int n = std::min(text.len, 4);
  for (int k = 0; k < 8; k++) std::memcpy(eight + k * n, text.s, size_t(n));
  f32 w8 = 0;
  bool additive = w > 0 && WrapAdvance(m, base::Str(eight, 8 * n), &w8) &&
                  std::fabs(w8 - 8 * w) <= std::max(8 * w * 0.00001f, 0.01f);
  if ((e = OtherFind(m->map, codepoint))) e->additive = additive ? 1 : 2;
  return additive;
}

bool MeasureWrapWidthBatch(WrapMeasure* m, const unsigned* codepoints, int count) {
  if (!m || !m->map || count <= 0) return true;
  InputWrapMap* map = m->map;
  TablesFor(map);
  count = std::min(count, kWrapBatchMax);
  bool measured[kWrapBatchMax] = {};
  // Each character 8 times, the groups apart by single spaces, shaped at once: one layout tells
  // the widths of up to 16 characters, and whether 8 copies are 8 times one.
  if (m->paint) {
    char text[kWrapBatchMax * 33];
    int len = 0;
    for (int i = 0; i < count; i++) {
      char enc[4];
      int n = base::Utf8Encode(enc, codepoints[i]);
      if (i > 0) text[len++] = ' ';
      for (int k = 0; k < 8; k++, len += n) std::memcpy(text + len, enc, size_t(n));
    }
    f32 size = map->font_size > 0 ? map->font_size : 16;
    base::Str str(text, len);
    base::Vec<TextGlyphBox> boxes;
    TextLayout* layout = TextLayoutNew(m->paint, str, size, 0, false, map->font_weight, 0, nullptr, kTextAlignLeft);
    bool usable = layout && TextGlyphBoxes(layout, str, &boxes) == 9 * count - 1 && boxes.len == 9 * count - 1;
    for (int i = 0; usable && i < boxes.len; i++) {
      usable = boxes[i].row == 0 && (i == 0 || boxes[i].x0 >= boxes[i - 1].x0);
    }
    if (layout) TextLayoutRelease(layout);
    for (int i = 0; usable && i < count; i++) {
      const TextGlyphBox* first = &boxes[9 * i];
      f32 end = i + 1 < count ? first[8].x0 : first[7].x1;
      f32 total = end - first[0].x0, last = end - first[7].x0;
      // ASCII keeps its own rules (WrapAdditiveWidth): its table is not the one of proven widths.
      if (codepoints[i] < 128) continue;
      if (!(last > 0) || std::fabs(total - 8 * last) > std::max(8 * last * 0.00001f, 0.01f)) continue;
      WrapOtherWidthAdd(map, codepoints[i], total / 8);
      if (WrapCharWidth* e = OtherFind(map, codepoints[i])) {
        e->additive = 1;
        measured[i] = true;
      }
    }
  }
  for (int i = 0; i < count; i++) {
    if (measured[i]) continue;
    char enc[4];
    int n = base::Utf8Encode(enc, codepoints[i]);
    f32 w = 0;
    if (!WrapAdditiveWidth(m, base::Str(enc, n), codepoints[i], &w)) return false;
  }
  return true;
}

bool WrapOtherWidthKnown(InputWrapMap* map, unsigned codepoint) {
  if (!map) return false;
  TablesFor(map);
  return OtherFind(map, codepoint) != nullptr;
}

f32 WrapPrefixWidth(void* ctx, base::Str text) {
  auto* c = static_cast<WrapPrefixContext*>(ctx);
  const WrapMeasure* m = c->measure;
  int a = int(text.s - c->line), b = a + text.len;
  if (a < 0 || b > c->length || b < a) return 0;
  const f64* p = m->prefix.els;
  const base::Vec<int>& tabs = m->tabs;
  int t = int(std::lower_bound(tabs.els, tabs.els + tabs.len, a) - tabs.els);
  f64 x = 0;
  int from = a;
  for (; t < tabs.len && tabs[t] < b; t++) {
    f64 g = x + p[tabs[t]] - p[from];
    x = TabNextStop(g, c->tab_width);
    from = tabs[t] + 1;
  }
  return f32(x + p[b] - p[from]);
}

int WrapShapedCacheCount(const InputWrapMap* map) { return map && map->shaped_cache ? map->shaped_cache->count : 0; }
int WrapShapedCacheBytes(const InputWrapMap* map) { return map && map->shaped_cache ? map->shaped_cache->bytes : 0; }

void WrapShapedCacheDrop(InputWrapMap* map) {
  WrapShapedCache* c = map ? map->shaped_cache : nullptr;
  if (!c) return;
  for (const WrapShapedBucket& b : c->buckets) {
    if (b.state == 1) std::free(b.text);
  }
  std::free(c);
  map->shaped_cache = nullptr;
}

}  // namespace vorn
