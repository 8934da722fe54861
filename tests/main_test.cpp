#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "test_files.h"

// Without a display the application cannot open its window: it honours "-data-dir=" for its
// log, says why it stops there, and exits with a failure status. (The window itself is tested
// under a virtual X server in tests/vorn/platform/gtk.)
TEST(Smoke, WithoutADisplayTheApplicationLogsWhyAndFails) {
  char tmpl[] = "/tmp/mvx-main-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(MVX_BINARY_DIR) +
                    "/MorvaneFileManager -data-dir=" + dir + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string log = ReadAll(dir + "/MorvaneFileManager/mvxlog.txt");
  EXPECT_EQ(log.rfind("Morvane File Manager starting\n", 0), 0u) << log;
  EXPECT_NE(log.find("cannot open the X display"), std::string::npos) << log;
  std::system(("rm -rf " + dir).c_str());
}
