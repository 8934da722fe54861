// FNV-1a, the kit's one non-cryptographic hash: 32 bits for ids and keys, 64 bits for content
// fingerprints. A seed continues an earlier hash, so a key can be built in pieces.
#pragma once

#include <cstddef>

#include "vorn/base/types.h"

namespace base {

inline constexpr u32 kFnv32Offset = 2166136261u;
inline constexpr u32 kFnv32Prime = 16777619u;
inline constexpr u64 kFnv64Offset = 14695981039346656037ull;
inline constexpr u64 kFnv64Prime = 1099511628211ull;

// Each byte is xored in, then the hash is multiplied by the prime; n == 0 returns the seed.
u32 Fnv1a32(u32 seed, const void* data, size_t n);
u64 Fnv1a64(u64 seed, const void* data, size_t n);

// One FNV-1a step that takes a whole 64-bit word in place of a byte: for keys of records that
// never leave the process, where a word at a time is enough to set fields apart.
constexpr u64 Fnv1a64Word(u64 h, u64 word) { return (h ^ word) * kFnv64Prime; }

// Fnv1a32 over text with ASCII letters folded to lower case, so that words differing only in
// case share a hash; constexpr so that word tables can be hashed at compile time.
constexpr u32 Fnv1a32AsciiLower(u32 seed, const char* s, size_t n) {
  u32 h = seed;
  for (size_t i = 0; i < n; i++) {
    char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] + ('a' - 'A')) : s[i];
    h = (h ^ u8(c)) * kFnv32Prime;
  }
  return h;
}

}  // namespace base
