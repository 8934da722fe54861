// The retained scene's frame end: unchanged and damaged frames, what the hash covers, layer and hit
// order after flattening, scroll plans and the references primitives hold.

#include "vorn/paint/scene.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "scene_frame.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {
namespace {

// A paint context recording without a target: FrameBegin, the painter, FrameEnd.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.paintApp = TestPaintApp();
    ctx.viewportW = 100;
    ctx.viewportH = 240;
  }
  bool Frame(const std::function<void()>& painter, Bounds* bounds) {
    scene::FrameBegin(&ctx);
    painter();
    return scene::FrameEnd(&ctx, bounds);
  }
  PaintCtx ctx;
};

void Boxes(PaintCtx* ctx, Rgba second) {
  CanvasClear(ctx, Rgba{255, 255, 255, 255});
  CanvasFillRect(ctx, 0, 0, 10, 10, kRed);
  CanvasFillRound(ctx, 20, 0, 10, 10, 3, second);
  Path* p = PathNew(ctx, true);
  PathMoveTo(ctx, p, 40, 0);
  PathLineTo(ctx, p, 50, 10);
  PathLineTo(ctx, p, 40, 10);
  PathFill(ctx, p, kRed, 0, 0);
}

TEST_F(SceneTest, AnIdenticalSecondFrameHasNoDamage) {
  Bounds b{1, 1, 1, 1};
  EXPECT_TRUE(Frame([&] { Boxes(&ctx, kBlue); }, &b));
  EXPECT_FALSE(scene::SkipPresent(&ctx));
  EXPECT_FALSE(Frame([&] { Boxes(&ctx, kBlue); }, &b));
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.w, 0);
  EXPECT_EQ(b.h, 0);
  EXPECT_TRUE(scene::SkipPresent(&ctx));
  EXPECT_EQ(scene::Stats(&ctx).unchangedFrames, 1);
  EXPECT_EQ(scene::Stats(&ctx).framesEnded, 2);
}

TEST_F(SceneTest, OneColourChangeDamagesTheWholeViewport) {
  Bounds b;
  Frame([&] { Boxes(&ctx, kBlue); }, &b);
  EXPECT_TRUE(Frame([&] { Boxes(&ctx, Rgba{0, 0, 254, 255}); }, &b));
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.w, 100);
  EXPECT_EQ(b.h, 240);
  EXPECT_FALSE(scene::SkipPresent(&ctx));
}

TEST_F(SceneTest, ChangesTheHashDoesNotIgnore) {
  // Each variation of an otherwise identical frame must count as a change.
  u8 px[4] = {0, 0, 255, 255};
  RenderImage* image = RenderImageFromBgra(TestPaintApp(), px, 1, 1);
  ASSERT_NE(image, nullptr);
  const f32 dash[2] = {3, 2}, dash2[2] = {3, 1};
  const std::function<void(PaintCtx*)> variants[] = {
      [](PaintCtx* c) { CanvasFillRect(c, 1, 2, 3, 4, kRed); },
      [](PaintCtx* c) { CanvasFillRect(c, 1, 2, 3, 5, kRed); },                              // payload
      [](PaintCtx* c) { c->layer = 1, CanvasFillRect(c, 1, 2, 3, 5, kRed), c->layer = 0; },  // layer
      [](PaintCtx* c) { CanvasPushClip(c, 0, 0, 50, 50), CanvasFillRect(c, 1, 2, 3, 5, kRed), CanvasPopClip(c); },
      [](PaintCtx* c) {  // the path's points
        Path* p = PathNew(c, true);
        PathMoveTo(c, p, 0, 0), PathLineTo(c, p, 5, 5), PathFill(c, p, kRed, 0, 0);
      },
      [](PaintCtx* c) {
        Path* p = PathNew(c, true);
        PathMoveTo(c, p, 0, 0), PathLineTo(c, p, 5, 6), PathFill(c, p, kRed, 0, 0);
      },
      [](PaintCtx* c) {  // the fill rule
        Path* p = PathNew(c, false);
        PathMoveTo(c, p, 0, 0), PathLineTo(c, p, 5, 6), PathFill(c, p, kRed, 0, 0);
      },
      [](PaintCtx* c) { CanvasFillRect(c, 1, 2, 3, 4, kRed), CanvasFillRect(c, 5, 6, 7, 8, kBlue); },
      [](PaintCtx* c) { CanvasFillRect(c, 5, 6, 7, 8, kBlue), CanvasFillRect(c, 1, 2, 3, 4, kRed); },   // the order
      [](PaintCtx* c) { CanvasFillRect(c, 5, 6, 7, 8, kBlue), CanvasFillRect(c, 1, 2, 3, 4, kBlue); },  // a colour
      // Payloads kept out of line: a rounded outline's dash pattern, an image's destination.
      [&](PaintCtx* c) { CanvasStrokeRound(c, 1, 2, 30, 40, 4, 2, kRed, dash); },
      [&](PaintCtx* c) { CanvasStrokeRound(c, 1, 2, 30, 40, 4, 2, kRed, dash2); },
      [&](PaintCtx* c) { CanvasStrokeRound(c, 1, 2, 30, 40, 4, 2, kRed, nullptr); },
      [&](PaintCtx* c) {
        RenderImageDraw(c, image, Bounds{0, 0, 4, 4}, Bounds{0, 0, 4, 4}, 0, 0, false);
      },
      [&](PaintCtx* c) {
        RenderImageDraw(c, image, Bounds{0, 0, 4, 4}, Bounds{0, 1, 4, 4}, 0, 0, false);
      },
      [&](PaintCtx* c) {
        RenderImageDraw(c, image, Bounds{0, 0, 4, 4}, Bounds{0, 1, 4, 5}, 0, 0, false);
      },
  };
  Bounds b;
  for (const auto& v : variants) EXPECT_TRUE(Frame([&] { v(&ctx); }, &b));
  EXPECT_FALSE(
      Frame([&] { variants[sizeof(variants) / sizeof(variants[0]) - 1](&ctx); }, &b));  // and the same again is not
  Frame([] {}, &b);
  RenderImageRelease(image);
}

TEST_F(SceneTest, AFrameAfterALargerOneHoldsOnlyItsOwnRecords) {
  // A new frame forgets the last one's primitives, contexts and links without zeroing them: a
  // shorter frame, and a longer one after it, see none of the stale records.
  u8 px[4] = {0, 0, 255, 255};
  RenderImage* image = RenderImageFromBgra(TestPaintApp(), px, 1, 1);
  ASSERT_NE(image, nullptr);
  auto many = [&] {
    for (int i = 0; i < 40; i++) {
      int saved = scene::ContextPush(&ctx, i % 3);  // keys that make the flatten sort
      CanvasFillRect(&ctx, f32(i), 0, 1, 1, kRed);
      scene::ContextPop(&ctx, saved);
    }
    RenderImageDraw(&ctx, image, Bounds{0, 0, 4, 4}, Bounds{0, 0, 4, 4}, 0, 0, false);
  };
  auto few = [&] {
    CanvasFillRect(&ctx, 5, 5, 1, 1, kBlue);
    CanvasFillRect(&ctx, 6, 6, 1, 1, kRed);
  };
  Bounds b;
  EXPECT_TRUE(Frame(many, &b));
  ASSERT_EQ(ctx.scene->prims.len, 41);
  EXPECT_EQ(image->refs, 2);
  EXPECT_TRUE(Frame(few, &b));
  ASSERT_EQ(ctx.scene->prims.len, 2);
  EXPECT_EQ(ctx.scene->prims[0].v[0], 5);
  EXPECT_EQ(ctx.scene->prims[1].v[0], 6);
  EXPECT_EQ(ctx.scene->contexts.len, 1);
  EXPECT_EQ(ctx.scene->links.len, 2);
  EXPECT_EQ(image->refs, 1);  // released once, when the larger frame was forgotten
  EXPECT_FALSE(Frame(few, &b));
  EXPECT_TRUE(Frame(many, &b));
  ASSERT_EQ(ctx.scene->prims.len, 41);
  // Keys 0, 1, 2 in turn: the sorted frame has every key-0 rectangle first, in emission order.
  for (int i = 0; i < 14; i++) EXPECT_EQ(ctx.scene->prims[i].v[0], f32(3 * i)) << i;
  EXPECT_FALSE(Frame(many, &b));
  EXPECT_EQ(image->refs, 2);
  Frame([] {}, &b);
  EXPECT_EQ(image->refs, 1);
  EXPECT_EQ(ctx.scene->prims.len, 0);
  RenderImageRelease(image);
}

TEST_F(SceneTest, DeferredLayersFollowTheMainWalkInLayerOrder) {
  Bounds b;
  Frame(
      [&] {
        CanvasFillRect(&ctx, 0, 0, 1, 1, kRed);  // id 0, key 0
        ctx.layer = 2;
        CanvasFillRect(&ctx, 0, 0, 2, 2, kRed);  // id 1, key 2
        ctx.layer = 1;
        CanvasFillRect(&ctx, 0, 0, 3, 3, kRed);  // id 2, key 1
        ctx.layer = 0;
        int saved = scene::ContextPush(&ctx, 0);
        CanvasFillRect(&ctx, 0, 0, 4, 4, kRed);  // id 3 inside a child linked with key 0
        ctx.layer = 2;
        CanvasFillRect(&ctx, 0, 0, 5, 5, kRed);  // id 4: layer 2, but inside the child its key is 0
        ctx.layer = 0;
        scene::ContextPop(&ctx, saved);
        CanvasFillRect(&ctx, 0, 0, 6, 6, kRed);  // id 5, key 0
      },
      &b);
  const u32 want[] = {0, 3, 4, 5, 2, 1};
  ASSERT_EQ(ctx.scene->prims.len, 6);
  for (int i = 0; i < 6; i++) EXPECT_EQ(ctx.scene->prims[i].id, want[i]) << i;
  EXPECT_EQ(scene::Stats(&ctx).layerRuns, 5);  // layers 0 0 2 0 1 2
}

TEST_F(SceneTest, HitRecordsFollowPaintOrder) {
  Bounds b;
  HitRect hits[3] = {};
  ScrollRect area = {};
  Frame(
      [&] {
        int a = scene::ContextPush(&ctx, 0);
        hits[0].sceneContext = scene::CurrentContext(&ctx);
        hits[0].parent = -1;
        hits[0].id = 10;
        scene::ContextPop(&ctx, a);
        int d = scene::ContextPush(&ctx, 2);  // a deferred layer painted before layer 1
        hits[1].sceneContext = scene::CurrentContext(&ctx);
        hits[1].parent = 0;
        hits[1].id = 11;
        scene::ContextPop(&ctx, d);
        int e = scene::ContextPush(&ctx, 1);
        hits[2].sceneContext = scene::CurrentContext(&ctx);
        hits[2].parent = 1;
        hits[2].id = 12;
        scene::ContextPop(&ctx, e);
        for (const HitRect& h : hits) ctx.hits.Append(h);
        area.ownHitIndex = 1;
        area.contentHitIndex = 2;
        ctx.scrollRects.Append(area);
      },
      &b);
  ASSERT_EQ(ctx.hits.len, 3);
  EXPECT_EQ(ctx.hits[0].id, 10);
  EXPECT_EQ(ctx.hits[1].id, 12);
  EXPECT_EQ(ctx.hits[2].id, 11);
  EXPECT_EQ(ctx.hits[1].parent, 2);  // 12's parent, 11, moved to the end
  EXPECT_EQ(ctx.hits[2].parent, 0);
  EXPECT_EQ(ctx.scrollRects[0].ownHitIndex, 2);
  EXPECT_EQ(ctx.scrollRects[0].contentHitIndex, 1);
}

TEST_F(SceneTest, PaintOrderIsTheContextTreesWhicheverWayItWasRecorded) {
  // Nested contexts closed in turn keep the order of recording (no reordering pass is needed);
  // a pop that skips a level and a return into a context left earlier put that context's later
  // rectangle before the root's, as the tree says. Rectangles are told apart by x.
  struct Case {
    const char* name;
    std::function<void(PaintCtx*)> paint;
    std::vector<f32> want;
  };
  const Case cases[] = {
      {"nested",
       [](PaintCtx* c) {
         int a = scene::ContextPush(c, 0);
         CanvasFillRect(c, 1, 0, 1, 1, kRed);
         int b = scene::ContextPush(c, 0);
         CanvasFillRect(c, 2, 0, 1, 1, kRed);
         scene::ContextPop(c, b);
         CanvasFillRect(c, 3, 0, 1, 1, kRed);
         scene::ContextPop(c, a);
         CanvasFillRect(c, 4, 0, 1, 1, kRed);
       },
       {1, 2, 3, 4}},
      {"a pop past the parent, then back into the context left",
       [](PaintCtx* c) {
         int a = scene::ContextPush(c, 0);  // the root
         CanvasFillRect(c, 1, 0, 1, 1, kRed);
         int b = scene::ContextPush(c, 0);  // the first child
         CanvasFillRect(c, 2, 0, 1, 1, kRed);
         scene::ContextPop(c, a);
         CanvasFillRect(c, 3, 0, 1, 1, kRed);  // the root, after the first child
         scene::ContextPop(c, b);
         CanvasFillRect(c, 4, 0, 1, 1, kRed);  // the first child, after its own child
       },
       {1, 2, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bounds b;
    Frame([&] { c.paint(&ctx); }, &b);
    ASSERT_EQ(ctx.scene->prims.len, int(c.want.size()));
    for (int i = 0; i < ctx.scene->prims.len; i++) EXPECT_EQ(ctx.scene->prims[i].v[0], c.want[i]) << i;
  }
  // Hit records of a frame recorded in paint order are sorted by the order the contexts were
  // entered in.
  Frame(
      [&] {
        HitRect first = {}, second = {};
        int a = scene::ContextPush(&ctx, 0);
        first.sceneContext = scene::CurrentContext(&ctx);
        first.id = 20;
        scene::ContextPop(&ctx, a);
        int d = scene::ContextPush(&ctx, 0);
        second.sceneContext = scene::CurrentContext(&ctx);
        second.id = 21;
        scene::ContextPop(&ctx, d);
        second.parent = -1;
        first.parent = 0;  // the second record
        ctx.hits.Append(second);
        ctx.hits.Append(first);
      },
      nullptr);
  ASSERT_EQ(ctx.hits.len, 2);
  EXPECT_EQ(ctx.hits[0].id, 20);
  EXPECT_EQ(ctx.hits[1].id, 21);
  EXPECT_EQ(ctx.hits[0].parent, 1);
  ctx.hits.Clear();
}

TEST_F(SceneTest, ContextsAndScrollRegionsNeedThisContextsScene) {
  PaintCtx other;
  other.viewportW = other.viewportH = 10;
  EXPECT_EQ(scene::ContextPush(&ctx, 0), -1);  // nothing records
  scene::FrameBegin(&ctx);
  EXPECT_EQ(scene::ContextPush(&other, 0), -1);
  EXPECT_EQ(scene::CurrentContext(&other), 0);
  scene::RecScroll(&other, 0, 0, 5, 5, 0, 1);
  scene::RecScroll(&ctx, 0, 0, 0, 5, 0, 1);  // empty region
  EXPECT_EQ(ctx.scene->prims.len, 0);
  scene::RecScroll(&ctx, 0, 0, 5, 5, 0, 1);
  EXPECT_EQ(ctx.scene->prims.len, 1);
  EXPECT_EQ(scene::PathRecOf(PathNew(&other, true)), nullptr);  // another context's scene: no path
  scene::FrameEnd(&ctx, nullptr);
}

// --- Scroll analysis ---

// A 100 x 200 scroll region of rows 15 points tall every 20 points (row i coloured by i) scrolled
// by dy, and a footer below it. The gaps keep the uncovered band apart from the rows scrolled in.
void ScrollFrame(PaintCtx* ctx, f32 dy, Rgba footer) {
  CanvasClear(ctx, Rgba{255, 255, 255, 255});
  CanvasPushClip(ctx, 0, 0, 100, 200);
  scene::RecScroll(ctx, 0, 0, 100, 200, 0, dy);
  for (int i = 0; i < 20; i++) {
    f32 y = f32(i * 20) - dy;
    if (y + 20 <= 0 || y >= 200) continue;
    CanvasFillRect(ctx, 0, y, 100, 15, Rgba{u8(i * 10), 100, 50, 255});
  }
  CanvasPopClip(ctx);
  CanvasFillRect(ctx, 0, 210, 100, 20, footer);
}

bool PlanHas(const scene::ScrollPlan* plan, Bounds want) {
  for (int i = 0; plan && i < plan->rectCount; i++) {
    Bounds r = plan->rects[i];
    if (r.x == want.x && r.y == want.y && r.w == want.w && r.h == want.h) return true;
  }
  return false;
}

TEST_F(SceneTest, ScrollingLeavesAPlanWithTheUncoveredBand) {
  Bounds b;
  Frame([&] { ScrollFrame(&ctx, 0, kRed); }, &b);
  EXPECT_EQ(scene::PendingScrollPlan(&ctx), nullptr);
  EXPECT_TRUE(Frame([&] { ScrollFrame(&ctx, 20, kRed); }, &b));
  const scene::ScrollPlan* plan = scene::PendingScrollPlan(&ctx);
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->ddy, 20);
  EXPECT_EQ(plan->ddx, 0);
  EXPECT_TRUE(PlanHas(plan, Bounds{0, 180, 100, 20}));  // the band
  EXPECT_TRUE(PlanHas(plan, Bounds{0, 180, 100, 15}));  // the row scrolled in
  EXPECT_EQ(plan->rectCount, 2);
  EXPECT_FALSE(scene::ReplayScroll(&ctx));  // consumed and counted; the frame replays in full
  EXPECT_EQ(scene::PendingScrollPlan(&ctx), nullptr);
  EXPECT_EQ(scene::Stats(&ctx).scrollReuses, 1);
  // Scrolling back up uncovers the top band.
  Frame([&] { ScrollFrame(&ctx, 0, kRed); }, &b);
  EXPECT_TRUE(PlanHas(scene::PendingScrollPlan(&ctx), Bounds{0, 0, 100, 20}));
}

TEST_F(SceneTest, AChangeOutsideTheRegionLeavesNoPlan) {
  Bounds b;
  Frame([&] { ScrollFrame(&ctx, 0, kRed); }, &b);
  Frame([&] { ScrollFrame(&ctx, 20, kBlue); }, &b);
  EXPECT_EQ(scene::PendingScrollPlan(&ctx), nullptr);
}

TEST_F(SceneTest, AnUnchangedFrameOrInvalidateDropsThePlan) {
  Bounds b;
  Frame([&] { ScrollFrame(&ctx, 0, kRed); }, &b);
  Frame([&] { ScrollFrame(&ctx, 20, kRed); }, &b);
  ASSERT_NE(scene::PendingScrollPlan(&ctx), nullptr);
  EXPECT_FALSE(Frame([&] { ScrollFrame(&ctx, 20, kRed); }, &b));
  EXPECT_EQ(scene::PendingScrollPlan(&ctx), nullptr);
  scene::Invalidate(&ctx);
  EXPECT_TRUE(Frame([&] { ScrollFrame(&ctx, 40, kRed); }, &b));  // no previous frame, no snapshot
  EXPECT_EQ(scene::PendingScrollPlan(&ctx), nullptr);
}

TEST(SceneScrollKept, KeepsThePartStillValid) {
  struct Case {
    f32 dx, dy;
    Bounds want;
  };
  const Case cases[] = {{0, 20, {0, 20, 100, 180}},
                        {0, -20, {0, 0, 100, 180}},
                        {10, 0, {10, 0, 90, 200}},
                        {-10, 5, {0, 5, 90, 195}},
                        {0, 300, {0, 300, 100, 0}}};
  for (const Case& c : cases) {
    Bounds k = scene::ScrollKept(Bounds{0, 0, 100, 200}, c.dx, c.dy);
    EXPECT_EQ(k.x, c.want.x);
    EXPECT_EQ(k.y, c.want.y);
    EXPECT_EQ(k.w, c.want.w);
    EXPECT_EQ(k.h, c.want.h);
  }
}

// Each entry of the other side serves one entry, the earlier entries first, whatever the order of
// either side; checked against the pairwise rule on hand-made lists and on lists drawn from a few
// hashes, so that runs of equal hashes meet runs on the other side of every length, short lists
// and lists long enough to be matched by sorting.
std::vector<u8> PairwiseMatch(const std::vector<u64>& from, const std::vector<u64>& against) {
  std::vector<u8> taken(against.size(), 0), out(from.size(), 0);
  for (size_t i = 0; i < from.size(); i++)
    for (size_t j = 0; j < against.size(); j++)
      if (!taken[j] && against[j] == from[i]) {
        taken[j] = out[i] = 1;
        break;
      }
  return out;
}

std::vector<u8> MatchOf(const std::vector<u64>& from, const std::vector<u64>& against) {
  base::Vec<scene::ScrollEntry> a, b;
  for (u64 h : from) a.Append(scene::ScrollEntry{h, Bounds{}, 0});
  for (u64 h : against) b.Append(scene::ScrollEntry{h, Bounds{}, 0});
  base::Vec<u8> matched;
  scene::ScrollMatch(a, b, &matched);
  std::vector<u8> out(matched.els, matched.els + matched.len);
  a.Free();
  b.Free();
  matched.Free();
  return out;
}

TEST(SceneScrollMatch, EachEntryServesOneAndEarlierEntriesComeFirst) {
  struct Case {
    std::vector<u64> from, against;
    std::vector<u8> want;
  };
  const Case cases[] = {
      {{}, {1, 2}, {}},
      {{1, 2}, {}, {0, 0}},
      {{3, 1, 2}, {1, 2, 3}, {1, 1, 1}},
      {{5, 5, 5}, {5}, {1, 0, 0}},
      {{5, 7, 5, 5}, {5, 5, 9}, {1, 0, 1, 0}},
      {{~0ull, 0, ~0ull}, {0, ~0ull}, {1, 1, 0}},
      {{4, 6}, {5, 5, 5}, {0, 0}},
  };
  // Long enough to be counted in a table: 40 entries of one hash beside 30 of it and 10 of another.
  std::vector<u64> many(40, 8), some(30, 8);
  some.insert(some.begin() + 10, 10, 9);
  std::vector<u8> want(40, 1);
  std::fill(want.begin() + 30, want.end(), 0);
  EXPECT_EQ(MatchOf(many, some), want);
  for (const Case& c : cases) {
    EXPECT_EQ(MatchOf(c.from, c.against), c.want);
    EXPECT_EQ(PairwiseMatch(c.from, c.against), c.want);
  }
  u64 seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 33;
  };
  for (int round = 0; round < 300; round++) {
    u64 most = round % 2 ? 30 : 120;
    std::vector<u64> from(next() % most), against(next() % most);
    u64 kinds = 1 + next() % 6;
    for (u64& h : from) h = next() % kinds * 0x9E3779B97F4A7C15ull;
    for (u64& h : against) h = next() % kinds * 0x9E3779B97F4A7C15ull;
    EXPECT_EQ(MatchOf(from, against), PairwiseMatch(from, against)) << "round " << round;
  }
  // More hashes than the table kept on the stack holds.
  std::vector<u64> wide(700), narrow(600);
  for (size_t i = 0; i < wide.size(); i++) wide[i] = i % 50 * 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < narrow.size(); i++) narrow[i] = i % 70 * 0x9E3779B97F4A7C15ull;
  EXPECT_EQ(MatchOf(wide, narrow), PairwiseMatch(wide, narrow));
}

// --- References ---

TEST_F(SceneTest, PrimitivesHoldImageReferencesUntilTheNextFrame) {
  u8 px[4] = {0, 0, 255, 255};
  RenderImage* image = RenderImageFromBgra(TestPaintApp(), px, 1, 1);
  ASSERT_NE(image, nullptr);
  Bounds b;
  Frame([&] { RenderImageDraw(&ctx, image, Bounds{0, 0, 4, 4}, Bounds{0, 0, 4, 4}, 0, 0, false); }, &b);
  EXPECT_EQ(image->refs, 2);
  EXPECT_EQ(ctx.scene->prims[0].refGeneration, image->generation);
  Frame([] {}, &b);
  EXPECT_EQ(image->refs, 1);
  Frame([&] { RenderImageDraw(&ctx, image, Bounds{0, 0, 4, 4}, Bounds{0, 0, 4, 4}, 0, 0, false); }, &b);
  scene::Free(&ctx);
  EXPECT_EQ(ctx.scene, nullptr);
  EXPECT_EQ(scene::gActive, nullptr);
  EXPECT_EQ(image->refs, 1);
  RenderImageRelease(image);
}

}  // namespace
}  // namespace vorn
