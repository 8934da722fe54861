// A fixture for a dialog of the file manager's view drawn in a headless 800 x 600 window: the
// window's root holds only what RenderDialog returns, its listeners reaching the view entity as in
// the program. The data folder and favourites are set up as at start-up.
#pragma once

#include <gtest/gtest.h>

#include "build_view.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

class AppDialogTest : public SettingsTest {
 protected:
  // The dialog's element, or null while it is closed.
  virtual vorn::El* RenderDialog(AppView* view, vorn::Ctx* ctx) = 0;
  // Runs once the view exists, before the window opens and draws its first frame.
  virtual void BeforeWindow() {}

  void SetUp() override {
    SettingsTest::SetUp();
    MakeDataDir();
    FavoritesInit();
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    viewId = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, viewId);
    view->entity = viewId.id;
    BeforeWindow();
    shell = vorn::EntityNew<vorn::BuildView>(app);
    vorn::EntityGet(app, shell)->build = [this](vorn::Ctx* c) {
      vorn::El* root = vorn::Div(c->arena)->SizeFull();
      vorn::Ctx vc = *c;
      vc.self = view->entity;
      dialogEl = RenderDialog(view, &vc);
      if (dialogEl) root->Child(dialogEl);
      return root;
    };
    w = vorn::TestWindowOpen(app, shell.id, 800, 600, 1);
    ctx = vorn::Ctx{app, w, nullptr, viewId.id, 0};
  }
  void TearDown() override {
    vorn::KeymapClear();
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  void Draw() {
    w->redraw = true;
    vorn::TestDraw(w);
  }

  vorn::App* app = nullptr;
  vorn::Entity<AppView> viewId;
  vorn::Entity<vorn::BuildView> shell;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  vorn::El* dialogEl = nullptr;  // valid until the next frame
  vorn::Ctx ctx;
};
