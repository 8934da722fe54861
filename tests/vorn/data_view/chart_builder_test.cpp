// The shared steps of chart builders: the id from the caller's file and line within an id scope,
// the appear key, and the head's common fields reaching the series record.

#include <gtest/gtest.h>

#include "chart_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"

namespace vorn {
namespace {

// FNV-1a 32 of "/a.cpp/7" and "/a.cpp/8" from the offset basis, worked out by hand apart from
// this code: a context without an id scope starts a fresh hash.
constexpr u32 kIdA7 = 2147592988u;
constexpr u32 kIdA8 = 2265036321u;

TEST(ChartCallerId, TheSameFileAndLineInOneScopeGiveTheSameId) {
  Ctx scoped;
  scoped.scope = 0x1234;
  struct Case {
    const Ctx* ctx;
    const char* file;
    int line;
    u32 id;
  } cases[] = {{nullptr, "a.cpp", 7, kIdA7}, {nullptr, "a.cpp", 8, kIdA8}};
  for (const Case& c : cases) EXPECT_EQ(component::ChartCallerId(c.ctx, c.file, c.line), c.id) << c.line;
  Ctx unscoped;
  EXPECT_EQ(component::ChartCallerId(&unscoped, "a.cpp", 7), kIdA7);
  EXPECT_EQ(component::ChartCallerId(&scoped, "a.cpp", 7), component::ChartCallerId(&scoped, "a.cpp", 7));
  EXPECT_NE(component::ChartCallerId(&scoped, "a.cpp", 7), kIdA7);
  EXPECT_EQ(component::ChartCallerId(nullptr, nullptr, 7), component::ChartCallerId(nullptr, "", 7));
  EXPECT_NE(component::ChartCallerId(nullptr, "b.cpp", 7), kIdA7);
}

TEST(ChartAppear, TheKeyIsTheTextsHash) {
  struct Case {
    const char* text;
    u64 key;
  } cases[] = {{"", 0xcbf29ce484222325ull}, {"sales-2026", 0xd8924cbf7219cba4ull}};
  for (const Case& c : cases) {
    component::ChartAppear appear;
    EXPECT_EQ(appear.SetKey(c.text).key, c.key) << c.text;
    EXPECT_TRUE(appear.enabled);
  }
}

TEST(ChartHead, TheHeadReachesTheSeriesRecordAndTheAccessibleLabelMakesAnImage) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  const f32 values[] = {1, 2};
  auto* plain = component::LineChart::New(&ctx, values, 2, "a.cpp", 7);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->arena, arena);
  EXPECT_EQ(plain->id, kIdA7);
  El* el = plain->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->role, 0);
  auto* chart = component::LineChart::New(&ctx, values, 2, "a.cpp", 8);
  chart->accessible_label = "Sales";
  chart->tooltip_label = "Revenue";
  chart->hover_tooltip = false;
  chart->appear.enabled = false;
  chart->appear.SetKey("k");
  chart->tooltip_content.datum_stride = 24;
  el = chart->IntoEl();
  EXPECT_EQ(el->role, RoleImage);
  EXPECT_EQ(ChartText(el->Aria().ariaLabel), "Sales");
  const ChartSeries* s = el->Chart();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->callerId, kIdA8);
  EXPECT_EQ(ChartText(s->name), "Revenue");
  EXPECT_FALSE(s->hover);
  EXPECT_FALSE(s->appear);
  EXPECT_EQ(s->appearKey, chart->appear.key);
  EXPECT_EQ(s->tooltip.datum_stride, 24);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
