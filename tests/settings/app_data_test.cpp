// The application-data folder: the "-data-dir=" override, then $XDG_DATA_HOME (absolute only),
// then ~/.local/share, and nothing without HOME.
#include "settings/app_data.h"
#include "test_str.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct EnvGuard {
  std::string home, xdg;
  bool hadHome, hadXdg;
  base::Str savedDir = gTestDataDir;
  EnvGuard() {
    const char* h = getenv("HOME");
    const char* x = getenv("XDG_DATA_HOME");
    hadHome = h, hadXdg = x;
    home = h ? h : "", xdg = x ? x : "";
  }
  ~EnvGuard() {
    hadHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
    hadXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    gTestDataDir = savedDir;
  }
};

TEST(AppData, LookupOrder) {
  EnvGuard guard;
  gTestDataDir = base::Str();
  setenv("HOME", "/home/someone", 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Std(GetAppDataDirTemp()), "/home/someone/.local/share");
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  EXPECT_EQ(Std(GetAppDataDirTemp()), "/home/someone/.local/share");
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(Std(GetAppDataDirTemp()), "/xdg/data");
  char arg0[] = "prog", arg1[] = "-data-dir=/given/dir", arg2[] = "other";
  char* argv[] = {arg0, arg1, arg2};
  EXPECT_TRUE(TestDataDirFromArgs(3, argv));
  unsetenv("HOME");
  EXPECT_EQ(Std(GetAppDataDirTemp()), "/given/dir");
  gTestDataDir = base::Str();
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(GetAppDataDirTemp().len, 0);
  setenv("HOME", "", 1);
  EXPECT_EQ(GetAppDataDirTemp().len, 0);
  EXPECT_FALSE(TestDataDirFromArgs(1, argv));
}

}  // namespace
