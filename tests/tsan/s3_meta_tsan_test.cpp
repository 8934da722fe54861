// Threads asking the S3 metadata cache about the same objects, restamping and forgetting them
// while the fetch threads finish: every answer is a state the cache has, and the thread
// sanitizer sees no race.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_arena_scope.h"
#include "fs/s3/fs_s3.h"
#include "test_str.h"

namespace {

TEST(S3MetaTsan, AskingRestampingAndForgettingFromSeveralThreads) {
  // A store nobody knows: each fetch fails at once without a request.
  auto path = [](int i) { return "s3://tsan-no-store/k" + std::to_string(i); };
  std::atomic<int> odd{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 60; i++) {
        TempArenaScope scope;
        base::Str text;
        int state = S3ObjectMetaTemp(S(path((t * 13 + i * 7) % 48)), u64(i % 3), &text);
        if (state < kS3MetaFetching || state > kS3MetaFailed) odd++;
        if (i % 20 == 0) S3MetaForget(S("s3://tsan-no-store"));
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(odd.load(), 0);
  // Every fetch ends (20 s at most): asked with one stamp, each entry settles as failed, and
  // no fetch thread outlives the test.
  for (int p = 0; p < 48; p++) {
    int state = kS3MetaFetching;
    for (int i = 0; i < 2000 && state == kS3MetaFetching; i++) {
      TempArenaScope scope;
      base::Str text;
      state = S3ObjectMetaTemp(S(path(p)), 99, &text);
      if (state == kS3MetaFetching) usleep(10000);
    }
    EXPECT_EQ(state, kS3MetaFailed) << p;
  }
}

}  // namespace
