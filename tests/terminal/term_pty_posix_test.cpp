// The pseudo terminal with real shells: exit codes, the terminal size a program reads, one wake
// for a burst of output, the hang-up on close and the descriptors the child inherits.

#include "terminal/term_pty_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "test_files.h"
#include "vorn/base/arena.h"

namespace {

std::atomic<int> gPtyTestWakes{0};
void PtyTestWake() { gPtyTestWakes++; }

struct PtyRun {
  std::string out;
  bool exited = false;
  int code = -1;
};

// Takes output until the pattern shows (or, for an empty pattern, the shell ends), for at most
// 20 seconds.
bool PtyTakeUntil(Pty* pty, PtyRun* run, const std::string& pattern) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    base::Vec<char> bytes;
    PtyTake(pty, &bytes, -1, &run->exited, &run->code, nullptr);
    run->out.append(bytes.els ? bytes.els : "", (size_t)bytes.len);
    if (pattern.empty() ? run->exited : run->out.find(pattern) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

Pty* PtyTestStart(const std::string& shell, const std::string& dir = "", int cols = 80, int rows = 24) {
  base::Str err;
  Pty* pty = PtyStart(base::Str(shell.data(), (int)shell.size()), base::Str(dir.data(), (int)dir.size()), cols, rows,
                      &PtyTestWake, &err);
  EXPECT_NE(pty, nullptr) << (err.s ? err.s : "");
  base::StrFree(err);
  return pty;
}

TEST(Pty, ExitCodes) {
  struct Case {
    const char* shell;
    int code;
  };
  const Case cases[] = {
      {"sh -c 'exit 3'", 3},        {"sh -c 'exit 0'", 0},         {"sh -c 'kill -9 $$'", 1},
      {"sh -c 'kill -TERM $$'", 1}, {"/nonexistent/program", 127},
  };
  for (const Case& c : cases) {
    Pty* pty = PtyTestStart(c.shell);
    ASSERT_NE(pty, nullptr);
    PtyRun run;
    EXPECT_TRUE(PtyTakeUntil(pty, &run, "")) << c.shell;
    EXPECT_EQ(run.code, c.code) << c.shell;
    PtyClose(pty);
  }
}

TEST(Pty, SttySizeFollowsAResize) {
  Pty* pty = PtyTestStart("sh -c 'stty size; read x; stty size; echo done'", "", 80, 24);
  ASSERT_NE(pty, nullptr);
  PtyRun run;
  ASSERT_TRUE(PtyTakeUntil(pty, &run, "24 80\r\n")) << run.out;
  PtyResize(pty, 100, 30);
  PtyWrite(pty, base::Str("\n"));
  ASSERT_TRUE(PtyTakeUntil(pty, &run, "done")) << run.out;
  EXPECT_NE(run.out.find("30 100\r\n"), std::string::npos) << run.out;
  EXPECT_TRUE(PtyTakeUntil(pty, &run, ""));
  EXPECT_EQ(run.code, 0);
  PtyClose(pty);
}

TEST(Pty, StartsInTheFolderAndKeepsGoingWithoutIt) {
  TestDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  std::string dir = tmp / "start";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  Pty* pty = PtyTestStart("sh -c 'pwd'", dir);
  ASSERT_NE(pty, nullptr);
  PtyRun run;
  EXPECT_TRUE(PtyTakeUntil(pty, &run, ""));
  EXPECT_NE(run.out.find(dir + "\r\n"), std::string::npos) << run.out;
  PtyClose(pty);
  rmdir(dir.c_str());
  // A folder that went away: the shell still runs, where the program runs.
  Pty* gone = PtyTestStart("sh -c 'echo started'", dir);
  ASSERT_NE(gone, nullptr);
  PtyRun goneRun;
  EXPECT_TRUE(PtyTakeUntil(gone, &goneRun, ""));
  EXPECT_NE(goneRun.out.find("started"), std::string::npos);
  EXPECT_EQ(goneRun.code, 0);
  PtyClose(gone);
}

TEST(Pty, ABurstGivesOneWake) {
  gPtyTestWakes = 0;
  Pty* pty = PtyTestStart("sh -c 'i=0; while [ $i -lt 300 ]; do echo line $i; i=$((i+1)); done'");
  ASSERT_NE(pty, nullptr);
  // Nothing is taken until the shell has ended and been reaped.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool exited = false;
  while (!exited && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pty->mu.Lock();
    exited = pty->exited;
    pty->mu.Unlock();
  }
  ASSERT_TRUE(exited);
  EXPECT_EQ(gPtyTestWakes.load(), 1);
  PtyRun run;
  EXPECT_TRUE(PtyTakeUntil(pty, &run, "line 299\r\n"));
  EXPECT_EQ(run.code, 0);
  PtyClose(pty);
}

// Reads the reader's state under the lock until the test holds, for at most 20 seconds.
template <typename Test>
bool PtyWaitFor(Pty* pty, Test test) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pty->mu.Lock();
    bool done = test(pty);
    pty->mu.Unlock();
    if (done) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A program that writes without end fills the buffer to its bound and no further: the reader
// then waits (the program blocks in its write) until a take makes room, and reads on after it.
// Closing lets go of a reader that waits.
TEST(Pty, AFullBufferStopsTheReaderUntilATake) {
  Pty* pty = PtyTestStart("yes");
  ASSERT_NE(pty, nullptr);
  constexpr int kBound = kPtyBufferMax + 16384;  // the bound and one read
  int len = 0;
  ASSERT_TRUE(PtyWaitFor(pty, [&](Pty* p) {
    len = p->out.len;
    return p->readerWaiting || len > kBound;
  }));
  EXPECT_LE(len, kBound);
  EXPECT_GE(len, kPtyBufferMax);

  base::Vec<char> bytes;
  bool exited = true, more = false;
  int code = -1;
  EXPECT_TRUE(PtyTake(pty, &bytes, 65536, &exited, &code, &more));
  EXPECT_EQ(bytes.len, 65536);
  EXPECT_EQ(std::string(bytes.els, 6), "y\r\ny\r\n");
  EXPECT_TRUE(more);
  EXPECT_FALSE(exited);
  EXPECT_TRUE(PtyWaitFor(pty, [](Pty* p) { return p->out.len >= kPtyBufferMax; })) << "reading goes on";
  EXPECT_TRUE(PtyWaitFor(pty, [](Pty* p) { return p->readerWaiting; }));
  pty->mu.Lock();
  EXPECT_LE(pty->out.len, kBound);
  pty->mu.Unlock();
  PtyClose(pty);
}

// Taken in slices, the output comes whole and in order; the end shows with the last slice.
TEST(Pty, SlicesTakeTheOutputInOrderAndTheEndLast) {
  Pty* pty = PtyTestStart("sh -c 'head -c 100000 /dev/zero | tr \"\\000\" a'");
  ASSERT_NE(pty, nullptr);
  ASSERT_TRUE(PtyWaitFor(pty, [](Pty* p) { return p->exited; }));
  std::string all;
  bool exited = false, more = true;
  int code = -1, takes = 0;
  while (more && takes < 100) {
    base::Vec<char> bytes;
    PtyTake(pty, &bytes, 30000, &exited, &code, &more);
    EXPECT_LE(bytes.len, 30000);
    all.append(bytes.els ? bytes.els : "", (size_t)bytes.len);
    EXPECT_EQ(exited, !more) << "after " << all.size() << " bytes";
    takes++;
  }
  EXPECT_EQ(takes, 4);
  EXPECT_EQ(all, std::string(100000, 'a'));
  EXPECT_EQ(code, 0);
  PtyClose(pty);
}

TEST(Pty, ClosingHangsUpARunningShell) {
  TestDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  std::string mark = tmp / "hup";
  Pty* pty =
      PtyTestStart("sh -c 'trap \"echo hup > " + mark + "; exit 0\" HUP; echo ready; while :; do sleep 0.05; done'");
  ASSERT_NE(pty, nullptr);
  PtyRun run;
  ASSERT_TRUE(PtyTakeUntil(pty, &run, "ready")) << run.out;
  PtyClose(pty);
  struct stat st;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (stat(mark.c_str(), &st) != 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(stat(mark.c_str(), &st), 0) << "the trap did not run";
  // The reader sees the end of the terminal and frees the record by itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

TEST(Pty, ChildHoldsNoDescriptorAbove2) {
  // A descriptor the program left inheritable on purpose.
  int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(dup2(fd, 50), 50);
  close(fd);
  Pty* pty = PtyTestStart("sh -c 'ls -1 /proc/$$/fd'");
  ASSERT_NE(pty, nullptr);
  PtyRun run;
  EXPECT_TRUE(PtyTakeUntil(pty, &run, ""));
  EXPECT_EQ(run.out, "0\r\n1\r\n2\r\n");
  PtyClose(pty);
  close(50);
}

TEST(Pty, DefaultShell) {
  const char* saved = getenv("SHELL");
  std::string keep = saved ? saved : "";
  struct Case {
    const char* env;  // null: unset
    const char* shell;
  };
  const Case cases[] = {
      {nullptr, "/bin/sh"},
      {"", "/bin/sh"},
      {"/bin/bash", "'/bin/bash'"},
      {"/opt/my shell; rm -rf x", "'/opt/my shell; rm -rf x'"},
      {"/opt/it's", "'/opt/it'\\''s'"},
  };
  for (const Case& c : cases) {
    if (c.env) {
      setenv("SHELL", c.env, 1);
    } else {
      unsetenv("SHELL");
    }
    base::Str shell = PtyDefaultShellTemp();
    EXPECT_EQ(std::string(shell.s, (size_t)shell.len), c.shell) << (c.env ? c.env : "(unset)");
  }
  if (saved) {
    setenv("SHELL", keep.c_str(), 1);
  } else {
    unsetenv("SHELL");
  }
  // A quoted name runs as one word.
  Pty* pty = PtyTestStart(std::string(PtyShellQuoteTemp(base::Str("/bin/echo")).s) + " quoted");
  ASSERT_NE(pty, nullptr);
  PtyRun run;
  EXPECT_TRUE(PtyTakeUntil(pty, &run, ""));
  EXPECT_EQ(run.out, "quoted\r\n");
  PtyClose(pty);
}

TEST(Pty, NullIsAllowed) {
  PtyWrite(nullptr, base::Str("x"));
  PtyResize(nullptr, 10, 10);
  PtyClose(nullptr);
  base::Vec<char> out;
  EXPECT_FALSE(PtyTake(nullptr, &out, -1, nullptr, nullptr, nullptr));
}

}  // namespace
