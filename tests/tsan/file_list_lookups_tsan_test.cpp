// Concurrency of large folders listed names first under ThreadSanitizer: the look-up threads
// fill records while the main thread polls for them, applies them, or leaves the folder at
// different moments (the list freed, another folder loaded over it); kept room taken, given back
// and released by several threads at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "file_list/file_list.h"
#include "file_list/file_list_block.h"
#include "file_list/file_list_sort.h"
#include "test_files.h"
#include "test_str.h"

namespace file_list_lookups_tsan_test {

TEST(FileListLookUpsConcurrency, LeavingOrApplyingWhileEntriesAreLookedAt) {
  TestDir dir;
  constexpr int kFiles = 3 * kFileListNamesFirstEntries;
  for (int i = 0; i < kFiles; i++) {
    int fd = open((dir / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  for (int delayUs : {0, 100, 500, 2000, 10000, 50000}) {
    for (int apply = 0; apply < 2; apply++) {
      FileList list{};
      ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      if (apply) {
        bool applied = FileListApplyLookups(&list, nullptr, nullptr);
        if (!applied) applied = FileListFinishLookups(&list, nullptr, nullptr);
        EXPECT_TRUE(applied) << delayUs;
        EXPECT_EQ(list.count, kFiles + 1) << delayUs;
        for (int i = 1; i < list.count; i++) ASSERT_EQ(list.rows[i]->statUnknown, 0) << delayUs;
        FileListFree(&list);
      } else if (delayUs % 2 == 0) {
        FileListFree(&list);
      } else {
        ASSERT_TRUE(FileListLoad(&list, S(dir.path)));  // the same folder again over it
        FileListFree(&list);
      }
      EXPECT_FALSE(FileListLookingUp(&list));
    }
  }
}

// Pieces of 64 KiB and more are kept, so that this folder's keys and records go through kept
// room: loads whose look-up threads lend it to their records, the main thread's sorts, a thread
// taking and giving back temporaries and one releasing whatever is kept, all at once; every
// load's rows come out whole and in order.
TEST(FileListLookUpsConcurrency, KeptRoomTakenGivenBackAndReleasedOnSeveralThreads) {
  TestDir dir;
  constexpr int kFiles = 3 * kFileListNamesFirstEntries;
  for (int i = 0; i < kFiles; i++) {
    int fd = open((dir / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, i % 50), 0);
    close(fd);
  }
  size_t savedMapFrom = FileListSetMapFromForTest(64u << 10);
  std::atomic<bool> stop{false};
  std::thread taker([&] {
    for (int i = 0; !stop.load(); i++) {
      size_t bytes = (size_t)(100 + i % 300) << 10;
      char* p = (char*)FileListBigAlloc(bytes, i % 2 == 0);
      if (p) {
        memset(p, i, bytes);
        FileListBigFree(p, bytes);
      }
    }
  });
  std::thread releaser([&] {
    while (!stop.load()) {
      FileListKeptRelease(0);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  FileSortCtx bySize;
  bySize.column = 1;
  for (int round = 0; round < 6; round++) {
    FileList list{};
    ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
    FileListSortRows(&list, FileSortCtx{}, nullptr, nullptr);
    ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
    FileListSortRows(&list, bySize, nullptr, nullptr);
    ASSERT_EQ(list.count, kFiles + 1) << round;
    for (int i = 1; i < list.count; i++) {
      const FileRow* r = list.rows[i];
      ASSERT_EQ(r->statUnknown, 0) << round;
      ASSERT_EQ(r->size, (u64)(atoi(r->name.s + 1) % 50)) << round;
      if (i > 1) {
        ASSERT_LE(list.rows[i - 1]->size, r->size) << round;
      }
    }
    FileListFree(&list);
  }
  stop = true;
  taker.join();
  releaser.join();
  FileListKeptRelease(0);
  FileListSetMapFromForTest(savedMapFrom);
}

}  // namespace file_list_lookups_tsan_test
