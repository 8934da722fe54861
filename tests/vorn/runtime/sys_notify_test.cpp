// The desktop notification service reaches whichever backend is installed: a backend without its
// entries offers none (never reports a show), and the headless one answers from the script its
// test sets.

#include "vorn/runtime/sys_notify.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/plat.h"

namespace vorn {
namespace {

std::string gHeard;

// The headless backend with the notification entries left out, as a desktop backend without the
// service leaves them.
PlatBackend WithoutService() {
  PlatBackend b = *PlatHeadlessBackend();
  b.sysNotifyAvailable = nullptr;
  b.sysNotifySetAppIdentity = nullptr;
  b.sysNotifyShow = nullptr;
  b.sysNotifyDismiss = nullptr;
  b.sysNotifyOnResponse = nullptr;
  b.sysNotifyShutdown = nullptr;
  return b;
}

void HearResponse(base::Str tag) { gHeard.assign(tag.s, size_t(tag.len)); }

class SysNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeard.clear();
    app = TestAppNew();
  }
  void TearDown() override {
    PlatInstall(nullptr);
    TestAppFree(app);
  }
  App* app = nullptr;
};

TEST_F(SysNotifyTest, AShowIsReportedOnlyWhenTheServiceShowedIt) {
  enum Backend { Headless, Bare };
  const PlatBackend bare = WithoutService();
  struct Case {
    Backend backend;
    bool available, shows;  // the headless script
    bool offered, shown;
  } cases[] = {
      {Headless, false, false, false, false},  // unscripted: absent, as on the desktop
      {Headless, true, false, true, false},    // offered, but this show is refused
      {Headless, true, true, true, true},
      {Bare, true, true, false, false},  // no entries: no service whatever the script says
  };
  for (const Case& c : cases) {
    TestSysNotifyReset();
    TestSysNotifyScript(c.available, c.shows);
    PlatInstall(c.backend == Bare ? &bare : nullptr);
    SysNotifySetAppIdentity(base::Str("org.vorn.test"), base::Str("Test"));
    EXPECT_EQ(SysNotifyAvailable(), c.offered) << c.backend << c.available << c.shows;
    EXPECT_EQ(SysNotifyShow(base::Str("Title"), base::Str("Body"), base::Str("t/1")), c.shown);
    SysNotifyDismiss(base::Str("t/1"));
    SysNotifyShutdown();
    PlatInstall(nullptr);
    ASSERT_EQ(TestSysNotifyShown().size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(TestSysNotifyShown()[0].title, "Title");
      EXPECT_EQ(TestSysNotifyShown()[0].body, "Body");
      EXPECT_EQ(TestSysNotifyShown()[0].tag, "t/1");
    }
    EXPECT_EQ(TestSysNotifyWithdrawn().size(), c.backend == Headless ? 1u : 0u);
  }
}

TEST_F(SysNotifyTest, ResponsesReachTheInstalledReceiverOnly) {
  EXPECT_FALSE(TestSysNotifyRespond(base::Str("t/2")));  // nothing installed yet
  SysNotifyOnResponse(HearResponse);
  EXPECT_TRUE(TestSysNotifyRespond(base::Str("t/2")));
  EXPECT_EQ(gHeard, "t/2");
  // A backend without the service takes no receiver, so the headless one keeps its own.
  const PlatBackend bare = WithoutService();
  PlatInstall(&bare);
  SysNotifyOnResponse(nullptr);
  PlatInstall(nullptr);
  EXPECT_TRUE(TestSysNotifyRespond(base::Str("t/3")));
  EXPECT_EQ(gHeard, "t/3");
  // A new test application starts without one.
  TestAppFree(app);
  app = TestAppNew();
  EXPECT_FALSE(TestSysNotifyRespond(base::Str("t/4")));
}

}  // namespace
}  // namespace vorn
