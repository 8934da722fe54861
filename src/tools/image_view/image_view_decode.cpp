// Reading and decoding the viewer's images, on any thread: the whole file (at most 256 MiB), a
// look at what its header declares (too many pixels or frames are refused before a decoder
// allocates anything), the half-size path of large baseline JPEGs, and the kit's decoding.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "tools/image_view/image_view.h"
#include "vorn/image/render_image.h"
#include "vorn/image/render_image_decode.h"

namespace {

u32 Be16(const u8* p) { return u32(p[0]) << 8 | p[1]; }
u32 Be32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
u32 Le16(const u8* p) { return p[0] | u32(p[1]) << 8; }
u32 Le24(const u8* p) { return p[0] | u32(p[1]) << 8 | u32(p[2]) << 16; }
u32 Le32(const u8* p) { return p[0] | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

bool StartsWith(const u8* b, int len, const char* magic, int n, int at = 0) {
  return len >= at + n && std::memcmp(b + at, magic, (size_t)n) == 0;
}

// --- Header sizes ---

// The first start-of-frame segment of any kind (C0..CF but C4, C8, CC) after the start of image:
// its marker byte, the segment (from its length bytes on) whole within the data; null when a
// broken segment, scan data or the data's end comes first.
const u8* JpegFirstFrame(const u8* b, int len, int* segment) {
  int at = 2;
  while (at < len) {
    if (b[at] != 0xFF) return nullptr;
    while (at < len && b[at] == 0xFF) at++;  // fill bytes
    if (at + 3 > len) return nullptr;
    u8 marker = b[at];
    int n = (int)Be16(b + at + 1);
    if (marker < 0x02 || (marker >= 0xD0 && marker <= 0xDA) || n < 2 || at + 1 + n > len) return nullptr;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      *segment = n;
      return b + at;
    }
    at += 1 + n;
  }
  return nullptr;
}

bool JpegFrameSize(const u8* b, int len, ImageSize* size) {
  int segment = 0;
  const u8* frame = JpegFirstFrame(b, len, &segment);
  if (!frame || segment < 8) return false;
  size->h = (i32)Be16(frame + 4);
  size->w = (i32)Be16(frame + 6);
  return true;
}

// GIF: the logical screen and the number of image descriptors.
bool GifDeclared(const u8* b, int len, ImageSize* size, i64* frames) {
  if (len < 10) return false;
  size->w = (i32)Le16(b + 6);
  size->h = (i32)Le16(b + 8);
  base::Vec<i32> delays;
  *frames = vorn::GifFrameDelaysMs(b, len, &delays) ? delays.len : 1;
  delays.Free();
  return true;
}

// WebP: the canvas of an extended file (with its animation frames counted), else the simple
// lossy or lossless frame's own size.
bool WebpDeclared(const u8* b, int len, ImageSize* size, i64* frames) {
  if (len < 30) return false;
  *frames = 1;
  if (StartsWith(b, len, "VP8X", 4, 12)) {
    size->w = (i32)Le24(b + 24) + 1;
    size->h = (i32)Le24(b + 27) + 1;
    i64 count = 0;
    for (i64 at = 12; at + 8 <= len;) {
      u32 chunk = Le32(b + at + 4);
      if (StartsWith(b, len, "ANMF", 4, (int)at)) count++;
      at += 8 + (i64)chunk + (chunk & 1);
    }
    if (count > 0) *frames = count;
    return true;
  }
  if (StartsWith(b, len, "VP8 ", 4, 12)) {
    size->w = (i32)(Le16(b + 26) & 0x3FFF);
    size->h = (i32)(Le16(b + 28) & 0x3FFF);
    return true;
  }
  if (StartsWith(b, len, "VP8L", 4, 12) && len >= 25) {
    u32 bits = Le32(b + 21);
    size->w = (i32)(bits & 0x3FFF) + 1;
    size->h = (i32)((bits >> 14) & 0x3FFF) + 1;
    return true;
  }
  return false;
}

// TIFF: width and length of the first directory; every directory counts as a frame.
bool TiffDeclared(const u8* b, int len, ImageSize* size, i64* frames) {
  if (len < 8) return false;
  bool le = b[0] == 'I';
  auto u16at = [&](i64 at) { return le ? Le16(b + at) : Be16(b + at); };
  auto u32at = [&](i64 at) { return le ? Le32(b + at) : Be32(b + at); };
  i64 ifd = u32at(4);
  *frames = 0;
  for (; ifd >= 8 && ifd + 2 <= len && *frames <= kImageMaxDeclaredFrames; (*frames)++) {
    i64 entries = u16at(ifd);
    if (ifd + 2 + entries * 12 + 4 > len) break;
    if (*frames == 0) {
      for (i64 e = 0; e < entries; e++) {
        i64 at = ifd + 2 + e * 12;
        u32 tag = u16at(at), type = u16at(at + 2);
        u32 value = type == 3 ? u16at(at + 8) : u32at(at + 8);
        if (tag == 256) size->w = (i32)value;
        if (tag == 257) size->h = (i32)value;
      }
    }
    i64 next = u32at(ifd + 2 + entries * 12);
    if (next <= ifd) {  // a directory pointing back would loop for ever
      (*frames)++;
      break;
    }
    ifd = next;
  }
  if (*frames == 0) *frames = 1;
  return true;
}

}  // namespace

bool ImageHeaderDeclared(const u8* b, int len, ImageSize* size, i64* frames) {
  if (!b || !size || !frames) return false;
  *size = ImageSize{};
  *frames = 1;
  const char* type = vorn::ImageDecoderTypeOf(b, len);
  if (!type) return false;
  if (!std::strcmp(type, "png")) {
    if (len < 24) return false;
    // Sides above 2^31 read as negative and so as out of bounds, as the decoder would refuse them.
    size->w = (i32)Be32(b + 16);
    size->h = (i32)Be32(b + 20);
    return true;
  }
  if (!std::strcmp(type, "jpeg")) return JpegFrameSize(b, len, size);
  if (!std::strcmp(type, "gif")) return GifDeclared(b, len, size, frames);
  if (!std::strcmp(type, "webp")) return WebpDeclared(b, len, size, frames);
  if (!std::strcmp(type, "tiff")) return TiffDeclared(b, len, size, frames);
  if (!std::strcmp(type, "bmp")) {
    if (len < 26) return false;
    if (Le32(b + 14) == 12) {
      size->w = (i32)Le16(b + 18);
      size->h = (i32)Le16(b + 20);
    } else {
      i64 h = (i32)Le32(b + 22);
      size->w = (i32)Le32(b + 18);
      size->h = (i32)(h < 0 ? -h : h);
    }
    return true;
  }
  if (!std::strcmp(type, "ico")) {
    if (len < 6) return false;
    *frames = Le16(b + 4);
    size->w = size->h = 256;  // an icon entry's side is one byte, 0 meaning 256
    return true;
  }
  return false;
}

namespace {

// Sound when the header can be read and stays within the declared limits. A header that cannot be
// read is left to the decoder, which refuses what it cannot read.
bool DeclaredWithinLimits(const u8* bytes, int len) {
  ImageSize size;
  i64 frames = 1;
  if (!ImageHeaderDeclared(bytes, len, &size, &frames)) return true;
  if (size.w < 0 || size.h < 0 || frames > kImageMaxDeclaredFrames) return false;
  return (i64)size.w * size.h <= kImageMaxDeclaredPixels;
}

// Regular files only: opening a FIFO or a device named like an image would block, or never end.
bool ReadLocalFile(base::Str path, std::vector<u8>* out) {
  std::string p(path.s, (size_t)path.len);
  int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 1 && st.st_size <= kImageMaxFileBytes;
  if (ok) out->resize((size_t)st.st_size);
  size_t have = 0;
  while (ok && have < out->size()) {
    ssize_t n = read(fd, out->data() + have, out->size() - have);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;  // a file cut short while reading is refused as well
    if (ok) have += (size_t)n;
  }
  close(fd);
  return ok;
}

bool AppendChunk(const void* data, int n, void* ctx) {
  return AppendImageBytes(data, n, static_cast<std::vector<u8>*>(ctx));
}

}  // namespace

bool AppendImageBytes(const void* bytes, int count, std::vector<u8>* buffer) {
  if (!buffer || count < 0 || (i64)buffer->size() + count > kImageMaxFileBytes) return false;
  const u8* p = static_cast<const u8*>(bytes);
  if (count > 0) buffer->insert(buffer->end(), p, p + count);
  return true;
}

ImageSize FitImageInside(ImageSize image, ImageSize box) {
  if (box.w <= 0 || box.h <= 0 || (image.w <= box.w && image.h <= box.h)) return image;
  i64 iw = image.w, ih = image.h, bw = box.w, bh = box.h;
  if (iw <= 0 || ih <= 0) return image;
  if (ih * bw < bh * iw) {
    i64 h = (ih * bw + iw / 2) / iw;
    return ImageSize{box.w, (i32)(h < 1 ? 1 : h)};
  }
  i64 w = (bh * iw + ih / 2) / ih;
  return ImageSize{(i32)(w < 1 ? 1 : w), box.h};
}

bool JpegBaselineSize(const u8* b, int len, ImageSize* out) {
  if (!b || len < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  int segment = 0;
  const u8* frame = JpegFirstFrame(b, len, &segment);
  // Baseline (C0), 8 bits a sample, three components.
  if (!frame || frame[0] != 0xC0 || segment != 17 || frame[3] != 8 || frame[8] != 3) return false;
  out->h = (i32)Be16(frame + 4);
  out->w = (i32)Be16(frame + 6);
  return true;
}

namespace {

std::atomic<i64> gLargeJpegPixels{kImageLargeJpegPixels};

}  // namespace

void ImageSetLargeJpegPixelsForTest(i64 pixels) { gLargeJpegPixels.store(pixels > 0 ? pixels : kImageLargeJpegPixels); }

vorn::RenderImage* ImageViewerDecodeLargeJpeg(const u8* bytes, int len, ImageSize target) {
  if (target.w <= 0 || target.h <= 0) return nullptr;
  ImageSize size;
  if (!JpegBaselineSize(bytes, len, &size)) return nullptr;
  if ((i64)size.w * size.h < gLargeJpegPixels.load()) return nullptr;
  ImageSize fitted = FitImageInside(size, target);
  if (fitted.w > (size.w + 1) / 2 || fitted.h > (size.h + 1) / 2) return nullptr;
  vorn::RenderImage* reduced = vorn::RenderImageDecodeJpegReduced(nullptr, bytes, len, 2);
  vorn::RenderImageSize got = vorn::RenderImageSizePx(reduced, 0);
  bool ok = reduced && got.w >= fitted.w && got.h >= fitted.h && got.w < size.w && got.h < size.h;
  if (ok) return reduced;
  vorn::RenderImageRelease(reduced);
  return nullptr;
}

ImageData::~ImageData() {
  vorn::RenderImageRelease(image);
  base::StrFree(fullBytes);
}

ImageData* LoadDecodedImage(base::Str path, ImageSize target) {
  if (path.len == 0) return nullptr;
  std::vector<u8> bytes;
  if (RemoteIsPath(path)) {
    char err[256] = {};
    // A read that stopped early (an error or past the limit) would leave a cut-off file: refused.
    if (!FsxReadChunks(path, &AppendChunk, &bytes, err, sizeof err) || bytes.empty()) return nullptr;
  } else if (!ReadLocalFile(path, &bytes)) {
    return nullptr;
  }
  int len = (int)bytes.size();
  if (!DeclaredWithinLimits(bytes.data(), len)) return nullptr;
  ImageData* data = new ImageData();
  data->fileSize = (u32)bytes.size();
  data->image = ImageViewerDecodeLargeJpeg(bytes.data(), len, target);
  if (data->image) {
    JpegBaselineSize(bytes.data(), len, &data->size);
    data->fullBytes = base::StrDup(base::Str((const char*)bytes.data(), len));
    if (data->fullBytes.len != len) {
      delete data;
      return nullptr;
    }
    return data;
  }
  data->image = vorn::RenderImageDecode(nullptr, bytes.data(), len);
  vorn::RenderImageSize got = vorn::RenderImageSizePx(data->image, 0);
  data->size = ImageSize{(i32)got.w, (i32)got.h};
  if (!data->image || data->size.w <= 0 || data->size.h <= 0) {
    delete data;
    return nullptr;
  }
  return data;
}
