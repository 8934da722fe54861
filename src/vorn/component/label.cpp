// Labels and their matching: a lower-casing decoder over UTF-8 (one code point at a time, the
// dotted capital I as two), the left-to-right matcher of the searchable lists, the overlapping
// matches a label colours, and the label's runs: matches in blue, the secondary part muted.

#include "vorn/component/label.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/text/text_word_break.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr u32 kLabelDottedCapitalI = 0x130, kLabelCombiningDot = 0x307;
constexpr int kLabelAlignCentre = 1, kLabelAlignEnd = 2;  // TextAlignment values

// Lower-cased code points of a text in order, with the byte offset just past the character the
// last one came from. Never reads past the text's end.
struct LabelLowerReader {
  base::Str s;
  int pos = 0;
  // Zero means nothing is waiting. The only value ever stored here is the combining dot, so the
  // marker cannot clash with a real code point.
  u32 pending = 0;

  bool Next(u32* cp) {
    if (pending) {
      *cp = pending;
      pending = 0;
      return true;
    }
    if (pos >= s.len) return false;
    u32 raw = 0;
    int n = base::Utf8At(s, pos, &raw);
    // Moving by at least one byte keeps every loop over this reader finite, even where nothing can
    // be decoded.
    pos += n > 0 ? n : 1;
    if (raw == kLabelDottedCapitalI) {
      *cp = 'i';
      pending = kLabelCombiningDot;
    } else {
      *cp = CharLowerSimple(raw);
    }
    return true;
  }
};

int LabelCharLenAt(base::Str s, int i) {
  u32 cp = 0;
  int n = base::Utf8At(s, i, &cp);
  return n > 0 ? n : 1;
}

// Whether the query's code points all match from byte `start` of the text; *end is then the
// byte after the last character they used.
bool LabelMatchesAt(base::Str text, int start, const base::Vec<unsigned>& query, int* end) {
  LabelLowerReader r{text, start};
  for (unsigned want : query) {
    u32 cp = 0;
    if (!r.Next(&cp) || cp != want) return false;
  }
  *end = r.pos;
  return true;
}

// Counts the range even when there is no room to store it, so *n can end above cap. Callers must
// limit it before reading the array.
void LabelPut(Selection* out, int cap, int* n, int start, int end) {
  if (*n < cap && out) out[*n] = Selection{start, end};
  (*n)++;
}

// One bullet per character, not per byte. U+2022 takes three bytes in UTF-8, so a five-character
// text needs exactly 15 bytes whatever its own byte length; no NUL is added.
base::Str LabelBullets(base::Arena* arena, base::Str text) {
  int chars = base::Utf8CharCount(text);
  if (chars <= 0 || !arena) return {};
  char* p = static_cast<char*>(base::Alloc(arena, chars * 3));
  if (!p) return {};
  for (int i = 0; i < chars; i++) base::Utf8Encode(p + 3 * i, 0x2022);
  return base::Str(p, chars * 3);
}

}  // namespace

void LowerLabelText(base::Str text, base::Vec<unsigned>* out) {
  if (!out) return;
  LabelLowerReader r{text};
  u32 cp = 0;
  while (r.Next(&cp)) out->Append(cp);
}

void LabelMatchRanges(base::Str text, base::Str query, base::Vec<Selection>* out) {
  if (!out) return;
  out->Clear();
  if (text.len <= 0 || query.len <= 0) return;
  base::Vec<unsigned> q;
  LowerLabelText(query, &q);
  // An empty pattern would match everywhere with end equal to start, and the loop below would
  // never advance.
  if (q.Size() == 0) return;
  int start = 0;
  while (start < text.len) {
    int end = 0;
    if (LabelMatchesAt(text, start, q, &end)) {
      out->Append(Selection{start, end});
      // Continuing after the match keeps the ranges apart: "aa" in "aaaa" gives 0-2 and 2-4.
      start = end;
    } else {
      start += LabelCharLenAt(text, start);
    }
  }
  q.Free();
}

bool LabelEqI(base::Str a, base::Str b) {
  // The length test makes this stricter than LabelMatchRanges: a dotted capital I (two bytes) and
  // "i" plus a combining dot (three bytes) lower to the same code points, yet are unequal here.
  if (a.len != b.len) return false;
  LabelLowerReader ra{a}, rb{b};
  for (;;) {
    u32 x = 0, y = 0;
    bool more = ra.Next(&x);
    if (more != rb.Next(&y)) return false;
    if (!more) return true;
    if (x != y) return false;
  }
}

namespace {

bool LabelIsAscii(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (u8(s.s[i]) >= 0x80) return false;
  }
  return true;
}

u8 LabelAsciiLower(u8 c) { return c >= 'A' && c <= 'Z' ? u8(c + 32) : c; }

// Searchable lists run this over every label on every key: candidates are found by the query's
// first letter in either case before the rest is compared.
bool LabelAsciiContains(base::Str label, base::Str query) {
  // The query must hold at least one byte, since q[0] is read at once; LabelQueryMatches has
  // already answered for empty queries.
  const u8* l = reinterpret_cast<const u8*>(label.s);
  const u8* q = reinterpret_cast<const u8*>(query.s);
  u8 first = LabelAsciiLower(q[0]);
  u8 other = first >= 'a' && first <= 'z' ? u8(first - 32) : first;
  // The last start at which the query still fits. For "file" in "Open File" it is 9 - 4 = 5, which
  // is where the "F" is found through `other`.
  int last = label.len - query.len;
  for (int start = 0; start <= last; start++) {
    if (l[start] != first && l[start] != other) continue;
    int k = 1;
    while (k < query.len && LabelAsciiLower(l[start + k]) == LabelAsciiLower(q[k])) k++;
    if (k == query.len) return true;
  }
  return false;
}

// Over code points, so that a query may begin inside a character that lowers to two (the
// combining dot of a dotted capital I).
bool LabelCodePointsContain(base::Str label, base::Str query) {
  base::Vec<unsigned> l, q;
  LowerLabelText(label, &l);
  LowerLabelText(query, &q);
  bool found = false;
  // The bound keeps l[start + k] in range. A lone combining dot is found at index 1 of a lowered
  // dotted capital I, whereas LabelMatchRanges starts only at whole characters, so a label can
  // pass the filter with nothing coloured.
  for (int start = 0; !found && start + q.Size() <= l.Size(); start++) {
    int k = 0;
    while (k < q.Size() && l[start + k] == q[k]) k++;
    found = k == q.Size();
  }
  l.Free();
  q.Free();
  return found;
}

}  // namespace

bool LabelQueryMatches(base::Str label, base::Str query) {
  if (query.len <= 0) return true;
  if (!label.s || !query.s) return false;
  if (LabelIsAscii(label) && LabelIsAscii(query)) {
    return label.len >= query.len && LabelAsciiContains(label, query);
  }
  return LabelCodePointsContain(label, query);
}

El* HighlightedLabel(Ctx* ctx, base::Str text, base::Str query) {
  base::Arena* arena = CtxArena(ctx);
  El* el = TextEl(arena, text);
  if (!el) return nullptr;
  base::Vec<Selection> ranges;
  LabelMatchRanges(text, query, &ranges);
  // The ranges arrive sorted and apart, so each becomes one run directly. Without an arena, or if
  // the allocation fails, the element is still returned, just uncoloured.
  if (ranges.Size() > 0 && arena) {
    const Theme& theme = *ThemeNow(CtxApp(ctx));
    auto* runs = static_cast<TextHighlight*>(base::Alloc(arena, ranges.Size() * int(sizeof(TextHighlight))));
    if (runs) {
      for (int i = 0; i < ranges.Size(); i++) {
        runs[i] = TextHighlight{};
        runs[i].start = ranges[i].start;
        runs[i].end = ranges[i].end;
        runs[i].fg = theme.list_highlight_foreground;
        runs[i].fgGiven = 1;
      }
      el->Highlights(runs, ranges.Size());
    }
  }
  ranges.Free();
  return el;
}

Label* Label::New(Ctx* ctx, base::Str text, const char* file, int line, int column) {
  Label* l = BuilderNew<Label>(ctx);
  if (!l) return nullptr;
  l->arena = CtxArena(ctx);
  l->ctx = ctx;
  l->text = text;
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "label:%s:%d:%d", file ? file : "", line, column);
  // snprintf returns the length the full text would have had, so a long path must be cut back to
  // the 511 bytes actually in the buffer.
  if (n > int(sizeof buf) - 1) n = int(sizeof buf) - 1;
  if (n > 0 && l->arena) l->id = base::StrDup(l->arena, base::Str(buf, n));
  return l;
}

Label* Label::Id(base::Str s) {
  id = s;
  return this;
}
Label* Label::Secondary(base::Str s) {
  secondary = s;
  // Kept apart from the text so that an empty secondary still counts as set: FullText then ends in
  // the joining space.
  secondarySet = true;
  return this;
}
Label* Label::Masked(bool on) {
  masked = on;
  return this;
}
Label* Label::Semibold() {
  semibold = true;
  return this;
}
Label* Label::Font(f32 size) {
  fontSize = size;
  return this;
}
Label* Label::Highlights(HighlightsMatch m) {
  highlights = m;
  highlightsSet = true;
  return this;
}
Label* Label::Highlights(base::Str query, bool prefix) {
  return Highlights(prefix ? HighlightsMatch::Prefix(query) : HighlightsMatch::Full(query));
}
Label* Label::TextCenter() {
  align = kLabelAlignCentre;
  return this;
}
Label* Label::TextRight() {
  align = kLabelAlignEnd;
  return this;
}
Label* Label::LineHeight(f32 h) {
  lineHeight = h;
  return this;
}

base::Str Label::FullText() {
  if (!secondarySet) return text;
  // "Name" with "(opt)" gives 4 + 1 + 5 = 10 bytes, the secondary starting at 5. Each call with a
  // secondary allocates a new copy.
  int len = text.len + 1 + secondary.len;
  char* p = arena ? static_cast<char*>(base::Alloc(arena, len)) : nullptr;
  if (!p) return {};
  if (text.len > 0) std::memcpy(p, text.s, size_t(text.len));
  p[text.len] = ' ';
  if (secondary.len > 0) std::memcpy(p + text.len + 1, secondary.s, size_t(secondary.len));
  return base::Str(p, len);
}

int Label::HighlightRanges(int end, Selection* out, int cap) {
  base::Str full = FullText();
  int n = 0;
  if (secondarySet) {
    LabelPut(out, cap, &n, 0, text.len);
    LabelPut(out, cap, &n, text.len, end);
  }
  base::Str q = highlights.query;
  // The length test must come before the prefix branch, which takes q.len bytes of the full text
  // without checking again.
  if (!highlightsSet || q.len <= 0 || q.len > full.len) return n;
  if (highlights.IsPrefix()) {
    if (LabelEqI(base::Str(full.s, q.len), q)) LabelPut(out, cap, &n, 0, q.len);
    return n;
  }
  // Steps by one character even after a match, so "aa" in "aaaa" gives 0-2, 1-3 and 2-4. The
  // search covers the joined text, so a match may run across the space into the secondary part.
  for (int i = 0; i + q.len <= full.len; i += LabelCharLenAt(full, i)) {
    if (LabelEqI(base::Str(full.s + i, q.len), q)) LabelPut(out, cap, &n, i, i + q.len);
  }
  return n;
}

El* Label::IntoEl() {
  const Theme& theme = *ThemeNow(CtxApp(ctx));
  const App* app = CtxApp(ctx);
  base::Str full = FullText();
  El* root = Div(arena);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  El* shown = nullptr;
  // A masked label gets bullets only: no match colours, and no accessible value that would reveal
  // the text.
  if (masked) {
    shown = TextEl(arena, LabelBullets(arena, full));
  } else {
    shown = TextEl(arena, full);
    // At most one match can start at each byte, plus the two part ranges. The bounds need two
    // entries per range and three fixed ones.
    int cap = full.len + 2;
    auto* ranges = arena ? static_cast<Selection*>(base::Alloc(arena, cap * int(sizeof(Selection)))) : nullptr;
    auto* bounds = arena ? static_cast<int*>(base::Alloc(arena, (2 * cap + 3) * int(sizeof(int)))) : nullptr;
    auto* runs =
        arena ? static_cast<TextHighlight*>(base::Alloc(arena, (full.len + 1) * int(sizeof(TextHighlight)))) : nullptr;
    if (shown && ranges && bounds && runs) {
      int count = std::min(HighlightRanges(full.len, ranges, cap), cap);
      // Skips the two part ranges, which are not matches and would otherwise turn the whole label
      // blue.
      int firstMatch = secondarySet ? std::min(2, count) : 0;
      int nb = 0;
      auto clamp = [&](int v) { return v < 0 ? 0 : (v > full.len ? full.len : v); };
      bounds[nb++] = 0;
      bounds[nb++] = full.len;
      if (secondarySet) bounds[nb++] = clamp(text.len);
      for (int i = firstMatch; i < count; i++) {
        bounds[nb++] = clamp(ranges[i].start);
        bounds[nb++] = clamp(ranges[i].end);
      }
      // Sorted, distinct bounds cut the text into pieces that no range edge falls inside. "Save"
      // with "as" and query "a" gives 0, 1, 2, 4, 5, 6, 7: blue at 1-2 and 5-6, muted at 4-5 and
      // 6-7, the rest left in the root's colour.
      std::sort(bounds, bounds + nb);
      nb = int(std::unique(bounds, bounds + nb) - bounds);
      int nr = 0;
      for (int b = 0; b + 1 < nb; b++) {
        int s = bounds[b], e = bounds[b + 1];
        bool lit = false;
        for (int i = firstMatch; i < count && !lit; i++) lit = ranges[i].start <= s && e <= ranges[i].end;
        Rgba color;
        if (lit) color = theme.base_blue;
        else if (secondarySet && s >= text.len) color = theme.muted_foreground;
        else continue;
        // Joins touching pieces of one colour, so overlapping matches 0-2 and 1-3 end as a single
        // run 0-3.
        if (nr > 0 && runs[nr - 1].end == s && runs[nr - 1].fg == color) {
          runs[nr - 1].end = e;
          continue;
        }
        runs[nr] = TextHighlight{};
        runs[nr].start = s;
        runs[nr].end = e;
        runs[nr].fg = color;
        runs[nr].fgGiven = 1;
        nr++;
      }
      if (nr > 0) shown->Highlights(runs, nr);
    }
    if (full.len > 0) root->Role(RoleLabel)->AriaValue(full);
  }
  root->FlexRow()->Id(id)->ItemsCenter()->WFrac(1)->LineHeight(lineHeight)->Fg(theme.foreground);
  if (fontSize > 0) root->Font(fontSize);
  if (semibold) root->Weight(600);
  int a = align;
  // Only the default alignment flips in a right-to-left layout; centre and end stay as chosen.
  if (a == 0 && LayoutDirectionGlobal(app) == LayoutRtl) a = kLabelAlignEnd;
  if (a == kLabelAlignCentre) root->JustifyCenter()->TextAlignment(kLabelAlignCentre);
  else if (a == kLabelAlignEnd) root->JustifyEnd()->TextAlignment(kLabelAlignEnd);
  if (shown) root->Child(shown);
  // Must come last, after the final use of a field, because a heap builder is freed here.
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
