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

#include "commands/run_command.h"
#include "commands_window_fixture.h"

struct RunCommandTest : CommandsWindowTest {
  void TearDown() override {
    if (view) RunCommandsFreeView(view);
    // Every command the test left is killed and its thread joined before the next test.
    RunCommandsShutdown();
    RunCommandsResetForTest();
    gRunCommandSeams = RunCommandSeams{};
    CommandsWindowTest::TearDown();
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
