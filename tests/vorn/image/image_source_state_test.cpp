// The load state of image sources and their loading clocks, on a pinned kit clock.

#include <gtest/gtest.h>

#include <vector>

#include "image_fixtures.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/el_records.h"
#include "vorn/image/image_cache.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"

namespace vorn {
namespace {

struct Answer {
  ImageLoadState state = ImageLoading;
  RenderImage* image = nullptr;
};

ImageLoadState Answering(PaintApp*, void* ctx, RenderImage** out) {
  auto* a = static_cast<Answer*>(ctx);
  *out = a->image;
  return a->state;
}

class ImageSourceStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImageCacheClear();
    TimeNowPin(500);
  }
  void TearDown() override {
    TimeNowUnpin();
    ImageCacheClear();
  }
  int State(const ImageSource& s, double* secs) { return ImageSourceState(ImageLookup{}, s, secs); }
};

TEST_F(ImageSourceStateTest, StateOfEachKind) {
  RenderImage* loading = RenderImageAlloc(RenderImageLoading);
  RenderImage* ready = RenderImageAlloc(RenderImageReady);
  RenderImage* failed = RenderImageAlloc(RenderImageFailed);
  Answer loadingAnswer{ImageLoading, nullptr}, readyAnswer{ImageReady, ready};
  Answer emptyReady{ImageReady, nullptr}, failedAnswer{ImageFailed, nullptr};
  const u8 bytes[] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    ImageSource source;
    int want;
  } cases[] = {
      {"render loading", ImageSource::FromRender(loading), ImageLoading},
      {"render ready", ImageSource::FromRender(ready), ImageReady},
      {"render failed", ImageSource::FromRender(failed), ImageFailed},
      {"render null", ImageSource::FromRender(nullptr), ImageFailed},
      {"loader loading", ImageSource::FromCustom(&Answering, &loadingAnswer), ImageLoading},
      {"loader ready", ImageSource::FromCustom(&Answering, &readyAnswer), ImageReady},
      {"loader ready without image", ImageSource::FromCustom(&Answering, &emptyReady), ImageFailed},
      {"loader failed", ImageSource::FromCustom(&Answering, &failedAnswer), ImageFailed},
      {"no loader", ImageSource::FromCustom(nullptr, nullptr), ImageFailed},
      {"empty resource", ImageSource::FromResource(base::Str()), ImageFailed},
      // No asset of that name; bytes nothing can decode without a paint application.
      {"missing resource", ImageSource::FromResource("a.png"), ImageFailed},
      {"bytes", ImageSource::FromImage(bytes, 4), ImageFailed},
  };
  for (const Case& c : cases) {
    double secs = -1;
    EXPECT_EQ(State(c.source, &secs), c.want) << c.name;
    EXPECT_EQ(secs, 0) << c.name;
  }
  RenderImageRelease(loading);
  RenderImageRelease(ready);
  RenderImageRelease(failed);
}

TEST_F(ImageSourceStateTest, LoadingTimeGrowsPerSourceAndRestartsAfterALoad) {
  Answer a, b;
  ImageSource first = ImageSource::FromCustom(&Answering, &a), second = ImageSource::FromCustom(&Answering, &b);
  double secs = -1;
  State(first, &secs);
  EXPECT_EQ(secs, 0);
  TimeNowPin(500.25);
  State(second, &secs);
  EXPECT_EQ(secs, 0);  // its own clock, started now
  TimeNowPin(500.5);
  State(first, &secs);
  EXPECT_DOUBLE_EQ(secs, 0.5);
  State(second, &secs);
  EXPECT_DOUBLE_EQ(secs, 0.25);
  // Ready frees the clock: loading again counts from the next question.
  a.state = ImageFailed;
  State(first, &secs);
  a.state = ImageLoading;
  TimeNowPin(501);
  State(first, &secs);
  EXPECT_EQ(secs, 0);
  TimeNowPin(501.5);
  State(first, &secs);
  EXPECT_DOUBLE_EQ(secs, 0.5);
  // The image-cache clear frees every clock.
  ImageCacheClear();
  State(second, &secs);
  EXPECT_EQ(secs, 0);
}

// Encoded bytes are keyed by what they hold, not where: a copy of a large encoding shares the
// decode in flight and its clock, and one that differs at its end has a clock of its own.
TEST_F(ImageSourceStateTest, LargeEncodingsKeepTheirClockByContent) {
  App* app = TestAppNew();
  TimeNowPin(500);  // the test application pins its own time
  ImageLookup lookup{app, nullptr, AppPaintApp(app), kNoEntity};
  u32 seed = 1;
  GdkPixbuf* pb = fixtures::PixbufOf(96, 96, true, [&](int, int) {
    seed = seed * 1103515245 + 12345;
    return fixtures::Rgba8{u8(seed >> 24), u8(seed >> 16), u8(seed >> 8), 255};
  });
  std::vector<u8> bytes = fixtures::Encode(pb, "png");
  g_object_unref(pb);
  ASSERT_GT(bytes.size(), 9000u);  // beyond what the clock key reads of each end
  std::vector<u8> copy = bytes, other = bytes;
  other.back() ^= 1;
  double secs = -1;
  EXPECT_EQ(ImageSourceState(lookup, ImageSource::FromImage(bytes.data(), (int)bytes.size()), &secs), ImageLoading);
  TimeNowPin(500.5);
  EXPECT_EQ(ImageSourceState(lookup, ImageSource::FromImage(copy.data(), (int)copy.size()), &secs), ImageLoading);
  EXPECT_DOUBLE_EQ(secs, 0.5);
  EXPECT_EQ(ImageSourceState(lookup, ImageSource::FromImage(other.data(), (int)other.size()), &secs), ImageLoading);
  EXPECT_EQ(secs, 0);
  ExecWaitIdle(2000);
  ImageCacheClear();
  TestAppFree(app);
}

// Ready sources are asked about every frame; they never take a clock from one that is loading,
// even when all 64 are in use.
TEST_F(ImageSourceStateTest, ReadySourcesLeaveLoadingClocksAlone) {
  Answer loading[64];
  double secs = 0;
  for (Answer& a : loading) State(ImageSource::FromCustom(&Answering, &a), &secs);
  RenderImage* ready = RenderImageAlloc(RenderImageReady);
  Answer readyAnswers[64];
  for (Answer& a : readyAnswers) {
    a = Answer{ImageReady, ready};
    EXPECT_EQ(State(ImageSource::FromCustom(&Answering, &a), &secs), ImageReady);
  }
  TimeNowPin(502);
  for (Answer& a : loading) {
    State(ImageSource::FromCustom(&Answering, &a), &secs);
    EXPECT_DOUBLE_EQ(secs, 2);
  }
  RenderImageRelease(ready);
}

}  // namespace
}  // namespace vorn
