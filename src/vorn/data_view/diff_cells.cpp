// The display width of a diff line in terminal-style cells, cluster by cluster (the code width
// estimate of the viewer picks its widest lines by it). Printable ASCII followed by ASCII is one
// cell without any lookup; other clusters are classified by their code points' width classes,
// generated from the Unicode data at build time.

#include <algorithm>

#include "vorn/data_view/diff_view.h"
#include "vorn/text/grapheme.h"

namespace vorn::component {

namespace {

struct DiffWidthRange {
  u32 first, last;
  u8 cls;
};

#include "vorn/text/diff_width_table.inc"

enum : u8 {
  kOther = 0,
  kWide = 1,
  kZero = 2,
  kEmojiPresentation = 3,
  kEmoji = 4,
  kEmojiModifier = 5,
  kRegional = 6,
};

u8 WidthClass(u32 cp) {
  const DiffWidthRange* end = kDiffWidthClassRanges + sizeof(kDiffWidthClassRanges) / sizeof(kDiffWidthClassRanges[0]);
  const DiffWidthRange* r =
      std::upper_bound(kDiffWidthClassRanges, end, cp, [](u32 c, const DiffWidthRange& x) { return c < x.first; });
  if (r == kDiffWidthClassRanges) return kOther;
  --r;
  return cp <= r->last ? r->cls : kOther;
}

// A malformed byte is one U+FFFD.
int DecodeAt(base::Str text, int i, u32* cp) {
  int n = base::Utf8WellFormedAt(reinterpret_cast<const u8*>(text.s + i), text.len - i, cp);
  if (n > 0) return n;
  *cp = 0xFFFD;
  return 1;
}

bool EmojiTail(u32 cp) {
  return cp == 0xFE0F || cp == 0x20E3 || cp == 0x200D || (cp >= 0xE0020 && cp <= 0xE007F) ||
         (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

int ClusterCells(base::Str text, int start, int end) {
  u32 base_cp = 0;
  int i = start + DecodeAt(text, start, &base_cp);
  u8 base_class = WidthClass(base_cp);
  if (base_class == kWide || base_class == kEmojiPresentation || base_class == kEmojiModifier) return 2;
  bool zero = base_class == kZero, emoji_tail = false;
  int regional = base_class == kRegional;
  while (i < end) {
    u32 cp = 0;
    i += DecodeAt(text, i, &cp);
    u8 c = WidthClass(cp);
    zero = zero && c == kZero;
    emoji_tail = emoji_tail || EmojiTail(cp);
    regional += c == kRegional;
  }
  if (regional >= 2) return 2;
  // An emoji followed by the emoji selector, a keycap, a modifier, a joiner or tags shows as one.
  if (emoji_tail && (base_class == kEmoji || base_class == kRegional)) return 2;
  return zero ? 0 : 1;
}

}  // namespace

int DiffDisplayCells(base::Str text) {
  int cells = 0, i = 0, n = text.len;
  while (i < n) {
    u8 b = u8(text.s[i]);
    // Printable ASCII before ASCII (or the end) is a cluster of its own.
    if (b >= 32 && b <= 126 && (i + 1 >= n || u8(text.s[i + 1]) < 0x80)) {
      cells++;
      i++;
      continue;
    }
    int end = i;
    u32 cp = 0;
    end += DecodeAt(text, end, &cp);
    while (end < n && !GraphemeBreakAt(text, end)) end += DecodeAt(text, end, &cp);
    cells += ClusterCells(text, i, end);
    i = end;
  }
  return cells;
}

}  // namespace vorn::component
