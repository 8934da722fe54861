// Threads sharing the archive index cache: lookups, builds, evictions (more archives than the
// cache holds) and a thread that empties the cache, all at once. Every index a thread holds
// stays whole until it lets go, and no data race is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fs/archive/fs_archive.h"
#include "fs/archive_test_util.h"

namespace {

constexpr int kArchives = 11;  // more than the cache keeps, so entries are evicted under use
constexpr int kThreads = 6;
constexpr int kRounds = 40;

TEST(ArchiveIndexConcurrency, SharedIndexesStayWholeWhileHeld) {
  ArchiveTestEnv env;
  std::string src = env / "src";
  ASSERT_TRUE(Sh("mkdir -p " + Quote(src + "/d") + " && printf 12345 > " + Quote(src + "/d/f.txt")));
  std::vector<std::string> tars;
  for (int i = 0; i < kArchives; i++) {
    tars.push_back(env / ("t" + std::to_string(i) + ".tar"));
    ASSERT_TRUE(Sh("bsdtar -cf " + Quote(tars.back()) + " -C " + Quote(src) + " d/f.txt"));
  }
  std::atomic<int> bad{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; r++) {
        bool fresh = false;
        ArchiveIndex* x = GetIndex(S(tars[(size_t)(t * 7 + r) % tars.size()]), &fresh, nullptr, 0);
        const ArchiveIndexItem* d = x ? FindItem(x, "d") : nullptr;
        if (!d || d->size != 5 || !FindItem(x, "d/f.txt")) bad++;
        ReleaseIndex(x);
      }
    });
  }
  std::thread forgetter([&] {
    while (!stop.load()) {
      ArchiveForgetCached();
      std::this_thread::yield();
    }
  });
  for (auto& th : threads) th.join();
  stop.store(true);
  forgetter.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
