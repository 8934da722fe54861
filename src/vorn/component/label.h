#pragma once
// The one-line label: a text with an optional muted secondary text after it, masking, weight,
// size, alignment and line height, colouring the parts that match a search query; and the bare
// highlighted text the searchable lists show. Matching ignores case by Unicode's simple lower-case
// mapping (capital I with dot above lowers to "i" and a combining dot); bytes that start no valid
// UTF-8 sequence count as one character of their own value.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/text/rope.h"

namespace vorn {
struct El;
}

namespace vorn::component {

enum : u8 { HighlightsPrefix = 0, HighlightsFull = 1 };

struct HighlightsMatch {
  u8 kind = HighlightsFull;
  base::Str query{};  // held by reference

  static HighlightsMatch Prefix(base::Str q) { return HighlightsMatch{HighlightsPrefix, q}; }
  static HighlightsMatch Full(base::Str q) { return HighlightsMatch{HighlightsFull, q}; }
  static HighlightsMatch From(base::Str q) { return Full(q); }
  base::Str AsStr() const { return query; }
  bool IsPrefix() const { return kind == HighlightsPrefix; }
};

// Appends the lower-cased code points of the text.
void LowerLabelText(base::Str text, base::Vec<unsigned>* out);
// Clears out and appends the ranges where the query matches, left to right, never overlapping.
void LabelMatchRanges(base::Str text, base::Str query, base::Vec<Selection>* out);
// Same byte length and the same code points once lower-cased.
bool LabelEqI(base::Str a, base::Str b);
// The one rule by which searchable collections filter: an empty query matches everything;
// otherwise the query occurs somewhere in the label, letters compared without regard to case
// (ASCII folding for plain ASCII texts, else the lower-cased code points, contiguous). No ranking,
// no fuzzy or subsequence matching.
bool LabelQueryMatches(base::Str label, base::Str query);
// A text element with each match of the query in the theme's list highlight colour.
El* HighlightedLabel(Ctx* ctx, base::Str text, base::Str query);

// Without a frame arena the builder is on the heap and freed by IntoEl; a secondary text then
// cannot be joined and the label shows nothing.
struct Label {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str text{};  // held by reference, as are the secondary text and the query
  base::Str secondary{};
  bool secondarySet = false;
  bool masked = false;
  bool semibold = false;
  f32 fontSize = 0;  // 0: inherited
  HighlightsMatch highlights{};
  bool highlightsSet = false;
  int align = 0;  // 0 start, 1 centre, 2 end
  f32 lineHeight = 1.25f;

  // The id is "label:<file>:<line>:<column>" of the call site, so each call site keeps its own.
  static Label* New(Ctx* ctx, base::Str text, const char* file, int line, int column);
  Label* Id(base::Str s);
  Label* Secondary(base::Str s);
  Label* Masked(bool on);
  Label* Semibold();
  Label* Font(f32 size);
  Label* Highlights(HighlightsMatch m);
  Label* Highlights(base::Str query, bool prefix);
  Label* TextCenter();
  Label* TextRight();
  Label* LineHeight(f32 h);
  // The text, or the text, a space and the secondary text joined in the builder's arena.
  base::Str FullText();
  // With a secondary text the first two ranges are the two parts (0 to the text's length, then
  // to end); then the query's matches in the full text, overlapping. Returns the count, writing
  // at most cap.
  int HighlightRanges(int end, Selection* out, int cap);
  El* IntoEl();
};

}  // namespace vorn::component
