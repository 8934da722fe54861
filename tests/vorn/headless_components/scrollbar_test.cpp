// The kit's scroll areas: style resolution (explicit over theme over built-in defaults, state
// entries falling back to the normal entry of their side first), the scroll-area builders, and a
// themed bar painted headless at rest and hovered, its pixels checked and written as PNGs.

#include "vorn/headless_components/scrollbar.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>

#include "frame_pixels.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace scrollbar_test {

// Slots in ScrollbarLook::metrics. Slot 0 is the track width; after it come runs of three, at 1
// for thickness, 4 for inset, 7 for radius and 10 for minimum length. Within a run, +0 is at rest,
// +1 hovered and +2 active, so the active thickness is metrics[3]. These numbers must move with
// the layout that ResolveScrollbarStyles fills.
constexpr int kWidth = 1, kInset = 4, kRadius = 7, kMinLength = 10;

TEST(ResolveScrollbarStyles, BuiltInDefaultsWithoutAnyStyles) {
  // Built without an arena, so the test owns the element and has to release it with ElFree.
  El* el = Div(nullptr);
  ResolveScrollbarStyles(el, ScrollbarStyles{}, ScrollbarStyles{}, RgbaHex(0x090909));
  ASSERT_TRUE(el->elFlags & ElScrollbarLookResolved);
  const ScrollbarLook& look = el->Bars().scrollbarLook;
  EXPECT_EQ(look.metrics[0], 16);  // track width
  const f32 thickness[3] = {6, 8, 8};
  const u8 alpha[3] = {89, 140, 140};  // 255 x 0.35 and x 0.55, truncated
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(look.metrics[kWidth + i], thickness[i]) << i;
    EXPECT_EQ(look.metrics[kInset + i], 4) << i;
    EXPECT_EQ(look.metrics[kRadius + i], 0) << i;
    EXPECT_EQ(look.metrics[kMinLength + i], 48) << i;
    // backgrounds holds the track fills in 0..2 and the thumb fills in 3..5, both in the order
    // rest, hover, active. The thumb has no fill of its own here, so it takes the colour passed
    // in, at the alpha of its state.
    EXPECT_EQ(look.backgrounds[3 + i].color, RgbaHex(0x090909, alpha[i])) << i;
    EXPECT_EQ(look.backgrounds[i].color, RgbaBlack()) << i;  // the unset track fill
    EXPECT_EQ(look.backgrounds[i].angle, 180) << i;
    EXPECT_EQ(look.colors[i], RgbaBlack()) << i;
  }
  // The colour's own alpha is scaled too.
  ResolveScrollbarStyles(el, ScrollbarStyles{}, ScrollbarStyles{}, RgbaHex(0xffffff, 100));
  // From an alpha of 100 the thumb at rest keeps 0.35, so 35, and the hovered one 0.55, so 55. The
  // second resolve replaced the look written by the first.
  EXPECT_EQ(el->Bars().scrollbarLook.backgrounds[3].color.a, 35);
  EXPECT_EQ(el->Bars().scrollbarLook.backgrounds[4].color.a, 55);
  // Ends the life of the record that look refers to, so nothing may read look after this.
  ElFree(el);
  ResolveScrollbarStyles(nullptr, ScrollbarStyles{}, ScrollbarStyles{}, RgbaBlack());  // nothing to fill
}

// Sets the value together with its has_ flag, the pair that marks a property as given.
void Thick(ScrollbarThumbStyle* s, f32 v) {
  s->thickness = v;
  s->has_thickness = true;
}

// The lookup for a state runs: explicit state, explicit normal, theme state, theme normal,
// built-in value of that state. A lone theme hover of 12 therefore gives 6, 12, 8: active does not
// borrow from hover.
TEST(ResolveScrollbarStyles, ExplicitOverThemeAndStatesOverTheirNormalEntry) {
  struct Case {
    const char* name;
    // s receives the explicit styles and t those of the theme. Both are fresh for each row, so
    // rows can't influence one another.
    std::function<void(ScrollbarStyles* s, ScrollbarStyles* t)> set;
    f32 rest, hover, active;
  } cases[] = {
      {"nothing", [](ScrollbarStyles*, ScrollbarStyles*) {}, 6, 8, 8},
      {"theme normal", [](ScrollbarStyles*, ScrollbarStyles* t) { Thick(&t->thumb, 9); }, 9, 9, 9},
      {"theme hover only", [](ScrollbarStyles*, ScrollbarStyles* t) { Thick(&t->thumb_hover, 12); }, 6, 12, 8},
      {"explicit normal beats theme hover",
       [](ScrollbarStyles* s, ScrollbarStyles* t) {
         // The explicit normal entry is asked before the theme's hover entry, so hover is 3 and
         // the 12 is not reached.
         Thick(&s->thumb, 3);
         Thick(&t->thumb_hover, 12);
       },
       3, 3, 3},
      {"explicit state beats explicit normal",
       [](ScrollbarStyles* s, ScrollbarStyles* t) {
         // Active finds its own explicit 5. Hover has no explicit entry and falls back to the
         // explicit normal 3, which leaves the theme's 9 unused.
         Thick(&s->thumb, 3);
         Thick(&s->thumb_active, 5);
         Thick(&t->thumb, 9);
       },
       3, 3, 5},
      {"explicit normal beats theme normal",
       [](ScrollbarStyles* s, ScrollbarStyles* t) {
         Thick(&s->thumb, 2);
         Thick(&t->thumb, 9);
       },
       2, 2, 2},
  };
  for (const Case& c : cases) {
    ScrollbarStyles s, t;
    c.set(&s, &t);
    El* el = Div(nullptr);
    ResolveScrollbarStyles(el, s, t, RgbaBlack());
    // Points into the element's own record, so the reads must come before ElFree.
    const f32* m = el->Bars().scrollbarLook.metrics;
    EXPECT_EQ(m[kWidth + 0], c.rest) << c.name;
    EXPECT_EQ(m[kWidth + 1], c.hover) << c.name;
    EXPECT_EQ(m[kWidth + 2], c.active) << c.name;
    ElFree(el);
  }
}

TEST(ResolveScrollbarStyles, TrackFillsBordersAndWidth) {
  ScrollbarStyles s, t;
  t.track.background = BackgroundSolidOf(RgbaHex(0x111111)), t.track.has_background = true;
  t.track.width = 12, t.track.has_width = true;
  // Gives hover a border but no fill. Properties resolve one by one, so hover takes this border
  // and still gets its fill from the normal track.
  t.track_hover.border = RgbaHex(0x222222), t.track_hover.has_border = true;
  s.track_active.background = BackgroundSolidOf(RgbaHex(0x333333)), s.track_active.has_background = true;
  s.track_hover.width = 40, s.track_hover.has_width = true;  // only the normal track's width counts
  El* el = Div(nullptr);
  ResolveScrollbarStyles(el, s, t, RgbaBlack());
  const ScrollbarLook& look = el->Bars().scrollbarLook;
  EXPECT_EQ(look.backgrounds[0].color, RgbaHex(0x111111));
  EXPECT_EQ(look.backgrounds[1].color, RgbaHex(0x111111));  // hover falls back to the theme's track
  EXPECT_EQ(look.backgrounds[2].color, RgbaHex(0x333333));
  EXPECT_EQ(look.colors[0], RgbaBlack());
  EXPECT_EQ(look.colors[1], RgbaHex(0x222222));
  EXPECT_EQ(look.colors[2], RgbaBlack());
  EXPECT_EQ(look.metrics[0], 12);
  ElFree(el);
}

// Gives each test its own app and arena, so a theme set on the app in one test does not reach the
// next. Elements made through ctx come from the arena and need no ElFree.
class ScrollbarBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    arena = base::ArenaNew();
    ctx.app = app;
    ctx.arena = arena;
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  App* app = nullptr;
  base::Arena* arena = nullptr;
  Ctx ctx;
};

// Does nothing when called; it only makes a listener that is not empty.
void NoteScroll(void*, Ctx*, const void*) {}

TEST_F(ScrollbarBuilderTest, ApplyMakesAScrollAreaPerAxis) {
  struct Case {
    ScrollbarAxis axis;
    u8 overflowY, overflowX;
    f32 scrollY, scrollX;
  } cases[] = {
      {ScrollbarAxisVertical, 2, 1, 30, 0},
      {ScrollbarAxisHorizontal, 1, 2, 0, 40},
      {ScrollbarAxisBoth, 2, 2, 30, 40},
  };
  for (const Case& c : cases) {
    // Both offsets are passed for each axis, 30 for y and 40 for x, but only those of a scrolling
    // axis are kept: the vertical case ends with scrollX 0. The null element makes Apply create
    // one.
    El* el = Scrollbar::Apply(&ctx, nullptr, base::Str("list"), 30, 40, Listener{}, c.axis, ScrollbarAlways);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->style.overflowY, c.overflowY) << int(c.axis);
    EXPECT_EQ(el->style.overflowX, c.overflowX) << int(c.axis);
    EXPECT_EQ(el->scrollY, c.scrollY) << int(c.axis);
    EXPECT_EQ(el->scrollX, c.scrollX) << int(c.axis);
    EXPECT_TRUE(base::StrEq(el->id, "list"));
    EXPECT_TRUE(el->elFlags & ElScrollFromPath);
    EXPECT_TRUE(el->elFlags & ElScrollModeGiven);
    EXPECT_EQ(el->scrollbarBits & 3, ScrollbarAlways);
    EXPECT_TRUE(el->elFlags & ElScrollbarLookResolved);
    EXPECT_TRUE(el->Events().onScroll.Empty());
  }
}

TEST_F(ScrollbarBuilderTest, NullIdNamesTheAreaAndTheModeComesFromTheTheme) {
  El* own = Div(arena);
  Listener l = ListenerOf(EntityId{}, &NoteScroll);
  El* el = Scrollbar::Apply(&ctx, own, base::Str(nullptr), 0, 0, l, ScrollbarAxisVertical);
  EXPECT_EQ(el, own);
  EXPECT_TRUE(base::StrEq(el->id, "scrollbar"));
  EXPECT_FALSE(el->Events().onScroll.Empty());
  // May be null, in which case the expected mode is the fallback ScrollbarAfterScrollOrHover.
  const base_theme::Theme* theme = BaseThemeGlobal(app);
  ScrollbarMode want = theme ? theme->scrollbar_mode : ScrollbarAfterScrollOrHover;
  EXPECT_EQ(el->scrollbarBits & 3, want);

  // A copy: the edits count only once BaseThemeSet hands it back to the app.
  base_theme::Theme changed = base_theme::Theme::Global(app);
  changed.scrollbar_mode = ScrollbarHover;
  changed.scrollbar_motion.hideDelay = 5;
  BaseThemeSet(app, changed);
  El* fresh = Scrollbar::New(&ctx);
  EXPECT_EQ(fresh->scrollbarBits & 3, ScrollbarHover);
  EXPECT_EQ(fresh->Bars().scrollbarMotion.hideDelay, 5);
  El* vertical = Scrollbar::Vertical(&ctx, base::Str("v"), 12, Listener{});
  EXPECT_EQ(vertical->scrollbarBits & 3, ScrollbarHover);
  EXPECT_EQ(vertical->scrollY, 12);
  EXPECT_EQ(vertical->style.overflowX, 1);
  // The shift binds before the mask, so this reads bits 2 and 3, the placement; bits 0 and 1 hold
  // the mode.
  EXPECT_EQ(Scrollbar::Placement(vertical, ScrollbarVerticalLeft)->scrollbarBits >> 2 & 3, ScrollbarVerticalLeft);
  EXPECT_EQ(Scrollbar::Placement(nullptr, 1), nullptr);
}

TEST_F(ScrollbarBuilderTest, ApplyStylesPutsTheGivenStylesOverTheTheme) {
  base_theme::Theme theme = base_theme::Theme::Global(app);
  Thick(&theme.scrollbar_styles.thumb, 9);
  theme.scrollbar_styles.thumb.min_length = 30, theme.scrollbar_styles.thumb.has_min_length = true;
  theme.scrollbar_motion.fadeOut = 0.25f;
  BaseThemeSet(app, theme);
  ScrollbarStyles mine;
  Thick(&mine.thumb_hover, 11);
  El* el = Scrollbar::ApplyStyles(&ctx, nullptr, mine);
  // Only the hover thickness is explicit. Rest and active take the theme's 9, ahead of the
  // built-in 6 and 8, and hover still gets its minimum length of 30 from the theme's normal thumb.
  const f32* m = el->Bars().scrollbarLook.metrics;
  EXPECT_EQ(m[kWidth + 0], 9);
  EXPECT_EQ(m[kWidth + 1], 11);
  EXPECT_EQ(m[kWidth + 2], 9);
  EXPECT_EQ(m[kMinLength + 1], 30);
  EXPECT_EQ(el->Bars().scrollbarMotion.fadeOut, 0.25f);
}

// --- A themed bar painted headless ---

constexpr int kW = 200, kH = 120;
// Four distinct colours, so a sampled pixel tells which part was painted there.
constexpr u32 kPage = 0xffffff, kTrack = 0xd8d8d8, kThumb = 0x2050d0, kThumbHover = 0xd03020;

struct BarView {
  static El* Render(BarView*, Ctx* ctx) {
    // 1000 points of content in a 120-point window make the bar scrollable. The thumb's share
    // would be 120 x 120 / 1000 = 14.4, so the minimum of 48 sets its length.
    El* content = Div(ctx->arena)->W(-2)->H(1000);
    El* area = Scrollbar::Apply(ctx, Div(ctx->arena), base::Str("bar"), 0, 0, Listener{}, ScrollbarAxisVertical,
                                ScrollbarAlways);
    area->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(kPage)))->Child(content);
    return Div(ctx->arena)->SizeFull()->Child(area);
  }
};

TEST(ScrollbarFrame, ThemedThumbAtRestAndHovered) {
  App* app = TestAppNew();
  base_theme::Theme theme = base_theme::Theme::Global(app);
  theme.scrollbar_motion = ScrollbarMotion{};  // no fades or width transitions
  // Clears the theme's sizes so that the built-in ones apply; the pixel positions below are worked
  // from those.
  theme.scrollbar_styles = ScrollbarStyles{};
  theme.scrollbar_styles.track.background = BackgroundSolidOf(RgbaHex(kTrack));
  theme.scrollbar_styles.track.has_background = true;
  theme.scrollbar_styles.thumb.background = BackgroundSolidOf(RgbaHex(kThumb));
  theme.scrollbar_styles.thumb.has_background = true;
  theme.scrollbar_styles.thumb_hover.background = BackgroundSolidOf(RgbaHex(kThumbHover));
  theme.scrollbar_styles.thumb_hover.has_background = true;
  BaseThemeSet(app, theme);
  Entity<BarView> view = EntityNew<BarView>(app);
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  ASSERT_NE(w, nullptr);

  // At rest: the 16-point track on the right edge, the thumb 6 wide and 4 from the edge
  // (x 190..195), 48 long less 4 at each end (y 4..43).
  cairo_surface_t* rest = DrawWindowFrame(w, kW, kH);
  EXPECT_EQ(FramePixel(rest, 192, 20), kThumb);
  EXPECT_EQ(FramePixel(rest, 190, 20), kThumb);
  EXPECT_EQ(FramePixel(rest, 195, 20), kThumb);
  // The track covers x 184..199, so 189 and 197 lie on it to either side of the thumb and 183 is
  // already page. In column 192, y 2 falls in the inset above the thumb and y 60 below its end.
  EXPECT_EQ(FramePixel(rest, 189, 20), kTrack);
  EXPECT_EQ(FramePixel(rest, 197, 20), kTrack);
  EXPECT_EQ(FramePixel(rest, 192, 2), kTrack);
  EXPECT_EQ(FramePixel(rest, 192, 60), kTrack);
  EXPECT_EQ(FramePixel(rest, 183, 20), kPage);
  EXPECT_EQ(cairo_surface_write_to_png(rest, ArtefactPath("ScrollbarThemedRest.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(rest);

  // Hovered over the thumb: 8 wide (x 188..195) in the hover fill.
  TestSimulateMouseMove(w, base::PointF{193, 20}, false, MouseLeft, Modifiers{});
  cairo_surface_t* hovered = DrawWindowFrame(w, kW, kH);
  // The inset from the right stays 4, so the thumb widens to the left: 200 - 4 - 8 = 188, while
  // its last column remains 195.
  EXPECT_EQ(FramePixel(hovered, 188, 20), kThumbHover);
  EXPECT_EQ(FramePixel(hovered, 195, 20), kThumbHover);
  EXPECT_EQ(FramePixel(hovered, 187, 20), kTrack);
  EXPECT_EQ(FramePixel(hovered, 197, 20), kTrack);
  EXPECT_EQ(cairo_surface_write_to_png(hovered, ArtefactPath("ScrollbarThemedHovered.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(hovered);
  TestAppFree(app);
}

}  // namespace scrollbar_test
}  // namespace vorn
