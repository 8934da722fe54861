// The run-command engine under ThreadSanitizer: commands of two windows write output, end, are
// killed (one before its child exists) and lose their window while the main thread ticks, draws
// the panels and closes one of them. Jobs, events and abandoned windows are shared only under the
// engine's lock; a job's thread is joined once, by the main thread or by no one when it frees
// itself.
#include <gtest/gtest.h>

#include <string>

#include "commands/run_command.h"
#include "commands/run_command_fixture.h"
#include "vorn/base/arena.h"

namespace run_command_tsan_test {

// Builds the panel stack and every transcript as a frame would (without laying out text, whose
// font set-up has a thread of its own outside this test's concern).
void BuildPanels(AppView* view, vorn::App* app, vorn::Window* w, base::Arena* arena) {
  arena->Reset();
  vorn::Ctx c{app, w, arena, view->entity, 0};
  EXPECT_NE(RenderRunCommandPanels(view, &c), nullptr);
  for (RunCommandPanel* p : view->runPanels) PanelTranscriptCached(p);
}

TEST_F(RunCommandTest, TwoWindowsCommandsEndKillAndDetachWhileTheMainThreadTicks) {
  Open();
  // A second window whose commands run on after it is detached.
  vorn::Entity<AppView> e2 = vorn::EntityNew<AppView>(app);
  AppView* other = vorn::EntityGet(app, e2);
  InitView(other);
  ASSERT_TRUE(AppGoPath(other, S(real)));
  vorn::Ctx otherCtx{app, nullptr, nullptr, other->entity, 0};

  ForkGate gate(1);
  u64 held = Start("sleep 60");  // held before its fork, then killed
  ASSERT_TRUE(Eventually([&] { return ForkGate::reached.load() == 1; }));
  u64 chatty = Start("seq 1 20000");
  u64 failing = Start("printf 'partial'; exit 3");
  u64 longer = Start("sleep 60");
  u64 closed = Start("seq 1 5000; sleep 60");
  std::string marker = root + "/other-done";
  u64 orphan = RunCommandStart(other, &otherCtx, S("seq 1 3000 >/dev/null; touch '" + marker + "'"), S(""), false);
  ASSERT_NE(orphan, 0u);
  RunCommandsDetach(other);

  base::Arena* arena = base::ArenaNew();
  vorn::Ctx c = Ctx();
  RunPanelOnAction(view, &c, nullptr, held * 8 + kRunActionKill);
  gate.Release();
  ASSERT_TRUE(TickUntil([&] { return Panel(closed)->output.size() > 100; }));
  BuildPanels(view, app, w, arena);
  RunPanelOnAction(view, &c, nullptr, closed * 8 + kRunActionClose);
  RunPanelOnAction(view, &c, nullptr, longer * 8 + kRunActionKill);
  ASSERT_TRUE(TickUntil([&] {
    BuildPanels(view, app, w, arena);
    return Panel(held)->done && Panel(chatty)->done && Panel(failing)->done && Panel(longer)->done;
  }));
  EXPECT_EQ(Panel(held)->exitCode, 137);
  EXPECT_EQ(Panel(longer)->exitCode, 137);
  EXPECT_EQ(Panel(failing)->exitCode, 3);
  EXPECT_EQ(Panel(failing)->output, "partial");
  EXPECT_EQ(Panel(chatty)->exitCode, 0);
  EXPECT_EQ(Panel(chatty)->tail, "19996\n19997\n19998\n19999\n20000");
  EXPECT_EQ(Panel(closed), nullptr);
  EXPECT_TRUE(Eventually([&] { return PathExists(marker) && !RunCommandRunning(orphan); }));
  EXPECT_TRUE(Eventually([&] {
    Tick();
    return !RunCommandRunning(closed);
  })) << "the closed panel's job is taken by a later tick";
  EXPECT_TRUE(other->runPanels.empty());
  base::ArenaDelete(arena);
}

}  // namespace run_command_tsan_test
