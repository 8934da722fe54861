// The log file. Each run is a forked child process (the log opens its file once per process):
// the child points the application-data folder at a temporary folder, sends standard error to a
// file, logs, and ends with _exit, which flushes no user-space buffer, so the file must already
// hold every line.
#include "app/log.h"

#include <gtest/gtest.h>

#include "test_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

#include "settings/app_data.h"

namespace {

struct LogRun {
  TestDir dir;                             // removed with the log at the end
  std::string root = dir / "data/deeper";  // missing at two levels
  std::string errFile = dir / "stderr.txt";
  std::string LogFile() const { return root + "/MorvaneFileManager/mvxlog.txt"; }
  // Makes the program's folder and, beside it, a file the user cares about; its path.
  std::string Precious() const {
    EXPECT_EQ(system(("mkdir -p '" + root + "/MorvaneFileManager'").c_str()), 0);
    std::string target = root + "/precious.txt";
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, "keep me\n", 8), 8);
    close(fd);
    return target;
  }
  // The log is a regular owner-only file of one name holding the text.
  void ExpectOwnLog(const std::string& text) const {
    struct stat st;
    ASSERT_EQ(lstat(LogFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(LogFile()), text);
  }

  // Starts body in a child process with the data folder at root; its id.
  template <typename F>
  pid_t Start(F body) {
    pid_t pid = fork();
    if (pid == 0) {
      gTestDataDir = base::Str(root.c_str());
      int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDERR_FILENO);
      LogFileInstall();  // as the main function does at start-up
      body();
      _exit(0);
    }
    return pid;
  }
  static bool Ended(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // Runs body in a child process with the data folder at root; true when it ended cleanly.
  template <typename F>
  bool Run(F body) {
    return Ended(Start(body));
  }
};

TEST(Log, LinesGoToFileAndStandardErrorEachEndedByOneLf) {
  LogRun run;
  ASSERT_TRUE(run.Run([] {
    base::log("abc");
    base::log("def\n");
    base::log("");
    base::log(base::Str("ghi-cut", 3));
  }));
  EXPECT_EQ(ReadAll(run.LogFile()), "abc\ndef\nghi\n");
  EXPECT_EQ(ReadAll(run.errFile), "abc\ndef\n\nghi\n");
  struct stat st;
  ASSERT_EQ(stat((run.root + "/MorvaneFileManager").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Log, EachRunTruncatesAtItsFirstLineAndASilentRunKeepsTheFile) {
  LogRun run;
  ASSERT_TRUE(run.Run([] { base::log("first run, a longer line"); }));
  ASSERT_TRUE(run.Run([] {}));
  EXPECT_EQ(ReadAll(run.LogFile()), "first run, a longer line\n");
  ASSERT_TRUE(run.Run([] { base::log("second"); }));
  EXPECT_EQ(ReadAll(run.LogFile()), "second\n");
}

// A second instance starts while the first runs: it appends after the first one's lines instead
// of truncating them, and the first one's later lines follow. Once both have ended, the next run
// truncates again.
TEST(Log, ASecondRunningInstanceAppendsInsteadOfTruncating) {
  LogRun run;
  // Closed at the end whatever happens, so a first instance left waiting sees the end of its pipe.
  struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
      for (int f : fd)
        if (f >= 0) close(f);
    }
    void Close(int end) {
      close(fd[end]);
      fd[end] = -1;
    }
  } go, logged;
  pid_t first = run.Start([&] {
    close(go.fd[1]);  // the test's ends: the child sees the end of a pipe the test closed
    close(logged.fd[0]);
    base::log("first, before");
    char c = 1;
    if (write(logged.fd[1], &c, 1) != 1 || read(go.fd[0], &c, 1) != 1) _exit(1);
    base::log("first, after");
  });
  logged.Close(1);
  go.Close(0);
  char c = 0;
  EXPECT_EQ(read(logged.fd[0], &c, 1), 1);
  EXPECT_TRUE(run.Run([] { base::log("second"); }));
  EXPECT_EQ(write(go.fd[1], &c, 1), 1);
  EXPECT_TRUE(LogRun::Ended(first));
  EXPECT_EQ(ReadAll(run.LogFile()), "first, before\nsecond\nfirst, after\n");
  ASSERT_TRUE(run.Run([] { base::log("third"); }));
  EXPECT_EQ(ReadAll(run.LogFile()), "third\n");
}

TEST(Log, WithoutDataFolderLinesStillReachStandardError) {
  LogRun run;
  ASSERT_TRUE(run.Run([] {
    gTestDataDir = base::Str();
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    base::log("only here");
  }));
  EXPECT_EQ(ReadAll(run.errFile), "only here\n");
}

// A link planted at the log's name is replaced by a new owner-only file; its target (here a
// file the user cares about) keeps its bytes.
TEST(Log, SymlinkAtTheLogNameIsReplacedAndItsTargetUntouched) {
  LogRun run;
  std::string target = run.Precious();
  ASSERT_EQ(symlink(target.c_str(), run.LogFile().c_str()), 0);
  ASSERT_TRUE(run.Run([] { base::log("logged"); }));
  EXPECT_EQ(ReadAll(target), "keep me\n");
  run.ExpectOwnLog("logged\n");
}

// A second name of a file the user cares about (a hard link), or a FIFO, at the log's name is
// replaced by a new owner-only file: the other file keeps its bytes and nothing waits for a
// reader of the FIFO.
TEST(Log, HardLinkOrFifoAtTheLogNameIsReplaced) {
  for (const char* kind : {"hard link", "fifo"}) {
    SCOPED_TRACE(kind);
    LogRun run;
    std::string target = run.Precious();
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(run.LogFile().c_str(), 0600), 0);
    } else {
      ASSERT_EQ(link(target.c_str(), run.LogFile().c_str()), 0);
    }
    ASSERT_TRUE(run.Run([] { base::log("logged"); }));
    EXPECT_EQ(ReadAll(target), "keep me\n");
    run.ExpectOwnLog("logged\n");
  }
}

// Two threads log their first lines at the same moment; opening the file twice would truncate
// away the line written through the first opening.
TEST(Log, TwoThreadsLoggingFirstOpenTheFileOnce) {
  for (int round = 0; round < 25; round++) {
    LogRun run;
    ASSERT_TRUE(run.Run([] {
      static pthread_barrier_t barrier;
      pthread_barrier_init(&barrier, nullptr, 2);
      auto body = [](void* text) -> void* {
        pthread_barrier_wait(&barrier);
        base::log((const char*)text);
        return nullptr;
      };
      pthread_t a, b;
      pthread_create(&a, nullptr, body, (void*)"thread one");
      pthread_create(&b, nullptr, body, (void*)"thread two");
      pthread_join(a, nullptr);
      pthread_join(b, nullptr);
    }));
    std::string got = ReadAll(run.LogFile());
    ASSERT_TRUE(got == "thread one\nthread two\n" || got == "thread two\nthread one\n") << got;
  }
}

}  // namespace
