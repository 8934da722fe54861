// Shared by the sanitizer and thread-sanitizer programs: a worker stuck in one call (a kernel
// copy that waits until the test lets it go, as a copy from a hung network share would) outlives
// its destroyed window and frees its own record once the call returns.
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

#include "app/app_view.h"
#include "base/file.h"
#include "base/threads.h"
#include "test_files.h"
#include "transfer/file_transfer.h"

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

inline void ExpectStuckWorkerFreesItsOwnRecord() {
  TestDir dir;
  std::string file = dir / "f";
  std::ofstream(file) << "data";
  std::filesystem::create_directories(dir / "d");
  StuckCopy stuck;
  ASSERT_GE(stuck.release[0], 0);
  int live = TransferRecordsLive();
  std::unique_ptr<AppView> view{new AppView()};
  std::string list = file + '\0' + '\0';
  std::string dest = dir / "d";
  ASSERT_TRUE(AppStartFileTransfer(view.get(), list.data(), base::Str(dest.c_str()), false));
  for (int i = 0; i < 1000 && !stuck_copy::gEntered; i++) SleepInMs(10);
  ASSERT_TRUE(stuck_copy::gEntered);
  view.reset();  // the view gives up after 3 seconds
  EXPECT_EQ(TransferRecordsLive(), live + 1);
  stuck.Release();
  for (int i = 0; i < 500 && TransferRecordsLive() != live; i++) SleepInMs(10);
  EXPECT_EQ(TransferRecordsLive(), live);  // freed by its own thread
}
