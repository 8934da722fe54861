// The navigation stack: its operations as tables (pages, history, transition, events and what
// each returns), and its rendering on a headless window with the pinned clock: the pages drawn
// while a transition runs and after it, in the operation's paint order, with presses blocked.

#include "vorn/headless_components/nav_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

struct NavTestPage {
  int presses = 0;
  static void OnPress(NavTestPage* p, Ctx*, const MouseDownEvent*) { p->presses++; }
  static El* Render(NavTestPage* p, Ctx* ctx) {
    return Div(ctx->arena)
        ->SizeFull()
        ->Click(7)
        ->OnMouseDown(Listen(Entity<NavTestPage>{ctx->self}, &NavTestPage::OnPress));
  }
};

struct NavEventLog {
  std::vector<int> seen;
  static El* Render(NavEventLog*, Ctx*) { return nullptr; }
  static void On(NavEventLog* e, Ctx*, const NavStackEvent* ev) { e->seen.push_back(int(*ev)); }
};

class NavStackOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    state = NavStackStateNew(app);
    listener = EntityNew<NavEventLog>(app);
    EntitySubscribeRaw(app, state, AppGlobalKey<NavStackEvent>(), Listen(listener, &NavEventLog::On));
    for (EntityId& p : pages) p = EntityNew<NavTestPage>(app).id;
    ctx = Ctx{app, nullptr, nullptr, listener.id, 0};
  }
  void TearDown() override { TestAppFree(app); }
  NavStackState* S() { return EntityGet(app, Entity<NavStackState>{state}); }
  std::vector<int> Stack() {
    std::vector<int> out;
    for (EntityId id : S()->pages) out.push_back(IndexOf(id));
    return out;
  }
  std::vector<int> History() {
    std::vector<int> out;
    for (EntityId id : S()->forward) out.push_back(IndexOf(id));
    return out;
  }
  int IndexOf(EntityId id) {
    for (int i = 0; i < 5; i++) {
      if (pages[i] == id) return i;
    }
    return -1;
  }
  std::vector<int>& Seen() { return EntityGet(app, listener)->seen; }
  App* app = nullptr;
  EntityId state;
  Entity<NavEventLog> listener;
  EntityId pages[5];
  Ctx ctx;
};

TEST_F(NavStackOpsTest, OperationsAsATable) {
  // Each step: an operation on page n (-1 none), what it returns (-1 invalid), the stack and the
  // history after it, whether a transition runs (from which page) and the events so far.
  enum Op { Push, Pop, PopToRoot, Forward, Replace, Clear };
  struct Step {
    Op op;
    int page;
    int returned;
    std::vector<int> stack, forward;
    int from;  // -1: no transition
    std::vector<int> events;
  };
  struct Case {
    const char* what;
    int maxDepth;
    std::vector<Step> steps;
  } cases[] = {
      {"the first push shows without a transition; popping the root does nothing",
       1000,
       {{Push, 0, -1, {0}, {}, -1, {0}}, {Pop, -1, -1, {0}, {}, -1, {0}}}},
      {"push clears the history, replace keeps it",
       1000,
       {{Push, 0, -1, {0}, {}, -1, {0}},
        {Push, 1, -1, {0, 1}, {}, 0, {0, 0}},
        {Pop, -1, 1, {0}, {1}, 1, {0, 0, 1}},
        {Replace, 2, 0, {2}, {1}, 0, {0, 0, 1, 3}},
        {Push, 3, -1, {2, 3}, {}, 2, {0, 0, 1, 3, 0}}}},
      {"push, pop, forward brings the page back",
       1000,
       {{Push, 0, -1, {0}, {}, -1, {0}},
        {Push, 1, -1, {0, 1}, {}, 0, {0, 0}},
        {Pop, -1, 1, {0}, {1}, 1, {0, 0, 1}},
        {Forward, -1, 1, {0, 1}, {}, 0, {0, 0, 1, 2}},
        {Forward, -1, -1, {0, 1}, {}, 0, {0, 0, 1, 2}}}},
      {"max depth 3 drops the root",
       3,
       {{Push, 0, -1, {0}, {}, -1, {0}},
        {Push, 1, -1, {0, 1}, {}, 0, {0, 0}},
        {Push, 2, -1, {0, 1, 2}, {}, 1, {0, 0, 0}},
        {Push, 3, -1, {1, 2, 3}, {}, 2, {0, 0, 0, 0}}}},
      {"pop to root keeps the popped pages, the top first in the history",
       1000,
       {{Push, 0, -1, {0}, {}, -1, {0}},
        {Push, 1, -1, {0, 1}, {}, 0, {0, 0}},
        {Push, 2, -1, {0, 1, 2}, {}, 1, {0, 0, 0}},
        {PopToRoot, -1, 1, {0}, {2, 1}, 2, {0, 0, 0, 1}},
        {PopToRoot, -1, -1, {0}, {2, 1}, 2, {0, 0, 0, 1}}}},
      {"replace on an empty stack pushes; clear ends everything",
       1000,
       {{Replace, 0, -1, {0}, {}, -1, {0}},
        {Push, 1, -1, {0, 1}, {}, 0, {0, 0}},
        {Clear, -1, -1, {}, {}, -1, {0, 0, 4}}}},
      {"max depth 0 adds nothing and brings nothing forward",
       0,
       {{Push, 0, -1, {}, {}, -1, {0}}, {Forward, -1, -1, {}, {}, -1, {0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavStackClear(S(), &ctx);
    S()->max_depth = c.maxDepth;
    Seen().clear();
    int n = 0;
    for (const Step& st : c.steps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      EntityId page = st.page >= 0 ? pages[st.page] : kNoEntity;
      EntityId got = kNoEntity;
      switch (st.op) {
        case Push:
          NavStackPush(S(), &ctx, page, 0);
          break;
        case Pop:
          got = NavStackPop(S(), &ctx, 0);
          break;
        case PopToRoot: {
          base::Vec<EntityId> popped = NavStackPopToRoot(S(), &ctx, 0);
          if (popped.len > 0) {
            got = popped[0];
            if (popped.len > 1) EXPECT_EQ(IndexOf(popped[popped.len - 1]), 2) << "stack order, old top last";
          }
          break;
        }
        case Forward:
          got = NavStackForward(S(), &ctx, 0);
          break;
        case Replace:
          got = NavStackReplace(S(), &ctx, page, 0);
          break;
        case Clear:
          NavStackClear(S(), &ctx);
          break;
      }
      EXPECT_EQ(got.Valid() ? IndexOf(got) : -1, st.returned);
      EXPECT_EQ(Stack(), st.stack);
      EXPECT_EQ(History(), st.forward);
      EXPECT_EQ(S()->transitioning, st.from >= 0);
      if (st.from >= 0) {
        EXPECT_EQ(IndexOf(S()->from), st.from);
      }
      EXPECT_EQ(Seen(), st.events);
    }
  }
}

// --- Rendering ---

struct NavDrawn {
  std::vector<std::string> log;  // "index:phase" per page drawn, in paint order
  static El* Item(void* data, Ctx* ctx, const NavPage* page) {
    auto* d = static_cast<NavDrawn*>(data);
    d->log.push_back(std::to_string(page->index) + ":" + std::to_string(page->phase));
    return page->element;
  }
};

struct NavStackView {
  EntityId state;
  NavDrawn drawn;
  motion::Transition transition;
  static El* Render(NavStackView* v, Ctx* ctx) {
    v->drawn.log.clear();
    NavStack* n = NavStack::New(ctx, v->state)->Item(&NavDrawn::Item, &v->drawn);
    if (v->transition.duration > 0) n->Transition(v->transition);
    return Div(ctx->arena)->SizeFull()->Child(n->IntoEl()->SizeFull());
  }
};

class NavStackRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<NavStackView>(app);
    V()->state = NavStackStateNew(app);
    V()->transition.duration = 200;
    for (EntityId& p : pages) p = EntityNew<NavTestPage>(app).id;
    w = TestWindowOpen(app, view.id, 300, 200, 1);
    ctx = Ctx{app, w, nullptr, view.id, 0};
    NavStackPush(S(), &ctx, pages[0], 0);
    TestAdvanceClock(app, 500);  // the first page's presence has come in
    TestRunUntilParked(app);
  }
  void TearDown() override { TestAppFree(app); }
  NavStackView* V() { return EntityGet(app, view); }
  NavStackState* S() { return EntityGet(app, Entity<NavStackState>{V()->state}); }
  int Presses(int i) { return EntityGet(app, Entity<NavTestPage>{pages[i]})->presses; }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<NavStackView> view;
  EntityId pages[2];
  Ctx ctx;
};

TEST_F(NavStackRenderTest, BothPagesDrawInOrderWhileTheTransitionRunsAndPressesAreBlocked) {
  EXPECT_EQ(V()->drawn.log, (std::vector<std::string>{"0:1"})) << "the first page without a transition";
  NavStackPush(S(), &ctx, pages[1], 0);
  TestRunUntilParked(app);
  EXPECT_EQ(V()->drawn.log, (std::vector<std::string>{"0:2", "1:0"})) << "push: the leaving page under the new one";
  TestSimulateMouseDown(w, base::PointF{150, 100}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(w, base::PointF{150, 100}, MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(Presses(0) + Presses(1), 0) << "nothing pressed mid-transition";
  TestAdvanceClock(app, 250);
  TestRunUntilParked(app);
  EXPECT_FALSE(S()->transitioning);
  EXPECT_EQ(V()->drawn.log, (std::vector<std::string>{"1:1"}));
  TestSimulateMouseDown(w, base::PointF{150, 100}, MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(Presses(1), 1);

  NavStackPop(S(), &ctx, 0);
  TestRunUntilParked(app);
  EXPECT_EQ(V()->drawn.log, (std::vector<std::string>{"0:0", "1:2"})) << "pop: the revealed page under the leaving one";
}

TEST_F(NavStackRenderTest, NoMotionOrReducedMotionEndsOnTheNextFrame) {
  struct Case {
    const char* what;
    u8 motion;
    bool reduced;
  } cases[] = {{"motion 1", NavNoMotion, false}, {"reduced motion", NavAnimate, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotionSetReduced(c.reduced, app);
    NavStackPush(S(), &ctx, pages[1], c.motion);
    TestRunUntilParked(app);
    EXPECT_FALSE(S()->transitioning);
    EXPECT_EQ(V()->drawn.log, (std::vector<std::string>{"1:1"}));
    NavStackPop(S(), &ctx, 0);
    MotionSetReduced(false, app);
    TestAdvanceClock(app, 500);
    TestRunUntilParked(app);
  }
}

}  // namespace
}  // namespace vorn
