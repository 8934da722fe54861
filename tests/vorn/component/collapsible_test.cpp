// Collapsibles: the content at its place among the children, wrapped in a height reveal while a
// motion id animates it (kept, at height 0, when closed) and left out when closed without one;
// width and gap; and in a window the reveal springing open and shut under its motion id.

#include "vorn/component/collapsible.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

using CollapsibleTest = ComponentBuildTest;

TEST_F(CollapsibleTest, TheContentTakesItsPlaceOnlyWhileShown) {
  struct Case {
    bool motion, open;
    bool present, revealed;
  } cases[] = {
      {false, true, true, false},
      {false, false, false, false},
      {true, true, true, true},
      {true, false, true, true},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.motion ? "motion " : "plain ") + (c.open ? "open" : "closed");
    El* trigger = TextEl(arena, S("More"));
    El* before = Div(arena);
    El* content = Div(arena)->H(40);
    El* after = Div(arena);
    Collapsible* col = Collapsible::New(&ctx)->Open(c.open)->Trigger(trigger)->W(120)->Gap(6);
    if (c.motion) col->MotionId(S("details"));
    col->Child(before)->Child(nullptr)->Content(content)->Child(after);
    El* root = col->IntoEl();
    ASSERT_NE(root, nullptr) << what;
    EXPECT_FLOAT_EQ(root->style.w, 120) << what;
    EXPECT_FLOAT_EQ(root->style.gapY, 6) << what;
    EXPECT_EQ(root->style.direction, 1) << what;  // a column
    ASSERT_EQ(ComponentChildCount(root), c.present ? 4 : 3) << what;
    EXPECT_EQ(root->firstChild, trigger) << what;
    EXPECT_EQ(root->firstChild->next, before) << what;
    EXPECT_EQ(root->lastChild, after) << what;
    if (!c.present) continue;
    El* placed = before->next;
    if (!c.revealed) {
      EXPECT_EQ(placed, content) << what;
      continue;
    }
    EXPECT_EQ(placed->firstChild, content) << what;
    EXPECT_EQ(placed->style.overflowY, 1) << what;  // clipped to the revealed height
    // Without a window the spring stands at its target: shut when closed.
    if (!c.open) EXPECT_FLOAT_EQ(placed->style.h, 0) << what;
  }
}

constexpr f32 kContentH = 50;

struct CollapsibleHost {
  bool open = false;
  Bounds reveal;
  int children = 0;
  static El* Render(CollapsibleHost* h, Ctx* ctx) {
    base::Arena* a = ctx->arena;
    Collapsible* col = Collapsible::New(ctx)->Open(h->open)->MotionId(S("details"));
    col->Trigger(TextEl(a, S("Details")))->Content(Div(a)->W(100)->H(kContentH));
    El* root = col->IntoEl();
    h->children = ComponentChildCount(root);
    h->reveal = Bounds{};
    if (root->lastChild) root->lastChild->BoundsOut(&h->reveal);
    return Div(a)->W(300)->H(200)->Child(root);
  }
};

using CollapsibleWindowTest = ComponentAppTest;

TEST_F(CollapsibleWindowTest, ARevealSpringsOpenAndShut) {
  Entity<CollapsibleHost> host = EntityNew<CollapsibleHost>(app);
  Window* w = TestWindowOpen(app, host.id, 300, 200, 1);
  ASSERT_NE(w, nullptr);
  TestRunUntilParked(app);
  CollapsibleHost* h = EntityGet(app, host);
  EXPECT_EQ(h->children, 2);
  EXPECT_FLOAT_EQ(h->reveal.h, 0);
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    EntityGet(app, host)->open = open;
    NotifyEntity(app, host.id, w);
    TestRunUntilParked(app);
    TestAdvanceClock(app, 48);
    h = EntityGet(app, host);
    EXPECT_GT(h->reveal.h, 1);
    EXPECT_LT(h->reveal.h, kContentH - 1);
    TestAdvanceClock(app, 2000);
    h = EntityGet(app, host);
    EXPECT_NEAR(h->reveal.h, open ? kContentH : 0, 0.5);
    EXPECT_EQ(h->children, 2);  // the content stays while a motion id animates it
  }
}

}  // namespace
}  // namespace vorn::component
