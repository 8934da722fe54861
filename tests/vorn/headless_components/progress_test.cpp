// The unstyled progress element: the value it announces is clamped to 0 ... 100 (a value that is
// no number announces 0), an indeterminate one announces none, and its track parts are plain.

#include <gtest/gtest.h>

#include <limits>

#include "app_ctx_test.h"
#include "vorn/headless_components/progress.h"
#include "vorn/runtime/accessibility.h"

namespace vorn {
namespace {

TEST_F(AppCtxTest, ProgressAnnouncesItsClampedValue) {
  struct Case {
    float value, want;
  } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressClampValue(c.value), c.want);
    El* el = Progress::New(&ctx, base::Str("p"), c.value, false, base::Str("Copying"));
    EXPECT_EQ(el->role, RoleProgressIndicator);
    EXPECT_EQ(el->Aria().ariaNumericValue, c.want);
    EXPECT_TRUE(el->ariaBits & 1);
    EXPECT_EQ(el->Aria().ariaMaxNumericValue, 100);
  }
  El* busy = Progress::New(&ctx, base::Str(), 30, true, base::Str());
  EXPECT_FALSE(busy->ariaBits & 1) << "an indeterminate bar announces no value";
  EXPECT_TRUE(busy->ariaBits & 2);
  EXPECT_NE(ProgressTrack::New(&ctx), nullptr);
  EXPECT_NE(ProgressIndicator::New(&ctx), nullptr);
}

}  // namespace
}  // namespace vorn
