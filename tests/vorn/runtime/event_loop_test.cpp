// The event loop on the headless platform, and the order of application release.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime_fixture.h"

namespace vorn {
namespace {

// The script a test gives the headless pump: what happens at each timed wait.
struct LoopScript {
  std::vector<double> waits;
  Window* window = nullptr;
  int closeAtWait = 1;  // the wait after which the window's close arrives as an event
};

LoopScript* gScript = nullptr;
double gClock = 0;
int gTaskRuns = 0;
double gTaskRanAt = 0;

void CountTask() {
  gTaskRuns++;
  gTaskRanAt = TimeNow();
}

void CloseScriptWindow(LoopScript* s) { AppQuit(s->window); }

// Lets virtual time pass instead of sleeping.
void ScriptedWait(double seconds) {
  LoopScript* s = gScript;
  s->waits.push_back(seconds);
  gClock += seconds;
  TestPinClock(gClock);
  if ((int)s->waits.size() == s->closeAtWait) HeadlessPostEvent(base::MakeFunc0(&CloseScriptWindow, s));
}

class EventLoopTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    gClock = 1000.0;
    gTaskRuns = 0;
    gScript = &script;
    HeadlessSetWaitHook(&ScriptedWait);
    script.window = Open();
  }
  void TearDown() override {
    gScript = nullptr;
    RuntimeFixture::TearDown();
  }
  LoopScript script;
};

TEST_F(EventLoopTest, WaitsOneSecondWhenNothingIsDueAndReturnsTheExitCodeWhenTheLastWindowCloses) {
  app->exitCode = 3;
  EXPECT_EQ(AppRun(app), 3);
  ASSERT_EQ(script.waits.size(), 1u);
  EXPECT_DOUBLE_EQ(script.waits[0], 1.0);
  EXPECT_EQ(HeadlessNativeOf(script.window), nullptr);
  EXPECT_EQ(ReapQueueLength(), 0);  // the pass that closed it drained the reap
  EXPECT_EQ(AppRunning(), nullptr);
}

struct Ticks {
  std::vector<double> at;
};

void RecordTick(void* data, Ctx* ctx, const void* event, u64) { static_cast<Ticks*>(data)->at.push_back(TimeNow()); }

TEST_F(EventLoopTest, WaitsUntilTheEarliestDueTimeThenTicksThatWindow) {
  Entity<Ticks> ticks = EntityNewState<Ticks>(app);
  Window* other = Open();
  WindowSetTimeout(other, 400, Listener{reinterpret_cast<u64>(&RecordTick) | kListenerPassArg, ticks.id, 0});
  WindowSetTimeout(script.window, 250, Listener{reinterpret_cast<u64>(&RecordTick) | kListenerPassArg, ticks.id, 0});
  script.closeAtWait = 3;
  AppQuit(other);  // a closed window's timers do not count
  AppRun(app);
  ASSERT_GE(script.waits.size(), 2u);
  EXPECT_NEAR(script.waits[0], 0.25, 1e-9);
  EXPECT_DOUBLE_EQ(script.waits[1], 1.0);
  ASSERT_EQ(EntityGet(app, ticks)->at.size(), 1u);
  EXPECT_NEAR(EntityGet(app, ticks)->at[0], 1000.25, 1e-9);
}

void PostTaskFromTimer(void* data, Ctx* ctx, const void*, u64) { ExecPost(base::MakeFunc0(&CountTask)); }

TEST_F(EventLoopTest, NeverWaitsWhileATaskIsQueued) {
  EntityId e = EntityNewState<Ticks>(app).id;
  WindowSetTimeout(script.window, 100, Listener{reinterpret_cast<u64>(&PostTaskFromTimer) | kListenerPassArg, e, 0});
  script.closeAtWait = 2;
  AppRun(app);
  EXPECT_EQ(gTaskRuns, 1);
  EXPECT_NEAR(gTaskRanAt, 1000.1, 1e-9);
  // The tick after the first wait queued a task: the next pass drained it without waiting.
  ASSERT_EQ(script.waits.size(), 2u);
  EXPECT_NEAR(script.waits[0], 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(script.waits[1], 1.0);
}

struct SelfInvalidating {
  int frames = 0;
  static El* Render(SelfInvalidating* s, Ctx* ctx) {
    if (++s->frames < 3) AppInvalidate(ctx->window);
    return nullptr;
  }
};

TEST_F(EventLoopTest, NeverWaitsWhileAWindowIsFlagged) {
  Entity<SelfInvalidating> root = EntityNew<SelfInvalidating>(app);
  script.window->root = root.id;
  AppRun(app);
  EXPECT_EQ(EntityGet(app, root)->frames, 3);  // three frames before the only wait
  EXPECT_EQ(script.waits.size(), 1u);
}

// --- Waking from another thread ---

struct Closer {
  int runs = 0;
};

void CloseFromTask(void* data, Ctx* ctx, const void*) {
  static_cast<Closer*>(data)->runs++;
  AppQuit(ctx->window);
}

TEST(EventLoopWake, APostFromAnotherThreadEndsTheWait) {
  HeadlessReset();
  TestUnpinClock();
  // Every wait lasts a minute unless something ends it: a run that ends well within that was
  // woken by the post, however slowly a loaded machine schedules either thread.
  HeadlessSetWaitStretch(60);
  App* app = AppMake(true);
  Window* w = WindowOpen(app, base::Str("w"), 100, 100, WinOpts{});
  Entity<Closer> closer = EntityNewState<Closer>(app);
  // The post comes once the loop has begun its wait (or after 30 s, when it never does).
  std::thread poster([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (HeadlessWaitCount() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WindowPost(w, ListenerOf(closer.id, &CloseFromTask), nullptr);
  });
  auto start = std::chrono::steady_clock::now();
  AppRun(app);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  poster.join();
  EXPECT_EQ(EntityGet(app, closer)->runs, 1);
  EXPECT_GE(HeadlessWakeCount(), 1);
  EXPECT_LT(elapsed, 30) << "the post did not end the minute's wait";
  AppRelease(app);
  HeadlessReset();
}

// --- Release order ---

std::vector<std::string>* gLoopLog = nullptr;

struct Logged {
  std::string name;
  App* app = nullptr;
  ~Logged() {
    if (gLoopLog) gLoopLog->push_back(name + (app ? (app->windows.len ? "+windows" : "-windows") : ""));
  }
};

void DeleteLogged(void* p) { delete static_cast<Logged*>(p); }
void ShutdownHook() { gLoopLog->push_back("hook"); }
void JobWork() {}
void JobDone() { gLoopLog->push_back("job"); }

TEST(AppRelease, ReleasesInOrder) {
  std::vector<std::string> log;
  gLoopLog = &log;
  HeadlessReset();
  App* app = AppMake(false);
  Window* w = WindowOpen(app, base::Str("w"), 100, 100, WinOpts{});
  Entity<Logged> e = EntityNewState<Logged>(app);
  EntityGet(app, e)->name = "entity";
  EntityGet(app, e)->app = app;
  WindowKeyedState(w, 7, new Logged{"keyed"}, &DeleteLogged);
  static const char keyA = 0, keyB = 0;
  AppGlobalSetRaw(app, &keyA, new Logged{"globalA"}, &DeleteLogged);
  AppGlobalSetRaw(app, &keyB, new Logged{"globalB"}, &DeleteLogged);
  AppOnShutdown(&ShutdownHook);
  AppOnShutdown(&ShutdownHook);  // registered once
  ASSERT_GT(ExecSpawn(base::MakeFunc0(&JobWork), base::MakeFunc0(&JobDone)), 0);
  AppRelease(app);
  EXPECT_EQ(log, (std::vector<std::string>{"job", "entity+windows", "keyed", "hook", "globalB", "globalA"}));
  gLoopLog = nullptr;
  HeadlessReset();
}

TEST(AppRelease, ShutdownHooksAreForgottenAfterRelease) {
  std::vector<std::string> log;
  gLoopLog = &log;
  App* app = AppMake(false);
  AppOnShutdown(&ShutdownHook);
  AppRelease(app);
  app = AppMake(false);
  AppRelease(app);
  EXPECT_EQ(log, std::vector<std::string>{"hook"});
  gLoopLog = nullptr;
}

TEST(AppRelease, NullApplication) {
  EXPECT_EQ(AppRun(nullptr), 1);
  AppRelease(nullptr);
  EXPECT_EQ(AppRunView(base::Str("x"), 10, 10, kNoEntity, nullptr, WinOpts{}), 1);
}

}  // namespace
}  // namespace vorn
