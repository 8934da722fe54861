// Test fixture of a file-manager window drawn headless: a view made as the program makes it
// (InitView) in a window of its own (OpenViewWindow) with the theme state, over the settings of a
// fresh data folder, the sidebar hidden; frames are drawn on demand, and the pointer presses,
// moves and releases at window points.
#pragma once

#include <gtest/gtest.h>

#include "app/windows.h"
#include "settings_test_util.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

struct DockWindowTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::EntityId viewId;
  vorn::Window* window = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    viewId = e.id;
    InitView(view);
    view->quickAccessShown = false;
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  void OpenWindow(int width, int height) {
    window = OpenViewWindow(app, viewId, width, height);
    ASSERT_NE(window, nullptr);
  }
  // Two frames: bounds the first records (pane widths for the caption's strips) shape the second.
  void Draw() {
    for (int i = 0; i < 2; i++) {
      window->redraw = true;
      vorn::TestDraw(window);
    }
  }
  // The topmost hit rectangle of a click id in the last frame, or null.
  const vorn::HitRect* Hit(int id) const {
    const vorn::HitRect* found = nullptr;
    for (const vorn::HitRect& h : window->paint.hits) {
      if (h.id == id) found = &h;
    }
    return found;
  }
  static base::PointF Centre(const vorn::Bounds& b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }
  void Press(base::PointF at, u8 button = vorn::MouseLeft) {
    vorn::TestSimulateMouseDown(window, at, button, vorn::Modifiers{}, 1);
  }
  void Move(base::PointF at) { vorn::TestSimulateMouseMove(window, at, true, vorn::MouseLeft, vorn::Modifiers{}); }
  void Release(base::PointF at, u8 button = vorn::MouseLeft) {
    vorn::TestSimulateMouseUp(window, at, button, vorn::Modifiers{}, 1);
  }
  void Click(base::PointF at) {
    Press(at);
    Release(at);
  }
  // Clicks the centre of what carries the click id; false when the last frame has none.
  bool ClickId(int id) {
    const vorn::HitRect* hit = Hit(id);
    if (!hit) return false;
    Click(Centre(hit->bounds));
    return true;
  }
};
