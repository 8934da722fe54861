#include <algorithm>
#include <cmath>
#include <string>

#include "paint_test_canvas.h"
#include "vorn/elements/fonts.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/text/text_layout.h"

namespace vorn {
namespace {

class PaintTextTest : public PaintCanvasTest {
 protected:
  TextLayout* Shape(const std::string& s, u16 extraStyle = 0) {
    // DejaVu Sans at regular weight, 12 points, line height 12.
    u16 style = u16((FontFamilyIntern(base::Str("DejaVu Sans")) << kTextFamilyShift) | 4 | extraStyle);
    TextLayout* l =
        TextLayoutNew(&ctx, base::Str(s.data(), int(s.size())), 12, 0, false, style, 1, nullptr, kTextAlignLeft);
    EXPECT_NE(l, nullptr);
    return l;
  }
  // The inked rows and columns of the capture: [first, last], or -1 when nothing is inked.
  struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
  };
  Ink InkOf(int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++)
        if (At(x, y).a > 0) {
          if (ink.top < 0) ink.top = y;
          ink.bottom = y;
          if (ink.left < 0 || x < ink.left) ink.left = x;
          if (x > ink.right) ink.right = x;
        }
    return ink;
  }
};

TEST_F(PaintTextTest, LinesSitOnTheirBaselines) {
  TextLayout* l = Shape("H\nH");
  ASSERT_EQ(l->lineCount, 2);
  PaintBackendTextLayoutDraw(&ctx, l, 5, 2, Rgba{255, 0, 0, 255}, false, 0);
  // A capital H has no descender: its ink ends on the row above the baseline and rises by the
  // cap height (about 0.73 em, 8.8 pixels at 12 points).
  int firstBaseline = 2 + (int)std::lround(l->baseline);
  Ink first = InkOf(0, 0, W, firstBaseline + 1);
  Ink second = InkOf(0, firstBaseline + 1, W, H);
  EXPECT_EQ(first.bottom, firstBaseline - 1);
  EXPECT_NEAR(first.bottom - first.top + 1, 9, 1);
  EXPECT_EQ(second.bottom, first.bottom + 12);  // one line height lower
  EXPECT_GE(first.left, 5);
  EXPECT_LE(first.right, 5 + (int)l->width);
  // Every inked pixel is the text colour at some coverage: premultiplied red equals alpha.
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      Bgra p = At(x, y);
      ASSERT_TRUE(p.r == p.a && p.g == 0 && p.b == 0) << x << "," << y << " " << p;
    }
  TextLayoutRelease(l);
}

TEST_F(PaintTextTest, StrikeBarCrossesTheGaps) {
  TextLayout* plain = Shape("i   i");
  TextLayout* struck = Shape("i   i", kTextStrikethrough);
  ASSERT_TRUE(struck->strike);
  PaintBackendTextLayoutDraw(&ctx, plain, 2, 0, Rgba{0, 0, 0, 255}, false, 0);
  PaintBackendTextLayoutDraw(&ctx, struck, 2, 15, Rgba{0, 0, 0, 255}, false, 0);
  int barRow = 15 + (int)(struck->baseline - struck->strikeOffset);
  int plainRow = barRow - 15;
  int mid = 2 + (int)(struck->width / 2);  // between the two letters
  EXPECT_EQ(At(mid, plainRow).a, 0);
  EXPECT_GT(At(mid, barRow).a, 0);
  TextLayoutRelease(plain);
  TextLayoutRelease(struck);
}

TEST_F(PaintTextTest, OpacityFadesAndTheClipKeepsTheWholeLine) {
  TextLayout* l = Shape("H");
  PaintBackendTextLayoutDraw(&ctx, l, 2, 2, Rgba{255, 0, 0, 255}, false, 0);
  ctx.opacity = 0.5f;
  PaintBackendTextLayoutDraw(&ctx, l, 21, 2, Rgba{255, 0, 0, 255}, true, 0);
  Ink full = InkOf(0, 0, 20, H), faded = InkOf(20, 0, W, H);
  // The clip spans the layout's width and three times its height: nothing of the line is cut.
  EXPECT_EQ(faded.right - faded.left, full.right - full.left);
  EXPECT_EQ(faded.top, full.top);
  EXPECT_EQ(faded.bottom, full.bottom);
  int maxFull = 0, maxFaded = 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < 20; x++) {
      maxFull = std::max(maxFull, (int)At(x, y).a);
      maxFaded = std::max(maxFaded, (int)At(x + 19, y).a);
    }
  EXPECT_NEAR(maxFaded, maxFull * 128 / 255.0, 1.5);
  TextLayoutRelease(l);
}

}  // namespace
}  // namespace vorn
