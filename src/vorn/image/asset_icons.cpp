// The built-in icon table and its lookups. The table is generated (asset_icons.inc) from every
// drawing in icons/, in the byte order of the names (a superset of the element layer's icon
// list), and every stream is served in place.

#include "vorn/image/asset_icons.h"

#include <cstring>

namespace vorn {

#include "vorn/image/asset_icons.inc"

namespace {

constexpr int kIconPrefixLen = 6;  // "icons/"
constexpr int kIconSuffixLen = 4;  // ".svg"

}  // namespace

int AssetIconCount() { return kAssetIconsCount; }

base::Str AssetIconName(int i) {
  if (i < 0 || i >= kAssetIconsCount) return base::Str();
  const char* p = kAssetIconNames;
  for (int k = 0; k < i; k++) p += std::strlen(p) + 1;
  return base::Str(p);
}

const u8* AssetIconFind(base::Str name, int* outLen) {
  if (outLen) *outLen = 0;
  if (!name.s || name.len <= 0) return nullptr;
  const char* p = kAssetIconNames;
  for (int i = 0; i < kAssetIconsCount; i++, p += std::strlen(p) + 1) {
    if (int(std::strlen(p)) != name.len || std::memcmp(p, name.s, size_t(name.len)) != 0) continue;
    if (outLen) *outLen = kAssetIcons[i][1];
    return kAssetIconsData + kAssetIcons[i][0];
  }
  return nullptr;
}

const u8* AssetIconForPath(base::Str path, int* outLen) {
  if (outLen) *outLen = 0;
  if (!path.s || path.len <= kIconPrefixLen + kIconSuffixLen) return nullptr;
  if (!base::StrStartsWithI(path, "icons/") || !base::StrEndsWithI(path, base::Str(".svg"))) return nullptr;
  return AssetIconFind(base::Str(path.s + kIconPrefixLen, path.len - kIconPrefixLen - kIconSuffixLen), outLen);
}

}  // namespace vorn
