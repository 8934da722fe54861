// A file-manager window on the headless platform with its command palette: opening it with a
// query, reading the rows it builds as lines of text, drawing frames and pressing keys.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/app_view.h"
#include "app/windows.h"
#include "commands/command_palette.h"
#include "commands/commands.h"
#include "settings/embedded_assets.h"
#include "settings_test_util.h"
#include "transfer/clipboard_history.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/file_list_pane.h"

struct PaletteTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  base::Arena* arena = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    MakeDataDir();
    FavoritesInit();
    app = vorn::TestAppNew();
    AppLoadThemes(app);
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    vorn::KeymapClear();
    vorn::TestAppFree(app);
    ClipboardHistoryFree();
    CmdResetForTest();
    SettingsTest::TearDown();
  }

  // A window view as start-up makes one, width x height points, at the test's folder.
  void Open(int width = 1000, int height = 640) {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    w = OpenViewWindow(app, e.id, width, height);
    ASSERT_NE(w, nullptr);
    Go("");
  }
  vorn::Ctx Ctx() { return vorn::Ctx{app, w, nullptr, view->entity, 0}; }
  void Go(const std::string& sub) { ASSERT_TRUE(AppGoPath(view, S(real + sub))); }
  void Draw() {
    w->redraw = true;
    vorn::TestDraw(w);
  }
  // Opens the palette over the file list with the query.
  void Query(const std::string& text) {
    vorn::Ctx c = Ctx();
    if (view->paletteOpen) {
      vorn::InputSetValue(&view->paletteQuery, S(text));
    } else {
      AppOpenCommandPalette(view, &c, S(text));
    }
  }
  std::string QueryText() { return Std(vorn::InputValue(&view->paletteQuery)); }
  PaletteBuild Build() {
    arena->Reset();
    vorn::Ctx c = Ctx();
    PaletteBuild b;
    BuildPaletteRows(view, &c, arena, &b);
    return b;
  }
  // The rows as "text | detail" lines.
  std::vector<std::string> Rows(const std::string& text) {
    Query(text);
    PaletteBuild b = Build();
    std::vector<std::string> out;
    for (int i = 0; i < b.count; i++) {
      std::string line = Text(b.rows[i].text);
      if (b.rows[i].detail.len > 0) line += " | " + Text(b.rows[i].detail);
      out.push_back(line);
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& rows, const std::string& line) {
    for (const std::string& r : rows)
      if (r == line) return true;
    return false;
  }
  // Marks the rows of the names, and only them.
  void Select(std::initializer_list<const char*> names) {
    for (int i = 0; i < view->list.count; i++) {
      bool on = false;
      for (const char* n : names) on = on || Std(view->list.rows[i]->name) == n;
      FileRowSetSelected(view->list.rows[i], on);
    }
  }
  void Keys(const char* keystrokes) { vorn::TestSimulateKeystrokes(w, keystrokes); }
};
