// Shared by the sanitizer and thread-sanitizer programs: a worker stuck in one call (a kernel
// copy that waits until the test lets it go, as a copy from a hung network share would) outlives
// its destroyed window and frees its own record once the call returns; one that returns inside
// the window's wait is freed by the window.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/file.h"
#include "base/threads.h"
#include "limit_clock.h"
#include "test_files.h"
#include "transfer/file_transfer.h"
#include "window/app_view.h"

namespace stuck_copy {
inline int gReleaseFd = -1;
inline std::atomic<bool> gEntered{false};
inline file::KernelCopyCalls gReal;
// Waits for a byte on the release pipe, then copies as the kernel does.
inline int64 WaitingCopyRange(int in, int64* inOffset, int out, u64 len) {
  gEntered = true;
  char c;
  (void)!read(gReleaseFd, &c, 1);
  return gReal.copyRange(in, inOffset, out, len);
}
}  // namespace stuck_copy

// Installs the waiting copy; lets it go and takes it away at the end, also after a failed
// expectation (a copy that waits for ever would hold every later test of the program).
struct StuckCopy {
  int release[2] = {-1, -1};
  bool released = false;
  StuckCopy() {
    if (pipe2(release, O_CLOEXEC) != 0) return;
    stuck_copy::gReleaseFd = release[0];
    stuck_copy::gEntered = false;
    stuck_copy::gReal = file::KernelCopySetCalls(nullptr);
    file::KernelCopyCalls calls{nullptr, stuck_copy::WaitingCopyRange, nullptr};
    file::KernelCopySetCalls(&calls);
  }
  void Release() {
    if (!released && release[1] >= 0) released = write(release[1], "x", 1) == 1;
  }
  ~StuckCopy() {
    Release();
    file::KernelCopySetCalls(&stuck_copy::gReal);
    // The read end stays open: a worker still on its way into the waiting copy finds its byte.
    if (release[1] >= 0) close(release[1]);
  }
};

// A destroyed view's wait on the test's clock, put back to the real one at the end.
struct FreeViewClockScope {
  TestLimitClock clock;
  FreeViewClockScope() { FileTransferSetFreeViewClock(TestLimitClock::ReadMs, &clock); }
  ~FreeViewClockScope() { FileTransferSetFreeViewClock(nullptr, nullptr); }
};

// A copy of one file whose worker is stuck in the kernel copy, in a view of its own.
struct StuckTransferView {
  TestDir dir;
  StuckCopy stuck;
  int live = TransferRecordsLive();
  std::unique_ptr<AppView> view{new AppView()};

  // False (with a failed expectation) when the worker did not get into the copy.
  bool Start() {
    std::string file = dir / "f";
    std::ofstream(file) << "data";
    std::filesystem::create_directories(dir / "d");
    EXPECT_GE(stuck.release[0], 0);
    std::string list = file + '\0' + '\0';
    std::string dest = dir / "d";
    EXPECT_TRUE(AppStartFileTransfer(view.get(), list.data(), base::Str(dest.c_str()), false));
    for (int i = 0; i < 1000 && !stuck_copy::gEntered; i++) SleepInMs(10);
    EXPECT_TRUE(stuck_copy::gEntered);
    return stuck.release[0] >= 0 && stuck_copy::gEntered;
  }
};

// The view gives up on the worker when its clock shows the 3 s up, at its first look after the
// start of its wait; the worker frees its own record once the copy returns.
inline void ExpectStuckWorkerFreesItsOwnRecord() {
  StuckTransferView t;
  ASSERT_TRUE(t.Start());
  {
    FreeViewClockScope wait;
    wait.clock.after = 3;
    t.view.reset();
    EXPECT_EQ(wait.clock.readingsAfter, 1) << "the view gave up when its 3 s were up, and not before";
  }
  EXPECT_EQ(TransferRecordsLive(), t.live + 1);
  t.stuck.Release();
  for (int i = 0; i < 500 && TransferRecordsLive() != t.live; i++) SleepInMs(10);
  EXPECT_EQ(TransferRecordsLive(), t.live);  // freed by its own thread
}

// A worker whose copy returns when the view's clock stands 1 ms short of the 3 s is waited for:
// the view joins it and frees its record itself.
inline void ExpectViewFreesAWorkerEndingInsideItsWait() {
  StuckTransferView t;
  ASSERT_TRUE(t.Start());
  FreeViewClockScope wait;
  wait.clock.after = 3 - 0.001;
  wait.clock.onAfter = [&] { t.stuck.Release(); };
  t.view.reset();
  EXPECT_GE(wait.clock.readingsAfter, 1);
  EXPECT_EQ(TransferRecordsLive(), t.live) << "the view freed the record";
}
