// Records the paint pass leaves for input handling: hit rectangles in paint order with their
// parents, scroll records with the hits painted inside them, and which walks record at all.
// Frames here are headless (no target): the walk still runs and records, drawing nothing.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_el.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {
namespace {

class PaintRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.headless = true;
    root = Div(nullptr);
    root->bounds = Bounds{0, 0, 100, 100};
  }
  void TearDown() override { ElFree(root); }
  El* Add(El* parent, Bounds b) {
    El* el = Div(nullptr);
    el->bounds = b;
    parent->Child(el);
    return el;
  }
  PaintCtx ctx;
  El* root = nullptr;
};

TEST_F(PaintRecordsTest, ScrollAreaRecordsItsOffsetsAndTheFirstHitInsideIt) {
  El* area = Add(root, Bounds{0, 0, 40, 30})->ScrollY(10)->ScrollId(3)->Click(1);
  area->contentH = 200;
  for (int i = 0; i < 3; i++) Add(area, Bounds{0, f32(i * 10), 40, 10})->Click(10 + i);
  Add(root, Bounds{50, 0, 10, 10})->Click(20);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.scrollRects.len, 1);
  const ScrollRect& r = ctx.scrollRects[0];
  EXPECT_EQ(r.id, 3);
  EXPECT_FLOAT_EQ(r.contentHeight, 200);
  EXPECT_FLOAT_EQ(r.offsetY, 10);
  EXPECT_FLOAT_EQ(r.barThickness, 16);
  EXPECT_EQ(r.ownHitIndex, -1);  // no scroll mask
  // Records: area 0, rows 1..3, the outside element 4; the rows are the area's content.
  ASSERT_EQ(ctx.hits.len, 5);
  EXPECT_EQ(r.contentHitIndex, 1);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(ctx.hits[i].parent, 0);
  EXPECT_EQ(ctx.hits[4].parent, -1);
  // Records of the area's subtree are [own index + 1, hitEnd).
  EXPECT_EQ(r.hitEnd, 4);
  // The area has not scrolled since its fade record was made (the default mode shows bars after
  // a scroll), so no bar shows and none is offered to pointer input.
  EXPECT_FALSE(r.barsShown);
}

TEST_F(PaintRecordsTest, EmptyScrollAreaHasNoContentHits) {
  Add(root, Bounds{0, 0, 40, 30})->ScrollY(0)->ScrollId(4)->ScrollMask(1)->Click(1);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.scrollRects.len, 1);
  EXPECT_EQ(ctx.scrollRects[0].contentHitIndex, -1);
  EXPECT_EQ(ctx.scrollRects[0].ownHitIndex, 0);  // with a scroll mask, its own record
}

TEST_F(PaintRecordsTest, DeferredRecordsFollowTheMainWalk) {
  El* menu = Add(root, Bounds{0, 0, 20, 20})->Deferred()->Click(1);
  Add(menu, Bounds{0, 0, 10, 10})->Click(2);
  Add(root, Bounds{30, 0, 10, 10})->Click(3);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.hits.len, 3);
  EXPECT_EQ(ctx.hits[0].id, 3);
  EXPECT_EQ(ctx.hits[1].id, 1);
  EXPECT_EQ(ctx.hits[1].parent, -1);  // painted from its layer, outside the main walk's records
  EXPECT_EQ(ctx.hits[2].parent, 1);
  EXPECT_EQ(ctx.layer, 0);
  EXPECT_EQ(ctx.deferred.len, 0);
}

TEST_F(PaintRecordsTest, WalkWithoutTargetRunsOnlyWhenAskedFor) {
  Add(root, Bounds{0, 0, 10, 10})->Click(1);
  ctx.headless = false;
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 0);
  ctx.platformFlag = 1;
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 1);
}

TEST_F(PaintRecordsTest, ListenersAndFlagsMakeAnElementPointerSensitive) {
  Add(root, Bounds{0, 0, 10, 10})->Cursor(CursorPointingHand);
  Add(root, Bounds{0, 0, 10, 10})->SuppressTextSelection();
  Add(root, Bounds{0, 0, 10, 10})->Bg(BackgroundSolidOf(RgbaBlack()));  // drawn, not sensitive
  Add(root, Bounds{0, 0, 10, 10})->OnDrag(base::Str{"file", 4}, 1, nullptr);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.hits.len, 3);
  EXPECT_EQ(ctx.hits[0].cursor, CursorPointingHand);
  EXPECT_EQ(ctx.hits[1].flags & HitSuppressTextSelection, HitSuppressTextSelection);
  EXPECT_EQ(ctx.hits[2].dragValue, 1);
}

TEST_F(PaintRecordsTest, GroupHoverVisibleChildShowsOnlyWhileThePointerIsInTheGroup) {
  El* group = Add(root, Bounds{0, 0, 50, 50})->Group();
  Add(group, Bounds{0, 0, 10, 10})->GroupHoverVisible()->Click(1);
  ctx.pointer = base::PointF{60, 60};
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 0);
  ctx.pointer = base::PointF{49, 49};
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 1);
  EXPECT_FALSE(ctx.groupHovered);  // restored after the group
}

TEST_F(PaintRecordsTest, LaidOutBoundsReachTheirOutputsBeforeThePaintOffset) {
  SliderState slider;
  Bounds out;
  El* el = Add(root, Bounds{5, 6, 70, 8})->BindSliderBounds(&slider)->BoundsOut(&out)->PaintOffset(3, 0);
  PaintEl(&ctx, root);
  EXPECT_FLOAT_EQ(slider.track.x, 5);
  EXPECT_FLOAT_EQ(slider.track.w, 70);
  EXPECT_FLOAT_EQ(out.x, 5);
  EXPECT_FLOAT_EQ(el->bounds.x, 5);
}

struct SeenOccluders {
  int calls = 0;
  std::vector<Bounds> rects;
};

void RecordOccluders(void* ctx, const Bounds* rects, int count) {
  auto* seen = static_cast<SeenOccluders*>(ctx);
  seen->calls++;
  for (int i = 0; i < count; i++) seen->rects.push_back(rects[i]);
}

TEST_F(PaintRecordsTest, NativeViewIsToldWhichDeferredContentCoversIt) {
  SeenOccluders seen;
  El* view = Add(root, Bounds{0, 0, 50, 50});
  view->hookCtx = &seen;
  view->paintHook = [](PaintCtx* pc, El*, void* data) {
    pc->overlayCallbacks.Append(OverlayCallback{&RecordOccluders, data, pc->occluders.len});
  };
  // A clipped deferred popup with a background covers the view; an empty div does not.
  El* clip = Add(root, Bounds{0, 0, 30, 30})->ClipX();
  Add(clip, Bounds{20, 20, 20, 20})->Deferred()->Bg(BackgroundSolidOf(RgbaBlack()));
  Add(root, Bounds{0, 0, 10, 10})->Deferred();
  PaintEl(&ctx, root);
  EXPECT_EQ(seen.calls, 1);
  ASSERT_EQ(seen.rects.size(), 1u);
  // Deferred elements keep no clip of where they were declared: the whole popup covers.
  EXPECT_FLOAT_EQ(seen.rects[0].w, 20);
  EXPECT_EQ(ctx.overlayCallbacks.len, 0);
  EXPECT_EQ(ctx.occluders.len, 0);
}

}  // namespace
}  // namespace vorn
