// Hex views freed while their search threads run, round after round and at every stage of a
// search (not yet started, reading, just finished): the thread sanitizer sees no race on the
// shared record, and every record is freed exactly once, by the view or by its thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/temp_arena_scope.h"
#include "test_files.h"
#include "text_tab/hex_view.h"

namespace {

constexpr int kHexTsanRounds = 40;

std::string HexTsanFile(const TestDir& dir, u64 size, u64 needleAt) {
  std::string path = dir.path + "/f";
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ftruncate(fd, off_t(size)), 0);
  EXPECT_EQ(pwrite(fd, "NEEDLE", 6, off_t(needleAt)), 6);
  close(fd);
  return path;
}

bool HexTsanRecordsGone() {
  for (int i = 0; i < 30000 && HexSearchRecordsLive() > 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return HexSearchRecordsLive() == 0;
}

TEST(HexViewConcurrency, ViewsFreedMidSearch) {
  TempArenaScope scope;
  TestDir dir;
  const u64 size = (1u << 20) + 65536;  // two chunks
  std::string path = HexTsanFile(dir, size, size - 6);
  base::Str p(path.data(), int(path.size()));
  for (int round = 0; round < kHexTsanRounds; round++) {
    HexView* hex = HexViewOpen(p);
    ASSERT_NE(hex, nullptr);
    HexViewFind(hex, nullptr, base::Str(round % 2 ? "needle" : "\"NEEDLE\""));
    ASSERT_NE(hex->search, nullptr);
    // Let go at a different moment each round: at once, while reading, or around its end. Some
    // rounds read the progress as the status bar does, some poll as the tick does.
    int waitUs = (round * 97) % 4000;
    if (waitUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
    if (round % 3 == 0) HexStatusTemp(hex);
    if (round % 5 == 0) HexViewTakeSearch(nullptr, hex);
    HexViewFree(hex);
  }
  EXPECT_TRUE(HexTsanRecordsGone());
}

// A search that runs to its end and one cancelled, both taken by the view: the result is read
// under the record's lock while the thread may still be writing it.
TEST(HexViewConcurrency, FinishedAndCancelledSearchesTakenByTheView) {
  TempArenaScope scope;
  TestDir dir;
  const u64 size = 3u << 20;
  std::string path = HexTsanFile(dir, size, 1048573);
  HexView* hex = HexViewOpen(base::Str(path.data(), int(path.size())));
  ASSERT_NE(hex, nullptr);
  for (int round = 0; round < 20; round++) {
    HexViewFind(hex, nullptr, base::Str("needle"));
    if (round % 2) HexCancelSearch(hex);
    for (int i = 0; i < 30000 && hex->search; i++) {
      HexStatusTemp(hex);
      if (!HexViewTakeSearch(nullptr, hex)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(hex->search, nullptr);
    if (round % 2 == 0) {
      EXPECT_EQ(hex->selStart, 1048573u);
    }
  }
  HexViewFree(hex);
  EXPECT_TRUE(HexTsanRecordsGone());
}

}  // namespace
