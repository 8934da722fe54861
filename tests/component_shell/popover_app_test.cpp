// A script's popover as a person uses it in the shell's window: opened by a press and release on
// its trigger, with the pointer moved there first, it closes on Escape.

#include <gtest/gtest.h>

#include "component_shell/app_fixture.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/window.h"

namespace vorn::component_shell {
namespace {

TEST(PopoverApp, EscapeClosesAPopoverOpenedWithThePointer) {
  test::ShellApp app(test::FixtureApp("popover_escape"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  El* trigger = app.FindText("Details");
  ASSERT_NE(trigger, nullptr) << app.Dump();
  base::PointF at{trigger->bounds.x + trigger->bounds.w / 2, trigger->bounds.y + trigger->bounds.h / 2};
  TestSimulateMouseMove(app.window, at, false, MouseLeft, Modifiers{});
  TestSimulateMouseDown(app.window, at, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(app.window, at, MouseLeft, Modifiers{}, 1);
  app.Draw();
  ASSERT_NE(app.FindText("Popover body"), nullptr) << app.Dump();
  EXPECT_NE(app.window->focusedId, 0) << "focus moved into the popover";
  app.Keys("escape");
  EXPECT_EQ(app.FindText("Popover body"), nullptr) << app.Dump();
}

}  // namespace
}  // namespace vorn::component_shell
