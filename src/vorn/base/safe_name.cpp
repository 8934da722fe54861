// Turning foreign names into names of one local file; see safe_name.h.

#include "vorn/base/safe_name.h"

namespace base {

namespace {

// The cast keeps bytes of 0x80 and up, such as those of UTF-8 text, from counting as control bytes
// where char is signed.
bool BadNameByte(char c) { return (unsigned char)c < 0x20 || c == '/' || c == '\\'; }

}  // namespace

bool LocalNameOk(Str name) {
  if (name.len <= 0 || StrEq(name, ".") || StrEq(name, "..")) return false;
  for (int i = 0; i < name.len; i++) {
    if (BadNameByte(name.s[i])) return false;
  }
  return true;
}

Str LocalSafeNameTemp(Str name) {
  if (LocalNameOk(name)) return name;
  int n = name.len;
  while (n > 0 && (name.s[n - 1] == '.' || name.s[n - 1] == ' ')) n--;
  if (n == 0) return Str("_");
  // Bytes are replaced in a copy, so the caller's own text is untouched: "a/b. " is trimmed to
  // "a/b" and becomes "a_b".
  Str out = StrDupTemp(Str(name.s, n));
  for (int i = 0; i < out.len; i++) {
    if (BadNameByte(out.s[i])) out.s[i] = '_';
  }
  return out;
}

}  // namespace base
