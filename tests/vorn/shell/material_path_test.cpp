// Script paths: coordinates read as pixels or percentages of the box, elliptical arcs checked
// against centres and apexes worked out by hand from the endpoint form, the gradient line of an
// angle, and what a person sees of a path node materialized into a headless window.

#include "vorn/shell/material_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::shell {
namespace {

TEST(PathCoordinate, NumbersAndPercentagesOfTheBox) {
  // The two texts hold 63 and 64 bytes before the percent sign and both mean 1 %, so only their
  // length can decide: the shorter gives 10 + 0.01 * 200 = 12, the longer is refused.
  const std::string k63 = "1." + std::string(61, '0') + "%", k64 = "1." + std::string(62, '0') + "%";
  struct Case {
    const char* name;
    Bridged arg;
    bool ok;
    // A number is added to the origin, 10 + 15 = 25; a percentage is taken of the extent first, so
    // "2.5e1%" gives 10 + 0.25 * 200 = 60 and "-10%" gives 10 - 20 = -10.
    f32 want;  // with origin 10 and extent 200
  } cases[] = {
      {"pixels from the origin", test::N(15), true, 25},
      {"negative pixels", test::N(-5), true, 5},
      {"half is the centre", test::S("50%"), true, 110},
      {"spaces around and before the sign", test::S(" \t50 %\r\n"), true, 110},
      {"fraction and exponent", test::S("2.5e1%"), true, 60},
      {"negative percentage", test::S("-10%"), true, -10},
      {"double sign", test::S("50%%"), false, 0},
      {"sign alone", test::S("%"), false, 0},
      {"no sign", test::S("50"), false, 0},
      {"not a number", test::S("abc%"), false, 0},
      {"space inside the number", test::S("5 0%"), false, 0},
      {"infinite", test::S("inf%"), false, 0},
      {"not finite number", test::N(INFINITY), false, 0},
      {"boolean", Bridged::Bool(true), false, 0},
      {"63 bytes of number", test::S(k63.c_str()), true, 12},
      {"64 bytes of number", test::S(k64.c_str()), false, 0},
  };
  for (const Case& c : cases) {
    f32 got = -999;
    EXPECT_EQ(PathCoordinate(c.arg, 10, 200, &got), c.ok) << c.name;
    if (c.ok) EXPECT_FLOAT_EQ(got, c.want) << c.name;
  }
}

// --- Arcs ---

struct Pt {
  f64 x, y;
};

// Whether p lies on the ellipse (centre, radii, rotation in degrees) within tol of its radius.
f64 EllipseError(Pt p, Pt c, f64 rx, f64 ry, f64 rot) {
  // The point is moved to the centre and turned back by the rotation, then measured in radii: 0
  // means on the curve, 0.01 one percent inside or outside. With centre (0, 50), radii 50 and 25
  // and rotation 90, the point (25, 50) gives u = 0, v = -25 and an error of 0. Both radii must be
  // nonzero.
  f64 a = rot * M_PI / 180, dx = p.x - c.x, dy = p.y - c.y;
  f64 u = std::cos(a) * dx + std::sin(a) * dy, v = -std::sin(a) * dx + std::cos(a) * dy;
  return std::fabs(std::sqrt((u * u) / (rx * rx) + (v * v) / (ry * ry)) - 1);
}

// The Bezier curve at its half-way parameter, (p0 + 3 c1 + 3 c2 + end) / 8. The start is passed in
// because a command holds only its two control points and its end.
Pt CubicMid(Pt p0, const PathCommand& c) {
  return Pt{(p0.x + 3 * c.v[0] + 3 * c.v[2] + c.v[4]) / 8, (p0.y + 3 * c.v[1] + 3 * c.v[3] + c.v[5]) / 8};
}

TEST(PathEllipticalArc, EndpointFormMatchesHandWorkedCentres) {
  const f64 k = 86.60254037844386;  // sqrt(100^2 - 50^2): centre distance of a 100 radius on a 100 chord
  struct Case {
    const char* name;
    Pt from, to;
    f64 rx, ry, rot;
    bool large, sweep;
    // One cubic covers at most a quarter turn, so a semicircle takes 2; the 100 radius on a 100
    // chord spans 60 degrees for the small arc, 1 cubic, and 300 for the large one, 4 cubics.
    int cubics;  // -1: one straight line; 0: nothing drawn
    Pt centre;
    // Radii of 10 cannot span a chord of 100 and are scaled by 5 to 50, the smallest that reaches
    // both ends.
    f64 crx, cry;  // the radii drawn (scaled up when too small)
    Pt apex;       // the arc's middle point
  } cases[] = {
      {"semicircle, sweep", {0, 0}, {100, 0}, 50, 50, 0, false, true, 2, {50, 0}, 50, 50, {50, -50}},
      {"semicircle, no sweep", {0, 0}, {100, 0}, 50, 50, 0, false, false, 2, {50, 0}, 50, 50, {50, 50}},
      {"radii too small grow to the chord", {0, 0}, {100, 0}, 10, 10, 0, false, true, 2, {50, 0}, 50, 50, {50, -50}},
      {"small arc", {0, 0}, {100, 0}, 100, 100, 0, false, true, 1, {50, k}, 100, 100, {50, k - 100}},
      {"large arc takes the other centre",
       {0, 0},
       {100, 0},
       100,
       100,
       0,
       true,
       true,
       4,
       {50, -k},
       100,
       100,
       {50, -k - 100}},
      {"quarter turn",
       {0, 0},
       {50, 50},
       50,
       50,
       0,
       false,
       true,
       1,
       {0, 50},
       50,
       50,
       {50 * std::sqrt(0.5), 50 - 50 * std::sqrt(0.5)}},
      {"rotated ellipse", {0, 0}, {0, 100}, 50, 25, 90, false, true, 2, {0, 50}, 50, 25, {25, 50}},
      {"negative radii count as positive", {0, 0}, {100, 0}, -50, -50, 0, false, true, 2, {50, 0}, 50, 50, {50, -50}},
      {"equal ends draw nothing", {7, 7}, {7, 7}, 50, 50, 0, false, true, 0, {0, 0}, 0, 0, {0, 0}},
      {"zero radius draws a line", {0, 0}, {100, 0}, 0, 50, 0, false, true, -1, {0, 0}, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    Path* path = PathAlloc();
    ASSERT_NE(path, nullptr);
    PathMoveTo(nullptr, path, (f32)c.from.x, (f32)c.from.y);
    PathEllipticalArc(nullptr, path, (f32)c.from.x, (f32)c.from.y, (f32)c.to.x, (f32)c.to.y, (f32)c.rx, (f32)c.ry,
                      (f32)c.rot, c.large, c.sweep);
    const base::Vec<PathCommand>& cmds = path->commands;
    if (c.cubics == 0) {
      EXPECT_EQ(cmds.len, 1) << c.name << ": only the move";
    } else if (c.cubics < 0) {
      ASSERT_EQ(cmds.len, 2) << c.name;
      EXPECT_EQ(cmds[1].verb, PathVerbLine) << c.name;
      EXPECT_FLOAT_EQ(cmds[1].v[0], (f32)c.to.x) << c.name;
      EXPECT_FLOAT_EQ(cmds[1].v[1], (f32)c.to.y) << c.name;
    } else {
      ASSERT_EQ(cmds.len, 1 + c.cubics) << c.name;
      Pt at = c.from;
      std::vector<Pt> ends, mids;
      for (int i = 1; i < cmds.len; i++) {
        ASSERT_EQ(cmds[i].verb, PathVerbCubic) << c.name;
        // The middle is taken before at moves on, since at is still the start of this cubic here.
        mids.push_back(CubicMid(at, cmds[i]));
        at = Pt{cmds[i].v[4], cmds[i].v[5]};
        ends.push_back(at);
      }
      EXPECT_NEAR(at.x, c.to.x, 1e-4) << c.name << ": ends where the script said";
      EXPECT_NEAR(at.y, c.to.y, 1e-4) << c.name;
      for (size_t i = 0; i < ends.size(); i++) {
        EXPECT_LT(EllipseError(ends[i], c.centre, c.crx, c.cry, c.rot), 1e-5) << c.name << " end " << i;
        // A cubic of at most a quarter turn strays from the ellipse by under 0.03 % of its radius.
        EXPECT_LT(EllipseError(mids[i], c.centre, c.crx, c.cry, c.rot), 3e-4) << c.name << " middle " << i;
      }
      // With an even number of cubics the arc's middle is a joint, ends[0] for 2 and ends[1] for
      // 4; with one cubic it is that cubic's own middle, mids[0].
      Pt apex = c.cubics % 2 == 0 ? ends[(size_t)c.cubics / 2 - 1] : mids[(size_t)c.cubics / 2];
      // The two plain semicircles share centre, radii and ends, so only the apex, (50, -50) or
      // (50, 50), shows that the sweep flag was followed.
      EXPECT_NEAR(apex.x, c.apex.x, 0.05) << c.name << ": the arc bends through its apex";
      EXPECT_NEAR(apex.y, c.apex.y, 0.05) << c.name;
    }
    PathDestroy(path);
  }
}

TEST(MaterialGradientLine, AngleRunsFromTheBoxEdges) {
  struct Case {
    const char* name;
    f32 angle, from, to;
    // y grows downwards, so angle 0 starts at the bottom edge, 120, and ends at 20. Fractions run
    // along the full line: 0.25 and 0.75 of 200 from x = 10 give 60 and 160. At 45 degrees half
    // the length, 106.07, moves 75 along each axis from the centre, so the ends may lie outside
    // the box, as y = -5 does.
    GradientLine want;  // for the box (10, 20, 200, 100)
  } cases[] = {
      {"0 runs upwards", 0, 0, 1, {110, 120, 110, 20}},
      {"90 runs to the right", 90, 0, 1, {10, 70, 210, 70}},
      {"180 runs downwards", 180, 0, 1, {110, 20, 110, 120}},
      {"stops at their fractions", 90, 0.25f, 0.75f, {60, 70, 160, 70}},
      // |200 sin 45| + |100 cos 45| = 212.13 through the centre (110, 70)
      {"45 spans the corners' projection", 45, 0, 1, {35, 145, 185, -5}},
  };
  for (const Case& c : cases) {
    GradientLine g = MaterialGradientLine(10, 20, 200, 100, c.angle, c.from, c.to);
    EXPECT_NEAR(g.x0, c.want.x0, 0.01) << c.name;
    EXPECT_NEAR(g.y0, c.want.y0, 0.01) << c.name;
    EXPECT_NEAR(g.x1, c.want.x1, 0.01) << c.name;
    EXPECT_NEAR(g.y1, c.want.y1, 0.01) << c.name;
  }
}

// --- On screen ---

// A path node materialized to fill a 200 x 100 window over a white background.
struct PathView {
  // Borrowed: the view reads the arena when the window is drawn, so the test has to keep it alive
  // until then.
  SpecArena* spec = nullptr;
  u32 root = 0;
  static El* Render(PathView* v, Ctx* ctx) {
    ShellError error;
    El* path = MaterializeNode(ctx, nullptr, v->spec, v->root, &error);
    EXPECT_TRUE(ShellErrorIsEmpty(error)) << std::string(error.text ? error.text : "");
    ShellErrorClear(&error);
    // The fixed size gives the path's size_full and its percentages a box of 200 x 100 to refer
    // to; the white shows wherever nothing was painted.
    return Div(ctx->arena)->W(200)->H(100)->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}))->Child(path);
  }
};

std::vector<int> PixelRgb(const HeadlessFrame& frame, int x, int y) {
  const u8* px = frame.At(x, y);
  // The frame's bytes lie blue, green, red, so they are turned round to compare as red, green,
  // blue.
  return {px[2], px[1], px[0]};
}

struct PathCommandArgs {
  const char* name;
  std::vector<Bridged> args;
};

u32 PushPath(SpecArena* spec, bool fill, const BackgroundSpec& paint, f64 stroke,
             const std::vector<PathCommandArgs>& commands) {
  Component c = test::Kind(fill ? SpecPathFill : SpecPathStroke);
  // The component gets the address of the caller's paint, not a copy, so both tests keep paint in
  // scope until the frame is drawn.
  c.paint = const_cast<BackgroundSpec*>(&paint);
  c.stroke_width = stroke;
  u32 node = spec->Push(c);
  SpecError e;
  spec->PushOp(node, test::Op(SpecOpNullaryStyle, "size_full"), &e);
  for (const PathCommandArgs& cmd : commands) {
    spec->PushOp(node, test::Op(SpecOpCall, cmd.name, const_cast<Bridged*>(cmd.args.data()), (int)cmd.args.size()), &e);
  }
  return node;
}

HeadlessFrame* Draw(App* app, SpecArena* spec, u32 root, const char* png) {
  auto view = EntityNew<PathView>(app);
  *EntityGet(app, view) = PathView{spec, root};
  Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
  // The frame is made from the window after this draw; the caller owns it and deletes it before
  // freeing the app.
  TestDraw(w);
  auto* frame = new HeadlessFrame(w, 200, 100);
  frame->WritePng("shell_frames", png);
  return frame;
}

TEST(PaintMaterialPath, NinetyDegreeGradientRunsRedToBlueAcrossTheBox) {
  App* app = TestAppNew();
  SpecArena spec;
  BackgroundSpec paint;
  paint.kind = BackgroundSpecLinearGradient;
  paint.angle = 90;
  paint.from_color = base::Str("#ff0000");
  paint.to_color = base::Str("#0000ff");
  paint.from_position = 0;
  paint.to_position = 1;
  u32 root = PushPath(&spec, true, paint, 0,
                      {{"move_to", {test::N(0), test::N(0)}},
                       {"line_to", {test::S("100%"), test::N(0)}},
                       {"line_to", {test::S("100%"), test::S("100%")}},
                       {"line_to", {test::N(0), test::S("100%")}},
                       {"close", {}}});
  HeadlessFrame* frame = Draw(app, &spec, root, "path_gradient.png");
  // 10 % along the line: nine parts red to one part blue; 90 %: the reverse.
  std::vector<int> at10 = PixelRgb(*frame, 20, 50), at90 = PixelRgb(*frame, 180, 50);
  // x = 20 of 200 is a tenth of the way: red 255 * 0.9 = 229.5 and blue 255 * 0.1 = 25.5. The
  // tolerance of 4 leaves room for rounding and for sampling at a pixel's centre.
  EXPECT_NEAR(at10[0], 229, 4);
  EXPECT_NEAR(at10[2], 26, 4);
  EXPECT_NEAR(at90[0], 26, 4);
  EXPECT_NEAR(at90[2], 229, 4);
  EXPECT_EQ(PixelRgb(*frame, 20, 5), PixelRgb(*frame, 20, 95)) << "a horizontal gradient does not change downwards";
  delete frame;
  TestAppFree(app);
}

// A 2-pixel vertical stroke at x given as a text; a command with a refused coordinate is skipped.
TEST(PaintMaterialPath, PercentStrokeSitsAtTheCentreAndARefusedOneIsSkipped) {
  struct Case {
    const char* name;
    const char* x;
    bool drawn;
  } cases[] = {{"50% is the centre", "50%", true},
               {"spaces are accepted", " 50 % ", true},
               {"50%% is refused", "50%%", false},
               {"% alone is refused", "%", false}};
  for (const Case& c : cases) {
    App* app = TestAppNew();
    SpecArena spec;
    BackgroundSpec paint;
    paint.color = base::Str("#000000");
    // A refused line_to leaves a path with only its move, which has no length to stroke, so the
    // window stays white.
    u32 root = PushPath(&spec, false, paint, 2,
                        {{"move_to", {test::S("50%"), test::N(0)}}, {"line_to", {test::S(c.x), test::S("100%")}}});
    HeadlessFrame* frame = Draw(app, &spec, root, "path_stroke.png");
    std::vector<int> black{0, 0, 0}, white{255, 255, 255};
    // A stroke 2 wide around x = 100 covers 99 to 101, which is exactly pixels 99 and 100, so both
    // are fully black with no blended edge.
    EXPECT_EQ(PixelRgb(*frame, 100, 50), c.drawn ? black : white) << c.name;
    EXPECT_EQ(PixelRgb(*frame, 99, 50), c.drawn ? black : white) << c.name << ": two pixels wide";
    EXPECT_EQ(PixelRgb(*frame, 50, 50), white) << c.name;
    delete frame;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::shell
