// Start and middle ellipses of truncating texts: the text is rewritten (a copy in the element's
// arena) to "…" plus the tail that fits, or head + "…" + tail split two to one. Character
// positions come from the range rectangles of each prefix of the unwrapped text.

#include <cmath>
#include <cstring>

#include "vorn/base/vec.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/layout_pass/layout_sync.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";
constexpr int kEllipsisLen = 3;

struct CharStops {
  base::Vec<int> offsets;  // byte offset of each character start, then the text length
  base::Vec<float> xs;     // x of each offset
};

float PrefixRight(TextLayout* l, base::Str text, int end) {
  if (end <= 0) return 0;
  Bounds r[8];
  int n = TextLayoutRangeRects(l, text, 0, end, r, 8);
  float right = 0;
  for (int i = 0; i < n; i++) right = std::fmax(right, r[i].x + r[i].w);
  return right;
}

bool FillStops(TextLayout* l, base::Str text, float total, CharStops* out) {
  for (int at = 0; at < text.len; at += base::Utf8CharLen(u8(text.s[at]))) {
    if (!out->offsets.Append(at) || !out->xs.Append(PrefixRight(l, text, at))) return false;
  }
  return out->offsets.Append(text.len) && out->xs.Append(total);
}

base::Str Concat(El* el, base::Str head, base::Str tail) {
  int len = head.len + kEllipsisLen + tail.len;
  char* p = static_cast<char*>(base::Alloc(el->arena, len + 1));
  if (!p) return {};
  if (head.len) memcpy(p, head.s, size_t(head.len));
  memcpy(p + head.len, kEllipsis, kEllipsisLen);
  if (tail.len) memcpy(p + head.len + kEllipsisLen, tail.s, size_t(tail.len));
  p[len] = 0;
  return base::Str(p, len);
}

// Index of the first character of the tail, or -1 to leave the text as it is.
int StartTail(const CharStops& st, float width, float e) {
  int n = st.offsets.len - 1;
  float total = st.xs[n];
  int keep = n;
  for (int k = n - 1; k >= 0; k--) {
    float tail = total - st.xs[k];
    if (std::floor(tail) > width) return keep;
    if (tail + e < width) keep = k;
  }
  return -1;
}

void Rewrite(El* el, base::Str head, base::Str tail) {
  base::Str s = Concat(el, head, tail);
  if (!s.s) return;
  el->text = s;
  el->style.flags &= ~StyleTruncate;
}

void Middle(El* el, const CharStops& st, float width, float e) {
  int n = st.offsets.len - 1;
  float total = st.xs[n];
  if (total <= width) return;
  float a = width - e;
  if (a <= 0) return Rewrite(el, {}, {});
  float headRoom = a * 2 / 3, tailRoom = a - headRoom;
  int head = 0;
  while (head < n && st.xs[head + 1] <= headRoom) head++;
  int tail = n;
  while (tail > 0 && total - st.xs[tail - 1] <= tailRoom) tail--;
  if (tail < head) return Rewrite(el, {}, {});
  base::Str text = el->text;
  Rewrite(el, base::Str(text.s, st.offsets[head]), base::Str(text.s + st.offsets[tail], text.len - st.offsets[tail]));
}

}  // namespace

void LayoutEllipsize(PaintCtx* pc, El* el) {
  const ElStyle& s = el->style;
  int mode = (s.textBits2 >> 3) & 3;
  bool eligible = (s.flags & StyleTruncate) && !(s.flags & StyleWrap) && (mode == 1 || mode == 2) && !el->spans &&
                  el->arena && el->text.s && el->text.len > 0 && el->bounds.w > 0;
  if (!eligible) return;
  u16 word = ElTextWeight(el);
  base::SizeF full{}, dots{};
  TextLayout* l = TextMeasLayout(pc, el->text, el->fontSizeResolved, 0, false, word, s.lineHeight, &full, nullptr,
                                 kTextAlignLeft, {});
  if (!l) return;
  dots = MeasureText(pc, base::Str(kEllipsis, kEllipsisLen), el->fontSizeResolved, 0, false, word, s.lineHeight);
  CharStops st;
  bool ok = FillStops(l, el->text, full.w, &st);
  TextLayoutRelease(l);
  if (ok && mode == 1) {
    int k = StartTail(st, el->bounds.w, dots.w);
    if (k >= 0) Rewrite(el, {}, base::Str(el->text.s + st.offsets[k], el->text.len - st.offsets[k]));
  } else if (ok) {
    Middle(el, st, el->bounds.w, dots.w);
  }
  st.offsets.Free();
  st.xs.Free();
}

}  // namespace vorn
