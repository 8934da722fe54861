#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

// The application binary starts and exits cleanly.
TEST(Smoke, ApplicationStartsAndExits) {
  std::string cmd = std::string(MVX_BINARY_DIR) + "/MorvaneFileManager > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}
