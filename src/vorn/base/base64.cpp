// Loose base64 decoding: every character outside the standard alphabet is skipped, so padding
// and white space never stop it. Bits are gathered 6 at a time and a byte is emitted per 8.

#include "vorn/base/base64.h"

namespace base {

namespace {

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

int Base64DecodeLoose(Str text, Vec<u8>* out) {
  if (!out || !text.s || text.len <= 0) return 0;
  int before = out->len;
  if (!out->Reserve(out->len + text.len / 4 * 3 + 3)) return 0;
  u32 acc = 0;
  int bits = 0;
  for (int i = 0; i < text.len; i++) {
    int d = Base64Digit(text.s[i]);
    if (d < 0) continue;
    acc = (acc << 6 | u32(d)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out->Append(u8(acc >> bits));
    }
  }
  return out->len - before;
}

}  // namespace base
