// Headless frames through the paint pass, probed pixel by pixel on a Cairo image surface and
// written as PNG artefacts (tests/test_artefacts.h says where). Element bounds are set directly; expected
// values come from the drawing rules worked by hand (snapped edges, gradient direction, the
// shadow falloff, dash lengths in line widths, the opacity rule, paint order by z-index and
// deferred layer).

#include "vorn/paint/paint_el.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "paint_artifacts.h"
#include "paint_colors.h"
#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_args.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/paint_app.h"

namespace vorn {
namespace {

PaintApp* SharedPaintApp() {
  static PaintApp* app = PaintAppNew();
  return app;
}

struct Px {
  int b = 0, g = 0, r = 0, a = 0;
};

// Every frame is painted twice over: drawn at once, and recorded into the retained scene and
// replayed at the end of the paint target. Both must give the same pixels.
class PaintFrameTest : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int W = 60, H = 40;
  void SetUp() override {
    savedSceneSwitch = gSceneOn;
    gSceneOn = Recorded() ? 0 : 1;  // stored inverted: 0 means the scene is on
    ctx.paintApp = SharedPaintApp();
    ctx.viewportW = W;
    ctx.viewportH = H;
    root = Div(nullptr);
    root->bounds = Bounds{0, 0, W, H};
  }
  void TearDown() override {
    scene::Free(&ctx);
    PaintTargetFree(&ctx);
    ElFree(root);
    gSceneOn = savedSceneSwitch;
  }
  bool Recorded() const { return GetParam(); }
  El* Box(El* parent, Bounds b, Rgba c) {
    El* el = Div(nullptr)->Bg(BackgroundSolidOf(c));
    el->bounds = b;
    parent->Child(el);
    return el;
  }
  El* Plain(El* parent, Bounds b) {
    El* el = Div(nullptr);
    el->bounds = b;
    parent->Child(el);
    return el;
  }
  // Paints the tree through a paint target over a fresh bitmap and writes it as a PNG named
  // after the test.
  void Paint() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    ASSERT_TRUE(PaintTargetBegin(&ctx, cr, W, H));
    EXPECT_EQ(scene::gActive == ctx.scene && scene::Recording(), Recorded());
    PaintEl(&ctx, root);
    EXPECT_TRUE(PaintTargetEnd(&ctx));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const u8* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    pixels.clear();
    for (int y = 0; y < H; y++) pixels.insert(pixels.end(), data + y * stride, data + y * stride + W * 4);
    std::string name = ArtefactPath((TestName() + ".png").c_str());
    EXPECT_EQ(cairo_surface_write_to_png(surface, name.c_str()), CAIRO_STATUS_SUCCESS) << name;
    cairo_surface_destroy(surface);
  }
  static std::string TestName() {
    std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : n)
      if (c == '/') c = '.';
    return n;
  }
  Px At(int x, int y) const {
    const u8* p = &pixels[(y * W + x) * 4];
    return Px{p[0], p[1], p[2], p[3]};
  }
  PaintCtx ctx;
  El* root = nullptr;
  std::vector<u8> pixels;
  unsigned char savedSceneSwitch = 0;
};

// --- Backgrounds ---

TEST_P(PaintFrameTest, BackgroundEdgesSnapToWholePixelsHalvesTowardZero) {
  // Left 10.5 -> 10, top 5.4 -> 5, right 20.7 -> 21, bottom 15.4 -> 15: every pixel either full or empty.
  Box(root, Bounds{10.5f, 5.4f, 10.2f, 10}, kRed);
  Paint();
  EXPECT_EQ(At(10, 5).a, 255);
  EXPECT_EQ(At(10, 5).r, 255);
  EXPECT_EQ(At(20, 14).a, 255);
  EXPECT_EQ(At(9, 8).a, 0);
  EXPECT_EQ(At(21, 8).a, 0);
  EXPECT_EQ(At(15, 4).a, 0);
  EXPECT_EQ(At(15, 15).a, 0);
}

TEST_P(PaintFrameTest, BackgroundSnapsToHalfPointsAtDoubleDensity) {
  // At 192 dpi the left edge 10.3 snaps to 10.5 points: pixel 10 of this 1:1 bitmap is half
  // covered (unsnapped it would be 70 % covered).
  ctx.dpi = 192;
  Box(root, Bounds{10.3f, 5, 10, 10}, kRed);
  Paint();
  EXPECT_NEAR(At(10, 8).a, 128, 3);
  EXPECT_EQ(At(11, 8).a, 255);
}

TEST_P(PaintFrameTest, GradientAngleSetsDirection) {
  // 90 degrees runs left to right across the box; 0 degrees points up (from the bottom).
  El* across = Box(root, Bounds{0, 0, 40, 10}, kRed);
  across->Bg(BackgroundLinear(90, ColorStop{kRed, 0}, ColorStop{kBlue, 1}));
  El* up = Box(root, Bounds{0, 20, 40, 20}, kRed);
  up->Bg(BackgroundLinear(0, ColorStop{kRed, 0}, ColorStop{kBlue, 1}));
  Paint();
  EXPECT_GT(At(0, 5).r, 245);
  EXPECT_LT(At(0, 5).b, 10);
  EXPECT_GT(At(39, 5).b, 245);
  // Pixel 19's centre is 19.5 / 40 of the way: red 255 x 0.5125, blue 255 x 0.4875.
  EXPECT_NEAR(At(19, 5).r, 131, 3);
  EXPECT_NEAR(At(19, 5).b, 124, 3);
  EXPECT_GT(At(20, 39).r, 240);  // bottom row: the first stop
  EXPECT_GT(At(20, 20).b, 240);  // top row: the second stop
}

TEST_P(PaintFrameTest, GradientWithCoincidentStopsIsSolidFirstColour) {
  El* el = Box(root, Bounds{0, 0, 40, 10}, kRed);
  el->Bg(BackgroundLinear(90, ColorStop{kGreen, 0.5f}, ColorStop{kBlue, 0.5f}));
  Paint();
  EXPECT_EQ(At(0, 5).g, 255);
  EXPECT_EQ(At(39, 5).g, 255);
  EXPECT_EQ(At(39, 5).b, 0);
}

// --- Shadows ---

// Composite alpha of layers painted over each other, each covering the pixel by a fraction.
int Stack(std::initializer_list<std::pair<int, double>> layers) {
  double clear = 1;
  for (auto [alpha, cover] : layers) clear *= 1 - alpha / 255.0 * cover;
  return int(std::lround((1 - clear) * 255));
}

TEST_P(PaintFrameTest, BlurredShadowPaintsThreeFalloffLayers) {
  // Blur 1.2: layers grown by 1.2, 0.6 and 0 with alphas 17, 60 and 50 (outermost first).
  BoxShadow shadow;
  shadow.blur = 1.2f;
  shadow.color = Rgba{0, 0, 0, 255};
  El* el = Plain(root, Bounds{20, 10, 10, 10});
  el->Shadows(&shadow, 1);
  Paint();
  EXPECT_NEAR(At(25, 15).a, Stack({{17, 1}, {60, 1}, {50, 1}}), 2);
  EXPECT_NEAR(At(19, 15).a, Stack({{17, 1}, {60, 0.6}}), 3);  // 18.8 and 19.4 start inside pixel 18 and 19
  EXPECT_NEAR(At(18, 15).a, Stack({{17, 0.2}}), 2);
  EXPECT_EQ(At(17, 15).a, 0);
}

TEST_P(PaintFrameTest, UnblurredShadowIsOneSolidBoxMovedAndSpread) {
  BoxShadow shadow;
  shadow.x = 4, shadow.y = 2, shadow.blur = 0.005f, shadow.spread = 1;
  shadow.color = Rgba{0, 0, 255, 255};
  El* el = Box(root, Bounds{10, 10, 10, 10}, kRed);
  el->Shadows(&shadow, 1);
  Paint();
  // Shadow box (13, 11, 12, 12): beside the element it shows, under it the background wins.
  EXPECT_EQ(At(24, 15).b, 255);
  EXPECT_EQ(At(24, 15).a, 255);
  EXPECT_EQ(At(25, 15).a, 0);
  EXPECT_EQ(At(15, 15).r, 255);
  EXPECT_EQ(At(14, 22).b, 255);
  EXPECT_EQ(At(12, 22).a, 0);
  // The spread rounds the corners by 1: the corner pixel is covered by a quarter disc, pi / 4.
  EXPECT_NEAR(At(13, 22).a, 200, 8);
}

// --- Borders ---

TEST_P(PaintFrameTest, DashedSquareBorderIsFourLinesWithDashesInLineWidths) {
  // Border 2, dash 2 on 1 off: 4 points drawn, 2 skipped from x = 10; the top line is centred on
  // pixel row 11 (y 11.5), so row 11 is covered and rows 10 and 12 half.
  Plain(root, Bounds{10, 10, 40, 20})->Border(2, kBlue)->Dashed()->DashArray(2, 1);
  Paint();
  EXPECT_EQ(At(11, 11).a, 255);
  EXPECT_EQ(At(13, 11).a, 255);
  EXPECT_EQ(At(14, 11).a, 0);
  EXPECT_EQ(At(15, 11).a, 0);
  EXPECT_EQ(At(16, 11).a, 255);
  EXPECT_NEAR(At(17, 10).a, 128, 2);
  EXPECT_NEAR(At(17, 12).a, 128, 2);
  // Left line at x 11.5 down from y 10: dashes along y the same way.
  EXPECT_EQ(At(11, 21).a, 0);  // y 20..22 is a gap (10 + 4 + 2 + 4)
  EXPECT_EQ(At(11, 23).a, 255);
  EXPECT_EQ(At(30, 20).a, 0);  // inside untouched
}

TEST_P(PaintFrameTest, DashedRoundedBorderIsOneOutline) {
  Plain(root, Bounds{10, 10, 40, 20})->Border(2, kBlue)->Dashed()->DashArray(2, 1)->Radius(4);
  Paint();
  // The stroke lies inside the box, so rows 10 and 11 carry the top edge; the corner pixel is
  // outside the rounded outline.
  EXPECT_LT(At(10, 10).a, 64);
  int on = 0, off = 0;
  for (int x = 16; x < 44; x++) {
    if (At(x, 10).a > 200) on++;
    if (At(x, 10).a == 0) off++;
  }
  EXPECT_GT(on, 0);
  EXPECT_GT(off, 0);
  EXPECT_EQ(At(30, 12).a, 0);
}

TEST_P(PaintFrameTest, PerSideBorderRoundedIsARingSquareIsACentredLine) {
  // Top border 2 with radius 6: a ring whose inner top edge is 2 below the outer one; with
  // radius 0 one 2-wide line centred on y 11.5.
  Plain(root, Bounds{0, 10, 28, 20})->BorderT(2, kBlue)->Radius(6);
  Plain(root, Bounds{30, 10, 28, 20})->BorderT(2, kBlue);
  Paint();
  EXPECT_EQ(At(14, 10).a, 255);
  EXPECT_EQ(At(14, 11).a, 255);
  EXPECT_EQ(At(14, 12).a, 0);
  EXPECT_EQ(At(0, 20).a, 0);   // no left side
  EXPECT_EQ(At(14, 29).a, 0);  // no bottom side
  EXPECT_NEAR(At(44, 10).a, 128, 2);
  EXPECT_EQ(At(44, 11).a, 255);
  EXPECT_NEAR(At(44, 12).a, 128, 2);
}

// --- Opacity and order ---

TEST_P(PaintFrameTest, NestedOpacityMultiplies) {
  El* outer = Plain(root, Bounds{0, 0, 30, 30})->Opacity(0.5f);
  Box(outer, Bounds{0, 0, 10, 10}, kRed)->Opacity(0.5f);
  Box(outer, Bounds{10, 0, 10, 10}, kRed);
  Box(root, Bounds{40, 0, 10, 10}, kRed);
  Paint();
  EXPECT_NEAR(At(5, 5).a, 64, 1);  // 255 x 0.25 = 63.75
  EXPECT_NEAR(At(5, 5).r, 64, 1);
  EXPECT_NEAR(At(15, 5).a, 128, 1);  // 127.5
  EXPECT_EQ(At(45, 5).a, 255);       // a sibling after the translucent subtree is opaque
}

TEST_P(PaintFrameTest, ChildrenPaintByZIndexKeepingTreeOrderOnTies) {
  // Left column: red (z 0), green (z -1), blue (z 0) -> green, red, blue: blue on top.
  Box(root, Bounds{0, 0, 20, 20}, kRed);
  Box(root, Bounds{0, 0, 20, 20}, kGreen)->ZIndex(-1);
  Box(root, Bounds{0, 0, 20, 20}, kBlue);
  El* group = Plain(root, Bounds{30, 0, 20, 20});
  // Right column: red (z 1), green (z 0), blue (z 0) -> green, blue, red: red on top.
  Box(group, Bounds{30, 0, 20, 20}, kRed)->ZIndex(1);
  Box(group, Bounds{30, 0, 20, 20}, kGreen);
  Box(group, Bounds{30, 5, 20, 20}, kBlue);
  Paint();
  EXPECT_EQ(At(10, 10).b, 255);
  EXPECT_EQ(At(40, 10).r, 255);
  EXPECT_EQ(At(40, 22).b, 255);  // blue below red's box shows it was painted after green
}

TEST_P(PaintFrameTest, DeferredLayersPaintAfterTheMainWalkByLayerThenZIndex) {
  // Tree order: D1 (layer 2), D2 (layer 0 = 1), D3 (layer 1, z -1), then the main-walk box N.
  Box(root, Bounds{5, 0, 30, 10}, kRed)->DeferredLayer(2);
  Box(root, Bounds{10, 0, 30, 10}, kGreen)->Deferred();
  Box(root, Bounds{15, 0, 30, 10}, kBlue)->DeferredLayer(1)->ZIndex(-1);
  Box(root, Bounds{0, 0, 30, 10}, kWhite);
  // Equal keys keep tree order: E (layer 1) then F (layer 0 counts as 1).
  Box(root, Bounds{0, 20, 20, 10}, kRed)->DeferredLayer(1);
  Box(root, Bounds{10, 20, 20, 10}, kGreen)->DeferredLayer(0);
  Paint();
  EXPECT_EQ(At(2, 5).r, 255);  // N alone
  EXPECT_EQ(At(2, 5).b, 255);
  EXPECT_EQ(At(7, 5).r, 255);  // D1 over N although N comes later in the tree
  EXPECT_EQ(At(7, 5).g, 0);
  EXPECT_EQ(At(32, 5).r, 255);  // D1 (layer 2) over D2 and D3
  EXPECT_EQ(At(37, 5).g, 255);  // D2 over D3 (lower z-index in the same layer)
  EXPECT_EQ(At(37, 5).b, 0);
  EXPECT_EQ(At(15, 25).g, 255);  // F after E
}

TEST_P(PaintFrameTest, PaintOffsetMovesTheSubtreeForThePaintOnly) {
  El* moved = Box(root, Bounds{0, 0, 5, 5}, kRed)->PaintOffset(3, 0);
  El* child = Box(moved, Bounds{0, 10, 5, 5}, kGreen);
  Box(root, Bounds{0, 20, 5, 5}, kBlue);
  Paint();
  EXPECT_EQ(At(3, 2).r, 255);
  EXPECT_EQ(At(1, 2).a, 0);
  EXPECT_EQ(At(7, 12).g, 255);
  EXPECT_EQ(At(1, 22).b, 255);  // the next element is not moved
  EXPECT_FLOAT_EQ(moved->bounds.x, 0);
  EXPECT_FLOAT_EQ(child->bounds.x, 0);
}

TEST_P(PaintFrameTest, OverflowClipCutsChildrenAndIsRestoredForSiblings) {
  El* clip = Plain(root, Bounds{0, 0, 20, 20})->ClipX();
  Box(clip, Bounds{10, 10, 20, 5}, kRed);
  Box(root, Bounds{25, 30, 10, 5}, kGreen);
  Paint();
  EXPECT_EQ(At(19, 12).r, 255);
  EXPECT_EQ(At(20, 12).a, 0);
  EXPECT_EQ(At(30, 32).g, 255);
}

TEST_P(PaintFrameTest, HiddenAndDisplayNoneSkipTheirSubtree) {
  El* hidden = Box(root, Bounds{0, 0, 10, 10}, kRed);
  hidden->style.display = 3;
  Box(hidden, Bounds{20, 0, 10, 10}, kRed);
  Paint();
  EXPECT_EQ(At(5, 5).a, 0);
  EXPECT_EQ(At(25, 5).a, 0);
}

// --- State backgrounds and group hover ---

TEST_P(PaintFrameTest, PressedThenHoveredStateBackgroundsReplaceTheBackground) {
  auto button = [&](f32 x, int id) {
    return Box(root, Bounds{x, 0, 10, 10}, kRed)
        ->Click(id)
        ->HoverBg(BackgroundSolidOf(kGreen))
        ->ActiveBg(BackgroundSolidOf(kBlue));
  };
  button(0, 1);
  button(20, 2);
  button(40, 3);
  ctx.hoveredId = 2;
  ctx.pressedId = 3;
  Paint();
  EXPECT_EQ(At(5, 5).r, 255);
  EXPECT_EQ(At(25, 5).g, 255);
  EXPECT_EQ(At(45, 5).b, 255);
}

TEST_P(PaintFrameTest, HoveredGroupSwitchesBackgroundAndBorderColour) {
  // The group-hover border colour shares its field with the group-hover background, so the two
  // sit on different elements.
  El* group = Plain(root, Bounds{0, 0, 30, 30})->Group();
  Box(group, Bounds{5, 5, 10, 10}, kRed)->GroupHoverBg(BackgroundSolidOf(kGreen));
  El* child = Plain(group, Bounds{15, 15, 10, 10})->Border(2, kRed)->GroupHoverBorder(kBlue);
  El* outside = Plain(root, Bounds{40, 5, 10, 10})->Border(2, kRed)->GroupHoverBorder(kBlue);
  ctx.pointer = base::PointF{29, 29};
  Paint();
  EXPECT_EQ(At(10, 10).g, 255);
  EXPECT_EQ(At(15, 20).b, 255);                // the border in the group-hover colour
  EXPECT_EQ(At(40, 10).r, 255);                // not in a hovered group: its own colour
  EXPECT_EQ(child->style.borderColor, kBlue);  // kept for the rest of the frame
  EXPECT_EQ(outside->style.borderColor, kRed);
}

// --- Content ---

TEST_P(PaintFrameTest, RenderImageIsFittedIntoTheBounds) {
  // 4 x 2 pixels, left half red, right half blue, filled into a 20 x 10 box.
  u8 px[4 * 2 * 4];
  for (int i = 0; i < 8; i++) {
    bool left = i % 4 < 2;
    u8* p = &px[i * 4];
    p[0] = left ? 0 : 255, p[1] = 0, p[2] = left ? 255 : 0, p[3] = 255;
  }
  RenderImage* image = RenderImageFromBgra(ctx.paintApp, px, 4, 2);
  ASSERT_NE(image, nullptr);
  El* el = ImageEl(nullptr, ImageSource::FromRender(image), base::Str{})->ObjectFitMode(ObjectFitFill);
  el->bounds = Bounds{10, 10, 20, 10};
  root->Child(el);
  Paint();
  EXPECT_EQ(At(12, 15).r, 255);
  EXPECT_EQ(At(27, 15).b, 255);
  EXPECT_EQ(At(9, 15).a, 0);
  EXPECT_EQ(At(30, 15).a, 0);
  RenderImageRelease(image);
}

TEST_P(PaintFrameTest, ProgressFillsItsShareOverAFaintTrack) {
  El* bar = ProgressEl(nullptr, 25, 40, 10);
  bar->style.radius = 0;
  bar->bounds = Bounds{0, 0, 40, 10};
  root->Child(bar);
  Paint();
  // The runtime style's progress fill (#171717): full over the first quarter, at 0.2 alpha after.
  EXPECT_EQ(At(5, 5).a, 255);
  EXPECT_EQ(At(5, 5).r, 0x17);
  EXPECT_EQ(At(9, 5).a, 255);
  EXPECT_EQ(At(10, 5).a, 51);  // trunc(0.2 x 255)
}

// --- Focus ---

TEST_P(PaintFrameTest, FocusedElementBorderTakesTheFocusColourOthersGetTheFocusLine) {
  App* app = TestAppNew();
  ctx.app = app;
  ctx.window = TestWindowOpen(app, kNoEntity, W, H, 1);
  ctx.focusedId = 7;
  El* bordered = Plain(root, Bounds{5, 5, 20, 20})->FocusId(7)->FocusRing(true)->Border(2, kRed);
  Plain(root, Bounds{35, 5, 20, 20})->FocusId(7)->FocusRing(true);
  Plain(root, Bounds{30, 30, 20, 8})->FocusId(7)->FocusRing(true)->FocusLineStyle(1, kGreen);
  Plain(root, Bounds{5, 30, 20, 8})->FocusId(8)->FocusRing(true)->Border(1, kRed);
  Paint();
  const Rgba focus = RuntimeStyleNow(app)->focusBorder;
  EXPECT_EQ(bordered->style.borderColor, focus);
  EXPECT_EQ(At(5, 15).r, focus.r);  // the border, no red
  EXPECT_EQ(At(5, 15).a, 255);
  EXPECT_EQ(At(7, 15).a, 0);         // and no inner focus line
  EXPECT_EQ(At(35, 15).r, focus.r);  // style 0: a 1-point line on the bounds
  EXPECT_EQ(At(35, 15).a, 255);
  EXPECT_EQ(At(36, 15).a, 0);
  EXPECT_EQ(At(32, 34).g, 255);  // style 1: inset by 2 in the given colour
  EXPECT_EQ(At(30, 34).a, 0);
  EXPECT_EQ(At(5, 34).r, 255);  // not focused: its own border colour
  TestAppFree(app);
  ctx.app = nullptr;
  ctx.window = nullptr;
}

// --- Records ---

TEST_P(PaintFrameTest, HitRecordsParentFirstClippedAndStopMouseDownHasNoParent) {
  El* card = Plain(root, Bounds{0, 0, 40, 20})->Click(7)->ClipY();
  Plain(card, Bounds{30, 10, 20, 20})->Click(8);
  Plain(card, Bounds{0, 0, 5, 5})->Click(9)->StopMouseDown();
  Plain(root, Bounds{50, 0, 5, 5});  // not pointer-sensitive: no record
  Paint();
  ASSERT_EQ(ctx.hits.len, 3);
  EXPECT_EQ(ctx.hits[0].id, 7);
  EXPECT_EQ(ctx.hits[0].parent, -1);
  EXPECT_EQ(ctx.hits[1].id, 8);
  EXPECT_EQ(ctx.hits[1].parent, 0);
  // Only the visible part: x 30..40, y 10..20.
  EXPECT_FLOAT_EQ(ctx.hits[1].bounds.w, 10);
  EXPECT_FLOAT_EQ(ctx.hits[1].bounds.h, 10);
  EXPECT_EQ(ctx.hits[2].parent, -1);
  EXPECT_EQ(ctx.hitIndex, -1);
  EXPECT_FALSE(ctx.hasClip);
}

// Nothing kMaxTreeDepth levels below the root paints or records a hit, in the main walk or in a
// deferred layer: a deferred element is painted at the depth it was set aside at.
TEST_P(PaintFrameTest, NothingBelowTheDepthBoundPaintsOrHits) {
  const int bound = kMaxTreeDepth;
  std::vector<El*> chain{root};  // chain[d] lies d levels down
  for (int d = 1; d < 30000; d++) chain.push_back(Plain(chain.back(), Bounds{0, 0, W, H})->Click(d));
  chain[bound - 1]->Bg(BackgroundSolidOf(kRed))->bounds = Bounds{0, 0, 10, 10};
  chain[bound]->Bg(BackgroundSolidOf(kGreen))->bounds = Bounds{20, 0, 10, 10};
  El* popup = Plain(chain[bound - 4], Bounds{0, 20, W, 20})->Deferred();  // bound - 3 down
  El* a = Box(popup, Bounds{0, 20, 10, 10}, kBlue);
  El* b = Box(a, Bounds{20, 20, 10, 10}, kBlue);  // bound - 1 down
  Box(b, Bounds{40, 20, 10, 10}, kBlue);          // bound down
  Paint();
  EXPECT_EQ(At(5, 5).r, 255);
  EXPECT_EQ(At(25, 5).a, 0);
  EXPECT_EQ(At(5, 25).b, 255);
  EXPECT_EQ(At(25, 25).b, 255);
  EXPECT_EQ(At(45, 25).a, 0);
  EXPECT_EQ(ctx.hits.len, bound - 1);  // the clickable levels 1 .. bound - 1
  EXPECT_EQ(ctx.paintDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(DrawnAndRecorded, PaintFrameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Recorded" : "Direct"; });

}  // namespace
}  // namespace vorn
