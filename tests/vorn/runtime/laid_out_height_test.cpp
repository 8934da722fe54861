// Tracking an element's laid-out height through its pre-paint hook.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

struct HeightCalls {
  std::vector<float> heights;
  bool again = false;  // the listener's answer
};

bool OnHeight(void* user, Ctx* ctx, El* el, float height) {
  auto* c = static_cast<HeightCalls*>(user);
  c->heights.push_back(height);
  return c->again;
}

void OtherHook(PaintCtx*, El*, void*) {}

class LaidOutHeightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, kNoEntity, 400, 300, 1);
    arena = base::ArenaNew();
    el = Div(arena)->H(100);
    el->bounds = Bounds{0, 0, 50, 100};  // as layout leaves a box of height 100
    ctx = Ctx{app, w, arena, kNoEntity, 0};
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  void PrePaint() { el->LayoutHookGet()(&w->paint, el, el->HookCtxGet()); }

  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* arena = nullptr;
  El* el = nullptr;
  Ctx ctx;
  LaidOutHeight state;
  HeightCalls calls;
};

TEST_F(LaidOutHeightTest, TrackingInstallsThePrePaintHookOnlyOnAFreeElement) {
  EXPECT_FALSE(TrackLaidOutHeight(&ctx, nullptr, &state));
  EXPECT_FALSE(TrackLaidOutHeight(&ctx, el, nullptr));
  El* painted = Div(arena);
  painted->PaintHook(&OtherHook);
  EXPECT_FALSE(TrackLaidOutHeight(&ctx, painted, &state));
  ASSERT_TRUE(TrackLaidOutHeight(nullptr, el, &state, &OnHeight, &calls));
  EXPECT_EQ(el->LayoutHookGet(), &LaidOutHeightPrePaint);
  EXPECT_EQ(el->HookCtxGet(), &state);
  EXPECT_EQ(state.ctx.self.index, -1);                 // an empty context when none was given
  EXPECT_FALSE(TrackLaidOutHeight(&ctx, el, &state));  // the hook is taken now
}

TEST_F(LaidOutHeightTest, WithoutListenerAChangeAsksForOneFrame) {
  state.inUse = 80;
  ASSERT_TRUE(TrackLaidOutHeight(&ctx, el, &state));
  w->animationFrameWanted = false;
  PrePaint();
  EXPECT_EQ(state.measured, 100);
  EXPECT_EQ(state.changes, 1);
  EXPECT_TRUE(w->animationFrameWanted);
  w->animationFrameWanted = false;
  PrePaint();  // the same difference again: already reported
  EXPECT_FALSE(w->animationFrameWanted);
  EXPECT_EQ(state.inUse, 80);  // only a listener moves the height in use
  el->bounds.h = 80.4f;
  PrePaint();
  EXPECT_EQ(state.changes, 0);  // settled within half a point
}

TEST_F(LaidOutHeightTest, ContentHeightLeavesOutPaddingBordersAndOffset) {
  el->style.padT = 4;
  el->style.padB = 6;
  el->style.border = 1;
  el->style.borderB = 3;  // the larger of side and all-sides width counts
  ASSERT_TRUE(TrackLaidOutHeight(&ctx, el, &state));
  state.contentHeight = true;
  state.offset = 10;
  PrePaint();
  EXPECT_FLOAT_EQ(state.measured, 100 - 4 - 6 - 1 - 3 - 10);
  state.offset = 500;
  PrePaint();
  EXPECT_EQ(state.measured, 0);
}

TEST_F(LaidOutHeightTest, ListenerHearsEachNewHeightOnce) {
  state.inUse = 80;
  ASSERT_TRUE(TrackLaidOutHeight(&ctx, el, &state, &OnHeight, &calls));
  PrePaint();
  PrePaint();
  EXPECT_EQ(calls.heights, std::vector<float>{100});
  EXPECT_EQ(state.inUse, 100);
  el->bounds.h = 60;
  PrePaint();
  EXPECT_EQ(calls.heights, (std::vector<float>{100, 60}));
}

TEST_F(LaidOutHeightTest, RelayoutAskedByTheListenerCollectsChildIdsAgain) {
  El* child = Div(arena);
  el->Child(child);
  el->pathHash = 1234;
  state.inUse = 80;
  ASSERT_TRUE(TrackLaidOutHeight(&ctx, el, &state, &OnHeight, &calls));
  PrePaint();  // the listener answers false: nothing is laid out again
  EXPECT_EQ(child->pathHash, 0u);
  calls.again = true;
  el->bounds.h = 70;
  PrePaint();
  EXPECT_NE(child->pathHash, 0u);
  EXPECT_EQ(w->relayoutDepth, 0);
}

TEST_F(LaidOutHeightTest, DuringARelayoutAChangeOnlyAsksForAFrame) {
  state.inUse = 80;
  ASSERT_TRUE(TrackLaidOutHeight(&ctx, el, &state, &OnHeight, &calls));
  w->relayoutDepth = 1;
  w->animationFrameWanted = false;
  PrePaint();
  w->relayoutDepth = 0;
  EXPECT_TRUE(calls.heights.empty());
  EXPECT_TRUE(w->animationFrameWanted);
  EXPECT_EQ(state.inUse, 80);
}

// A view that lays out a block of fixed height and tracks it, as a component would.
struct TrackedView {
  float usedHeight = -1;
  static El* Render(TrackedView* v, Ctx* ctx) {
    LaidOutHeight* s = UseLaidOutHeight(ctx, base::Str("block"), 120);
    v->usedHeight = s->inUse;
    El* block = Div(ctx->arena)->H(80);
    block->bounds = Bounds{0, 0, 10, 80};
    TrackLaidOutHeight(ctx, block, s);
    return block;
  }
};

TEST(LaidOutHeightFrames, TheNextFrameUsesTheMeasuredHeight) {
  App* app = TestAppNew();
  Entity<TrackedView> view = EntityNew<TrackedView>(app);
  Window* w = TestWindowOpen(app, view.id, 200, 200, 1);
  EXPECT_EQ(EntityGet(app, view)->usedHeight, 120);  // nothing measured before the first frame
  EXPECT_TRUE(w->animationFrameWanted);              // the change asked for another frame
  TestAdvanceClock(app, 20);
  EXPECT_EQ(EntityGet(app, view)->usedHeight, 80);
  EXPECT_FALSE(w->animationFrameWanted);  // settled: no more frames
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
