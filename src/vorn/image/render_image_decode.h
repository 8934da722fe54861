#pragma once
// Decoding raster images into render images, on any thread. Only PNG, JPEG, GIF, WebP, BMP, ICO
// and TIFF are accepted, chosen by their magic numbers; input bytes, pixels per frame, frame count
// and the total decoded size are capped.

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/image/render_image.h"

namespace vorn {

// Input larger than this is refused before any decoder sees it.
constexpr int kDecodeMaxInputBytes = 64 << 20;
// Pixels of one frame (512 MiB decoded); a side also stays within Cairo's 32767.
constexpr i64 kDecodeMaxFramePixels = i64(1) << 27;
// Frames kept of an animation, and the decoded bytes of all its frames together; an animation
// beyond either keeps its leading frames.
constexpr int kDecodeMaxFrames = 1000;
constexpr i64 kDecodeMaxTotalBytes = i64(256) << 20;

// One frame per image in the file with its pixel size and display time (the file's own delay;
// a missing one or one under 10 ms becomes 100 ms); ready, one reference, a new generation. Null
// when the bytes hold no image of an accepted format, or one beyond the caps.
RenderImage* RenderImageDecode(PaintApp* app, const u8* bytes, int len);

// A JPEG decoded at 1 / factor of its size on each side (rounded up), the decoder scaling while it
// decodes so that the full-size bitmap never exists: one ready frame of 100 ms. Null for bytes
// that are no JPEG, a factor below 2, a reduced size beyond the caps, or a failed decode.
RenderImage* RenderImageDecodeJpegReduced(PaintApp* app, const u8* bytes, int len, int factor);

// The gdk-pixbuf module name of the bytes' format by magic number, or null for any other format.
const char* ImageDecoderTypeOf(const u8* bytes, int len);

// GIF frame display times as the file states them, in milliseconds (-1 where it states none), one
// per complete frame in file order; false when the bytes are not a GIF.
bool GifFrameDelaysMs(const u8* bytes, int len, base::Vec<i32>* out);

}  // namespace vorn
