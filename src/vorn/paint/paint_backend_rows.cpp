// Byte-row operations on BGRA pixels (4 bytes per pixel): copying between buffers of different
// strides, and the grey conversion used by grayscale images. Both read width x 4 bytes per row.

#include <cstring>

#include "vorn/paint/paint_backend.h"

namespace vorn {

void PaintCopyBgraRows(u8* dst, int dstStride, const u8* src, int srcStride, int width, int rows) {
  if (!dst || !src || width <= 0 || rows <= 0) return;
  for (int y = 0; y < rows; y++)
    std::memcpy(dst + (size_t)y * dstStride, src + (size_t)y * srcStride, (size_t)width * 4);
}

void PaintGrayBgraRows(u8* dst, int dstStride, const u8* src, int srcStride, int width, int rows) {
  if (!dst || !src || width <= 0 || rows <= 0) return;
  for (int y = 0; y < rows; y++) {
    const u8* s = src + (size_t)y * srcStride;
    u8* d = dst + (size_t)y * dstStride;
    for (int x = 0; x < width; x++, s += 4, d += 4) {
      u8 grey = (u8)((54 * s[2] + 183 * s[1] + 19 * s[0]) >> 8);
      d[0] = d[1] = d[2] = grey;
      d[3] = s[3];
    }
  }
}

}  // namespace vorn
