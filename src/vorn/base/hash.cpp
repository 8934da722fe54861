// FNV-1a over bytes, 32 and 64 bits. Pure functions.

#include "vorn/base/hash.h"

namespace base {

namespace {

template <typename Hash>
Hash Fnv1a(Hash seed, Hash prime, const void* data, size_t n) {
  // Reading unsigned bytes keeps values from 0x80 up from being sign-extended into the hash's
  // upper bits.
  const u8* p = static_cast<const u8*>(data);
  Hash h = seed;
  for (size_t i = 0; i < n; i++) {
    h ^= p[i];
    // Unsigned overflow wraps, keeping the product modulo 2^32 or 2^64.
    h *= prime;
  }
  return h;
}

}  // namespace

u32 Fnv1a32(u32 seed, const void* data, size_t n) { return Fnv1a(seed, kFnv32Prime, data, n); }

u64 Fnv1a64(u64 seed, const void* data, size_t n) { return Fnv1a(seed, kFnv64Prime, data, n); }

}  // namespace base
