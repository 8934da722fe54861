// Coroutine tasks with real worker-pool jobs: resuming on the main thread, stale handles,
// cancelling before, during and after the background step, guards, a refusing pool, and
// cancelling everything.
#include "vorn/base/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "vorn/base/exec.h"

namespace task_test {

// What a task did, written by the task and by the destructor of one of its locals.
struct Trace {
  std::vector<std::string> steps;
  void* workThread = nullptr;
  std::atomic<bool> gate{true};  // the background work waits while this is false
};

struct Witness {
  Trace* t;
  ~Witness() { t->steps.push_back("destroyed"); }
};

void Work(Trace* t) {
  while (!t->gate.load()) base::PlatSleepMs(1);
  t->workThread = base::PlatThreadId();
}

vorn::Task Background(Trace* t) {
  Witness w{t};
  t->steps.push_back("start");
  co_await vorn::BackgroundSpawn{base::MakeFunc0(&Work, t)};
  t->steps.push_back(vorn::ExecOnMainThread() ? "resumed on main" : "resumed elsewhere");
}

vorn::Task Guarded(vorn::TaskGuard guard, Trace* t) {
  Witness w{t};
  co_await vorn::BackgroundSpawn{base::MakeFunc0(&Work, t)};
  t->steps.push_back("resumed");
}

vorn::Task Parked(Trace* t) {
  Witness w{t};
  co_await std::suspend_always{};
  t->steps.push_back("never");
}

vorn::Task CancelsItself(Trace* t, vorn::TaskHandle* self) {
  Witness w{t};
  co_await vorn::BackgroundSpawn{base::MakeFunc0(&Work, t)};
  t->steps.push_back(vorn::TaskCancel(*self) ? "cancel accepted" : "cancel refused");
  co_await vorn::BackgroundSpawn{base::MakeFunc0(&Work, t)};
  t->steps.push_back("after second step");
}

bool Answer(void* ctx) { return *(bool*)ctx; }

using Steps = std::vector<std::string>;

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vorn::ExecInit();
    vorn::ExecSetWake(base::Func0{});
  }
  // Every test ends its own tasks: their frames point at traces on the test's stack.
  void TearDown() override {
    EXPECT_EQ(vorn::TaskCount(), 0);
    vorn::ExecShutdown();
  }
};

TEST_F(TaskTest, WorkRunsOnThePoolAndTheTaskGoesOnOnTheMainThread) {
  Trace t;
  vorn::Task task = Background(&t);
  EXPECT_EQ(t.steps, Steps{"start"});  // ran synchronously up to its first suspension
  EXPECT_TRUE(task.IsRunning());
  EXPECT_EQ(vorn::TaskCount(), 1);
  ASSERT_TRUE(vorn::ExecWaitIdle(10000));
  EXPECT_EQ(t.steps, (Steps{"start", "resumed on main", "destroyed"}));
  EXPECT_NE(t.workThread, base::PlatThreadId());
  EXPECT_FALSE(task.IsRunning());
  EXPECT_EQ(vorn::TaskCount(), 0);
}

TEST_F(TaskTest, StaleHandleNeverNamesTheTaskThatReusedItsSlot) {
  Trace a, b;
  vorn::Task first = Parked(&a);
  EXPECT_TRUE(vorn::TaskCancel(first.handle));
  EXPECT_EQ(a.steps, Steps{"destroyed"});
  vorn::Task second = Parked(&b);
  EXPECT_EQ((u32)second.handle, (u32)first.handle);  // the same slot, a newer generation
  EXPECT_NE(second.handle, first.handle);
  EXPECT_FALSE(vorn::TaskLive(first.handle));
  EXPECT_FALSE(vorn::TaskCancel(first.handle));
  EXPECT_TRUE(vorn::TaskLive(second.handle));
  EXPECT_TRUE(b.steps.empty());
  EXPECT_FALSE(vorn::TaskLive(vorn::kTaskHandleInvalid));
  EXPECT_FALSE(vorn::TaskCancel(vorn::kTaskHandleInvalid));
  EXPECT_TRUE(vorn::TaskCancel(second.handle));
  EXPECT_EQ(b.steps, Steps{"destroyed"});
}

TEST_F(TaskTest, CancelDuringTheBackgroundStepDestroysInsteadOfResuming) {
  Trace t;
  t.gate = false;
  vorn::Task task = Background(&t);
  EXPECT_TRUE(vorn::TaskCancel(task.handle));
  EXPECT_TRUE(task.IsRunning());  // ends when its work completes
  EXPECT_EQ(vorn::TaskCount(), 1);
  t.gate = true;
  ASSERT_TRUE(vorn::ExecWaitIdle(10000));
  EXPECT_EQ(t.steps, (Steps{"start", "destroyed"}));
  EXPECT_NE(t.workThread, nullptr);  // the work itself ran
  EXPECT_EQ(vorn::TaskCount(), 0);
}

TEST_F(TaskTest, GuardDecidesWhetherTheTaskGoesOn) {
  for (bool wanted : {false, true}) {
    Trace t;
    vorn::Task task = Guarded(vorn::TaskGuard{&Answer, &wanted}, &t);
    ASSERT_TRUE(vorn::ExecWaitIdle(10000));
    EXPECT_EQ(t.steps, wanted ? (Steps{"resumed", "destroyed"}) : Steps{"destroyed"});
    EXPECT_FALSE(task.IsRunning());
  }
}

TEST_F(TaskTest, CancelWhileRunningEndsAtTheNextSuspension) {
  Trace t;
  vorn::TaskHandle self = vorn::kTaskHandleInvalid;
  vorn::Task task = CancelsItself(&t, &self);
  self = task.handle;
  ASSERT_TRUE(vorn::ExecWaitIdle(10000));
  EXPECT_EQ(t.steps, (Steps{"cancel accepted", "destroyed"}));
  EXPECT_EQ(vorn::TaskCount(), 0);
}

TEST_F(TaskTest, RefusingPoolDestroysTheTaskAtItsStep) {
  vorn::ExecShutdown();  // the pool refuses from now on
  Trace t;
  vorn::Task task = Background(&t);
  EXPECT_EQ(t.steps, (Steps{"start", "destroyed"}));
  EXPECT_EQ(t.workThread, nullptr);
  EXPECT_FALSE(task.IsRunning());
}

TEST_F(TaskTest, CancelAllDestroysSuspendedTasksAndDefersBackgroundOnes) {
  Trace parked, busy;
  busy.gate = false;
  vorn::Task a = Parked(&parked);
  vorn::Task b = Background(&busy);
  EXPECT_EQ(vorn::TaskCancelAll(), 1);
  EXPECT_EQ(parked.steps, Steps{"destroyed"});
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  busy.gate = true;
  ASSERT_TRUE(vorn::ExecWaitIdle(10000));
  EXPECT_EQ(busy.steps, (Steps{"start", "destroyed"}));
  EXPECT_EQ(vorn::TaskCancelAll(), 0);
  // The registry was freed; a handle from before still names nothing.
  Trace later;
  vorn::Task c = Parked(&later);
  EXPECT_FALSE(vorn::TaskLive(a.handle));
  EXPECT_FALSE(vorn::TaskLive(b.handle));
  EXPECT_TRUE(c.IsRunning());
  EXPECT_EQ(vorn::TaskCancelAll(), 1);
}

}  // namespace task_test
