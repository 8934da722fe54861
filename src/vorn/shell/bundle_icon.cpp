// The bundle icon's reader: an 8-bit, non-interlaced grey, grey-alpha, RGB or RGBA PNG, its IDAT
// chunks joined and inflated, its row filters reversed, widened to RGBA. Sizes are computed in
// 64 bits, so no header value can wrap a buffer size; the inflated data must hold every row.
#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/codecs.h"

namespace vorn::shell {

namespace {

constexpr const char* kIconDepthMessage = "the icon is not an 8-bit RGB PNG";

u32 IconBe32(const unsigned char* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

struct IconHeader {
  bool seen = false;
  i64 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
};

// Step 4: the chunk walk. "" on success; else the failure to report.
const char* IconChunks(base::Str file, IconHeader* header, base::StrBuilder* idat) {
  const unsigned char* p = (const unsigned char*)file.s;
  i64 n = file.len, at = 8;
  while (n - at >= 12) {
    i64 length = IconBe32(p + at);
    if (at + 12 + length > n) return "png";
    const unsigned char* type = p + at + 4;
    const unsigned char* data = p + at + 8;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length < 13) return "png";
      header->seen = true;
      header->width = (i32)IconBe32(data);
      header->height = (i32)IconBe32(data + 4);
      header->depth = data[8];
      header->colour = data[9];
      header->interlace = data[12];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!idat->Append(base::Str((const char*)data, (int)length))) return "png";
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + length;
  }
  return "";
}

int IconPaeth(int left, int up, int upLeft) {
  int p = left + up - upLeft;
  int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upLeft;
}

// Step 7: the filters reversed in place; rows start with their filter byte.
bool IconUnfilter(unsigned char* rows, i64 width, i64 height, int bpp) {
  i64 stride = width * bpp;
  for (i64 y = 0; y < height; y++) {
    unsigned char* row = rows + y * (stride + 1);
    unsigned char* line = row + 1;
    const unsigned char* above = y > 0 ? rows + (y - 1) * (stride + 1) + 1 : nullptr;
    int filter = row[0];
    if (filter > 4) return false;
    for (i64 x = 0; x < stride; x++) {
      int left = x >= bpp ? line[x - bpp] : 0;
      int up = above ? above[x] : 0;
      int upLeft = above && x >= bpp ? above[x - bpp] : 0;
      int add = 0;
      switch (filter) {
        case 1:
          add = left;
          break;
        case 2:
          add = up;
          break;
        case 3:
          add = (left + up) / 2;
          break;
        case 4:
          add = IconPaeth(left, up, upLeft);
          break;
        default:
          break;
      }
      line[x] = (unsigned char)(line[x] + add);
    }
  }
  return true;
}

// Step 8: one pixel of the unfiltered rows widened to RGBA.
void IconWiden(const unsigned char* in, int colour, unsigned char* out) {
  switch (colour) {
    case 0:
      out[0] = out[1] = out[2] = in[0], out[3] = 255;
      break;
    case 4:
      out[0] = out[1] = out[2] = in[0], out[3] = in[1];
      break;
    case 2:
      out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
      break;
    default:
      std::memcpy(out, in, 4);
      break;
  }
}

// Steps 6 to 8; false for any damage (the caller reports it as not a PNG).
bool IconDecode(base::Str idat, const IconHeader& h, unsigned char** pixels) {
  int bpp = h.colour == 0 ? 1 : h.colour == 2 ? 3 : h.colour == 4 ? 2 : 4;
  i64 need = h.height * (h.width * bpp + 1);
  i64 rgba = h.width * h.height * 4;
  // Both must fit the decoder's output limit; the check also keeps every product below in range.
  if (need > kCodecLimit || rgba > kCodecLimit) return false;
  base::Str raw;
  if (!ZlibInflate(idat, false, &raw, nullptr)) return false;
  bool ok = raw.len >= need && IconUnfilter((unsigned char*)raw.s, h.width, h.height, bpp);
  unsigned char* out = ok ? (unsigned char*)std::malloc((size_t)rgba) : nullptr;
  if (out) {
    for (i64 y = 0; y < h.height; y++) {
      const unsigned char* line = (const unsigned char*)raw.s + y * (h.width * bpp + 1) + 1;
      for (i64 x = 0; x < h.width; x++) IconWiden(line + x * bpp, h.colour, out + (y * h.width + x) * 4);
    }
  }
  base::StrFree(raw);
  *pixels = out;
  return out != nullptr;
}

}  // namespace

bool BundleReadIcon(base::Str path, unsigned char** pixels, int* width, int* height, base::Str* error) {
  *pixels = nullptr;
  base::Str file;
  if (!ReadWholeFile(path, kBundleFileLimit, &file, error)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  base::Str failure;
  IconHeader h;
  base::StrBuilder idat;
  if (file.len < 8 || std::memcmp(file.s, kSignature, 8) != 0) {
    failure = base::fmt("%s is not a PNG image", path);
  } else if (file.len <= 19) {
    failure = base::Str(kIconDepthMessage);
  } else if (*IconChunks(file, &h, &idat)) {
    failure = base::fmt("%s is not a PNG image", path);
  } else if (!h.seen || h.width <= 0 || h.height <= 0 || h.depth != 8 || h.interlace != 0 ||
             (h.colour != 0 && h.colour != 2 && h.colour != 4 && h.colour != 6)) {
    failure = base::Str(kIconDepthMessage);
  } else if (!IconDecode(idat.AsStr(), h, pixels)) {
    failure = base::fmt("%s is not a PNG image", path);
  }
  base::StrFree(file);
  if (failure.len > 0) {
    BundleFail(error, failure);
    return false;
  }
  *width = (int)h.width;
  *height = (int)h.height;
  return true;
}

}  // namespace vorn::shell
