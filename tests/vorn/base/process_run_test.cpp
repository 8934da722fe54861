// Bounded process runs against real programs (sh, printf, head, sleep, readlink, test).
#include "vorn/base/process_run.h"
#include "limit_clock.h"
#include "test_files.h"
#include "test_str.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using vorn::shell::ProcessOptions;
using vorn::shell::ProcessOutput;
using vorn::shell::ProcessRunBounded;

struct RunResult {
  ProcessOutput out;
  base::Str err;
  bool ok = false;
  ~RunResult() {
    out.Free();
    base::StrFree(err);
  }
};

void Go(RunResult& r, const char* program, std::initializer_list<base::Str> args, const ProcessOptions* opt = nullptr,
        vorn::shell::ProcessCancellation* cancel = nullptr) {
  r.ok = ProcessRunBounded(program, args.begin(), (int)args.size(), cancel, &r.out, &r.err, opt);
}

TEST(ProcessRun, CapturesBothStreamsAndTheExitCode) {
  RunResult r;
  Go(r, "sh", {"-c", "printf out; printf err >&2; exit 3"});
  ASSERT_TRUE(r.ok) << Text(r.err);
  EXPECT_EQ(r.out.status, 3);
  EXPECT_EQ(Text(r.out.out), "out");
  EXPECT_EQ(Text(r.out.err), "err");
  RunResult quiet;
  Go(quiet, "true", {});
  ASSERT_TRUE(quiet.ok);
  EXPECT_EQ(quiet.out.out.s, nullptr);  // an empty capture is the null Str
}

// Arguments are views into one buffer with no NUL between them; each must arrive on its own.
TEST(ProcessRun, ArgumentsNeedNotEndInNul) {
  const char buf[] = "%s|%sabcdef";
  RunResult r;
  Go(r, "printf", {base::Str(buf, 5), base::Str(buf + 5, 3), base::Str(buf + 8, 3)});
  ASSERT_TRUE(r.ok) << Text(r.err);
  EXPECT_EQ(Text(r.out.out), "abc|def");
}

TEST(ProcessRun, OwnProcessGroupAndStdinFromDevNull) {
  RunResult r;
  Go(r, "sh", {"-c", "cut -d' ' -f1,5 /proc/$$/stat; readlink /proc/$$/fd/0"});
  ASSERT_TRUE(r.ok) << Text(r.err);
  int pid = 0, pgrp = 0;
  char link[256] = {};
  ASSERT_EQ(sscanf(Text(r.out.out).c_str(), "%d %d %255s", &pid, &pgrp, link), 3) << Text(r.out.out);
  EXPECT_EQ(pid, pgrp);
  EXPECT_NE(pgrp, (int)getpgrp());
  EXPECT_STREQ(link, "/dev/null");
}

// A descriptor this process opened without close-on-exec must not reach the program.
TEST(ProcessRun, DescriptorsDoNotLeakIntoTheChild) {
  int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  int high = dup2(fd, 57);
  ASSERT_EQ(high, 57);
  RunResult r;
  Go(r, "test", {"-e", "/proc/self/fd/57"});
  ASSERT_TRUE(r.ok) << Text(r.err);
  EXPECT_EQ(r.out.status, 1);
  close(fd);
  close(high);
}

TEST(ProcessRun, OutputLimits) {
  RunResult big;
  Go(big, "head", {"-c", "9437184", "/dev/zero"});
  EXPECT_FALSE(big.ok);
  EXPECT_EQ(Text(big.err), "child stdout exceeded 8 MiB");
  EXPECT_EQ(big.out.out.s, nullptr);  // captured output is discarded on failure
  ProcessOptions opt{};
  opt.captureLimit = 100;
  RunResult small;
  Go(small, "sh", {"-c", "head -c 101 /dev/zero >&2"}, &opt);
  EXPECT_FALSE(small.ok);
  EXPECT_EQ(Text(small.err), "child stderr exceeded 100 bytes");
  RunResult exact;
  Go(exact, "head", {"-c", "100", "/dev/zero"}, &opt);
  EXPECT_TRUE(exact.ok);
  EXPECT_EQ(exact.out.out.len, 100);
}

bool ProcessGoneOrZombie(int pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return true;
  char state = 0;
  int got = fscanf(f, "%*d (%*[^)]) %c", &state);
  fclose(f);
  return got == 1 && (state == 'Z' || state == 'X');
}

// The pid the file holds once the shell wrote it whole, else 0.
int PidIn(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  int pid = 0;
  char end = 0;
  if (fscanf(f, "%d%c", &pid, &end) != 2 || end != '\n') pid = 0;
  fclose(f);
  return pid;
}

// The run's clock stands still until the shell has started its child (which a loaded machine
// may take long to do), then shows the limit reached: the run stops at that very reading with
// the clear error and takes the whole group with it. A run whose clock stands 1 ms short of the
// limit is left to end by itself.
TEST(ProcessRun, TimeLimitKillsTheWholeGroupAndNothingBefore) {
  TestDir tmp;
  std::string pid = tmp / "pid";
  const char* pidFile = pid.c_str();
  std::string script = std::string("sleep 600 & echo $! > '") + pidFile + "'; wait";
  TestLimitClock atLimit;
  atLimit.after = 3;
  atLimit.ready = [&] { return PidIn(pidFile) != 0; };
  ProcessOptions opt{};
  opt.timeLimitSeconds = 3;
  opt.clock = TestLimitClock::Read;
  opt.clockCtx = &atLimit;
  RunResult r;
  Go(r, "sh", {"-c", base::Str(script.data(), (int)script.size())}, &opt);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Text(r.err), "`sh` timed out after 3000 ms");
  EXPECT_EQ(atLimit.readingsAfter, 1) << "stopped at the first reading that reached the limit";
  int grandchild = PidIn(pidFile);
  ASSERT_NE(grandchild, 0) << "the shell never got to start its child";
  bool gone = false;
  for (int i = 0; i < 3000 && !gone; i++) {  // up to 30 s for the kernel to reap it
    gone = ProcessGoneOrZombie(grandchild);
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone) << "grandchild " << grandchild << " survived";

  TestLimitClock shortOf;
  shortOf.after = 3 - 0.001;
  opt.clockCtx = &shortOf;
  RunResult ended;
  Go(ended, "sh", {"-c", "echo ended"}, &opt);
  EXPECT_TRUE(ended.ok) << Text(ended.err);
  EXPECT_EQ(Text(ended.out.out), "ended\n");
  EXPECT_GE(shortOf.readingsAfter, 1) << "the run looked at its clock short of the limit";
}

// A program that leaves a descendant holding its output behind ends the run when it ends itself:
// the descendant goes with the group instead of keeping the pipes open until the limit.
TEST(ProcessRun, TheProgramsEndTakesItsGroupWithIt) {
  TestDir tmp;
  std::string pid = tmp / "pid";
  const char* pidFile = pid.c_str();
  std::string script = std::string("sleep 600 & echo $! > '") + pidFile + "'; echo started";
  ProcessOptions opt{};
  opt.timeLimitSeconds = 120;
  RunResult r;
  Go(r, "sh", {"-c", base::Str(script.data(), (int)script.size())}, &opt);
  EXPECT_TRUE(r.ok) << Text(r.err);
  EXPECT_EQ(Text(r.out.out), "started\n");
  int grandchild = 0;
  FILE* f = fopen(pidFile, "r");
  if (f && fscanf(f, "%d", &grandchild) != 1) grandchild = 0;
  if (f) fclose(f);
  ASSERT_NE(grandchild, 0);
  bool gone = false;
  for (int i = 0; i < 3000 && !gone; i++) {
    gone = ProcessGoneOrZombie(grandchild);
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone) << "grandchild " << grandchild << " survived";
}

TEST(ProcessRun, CancellationFlagReadsWhatWasSet) {
  vorn::shell::ProcessCancellation cancel;
  EXPECT_FALSE(cancel.IsCancelled());
  cancel.Cancel();
  EXPECT_TRUE(cancel.IsCancelled());
}

TEST(ProcessRun, BoundedTimeoutDefaultsToThirtySeconds) {
  struct Case {
    bool hasOptions;
    double given, effective, reported;
  };
  for (Case c : {Case{false, 0, 30, 0}, Case{true, 0, 30, 0}, Case{true, 2.5, 2.5, 2.5}, Case{true, -1, -1, -1}}) {
    vorn::shell::ProcessOptions o{};
    o.timeLimitSeconds = c.given;
    vorn::shell::ProcessBoundedTimeout t = vorn::shell::ProcessBoundedTimeoutSeconds(c.hasOptions ? &o : nullptr);
    EXPECT_EQ(t.effective, c.effective) << c.given;
    EXPECT_EQ(t.given, c.reported) << c.given;
  }
}

TEST(ProcessRun, CancellationFromAnotherThread) {
  vorn::shell::ProcessCancellation cancel;
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel.Cancel();
  });
  RunResult r;
  Go(r, "sleep", {"30"}, nullptr, &cancel);
  t.join();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Text(r.err), "`sleep` was cancelled");
}

TEST(ProcessRun, StatusOfOddEndings) {
  ProcessOptions opt{};
  opt.workingDir = "/no/such/folder";
  RunResult noDir;
  Go(noDir, "true", {}, &opt);
  ASSERT_TRUE(noDir.ok);
  EXPECT_EQ(noDir.out.status, 127);
  RunResult killed;
  Go(killed, "sh", {"-c", "kill -9 $$"});
  ASSERT_TRUE(killed.ok);
  EXPECT_EQ(killed.out.status, -1);
}

TEST(ProcessRun, EnvironmentAndWorkingFolder) {
  base::Str env[] = {base::Str("MVX_A=1xyz", 7), "MVX_B=two"};
  ProcessOptions opt{};
  opt.env = env;
  opt.envCount = 2;
  opt.workingDir = "/tmp";
  RunResult only;
  Go(only, "sh", {"-c", "echo \"$MVX_A $MVX_B ${HOME:-none} $(pwd)\""}, &opt);
  ASSERT_TRUE(only.ok) << Text(only.err);
  EXPECT_EQ(Text(only.out.out), "1 two none /tmp\n");
  opt.inheritEnv = true;
  setenv("MVX_PARENT", "p", 1);
  RunResult inherit;
  Go(inherit, "sh", {"-c", "echo \"$MVX_PARENT $MVX_B\""}, &opt);
  ASSERT_TRUE(inherit.ok);
  EXPECT_EQ(Text(inherit.out.out), "p two\n");
  unsetenv("MVX_PARENT");
}

TEST(ProcessRun, ProgramNotFound) {
  RunResult r;
  Go(r, "mvx-no-such-program", {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Text(r.err), "running `mvx-no-such-program` failed: executable was not found on PATH");
  RunResult slash;
  Go(slash, "/no/such/program", {});
  EXPECT_EQ(Text(slash.err), "running `/no/such/program` failed: executable was not found");
}

TEST(ProcessRun, StopErrorRounding) {
  base::Str err;
  vorn::shell::ProcessBoundedStopError("p", false, 0.0015, &err);
  EXPECT_EQ(Text(err), "`p` timed out after 2 ms");
  vorn::shell::ProcessBoundedStopError("p", true, 1, &err);
  EXPECT_EQ(Text(err), "`p` was cancelled");
  base::StrFree(err);
}

}  // namespace
