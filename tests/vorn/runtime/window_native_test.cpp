// Native window operations on the headless backend: the frame a content rectangle needs, the
// opacity clamp, bounds, visibility of windows never shown, size limits, full screen, the
// window under a point, displays and refresh periods, and what every operation does without a
// platform window.

#include "vorn/runtime/window_native.h"

#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace vorn {
namespace {

// The tests call a runtime operation on a window opened by the fixture, then read the headless
// backend's own state of that window through HeadlessNativeOf or ask the runtime for it back.
// Where the Window record keeps a copy, such as opts.minSize or zoomed, that copy is checked too.
// A window is put on screen by hand in a fixed order: windowDisplay, then displayedOnce, then
// OrderFrontOnce. Closing drops the platform window while the Window record stays readable, which
// the last test depends on.
class WindowNativeTest : public RuntimeFixture {};

TEST_F(WindowNativeTest, FrameForContentAddsTheTitleBarAboveTitledWindowsOnly) {
  Window* w = Open();
  WinOpts titled, utility, frameless, popup, panel;
  utility.utilityStyle = true;
  frameless.frameless = true;
  popup.kind = kWindowPopup;
  panel.borderlessPanel = true;
  // The y axis runs downward, so a title bar lowers y and raises the height by the same amount,
  // and the bottom edge stays put. With a bar of 28 the titled frame is {100, 172, 800, 628}, and
  // both rectangles end at y 800.
  const ScreenBounds content{100, 200, 800, 600};
  struct Case {
    const char* name;
    WinOpts opts;
    ScreenBounds want;
  } cases[] = {
      {"titled", titled, {100, 200 - kHeadlessTitleBar, 800, 600 + kHeadlessTitleBar}},
      {"utility", utility, {100, 200 - kHeadlessTitleBar, 800, 600 + kHeadlessTitleBar}},
      {"frameless", frameless, content},
      {"popup", popup, content},
      {"borderless panel", panel, content},
  };
  for (const Case& c : cases) {
    // The options passed in decide the result, not those the window was opened with: the same
    // window serves all five cases.
    ScreenBounds got = WindowFrameForContent(w, c.opts, content);
    EXPECT_EQ(got.x, c.want.x) << c.name;
    EXPECT_EQ(got.y, c.want.y) << c.name;
    EXPECT_EQ(got.w, c.want.w) << c.name;
    EXPECT_EQ(got.h, c.want.h) << c.name;
  }
}

TEST_F(WindowNativeTest, OpacityIsClampedToTwentyToOneHundredPercent) {
  Window* w = Open();
  // 19 and 20 sit on either side of the lower limit and both give 0.2; 55 shows that values
  // between the limits pass through unrounded.
  const struct {
    int percent;
    float alpha;
  } cases[] = {{5, 0.2f}, {-40, 0.2f}, {19, 0.2f}, {20, 0.2f}, {55, 0.55f}, {100, 1.0f}, {150, 1.0f}};
  for (const auto& c : cases) {
    AppWindowSetOpacity(w, c.percent);
    EXPECT_FLOAT_EQ(HeadlessNativeOf(w)->alpha, c.alpha) << c.percent << "%";
  }
}

TEST_F(WindowNativeTest, FrameAndContentBoundsOfATitledWindow) {
  Window* w = Open();
  WindowSetFrameBounds(w, ScreenBounds{100, 100, 800, 600});
  ScreenBounds f = WindowFrameBounds(w), c = WindowContentBounds(w);
  EXPECT_EQ(f.x, 100);
  EXPECT_EQ(f.y, 100);
  EXPECT_EQ(f.w, 800);
  EXPECT_EQ(f.h, 600);
  EXPECT_EQ(c.x, 100);
  EXPECT_EQ(c.y, 100 + kHeadlessTitleBar);
  EXPECT_EQ(c.h, 600 - kHeadlessTitleBar);
  // A width of 0 rejects the whole rectangle, so x stays 100 instead of becoming 5.
  WindowSetFrameBounds(w, ScreenBounds{5, 5, 0, 300});  // not positive: ignored
  EXPECT_EQ(WindowFrameBounds(w).x, 100);
  // The screen changes after the window was opened, so the display bounds must be read afresh on
  // each call. The visible height equals the full 1080, as nothing is reserved at the edges here.
  HeadlessSetScreen(1920, 1080);
  EXPECT_EQ(WindowDisplayBounds(w).w, 1920);
  EXPECT_EQ(WindowDisplayVisibleBounds(w).h, 1080);
}

TEST_F(WindowNativeTest, AWindowNeverShownCountsAsVisibleUnlessHidden) {
  WinOpts hidden;
  hidden.visibleAtOpen = false;
  Window* a = Open(hidden);
  Window* b = Open();
  EXPECT_FALSE(WindowIsVisible(a));
  EXPECT_TRUE(WindowIsVisible(b));  // not drawn yet, but it will be shown
  // Ordering front counts on a first display. The platform is called directly here, so the test
  // has to set displayedOnce itself.
  Plat()->windowDisplay(b);
  b->plat->displayedOnce = true;
  OrderFrontOnce(b);
  EXPECT_TRUE(WindowIsVisible(b));
  WindowSetVisible(b, false, false);
  EXPECT_FALSE(WindowIsVisible(b));  // shown once, now ordered out
  // The window is shown again first, so that the false below comes from minimizing and not from
  // the earlier hide.
  WindowSetVisible(b, true, false);
  AppMinimize(b);
  EXPECT_FALSE(WindowIsVisible(b));
  EXPECT_TRUE(AppIsMinimized(b));
}

TEST_F(WindowNativeTest, SizeLimitsApplyOnlyWhatIsPositive) {
  Window* w = Open();
  // A minimum needs both sides positive before it reaches the native window, while a maximum is
  // applied side by side: {0, 500} below still limits the height.
  WindowSetMinSize(w, base::SizeF{0, 500});
  EXPECT_EQ(w->opts.minSize.h, 500);
  EXPECT_EQ(HeadlessNativeOf(w)->minH, 0);  // one side only: stored, not applied
  WindowSetMinSize(w, base::SizeF{300, 200});
  EXPECT_EQ(HeadlessNativeOf(w)->minW, 300);
  EXPECT_EQ(HeadlessNativeOf(w)->minH, 200);
  WindowSetMaxSize(w, base::SizeF{0, 500});
  EXPECT_EQ(HeadlessNativeOf(w)->maxW, 0);  // no limit on the width
  EXPECT_EQ(HeadlessNativeOf(w)->maxH, 500);
}

TEST_F(WindowNativeTest, FullScreenChangesOnlyWhenTheStateDiffers) {
  Window* w = Open();
  // The window is not in full screen yet, so this call must not toggle. After three calls the
  // counter is 1, from the second call alone.
  WindowSetFullScreen(w, false);
  WindowSetFullScreen(w, true);
  WindowSetFullScreen(w, true);
  EXPECT_TRUE(HeadlessNativeOf(w)->fullScreen);
  EXPECT_EQ(HeadlessNativeOf(w)->fullScreenToggles, 1);
  WindowSetFullScreen(w, false);
  EXPECT_EQ(HeadlessNativeOf(w)->fullScreenToggles, 2);
}

TEST_F(WindowNativeTest, MaximizeTogglesAndStoresTheZoomedFlag) {
  Window* w = Open();
  AppToggleMaximize(w);
  EXPECT_TRUE(w->zoomed);
  EXPECT_TRUE(AppIsMaximized(w));
  AppToggleMaximize(w);
  EXPECT_FALSE(w->zoomed);
}

TEST_F(WindowNativeTest, WindowAtPointFindsTheTopmostAndTranslatesThePoint) {
  Window* back = Open();
  Window* front = Open();
  // The frames overlap from x 200 to 400 and y 100 to 300, so only a point in that area tells
  // stacking order apart from plain containment.
  WindowSetFrameBounds(back, ScreenBounds{0, 0, 400, 300});
  WindowSetFrameBounds(front, ScreenBounds{200, 100, 400, 300});
  for (Window* w : {back, front}) {
    Plat()->windowDisplay(w);
    w->plat->displayedOnce = true;
    OrderFrontOnce(w);
  }
  // (250, 150) of the screen is in both; the newer window is on top. Back's content starts
  // below its title bar at (0, 28), front's at (200, 128).
  base::PointF at;
  // The point is given relative to the content of the window passed in. (250, 122) in back is
  // (250, 150) on the screen, and less front's content origin (200, 128) that gives (50, 22).
  EXPECT_EQ(WindowAtPoint(back, base::PointF{250, 122}, &at), front);
  EXPECT_FLOAT_EQ(at.x, 50);
  EXPECT_FLOAT_EQ(at.y, 22);
  // This is (10, 38) on the screen, left of front, so back itself is the answer.
  EXPECT_EQ(WindowAtPoint(back, base::PointF{10, 10}, &at), back);
  EXPECT_EQ(WindowAtPoint(back, base::PointF{1000, 10}, nullptr), nullptr);
}

TEST_F(WindowNativeTest, RefreshPeriodOfTheDisplay) {
  Window* w = Open();
  EXPECT_EQ(PlatWindowDisplay(w), 1u);
  // A period of 0 means that the rate is not known, so a caller must test for it before dividing
  // by it.
  EXPECT_DOUBLE_EQ(PlatDisplayRefreshPeriod(1), 1.0 / 60);
  EXPECT_DOUBLE_EQ(PlatDisplayRefreshPeriod(0), 0);
  EXPECT_DOUBLE_EQ(PlatDisplayRefreshPeriod(2), 0);  // no such display
  HeadlessSetRefreshRate(0);
  EXPECT_DOUBLE_EQ(PlatDisplayRefreshPeriod(1), 0);
  HeadlessSetRefreshRate(1);  // 1 Hz and below read as unknown
  EXPECT_DOUBLE_EQ(PlatDisplayRefreshPeriod(1), 0);
}

TEST_F(WindowNativeTest, SmallCallsReachTheNativeWindow) {
  Window* w = Open();
  AppWindowSetClickThrough(w, true);
  WindowSetFrameAppearance(w, kFrameAppearanceDark);
  AppDrag(w);
  WindowSendNativeKey(w, 38);
  AppSetTitle(w, base::Str("Renamed"));
  HeadlessNative* n = HeadlessNativeOf(w);
  EXPECT_TRUE(n->clickThrough);
  EXPECT_EQ(n->appearance, 2);
  EXPECT_EQ(n->drags, 1);
  EXPECT_EQ(n->lastKey, 38);
  // The title carries its own length, so the string is built from pointer and length and does not
  // count on a terminating zero.
  EXPECT_EQ(std::string(n->title.s, n->title.len), "Renamed");
  WindowSetFrameAppearance(w, (FrameAppearance)7);  // unknown: follows the system
  EXPECT_EQ(n->appearance, 0);
}

TEST_F(WindowNativeTest, WithoutAPlatformWindowEverythingIsNeutral) {
  Window* w = Open();
  AppQuit(w);  // closes the native window: the record has no platform window any more
  // An assertion that ends the test: with a live platform window the loop below would prove
  // nothing.
  ASSERT_EQ(w->plat, nullptr);
  for (Window* x : {w, (Window*)nullptr}) {
    // The neutral scale is 1, not 0, so sizes multiplied or divided by it stay as they are.
    EXPECT_EQ(WindowScaleFactor(x), 1);
    EXPECT_EQ(WindowFrameBounds(x).w, 0);
    EXPECT_EQ(WindowContentBounds(x).h, 0);
    EXPECT_EQ(WindowFrameForContent(x, WinOpts{}, ScreenBounds{1, 2, 3, 4}).w, 0);
    EXPECT_EQ(WindowDisplayBounds(x).w, 0);
    EXPECT_EQ(WindowAtPoint(x, base::PointF{1, 1}, nullptr), nullptr);
    EXPECT_FALSE(WindowIsVisible(x));
    EXPECT_EQ(PlatWindowDisplay(x), 0u);
    // These calls return nothing to compare; what is tested is that they come back without
    // touching a missing platform window.
    AppWindowSetOpacity(x, 50);
    AppToggleMaximize(x);
    WindowSetFullScreen(x, true);
    WindowSendNativeKey(x, 1);
  }
}

}  // namespace
}  // namespace vorn
