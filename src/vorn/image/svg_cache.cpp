// The SVG asset cache (128 slots) and the inline SVG cache (32 entries). Asset slots own the
// streams they converted and only point at built-in icon streams. Inline entries are found by a
// 64-bit hash of the text and then compared with the text itself, so two texts that collide never
// share a drawing. Converted streams are copied into heap blocks of exactly their size.

#include "vorn/image/svg_cache.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/image/asset_icons.h"
#include "vorn/image/assets.h"
#include "vorn/image/image_source.h"
#include "vorn/image/svg_subset.h"

namespace vorn {

namespace {

constexpr int kSvgPathMax = 127;

struct SvgAssetSlot {
  char path[kSvgPathMax + 1] = {};
  const u8* ops = nullptr;
  int len = 0;
  bool owned = false;
};

struct SvgInlineEntry {
  u64 hash = 0;
  char* text = nullptr;  // heap copy, compared on every hit
  int textLen = 0;
  u8* ops = nullptr;
  int opsLen = 0;
};

SvgAssetSlot gCache[kSvgAssetCacheSlots];
int gCacheN = 0;
SvgInlineEntry gXmlCache[kSvgInlineCacheSlots];
int gXmlCacheN = 0;
int gConversions = 0;

// The document's stream in a heap block of exactly its size; null when it gives no drawing.
u8* ConvertToBlock(base::Str svg, int* len) {
  DrawOpsBuilder b;
  if (svg.len > 0) gConversions++;
  u8* block = nullptr;
  if (SvgToDrawOps(svg, &b) && b.Len() > 0) {
    block = static_cast<u8*>(std::malloc(size_t(b.Len())));
    if (block) std::memcpy(block, b.Data(), size_t(b.Len())), *len = b.Len();
  }
  b.Free();
  return block;
}

void FreeSlot(SvgAssetSlot* s) {
  if (s->owned) std::free(const_cast<u8*>(s->ops));
  *s = SvgAssetSlot{};
}

void FreeEntry(SvgInlineEntry* e) {
  std::free(e->text);
  std::free(e->ops);
  *e = SvgInlineEntry{};
}

const u8* Hit(const u8* ops, int len, int* outLen) {
  if (outLen) *outLen = len;
  return ops;
}

}  // namespace

int CacheSlotFor(base::Str path) {
  int i = gCacheN >= kSvgAssetCacheSlots ? 0 : gCacheN;
  gCacheN = i + 1;
  FreeSlot(&gCache[i]);
  base::StrCopyCapped(gCache[i].path, sizeof gCache[i].path, path);
  return i;
}

// Asset paths compare exactly, as the files they name do.
const u8* SvgDrawOpsFor(base::Str path, int* outLen) {
  if (outLen) *outLen = 0;
  if (!path.s || path.len <= 0 || path.len > kSvgPathMax) return nullptr;
  for (const SvgAssetSlot& s : gCache) {
    if (s.ops && int(std::strlen(s.path)) == path.len && std::memcmp(s.path, path.s, size_t(path.len)) == 0)
      return Hit(s.ops, s.len, outLen);
  }
  base::Arena* temp = base::GetTempArena();
  u64 mark = temp ? base::ArenaUsed(temp) : 0;
  int len = 0;
  u8* block = ConvertToBlock(AssetsLoadTextTemp(path), &len);
  if (temp) temp->PopTo(mark);
  if (block) {
    SvgAssetSlot& s = gCache[CacheSlotFor(path)];
    s.ops = block, s.len = len, s.owned = true;
    return Hit(block, len, outLen);
  }
  int iconLen = 0;
  const u8* icon = AssetIconForPath(path, &iconLen);
  if (!icon) return nullptr;
  SvgAssetSlot& s = gCache[CacheSlotFor(path)];
  s.ops = icon, s.len = iconLen, s.owned = false;
  return Hit(icon, iconLen, outLen);
}

const u8* SvgDrawOpsForXml(base::Str svg, int* outLen) {
  if (outLen) *outLen = 0;
  if (!svg.s || svg.len <= 0) return nullptr;
  u64 hash = ImageSourceHash(svg.s, svg.len);
  for (const SvgInlineEntry& e : gXmlCache) {
    if (e.ops && e.hash == hash && e.textLen == svg.len && std::memcmp(e.text, svg.s, size_t(svg.len)) == 0)
      return Hit(e.ops, e.opsLen, outLen);
  }
  char* text = static_cast<char*>(std::malloc(size_t(svg.len)));
  int len = 0;
  u8* block = text ? ConvertToBlock(svg, &len) : nullptr;
  if (!block) {
    std::free(text);
    return nullptr;
  }
  std::memcpy(text, svg.s, size_t(svg.len));
  if (gXmlCacheN >= kSvgInlineCacheSlots) gXmlCacheN = 0;
  SvgInlineEntry& e = gXmlCache[gXmlCacheN++];
  FreeEntry(&e);
  e = SvgInlineEntry{hash, text, svg.len, block, len};
  return Hit(block, len, outLen);
}

void SvgCacheClear() {
  for (SvgAssetSlot& s : gCache) FreeSlot(&s);
  gCacheN = 0;
  for (SvgInlineEntry& e : gXmlCache) FreeEntry(&e);
  gXmlCacheN = 0;
}

int SvgCacheConversionCount() { return gConversions; }

}  // namespace vorn
