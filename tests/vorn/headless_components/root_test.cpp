// Root plug-in registration: in order, once per table, nothing for a null application or table.

#include "vorn/headless_components/root.h"

#include <gtest/gtest.h>

#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

const RootPlugin kFirstPlugin = {};
const RootPlugin kSecondPlugin = {};

TEST(RootPlugins, RegisterInOrderOncePerTable) {
  App* app = TestAppNew();
  EXPECT_EQ(RootRegisteredPlugins(app), nullptr);
  Root::RegisterPlugin(nullptr, &kFirstPlugin);
  Root::RegisterPlugin(app, nullptr);
  EXPECT_EQ(RootRegisteredPlugins(app), nullptr);

  Root::RegisterPlugin(app, &kSecondPlugin);
  Root::RegisterPlugin(app, &kFirstPlugin);
  Root::RegisterPlugin(app, &kSecondPlugin);
  const base::Vec<const RootPlugin*>* list = RootRegisteredPlugins(app);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->len, 2);
  EXPECT_EQ((*list)[0], &kSecondPlugin);
  EXPECT_EQ((*list)[1], &kFirstPlugin);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
