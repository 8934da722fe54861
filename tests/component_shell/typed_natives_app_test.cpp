// The fixture that calls every native taking an options record, run as the run command runs it: a
// click on "Call" makes every call with the options its declarations give, and none is refused.

#include <gtest/gtest.h>

#include <string>

#include "component_shell/app_fixture.h"

namespace vorn::component_shell {
namespace {

TEST(TypedNativesApp, EveryNativeTakesTheDeclaredOptions) {
  test::ShellApp app(test::FixtureApp("typed_natives"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  EXPECT_FALSE(app.Logged("failed")) << app.Dump();
  ASSERT_TRUE(app.Click(app.FindText("Call"))) << app.Dump();
  EXPECT_EQ(app.Value("globalThis.result"), "ok");
}

}  // namespace
}  // namespace vorn::component_shell
