#include "paint_test_canvas.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {
namespace {

// A frame of w x h pixels of one premultiplied BGRA colour.
ImageFrame FrameOf(int w, int h, Bgra c) {
  std::vector<u8> px;
  for (int i = 0; i < w * h; i++) px.insert(px.end(), {c.b, c.g, c.r, c.a});
  ImageFrame f;
  f.image = RenderSurfaceFromBgra(px.data(), w, h);
  f.widthPx = w;
  f.heightPx = h;
  f.durationMs = 100;
  return f;
}

using PaintImageTest = PaintCanvasTest;

TEST_F(PaintImageTest, FrameIndexOutOfRangeDrawsFrameZero) {
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  image->frames.Append(FrameOf(2, 2, kRedPx));
  image->frames.Append(FrameOf(2, 2, kBluePx));
  PaintBackendRenderImageDraw(&ctx, image, {0, 0, 10, 10}, {0, 0, 10, 10}, 5, 0, false);
  PaintBackendRenderImageDraw(&ctx, image, {10, 0, 10, 10}, {10, 0, 10, 10}, 1, 0, false);
  PaintBackendRenderImageDraw(&ctx, image, {20, 0, 10, 10}, {20, 0, 10, 10}, -3, 0, false);
  EXPECT_EQ(At(5, 5), kRedPx);
  EXPECT_EQ(At(15, 5), kBluePx);
  EXPECT_EQ(At(25, 5), kRedPx);
  RenderImageRelease(image);
}

TEST_F(PaintImageTest, GrayscaleDrawsTheGreyOfRed) {
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  image->frames.Append(FrameOf(2, 2, kRedPx));
  PaintBackendRenderImageDraw(&ctx, image, {0, 0, 10, 10}, {0, 0, 10, 10}, 0, 0, true);
  EXPECT_NE(image->frames[0].grayImage, nullptr);  // kept with the frame for later draws
  PaintBackendRenderImageDraw(&ctx, image, {10, 0, 10, 10}, {10, 0, 10, 10}, 0, 0, false);
  EXPECT_EQ(At(5, 5), (Bgra{53, 53, 53, 255}));
  EXPECT_EQ(At(15, 5), kRedPx);  // the colour frame is untouched
  RenderImageRelease(image);
}

TEST_F(PaintImageTest, ScaledIntoTheDestinationAndClippedToTheBox) {
  // 2 x 2: red, blue on top; blue, red below. Scaled to 20 x 20, shown only in the left 10 points.
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  const u8 px[16] = {0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255};
  ImageFrame f;
  f.image = RenderSurfaceFromBgra(px, 2, 2);
  f.widthPx = f.heightPx = 2;
  image->frames.Append(f);
  PaintBackendRenderImageDraw(&ctx, image, {0, 0, 10, 20}, {0, 0, 20, 20}, 0, 0, false);
  // A box larger than the destination shows nothing around it (the edge pixels do not spread).
  PaintBackendRenderImageDraw(&ctx, image, {20, 0, 20, 30}, {25, 5, 10, 10}, 0, 0, false);
  EXPECT_EQ(At(2, 2), kRedPx);  // samples within a quarter of the source pixel stay exact
  EXPECT_EQ(At(2, 17), kBluePx);
  EXPECT_EQ(At(17, 2), kNone);  // outside the box
  EXPECT_EQ(At(12, 2), kNone);
  EXPECT_EQ(At(26, 6), kRedPx);
  EXPECT_EQ(At(22, 6), kNone);
  EXPECT_EQ(At(26, 20), kNone);
  RenderImageRelease(image);
}

TEST_F(PaintImageTest, RoundedBoxAndOpacity) {
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  image->frames.Append(FrameOf(4, 4, kRedPx));
  PaintBackendRenderImageDraw(&ctx, image, {0, 0, 20, 20}, {0, 0, 20, 20}, 0, 10, false);
  ctx.opacity = 0.5f;
  PaintBackendRenderImageDraw(&ctx, image, {20, 0, 20, 20}, {20, 0, 20, 20}, 0, 0, false);
  EXPECT_EQ(At(0, 0), kNone);  // cut by the radius-10 corner
  EXPECT_EQ(At(10, 10), kRedPx);
  EXPECT_EQ(At(30, 10), (Bgra{0, 0, 128, 128}));
  RenderImageRelease(image);
}

using PaintImageWideTest = PaintCanvasTestOf<64, 40>;

TEST_F(PaintImageWideTest, AWholeUnroundedDrawCoversWhatTheClippedDrawDoes) {
  // The same image at fractional places, whole and unrounded (filled directly) beside a draw the
  // box crops by a hair (clipped): the edge pixels they cover must match.
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  image->frames.Append(FrameOf(3, 3, kRedPx));
  struct Case {
    Bounds dest;
    float opacity;
  } cases[] = {{{2.5f, 2.25f, 7.5f, 6}, 1}, {{1.75f, 1.5f, 5, 5.5f}, 0.5f}, {{3, 2, 6, 6}, 1}};
  int row = 0;
  for (Case& c : cases) {
    c.dest.y += f32(row++ * 12);  // each case on rows of its own
    ctx.opacity = c.opacity;
    Bounds whole = c.dest, cropped = c.dest;
    cropped.x += 40;
    Bounds box = cropped;
    box.w -= 1e-4f;  // a box other than the destination takes the clipped draw
    PaintBackendRenderImageDraw(&ctx, image, whole, whole, 0, 0, false);
    PaintBackendRenderImageDraw(&ctx, image, box, cropped, 0, 0, false);
  }
  for (const Case& c : cases) {
    for (int y = int(c.dest.y) - 2; y < int(c.dest.y) + 10; y++) {
      for (int x = 0; x < 12; x++) {
        Bgra a = At(x, y), b = At(x + 40, y);
        EXPECT_NEAR(a.r, b.r, 1) << x << "," << y << " opacity " << c.opacity;
        EXPECT_NEAR(a.a, b.a, 1) << x << "," << y << " opacity " << c.opacity;
      }
    }
    EXPECT_NE(At(int(c.dest.x) + 2, int(c.dest.y) + 2).a, 0);
  }
  RenderImageRelease(image);
}

TEST_F(PaintImageTest, EmptyOrDegenerateDrawsNothing) {
  RenderImage* empty = RenderImageAlloc(RenderImageReady);
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  image->frames.Append(FrameOf(2, 2, kRedPx));
  PaintBackendRenderImageDraw(&ctx, nullptr, {0, 0, 10, 10}, {0, 0, 10, 10}, 0, 0, false);
  PaintBackendRenderImageDraw(&ctx, empty, {0, 0, 10, 10}, {0, 0, 10, 10}, 0, 0, false);
  PaintBackendRenderImageDraw(&ctx, image, {0, 0, 0, 10}, {0, 0, 10, 10}, 0, 0, false);
  PaintBackendRenderImageDraw(&ctx, image, {0, 0, 10, 10}, {0, 0, 10, -1}, 0, 0, false);
  PaintBackendRenderImageDraw(&ctx, image, {0, 0, 10, 10}, {0, 0, 1e-30f, 10}, 0, 0, false);
  EXPECT_EQ(At(5, 5), kNone);
  RenderImageRelease(empty);
  RenderImageRelease(image);
}

}  // namespace
}  // namespace vorn
