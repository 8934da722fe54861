#pragma once
// Shared between the decoding files: the size caps, the display-time rule and the animated WebP
// path.

#include <cstring>

#include "vorn/image/render_image_decode.h"

namespace vorn {

// Within the per-frame pixel cap and Cairo's largest side (32767).
bool DecodeSizeWithinCaps(i64 width, i64 height);
// A stated time of under 10 ms (or none, -1) shows for 100 ms.
inline i32 DecodeDisplayMs(i32 stated) { return stated < 10 ? 100 : stated; }

// Whether a WebP file's extended header marks an animation.
bool WebpIsAnimated(const u8* bytes, int len);
RenderImage* DecodeWebpAnimation(const u8* bytes, int len);

}  // namespace vorn
