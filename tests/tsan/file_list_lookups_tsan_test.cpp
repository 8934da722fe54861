// Concurrency of large folders listed names first under ThreadSanitizer: the look-up threads
// fill records while the main thread polls for them, applies them, or leaves the folder at
// different moments (the list freed, another folder loaded over it).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "file_list.h"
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

}  // namespace file_list_lookups_tsan_test
