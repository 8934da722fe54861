// Message digests (MD5, SHA-1, SHA-256) over strings and files, and the checksum-file line a
// transfer writes. MD5 and SHA-1 are this file's; SHA-256 blocks go through the kit's compression
// function (one implementation per algorithm). A hasher buffers at most one partial block.

#include "transfer/digests.h"

#include <cstdio>
#include <cstring>

#include <algorithm>

#include "commands/command_palette_ctx.h"
#include "file_list/path_names.h"
#include "fs/fs_factory.h"
#include "vorn/base/sha256.h"

namespace {

// --- MD5 (RFC 1321) ---

const u32 kMd5K[64] = {0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
                       0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
                       0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
                       0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
                       0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
                       0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
                       0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
                       0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// One row of four rotations per group of 16 rounds, used in turn within the group. Round 21 is in
// group 1 at step 1, so it reads index 5 and rotates by 9.
const u8 kMd5Shift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// n must stay within 1 to 31: a rotation by 0 would shift right by 32, which is undefined for a
// 32-bit value.
inline u32 ChkRotl(u32 x, int n) { return (x << n) | (x >> (32 - n)); }

// Each byte is widened before its shift, so no signed int overflows, and p needs no alignment.
// Bytes 01 02 03 04 load as 0x04030201 here and as 0x01020304 in the big-endian loader.
inline u32 ChkLoadLe32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
inline u32 ChkLoadBe32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | u32(p[3]); }

// Works on state[0] to state[3] only; the other chaining words of a Hasher are neither read nor
// changed.
void Md5Block(u32* state, const u8* block) {
  u32 m[16];
  for (int i = 0; i < 16; i++) m[i] = ChkLoadLe32(block + 4 * i);
  u32 a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; i++) {
    u32 f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each group walks the 16 words in its own order, with & 15 as the modulo. Here round 16
      // takes word 1 (81 & 15) and round 17 word 6 (86 & 15).
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    u32 rotated = ChkRotl(a + f + kMd5K[i] + m[g], kMd5Shift[(i >> 4) * 4 + (i & 3)]);
    // The words move down from the oldest, and b changes last because c must receive its old
    // value. The sum above already holds the old a.
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// --- SHA-1 (FIPS 180-4) ---

// The message schedule lives in a ring of 16 words, and each group of 20 rounds runs in its own
// loop, so the round function is never chosen per round.
inline u32 Sha1Next(u32* w, int i) {
  // Indexes 13, 8, 2 and 0 ahead are the words 3, 8, 14 and 16 back, modulo 16. For i = 16 it
  // mixes w[13], w[8], w[2] and w[0], then overwrites w[0], which no later round needs. Calls must
  // therefore run once per i, in rising order from 16.
  u32 v = ChkRotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
  w[i & 15] = v;
  return v;
}

// v holds a to e. The caller works out f from v before the call, and t is taken before the words
// shift, so both see the values of the previous round.
inline void Sha1Round(u32* v, u32 f, u32 k, u32 word) {
  u32 t = ChkRotl(v[0], 5) + f + v[4] + k + word;
  v[4] = v[3];
  v[3] = v[2];
  v[2] = ChkRotl(v[1], 30);
  v[1] = v[0];
  v[0] = t;
}

void Sha1Block(u32* state, const u8* block) {
  u32 w[16];
  for (int i = 0; i < 16; i++) w[i] = ChkLoadBe32(block + 4 * i);
  u32 v[5] = {state[0], state[1], state[2], state[3], state[4]};  // a, b, c, d, e
  for (int i = 0; i < 20; i++) {
    // Rounds 0 to 15 use the block's words as loaded, and the schedule starts at 16. Sha1Next
    // changes only w, so the order in which these arguments are evaluated does not matter.
    Sha1Round(v, (v[1] & v[2]) | (~v[1] & v[3]), 0x5a827999, i < 16 ? w[i] : Sha1Next(w, i));
  }
  for (int i = 20; i < 40; i++) Sha1Round(v, v[1] ^ v[2] ^ v[3], 0x6ed9eba1, Sha1Next(w, i));
  for (int i = 40; i < 60; i++) {
    Sha1Round(v, (v[1] & v[2]) | (v[1] & v[3]) | (v[2] & v[3]), 0x8f1bbcdc, Sha1Next(w, i));
  }
  for (int i = 60; i < 80; i++) Sha1Round(v, v[1] ^ v[2] ^ v[3], 0xca62c1d6, Sha1Next(w, i));
  for (int i = 0; i < 5; i++) state[i] += v[i];
}

// Consecutive 64-byte blocks through the hasher's compression function.
void HasherBlocks(Hasher* h, const u8* data, i64 blocks) {
  // SHA-256 takes the whole run in one call, while the other two algorithms compress block by
  // block below.
  if (h->algo == kChecksumSha256) {
    vorn::shell::Sha256Blocks(h->state, data, blocks);
    return;
  }
  for (i64 i = 0; i < blocks; i++, data += 64) {
    if (h->algo == kChecksumMd5) Md5Block(h->state, data);
    else if (h->algo == kChecksumSha1) Sha1Block(h->state, data);
  }
}

void HasherBlock(Hasher* h, const u8* block) { HasherBlocks(h, block, 1); }

// Doubles as the test for a known algorithm: 0 makes HasherInit store no algorithm,
// HasherFinishHex write an empty string and HashFileHex refuse.
int DigestBytes(ChecksumAlgo algo) {
  switch (algo) {
    case kChecksumMd5:
      return 16;
    case kChecksumSha1:
      return 20;
    case kChecksumSha256:
      return 32;
    default:
      return 0;
  }
}

// The chunk is hashed before the callback is asked, so progress counts only bytes already in the
// digest. Without a callback the reading goes on.
bool HashOnChunk(const void* data, int n, void* ctx) {
  auto* h = static_cast<Hasher*>(ctx);
  HasherUpdate(h, data, n);
  return !h->progress || h->progress(n, h->user);
}

void HashCopyError(char* err, int errLen, const char* text) {
  if (!err || errLen <= 0) return;
  std::snprintf(err, size_t(errLen), "%s", text);
}

}  // namespace

// --- Digests ---

void HasherInit(Hasher* h, ChecksumAlgo algo) {
  *h = Hasher{};
  // An unknown value becomes 0, which HasherUpdate and HasherFinishHex both check before doing any
  // work.
  h->algo = DigestBytes(algo) > 0 ? algo : 0;
  if (h->algo == kChecksumMd5 || h->algo == kChecksumSha1) {
    const u32 initial[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    // MD5 starts from the first four of SHA-1's five initial words, so one table serves both.
    std::memcpy(h->state, initial, sizeof(u32) * (h->algo == kChecksumMd5 ? 4 : 5));
  } else if (h->algo == kChecksumSha256) {
    vorn::shell::Sha256Ctx initial;
    vorn::shell::Sha256Init(&initial);
    std::memcpy(h->state, initial.state, sizeof(h->state));
  }
}

// Keeps buffered below 64 between calls, which the padding in HasherFinishHex relies on. How a
// message is split over calls does not change its digest.
void HasherUpdate(Hasher* h, const void* data, i64 n) {
  if (!h || h->algo == 0 || !data || n <= 0) return;
  const u8* p = static_cast<const u8*>(data);
  // Counted before n shrinks below, since the padding needs the length of the whole message.
  h->total += u64(n);
  // A partly filled buffer, or input too short for a block, goes through the buffer first.
  if (h->buffered > 0 || n < 64) {
    // Takes only what completes the block. With 60 bytes buffered and 10 given, 4 fill the block,
    // it is compressed, and the other 6 end up in the buffer.
    i64 take = 64 - h->buffered < n ? 64 - h->buffered : n;
    std::memcpy(h->block + h->buffered, p, size_t(take));
    h->buffered += int(take);
    p += take;
    n -= take;
    if (h->buffered < 64) return;
    HasherBlock(h, h->block);
    h->buffered = 0;
  }
  HasherBlocks(h, p, n / 64);  // whole blocks straight from the input
  // n keeps its value here, so n % 64 is the tail after the whole blocks. The buffer is empty at
  // this point and can be overwritten from its start.
  p += n / 64 * 64;
  h->buffered = int(n % 64);
  if (h->buffered > 0) std::memcpy(h->block, p, size_t(h->buffered));
}

// out is written before h is looked at, so it must not be null; a null h gives an empty string.
void HasherFinishHex(Hasher* h, char* out) {
  out[0] = 0;
  int bytes = h ? DigestBytes(h->algo) : 0;
  if (bytes == 0) return;
  u8 pad[128] = {};
  std::memcpy(pad, h->block, size_t(h->buffered));
  pad[h->buffered] = 0x80;
  // The 0x80 byte and the 8 length bytes need 9 bytes of room: 55 buffered bytes fill one block
  // exactly, 56 need a second.
  int blocks = h->buffered <= 55 ? 1 : 2;
  u64 bits = h->total * 8;
  for (int i = 0; i < 8; i++) {
    u8 byte = u8(bits >> (8 * i));
    if (h->algo == kChecksumMd5) pad[blocks * 64 - 8 + i] = byte;  // little-endian length
    else pad[blocks * 64 - 1 - i] = byte;                          // big-endian length
  }
  // This changes the chaining words, so the hasher must go through HasherInit again before another
  // message.
  HasherBlocks(h, pad, blocks);
  u8 digest[32];
  for (int w = 0; w < bytes / 4; w++) {
    u32 v = h->state[w];
    for (int k = 0; k < 4; k++) {
      // MD5 writes its words low byte first, the SHA digests high byte first: 0x01020304 becomes
      // 04 03 02 01 or 01 02 03 04.
      int shift = h->algo == kChecksumMd5 ? 8 * k : 24 - 8 * k;
      digest[4 * w + k] = u8(v >> shift);
    }
  }
  base::HexEncode(digest, bytes, out);
  out[2 * bytes] = 0;
}

bool HashFileHex(base::Str path, ChecksumAlgo algo, HashProgressFn progress, void* user, char* out, char* err,
                 int errLen) {
  if (out) out[0] = 0;
  if (err && errLen > 0) err[0] = 0;
  if (!out || DigestBytes(algo) == 0) {
    HashCopyError(err, errLen, "Unknown checksum algorithm.");
    return false;
  }
  Hasher h;
  HasherInit(&h, algo);
  // Set after HasherInit, which resets the whole struct and would clear the callback.
  h.progress = progress;
  h.user = user;
  // A failed or stopped reading returns before the digest is finished, so out keeps the empty
  // string set at the top.
  if (!FsxReadChunks(path, &HashOnChunk, &h, err, errLen)) return false;
  HasherFinishHex(&h, out);
  return true;
}

// No separator or length goes between the pieces: "ab", "c" and "a", "bc" give the same digest.
// Null pieces count as an empty message, and an unknown algorithm gives an empty string.
base::Str HashPiecesHexTemp(ChecksumAlgo algo, const base::Str* pieces, int count) {
  Hasher h;
  HasherInit(&h, algo);
  for (int i = 0; pieces && i < count; i++) HasherUpdate(&h, pieces[i].s, pieces[i].len);
  char hex[65];
  HasherFinishHex(&h, hex);
  return base::StrDupTemp(hex, int(std::strlen(hex)));
}

base::Str HashAlgoExt(ChecksumAlgo algo) {
  switch (algo) {
    case kChecksumMd5:
      return base::Str(".md5");
    case kChecksumSha1:
      return base::Str(".sha1");
    case kChecksumSha256:
      return base::Str(".sha256");
    default:
      return base::Str();
  }
}

ChecksumAlgo HashAlgoForName(base::Str name) {
  static const struct {
    const char* ext;
    ChecksumAlgo algo;
  } kExts[] = {{".md5", 1}, {".sha1", 2}, {".sha", 2}, {".sha256", 3}};
  base::Str ext = PathExt(name);
  if (ext.len == 0 || PathBaseName(name).len == ext.len) return 0;  // only an extension
  for (const auto& e : kExts) {
    if (base::StrEqI(ext, e.ext)) return e.algo;
  }
  return 0;
}

void ChecksumAppendLine(base::StrBuilder* b, base::Str hex, base::Str name) {
  if (!b) return;
  bool escape = false;
  // The whole name is checked first because the marker stands before the hash. The name a\b gives
  // a line that starts with a backslash and ends in *a\\b.
  for (int i = 0; i < name.len; i++) escape = escape || name.s[i] == '\\' || name.s[i] == '\n';
  if (escape) b->AppendChar('\\');
  b->Append(hex);
  b->Append(base::Str(" *"));
  for (int i = 0; i < name.len; i++) {
    char c = name.s[i];
    if (escape && c == '\\') b->Append(base::Str("\\\\"));
    else if (escape && c == '\n') b->Append(base::Str("\\n"));
    else b->AppendChar(c);
  }
  b->AppendChar('\n');
}

namespace {

bool ChecksumFileName(base::Str name) { return HashAlgoForName(name) != 0; }

// The palette offers Verify Checksums for the files this answer names.
const bool kDigestsPaletteProbes = [] {
  // Runs during static initialisation, when the constant's lambda is called.
  gPaletteProbes.checksumFileName = &ChecksumFileName;
  return true;
}();

}  // namespace

// --- SHA-512 and SHA-384 (FIPS 180-4) ---

namespace {

const u64 kSha512K[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

const u64 kSha512Init[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                            0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
// SHA-384 has its own start values, so its digest is not simply the beginning of the SHA-512
// digest of the same data.
const u64 kSha384Init[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
                            0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};

// n must stay within 1 to 63, as a shift by 64 is undefined.
inline u64 Rotr64(u64 x, int n) { return (x >> n) | (x << (64 - n)); }

inline u64 LoadBe64(const u8* p) {
  u64 v = 0;
  for (int i = 0; i < 8; i++) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void Sha512Block(u64* state, const u8* block) {
  u64 w[80];
  for (int i = 0; i < 16; i++) w[i] = LoadBe64(block + 8 * i);
  // Each word is built from those 2, 7, 15 and 16 places back, so the schedule must be filled in
  // rising order.
  for (int i = 16; i < 80; i++) {
    u64 s0 = Rotr64(w[i - 15], 1) ^ Rotr64(w[i - 15], 8) ^ (w[i - 15] >> 7);
    u64 s1 = Rotr64(w[i - 2], 19) ^ Rotr64(w[i - 2], 61) ^ (w[i - 2] >> 6);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  u64 a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 80; i++) {
    u64 t1 = h + (Rotr64(e, 14) ^ Rotr64(e, 18) ^ Rotr64(e, 41)) + ((e & f) ^ (~e & g)) + kSha512K[i] + w[i];
    u64 t2 = (Rotr64(a, 28) ^ Rotr64(a, 34) ^ Rotr64(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    // Must come before d is replaced, as it needs the old d; likewise a is set last, after b has
    // taken its old value.
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

void Sha512Init(Sha512* s, bool sha384) {
  *s = Sha512{};
  s->sha384 = sha384;
  std::memcpy(s->state, sha384 ? kSha384Init : kSha512Init, sizeof s->state);
}

void Sha512Update(Sha512* s, const void* data, u64 n) {
  const u8* p = static_cast<const u8*>(data);
  if (!p || n == 0) return;
  s->total += n;
  if (s->buffered > 0) {
    // At most 128, so the cast to int below cannot lose anything.
    u64 take = std::min<u64>(n, u64(128 - s->buffered));
    std::memcpy(s->block + s->buffered, p, size_t(take));
    s->buffered += int(take);
    p += take;
    n -= take;
    if (s->buffered < 128) return;
    Sha512Block(s->state, s->block);
    s->buffered = 0;
  }
  for (; n >= 128; p += 128, n -= 128) Sha512Block(s->state, p);
  if (n > 0) {
    std::memcpy(s->block, p, size_t(n));
    s->buffered = int(n);
  }
}

// Pads by feeding Sha512Update, which compresses the last block or two. The chaining words are
// changed by this, so Sha512Init must run before the struct is used again.
void Sha512FinishHex(Sha512* s, char* out) {
  // Read before the padding goes through Sha512Update, which adds to total.
  u64 bits = s->total * 8;
  u8 pad[256] = {0x80};
  // Fills up to 16 bytes short of a block end, and always by at least the 0x80 byte. With 3 bytes
  // buffered it adds 109; with 112 the length no longer fits, so it adds 128 and runs into a
  // second block.
  int fill = s->buffered < 112 ? 112 - s->buffered : 240 - s->buffered;
  u8 length[16] = {};  // the upper 64 bits of the 128-bit length stay 0
  for (int i = 0; i < 8; i++) length[15 - i] = u8(bits >> (8 * i));
  u64 keep = s->total;
  Sha512Update(s, pad, u64(fill));
  // These 16 bytes end exactly on a block boundary, so the last block is compressed here and the
  // buffer is left empty.
  Sha512Update(s, length, 16);
  // Puts back the message length without the padding bytes.
  s->total = keep;
  int words = s->sha384 ? 6 : 8;
  // Each call writes 16 digits and a NUL, and the next word overwrites that NUL.
  for (int i = 0; i < words; i++) std::snprintf(out + 16 * i, 17, "%016llx", (unsigned long long)s->state[i]);
  out[16 * words] = 0;
}

base::Str Sha512HexTemp(base::Str data, bool sha384) {
  Sha512 s;
  Sha512Init(&s, sha384);
  // Empty data skips the update and gives the digest of the empty message.
  if (data.len > 0) Sha512Update(&s, data.s, u64(data.len));
  char hex[129];
  Sha512FinishHex(&s, hex);
  return base::StrDupTemp(hex, int(std::strlen(hex)));
}
