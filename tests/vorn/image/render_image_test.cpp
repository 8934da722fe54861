/*
 * Checks the record that holds an image's frames, from its generation number and reference count
 * to the completion of a loading placeholder, and then the clock that picks which frame to show.
 * Images are built by hand from solid frames, so no decoder takes part. ImageFrameIndex keeps its
 * clock between calls: a first call starts it, then the test moves the pinned time and asks again.
 * That state outlives a test, so the fixture clears the clocks and pins the time at 10 seconds
 * each time.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "vorn/base/kit_clock.h"
#include "vorn/image/image_cache.h"
#include "vorn/image/render_image.h"

namespace vorn {
namespace {

// A frame of the given size filled with one opaque grey level (its surface identifies it).
ImageFrame SolidFrame(int w, int h, int durationMs, u8 level = 0) {
  // Widening w first keeps the whole product in size_t, so a large frame cannot overflow int.
  std::vector<u8> px((size_t)w * h * 4, level);
  // Byte 3 of each pixel is alpha. At 255 the grey level is already its own premultiplied value.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  ImageFrame f;
  f.image = RenderSurfaceFromBgra(px.data(), w, h);
  f.widthPx = w;
  f.heightPx = h;
  f.durationMs = durationMs;
  return f;
}

// The image takes over the frames' surfaces, and the caller holds its one reference.
RenderImage* ImageOfFrames(std::initializer_list<ImageFrame> frames) {
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  for (const ImageFrame& f : frames) image->frames.Append(f);
  return image;
}

TEST(PaintResourceGeneration, FreshCounterGivesOneThenTwoAndNeverZero) {
  std::atomic<u64> counter{0};
  EXPECT_EQ(PaintResourceGenerationNewFrom(&counter), 1u);
  EXPECT_EQ(PaintResourceGenerationNewFrom(&counter), 2u);
  EXPECT_EQ(PaintResourceGenerationNewFrom(&counter), 3u);
  // A counter that wrapped to 0 hands out 1 again rather than 0.
  std::atomic<u64> wrapped{~u64(0)};
  // The counter's held value is handed out as it stands, even the largest; only then does it wrap
  // to 0, the number that a null image answers.
  EXPECT_EQ(PaintResourceGenerationNewFrom(&wrapped), ~u64(0));
  EXPECT_EQ(PaintResourceGenerationNewFrom(&wrapped), 1u);
}

TEST(RenderImage, RecordsTakeDistinctGenerationsAndCountReferences) {
  RenderImage* a = RenderImageNewLoading();
  RenderImage* b = RenderImageAlloc(RenderImageFailed);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->refs, 1);
  EXPECT_EQ(RenderImageStatusGet(a), RenderImageLoading);
  EXPECT_EQ(RenderImageStatusGet(b), RenderImageFailed);
  EXPECT_NE(RenderImageGeneration(a), 0u);
  // Generations grow in order of allocation, whatever the status of the record.
  EXPECT_GT(RenderImageGeneration(b), RenderImageGeneration(a));
  RenderImageRetain(a);
  RenderImageRelease(a);
  EXPECT_EQ(a->refs, 1);  // still alive: ASan would flag a use after free
  RenderImageRelease(a);
  RenderImageRelease(b);
}

TEST(RenderImage, NullAnswersNeutralValues) {
  EXPECT_EQ(RenderImageStatusGet(nullptr), RenderImageFailed);
  EXPECT_EQ(RenderImageFrameCount(nullptr), 0);
  EXPECT_EQ(RenderImageGeneration(nullptr), 0u);
  // Here -1 means that there is no frame at all, while ImageFrameIndex below answers 0 for the
  // same null image.
  EXPECT_EQ(RenderImageFrameIndex(nullptr, 0), -1);
  EXPECT_EQ(RenderImageSizePx(nullptr, 0).w, 0);
  EXPECT_EQ(RenderImageFrameDurationMs(nullptr, 0), 0);
  RenderImageRetain(nullptr);
  RenderImageRelease(nullptr);
  RenderImageFramesFree(nullptr);
  // Starts as true so that the check below proves the call wrote to it.
  bool animating = true;
  EXPECT_EQ(ImageFrameIndex(nullptr, false, &animating), 0);
  EXPECT_FALSE(animating);
}

TEST(RenderImage, OutOfRangeIndicesFallBackToFrameZero) {
  // Each frame has its own size and duration, so an answer shows which frame it came from.
  RenderImage* image = ImageOfFrames({SolidFrame(4, 3, 10), SolidFrame(8, 6, 20), SolidFrame(2, 1, 30)});
  EXPECT_EQ(RenderImageFrameCount(image), 3);
  EXPECT_EQ(RenderImageFrameIndex(image, 2), 2);
  EXPECT_EQ(RenderImageFrameIndex(image, 3), 0);
  EXPECT_EQ(RenderImageFrameIndex(image, -1), 0);
  EXPECT_EQ(RenderImageSizePx(image, 1).w, 8);
  // Index 5 is past the end, so the size is that of frame 0, 4 x 3.
  EXPECT_EQ(RenderImageSizePx(image, 5).w, 4);
  EXPECT_EQ(RenderImageSizePx(image, 5).h, 3);
  EXPECT_EQ(RenderImageFrameDurationMs(image, 2), 30);
  EXPECT_EQ(RenderImageFrameDurationMs(image, 9), 10);
  RenderImageRelease(image);
  RenderImage* empty = RenderImageAlloc(RenderImageReady);
  // With no frame 0 to fall back on, the index is -1 and the size zero.
  EXPECT_EQ(RenderImageFrameIndex(empty, 0), -1);
  EXPECT_EQ(RenderImageSizePx(empty, 0).h, 0);
  RenderImageRelease(empty);
}

TEST(RenderImage, FromBgraCopiesPixelsAndRefusesBadSizes) {
  u8 px[2 * 2 * 4];
  // The values run from 0 to 150 in steps of 10, so they fit a byte and each position can be told
  // apart.
  for (int i = 0; i < 16; i++) px[i] = (u8)(i * 10);
  RenderImage* image = RenderImageFromBgra(nullptr, px, 2, 2);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(RenderImageFrameCount(image), 1);
  EXPECT_EQ(RenderImageStatusGet(image), RenderImageReady);
  EXPECT_EQ(RenderImageFrameDurationMs(image, 0), 100);
  px[0] = 99;  // the image holds its own copy
  cairo_surface_t* s = image->frames[0].image;
  cairo_surface_flush(s);
  const u8* data = cairo_image_surface_get_data(s);
  // Two pixels of 4 bytes fill the row without padding, so data[15] is the last byte of the second
  // row: 15 x 10 = 150.
  EXPECT_EQ(cairo_image_surface_get_stride(s), 8);
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[15], 150);
  RenderImageRelease(image);

  EXPECT_EQ(RenderImageFromBgra(nullptr, nullptr, 2, 2), nullptr);
  EXPECT_EQ(RenderImageFromBgra(nullptr, px, 0, 2), nullptr);
  EXPECT_EQ(RenderImageFromBgra(nullptr, px, 2, -1), nullptr);
  // 536,870,912 x 1 pixels would need more than 2^31 bytes: refused before anything is read.
  EXPECT_EQ(RenderImageFromBgra(nullptr, px, 536870912, 1), nullptr);
  // Within the byte count but beyond Cairo's largest side: refused, not a crash.
  EXPECT_EQ(RenderImageFromBgra(nullptr, px, 40000, 1), nullptr);
}

TEST(RenderImage, CompleteTakesOverFramesOrFails) {
  RenderImage* placeholder = RenderImageNewLoading();
  u64 generation = placeholder->generation;
  RenderImage* decoded = ImageOfFrames({SolidFrame(5, 4, 40), SolidFrame(5, 4, 60)});
  RenderImageComplete(placeholder, decoded);  // releases decoded
  EXPECT_EQ(RenderImageStatusGet(placeholder), RenderImageReady);
  EXPECT_EQ(RenderImageFrameCount(placeholder), 2);
  EXPECT_EQ(RenderImageFrameDurationMs(placeholder, 1), 60);
  // Completion fills the same record and keeps its generation, so whoever holds the placeholder
  // sees the frames without a new pointer.
  EXPECT_EQ(placeholder->generation, generation);
  RenderImageRelease(placeholder);

  RenderImage* p2 = RenderImageNewLoading();
  RenderImageComplete(p2, RenderImageAlloc(RenderImageReady));  // no frames: failed, decoded freed
  EXPECT_EQ(RenderImageStatusGet(p2), RenderImageFailed);
  // Completing with null is allowed, and a record that has already failed stays failed.
  RenderImageComplete(p2, nullptr);
  EXPECT_EQ(RenderImageStatusGet(p2), RenderImageFailed);
  RenderImageRelease(p2);

  RenderImageComplete(nullptr, ImageOfFrames({SolidFrame(1, 1, 1)}));  // decoded released (LeakSanitizer)
}

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clocks left by an earlier test could otherwise put an image on a later frame at its first
    // question.
    AnimationClocksClear();
    TimeNowPin(10.0);
  }
  void TearDown() override { TimeNowUnpin(); }
};

TEST_F(FrameClockTest, TwoFramesOfFiftyAndZeroMilliseconds) {
  RenderImage* image = ImageOfFrames({SolidFrame(1, 1, 50), SolidFrame(1, 1, 0)});
  bool animating = false;
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 0);  // starts the clock
  EXPECT_TRUE(animating);
  // 60 ms have passed, which is beyond the 50 ms of frame 0.
  TimeNowPin(10.060);
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 1);
  // Frame 1 has no time of its own and lasts 100 ms: from 50 to 150 ms.
  TimeNowPin(10.140);
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 1);
  // One cycle is 50 + 100 = 150 ms, so at 170 ms the second cycle is 20 ms into frame 0.
  TimeNowPin(10.170);
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 0);
  RenderImageRelease(image);
}

TEST_F(FrameClockTest, ReducedMotionHoldsTheFrameReached) {
  RenderImage* image = ImageOfFrames({SolidFrame(1, 1, 50), SolidFrame(1, 1, 0)});
  bool animating = true;
  ImageFrameIndex(image, false, &animating);
  TimeNowPin(10.060);
  ASSERT_EQ(ImageFrameIndex(image, false, &animating), 1);
  TimeNowPin(10.170);
  // At 170 ms the running clock would be back on frame 0; reduced motion keeps frame 1 and reports
  // no animation.
  EXPECT_EQ(ImageFrameIndex(image, true, &animating), 1);
  EXPECT_FALSE(animating);
  TimeNowPin(11.0);
  EXPECT_EQ(ImageFrameIndex(image, true, &animating), 1);
  // Motion allowed again: the timing restarts from now, on the frame held.
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 1);
  EXPECT_TRUE(animating);
  // Frame 1 restarted at 11.0 and lasts 100 ms, so the change falls at 11.1; the two times sit 1
  // ms on either side of it.
  TimeNowPin(11.099);
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 1);
  TimeNowPin(11.101);
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 0);
  RenderImageRelease(image);
}

TEST_F(FrameClockTest, SingleFrameNeverAnimates) {
  RenderImage* image = ImageOfFrames({SolidFrame(1, 1, 50)});
  // Starts as true, so the false below must come from the call.
  bool animating = true;
  EXPECT_EQ(ImageFrameIndex(image, false, &animating), 0);
  EXPECT_FALSE(animating);
  RenderImageRelease(image);
}

TEST_F(FrameClockTest, LongPauseSkipsAtMostTwoCyclesPerCall) {
  // Two frames of 100 ms. After 550 ms five steps are due, but one call takes at most four (two
  // cycles, back on frame 0); the fifth comes with the next call at the same time.
  RenderImage* image = ImageOfFrames({SolidFrame(1, 1, 100), SolidFrame(1, 1, 100)});
  // The animating pointer is optional, and null is passed where the answer is not needed.
  ImageFrameIndex(image, false, nullptr);
  TimeNowPin(10.550);
  EXPECT_EQ(ImageFrameIndex(image, false, nullptr), 0);
  EXPECT_EQ(ImageFrameIndex(image, false, nullptr), 1);
  // Five steps use 500 of the 550 ms. The 50 ms left are less than a frame, so a third call stays
  // on frame 1.
  EXPECT_EQ(ImageFrameIndex(image, false, nullptr), 1);
  RenderImageRelease(image);
}

TEST_F(FrameClockTest, CacheClearRestartsClocks) {
  RenderImage* image = ImageOfFrames({SolidFrame(1, 1, 50), SolidFrame(1, 1, 50)});
  ImageFrameIndex(image, false, nullptr);
  TimeNowPin(10.070);
  ASSERT_EQ(ImageFrameIndex(image, false, nullptr), 1);
  // The test still holds its reference, so the image outlives the clear. Time stays at 70 ms of a
  // 100 ms cycle, so frame 0 can only come from a new clock.
  ImageCacheClear();
  EXPECT_EQ(ImageFrameIndex(image, false, nullptr), 0);  // a fresh clock starts on frame 0
  RenderImageRelease(image);
}

}  // namespace
}  // namespace vorn
