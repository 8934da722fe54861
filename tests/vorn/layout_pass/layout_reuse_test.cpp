// The layout reuse switch: the environment variable, the runtime argument, and the argument
// winning over the variable. Each test starts with the switch undecided.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vorn/base/str.h"
#include "vorn/layout_pass/layout_reuse.h"

namespace vorn {
namespace {

// Drives the switch through the global gLayoutReuse, where -1 means undecided, 0 off and 1 on.
// LayoutReuseOn settles an undecided switch from the environment and keeps that answer, while
// LayoutReuseTakeArg writes the global directly, so a later query no longer consults the variable.
// Both the global and the environment outlive a test, hence the resets on either side.
class ReuseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLayoutReuse = -1;
    unsetenv("VORN_LAYOUT_REUSE");
  }
  void TearDown() override {
    gLayoutReuse = -1;
    unsetenv("VORN_LAYOUT_REUSE");
  }
  static bool Take(const char* s) { return LayoutReuseTakeArg(base::Str(s)); }
};

// Only "0" and "off" in any letter case turn reuse off; near misses such as "00" and "offf", like
// an empty or unset variable, leave it on.
TEST_F(ReuseTest, EnvironmentValues) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"off", false}, {"OFF", false}, {"oFf", false}, {"0", false}, {"false", true},
               {"no", true},   {"", true},     {"offf", true}, {"00", true}, {"1", true}};
  for (const Case& c : cases) {
    // Without this, the first case's answer would stick for all later ones.
    gLayoutReuse = -1;
    setenv("VORN_LAYOUT_REUSE", c.value, 1);
    EXPECT_EQ(LayoutReuseOn(), c.on) << c.value;
  }
  gLayoutReuse = -1;
  unsetenv("VORN_LAYOUT_REUSE");
  EXPECT_TRUE(LayoutReuseOn());
}

TEST_F(ReuseTest, DecidedOnceFromTheEnvironment) {
  setenv("VORN_LAYOUT_REUSE", "off", 1);
  EXPECT_FALSE(LayoutReuseOn());
  setenv("VORN_LAYOUT_REUSE", "1", 1);
  EXPECT_FALSE(LayoutReuseOn());
}

TEST_F(ReuseTest, ArgumentsAreTakenByPrefix) {
  EXPECT_TRUE(Take("__layout_reuse=OFF"));
  EXPECT_EQ(gLayoutReuse, 0);
  EXPECT_TRUE(Take("__layout_reuse=yes"));  // taken, changes nothing
  EXPECT_EQ(gLayoutReuse, 0);
  EXPECT_TRUE(Take("__layout_reuse="));
  EXPECT_EQ(gLayoutReuse, 0);
  EXPECT_TRUE(Take("__layout_reuse=On"));
  EXPECT_EQ(gLayoutReuse, 1);
  EXPECT_TRUE(Take("__layout_reuse=0"));
  EXPECT_EQ(gLayoutReuse, 0);
  // Unlike the value, the prefix is matched case-sensitively and must include the equals sign.
  EXPECT_FALSE(Take("__Layout_reuse=off"));
  EXPECT_FALSE(Take("__layout_reuse"));
  EXPECT_FALSE(Take("--layout_reuse=off"));
  EXPECT_EQ(gLayoutReuse, 0);
}

TEST_F(ReuseTest, ArgumentWinsOverEnvironment) {
  setenv("VORN_LAYOUT_REUSE", "off", 1);
  EXPECT_TRUE(Take("__layout_reuse=on"));
  EXPECT_TRUE(LayoutReuseOn());
  gLayoutReuse = -1;
  setenv("VORN_LAYOUT_REUSE", "1", 1);
  EXPECT_TRUE(Take("__layout_reuse=off"));
  EXPECT_FALSE(LayoutReuseOn());
}

}  // namespace
}  // namespace vorn
