// The run-command panels and the output viewer of a headless window: a running panel ("running",
// "full log", "kill") above a finished one ("exit 0", "show all output"), the kill and close
// actions, the viewer of a running command and the transcript opened as "Command output", the
// stack's height bound and its hit test. Frames are kept as PNGs in "run_command_frames".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/run_command.h"
#include "commands/run_command_fixture.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "text_tab/text_editor.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/status_area.h"

namespace run_command_panels_test {

// Runs real shell commands in a headless window and checks what their panels show in three ways:
// the texts and ids of the element tree, the colors of a drawn frame, and the state kept in the
// view. Output and results reach a panel through the tick, so the tests wait with TickUntil before
// they read it. Stack and Viewer build the trees directly, without a frame, and Act stands in for
// a press on a panel's button. Commands that must stay running read from a named pipe or sleep.
constexpr int kW = 900, kH = 600;

// The pixel's bytes are in blue, green, red order, so red is compared with p[2]. Each channel may
// differ by the tolerance on its own.
bool Near(const u8* p, vorn::Rgba c, int tolerance = 3) {
  return abs(p[2] - c.r) <= tolerance && abs(p[1] - c.g) <= tolerance && abs(p[0] - c.b) <= tolerance;
}

struct RunPanelsTest : RunCommandTest {
  base::Arena* arena = nullptr;
  void SetUp() override {
    RunCommandTest::SetUp();
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    RunCommandTest::TearDown();
  }
  // Resets the arena that Viewer shares, so a tree from either one must be read before the next
  // call of either. The strings from Texts are copies and outlast it.
  vorn::El* Stack() {
    arena->Reset();
    vorn::Ctx c{app, w, arena, view->entity, 0};
    return RenderRunCommandPanels(view, &c);
  }
  vorn::El* Viewer() {
    arena->Reset();
    vorn::Ctx c{app, w, arena, view->entity, 0};
    return RenderRunCommandOutput(view, &c);
  }
  static std::vector<std::string> Texts(const vorn::El* el) {
    std::vector<std::string> out;
    vorn::ElTreeTexts(el, &out);
    return out;
  }
  // The action takes the low three bits and the id the rest: run 5 with action 2 is sent as 42. An
  // action of 8 or more would name another run.
  void Act(u64 id, int action) {
    vorn::Ctx c = Ctx();
    RunPanelOnAction(view, &c, nullptr, id * 8 + (u64)action);
  }
};

TEST_F(RunPanelsTest, ARunningPanelAboveAFinishedOne) {
  Open(kW, kH);
  std::string fifo = Fifo("go");
  // The shell blocks in read until Release writes to the pipe, so this panel stays running while
  // the checks and the frame are made, however slow the machine is.
  u64 running = Start("printf 'working\\n'; read x < '" + fifo + "'");
  ASSERT_TRUE(TickUntil([&] { return Panel(running)->tail == "working"; }));
  u64 finished = Start("printf 'one\\r\\ntwo\\r\\n'");
  ASSERT_TRUE(TickUntil([&] { return Panel(finished)->done; }));
  vorn::El* stack = Stack();
  ASSERT_NE(stack, nullptr);
  // Start order, and the tail without its carriage returns.
  EXPECT_EQ(Texts(stack), (std::vector<std::string>{"printf 'working\\n'; read x < '" + fifo + "'", "running",
                                                    "full log", "kill", "working", "printf 'one\\r\\ntwo\\r\\n'",
                                                    "exit 0", "show all output", "one\ntwo"}));
  std::string rid = std::to_string(running), fid = std::to_string(finished);
  EXPECT_NE(vorn::ElTreeFindId(stack, "run-" + rid + "-1"), nullptr);
  EXPECT_NE(vorn::ElTreeFindId(stack, "run-" + rid + "-2"), nullptr);
  EXPECT_NE(vorn::ElTreeFindId(stack, "run-" + rid + "-close"), nullptr);
  EXPECT_NE(vorn::ElTreeFindId(stack, "run-" + fid + "-1"), nullptr);
  EXPECT_EQ(vorn::ElTreeFindId(stack, "run-" + fid + "-2"), nullptr) << "a finished command has no kill button";

  Draw();
  vorn::HeadlessFrame f(w, kW, kH);
  EXPECT_TRUE(f.WritePng("run_command_frames", "panels.png"));
  const vorn::Theme& t = *vorn::ThemeNow(app);
  int stackBottom = kH - (int)AppStatusAreaH(view);
  EXPECT_TRUE(Near(f.At(kW - 200, stackBottom - 5), t.secondary_background))
      << "the stack's face above the status area";
  Release(fifo);
  ASSERT_TRUE(TickUntil([&] { return Panel(running)->done; }));
  // Index 0 is the command, 1 the status and 2 the first button, whose label changes once the
  // command has ended.
  EXPECT_EQ(Texts(Stack())[1], "exit 0");
  EXPECT_EQ(Texts(Stack())[2], "show all output");
}

TEST_F(RunPanelsTest, KillShowsCancellingUntilTheEndThenCancelled) {
  Open(kW, kH);
  u64 id = Start("sleep 60");
  ASSERT_TRUE(Eventually([&] { return RunCommandRunning(id); }));
  Act(id, kRunActionKill);
  // Built with no Tick since the kill, so the panel cannot have taken in the command's end and
  // still shows the state in between.
  std::vector<std::string> texts = Texts(Stack());
  EXPECT_EQ(texts[1], "cancelling");
  EXPECT_EQ(texts[3], "cancelling") << "the kill button says so too";
  ASSERT_TRUE(TickUntil([&] { return Panel(id)->done; }));
  EXPECT_EQ(Texts(Stack()), (std::vector<std::string>{"sleep 60", "cancelled", "show all output"}));
}

TEST_F(RunPanelsTest, ClosingARunningPanelKillsItsCommandAndDropsItsLaterOutput) {
  Open(kW, kH);
  std::string marker = root + "/after";
  // The marker is touched before the shell would end by itself. Once the job is gone, a missing
  // marker therefore proves that it was killed and did not run to its end.
  u64 id = Start("sleep 5; echo late; touch '" + marker + "'");
  u64 other = Start("sleep 60");
  view->runViewerId = id;
  Act(id, kRunActionClose);
  EXPECT_EQ(Panel(id), nullptr);
  EXPECT_EQ(view->runViewerId, 0u) << "the viewer of the closed run closed with it";
  ASSERT_TRUE(TickUntil([&] { return !RunCommandRunning(id); }));
  EXPECT_FALSE(PathExists(marker));
  EXPECT_EQ(view->runPanels.size(), 1u);
  EXPECT_EQ(view->runPanels[0]->id, other);
  // The panel that is left belongs to a silent sleep, so text here could only have strayed in from
  // the closed run.
  EXPECT_TRUE(view->runPanels[0]->output.empty());
}

TEST_F(RunPanelsTest, TheViewerShowsARunningCommandsTranscript) {
  Open(kW, kH);
  std::string fifo = Fifo("go");
  u64 id = Start("printf 'line\\n'; read x < '" + fifo + "'", real);
  ASSERT_TRUE(TickUntil([&] { return !Panel(id)->output.empty(); }));
  EXPECT_EQ(Viewer(), nullptr);
  Act(id, kRunActionOutput);  // "full log" of a running command
  EXPECT_EQ(view->runViewerId, id);
  vorn::El* viewer = Viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_NE(vorn::ElTreeFindId(viewer, "run-output-close"), nullptr);
  std::string transcript =
      "Command: printf 'line\\n'; read x < '" + fifo + "'\nDirectory: " + real + "\nStatus: running\n\nline\n";
  EXPECT_EQ(Texts(viewer).back(), transcript);
  Draw();
  vorn::HeadlessFrame f(w, kW, kH);
  EXPECT_TRUE(f.WritePng("run_command_frames", "viewer.png"));
  const vorn::Theme& t = *vorn::ThemeNow(app);
  EXPECT_TRUE(Near(f.At(kW / 2, kH / 2), t.popover_background)) << "the viewer's face in the middle";
  Release(fifo);
  ASSERT_TRUE(TickUntil([&] { return Panel(id)->done; }));
  // No second action is sent: the viewer still follows the same id, and its transcript takes up
  // the new status.
  EXPECT_NE(Texts(Viewer()).back().find("\nExit code: 0\n\nline\n"), std::string::npos) << "rebuilt after the end";
  // A press on the scrim beside the 720-point panel closes the viewer; the panel stays.
  Draw();
  vorn::TestSimulateMouseDown(w, base::PointF{30, kH / 2.0f}, vorn::MouseLeft, vorn::Modifiers{}, 1);
  vorn::TestSimulateMouseUp(w, base::PointF{30, kH / 2.0f}, vorn::MouseLeft, vorn::Modifiers{}, 1);
  EXPECT_EQ(view->runViewerId, 0u);
  EXPECT_EQ(Viewer(), nullptr);
  EXPECT_NE(Panel(id), nullptr);
}

TEST_F(RunPanelsTest, ShowAllOutputOpensTheTranscriptAsCommandOutputOnce) {
  Open(kW, kH);
  u64 id = Start("printf 'all of it\\n'");
  ASSERT_TRUE(TickUntil([&] { return Panel(id)->done; }));
  Act(id, kRunActionOutput);
  int tab = Panel(id)->textTabId;
  ASSERT_NE(tab, 0);
  int pane = -1, index = -1;
  TextEditorView* editor = nullptr;
  // The panel keeps only the editor's uid, so the editor is looked up by it and then has to be
  // found in a tab.
  for (TextEditorView* e : gTextEditors) {
    if (e->uid == tab) editor = e;
  }
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(AppFindTextTab(editor, &pane, &index), nullptr);
  Act(id, kRunActionOutput);
  EXPECT_EQ(Panel(id)->textTabId, tab) << "the tab already showing it is reused";
}

TEST_F(RunPanelsTest, TheStackStaysUnder280PointsAndItsHitTestFollowsTheTails) {
  Open(kW, kH);
  float statusTop = kH - AppStatusAreaH(view);
  vorn::Ctx c = Ctx();
  EXPECT_FALSE(RunCommandPanelsContainY(view, &c, statusTop - 1)) << "no panels";
  // Started as a command that is not the user's own: with fromUser set, a success without output
  // would drop its panel and leave nothing to measure.
  u64 quiet = Start("true");
  ASSERT_TRUE(TickUntil([&] { return Panel(quiet)->done; }));
  // A panel without a tail is 36 points high, and its top edge still counts as inside.
  EXPECT_TRUE(RunCommandPanelsContainY(view, &c, statusTop - 36));
  EXPECT_FALSE(RunCommandPanelsContainY(view, &c, statusTop - 37));
  // Nine panels of at least 36 points need 324 or more, so the stack reaches its 280-point bound
  // even before the tails are counted.
  for (int i = 0; i < 8; i++) {
    u64 id = Start("printf 'a\\nb\\nc\\n'");
    ASSERT_TRUE(TickUntil([&] { return Panel(id)->done; }));
  }
  EXPECT_TRUE(RunCommandPanelsContainY(view, &c, statusTop - 280));
  EXPECT_FALSE(RunCommandPanelsContainY(view, &c, statusTop - 281));
  Draw();
  vorn::HeadlessFrame f(w, kW, kH);
  EXPECT_TRUE(f.WritePng("run_command_frames", "many.png"));
  const vorn::Theme& t = *vorn::ThemeNow(app);
  // Five points below the bounded top edge is still the stack's face; the next sample lies ten
  // points above that edge.
  EXPECT_TRUE(Near(f.At(kW - 100, (int)statusTop - 275), t.secondary_background));
  EXPECT_FALSE(Near(f.At(kW - 100, (int)statusTop - 290), t.secondary_background)) << "the list shows above it";
}

}  // namespace run_command_panels_test
