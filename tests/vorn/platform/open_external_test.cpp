// Opening files and URLs: the open-external hook answers first, the platform backend gets the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/platform/open_external.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window_services.h"

namespace vorn {
namespace {

// Checks who gets to open a path or URL by installing a backend that writes each request to
// gOpened. A hook that returns true ends the request there; one that returns false passes it on to
// the backend. The recorder is a copy of the headless backend with one function replaced, and
// TearDown uninstalls it before the fixture that holds it goes away.
struct Opened {
  std::string text;
  bool isPath;
};
std::vector<Opened> gOpened;

bool RecordOpen(base::Str text, bool isPath) {
  // The string carries its own length, so it is copied by length rather than up to a terminator.
  gOpened.push_back(Opened{std::string(text.s, (size_t)text.len), isPath});
  return true;
}

bool HookFilesOnly(base::Str, bool isPath) { return isPath; }

class OpenExternalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gOpened.clear();
    backend = *PlatHeadlessBackend();
    backend.openExternal = RecordOpen;
    PlatInstall(&backend);
  }
  void TearDown() override {
    SetOpenExternalHook(nullptr);
    PlatInstall(nullptr);
  }
  PlatBackend backend{};
};

TEST_F(OpenExternalTest, HookTakesFilesWhilePlatformOpensUrls) {
  SetOpenExternalHook(HookFilesOnly);
  EXPECT_TRUE(OpenPath(base::Str("/home/u/report.txt")));
  EXPECT_TRUE(gOpened.empty());  // the hook took it
  EXPECT_TRUE(OpenUrl(base::Str("http://127.0.0.1:9/")));
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].text, "http://127.0.0.1:9/");
  EXPECT_FALSE(gOpened[0].isPath);
}

TEST_F(OpenExternalTest, WithoutHookThePlatformOpensBoth) {
  EXPECT_TRUE(OpenPath(base::Str("/a b/c")));
  EXPECT_TRUE(OpenUrl(base::Str("http://127.0.0.1/")));
  ASSERT_EQ(gOpened.size(), 2u);
  EXPECT_TRUE(gOpened[0].isPath);
  EXPECT_FALSE(gOpened[1].isPath);
  EXPECT_FALSE(OpenPath(base::Str("")));  // nothing to open
  EXPECT_EQ(gOpened.size(), 2u);
}

TEST(OpenExternalHeadless, OpensNothingAndSaysSo) {
  PlatInstall(nullptr);
  EXPECT_FALSE(OpenPath(base::Str("/tmp/x")));
  EXPECT_FALSE(OpenUrl(base::Str("http://127.0.0.1/")));
}

}  // namespace
}  // namespace vorn
