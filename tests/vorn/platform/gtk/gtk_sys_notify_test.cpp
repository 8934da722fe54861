// The desktop backend offers no notification service: nothing is available and no show is ever
// reported, whatever the headless stand-in behind it was told.

#include <gtest/gtest.h>

#include "gtk_fixture.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/sys_notify.h"

namespace vorn {
namespace {

using GtkSysNotifyTest = GtkTest;

TEST_F(GtkSysNotifyTest, NothingIsAvailableOrShown) {
  TestSysNotifyScript(true, true);
  EXPECT_FALSE(SysNotifyAvailable());
  SysNotifySetAppIdentity(base::Str("org.vorn.test"), base::Str("Test"));
  EXPECT_FALSE(SysNotifyShow(base::Str("Title"), base::Str("Body"), base::Str("tag")));
  SysNotifyDismiss(base::Str("tag"));
  EXPECT_TRUE(TestSysNotifyShown().empty());
  EXPECT_TRUE(TestSysNotifyWithdrawn().empty());
  TestSysNotifyReset();
}

}  // namespace
}  // namespace vorn
