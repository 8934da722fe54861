// Source markers of the text a view renders: the block sources, mark groups and source maps that
// let the window selection copy rendered text back as markdown, and the rendered list markers.
// A view that is not selectable makes no markers at all. Every record lives in the view's arena
// (the thread's temp arena for a view built on the heap) for the frame.

#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {

namespace {

base::Arena* MarkerArena(const TextView* v) { return v->arena ? v->arena : base::GetTempArena(); }

template <class T>
T* MarkerNew(base::Arena* arena) {
  // A failed allocation gives null and every caller checks for it. The parentheses in T() matter:
  // they value-initialise the record, so fields a caller leaves unset hold their defaults.
  void* mem = base::Alloc(arena, int(sizeof(T)));
  return mem ? new (mem) T() : nullptr;
}

// The delimiters of the marks in opening order; closing runs the table backwards.
struct MarkerDelimiter {
  u8 bit;
  const char* text;
};
// The order fixes how marks nest: a bold italic link opens as "[***". MarkerCloseText needs a case
// for each bit added here except the link's.
constexpr MarkerDelimiter kMarkerDelimiters[] = {
    {kMarkLink, "["},  {kMarkHighlight, "=="}, {kMarkUnderline, "<u>"}, {kMarkStrikethrough, "~~"},
    {kMarkBold, "**"}, {kMarkItalic, "*"},     {kMarkCode, "`"},
};

const char* MarkerCloseText(u8 bit) {
  switch (bit) {
    case kMarkHighlight:
      return "==";
    case kMarkUnderline:
      return "</u>";
    case kMarkStrikethrough:
      return "~~";
    case kMarkBold:
      return "**";
    case kMarkItalic:
      return "*";
    case kMarkCode:
      return "`";
    default:
      return "";
  }
}

// Bijective base 26 of n (1 = A, 27 = AA), at most 7 letters for any 32-bit n.
int MarkerLetters(u32 n, bool upper, char* out) {
  char rev[8];
  int k = 0;
  u64 v = n;
  while (v > 0 && k < 7) {
    // The digits run 1 to 26 with no zero, hence the step down before each division. For 28: 27 %
    // 26 gives B, 27 / 26 leaves 1, which gives A, and the reversal below makes AB. Zero yields no
    // letters.
    v -= 1;
    rev[k++] = char((upper ? 'A' : 'a') + int(v % 26));
    v /= 26;
  }
  for (int i = 0; i < k; i++) out[i] = rev[k - 1 - i];
  return k;
}

}  // namespace

base::Str SrcCat(base::Arena* arena, base::Str a, base::Str b, base::Str c, base::Str d, base::Str e) {
  const base::Str parts[5] = {a, b, c, d, e};
  // The sum is 64-bit because five int lengths can overflow an int. The bound below also leaves
  // room for the terminating zero, which the returned length doesn't count.
  i64 total = 0;
  for (const base::Str& p : parts)
    if (p.s && p.len > 0) total += p.len;
  if (total <= 0 || total >= 0x7FFFFFFF) return base::Str();
  auto* buf = static_cast<char*>(base::Alloc(arena ? arena : base::GetTempArena(), int(total) + 1));
  if (!buf) return base::Str();
  int at = 0;
  for (const base::Str& p : parts) {
    if (!p.s || p.len <= 0) continue;
    std::memcpy(buf + at, p.s, size_t(p.len));
    at += p.len;
  }
  buf[at] = 0;
  return base::Str(buf, at);
}

u32 OrderedListOrdinal(u32 start, u32 index) {
  // Widened before adding, so an ordinal past the 32-bit range stays at the maximum instead of
  // wrapping to 0.
  u64 n = u64(start) + index;
  return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : u32(n);
}

base::Str ListItemPrefix(base::Arena* arena, u32 index, u32 start, bool ordered, int depth) {
  if (!ordered) {
    static const char* const kBullets[] = {"\u2022 ", "\u25E6 ", "\u25AA ", "\u2023 ", "\u2043 "};
    return base::Str(kBullets[depth < 0 ? 0 : depth > 4 ? 4 : depth]);
  }
  u32 n = OrderedListOrdinal(start, index);
  // A list starting at 0 keeps digits at every depth, since zero has no letter. With start 1 and
  // index 2, depth 0 gives "3. ", depth 1 "C. " and deeper levels "c. ".
  if (start != 0 && depth >= 1) {
    char letters[10];
    int k = MarkerLetters(n, depth == 1, letters);
    return SrcCat(arena, base::Str(letters, k), base::Str(". "), {}, {}, {});
  }
  return SrcCat(arena, base::fmt("%u. ", n), {}, {}, {}, {});
}

// --- Blocks ---

SelSourceBlock* TextView::SrcOpen(base::Str open, base::Str close, bool continues) {
  if (!selectable) return nullptr;
  base::Arena* a = MarkerArena(this);
  auto* b = MarkerNew<SelSourceBlock>(a);
  if (!b) return nullptr;
  // A continuing block takes no line prefix and leaves a pending firstLinePrefix for the next
  // block that doesn't continue.
  if (continues) {
    b->open = open;
  } else {
    base::Str prefix = src.firstLinePrefix.len > 0 ? src.firstLinePrefix : src.continuation;
    b->open = prefix.len > 0 ? SrcCat(a, prefix, open, {}, {}, {}) : open;
    // The first-line prefix is used once. With "- " pending and a continuation of two spaces, the
    // first block opens with "- " and later ones with the two spaces.
    src.firstLinePrefix = base::Str();
  }
  b->close = close;
  b->continuation = src.continuation;
  b->continues = continues;
  b->lead = src.lead;
  src.block = b;
  src.newRun = true;
  src.group = nullptr;
  return b;
}

SelSourceBlock* TextView::SrcCell(const MdNode* row, const MdNode* cell, int columns, const u8* alignments) {
  if (!selectable || !row || !cell) return nullptr;
  bool first = row->first_child == cell;
  // Only the row's first cell starts a line; the others continue it. Cells a and b of a body row
  // come out as "| a " and "| b |".
  if (cell->next) return SrcOpen(base::Str("| "), base::Str(" "), !first);
  if (!row->header) return SrcOpen(base::Str("| "), base::Str(" |"), !first);
  // The header row's last cell closes with the separator line, one column per header cell.
  base::Str close = SrcCat(MarkerArena(this), base::Str(" |\n"), src.continuation, base::Str("|"), {}, {});
  int column = 0;
  for (const MdNode* c = row->first_child; c; c = c->next, column++) {
    // Header cells beyond the alignment table fall back to 0 and get the ":--" rule. With an empty
    // continuation, alignments 2 and 3 close the header as " |", a newline, then "| :-: | --: |".
    u8 align = alignments && column < columns ? alignments[column] : 0;
    const char* rule = align == 2 ? " :-: |" : align == 3 ? " --: |" : " :-- |";
    close = SrcCat(MarkerArena(this), close, base::Str(rule), {}, {}, {});
  }
  return SrcOpen(base::Str("| "), close, !first);
}

void TextView::SrcBreak() { src.newRun = true; }

// --- Mark groups ---

SelSource* TextView::SrcMarkGroup(u8 marks, base::Str target) {
  if (!selectable) return nullptr;
  SelSource* cached = src.group;
  // Targets are compared by address and length, not by content, so equal text stored elsewhere
  // starts a new group.
  bool sameTarget = cached && src.groupTarget.len == target.len && (target.len == 0 || target.s == src.groupTarget.s);
  if (cached && cached->block == src.block && src.groupMarks == marks && sameTarget) return cached;
  base::Arena* a = MarkerArena(this);
  auto* g = MarkerNew<SelSource>(a);
  if (!g) return nullptr;
  // The copies below have no bounds check. All marks together take 12 bytes in either buffer; a
  // longer delimiter table must still fit.
  char open[32], close[32];
  int no = 0, nc = 0;
  for (const MarkerDelimiter& d : kMarkerDelimiters) {
    if (!(marks & d.bit)) continue;
    int n = int(std::strlen(d.text));
    std::memcpy(open + no, d.text, size_t(n));
    no += n;
  }
  for (int i = int(sizeof kMarkerDelimiters / sizeof kMarkerDelimiters[0]) - 1; i >= 0; i--) {
    u8 bit = kMarkerDelimiters[i].bit;
    // The link's closing part needs the target, so it is added after the loop: a bold link closes
    // as "**](target)".
    if (!(marks & bit) || bit == kMarkLink) continue;
    const char* t = MarkerCloseText(bit);
    int n = int(std::strlen(t));
    std::memcpy(close + nc, t, size_t(n));
    nc += n;
  }
  g->open = SrcCat(a, base::Str(open, no), {}, {}, {}, {});
  if (marks & kMarkLink) {
    g->close = SrcCat(a, base::Str(close, nc), base::Str("]("), target, base::Str(")"), {});
  } else {
    g->close = SrcCat(a, base::Str(close, nc), {}, {}, {}, {});
  }
  g->block = src.block;
  src.group = g;
  src.groupMarks = marks;
  src.groupTarget = target;
  return g;
}

El* TextView::SrcMark(El* el, u8 marks, base::Str target) {
  if (!selectable || !el) return el;
  el->SelectionOwner(BaseTextViewStateCurrent(ctx ? ctx->app : nullptr));
  // The flag is false for the first element after a break or a new block, so newRun must be read
  // here before it is cleared.
  el->SelSrc(SrcMarkGroup(marks, target), !src.newRun);
  src.newRun = false;
  return el;
}

El* TextView::SrcMap(El* el, const SourceSegment* segments, int count, int offset, bool atomic, SelSourceSpan* spans,
                     int spanCount) {
  if (!selectable || !el) return el;
  auto* map = MarkerNew<SelSourceMap>(MarkerArena(this));
  if (!map) return el;
  // The segments are borrowed, not copied, and must live as long as the map. Pointer and count are
  // normalised together: either both are set or the map is empty.
  map->segments = count > 0 ? segments : nullptr;
  map->count = segments && count > 0 ? count : 0;
  // The position in the segments' rendered coordinates where this element's text begins.
  // TextHitsSourceRange adds it to the offset within the hit: with offset 10, a hit starting at
  // 100 and a selection from 103, the lookup starts at 13.
  map->offset = offset;
  map->atomic = atomic;
  map->spans = spanCount > 0 ? spans : nullptr;
  map->spanCount = spans && spanCount > 0 ? spanCount : 0;
  return el->SelMap(map);
}

El* TextView::SrcImage(El* el, const MdRun* run) {
  if (!selectable || !el || !run) return el;
  base::Arena* a = MarkerArena(this);
  el->Selectable();
  if (auto* g = MarkerNew<SelSource>(a)) {
    // The whole image markdown goes into the opening text; nothing is set to close it.
    g->open = SrcCat(a, base::Str("!["), run->text, base::Str("]("), run->image, base::Str(")"));
    g->block = src.block;
    el->SelectionOwner(BaseTextViewStateCurrent(ctx ? ctx->app : nullptr));
    el->SelSrc(g, !src.newRun);
  }
  src.newRun = false;
  // Dropping the cached group keeps text after the image from sharing a record with text of the
  // same marks before it.
  src.group = nullptr;
  SourceSegment* seg = nullptr;
  // One rendered unit stands for the image's whole source range. Without a known source the map
  // stays empty, and SsrExtent reports it as unmapped.
  if (run->image_has_src && (seg = MarkerNew<SourceSegment>(a))) {
    *seg = SourceSegment{0, 1, run->image_src_start, run->image_src_end, 0};
  }
  return SrcMap(el, seg, seg ? 1 : 0, 0, true, nullptr, 0);
}

}  // namespace vorn
