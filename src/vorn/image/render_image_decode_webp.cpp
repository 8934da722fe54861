// Animated WebP through libwebp's animation decoder, which composites each frame onto the canvas
// and hands it over as premultiplied BGRA, the layout of the frames' surfaces. (The gdk-pixbuf
// WebP loader steps its animation only by the wall clock, so its frames cannot be collected.)
// The canvas size was checked against the caps before this runs; frames and total bytes are
// capped here.

#include <webp/demux.h>

#include "vorn/image/render_image_decode_internal.h"

namespace vorn {

namespace {

// Appends the decoder's frames; each display time is the gap between two frame end times.
void AddWebpFrames(RenderImage* image, WebPAnimDecoder* dec, const WebPAnimInfo& info) {
  i64 frameBytes = (i64)info.canvas_width * info.canvas_height * 4, total = 0;
  int previousEnd = 0;
  while (image->frames.len < kDecodeMaxFrames && WebPAnimDecoderHasMoreFrames(dec)) {
    uint8_t* pixels = nullptr;
    int end = 0;
    if (!WebPAnimDecoderGetNext(dec, &pixels, &end)) break;
    if (!image->frames.IsEmpty() && total + frameBytes > kDecodeMaxTotalBytes) break;
    ImageFrame f;
    f.image = RenderSurfaceFromBgra(pixels, (int)info.canvas_width, (int)info.canvas_height);
    if (!f.image) break;
    f.widthPx = (i32)info.canvas_width;
    f.heightPx = (i32)info.canvas_height;
    f.durationMs = DecodeDisplayMs(end - previousEnd);
    previousEnd = end;
    if (!image->frames.Append(f)) {
      ImageFrameFree(&f);
      break;
    }
    total += frameBytes;
  }
}

}  // namespace

bool WebpIsAnimated(const u8* bytes, int len) {
  return len >= 21 && !std::memcmp(bytes + 12, "VP8X", 4) && (bytes[20] & 0x02);
}

RenderImage* DecodeWebpAnimation(const u8* bytes, int len) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
  options.color_mode = MODE_bgrA;
  options.use_threads = 0;
  WebPData data{bytes, (size_t)len};
  WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &options);
  if (!dec) return nullptr;
  WebPAnimInfo info;
  RenderImage* image = nullptr;
  if (WebPAnimDecoderGetInfo(dec, &info) && DecodeSizeWithinCaps(info.canvas_width, info.canvas_height)) {
    image = RenderImageAlloc(RenderImageReady);
    if (image) AddWebpFrames(image, dec, info);
  }
  WebPAnimDecoderDelete(dec);
  if (image && image->frames.IsEmpty()) {
    RenderImageRelease(image);
    return nullptr;
  }
  return image;
}

}  // namespace vorn
