// The display rows a decoration's byte range occupies, through folds and soft wrap, worked by
// hand: points on a line's upper or lower edge, ranges ending with a line break, a first line
// hidden by a fold.

#include "vorn/editor_view/decoration_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// n lines "line 0" .. of 7 bytes each with their line feed (line k starts at 7k).
std::string DrLines(int n) {
  std::string t;
  for (int i = 0; i < n; i++) t += "line " + std::to_string(i % 10) + (i + 1 < n ? "\n" : "");
  return t;
}

void DrFold(InputState* s, FoldRange r) {
  FoldMapSetCandidates(&s->foldMap, &r, 1);
  FoldMapSetFolded(&s->foldMap, r.start, true);
}

// Line 4 wrapped into three rows, every other line one row.
void DrWrapLineFour(InputState* s) {
  s->softWrap = 1;
  s->wrapMap.valid = 1;
  s->wrapMap.width = 100;
  s->wrapMap.wrapped_version = s->version;
  InputWrapTree& tree = s->wrapMap.tree;
  int lines = InputLinesLen(s);
  std::vector<i32> one = {0}, three = {0, 2, 4};
  for (int l = 0; l < lines; l++) {
    const std::vector<i32>& rows = l == 4 ? three : one;
    tree.Insert(l, rows.data(), int(rows.size()), 0, WidthRange{});
  }
  s->wrapMap.rows_total = lines + 2;
}

std::string Span(DecorationRowSpan d) {
  return std::string(d.boundary ? "edge " : "") + (d.folded ? "folded " : "") + std::to_string(d.first_row) + ".." +
         std::to_string(d.end_row);
}

TEST(DecorationRows, RangesMapToRowsThroughFoldsAndWrapping) {
  struct Case {
    const char* what;
    int setup;  // 0 plain, 1 lines 4..9 folded under 3, 2 line 4 wrapped in three rows
    Selection range;
    std::string span;
  };
  const Case cases[] = {
      {"lines 3 to 5 without the last break", 0, {21, 41}, "3..6"},
      {"lines 3 to 5 with the last break", 0, {21, 42}, "3..6"},
      {"a point at the first byte of line 4", 0, {28, 28}, "edge 4..4"},
      {"a point inside line 4", 0, {30, 30}, "edge 5..5"},
      {"a point inside the wrapped line 4", 2, {30, 30}, "edge 7..7"},
      {"only the wrapped line 4", 2, {28, 34}, "4..7"},
      {"a range starting in a folded line", 1, {44, 46}, "folded 3..4"},
      {"a range inside line 2 beside a fold", 1, {15, 17}, "2..3"},
      {"a point in a folded line", 1, {45, 45}, "folded 3..4"},
  };
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputCodeEditor;
    InputSetValue(&s, S(DrLines(12)));
    if (c.setup == 1) DrFold(&s, FoldRange{3, 9});
    if (c.setup == 2) DrWrapLineFour(&s);
    EXPECT_EQ(Span(InputDecorationRows(&s, c.range)), c.span) << c.what;
  }
}

TEST(DecorationRows, AnEndInsideACharacterCountsOnItsLine) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, S("ab\xE2\x82\xAC\ncd"));  // the euro sign ends line 0 at bytes 2..5
  EXPECT_EQ(Span(InputDecorationRows(&s, Selection{0, 4})), "0..1");
  EXPECT_EQ(Span(InputDecorationRows(&s, Selection{0, 7})), "0..2") << "a range into line 1 takes its row";
  EXPECT_EQ(Span(InputDecorationRows(nullptr, Selection{0, 4})), "0..0");
}

// The line of an offset comes from the line starts; it is the count of line breaks before the
// offset's character, for every offset of a text with characters of one to four bytes.
TEST(DecorationRows, TheLineOfEveryOffsetIsTheLineBreaksBeforeIt) {
  std::string t = "a\xC3\xA9\nb\xE2\x82\xAC\n\n\xF0\x9F\x98\x80x\nend";
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, S(t));
  for (int at = -2; at <= int(t.size()) + 2; at++) {
    int snapped = std::clamp(at, 0, int(t.size()));
    while (snapped > 0 && snapped < int(t.size()) && (u8(t[snapped]) & 0xC0) == 0x80) snapped--;
    int breaks = 0;
    for (int i = 0; i < snapped; i++) breaks += t[i] == '\n';
    DecorationRowSpan span = InputDecorationRows(&s, Selection{at, at + 1});
    EXPECT_EQ(span.first_row, breaks) << at;
  }
}

}  // namespace
}  // namespace vorn
