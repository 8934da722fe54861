// A file-manager window on the headless test platform for the put.io and pixeldrain account
// dialogs: the whole view with the file lists' key handler, the settings loaded (with the
// settings text a test gives), the stores' services pointed at the test's stand-ins through the
// environment, and helpers that run the window until a worker's completion has landed.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "drain_main_queue.h"
#include "el_tree.h"
#include "fs/web_stores.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "test_str.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "window/file_list_keys.h"
#include "window/file_list_pane.h"

class WebDialogTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    MakeDataDir();
    std::string text = SettingsText();
    if (!text.empty()) WriteAll(file, text);
    FavoritesInit();
    CmdResetForTest();
    vorn::WindowOnKey(window, vorn::Listen(vorn::Entity<AppView>{view->entity}, &FileListOnKey));
    Settle();
  }
  void TearDown() override {
    // The pool's jobs end before the window and settings go.
    WaitIdle();
    CmdResetForTest();
    for (int i = 0; i < kWebOriginCount; i++) setenv(WebOriginEnvName((WebOrigin)i), "http://127.0.0.1:9", 1);
    ViewWindowTest::TearDown();
  }
  virtual std::string SettingsText() { return ""; }
  void Origin(WebOrigin which, const std::string& origin) { setenv(WebOriginEnvName(which), origin.c_str(), 1); }
  void Keys(const char* keys) {
    vorn::TestSimulateKeystrokes(window, keys);
    Settle();
  }
  void Type(const std::string& text) {
    vorn::TestSimulateInput(window, S(text));
    Settle();
  }
  vorn::El* Find(const std::string& id) { return ViewFindEl(root, id); }
  bool HasText(const std::string& text) {
    std::vector<std::string> texts;
    vorn::ElTreeTexts(root, &texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Runs the window until no job of the pool is queued, running or waiting to land (30 s at most).
  bool WaitIdle() {
    bool idle = DrainMainQueue(app, 30);
    Settle();
    return idle;
  }
  // Runs the window until flag turns false (30 s at most).
  bool WaitCleared(const bool* flag) {
    for (int i = 0; i < 3000 && *flag; i++) {
      vorn::TestRunUntilParked(app);
      usleep(10000);
    }
    Settle();
    return !*flag;
  }
  bool HomeLists(AppView* v, const std::string& path) { return FileListFindName(&v->list, S(path)) >= 0; }
};
