// What the code editor paints under its text, read from painted pixels: the gutter pinned while
// the text scrolls sideways (and the text clipped at its edge), range decorations stroked on the
// device grid at 1x and 2x, a frame kept inside the text while a fill is not, line decorations at
// half alpha when disabled, the mark strip, and one more frame after a soft-wrapped width change.

#include "vorn/editor_view/editor_underlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_frame_fixture.h"
#include "pango_reference.h"
#include "vorn/editor_view/decoration_marks.h"
#include "vorn/editor_view/editor_gutter.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/line_decorations.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/text/input_folds.h"

namespace vorn {
namespace {

constexpr Rgba kUlRed{220, 0, 0, 255};

class UnderlayFrame : public EditorFrame {
 protected:
  // Long lines of numbers and folds, scrolled sideways by dx.
  void LongLines(f32 dx) {
    std::string t;
    for (int i = 0; i < 40; i++) t += std::string(4, ' ') + std::string(200, char('a' + i % 26)) + "\n";
    Text(t);
    s.layoutMode.lineNumbers = true;
    s.layoutMode.folding = true;
    FoldRange f[] = {{0, 3}, {5, 9}};
    InputSetFoldCandidates(&s, f, 2);
    FoldMapSetFolded(&s.foldMap, 5, true);
    Draw();
    if (dx > 0) InputSetScrollOffset(&s, app, w, base::PointF{dx, 0});
    Draw();
  }
  int InkIn(const EditorPixels& p, Bounds b, Rgba background) {
    int n = 0;
    for (int y = int(b.y * p.scale); y < int((b.y + b.h) * p.scale); y++)
      for (int x = int(b.x * p.scale); x < int((b.x + b.w) * p.scale); x++)
        n += !EditorNear(p.Px(x, y), background, 60);
    return n;
  }
};

TEST_F(UnderlayFrame, ScrollingSidewaysLeavesTheGutterAndClipsTheText) {
  Open();
  LongLines(0);
  const EditorUnderlay* before = Underlay();
  ASSERT_NE(before, nullptr);
  f32 gutterX = before->gutter_x;
  ASSERT_EQ(s.foldIcons.len, 2);
  f32 chevronX = s.foldIcons[1].x;  // where the fold cell of line 5 was painted
  EditorPixels still(w, 640, 400, 1);
  LongLines(300);
  EditorPixels moved(w, 640, 400, 1);
  EXPECT_TRUE(moved.Png("scrolled_sideways.png"));
  EXPECT_FLOAT_EQ(s.offsetX, 300);
  const EditorUnderlay* u = Underlay();
  ASSERT_NE(u, nullptr);
  EXPECT_FLOAT_EQ(u->gutter_x, gutterX);
  ASSERT_EQ(s.foldIcons.len, 2);
  EXPECT_FLOAT_EQ(s.foldIcons[1].x, chevronX) << "the chevron stays, and its click lands where it shows";
  EXPECT_NEAR(RowOf(0)->bounds.x, s.gutterWidth + s.gutterPadding - 300, 0.5) << "the text moved";
  Rgba bg = moved.Px(639, 399);
  Bounds gutter{gutterX, 0, s.gutterWidth, 200};
  EXPECT_EQ(InkIn(moved, gutter, bg), InkIn(still, gutter, bg))
      << "numbers and chevrons painted alike, no text over them";
  EXPECT_GT(InkIn(moved, gutter, bg), 50);
  EXPECT_NEAR(u->text_mask[0], gutterX + s.gutterWidth, 0.01);
  EXPECT_GT(InkIn(moved, Bounds{u->text_mask[0] + 6, 0, 30, 200}, bg), 50) << "text right from the mask's edge";
}

// A frame around "value_3" of line 3: one device pixel on pixel centres at 1x, two on pixel
// edges at 2x; either way its left stroke covers whole device pixels in full colour.
TEST_F(UnderlayFrame, FrameStrokesSitOnTheDeviceGrid) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Open(scale);
    Text(EditorLines(20));
    RangeDecoration d =
        RangeDecoration::New(Selection{InputLineStartOffset(&s, 3) + 4, InputLineStartOffset(&s, 3) + 11})
            .WithColor(kUlRed);
    RangeDecorationCollection h = InputCreateRangeDecorationsCollection(&s, &d, 1);
    Draw();
    Draw();
    EditorPixels p(w, 640, 400, scale);
    EXPECT_TRUE(p.Png(scale == 1 ? "frame_1x.png" : "frame_2x.png"));
    int filled = 0, stroked = 0;
    ASSERT_TRUE(InputLastRangeDecorationPaths(&s, w, &filled, &stroked));
    EXPECT_EQ(stroked, 1);
    const El* row = RowOf(3);
    ASSERT_NE(row, nullptr);
    f32 cell = PangoReferenceWidth("x", "DejaVu Sans Mono", 12);
    f32 left = row->bounds.x + 4 * cell - 1;  // padded by one point
    int y = int((row->bounds.y + row->bounds.h / 2) * scale);
    int columns = 0, first = -1;
    for (int x = int((left - 2) * scale); x <= int((left + 2) * scale); x++) {
      if (!EditorNear(p.Px(x, y), kUlRed, 20)) continue;
      columns++;
      if (first < 0) first = x;
    }
    EXPECT_EQ(columns, scale) << "the stroke is one point wide, in whole device pixels";
    EXPECT_NEAR(first, std::round(left * scale - (scale == 1 ? 0.5f : 0.0f)), 1);
    h.Dispose();
    TestAppFree(app);
    app = nullptr;
  }
}

// Scrolled sideways, a frame over a whole line is cut at the text mask; a fill is not.
TEST_F(UnderlayFrame, AFrameStaysInsideTheTextAndAFillDoesNot) {
  Open();
  std::vector<RangeDecoration> list = {
      RangeDecoration::New(Selection{0, 100}).WithColor(kUlRed),
      RangeDecoration::New(Selection{205, 300}).WithColor(Rgba{0, 0, 220, 80}).WithStyle(RangeDecorationStyle::Fill)};
  LongLines(0);
  RangeDecorationCollection h = InputCreateRangeDecorationsCollection(&s, list.data(), 2);
  LongLines(40);
  EditorPixels p(w, 640, 400, 1);
  const EditorUnderlay* u = Underlay();
  ASSERT_NE(u, nullptr);
  ASSERT_NE(u->decoration_paint, nullptr);
  const RangeDecorationPaint* dp = u->decoration_paint;
  ASSERT_EQ(dp->path_count, 2);
  const RangeDecorationPath& fill = dp->paths[0];  // fills come first
  const RangeDecorationPath& frame = dp->paths[1];
  EXPECT_EQ(fill.stroke_width, 0);
  f32 frameLeft = 1e9f, fillLeft = 1e9f;
  for (int i = 0; i < frame.point_count; i++) frameLeft = std::min(frameLeft, frame.points[i].x);
  for (int i = 0; i < fill.point_count; i++) fillLeft = std::min(fillLeft, fill.points[i].x);
  EXPECT_NEAR(frameLeft, u->text_mask[0] + frame.stroke_width / 2, 0.01) << "clamped into the mask";
  EXPECT_LT(fillLeft, u->text_mask[0] - 10) << "the fill reaches under the gutter";
  const El* row = RowOf(0);
  Rgba edge = p.Px(int(frameLeft), int(row->bounds.y + 2));  // above the glyphs
  EXPECT_TRUE(p.Png("frame_cut_fill_not.png"));
  EXPECT_TRUE(edge.r > 150 && edge.g < 130) << "the frame's left side shows at the mask's edge: " << int(edge.r) << ","
                                            << int(edge.g) << "," << int(edge.b) << " at " << frameLeft;
}

void TwoBackgrounds(InputState*, Selection, App*, base::Arena* arena, base::ArenaVec<LineDecoration>* out, u64) {
  LineDecoration d;
  d.line = 2;
  d.background = Rgba{0, 200, 0, 200};
  d.has_background = true;
  d.icon = base::Str("icons/circle.svg");
  d.icon_color = Rgba{0, 0, 200, 255};
  out->Append(arena, d);
}

TEST_F(UnderlayFrame, ADisabledEditorHalvesItsLineDecorations) {
  Open();
  Text(EditorLines(10));
  s.layoutMode.lineNumbers = true;
  LineDecorationCollection h = InputCreateLineDecorationsCollection(&s, {TwoBackgrounds, 0, true}, nullptr);
  for (bool disabled : {false, true}) {
    s.disabled = disabled;
    Draw();
    LineDecorationBackground b[2];
    ASSERT_EQ(InputLastLineDecorationBackgrounds(&s, w, b, 2), 1);
    EXPECT_EQ(b[0].line, 2);
    EXPECT_EQ(b[0].color.a, disabled ? 100 : 200);
    const EditorUnderlay* u = Underlay();
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(const_cast<EditorUnderlay*>(u)->icons.Size(), 1);
    EXPECT_EQ(const_cast<EditorUnderlay*>(u)->icons[0].color.a, disabled ? 127 : 255);
    EXPECT_GT(u->icon_size, 0) << "the icon column exists with numbers and an icon provider";
  }
}

// Mark bars sit in the strip; a two-row fill and a stepped frame: the painted frame of them all.
TEST_F(UnderlayFrame, MarksAndDecorationsPainted) {
  Open();
  Text(EditorLines(30));
  s.layoutMode.lineNumbers = true;
  std::vector<GutterDecoration> marks = {
      GutterDecoration::New(Selection{InputLineStartOffset(&s, 2), InputLineStartOffset(&s, 5) - 1}).WithColor(kUlRed),
      GutterDecoration::New(Selection{InputLineStartOffset(&s, 8), InputLineStartOffset(&s, 8)})};
  GutterDecorationCollection g = InputCreateGutterDecorationsCollection(&s, marks.data(), 2);
  std::vector<RangeDecoration> ranges = {
      RangeDecoration::New(Selection{InputLineStartOffset(&s, 10) + 4, InputLineStartOffset(&s, 11) + 9})
          .WithStyle(RangeDecorationStyle::Fill)
          .WithColor(Rgba{0, 120, 255, 70}),
      RangeDecoration::New(Selection{InputLineStartOffset(&s, 14) + 10, InputLineStartOffset(&s, 15) + 5})
          .WithColor(kUlRed)};
  RangeDecorationCollection r = InputCreateRangeDecorationsCollection(&s, ranges.data(), 2);
  Draw();
  Draw();
  EditorPixels p(w, 640, 400, 1);
  EXPECT_TRUE(p.Png("marks_and_decorations.png"));
  const EditorUnderlay* u = Underlay();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->column_width[kGutterMarks], 7) << "the strip: the mark width and 4";
  ASSERT_EQ(const_cast<EditorUnderlay*>(u)->mark_elements.Size(), 2);
  const El* bar = const_cast<EditorUnderlay*>(u)->mark_elements[0];
  f32 strip = u->gutter_x + u->mark_strip_x;
  int y = int(RowOf(3)->bounds.y + 3);
  int red = 0;
  for (int x = int(strip); x < int(strip + u->mark_strip_width); x++) red += EditorNear(p.Px(x, y), kUlRed, 30);
  EXPECT_EQ(red, 3) << "the bar's three points, inside the strip";
  EXPECT_NEAR(bar->bounds.h, 3 * Lh(), 0.01) << "lines 2 to 4";
  int filled = 0, stroked = 0;
  ASSERT_TRUE(InputLastRangeDecorationPaths(&s, w, &filled, &stroked));
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(stroked, 1);
  EXPECT_EQ(u->decoration_paint->paths[1].point_count, 9) << "two stepped rows: the closed eight-sided outline";
}

TEST_F(UnderlayFrame, ASoftWrappedWidthChangeRepaintsOnceMore) {
  Open();
  s.softWrap = 1;
  std::string para;
  for (int i = 0; i < 40; i++) para += "word" + std::to_string(i) + " ";
  Text(para);
  Draw();
  Draw();
  ASSERT_NEAR(s.wrapMap.laid_out_width, 640, 0.5);
  // The narrower column wraps into more rows within the frame, which asks for one more frame to
  // show them at their new height; that one changes nothing and asks for none.
  hostW = 300;
  AppInvalidate(w);
  TestDraw(w);
  EXPECT_NEAR(s.wrapMap.laid_out_width, 300, 0.5);
  EXPECT_TRUE(w->redraw) << "one more frame";
  TestDraw(w);
  EXPECT_FALSE(w->redraw) << "then it rests";
}

}  // namespace
}  // namespace vorn
