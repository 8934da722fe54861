// The row policy of multi-line inputs: defaults, clamping in auto-grow, rows that follow the
// content when auto-grow is switched on, and a fixed row count that caps auto-grow.

#include "vorn/text/layout_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "input_test_util.h"

namespace vorn {
namespace {

// Line feeds go between the lines and not after the last: n = 3 gives "x\nx\nx", two feeds and
// three lines. A trailing feed would add an empty line to the count. Values of n below 1 still
// give one line.
std::string TextOfLines(int n) {
  std::string text;
  for (int i = 1; i < n; i++) text += "x\n";
  return text + "x";
}

TEST(LayoutMode, NewStateDefaults) {
  InputState s;
  const LayoutMode& m = s.layoutMode;
  EXPECT_EQ(m.kind, LayoutModeFixedRows);
  EXPECT_EQ(m.rows, 1);
  EXPECT_EQ(m.minRows, 1);
  EXPECT_EQ(m.maxRows, 0);
  EXPECT_EQ(m.tabSize, 2);
  EXPECT_TRUE(m.lineNumbers);
  EXPECT_FALSE(m.folding);
  EXPECT_FALSE(m.activeLineOnlyWhenFocused);
}

// The fields are written directly, so bounds that the setters would correct, such as a maximum
// below the minimum, reach the clamp as they are.
TEST(LayoutMode, SetRowsClampsOnlyInAutoGrow) {
  struct Case {
    u8 kind;
    int minRows, maxRows, rows, stored;
  };
  const Case cases[] = {
      {LayoutModeAutoGrow, 0, 0, 0, 1},      // min below 1 counts as 1
      {LayoutModeAutoGrow, 2, 5, 9, 5},      // capped
      {LayoutModeAutoGrow, 2, 0, 900, 900},  // unbounded
      {LayoutModeAutoGrow, 4, 3, 1, 4},      // crossed bounds: the minimum wins
      {LayoutModeFixedRows, 2, 5, 9, 9},     // stored as given
      {LayoutModeCodeEditor, 2, 5, -3, -3},
  };
  for (const Case& c : cases) {
    LayoutMode m;
    m.kind = c.kind;
    m.minRows = c.minRows;
    m.maxRows = c.maxRows;
    // In auto-grow the cap is applied without letting it undercut the minimum: 9 within [2, 5] is
    // stored as 5, while 1 with minimum 4 and maximum 3 is stored as 4. The other kinds store even
    // -3.
    LayoutModeSetRows(&m, c.rows);
    EXPECT_EQ(m.rows, c.stored) << int(c.kind) << " " << c.rows;
  }
  LayoutModeSetRows(nullptr, 3);
}

TEST(LayoutMode, RowsAndMinRowsReadAtLeastOne) {
  LayoutMode m;
  // Since fixed rows may hold such a value, the readers do the correcting: code that needs a
  // usable count should call LayoutModeRows rather than read the field.
  m.rows = -2;
  m.minRows = 6;
  EXPECT_EQ(LayoutModeRows(&m), 1);
  EXPECT_EQ(LayoutModeMinRows(&m), 1) << "fixed rows have no minimum";
  m.kind = LayoutModeAutoGrow;
  m.rows = 7;
  EXPECT_EQ(LayoutModeRows(&m), 7);
  EXPECT_EQ(LayoutModeMinRows(&m), 6);
  m.minRows = -1;
  EXPECT_EQ(LayoutModeMinRows(&m), 1);
  EXPECT_EQ(LayoutModeRows(nullptr), 1);
  EXPECT_EQ(LayoutModeMinRows(nullptr), 1);
}

TEST(LayoutMode, AutoGrowFollowsTheContentWithinItsBounds) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS(TextOfLines(1)));
  // A maximum of 2 below the minimum of 3 is raised to 3 when it is stored, so the single line of
  // text shows as three rows.
  TextareaSetAutoGrow(&s, 3, 2);
  EXPECT_EQ(s.layoutMode.kind, LayoutModeAutoGrow);
  EXPECT_EQ(s.layoutMode.minRows, 3);
  EXPECT_EQ(s.layoutMode.maxRows, 3);
  EXPECT_EQ(s.layoutMode.rows, 3);
  // Ten lines are capped at 5 by the next call, which measures the text already present rather
  // than waiting for an edit.
  InputSetValue(&s, TS(TextOfLines(10)));
  TextareaSetAutoGrow(&s, 1, 5);
  EXPECT_EQ(s.layoutMode.rows, 5);
  TextareaSetAutoGrow(&s, 0, 0);
  EXPECT_EQ(s.layoutMode.rows, 10) << "max 0: unbounded";
  InputState line;  // a single-line input keeps rows = min
  InputSetValue(&line, TS("abc"));
  TextareaSetAutoGrow(&line, 2, 4);
  EXPECT_EQ(line.layoutMode.rows, 2);
  TextareaSetAutoGrow(nullptr, 1, 2);
}

TEST(LayoutMode, EditsKeepAutoGrowRowsInStep) {
  InputState s;
  s.mode = InputMultiLine;
  // The text is still empty here; the two edits below then have to update the rows without another
  // call to this function.
  TextareaSetAutoGrow(&s, 2, 4);
  Selection all{0, 0};
  InputReplaceTextInRange(&s, nullptr, nullptr, &all, TS(TextOfLines(3)));
  EXPECT_EQ(s.layoutMode.rows, 3);
  // The range must be rebuilt because the text is now 5 bytes long; the old empty range would
  // insert in front of it. Nine lines then stop at the maximum of 4.
  all = Selection{0, int(s.text.len)};
  InputReplaceTextInRange(&s, nullptr, nullptr, &all, TS(TextOfLines(9)));
  EXPECT_EQ(s.layoutMode.rows, 4);
}

TEST(LayoutMode, SetRowsFixesTheCountAndCapsAutoGrow) {
  InputState s;
  s.mode = InputMultiLine;
  TextareaSetRows(&s, 6);
  EXPECT_EQ(s.layoutMode.rows, 6);
  EXPECT_EQ(s.layoutMode.maxRows, 0);
  TextareaSetAutoGrow(&s, 1, 10);
  // In auto-grow the row count also becomes the new cap, replacing 10 by 3; with fixed rows, as
  // above, the maximum stays 0.
  TextareaSetRows(&s, 3);
  EXPECT_EQ(s.layoutMode.rows, 3);
  EXPECT_EQ(s.layoutMode.maxRows, 3);
  TextareaSetRows(nullptr, 3);
}

}  // namespace
}  // namespace vorn
