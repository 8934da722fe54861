// The conflict exchange of a transfer under ThreadSanitizer: a worker thread asks about one
// file after another while the main thread answers each question, then answers for all, or
// cancels while the worker waits; every field of the exchange is handed across under the
// transfer's mutex.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "transfer/file_transfer.h"

namespace transfer_conflict_tsan_test {

constexpr int kRounds = 100;
constexpr int kFiles = 6;

// Waits for a question, or for the worker to end; true when a question is open.
bool NextQuestion(FileTransfer* t, const std::atomic<bool>& finished) {
  for (;;) {
    t->mu.Lock();
    bool waiting = t->conflictWaiting;
    t->mu.Unlock();
    if (waiting) return true;
    if (finished) return false;
    std::this_thread::yield();
  }
}

// One worker asking about kFiles files. Questions 0 and 1 are answered one by one (skip), the
// third for all (keep both), unless cancelAt names the question to cancel instead.
void Round(const std::string& in, const std::string& old, int cancelAt) {
  FileTransfer* t = TransferNew(TransferKindCopy);
  TransferItem item{};
  item.src = base::Str(in.c_str());
  item.dst = base::Str(old.c_str());
  std::vector<int> answers;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    for (int i = 0; i < kFiles; i++) answers.push_back(TransferResolveConflict(t, &item));
    finished = true;
  });
  int asked = 0;
  while (NextQuestion(t, finished)) {
    if (asked == cancelAt) {
      TransferCancel(t);
    } else {
      t->mu.Lock();
      t->conflictAnswer = asked < 2 ? 3 : 4;
      t->conflictAnswerAll = asked < 2 ? 0 : 4;
      t->conflictWaiting = false;
      t->cv.Signal();
      t->mu.Unlock();
    }
    asked++;
  }
  worker.join();
  ASSERT_EQ((int)answers.size(), kFiles);
  for (int i = 0; i < kFiles; i++) {
    int want = cancelAt >= 0 && i >= cancelAt ? 0 : (i < 2 ? 3 : 4);
    EXPECT_EQ(answers[i], want) << "file " << i << ", cancel at " << cancelAt;
  }
  EXPECT_EQ(asked, cancelAt >= 0 ? cancelAt + 1 : 3);
  TransferFree(t);
}

TEST(TransferConflictExchange, AnswersAndCancelsAcrossThreads) {
  TestDir dir;
  std::string in = dir / "in", old = dir / "old";
  fclose(fopen(in.c_str(), "w"));
  fclose(fopen(old.c_str(), "w"));
  for (int round = 0; round < kRounds; round++) Round(in, old, round % 4 - 1);  // -1: no cancel
}

}  // namespace transfer_conflict_tsan_test
