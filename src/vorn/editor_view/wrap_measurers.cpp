// Width functions of soft wrapping. Every width comes from shaping through the frame's text
// measurement cache; the per-input shaped-width cache keeps the widths of texts already measured
// across the lines of a pass and across reflows. The cache is an open-addressing table with a
// ring of insertion order for eviction; it is rebuilt in place when deleted slots pile up, so a
// probe always ends at an empty slot.

#include "vorn/editor_view/wrap_measurers.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/hash.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/editor_view/wrap_map.h"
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

f32 WrapCharWidthOf(void* ctx, unsigned codepoint) {
  auto* m = static_cast<WrapMeasure*>(ctx);
  char buf[4];
  int n = base::Utf8Encode(buf, codepoint);
  f32 w = 0;
  return WrapAdvance(m, base::Str(buf, n), &w) ? w : Estimate(m->map);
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

int WrapShapedCacheCount(const InputWrapMap* map) { return map && map->shaped_cache ? map->shaped_cache->count : 0; }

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
