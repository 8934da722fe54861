// The themed tile grid: its gaps and motion from the theme, the selected-tile ring only for a
// live state whose tiles move or resize, the focus ring with the theme's rings on and off, one
// shared lift shadow for every grid, the grip that darkens while its tile is hovered (pixels),
// and three tiles painted mid-drag, light and dark, kept as PNGs with probes of the dashed
// placeholder, the lifted tile's shadow and a grip.

#include "vorn/component/grid_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "component_test.h"
#include "headless_frame.h"
#include "vorn/component/placement_shift.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

class GridLayoutThemedTest : public ComponentBuildTest {};

TEST_F(GridLayoutThemedTest, GapsAndMotionComeFromTheTheme) {
  Entity<GridLayoutState> state = EntityNewState<GridLayoutState>(app);
  GridLayout* g = grid_layout(&ctx, base::Str("grid"), state);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->gap_x, 12);
  EXPECT_EQ(g->gap_y, 12);
  EXPECT_EQ(g->transition.duration, 180);
  EXPECT_EQ(g->transition.easing.Sample(0.5f), t->motion.ease_standard.Sample(0.5f));
  EXPECT_EQ(g->placeholder, &GridPlaceholder);
  EXPECT_EQ(g->resize_handle, &GridResizeGrip);
  // A base theme with another spacing scale moves the gap with it.
  base_theme::Theme wide = base_theme::Theme::Global(app);
  wide.spacing.md = 20;
  BaseThemeSet(app, wide);
  EXPECT_EQ(grid_layout(&ctx, base::Str("grid"), state)->gap_x, 20);
}

TEST_F(GridLayoutThemedTest, EveryGridLiftsItsDraggedTileWithOneSharedShadowList) {
  Entity<GridLayoutState> a = EntityNewState<GridLayoutState>(app);
  Entity<GridLayoutState> b = EntityNewState<GridLayoutState>(app);
  GridLayout* ga = grid_layout(&ctx, base::Str("a"), a);
  GridLayout* gb = grid_layout(&ctx, base::Str("b"), b);
  int n = 0;
  const BoxShadow* shared = GridTileShadows(&n);
  EXPECT_EQ(ga->dragging_item.mask, u32(StyleField::Shadows));
  EXPECT_EQ(ga->dragging_item.style.shadows, shared);
  EXPECT_EQ(gb->dragging_item.style.shadows, shared);
  EXPECT_EQ(ga->dragging_item.style.shadowCount, 2);
  EXPECT_EQ(shared[0].y, 10);
  EXPECT_EQ(shared[0].blur, 15);
  EXPECT_EQ(shared[0].spread, -3);
  EXPECT_EQ(shared[1].y, 4);
  EXPECT_EQ(shared[1].spread, -4);
}

TEST_F(GridLayoutThemedTest, OnlyALiveStateWhoseTilesMoveOrResizeGetsASelectedRing) {
  struct Case {
    const char* name;
    int state;  // 0 none, 1 dropped, 2 live
    bool draggable, resizable;
    bool ring;
  };
  const Case cases[] = {
      {"no state", 0, true, true, false},       {"dropped state", 1, true, true, false},
      {"neither", 2, false, false, false},      {"draggable only", 2, true, false, true},
      {"resizable only", 2, false, true, true}, {"both", 2, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity<GridLayoutState> e{kNoEntity};
    if (c.state > 0) {
      e = EntityNewState<GridLayoutState>(app);
      GridLayoutState* s = EntityGet(app, e);
      s->draggable = c.draggable;
      s->resizable = c.resizable;
      if (c.state == 1) EntityDrop(app, e.id);
    }
    GridLayout* g = grid_layout(&ctx, base::Str("grid"), e);
    ASSERT_NE(g, nullptr);
    if (!c.ring) {
      EXPECT_EQ(g->selected_item.mask, 0u);
      continue;
    }
    ASSERT_EQ(g->selected_item.mask, u32(StyleField::Shadows));
    ASSERT_EQ(g->selected_item.style.shadowCount, 1);
    const BoxShadow& ring = g->selected_item.style.shadows[0];
    EXPECT_EQ(ring.spread, 2);
    EXPECT_EQ(ring.blur, 0);
    EXPECT_EQ(ring.color, t->primary_background);
  }
}

TEST_F(GridLayoutThemedTest, TheFocusRingIsSoftWithTheThemesRingsAndThinAndFullWithout) {
  Entity<GridLayoutState> state = EntityNewState<GridLayoutState>(app);
  const BoxShadow* soft = grid_layout(&ctx, base::Str("grid"), state)->focused_item.style.shadows;
  ASSERT_NE(soft, nullptr);
  EXPECT_EQ(soft->spread, 3);
  Rgba half = t->ring;
  half.a = u8(t->ring.a * 0.5f);
  EXPECT_EQ(soft->color, half);
  ThemeStateOf(app)->light.focus_ring = 0;
  ThemeStateOf(app)->dark.focus_ring = 0;
  const BoxShadow* thin = grid_layout(&ctx, base::Str("grid"), state)->focused_item.style.shadows;
  ASSERT_NE(thin, nullptr);
  EXPECT_EQ(thin->spread, 1);
  EXPECT_EQ(thin->color, t->ring);
}

constexpr Rgba kGlWhite{255, 255, 255, 255};

TEST_F(GridLayoutThemedTest, TheGripDarkensWhileItsLayerIsHovered) {
  Entity<BuildView> view = EntityNew<BuildView>(app);
  EntityGet(app, view)->build = [](Ctx* c) {
    El* tile = Div(c->arena)->Absolute()->Left(20)->Top(20)->W(60)->H(60)->Child(GridResizeGrip(c, nullptr));
    return Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(kGlWhite))->Child(tile);
  };
  Window* w = TestWindowOpen(app, view.id, 120, 120, 1);
  ASSERT_NE(w, nullptr);
  // The grip is 6 x 6, 3 from the tile's right and bottom: its right border is x 75..77.
  auto grip = [&]() {
    w->redraw = true;
    TestRunUntilParked(app);
    HeadlessFrame f(w, 120, 120);
    return ComponentPixel(f, 76, 72);
  };
  Rgba resting = ComponentOver(ThemeScaleAlpha(t->muted_foreground, 0.35f), kGlWhite);
  Rgba hovered = ComponentOver(ThemeScaleAlpha(t->muted_foreground, 0.9f), kGlWhite);
  Rgba before = grip();
  EXPECT_TRUE(ComponentNear(before, resting, 4)) << ComponentHex(before) << " want " << ComponentHex(resting);
  TestSimulateMouseMove(w, base::PointF{40, 40}, false, MouseLeft, Modifiers{});
  grip();
  Rgba after = grip();
  EXPECT_TRUE(ComponentNear(after, hovered, 4)) << ComponentHex(after) << " want " << ComponentHex(hovered);
  TestSimulateMouseMove(w, base::PointF{110, 110}, false, MouseLeft, Modifiers{});
  grip();
  EXPECT_TRUE(ComponentNear(grip(), resting, 4)) << "leaving the layer brings the faint grip back";
}

// --- Three tiles mid-drag ---

struct GlTilesView {
  Entity<GridLayoutState> state{kNoEntity};
  El* root = nullptr;
  static El* Render(GlTilesView* v, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    GridLayout* g = grid_layout(ctx, base::Str("tiles"), v->state);
    for (const char* id : {"a", "b", "c"}) {
      GridItem* item = GridItem::New(ctx, base::Str(id))->Radius(8)->Pad(12, 12);
      item->style.Bg(BackgroundSolidOf(t.secondary_background)).Border(1, t.border);
      item->Child(TextEl(ctx->arena, base::Str(id))->Font(14)->Fg(t.foreground));
      g->Item(item);
    }
    v->root = Div(ctx->arena)->SizeFull()->Pad(20)->Bg(BackgroundSolidOf(t.background))->Child(g->IntoEl());
    return v->root;
  }
};

// The first element in tree order with a dashed border: the drop placeholder.
const El* GlDashed(const El* el, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (el->style.flags & StyleDashed) return el;
  for (const El* c = el->firstChild; c; c = c->next)
    if (const El* found = GlDashed(c, depth + 1)) return found;
  return nullptr;
}

GridArea GlArea(const char* id, int col, int row, int cs, int rs) {
  return GridArea::New(base::Str(id)).Col(col).Row(row).ColSpan(cs).RowSpan(rs);
}

TEST(GridLayoutThemedFrames, ThreeTilesMidDragShowTheLiftThePlaceholderAndGrips) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string modeName = mode == ThemeModeDark ? "dark" : "light";
    SCOPED_TRACE(modeName);
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Entity<GlTilesView> view = EntityNew<GlTilesView>(app);
    GlTilesView* v = EntityGet(app, view);
    v->state = EntityNewState<GridLayoutState>(app);
    GridLayoutState* s = EntityGet(app, v->state);
    const GridArea areas[] = {GlArea("a", 0, 0, 4, 3), GlArea("b", 4, 0, 4, 3), GlArea("c", 8, 0, 4, 3)};
    s->DefaultAreas(areas, 3);
    // A 12-column canvas of 600 + one 12-point gap: columns 51 apart, rows 40 + 12.
    Window* w = TestWindowOpen(app, view.id, 652, 300, 1);
    ASSERT_NE(w, nullptr);
    El* a = ComponentFindId(v->root, "a");
    ASSERT_NE(a, nullptr);
    Bounds home = a->bounds;
    // Columns are 51 apart: 1.45 of them to the right lands the tile one column over, leaving a
    // strip of the placeholder bare beside the tile that follows the pointer.
    f32 pitch = (home.w + 12) / 4, dx = 1.45f * pitch;
    base::PointF press{home.x + 30, home.y + 30};
    TestSimulateMouseDown(w, press, MouseLeft, Modifiers{}, 1);
    ASSERT_TRUE(s->dragging);
    TestSimulateMouseMove(w, base::PointF{press.x + dx, press.y}, true, MouseLeft, Modifiers{});
    ASSERT_TRUE(s->has_delta);
    for (int i = 0; i < 40; i++) {  // the pushed tiles glide to their places
      w->redraw = true;
      TestAdvanceClock(app, 16);
      TestRunUntilParked(app);
    }
    w->redraw = true;
    HeadlessFrame f(w, 652, 300);
    EXPECT_TRUE(f.WritePng("component_frames", ("grid_layout_" + modeName + ".png").c_str()));
    const Theme& t = *ThemeNow(app);

    // The placeholder at the landing cell, bare to the right of the tile that follows the
    // pointer: the primary fill at 8 % over the page, its dashed right border at half alpha.
    const El* landing = GlDashed(EntityGet(app, view)->root);
    ASSERT_NE(landing, nullptr);
    Bounds p = landing->bounds;
    Rgba fill = ComponentPixel(f, p.x + p.w - 6, p.y + p.h / 2);
    Rgba wantFill = ComponentOver(ThemeScaleAlpha(t.primary_background, 0.08f), t.background);
    EXPECT_TRUE(ComponentNear(fill, wantFill, 4)) << ComponentHex(fill) << " want " << ComponentHex(wantFill);
    Rgba dash = ComponentOver(ThemeScaleAlpha(t.primary_background, 0.5f), t.background);
    Bounds edge{p.x + p.w - 1, p.y + 12, 1, p.h - 24};
    int dashes = ComponentCountNear(f, edge, dash, 12);
    EXPECT_GT(dashes, 8) << "dashes on the placeholder's right edge";
    EXPECT_LT(dashes, int(edge.h) - 8) << "with gaps between them";

    // The lifted tile casts its shadow below itself onto the light page (a faint black cannot
    // show on the dark one).
    a = ComponentFindId(EntityGet(app, view)->root, "a");
    ASSERT_NE(a, nullptr);
    if (mode == ThemeModeLight) {
      Rgba below = ComponentPixel(f, a->bounds.x + 60, a->bounds.y + a->bounds.h + 4);
      EXPECT_FALSE(ComponentNear(below, t.background, 1)) << "shadow under the dragged tile: " << ComponentHex(below);
    }

    // The grip of tile c, in the corner of the tile's cell (which takes in the gap after it):
    // its right border in the muted colour at 35 % over the page.
    El* c = ComponentFindId(EntityGet(app, view)->root, "c");
    ASSERT_NE(c, nullptr);
    Rgba grip = ComponentPixel(f, c->bounds.x + c->bounds.w - 4, c->bounds.y + c->bounds.h - 7);
    Rgba wantGrip = ComponentOver(ThemeScaleAlpha(t.muted_foreground, 0.35f), t.background);
    EXPECT_TRUE(ComponentNear(grip, wantGrip, 6)) << ComponentHex(grip) << " want " << ComponentHex(wantGrip);
    TestSimulateMouseUp(w, base::PointF{press.x + dx, press.y}, MouseLeft, Modifiers{}, 1);
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
