// The stored-block DEFLATE writer with its zlib and gzip containers, the container reader, and
// the checksums and byte-order appends they share. The CRC table is computed at compile time, so
// any thread may call these at any moment; nothing here keeps state between calls.
#include "vorn/shell/codecs.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/error_out.h"

namespace vorn::shell {

namespace {

struct Crc32Table {
  u32 entry[256];
  constexpr Crc32Table() : entry() {
    for (u32 i = 0; i < 256; i++) {
      u32 c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entry[i] = c;
    }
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
  u32 c = ~crc;
  for (int i = 0; i < length; i++) c = kCrc32Table.entry[(c ^ p[i]) & 0xff] ^ (c >> 8);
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

bool ZlibDeflate(base::Str data, bool gzip, base::Str* out, base::Str* error) {
  ClearOut(out);
  ClearOut(error);
  if (data.len < 0 || data.len > kCodecLimit) {
    StorageError(error, "compression input exceeds the 64 MiB limit");
    return false;
  }
  int blocks = data.len == 0 ? 1 : (data.len + kStoredBlockMax - 1) / kStoredBlockMax;
  long long total = (long long)data.len + 5LL * blocks + (gzip ? 18 : 6);
  base::StrBuilder b;
  if (!b.Reserve((int)total)) {
    StorageError(error, "allocating compressed data failed");
    return false;
  }
  if (gzip) {
    b.Append(base::Str((const char*)kGzipHeader, 10));
  } else {
    b.Append(base::Str("\x78\x01", 2));
  }
  int at = 0;
  do {
    int n = data.len - at < kStoredBlockMax ? data.len - at : kStoredBlockMax;
    bool last = at + n == data.len;
    b.AppendChar(last ? 1 : 0);
    AppendLittle16(&b, (unsigned)n);
    AppendLittle16(&b, (unsigned)n ^ 0xffffu);
    if (n > 0) b.Append(base::Str(data.s + at, n));
    at += n;
  } while (at < data.len);
  if (gzip) {
    AppendLe32(&b, Crc32(data));
    AppendLe32(&b, (unsigned)data.len);
  } else {
    u32 adler = Adler32(data.s, data.len);
    AppendBe32(&b, adler);
  }
  if (b.len != total) {  // every append above fits the reserved room, so this is only a guard
    b.Free();
    StorageError(error, "allocating compressed data failed");
    return false;
  }
  if (out) {
    *out = b.TakeStr();
  } else {
    b.Free();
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
