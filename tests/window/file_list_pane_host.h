// Test fixture of the file list drawn in a headless window: a view entity with one pane, and a
// window whose root draws a 100-point bar above the view's file list, as the bars of a pane do.
#pragma once

#include <gtest/gtest.h>

#include "settings_test_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/file_list_view.h"
#include "window/tabs.h"
#include "window/ui_style.h"

struct FileListPaneHost {
  static constexpr float kBarH = 100;
  AppView* view = nullptr;
  static vorn::El* Render(FileListPaneHost* host, vorn::Ctx* ctx) {
    vorn::El* root = vorn::Div(ctx->arena)->FlexCol()->SizeFull()->Child(vorn::Div(ctx->arena)->H(kBarH)->Shrink0());
    if (vorn::El* list = RenderFileList(host->view, ctx)) root->Child(list);
    return root;
  }
};

struct FileListHostTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  float rowH = 0;

  void SetUp() override {
    SettingsTest::SetUp();
    app = vorn::TestAppNew();
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    view->app = app;
    view->entity = e.id;
    AppTabsInit(view);
    rowH = (float)UiRowH();
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  // Opens the host window (its first frame drawn) once the list is in place.
  void OpenHost(float width, float height) {
    vorn::Entity<FileListPaneHost> host = vorn::EntityNew<FileListPaneHost>(app);
    vorn::EntityGet(app, host)->view = view;
    w = vorn::TestWindowOpen(app, host.id, width, height, 1);
    ASSERT_NE(w, nullptr);
  }
};
