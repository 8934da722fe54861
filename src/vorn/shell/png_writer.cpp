// PNG icons for bundles: 8-bit RGBA, no filtering, one IDAT chunk holding the zlib stream of the
// stored-block writer; and the box filter that scales a square icon to each size a bundle needs.
#include <climits>
#include <cstring>

#include "vorn/shell/archive_writers.h"
#include "vorn/shell/codecs.h"

namespace vorn::shell {

// The length field counts the data alone, while the CRC covers type and data. Every chunk
// therefore adds 12 bytes to its data.
void AppendPngChunk(base::StrBuilder* b, const char type[4], const void* data, int length) {
  AppendBe32(b, (unsigned)length);
  b->Append(base::Str(type, 4));
  if (length > 0) b->Append(base::Str((const char*)data, length));
  u32 crc = Crc32Update(Crc32Update(0, type, 4), data, length);
  AppendBe32(b, crc);
}

// out must hold a heap string or be empty, since it is freed at once; after a failure it stays
// empty. pixels holds edge rows of 4 * edge bytes.
bool PngEncode(const unsigned char* pixels, int edge, base::Str* out, base::Str* error) {
  if (out) {
    base::StrFree(*out);
    *out = base::Str();
  }
  // One extra byte per row holds the filter type. The largest edge that fits is 23170, giving
  // 2147418770 bytes; 23171 passes INT_MAX.
  long long rowBytes = 4LL * edge + 1;
  long long total = rowBytes * edge;
  base::StrBuilder lines;
  if (!pixels || edge < 1 || total > INT_MAX || !lines.Reserve((int)total)) {
    StorageError(error, "allocating an icon failed");
    return false;
  }
  for (int y = 0; y < edge; y++) {
    lines.AppendChar(0);  // filter type 0: the row as it is
    lines.Append(base::Str((const char*)pixels + (size_t)y * 4 * edge, 4 * edge));
  }
  base::Str z;
  if (!ZlibDeflate(lines.AsStr(), false, &z, error)) return false;
  lines.Free();
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  unsigned char ihdr[13] = {};
  // Width and height are written together, high byte first: edge 256 gives 0, 0, 1, 0 in both.
  for (int i = 0; i < 4; i++) ihdr[i] = ihdr[4 + i] = (unsigned char)((unsigned)edge >> (24 - 8 * i));
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA; compression, filter and interlace methods stay 0
  base::StrBuilder png;
  png.Append(base::Str((const char*)kSignature, 8));
  AppendPngChunk(&png, "IHDR", ihdr, 13);
  AppendPngChunk(&png, "IDAT", z.s, z.len);
  AppendPngChunk(&png, "IEND", nullptr, 0);
  int zlen = z.len;
  base::StrFree(z);
  // The appends above go unchecked, so a lost one shows up here as a wrong length. With zlen 100
  // the file must be 157 bytes.
  if (png.len != 8 + 25 + 12 + zlen + 12) {
    StorageError(error, "allocating an icon failed");
    return false;
  }
  if (out) *out = png.TakeStr();
  return true;
}

// Each target pixel is the average of a box of source pixels. Going from 5 to 2, the boxes span
// columns 0-1 and 2-4. The buffers must not overlap.
void BoxScale(const unsigned char* source, int n, unsigned char* destination, int m) {
  if (m <= 0 || n <= 0 || !source || !destination) return;
  if (m == n) {
    std::memcpy(destination, source, (size_t)n * n * 4);
    return;
  }
  for (int y = 0; y < m; y++) {
    int y0 = (int)((long long)y * n / m), y1 = (int)((long long)(y + 1) * n / m);
    // When enlarging, a box can come out empty: from 2 to 4, row 0 gives 0 to 0. Widening it to
    // one row keeps count above zero for the division.
    if (y1 <= y0) y1 = y0 + 1;
    for (int x = 0; x < m; x++) {
      int x0 = (int)((long long)x * n / m), x1 = (int)((long long)(x + 1) * n / m);
      if (x1 <= x0) x1 = x0 + 1;
      unsigned long long sum[4] = {};
      for (int sy = y0; sy < y1; sy++)
        for (int sx = x0; sx < x1; sx++)
          for (int c = 0; c < 4; c++) sum[c] += source[((size_t)sy * n + sx) * 4 + c];
      unsigned long long count = (unsigned long long)(y1 - y0) * (x1 - x0);
      for (int c = 0; c < 4; c++) destination[((size_t)y * m + x) * 4 + c] = (unsigned char)(sum[c] / count);
    }
  }
}

}  // namespace vorn::shell
