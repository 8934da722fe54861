// The inspector's editor state kept per window: made with its defaults on first use, the same
// record (texts and all) on every later look-up under the key, another record under another key,
// none without a window; its texts are freed when replaced and when the window drops it (the
// leak checker sees any that is not).

#include "vorn/component/div_inspector.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

struct DiView {
  static El* Render(DiView*, Ctx* ctx) { return Div(ctx->arena)->SizeFull(); }
};

std::string DiText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

class DivInspectorTest : public ComponentAppTest {};

TEST_F(DivInspectorTest, TheWindowKeepsOneEditorPerKeyMadeWithItsDefaults) {
  Entity<DiView> view = EntityNew<DiView>(app);
  Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  Ctx ctx{app, w, w->frameArena, view.id, 0};
  Entity<DivInspector> e = KeyedEntity<DivInspector>(&ctx, kDivInspectorKey);
  DivInspector* d = EntityGet(app, e);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->element, 0);
  EXPECT_EQ(d->style.w, -1);
  EXPECT_EQ(d->style.h, -1);
  EXPECT_EQ(d->style.minW, -1);
  EXPECT_GE(d->style.maxW, 1e9f);  // unbounded
  EXPECT_GE(d->style.maxH, 1e9f);
  EXPECT_EQ(d->json.len, 0);
  EXPECT_EQ(d->error.len, 0);
  EXPECT_EQ(InputValue(&d->editor).len, 0);

  d->element = 7;
  DivInspectorSetText(&d->json, base::Str("{\"w\": 12}"));
  DivInspectorSetText(&d->error, base::Str("expected a value"));
  DivInspectorSetText(&d->error, base::Str(d->error.s + 9, 5));  // a piece of the old text
  InputSetValue(&d->editor, base::Str("{\"w\": 1"));
  w->redraw = true;
  TestSettle(w);

  Entity<DivInspector> again = KeyedEntity<DivInspector>(&ctx, kDivInspectorKey);
  EXPECT_TRUE(again.id == e.id);
  DivInspector* kept = EntityGet(app, again);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->element, 7);
  EXPECT_EQ(DiText(kept->json), "{\"w\": 12}");
  EXPECT_EQ(DiText(kept->error), "a val");
  EXPECT_EQ(DiText(InputValue(&kept->editor)), "{\"w\": 1");
  DivInspectorSetText(&kept->json, base::Str(""));
  EXPECT_EQ(kept->json.s, nullptr);

  Entity<DivInspector> other = KeyedEntity<DivInspector>(&ctx, kDivInspectorKey + 1);
  EXPECT_TRUE(other.id != e.id);
  ASSERT_NE(EntityGet(app, other), nullptr);
  EXPECT_EQ(EntityGet(app, other)->element, 0);

  Ctx windowless{app, nullptr, w->frameArena, view.id, 0};
  EXPECT_FALSE(KeyedEntity<DivInspector>(&windowless, kDivInspectorKey).id.Valid());
  EXPECT_FALSE(KeyedEntity<DivInspector>(nullptr, kDivInspectorKey).id.Valid());
}

}  // namespace
}  // namespace vorn::component
