// Rounded frame covers: the notch geometry of each corner worked by hand, covers painted headless
// over square-clipped content inside a rounded frame (which corners get covered, the frame border,
// the backdrop and the theme's background), and the horizontal scroll area's parts.

#include "vorn/headless_components/rounded_frame_cover.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "frame_pixels.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace rounded_frame_cover_test {

// Checks the cover at three depths: the corner arithmetic alone, the pixels it leaves in a drawn
// window, and the fields and elements its builders set up. The pixel tests pass a case through a
// view that rebuilds the frame and cover whenever it renders, then read single pixels back as
// 0xRRGGBB. Page, content and backdrop have clearly different colours, so a pixel tells which
// layer ended on top. The builder tests open no window and need only a context with an arena.
constexpr f32 kPi = f32(M_PI);

// The point (x, y) is the frame's corner, and sx and sy are the signs of the way inward from it.
// The arc's centre lies one radius inward on both axes, and the square spans corner to centre:
// (100, 50) with signs -1, -1 and radius 8 gives centre (92, 42) and a square starting at (92,
// 42). The arc starts at the frame's top or bottom edge and ends at its left or right edge;
// arc_flag is true where the angle grows on the way, as from -pi/2 to 0 at top-right.
TEST(CornerNotchGeometry, SquareArcAndDirectionPerCorner) {
  struct Case {
    f32 x, y, sx, sy;
    CornerNotch want;
  } cases[] = {
      {0, 0, 1, 1, {0, 0, 8, 8, 8, 8, 8, -kPi / 2, -kPi, false}},       // top-left
      {100, 0, -1, 1, {92, 0, 8, 8, 92, 8, 8, -kPi / 2, 0, true}},      // top-right
      {100, 50, -1, -1, {92, 42, 8, 8, 92, 42, 8, kPi / 2, 0, false}},  // bottom-right
      {0, 50, 1, -1, {0, 42, 8, 8, 8, 42, 8, kPi / 2, kPi, true}},      // bottom-left
  };
  for (const Case& c : cases) {
    CornerNotch n = CornerNotchGeometry(c.x, c.y, c.sx, c.sy, 8);
    EXPECT_FLOAT_EQ(n.x, c.want.x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(n.y, c.want.y) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(n.width, 8);
    EXPECT_FLOAT_EQ(n.height, 8);
    EXPECT_FLOAT_EQ(n.center_x, c.want.center_x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(n.center_y, c.want.center_y) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(n.radius, 8);
    EXPECT_FLOAT_EQ(n.start_angle, c.want.start_angle) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(n.end_angle, c.want.end_angle) << c.x << "," << c.y;
    EXPECT_EQ(n.arc_flag, c.want.arc_flag) << c.x << "," << c.y;
  }
}

// --- Covers painted headless ---

constexpr int kW = 120, kH = 100;
constexpr u32 kPage = 0x30a030, kContent = 0x2040d0, kRed = 0xff0000;
// Fills pixels 10 to 89 across and 10 to 69 down, so the corner pixels probed below are 10 or 89
// and 10 or 69.
constexpr Bounds kFrame{10, 10, 80, 60};

// One drawing to check. The first two radii are the top corners; backdrop counts only when
// hasBackdrop is set.
struct CoverCase {
  const char* name;
  f32 radii[4];
  f32 frameBorder;
  bool hasBackdrop;
  Rgba backdrop;
};

// A rounded frame whose content is clipped square, and the cover following it.
struct CoverView {
  // Borrowed, and read on each render, so the case must outlive the drawing of the window.
  const CoverCase* c = nullptr;
  static El* Render(CoverView* v, Ctx* ctx) {
    El* content = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(kContent)));
    El* frame = Div(ctx->arena)->Absolute()->Left(kFrame.x)->Top(kFrame.y)->W(kFrame.w)->H(kFrame.h);
    frame->ClipX()->ClipY()->Corners(v->c->radii[0], v->c->radii[1], v->c->radii[2], v->c->radii[3])->Child(content);
    // Its own radii stay 0: the curves seen in the pixels can only come from the target frame's
    // corners.
    RoundedFrameCover* cover = RoundedFrameCover::Uniform(ctx, 0);
    cover->target = frame;
    cover->FrameBorder(v->c->frameBorder);
    // Skipping the call is what selects the theme's background. The theme case still carries red,
    // so a backdrop used by mistake would show up in its probes.
    if (v->c->hasBackdrop) cover->Backdrop(v->c->backdrop);
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(kPage)));
    // The cover comes after the frame, so it paints over the frame's content.
    return root->Child(frame)->Child(cover->IntoEl());
  }
};

// The caller owns the returned surface and must destroy it; the view and window stay with the app
// until it is freed.
cairo_surface_t* DrawCase(App* app, const CoverCase& c) {
  Entity<CoverView> view = EntityNew<CoverView>(app);
  // Set before the window opens, because opening it already renders the view, which reads the
  // case.
  EntityGet(app, view)->c = &c;
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  EXPECT_NE(w, nullptr);
  return DrawWindowFrame(w, kW, kH);
}

TEST(RoundedFrameCoverFrame, CoversExactlyTheRoundedCorners) {
  App* app = TestAppNew();
  const Rgba red = RgbaHex(kRed);
  const CoverCase uniform{"uniform 8", {8, 8, 8, 8}, 0, true, red};
  cairo_surface_t* s = DrawCase(app, uniform);
  // Each square corner shows the backdrop, the content just inside the curve shows through.
  EXPECT_EQ(FramePixel(s, 10, 10), kRed);
  EXPECT_EQ(FramePixel(s, 89, 10), kRed);
  EXPECT_EQ(FramePixel(s, 89, 69), kRed);
  EXPECT_EQ(FramePixel(s, 10, 69), kRed);
  // This is the centre of the top-left arc, 10 + 8 on both axes, and so well clear of the notch.
  EXPECT_EQ(FramePixel(s, 18, 18), kContent);  // (8, 8) inside the frame
  EXPECT_EQ(FramePixel(s, 50, 10), kContent);  // the straight edge is not covered
  EXPECT_EQ(FramePixel(s, 9, 9), kPage);       // nothing outside the frame
  EXPECT_EQ(cairo_surface_write_to_png(s, ArtefactPath("RoundedFrameCover.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  TestAppFree(app);
}

TEST(RoundedFrameCoverFrame, CornerChoiceBorderAndColour) {
  App* app = TestAppNew();
  const Rgba red = RgbaHex(kRed);
  const base_theme::Theme* theme = BaseThemeGlobal(app);
  // Without a global theme the default tokens supply the expected colour. Alpha is left out of the
  // packed value, since the probes compare only red, green and blue.
  Rgba bg = theme ? theme->colors.background : ColorTokens().background;
  const u32 themeBg = u32(bg.r) << 16 | u32(bg.g) << 8 | bg.b;
  struct Probe {
    int x, y;
    u32 want;
  };
  // With a border of 1 the covered box runs from 9 to 90 across and 9 to 70 down, which is where
  // that case's corner probes sit.
  struct Case {
    CoverCase c;
    Probe probes[4];
  } cases[] = {
      {{"top corners only", {8, 8, 0, 0}, 0, true, red},
       {{10, 10, kRed}, {89, 10, kRed}, {89, 69, kContent}, {10, 69, kContent}}},
      // The border grows the covered box: each corner point moves one point outward.
      {{"frame border 1", {8, 8, 8, 8}, 1, true, red},
       {{9, 9, kRed}, {90, 9, kRed}, {90, 70, kRed}, {18, 18, kContent}}},
      {{"no radius", {0, 0, 0, 0}, 0, true, red},
       {{10, 10, kContent}, {89, 10, kContent}, {89, 69, kContent}, {10, 69, kContent}}},
      // A transparent backdrop replaces the theme's colour and so covers with nothing visible.
      {{"transparent backdrop", {8, 8, 8, 8}, 0, true, Rgba{255, 0, 0, 0}},
       {{10, 10, kContent}, {89, 69, kContent}, {18, 18, kContent}, {9, 9, kPage}}},
      {{"theme background", {8, 8, 8, 8}, 0, false, red},
       {{10, 10, themeBg}, {89, 69, themeBg}, {18, 18, kContent}, {9, 9, kPage}}},
  };
  for (const Case& c : cases) {
    cairo_surface_t* s = DrawCase(app, c.c);
    // A failed probe doesn't end the test, so the remaining probes still run and the surface is
    // still destroyed.
    for (const Probe& p : c.probes)
      EXPECT_EQ(FramePixel(s, p.x, p.y), p.want) << c.c.name << " at " << p.x << "," << p.y;
    cairo_surface_destroy(s);
  }
  TestAppFree(app);
}

TEST(RoundedFrameCover, UniformBuilderDefaults) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  RoundedFrameCover* c = RoundedFrameCover::Uniform(&ctx, 6);
  ASSERT_NE(c, nullptr);
  for (f32 r : c->radii) EXPECT_EQ(r, 6);
  EXPECT_EQ(c->target, nullptr);
  EXPECT_EQ(c->backdrop, RgbaBlack());
  EXPECT_FALSE(c->has_backdrop);
  EXPECT_EQ(c->frame_border, 0);
  El* el = c->Backdrop(RgbaHex(0x123456))->FrameBorder(2)->IntoEl();
  EXPECT_TRUE(c->has_backdrop);
  EXPECT_EQ(c->frame_border, 2);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->PaintHookGet(), &PaintRoundedFrameCover);
  // The hook is handed the cover itself, not a copy, so the cover has to live until the frame has
  // been painted.
  EXPECT_EQ(el->HookCtxGet(), c);
  EXPECT_EQ(el->firstChild, nullptr);
  EXPECT_EQ(el->style.w, -2);
  EXPECT_EQ(el->style.h, -2);
  Ctx heap;
  EXPECT_EQ(RoundedFrameCover::Uniform(&heap, 6), nullptr);  // read while painting: frame arena only
  // Goes last, as the cover and its element are read up to here and live in this arena.
  base::ArenaDelete(arena);
}

TEST(HorizontalScrollArea, ContentScrollsSidewaysUnderACover) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  El* content = Div(arena)->Id(base::Str("table"));
  El* area = HorizontalScrollArea(&ctx, base::Str("ignored"), content);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->firstChild, content);
  ASSERT_NE(content->next, nullptr);
  El* cover = content->next;
  EXPECT_EQ(cover->PaintHookGet(), &PaintRoundedFrameCover);
  const RoundedFrameCover* data = static_cast<const RoundedFrameCover*>(cover->HookCtxGet());
  // The cover follows the content element itself, not the surrounding area, and with no backdrop
  // set it takes the theme's background.
  EXPECT_EQ(data->target, content);
  EXPECT_FALSE(data->has_backdrop);
  // Scrolling is set on the element passed in, so the caller's content is modified rather than
  // wrapped in another scroller.
  EXPECT_EQ(content->scrollMask, ScrollFilterHorizontal);
  EXPECT_TRUE(content->elFlags & ElScrollFromPath);
  EXPECT_TRUE(base::StrEq(content->id, "table"));  // the area's id is not applied
  EXPECT_EQ(area->id.len, 0);
  EXPECT_EQ(area->style.w, -2);
  EXPECT_EQ(area->style.direction, 1);
  // Null content still yields an area, but an empty one: the cover is left out too, having nothing
  // to follow.
  El* empty = HorizontalScrollArea(&ctx, base::Str("x"), nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->firstChild, nullptr);
  base::ArenaDelete(arena);
}

}  // namespace rounded_frame_cover_test
}  // namespace vorn
