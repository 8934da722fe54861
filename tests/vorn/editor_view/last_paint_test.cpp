// The last-paint record in headless frames with DejaVu Sans pinned: a view builds one text
// element per visual row and leaves the record as the text area does, and the queries read it in
// the frames after. Widths are checked against Pango laying out the same strings.

#include "vorn/editor_view/last_paint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build_view.h"
#include "pango_reference.h"
#include "test_str.h"
#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

constexpr f32 kLineH = 20;
constexpr f32 kTol = 0.75f;

// One visual row: bytes [start, start + len) of the text, inside the line starting at lineStart.
struct RowSpec {
  int start, len, lineStart, lineLen;
  bool first, last;
};

class LastPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<BuildView>(app);
    family = FontFamilyIntern(base::Str("DejaVu Sans"));
    s.mode = InputMultiLine;
    EntityGet(app, view)->build = [this](Ctx* c) { return shown ? BuildArea(c) : Div(c->arena); };
    w = TestWindowOpen(app, view.id, 400, 300, 1);
  }
  void TearDown() override { TestAppFree(app); }

  // One row per line of the text.
  void Lines(const std::string& text) {
    InputSetValue(&s, S(text));
    rows.clear();
    int start = 0;
    for (size_t i = 0; i <= text.size(); i++) {
      if (i == text.size() || text[i] == '\n') {
        rows.push_back({start, int(i) - start, start, int(i) - start, true, true});
        start = int(i) + 1;
      }
    }
  }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }

  El* BuildArea(Ctx* c) {
    if (probeInFrame) inFrameRows = InputLastPaintedRows(&s, c->window, nullptr, 0);
    // A frame this large chains a block to the frame arena, which the next frame replaces.
    if (spill) c->arena->Push(u64(80) << 20, 8, false);
    El* column = Div(c->arena)->FlexCol()->W(400);
    auto* lp = base::ArenaNew<InputLastPaint>(c->arena);
    lp->text_version = s.version;
    lp->rows.line_height = kLineH;
    lp->rows.arena = c->arena;
    lp->rows.row_count = int(rows.size());
    lp->rows.rows = static_cast<RangeDecorationRow*>(c->arena->Push(sizeof(RangeDecorationRow) * rows.size(), 8, true));
    base::Str text = InputValue(&s);
    for (size_t i = 0; i < rows.size(); i++) {
      const RowSpec& r = rows[i];
      El* el = TextEl(c->arena, base::Str(text.s + r.start, r.len))->Font(14)->FontFamilyId(family)->H(kLineH);
      column->Child(el->Shrink0());
      RangeDecorationRow& row = lp->rows.rows[i];
      row.el = el;
      row.row_start = r.start, row.row_len = r.len, row.line_start = r.lineStart, row.line_len = r.lineLen;
      row.first_of_line = r.first, row.last_of_line = r.last;
    }
    if (decorate) decorate(c, lp, column);
    s.lastPaint = lp;
    s.lastPaintFrame = c->window->frame;
    return column;
  }
  const RangeDecorationRow& Row(int i) const { return s.lastPaint->rows.rows[i]; }
  std::vector<RangeCorners> Corners(int a, int z) {
    base::Vec<RangeCorners> v;
    int n = InputLastRangeCorners(&s, w, Selection{a, z}, &v);
    EXPECT_EQ(n, v.len);
    return std::vector<RangeCorners>(v.begin(), v.end());
  }
  static f32 Width(const std::string& t) { return PangoReferenceWidth(t, "DejaVu Sans", 14); }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> view;
  u8 family = 0;
  InputState s;
  std::vector<RowSpec> rows;
  bool shown = true, spill = false, probeInFrame = false;
  int inFrameRows = -1;
  std::function<void(Ctx*, InputLastPaint*, El*)> decorate;
  Rgba activeColor{200, 200, 0, 255};
};

void ExpectNothing(const InputState* s, Window* w) {
  Selection ranges[4];
  EXPECT_EQ(InputLastPaintedRows(s, w, ranges, 4), 0);
  InputPaintedVisualRow visual[4];
  EXPECT_EQ(InputLastVisualRows(s, w, visual, 4), 0);
  base::Vec<RangeCorners> corners;
  EXPECT_EQ(InputLastRangeCorners(s, w, Selection{0, 3}, &corners), 0);
  EXPECT_EQ(corners.len, 0);
  int filled = 9, stroked = 9;
  EXPECT_FALSE(InputLastRangeDecorationPaths(s, w, &filled, &stroked));
  EXPECT_EQ(filled, 0);
  EXPECT_EQ(stroked, 0);
  Bounds b{1, 2, 3, 4};
  EXPECT_FALSE(InputLastTextMask(s, w, &b));
  EXPECT_FALSE(InputLastActiveLine(s, w, &b));
  EXPECT_EQ(b.x, 1);  // untouched
  LineDecorationBackground bg[2];
  EXPECT_EQ(InputLastLineDecorationBackgrounds(s, w, bg, 2), 0);
}

TEST_F(LastPaintTest, AFrameWithoutTheAreaReportsNothing) {
  Lines("ab\ncd");
  Draw();
  ASSERT_EQ(InputLastPaintedRows(&s, w, nullptr, 0), 2);
  shown = false;  // a hidden tab: the area is not rendered
  Draw();
  ExpectNothing(&s, w);
  shown = true;
  Draw();
  ASSERT_EQ(InputLastPaintedRows(&s, w, nullptr, 0), 2);
  // An edit after the frame makes the record describe another text.
  Selection end{5, 5};
  InputReplaceTextInRange(&s, nullptr, nullptr, &end, S("e"));
  ExpectNothing(&s, w);
  ExpectNothing(nullptr, w);
  ExpectNothing(&s, nullptr);
}

// The record made in a frame whose arena chained a block lives in memory the next frame's rewind
// unmaps: a query during that frame, before the area paints again, must not read it (ASan or a
// fault would report it), and one after a frame without the area neither.
TEST_F(LastPaintTest, TheRecordIsNeverReadAfterItsArenaIsRewound) {
  Lines("one\ntwo\nthree");
  spill = true;
  Draw();
  spill = false;
  ASSERT_EQ(InputLastPaintedRows(&s, w, nullptr, 0), 3);
  probeInFrame = true;
  Draw();
  EXPECT_EQ(inFrameRows, 0);
  EXPECT_EQ(InputLastPaintedRows(&s, w, nullptr, 0), 3);
  probeInFrame = false;
  spill = true;
  Draw();
  spill = false;
  shown = false;
  Draw();
  ExpectNothing(&s, w);
  Draw();
  ExpectNothing(&s, w);
}

TEST_F(LastPaintTest, ARangeIntoTheNextLineCoversTheBreakByOneSpace) {
  Lines("ab\ncd\n\nxyz");
  Draw();
  f32 space = Width(" ");
  ASSERT_GT(space, 0);
  std::vector<RangeCorners> c = Corners(1, 4);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0].top_left.x, Width("a"), kTol);
  EXPECT_NEAR(c[0].top_right.x, Width("ab") + space, kTol);
  EXPECT_EQ(c[0].top_left.y, Row(0).el->bounds.y);
  EXPECT_EQ(c[0].bottom_left.y, Row(0).el->bounds.y + kLineH);
  EXPECT_NEAR(c[1].top_left.x, 0, kTol);
  EXPECT_NEAR(c[1].top_right.x, Width("c"), kTol);
  EXPECT_EQ(c[1].top_left.y, Row(1).el->bounds.y);
  // Ending at the line's end does not cover its break.
  c = Corners(1, 2);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0].top_right.x, Width("ab"), kTol);
  // Only the break of a line covered: the corners sit at the end of its text, one space wide.
  c = Corners(2, 3);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0].top_left.x, Width("ab"), kTol);
  EXPECT_NEAR(c[0].top_right.x - c[0].top_left.x, space, kTol);
  // An empty line whose break is covered: from the element's x, one space wide.
  c = Corners(6, 7);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].top_left.x, Row(2).el->bounds.x);
  EXPECT_NEAR(c[0].top_right.x - c[0].top_left.x, space, kTol);
  EXPECT_EQ(c[0].top_left.y, Row(2).el->bounds.y);
  // Reversed ranges are the same range; empty ones cover nothing.
  EXPECT_EQ(Corners(4, 1).size(), 2u);
  EXPECT_EQ(Corners(1, 1).size(), 0u);
}

TEST_F(LastPaintTest, ARangeInsideAWrappedLineGivesOneCornerSetPerRow) {
  InputSetValue(&s, S("aaaa bbbb cccc\nnext"));
  rows = {
      {0, 5, 0, 14, true, false}, {5, 5, 0, 14, false, false}, {10, 4, 0, 14, false, true}, {15, 4, 15, 4, true, true}};
  Draw();
  std::vector<RangeCorners> c = Corners(2, 12);
  ASSERT_EQ(c.size(), 3u);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(c[i].top_left.y, Row(i).el->bounds.y);
    EXPECT_EQ(c[i].bottom_right.y - c[i].top_right.y, kLineH);
  }
  EXPECT_NEAR(c[0].top_left.x, Width("aa"), kTol);
  EXPECT_NEAR(c[1].top_left.x, 0, kTol);
  EXPECT_NEAR(c[2].top_right.x, Width("cc"), kTol);
  // The rows of one line are one painted line.
  Selection lines[2];
  ASSERT_EQ(InputLastPaintedRows(&s, w, lines, 2), 2);
  EXPECT_EQ(lines[0].start, 0);
  EXPECT_EQ(lines[0].end, 14);
  EXPECT_EQ(lines[1].start, 15);
  InputPaintedVisualRow visual[4];
  ASSERT_EQ(InputLastVisualRows(&s, w, visual, 4), 4);
  EXPECT_EQ(visual[2].row_start, 10);
  EXPECT_EQ(visual[2].last_of_line, 1);
  EXPECT_EQ(visual[2].bounds.y, Row(2).el->bounds.y);
  EXPECT_NEAR(visual[2].ink_width, Width("cccc"), kTol);
  EXPECT_NEAR(visual[3].ink_width, Width("next"), kTol);
}

TEST_F(LastPaintTest, ASmallCapacityStillReturnsTheFullCount) {
  Lines("a\nb\nc\nd");
  Draw();
  Selection out[2] = {{-1, -1}, {-1, -1}};
  EXPECT_EQ(InputLastPaintedRows(&s, w, out, 1), 4);
  EXPECT_EQ(out[0].start, 0);
  EXPECT_EQ(out[0].end, 1);
  EXPECT_EQ(out[1].start, -1);
  InputPaintedVisualRow visual[2];
  visual[1].row_start = -5;
  EXPECT_EQ(InputLastVisualRows(&s, w, visual, 1), 4);
  EXPECT_EQ(visual[1].row_start, -5);
  EXPECT_EQ(InputLastVisualRows(&s, w, nullptr, 0), 4);
}

// A row drawn as pieces: a range over a chip spans the chip's bounds.
TEST_F(LastPaintTest, ARangeOverAChipSpansItsBounds) {
  InputSetValue(&s, S("ab@@cd"));
  rows.clear();
  decorate = [this](Ctx* c, InputLastPaint* lp, El* column) {
    El* row = Div(c->arena)->FlexRow()->H(kLineH)->Shrink0();
    El* lead = TextEl(c->arena, base::Str("ab", 2))->Font(14)->FontFamilyId(family)->Shrink0();
    El* chip = Div(c->arena)->W(30)->H(16)->Shrink0();
    El* tail = TextEl(c->arena, base::Str("cd", 2))->Font(14)->FontFamilyId(family)->Shrink0();
    row->Child(lead)->Child(chip)->Child(tail);
    column->Child(row);
    auto* pieces = static_cast<InputTokenPiece*>(c->arena->Push(sizeof(InputTokenPiece) * 3, 8, true));
    pieces[0] = InputTokenPiece{lead, 0, 2, 0};
    pieces[1] = InputTokenPiece{chip, 2, 4, 1};
    pieces[2] = InputTokenPiece{tail, 4, 6, 0};
    auto* r = static_cast<RangeDecorationRow*>(c->arena->Push(sizeof(RangeDecorationRow), 8, true));
    *r = RangeDecorationRow{row, nullptr, pieces, 3, 0, 6, 0, 6, 1, 1};
    lp->rows.rows = r;
    lp->rows.row_count = 1;
    lp->complex_rows = 1;
  };
  Draw();
  std::vector<RangeCorners> c = Corners(3, 4);
  ASSERT_EQ(c.size(), 1u);
  const El* chip = s.lastPaint->rows.rows[0].pieces[1].el;
  EXPECT_EQ(c[0].top_left.x, chip->bounds.x);
  EXPECT_EQ(c[0].top_right.x, chip->bounds.x + 30);
  c = Corners(1, 5);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0].top_left.x, Width("a"), kTol);
  EXPECT_NEAR(c[0].top_right.x, chip->bounds.x + 30 + Width("c"), kTol);
  // The break of the row's line: the end of its last piece plus a space.
  c = Corners(6, 7);
  ASSERT_EQ(c.size(), 1u);
  const El* tail = s.lastPaint->rows.rows[0].pieces[2].el;
  EXPECT_EQ(c[0].top_left.x, tail->bounds.x + tail->bounds.w);
}

TEST_F(LastPaintTest, UnderlayAndDecorationPathQueries) {
  Lines("one\ntwo");
  RangeDecorationPath paths[3];
  paths[0].stroke_width = 0;
  paths[1].stroke_width = 1.5f;
  paths[2].stroke_width = -1;
  decorate = [&](Ctx* c, InputLastPaint* lp, El* column) {
    auto* dp = base::ArenaNew<RangeDecorationPaint>(c->arena);
    dp->paths = paths;
    dp->path_count = 3;
    lp->decoration_paint = dp;
    auto* u = base::ArenaNew<EditorUnderlay>(c->arena);
    u->text_mask[0] = 30, u->text_mask[1] = 0, u->text_mask[2] = 370, u->text_mask[3] = 300;
    u->active_line_el = lp->rows.rows[1].el;
    u->active_line_color = activeColor;
    u->active_line_extend = 4;
    for (int i = 0; i < 3; i++)
      u->line_backgrounds.Append(c->arena, LineDecorationBackground{i, 0, 20.0f * i, 400, 20});
    lp->underlay = u;
  };
  Draw();
  int filled = -1, stroked = -1;
  EXPECT_TRUE(InputLastRangeDecorationPaths(&s, w, &filled, &stroked));
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(stroked, 1);
  Bounds mask;
  ASSERT_TRUE(InputLastTextMask(&s, w, &mask));
  EXPECT_EQ(mask.x, 30);
  EXPECT_EQ(mask.w, 370);
  Bounds active;
  ASSERT_TRUE(InputLastActiveLine(&s, w, &active));
  const Bounds& line = Row(1).el->bounds;
  EXPECT_EQ(active.x, line.x - 4);
  EXPECT_EQ(active.w, line.w + 4);
  EXPECT_EQ(active.y, line.y);
  LineDecorationBackground bg[3] = {};
  bg[1].line = -1;
  EXPECT_EQ(InputLastLineDecorationBackgrounds(&s, w, bg, 1), 3);
  EXPECT_EQ(bg[0].line, 0);
  EXPECT_EQ(bg[1].line, -1);
  EXPECT_EQ(InputLastLineDecorationBackgrounds(&s, w, bg, 3), 3);
  EXPECT_EQ(bg[2].y, 40);
  // A transparent active-line colour shows no active line.
  activeColor.a = 0;
  Draw();
  EXPECT_FALSE(InputLastActiveLine(&s, w, &active));
  // Without a decoration paint record both counts are 0, and the record is still current.
  decorate = nullptr;
  Draw();
  EXPECT_TRUE(InputLastRangeDecorationPaths(&s, w, &filled, &stroked));
  EXPECT_EQ(filled + stroked, 0);
  EXPECT_FALSE(InputLastTextMask(&s, w, &mask));
}

}  // namespace
}  // namespace vorn
