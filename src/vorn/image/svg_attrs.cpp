// Reading what SVG tags say: attribute values, numbers, colours (hex forms and a gradient's first
// stop by url), transform lists and the inherited context of groups and text. Numbers are read in
// the C locale; one that is not finite counts as no number.

#include <cctype>
#include <cmath>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/c_locale.h"
#include "vorn/image/svg_internal.h"

namespace vorn {

namespace {

// The hyphen counts as a name character, so a search for "fill" does not match inside "data-fill".
bool IsAttrNameChar(char c) { return std::isalnum(u8(c)) || c == '-' || c == '_'; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the decimal number at p (p itself when none starts there).
const char* SvgNumberEnd(const char* p, const char* end) {
  const char* q = p;
  if (q < end && (*q == '+' || *q == '-')) q++;
  const char* digits = q;
  while (q < end && IsAsciiDigit(*q)) q++;
  // A digit on either side of the point is enough: ".5" and "5." are numbers, a lone "." or sign
  // is not.
  bool any = q > digits;
  if (q < end && *q == '.') {
    const char* frac = ++q;
    while (q < end && IsAsciiDigit(*q)) q++;
    any = any || q > frac;
  }
  if (!any) return p;
  if (q < end && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e < end && (*e == '+' || *e == '-')) e++;
    const char* expDigits = e;
    while (e < end && IsAsciiDigit(*e)) e++;
    if (e > expDigits) q = e;  // "1e" is the number 1 followed by the letter
  }
  // Stopping at the first character that cannot continue the number lets packed data split without
  // separators: "10-5" reads as 10 then -5, and "1.5.5" as 1.5 then .5.
  return q;
}

}  // namespace

// On failure *out keeps its old value, and the cursor rests at the start of whatever could not be
// read.
bool ParseNum(PathScan* scan, f32* out) {
  while (scan->at < scan->end && (SvgIsSpace(*scan->at) || *scan->at == ',')) scan->at++;
  const char* end = SvgNumberEnd(scan->at, scan->end);
  if (end == scan->at) return false;
  char small[64];
  base::Str copy;
  int n = int(end - scan->at);
  // The scanned range has no terminator of its own, so the number is copied to get one; up to 63
  // characters fit on the stack, longer ones go to the temp arena.
  if (n < int(sizeof small)) {
    std::memcpy(small, scan->at, size_t(n));
    small[n] = 0;
    copy = base::Str(small, n);
  } else {
    copy = base::StrDupTemp(scan->at, n);
    if (!copy.s) return false;
  }
  f32 v = f32(base::StrToDoubleC(copy.s, nullptr));
  // A number can be well formed and still too large for f32, such as 1e39; it is refused before
  // the cursor moves past it.
  if (!std::isfinite(v)) return false;
  scan->at = end;
  *out = v;
  return true;
}

base::Str GetAttrTemp(base::Str tag, const char* name) {
  int n = int(std::strlen(name));
  // The strict bound keeps the read of the '=' at i + n inside the tag.
  for (int i = 0; i + n < tag.len; i++) {
    if (i > 0 && IsAttrNameChar(tag.s[i - 1])) continue;
    if (tag.s[i + n] != '=' || base::StrCmpNI(tag.s + i, name, n) != 0) continue;
    int at = i + n + 1, end = tag.len;
    if (at < tag.len && (tag.s[at] == '"' || tag.s[at] == '\'')) {
      char quote = tag.s[at++];
      end = at;
      while (end < tag.len && tag.s[end] != quote && tag.s[end] != '>') end++;
    }
    return base::StrDupTemp(tag.s + at, end - at);
  }
  return base::Str();
}

// Text after the number is ignored, so "12px" gives 12. As 0 also stands for a missing attribute,
// callers that must tell the two apart test for presence first.
f32 AttrF(base::Str tag, const char* name) {
  base::Str v = GetAttrTemp(tag, name);
  PathScan scan{v.s, v.s + v.len};
  f32 out = 0;
  return v.len > 0 && ParseNum(&scan, &out) ? out : 0;
}

bool ParseSvgColor(base::Str text, Rgba* out) {
  if (text.len != 4 && text.len != 7) return false;
  u32 word = 0;
  if (text.s[0] != '#' || !base::ParseHexRgba(base::Str(text.s + 1, text.len - 1), &word)) return false;
  *out = DrawOpColorFromWord(word);
  return true;
}

// A direct colour is tried first, then a gradient reference: for "url(#a)" the id is the one
// character between '#' and ')'. Only gradients already collected in the icon can match.
bool ParseSvgPaint(const SvgIcon* icon, base::Str text, Rgba* out) {
  if (ParseSvgColor(text, out)) return true;
  if (!base::StrStartsWith(text, base::Str("url("))) return false;
  int at = 4;
  if (at < text.len && text.s[at] == '#') at++;
  int end = at;
  while (end < text.len && text.s[end] != ')') end++;
  base::Str id(text.s + at, end - at);
  for (const SvgGradient& g : icon->gradients) {
    if (g.hasColor && g.id.len == id.len && std::memcmp(g.id.s, id.s, size_t(id.len)) == 0) {
      *out = g.color;
      return true;
    }
  }
  return false;
}

// --- Matrices and transforms ---

SvgMatrix SvgMatrixMul(const SvgMatrix& l, const SvgMatrix& r) {
  // The product applies r to a point first, then l. With l a move by 10 in x and r a scale by 2, a
  // = 2 and e = 10, so x = 3 becomes 16.
  SvgMatrix m;
  m.a = l.a * r.a + l.c * r.b;
  m.b = l.b * r.a + l.d * r.b;
  m.c = l.a * r.c + l.c * r.d;
  m.d = l.b * r.c + l.d * r.d;
  m.e = l.a * r.e + l.c * r.f + l.e;
  m.f = l.b * r.e + l.d * r.f + l.f;
  return m;
}

bool SvgMatrixIsIdentity(const SvgMatrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0;
}

void SvgMatrixApply(const SvgMatrix& m, f32* x, f32* y) {
  // Both inputs are saved because *x is overwritten before the new y is computed from it.
  f32 px = *x, py = *y;
  *x = m.a * px + m.c * py + m.e;
  *y = m.b * px + m.d * py + m.f;
}

namespace {

SvgMatrix SvgTransformItem(base::Str name, const f32* v, int n) {
  SvgMatrix m;
  // An item without numbers, or with a name not handled below, yields the identity and so changes
  // nothing.
  if (n == 0) return m;
  if (base::StrEq(name, "translate")) {
    m.e = v[0], m.f = n > 1 ? v[1] : 0;
  } else if (base::StrEq(name, "scale")) {
    m.a = v[0], m.d = n > 1 ? v[1] : v[0];
  } else if (base::StrEq(name, "rotate")) {
    f32 c = std::cos(v[0] * kDrawOpsDegToRad), s = std::sin(v[0] * kDrawOpsDegToRad);
    m.a = c, m.b = s, m.c = -s, m.d = c;
    // Turning about (v[1], v[2]) needs an offset that leaves that point in place. For "rotate(90
    // 10 0)", e = 10 and f = -10 (up to rounding), which maps (10, 0) to itself.
    if (n >= 3) m.e = v[1] - c * v[1] + s * v[2], m.f = v[2] - s * v[1] - c * v[2];
  } else if (base::StrEq(name, "matrix") && n == 6) {
    m = SvgMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  return m;
}

}  // namespace

// Items multiply from left to right, so the last one written acts on the points first.
SvgMatrix ParseTransform(base::Str text) {
  SvgMatrix m;
  const char* p = text.s;
  const char* end = text.s + text.len;
  while (p && p < end) {
    while (p < end && (SvgIsSpace(*p) || *p == ',')) p++;
    const char* name = p;
    while (p < end && std::isalpha(u8(*p))) p++;
    base::Str itemName(name, int(p - name));
    bool direct = p < end && *p == '(';  // a space before '(' makes the item count for nothing
    const char* close = p;
    while (close < end && *close != ')') close++;
    // An item with no closing parenthesis ends the list; the items before it still count.
    if (close >= end) break;
    if (direct && itemName.len > 0) {
      f32 v[6];
      int n = 0;
      PathScan scan{p + 1, close};
      while (n < 6 && ParseNum(&scan, &v[n])) n++;
      m = SvgMatrixMul(m, SvgTransformItem(itemName, v, n));
    }
    p = close + 1;
  }
  return m;
}

// --- Inherited context ---

namespace {

bool SvgIsBoldWeight(base::Str v) {
  if (base::StrEqI(v, "bold")) return true;
  int i = 0;
  while (i < v.len && SvgIsSpace(v.s[i])) i++;
  if (i < v.len && (v.s[i] == '+' || v.s[i] == '-')) i++;
  int start = i;
  i64 value = 0;
  while (i < v.len && IsAsciiDigit(v.s[i]) && value < 100000) value = value * 10 + (v.s[i++] - '0');
  bool negative = start > 0 && v.s[start - 1] == '-';
  return i > start && !negative && value > 599;
}

bool AttrPresent(base::Str v) { return v.len > 0; }

}  // namespace

// Starts from a copy of the parent and overrides only what the tag states, so the parent's context
// stays intact for the caller.
SvgCtx RefineCtx(const SvgIcon* icon, const SvgCtx& parent, base::Str tag) {
  SvgCtx c = parent;
  base::Str v = GetAttrTemp(tag, "transform");
  // The parent's matrix goes on the left, so the tag's own transform acts first and the inherited
  // one after it.
  if (AttrPresent(v)) c.matrix = SvgMatrixMul(parent.matrix, ParseTransform(v));
  f32 size = AttrF(tag, "font-size");
  if (size > 0) c.fontSize = size;
  if (AttrPresent(v = GetAttrTemp(tag, "font-weight"))) c.bold = SvgIsBoldWeight(v);
  if (AttrPresent(v = GetAttrTemp(tag, "text-anchor")))
    c.anchor = base::StrEq(v, "end") ? 2 : base::StrEq(v, "middle") ? 1 : 0;
  Rgba paint;
  if (ParseSvgPaint(icon, GetAttrTemp(tag, "fill"), &paint)) c.hasFill = 1, c.fillColor = paint;
  // This has to follow the fill step, as a new paint replaces the whole colour, alpha included.
  if (AttrPresent(v = GetAttrTemp(tag, "fill-opacity"))) {
    PathScan scan{v.s, v.s + v.len};
    f32 o = 0;
    if (ParseNum(&scan, &o)) {
      o = o < 0 ? 0 : o > 1 ? 1 : o;
      // Rounds to the nearest step: 0.5 gives 127.5, stored as 128.
      c.fillColor.a = u8(std::lround(o * 255));
      // Partial opacity must take effect even when no fill colour was read, so the context's
      // current colour becomes an explicit fill.
      if (o < 1) c.hasFill = 1;
    }
  }
  if (AttrPresent(GetAttrTemp(tag, "filter"))) c.filter = 1;
  // The presence test lets x="0" replace an inherited position, while a tag without x keeps it.
  if (AttrPresent(GetAttrTemp(tag, "x"))) c.x = AttrF(tag, "x");
  if (AttrPresent(GetAttrTemp(tag, "y"))) c.y = AttrF(tag, "y");
  if (AttrPresent(GetAttrTemp(tag, "textLength"))) c.textLength = AttrF(tag, "textLength");
  return c;
}

}  // namespace vorn
