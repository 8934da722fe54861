// Marks laid out against display rows: gutter bars (points on row edges, folded first lines,
// inline-completion rows, clipping) and overview-ruler marks (lanes, merging, the 6-point minimum,
// the cached rows). Expected figures are worked by hand from rows of 20 points.

#include "vorn/editor_view/mark_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// n lines "line 0" .. of 7 bytes each with their line feed (line k starts at 7k while k < 10).
std::string MlLines(int n) {
  std::string t;
  for (int i = 0; i < n; i++) t += "line " + std::to_string(i % 10) + (i + 1 < n ? "\n" : "");
  return t;
}

void MlFold(InputState* s, FoldRange r) {
  // The range goes in as a candidate first: the folding call below is given only the start line,
  // so the end line has to come from the candidate.
  FoldMapSetCandidates(&s->foldMap, &r, 1);
  FoldMapSetFolded(&s->foldMap, r.start, true);
}

// --- Gutter bars ---

struct Bar {
  f32 y, h;
  bool edge;
  // The red channel is enough to tell kMlRed (200) from kMlBlue (0).
  u8 red;
};

std::vector<Bar> Bars(InputState* s, f64 top, f64 clipTop, f64 clipBottom) {
  // With a null buffer and capacity 0 the call just counts the marks; the second call must then
  // report the same number while filling the buffer.
  int n = InputLayoutGutterMarks(s, 0, top, 20, clipTop, clipBottom, nullptr, 0);
  // std::max keeps a negative count from turning into a huge size_t.
  std::vector<GutterMark> marks(size_t(std::max(n, 0)));
  EXPECT_EQ(InputLayoutGutterMarks(s, 0, top, 20, clipTop, clipBottom, marks.data(), n), n);
  std::vector<Bar> out;
  for (const GutterMark& m : marks) out.push_back(Bar{m.y, m.height, m.boundary, m.color.r});
  return out;
}

// A bar from 96 to 104 on a row edge with red 200 reads "96+8e:200 "; the casts to int drop
// fractions.
std::string BarsText(const std::vector<Bar>& bars) {
  std::string t;
  for (const Bar& b : bars)
    t += std::to_string(int(b.y)) + "+" + std::to_string(int(b.h)) + (b.edge ? "e" : "") + ":" + std::to_string(b.red) +
         " ";
  return t;
}

constexpr Rgba kMlRed{200, 0, 0, 255}, kMlBlue{0, 0, 200, 255};

TEST(GutterMarkLayout, BarsOnRowsAndEdges) {
  struct Case {
    const char* what;
    int setup;  // 0 plain, 1 lines 3..8 folded under 2 (line 9 on row 3), 2 a completion
    GutterDecoration mark;
    std::string bars;
  };
  GutterDecoration point = GutterDecoration::New(Selection{35, 35}).WithColor(kMlRed);
  const Case cases[] = {
      {"a point at the start of line 5", 0, point, "96+8e:200 "},
      {"a point inside line 5", 0, GutterDecoration::New(Selection{37, 37}).WithColor(kMlRed), "116+8e:200 "},
      {"lines 2 to 4", 0, GutterDecoration::New(Selection{14, 34}).WithColor(kMlRed), "40+60:200 "},
      {"first line folded away, reaching past the fold", 1,
       GutterDecoration::New(Selection{21, 76}).WithColor(kMlRed).WithFoldedColor(kMlBlue), "40+20:0 60+40:200 "},
      {"first line folded away, ending inside the fold", 1,
       GutterDecoration::New(Selection{21, 30}).WithColor(kMlRed).WithFoldedColor(kMlBlue), "40+20:0 "},
      {"a mark on line 6 below two completion rows inserted at row 4", 2,
       GutterDecoration::New(Selection{42, 45}).WithColor(kMlRed), "160+20:200 "},
  };
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputCodeEditor;
    InputSetValue(&s, S(MlLines(12)));
    if (c.setup == 1) MlFold(&s, FoldRange{2, 9});
    if (c.setup == 2) s.inlineCompletion.ghostLine = 3, s.inlineCompletion.ghostRows = 2;
    GutterDecorationCollection h = InputCreateGutterDecorationsCollection(&s, &c.mark, 1);
    // A clipBottom of -1 with clipTop 0 asks for no clipping.
    EXPECT_EQ(BarsText(Bars(&s, 0, 0, -1)), c.bars) << c.what;
  }
}

TEST(GutterMarkLayout, ClippingKeepsTheVisibleRowsAndNoClippingKeepsAll) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S(MlLines(40)));
  std::vector<GutterDecoration> marks = {GutterDecoration::New(Selection{7, 10}),
                                         GutterDecoration::New(Selection{140, 143}),
                                         GutterDecoration::New(Selection{s.text.len, s.text.len})};
  GutterDecorationCollection h = InputCreateGutterDecorationsCollection(&s, marks.data(), 3);
  s.textColor = kMlBlue;
  EXPECT_EQ(BarsText(Bars(&s, 0, 0, -1)), "20+20:0 400+20:0 796+8e:0 ")
      << "no clipping: every mark, the point at the text's end on its last line's lower edge";
  EXPECT_EQ(BarsText(Bars(&s, 0, 300, 500)), "400+20:0 ") << "rows 15 to 25 show line 20 only";
  EXPECT_EQ(BarsText(Bars(&s, -300, 0, 200)), "100+20:0 ") << "scrolled by 300: line 20 sits at 100";
  InputSetGutterDecorationsWidth(&s, 5);
  GutterMark m;
  // Room for one mark is enough, since the clip from 300 to 500 leaves one of the three.
  ASSERT_EQ(InputLayoutGutterMarks(&s, 3, 0, 20, 300, 500, &m, 1), 1);
  EXPECT_EQ(m.x, 3);
  EXPECT_EQ(m.width, 5);
  EXPECT_EQ(m.color, kMlBlue) << "without its own colour a mark takes the text colour";
  EXPECT_EQ(InputLayoutGutterMarks(&s, 0, 0, 0, 0, -1, nullptr, 0), 0) << "no row height";
}

// --- Overview ruler ---

std::string Ruler(InputState* s, f32 height, int rows) {
  // A width of 30 gives three lanes of 10, at x 0, 10 and 20. One row takes height / rows points
  // of the ruler.
  int n = InputLayoutOverviewRuler(s, 0, 0, 30, height, f64(rows) * 20, 0, 20, nullptr, 0);
  std::vector<OverviewRulerMark> marks(size_t(std::max(n, 0)));
  InputLayoutOverviewRuler(s, 0, 0, 30, height, f64(rows) * 20, 0, 20, marks.data(), n);
  std::string t;
  for (const OverviewRulerMark& m : marks) {
    // Four %g numbers of at most 13 characters each, with their letters and spaces, fit in 64
    // bytes.
    char buf[64];
    std::snprintf(buf, sizeof buf, "x%g w%g y%g h%g ", m.x, m.width, m.y, m.height);
    t += buf;
  }
  return t;
}

TEST(OverviewRulerLayout, LanesMergingAndTheMinimumHeight) {
  struct Case {
    const char* what;
    int lines;
    f32 height;
    std::vector<OverviewRulerDecoration> marks;
    std::string out;
  };
  auto onLine = [](int line, OverviewRulerLane lane) {
    return OverviewRulerDecoration::New(Selection{7 * line, 7 * line + 3}).WithLane(lane).WithColor(kMlRed);
  };
  // Row 5000 at 0.1 points a row spans 500 to 500.1; 6 points around its centre, 500.05, start at
  // 497.05. At 0.5 points a row, rows 10 and 11 are first raised to 2.25..8.25 and 2.75..8.75 and
  // then overlap, so merging gives 2.25..8.75, 6.5 tall. In different lanes the Full mark comes
  // out last although it was given first. Row 999 would be centred at 499.75 and reach 502.75, so
  // it is moved up to end at 500.
  const Case cases[] = {
      {"one row of 100 in 1000 points is 10 tall",
       100,
       1000,
       {onLine(50, OverviewRulerLane::Center)},
       "x10 w10 y500 h10 "},
      {"one row of 10000 is raised to 6 points, centred",
       10000,
       1000,
       {onLine(5000, OverviewRulerLane::Left)},
       "x0 w10 y497.05 h6 "},
      {"rows 10 and 11 of 1000 in one lane merge",
       1000,
       500,
       {onLine(10, OverviewRulerLane::Right), onLine(11, OverviewRulerLane::Right)},
       "x20 w10 y2.25 h6.5 "},
      {"in different lanes they stay apart",
       1000,
       500,
       {onLine(10, OverviewRulerLane::Full), onLine(11, OverviewRulerLane::Center)},
       "x10 w10 y2.75 h6 x0 w30 y2.25 h6 "},
      {"a mark at the bottom stays inside the ruler",
       1000,
       500,
       {onLine(999, OverviewRulerLane::Left)},
       "x0 w10 y494 h6 "},
  };
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputCodeEditor;
    InputSetValue(&s, S(MlLines(c.lines)));
    OverviewRulerDecorationCollection h =
        InputCreateOverviewRulerDecorationsCollection(&s, c.marks.data(), int(c.marks.size()));
    EXPECT_EQ(Ruler(&s, c.height, c.lines), c.out) << c.what;
  }
}

// The mapped rows are cached: a second layout rebuilds nothing (the cached list keeps its
// buffer), while folding a range changes the key and rebuilds them.
TEST(OverviewRulerLayout, ASecondLayoutRebuildsNothingUntilAFoldChanges) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S(MlLines(100)));
  OverviewRulerDecoration m = OverviewRulerDecoration::New(Selection{7 * 50, 7 * 50 + 3});
  OverviewRulerDecorationCollection h = InputCreateOverviewRulerDecorationsCollection(&s, &m, 1);
  std::string first = Ruler(&s, 1000, 100);
  ASSERT_TRUE(s.overviewRuler->cache_valid);
  // A rebuild would overwrite the cached row: a changed row that survives proves none ran.
  s.overviewRuler->cached_rows[0].first_row = 7;
  // The cache holds rows, not points: row 7 at 10 points a row comes out at y 70 in the next
  // layout.
  s.overviewRuler->cached_rows[0].end_row = 8;
  EXPECT_EQ(Ruler(&s, 1000, 100), "x10 w10 y70 h10 ");
  MlFold(&s, FoldRange{10, 20});
  // The row count passed in stays 100, so the scale is still 10 points a row and the move to row
  // 41 alone gives 410.
  EXPECT_EQ(Ruler(&s, 1000, 100), "x10 w10 y410 h10 ") << "nine lines folded away move line 50 to row 41";
  EXPECT_EQ(first, "x10 w10 y500 h10 ");
}

}  // namespace
}  // namespace vorn
