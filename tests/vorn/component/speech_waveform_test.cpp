// The speech waveform: its strip and bar metrics per size, colours and scrolling per phase and
// motion setting, the bar layout (dot-sized pills, the newest at the right, the scroll offset,
// the cap), the liquid form's flat line without a surface and its surface once it animates, and
// painted frames of both forms in light and dark.
#include "vorn/component/speech_waveform.h"

#include <gtest/gtest.h>

#include <vector>

#include "component_test.h"
#include "speech_view_test.h"
#include "vorn/component/liquid_surfaces.h"
#include "vorn/runtime/reduce_motion.h"

namespace speech_waveform_test {

using namespace vorn;
using namespace vorn::component;

class SpeechWaveformTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = SpeechStateNew(app);
    S()->Recognizer(plugs.Recognizer())->Input(plugs.Input());
    w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
  }
  void TearDown() override {
    MotionResetReduceForTest();
    ComponentBuildTest::TearDown();
  }
  SpeechState* S() { return EntityGet(app, state); }
  static SpeechWaveformBars* Bars(El* root) {
    return root && root->firstChild ? static_cast<SpeechWaveformBars*>(root->firstChild->HookCtxGet()) : nullptr;
  }

  SpeechTestPlugs plugs;
  Entity<SpeechState> state;
  Window* w = nullptr;
};

TEST_F(SpeechWaveformTest, SizesGiveTheStripAndBarMetrics) {
  struct Case {
    UiSize size;
    f32 height, bar, gap;
  } cases[] = {
      {UiSize::Medium(), 20, 3, 8},     // 20 / 8 = 2.5 rounds away from zero
      {UiSize::Large(), 24, 3, 8},      //
      {UiSize::XSmall(), 12, 2, 5},     // 1.5 rounds to 2
      {UiSize::Small(), 16, 2, 5},      //
      {UiSize::Points(40), 40, 4, 10},  // 5 clamps to 4
      {UiSize::Points(4), 4, 2, 5},     // 0.5 clamps to 2
      {UiSize{9, 0}, 20, 3, 8},         // an unknown preset is medium
  };
  for (const Case& c : cases) {
    SpeechWaveform* b = SpeechWaveform::New(&ctx, state)->WithSize(c.size);
    EXPECT_EQ(b->Height(), c.height);
    El* root = b->IntoEl();
    EXPECT_EQ(root->style.w, 96);
    EXPECT_EQ(root->style.h, c.height);
    SpeechWaveformBars* bars = Bars(root);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->barWidth, c.bar) << c.height;
    EXPECT_EQ(bars->gap, c.gap) << c.height;
  }
}

TEST_F(SpeechWaveformTest, ColourScrollingAndFramesFollowThePhaseAndMotion) {
  Rgba primary = t->primary_background, muted = t->muted_foreground;
  // Idle, with a stored history: muted, still, no frames.
  SpeechTestPinLevels(S(), {0.2f, 0.4f}, 1.5f, 40);
  w->animationFrameWanted = false;
  SpeechWaveformBars* idle = Bars(SpeechWaveform::New(&ctx, state)->IntoEl());
  EXPECT_EQ(idle->color, muted);
  EXPECT_EQ(idle->offset, 0);
  EXPECT_EQ(idle->count, 2u);
  EXPECT_FLOAT_EQ(idle->levels[1], 0.4f);
  EXPECT_FALSE(w->animationFrameWanted);
  // No state at all: muted, empty.
  SpeechWaveformBars* none = Bars(SpeechWaveform::New(&ctx, Entity<SpeechState>{})->IntoEl());
  EXPECT_EQ(none->color, muted);
  EXPECT_EQ(none->count, 0u);

  // Listening: primary, scrolled by the lead, asking for the next frame.
  ASSERT_TRUE(SpeechTestListen(app, w, state, &plugs));
  SpeechTestPinLevels(S(), {0.2f, 0.4f}, 1.5f, 40);
  w->animationFrameWanted = false;
  SpeechWaveformBars* live = Bars(SpeechWaveform::New(&ctx, state)->IntoEl());
  EXPECT_EQ(live->color, primary);
  EXPECT_NEAR(live->offset, -1.5f, 1e-4f);
  EXPECT_TRUE(w->animationFrameWanted);

  // Listening under reduced motion: primary, but still and without frames.
  MotionSetReduced(true, app);
  w->animationFrameWanted = false;
  SpeechWaveformBars* still = Bars(SpeechWaveform::New(&ctx, state)->IntoEl());
  EXPECT_EQ(still->color, primary);
  EXPECT_EQ(still->offset, 0);
  EXPECT_FALSE(w->animationFrameWanted);
}

TEST(SpeechWaveformBars, BarsRunFromTheRightEdgeNewestFirst) {
  const f32 levels[2] = {0.5f, 0};
  Bounds out[8];
  // Unscrolled: the newest (a level of 0: a pill as tall as it is wide) at the right edge.
  ASSERT_EQ(SpeechWaveformBarRects(Bounds{0, 0, 96, 20}, levels, 2, 0, 3, 8, out, 8), 2);
  EXPECT_FLOAT_EQ(out[0].x, 93);
  EXPECT_FLOAT_EQ(out[0].h, 3);
  EXPECT_FLOAT_EQ(out[0].y, 8.5f);
  EXPECT_FLOAT_EQ(out[1].x, 82);
  EXPECT_FLOAT_EQ(out[1].h, 10);
  EXPECT_FLOAT_EQ(out[1].y, 5);
  // Scrolled one step: the newest is still beyond the edge, the older one moved into its place.
  ASSERT_EQ(SpeechWaveformBarRects(Bounds{0, 0, 96, 20}, levels, 2, -1, 3, 8, out, 8), 1);
  EXPECT_FLOAT_EQ(out[0].x, 93);
  EXPECT_FLOAT_EQ(out[0].h, 10);
  // A level outside 0..1 is clamped.
  const f32 loud[1] = {3};
  ASSERT_EQ(SpeechWaveformBarRects(Bounds{10, 10, 96, 20}, loud, 1, 0, 3, 8, out, 8), 1);
  EXPECT_FLOAT_EQ(out[0].h, 20);
  EXPECT_FLOAT_EQ(out[0].y, 10);
  // Nine bars fit in 96 points; a step of 0 makes none.
  std::vector<f32> many(256, 0.5f);
  Bounds all[300];
  EXPECT_EQ(SpeechWaveformBarRects(Bounds{0, 0, 96, 20}, many.data(), 256, 0, 3, 8, all, 300), 9);
  EXPECT_EQ(SpeechWaveformBarRects(Bounds{0, 0, 96, 20}, many.data(), 256, 0, 0, 0, all, 300), 0);
  // However wide the box, no more bars than levels, and never more than the capacity.
  EXPECT_EQ(SpeechWaveformBarRects(Bounds{0, 0, 1e5f, 20}, many.data(), 256, 0, 3, 8, all, 300), 256);
  EXPECT_EQ(SpeechWaveformBarRects(Bounds{0, 0, 1e5f, 20}, many.data(), 256, 0, 3, 8, all, 5), 5);
  EXPECT_LE(SpeechWaveformBarRects(Bounds{0, 0, 3e9f, 20}, many.data(), 256, 0, 3, 8, all, kSpeechWaveformMaxBars),
            kSpeechWaveformMaxBars);
}

// Painted frames: the bar strip at pinned levels, and the liquid form first flat (no surface),
// then rippled once a listening session has advanced it, in light and dark.
TEST(SpeechWaveformFrame, BarsAndTheLiquidRibbonShowInBothThemes) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    SpeechTestPlugs plugs;
    Entity<SpeechState> state = SpeechStateNew(app);
    EntityGet(app, state)->Recognizer(plugs.Recognizer())->Input(plugs.Input());
    Bounds barBox, liquidBox;
    Entity<SpeechTestView> view = EntityNew<SpeechTestView>(app);
    EntityGet(app, view)->build = [&](Ctx* ctx) {
      El* col = Div(ctx->arena)->FlexCol()->Gap(20)->Absolute()->Left(20)->Top(20);
      col->Child(SpeechWaveform::New(ctx, state)->IntoEl()->BoundsOut(&barBox));
      col->Child(
          SpeechWaveform::New(ctx, state)->Liquid()->WithSize(UiSize::Points(40))->IntoEl()->BoundsOut(&liquidBox));
      return col;
    };
    Window* w = TestWindowOpen(app, view.id, 160, 120, 1);
    ASSERT_NE(w, nullptr);
    const Theme& t = *ThemeNow(app);
    Rgba muted = t.muted_foreground, primary = t.primary_background;
    const char* tag = mode == ThemeModeDark ? "dark" : "light";

    // Idle, no surface: muted bars of the stored history and a flat liquid line.
    SpeechTestPinLevels(EntityGet(app, state), {0.9f, 0.1f, 0.6f, 0.0f}, 0, 10);
    w->redraw = true;
    HeadlessFrame idle(w, 160, 120);
    EXPECT_TRUE(idle.WritePng("speech_frames", (std::string("speech_waveform_idle_") + tag + ".png").c_str()));
    ASSERT_EQ(barBox.w, 96);
    ASSERT_EQ(barBox.h, 20);
    // Newest first from the right: 0 (a dot at 93..96), 0.6 (12 tall at 82..85), 0.1, 0.9 (18 tall at 60..63).
    f32 mid = barBox.y + 10;
    EXPECT_TRUE(ComponentNear(ComponentPixel(idle, barBox.x + 94.5f, mid), muted, 30));
    EXPECT_TRUE(ComponentNear(ComponentPixel(idle, barBox.x + 83.5f, mid - 5), muted, 30));
    EXPECT_TRUE(ComponentNear(ComponentPixel(idle, barBox.x + 61.5f, mid - 8), muted, 40));
    Rgba gap = ComponentPixel(idle, barBox.x + 89, mid);
    EXPECT_FALSE(ComponentNear(gap, muted, 30)) << ComponentHex(gap);
    // The flat line lies across the middle of the liquid strip, ribbon-coloured, with the fill below.
    f32 liquidMid = liquidBox.y + liquidBox.h / 2;
    EXPECT_TRUE(ComponentNear(ComponentPixel(idle, liquidBox.x + 48, liquidMid), muted, 40));
    int lineInk = 0;
    for (int x = 10; x < 86; x++) lineInk += ComponentNear(ComponentPixel(idle, liquidBox.x + x, liquidMid), muted, 60);
    EXPECT_GT(lineInk, 70);
    EXPECT_EQ(EntityGet(app, state)->surfaces.count, 0);

    // Listening: the liquid surface is advanced frame by frame on the pinned clock.
    ASSERT_TRUE(SpeechTestListen(app, w, state, &plugs));
    SpeechState* s = EntityGet(app, state);
    SpeechTestPinLevels(s, {0.0f, 0.9f, 0.2f, 0.7f}, 0, 20);
    for (int frame = 0; frame < 12; frame++) {
      TestClockSet(20 + 0.016 * frame);
      w->redraw = true;
      TestDraw(w);
      s->meter.windows += frame % 3 == 0;  // a loud window now and then strikes again
    }
    ASSERT_EQ(s->surfaces.count, 1);
    int columns = 0;
    ASSERT_NE(s->SurfaceHeights(96, &columns), nullptr);
    EXPECT_EQ(columns, 32);
    w->redraw = true;
    HeadlessFrame live(w, 160, 120);
    EXPECT_TRUE(live.WritePng("speech_frames", (std::string("speech_waveform_listening_") + tag + ".png").c_str()));
    // Primary now; the line left the middle somewhere (a ripple), and the fill tints below it.
    int offMiddle = 0, primaryInk = 0;
    for (int x = 10; x < 86; x++) {
      bool onMiddle = ComponentNear(ComponentPixel(live, liquidBox.x + x, liquidMid), primary, 60);
      offMiddle += !onMiddle;
      for (int y = 0; y < (int)liquidBox.h; y++)
        primaryInk += ComponentNear(ComponentPixel(live, liquidBox.x + x, liquidBox.y + y), primary, 40);
    }
    EXPECT_GT(offMiddle, 3);
    EXPECT_GT(primaryInk, 76);
    TestAppFree(app);
  }
}

}  // namespace speech_waveform_test
