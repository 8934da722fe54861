// Display rows over inputs: folds, soft wrap (measured in the pinned monospace font) and spacer
// rows from a provider, checked by example and against a model that lists every display row.

#include "vorn/editor_view/display_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "mono_columns_fixture.h"
#include "test_str.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/input_state.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

// A provider handing out a fixed list of items.
struct ItemList {
  std::vector<SpacerItem> items;
  // Counts provider calls, so a test can tell a recomputed spacer list from a reused one.
  int calls = 0;
  static void Provide(const InputState*, int, int, App*, base::Arena* arena, base::ArenaVec<SpacerItem>* out,
                      void* context) {
    auto* self = static_cast<ItemList*>(context);
    self->calls++;
    for (const SpacerItem& item : self->items) out->Append(arena, item);
  }
  // The provider carries a pointer to this list, not a copy: the list must stay in place while the
  // input may call it, and items changed later are seen at the next call.
  SpacerProvider Provider() { return SpacerProvider{Provide, this}; }
};

SpacerItem Item(int line, int rows, bool above) {
  SpacerItem item;
  item.line = line;
  item.rows = rows;
  item.above = above ? 1 : 0;
  return item;
}

class DisplayRowsTest : public MonoColumnsTest {
 protected:
  // A multi-line input as a layout would leave it: its column has a width.
  static void Lay(InputState* s, const std::string& text) {
    s->mode = InputMultiLine;
    InputSetValue(s, S(text));
    // The non-zero width is what makes the input count as laid out. Without it the display map
    // reports 0 rows whatever the text holds.
    s->screenBounds = Bounds{0, 0, 400, 300};
  }
  static void Folding(InputState* s, std::vector<FoldRange> candidates, std::vector<int> folded) {
    s->layoutMode.kind = LayoutModeCodeEditor;
    s->layoutMode.folding = true;
    // Candidates go in first because the folded list holds start lines only; where each fold ends
    // is known from the candidates.
    FoldMapSetCandidates(&s->foldMap, candidates.data(), int(candidates.size()));
    FoldMapSetFoldedLines(&s->foldMap, folded.data(), int(folded.size()));
  }
  // Wraps at a width given in digit widths of the pinned font. A fractional count such as 12.5
  // leaves half a column of slack, so 12 characters fit and a 13th does not, whatever small
  // rounding the measuring adds.
  void Wrap(InputState* s, f32 columns) {
    s->softWrap = 1;
    InputUpdateWrapMap(s, &pc, columns * digit, 14, bits);
  }
};

TEST_F(DisplayRowsTest, AnInputNeverLaidOutHasNoRows) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, S("one\ntwo\nthree"));
  EXPECT_EQ(InputDisplayRowCount(InputDisplayMap(&s)), 0);
  // -7 is a value no answer would produce, so a failed lookup that still wrote to its out
  // parameter would show.
  Selection r{-7, -7};
  for (int line = 0; line < 3; line++) EXPECT_FALSE(InputBufferLineDisplayRows(InputDisplayMap(&s), line, &r));
  EXPECT_EQ(r.start, -7);  // untouched
  EXPECT_EQ(InputDisplayRowBufferLine(InputDisplayMap(&s), 1), 0);
  // Once laid out every line is one row.
  s.screenBounds = Bounds{0, 0, 200, 100};
  EXPECT_EQ(InputDisplayRowCount(InputDisplayMap(&s)), 3);
  ASSERT_TRUE(InputBufferLineDisplayRows(InputDisplayMap(&s), 2, &r));
  EXPECT_EQ(r.start, 2);
  EXPECT_EQ(r.end, 3);
  // A null input answers nothing.
  EXPECT_EQ(InputDisplayRowCount(InputDisplayMap(nullptr)), 0);
  EXPECT_EQ(InputTextRowsAbove(nullptr, 3), 0);
  EXPECT_EQ(InputDisplayMapVersion(InputDisplayMap(nullptr)), 0u);
}

TEST_F(DisplayRowsTest, ALineFoldedUnderTheFirstIsHidden) {
  InputState s;
  Lay(&s, "a\nb\nc");
  Folding(&s, {{0, 2}}, {0});
  EXPECT_FALSE(InputBufferLineDisplayRows(InputDisplayMap(&s), 1, nullptr));
  EXPECT_EQ(InputTextRowsAbove(&s, 2), 1);
  // A hidden line has no rows of its own, so it answers with the row of the visible line above it,
  // here the fold's first line.
  EXPECT_EQ(InputBufferLineDisplayRow(InputDisplayMap(&s), 1), 0);
  EXPECT_EQ(InputBufferLineDisplayRow(InputDisplayMap(&s), 2), 1);
  EXPECT_EQ(InputDisplayRowCount(InputDisplayMap(&s)), 2);
  EXPECT_EQ(InputDisplayRowBufferLine(InputDisplayMap(&s), 1), 2);
  DisplayPoint p = InputBufferToDisplayPoint(InputDisplayMap(&s), BufferPoint{1, 0});
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.column, 0);
  // Folds count only in a code editor with folding on.
  s.layoutMode.folding = false;
  EXPECT_EQ(InputTextRowsAbove(&s, 2), 2);
  EXPECT_TRUE(InputBufferLineDisplayRows(InputDisplayMap(&s), 1, nullptr));
}

TEST_F(DisplayRowsTest, WrappedRowsMapColumnsBothWays) {
  InputState s;
  Lay(&s, "first\naaaaaaaaa bbbbbbbbb ccccccccc\nlast");
  // With 12 columns a row holds one nine-letter word and its space, so the 29-byte middle line
  // breaks at bytes 10 and 20. The display then has 1 + 3 + 1 = 5 rows.
  Wrap(&s, 12.5f);
  const i32* starts = nullptr;
  ASSERT_EQ(InputWrapRows(&s, 1, &starts, nullptr), 3);
  ASSERT_EQ(starts[1], 10);
  ASSERT_EQ(starts[2], 20);
  auto map = InputDisplayMap(&s);
  EXPECT_EQ(InputDisplayRowCount(map), 5);
  DisplayPoint d = InputBufferToDisplayPoint(map, BufferPoint{1, 10});
  EXPECT_EQ(d.row, 2);  // the line's second row
  EXPECT_EQ(d.column, 0);
  d = InputBufferToDisplayPoint(map, BufferPoint{1, 9});
  EXPECT_EQ(d.row, 1);
  EXPECT_EQ(d.column, 9);
  // Row 2 covers bytes 10 to 20, so column 99 clamps to 20. That offset is also the start of row
  // 3, so mapping it back lands one row lower: a clamped column need not make the round trip.
  BufferPoint b = InputDisplayToBufferPoint(map, DisplayPoint{2, 99});
  EXPECT_EQ(b.line, 1);
  EXPECT_EQ(b.column, 20);
  b = InputDisplayToBufferPoint(map, DisplayPoint{3, 99});
  EXPECT_EQ(b.column, 29);  // the last row ends at the line's length
  EXPECT_EQ(InputDisplayRowBufferLine(map, 4), 2);
  EXPECT_EQ(InputTextRowsAbove(&s, 2), 4);
  // Columns past the line clamp to its end; lines past the text to the last line.
  d = InputBufferToDisplayPoint(map, BufferPoint{9, 99});
  EXPECT_EQ(d.row, 4);
  EXPECT_EQ(d.column, 4);
}

TEST_F(DisplayRowsTest, SpacerRowsAboveTheFirstLine) {
  InputState s;
  Lay(&s, "alpha\nbeta");
  ItemList list;
  list.items = {Item(0, 2, true)};
  InputSetSpacerProvider(&s, list.Provider(), nullptr, nullptr);
  // Setting a provider does not call it; this step does, and the spacer rows exist only after it.
  PrepareEditorSpacers(&s, nullptr, nullptr);
  // The map is a view of the input, not a snapshot. The same map is asked again after each later
  // refresh and must give the new counts and version.
  auto map = InputDisplayMap(&s);
  EXPECT_EQ(InputDisplayRowCount(map), 4);
  Selection r;
  ASSERT_TRUE(InputBufferLineDisplayRows(map, 0, &r));
  EXPECT_EQ(r.start, 2);
  EXPECT_EQ(r.end, 3);
  for (int row : {0, 1}) {
    EXPECT_TRUE(InputIsSpacerRow(map, row));
    EXPECT_EQ(InputDisplayRowBufferLine(map, row), 0);
    BufferPoint b = InputDisplayToBufferPoint(map, DisplayPoint{row, 3});
    EXPECT_EQ(b.line, 0);
    EXPECT_EQ(b.column, 3);  // the first wrap row of line 0
  }
  EXPECT_FALSE(InputIsSpacerRow(map, 2));
  // A run is found from any of its rows, not just the first: row 1 leads to the run that starts at
  // row 0.
  const SpacerRun* run = SpacerRunAtRow(&s, 1);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->first_row, 0);
  EXPECT_EQ(run->rows, 2);
  EXPECT_EQ(InputBufferToDisplayPoint(map, BufferPoint{1, 2}).row, 3);
  // An unchanged display does not call the provider again; a refresh does, and equal runs keep
  // the version.
  u64 version = InputDisplayMapVersion(map);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  EXPECT_EQ(list.calls, 1);
  InputRefreshSpacers(&s, nullptr, nullptr);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  EXPECT_EQ(list.calls, 2);
  EXPECT_EQ(InputDisplayMapVersion(map), version);
  list.items.push_back(Item(1, 1, false));
  InputRefreshSpacers(&s, nullptr, nullptr);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  EXPECT_EQ(InputDisplayMapVersion(map), version + 4);
  EXPECT_EQ(InputDisplayRowCount(map), 5);
  EXPECT_TRUE(InputIsSpacerRow(map, 4));
  EXPECT_EQ(InputDisplayRowBufferLine(map, 4), 1);
}

TEST_F(DisplayRowsTest, ColumnsInsideAMultiByteCharacterSnapBack) {
  InputState s;
  Lay(&s, "xé€y");  // é at 1-2, € at 3-5
  auto map = InputDisplayMap(&s);
  // Byte columns inside a character move back to its first byte: 2 falls in é and gives 1, 5 falls
  // in € and gives 3. Both directions follow this rule, so no caller gets an offset that splits a
  // character.
  EXPECT_EQ(InputBufferToDisplayPoint(map, BufferPoint{0, 2}).column, 1);
  EXPECT_EQ(InputBufferToDisplayPoint(map, BufferPoint{0, 5}).column, 3);
  EXPECT_EQ(InputDisplayToBufferPoint(map, DisplayPoint{0, 4}).column, 3);
  EXPECT_EQ(InputDisplayToBufferPoint(map, DisplayPoint{0, 2}).column, 1);
}

TEST_F(DisplayRowsTest, ANullProviderOnAnInputWithoutSpacersAllocatesNothing) {
  InputState s;
  Lay(&s, "a");
  InputSetSpacerProvider(&s, SpacerProvider{}, nullptr, nullptr);
  EXPECT_EQ(s.spacers, nullptr);
  ItemList list;
  InputSetSpacerProvider(&s, list.Provider(), nullptr, nullptr);
  ASSERT_NE(s.spacers, nullptr);
  // Replacing it by a null function keeps the record, now without items.
  list.items = {Item(0, 3, true)};
  // The items are filled in before the provider is taken away, so a stale call would show up both
  // in the call count and in the row total.
  InputSetSpacerProvider(&s, SpacerProvider{}, nullptr, nullptr);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  EXPECT_EQ(s.spacers->total_rows, 0);
  EXPECT_EQ(list.calls, 0);
}

// Items the refresh must not take: rows not positive, lines outside the text or hidden by a fold;
// and huge counts are cut so that every row index still fits an int.
TEST_F(DisplayRowsTest, SpacerItemsAreFilteredAndTheirRowsCapped) {
  InputState s;
  Lay(&s, "0\n1\n2\n3\n4");
  Folding(&s, {{1, 3}}, {1});
  ItemList list;
  list.items = {Item(2, 5, true), Item(-1, 5, true),       Item(5, 5, false), Item(0, 0, true),      Item(0, -4, false),
                Item(3, 5, true), Item(0, INT_MAX, false), Item(4, 7, true),  Item(1, INT_MAX, true)};
  InputSetSpacerProvider(&s, list.Provider(), nullptr, nullptr);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  const InputSpacers* sp = s.spacers;
  ASSERT_EQ(sp->runs.len, 2);  // the line-0 item takes all the room; the next ends the list
  EXPECT_EQ(sp->runs[0].line, 0);
  EXPECT_EQ(sp->runs[1].line, 3);
  auto map = InputDisplayMap(&s);
  int text = InputTextRowsAbove(&s, 5);
  EXPECT_EQ(text, 4);
  // Added in 64 bits so that a total over the cap fails the comparison instead of overflowing an
  // int.
  EXPECT_EQ(i64(sp->total_rows) + text, i64(INT_MAX));
  EXPECT_EQ(InputDisplayRowCount(map), INT_MAX);
  EXPECT_EQ(InputDisplayRowBufferLine(map, INT_MAX - 1), 4);
  EXPECT_EQ(InputDisplayRowBufferLine(map, 5), 0);
  EXPECT_TRUE(InputIsSpacerRow(map, 5));
  EXPECT_EQ(InputDisplayRowBufferLine(map, INT_MAX - 8), 1);
  EXPECT_EQ(InputDisplayRowBufferLine(map, INT_MAX - 3), 3);
  EXPECT_TRUE(InputIsSpacerRow(map, INT_MAX - 3));
  EXPECT_FALSE(InputIsSpacerRow(map, INT_MAX - 2));
  Selection r;
  ASSERT_TRUE(InputBufferLineDisplayRows(map, 4, &r));
  EXPECT_EQ(r.end, INT_MAX);
  EXPECT_EQ(InputDisplayToBufferPoint(map, DisplayPoint{INT_MAX - 1, INT_MAX}).line, 4);
  EXPECT_EQ(InputBufferToDisplayPoint(map, BufferPoint{INT_MIN, INT_MIN}).row, 0);
}

TEST_F(DisplayRowsTest, SpacerBandsAreAppendedPerSide) {
  InputState s;
  Lay(&s, "a\nb");
  ItemList list;
  SpacerItem coloured = Item(1, 2, false);
  coloured.has_color = 1;
  coloured.color = Rgba{10, 20, 30, 255};
  list.items = {coloured, Item(1, 1, true), Item(0, 4, false), Item(1, 3, false)};
  InputSetSpacerProvider(&s, list.Provider(), nullptr, nullptr);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  El* above = Div(arena);
  El* below = Div(arena);
  AppendEditorSpacers(&ctx, above, &s, 1, 1, 10);
  AppendEditorSpacers(&ctx, below, &s, 1, 0, 10);
  ASSERT_NE(above->firstChild, nullptr);
  EXPECT_EQ(above->firstChild->style.h, 10);
  EXPECT_EQ(above->firstChild->next, nullptr);
  El* first = below->firstChild;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->next, nullptr);
  // In provider order: the coloured band first.
  EXPECT_EQ(first->style.h, 20);
  EXPECT_EQ(first->style.w, -2);
  EXPECT_EQ(first->style.shrink, 0);
  EXPECT_EQ(first->style.bg.color, (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(first->next->style.h, 30);
  El* none = Div(arena);
  AppendEditorSpacers(&ctx, none, &s, 0, 1, 10);
  AppendEditorSpacers(&ctx, none, &s, 7, 0, 10);
  EXPECT_EQ(none->firstChild, nullptr);
  base::ArenaDelete(arena);
}

// --- The model: every display row listed line by line ---

struct ModelRows {
  // row_line and row_spacer run in parallel, indexed by display row. A spacer row carries the line
  // it belongs to.
  std::vector<int> row_line;
  std::vector<bool> row_spacer;
  std::vector<int> first, end;  // text rows of each line; first == end for a hidden line
  std::vector<int> text_above;  // per line, and one past the last
};

// Builds the expected rows by brute force. Line starts, folded ranges and wrap row counts are read
// from the input, so what gets checked is the row arithmetic on top of them, not the wrapping
// itself.
ModelRows Model(InputState* s, const std::vector<SpacerItem>& items, bool folds) {
  ModelRows m;
  int lines = InputLineStarts(s).count;
  auto hidden = [&](int l) {
    if (!folds) return false;
    for (const FoldRange& r : s->foldMap.folded) {
      // Both ends stay visible, so a range such as {4, 5}, or one whose end is not after its
      // start, hides nothing.
      if (l > r.start && l < r.end) return true;
    }
    return false;
  };
  std::vector<std::pair<int, SpacerItem>> kept;
  for (int i = 0; i < int(items.size()); i++) {
    const SpacerItem& it = items[i];
    if (it.rows > 0 && it.line >= 0 && it.line < lines && !hidden(it.line)) kept.push_back({i, it});
  }
  // Spacers above a line sort before those below it. The sort must be stable: items on the same
  // side of the same line keep provider order.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    if (a.second.line != b.second.line) return a.second.line < b.second.line;
    return a.second.above > b.second.above;
  });
  int text = 0;
  for (int l = 0; l < lines; l++) {
    // Recorded before the hidden check so that hidden lines get an entry too. For three lines with
    // fold {0, 2} the list is 0, 1, 1, 2. Spacer rows are never counted in it.
    m.text_above.push_back(text);
    auto spacers = [&](bool above) {
      for (const auto& k : kept) {
        if (k.second.line != l || bool(k.second.above) != above) continue;
        for (int r = 0; r < k.second.rows; r++) m.row_line.push_back(l), m.row_spacer.push_back(true);
      }
    };
    if (hidden(l)) {
      m.first.push_back(-1), m.end.push_back(-1);
      continue;
    }
    spacers(true);
    int rows = InputWrapRows(s, l, nullptr, nullptr);
    m.first.push_back(int(m.row_line.size()));
    for (int r = 0; r < rows; r++) m.row_line.push_back(l), m.row_spacer.push_back(false);
    m.end.push_back(int(m.row_line.size()));
    text += rows;
    spacers(false);
  }
  m.text_above.push_back(text);
  return m;
}

TEST_F(DisplayRowsTest, RandomFoldsWrapAndSpacersMatchTheModel) {
  std::mt19937 rng(50);
  const char* words[] = {"a", "bb", "word", "longer words here", "é€", "x y z", ""};
  for (int round = 0; round < 60; round++) {
    InputState s;
    std::string text;
    int lines = 1 + int(rng() % 40);
    for (int l = 0; l < lines; l++) {
      if (l) text += '\n';
      for (int w = int(rng() % 5); w > 0; w--) text += std::string(words[rng() % 7]) + " ";
    }
    Lay(&s, text);
    bool folds = rng() % 4 != 0;
    std::vector<FoldRange> candidates;
    std::vector<int> folded;
    for (int i = int(rng() % 8); i > 0; i--) {
      // The start may lie one past the last line and the end runs from start - 1 to start + 10, so
      // inverted, empty and overlong ranges are all tried.
      int start = int(rng() % (lines + 1)), end = start + int(rng() % 12) - 1;
      candidates.push_back({start, end});
      if (rng() % 2) folded.push_back(start);
    }
    Folding(&s, candidates, folded);
    // The fold map keeps its folded lines here; only the flag is off, and that alone must bring
    // every line back.
    if (!folds) s.layoutMode.folding = false;
    if (rng() % 2) Wrap(&s, 4 + f32(rng() % 20));
    ItemList list;
    for (int i = int(rng() % 10); i > 0; i--) {
      // Lines run from -1 to one past the last and rows from -1 to 2, so items that must be
      // dropped are mixed with valid ones.
      list.items.push_back(Item(int(rng() % (lines + 2)) - 1, int(rng() % 4) - 1, rng() % 2));
    }
    if (rng() % 3) InputSetSpacerProvider(&s, list.Provider(), nullptr, nullptr);
    PrepareEditorSpacers(&s, nullptr, nullptr);
    // In rounds where no provider was set the input has no spacer record, so the model must not
    // count the generated items either.
    if (!s.spacers) list.items.clear();
    ModelRows m = Model(&s, list.items, folds);
    auto map = InputDisplayMap(&s);
    SCOPED_TRACE(round);
    ASSERT_EQ(InputDisplayRowCount(map), int(m.row_line.size()));
    for (int l = 0; l <= lines; l++) ASSERT_EQ(InputTextRowsAbove(&s, l), m.text_above[l]) << l;
    for (int l = 0; l < lines; l++) {
      Selection r;
      bool shown = m.first[l] >= 0;
      ASSERT_EQ(InputBufferLineDisplayRows(map, l, &r), shown) << l;
      if (shown) {
        ASSERT_EQ(r.start, m.first[l]) << l;
        ASSERT_EQ(r.end, m.end[l]) << l;
        ASSERT_EQ(InputBufferLineDisplayRow(map, l), m.first[l]) << l;
        // Every row start maps to its display row and back.
        const i32* starts = nullptr;
        int n = InputWrapRows(&s, l, &starts, nullptr);
        for (int i = 0; i < n; i++) {
          DisplayPoint d = InputBufferToDisplayPoint(map, BufferPoint{l, starts[i]});
          ASSERT_EQ(d.row, m.first[l] + i);
          ASSERT_EQ(d.column, 0);
          BufferPoint b = InputDisplayToBufferPoint(map, d);
          ASSERT_EQ(b.line, l);
          ASSERT_EQ(b.column, starts[i]);
        }
      } else {
        int row = InputBufferLineDisplayRow(map, l);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, std::max(int(m.row_line.size()), 1));
        ASSERT_LT(m.row_line.empty() ? 0 : m.row_line[row], l);  // a row of a line above
      }
    }
    for (int row = 0; row < int(m.row_line.size()); row++) {
      ASSERT_EQ(InputDisplayRowBufferLine(map, row), m.row_line[row]) << row;
      ASSERT_EQ(InputIsSpacerRow(map, row), bool(m.row_spacer[row])) << row;
    }
    // Without memory for the sums of folded wrap rows the answers come from walking the runs.
    s.wrapMap.fold_rows.before.Free();
    s.wrapMap.fold_rows.start_rows.Free();
    base::VecFailGrowthAfter(0);
    // Results are gathered in a flag because a failing ASSERT returns at once, which would leave
    // vector growth failing for whatever runs next.
    bool same = true;
    for (int row = 0; row < int(m.row_line.size()); row++)
      same &= InputDisplayRowBufferLine(map, row) == m.row_line[row];
    for (int l = 0; l <= lines; l++) same &= InputTextRowsAbove(&s, l) == m.text_above[l];
    base::VecFailGrowthAfter(-1);
    ASSERT_TRUE(same);
    for (int bad : {-1, int(m.row_line.size()), INT_MAX, INT_MIN}) {
      EXPECT_EQ(InputDisplayRowBufferLine(map, bad), 0);
      EXPECT_FALSE(InputIsSpacerRow(map, bad));
      BufferPoint b = InputDisplayToBufferPoint(map, DisplayPoint{bad, bad});
      EXPECT_TRUE(b.line >= 0 && b.line < lines);
      DisplayPoint d = InputBufferToDisplayPoint(map, BufferPoint{bad, bad});
      EXPECT_TRUE(d.row >= 0 && d.row < std::max(int(m.row_line.size()), 1));
    }
    for (int bad : {-1, lines, INT_MAX, INT_MIN}) {
      EXPECT_FALSE(InputBufferLineDisplayRows(map, bad, nullptr));
      EXPECT_EQ(InputBufferLineDisplayRow(map, bad), 0);
      EXPECT_EQ(InputSliceLine(&s, bad).len, 0);
    }
  }
}

TEST_F(DisplayRowsTest, SliceLineAndVersion) {
  InputState s;
  Lay(&s, "one\ntwo\n");
  EXPECT_EQ(Std(InputSliceLine(&s, 1)), "two");
  // The trailing newline opens a third, empty line.
  EXPECT_EQ(Std(InputSliceLine(&s, 2)), "");
  auto map = InputDisplayMap(&s);
  u64 v = InputDisplayMapVersion(map);
  // An empty range at offset 0, so the edit inserts there and leaves the old text in place.
  Selection all{0, 0};
  InputReplaceTextInRange(&s, nullptr, nullptr, &all, S("x"));
  EXPECT_NE(InputDisplayMapVersion(map), v);
  v = InputDisplayMapVersion(map);
  // A plain field write with no call to announce it: the version has to reflect the input's state
  // at the time it is asked.
  s.softWrap = 1;
  EXPECT_NE(InputDisplayMapVersion(map), v);
  // The wrapping indent setting reaches the wrap map, which rebuilds on its next use.
  InputSetWrappingIndent(&s, nullptr, nullptr, 0);
  EXPECT_EQ(s.wrapMap.indent_setting, 0);
  // 7 is not an accepted setting and leaves the earlier 0 in place, whereas 1 is taken.
  InputSetWrappingIndent(&s, nullptr, nullptr, 7);
  EXPECT_EQ(s.wrapMap.indent_setting, 0);
  InputSetWrappingIndent(&s, nullptr, nullptr, 1);
  EXPECT_EQ(s.wrapMap.indent_setting, 1);
}

}  // namespace
}  // namespace vorn
