#pragma once
// Image files made by the tests themselves: pixbufs saved by gdk-pixbuf's own encoders, GIFs
// written by a small encoder (LZW with a clear code before every pixel, so every code stays three
// bits wide), PNGs with stored (uncompressed) deflate blocks, and animated WebP assembled from the
// frame data of still WebP files.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <string>
#include <vector>

#include "vorn/base/types.h"

namespace vorn::fixtures {

using Bytes = std::vector<u8>;

struct Rgba8 {
  u8 r, g, b, a;
};

// A pixbuf of w x h pixels; pixel(x, y) gives each colour.
template <typename F>
GdkPixbuf* PixbufOf(int w, int h, bool alpha, F pixel) {
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, w, h);
  int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  u8* px = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      Rgba8 c = pixel(x, y);
      u8* p = px + y * stride + x * n;
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
      if (alpha) p[3] = c.a;
    }
  return pb;
}

// Encodes with gdk-pixbuf's saver of the type; empty when it fails.
inline Bytes Encode(GdkPixbuf* pb, const char* type) {
  gchar* buf = nullptr;
  gsize size = 0;
  Bytes out;
  if (gdk_pixbuf_save_to_buffer(pb, &buf, &size, type, nullptr, nullptr)) out.assign(buf, buf + size);
  g_free(buf);
  return out;
}

inline void Le16(Bytes* b, int v) {
  b->push_back(u8(v));
  b->push_back(u8(v >> 8));
}
inline void Le24(Bytes* b, u32 v) {
  for (int i = 0; i < 3; i++) b->push_back(u8(v >> (8 * i)));
}
inline void Le32(Bytes* b, u32 v) {
  for (int i = 0; i < 4; i++) b->push_back(u8(v >> (8 * i)));
}
inline void Be32(Bytes* b, u32 v) {
  for (int i = 3; i >= 0; i--) b->push_back(u8(v >> (8 * i)));
}
inline void Append(Bytes* b, const char* s) { b->insert(b->end(), s, s + std::strlen(s)); }

// --- GIF ---

struct GifFrame {
  int w = 1, h = 1;
  u8 index = 0;      // every pixel takes this palette entry (0..3)
  int delayCs = -1;  // -1: no graphic control block
};

// A GIF89a with a four-colour palette (red, blue, green, white) on a screen of the given size.
inline Bytes Gif(int screenW, int screenH, const std::vector<GifFrame>& frames) {
  Bytes b;
  Append(&b, "GIF89a");
  Le16(&b, screenW);
  Le16(&b, screenH);
  b.insert(b.end(), {0x81, 0, 0});  // global table of 4 entries
  b.insert(b.end(), {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255});
  for (const GifFrame& f : frames) {
    if (f.delayCs >= 0) {
      b.insert(b.end(), {0x21, 0xF9, 4, 0});
      Le16(&b, f.delayCs);
      b.insert(b.end(), {0, 0});
    }
    b.push_back(0x2C);
    Le16(&b, 0);
    Le16(&b, 0);
    Le16(&b, f.w);
    Le16(&b, f.h);
    b.push_back(0);
    b.push_back(2);  // LZW minimum code size: codes 4 (clear) and 5 (end) are three bits
    // Clear before every pixel keeps the table empty; then the end code.
    std::vector<u8> data;
    u32 acc = 0;
    int bits = 0;
    auto put = [&](u32 code) {
      acc |= code << bits;
      bits += 3;
      while (bits >= 8) data.push_back(u8(acc)), acc >>= 8, bits -= 8;
    };
    for (int i = 0; i < f.w * f.h; i++) put(4), put(f.index);
    put(5);
    if (bits > 0) data.push_back(u8(acc));
    for (size_t at = 0; at < data.size(); at += 255) {
      size_t n = std::min<size_t>(255, data.size() - at);
      b.push_back(u8(n));
      b.insert(b.end(), data.begin() + at, data.begin() + at + n);
    }
    b.push_back(0);
  }
  b.push_back(0x3B);
  return b;
}

// --- PNG with stored deflate blocks (any size without a compressor) ---

inline u32 Crc32(const u8* p, size_t n) {
  static u32 table[256];
  if (!table[1])
    for (u32 i = 0; i < 256; i++) {
      u32 c = i;
      for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
      table[i] = c;
    }
  u32 c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

inline void PngChunk(Bytes* b, const char* type, const Bytes& data) {
  Be32(b, (u32)data.size());
  size_t at = b->size();
  Append(b, type);
  b->insert(b->end(), data.begin(), data.end());
  Be32(b, Crc32(b->data() + at, b->size() - at));
}

// A 1-bit greyscale PNG of w x h pixels, all black.
inline Bytes PngBlackBits(int w, int h) {
  Bytes b;
  b.insert(b.end(), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  Bytes ihdr;
  Be32(&ihdr, w);
  Be32(&ihdr, h);
  ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});
  PngChunk(&b, "IHDR", ihdr);
  size_t row = 1 + (w + 7) / 8, raw = row * h;  // a filter byte and the bits; all zero
  Bytes z = {0x78, 0x01};
  u32 a = 1, s2 = (u32)(raw % 65521);  // adler-32 of zeros: a stays 1, the sum adds 1 per byte
  for (size_t at = 0; at < raw; at += 65535) {
    size_t n = std::min<size_t>(65535, raw - at);
    z.push_back(at + n == raw ? 1 : 0);
    Le16(&z, (int)n);
    Le16(&z, (int)(~n & 0xFFFF));
    z.insert(z.end(), n, 0);
  }
  Be32(&z, s2 << 16 | a);
  PngChunk(&b, "IDAT", z);
  PngChunk(&b, "IEND", {});
  return b;
}

// --- Animated WebP from still frames ---

// The "VP8 " or "VP8L" chunk (header included) of a still WebP file.
inline Bytes WebpFrameChunk(const Bytes& still) {
  for (size_t at = 12; at + 8 <= still.size();) {
    u32 size = still[at + 4] | still[at + 5] << 8 | still[at + 6] << 16 | (u32)still[at + 7] << 24;
    if (!std::memcmp(&still[at], "VP8 ", 4) || !std::memcmp(&still[at], "VP8L", 4))
      return Bytes(still.begin() + at, still.begin() + at + 8 + size + (size & 1));
    at += 8 + size + (size & 1);
  }
  return {};
}

inline Bytes WebpAnimated(int w, int h, const std::vector<Bytes>& frameChunks, const std::vector<int>& durationsMs) {
  Bytes body;
  Append(&body, "WEBP");
  Append(&body, "VP8X");
  Le32(&body, 10);
  body.insert(body.end(), {0x02 | 0x10, 0, 0, 0});  // animation and alpha
  Le24(&body, w - 1);
  Le24(&body, h - 1);
  Append(&body, "ANIM");
  Le32(&body, 6);
  Le32(&body, 0);  // background
  Le16(&body, 0);  // loop for ever
  for (size_t i = 0; i < frameChunks.size(); i++) {
    Append(&body, "ANMF");
    Le32(&body, 16 + (u32)frameChunks[i].size());
    Le24(&body, 0);
    Le24(&body, 0);
    Le24(&body, w - 1);
    Le24(&body, h - 1);
    Le24(&body, durationsMs[i]);
    body.push_back(0x02);  // no blending, no disposal
    body.insert(body.end(), frameChunks[i].begin(), frameChunks[i].end());
  }
  Bytes b;
  Append(&b, "RIFF");
  Le32(&b, (u32)body.size());
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

}  // namespace vorn::fixtures
