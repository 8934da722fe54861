// Test fixture of the bars around the file list: a view of its own (no window), an application
// and an arena for the frames the tests build by hand, with the settings of a fresh data folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "settings/settings.h"
#include "settings_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"

struct BarViewTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  vorn::App* app = nullptr;
  base::Arena* arena = nullptr;
  vorn::Ctx ctx{};

  void SetUp() override {
    SettingsTest::SetUp();
    app = vorn::TestAppNew();
    arena = base::ArenaNew();
    ctx = vorn::Ctx{app, nullptr, arena, vorn::kNoEntity, 0};
    FavoritesInit();
  }
  void TearDown() override {
    view->textEditor = nullptr;  // a test's stand-in editor is not the view's to free
    view.reset();
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
};
