#pragma once
// What the chart tests share: a chart text as a std::string ("" for a null text), a pixel's
// distance from a colour, and a headless chart window with its hover and PNG artefacts; named
// apart from the diff tests' helpers that share their unity batches.

#include <string>

#include "headless_frame.h"
#include "vorn/base/str.h"
#include "vorn/elements/color.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

inline std::string ChartText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// The sum of the channel differences between a frame's pixel and a colour (alpha ignored).
inline int FrameDistance(const HeadlessFrame& f, int x, int y, Rgba c) {
  const u8* p = f.At(x, y);
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  return d(p[2], c.r) + d(p[1], c.g) + d(p[0], c.b);
}

// A headless application in the theme mode whose tooltips fade in and out over 100 ms, linearly.
inline App* ChartTestApp(ThemeMode mode) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  ThemeSet(app, mode);
  motion::Transition quick;
  quick.duration = 100;
  quick.easing.kind = EasingLinear;
  base_theme::Theme* theme = base_theme::Theme::GlobalMut(app);
  theme->tooltip_enter = theme->tooltip_exit = quick;
  return app;
}

// A window of a new View entity in the app, its first frame drawn.
template <class View>
Window* ChartWindowOpen(App* app, int width, int height) {
  return TestWindowOpen(app, EntityNew<View>(app).id, width, height, 1);
}

// The frame kept as the PNG artefact "<stem>_light.png" or "<stem>_dark.png".
inline bool ChartPng(const HeadlessFrame& frame, const char* stem, ThemeMode mode) {
  std::string name = std::string(stem) + (mode == ThemeModeDark ? "_dark.png" : "_light.png");
  return frame.WritePng("chart_artefacts", name.c_str());
}

// Moves the pointer to the point and draws a frame every 50 ms of the pinned clock for ms.
inline void HoverFor(App* app, Window* w, base::PointF at, int ms) {
  TestSimulateMouseMove(w, at, false, MouseLeft, Modifiers{});
  TestDraw(w);
  for (int t = 0; t < ms; t += 50) {
    TestAdvanceClock(app, 50);
    TestDraw(w);
  }
}

}  // namespace vorn
