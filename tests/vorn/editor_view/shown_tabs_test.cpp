// Tabs shown as spaces with their offset table (measured in the pinned monospace font), run
// composition, a row's document runs and its washes.

#include "vorn/editor_view/shown_tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pango_reference.h"
#include "test_str.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/wrap_rows.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/input_state.h"
#include "vorn/text/runtime_services.h"

namespace vorn {
namespace {

// Gives each test a paint context, an arena for the shown text and an input set to DejaVu Sans
// Mono at size 14 with tab stops every 4 columns. In a fixed-pitch font the stops fall on whole
// columns, so expected spaces can be counted by hand.
class ShowTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.paintApp = PaintAppNew();
    arena = base::ArenaNew();
    state.fontSize = 14;
    state.measureFontBits = u16((FontFamilyIntern(base::Str("DejaVu Sans Mono")) << kTextFamilyShift) | 4);
    state.layoutMode.tabSize = 4;
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    // The measurements kept for the context are cleared while its paint application still exists;
    // freeing the application comes last.
    TextMeasClear(&pc);
    PaintAppFree(pc.paintApp);
  }
  PaintCtx pc;
  base::Arena* arena = nullptr;
  InputState state;
};

TEST_F(ShowTabsTest, TextWithoutTabsKeepsItsStorage) {
  std::string t = "plain";
  TabShown s = ShowTabs(arena, &pc, &state, S(t));
  // The same pointer shows that nothing was copied, so the result is good only as long as t lives.
  // A null map means shown offsets equal text offsets, and a negative offset is raised to 0.
  EXPECT_EQ(s.text.s, t.data());
  EXPECT_EQ(s.map, nullptr);
  EXPECT_EQ(s.Shown(3), 3);
  EXPECT_EQ(s.Shown(-2), 0);
}

TEST_F(ShowTabsTest, TabsReachTheNextStopInMonospace) {
  struct Case {
    std::string text, shown;
    // Entry i is the shown offset of text byte i. In "a\tb" the tab starts at column 1 and fills
    // up to the stop at 4, so b, byte 2, is shown at 4. In "x\r\t" the CR takes column 1 and the
    // tab only columns 2 and 3.
    std::vector<int> map;  // every byte and the end
  } cases[] = {
      {"a\tb", "a   b", {0, 1, 4, 5}},
      {"abcd\t", "abcd    ", {0, 1, 2, 3, 4, 8}},  // on a stop: a whole tab more
      {"\t\t", "        ", {0, 4, 8}},
      {"x\r\t", "x   ", {0, 1, 2, 4}},  // the CR shows as a space
  };
  for (const Case& c : cases) {
    TabShown s = ShowTabs(arena, &pc, &state, S(c.text));
    EXPECT_EQ(Std(s.text), c.shown) << c.text;
    // This has to be an ASSERT, because the loop below reads through the map.
    ASSERT_NE(s.map, nullptr) << c.text;
    ASSERT_EQ(s.map_len, int(c.text.size()));
    // The map has one entry more than map_len, for the end of the text, so the loop includes
    // map_len itself.
    for (int i = 0; i <= s.map_len; i++) EXPECT_EQ(s.map[i], c.map[size_t(i)]) << c.text << " " << i;
    // An offset past the end is cut to the end of the shown text.
    EXPECT_EQ(s.Shown(1000), c.map.back());
  }
}

TEST_F(ShowTabsTest, TabSizeIsClampedAndBuffersHoldTheWidestTab) {
  struct Case {
    int tabSize;
    int spaces;
  } cases[] = {{1000, 255}, {255, 255}, {0, 2}, {-7, 2}, {1, 1}};
  // A tab at column 0 takes as many spaces as the tab size in force, so the length shows the
  // clamped value: 255 at most, while 0 and below give 2 and 1 stays 1.
  for (const Case& c : cases) {
    state.layoutMode.tabSize = c.tabSize;
    TabShown s = ShowTabs(arena, &pc, &state, S("\t"));
    EXPECT_EQ(s.text.len, c.spaces) << c.tabSize;
    EXPECT_EQ(std::string(s.text.s, size_t(s.text.len)), std::string(size_t(c.spaces), ' '));
  }
}

TEST_F(ShowTabsTest, WrappedAdvanceUsesTheSameClampedStop) {
  SliceMeasureContext font{&pc, state.fontSize, state.measureFontBits};
  f32 space = TabSliceWidth(&font, S(" "));
  ASSERT_GT(space, 0);
  // 1000 lies above the limit and 4 within it. If wrapping and showing clamped differently, rows
  // would be cut at other widths than the ones drawn.
  for (int tabSize : {1000, 4}) {
    state.layoutMode.tabSize = tabSize;
    f32 shown = TabSliceWidth(&font, ShowTabs(arena, &pc, &state, S("\t")).text);
    EXPECT_NEAR(WrapTextAdvance(&pc, &state, S("\t")), shown, 0.01f) << tabSize;
  }
}

TEST_F(ShowTabsTest, WithoutAnArenaOrFontsStillConsistent) {
  std::string t = "a\tb";
  EXPECT_EQ(ShowTabs(nullptr, &pc, &state, S(t)).map, nullptr);
  // Without shaping every code point is estimated at 0.6 × the size, a space too.
  TabShown s = ShowTabs(arena, nullptr, &state, S(t));
  // At size 14 a column is estimated at 8.4, so the stop is at 33.6; the 25.2 left after the "a"
  // make three spaces, as with real shaping.
  EXPECT_EQ(Std(s.text), "a   b");
}

TextSpan Piece(int start, int end, Rgba fg, Rgba bg = {}) {
  TextSpan s;
  s.start = start, s.end = end, s.color = fg, s.background = bg;
  return s;
}

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{128, 128, 128, 255};

// A colour other than the named ones prints no letter, so a run that lost its colour shows up as a
// bare range.
std::string Dump(const TextSpan* runs, int n) {
  std::string out;
  for (int i = 0; i < n; i++) {
    const TextSpan& r = runs[i];
    out += "[" + std::to_string(r.start) + "," + std::to_string(r.end) + ")" + (r.color == kRed ? "r" : "") +
           (r.color == kBlue ? "b" : "") + (r.background == kGrey ? "/g" : "") + (r.style[kSpanUnderline] ? "_" : "") +
           " ";
  }
  return out;
}

TEST(InputComposeSpans, OverlayCases) {
  TextSpan red = Piece(5, 10, kRed);
  // The overlay's colour is left fully zero, which means "not given": the run below keeps its own.
  // The red overlay leaves its background unset in the same way, so the grey stays under it.
  TextSpan under = Piece(2, 4, Rgba{});
  under.style[kSpanUnderline] = 1;
  struct Case {
    const char* name;
    // Overlays are applied in order over the runs. For runs [0,3) and [6,9) with an overlay on
    // [2,7), the first run is cut at 2, the overlay also covers the gap from 3 to 6, and the
    // second run starts at 7.
    std::vector<TextSpan> runs, overlays;
    int capacity;
    std::string want;
  } cases[] = {
      {"overlay inside a run", {Piece(0, 20, kBlue, kGrey)}, {red}, 8, "[0,5)b/g [5,10)r/g [10,20)b/g "},
      {"overlay outside all runs", {Piece(0, 3, kBlue)}, {Piece(6, 8, kRed)}, 8, "[0,3)b [6,8)r "},
      {"gap between runs filled",
       {Piece(0, 3, kBlue), Piece(6, 9, kBlue)},
       {Piece(2, 7, kRed)},
       8,
       "[0,2)b [2,7)r [7,9)b "},
      {"touching equal runs merge", {Piece(0, 3, kBlue)}, {Piece(3, 5, kBlue)}, 8, "[0,5)b "},
      {"underline overlay keeps colours", {Piece(0, 6, kBlue)}, {under}, 8, "[0,2)b [2,4)b_ [4,6)b "},
      {"later overlay wins", {Piece(0, 4, kBlue)}, {Piece(0, 4, kRed), Piece(1, 2, kBlue)}, 8, "[0,1)r [1,2)b [2,4)r "},
      {"capacity drops the rest", {Piece(0, 20, kBlue, kGrey)}, {red}, 2, "[0,5)b/g [5,10)r/g "},
      {"empty runs dropped", {Piece(0, 0, kBlue), Piece(1, 2, kRed)}, {}, 8, "[1,2)r "},
      {"empty overlay ignored", {Piece(0, 2, kRed)}, {Piece(1, 1, kBlue)}, 8, "[0,2)r "},
  };
  for (const Case& c : cases) {
    std::vector<TextSpan> runs = c.runs, scratch(size_t(c.capacity));
    // The result is written back into the runs, which may become more than were given: one run
    // with an overlay in its middle makes three. The buffer therefore needs the full capacity, and
    // std::max keeps the resize from dropping input runs.
    runs.resize(size_t(std::max<int>(c.capacity, int(runs.size()))));
    int n = InputComposeSpans(runs.data(), int(c.runs.size()), c.overlays.data(), int(c.overlays.size()), c.capacity,
                              scratch.data());
    EXPECT_EQ(Dump(runs.data(), n), c.want) << c.name;
  }
  TextSpan one = Piece(0, 1, kRed);
  // A capacity of 0 or a missing scratch buffer gives 0 runs.
  EXPECT_EQ(InputComposeSpans(&one, 1, nullptr, 0, 0, &one), 0);
  EXPECT_EQ(InputComposeSpans(&one, 1, nullptr, 0, 4, nullptr), 0);
}

class RowTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  // Elements come from the arena and go with it in TearDown, so tests never free them one by one.
  El* Text() { return TextEl(arena, base::Str("0123456789")); }
  base::Arena* arena = nullptr;
};

TEST_F(RowTest, DocumentRunsAreCutToTheRow) {
  TextSpan runs[] = {Piece(0, 2, kRed), Piece(3, 30, kBlue), Piece(31, 40, kRed)};
  // The cursor carries the index of the first run still of use from row to row. After row [10, 20)
  // it is 1, as run 0 ended before the row while run 1 reaches on to 30; after row [30, 35) it is
  // 2.
  int cursor = 0;
  El* row = Text();
  ApplyInputDocumentSpans(row, runs, 3, 10, 20, nullptr, &cursor);
  ASSERT_EQ(row->spanCount, 1);
  EXPECT_EQ(row->spans[0].start, 0);  // row-relative
  EXPECT_EQ(row->spans[0].end, 10);
  EXPECT_EQ(row->spans[0].color, kBlue);
  EXPECT_EQ(cursor, 1);
  El* next = Text();
  ApplyInputDocumentSpans(next, runs, 3, 30, 35, nullptr, &cursor);
  ASSERT_EQ(next->spanCount, 1);
  // Run [31, 40) less the row start 30 begins at 1 and is cut at the row's length, 5.
  EXPECT_EQ(next->spans[0].start, 1);
  EXPECT_EQ(next->spans[0].end, 5);
  EXPECT_EQ(cursor, 2);
  // A run with a weight turns the row's runs into highlights.
  TextSpan bold = Piece(2, 4, kRed);
  bold.style[kSpanWeight] = 7;
  // A different run list needs the cursor back at 0; the old index would skip its only run.
  cursor = 0;
  El* heavy = Text();
  ApplyInputDocumentSpans(heavy, &bold, 1, 0, 10, nullptr, &cursor);
  EXPECT_EQ(heavy->spanCount, 0);
  ASSERT_NE(heavy->ext, nullptr);
  ASSERT_EQ(heavy->ext->highlightCount, 1);
  // The style stores the weight in hundreds: 7 becomes 700.
  EXPECT_EQ(heavy->ext->highlights[0].weight, 700);
  EXPECT_EQ(heavy->ext->highlights[0].fgGiven, 1);
  // So does a run with a background: plain spans would drop it.
  TextSpan washed = Piece(1, 3, kRed, kGrey);
  cursor = 0;
  El* marked = Text();
  ApplyInputDocumentSpans(marked, &washed, 1, 0, 10, nullptr, &cursor);
  EXPECT_EQ(marked->spanCount, 0);
  ASSERT_NE(marked->ext, nullptr);
  ASSERT_EQ(marked->ext->highlightCount, 1);
  EXPECT_EQ(marked->ext->highlights[0].wash, kGrey);
  EXPECT_EQ(marked->ext->highlights[0].fg, kRed);
}

TEST_F(RowTest, DocumentRunsFollowTheTabTable) {
  i32 map[] = {0, 1, 4, 5};  // "a\tb" shown as "a   b"
  TabShown tabs{base::Str("a   b"), map, 3};
  TextSpan b = Piece(2, 3, kRed);
  int cursor = 0;
  El* row = Text();
  // The row's bounds are text bytes, 0 to 3, not shown columns; the table then moves byte 2 to
  // column 4.
  ApplyInputDocumentSpans(row, &b, 1, 0, 3, &tabs, &cursor);
  ASSERT_EQ(row->spanCount, 1);
  EXPECT_EQ(row->spans[0].start, 4);
  EXPECT_EQ(row->spans[0].end, 5);
}

TEST_F(RowTest, MatchWashComesBeforeTheDocumentColour) {
  InputState state;
  state.documentColors.Append(DocumentColor{6, 8, kGrey});
  Selection matches[] = {{0, 2}, {3, 5}, {12, 14}};
  InputEditorStyle style;
  style.matches = matches, style.match_count = 3, style.current_match = 1;
  style.match_color = kBlue, style.current_match_color = kRed;
  int cursor = 0;
  El* row = Text();
  // The 8 is the row's length, whereas ApplyInputDocumentSpans takes the row's end. Match [3, 5)
  // becomes 1 to 3 and the document colour [6, 8) becomes 4 to 6; match [12, 14) lies past the
  // row.
  RowMatchWashes(arena, row, style, &state, 2, 8, &cursor, nullptr);  // row [2, 10)
  ASSERT_EQ(row->Marks().washCount, 2);
  EXPECT_EQ(row->Marks().washes[0].start, 1);
  EXPECT_EQ(row->Marks().washes[0].end, 3);
  EXPECT_EQ(row->Marks().washes[0].background, kRed);  // the current match
  EXPECT_EQ(row->Marks().washes[1].start, 4);
  EXPECT_EQ(row->Marks().washes[1].background, kGrey);
  EXPECT_EQ(cursor, 1);  // [0, 2) ended at the row start
  El* empty = Text();
  // Without matches, and with the document colour far before row [20, 25), no wash is added.
  RowMatchWashes(arena, empty, InputEditorStyle{}, &state, 20, 5, &cursor, nullptr);
  EXPECT_EQ(empty->Marks().washCount, 0);
}

TEST(TabSliceWidth, WithoutAPaintContextEveryCodePointCounts) {
  // Each code point is estimated at 0.6 of the font size, so 6 at size 10; a byte that belongs to
  // no whole sequence counts as a code point of its own.
  struct Case {
    const char* text;
    f32 size;
    f32 want;
  } cases[] = {
      {"\xC3\xA9x", 10, 12},  // two code points of 6
      {"\x80", 10, 6},        // a lone continuation byte is one
      {"\xE2\x82", 10, 12},   // a cut sequence: each byte is one
      {"a\nb", 10, 18},       // line breaks count too
      {"ab", 0, 16},          // no font size: 8 each
      {"", 10, 0},
  };
  for (const Case& c : cases) {
    SliceMeasureContext font{nullptr, c.size, 0};
    EXPECT_FLOAT_EQ(TabSliceWidth(&font, S(c.text)), c.want) << c.text;
  }
}

TEST_F(ShowTabsTest, SliceWidthShapesLineBreaksAsBlanks) {
  SliceMeasureContext font{&pc, state.fontSize, state.measureFontBits};
  f32 one = TabSliceWidth(&font, S("x"));
  // If the width were 0, the comparison below would hold without proving anything.
  ASSERT_GT(one, 0);
  EXPECT_NEAR(TabSliceWidth(&font, S("x\rx")), 3 * one, 0.01f);  // monospace: the CR is a blank
}

TEST_F(ShowTabsTest, LineWidthPutsTabsOnTheirStops) {
  SliceMeasureContext font{&pc, state.fontSize, state.measureFontBits};
  f32 x = TabSliceWidth(&font, S("x")), ab = TabSliceWidth(&font, S("ab"));
  // The first value is the distance between stops in points, not a number of columns. The leading
  // tab ends at 20 and x follows.
  TabStopMeasureContext m{20, &pc, state.fontSize, state.measureFontBits};
  EXPECT_NEAR(TabStopLineWidth(&m, S("\tx")), 20 + x, 0.01f);
  EXPECT_EQ(TabStopLineWidth(&m, S("")), 0);
  // A run that ends exactly on a stop is followed by a whole tab.
  TabStopMeasureContext onStop{ab, &pc, state.fontSize, state.measureFontBits};
  EXPECT_NEAR(TabStopLineWidth(&onStop, S("ab\tx")), 2 * ab + x, 0.01f);
  TabStopMeasureContext noStops{0, &pc, state.fontSize, state.measureFontBits};
  EXPECT_NEAR(TabStopLineWidth(&noStops, S("ab")), ab, 0.01f);
}

// A line of 300,000 or 3,000,000 characters after a tab, in a fixed-pitch and a proportional
// font, is as wide as the tab stop and its columns, and one more character widens it by one
// advance: summed from pieces in double precision, not shaped whole.
TEST_F(ShowTabsTest, LineWidthOfAHugeLineCountsEveryColumn) {
  for (const char* family : {"DejaVu Sans Mono", "DejaVu Sans"}) {
    const u16 bits = u16((FontFamilyIntern(base::Str(family)) << kTextFamilyShift) | 4);
    // The advance comes from a separate Pango measurement, so an error in the code under test
    // can't cancel itself out.
    const f64 m = PangoReferenceWidth("m", family, state.fontSize);
    TabStopMeasureContext c{32, &pc, state.fontSize, bits};
    for (int n : {300000, 3000000}) {
      std::string line = "\t" + std::string(size_t(n), 'm');
      const f64 w = TabStopLineWidth(&c, S(line));
      // Half an advance is the tolerance, so one column lost or counted twice among the three
      // million would already fail.
      EXPECT_NEAR(w, 32 + n * m, m / 2) << family << " " << n;
      line += 'm';
      // At 8 points a column, 3,000,000 columns are 24,000,000 points, where neighbouring f32
      // values lie 2 apart; a difference right to 0.01 needs the f64 sum.
      EXPECT_NEAR(TabStopLineWidth(&c, S(line)) - w, m, 0.01) << family << " " << n;
    }
  }
}

}  // namespace
}  // namespace vorn
