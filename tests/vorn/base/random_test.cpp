// Secure random bytes: argument edges, and that a large request is filled completely (getrandom
// returns at most 256 bytes per call from some pools, so a single call would leave a zero tail).
#include "vorn/base/random.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SecureRandom, ZeroWritesNothingAndNegativeFails) {
  uint8_t buf[4] = {7, 7, 7, 7};
  EXPECT_TRUE(vorn::shell::SecureRandom(buf, 0));
  EXPECT_EQ(buf[0], 7);
  EXPECT_FALSE(vorn::shell::SecureRandom(buf, -1));
  EXPECT_FALSE(vorn::shell::SecureRandom(nullptr, 4));
}

TEST(SecureRandom, FillsLargeBuffersToTheEnd) {
  static uint8_t buf[1 << 20];
  memset(buf, 0, sizeof buf);
  ASSERT_TRUE(vorn::shell::SecureRandom(buf, (int)sizeof buf));
  // Every 4 KiB stretch holds non-zero bytes (all zero by chance has probability 2^-32768).
  for (size_t at = 0; at < sizeof buf; at += 4096) {
    bool any = false;
    for (size_t i = at; i < at + 4096; i++) any |= buf[i] != 0;
    EXPECT_TRUE(any) << "zero stretch at " << at;
  }
  uint8_t a[32], b[32];
  ASSERT_TRUE(vorn::shell::SecureRandom(a, 32));
  ASSERT_TRUE(vorn::shell::SecureRandom(b, 32));
  EXPECT_NE(memcmp(a, b, 32), 0);
}
