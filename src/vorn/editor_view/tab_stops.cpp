// The tab-stop rules shared by every text view of an input. A position is nudged forward before
// its stop is found, so a tab never has zero width even when float sums land a hair short of a
// stop. The single-line form of a text replaces break characters byte for byte and copies only
// when it finds one.

#include "vorn/editor_view/tab_stops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

base::Str TabSize::ToString(base::Arena* arena) const {
  int n = hard_tabs ? 1 : std::max(size, 0);
  char* p = static_cast<char*>(base::Alloc(arena, n + 1));
  if (!p) return base::Str();
  std::memset(p, hard_tabs ? '\t' : ' ', size_t(n));
  p[n] = 0;
  return base::Str(p, n);
}

int TabSize::IndentCount(base::Str text) const {
  int columns = 0;
  for (int i = 0; i < text.len;) {
    u32 cp = 0;
    int n = base::Utf8At(text, i, &cp);
    if (cp == ' ') columns++;
    else if (cp == '\t') columns = size > 0 ? (columns / size + 1) * size : columns;
    else break;
    i += n > 0 ? n : 1;
  }
  return columns;
}

f64 TabNextStop(f64 x, f64 t) {
  f64 nudged = x + std::min(std::max(x * 0.0001, 0.01), 0.5);
  f64 q = nudged / t;
  return q <= 0 ? t : (std::trunc(q) + 1) * t;
}

namespace {

struct TabMeasureNarrow {
  TabMeasureFn fn;
  void* context;
};

f64 TabMeasureWiden(void* context, base::Str text) {
  auto* m = static_cast<TabMeasureNarrow*>(context);
  return m->fn(m->context, text);
}

}  // namespace

f32 TabExpandedWidth(base::Str text, f32 t, TabMeasureFn measure, void* context) {
  if (!measure) return 0;
  TabMeasureNarrow narrow{measure, context};
  return f32(TabExpandedWidthF64(text, t, TabMeasureWiden, &narrow));
}

f64 TabExpandedWidthF64(base::Str text, f64 t, TabMeasureF64Fn measure, void* context) {
  if (!measure || text.len <= 0) return 0;
  const char* tab = static_cast<const char*>(std::memchr(text.s, '\t', size_t(text.len)));
  if (!tab || !(t > 0)) return measure(context, text);
  f64 w = 0, k = 0;
  for (int i = 0; i < text.len;) {
    if (text.s[i] == '\t') {
      f64 x = w + k;
      w += measure(context, base::Str(text.s + i, 1));
      k = TabNextStop(x, t) - w;
      i++;
      continue;
    }
    int j = i;
    while (j < text.len && text.s[j] != '\t') j++;
    w += measure(context, base::Str(text.s + i, j - i));
    i = j;
  }
  return w + k;
}

namespace {

// Each code point's width in order, tabs marked; invalid bytes count as one code point each.
int GlyphStep(base::Str text, int i, bool* isTab) {
  u32 cp = 0;
  int n = base::Utf8At(text, i, &cp);
  *isTab = cp == '\t';
  return n > 0 ? n : 1;
}

}  // namespace

bool TabExpandGlyphXs(base::Str text, f32 t, f32 glyphWidth, f32 tabGlyphWidth, f32* xs, int capacity, int* count,
                      f32* totalWidth) {
  f64 total = 0;
  int n = 0;
  bool anyTab = false;
  for (int i = 0; i < text.len; n++) {
    bool tab = false;
    i += GlyphStep(text, i, &tab);
    anyTab |= tab;
    total += tab ? tabGlyphWidth : glyphWidth;
  }
  if (count) *count = n;
  bool expand = anyTab && t > 0;
  // One pass: every position is its unexpanded x plus the shift of the last tab before it.
  f64 x = 0, shift = 0;
  int k = 0;
  for (int i = 0; i < text.len; k++) {
    bool tab = false;
    i += GlyphStep(text, i, &tab);
    if (xs && k < capacity) xs[k] = f32(x + shift);
    f64 next = x + (tab ? tabGlyphWidth : glyphWidth);
    if (tab && expand) shift = TabNextStop(shift + x, t) - next;
    x = next;
  }
  if (totalWidth) *totalWidth = f32(total + (expand ? shift : 0));
  return expand;
}

namespace {

// The replacement of the break character at i (its bytes overwritten in place), or 0 bytes.
int BreakAt(base::Str text, int i, char* out) {
  auto b = [&](int k) { return i + k < text.len ? u8(text.s[i + k]) : 0; };
  u8 c = b(0);
  if (c == 13 || c == 11 || c == 12) {
    out[0] = ' ';
    return 1;
  }
  if (c == 0xC2 && b(1) == 0x85) {
    out[0] = char(0xC2), out[1] = char(0xA0);
    return 2;
  }
  if (c == 0xE2 && b(1) == 0x80 && (b(2) == 0xA8 || b(2) == 0xA9)) {
    out[0] = char(0xE2), out[1] = char(0x80), out[2] = char(0x82);
    return 3;
  }
  return 0;
}

}  // namespace

base::Str TextNoLineBreaks(base::Arena* arena, base::Str text) {
  char* copy = nullptr;
  char repl[3];
  for (int i = 0; i < text.len;) {
    int n = BreakAt(text, i, repl);
    if (n == 0) {
      i++;
      continue;
    }
    if (!copy) {
      copy = static_cast<char*>(base::Alloc(arena, text.len + 1));
      if (!copy) return text;
      std::memcpy(copy, text.s, size_t(text.len));
      copy[text.len] = 0;
    }
    std::memcpy(copy + i, repl, size_t(n));
    i += n;
  }
  return copy ? base::Str(copy, text.len) : text;
}

}  // namespace vorn
