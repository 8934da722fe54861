// Text drawing on recorded scene primitives and on pixels: clip widths of truncated text, span
// pieces, straight and wavy underlines, fades that cut spans, range rectangles beyond the local
// array, whitespace marks and indent-guide positions.

#include "vorn/paint/text_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "paint_colors.h"
#include "paint_test_canvas.h"
#include "scene_frame.h"
#include "vorn/base/arena.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

constexpr u16 kMono = 0x10;

// Returns copies of the recorded primitives of one kind, in recording order. With no scene on the
// context the result is empty, so a size check after direct drawing would fail instead of
// crashing.
std::vector<scene::Prim> PrimsOf(PaintCtx& ctx, u8 kind) {
  std::vector<scene::Prim> out;
  for (int i = 0; ctx.scene && i < ctx.scene->prims.len; i++) {
    if (ctx.scene->prims[i].kind == kind) out.push_back(ctx.scene->prims[i]);
  }
  return out;
}

TEST(TextDraw, TruncationRecordsTheBoxWidthAsClipWidth) {
  struct Case {
    bool truncate;
    f32 clipWidth;
    u8 flags;
  } cases[] = {{true, 100, scene::PrimTextClipped}, {false, 0, 0}};
  // Each case gets its own frame, so the single text primitive found can only come from that
  // case's call.
  for (const Case& c : cases) {
    SceneFrame f(200, 60);
    f.Paint([&](PaintCtx* ctx) {
      DrawTextAt(ctx, "A rather long line", 5, 6, 100, 14, kRed, c.truncate, false, -1, 0, 0);
    });
    auto texts = PrimsOf(f.ctx, scene::PrimText);
    ASSERT_EQ(texts.size(), 1u) << c.truncate;
    EXPECT_FLOAT_EQ(texts[0].v[0], 5);
    EXPECT_FLOAT_EQ(texts[0].v[1], 6);
    // v[0] and v[1] hold the position and v[4] the clip width. A truncated text of box width 100
    // stores 100 and sets the clipped flag; without truncation both stay zero although the box is
    // just as wide.
    EXPECT_FLOAT_EQ(texts[0].v[4], c.clipWidth);
    EXPECT_EQ(texts[0].flags & scene::PrimTextClipped, c.flags);
    TextMeasClear(&f.ctx);
  }
}

TEST(TextDraw, BaselineTextPutsItsFirstBaselineOnTheGivenY) {
  SceneFrame f(200, 60);
  f.Paint([&](PaintCtx* ctx) { DrawTextBaseline(ctx, "Base", 3, 40, 16, kBlue, 0); });
  auto texts = PrimsOf(f.ctx, scene::PrimText);
  ASSERT_EQ(texts.size(), 1u);
  auto* layout = static_cast<TextLayout*>(texts[0].ref);
  ASSERT_NE(layout, nullptr);
  // The primitive stores the top of the layout, not the baseline that was passed in, so adding the
  // layout's own baseline must lead back to 40. The layout is reached through the primitive's ref,
  // before TextMeasClear runs.
  EXPECT_NEAR(texts[0].v[1] + TextLayoutBaseline(layout), 40, 1e-4);
  EXPECT_EQ(texts[0].flags & scene::PrimTextClipped, 0);
  TextMeasClear(&f.ctx);
}

TEST(TextDrawSpans, RecordingKeepsTheSpansOnOnePrimitive) {
  SceneFrame f(300, 40);
  TextSpan spans[2];
  spans[0].start = 2, spans[0].end = 4, spans[0].color = kBlue;
  spans[1].start = 6, spans[1].end = 8, spans[1].color = kGreen;
  f.Paint([&](PaintCtx* ctx) {
    TextLayout* layout = TextShapingLayout(ctx, TextShaping{"MMMMMMMMMM", 20, 0, false, kMono});
    TextLayoutDrawSpans(ctx, layout, "MMMMMMMMMM", 0, 0, kRed, spans, 2);
    TextLayoutRelease(layout);
  });
  // One primitive in the whole scene shows that recording does not split the text into pieces;
  // both spans travel in the span record instead.
  ASSERT_EQ(f.ctx.scene->prims.len, 1);
  EXPECT_EQ(f.ctx.scene->prims[0].kind, scene::PrimTextSpans);
  EXPECT_EQ(f.ctx.scene->spanRecords[0].spanCount, 2);
  TextMeasClear(&f.ctx);
}

// Ten monospace cells: [2, 4) and [6, 8) blue over red draw five pieces, each in its own colour.
TEST(TextDrawSpans, DirectDrawingPaintsFivePiecesForTwoSpans) {
  // Declared before the frame, so recording is off while the frame is made and painted, and comes
  // back only after the frame is gone.
  SceneOffScope direct;
  SceneFrame f(300, 40);
  const char* text = "MMMMMMMMMM";
  TextSpan spans[2];
  spans[0].start = 2, spans[0].end = 4, spans[0].color = kBlue;
  spans[1].start = 6, spans[1].end = 8, spans[1].color = kBlue;
  f32 cell = 0;
  f.Paint([&](PaintCtx* ctx) {
    TextLayout* layout = TextShapingLayout(ctx, TextShaping{text, 20, 0, false, kMono});
    ASSERT_NE(layout, nullptr);
    // Ten equal glyphs share the width evenly, which lets each cell be probed by index alone.
    cell = TextLayoutSize(layout).w / 10;
    TextLayoutDrawSpans(ctx, layout, text, 0, 0, kRed, spans, 2);
    TextLayoutRelease(layout);
  });
  ASSERT_GT(cell, 5);
  const char expected[] = "RRBBRRBBRR";
  for (int i = 0; i < 10; i++) {
    int red = 0, blue = 0;
    for (int y = 0; y < 40; y++) {
      // One pixel is left out at either side of a cell, so glyph edges blended with the
      // neighbouring colour are not counted. A cell 12 wide at index 2 is read from x 25 to 34.
      for (int x = int(i * cell) + 1; x < int((i + 1) * cell) - 1; x++) {
        Bgra p = f.At(x, y);
        // The two tests exclude each other, and a white background pixel counts as neither because
        // it is strong in both channels.
        red += p.r > 100 && p.b < 60;
        blue += p.b > 100 && p.r < 60;
      }
    }
    bool wantRed = expected[i] == 'R';
    EXPECT_GT(wantRed ? red : blue, 5) << "cell " << i;
    EXPECT_EQ(wantRed ? blue : red, 0) << "cell " << i;
  }
  TextMeasClear(&f.ctx);
}

// --- Underlines ---

TEST(TextUnderline, ZeroThicknessDrawsNothingAndAStraightOneSitsBelowTheBaseline) {
  SceneFrame f(200, 60);
  TextShaping shape{"underlined", 16};
  f32 baseline = 0;
  Bounds r;
  f.Paint([&](PaintCtx* ctx) {
    // Both styles are tried with thickness 0, and the scene is checked while still painting,
    // before the visible underline adds its rectangle.
    PaintTextUnderline(ctx, shape, 10, 20, 0, 5, kRed, false, 0);
    PaintTextUnderline(ctx, shape, 10, 20, 0, 5, kRed, true, 0);
    EXPECT_EQ(ctx->scene->prims.len, 0);
    PaintTextUnderline(ctx, shape, 10, 20, 0, 5, kRed, false, 2);
    TextLayout* layout = TextShapingLayout(ctx, shape);
    baseline = TextLayoutBaseline(layout);
    ASSERT_EQ(TextLayoutRangeRects(layout, shape.text, 0, 5, &r, 1), 1);
    TextLayoutRelease(layout);
  });
  auto rects = PrimsOf(f.ctx, scene::PrimRect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_FLOAT_EQ(rects[0].v[0], 10 + r.x);
  // The bar starts one point under the baseline: the text origin 20, plus the range's own offset,
  // plus the baseline, plus 1. Its height is the thickness, 2.
  EXPECT_FLOAT_EQ(rects[0].v[1], 20 + r.y + baseline + 1);
  EXPECT_FLOAT_EQ(rects[0].v[2], r.w);
  EXPECT_FLOAT_EQ(rects[0].v[3], 2);
  TextMeasClear(&f.ctx);
}

TEST(TextUnderline, AWavyRunOverTwentyPointsIsAPolylineOfTwentyOnePoints) {
  SceneFrame f(100, 40);
  f.Paint([&](PaintCtx* ctx) {
    // Only the first of the three calls may record a stroke; a zero width or a zero thickness ends
    // without one.
    PaintWavyRun(ctx, 5, 10, 20, kRed, 1.5f);
    PaintWavyRun(ctx, 5, 10, 0, kRed, 1.5f);
    PaintWavyRun(ctx, 5, 10, 20, kRed, 0);
  });
  auto strokes = PrimsOf(f.ctx, scene::PrimPathStroke);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_FLOAT_EQ(strokes[0].v[0], 1.5f);
  // The stroke's index selects its path record, whose coordinates are x and y in turn: 21 points
  // give 42 values, and entry 40 is the last x, 5 + 20 = 25.
  const scene::PathRec& rec = f.ctx.scene->pathRecs[strokes[0].index];
  EXPECT_EQ(rec.verbCount, 21);
  EXPECT_EQ(rec.coordCount, 42);
  const f32* pts = &f.ctx.scene->coords[rec.firstCoord];
  EXPECT_FLOAT_EQ(pts[0], 5);
  EXPECT_FLOAT_EQ(pts[40], 25);  // the last point ends exactly at the width
  f32 highest = 0;
  // Odd entries are the y values, measured from the run's centre line at 10. The expected peak is
  // 0.8 * 1.5 = 1.2, with a little room because the wave is only sampled at its points.
  for (int i = 0; i < 21; i++) highest = std::max(highest, std::fabs(pts[2 * i + 1] - 10));
  EXPECT_NEAR(highest, 0.8f * 1.5f, 0.05f);  // amplitude 0.8 thicknesses
}

// --- Ranges ---

TEST(TextRange, AllFortyRectanglesComeBackFromABiggerTempArray) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  std::string text;
  // Forty one-letter lines, 79 bytes once the last line feed is dropped; leaving it would add an
  // empty line after the fortieth.
  for (int i = 0; i < 40; i++) text += "x\n";
  text.pop_back();
  TextLayout* layout = TextShapingLayout(&ctx, TextShaping{base::Str(text.data(), int(text.size())), 12});
  ASSERT_NE(layout, nullptr);
  Bounds local[kTextRangeRectsLocal];
  int n = 0;
  Bounds* rects = TextRangeRectsFull(layout, base::Str(text.data(), int(text.size())), 0, int(text.size()), local, &n);
  EXPECT_EQ(n, 40);
  // Forty rectangles do not fit the caller's array, so the returned pointer must be used and not
  // the local array. They come in line order, from top to bottom.
  EXPECT_NE(rects, local);
  EXPECT_GT(rects[39].y, rects[38].y);
  n = 0;
  // Bytes 0 to 3 are "x\nx", which touch two lines. Two rectangles fit, so the caller's own array
  // is handed back.
  EXPECT_EQ(TextRangeRectsFull(layout, base::Str(text.data(), int(text.size())), 0, 3, local, &n), local);
  EXPECT_EQ(n, 2);
  TextLayoutRelease(layout);
  TextMeasClear(&ctx);
}

TEST(TextRange, WashesApplyTheContextOpacityAndSkipTransparentOrEmptyRanges) {
  SceneFrame f(200, 40);
  TextShaping shape{"wash me", 14};
  f.Paint([&](PaintCtx* ctx) {
    ctx->opacity = 0.5f;
    PaintTextRange(ctx, shape, 0, 0, 5, 0, Rgba{0, 0, 255, 200});  // reversed: ordered
    PaintTextRange(ctx, shape, 0, 0, 2, 2, kRed);
    PaintTextRange(ctx, shape, 0, 0, 0, 4, RgbaTransparent());
    ctx->opacity = 1;
  });
  auto rects = PrimsOf(f.ctx, scene::PrimRect);
  ASSERT_EQ(rects.size(), 1u);
  // The one rectangle comes from the reversed range, its alpha 200 scaled by the opacity 0.5 to
  // 100. The empty range and the transparent colour left nothing.
  EXPECT_EQ(rects[0].color.a, 100);
  TextMeasClear(&f.ctx);
}

// --- Fades ---

TEST(TextFade, FadeColourTable) {
  struct Case {
    f32 amount;
    u8 alpha;
  } cases[] = {{0.25f, 150}, {1.5f, 0}, {-1, 200}, {0, 200}, {0.5f, 100}};
  // Alpha is scaled by one minus the amount, with the amount held between 0 and 1: 0.25 leaves 200
  // * 0.75 = 150, 1.5 acts as 1, and -1 acts as 0.
  for (const Case& c : cases) EXPECT_EQ(TextFadeColor(Rgba{1, 2, 3, 200}, c.amount).a, c.alpha) << c.amount;
}

TEST(TextFade, AFadeOverHalfASpanSplitsItAndFadesOnlyThatHalf) {
  base::Arena* arena = base::GetTempArena();
  TextSpan span;
  span.start = 2, span.end = 6, span.color = Rgba{0, 0, 255, 200}, span.background = Rgba{9, 9, 9, 100};
  span.style[0] = 1;
  // The fade [4, 8) overlaps the span [2, 6) in [4, 6), so the cuts fall at 2, 4, 6 and 8. Text
  // from 0 to 2 and from 8 to 10 has neither span nor fade and gets no piece.
  TextFade fade{4, 8, 0.5f};
  const TextSpan* out = nullptr;
  int n = TextFadeSpans(arena, 10, kRed, &span, 1, &fade, 1, &out);
  struct Piece {
    int start, end;
    u8 alpha, backgroundAlpha, underline;
  } expected[] = {{2, 4, 200, 100, 1}, {4, 6, 100, 50, 1}, {6, 8, 128, 0, 0}};
  ASSERT_EQ(n, 3);
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(out[i].start, expected[i].start) << i;
    EXPECT_EQ(out[i].end, expected[i].end) << i;
    // Halving gives 200 to 100 for the span's text and 100 to 50 for its background. The last
    // piece takes the base colour, 255 halved and rounded to 128, with no background and no
    // underline.
    EXPECT_EQ(out[i].color.a, expected[i].alpha) << i;
    EXPECT_EQ(out[i].background.a, expected[i].backgroundAlpha) << i;
    EXPECT_EQ(out[i].style[0], expected[i].underline) << i;
  }
  EXPECT_EQ(out[2].color.r, 255);  // outside the span the base colour is faded
}

TEST(TextFade, NoArenaOrNoFadesGiveTheSpansBack) {
  TextSpan span;
  span.end = 3;
  TextFade fade{0, 2, 1};
  const TextSpan* out = nullptr;
  // Without an arena there is nowhere to build new pieces, so the input array itself comes back,
  // unfaded. The pointer check proves that no copy was made, and the same holds when there are no
  // fades.
  EXPECT_EQ(TextFadeSpans(nullptr, 5, kRed, &span, 1, &fade, 1, &out), 1);
  EXPECT_EQ(out, &span);
  EXPECT_EQ(TextFadeSpans(base::GetTempArena(), 5, kRed, &span, 1, nullptr, 0, &out), 1);
  EXPECT_EQ(out, &span);
}

// --- Whitespace and guides ---

struct MarkLog {
  std::vector<WhitespaceMark> marks;
};

// Each byte is a 10-point cell on a 20-point row starting at y 25 (mid-row, snapped to 20).
bool CellRect(void*, int start, int, Bounds* out) {
  *out = Bounds{f32(start) * 10, 25, 10, 20};
  return true;
}

// The user pointer is the last argument given to WhitespaceMarksVisit, so it must point to a
// MarkLog wherever this callback is used.
void LogMark(void* user, const WhitespaceMark& m) { static_cast<MarkLog*>(user)->marks.push_back(m); }

TEST(WhitespaceMarks, SpacesAreCentredAndTabsFillTheirCell) {
  MarkLog log;
  EXPECT_EQ(WhitespaceMarksVisit("a b\tc", 4, CellRect, LogMark, &log), 2);
  ASSERT_EQ(log.marks.size(), 2u);
  EXPECT_EQ(log.marks[0].offset, 1);
  EXPECT_FALSE(log.marks[0].tab);
  // A space mark is centred by its width, here 4: cell start 10, plus half the cell, minus half
  // the mark, gives 13. The tab at byte 3 starts at its cell's left edge, 30, and reports the
  // cell's full width.
  EXPECT_FLOAT_EQ(log.marks[0].x, 10 + 5 - 2);
  EXPECT_FLOAT_EQ(log.marks[0].y, 20);
  EXPECT_FLOAT_EQ(log.marks[0].tabWidth, 0);
  EXPECT_TRUE(log.marks[1].tab);
  EXPECT_FLOAT_EQ(log.marks[1].x, 30);
  EXPECT_FLOAT_EQ(log.marks[1].tabWidth, 10);
  EXPECT_FLOAT_EQ(log.marks[1].lineHeight, 20);
  // Text without spaces or tabs yields no mark, so the null mark callback is not called.
  EXPECT_EQ(WhitespaceMarksVisit("none", 4, CellRect, nullptr, nullptr), 0);
}

TEST(IndentGuides, OneGuidePerTabStopBelowTheLeadingColumns) {
  struct Case {
    f32 width;
    int columns, tab, capacity;
    std::vector<f32> xs;
  } cases[] = {
      {8, 10, 4, 16, {0, 8, 16}}, {8, 8, 4, 16, {0, 8}}, {8, 10, 4, 2, {0, 8}}, {8, 0, 4, 16, {}}, {8, 10, 0, 16, {}},
  };
  // Guides stand at columns 0, 4 and 8 while these are below the leading columns, one width apart:
  // 10 columns give three, 8 columns only two, as column 8 is not below 8. Capacity 2 keeps the
  // first two, and a tab of 0 gives none.
  for (const Case& c : cases) {
    f32 out[16];
    int n = IndentGuideXs(c.width, c.columns, c.tab, out, c.capacity);
    ASSERT_EQ(n, int(c.xs.size())) << c.columns << "/" << c.tab;
    for (int i = 0; i < n; i++) EXPECT_FLOAT_EQ(out[i], c.xs[i]);
  }
}

}  // namespace
}  // namespace vorn
