// Appear animations, effect transitions and the height reveal through frames of a headless window
// on the test platform's pinned clock; motion keys and the auto-scroll step as plain values.

#include "vorn/headless_components/motion_appear.h"

#include <gtest/gtest.h>

#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// FNV-1a written out here, independent of the kit's hash: the step of one byte.
u32 FnvByte(u32 h, u8 b) { return (h ^ b) * 16777619u; }
u32 FnvText(u32 h, const char* s) {
  for (; *s; s++) h = FnvByte(h, u8(*s));
  return h;
}

TEST(MotionName, ContinuesTheIdPathWithASeparator) {
  EXPECT_EQ(FnvByte(2166136261u, '/'), 705468254u);
  Ctx root{};
  EXPECT_EQ(MotionName(&root, base::Str("card")), FnvText(705468254u, "card"));
  EXPECT_EQ(MotionName(nullptr, base::Str("card")), FnvText(705468254u, "card"));
  Ctx scoped{};
  scoped.scope = 0x12345678;
  EXPECT_EQ(MotionName(&scoped, base::Str("card")), FnvText(FnvByte(0x12345678, '/'), "card"));
  EXPECT_EQ(MotionName(&scoped, base::Str()), FnvByte(0x12345678, '/'));
}

// Renders one element whose appear progress, top offset and opacity it records every frame.
struct AppearView {
  float duration = 200;
  float progress = -1;
  float top = -5, opacity = -5;
  bool show = true;
  static El* Render(AppearView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    if (!v->show) return root;
    v->progress = MotionAppear(ctx, MotionName(ctx, base::Str("plain")), v->duration, nullptr);
    El* card = Div(ctx->arena)->H(10);
    EffectTransition::New(ctx, v->duration)
        ->Ease(EaseLinear)
        ->SlideY(20, 0)
        ->Fade(0, 1)
        ->Fade(0, 0.5f)
        ->Apply(card, base::Str("card"));
    v->top = card->Insets().top;
    v->opacity = card->style.opacity;
    return root->Child(card);
  }
};

class MotionFrames : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  Window* Open(float duration) {
    view = EntityNew<AppearView>(app);
    V()->duration = duration;
    return TestWindowOpen(app, view.id, 100, 100, 1);
  }
  // Moves the pinned clock (the platform's and the kit's, together) without drawing, then draws
  // one frame.
  void FrameAfter(Window* w, double ms) {
    gTestPlatform.now += ms / 1000.0;
    TimeNowPin(gTestPlatform.now);
    TestDraw(w);
  }
  AppearView* V() { return EntityGet(app, view); }
  App* app = nullptr;
  Entity<AppearView> view;
};

TEST_F(MotionFrames, AppearRunsOnceOverItsDuration) {
  Window* w = Open(200);
  EXPECT_FLOAT_EQ(V()->progress, 0);
  EXPECT_TRUE(w->animationFrameWanted);
  FrameAfter(w, 100);
  EXPECT_FLOAT_EQ(V()->progress, 0.5f);
  EXPECT_FLOAT_EQ(V()->top, 10);
  EXPECT_FLOAT_EQ(V()->opacity, 0.25f);  // the later fade of the same kind wins
  FrameAfter(w, 99);
  EXPECT_LT(V()->progress, 1);
  FrameAfter(w, 1);
  EXPECT_FLOAT_EQ(V()->progress, 1);
  EXPECT_FLOAT_EQ(V()->top, 0);
  EXPECT_FALSE(w->animationFrameWanted);
  FrameAfter(w, 50);
  EXPECT_FLOAT_EQ(V()->progress, 1);
  // Gone for a frame, its slot is swept: back again, it appears again.
  V()->show = false;
  FrameAfter(w, 10);
  V()->show = true;
  FrameAfter(w, 10);
  EXPECT_FLOAT_EQ(V()->progress, 0);
}

TEST_F(MotionFrames, ZeroDurationIsAtOnceDone) {
  Window* w = Open(0);
  EXPECT_FLOAT_EQ(V()->progress, 1);
  EXPECT_FLOAT_EQ(V()->opacity, 0.5f);
  EXPECT_FALSE(w->animationFrameWanted);
}

TEST(MotionAppear, WithoutAWindowIsDone) {
  Ctx none{};
  EXPECT_FLOAT_EQ(MotionAppear(&none, 5, 200, EaseOutCubic), 1);
  EXPECT_FLOAT_EQ(MotionAppear(nullptr, 5, 200, nullptr), 1);
}

TEST(EffectTransition, NeedsAFrameArena) {
  Ctx noArena{};
  EXPECT_EQ(EffectTransition::New(&noArena, 100), nullptr);
  EXPECT_EQ(EffectTransition::New(nullptr, 100), nullptr);
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  EffectTransition* t = EffectTransition::New(&ctx, -30);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->durationMs, 0);
  EXPECT_EQ(t->ease, &EaseOutCubic);
  EXPECT_EQ(t->Ease(EaseLinear)->Ease(nullptr)->ease, &EaseOutCubic);
  EXPECT_EQ(t->Apply(nullptr, base::Str("x")), nullptr);
  // Without a window the animation is done: every effect sits at its end value.
  El* el = t->Width(0, 40)->Height(5, 15)->SlideX(9, 3)->Fade(0, 7)->Apply(Div(arena), base::Str("x"));
  EXPECT_EQ(el->style.w, 40);
  EXPECT_EQ(el->style.h, 15);
  EXPECT_EQ(el->Insets().left, 3);
  EXPECT_EQ(el->style.opacity, 1);  // clamped
  base::ArenaDelete(arena);
}

// A reveal of a 120-point tall content at a given progress; records the container's bounds.
struct RevealView {
  float progress = 0.5f;
  Bounds box;
  static El* Render(RevealView* v, Ctx* ctx) {
    El* content = Div(ctx->arena)->H(120)->W(50);
    El* reveal = MotionReveal::New(ctx, base::Str("r"), v->progress, content)->BoundsOut(&v->box);
    return Div(ctx->arena)->SizeFull()->FlexCol()->Child(reveal);
  }
};

TEST_F(MotionFrames, RevealShowsItsShareOnceTheContentIsMeasured) {
  Entity<RevealView> reveal = EntityNew<RevealView>(app);
  Window* w = TestWindowOpen(app, reveal.id, 200, 300, 1);
  RevealView* v = EntityGet(app, reveal);
  EXPECT_FLOAT_EQ(v->box.h, 120);  // not yet measured: natural height
  EXPECT_FLOAT_EQ(v->box.w, 200);  // full width
  TestDraw(w);
  EXPECT_FLOAT_EQ(v->box.h, 60);
  v->progress = 1.5f;  // clamped
  TestDraw(w);
  EXPECT_FLOAT_EQ(v->box.h, 120) << w->frame;
  v->progress = 0;
  TestDraw(w);
  EXPECT_FLOAT_EQ(v->box.h, 0);
}

TEST_F(MotionFrames, RevealAtZeroBeforeMeasuringShowsNothing) {
  Entity<RevealView> reveal = EntityNew<RevealView>(app);
  EntityGet(app, reveal)->progress = 0;
  TestWindowOpen(app, reveal.id, 200, 300, 1);
  EXPECT_FLOAT_EQ(EntityGet(app, reveal)->box.h, 0);
}

TEST(AutoScrollComputeDelta, BandsAndRamp) {
  const Bounds view{0, 100, 300, 400};  // bands: 100 ... 116 and 484 ... 500
  struct Case {
    float y;
    bool moves;
    float step;
  } cases[] = {
      {116, false, 0},       {484, false, 0}, {300, false, 0},  {68, true, -38},   {115, true, -12.5417f},
      {485, true, 12.5417f}, {580, true, 64}, {2000, true, 64}, {-500, true, -64},
  };
  for (const Case& c : cases) {
    float out = 99;
    EXPECT_EQ(AutoScrollComputeDelta(c.y, view, &out), c.moves) << c.y;
    if (c.moves) EXPECT_NEAR(out, c.step, 1e-3) << c.y;
    else EXPECT_EQ(out, 99) << c.y;
  }
  EXPECT_FALSE(AutoScrollComputeDelta(0, view, nullptr));
}

}  // namespace
}  // namespace vorn
