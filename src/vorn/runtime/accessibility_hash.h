#pragma once
// A word-wise mix for the digest of an input's state, and the source hash that tells whether a
// node can be kept (accessibility identities are made of the kit's FNV-1a, vorn/base/hash.h).

#include <cstring>

#include "vorn/base/types.h"

namespace vorn {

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

// The source hash of a node: words folded in pairs through a 64x64->128-bit multiply, from a
// random seed, so the hash of a node's sources changes with any of them (texts from file names
// included) and cannot be aimed at by chosen texts.
inline u64 MulFold(u64 a, u64 b) {
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return u64(p) ^ u64(p >> 64);
}

struct SourceHash {
  static constexpr u64 kA = 0xa0761d6478bd642full, kB = 0xe7037ed1a0b428dbull;
  u64 h;
  void Pair(u64 a, u64 b) { h = MulFold(a ^ h ^ kA, b ^ kB); }
  // A text: whether it is null, its length and its bytes. The last 1 to 16 bytes are read in
  // fixed-size loads that may overlap (with the length they still tell every byte apart).
  void Text(const char* s, int len) {
    if (!s) return Pair(1, 0);
    if (len < 0) len = 0;
    u64 a = 0, b = 0;
    int i = 0;
    for (; i + 16 < len; i += 16) {
      std::memcpy(&a, s + i, 8);
      std::memcpy(&b, s + i + 8, 8);
      Pair(a, b);
    }
    const u8* p = reinterpret_cast<const u8*>(s + i);
    int rest = len - i;
    if (rest > 8) {
      std::memcpy(&a, p, 8);
      std::memcpy(&b, p + rest - 8, 8);
      Pair(a, b);
      return Pair(u64(u32(len)), 0);
    }
    if (rest >= 4) {
      u32 head, tail;
      std::memcpy(&head, p, 4);
      std::memcpy(&tail, p + rest - 4, 4);
      a = u64(head) | u64(tail) << 32;
    } else if (rest > 0) {
      a = u64(p[0]) | u64(p[rest / 2]) << 8 | u64(p[rest - 1]) << 16;
    } else {
      a = 0;
    }
    Pair(a, u64(u32(len)) << 1 | 1);  // the length sets apart texts ending in zeros
  }
};

}  // namespace vorn
