// Transfer records between their workers and the windows: workers finishing while their window
// hands them to another window and that window is destroyed, round after round, and a worker
// stuck in one call outliving its window. Every record is freed exactly once, by the window
// after the join or by its own thread once abandoned, and the thread sanitizer sees no race on
// the fields the two sides share.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "base/threads.h"
#include "file_transfer_test_util.h"
#include "test_files.h"
#include "transfer/file_transfer.h"
#include "window/app_view.h"

namespace {

constexpr int kTransferRounds = 40;
constexpr int kTransfersPerView = 4;

TEST(FileTransferTsan, HandOffAndDestroyWhileWorkersEnd) {
  TestDir dir;
  std::string file = dir / "f";
  std::ofstream(file) << "x";
  std::string list = file + '\0' + '\0';
  // The trash transfers take a member of an archive, which their worker refuses at once: the
  // desktop's trash is never reached, and its library's own locks stay out of the picture.
  std::string member = "archive://" + (dir / "none.zip") + "!/f" + '\0' + '\0';
  int live = TransferRecordsLive();
  for (int round = 0; round < kTransferRounds; round++) {
    std::unique_ptr<AppView> closing{new AppView()};
    std::unique_ptr<AppView> heir{new AppView()};
    for (int i = 0; i < kTransfersPerView; i++) {
      ASSERT_TRUE(AppStartTrash(closing.get(), member.data()));
      ASSERT_TRUE(AppStartPermanentDelete(heir.get(), list.data()));
    }
    if (round % 3 == 0) SleepInMs(1);  // some rounds let the workers end first
    FileTransferHandOff(closing.get(), heir.get());
    ASSERT_EQ(heir->transfers.len, 2 * kTransfersPerView);
    EXPECT_EQ(heir->lastTransferId, 2 * kTransfersPerView);
    closing.reset();
    if (round % 2 == 0) FileTransferHandOff(heir.get(), nullptr);  // cancelled as a last window
    heir.reset();
  }
  for (int i = 0; i < 300 && TransferRecordsLive() != live; i++) SleepInMs(10);
  EXPECT_EQ(TransferRecordsLive(), live);
}

// A worker stuck in one call (reading a pipe nobody writes to yet) outlives its destroyed window and
// frees its own record when the call returns.
TEST(FileTransferTsan, StuckWorkerFreesItsOwnRecord) { ExpectStuckWorkerFreesItsOwnRecord(); }

}  // namespace
