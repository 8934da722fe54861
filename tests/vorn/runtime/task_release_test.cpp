// Releasing the application ends the coroutine tasks that are left, after the worker pool: a
// task waiting on nothing is destroyed, one whose work finished during the pool's shut-down
// goes on and ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"
#include "vorn/base/task.h"

namespace task_release_test {

std::vector<std::string>* gReleaseLog;

struct Noted {
  const char* what;
  ~Noted() { gReleaseLog->push_back(std::string(what) + " destroyed"); }
};

vorn::Task Waiting() {
  Noted n{"waiting"};
  co_await std::suspend_always{};
  gReleaseLog->push_back("waiting resumed");
}

void Nothing() {}

vorn::Task WithWork() {
  Noted n{"worker"};
  co_await vorn::BackgroundSpawn{base::MakeFunc0(&Nothing)};
  gReleaseLog->push_back("worker resumed");
}

TEST(TaskRelease, LiveTasksEndAtApplicationRelease) {
  std::vector<std::string> log;
  gReleaseLog = &log;
  vorn::HeadlessReset();
  vorn::App* app = vorn::AppMake(false);
  ASSERT_NE(app, nullptr);
  vorn::Task a = Waiting();
  vorn::Task b = WithWork();
  EXPECT_EQ(vorn::TaskCount(), 2);
  vorn::AppRelease(app);
  EXPECT_EQ(vorn::TaskCount(), 0);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(log, (std::vector<std::string>{"worker resumed", "worker destroyed", "waiting destroyed"}));
  gReleaseLog = nullptr;
  vorn::HeadlessReset();
}

}  // namespace task_release_test
