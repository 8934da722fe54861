// The typed containers and the empty state as a script application uses them, loaded as the run
// command loads it: its frame is kept as a PNG, its selected tab and step are drawn, a tab or step
// click reaches the script, and the empty state's action column is drawn as the one standing alone.

#include <gtest/gtest.h>

#include <string>

#include "component_shell/app_fixture.h"

namespace vorn::component_shell {
namespace {

TEST(TypedPartsApp, DrawsItsSelectedTabAndStepAndFollowsClicks) {
  test::ShellApp app(test::FixtureApp("typed_parts"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  for (const char* text : {"Files", "Shared", "Recent", "Choose", "Copy", "Done", "No files", "This folder is empty."})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  EXPECT_TRUE(app.Png("typed_parts.png"));

  ASSERT_TRUE(app.Click(app.FindText("Recent"))) << app.Dump();
  EXPECT_EQ(app.Value("globalThis.tab"), "2");
  ASSERT_TRUE(app.Click(app.FindText("Done"))) << app.Dump();
  EXPECT_EQ(app.Value("globalThis.step"), "2");
  EXPECT_FALSE(app.Logged("callback failed")) << app.Dump();
}

TEST(TypedPartsApp, TheEmptyStatesActionColumnIsTheOneStandingAlone) {
  test::ShellApp app(test::FixtureApp("typed_parts"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  El* in_retry = app.FindId("inside-retry");
  El* in_help = app.FindId("inside-help");
  El* retry = app.FindId("alone-retry");
  El* help = app.FindId("alone-help");
  for (El* e : {in_retry, in_help, retry, help}) ASSERT_NE(e, nullptr) << app.Dump();
  EXPECT_GT(retry->bounds.y, in_help->bounds.y) << "the standalone column is below the empty state";
  EXPECT_NEAR(in_retry->bounds.w, retry->bounds.w, 0.5f);
  EXPECT_NEAR(in_retry->bounds.h, retry->bounds.h, 0.5f);
  EXPECT_NEAR(in_help->bounds.y - in_retry->bounds.y, help->bounds.y - retry->bounds.y, 0.5f);
  EXPECT_NEAR(in_help->bounds.x - in_retry->bounds.x, help->bounds.x - retry->bounds.x, 0.5f);
  EXPECT_GT(help->bounds.y, retry->bounds.y + retry->bounds.h) << "the column spaces its children";
}

}  // namespace
}  // namespace vorn::component_shell
