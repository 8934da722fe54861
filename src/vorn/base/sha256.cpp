// SHA-256 of FIPS 180-4. The portable compression function is the reference; on x86-64
// processors with the SHA extensions bulk blocks go through those instructions instead (checked
// once with cpuid), which is several times faster and gives the same digest.
// Invariant: a context's tail holds fewer than 64 bytes between calls.
#include "vorn/base/sha256.h"

#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace vorn::shell {

namespace {

// The 16-byte alignment is required: ShaNiBlocks reads four constants at a time with
// _mm_load_si128, which faults on an unaligned address.
alignas(16) const uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

const uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must stay within 1 to 31, since n = 0 would shift a 32-bit value by 32, which is undefined.
inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t LoadBe32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void PortableBlocks(uint32_t* state, const uint8_t* data, int64_t blocks) {
  for (int64_t b = 0; b < blocks; b++) Sha256Block(state, data + b * 64);
}

#if defined(__x86_64__)
// Four rounds per step; step i uses message words 4i..4i+3 held in m[i % 4]. msg1 at step i
// prepares the words of step i + 3, msg2 finishes those of step i + 1.
__attribute__((target("sha,sse4.1"))) void ShaNiBlocks(uint32_t* state, const uint8_t* data, int64_t blocks) {
  // Reverses the bytes within each 32-bit lane, because the message words are big-endian and the
  // processor loads them little-endian.
  const __m128i kSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The SHA instructions want the eight words split as ABEF and CDGH, not in memory order, so they
  // are regrouped once here and put back after the last block.
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[0]), 0xB1);  // CDAB
  __m128i s1 = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[4]), 0x1B);   // EFGH
  __m128i s0 = _mm_alignr_epi8(tmp, s1, 8);                                           // ABEF
  s1 = _mm_blend_epi16(s1, tmp, 0xF0);                                                // CDGH
  for (int64_t b = 0; b < blocks; b++, data += 64) {
    __m128i saveAbef = s0, saveCdgh = s1;
    __m128i m[4];
#pragma GCC unroll 16
    for (int i = 0; i < 16; i++) {
      __m128i& cur = m[i & 3];
      if (i < 4) cur = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + 16 * i)), kSwap);
      __m128i msg = _mm_add_epi32(cur, _mm_load_si128((const __m128i*)&kRound[4 * i]));
      // Each call does two rounds on the low two words of msg and returns the new ABEF; the old
      // ABEF serves as the new CDGH. So s0 and s1 swap roles here, and the second call, fed the
      // high two words, swaps them back.
      s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
      // Step 3 finishes words 16 to 19 for step 4, and step 14 finishes words 60 to 63 for step
      // 15. The alignr picks the words seven places back: at step 3, words 9 to 12.
      if (i >= 3 && i <= 14) {
        __m128i& next = m[(i + 1) & 3];
        next = _mm_add_epi32(next, _mm_alignr_epi8(cur, m[(i + 3) & 3], 4));
        next = _mm_sha256msg2_epu32(next, cur);
      }
      s0 = _mm_sha256rnds2_epu32(s0, s1, _mm_shuffle_epi32(msg, 0x0E));
      // This has to follow the alignr above, which still needs the plain words of step i - 1 from
      // the slot overwritten here. Past step 12 there are no later words to prepare.
      if (i >= 1 && i <= 12) m[(i + 3) & 3] = _mm_sha256msg1_epu32(m[(i + 3) & 3], cur);
    }
    s0 = _mm_add_epi32(s0, saveAbef);
    s1 = _mm_add_epi32(s1, saveCdgh);
  }
  tmp = _mm_shuffle_epi32(s0, 0x1B);    // FEBA
  s1 = _mm_shuffle_epi32(s1, 0xB1);     // DCHG
  s0 = _mm_blend_epi16(tmp, s1, 0xF0);  // DCBA
  s1 = _mm_alignr_epi8(s1, tmp, 8);     // HGFE
  _mm_storeu_si128((__m128i*)&state[0], s0);
  _mm_storeu_si128((__m128i*)&state[4], s1);
}

// SSE4.1 and SSSE3 are tested as well as SHA because ShaNiBlocks also uses blend, byte shuffle and
// alignr instructions.
bool HasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  bool sha = (b >> 29) & 1;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  bool sse41 = (c >> 19) & 1, ssse3 = (c >> 9) & 1;
  return sha && sse41 && ssse3;
}
#endif

using BlocksFn = void (*)(uint32_t*, const uint8_t*, int64_t);

BlocksFn PickBlocks() {
#if defined(__x86_64__)
  if (HasShaExtensions()) return ShaNiBlocks;
#endif
  return PortableBlocks;
}

void Blocks(uint32_t* state, const uint8_t* data, int64_t blocks) {
  // A function-local static is initialised once even when several threads arrive together, so
  // cpuid is not asked again on later calls.
  static const BlocksFn fn = PickBlocks();
  if (blocks > 0) fn(state, data, blocks);
}

}  // namespace

void Sha256Block(uint32_t* state, const uint8_t* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; i++) w[i] = LoadBe32(block + 4 * i);
  // Expands the block's 16 words to 64, each built from words 2, 7, 15 and 16 places back; w[16]
  // comes from w[14], w[9], w[1] and w[0].
  for (int i = 16; i < 64; i++) {
    uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; i++) {
    uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The working words are added to the incoming state rather than replacing it, which chains each
  // block to those before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

void Sha256Blocks(uint32_t* state, const uint8_t* data, int64_t blocks) { Blocks(state, data, blocks); }

void Sha256Init(Sha256Ctx* ctx) {
  memcpy(ctx->state, kInitial, sizeof(kInitial));
  ctx->total = 0;
  ctx->tailLen = 0;
}

// Tops up a partial tail first, then compresses whole blocks straight from the caller's memory and
// keeps the rest. With 60 bytes held and 200 arriving, 4 complete the tail, 192 go through as
// three blocks and 4 are kept.
void Sha256Update(Sha256Ctx* ctx, const void* data, int64_t n) {
  if (!data || n <= 0) return;
  const uint8_t* p = (const uint8_t*)data;
  ctx->total += uint64_t(n);
  if (ctx->tailLen > 0) {
    int64_t take = 64 - ctx->tailLen < n ? 64 - ctx->tailLen : n;
    memcpy(ctx->tail + ctx->tailLen, p, size_t(take));
    ctx->tailLen += int(take);
    p += take;
    n -= take;
    // The input ran out before filling the block, so it stays in the tail for the next call.
    if (ctx->tailLen < 64) return;
    Blocks(ctx->state, ctx->tail, 1);
    ctx->tailLen = 0;
  }
  Blocks(ctx->state, p, n / 64);
  p += n / 64 * 64;
  ctx->tailLen = int(n % 64);
  if (ctx->tailLen > 0) memcpy(ctx->tail, p, size_t(ctx->tailLen));
}

// Padding: 0x80, zeros, then the length in bits big-endian in the last 8 bytes of the first
// tail block when at most 55 bytes remain, else of the second.
void Sha256Final(Sha256Ctx* ctx, uint8_t* digest) {
  uint8_t pad[128] = {};
  memcpy(pad, ctx->tail, size_t(ctx->tailLen));
  pad[ctx->tailLen] = 0x80;
  // The 0x80 byte and the 8 length bytes need 9 bytes: a tail of 55 fills one block exactly, while
  // 56 spills into a second.
  int tailBlocks = ctx->tailLen <= 55 ? 1 : 2;
  uint64_t bits = ctx->total * 8;
  // Writes from the last byte backwards, lowest byte first. A 3-byte message has 24 bits, so
  // pad[63] becomes 0x18 and the seven bytes before it stay 0.
  for (int i = 0; i < 8; i++) pad[tailBlocks * 64 - 1 - i] = uint8_t(bits >> (8 * i));
  Blocks(ctx->state, pad, tailBlocks);
  for (int i = 0; i < 8; i++) StoreBe32(digest + 4 * i, ctx->state[i]);
}

void Sha256(base::Str data, uint8_t* digest) {
  Sha256Ctx ctx;
  Sha256Init(&ctx);
  if (data.s && data.len > 0) Sha256Update(&ctx, data.s, data.len);
  Sha256Final(&ctx, digest);
}

void HmacSha256(base::Str key, base::Str data, uint8_t* mac) {
  uint8_t block[64] = {};
  if (key.len > 64) {
    // The digest fills the first 32 bytes and the other 32 keep their zeros. A key of exactly 64
    // bytes is not hashed but copied whole.
    Sha256(key, block);
  } else if (key.s && key.len > 0) {
    memcpy(block, key.s, size_t(key.len));
  }
  uint8_t pad[64];
  uint8_t inner[32];
  Sha256Ctx ctx;
  for (int i = 0; i < 64; i++) pad[i] = block[i] ^ 0x36;
  Sha256Init(&ctx);
  Sha256Update(&ctx, pad, 64);
  if (data.s && data.len > 0) Sha256Update(&ctx, data.s, data.len);
  Sha256Final(&ctx, inner);
  for (int i = 0; i < 64; i++) pad[i] = block[i] ^ 0x5c;
  // Sha256Final has already folded padding into the state, so the context must be initialised
  // again before the outer hash.
  Sha256Init(&ctx);
  Sha256Update(&ctx, pad, 64);
  Sha256Update(&ctx, inner, 32);
  Sha256Final(&ctx, mac);
}

}  // namespace vorn::shell
