// The run-command engine with real children: exit codes, kills (also one that lands before the
// child exists), output that splits a character or passes the 8 MiB bound, the command history,
// a closed window's commands, program end, and pipes that no other command inherits.

#include "commands/run_command.h"

#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "commands/run_command_fixture.h"
#include "settings/settings.h"
#include "test_str.h"

namespace run_command_test {

std::string History() {
  std::string out;
  for (int i = 0; i < CommandHistoryCount(); i++) {
    out += Std(CommandHistoryCommandAt(i)) + "@" + Std(CommandHistoryDirectoryAt(i)) + ";";
  }
  return out;
}

struct ExitCase {
  const char* command;
  int exitCode;
  const char* output;
};

TEST_F(RunCommandTest, ExitCodesOfRealChildren) {
  Open();
  const ExitCase cases[] = {
      {"exit 3", 3, ""},
      {"kill -9 $$", 137, ""},  // the shell ends itself with SIGKILL: 128 + 9
      {"mvx-no-such-program-here", 127, nullptr},
      {"printf 'out\\n'; printf 'err\\n' >&2", 0, "out\nerr\n"},  // both streams on one pipe
      {"  \tprintf trimmed  \n", 0, "trimmed"},
  };
  for (const ExitCase& c : cases) {
    RunCommandPanel* p = RunToEnd(c.command);
    ASSERT_NE(p, nullptr) << c.command;
    EXPECT_EQ(p->exitCode, c.exitCode) << c.command;
    EXPECT_EQ(p->error, 0) << c.command;
    EXPECT_FALSE(p->cancelled);
    if (c.output) EXPECT_EQ(p->output, c.output) << c.command;
  }
  EXPECT_EQ(view->runPanels.back()->command, "printf trimmed") << "white space around the line is trimmed";
  EXPECT_EQ(Std(RunPanelStatusTemp(view->runPanels[0])), "exit 3");
}

TEST_F(RunCommandTest, AnEmptyLineStartsNothing) {
  Open();
  EXPECT_EQ(Start("   \t\n "), 0u);
  EXPECT_EQ(Start(""), 0u);
  EXPECT_TRUE(view->runPanels.empty());
  EXPECT_EQ(RunCommandStart(nullptr, nullptr, S("exit 0"), S(""), false), 0u);
}

TEST_F(RunCommandTest, TheFolderIsTheGivenOneElseTheTabsElseTheProgramsForAStoreFolder) {
  Open();
  mkdir((root + "/sub").c_str(), 0755);
  RunCommandPanel* given = RunToEnd("pwd", real + "/sub");
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(given->output, real + "/sub\n");
  RunCommandPanel* tab = RunToEnd("pwd");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->output, real + "\n");
  EXPECT_EQ(tab->directory, real);
  // A tab at an online-store path (a caller that did not ask AppCanRunCommands first) runs the
  // command where the program is.
  FileListSetDir(&view->list, S("s3://store/bucket/folder"));
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  RunCommandPanel* store = RunToEnd("pwd");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->directory, cwd);
  EXPECT_EQ(store->output, std::string(cwd) + "\n");
}

TEST_F(RunCommandTest, AFolderThatCannotBeEnteredLeavesTheCommandInTheInheritedOne) {
  Open();
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  RunCommandPanel* p = RunToEnd("pwd", root + "/no-such-folder");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->exitCode, 0);
  EXPECT_EQ(p->output, std::string(cwd) + "\n");
}

TEST_F(RunCommandTest, AKillEndsTheWholeGroupWith137AndLeavesTheHistoryAlone) {
  Open();
  std::string pidFile = root + "/bg.pid";
  CommandHistoryAdd(S("sleep 120 & echo $! > bg.pid; wait"), S(real));
  std::string before = History();
  u64 id = Start("sleep 120 & echo $! > bg.pid; wait");
  ASSERT_TRUE(Eventually([&] { return ReadAll(pidFile).find('\n') != std::string::npos; }));
  pid_t background = (pid_t)std::stoi(ReadAll(pidFile));
  vorn::Ctx c = Ctx();
  RunPanelOnAction(view, &c, nullptr, id * 8 + kRunActionKill);
  EXPECT_EQ(Std(RunPanelStatusTemp(Panel(id))), "cancelling");
  ASSERT_TRUE(TickUntil([&] { return Panel(id)->done; }));
  EXPECT_EQ(Panel(id)->exitCode, 137);
  EXPECT_EQ(Std(RunPanelStatusTemp(Panel(id))), "cancelled");
  EXPECT_EQ(History(), before) << "a cancelled command neither enters nor leaves the history";
  // The shell's own child was in the group: it is gone too (or a zombie waiting for its reaper).
  EXPECT_TRUE(Eventually([&] {
    std::string stat = ReadAll("/proc/" + std::to_string(background) + "/stat");
    return stat == "<missing>" || stat.find(") Z") != std::string::npos;
  }));
}

TEST_F(RunCommandTest, AKillBeforeTheChildExistsKillsItAsSoonAsItDoes) {
  Open();
  ForkGate gate;
  std::string marker = root + "/ran";
  u64 id = Start("sleep 2; touch '" + marker + "'; sleep 120");
  ASSERT_TRUE(Eventually([&] { return ForkGate::reached.load() == 1; }));
  vorn::Ctx c = Ctx();
  RunPanelOnAction(view, &c, nullptr, id * 8 + kRunActionKill);
  EXPECT_TRUE(RunCommandRunning(id)) << "the job waits for its child";
  gate.Release();
  ASSERT_TRUE(TickUntil([&] { return Panel(id)->done; }));
  EXPECT_EQ(Panel(id)->exitCode, 137);
  EXPECT_TRUE(Panel(id)->cancelled);
  EXPECT_FALSE(PathExists(marker));
  EXPECT_FALSE(RunCommandRunning(id));
}

TEST_F(RunCommandTest, ACharacterSplitAcrossTwoReadsIsShownWhole) {
  Open();
  std::string fifo = Fifo("go");
  // The euro sign's first two bytes, then a wait the test ends, then its last byte.
  u64 id = Start("printf '\\342\\202'; read x < '" + fifo + "'; printf '\\254 end\\n'");
  ASSERT_TRUE(TickUntil([&] { return Panel(id)->held.size() == 2; })) << "the first read holds both bytes back";
  EXPECT_EQ(Panel(id)->output, "");
  Release(fifo);
  ASSERT_TRUE(TickUntil([&] { return Panel(id)->done; }));
  EXPECT_EQ(Panel(id)->output, "\xE2\x82\xAC end\n");
  EXPECT_EQ(Panel(id)->tail, "\xE2\x82\xAC end");
}

TEST_F(RunCommandTest, TenMiBOfLinesAreTrimmedToTheirEndFromALineStart) {
  Open();
  // 10 MiB of numbered 64-byte lines: past 8 MiB the start is dropped down to at most 4 MiB, cut
  // after a line feed; the rest of the stream is appended after that.
  constexpr int kLines = 163840;
  RunCommandPanel* p = RunToEnd("seq -f '%063g' 1 " + std::to_string(kLines));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->dropped);
  ASSERT_LE((i64)p->output.size(), kRunOutputMax);
  ASSERT_EQ(p->output.size() % 64, 0u) << "the kept part starts at a line start";
  int first = std::stoi(p->output.substr(0, 63));
  EXPECT_EQ(p->output.size(), size_t(kLines - first + 1) * 64) << "the lines from the first kept one to the end";
  EXPECT_EQ(p->output.substr(p->output.size() - 7), std::to_string(kLines) + "\n");
  std::string transcript = Std(PanelTranscriptCached(p));
  EXPECT_NE(transcript.find("\n\n(the start of the output was dropped)\n" + p->output.substr(0, 63) + "\n"),
            std::string::npos);
}

TEST_F(RunCommandTest, SuccessEntersTheHistoryAndFailureRemovesIt) {
  Open();
  CommandHistoryAdd(S("exit 4"), S(real));
  RunToEnd("printf ok");
  EXPECT_EQ(History(), "printf ok@" + real + ";exit 4@" + real + ";");
  RunToEnd("exit 4");
  EXPECT_EQ(History(), "printf ok@" + real + ";");
}

TEST_F(RunCommandTest, UserCommandsLeaveTheHistoryAloneAndAQuietSuccessDropsItsPanel) {
  Open();
  CommandHistoryAdd(S("exit 5"), S(real));
  std::string before = History();
  struct Case {
    const char* command;
    bool panelStays;
  } cases[] = {
      {"true", false},       // ended well and said nothing
      {"echo said", true},   // output stays to be read
      {"exit 5", true},      // a failure stays
      {"printf ''", false},  // an empty write is still nothing said
  };
  for (const Case& c : cases) {
    u64 id = Start(c.command, "", true);
    ASSERT_TRUE(TickUntil([&] { return !RunCommandRunning(id); }));
    Tick();
    EXPECT_EQ(Panel(id) != nullptr, c.panelStays) << c.command;
  }
  EXPECT_EQ(History(), before);
}

TEST_F(RunCommandTest, AFailedThreadStartEndsThePanelWithItsErrorAndNoHistoryChange) {
  Open();
  gRunCommandSeams.threadStartError = EAGAIN;
  u64 id = Start("echo never");
  ASSERT_NE(id, 0u);
  RunCommandPanel* p = Panel(id);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->done);
  EXPECT_EQ(p->error, EAGAIN);
  EXPECT_EQ(Std(RunPanelStatusTemp(p)), "error " + std::to_string(EAGAIN));
  EXPECT_NE(Std(PanelTranscriptCached(p)).find("\nError: " + std::to_string(EAGAIN) + "\n"), std::string::npos);
  EXPECT_FALSE(RunCommandRunning(id));
  EXPECT_FALSE(RunCommandsRunning(view));
  EXPECT_EQ(History(), "");
}

TEST_F(RunCommandTest, AClosedWindowsCommandRunsOnWithoutPanelOrHistoryChange) {
  Open();
  std::string fifo = Fifo("go");
  std::string marker = root + "/finished";
  u64 id = Start("read x < '" + fifo + "'; echo out; touch '" + marker + "'");
  RunCommandsDetach(view);
  EXPECT_TRUE(view->runPanels.empty());
  EXPECT_EQ(view->runOwner, 0u);
  Release(fifo);
  EXPECT_TRUE(Eventually([&] { return PathExists(marker); })) << "the command ran to its end";
  EXPECT_TRUE(Eventually([&] { return !RunCommandRunning(id); })) << "its thread freed its own job";
  Tick();
  EXPECT_TRUE(view->runPanels.empty());
  EXPECT_EQ(History(), "");
  // The window can start commands again, under a new owner.
  RunCommandPanel* again = RunToEnd("exit 0");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(view->runOwner, 0u);
}

TEST_F(RunCommandTest, ProgramEndKillsEveryCommandsGroup) {
  Open();
  std::string pidFile = root + "/bg.pid";
  u64 id = Start("sleep 120 & echo $! > bg.pid; sleep 120");
  ASSERT_TRUE(Eventually([&] { return ReadAll(pidFile).find('\n') != std::string::npos; }));
  pid_t background = (pid_t)std::stoi(ReadAll(pidFile));
  RunCommandsShutdown();  // returns once every thread is joined
  EXPECT_FALSE(RunCommandRunning(id));
  EXPECT_TRUE(Eventually([&] {
    std::string stat = ReadAll("/proc/" + std::to_string(background) + "/stat");
    return stat == "<missing>" || stat.find(") Z") != std::string::npos;
  }));
}

// A process that left the command's group keeps its output pipe open; program end kills what is
// in the group and stops reading without waiting for that process. Should the shut-down wait on it
// all the same, the test ends the process after the deadline, so that it fails instead of hanging.
TEST_F(RunCommandTest, ProgramEndDoesNotWaitForAProcessThatLeftTheGroup) {
  Open();
  std::string pidFile = root + "/left.pid";
  u64 id = Start("setsid sh -c 'echo $$ > left.pid; exec sleep 300' &");
  ASSERT_TRUE(Eventually([&] { return ReadAll(pidFile).find('\n') != std::string::npos; }));
  pid_t left = (pid_t)std::stoi(ReadAll(pidFile));
  std::promise<void> ended;
  std::future<void> shutDown = ended.get_future();
  std::thread closer([&] {
    RunCommandsShutdown();
    ended.set_value();
  });
  bool done = shutDown.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  kill(left, SIGKILL);
  closer.join();
  EXPECT_TRUE(done) << "the shut-down waited for the end of the output";
  EXPECT_FALSE(RunCommandRunning(id));
}

TEST_F(RunCommandTest, ACommandsPipeIsNotHeldOpenByAnotherCommand) {
  Open();
  ForkGate gate(1);
  // The first command is held with its pipe made and its child not yet there, while the second
  // starts a long sleep: a pipe end inherited by that sleep would keep the first from ending.
  u64 quick = Start("printf quick");
  ASSERT_TRUE(Eventually([&] { return ForkGate::reached.load() == 1; }));
  std::string marker = root + "/slow";
  u64 slow = Start("touch '" + marker + "'; exec sleep 120");
  ASSERT_TRUE(Eventually([&] { return PathExists(marker); }));
  gate.Release();
  ASSERT_TRUE(TickUntil([&] { return Panel(quick)->done; }));
  EXPECT_EQ(Panel(quick)->output, "quick");
  EXPECT_TRUE(RunCommandRunning(slow));
}

TEST_F(RunCommandTest, AChildStartsWhileAnotherThreadHoldsTheStdioLock) {
  Open();
  // A child that used stdio between fork and exec would wait for this lock for ever.
  flockfile(stderr);
  u64 id = Start("printf started");
  bool ended = TickUntil([&] { return Panel(id)->done; });
  funlockfile(stderr);
  ASSERT_TRUE(ended);
  EXPECT_EQ(Panel(id)->output, "started");
}

}  // namespace run_command_test
