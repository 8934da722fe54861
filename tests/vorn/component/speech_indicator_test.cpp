// The speech indicator: its bar heights at the playhead (the quiet wobble, loud speech, the
// interpolated history), its bar geometry, the still bars and frame requests under reduced
// motion, and in a painted frame the bars giving way to the stop square while hovered.
#include "vorn/component/speech_indicator.h"

#include <gtest/gtest.h>

#include <vector>

#include "component_test.h"
#include "speech_view_test.h"
#include "vorn/runtime/reduce_motion.h"

namespace speech_indicator_test {

using namespace vorn;
using namespace vorn::component;

TEST(SpeechIndicatorBars, HeightsFollowTheHistoryAtThePlayhead) {
  struct Case {
    const char* what;
    std::vector<f32> levels;
    u64 windows;
    bool clockSet;
    f32 lead;
    f32 want[4];
  } cases[] = {
      // t = (10 - 1) x 0.08; each bar 0.12 x (0.5 + 0.5 sin(2.4 t + phase)), phases 0, 0.9, 1.8, 2.7
      {"silence: the wobble alone",
       std::vector<f32>(10, 0.0f),
       10,
       true,
       1,
       {0.1192601f, 0.0894786f, 0.0373882f, 0.0024100f}},
      {"0.25 at the playhead: no wobble", std::vector<f32>(10, 0.25f), 10, true, 1, {0.1625f, 0.25f, 0.2125f, 0.1375f}},
      {"halfway between two windows", {0, 1}, 2, true, 0.5f, {0, 0.5f, 0, 0}},
      {"loud speech clamps at 1", {1, 1, 1}, 3, true, 0, {0.65f, 1, 0.85f, 0.55f}},
      {"the clock unset", {0.5f, 0.5f}, 2, false, 0, {0, 0, 0, 0}},
      {"no history", {}, 0, true, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    f32 out[4] = {9, 9, 9, 9};
    SpeechIndicatorBarHeights(c.levels.data(), (int)c.levels.size(), c.windows, c.clockSet, c.lead, out);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], c.want[i], 1e-5f) << c.what << " bar " << i;
  }
  // Silence never takes more than 0.12 of the span, at any time.
  std::vector<f32> quiet(40, 0.0f);
  for (u64 w = 1; w <= 40; w++) {
    f32 out[4];
    SpeechIndicatorBarHeights(quiet.data(), (int)w, w, true, 1.3f, out);
    for (f32 h : out) EXPECT_LE(h, 0.12f) << w;
  }
}

TEST(SpeechIndicatorBars, A20By20BoxHasBars1Point7WideWithGapsOf1Point5) {
  const f32 full[4] = {1, 1, 1, 1};
  Bounds bars[4];
  SpeechIndicatorBarRects(Bounds{0, 0, 20, 20}, full, bars);
  // The group is 4 x 1.7 + 3 x 1.5 = 11.3 wide, centred: it starts at 4.35.
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(bars[i].x, 4.35f + 3.2f * i, 1e-4f) << i;
    EXPECT_NEAR(bars[i].w, 1.7f, 1e-5f) << i;
    EXPECT_NEAR(bars[i].h, 9.2f, 1e-5f) << i;  // 1.7 + (0.46 x 20 - 1.7)
    EXPECT_NEAR(bars[i].y, 10 - 4.6f, 1e-5f) << i;
  }
  // Without heights the bars are dots; in a wide box the smaller side sets the size.
  SpeechIndicatorBarRects(Bounds{100, 50, 60, 20}, nullptr, bars);
  EXPECT_NEAR(bars[0].x, 130 - 5.65f, 1e-4f);
  EXPECT_NEAR(bars[3].h, 1.7f, 1e-5f);
  EXPECT_NEAR(bars[3].y, 60 - 0.85f, 1e-5f);
}

class SpeechIndicatorTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = SpeechStateNew(app);
    EntityGet(app, state)->Recognizer(plugs.Recognizer())->Input(plugs.Input());
  }
  void TearDown() override {
    MotionResetReduceForTest();
    ComponentBuildTest::TearDown();
  }
  SpeechState* S() { return EntityGet(app, state); }
  const f32* Heights(El* root) {
    El* painter = root && root->firstChild ? root->firstChild->firstChild : nullptr;
    return painter ? static_cast<const f32*>(painter->HookCtxGet()) : nullptr;
  }

  SpeechTestPlugs plugs;
  Entity<SpeechState> state;
};

TEST_F(SpeechIndicatorTest, ReducedMotionShowsStillBarsAndAsksForNoFrames) {
  Window* w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  ComponentUseWindow(w);
  ASSERT_TRUE(SpeechTestListen(app, w, state, &plugs));
  SpeechTestPinLevels(S(), {0.5f, 0.5f, 0.5f}, 1, 50);

  MotionSetReduced(true, app);
  w->animationFrameWanted = false;
  const f32* still = Heights(SpeechIndicator::New(&ctx, state)->IntoEl());
  ASSERT_NE(still, nullptr);
  for (int i = 0; i < 4; i++) EXPECT_EQ(still[i], kSpeechIndicatorStill[i]) << i;
  EXPECT_FALSE(w->animationFrameWanted);

  // Moving, a listening session follows its history and asks for the next frame.
  MotionSetReduced(false, app);
  const f32* live = Heights(SpeechIndicator::New(&ctx, state)->IntoEl());
  ASSERT_NE(live, nullptr);
  EXPECT_NEAR(live[1], 0.5f, 1e-5f);
  EXPECT_TRUE(w->animationFrameWanted);

  // Idle, it asks for none.
  S()->Cancel(&ctx);
  w->animationFrameWanted = false;
  SpeechIndicator::New(&ctx, state)->IntoEl();
  EXPECT_FALSE(w->animationFrameWanted);
  // Without a state the bars are flat.
  const f32* none = Heights(SpeechIndicator::New(&ctx, Entity<SpeechState>{})->IntoEl());
  ASSERT_NE(none, nullptr);
  for (int i = 0; i < 4; i++) EXPECT_EQ(none[i], 0) << i;
}

TEST_F(SpeechIndicatorTest, TheIconLayerIsTheGroupsHoverSquareSizedByTheIndicator) {
  El* root = SpeechIndicator::New(&ctx, state)->WithSize(UiSize::Large())->IntoEl();
  ASSERT_EQ(ComponentChildCount(root), 2);
  El* icons = root->lastChild;
  ASSERT_NE(icons->firstChild, nullptr);
  EXPECT_EQ(std::string(ElIconPath(icons->firstChild).s, (size_t)ElIconPath(icons->firstChild).len),
            "icons/square.svg");
  EXPECT_EQ(icons->firstChild->style.w, 24);
  EXPECT_TRUE(icons->style.flags & StyleGroupHoverVisible);
}

// In a painted frame: bars in the text colour, and while the pointer is over the indicator only
// the square, in light and dark.
TEST(SpeechIndicatorFrame, HoveringHidesTheBarsAndShowsTheSquare) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    SpeechTestPlugs plugs;
    Entity<SpeechState> state = SpeechStateNew(app);
    EntityGet(app, state)->Recognizer(plugs.Recognizer())->Input(plugs.Input());
    Bounds box;
    Entity<SpeechTestView> view = EntityNew<SpeechTestView>(app);
    EntityGet(app, view)->build = [&](Ctx* ctx) {
      El* holder = Div(ctx->arena)->W(64)->H(64)->Absolute()->Left(20)->Top(20)->BoundsOut(&box);
      return holder->Child(SpeechIndicator::New(ctx, state)->WithSize(UiSize::Points(32))->IntoEl());
    };
    Window* w = TestWindowOpen(app, view.id, 120, 120, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(SpeechTestListen(app, w, state, &plugs));
    SpeechTestPinLevels(EntityGet(app, state), {0.9f, 0.9f, 0.9f, 0.9f}, 0, 30);
    Rgba ink = ThemeNow(app)->foreground;
    Bounds bars[4];
    const f32 heights[4] = {0.585f, 0.9f, 0.765f, 0.495f};  // 0.9 scaled per bar
    w->redraw = true;
    HeadlessFrame shown(w, 120, 120);
    SpeechIndicatorBarRects(box, heights, bars);
    const char* name = mode == ThemeModeDark ? "speech_indicator_dark.png" : "speech_indicator_light.png";
    EXPECT_TRUE(shown.WritePng("speech_frames", name));
    // The second bar's middle is ink; the gap beside it is not; the centre (between the two
    // middle bars) shows no square.
    EXPECT_TRUE(ComponentNear(ComponentPixel(shown, bars[1].x + bars[1].w / 2, bars[1].y + bars[1].h / 2), ink, 40));
    Rgba centre = ComponentPixel(shown, box.x + box.w / 2, box.y + box.h / 2);
    EXPECT_FALSE(ComponentNear(centre, ink, 60)) << ComponentHex(centre);

    TestSimulateMouseMove(w, base::PointF{box.x + box.w / 2, box.y + box.h / 2}, false, 0, Modifiers{});
    w->redraw = true;
    HeadlessFrame hovered(w, 120, 120);
    name = mode == ThemeModeDark ? "speech_indicator_hovered_dark.png" : "speech_indicator_hovered_light.png";
    EXPECT_TRUE(hovered.WritePng("speech_frames", name));
    Rgba bg = ThemeNow(app)->background;
    // The bar's place away from the square's outline is background now; the square's outline
    // (a 32-point icon drawn from 8 to 24 of its box) is ink somewhere on its left edge.
    Bounds b0 = bars[0];
    EXPECT_TRUE(ComponentNear(ComponentPixel(hovered, b0.x + b0.w / 2, b0.y + 1), bg, 24));
    int squareInk = ComponentCountNear(hovered, Bounds{box.x + 14, box.y + 14, 36, 36}, ink, 90);
    EXPECT_GT(squareInk, 20);
    TestAppFree(app);
  }
}

}  // namespace speech_indicator_test
