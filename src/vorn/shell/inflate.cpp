// The raw DEFLATE decoder: canonical Huffman tables, stored, fixed and dynamic blocks, with the
// 64 MiB output limit. Every table lives in the decoder's own stack frame. Besides the canonical
// table each block gets a 10-bit lookup table for speed; codes longer than that, and bit
// patterns an incomplete code leaves unassigned, fall back to the canonical walk.
#include <cstring>

#include "vorn/shell/codecs.h"

namespace vorn::shell {

namespace {

constexpr u16 lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr u8 lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr u16 distanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                  33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr u8 distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits are taken least significant first. The buffer may hold bits beyond `bits` that were read
// ahead; they are the next input bytes' own bits, so a later refill ORs the same values again.
struct BitReader {
  const unsigned char* data;
  int size;
  int pos;  // the next byte not yet in the buffer
  u64 buf;
  int bits;
};

inline void Refill(BitReader* r) {
  if (r->size - r->pos >= 8) {
    u64 w;
    std::memcpy(&w, r->data + r->pos, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    r->buf |= w << r->bits;
    r->pos += (63 - r->bits) >> 3;
    r->bits |= 56;
    return;
  }
  while (r->bits <= 56 && r->pos < r->size) {
    r->buf |= (u64)r->data[r->pos++] << r->bits;
    r->bits += 8;
  }
}

inline void Consume(BitReader* r, int n) {
  r->buf >>= n;
  r->bits -= n;
}

// n is at most 32. False when the input ends first.
inline bool TakeBits(BitReader* r, int n, u32* value) {
  if (r->bits < n) {
    Refill(r);
    if (r->bits < n) return false;
  }
  *value = (u32)(r->buf & ((1ull << n) - 1));
  Consume(r, n);
  return true;
}

// The input consumed so far: whole bytes read ahead into the buffer do not count.
inline int UsedBytes(const BitReader* r) { return r->pos - r->bits / 8; }

constexpr int kFastBits = 10;

struct DecodeTable {
  Huffman h;
  u16 fast[1 << kFastBits];  // symbol << 4 | code length; 0 sends the decoder to the canonical walk
};

u32 ReverseBits(u32 code, int len) {
  u32 r = 0;
  for (int i = 0; i < len; i++) r |= ((code >> i) & 1) << (len - 1 - i);
  return r;
}

bool BuildTable(DecodeTable* t, const unsigned char* lengths, int count) {
  if (!BuildHuffman(&t->h, lengths, count)) return false;
  std::memset(t->fast, 0, sizeof t->fast);
  u32 code = 0;
  int index = 0;
  for (int len = 1; len <= kFastBits; len++) {
    for (int i = 0; i < t->h.count[len]; i++) {
      u32 r = ReverseBits(code + i, len);
      u16 entry = (u16)((t->h.symbol[index + i] << 4) | len);
      for (u32 j = r; j < (1u << kFastBits); j += 1u << len) t->fast[j] = entry;
    }
    index += t->h.count[len];
    code = (code + t->h.count[len]) << 1;
  }
  return true;
}

// The canonical walk, one bit at a time; -1 when no code matches within 15 bits or the input ends.
int DecodeSlow(BitReader* r, const Huffman* h) {
  if (r->bits < 15) Refill(r);
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= 15; len++) {
    if (len > r->bits) return -1;
    code |= (int)((r->buf >> (len - 1)) & 1);
    int count = h->count[len];
    if (code - count < first) {
      Consume(r, len);
      return h->symbol[index + (code - first)];
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

inline int Decode(BitReader* r, const DecodeTable* t) {
  if (r->bits < 15) Refill(r);
  u32 e = t->fast[r->buf & ((1u << kFastBits) - 1)];
  if (e && (int)(e & 15) <= r->bits) {
    Consume(r, (int)(e & 15));
    return (int)(e >> 4);
  }
  return DecodeSlow(r, &t->h);
}

// The output: the caller's vector, written through a raw pointer and grown by doubling.
struct Output {
  base::Vec<unsigned char>* vec;
  unsigned char* dst;
  int len;
  int cap;
};

// Room for n more bytes; the caller has already checked the 64 MiB limit.
bool Room(Output* o, int n) {
  if (o->cap - o->len >= n) return true;
  long long want = (long long)o->cap * 2;
  if (want < o->len + (long long)n) want = o->len + (long long)n;
  if (want < 65536) want = 65536;
  if (want > kCodecLimit) want = kCodecLimit;
  if (want < o->len + (long long)n) return false;
  o->vec->len = o->len;
  if (!o->vec->ReserveUnzeroed((int)want)) return false;
  o->dst = o->vec->els;
  o->cap = o->vec->cap;
  return true;
}

bool StoredBlock(BitReader* r, Output* o) {
  Consume(r, r->bits & 7);
  u32 len = 0, nlen = 0;
  if (!TakeBits(r, 16, &len) || !TakeBits(r, 16, &nlen) || (len ^ nlen) != 0xffff) return false;
  // Back to byte positions: the buffer holds only whole bytes now.
  r->pos -= r->bits / 8;
  r->buf = 0;
  r->bits = 0;
  if ((int)len > r->size - r->pos) return false;
  if ((long long)o->len + len > kCodecLimit) return false;
  if (!Room(o, (int)len)) return false;
  if (len) std::memcpy(o->dst + o->len, r->data + r->pos, len);
  o->len += (int)len;
  r->pos += (int)len;
  return true;
}

bool InflateCodes(BitReader* r, Output* o, const DecodeTable* lit, const DecodeTable* dist) {
  for (;;) {
    int sym = Decode(r, lit);
    if (sym < 0) return false;
    if (sym < 256) {
      if (o->len >= kCodecLimit) return false;
      if (o->len == o->cap && !Room(o, 1)) return false;
      o->dst[o->len++] = (unsigned char)sym;
      continue;
    }
    if (sym == 256) return true;
    sym -= 257;
    if (sym >= 29) return false;
    u32 extra = 0;
    if (!TakeBits(r, lengthExtra[sym], &extra)) return false;
    int length = lengthBase[sym] + (int)extra;
    int dsym = Decode(r, dist);
    if (dsym < 0 || dsym >= 30) return false;
    if (!TakeBits(r, distanceExtra[dsym], &extra)) return false;
    int distance = distanceBase[dsym] + (int)extra;
    if (distance > o->len) return false;
    if ((long long)o->len + length > kCodecLimit) return false;
    if (!Room(o, length)) return false;
    unsigned char* to = o->dst + o->len;
    const unsigned char* from = to - distance;
    if (distance >= length) {
      std::memcpy(to, from, (size_t)length);
    } else {
      for (int i = 0; i < length; i++) to[i] = from[i];  // overlapping: repeats the pattern
    }
    o->len += length;
  }
}

bool FixedBlock(BitReader* r, Output* o) {
  unsigned char lengths[288 + 32];
  int i = 0;
  for (; i < 144; i++) lengths[i] = 8;
  for (; i < 256; i++) lengths[i] = 9;
  for (; i < 280; i++) lengths[i] = 7;
  for (; i < 288; i++) lengths[i] = 8;
  for (; i < 288 + 32; i++) lengths[i] = 5;
  DecodeTable lit, dist;
  if (!BuildTable(&lit, lengths, 288) || !BuildTable(&dist, lengths + 288, 32)) return false;
  return InflateCodes(r, o, &lit, &dist);
}

// The code lengths of a dynamic block, then its two tables.
bool DynamicTables(BitReader* r, DecodeTable* lit, DecodeTable* dist) {
  static constexpr u8 order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  u32 hlit = 0, hdist = 0, hclen = 0;
  if (!TakeBits(r, 5, &hlit) || !TakeBits(r, 5, &hdist) || !TakeBits(r, 4, &hclen)) return false;
  int nlit = (int)hlit + 257, ndist = (int)hdist + 1, ncode = (int)hclen + 4;
  unsigned char lengths[320] = {};
  for (int i = 0; i < ncode; i++) {
    u32 v = 0;
    if (!TakeBits(r, 3, &v)) return false;
    lengths[order[i]] = (unsigned char)v;
  }
  DecodeTable codes;
  if (!BuildTable(&codes, lengths, 19)) return false;
  int total = nlit + ndist;
  std::memset(lengths, 0, sizeof lengths);
  for (int at = 0; at < total;) {
    int sym = Decode(r, &codes);
    if (sym < 0) return false;
    if (sym < 16) {
      lengths[at++] = (unsigned char)sym;
      continue;
    }
    unsigned char value = 0;
    u32 extra = 0;
    int repeat = 0;
    if (sym == 16) {
      if (at == 0 || !TakeBits(r, 2, &extra)) return false;
      value = lengths[at - 1];
      repeat = 3 + (int)extra;
    } else if (sym == 17) {
      if (!TakeBits(r, 3, &extra)) return false;
      repeat = 3 + (int)extra;
    } else {
      if (!TakeBits(r, 7, &extra)) return false;
      repeat = 11 + (int)extra;
    }
    if (at + repeat > total) return false;
    while (repeat--) lengths[at++] = value;
  }
  if (lengths[256] == 0) return false;
  return BuildTable(lit, lengths, nlit) && BuildTable(dist, lengths + nlit, ndist);
}

bool DynamicBlock(BitReader* r, Output* o) {
  DecodeTable lit, dist;
  if (!DynamicTables(r, &lit, &dist)) return false;
  return InflateCodes(r, o, &lit, &dist);
}

}  // namespace

bool BuildHuffman(Huffman* h, const unsigned char* lengths, int count) {
  if (!h || !lengths || count < 0 || count > 288) return false;
  std::memset(h->count, 0, sizeof h->count);
  for (int i = 0; i < count; i++) {
    if (lengths[i] > 15) return false;
    h->count[lengths[i]]++;
  }
  if (h->count[0] == count) return false;
  int left = 1;
  for (int len = 1; len <= 15; len++) {
    left <<= 1;
    left -= h->count[len];
    if (left < 0) return false;
  }
  u16 offset[16];
  offset[1] = 0;
  for (int len = 1; len < 15; len++) offset[len + 1] = (u16)(offset[len] + h->count[len]);
  for (int i = 0; i < count; i++) {
    if (lengths[i]) h->symbol[offset[lengths[i]]++] = (u16)i;
  }
  return true;
}

bool InflateRaw(const unsigned char* data, int size, base::Vec<unsigned char>* out, int* used) {
  if (!out || size < 0 || (!data && size > 0)) return false;
  int start = out->len;
  BitReader r{data, size, 0, 0, 0};
  Output o{out, out->els, out->len, out->cap < 0 ? 0 : out->cap};
  bool ok = true;
  for (bool last = false; ok && !last;) {
    u32 header = 0;
    if (!TakeBits(&r, 3, &header)) {
      ok = false;
      break;
    }
    last = header & 1;
    switch (header >> 1) {
      case 0:
        ok = StoredBlock(&r, &o);
        break;
      case 1:
        ok = FixedBlock(&r, &o);
        break;
      case 2:
        ok = DynamicBlock(&r, &o);
        break;
      default:
        ok = false;
        break;
    }
  }
  out->len = ok ? o.len : start;
  if (ok && used) *used = UsedBytes(&r);
  return ok;
}

}  // namespace vorn::shell
