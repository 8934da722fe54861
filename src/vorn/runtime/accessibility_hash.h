#pragma once
// The 64-bit FNV-1a hash that accessibility identities are made of, and a word-wise mix for the
// per-frame digest (the digest only has to change whenever a field changes, and runs over every
// node of every frame).

#include <cstring>

#include "vorn/base/types.h"

namespace vorn {

inline constexpr u64 kFnv64Basis = 14695981039346656037ull;
inline constexpr u64 kFnv64Prime = 1099511628211ull;

inline u64 Fnv64Bytes(u64 h, const void* data, int len) {
  const u8* p = static_cast<const u8*>(data);
  for (int i = 0; i < len; i++) h = (h ^ p[i]) * kFnv64Prime;
  return h;
}

// One 64-bit word into a running digest.
inline u64 DigestWord(u64 h, u64 v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

// A byte run into a running digest, eight bytes at a time, with its length.
inline u64 DigestBytes(u64 h, const char* s, int len) {
  h = DigestWord(h, u64(u32(len)));
  int i = 0;
  for (; i + 8 <= len; i += 8) {
    u64 v;
    std::memcpy(&v, s + i, 8);
    h = DigestWord(h, v);
  }
  if (i < len) {
    u64 v = 0;
    std::memcpy(&v, s + i, size_t(len - i));
    h = DigestWord(h, v);
  }
  return h;
}

}  // namespace vorn
