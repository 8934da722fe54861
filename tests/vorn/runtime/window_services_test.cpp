// Window and application services: paced animation-frame requests, input-method coordinates,
// frame timings from the ring, transparency, the system appearance and the open-external hook.

#include <gtest/gtest.h>

#include <vector>

#include "runtime_fixture.h"
#include "vorn/runtime/window_services.h"

namespace vorn {
namespace {

class WindowServicesTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    w = Open();
  }
  void DrawAt(double t) {
    TestPinClock(t);
    WindowDrawFrameHeadless(w, 800, 600);
  }
  Window* w = nullptr;
};

// --- Animation frames ---

TEST_F(WindowServicesTest, AnimationFrameIsPacedSixteenMillisecondsAfterTheLastFrame) {
  DrawAt(1000.0);
  EXPECT_FALSE(w->animationFrameWanted);
  TestPinClock(1000.005);
  WindowRequestAnimationFrame(w);
  EXPECT_TRUE(w->animationFrameWanted);
  EXPECT_NEAR(w->plat->nextWake, 1000.016, 1e-9);  // 11 ms after the request

  // A second request before the frame starts re-arms nothing.
  w->plat->nextWake = 5.0;
  TestPinClock(1000.008);
  WindowRequestAnimationFrame(w);
  EXPECT_EQ(w->plat->nextWake, 5.0);

  // The frame consumes the request; a late request after it is due at once, never in the past.
  DrawAt(1000.016);
  EXPECT_FALSE(w->animationFrameWanted);
  TestPinClock(1000.100);
  WindowRequestAnimationFrame(w);
  EXPECT_NEAR(w->plat->nextWake, 1000.101, 1e-9);
  WindowRequestAnimationFrame(nullptr);
}

// --- Input-method coordinates ---

std::vector<Window*> gImeCalls;
void RecordIme(Window* w) { gImeCalls.push_back(w); }

TEST_F(WindowServicesTest, CharacterCoordinateChangesReachTheInputMethodOnce) {
  gImeCalls.clear();
  PlatInstallImePositionUpdate(RecordIme);
  DrawAt(1000.0);
  TestPinClock(1000.004);
  WindowInvalidateCharacterCoordinates(w);
  WindowInvalidateCharacterCoordinates(w);
  EXPECT_TRUE(w->animationFrameWanted);
  EXPECT_NEAR(w->plat->nextWake, 1000.016, 1e-9);
  EXPECT_EQ(WindowFlushImeCoordinates(w), 2);
  ASSERT_EQ(gImeCalls.size(), 1u);
  EXPECT_EQ(gImeCalls[0], w);
  EXPECT_EQ(WindowFlushImeCoordinates(w), 0);  // nothing moved since
  EXPECT_EQ(gImeCalls.size(), 1u);
  PlatInstallImePositionUpdate(nullptr);
  WindowInvalidateCharacterCoordinates(w);
  EXPECT_EQ(WindowFlushImeCoordinates(w), 1);  // counted, no hook to tell
  EXPECT_EQ(gImeCalls.size(), 1u);
  WindowInvalidateCharacterCoordinates(nullptr);
}

// --- Frame timings ---

// Pretends the window drew frames up to `count`, each slot's start naming its frame number.
void FillRing(Window* w, u64 count) {
  for (u64 f = count > kFrameTimingSlots ? count - kFrameTimingSlots : 0; f < count; f++) {
    w->timings[f % kFrameTimingSlots].start = double(f);
  }
  w->frame = count;
}

TEST_F(WindowServicesTest, CollectFramesNeverReachesPastTheRing) {
  FillRing(w, 1500);
  std::vector<FrameTiming> out(1000);
  u64 cursor = 500;  // 1000 frames behind
  int n = WindowCollectFrames(w, &cursor, out.data(), 1000);
  ASSERT_EQ(n, 256);
  EXPECT_EQ(out[0].start, 1244);
  EXPECT_EQ(out[255].start, 1499);
  EXPECT_EQ(cursor, 1500u);
  EXPECT_EQ(WindowCollectFrames(w, &cursor, out.data(), 1000), 0);
  EXPECT_EQ(cursor, 1500u);
}

TEST_F(WindowServicesTest, CollectFramesKeepsTheNewestWhenOutIsSmall) {
  FillRing(w, 1500);
  FrameTiming out[10];
  struct Case {
    u64 cursor;
    int max, want;
    double first;
  } cases[] = {
      {1400, 10, 10, 1490},  // more than fit: the newest ten
      {1495, 10, 5, 1495},
      {1499, 10, 1, 1499},
      {1600, 10, 0, 0},  // a cursor ahead of the counter finds nothing
  };
  for (const Case& c : cases) {
    u64 cursor = c.cursor;
    int n = WindowCollectFrames(w, &cursor, out, c.max);
    EXPECT_EQ(n, c.want) << c.cursor;
    if (n > 0) {
      EXPECT_EQ(out[0].start, c.first) << c.cursor;
      EXPECT_EQ(out[n - 1].start, 1499) << c.cursor;
    }
    EXPECT_EQ(cursor, 1500u) << c.cursor;
  }
}

TEST_F(WindowServicesTest, CollectFramesReadsWhatDrawnFramesRecorded) {
  u64 cursor = w->frame;
  DrawAt(1000.0);
  DrawAt(1000.02);
  DrawAt(1000.04);
  FrameTiming out[8];
  ASSERT_EQ(WindowCollectFrames(w, &cursor, out, 8), 3);
  EXPECT_DOUBLE_EQ(out[0].start, 1000.0);
  EXPECT_DOUBLE_EQ(out[1].start, 1000.02);
  EXPECT_DOUBLE_EQ(out[2].start, 1000.04);
  EXPECT_EQ(out[2].presented, -1);  // headless frames are never presented
  EXPECT_EQ(cursor, w->frame);
}

TEST_F(WindowServicesTest, CollectFramesRejectsMissingArguments) {
  FillRing(w, 20);
  FrameTiming out[4];
  u64 cursor = 3;
  EXPECT_EQ(WindowCollectFrames(nullptr, &cursor, out, 4), 0);
  EXPECT_EQ(WindowCollectFrames(w, nullptr, out, 4), 0);
  EXPECT_EQ(WindowCollectFrames(w, &cursor, nullptr, 4), 0);
  EXPECT_EQ(WindowCollectFrames(w, &cursor, out, 0), 0);
  EXPECT_EQ(cursor, 3u);
  // Early frames: the ring has not wrapped yet.
  EXPECT_EQ(WindowCollectFrames(w, &cursor, out, 4), 4);
  EXPECT_EQ(out[0].start, 16);
}

TEST_F(WindowServicesTest, WindowsAreOpaqueOnThisPlatform) {
  EXPECT_FALSE(WindowIsTransparent(w));
  EXPECT_FALSE(WindowIsTransparent(nullptr));
  EXPECT_FALSE(PlatWindowCanBeTransparent());
}

// --- Appearance ---

std::vector<WindowAppearance> gAppearances;
void RecordAppearance(App*, WindowAppearance a) { gAppearances.push_back(a); }

TEST_F(WindowServicesTest, AppearanceChangesReachTheHandlerOnce) {
  gAppearances.clear();
  PlatSetSystemAppearance(app, WindowAppearanceLight);
  AppWindowAppearanceChanged(app);  // no handler yet: nothing to call
  AppOnWindowAppearanceChanged(app, RecordAppearance);
  EXPECT_TRUE(PlatWatchingWindowAppearance());
  EXPECT_EQ(AppWindowAppearance(app), WindowAppearanceLight);

  PlatSetSystemAppearance(app, WindowAppearanceDark);
  PlatSetSystemAppearance(app, WindowAppearanceDark);  // the same report again
  EXPECT_EQ(AppWindowAppearance(app), WindowAppearanceDark);
  PlatSetSystemAppearance(app, WindowAppearanceLight);
  ASSERT_EQ(gAppearances.size(), 2u);
  EXPECT_EQ(gAppearances[0], WindowAppearanceDark);
  EXPECT_EQ(gAppearances[1], WindowAppearanceLight);

  // A handler set while dark records dark: no call until it changes.
  PlatSetSystemAppearance(app, WindowAppearanceDark);
  App* other = AppMake(false);
  AppOnWindowAppearanceChanged(other, RecordAppearance);
  gAppearances.clear();
  AppWindowAppearanceChanged(other);
  EXPECT_TRUE(gAppearances.empty());
  AppOnWindowAppearanceChanged(other, nullptr);
  PlatSetSystemAppearance(other, WindowAppearanceLight);
  EXPECT_TRUE(gAppearances.empty());
  AppRelease(other);
}

// --- Open-external hook ---

std::vector<bool> gHooked;
bool HookFilesOnly(base::Str, bool isPath) {
  gHooked.push_back(isPath);
  return isPath;
}

TEST(OpenExternalHook, AnswersOnlyWhileInstalled) {
  gHooked.clear();
  EXPECT_FALSE(OpenExternalHooked(base::Str("/tmp/a"), true));
  SetOpenExternalHook(HookFilesOnly);
  EXPECT_TRUE(OpenExternalHooked(base::Str("/tmp/a"), true));
  EXPECT_FALSE(OpenExternalHooked(base::Str("https://example.invalid/"), false));
  EXPECT_EQ(gHooked, (std::vector<bool>{true, false}));
  SetOpenExternalHook(nullptr);
  EXPECT_FALSE(OpenExternalHooked(base::Str("/tmp/a"), true));
  EXPECT_EQ(gHooked.size(), 2u);
}

}  // namespace
}  // namespace vorn
