#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "test_files.h"

namespace {

// Runs the program with an empty data folder and no display; returns its wait status.
int RunWithoutDisplay(const std::string& dir, const std::string& args) {
  std::string cmd = "ulimit -c 0; env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(MVX_BINARY_DIR) +
                    "/MorvaneFileManager -data-dir=" + dir + " " + args + " 2>/dev/null";
  return std::system(cmd.c_str());
}

}  // namespace

// Without a display the application cannot open its window: it honours "-data-dir=" for its
// log, says why it stops there, and exits with a failure status. (The window itself is tested
// under a virtual X server in tests/vorn/platform/gtk.)
TEST(Smoke, WithoutADisplayTheApplicationLogsWhyAndFails) {
  TestDir dir;
  int status = RunWithoutDisplay(dir.path, "");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string log = ReadAll(dir / "MorvaneFileManager/mvxlog.txt");
  EXPECT_EQ(log.rfind("Morvane File Manager starting\n", 0), 0u) << log;
  EXPECT_NE(log.find("cannot open the X display"), std::string::npos) << log;
}

// "-crash" ends the process abnormally before any window is made, after saying so in the log.
TEST(Smoke, CrashSwitchAbortsAfterLoggingWhy) {
  TestDir dir;
  int status = RunWithoutDisplay(dir.path, "-CRASH");
  ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT)) << status;
  std::string log = ReadAll(dir / "MorvaneFileManager/mvxlog.txt");
  EXPECT_NE(log.find("crashing because of -crash\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot open the X display"), std::string::npos) << log;
}
