// Display geometry and the byte offset under a window point, in the pinned monospace font:
// points around and between rows, soft-wrapped rows, spacer rows, folds and the columns a point
// lies past a line's end.

#include "vorn/editor_view/display_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mono_columns_fixture.h"
#include "test_str.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

struct GeomSpacers {
  std::vector<SpacerItem> items;
  static void Provide(const InputState*, int, int, App*, base::Arena* arena, base::ArenaVec<SpacerItem>* out,
                      void* context) {
    for (const SpacerItem& item : static_cast<GeomSpacers*>(context)->items) out->Append(arena, item);
  }
};

class DisplayGeometryTest : public MonoColumnsTest {
 protected:
  // A multi-line input laid out at the window's origin, rows 20 high, scrolled to the top.
  void Lay(InputState* s, const std::string& text) {
    s->mode = InputMultiLine;
    InputSetValue(s, S(text));
    s->screenBounds = Bounds{0, 0, 400, 300};
    s->textBounds = Bounds{0, 0, 400, 300};
    s->lineHeight = 20;
    s->fontSize = 14;
    s->measureFontBits = bits;
  }
  void Wrap(InputState* s, f32 columns) {
    s->softWrap = 1;
    InputUpdateWrapMap(s, &pc, columns * digit, 14, bits);
  }
  // x in the middle of column c.
  f32 Col(f32 c) const { return (c + 0.3f) * digit; }
  int At(const InputState* s, f32 x, f32 y, u8* rowEnd = nullptr, int* columns = nullptr) {
    return InputIndexForPosition(s, &pc, x, y, rowEnd, columns);
  }
};

TEST_F(DisplayGeometryTest, PointsAroundTheRowsMapIntoTheNearestRow) {
  InputState s;
  Lay(&s, "abc\ndefgh\nij");
  struct Case {
    f32 x, y;
    int offset;
  } cases[] = {
      {Col(1), -50, 1},    // above the first line: into the first row
      {Col(1), 5, 1},      // first row
      {Col(2), 25, 6},     // second row
      {Col(1), 45, 11},    // third row
      {Col(1), 5000, 11},  // below the last line: into the last row
      {-30, 25, 4},        // left of a row: its start
      {300, 25, 9},        // right of a row: its end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At(&s, c.x, c.y), c.offset) << c.x << "," << c.y;
  }
  // The scroll offset moves the document under the visible bounds.
  s.scrollOffsetY = 20;
  EXPECT_EQ(At(&s, Col(2), 5), 6);
}

TEST_F(DisplayGeometryTest, ColumnsPastTheEndOfALineCountSpaceWidths) {
  InputState s;
  Lay(&s, "abc\ndefgh\nij");
  u8 rowEnd = 9;
  int columns = -1;
  // Three and a half columns right of "defgh" round to 4; inside the text there are none.
  EXPECT_EQ(At(&s, 8.5f * digit, 25, &rowEnd, &columns), 9);
  EXPECT_EQ(columns, 4);
  EXPECT_EQ(rowEnd, 0);  // the last row of its line
  EXPECT_EQ(At(&s, Col(2), 25, &rowEnd, &columns), 6);
  EXPECT_EQ(columns, 0);
}

TEST_F(DisplayGeometryTest, APointRightOfAWrappedRowKeepsTheCaretOnThatRow) {
  InputState s;
  Lay(&s, "first\naaaaaaaaa bbbbbbbbb ccccccccc\nlast");
  Wrap(&s, 12.5f);
  u8 rowEnd = 0;
  int columns = -1;
  // Line 1 starts at 6 and wraps at 10 and 20: its first row is display row 1.
  EXPECT_EQ(At(&s, 380, 30, &rowEnd, &columns), 16);
  EXPECT_EQ(rowEnd, 1);
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(At(&s, Col(2), 50, &rowEnd), 18);  // second row, third column
  EXPECT_EQ(rowEnd, 0);
  EXPECT_EQ(At(&s, 380, 70, &rowEnd), 35);  // the line's last row ends at the line end
  EXPECT_EQ(rowEnd, 0);
  EXPECT_EQ(At(&s, Col(1), 90), 37);  // "last" is display row 4
}

TEST_F(DisplayGeometryTest, APointOnASpacerRowMapsToItsLine) {
  InputState s;
  Lay(&s, "alpha\nbeta\ngamma");
  GeomSpacers spacers;
  spacers.items = {SpacerItem{1, 2, 1, 0, {}}, SpacerItem{1, 1, 0, 0, {}}};
  InputSetSpacerProvider(&s, SpacerProvider{GeomSpacers::Provide, &spacers}, nullptr, nullptr);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  // Rows: alpha, spacer, spacer, beta, spacer, gamma.
  EXPECT_EQ(At(&s, Col(2), 25), 8);    // spacer above beta: beta's row
  EXPECT_EQ(At(&s, Col(2), 65), 8);    // beta itself
  EXPECT_EQ(At(&s, Col(2), 85), 8);    // spacer below beta
  EXPECT_EQ(At(&s, Col(2), 105), 13);  // gamma
  EXPECT_DOUBLE_EQ(DisplayLineH(&s, 1, 20), 80);
  EXPECT_DOUBLE_EQ(DisplayLineH(&s, 0, 20), 20);
  EXPECT_DOUBLE_EQ(DisplayRowDocY(&s, 1, 20), 20);  // the block starts with its spacer rows
  EXPECT_DOUBLE_EQ(DisplayRowDocY(&s, 2, 20), 100);
}

TEST_F(DisplayGeometryTest, FoldedLinesHaveNoHeightAndPointsSkipThem) {
  InputState s;
  Lay(&s, "l0\nl1\nl2\nl3\nl4\nl5");
  s.layoutMode.kind = LayoutModeCodeEditor;
  s.layoutMode.folding = true;
  FoldRange r{1, 4};
  FoldMapSetCandidates(&s.foldMap, &r, 1);
  FoldMapSetFolded(&s.foldMap, 1, true);
  EXPECT_DOUBLE_EQ(DisplayLineH(&s, 2, 20), 0);
  EXPECT_DOUBLE_EQ(DisplayLineH(&s, 9, 20), 0);
  EXPECT_DOUBLE_EQ(DisplayRowDocY(&s, 4, 20), 40);
  EXPECT_EQ(FoldMapDisplayRowCount(&s.foldMap), 4);
  EXPECT_EQ(FoldMapDisplayRowCount(nullptr), 0);
  EXPECT_EQ(At(&s, Col(1), 45), 13);   // row 2 is line 4
  EXPECT_EQ(At(&s, Col(1), 900), 16);  // below all: the last visible line
}

TEST_F(DisplayGeometryTest, NothingLaidOutOrNothingToHitAnswersZero) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, S("abc\ndef"));
  u8 rowEnd = 7;
  int columns = 7;
  EXPECT_EQ(At(&s, 100, 25, &rowEnd, &columns), 0);
  EXPECT_EQ(rowEnd, 0);
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(At(nullptr, 1, 1), 0);
  Lay(&s, "");
  EXPECT_EQ(At(&s, 100, 25), 0);
}

TEST_F(DisplayGeometryTest, ASingleLineMapsThroughItsShapedText) {
  InputState s;
  InputSetValue(&s, S("hello"));
  s.textBounds = Bounds{10, 0, 200, 20};
  s.screenBounds = Bounds{10, 0, 200, 20};
  s.fontSize = 14;
  s.measureFontBits = bits;
  EXPECT_EQ(At(&s, 5, 10), 0);
  EXPECT_EQ(At(&s, 10 + Col(3), 10), 3);
  EXPECT_EQ(At(&s, 190, 10), 5);
}

TEST_F(DisplayGeometryTest, ATabIsHitBeforeItAnywhereOnItsSpan) {
  InputState s;
  Lay(&s, "a\tb");
  s.layoutMode.tabSize = 4;  // stops every four spaces
  f32 stop = 4 * digit;
  EXPECT_EQ(TabSourceAtX(&pc, &s, S("a\tb"), 0.5f * digit), 0);
  EXPECT_EQ(TabSourceAtX(&pc, &s, S("a\tb"), 1.2f * digit), 1);
  EXPECT_EQ(TabSourceAtX(&pc, &s, S("a\tb"), stop - 0.1f), 1);
  EXPECT_EQ(TabSourceAtX(&pc, &s, S("a\tb"), stop + 0.2f * digit), 2);
  EXPECT_EQ(TabSourceAtX(&pc, &s, S("a\tb"), stop + 5 * digit), 3);
  EXPECT_EQ(At(&s, stop + 0.2f * digit, 5), 2);
}

TEST(DisplayGeometry, OffsetsBecomeLinesAndColumns) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, S("ab\nc\xC3\xA9z\n"));
  struct Case {
    int offset, line, column;
  } cases[] = {{-4, 0, 0}, {0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {5, 1, 1} /* inside é */, {6, 1, 3}, {8, 2, 0}, {99, 2, 0}};
  for (const Case& c : cases) {
    BufferPoint p = InputOffsetToPoint(&s, c.offset);
    EXPECT_EQ(p.line, c.line) << c.offset;
    EXPECT_EQ(p.column, c.column) << c.offset;
  }
  EXPECT_EQ(InputOffsetToPoint(nullptr, 3).line, 0);
}

TEST(DisplayGeometry, EmptyBottomHeight) {
  EXPECT_FLOAT_EQ(InputEmptyBottomHeight(true, -1, 400, 20), 200);
  EXPECT_FLOAT_EQ(InputEmptyBottomHeight(true, -1, 100, 20), 60);
  EXPECT_FLOAT_EQ(InputEmptyBottomHeight(true, 2, 400, 20), 40);
  EXPECT_FLOAT_EQ(InputEmptyBottomHeight(false, -1, 400, 20), 0);
  EXPECT_FLOAT_EQ(InputEmptyBottomHeight(false, 2, 400, 20), 0);
}

TEST(DisplayGeometry, SelectionFocusFollowsTheWindowsFocusedElement) {
  Window a, b;
  InputState s;
  EXPECT_FALSE(s.HasSelectionFocus(&a));
  s.focused = true;
  s.window = &a;
  EXPECT_TRUE(s.HasSelectionFocus(&a));
  EXPECT_FALSE(s.HasSelectionFocus(&b));
  s.selectionFocusId = 7;
  b.focusedId = 7;
  EXPECT_TRUE(s.HasSelectionFocus(&b));
  b.focusedId = 8;
  EXPECT_FALSE(s.HasSelectionFocus(&b));
  EXPECT_FALSE(s.HasSelectionFocus(nullptr));
}

TEST(DisplayGeometry, LayoutModeSwitches) {
  LayoutMode m;
  m.folding = true;
  m.activeLineOnlyWhenFocused = true;
  EXPECT_FALSE(LayoutModeIsFolding(m));
  EXPECT_FALSE(LayoutModeIsActiveLineOnlyWhenFocused(m));
  m.kind = LayoutModeCodeEditor;
  EXPECT_TRUE(LayoutModeIsFolding(m));
  EXPECT_TRUE(LayoutModeIsActiveLineOnlyWhenFocused(m));
}

}  // namespace
}  // namespace vorn
