#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "test_files.h"

// The application starts, honours "-data-dir=" for its log, and exits cleanly.
TEST(Smoke, ApplicationStartsLogsIntoTheGivenDataFolderAndExits) {
  char tmpl[] = "/tmp/mvx-main-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string cmd = std::string(MVX_BINARY_DIR) + "/MorvaneFileManager -data-dir=" + dir + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::string log = ReadAll(dir + "/MorvaneFileManager/mvxlog.txt");
  EXPECT_EQ(log, "Morvane File Manager starting\n");
  std::system(("rm -rf " + dir).c_str());
}
