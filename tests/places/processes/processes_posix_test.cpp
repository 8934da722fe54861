// The processes back end on this system, over children the test starts: a copy of sleep under a
// name of its own, so that ending by name can only reach the test's children. Their rows carry
// the test's pid as parent and a start time; their figures agree with ps; Suspend stops one,
// Resume lets it go on, End ends one and ending by name ends the rest; a wrong start time, pid 1
// and this program are refused.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "places/processes/processes.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/base/sys_monitor.h"

extern char** environ;

namespace {

constexpr u64 kDeadlineNs = 20000000000ull;  // a loaded two-core machine

std::string Capture(const std::string& command) {
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (!f) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, f)) out += buf;
  pclose(f);
  return out;
}

class ProcessesPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name = "mvxsl" + std::to_string(getpid() % 100000);
    program = std::string(dir / name);
    ASSERT_EQ(system(("cp /bin/sleep '" + program + "'").c_str()), 0);
    for (int i = 0; i < 3; i++) {
      pid_t pid = 0;
      const char* argv[] = {program.c_str(), "120", nullptr};
      ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
      children.push_back(pid);
    }
    // A child just spawned is still loading its libraries, its resident size growing, so figures
    // read then and ps's read a moment later differ: compare only children already asleep.
    for (pid_t pid : children) ASSERT_TRUE(WaitAsleep(pid)) << "child " << pid << " never reached its sleep";
    backend = ProcessesPosixBackend();
  }
  void TearDown() override {
    for (pid_t pid : children) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    backend->shutdown();
    for (ProcInfo* p : list) free(p);
    list.Free();
  }
  // Whether the child is blocked in sleep's own call ("running" while it runs, else the call's
  // number first): its figures no longer change. Where the kernel does not say which call a
  // process is in, the sleeping state stands in.
  bool Asleep(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    if (!(in >> first)) return StateOf(pid) == 'S';
    char* end = nullptr;
    long call = strtol(first.c_str(), &end, 10);
    return end != first.c_str() && *end == 0 && (call == SYS_clock_nanosleep || call == SYS_nanosleep);
  }
  bool WaitAsleep(pid_t pid) {
    u64 until = vorn::ClockMonotonicNs() + kDeadlineNs;
    while (vorn::ClockMonotonicNs() < until) {
      if (Asleep(pid)) return true;
      usleep(10000);
    }
    return false;
  }
  // Samples until every living child is listed (each with its name), or the deadline passes.
  // Only a sample begun after the call counts: the sampler may already be running (an earlier
  // want in this program), and the sample it was taking then may have read the children before
  // they slept; the one after it began later.
  bool SampleUntilListed() {
    u64 until = vorn::ClockMonotonicNs() + kDeadlineNs;
    u64 applied = backend->generation();
    u64 fresh = applied + 2;
    while (vorn::ClockMonotonicNs() < until) {
      backend->want(100);
      u64 generation = backend->generation();
      if (generation != applied && generation >= fresh) {
        applied = generation;
        backend->update(&list, &totals);
        bool all = true;
        for (pid_t pid : children) all = all && Find(pid);
        if (all) return true;
      }
      usleep(20000);
    }
    return false;
  }
  const ProcInfo* Find(pid_t pid) {
    for (const ProcInfo* p : list) {
      if (p->pid == (u32)pid && std::string(p->name.s, (size_t)p->name.len) == name) return p;
    }
    return nullptr;
  }
  char StateOf(pid_t pid) {
    vorn::SysProcDetail detail;
    return vorn::SysReadProcessDetail(pid, &detail) ? detail.state : '?';
  }
  // Waits for the state letter (T stopped) to be or not to be.
  bool WaitState(pid_t pid, char state, bool want) {
    u64 until = vorn::ClockMonotonicNs() + kDeadlineNs;
    while (vorn::ClockMonotonicNs() < until) {
      if ((StateOf(pid) == state) == want) return true;
      usleep(10000);
    }
    return false;
  }
  // Reaps the child; true when SIGTERM ended it.
  bool ReapTerminated(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    for (size_t i = 0; i < children.size(); i++) {
      if (children[i] == pid) children.erase(children.begin() + (long)i);
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
  }

  TestDir dir;
  std::string name, program;
  std::vector<pid_t> children;
  const ProcBackend* backend = nullptr;
  base::Vec<ProcInfo*> list;
  ProcTotals totals;
};

TEST_F(ProcessesPosixTest, ChildrenAppearWithTheFiguresPsGives) {
  ASSERT_TRUE(SampleUntilListed());
  EXPECT_GT(totals.memoryTotal, 0u);
  for (pid_t pid : children) {
    const ProcInfo* p = Find(pid);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ppid, (u32)getpid());
    EXPECT_GT(p->startTime, 116444736000000000ull);  // after 1970 as a file time
    EXPECT_EQ(std::string(p->imagePath.s, (size_t)p->imagePath.len), program);
    std::string ps = Capture("ps -o rss=,nlwp=,ppid= -p " + std::to_string(pid));
    unsigned long rssKb = 0, threads = 0, ppid = 0;
    ASSERT_EQ(sscanf(ps.c_str(), "%lu %lu %lu", &rssKb, &threads, &ppid), 3) << ps;
    EXPECT_EQ(p->workingSet / 1024, rssKb);
    EXPECT_EQ((unsigned long)p->threads, threads);
    EXPECT_EQ((unsigned long)p->ppid, ppid);
    EXPECT_FALSE(p->accessDenied);  // our own children
  }
  TempArenaScope scope;
  base::Str line = backend->commandLineTemp((u32)children[0]);
  EXPECT_EQ(std::string(line.s, (size_t)line.len), program + " 120");
}

TEST_F(ProcessesPosixTest, SuspendResumeEndAndEndByName) {
  ASSERT_TRUE(SampleUntilListed());
  const ProcInfo* first = Find(children[0]);
  ASSERT_NE(first, nullptr);
  u32 pid = first->pid;
  u64 start = first->startTime;
  TempArenaScope scope;
  base::Str error;
  ASSERT_TRUE(backend->suspend(pid, start, true, &error));
  EXPECT_TRUE(WaitState((pid_t)pid, 'T', true));
  ASSERT_TRUE(backend->suspend(pid, start, false, &error));
  EXPECT_TRUE(WaitState((pid_t)pid, 'T', false));

  // A start time that is not the process's own: refused, nothing signalled.
  EXPECT_FALSE(backend->end(pid, start + 1, &error));
  EXPECT_EQ(std::string(error.s, (size_t)error.len), "the process has ended");
  EXPECT_NE(StateOf((pid_t)pid), '?');
  EXPECT_FALSE(backend->end(1, 0, &error));
  EXPECT_FALSE(backend->end((u32)getpid(), 0, &error));

  ASSERT_TRUE(backend->end(pid, start, &error));
  EXPECT_TRUE(ReapTerminated((pid_t)pid));

  int found = 0;
  base::Str why;
  EXPECT_EQ(backend->endNamed(base::Str(name.c_str()), &found, &why), 2);
  EXPECT_EQ(found, 2);
  while (!children.empty()) EXPECT_TRUE(ReapTerminated(children[0]));
  // Names are matched exactly.
  std::string upper = name;
  upper[0] = 'M';
  EXPECT_EQ(backend->endNamed(base::Str(upper.c_str()), &found, &why), 0);
  EXPECT_EQ(found, 0);
}

}  // namespace
