// The stored-block DEFLATE writer with its zlib and gzip containers, the container reader, and
// the checksums and byte-order appends they share. The CRC table is computed at compile time, so
// any thread may call these at any moment; nothing here keeps state between calls.
#include "vorn/shell/codecs.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/error_out.h"
#include "vorn/base/platform.h"

namespace vorn::shell {

namespace {

// Eight tables for slicing by eight: slice[0] is the byte-wise table, slice[k][i] the CRC of byte i
// followed by k zero bytes, so eight bytes are folded in with eight lookups and no dependency
// between them.
struct Crc32Table {
  u32 slice[8][256];
  constexpr Crc32Table() : slice() {
    for (u32 i = 0; i < 256; i++) {
      u32 c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      slice[0][i] = c;
    }
    for (u32 i = 0; i < 256; i++)
      for (int k = 1; k < 8; k++) slice[k][i] = slice[0][slice[k - 1][i] & 0xff] ^ (slice[k - 1][i] >> 8);
  }
};
constexpr Crc32Table kCrc32Table;

// A stored block carries at most this many bytes (its LEN field is 16 bits).
constexpr int kStoredBlockMax = 65535;

void ClearOut(base::Str* s) {
  if (!s) return;
  base::StrFree(*s);
  *s = base::Str();
}

// The RFC 1952 header that names nothing: method 8, no flags, no time, operating system unknown.
constexpr unsigned char kGzipHeader[10] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff};

}  // namespace

u32 Crc32Update(u32 crc, const void* bytes, int length) {
  const unsigned char* p = (const unsigned char*)bytes;
  const auto& t = kCrc32Table.slice;
  u32 c = ~crc;
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    u32 lo = c ^ ((u32)p[i] | ((u32)p[i + 1] << 8) | ((u32)p[i + 2] << 16) | ((u32)p[i + 3] << 24));
    u32 hi = (u32)p[i + 4] | ((u32)p[i + 5] << 8) | ((u32)p[i + 6] << 16) | ((u32)p[i + 7] << 24);
    c = t[7][lo & 0xff] ^ t[6][(lo >> 8) & 0xff] ^ t[5][(lo >> 16) & 0xff] ^ t[4][lo >> 24] ^ t[3][hi & 0xff] ^
        t[2][(hi >> 8) & 0xff] ^ t[1][(hi >> 16) & 0xff] ^ t[0][hi >> 24];
  }
  for (; i < length; i++) c = t[0][(c ^ p[i]) & 0xff] ^ (c >> 8);
  return ~c;
}

u32 Crc32Bytes(const void* bytes, int length) { return bytes && length > 0 ? Crc32Update(0, bytes, length) : 0; }

u32 Crc32(base::Str data) { return Crc32Bytes(data.s, data.len); }

u32 Adler32(const void* bytes, int length) {
  const unsigned char* p = (const unsigned char*)bytes;
  u32 a = 1, b = 0;
  // 5552 bytes is the most that can be summed before b may overflow 32 bits.
  while (length > 0) {
    int n = length < 5552 ? length : 5552;
    for (int i = 0; i < n; i++) {
      a += p[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    p += n;
    length -= n;
  }
  return (b << 16) | a;
}

void AppendLe32(base::StrBuilder* b, unsigned value) {
  char v[4] = {(char)(value & 0xff), (char)((value >> 8) & 0xff), (char)((value >> 16) & 0xff), (char)(value >> 24)};
  b->Append(base::Str(v, 4));
}

void AppendLittle16(base::StrBuilder* b, unsigned value) {
  char v[2] = {(char)(value & 0xff), (char)((value >> 8) & 0xff)};
  b->Append(base::Str(v, 2));
}

void AppendBe32(base::StrBuilder* b, unsigned value) {
  char v[4] = {(char)(value >> 24), (char)((value >> 16) & 0xff), (char)((value >> 8) & 0xff), (char)(value & 0xff)};
  b->Append(base::Str(v, 4));
}

void StorageError(base::Str* error, base::Str message) { ErrorOutSet(error, message); }

// --- Writer ---

i64 StoredBlocksSize(int length) {
  i64 blocks = length <= 0 ? 1 : ((i64)length + kStoredBlockMax - 1) / kStoredBlockMax;
  return (length > 0 ? length : 0) + 5 * blocks;
}

char* WriteStoredBlocks(char* at, base::Str data, u32* crc) {
  int done = 0;
  do {
    int n = data.len - done < kStoredBlockMax ? data.len - done : kStoredBlockMax;
    bool last = done + n == data.len;
    at[0] = last ? 1 : 0;
    at[1] = (char)(n & 0xff);
    at[2] = (char)(n >> 8);
    at[3] = (char)(~n & 0xff);
    at[4] = (char)((~n >> 8) & 0xff);
    if (n > 0) {
      std::memcpy(at + 5, data.s + done, (size_t)n);
      // The block was just copied and is still in cache: summing it now spares a second pass over
      // the whole input from memory.
      if (crc) *crc = Crc32Update(*crc, at + 5, n);
    }
    at += 5 + n;
    done += n;
  } while (done < data.len);
  return at;
}

namespace {

void PutLe32At(char* at, u32 value) {
  for (int i = 0; i < 4; i++) at[i] = (char)((value >> (8 * i)) & 0xff);
}

}  // namespace

bool ZlibDeflate(base::Str data, bool gzip, base::Str* out, base::Str* error) {
  ClearOut(out);
  ClearOut(error);
  if (data.len < 0 || data.len > kCodecLimit) {
    StorageError(error, "compression input exceeds the 64 MiB limit");
    return false;
  }
  i64 total = StoredBlocksSize(data.len) + (gzip ? 18 : 6);
  // One buffer of the final size, filled once: an archive of tens of MiB is neither zeroed first
  // nor grown and copied on the way.
  char* b = (char*)base::PlatHeapAllocLarge((size_t)total + 1);
  if (!b) {
    StorageError(error, "allocating compressed data failed");
    return false;
  }
  char* at = b;
  if (gzip) {
    std::memcpy(at, kGzipHeader, 10);
    at += 10;
  } else {
    at[0] = 0x78;
    at[1] = 0x01;
    at += 2;
  }
  u32 crc = 0;
  at = WriteStoredBlocks(at, data, gzip ? &crc : nullptr);
  if (gzip) {
    PutLe32At(at, crc);
    PutLe32At(at + 4, (u32)data.len);
    at += 8;
  } else {
    u32 adler = Adler32(data.s, data.len);
    for (int i = 0; i < 4; i++) at[i] = (char)((adler >> (24 - 8 * i)) & 0xff);
    at += 4;
  }
  *at = 0;
  if (out) {
    *out = base::Str(b, (int)total);
  } else {
    std::free(b);
  }
  return true;
}

// --- Container reader ---

namespace {

u32 ReadLe32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((u32)p[3] << 24); }
u32 ReadBe32(const unsigned char* p) { return ((u32)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

constexpr int kGzipFhcrc = 0x02, kGzipFextra = 0x04, kGzipFname = 0x08, kGzipFcomment = 0x10;

// Skips a zero-terminated field from at; the search stops 8 bytes before the end (the trailer).
int SkipZeroTerminated(const unsigned char* p, int n, int at) {
  while (at < n - 8 && p[at] != 0) at++;
  return at + 1;
}

// The length of the gzip header, or -1 with the error set.
int GzipHeaderLength(const unsigned char* p, int n, base::Str* error) {
  if (p[0] != 0x1f || p[1] != 0x8b || p[2] != 8 || p[3] >= 0x20) {
    StorageError(error, "invalid gzip header");
    return -1;
  }
  int flags = p[3];
  int at = 10;
  if (flags & kGzipFextra) {
    if (n < 20) {
      StorageError(error, "invalid gzip extra field");
      return -1;
    }
    at = 12 + (p[10] | (p[11] << 8));
  }
  if ((flags & kGzipFname) && at < n) at = SkipZeroTerminated(p, n, at);
  if ((flags & kGzipFcomment) && at < n) at = SkipZeroTerminated(p, n, at);
  if (flags & kGzipFhcrc) at += 2;
  return at;
}

int ZlibHeaderLength(const unsigned char* p, base::Str* error) {
  if ((p[0] & 0x0f) != 8 || (p[0] >> 4) > 7 || ((p[0] << 8) | p[1]) % 31 != 0 || (p[1] & 0x20)) {
    StorageError(error, "invalid zlib header");
    return -1;
  }
  return 2;
}

}  // namespace

bool ZlibInflate(base::Str bytes, bool gzip, base::Str* out, base::Str* error) {
  ClearOut(out);
  ClearOut(error);
  if (!bytes.s || bytes.len < (gzip ? 18 : 6) || bytes.len > kCodecLimit) {
    StorageError(error, "compressed input is invalid or exceeds the 64 MiB limit");
    return false;
  }
  const unsigned char* p = (const unsigned char*)bytes.s;
  int n = bytes.len;
  int header = gzip ? GzipHeaderLength(p, n, error) : ZlibHeaderLength(p, error);
  if (header < 0) return false;
  int trailer = gzip ? 8 : 4;
  if (header > n - trailer) {
    StorageError(error, "compressed header exceeds its input");
    return false;
  }
  int body = n - trailer - header;
  base::Vec<unsigned char> plain;
  int used = 0;
  if (!InflateRaw(p + header, body, &plain, &used) || used != body) {
    StorageError(error, "invalid or oversized DEFLATE stream");
    return false;
  }
  const unsigned char* t = p + n - trailer;
  bool match = gzip ? ReadLe32(t) == Crc32Bytes(plain.els, plain.len) && ReadLe32(t + 4) == (u32)plain.len
                    : ReadBe32(t) == Adler32(plain.els, plain.len);
  if (!match) {
    StorageError(error, "compressed stream checksum does not match");
    return false;
  }
  if (!out || plain.len == 0) return true;
  base::Str copy = base::StrDup(base::Str((const char*)plain.els, plain.len));
  if (!copy.s) {
    StorageError(error, "allocating decompressed data failed");
    return false;
  }
  *out = copy;
  return true;
}

}  // namespace vorn::shell
