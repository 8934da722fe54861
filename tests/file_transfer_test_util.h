// Shared by the sanitizer and thread-sanitizer programs: a worker stuck in one call (reading a
// pipe nobody writes to yet) outlives its destroyed window and frees its own record once the
// call returns.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_view.h"
#include "base/threads.h"
#include "test_files.h"
#include "transfer/file_transfer.h"

inline void ExpectStuckWorkerFreesItsOwnRecord() {
  TestDir dir;
  std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "d");
  int live = TransferRecordsLive();
  std::unique_ptr<AppView> view{new AppView()};
  std::string list = fifo + '\0' + '\0';
  std::string dest = dir / "d";
  ASSERT_TRUE(AppStartFileTransfer(view.get(), list.data(), base::Str(dest.c_str()), false));
  // A writer can open the pipe without waiting only once the worker has opened it to read;
  // the worker then waits in its first read for bytes that do not come yet.
  int fd = -1;
  for (int i = 0; i < 1000 && fd < 0; i++) {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) SleepInMs(10);
  }
  ASSERT_GE(fd, 0);
  view.reset();  // the view gives up after 3 seconds
  EXPECT_EQ(TransferRecordsLive(), live + 1);
  ASSERT_EQ(write(fd, "data", 4), 4);
  close(fd);
  for (int i = 0; i < 500 && TransferRecordsLive() != live; i++) SleepInMs(10);
  EXPECT_EQ(TransferRecordsLive(), live);  // freed by its own thread
}
