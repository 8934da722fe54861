// Cursor motion: left and right over selections and graphemes, Home / End and word drivers for
// every cursor, vertical motion keeping its column over short lines, extending vertically and
// adding carets above and below, and the merge at the end of every driver.

#include "vorn/text/input_motion.h"

#include <gtest/gtest.h>

#include "input_test_util.h"
#include "vorn/text/input_boundaries.h"

namespace vorn {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

struct Area {
  InputState s;
  explicit Area(const std::string& text) {
    s.mode = InputMultiLine;
    InputSetValue(&s, TS(text));
  }
  Ranges Cursors() const {
    Ranges out{{s.selection.start, s.selection.end}};
    for (const CursorSelection& c : s.extraCursors) out.push_back({c.start, c.end});
    return out;
  }
  void Left() {
    MoveAllCursors(&s, nullptr, nullptr, [](InputState* st, const CursorSelection& c) {
      CursorTarget t;
      t.offset = c.start != c.end ? c.start : InputPreviousBoundary(st, c.end);
      return t;
    });
  }
  void Right() {
    MoveAllCursors(&s, nullptr, nullptr, [](InputState* st, const CursorSelection& c) {
      CursorTarget t;
      t.offset = c.start != c.end ? c.end : InputNextBoundary(st, c.end);
      return t;
    });
  }
};

TEST(InputMotion, LeftAndRight) {
  Area a(
      "abc\xC3\xA9"
      "defghij");
  InputSetSelectedRange(&a.s, nullptr, nullptr, 3, 9);
  a.Left();
  EXPECT_EQ(a.Cursors(), (Ranges{{3, 3}}));
  InputSetSelectedRange(&a.s, nullptr, nullptr, 3, 9);
  a.Right();
  EXPECT_EQ(a.Cursors(), (Ranges{{9, 9}}));
  InputMoveTo(&a.s, nullptr, nullptr, 5);
  a.Left();  // one grapheme: é is two bytes
  EXPECT_EQ(a.Cursors(), (Ranges{{3, 3}}));
}

TEST(InputMotion, HomeForEveryCursorMergesCaretsOfOneLine) {
  Area a("one two\nthree four");
  InputMoveTo(&a.s, nullptr, nullptr, 2);
  InputAddCursorAt(&a.s, nullptr, nullptr, 6);
  InputAddCursorAt(&a.s, nullptr, nullptr, 12);
  AllCursorsWith(&a.s, nullptr, nullptr, false, [](InputState* st, const CursorSelection&) {
    CursorTarget t;
    t.offset = InputStartOfLine(st, nullptr);
    return t;
  });
  EXPECT_EQ(a.Cursors(), (Ranges{{0, 0}, {8, 8}}));
}

TEST(InputMotion, SelectToPreviousWordStartFromAForwardSelection) {
  Area a("alpha bravo charlie delta");
  InputSetSelectedRange(&a.s, nullptr, nullptr, 8, 16);
  AllCursorsWith(&a.s, nullptr, nullptr, true, [](InputState* st, const CursorSelection& c) {
    CursorTarget t;
    t.offset = InputPreviousStartOfWordAt(st, c.start);
    return t;
  });
  // The target comes from the selection's start; the anchor 8 stays.
  EXPECT_EQ(a.Cursors(), (Ranges{{6, 8}}));
  EXPECT_TRUE(a.s.selectionReversed);
}

TEST(InputMotion, DownThroughAShortLineKeepsTheColumn) {
  Area a("0123456789\nab\n0123456789");
  InputMoveTo(&a.s, nullptr, nullptr, 7);
  MoveVertical(&a.s, nullptr, nullptr, 1, true);
  EXPECT_EQ(a.Cursors(), (Ranges{{13, 13}}));  // the end of "ab"
  MoveVertical(&a.s, nullptr, nullptr, 1, true);
  EXPECT_EQ(a.Cursors(), (Ranges{{21, 21}}));     // column 7 again
  MoveVertical(&a.s, nullptr, nullptr, 1, true);  // the last line: stays
  EXPECT_EQ(a.Cursors(), (Ranges{{21, 21}}));
  MoveVertical(&a.s, nullptr, nullptr, -5, false);
  EXPECT_EQ(a.Cursors(), (Ranges{{7, 7}}));
}

TEST(InputMotion, UpFromASelectionStartsFromItsStartWithAFreshColumn) {
  Area a("0123456789\n0123456789");
  a.s.preferredColumn = 9;
  InputSetSelectedRange(&a.s, nullptr, nullptr, 14, 19);
  a.s.preferredColumn = 9;
  MoveVertical(&a.s, nullptr, nullptr, -1, true);
  EXPECT_EQ(a.Cursors(), (Ranges{{3, 3}}));
}

TEST(InputMotion, ShiftUpOnTheFirstRowSelectsToTheStartOnceLaidOut) {
  Area a("0123456789\nabc");
  InputMoveTo(&a.s, nullptr, nullptr, 4);
  SelectVertical(&a.s, nullptr, nullptr, -1);
  EXPECT_EQ(a.Cursors(), (Ranges{{4, 4}}));  // not laid out: the row's column
  a.s.textBounds.w = 100;
  SelectVertical(&a.s, nullptr, nullptr, -1);
  EXPECT_EQ(a.Cursors(), (Ranges{{0, 4}}));
  InputMoveTo(&a.s, nullptr, nullptr, 2);
  SelectVertical(&a.s, nullptr, nullptr, 1);
  EXPECT_EQ(a.Cursors(), (Ranges{{2, 13}}));
}

TEST(InputMotion, AddCursorBelowDedupes) {
  Area a("0123456789\n0123456789\n01");
  InputMoveTo(&a.s, nullptr, nullptr, 5);
  AddCursorVertical(&a.s, nullptr, nullptr, 1);
  EXPECT_EQ(a.Cursors(), (Ranges{{5, 5}, {16, 16}}));
  // The caret below the first is there already; the second's goes to the short last line.
  AddCursorVertical(&a.s, nullptr, nullptr, 1);
  EXPECT_EQ(a.Cursors(), (Ranges{{5, 5}, {16, 16}, {24, 24}}));
  // Two carets whose targets coincide (the end of a short line) add one cursor.
  Area b("0123456789\n01");
  InputMoveTo(&b.s, nullptr, nullptr, 3);
  InputAddCursorAt(&b.s, nullptr, nullptr, 7);
  AddCursorVertical(&b.s, nullptr, nullptr, 1);
  EXPECT_EQ(b.Cursors(), (Ranges{{3, 3}, {7, 7}, {13, 13}}));
  Area last("abc\nxyz");
  InputMoveTo(&last.s, nullptr, nullptr, 5);
  AddCursorVertical(&last.s, nullptr, nullptr, 1);  // the last line: the target is the caret itself
  EXPECT_EQ(last.Cursors(), (Ranges{{5, 5}}));
  Area one("single");
  one.s.mode = InputSingleLine;
  AddCursorVertical(&one.s, nullptr, nullptr, 1);
  EXPECT_EQ(one.Cursors(), (Ranges{{0, 0}}));
}

TEST(InputMotion, WrapPointOfAnOffset) {
  Area a("ab\ncdef\n");
  WrapPoint p = WrapPointAt(&a.s, 5);
  EXPECT_EQ(p.line, 1);
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.column, 2);
  p = WrapPointAt(&a.s, 99);
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.column, 0);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A code editor of 100 lines of 20 points in a 200-point viewport, scrolled to `scroll`.
struct Scrolled {
  InputState s;
  explicit Scrolled(f64 scroll) {
    s.mode = InputCodeEditor;
    s.layoutMode.kind = LayoutModeCodeEditor;
    std::string text;
    for (int i = 0; i < 100; i++) text += "line\n";
    InputSetValue(&s, TS(text));
    s.lineHeight = 20;
    s.viewportH = 200;
    s.contentH = 100 * 20;
    s.scrollOffsetY = scroll;
  }
  void MoveToLine(int line, bool extend) {
    CursorTarget t;
    t.offset = InputLineStartOffset(&s, line);
    if (extend) InputExtendCursorsTo(&s, nullptr, nullptr, &t, 1);
    else InputMoveCursorsTo(&s, nullptr, nullptr, &t, 1);
  }
};

// Moving the caret reveals it in the direction it moved, with the editor's padding, and never
// scrolls against that direction (revealing without one would scroll back to the row).
TEST(InputMotionReveal, CaretMotionRevealsAlongItsDirection) {
  struct Case {
    f64 scroll;
    int from, to;
    bool extend;
    f64 expected;
  } cases[] = {
      {0, 0, 12, false, 12 * 20 - 180},    // down past the bottom: the row shown at the bottom
      {0, 0, 12, true, 12 * 20 - 180},     // extending reveals the same way
      {400, 25, 19, false, 19 * 20 - 20},  // up past the top: one line kept above
      {400, 2, 5, false, 400},             // moved down but still above: no scroll back up
      {100, 20, 17, false, 100},           // moved up but still below: no scroll down
  };
  for (const Case& c : cases) {
    Scrolled a(c.scroll);
    int at = InputLineStartOffset(&a.s, c.from);
    a.s.selection = Selection{at, at};
    a.MoveToLine(c.to, c.extend);
    EXPECT_DOUBLE_EQ(a.s.scrollOffsetY, c.expected) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace vorn
