// GIF frame timing read from the file itself: the graphic control blocks. The decoder library
// rewrites small delays, so the display times come from here; the walk also counts the complete
// frames. Every read is bounds-checked; a truncated or
// malformed file ends the walk with the frames completed so far.

#include "vorn/image/render_image_decode.h"

#include <cstring>

namespace vorn {

namespace {

struct ByteReader {
  const u8* p;
  int len;
  int at = 0;
  bool Has(int n) const { return n >= 0 && at <= len - n; }
  int Byte() { return Has(1) ? p[at++] : -1; }
  bool Skip(int n) {
    if (!Has(n)) return false;
    at += n;
    return true;
  }
};

// Skips a chain of data sub-blocks up to and including its empty terminator.
bool SkipSubBlocks(ByteReader* r) {
  for (;;) {
    int size = r->Byte();
    if (size < 0) return false;
    if (size == 0) return true;
    if (!r->Skip(size)) return false;
  }
}

int ColorTableBytes(int packed) { return (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0; }

// An extension block after its introducer; a graphic control block sets the pending delay.
bool ReadExtension(ByteReader* r, i32* pendingDelay) {
  int label = r->Byte();
  if (label < 0) return false;
  if (label == 0xF9 && r->Has(4) && r->p[r->at] >= 4) {
    const u8* block = r->p + r->at + 1;
    *pendingDelay = (block[1] | block[2] << 8) * 10;
  }
  return SkipSubBlocks(r);
}

bool ReadImage(ByteReader* r) {
  if (!r->Has(9)) return false;
  int packed = r->p[r->at + 8];
  return r->Skip(9) && r->Skip(ColorTableBytes(packed)) && r->Skip(1) && SkipSubBlocks(r);
}

}  // namespace

bool GifFrameDelaysMs(const u8* bytes, int len, base::Vec<i32>* out) {
  out->Clear();
  if (!bytes || len < 13 || (std::memcmp(bytes, "GIF87a", 6) && std::memcmp(bytes, "GIF89a", 6))) return false;
  ByteReader r{bytes, len};
  r.Skip(13);
  if (!r.Skip(ColorTableBytes(bytes[10]))) return true;
  i32 pendingDelay = -1;
  for (;;) {
    int kind = r.Byte();
    if (kind == 0x21) {
      if (!ReadExtension(&r, &pendingDelay)) return true;
    } else if (kind == 0x2C) {
      if (!ReadImage(&r)) return true;
      out->Append(pendingDelay);
      pendingDelay = -1;  // a control block governs the one image after it
    } else {
      return true;  // the trailer, the end of the bytes, or a stray byte
    }
  }
}

}  // namespace vorn
