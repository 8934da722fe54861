// A back-end thread copying a store account while the main thread replaces it, again and
// again: every copy is one whole account (its access key and secret belong together), and the
// thread sanitizer sees no race.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "../settings_test_util.h"
#include "base/temp_arena_scope.h"

namespace {

TEST_F(SettingsTest, StoreCopiesNeverSeeHalfAnAccount) {
  FavoritesInit();
  ASSERT_TRUE(S3StoreAdd("Docs", "A0", "S0", "bucket", ""));
  std::atomic<bool> done{false};
  std::atomic<int> copies{0}, torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      TempArenaScope scope;
      S3StoreInfo info;
      if (!S3StoreFind("Docs", &info) || S3StoreCount() != 1) {
        torn++;
        continue;
      }
      std::string access = Std(info.Access), secret = Std(info.Secret);
      if (access.substr(1) != secret.substr(1)) torn++;
      copies++;
    }
  });
  for (int i = 1; i <= 150; i++) {
    std::string n = std::to_string(i);
    ASSERT_TRUE(S3StoreAdd("Docs", S("A" + n), S("S" + n), "bucket", ""));
  }
  while (copies.load() < 100) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
