// Kept drawings: a stream recorded again from its capture as one primitive draws the very pixels
// that executing it directly draws, and its frames are found changed or unchanged alike, across
// corners, sizes, colours, opacity, clips and the streams that cannot be kept; a replay into
// another scene records its paths there; the hashes kept by corner are always the corner's own;
// and the cache never hands one stream's drawing to another.

#include "vorn/paint/draw_ops_template.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "scene_frame.h"
#include "vorn/base/vec.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/svg_cache.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/vector_draw.h"

namespace vorn {
namespace {

struct Stream {
  std::vector<u8> bytes;
};

Stream FromBuilder(DrawOpsBuilder* b) {
  Stream s{std::vector<u8>(b->Data(), b->Data() + b->Len())};
  b->Free();
  return s;
}

Stream Icon(const char* path) {
  int len = 0;
  const u8* ops = SvgDrawOpsFor(base::Str(path), &len);
  return Stream{ops ? std::vector<u8>(ops, ops + len) : std::vector<u8>()};
}

// A filled and stroked shape, a closed curve in another colour, a line and an arc after a new
// view box: one path painted twice, colour changes, and every kind of point the executor makes.
Stream Mixed() {
  DrawOpsBuilder b;
  b.MoveTo(2, 2);
  b.LineTo(20, 3.5f);
  b.LineTo(11, 21);
  b.ClosePath();
  b.Op(DrawOpFillStroke);
  b.Color(Rgba{10, 200, 30, 180});
  b.MoveTo(4, 12);
  b.CubicTo(4, 4, 20, 4, 20, 12);
  b.ClosePath();
  b.Op(DrawOpFill);
  b.ColorReset();
  b.StrokeWidth(1.5f);
  b.Line(0, 23, 23, 0);
  b.ViewBox(-4, -4, 32, 32);
  b.Op(DrawOpArc);
  for (float v : {12.f, 12.f, 9.f, 10.f, 300.f}) b.F32(v);
  b.Op(DrawOpFillRoundRect);
  for (float v : {3.f, 3.f, 8.f, 6.f, 2.f}) b.F32(v);
  return FromBuilder(&b);
}

Stream WithText() {
  DrawOpsBuilder b;
  b.MoveTo(2, 2);
  b.LineTo(20, 20);
  b.Op(DrawOpStroke);
  b.Text(2, 18, 10, 0, 0, base::Str("Ab"));
  return FromBuilder(&b);
}

Stream Huge() {
  DrawOpsBuilder b;
  b.MoveTo(0, 0);
  b.LineTo(3e38f, 10);
  b.LineTo(10, 20);
  b.Op(DrawOpFill);
  return FromBuilder(&b);
}

// The kinds of the frame's primitives, in paint order.
std::vector<int> Kinds(const SceneState* s) {
  std::vector<int> out;
  for (const scene::Prim& p : s->prims) out.push_back(p.kind);
  return out;
}

struct Draw {
  const Stream* stream;
  DrawOpsTarget target;
  f32 opacity;
  Bounds clip{};  // pushed around the draw when it has an area
};

// One frame of the draws after a frame of `before` (which warms the kept drawings), with the
// kept drawings on or off: what the last frame drew, what each draw returned, and whether the
// frame was found unchanged from the one before.
struct Outcome {
  std::vector<u8> pixels;
  std::vector<bool> painted;
  int unchanged = 0;
};

Outcome Frames(bool kept, const std::vector<Draw>& before, const std::vector<Draw>& draws, f32 scale = 1) {
  gDrawingTemplates = kept;
  SceneFrame f(64, 48, scale);
  Outcome out;
  auto paint = [&](const std::vector<Draw>& list, bool keep) {
    f.Paint([&](PaintCtx* pc) {
      CanvasFillRect(pc, 0, 0, 64, 48, Rgba{250, 250, 250, 255});  // the frame's own pixels only
      for (const Draw& d : list) {
        pc->opacity = d.opacity;
        bool clipped = d.clip.w > 0 && d.clip.h > 0;
        if (clipped) CanvasPushClip(pc, d.clip.x, d.clip.y, d.clip.w, d.clip.h);
        bool painted = ExecuteDrawOps(pc, d.stream->bytes.data(), int(d.stream->bytes.size()), d.target);
        if (clipped) CanvasPopClip(pc);
        if (keep) out.painted.push_back(painted);
      }
      pc->opacity = 1;
    });
  };
  if (!before.empty()) paint(before, false);
  int unchanged = scene::Stats(&f.ctx).unchangedFrames;
  paint(draws, true);
  out.unchanged = scene::Stats(&f.ctx).unchangedFrames - unchanged;
  out.pixels = f.Pixels();
  gDrawingTemplates = true;
  return out;
}

void ExpectSame(const Outcome& kept, const Outcome& direct, const std::string& what) {
  EXPECT_EQ(kept.painted, direct.painted) << what;
  EXPECT_EQ(kept.unchanged, direct.unchanged) << what << ": one frame was found unchanged, the other not";
  PixelDiff d = ComparePixels(kept.pixels, direct.pixels, 0);
  EXPECT_EQ(d.over, 0) << what << ": " << d.over << " bytes differ, by up to " << d.maxDiff;
}

TEST(DrawOpsTemplate, AKeptDrawingRecordsAndDrawsWhatTheStreamDoesDirectly) {
  Stream file = Icon("icons/file.svg"), folder = Icon("icons/folder-open.svg"), mixed = Mixed();
  ASSERT_FALSE(file.bytes.empty());
  ASSERT_FALSE(folder.bytes.empty());
  Rgba ink{40, 40, 40, 255}, accent{20, 90, 220, 255};
  struct Case {
    const char* what;
    std::vector<Draw> draws;
    f32 scale;
  } cases[] = {
      {"icons at whole and fractional corners",
       {{&file, {4, 4, 16, 16, ink}, 1}, {&file, {24.5f, 3.25f, 16, 16, ink}, 1}, {&folder, {40, 20, 16, 16, ink}, 1}},
       1},
      {"an icon moved far, partly outside and at a negative corner",
       {{&file, {1000.75f, -3, 16, 16, ink}, 1},
        {&file, {-7.5f, 30, 16, 16, ink}, 1},
        {&file, {55, 40, 16, 16, ink}, 1}},
       1},
      {"scaled and stretched", {{&file, {3, 3, 13.333f, 13.333f, ink}, 1}, {&file, {20, 2, 30, 12, ink}, 1}}, 1.5f},
      {"recoloured, monochrome and translucent",
       {{&file, {4, 4, 16, 16, accent}, 1},
        {&file, {24, 4, 16, 16, ink}, 0.5f},
        {&mixed, {30, 20, 24, 24, accent, 0, true}, 1}},
       1},
      {"fills, strokes, curves, arcs and view boxes",
       {{&mixed, {1, 1, 24, 24, accent}, 1}, {&mixed, {33.5f, 17, 28, 20, ink}, 1}},
       2},
      {"clipped along whole and fractional points, and wholly",
       {{&file, {4, 4, 16, 16, ink}, 1, {0, 0, 12, 48}},
        {&mixed, {20, 10, 24, 24, accent}, 1, {25.5f, 12.25f, 10, 14}},
        {&file, {40, 4, 16, 16, ink}, 1, {0, 30, 64, 10}}},
       1},
  };
  for (const Case& c : cases) {
    std::vector<Draw> warm = c.draws;
    for (Draw& d : warm) d.target.x += 7, d.target.y -= 2;  // captured at other corners first
    Outcome direct = Frames(false, {}, c.draws, c.scale);
    ExpectSame(Frames(true, {}, c.draws, c.scale), direct, std::string(c.what) + ", first draw");
    ExpectSame(Frames(true, warm, c.draws, c.scale), Frames(false, warm, c.draws, c.scale),
               std::string(c.what) + ", drawn from the kept capture");
    ExpectSame(Frames(true, c.draws, c.draws, c.scale), Frames(false, c.draws, c.draws, c.scale),
               std::string(c.what) + ", drawn again where it stood");
  }
}

// The comparisons above hold as well when nothing is ever kept: this one shows that a stream of
// paths is captured by its first draw and found again at another corner, and that one with text
// is held as not to be kept rather than captured on every draw.
TEST(DrawOpsTemplate, AStreamIsCapturedByItsFirstDrawAndFoundAgainAtAnotherCorner) {
  Stream file = Icon("icons/file.svg"), text = WithText();
  ASSERT_FALSE(file.bytes.empty());
  Rgba ink{0, 0, 0, 255};
  int fileLen = int(file.bytes.size()), textLen = int(text.bytes.size());
  SceneFrame f(64, 48);
  f.Paint([&](PaintCtx* pc) {
    ExecuteDrawOps(pc, file.bytes.data(), fileLen, {4, 4, 16, 16, ink});
    ExecuteDrawOps(pc, text.bytes.data(), textLen, {30, 4, 24, 24, ink});
  });
  std::vector<int> kinds = Kinds(f.ctx.scene);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), int(scene::PrimDrawing)), 1)
      << "the icon is not one primitive (the text draws directly)";
  f.Paint([&](PaintCtx* pc) {
    bool fresh = true;
    DrawOpsCapture* c = DrawingFor(pc, file.bytes.data(), fileLen, {40, 20, 16, 16, ink}, &fresh);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(fresh) << "the icon was captured again";
    EXPECT_FALSE(c->failed);
    EXPECT_FALSE(c->paths.IsEmpty());
    fresh = true;
    c = DrawingFor(pc, text.bytes.data(), textLen, {2, 30, 24, 24, ink}, &fresh);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(fresh) << "the stream with text was captured again";
    EXPECT_TRUE(c->failed);
    // Another size is another drawing (last: the slot it claims stays unfilled).
    c = DrawingFor(pc, file.bytes.data(), fileLen, {4, 4, 20, 20, ink}, &fresh);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(fresh);
  });
}

TEST(DrawOpsTemplate, StreamsThatCannotBeKeptDrawDirectlyEveryTime) {
  Stream text = WithText(), huge = Huge(), file = Icon("icons/file.svg");
  Rgba ink{0, 0, 0, 255};
  struct Case {
    const char* what;
    std::vector<Draw> draws;
  } cases[] = {
      {"text", {{&text, {2, 2, 24, 24, ink}, 1}, {&text, {30, 10, 24, 24, ink}, 1}}},
      {"a point that overflows", {{&huge, {0, 0, 24, 24, ink}, 1}}},
      {"a corner that makes a point overflow",
       {{&file, {3.3e38f, 4, 16, 16, ink}, 1}, {&file, {4, 4, 16, 16, ink}, 1}}},
      {"a rotated target", {{&file, {4, 4, 16, 16, ink, 0.125f}, 1}, {&file, {30, 4, 16, 16, ink, 0.25f}, 1}}},
  };
  for (const Case& c : cases) ExpectSame(Frames(true, c.draws, c.draws), Frames(false, c.draws, c.draws), c.what);
}

TEST(DrawOpsTemplate, AStreamAtTheAddressOfAnotherNeverGetsItsDrawing) {
  // Two streams of one length, one after the other in the same buffer: the second is its own,
  // and its frame is not taken for the first one's.
  DrawOpsBuilder a, b;
  a.MoveTo(2, 2), a.LineTo(20, 2), a.LineTo(2, 20), a.Op(DrawOpFill);
  b.MoveTo(2, 2), b.LineTo(20, 20), b.LineTo(2, 20), b.Op(DrawOpFill);
  Stream first = FromBuilder(&a), second = FromBuilder(&b);
  ASSERT_EQ(first.bytes.size(), second.bytes.size());
  Stream shared = first;
  Rgba ink{0, 0, 0, 255};
  const u8* address = shared.bytes.data();
  SceneFrame f(64, 48);
  Outcome kept;
  auto frame = [&] {
    f.Paint([&](PaintCtx* pc) {
      CanvasFillRect(pc, 0, 0, 64, 48, Rgba{250, 250, 250, 255});
      kept.painted = {ExecuteDrawOps(pc, shared.bytes.data(), int(shared.bytes.size()), {4, 4, 24, 24, ink})};
    });
  };
  frame();
  shared.bytes = second.bytes;
  ASSERT_EQ(shared.bytes.data(), address);
  int unchanged = scene::Stats(&f.ctx).unchangedFrames;
  frame();
  kept.unchanged = scene::Stats(&f.ctx).unchangedFrames - unchanged;
  kept.pixels = f.Pixels();
  ExpectSame(kept, Frames(false, {{&first, {4, 4, 24, 24, ink}, 1}}, {{&second, {4, 4, 24, 24, ink}, 1}}),
             "the second stream");
}

TEST(DrawOpsTemplate, ADrawingAtMoreCornersThanItKeepsHashesForStillRecordsEachRight) {
  // 150 corners, some a bit apart and some far (a corner's hashes go by its exact bits), each
  // drawn in a frame and again in the next, where the corners' places in the table collide.
  Stream file = Icon("icons/file.svg");
  std::vector<Draw> draws;
  for (int i = 0; i < 150; i++)
    draws.push_back(
        {&file, {f32(i % 10) * 6 + (i % 3) * 0.25f, f32(i / 10) * 3 + (i % 7) * 1e-3f, 16, 16, Rgba{0, 0, 0, 255}}, 1});
  std::vector<Draw> shuffled(draws.rbegin(), draws.rend());
  ExpectSame(Frames(true, draws, shuffled), Frames(false, draws, shuffled), "150 corners");
}

TEST(DrawOpsTemplate, ACacheFullOfOtherDrawingsStillDrawsEachStreamRight) {
  Stream file = Icon("icons/file.svg");
  std::vector<Draw> many;
  for (int i = 0; i < 200; i++)
    many.push_back({&file, {f32(i % 8) * 8, f32(i / 8 % 6) * 8, 16, 16, Rgba{u8(i), 0, 0, 255}}, 1});
  std::vector<Draw> again(many.begin(), many.begin() + 5);
  again.push_back(many.back());
  ExpectSame(Frames(true, many, again), Frames(false, many, again), "after 200 drawings");
  ExpectSame(Frames(true, many, many), Frames(false, many, many), "200 drawings twice");
}

u32 BitsOf(f32 v) {
  u32 b;
  std::memcpy(&b, &v, 4);
  return b;
}

// The place in the capture's table that holds the hashes of the corner, or -1.
int PlaceHolding(const DrawOpsCapture& c, f32 x, f32 y) {
  for (int i = 0; i < kDrawingPlaces; i++)
    if (c.places[i].used && c.places[i].dx == BitsOf(x) && c.places[i].dy == BitsOf(y)) return i;
  return -1;
}

// Two filled triangles: a drawing of two paths.
Stream TwoPaths() {
  DrawOpsBuilder b;
  b.MoveTo(2, 2), b.LineTo(20, 2), b.LineTo(2, 20), b.Op(DrawOpFill);
  b.MoveTo(22, 22), b.LineTo(4, 22), b.LineTo(22, 4), b.Op(DrawOpFill);
  return FromBuilder(&b);
}

// The capture's coordinates moved to a corner, as recording them moves them.
std::vector<f32> MovedTo(const DrawOpsCapture& c, f32 x, f32 y) {
  std::vector<f32> out(c.coords.els, c.coords.els + c.coords.len);
  for (size_t i = 0; i + 1 < out.size(); i += 2) out[i] += x, out[i + 1] += y;
  return out;
}

TEST(DrawOpsTemplate, TheHashesKeptForACornerAreAlwaysThatCornersOwn) {
  // Three hundred corners a fraction of a point apart, visited forwards, backwards and by a
  // stride, so that corners take each other's places again and again; every answer must be the
  // hash of the paths moved to that very corner, as the scene would hash them.
  Stream two = TwoPaths();
  const u8* ops = two.bytes.data();
  int len = int(two.bytes.size());
  DrawOpsTarget target{4, 6, 24, 24, Rgba{0, 0, 0, 255}};
  SceneFrame f(64, 48);
  f.Paint([&](PaintCtx* pc) {
    ExecuteDrawOps(pc, ops, len, target);
    bool fresh = true;
    DrawOpsCapture* c = DrawingFor(pc, ops, len, target, &fresh);
    ASSERT_TRUE(c && !fresh && c->paths.len == 2);
    std::vector<int> order;
    for (int k = 0; k < 300; k++) order.push_back(k);
    for (int k = 299; k >= 0; k--) order.push_back(k);
    for (int k = 0; k < 300; k++) order.push_back(k * 7 % 300);
    int held = 0, wrong = 0;
    for (int k : order) {
      f32 x = 4.25f + f32(k) * 0.5f, y = 6 + f32(k % 5) * 0.125f;
      std::vector<f32> moved = MovedTo(*c, x, y);
      held += PlaceHolding(*c, x, y) >= 0;
      const u64* hashes = DrawingRelHashes(*c, x, y, moved.data());
      ASSERT_NE(hashes, nullptr);
      for (int i = 0; i < c->paths.len; i++) {
        const DrawingPath& p = c->paths[i];
        const f32* points = moved.data() + p.firstCoord;
        u64 own = scene::PathRelHash(&c->verbs[p.firstVerb], p.verbCount, points, p.coordCount, p.nonZero, points[0],
                                     points[1]);
        wrong += hashes[i] != own;
      }
    }
    EXPECT_EQ(wrong, 0);
    // Both ways were taken: corners found held, and corners that had lost their place.
    EXPECT_GT(held, 0);
    EXPECT_LT(held, int(order.size()) - 300);
    // Without memory for the table the hashes are not kept, and no place names the corner.
    DrawOpsTarget other = target;
    other.width = 20;
    c = DrawingFor(pc, ops, len, other, &fresh);
    ASSERT_TRUE(c && fresh);
    ExecuteDrawOps(pc, ops, len, other);
    std::vector<f32> moved = MovedTo(*c, 1, 2);
    base::VecFailGrowthAfter(0);
    EXPECT_EQ(DrawingRelHashes(*c, 1, 2, moved.data()), nullptr);
    base::VecFailGrowthAfter(-1);
    EXPECT_LT(PlaceHolding(*c, 1, 2), 0);
  });
}

TEST(DrawOpsTemplate, AReplayIntoARecordingSceneRecordsTheDrawingsPaths) {
  Stream file = Icon("icons/file.svg"), mixed = Mixed();
  Rgba ink{40, 40, 40, 255};
  std::vector<Draw> draws{{&file, {4.5f, 4, 16, 16, ink}, 0.5f}, {&mixed, {30, 12, 24, 24, ink}, 1}};
  Outcome direct = Frames(false, {}, draws);
  SceneFrame f(64, 48);
  f.Paint([&](PaintCtx* pc) {
    CanvasFillRect(pc, 0, 0, 64, 48, Rgba{250, 250, 250, 255});
    for (const Draw& d : draws) {
      pc->opacity = d.opacity;
      ExecuteDrawOps(pc, d.stream->bytes.data(), int(d.stream->bytes.size()), d.target);
    }
    pc->opacity = 1;
  });
  std::vector<int> kinds = Kinds(f.ctx.scene);
  ASSERT_EQ(std::count(kinds.begin(), kinds.end(), int(scene::PrimDrawing)), 2) << "the drawings were not kept";
  PaintCtx host;
  host.paintApp = TestPaintApp();
  host.viewportW = 64;
  host.viewportH = 48;
  scene::FrameBegin(&host);
  scene::Replay(&f.ctx, nullptr, scene::ReplayAll);
  scene::FrameEnd(&host, nullptr);
  kinds = Kinds(host.scene);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), int(scene::PrimDrawing)), 0)
      << "the host names a drawing of another scene";
  EXPECT_GE(std::count(kinds.begin(), kinds.end(), int(scene::PrimPathStroke)), 3);
  ASSERT_TRUE(PaintTargetBeginOffscreen(&host, 64, 48));
  scene::Replay(&host, nullptr, scene::ReplayAll);
  std::vector<u8> pixels(64 * 48 * 4);
  ASSERT_TRUE(PaintTargetEndOffscreen(&host, pixels.data()));
  PixelDiff d = ComparePixels(pixels, direct.pixels, 0);
  EXPECT_EQ(d.over, 0) << d.over << " bytes differ, by up to " << d.maxDiff;
}

}  // namespace
}  // namespace vorn
