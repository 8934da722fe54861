// Lines and display rows through folds and soft wrap, as the decoration layout maps them: the
// first row of a line (a hidden line collapses to its fold's header), the line of a row, the bytes
// of a line range with the lines folded under it, and the row counters they fall back on.

#include "vorn/editor_view/fold_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "mono_columns_fixture.h"
#include "test_str.h"
#include "vorn/editor_view/decoration_rows.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// Ten lines "l0" .. "l9": line n starts at byte 3n.
std::string TenLines() {
  std::string s;
  for (int i = 0; i < 10; i++) s += "l" + std::to_string(i) + (i < 9 ? "\n" : "");
  return s;
}

void Fold(InputState* s, FoldRange range) {
  FoldMapSetCandidates(&s->foldMap, &range, 1);
  FoldMapSetFolded(&s->foldMap, range.start, true);
}

TEST(FoldLines, PlainLinesMapOneToOne) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, S(TenLines()));
  EXPECT_EQ(DisplayRowOfLine(&s, 4), 4);
  EXPECT_EQ(BufferLineAtDisplay(&s, 4), 4);
  EXPECT_EQ(BufferLineAtDisplay(&s, -2), 0);
  EXPECT_EQ(BufferLineAtDisplay(&s, 40), 9);
  EXPECT_EQ(RowsOnLine(&s, -1), 1);
  EXPECT_EQ(RowsBeforeLine(&s, 0), 0);
  Selection span = InputVisibleDecorationSpan(&s, Selection{1, 3});
  EXPECT_EQ(span.start, 3);
  EXPECT_EQ(span.end, 9);
  span = InputVisibleDecorationSpan(&s, Selection{8, 10});
  EXPECT_EQ(span.end, s.text.len);
  span = InputVisibleDecorationSpan(&s, Selection{3, 3});
  EXPECT_EQ(span.start, 0);
  EXPECT_EQ(span.end, 0);
}

// Folding {3, 7} hides lines 4 to 6: they collapse onto line 3's row, line 7 shows on row 4, and
// the span of line 3 reaches to where line 7 starts.
TEST(FoldLines, FoldedLinesCollapseOntoTheirHeader) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, S(TenLines()));
  Fold(&s, FoldRange{3, 7});
  EXPECT_EQ(RowsOnLine(&s, 5), 0);
  EXPECT_EQ(RowsBeforeLine(&s, 7), 4);
  EXPECT_EQ(DisplayRowOfLine(&s, 5), 3);
  EXPECT_EQ(DisplayRowOfLine(&s, 7), 4);
  EXPECT_EQ(BufferLineAtDisplay(&s, 3), 3);
  EXPECT_EQ(BufferLineAtDisplay(&s, 4), 7);
  EXPECT_EQ(BufferLineAtDisplay(&s, 6), 9);
  EXPECT_EQ(BufferLineAtDisplay(&s, 60), 9);
  Selection span = InputVisibleDecorationSpan(&s, Selection{3, 4});
  EXPECT_EQ(span.start, 9);
  EXPECT_EQ(span.end, 21);
}

class FoldLinesWrapTest : public MonoColumnsTest {};

// Line 0 wraps into three rows: line 1 starts on row 3, and with a fold the walk counts the wrap
// rows of the visible lines.
TEST_F(FoldLinesWrapTest, WrapRowsCount) {
  InputState s;
  s.mode = InputMultiLine;
  s.softWrap = 1;
  InputSetValue(&s, S("aaaa bbbb cccc\nl1\nl2\nl3\nl4"));
  InputUpdateWrapMap(&s, &pc, 7.5f * digit, 14, bits);
  ASSERT_EQ(RowsOnLine(&s, 0), 3);
  EXPECT_EQ(RowsBeforeLine(&s, 1), 3);
  EXPECT_EQ(DisplayRowOfLine(&s, 1), 3);
  EXPECT_EQ(BufferLineAtDisplay(&s, 2), 0);
  EXPECT_EQ(BufferLineAtDisplay(&s, 3), 1);
  Fold(&s, FoldRange{1, 3});
  EXPECT_EQ(DisplayRowOfLine(&s, 2), 3);
  EXPECT_EQ(DisplayRowOfLine(&s, 3), 4);
  EXPECT_EQ(BufferLineAtDisplay(&s, 4), 3);
  EXPECT_EQ(BufferLineAtDisplay(&s, 1), 0);
}

}  // namespace
}  // namespace vorn
