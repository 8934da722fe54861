// A text tab on the headless platform for the tests that drive or draw one: private settings,
// a test app with an arena for building elements, files written into a test folder and opened in
// a tab, and the tab's view, window and window size.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"

class TextTabFixture : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    FavoritesInit();
    app = vorn::TestAppNew();
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
    AppTextEditorShutdown();
    SettingsTest::TearDown();
  }

  // Writes the bytes to a file of that name in the test folder; gives its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir / name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return path;
  }
  // Opens the file in a text tab as AppOpenTextPath does and takes that tab; null when it failed.
  TextEditorView* OpenPath(const std::string& path, bool viewOnly = false, bool asHex = false) {
    EXPECT_TRUE(AppOpenTextPath(app, nullptr, S(path), viewOnly, base::Str(), asHex));
    TextEditorView* editor = FindEditor(S(path));
    EXPECT_NE(editor, nullptr);
    if (editor) Take(editor);
    return editor;
  }
  // Points view, w and the window size at the tab showing the editor.
  void Take(TextEditorView* editor) {
    view = AppFindTextTab(editor, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    w = AppWindowForView(view);
    ASSERT_NE(w, nullptr);
    width = int(vorn::WindowSize(w).width);
    height = int(vorn::WindowSize(w).height);
  }
  // Draws the window that many times over, so what a frame sets up shows in the next one.
  void Draw(int frames = 2) {
    for (int i = 0; i < frames; i++) {
      w->redraw = true;
      vorn::TestDraw(w);
    }
  }
  vorn::Ctx Ctx() { return vorn::Ctx{app, w, arena, view->entity, 0}; }
  static bool Has(const std::vector<std::string>& texts, const std::string& s) {
    for (const std::string& t : texts) {
      if (t == s) return true;
    }
    return false;
  }

  TestDir dir;
  vorn::App* app = nullptr;
  base::Arena* arena = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  int width = 0, height = 0;
};
