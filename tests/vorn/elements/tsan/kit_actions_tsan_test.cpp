// Kit action ids made on several threads at once, partly the same names: every id made is then
// known as a kit action, ids of names no thread made are not, and the thread sanitizer sees no
// race in the set they share.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vorn/base/hash.h"
#include "vorn/elements/actions.h"

namespace {

constexpr int kThreads = 4;
constexpr int kNames = 400;

std::string Name(int thread, int i) {
  // Every other name is shared by all threads, so that inserts of one id race each other.
  return i % 2 == 0 ? "tsan::Shared" + std::to_string(i)
                    : "tsan::Own" + std::to_string(thread) + "_" + std::to_string(i);
}

u32 Hash(const std::string& name) { return base::Fnv1a32(base::kFnv32Offset, name.data(), name.size()); }

TEST(KitActionsTsan, IdsMadeOnManyThreadsAreAllKnown) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([t, &ready] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kNames; i++) {
        std::string name = Name(t, i);
        vorn::ActionOf(base::Str(name.c_str()));
        // A reader beside the writers: an id just made is found at once on the thread that made it.
        EXPECT_TRUE(vorn::IsKitAction(Hash(name))) << name;
      }
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; t++)
    for (int i = 0; i < kNames; i++) EXPECT_TRUE(vorn::IsKitAction(Hash(Name(t, i)))) << Name(t, i);
  EXPECT_FALSE(vorn::IsKitAction(Hash("tsan::NoThreadMadeThis")));
}

}  // namespace
