#pragma once
// A headless application for runtime tests, a pinned kit clock, and headless windows that have
// platform records (so that the event loop, showing and modal holds apply to them).

#include <gtest/gtest.h>

#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/window.h"

namespace vorn {

// Pins the kit clock at a time (seconds) and moves it.
inline void TestPinClock(double seconds) { TimeNowPin(seconds); }
inline void TestUnpinClock() { TimeNowUnpin(); }

class RuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    TestPinClock(1000.0);
    app = AppMake(false);
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    AppRelease(app);
    app = nullptr;
    TestUnpinClock();
    HeadlessReset();
  }

  // A window with a headless platform window, as WindowOpen makes it.
  Window* Open(WinOpts opts = WinOpts{}, int width = 800, int height = 600) {
    return WindowOpen(app, base::Str("test"), width, height, opts);
  }

  App* app = nullptr;
};

}  // namespace vorn
