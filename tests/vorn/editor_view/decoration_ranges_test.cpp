// Snapping, shifting and the interval index every decoration kind shares: the rules as tables of
// hand-worked cases, and a model check of the index and the shift against a plain list over many
// random edits and queries.

#include "vorn/editor_view/decoration_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/editor_view/decoration_marks.h"
#include "vorn/editor_view/range_decorations.h"

namespace vorn {
namespace {

// The index functions accept a type that has nothing but a range, which lets the index be tested
// apart from any decoration kind.
struct Item {
  Selection range;
};

// Ranges are compared in this text form, so a failed check prints both ends, as in 4..7.
std::string Range(Selection r) { return std::to_string(r.start) + ".." + std::to_string(r.end); }

// "a", then U+20AC (three bytes, 1..4), then "bcd", then U+00E9 (two bytes, 7..9), then "z".
const std::string kMixed =
    "a\xE2\x82\xAC"
    "bcd\xC3\xA9z";

// Offsets are bytes. A start inside a character moves back and an end moves forward, so a kept
// range covers whole characters; a point mark moves both ends back and stays a point.
TEST(DecorationSnap, RangesMarksAndTextDecorationsSnapToWholeCharacters) {
  struct Case {
    const char* what;
    std::string text;
    Selection in;
    int kind;  // 0 range decoration, 1 text decoration, 2 mark
    bool kept;
    Selection out;
  };
  // The literal is split because a hex escape takes in every hex digit that follows it, and e and
  // f are hex digits. The same holds for the b in the next string.
  std::string euro4 =
      "abcd\xE2\x82\xAC"
      "ef";  // bytes 4..7 are one character
  std::string twoByte =
      "a\xC3\xA9"
      "b";  // bytes 1..3 are one character
  // Cutting at the text's end comes with different outcomes by kind. In ten bytes the range 10..12
  // is cut to 10..10 and dropped as empty, while a mark at 10..10 is kept and only one starting
  // beyond 10, such as 12..14, goes.
  const Case cases[] = {
      {"a range 3..3 is dropped", "0123456789", {3, 3}, 0, false, {}},
      {"a mark 3..3 stays a point", "0123456789", {3, 3}, 2, true, {3, 3}},
      {"a text decoration 5..5 inside a character widens to it", euro4, {5, 5}, 1, true, {4, 7}},
      {"a range 5..5 inside a character is dropped", euro4, {5, 5}, 0, false, {}},
      {"a start inside a two-byte character moves back", twoByte, {2, 3}, 0, true, {1, 3}},
      {"an end inside a character moves forward", kMixed, {0, 2}, 0, true, {0, 4}},
      {"a reversed text decoration inside one character", euro4, {6, 5}, 1, true, {4, 7}},
      {"a reversed range is dropped", "0123456789", {6, 2}, 0, false, {}},
      {"a range past the end is cut at the end", "0123456789", {8, 40}, 0, true, {8, 10}},
      {"a range starting at the end is empty", "0123456789", {10, 12}, 0, false, {}},
      {"a negative start counts as 0", "0123456789", {-5, 2}, 0, true, {0, 2}},
      {"a mark at the text's end stays", "0123456789", {10, 10}, 2, true, {10, 10}},
      {"a mark past the end is dropped", "0123456789", {12, 14}, 2, false, {}},
      {"a reversed mark is dropped", "0123456789", {5, 4}, 2, false, {}},
      {"a point mark inside a character moves to its start", euro4, {6, 6}, 2, true, {4, 4}},
      {"on an empty text a range is dropped", "", {0, 3}, 0, false, {}},
      {"on an empty text a point mark at 0 stays", "", {0, 0}, 2, true, {0, 0}},
  };
  for (const Case& c : cases) {
    Selection r = c.in;
    base::Str text = S(c.text);
    // Only kind 1 passes true as the last argument. With it 5..5 inside the character at 4..7
    // widens to 4..7; with false the same input is dropped.
    bool kept = c.kind == 2 ? DecorationSnapMark(text, &r) : DecorationSnapRange(text, &r, c.kind == 1);
    EXPECT_EQ(kept, c.kept) << c.what;
    // The range is compared only when it was kept; after a false result its contents are not part
    // of what is tested.
    if (kept && c.kept) EXPECT_EQ(Range(r), Range(c.out)) << c.what;
  }
}

// Ranges are half-open. Text inserted at the start pushes the range right and text inserted at the
// end stays out, so a range grows only from edits within it or replacements that overlap it.
TEST(DecorationShift, RangesFollowInsertionsDeletionsAndReplacements) {
  struct Case {
    const char* what;
    Selection range;
    Selection replaced;
    int inserted;
    bool kept;
    Selection out;
  };
  // An end behind the edit moves by the inserted length less the removed length: deleting 3..7
  // takes the end 9 to 5, while the start 5, inside the deletion, falls back to 3. When 4..10 is
  // replaced by 3 bytes, both ends lie inside the edit and land on the new text, 4 and 4 + 3 = 7.
  const Case cases[] = {
      {"2 bytes inserted at its start push it right", {5, 9}, {5, 5}, 2, true, {7, 11}},
      {"2 bytes inserted at its end stay outside", {5, 9}, {9, 9}, 2, true, {5, 9}},
      {"2 bytes inserted inside widen it", {5, 9}, {7, 7}, 2, true, {5, 11}},
      {"deleting 6..8 inside shrinks it", {5, 9}, {6, 8}, 0, true, {5, 7}},
      {"deleting 4..10 around it removes it", {5, 9}, {4, 10}, 0, false, {}},
      {"replacing 4..10 by 3 bytes covers the new text", {5, 9}, {4, 10}, 3, true, {4, 7}},
      {"an edit after it leaves it", {5, 9}, {12, 14}, 5, true, {5, 9}},
      {"deleting before it moves it left", {5, 9}, {0, 2}, 0, true, {3, 7}},
      {"deleting over its start begins it at the edit", {5, 9}, {3, 7}, 0, true, {3, 5}},
      {"deleting over its end ends it at the edit", {5, 9}, {7, 12}, 0, true, {5, 7}},
      {"a reversed replaced range counts as its ordered form", {5, 9}, {8, 6}, 0, true, {5, 7}},
  };
  for (const Case& c : cases) {
    Selection r = c.range;
    bool kept = DecorationShiftRange(DecorationEditOf(c.replaced, c.inserted), &r);
    EXPECT_EQ(kept, c.kept) << c.what;
    if (kept && c.kept) EXPECT_EQ(Range(r), Range(c.out)) << c.what;
  }
}

// The cases have no kept field, since a mark outlives its text. A point at 5 also stays put for an
// insertion at 5, where the range 5..9 above is pushed right.
TEST(DecorationShift, MarksSurviveAsPoints) {
  struct Case {
    const char* what;
    Selection mark;
    Selection replaced;
    int inserted;
    Selection out;
  };
  // The last row removes four bytes inside the mark, so its end goes from 9 to 5. In the fourth
  // row the same sum, 7 - 4, brings the point to 3.
  const Case cases[] = {
      {"a point with an insertion at it stays before the new text", {5, 5}, {5, 5}, 3, {5, 5}},
      {"a point after an insertion moves", {5, 5}, {2, 2}, 3, {8, 8}},
      {"a point inside a deletion moves to its start", {5, 5}, {3, 7}, 0, {3, 3}},
      {"a point at a deletion's end moves back", {7, 7}, {3, 7}, 0, {3, 3}},
      {"a mark whose text went becomes a point", {4, 6}, {3, 7}, 0, {3, 3}},
      {"a mark over a deletion inside it shrinks", {2, 9}, {3, 7}, 0, {2, 5}},
  };
  for (const Case& c : cases) {
    Selection r = c.mark;
    DecorationShiftMark(DecorationEditOf(c.replaced, c.inserted), &r);
    EXPECT_EQ(Range(r), Range(c.out)) << c.what;
  }
}

// An edit near 2 GiB, or a new length the text does not have, never wraps an offset negative
// nor leaves one past the text.
TEST(DecorationShift, OffsetsStayInsideTheNewText) {
  // This is 256 below 2^31, so big + 100 still fits an int but adding 0x1000 does not; a plain int
  // sum would overflow.
  const int big = 0x7fffff00;
  struct Case {
    const char* what;
    Selection range;
    Selection replaced;
    int inserted;
    int textLength;
    Selection out;
  };
  // In the second row the insertion would give 55..95, and the stated length of 60 cuts the end to
  // 60. In the third, both ends are cut to 0.
  const Case cases[] = {
      {"an insertion pushing past 2^31 stops at the limit",
       {big, big + 100},
       {0, 0},
       0x1000,
       kDecorationNoLimit,
       {kDecorationNoLimit, kDecorationNoLimit}},
      {"a wrong, short text length bounds every offset", {50, 90}, {10, 10}, 5, 60, {55, 60}},
      {"a negative text length counts as an empty text", {5, 9}, {0, 0}, 1, -4, {0, 0}},
  };
  for (const Case& c : cases) {
    Selection r = c.range;
    // The result is ignored: two of the rows collapse to an empty range, and only the offsets
    // matter here.
    DecorationShiftRange(DecorationEditOf(c.replaced, c.inserted, c.textLength), &r);
    EXPECT_GE(r.start, 0) << c.what;
    EXPECT_LE(r.start, r.end) << c.what;
    EXPECT_EQ(Range(r), Range(c.out)) << c.what;
  }
}

TEST(DecorationIndex, StrictAndInclusiveQueries) {
  // The items are deliberately not in start order, so a query that returned positions in the
  // sorted order instead of item indexes would fail.
  std::vector<Item> items = {{{5, 10}}, {{10, 10}}, {{19, 30}}, {{0, 3}}, {{12, 12}}, {{20, 20}}};
  base::Vec<int> order, maxEnd;
  IntervalRebuild(items.data(), int(items.size()), &order, &maxEnd);
  // IntervalQuery gets the positions 0 to order.len, the whole tree. order maps a position to an
  // item, and maxEnd holds the largest end below each position.
  auto query = [&](Selection q, bool inclusive) {
    base::Vec<int> out;
    IntervalQuery(items.data(), order.els, maxEnd.els, 0, order.len, q, inclusive, &out);
    return std::vector<int>(out.begin(), out.end());
  };
  struct Case {
    const char* what;
    Selection q;
    bool inclusive;
    std::vector<int> found;  // item indexes, in start order
  };
  // A strict hit needs start < query end and end > query start. For 10..20 that rules out 5..10
  // and 10..10, whose ends are not above 10, and 20..20, whose start is not below 20. Inclusive
  // adds only points at the query's start, so 5..10 is still not found.
  const Case cases[] = {
      {"strict 10..20 misses 5..10 and the point at 10, finds 12 and 19..30", {10, 20}, false, {4, 2}},
      {"inclusive 10..20 also finds the point at 10", {10, 20}, true, {1, 4, 2}},
      {"a point at the query's end is never found", {13, 20}, true, {2}},
      {"an empty query finds nothing, strict", {12, 12}, false, {}},
      {"an empty query finds nothing, inclusive", {12, 12}, true, {}},
      {"a reversed query finds nothing", {20, 10}, true, {}},
      {"everything", {0, 100}, false, {3, 0, 1, 4, 2, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(query(c.q, c.inclusive), c.found) << c.what;
}

TEST(DecorationIndex, RootsOfOneAndFourItems) {
  std::vector<Item> one = {{{2, 40}}};
  // These are already in start order, so position and item index agree. The root is the middle
  // position, 4 / 2 = 2, and the left half 0..1 has its root at 2 / 2 = 1.
  std::vector<Item> four = {{{0, 1}}, {{1, 2}}, {{2, 70}}, {{3, 4}}};
  base::Vec<int> order, maxEnd;
  IntervalRebuild(one.data(), 1, &order, &maxEnd);
  EXPECT_EQ(maxEnd[0], 40);
  EXPECT_EQ(IntervalRootEnd(maxEnd), 40);
  IntervalRebuild(four.data(), 4, &order, &maxEnd);
  EXPECT_EQ(maxEnd[2], 70) << "the root of four positions is position 2";
  EXPECT_EQ(maxEnd[1], 2) << "position 1 roots positions 0 and 1";
  // The vectors still hold the four entries from above, so this also checks that a rebuild with no
  // items clears them.
  IntervalRebuild(four.data(), 0, &order, &maxEnd);
  EXPECT_EQ(order.len, 0);
  EXPECT_EQ(IntervalRootEnd(maxEnd), 0);
}

// The index answers like a plain scan of the list, and the collections' shifting (which repairs
// the index without re-sorting) like shifting every range of the list, over many random edits.
TEST(DecorationIndex, AgreesWithAPlainListOverRandomEditsAndQueries) {
  // The fixed seed repeats the same run each time with one standard library; the distribution's
  // results may differ between libraries.
  std::mt19937 rng(1170);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int textLength = 5000;
  std::vector<RangeDecoration> model;
  std::vector<GutterDecoration> markModel;
  for (int i = 0; i < 300; i++) {
    // The start is below the text length and the length is at least 1, so no range is empty and
    // the model begins with as many ranges as the collection.
    int s = pick(0, textLength - 1), len = pick(1, 60);
    model.push_back(RangeDecoration::New(Selection{s, std::min(s + len, textLength)}));
    int m = pick(0, textLength);
    // Every third mark is a point, and m may equal the text length, so points at the very end
    // occur as well.
    markModel.push_back(GutterDecoration::New(i % 3 ? Selection{m, std::min(m + len, textLength)} : Selection{m, m}));
  }
  RangeDecorationCollections ranges;
  u64 id = ranges.Create(model.data(), int(model.size()));
  MarkCollections<GutterDecoration> marks;
  u64 markId = marks.Create(markModel.data(), int(markModel.size()));
  int mismatches = 0;
  for (int step = 0; step < 100000 && mismatches < 5; step++) {
    // Even steps edit and odd steps query, so each edit is followed by a query on the index it has
    // just repaired.
    if (step % 2 == 0) {
      // The product is 0 whenever either factor is, which makes pure insertions common; otherwise
      // it removes up to 60 bytes.
      int s = pick(0, textLength), e = std::min(s + pick(0, 3) * pick(0, 20), textLength), n = pick(0, 25);
      // An edit that removes and inserts nothing becomes a one-byte insertion.
      if (s == e && n == 0) n = 1;
      // This comes before the shifting because the calls below take the length of the text after
      // the edit.
      textLength += n - (e - s);
      Selection rep{s, e};
      DecorationEdit edit = DecorationEditOf(rep, n, textLength);
      std::vector<RangeDecoration> next;
      // Each range is shifted as a copy and collected in a new list, which drops the removed ones
      // and keeps the creation order of the rest.
      for (RangeDecoration d : model)
        if (DecorationShiftRange(edit, &d.range)) next.push_back(d);
      model = next;
      for (GutterDecoration& m : markModel) DecorationShiftMark(edit, &m.range);
      ranges.AdjustForEdit(rep, n, textLength);
      marks.Adjust(rep, n, textLength);
      continue;
    }
    // The query may be empty or reach past the text; the qs < qe tests below make the plain scan
    // expect nothing for an empty one.
    int qs = pick(0, textLength), qe = qs + pick(0, 200);
    Selection q{qs, qe};
    std::vector<Selection> expect, got;
    for (const RangeDecoration& d : model)
      if (qs < qe && d.range.start < qe && d.range.end > qs) expect.push_back(d.range);
    // The first call passes no buffer and returns just the count, which sizes the vector that the
    // second call fills.
    std::vector<const RangeDecoration*> found(ranges.Intersecting(&q, 1, nullptr, 0));
    ranges.Intersecting(&q, 1, found.data(), int(found.size()));
    for (const RangeDecoration* d : found) got.push_back(d->range);
    std::vector<Selection> expectMarks, gotMarks;
    for (const GutterDecoration& m : markModel) {
      bool point = m.range.start == m.range.end;
      // Marks follow the inclusive rule: besides overlapping ones, a point exactly at the query's
      // start counts.
      if (qs < qe && m.range.start < qe && (m.range.end > qs || (point && m.range.start == qs)))
        expectMarks.push_back(m.range);
    }
    std::vector<const GutterDecoration*> foundMarks(marks.Intersecting(q, nullptr, 0));
    marks.Intersecting(q, foundMarks.data(), int(foundMarks.size()));
    for (const GutterDecoration* m : foundMarks) gotMarks.push_back(m->range);
    // The joined text depends on order, so the collections must return their hits in creation
    // order, as the model lists hold them, and not in the start order that IntervalQuery gives.
    auto key = [](const std::vector<Selection>& v) {
      std::string s;
      for (Selection r : v) s += Range(r) + " ";
      return s;
    };
    if (key(got) != key(expect) || key(gotMarks) != key(expectMarks)) {
      mismatches++;
      ADD_FAILURE() << "step " << step << " query " << Range(q) << "\n ranges got " << key(got) << "\n expected "
                    << key(expect) << "\n marks got " << key(gotMarks) << "\n expected " << key(expectMarks);
    }
  }
  // Equal lengths show that removed ranges leave the stored items too, and are not merely skipped
  // by queries.
  EXPECT_EQ(ranges.Get(id)->items.len, int(model.size()));
  EXPECT_EQ(marks.Get(markId)->items.len, int(markModel.size())) << "marks are never removed";
  EXPECT_LT(model.size(), 300u) << "the edits removed some ranges, so compaction was exercised";
}

}  // namespace
}  // namespace vorn
