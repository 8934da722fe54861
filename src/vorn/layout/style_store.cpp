// Shared node styles: records in fixed chunks (so held pointers stay valid while the store grows),
// hash chains by index over the shared ones, and a free list of released records.
#include "vorn/layout/style_store.h"

#include <new>
#include <type_traits>

#include "vorn/base/hash.h"

namespace taffy {

// Release finds a record from the style it handed out.
static_assert(std::is_standard_layout_v<StyleRecord>, "a record starts with its style");
// The store frees its chunks without running the records' destructors.
static_assert(std::is_trivially_destructible_v<StyleRecord>, "records hold no resources");

namespace {

constexpr int32_t kStyleChunk = 64;
constexpr int32_t kStyleFirstBuckets = 64;

uint64_t MixWord(uint64_t h, uint64_t v) { return base::Fnv1a64Word(h, v); }

uint64_t MixRect(uint64_t h, const CompactLength& a, const CompactLength& b, const CompactLength& c,
                 const CompactLength& d) {
  return MixWord(MixWord(MixWord(MixWord(h, a.bits), b.bits), c.bits), d.bits);
}

uint64_t MixAlign(uint64_t h, uint8_t keyword, uint8_t overflow) {
  return MixWord(h, (uint64_t)keyword << 8 | overflow);
}

uint64_t MixMaybeAlign(uint64_t h, const MaybeAlignItems& a) {
  // An unset value is ignored by equality, so it must not reach the hash either.
  return a.set ? MixWord(h, 0x10000u | (uint64_t)a.value.keyword << 8 | a.value.overflow) : MixWord(h, 0);
}

uint64_t MixPlacement(uint64_t h, const GridPlacement& p) {
  return MixWord(h, (uint64_t)p.kind << 48 | (uint64_t)(uint16_t)p.line << 32 | p.span);
}

StyleRecord* RecordAt(const StyleStore* store, int32_t index) {
  return &store->chunks[index / kStyleChunk][index % kStyleChunk];
}

// A record off the free list, else the next one of the chunks (a new chunk when they are full).
StyleRecord* TakeRecord(StyleStore* store) {
  if (store->freeHead >= 0) {
    StyleRecord* rec = RecordAt(store, store->freeHead);
    store->freeHead = rec->next;
    return rec;
  }
  if (store->made == store->chunks.len * kStyleChunk) {
    // Raw memory: a record is made when first handed out, so a small tree (a list row, which has
    // a store of its own) touches the few records it holds, not a whole chunk of default styles.
    auto* chunk = static_cast<StyleRecord*>(::operator new(sizeof(StyleRecord) * kStyleChunk, std::nothrow));
    if (!chunk) return nullptr;
    if (!store->chunks.Append(chunk)) {
      ::operator delete(chunk);
      return nullptr;
    }
  }
  StyleRecord* rec = new (RecordAt(store, store->made)) StyleRecord();
  rec->index = store->made++;
  return rec;
}

void LinkShared(StyleStore* store, StyleRecord* rec) {
  int32_t& head = store->buckets[(int32_t)(rec->hash & (uint32_t)(store->buckets.len - 1))];
  rec->next = head;
  head = rec->index;
  rec->shared = true;
}

// Keeps the chains short: twice the buckets once the shared records outnumber them.
bool GrowBuckets(StyleStore* store) {
  int32_t want = store->buckets.len == 0 ? kStyleFirstBuckets : store->buckets.len * 2;
  base::Vec<int32_t> fresh;
  if (!fresh.Resize(want)) return false;
  for (int32_t i = 0; i < want; i++) fresh[i] = -1;
  base::Vec<int32_t> old = static_cast<base::Vec<int32_t>&&>(store->buckets);
  store->buckets = static_cast<base::Vec<int32_t>&&>(fresh);
  for (int32_t b = 0; b < old.len; b++) {
    for (int32_t i = old[b]; i >= 0;) {
      StyleRecord* rec = RecordAt(store, i);
      i = rec->next;
      LinkShared(store, rec);
    }
  }
  old.Free();
  return true;
}

}  // namespace

bool StyleShareable(const Style& s) {
  return s.gridTemplateRows.count == 0 && s.gridTemplateColumns.count == 0 && s.gridAutoRows.count == 0 &&
         s.gridAutoColumns.count == 0 && s.gridTemplateAreas.count == 0 && s.gridTemplateColumnNames.count == 0 &&
         s.gridTemplateRowNames.count == 0 && s.gridRow.start.name.len == 0 && s.gridRow.end.name.len == 0 &&
         s.gridColumn.start.name.len == 0 && s.gridColumn.end.name.len == 0;
}

uint32_t StyleHash(const Style& s) {
  uint64_t h = base::kFnv64Offset;
  h = MixWord(h, (uint64_t)s.display | (uint64_t)s.itemIsTable << 8 | (uint64_t)s.itemIsReplaced << 16 |
                     (uint64_t)s.itemShrinkWraps << 24 | (uint64_t)s.boxSizing << 32 | (uint64_t)s.direction << 40 |
                     (uint64_t)s.overflow.x << 48 | (uint64_t)s.overflow.y << 56);
  h = MixWord(h, (uint64_t)s.contain | (uint64_t)s.floatDirection << 8 | (uint64_t)s.clear << 16 |
                     (uint64_t)s.position << 24 | (uint64_t)s.textAlign << 32 | (uint64_t)s.flexDirection << 40 |
                     (uint64_t)s.flexWrap << 48 | (uint64_t)s.gridAutoFlow << 56);
  h = MixWord(h, (uint64_t)FloatBits(s.scrollbarWidth) << 32 | FloatBits(s.aspectRatio));
  h = MixWord(h, (uint64_t)FloatBits(s.flexGrow) << 32 | FloatBits(s.flexShrink));
  h = MixWord(h, (uint64_t)s.lineCount << 32 | (uint64_t)s.gridAreaCounts[0] << 16 | s.gridAreaCounts[1]);
  h = MixRect(h, s.inset.left, s.inset.right, s.inset.top, s.inset.bottom);
  h = MixRect(h, s.size.width, s.size.height, s.minSize.width, s.minSize.height);
  h = MixRect(h, s.maxSize.width, s.maxSize.height, s.gap.width, s.gap.height);
  h = MixRect(h, s.margin.left, s.margin.right, s.margin.top, s.margin.bottom);
  h = MixRect(h, s.padding.left, s.padding.right, s.padding.top, s.padding.bottom);
  h = MixRect(h, s.border.left, s.border.right, s.border.top, s.border.bottom);
  h = MixWord(h, s.flexBasis.bits);
  h = MixAlign(h, s.alignItems.keyword, s.alignItems.overflow);
  h = MixAlign(h, s.justifyItems.keyword, s.justifyItems.overflow);
  h = MixAlign(h, s.alignContent.keyword, s.alignContent.overflow);
  h = MixAlign(h, s.justifyContent.keyword, s.justifyContent.overflow);
  h = MixMaybeAlign(h, s.alignSelf);
  h = MixMaybeAlign(h, s.justifySelf);
  h = MixPlacement(MixPlacement(h, s.gridRow.start), s.gridRow.end);
  h = MixPlacement(MixPlacement(h, s.gridColumn.start), s.gridColumn.end);
  return (uint32_t)(h ^ (h >> 32));
}

const Style* StyleStore::Acquire(const Style& style) {
  bool shareable = StyleShareable(style);
  uint32_t hash = shareable ? StyleHash(style) : 0;
  if (shareable && buckets.len > 0) {
    for (int32_t i = buckets[(int32_t)(hash & (uint32_t)(buckets.len - 1))]; i >= 0;) {
      StyleRecord* rec = RecordAt(this, i);
      if (rec->hash == hash && rec->style == style) {
        rec->refs++;
        return &rec->style;
      }
      i = rec->next;
    }
  }
  StyleRecord* rec = TakeRecord(this);
  if (!rec) return nullptr;
  rec->style = style;
  rec->refs = 1;
  rec->hash = hash;
  rec->next = -1;
  rec->shared = false;
  live++;
  // A style that cannot be chained (no room for the buckets) is still held, only not shared.
  if (shareable && (live <= buckets.len || GrowBuckets(this))) LinkShared(this, rec);
  return &rec->style;
}

void StyleStore::Release(const Style* style) {
  if (!style) return;
  StyleRecord* rec = reinterpret_cast<StyleRecord*>(const_cast<Style*>(style));
  if (rec->refs == 0 || --rec->refs > 0) return;
  if (rec->shared) {
    int32_t* link = &buckets[(int32_t)(rec->hash & (uint32_t)(buckets.len - 1))];
    while (*link >= 0 && *link != rec->index) link = &RecordAt(this, *link)->next;
    if (*link == rec->index) *link = rec->next;
    rec->shared = false;
  }
  rec->next = freeHead;
  freeHead = rec->index;
  live--;
}

void StyleStore::Free() {
  for (int32_t i = 0; i < chunks.len; i++) ::operator delete(chunks[i]);
  chunks.Free();
  buckets.Free();
  made = 0;
  freeHead = -1;
  live = 0;
}

}  // namespace taffy
