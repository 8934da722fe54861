// Chunked comparison of two readers and the small readers of this layer. Reads start at
// 16 KiB per side, so files that differ near their start cost one small read each, and double
// after every full read up to 1 MiB for long equal runs. Each side keeps its own buffer, so
// sources that deliver short reads compare the same as whole ones. Buffers are freed on every
// path out.
#include <stdlib.h>
#include <string.h>

#include "fs/fs_factory.h"
#include "vorn/base/fmt.h"

// --- Readers ---

int LimitReader::Read(void* dst, int len, char* err, int errLen) {
  int n = inner ? inner->Read(dst, len, err, errLen) : 0;
  if (n <= 0) return n;
  if ((u64)n > remaining) {
    FSSetErr(err, errLen, tooLarge);
    return -1;
  }
  remaining -= (u64)n;
  return n;
}

int EmptyReader::Read(void*, int, char*, int) { return 0; }

int TestCompareReader::Read(void* dst, int len, char* err, int errLen) {
  reads++;
  if (len > largestRequest) largestRequest = len;
  if (failAt >= 0 && pos >= (u64)failAt) {
    FSSetErr(err, errLen, "Could not read the test data.");
    return -1;
  }
  u64 n = size - pos;
  if ((u64)len < n) n = (u64)len;
  if (chunk > 0 && (u64)chunk < n) n = (u64)chunk;
  if (n) memcpy(dst, data + pos, (size_t)n);
  pos += n;
  delivered += n;
  return (int)n;
}

// --- Comparison ---

namespace {

constexpr int kFirstBlock = 16384;
constexpr int kLargestBlock = 1048576;

struct CompareSide {
  FSReader* reader;
  u8* buf = nullptr;
  int bufSize = 0;
  int request = kFirstBlock;
  int held = 0;      // bytes in buf from the last read
  int compared = 0;  // of those, already compared
  bool ended = false;

  ~CompareSide() { free(buf); }

  // Reads again once every held byte is compared; false on a read error.
  bool Refill(char* err, int errLen) {
    if (ended || compared < held) return true;
    if (bufSize < request) {
      u8* grown = (u8*)realloc(buf, (size_t)request);
      if (!grown) {
        FSSetErr(err, errLen, "Out of memory.");
        return false;
      }
      buf = grown;
      bufSize = request;
    }
    int n = reader->Read(buf, request, err, errLen);
    if (n < 0) return false;
    held = n;
    compared = 0;
    if (n == 0) ended = true;
    if (n == request && request < kLargestBlock) request *= 2;
    return true;
  }
};

int FirstDifference(const u8* a, const u8* b, int n) {
  for (int i = 0; i < n; i++)
    if (a[i] != b[i]) return i;
  return -1;
}

}  // namespace

int FsxCompareReaders(FSReader* ra, FSReader* rb, u64* diffOut, char* err, int errLen, FSProgressFn progress,
                      void* ctx) {
  if (diffOut) *diffOut = 0;
  if (!ra || !rb) return -1;
  CompareSide a{ra}, b{rb};
  u64 offset = 0;
  for (;;) {
    if (!a.Refill(err, errLen) || !b.Refill(err, errLen)) return -1;
    if (a.ended || b.ended) {
      if (a.ended && b.ended) return 1;
      if (diffOut) *diffOut = offset;
      return 0;
    }
    int n = a.held - a.compared;
    if (b.held - b.compared < n) n = b.held - b.compared;
    int at = FirstDifference(a.buf + a.compared, b.buf + b.compared, n);
    if (at >= 0) {
      if (diffOut) *diffOut = offset + (u64)at;
      return 0;
    }
    if (progress && !progress((u64)n, ctx)) return -1;
    a.compared += n;
    b.compared += n;
    offset += (u64)n;
  }
}
