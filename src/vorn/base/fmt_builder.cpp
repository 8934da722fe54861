// The string builder: a byte vector whose text is always followed by a NUL and whose spare
// bytes stay zero. A positive capacity is a heap buffer the builder owns; a negative one is
// an arena or lent buffer it never frees or resizes in place. Lengths stay below 2^31 - 1.
#include <string.h>

#include "vorn/base/fmt.h"

namespace base {

bool StrBuilder::Reserve(int n) {
  if (n < 0 || n > 2147483646) return false;
  if (els && Capacity() >= n) return true;
  if (!VecReserveNT(arena, NT(), 1, n)) return false;
  // Growth always stores a positive capacity; a buffer in an arena is not ours to free.
  if (arena && cap > 0) cap = -cap;
  return els != nullptr && Capacity() >= n;
}

bool StrBuilder::Append(Str s) {
  if (!s.s || s.len <= 0) return true;
  if ((int64)len + s.len > 2147483646) return false;
  // The text may be a view of this very buffer, which growth can move.
  bool inside = els && s.s >= els && s.s < els + Capacity() + 1;
  int64 offset = inside ? s.s - els : 0;
  if (!Reserve(len + s.len)) return false;
  const char* src = inside ? els + offset : s.s;
  memmove(els + len, src, (size_t)s.len);
  len += s.len;
  els[len] = 0;
  return true;
}

bool StrBuilder::AppendChar(char c) {
  if (len >= 2147483646 || !Reserve(len + 1)) return false;
  els[len++] = c;
  els[len] = 0;
  return true;
}

bool StrBuilder::AppendUtf8(uint32 cp) {
  char buf[4];
  int n = Utf8Encode(buf, cp);
  return Append(Str(buf, n));
}

void StrBuilder::Reset(Str s) {
  bool inside = els && s.s && s.len > 0 && s.s >= els && s.s < els + Capacity();
  if (!inside) {
    if (els) memset(els, 0, (size_t)len);
    len = 0;
    Append(s);
    return;
  }
  // Keeping a piece of the builder's own text: move it to the front before clearing the rest.
  int off = (int)(s.s - els);
  int n = s.len < Capacity() - off ? s.len : Capacity() - off;
  int oldEnd = len > off + n ? len : off + n;
  memmove(els, els + off, (size_t)n);
  memset(els + n, 0, (size_t)(oldEnd - n));
  len = n;
}

char StrBuilder::RemoveAt(int at, int count) {
  if (at < 0 || at >= len) return 0;
  char removed = els[at];
  if (count <= 0) return removed;
  if (count > len - at) count = len - at;
  memmove(els + at, els + at + count, (size_t)(len - at - count));
  memset(els + len - count, 0, (size_t)count);
  len -= count;
  return removed;
}

char StrBuilder::RemoveLast() {
  if (len <= 0) return 0;
  char c = els[--len];
  els[len] = 0;
  return c;
}

char StrBuilder::LastChar() const { return len > 0 ? els[len - 1] : 0; }

Str StrBuilder::TakeStr() {
  if (!els || len <= 0) {
    len = 0;
    return {};
  }
  if (cap > 0) {  // our heap buffer: hand it over as it is
    Str s(els, len);
    els = nullptr;
    len = 0;
    cap = 0;
    return s;
  }
  Str copy = StrDup(arena, Str(els, len));
  if (!copy.s) return {};  // the text stays in the builder
  memset(els, 0, (size_t)len);
  len = 0;
  return copy;
}

void StrBuilderUseExternalBuffer(StrBuilder& b, Str buf) {
  if (b.els || b.len || !buf.s || buf.len <= 1) return;
  memset(buf.s, 0, (size_t)buf.len);
  b.els = buf.s;
  b.cap = -(buf.len - 1);  // one byte stays for the NUL
}

void AppendHtmlEscaped(StrBuilder& b, Str s, bool escapeGt, bool escapeQuote) {
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (c == '&') {
      b.Append("&amp;");
    } else if (c == '<') {
      b.Append("&lt;");
    } else if (c == '>' && escapeGt) {
      b.Append("&gt;");
    } else if (c == '"' && escapeQuote) {
      b.Append("&quot;");
    } else {
      b.AppendChar(c);  // a byte whose growth fails is skipped
    }
  }
}

}  // namespace base
