// The wake hook seam: without a backend body a wake does nothing; with one, a post from any
// thread reaches it with the application it was installed for.
#include "vorn/platform/wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "vorn/base/exec.h"

namespace {

std::atomic<int> gBodyCalls{0};
std::atomic<vorn::App*> gBodyApp{nullptr};

void CountingBody(vorn::App* app) {
  gBodyApp = app;
  gBodyCalls++;
}

void Nothing() {}

TEST(PlatWake, PostsReachTheRegisteredBodyWithTheApplication) {
  vorn::App* app = reinterpret_cast<vorn::App*>(0x1000);
  gBodyCalls = 0;
  vorn::ExecInit();
  vorn::ExecSetWake(vorn::PlatWakeHook(app));

  vorn::PostMainTask(vorn::MainTask{base::MakeFunc0(Nothing), base::Func0{}});
  EXPECT_EQ(gBodyCalls, 0);  // headless: no body registered, the wake does nothing

  vorn::PlatWakeBody previous = vorn::PlatSetWakeBody(CountingBody);
  std::thread poster([] { vorn::PostMainTask(vorn::MainTask{base::MakeFunc0(Nothing), base::Func0{}}); });
  poster.join();
  EXPECT_EQ(gBodyCalls, 1);
  EXPECT_EQ(gBodyApp.load(), app);
  EXPECT_EQ(vorn::ExecDrain(), 2);

  EXPECT_EQ(vorn::PlatSetWakeBody(previous), CountingBody);
  vorn::ExecShutdown();
}

}  // namespace
