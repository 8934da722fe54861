// Kept drawings: a stream recorded again from its capture gives the scene the very path records,
// primitives and pixels that executing it directly gives, across corners, sizes, colours,
// opacity and the streams that cannot be kept; and the cache never hands one stream's drawing to
// another.

#include "vorn/paint/draw_ops_template.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "scene_frame.h"
#include "vorn/base/vec.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/svg_cache.h"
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

void Append(std::string* out, const void* p, size_t n) { out->append(static_cast<const char*>(p), n); }

// Everything the frame recorded for paths, byte for byte: the records with their hashes and
// boxes, the verbs and coordinates, and every primitive's kind, colours, values, clip, record and
// hash.
std::string Recorded(const SceneState* s) {
  std::string out;
  for (const scene::PathRec& r : s->pathRecs) {
    for (int v : {r.firstVerb, r.verbCount, r.firstCoord, r.coordCount}) Append(&out, &v, sizeof v);
    for (u64 h : {r.absHash, r.relHash}) Append(&out, &h, sizeof h);
    for (f32 f : {r.startX, r.startY, r.minX, r.minY, r.maxX, r.maxY}) Append(&out, &f, sizeof f);
    for (u8 b : {r.nonZero, r.hasBounds}) Append(&out, &b, 1);
  }
  Append(&out, s->verbs.els, size_t(s->verbs.len));
  Append(&out, s->coords.els, sizeof(f32) * size_t(s->coords.len));
  for (const scene::Prim& p : s->prims) {
    for (u8 b : {p.kind, p.layer, p.flags}) Append(&out, &b, 1);
    Append(&out, &p.index, sizeof p.index);
    for (u32 c : {p.color.Word(), p.color2.Word()}) Append(&out, &c, sizeof c);
    Append(&out, p.v, sizeof p.v);
    Append(&out, &p.clip, sizeof p.clip);
    Append(&out, &p.clipped, sizeof p.clipped);
    // What the frame's change test sees (a text's hash takes its layout's generation, which
    // differs between the runs compared).
    u64 hash = p.kind == scene::PrimText ? 0 : scene::HashPrim(s, p);
    Append(&out, &hash, sizeof hash);
  }
  return out;
}

struct Draw {
  const Stream* stream;
  DrawOpsTarget target;
  f32 opacity;
};

// One frame of the draws after a frame of `before` (which warms the kept drawings), with the
// kept drawings on or off: what the last frame recorded, what it drew and what each draw returned.
struct Outcome {
  std::string recorded;
  std::vector<u8> pixels;
  std::vector<bool> painted;
};

Outcome Frames(bool kept, const std::vector<Draw>& before, const std::vector<Draw>& draws, f32 scale = 1) {
  gDrawingTemplates = kept;
  SceneFrame f(64, 48, scale);
  Outcome out;
  auto paint = [&](const std::vector<Draw>& list, bool keep) {
    f.Paint([&](PaintCtx* pc) {
      for (const Draw& d : list) {
        pc->opacity = d.opacity;
        bool painted = ExecuteDrawOps(pc, d.stream->bytes.data(), int(d.stream->bytes.size()), d.target);
        if (keep) out.painted.push_back(painted);
      }
      pc->opacity = 1;
    });
  };
  if (!before.empty()) paint(before, false);
  paint(draws, true);
  out.recorded = Recorded(f.ctx.scene);
  out.pixels = f.Pixels();
  gDrawingTemplates = true;
  return out;
}

void ExpectSame(const Outcome& kept, const Outcome& direct, const std::string& what) {
  EXPECT_EQ(kept.painted, direct.painted) << what;
  size_t at = 0;
  while (at < kept.recorded.size() && at < direct.recorded.size() && kept.recorded[at] == direct.recorded[at]) at++;
  EXPECT_TRUE(kept.recorded == direct.recorded)
      << what << ": the scene differs from byte " << at << " of " << direct.recorded.size();
  EXPECT_TRUE(kept.pixels == direct.pixels) << what << ": the pixels differ";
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
  // Two streams of one length, one after the other in the same buffer: the second is its own.
  DrawOpsBuilder a, b;
  a.MoveTo(2, 2), a.LineTo(20, 2), a.LineTo(2, 20), a.Op(DrawOpFill);
  b.MoveTo(2, 2), b.LineTo(20, 20), b.LineTo(2, 20), b.Op(DrawOpFill);
  Stream first = FromBuilder(&a), second = FromBuilder(&b);
  ASSERT_EQ(first.bytes.size(), second.bytes.size());
  Stream shared = first;
  Rgba ink{0, 0, 0, 255};
  const u8* address = shared.bytes.data();
  SceneFrame f(64, 48);
  bool painted = false;
  f.Paint([&](PaintCtx* pc) {
    ExecuteDrawOps(pc, shared.bytes.data(), int(shared.bytes.size()), {4, 4, 24, 24, ink});
  });
  shared.bytes = second.bytes;
  ASSERT_EQ(shared.bytes.data(), address);
  f.Paint([&](PaintCtx* pc) {
    painted = ExecuteDrawOps(pc, shared.bytes.data(), int(shared.bytes.size()), {4, 4, 24, 24, ink});
  });
  Outcome kept{Recorded(f.ctx.scene), f.Pixels(), {painted}};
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

// Two filled triangles: a drawing of two paths, the second recorded after the first's hashes.
Stream TwoPaths() {
  DrawOpsBuilder b;
  b.MoveTo(2, 2), b.LineTo(20, 2), b.LineTo(2, 20), b.Op(DrawOpFill);
  b.MoveTo(22, 22), b.LineTo(4, 22), b.LineTo(22, 4), b.Op(DrawOpFill);
  return FromBuilder(&b);
}

TEST(DrawOpsTemplate, ARecordFailingAtACornerThatTookAnothersPlaceLeavesNoWrongHashesForTheOther) {
  Stream two = TwoPaths();
  const u8* ops = two.bytes.data();
  int len = int(two.bytes.size());
  Rgba ink{0, 0, 0, 255};
  DrawOpsTarget held{4.25f, 6, 24, 24, ink};
  // A corner whose hashes go to the place of the held one's, found by drawing candidates until
  // one lands there.
  DrawOpsTarget other = held;
  {
    SceneFrame scratch(64, 48);
    scratch.Paint([&](PaintCtx* pc) {
      ExecuteDrawOps(pc, ops, len, held);
      bool fresh = false;
      DrawOpsCapture* c = DrawingFor(pc, ops, len, held, &fresh);
      ASSERT_NE(c, nullptr);
      int place = PlaceHolding(*c, held.x, held.y);
      ASSERT_GE(place, 0);
      for (int k = 1; k < 4096 && other.x == held.x; k++) {
        DrawOpsTarget candidate = held;
        candidate.x += f32(k) * 0.5f;
        ExecuteDrawOps(pc, ops, len, candidate);
        if (PlaceHolding(*c, candidate.x, candidate.y) == place) other = candidate;
      }
    });
    ASSERT_NE(other.x, held.x) << "no corner shares the held corner's place";
  }
  SceneFrame f(64, 48);
  f.Paint([&](PaintCtx* pc) { ExecuteDrawOps(pc, ops, len, held); });
  f.Paint([&](PaintCtx* pc) {
    // The scene's verbs filled to just the room of the first path, so that the second one's
    // record cannot grow them.
    SceneState* s = f.ctx.scene;
    bool fresh = true;
    DrawOpsCapture* c = DrawingFor(pc, ops, len, other, &fresh);
    ASSERT_TRUE(c && !fresh && c->paths.len == 2);
    int firstVerbs = c->paths[0].verbCount;
    Path* filler = scene::RecPathNew(pc, true);
    scene::RecPathMoveTo(filler, 0, 0);
    while (s->verbs.len < s->verbs.cap - firstVerbs) scene::RecPathClose(filler);
    ASSERT_EQ(s->verbs.len, s->verbs.cap - firstVerbs);
    base::VecFailGrowthAfter(0);
    ExecuteDrawOps(pc, ops, len, other);
    base::VecFailGrowthAfter(-1);
    EXPECT_LT(PlaceHolding(*c, other.x, other.y), 0) << "a corner whose record failed was kept";
  });
  f.Paint([&](PaintCtx* pc) { ExecuteDrawOps(pc, ops, len, held); });
  // The pixels keep what the frame before left around the corner, so only the records compare.
  EXPECT_TRUE(Recorded(f.ctx.scene) == Frames(false, {}, {{&two, held, 1}}).recorded)
      << "the held corner took hashes of the corner that failed";
}

}  // namespace
}  // namespace vorn
