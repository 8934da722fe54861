// FNV-1a over bytes, 32 and 64 bits. Pure functions.

#include "vorn/base/hash.h"

namespace base {

u32 Fnv1a32(u32 seed, const void* data, size_t n) {
  const u8* p = static_cast<const u8*>(data);
  u32 h = seed;
  for (size_t i = 0; i < n; i++) {
    h ^= p[i];
    h *= kFnv32Prime;
  }
  return h;
}

u64 Fnv1a64(u64 seed, const void* data, size_t n) {
  const u8* p = static_cast<const u8*>(data);
  u64 h = seed;
  for (size_t i = 0; i < n; i++) {
    h ^= p[i];
    h *= kFnv64Prime;
  }
  return h;
}

}  // namespace base
