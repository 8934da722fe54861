#pragma once
// What the image layer may call of painting: decoded frames are copied into their image
// surfaces with the paint backend's row copy (4-byte BGRA pixels, rows of any stride).

#include "vorn/base/types.h"

namespace vorn {

void PaintCopyBgraRows(u8* dst, int dstStride, const u8* src, int srcStride, int width, int rows);

}  // namespace vorn
