// A file-manager window on the headless platform for the command tests: a view made as start-up
// makes one (InitView, the themes, favourites and a fresh data folder) in a window of its own,
// width x height points, at the test's folder; frames are drawn on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/windows.h"
#include "commands/commands.h"
#include "settings/embedded_assets.h"
#include "settings_test_util.h"
#include "transfer/clipboard_history.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"

struct CommandsWindowTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    MakeDataDir();
    FavoritesInit();
    app = vorn::TestAppNew();
    AppLoadThemes(app);
  }
  void TearDown() override {
    vorn::KeymapClear();
    vorn::TestAppFree(app);
    ClipboardHistoryFree();
    CmdResetForTest();
    SettingsTest::TearDown();
  }

  void Open(int width = 1000, int height = 640) {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    w = OpenViewWindow(app, e.id, width, height);
    ASSERT_NE(w, nullptr);
    Go("");
  }
  void Go(const std::string& sub) { ASSERT_TRUE(AppGoPath(view, S(real + sub))); }
  vorn::Ctx Ctx() { return vorn::Ctx{app, w, nullptr, view->entity, 0}; }
  void Draw() {
    w->redraw = true;
    vorn::TestDraw(w);
  }
};
