// Scene replay: layer filters, damage, clip switches, re-recording into another scene, the path
// cache with its upkeep, coverage masks and the edges recorded paths flatten into.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "scene_frame.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"

namespace vorn {
namespace {

// Records a frame without a target, then replays it into a 40 x 30 bitmap.
class ReplayTest : public ::testing::Test {
 protected:
  static constexpr int W = 40, H = 30;
  void SetUp() override {
    ctx.paintApp = TestPaintApp();
    ctx.viewportW = W;
    ctx.viewportH = H;
  }
  void Record(const std::function<void()>& painter) {
    scene::FrameBegin(&ctx);
    painter();
    scene::FrameEnd(&ctx, nullptr);
  }
  void Replay(const Bounds* damage, scene::ReplayLayers layers) { ReplayOn(&ctx, damage, layers); }
  // Draws target's scene offscreen into pixels.
  void ReplayOn(PaintCtx* target, const Bounds* damage, scene::ReplayLayers layers) {
    ASSERT_TRUE(PaintTargetBeginOffscreen(target, W, H));
    scene::Replay(target, damage, layers);
    pixels.assign(W * H * 4, 0);
    ASSERT_TRUE(PaintTargetEndOffscreen(target, pixels.data()));
  }
  // Records a frame of host that replays the scene recorded in ctx.
  void ReplayInto(PaintCtx* host) {
    host->paintApp = TestPaintApp();
    host->viewportW = W;
    host->viewportH = H;
    scene::FrameBegin(host);
    scene::Replay(&ctx, nullptr, scene::ReplayAll);
    scene::FrameEnd(host, nullptr);
  }
  Bgra At(int x, int y) const {
    const u8* p = &pixels[(y * W + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  PaintCtx ctx;
  std::vector<u8> pixels;
};

void TwoLayers(PaintCtx* ctx) {
  CanvasFillRect(ctx, 0, 0, 20, 30, kRed);
  ctx->layer = 2;
  CanvasFillRect(ctx, 20, 0, 20, 30, kBlue);
  ctx->layer = 0;
}

TEST_F(ReplayTest, LayerFiltersChooseTheMainWalkOrTheDeferredLayers) {
  struct Case {
    scene::ReplayLayers layers;
    Bgra left, right;
  };
  const Case cases[] = {{scene::ReplayAll, kRedPx, kBluePx},
                        {scene::ReplayMainOnly, kRedPx, kNone},
                        {scene::ReplayDeferredOnly, kNone, kBluePx}};
  Record([&] { TwoLayers(&ctx); });
  for (const Case& c : cases) {
    Replay(nullptr, c.layers);
    EXPECT_EQ(At(5, 5), c.left) << int(c.layers);
    EXPECT_EQ(At(35, 5), c.right) << int(c.layers);
  }
}

TEST_F(ReplayTest, DamageClipsAndCulls) {
  Record([&] {
    CanvasClear(&ctx, Rgba{0, 255, 0, 255});
    TwoLayers(&ctx);
  });
  Bounds empty{10, 10, 0, 20};
  Replay(&empty, scene::ReplayAll);
  EXPECT_EQ(At(5, 5), kNone);  // a damage of width 0 draws nothing, not even the clear
  Bounds left{0, 0, 10, 30};
  Replay(&left, scene::ReplayAll);
  EXPECT_EQ(At(5, 5), kRedPx);
  EXPECT_EQ(At(15, 5), kNone);              // outside the damage
  EXPECT_EQ(scene::Stats(&ctx).culled, 1);  // the blue rectangle cannot touch it
  Bounds whole{0, 0, W, H};
  Replay(&whole, scene::ReplayAll);  // the whole viewport counts as no damage
  EXPECT_EQ(At(35, 5), kBluePx);
  EXPECT_EQ(scene::Stats(&ctx).culled, 0);
}

TEST_F(ReplayTest, ClipsSwitchOnlyWhenTheyChange) {
  Record([&] {
    CanvasPushClip(&ctx, 0, 0, 10, 30);
    CanvasFillRect(&ctx, 0, 0, 40, 10, kRed);
    CanvasFillRect(&ctx, 0, 10, 40, 10, kRed);
    CanvasPopClip(&ctx);
    CanvasFillRect(&ctx, 30, 20, 10, 10, kBlue);
  });
  Replay(nullptr, scene::ReplayAll);
  EXPECT_EQ(scene::Stats(&ctx).clipSwitches, 2);  // into the clip, and back to the viewport
  EXPECT_EQ(At(5, 15), kRedPx);
  EXPECT_EQ(At(15, 5), kNone);
  EXPECT_EQ(At(35, 25), kBluePx);
}

TEST_F(ReplayTest, AReplayIntoARecordingSceneRecordsThere) {
  Record([&] {
    CanvasFillRect(&ctx, 0, 0, 10, 10, kRed);
    Path* p = PathNew(&ctx, true);
    PathMoveTo(&ctx, p, 20, 0);
    PathLineTo(&ctx, p, 40, 0);
    PathLineTo(&ctx, p, 40, 30);
    PathClose(&ctx, p);
    PathFill(&ctx, p, kBlue, 0, 0);
  });
  PaintCtx host;
  ReplayInto(&host);
  ASSERT_EQ(host.scene->prims.len, 2);
  EXPECT_EQ(host.scene->prims[1].kind, scene::PrimPathFill);
  ReplayOn(&host, nullptr, scene::ReplayAll);
  EXPECT_EQ(At(5, 5), kRedPx);
  EXPECT_EQ(At(38, 20), kBluePx);
  EXPECT_EQ(At(22, 20), kNone);
}

TEST_F(ReplayTest, OutOfLinePayloadsReplayAndRecordAgainWithTheirPrimitives) {
  // An image's destination and a rounded outline's dash pattern live beside the primitives: a
  // replay draws with them and a replay into another scene records them there.
  u8 px[4] = {255, 0, 0, 255};  // blue
  RenderImage* image = RenderImageFromBgra(TestPaintApp(), px, 1, 1);
  ASSERT_NE(image, nullptr);
  const f32 dash[2] = {2, 1};
  Record([&] {
    CanvasStrokeRound(&ctx, 1, 1, 10, 10, 3, 1, kRed, dash);
    RenderImageDraw(&ctx, image, Bounds{0, 0, W, H}, Bounds{20, 0, 20, H}, 0, 0, false);
  });
  Replay(nullptr, scene::ReplayAll);
  EXPECT_EQ(At(30, 15), kBluePx);
  EXPECT_EQ(At(15, 15), kNone);  // inside the box, outside the destination
  PaintCtx host;
  ReplayInto(&host);
  ASSERT_EQ(host.scene->prims.len, 2);
  for (int i = 0; i < 2; i++) {
    const scene::Prim& was = ctx.scene->prims[i];
    const scene::Prim& now = host.scene->prims[i];
    EXPECT_EQ(now.kind, was.kind) << i;
    const scene::PrimExtra* a = scene::ExtraOf(ctx.scene, was);
    const scene::PrimExtra* b = scene::ExtraOf(host.scene, now);
    ASSERT_NE(a, nullptr) << i;
    ASSERT_NE(b, nullptr) << i;
    for (int k = 0; k < 4; k++) EXPECT_EQ(a->w[k], b->w[k]) << i << " " << k;
    EXPECT_EQ(scene::HashPrim(ctx.scene, was), scene::HashPrim(host.scene, now)) << i;
  }
  EXPECT_EQ(scene::ExtraOf(host.scene, host.scene->prims[0])->w[0], 2);
  EXPECT_EQ(scene::ExtraOf(host.scene, host.scene->prims[1])->w[0], 20);
  ReplayOn(&host, nullptr, scene::ReplayAll);
  EXPECT_EQ(At(30, 15), kBluePx);
  EXPECT_EQ(At(15, 15), kNone);
  scene::Free(&host);
  scene::Free(&ctx);
  RenderImageRelease(image);
}

// --- Path cache and coverage masks ---

void Triangle(PaintCtx* ctx, f32 x, f32 y, f32 size) {
  Path* p = PathNew(ctx, true);
  PathMoveTo(ctx, p, x, y);
  PathLineTo(ctx, p, x + size, y);
  PathLineTo(ctx, p, x, y + size * 0.4f);
  PathClose(ctx, p);
  PathFill(ctx, p, kRed, 0, 0);
}

TEST(ScenePathCache, SmallPathsUseMasksAndLargeOnesTheMovableCache) {
  SceneFrame f(300, 100, 2);
  f.Paint([](PaintCtx* ctx) {
    Triangle(ctx, 5, 5, 10);
    Triangle(ctx, 20, 20, 200);
  });
  scene::SceneStats st = scene::Stats(&f.ctx);
  EXPECT_EQ(st.masksBuilt, 1);
  EXPECT_EQ(st.masksHeld, 1);
  EXPECT_EQ(st.pathBuilds, 1);
  EXPECT_EQ(st.pathCacheSize, 1);
  EXPECT_EQ(f.At(14, 12), (Bgra{0, 0, 255, 255}));  // inside the small triangle (7, 6 in points)
  // The large path moved by 30 points: drawn from the cache, not rebuilt; the small one from its mask.
  f.Paint([](PaintCtx* ctx) {
    Triangle(ctx, 5, 5, 10);
    Triangle(ctx, 50, 20, 200);
  });
  st = scene::Stats(&f.ctx);
  EXPECT_EQ(st.pathBuilds, 1);
  EXPECT_EQ(st.pathHits, 1);
  EXPECT_EQ(st.masksBuilt, 1);
  EXPECT_EQ(st.maskHits, 1);
  EXPECT_EQ(f.At(2 * 60, 2 * 25), (Bgra{0, 0, 255, 255}));
  scene::Reset(&f.ctx);
  st = scene::Stats(&f.ctx);
  EXPECT_EQ(st.pathCacheSize, 0);
  EXPECT_EQ(st.masksHeld, 0);
}

TEST(ScenePathCache, MaskCoverageMatchesTheSampledArea) {
  // A 0.5 x 1 point rectangle at scale 1 covers the left half of pixel (2, 2): 8 of 16 samples.
  SceneFrame f(10, 10, 1);
  f.Paint([](PaintCtx* ctx) {
    Path* p = PathNew(ctx, true);
    PathMoveTo(ctx, p, 2, 2);
    PathLineTo(ctx, p, 2.5f, 2);
    PathLineTo(ctx, p, 2.5f, 3);
    PathLineTo(ctx, p, 2, 3);
    PathFill(ctx, p, Rgba{255, 255, 255, 255}, 0, 0);
  });
  EXPECT_EQ(scene::Stats(&f.ctx).masksBuilt, 1);
  // coverage (8 x 255 + 8) / 16 = 128; each channel (128 x 255 + 127) / 255 = 128.
  EXPECT_EQ(f.At(2, 2), (Bgra{128, 128, 128, 128}));
  EXPECT_EQ(f.At(3, 2), kNone);
}

// A small icon-like drawing at (x, y): a filled outline with a curve and an arc, and a
// round-capped stroke over it, both small enough for masks.
void IconAt(PaintCtx* ctx, f32 x, f32 y) {
  CanvasFillRect(ctx, 0, 0, 60, 60, Rgba{255, 255, 255, 255});
  Path* fill = PathNew(ctx, true);
  PathMoveTo(ctx, fill, x + 1.5f, y + 2);
  PathLineTo(ctx, fill, x + 9, y + 2);
  PathCubicTo(ctx, fill, x + 13, y + 4, x + 13, y + 9, x + 9, y + 12.5f);
  PathArcTo(ctx, fill, x + 5, y + 12.5f, 3.5f, 0, 3.14159f, true);
  PathClose(ctx, fill);
  PathFill(ctx, fill, Rgba{40, 90, 200, 255}, 0, 0);
  Path* stroke = PathNew(ctx, true);
  PathMoveTo(ctx, stroke, x + 2, y + 14);
  PathLineTo(ctx, stroke, x + 12.25f, y + 3.5f);
  PathStroke(ctx, stroke, 1.5f, Rgba{200, 30, 30, 220}, true, 0, 0);
}

// Masks are kept by the shape relative to its first point and the fraction of a device pixel it
// starts at: moved by whole pixels the icon draws from its masks, moved by a fraction it gets new
// ones, and either way the pixels are those of a frame that never saw the icon before.
TEST(ScenePathCache, AMovedShapeDrawsWhatAFreshSamplingDraws) {
  struct Step {
    f32 x, y;
    int hits;  // of the two masks, drawn from the cache
  };
  const f32 scales[] = {1, 2, 1.5f};
  for (f32 scale : scales) {
    SCOPED_TRACE(scale);
    // Moves by whole device pixels at every scale (at 1.5, multiples of 2 points) and moves by
    // quarters and eighths of a point, which are never whole there.
    const Step steps[] = {
        {10, 10, 0}, {10, 22, 2},      {10.25f, 22, 0},  {10, 22.25f, 0},
        {34, 10, 2}, {10, 31.125f, 0}, {12, 19.125f, 2}, {10, 10, 2},
    };
    SceneFrame kept(60, 60, scale);
    for (const Step& st : steps) {
      SCOPED_TRACE(testing::Message() << st.x << ", " << st.y);
      scene::SceneStats before = scene::Stats(&kept.ctx);
      kept.Paint([&](PaintCtx* ctx) { IconAt(ctx, st.x, st.y); });
      scene::SceneStats after = scene::Stats(&kept.ctx);
      SceneFrame fresh(60, 60, scale);
      fresh.Paint([&](PaintCtx* ctx) { IconAt(ctx, st.x, st.y); });
      EXPECT_EQ(scene::Stats(&fresh.ctx).masksBuilt, 2);
      EXPECT_EQ(after.maskHits - before.maskHits, st.hits);
      EXPECT_EQ(after.masksBuilt - before.masksBuilt, 2 - st.hits);
      PixelDiff d = ComparePixels(kept.Pixels(), fresh.Pixels(), 0);
      EXPECT_EQ(d.over, 0) << "largest difference " << d.maxDiff;
    }
  }
}

TEST(ScenePathCache, UpkeepDropsPathsUnusedForMoreThan120Frames) {
  SceneFrame f(300, 300, 1);
  // 1,100 shapes too large for masks fill the cache past its upkeep threshold of 1,024.
  f.Paint([](PaintCtx* ctx) {
    for (int i = 0; i < 1100; i++) Triangle(ctx, 0, 0, 200 + i * 0.25f);
  });
  EXPECT_EQ(scene::Stats(&f.ctx).pathCacheSize, 1100);
  // Frames that end without drawing: the paths stay while their last use is at most 120 frames old.
  for (int frame = 0; frame < 119; frame++) {
    scene::FrameBegin(&f.ctx);
    scene::FrameEnd(&f.ctx, nullptr);
  }
  EXPECT_EQ(scene::Stats(&f.ctx).pathCacheSize, 1100);
  f.Paint([](PaintCtx* ctx) { Triangle(ctx, 0, 0, 200); });  // frame 121 uses one path again
  EXPECT_EQ(scene::Stats(&f.ctx).pathCacheSize, 1100);
  EXPECT_EQ(scene::Stats(&f.ctx).pathHits, 1);
  scene::FrameBegin(&f.ctx);
  scene::FrameEnd(&f.ctx, nullptr);  // frame 122: the others were last used 121 frames ago
  EXPECT_EQ(scene::Stats(&f.ctx).pathCacheSize, 1);
  EXPECT_EQ(scene::Stats(&f.ctx).pathBuilds, 1100);
}

// --- Path hashes ---

struct PathHashes {
  u64 abs = 0, rel = 0;
};

// Records one filled path (nonzero or even-odd) built by the function and gives its hashes.
PathHashes HashesOf(bool nonZero, void (*build)(PaintCtx*, Path*, f32 dx)) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ctx.viewportW = ctx.viewportH = 400;
  scene::FrameBegin(&ctx);
  Path* p = PathNew(&ctx, nonZero);
  build(&ctx, p, 0);
  PathFill(&ctx, p, kRed, 0, 0);
  scene::FrameEnd(&ctx, nullptr);
  PathHashes h;
  if (ctx.scene && ctx.scene->pathRecs.len == 1) h = {ctx.scene->pathRecs[0].absHash, ctx.scene->pathRecs[0].relHash};
  scene::Free(&ctx);
  return h;
}

TEST(ScenePathHash, TranslationFreeOnlyWhereTheShapeIsTheSame) {
  using Build = void (*)(PaintCtx*, Path*, f32);
  Build base = [](PaintCtx* c, Path* p, f32) {
    PathMoveTo(c, p, 10, 10);
    PathLineTo(c, p, 30, 10);
    PathCubicTo(c, p, 35, 15, 35, 25, 30, 30);
    PathArcTo(c, p, 20, 30, 10, 0, 3.14159f, true);
    PathClose(c, p);
  };
  struct Case {
    const char* name;
    bool nonZero;
    Build build;
    bool sameAbs, sameRel;
  } cases[] = {
      {"the same path", true, base, true, true},
      {"moved by 150.5 points", true,
       [](PaintCtx* c, Path* p, f32) {
         PathMoveTo(c, p, 160.5f, 10);
         PathLineTo(c, p, 180.5f, 10);
         PathCubicTo(c, p, 185.5f, 15, 185.5f, 25, 180.5f, 30);
         PathArcTo(c, p, 170.5f, 30, 10, 0, 3.14159f, true);
         PathClose(c, p);
       },
       false, true},
      {"the other fill rule", false, base, false, false},
      {"a control point's sign", true,
       [](PaintCtx* c, Path* p, f32) {
         PathMoveTo(c, p, 10, 10);
         PathLineTo(c, p, 30, 10);
         PathCubicTo(c, p, 35, -15, 35, 25, 30, 30);
         PathArcTo(c, p, 20, 30, 10, 0, 3.14159f, true);
         PathClose(c, p);
       },
       false, false},
      {"the arc's radius", true,
       [](PaintCtx* c, Path* p, f32) {
         PathMoveTo(c, p, 10, 10);
         PathLineTo(c, p, 30, 10);
         PathCubicTo(c, p, 35, 15, 35, 25, 30, 30);
         PathArcTo(c, p, 20, 30, 11, 0, 3.14159f, true);
         PathClose(c, p);
       },
       false, false},
      {"the arc's direction", true,
       [](PaintCtx* c, Path* p, f32) {
         PathMoveTo(c, p, 10, 10);
         PathLineTo(c, p, 30, 10);
         PathCubicTo(c, p, 35, 15, 35, 25, 30, 30);
         PathArcTo(c, p, 20, 30, 10, 0, 3.14159f, false);
         PathClose(c, p);
       },
       false, false},
      {"a line where a move was", true,
       [](PaintCtx* c, Path* p, f32) {
         PathMoveTo(c, p, 10, 10);
         PathMoveTo(c, p, 30, 10);
         PathCubicTo(c, p, 35, 15, 35, 25, 30, 30);
         PathArcTo(c, p, 20, 30, 10, 0, 3.14159f, true);
         PathClose(c, p);
       },
       false, false},
      {"without the closing verb", true,
       [](PaintCtx* c, Path* p, f32) {
         PathMoveTo(c, p, 10, 10);
         PathLineTo(c, p, 30, 10);
         PathCubicTo(c, p, 35, 15, 35, 25, 30, 30);
         PathArcTo(c, p, 20, 30, 10, 0, 3.14159f, true);
       },
       false, false},
  };
  PathHashes first = HashesOf(true, base);
  ASSERT_NE(first.abs, 0u);
  for (const Case& c : cases) {
    PathHashes h = HashesOf(c.nonZero, c.build);
    EXPECT_EQ(h.abs == first.abs, c.sameAbs) << c.name;
    EXPECT_EQ(h.rel == first.rel, c.sameRel) << c.name;
  }
  // Points a thousandth of a point apart anywhere along a long outline still part.
  std::vector<u64> seen;
  for (int i = 0; i < 64; i++) {
    PaintCtx ctx;
    ctx.paintApp = TestPaintApp();
    ctx.viewportW = ctx.viewportH = 400;
    scene::FrameBegin(&ctx);
    Path* p = PathNew(&ctx, true);
    PathMoveTo(&ctx, p, 0, 0);
    for (int k = 1; k < 64; k++) PathLineTo(&ctx, p, f32(k), k == i ? 100.001f : 100.0f);
    PathFill(&ctx, p, kRed, 0, 0);
    scene::FrameEnd(&ctx, nullptr);
    ASSERT_EQ(ctx.scene->pathRecs.len, 1);
    seen.push_back(ctx.scene->pathRecs[0].relHash);
    scene::Free(&ctx);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "two outlines share a hash";
}

// --- Edges of recorded paths ---

TEST(SceneMaskEdges, FlattensVerbsIntoEdges) {
  PaintCtx ctx;
  ctx.viewportW = ctx.viewportH = 100;
  scene::FrameBegin(&ctx);
  Path* open = PathNew(&ctx, true);
  PathMoveTo(&ctx, open, 0, 0);
  PathLineTo(&ctx, open, 10, 0);
  PathLineTo(&ctx, open, 10, 10);
  Path* cubic = PathNew(&ctx, true);
  PathMoveTo(&ctx, cubic, 0, 0);
  PathCubicTo(&ctx, cubic, 10, 0, 20, 0, 30, 0);  // legs 30: 15 + 4 segments
  Path* arc = PathNew(&ctx, true);
  PathMoveTo(&ctx, arc, 0, 0);
  PathArcTo(&ctx, arc, 50, 50, 10, 0, (f32)(M_PI / 2), false);  // decreasing: three quarters through the top
  base::Vec<scene::MaskEdge> edges;
  scene::MaskEdges(ctx.scene, scene::PathRecOf(open), false, &edges);
  EXPECT_EQ(edges.len, 2);
  edges.Clear();
  scene::MaskEdges(ctx.scene, scene::PathRecOf(open), true, &edges);
  ASSERT_EQ(edges.len, 3);
  EXPECT_EQ(edges[2].x1, 0);
  EXPECT_EQ(edges[2].y1, 0);
  edges.Clear();
  scene::MaskEdges(ctx.scene, scene::PathRecOf(cubic), false, &edges);
  EXPECT_EQ(edges.len, 19);
  EXPECT_FLOAT_EQ(edges.Last().x1, 30);
  edges.Clear();
  scene::MaskEdges(ctx.scene, scene::PathRecOf(arc), false, &edges);
  ASSERT_GT(edges.len, 2);
  EXPECT_FLOAT_EQ(edges[0].x1, 60);  // the lead edge from (0, 0) to the arc's start
  f32 top = 100;
  for (int i = 1; i < edges.len; i++) {
    EXPECT_NEAR(std::hypot(edges[i].x1 - 50, edges[i].y1 - 50), 10, 1e-3);
    top = std::min(top, edges[i].y1);
  }
  EXPECT_NEAR(top, 40, 0.05);
  EXPECT_NEAR(edges.Last().x1, 50, 1e-3);
  EXPECT_NEAR(edges.Last().y1, 60, 1e-3);
  scene::FrameEnd(&ctx, nullptr);
}

}  // namespace
}  // namespace vorn
