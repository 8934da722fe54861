// Raster decoding through gdk-pixbuf, on any thread. The format is chosen by magic number and
// its loader named explicitly, so no other installed loader (vector, text or rarely used formats)
// ever sees the bytes. Caps on input bytes, frame pixels, frame count and total size are checked
// before and while decoding; a frame that is too large stops the feed as soon as its size is
// known. Frames become Cairo ARGB32 surfaces (premultiplied, 4 x width bytes per row).

#include "vorn/image/render_image_decode.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "vorn/image/render_image_decode_internal.h"

namespace vorn {

const char* ImageDecoderTypeOf(const u8* bytes, int len) {
  auto starts = [&](const char* magic, int n, int at = 0) {
    return len >= at + n && !std::memcmp(bytes + at, magic, n);
  };
  if (!bytes) return nullptr;
  if (starts("\x89PNG\r\n\x1a\n", 8)) return "png";
  if (starts("\xFF\xD8\xFF", 3)) return "jpeg";
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "gif";
  if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return "webp";
  if (starts("BM", 2)) return "bmp";
  if (starts("\0\0\1\0", 4)) return "ico";
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return "tiff";
  return nullptr;
}

namespace {

// Cairo's largest image side.
constexpr int kMaxSide = 32767;

}  // namespace

bool DecodeSizeWithinCaps(i64 width, i64 height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kDecodeMaxFramePixels;
}

namespace {

// Bytes handed to the loader per write, so that a refused size stops the feed early.
constexpr int kFeedChunk = 64 << 10;

u32 Be32At(const u8* p) { return (u32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
u32 Le32At(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | (u32)p[3] << 24; }

// Sizes stated at fixed places of a header are checked before any decoder runs: some decoders
// allocate and clear the whole bitmap before reporting its size, so a few header bytes claiming
// a huge size would otherwise cost that memory and time. Other formats are checked when the
// decoder reports the size.
bool HeaderWithinCaps(const char* type, const u8* b, int len) {
  if (!std::strcmp(type, "png") && len >= 24) return DecodeSizeWithinCaps(Be32At(b + 16), Be32At(b + 20));
  if (!std::strcmp(type, "gif") && len >= 10) return DecodeSizeWithinCaps(b[6] | b[7] << 8, b[8] | b[9] << 8);
  if (!std::strcmp(type, "bmp") && len >= 26) {
    if (Le32At(b + 14) == 12) return DecodeSizeWithinCaps(b[18] | b[19] << 8, b[20] | b[21] << 8);
    i64 h = (i32)Le32At(b + 22);
    return DecodeSizeWithinCaps((i32)Le32At(b + 18), h < 0 ? -h : h);
  }
  if (!std::strcmp(type, "webp") && len >= 30 && !std::memcmp(b + 12, "VP8X", 4))
    return DecodeSizeWithinCaps((b[24] | b[25] << 8 | b[26] << 16) + 1, (b[27] | b[28] << 8 | b[29] << 16) + 1);
  return true;
}

struct FeedState {
  bool tooLarge = false;
};

void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  FeedState* state = static_cast<FeedState*>(data);
  if (DecodeSizeWithinCaps(width, height)) return;
  state->tooLarge = true;
  // Loaders that scale while decoding then allocate almost nothing before the feed stops.
  gdk_pixbuf_loader_set_size(loader, 1, 1);
}

// Feeds the whole input; the animation (a reference owned by the caller) or null.
GdkPixbufAnimation* Feed(const char* type, const u8* bytes, int len) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
  if (!loader) return nullptr;
  FeedState state;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &state);
  bool ok = true;
  for (int at = 0; ok && at < len && !state.tooLarge; at += kFeedChunk)
    ok = gdk_pixbuf_loader_write(loader, bytes + at, (gsize)(len - at < kFeedChunk ? len - at : kFeedChunk), nullptr);
  // A truncated file fails to close; its undecoded rows would be uninitialised memory, so it is refused.
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok && !state.tooLarge;
  GdkPixbufAnimation* anim = ok ? gdk_pixbuf_loader_get_animation(loader) : nullptr;
  if (anim) g_object_ref(anim);
  g_object_unref(loader);
  return anim;
}

// Premultiplies an 8-bit RGB(A) pixbuf into a new ARGB32 surface.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pb) {
  if (!pb || gdk_pixbuf_get_colorspace(pb) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pb) != 8)
    return nullptr;
  int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb), n = gdk_pixbuf_get_n_channels(pb);
  bool alpha = gdk_pixbuf_get_has_alpha(pb);
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || n < (alpha ? 4 : 3)) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(s) != w * 4) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  const u8* src = gdk_pixbuf_read_pixels(pb);
  int srcStride = gdk_pixbuf_get_rowstride(pb);
  u8* dst = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; y++) {
    const u8* p = src + (size_t)y * srcStride;
    u8* d = dst + (size_t)y * w * 4;
    for (int x = 0; x < w; x++, p += n, d += 4) {
      u32 a = alpha ? p[3] : 255;
      d[0] = (u8)((p[2] * a + 127) / 255);
      d[1] = (u8)((p[1] * a + 127) / 255);
      d[2] = (u8)((p[0] * a + 127) / 255);
      d[3] = (u8)a;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

i32 DisplayMs(const base::Vec<i32>& stated, int i) { return DecodeDisplayMs(i < stated.len ? stated[i] : -1); }

// Appends one frame; false when the surface cannot be made or the total size cap is reached.
bool AddFrame(RenderImage* image, GdkPixbuf* pb, i32 durationMs, i64* totalBytes) {
  i64 bytes = pb ? (i64)gdk_pixbuf_get_width(pb) * gdk_pixbuf_get_height(pb) * 4 : 0;
  if (!image->frames.IsEmpty() && *totalBytes + bytes > kDecodeMaxTotalBytes) return false;
  ImageFrame f;
  f.image = SurfaceFromPixbuf(pb);
  if (!f.image) return false;
  f.widthPx = cairo_image_surface_get_width(f.image);
  f.heightPx = cairo_image_surface_get_height(f.image);
  f.durationMs = durationMs;
  if (!image->frames.Append(f)) {
    ImageFrameFree(&f);
    return false;
  }
  *totalBytes += bytes;
  return true;
}

// Steps the library's own animation clock from frame to frame (by its own delays, half a
// millisecond past each boundary) and keeps the composited frame at each step.
void AddAnimationFrames(RenderImage* image, GdkPixbufAnimation* anim, const base::Vec<i32>& stated) {
  int want = stated.len < 1 ? 1 : stated.len > kDecodeMaxFrames ? kDecodeMaxFrames : stated.len;
  i64 totalBytes = 0;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal start{1000, 0};
  GdkPixbufAnimationIter* it = gdk_pixbuf_animation_get_iter(anim, &start);
  i64 elapsedMs = 0;
  for (int i = 0; i < want; i++) {
    if (!AddFrame(image, gdk_pixbuf_animation_iter_get_pixbuf(it), DisplayMs(stated, i), &totalBytes)) break;
    int delay = gdk_pixbuf_animation_iter_get_delay_time(it);
    if (delay < 0) break;  // the library shows this frame for ever: there is no next one
    elapsedMs += delay;
    i64 us = elapsedMs * 1000 + 500;
    GTimeVal now{start.tv_sec + (glong)(us / 1000000), (glong)(us % 1000000)};
    gdk_pixbuf_animation_iter_advance(it, &now);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(it);
}

}  // namespace

RenderImage* RenderImageDecode(PaintApp* app, const u8* bytes, int len) {
  if (!bytes || len <= 0 || len > kDecodeMaxInputBytes) return nullptr;
  const char* type = ImageDecoderTypeOf(bytes, len);
  if (!type || !HeaderWithinCaps(type, bytes, len)) return nullptr;
  if (!std::strcmp(type, "webp") && WebpIsAnimated(bytes, len)) return DecodeWebpAnimation(bytes, len);
  GdkPixbufAnimation* anim = Feed(type, bytes, len);
  if (!anim) return nullptr;
  base::Vec<i32> stated;  // only GIF states times that the library would otherwise rewrite
  if (!std::strcmp(type, "gif")) GifFrameDelaysMs(bytes, len, &stated);
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  if (image && gdk_pixbuf_animation_is_static_image(anim)) {
    i64 total = 0;
    AddFrame(image, gdk_pixbuf_animation_get_static_image(anim), DisplayMs(stated, 0), &total);
  } else if (image) {
    AddAnimationFrames(image, anim, stated);
  }
  g_object_unref(anim);
  if (image && image->frames.IsEmpty()) {
    RenderImageRelease(image);
    return nullptr;
  }
  return image;
}

// --- Reduced JPEG ---

namespace {

struct ReducedFeed {
  int factor = 2;
  bool refused = false;
};

// libjpeg scales by 1/2, 1/4 or 1/8 while decoding when the loader is asked for a size that such a
// step reaches exactly, so asking for the rounded-up fraction decodes at that scale directly.
void OnReducedSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  ReducedFeed* feed = static_cast<ReducedFeed*>(data);
  i64 w = ((i64)width + feed->factor - 1) / feed->factor, h = ((i64)height + feed->factor - 1) / feed->factor;
  if (!DecodeSizeWithinCaps(w, h)) {
    feed->refused = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);
    return;
  }
  gdk_pixbuf_loader_set_size(loader, (int)w, (int)h);
}

}  // namespace

RenderImage* RenderImageDecodeJpegReduced(PaintApp*, const u8* bytes, int len, int factor) {
  if (!bytes || len <= 0 || len > kDecodeMaxInputBytes || factor < 2) return nullptr;
  const char* type = ImageDecoderTypeOf(bytes, len);
  if (!type || std::strcmp(type, "jpeg") != 0) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
  if (!loader) return nullptr;
  ReducedFeed feed;
  feed.factor = factor;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnReducedSizePrepared), &feed);
  bool ok = true;
  for (int at = 0; ok && at < len && !feed.refused; at += kFeedChunk)
    ok = gdk_pixbuf_loader_write(loader, bytes + at, (gsize)(len - at < kFeedChunk ? len - at : kFeedChunk), nullptr);
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok && !feed.refused;
  RenderImage* image = nullptr;
  if (ok) {
    ImageFrame f;
    f.image = SurfaceFromPixbuf(gdk_pixbuf_loader_get_pixbuf(loader));
    if (f.image) {
      f.widthPx = cairo_image_surface_get_width(f.image);
      f.heightPx = cairo_image_surface_get_height(f.image);
      f.durationMs = DecodeDisplayMs(-1);
      image = RenderImageWithFrame(f);
    }
  }
  g_object_unref(loader);
  return image;
}

}  // namespace vorn
