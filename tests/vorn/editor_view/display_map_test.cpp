// The column display map: rows made by column wrapping with tab stops and wrapping indent, folds
// that take lines out of the rows, conversions between buffer and display points, and fold moves
// on edits. Expected rows are counted by hand from the column rules.

#include "vorn/editor_view/display_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "test_str.h"

namespace vorn {
namespace {

// One display row as a buffer line and a half-open byte range counted from that line's start, not
// from the start of the text. Equality is needed to compare whole vectors of rows.
struct Row {
  int line, start, end;
  bool operator==(const Row& o) const { return line == o.line && start == o.start && end == o.end; }
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// Row would be printed as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.line << "," << r.start << "," << r.end << "}"; }

// Copies only the three compared members into a vector, so a single EXPECT_EQ checks the number of
// rows, their order and their contents.
std::vector<Row> Rows(const DisplayMap& m) {
  std::vector<Row> out;
  for (int i = 0; i < m.rows.len; i++) out.push_back(Row{m.rows[i].line, m.rows[i].start, m.rows[i].end});
  return out;
}

// Even without text there is one line and one row, so a caller can rely on row 0 being there. A
// negative wrap width is stored as 0, the width that the other tests use for no wrapping.
TEST(DisplayMap, ANewMapHasOneEmptyRow) {
  DisplayMap m(4);
  EXPECT_EQ(Rows(m), (std::vector<Row>{{0, 0, 0}}));
  EXPECT_EQ(m.BufferLineCount(), 1);
  EXPECT_EQ(m.WrapRowCount(), 1);
  EXPECT_EQ(m.text, nullptr);
  DisplayMap negative(-3);
  EXPECT_EQ(negative.wrap_columns, 0);
}

// Row ends are bytes while the width is counted in columns. With width 4 and two leading blanks,
// the first row takes bytes 0..4 and each continuation row has 4 - 2 = 2 columns left, giving
// 4..6, 6..8 and so on. After "a", a tab with stops every 4 ends exactly at column 4 and stays;
// with stops every 8 it would reach column 8 and moves to the next row. A row takes at least one
// character, even when the indent or a tab is wider than the row.
TEST(DisplayMap, WrapsByColumnsWithTabStopsAndIndent) {
  struct Case {
    const char* name;
    std::string text;
    int wrap;
    WrappingIndent indent;
    int tab;
    std::vector<Row> want;
  } cases[] = {
      {"ten letters", "aaaaaaaaaa", 4, kWrappingIndentSame, 2, {{0, 0, 4}, {0, 4, 8}, {0, 8, 10}}},
      {"indented continuation rows hold the rest",
       "  aaaaaaaaaa",
       4,
       kWrappingIndentSame,
       2,
       {{0, 0, 4}, {0, 4, 6}, {0, 6, 8}, {0, 8, 10}, {0, 10, 12}}},
      {"without wrapping indent", "  aaaaaaaaaa", 4, kWrappingIndentNone, 2, {{0, 0, 4}, {0, 4, 8}, {0, 8, 12}}},
      {"a tab at a row start fills the row", "abcd\tx", 4, kWrappingIndentSame, 4, {{0, 0, 4}, {0, 4, 5}, {0, 5, 6}}},
      {"width one and a tab", "a\tb", 1, kWrappingIndentSame, 4, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}},
      {"a tab wider than the rest moves on", "a\tb", 4, kWrappingIndentSame, 8, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}},
      {"a tab that just fits stays", "a\tb", 4, kWrappingIndentSame, 4, {{0, 0, 2}, {0, 2, 3}}},
      {"multi-byte code points are one column each", "日本語", 2, kWrappingIndentSame, 4, {{0, 0, 6}, {0, 6, 9}}},
      {"a cut-off lead byte is one column",
       "a\xE6"
       "b",
       2,
       kWrappingIndentSame,
       4,
       {{0, 0, 2}, {0, 2, 3}}},
      {"an all-blank line indents by all of it", "\t\t", 4, kWrappingIndentSame, 4, {{0, 0, 1}, {0, 1, 2}}},
      {"lines and an empty last line", "ab\nc\n", 0, kWrappingIndentSame, 2, {{0, 0, 2}, {1, 0, 1}, {2, 0, 0}}},
      {"empty lines get one empty row when wrapping",
       "\nabcde",
       2,
       kWrappingIndentSame,
       2,
       {{0, 0, 0}, {1, 0, 2}, {1, 2, 4}, {1, 4, 5}}},
      // Three tabs of 2^30 columns are more columns than 32 bits hold: the indent must not wrap
      // around to a negative width that would put the whole rest on one row.
      {"huge tab stops",
       "\t\t\tabc",
       4,
       kWrappingIndentSame,
       1 << 30,
       {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}}},
  };
  // Tab size and indent are set before the text, so the rows compared are the ones SetText builds
  // from all three settings.
  for (const Case& c : cases) {
    DisplayMap m(c.wrap);
    m.SetTabSize(TabSize{c.tab, 0});
    m.SetWrappingIndent(c.indent);
    m.SetText(S(c.text));
    EXPECT_EQ(Rows(m), c.want) << c.name;
    // With no folds, the wrap row count and the number of display rows must agree.
    EXPECT_EQ(m.WrapRowCount(), int(c.want.size())) << c.name;
  }
}

TEST(DisplayMap, ConvertsBetweenBufferAndDisplayPoints) {
  DisplayMap m(4);
  m.SetText(S("aaaaaaaaaa\nbb"));
  struct ToDisplay {
    BufferPoint in;
    DisplayPoint want;
  } toDisplay[] = {
      {{0, 3}, {0, 3}},  {{0, 4}, {1, 0}},  // a boundary of two rows belongs to the later row
      {{0, 10}, {2, 2}},                    // the line's end stays on its last row
      {{0, 99}, {2, 2}}, {{1, 2}, {3, 2}}, {{9, 1}, {3, 1}}, {{-1, -5}, {0, 0}},
  };
  for (const ToDisplay& c : toDisplay) {
    DisplayPoint got = m.BufferPosToDisplayPos(c.in);
    EXPECT_EQ(got.row, c.want.row) << c.in.line << "," << c.in.column;
    EXPECT_EQ(got.column, c.want.column) << c.in.line << "," << c.in.column;
  }
  // A column past a row's end becomes that row's end: row 1, column 9 gives byte 8. The round trip
  // is not exact, because byte 8 is a boundary and converts back to the start of row 2.
  struct ToBuffer {
    DisplayPoint in;
    BufferPoint want;
  } toBuffer[] = {
      {{1, 9}, {0, 8}}, {{2, 1}, {0, 9}}, {{-4, 2}, {0, 2}}, {{40, 7}, {1, 2}}, {{1, -3}, {0, 4}},
  };
  for (const ToBuffer& c : toBuffer) {
    BufferPoint got = m.DisplayPosToBufferPos(c.in);
    EXPECT_EQ(got.line, c.want.line) << c.in.row << "," << c.in.column;
    EXPECT_EQ(got.column, c.want.column) << c.in.row << "," << c.in.column;
  }
  EXPECT_EQ(m.DisplayRowToBufferLine(3), 1);
  EXPECT_EQ(m.DisplayRowToBufferLine(4), 0);
  EXPECT_EQ(m.BufferLineToDisplayRow(1), 3);
  EXPECT_EQ(m.BufferLineToDisplayRowRange(0).start, 0);
  EXPECT_EQ(m.BufferLineToDisplayRowRange(0).end, 3);
}

TEST(DisplayMap, ClipsBufferPoints) {
  DisplayMap m(0);
  m.SetText(S("ab\nc\xC3\xA9"));  // line 1 is "cé", three bytes
  struct Case {
    BufferPoint in, want;
  } cases[] = {
      {{7, 99}, {1, 3}}, {{1, 2}, {1, 1}}, {{1, 1}, {1, 1}}, {{-2, -1}, {0, 0}}, {{0, 5}, {0, 2}},
  };
  for (const Case& c : cases) {
    BufferPoint got = m.ClipBufferPoint(c.in);
    EXPECT_EQ(got.line, c.want.line) << c.in.line << "," << c.in.column;
    EXPECT_EQ(got.column, c.want.column) << c.in.line << "," << c.in.column;
  }
  m.SetText(S(""));
  BufferPoint empty = m.ClipBufferPoint(BufferPoint{3, 3});
  EXPECT_EQ(empty.line, 0);
  EXPECT_EQ(empty.column, 0);
}

TEST(DisplayMap, FoldedLinesHaveNoRows) {
  DisplayMap m(0);
  m.SetText(S("l0\nl1\nl2\nl3\nl4\nl5"));
  FoldRange candidate{1, 4};
  m.SetFoldCandidates(&candidate, 1);
  EXPECT_TRUE(m.IsFoldCandidate(1));
  EXPECT_EQ(m.rows.len, 6) << "a candidate alone hides nothing";
  m.SetFolded(1, true);
  EXPECT_TRUE(m.IsFoldedAt(1));
  EXPECT_EQ(Rows(m), (std::vector<Row>{{0, 0, 2}, {1, 0, 2}, {4, 0, 2}, {5, 0, 2}}));
  EXPECT_TRUE(m.IsBufferLineHidden(2));
  EXPECT_TRUE(m.IsBufferLineHidden(3));
  EXPECT_FALSE(m.IsBufferLineHidden(4));
  EXPECT_EQ(m.BufferLineToDisplayRow(3), 1);
  EXPECT_EQ(m.BufferLineToDisplayRow(4), 2);
  // A hidden line has no row range and reports -1..-1, while BufferLineToDisplayRow above answers
  // with the row of the fold's first line.
  EXPECT_EQ(m.BufferLineToDisplayRowRange(2).start, -1);
  EXPECT_EQ(m.BufferLineToDisplayRowRange(2).end, -1);
  // A point in a hidden line lands at column 0 of the fold's first row; its own column means
  // nothing there.
  DisplayPoint hidden = m.BufferPosToDisplayPos(BufferPoint{2, 1});
  EXPECT_EQ(hidden.row, 1);
  EXPECT_EQ(hidden.column, 0);
  EXPECT_EQ(m.WrapRowCount(), 6) << "folds are ignored";

  m.ToggleFold(1);
  EXPECT_EQ(m.rows.len, 6);
  int lines[] = {1};
  m.SetFoldedLines(lines, 1);
  EXPECT_EQ(m.rows.len, 4);
  m.ClearFolds();
  EXPECT_EQ(m.rows.len, 6);
  EXPECT_FALSE(m.IsFoldedAt(1));
}

// The dirty flag serves as the probe: AdjustFoldsForEdit sets it and a rebuild clears it, so its
// value after a setter tells whether that setter rebuilt the rows.
TEST(DisplayMap, SettersThatChangeNothingDoNotRebuild) {
  DisplayMap m(4);
  m.SetText(S("a\nb\nc\nd\ne\nf\ng\nh"));
  FoldRange candidate{4, 6};
  m.SetFoldCandidates(&candidate, 1);
  m.SetFolded(4, true);
  // An edit moves the folds without rebuilding: the fold map stays dirty until something rebuilds.
  m.AdjustFoldsForEdit(S("a\nb\nc\nd\ne\nf\ng\nh"), Selection{0, 0}, S("\n"));
  ASSERT_TRUE(m.fold_map.dirty);
  // Width 4 comes from the constructor; the indent and the tab size of 2 were never set here, so
  // the check also fixes them as a new map's defaults.
  m.SetWrapColumns(4);
  m.SetWrappingIndent(kWrappingIndentSame);
  m.SetTabSize(TabSize{2, 0});
  EXPECT_TRUE(m.fold_map.dirty) << "the same wrap width, indent and tab size rebuild nothing";
  m.SetTabSize(TabSize{1, 0});  // stored as 1, unlike the 2 it holds
  EXPECT_FALSE(m.fold_map.dirty) << "a tab size of 1 differs from 2";
  // Sets the flag again, since the rebuild just before cleared it and the next check needs it
  // raised.
  m.AdjustFoldsForEdit(S("x"), Selection{0, 0}, S("\n"));
  m.SetTabSize(TabSize{0, 0});
  EXPECT_EQ(m.tab_size.size, 1);
  EXPECT_TRUE(m.fold_map.dirty) << "size 0 is stored as 1: no change";
  m.SetTabSize(TabSize{1, 1});
  EXPECT_FALSE(m.fold_map.dirty) << "hard tabs take part in change detection";
  m.SetWrapColumns(-7);
  EXPECT_EQ(m.wrap_columns, 0);
}

TEST(DisplayMap, EditsMoveFolds) {
  std::string old = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";
  struct Case {
    const char* name;
    Selection range;
    std::string inserted;
    std::vector<FoldRange> want;
  } cases[] = {
      {"two line feeds at the start", {0, 0}, "\n\n", {{5, 8}}},
      {"a line joined above the folds", {3, 4}, "", {{2, 5}}},  // removes the line feed after "1"
      {"a range given end first", {4, 3}, "", {{2, 5}}},
      {"an edit inside the fold's first line", {6, 6}, "\n", {}},
      {"an edit after the folds", {15, 16}, "\n\n", {{0, 6}, {3, 6}}},
  };
  for (const Case& c : cases) {
    DisplayMap m(0);
    m.SetText(S(old));
    FoldRange candidates[] = {{0, 6}, {3, 6}};
    m.SetFoldCandidates(candidates, 2);
    int lines[] = {0, 3};
    m.SetFoldedLines(lines, 2);
    // The range refers to the text before the edit, so the old text is passed along with it.
    m.AdjustFoldsForEdit(S(old), c.range, S(c.inserted));
    std::vector<FoldRange> got(m.fold_map.folded.els, m.fold_map.folded.els + m.fold_map.folded.len);
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].start, c.want[i].start) << c.name;
      EXPECT_EQ(got[i].end, c.want[i].end) << c.name;
    }
  }
}

// The order matters: the folds are moved with the old text and its offsets first, and only then
// does the map take the new text. Two added lines turn {3, 6} into {5, 8}, so 10 lines minus the
// hidden 6 and 7 leave 8 rows.
TEST(DisplayMap, TheNewTextFollowsTheMovedFolds) {
  std::string old = "0\n1\n2\n3\n4\n5\n6\n7";
  DisplayMap m(0);
  m.SetText(S(old));
  FoldRange candidate{3, 6};
  m.SetFoldCandidates(&candidate, 1);
  m.SetFolded(3, true);
  m.AdjustFoldsForEdit(S(old), Selection{0, 0}, S("\n\n"));
  m.OnTextChanged(S("\n\n" + old));
  EXPECT_TRUE(m.IsFoldedAt(5));
  EXPECT_TRUE(m.IsBufferLineHidden(6));
  EXPECT_TRUE(m.IsBufferLineHidden(7));
  EXPECT_FALSE(m.IsBufferLineHidden(3));
  EXPECT_EQ(m.rows.len, 8);
}

// Each refused text leaves the map empty rather than keeping "abc". After the oversized one it has
// the same single empty row as a new map; a null pointer with a length and a negative length also
// count as no text.
TEST(DisplayMap, RefusesTextsItsOffsetsCannotHold) {
  DisplayMap m(4);
  m.SetText(S("abc"));
  // Only the length is absurd: a map that copied it would read far past these four bytes.
  char small[4] = "abc";
  m.SetText(base::Str(small, INT_MAX));
  EXPECT_EQ(m.text, nullptr);
  EXPECT_EQ(m.text_len, 0);
  EXPECT_EQ(Rows(m), (std::vector<Row>{{0, 0, 0}}));
  m.SetText(base::Str(nullptr, 5));
  EXPECT_EQ(m.text_len, 0);
  m.SetText(base::Str(small, -1));
  EXPECT_EQ(m.text_len, 0);
}

TEST(RopeSliceLine, SlicesOneLine) {
  struct Case {
    std::string text;
    int line;
    std::string want;
  } cases[] = {
      {"ab\ncd\n", 0, "ab"},     {"ab\ncd\n", 1, "cd"}, {"ab\ncd\n", 2, ""},
      {"ab\ncd\n", 3, "<null>"}, {"ab", -1, "<null>"},  {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Std(RopeSliceLine(S(c.text), c.line)), c.want) << c.text << " " << c.line;
}

}  // namespace
}  // namespace vorn
