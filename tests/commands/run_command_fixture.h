// A file-manager window on the headless platform for the run-command tests: commands started in
// it, the window's 100 ms tick driven by the test until a panel is done (with a deadline made for
// a loaded two-core machine), and a seam that holds a command's thread before its child exists.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/app_view.h"
#include "app/windows.h"
#include "commands/commands.h"
#include "commands/run_command.h"
#include "settings/embedded_assets.h"
#include "settings_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "window/file_list_pane.h"

struct RunCommandTest : SettingsTest {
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
    if (view) RunCommandsFreeView(view);
    // Every command the test left is killed and its thread joined before the next test.
    RunCommandsShutdown();
    RunCommandsResetForTest();
    gRunCommandSeams = RunCommandSeams{};
    vorn::KeymapClear();
    vorn::TestAppFree(app);
    CmdResetForTest();
    SettingsTest::TearDown();
  }

  // A window view as start-up makes one, at the test's folder.
  void Open(int width = 1000, int height = 640) {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    w = OpenViewWindow(app, e.id, width, height);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(AppGoPath(view, S(real)));
  }
  vorn::Ctx Ctx() { return vorn::Ctx{app, w, nullptr, view->entity, 0}; }
  void Draw() {
    w->redraw = true;
    vorn::TestDraw(w);
  }

  u64 Start(const std::string& command, const std::string& dir = "", bool fromUser = false) {
    vorn::Ctx c = Ctx();
    return RunCommandStart(view, &c, S(command), S(dir), fromUser);
  }
  void Tick() {
    vorn::Ctx c = Ctx();
    RunCommandsOnTick(view, &c, nullptr);
  }
  // Ticks until the condition holds; 60 s at most.
  bool TickUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      Tick();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Tick();
    return done();
  }
  RunCommandPanel* Panel(u64 id) { return RunPanelFind(view, id); }
  // Runs the command to its end; its panel (null when the panel went away or the run timed out).
  RunCommandPanel* RunToEnd(const std::string& command, const std::string& dir = "", bool fromUser = false) {
    u64 id = Start(command, dir, fromUser);
    if (id == 0) return nullptr;
    bool ended = TickUntil([&] { return !RunCommandRunning(id) && (!Panel(id) || Panel(id)->done); });
    EXPECT_TRUE(ended) << command;
    return Panel(id);
  }
  static bool Eventually(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }
  // A named pipe the command reads from, so that the test decides when it goes on.
  std::string Fifo(const char* name) {
    std::string path = root + "/" + name;
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  static void Release(const std::string& fifo) { WriteAll(fifo, "go\n"); }
};

// Holds the threads of the first `count` commands that reach the fork until released; later
// ones pass.
struct ForkGate {
  static inline std::atomic<int> reached{0};
  static inline std::atomic<bool> open{false};
  static inline int count = 0;
  static void Wait(u64) {
    if (reached.fetch_add(1) >= count) return;
    while (!open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  explicit ForkGate(int held = 1) {
    reached = 0;
    open = false;
    count = held;
    gRunCommandSeams.beforeFork = &Wait;
  }
  void Release() { open = true; }
  ~ForkGate() { open = true; }
};
