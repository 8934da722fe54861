// Shimmering text: the style's clamps, the band's place and colour, which characters a sweep
// tints at a phase (on the estimated grid of half the font size), reversing, a single sweep,
// and plain text under reduced motion.

#include "vorn/component/shimmer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/runtime/reduce_motion.h"

namespace vorn::component {
namespace {

// The tinted characters of a span list (by byte, for ASCII texts).
std::vector<bool> ShimmerTinted(const TextSpan* spans, int n, int chars) {
  std::vector<bool> tinted(size_t(chars), false);
  for (int i = 0; i < n; i++)
    for (int c = spans[i].start; c < spans[i].end; c++) tinted[size_t(c)] = true;
  return tinted;
}

// Moves the pinned clock forward until a looping sweep of the duration is at the phase.
void ShimmerClockTo(App* app, double durationMs, double phase) {
  double turns = TestClockNow() * 1000.0 / durationMs;
  double now = turns - std::floor(turns);
  double ahead = phase - now;
  if (ahead < 0) ahead += 1;
  TestAdvanceClock(app, ahead * durationMs);
}

TEST(ShimmerStyle, SettersClampAndIgnoreValuesThatAreNotNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ShimmerStyle base = ShimmerStyle::New();
  EXPECT_EQ(base.duration, 2000);
  EXPECT_EQ(base.spread.kind, 0);
  EXPECT_FLOAT_EQ(base.spread.value, 0.3f);
  EXPECT_EQ(base.Duration(0).duration, 1);
  EXPECT_EQ(base.Duration(-50).duration, 1);
  EXPECT_EQ(base.Duration(nan).duration, 2000);
  struct Case {
    ShimmerSpread given;
    u8 kind;
    float value;
  } cases[] = {
      {ShimmerSpread::Relative(0.01f), 0, 0.05f},   {ShimmerSpread::Relative(3), 0, 1},
      {ShimmerSpread::Relative(0.5f), 0, 0.5f},     {ShimmerSpread::Absolute(0.5f), 1, 1},
      {ShimmerSpread::Absolute(40), 1, 40},         {ShimmerSpread::Relative(nan), 0, 0.3f},
      {ShimmerSpread::Absolute(INFINITY), 0, 0.3f},
  };
  for (const Case& c : cases) {
    ShimmerStyle s = base.Spread(c.given);
    EXPECT_EQ(s.spread.kind, c.kind) << c.given.value;
    EXPECT_FLOAT_EQ(s.spread.value, c.value) << c.given.value;
  }
  EXPECT_FLOAT_EQ(base.Spread(0.01f).spread.value, 0.05f);
  ShimmerStyle tinted = base.HighlightColor(RgbaHex(0xFF0000)).Reverse(true).Once(true);
  EXPECT_TRUE(tinted.hasHighlightColor && tinted.reverse && tinted.once);
  EXPECT_FALSE(base.hasHighlightColor || base.reverse || base.once) << "setters return copies";
}

TEST(ShimmerBand, TwelveLayersStraddleThePhaseAndLeaveTheBoxAtEitherEnd) {
  Bounds box{10, 5, 80, 20};
  ShimmerSpread spread = ShimmerSpread::Relative(0.3f);
  Bounds out;
  // At 0.5 the band is centred: layer 0 is 24 points either side of 40, layer 11 two.
  ASSERT_TRUE(ShimmerBandBounds(box, 0.5f, spread, 0, &out));
  EXPECT_FLOAT_EQ(out.x, 10 + 16);
  EXPECT_FLOAT_EQ(out.w, 48);
  EXPECT_FLOAT_EQ(out.y, 5);
  EXPECT_FLOAT_EQ(out.h, 20);
  ASSERT_TRUE(ShimmerBandBounds(box, 0.5f, spread, 11, &out));
  EXPECT_FLOAT_EQ(out.x, 10 + 38);
  EXPECT_FLOAT_EQ(out.w, 4);
  for (int layer = 0; layer < 12; layer++) {
    EXPECT_FALSE(ShimmerBandBounds(box, 0, spread, layer, nullptr)) << layer;
    EXPECT_FALSE(ShimmerBandBounds(box, 1, spread, layer, nullptr)) << layer;
  }
  EXPECT_FALSE(ShimmerBandBounds(box, 0.5f, spread, 12, &out));
  EXPECT_FALSE(ShimmerBandBounds(box, 0.5f, spread, -1, &out));
  EXPECT_FALSE(ShimmerBandBounds(Bounds{0, 0, 0, 20}, 0.5f, spread, 0, &out));
  EXPECT_FALSE(ShimmerBandBounds(Bounds{0, 0, 80, 0}, 0.5f, spread, 0, &out));
}

TEST(ShimmerBand, TheLayersReachSixtyPercentDarkAndThreeQuartersLight) {
  EXPECT_NEAR(1 - std::pow(1 - ShimmerLayerOpacity(true), 12), 0.6, 1e-5);
  EXPECT_NEAR(1 - std::pow(1 - ShimmerLayerOpacity(false), 12), 0.75, 1e-5);
}

TEST(ShimmerBand, TheDerivedColourContrastsWithTheTextAndCarriesTheLayerAlpha) {
  Rgba white = RgbaHex(0xFFFFFF), black = RgbaHex(0x000000);
  // Dark text on a light theme: towards the white background.
  Rgba light = ShimmerHighlightColor(black, white, black, false, nullptr);
  EXPECT_EQ(light.a, int(255 * ShimmerLayerOpacity(false)));
  EXPECT_GT(light.r, 180);
  // White text on that theme would vanish in the background: the foreground is taken instead.
  Rgba swapped = ShimmerHighlightColor(white, white, black, false, nullptr);
  EXPECT_LT(swapped.r, 80);
  Rgba red = RgbaHex(0xFF0000, 200);
  Rgba given = ShimmerHighlightColor(black, white, black, true, &red);
  EXPECT_EQ(given.r, 255);
  EXPECT_EQ(given.g, 0);
  EXPECT_EQ(given.a, int(200 * ShimmerLayerOpacity(true)));
}

TEST(ShimmerText, PhasesZeroAndOneTintNothingAndTheMiddleTintsTheMiddle) {
  base::Arena* arena = base::ArenaNew();
  Rgba fg = RgbaHex(0x202020), band = RgbaHex(0xF0F0F0);
  ShimmerSpread spread = ShimmerSpread::Relative(0.3f);
  int n = -1;
  EXPECT_EQ(ShimmerTextSpans(arena, S("0123456789"), fg, band, 0.11f, 0, spread, 16, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ShimmerTextSpans(arena, S("0123456789"), fg, band, 0.11f, 1, spread, 16, &n), nullptr);
  EXPECT_EQ(n, 0);
  TextSpan* spans = ShimmerTextSpans(arena, S("0123456789"), fg, band, 0.11f, 0.5f, spread, 16, &n);
  ASSERT_GT(n, 0);
  // The band reaches 24 points either side of 40: centres 20 ... 60 (characters 2 to 7).
  std::vector<bool> tinted = ShimmerTinted(spans, n, 10);
  std::vector<bool> expected = {false, false, true, true, true, true, true, true, false, false};
  EXPECT_EQ(tinted, expected);
  // The middle is tinted most; the colour keeps the text's alpha.
  Rgba middle{}, edge{};
  for (int i = 0; i < n; i++) {
    if (spans[i].start <= 4 && spans[i].end > 4) middle = spans[i].color;
    if (spans[i].start <= 2 && spans[i].end > 2) edge = spans[i].color;
  }
  EXPECT_GT(middle.r, edge.r);
  EXPECT_GT(edge.r, fg.r);
  EXPECT_EQ(middle.a, fg.a);
  // A band wider than the text covers every character with all twelve layers: one merged span.
  spans = ShimmerTextSpans(arena, S("0123456789"), fg, band, 0.11f, 0.5f, ShimmerSpread::Absolute(1000), 16, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(spans[0].start, 0);
  EXPECT_EQ(spans[0].end, 10);
  base::ArenaDelete(arena);
}

TEST(ShimmerText, CharactersSitOnAGridOfHalfTheFontSize) {
  base::Arena* arena = base::ArenaNew();
  // A one-point band centred on each expected centre 4, 12, ..., 76 tints that character alone.
  ShimmerSpread spread = ShimmerSpread::Absolute(1);
  float w = 80, g = 1 / w + 0.05f;
  for (int i = 0; i < 10; i++) {
    float centre = 4 + 8 * float(i);
    float phase = (centre / w + g) / (2 * g + 1);
    int n = 0;
    TextSpan* spans =
        ShimmerTextSpans(arena, S("abcdefghij"), RgbaHex(0), RgbaHex(0xFFFFFF), 0.11f, phase, spread, 16, &n);
    std::vector<bool> tinted = ShimmerTinted(spans, n, 10);
    for (int c = 0; c < 10; c++) EXPECT_EQ(tinted[size_t(c)], c == i) << "band at " << centre << " char " << c;
  }
  // Multi-byte characters count once and their spans cover their bytes.
  int n = 0;
  TextSpan* spans = ShimmerTextSpans(arena, S("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), RgbaHex(0), RgbaHex(0xFFFFFF), 0.11f,
                                     0.5f, ShimmerSpread::Relative(1), 16, &n);
  ASSERT_GT(n, 0);
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(spans[i].start % 2, 0);
    EXPECT_EQ(spans[i].end % 2, 0);
  }
  base::ArenaDelete(arena);
}

class ShimmerBuildTest : public ComponentBuildTest {};

TEST_F(ShimmerBuildTest, ReversedAtAQuarterTintsWhatForwardTintsAtThreeQuarters) {
  ShimmerClockTo(app, 1000, 0.25);
  El* reversed = ShimmerText::New(&ctx, S("seven!!"))->Duration(1000)->Reverse(true)->IntoEl();
  ASSERT_NE(reversed->firstChild, nullptr);
  std::vector<bool> a = ShimmerTinted(reversed->firstChild->spans, reversed->firstChild->spanCount, 7);
  TestAdvanceClock(app, 500);
  El* forward = ShimmerText::New(&ctx, S("seven!!"))->Duration(1000)->IntoEl();
  std::vector<bool> b = ShimmerTinted(forward->firstChild->spans, forward->firstChild->spanCount, 7);
  EXPECT_EQ(a, b);
  EXPECT_GT(reversed->firstChild->spanCount, 0);
  // Forward at a quarter is a different band: the reverse is not a no-op.
  TestAdvanceClock(app, 500);
  El* quarter = ShimmerText::New(&ctx, S("seven!!"))->Duration(1000)->IntoEl();
  EXPECT_NE(ShimmerTinted(quarter->firstChild->spans, quarter->firstChild->spanCount, 7), a);
}

TEST_F(ShimmerBuildTest, ReducedMotionAndEmptyTextArePlain) {
  ShimmerClockTo(app, 1000, 0.5);
  El* shown = ShimmerText::New(&ctx, S("Loading"))->Duration(1000)->Fg(RgbaHex(0x336699))->IntoEl();
  EXPECT_GT(shown->firstChild->spanCount, 0);
  EXPECT_EQ(shown->style.fg, RgbaHex(0x336699));
  El* empty = ShimmerText::New(&ctx, S(""))->Duration(1000)->IntoEl();
  ASSERT_NE(empty->firstChild, nullptr);
  EXPECT_EQ(empty->firstChild->text.len, 0);
  EXPECT_EQ(empty->firstChild->spanCount, 0);
  MotionSetReduced(true, app);
  El* plain = ShimmerText::New(&ctx, S("Loading"))->Duration(1000)->IntoEl();
  EXPECT_EQ(plain->firstChild->spanCount, 0);
  EXPECT_EQ(std::string(plain->firstChild->text.s, size_t(plain->firstChild->text.len)), "Loading");
}

// A window showing one once-only shimmer; the spans of its text each frame.
struct ShimmerOnceView {
  int spans = -1;
  static El* Render(ShimmerOnceView* self, Ctx* ctx) {
    El* el =
        ShimmerText::New(ctx, base::Str("Uploading file"))->Id(base::Str("once"))->Duration(1000)->Once(true)->IntoEl();
    self->spans = el->firstChild->spanCount;
    return Div(ctx->arena)->SizeFull()->Child(el);
  }
};

TEST(ShimmerOnce, ASingleSweepRunsOnceAfterItIsFirstShown) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<ShimmerOnceView> view = EntityNew<ShimmerOnceView>(app);
  Window* w = TestWindowOpen(app, view.id, 300, 60, 1);
  ASSERT_NE(w, nullptr);
  ShimmerOnceView* v = EntityGet(app, view);
  TestDraw(w);
  EXPECT_EQ(v->spans, 0) << "the sweep starts before the text";
  TestAdvanceClock(app, 500);
  w->redraw = true;
  TestDraw(w);
  EXPECT_GT(v->spans, 0) << "half way the band is over the text";
  TestAdvanceClock(app, 600);
  w->redraw = true;
  TestDraw(w);
  EXPECT_EQ(v->spans, 0) << "finished";
  // A looping sweep would be back over the text two and a half durations later.
  TestAdvanceClock(app, 1400);
  w->redraw = true;
  TestDraw(w);
  EXPECT_EQ(v->spans, 0) << "a once shimmer stays finished";
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
