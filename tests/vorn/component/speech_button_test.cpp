// The speech button: nothing without a usable recogniser unless asked, a disabled "Dictation
// unavailable" button when asked or when the recognition model is missing, the microphone, the
// live indicator and the square per phase, clicks that start, stop and do nothing while
// stopping, the square in place of the indicator under keyboard focus, one focus handle per
// state, the listening sizes, and painted frames of the idle and listening button.
#include "vorn/component/speech_button.h"

#include <gtest/gtest.h>

#include <string>

#include "component_test.h"
#include "el_tree.h"
#include "speech_view_test.h"
#include "test_files.h"
#include "vorn/component/speech_indicator.h"
#include "vorn/platform/speech_internal.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/reduce_motion.h"

namespace speech_button_test {

using namespace vorn;
using namespace vorn::component;

std::string Label(const El* el) {
  return el ? std::string(el->Aria().ariaLabel.s, (size_t)el->Aria().ariaLabel.len) : "";
}

// The icon paths of the tree, in order.
std::vector<std::string> Icons(El* root) {
  std::vector<El*> all;
  ElTreeAll(root, &all);
  std::vector<std::string> out;
  for (El* e : all) {
    base::Str p = ElIconPath(e);
    if (p.len > 0) out.push_back(std::string(p.s, (size_t)p.len));
  }
  return out;
}

// Whether the tree holds a hover group (the indicator's root).
bool HasIndicator(El* root) {
  std::vector<El*> all;
  ElTreeAll(root, &all);
  for (El* e : all)
    if (e->PaintHookGet() == &PaintIndicator) return true;
  return false;
}

class SpeechButtonTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = SpeechStateNew(app);
    S()->Recognizer(plugs.Recognizer())->Input(plugs.Input());
  }
  void TearDown() override {
    vorn::SpeechSetModelDir(nullptr);
    ComponentBuildTest::TearDown();
  }
  SpeechState* S() { return EntityGet(app, state); }

  SpeechTestPlugs plugs;
  Entity<SpeechState> state;
};

TEST_F(SpeechButtonTest, WithoutARecogniserItRendersNothingUnlessAsked) {
  S()->Recognizer(SpeechRecognizer{})->SystemFallback(false);
  El* nothing = SpeechButton::New(&ctx, state)->IntoEl();
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(ComponentChildCount(nothing), 0);
  EXPECT_EQ(nothing->id.len, 0);

  El* shown = SpeechButton::New(&ctx, state)->ShowWhenUnsupported(true)->IntoEl();
  EXPECT_EQ(Label(shown), "Dictation unavailable");
  EXPECT_TRUE(shown->ariaFlags & 1);  // disabled
  EXPECT_EQ(Icons(shown), std::vector<std::string>{"icons/mic.svg"});
  // A state that is gone renders nothing too.
  EXPECT_EQ(ComponentChildCount(SpeechButton::New(&ctx, Entity<SpeechState>{})->IntoEl()), 0);
}

TEST_F(SpeechButtonTest, AMissingRecognitionModelMakesItUnavailable) {
  TestDir empty;
  vorn::SpeechSetModelDir(empty.path.c_str());
  S()->Recognizer(SpeechRecognizer{});  // the system recogniser, whose model is missing
  El* el = SpeechButton::New(&ctx, state)->IntoEl();
  EXPECT_EQ(Label(el), "Dictation unavailable");
  EXPECT_TRUE(el->ariaFlags & 1);
  // A recogniser that says it is unavailable gives the same.
  S()->Recognizer(plugs.Recognizer());
  plugs.available = false;
  EXPECT_EQ(Label(SpeechButton::New(&ctx, state)->IntoEl()), "Dictation unavailable");
  plugs.available = true;
  El* ready = SpeechButton::New(&ctx, state)->IntoEl();
  EXPECT_EQ(Label(ready), "Dictate");
  EXPECT_FALSE(ready->ariaFlags & 1);
  // Forced disabled.
  EXPECT_TRUE(SpeechButton::New(&ctx, state)->Disabled(true)->IntoEl()->ariaFlags & 1);
}

TEST_F(SpeechButtonTest, EachPhaseHasItsLabelAndContent) {
  Window* w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  ComponentUseWindow(w);
  El* idle = SpeechButton::New(&ctx, state)->IntoEl();
  EXPECT_EQ(Label(idle), "Dictate");
  EXPECT_EQ(Icons(idle), std::vector<std::string>{"icons/mic.svg"});
  char id[48];
  snprintf(id, sizeof id, "speech-button-%d-%u", state.id.index, state.id.gen);
  EXPECT_TRUE(ComponentIdIs(idle, id));

  ASSERT_TRUE(SpeechTestListen(app, w, state, &plugs));
  El* listening = SpeechButton::New(&ctx, state)->IntoEl();
  EXPECT_EQ(Label(listening), "Stop dictation");
  EXPECT_TRUE(HasIndicator(listening));
  EXPECT_EQ(Icons(listening), std::vector<std::string>{"icons/square.svg"});  // the indicator's hover square

  S()->Stop(&ctx);
  ASSERT_EQ(S()->phase, SpeechPhase::Stopping);
  El* stopping = SpeechButton::New(&ctx, state)->IntoEl();
  EXPECT_EQ(Label(stopping), "Dictate");
  EXPECT_FALSE(HasIndicator(stopping));
  EXPECT_TRUE(stopping->ariaFlags & 1);  // loading: it takes no clicks
  S()->Cancel(&ctx);
}

TEST_F(SpeechButtonTest, KeyboardFocusShowsTheSquareInsteadOfTheIndicator) {
  Window* w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  ComponentUseWindow(w);
  ASSERT_TRUE(SpeechTestListen(app, w, state, &plugs));
  El* first = SpeechButton::New(&ctx, state)->IntoEl();
  ASSERT_TRUE(HasIndicator(first));
  u32 key = ElementStateKey(ctx.scope, first->id, base::Str("vorn::component::SpeechButtonFocus"));
  auto* kept = static_cast<SpeechButtonFocus*>(WindowKeyedStateFind(w, key));
  ASSERT_NE(kept, nullptr);
  ASSERT_LT(kept->handle, 0);
  w->focusedId = kept->handle;
  // Focused by the pointer: still the indicator.
  w->ptr.keyboardMode = false;
  EXPECT_TRUE(HasIndicator(SpeechButton::New(&ctx, state)->IntoEl()));
  // Focused from the keyboard: the square.
  w->ptr.keyboardMode = true;
  El* keyed = SpeechButton::New(&ctx, state)->IntoEl();
  EXPECT_FALSE(HasIndicator(keyed));
  EXPECT_EQ(Icons(keyed), std::vector<std::string>{"icons/square.svg"});
  EXPECT_EQ(Label(keyed), "Stop dictation");
  S()->Cancel(&ctx);
}

TEST_F(SpeechButtonTest, TwoStatesKeepTwoFocusHandles) {
  Window* w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  ComponentUseWindow(w);
  Entity<SpeechState> other = SpeechStateNew(app);
  EntityGet(app, other)->Recognizer(plugs.Recognizer())->Input(plugs.Input());
  El* a = SpeechButton::New(&ctx, state)->IntoEl();
  El* b = SpeechButton::New(&ctx, other)->IntoEl();
  ASSERT_FALSE(ComponentIdIs(a, std::string(b->id.s, (size_t)b->id.len).c_str()));
  auto handleOf = [&](El* el) {
    u32 key = ElementStateKey(ctx.scope, el->id, base::Str("vorn::component::SpeechButtonFocus"));
    auto* f = static_cast<SpeechButtonFocus*>(WindowKeyedStateFind(w, key));
    return f ? f->handle : 0;
  };
  int ha = handleOf(a), hb = handleOf(b);
  EXPECT_NE(ha, 0);
  EXPECT_NE(hb, 0);
  EXPECT_NE(ha, hb);
  // Kept across frames.
  EXPECT_EQ(handleOf(SpeechButton::New(&ctx, state)->IntoEl()), ha);
}

TEST_F(SpeechButtonTest, AListeningButtonIsASquareOfItsSize) {
  Window* w = TestWindowOpen(app, EntityId{}, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  ComponentUseWindow(w);
  ASSERT_TRUE(SpeechTestListen(app, w, state, &plugs));
  struct Case {
    UiSize size;
    f32 square;
  } cases[] = {{UiSize::XSmall(), 20},
               {UiSize::Small(), 24},
               {UiSize::Medium(), 32},
               {UiSize::Large(), 32},
               {UiSize::Points(28), 28}};
  for (const Case& c : cases) {
    El* el = SpeechButton::New(&ctx, state)->WithSize(c.size)->IntoEl();
    EXPECT_EQ(el->style.w, c.square) << int(c.size.kind);
    EXPECT_EQ(el->style.h, c.square) << int(c.size.kind);
  }
  // They scale with the window's base font size.
  WindowSetRemSize(w, 20);
  EXPECT_EQ(SpeechButton::New(&ctx, state)->WithSize(UiSize::XSmall())->IntoEl()->style.w, 25);
  EXPECT_EQ(SpeechButton::New(&ctx, state)->IntoEl()->style.w, 40);
  S()->Cancel(&ctx);
}

// Clicks in a window: idle starts, listening stops, stopping does nothing; painted frames of
// the idle and the listening button in light and dark.
TEST(SpeechButtonFrame, ClicksToggleAndTheButtonShowsItsPhase) {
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
      El* holder = Div(ctx->arena)->Absolute()->Left(20)->Top(20);
      return holder->Child(SpeechButton::New(ctx, state)->WithSize(UiSize::Large())->IntoEl()->BoundsOut(&box));
    };
    Window* w = TestWindowOpen(app, view.id, 80, 80, 1);
    ASSERT_NE(w, nullptr);
    SpeechState* s = EntityGet(app, state);
    const char* tag = mode == ThemeModeDark ? "dark" : "light";
    Rgba ink = ThemeNow(app)->foreground;

    w->redraw = true;
    HeadlessFrame idle(w, 80, 80);
    EXPECT_TRUE(idle.WritePng("speech_frames", (std::string("speech_button_idle_") + tag + ".png").c_str()));
    EXPECT_GT(ComponentCountNear(idle, box, ink, 80), 10);  // the microphone's strokes

    TestSimulateClick(w, base::PointF{box.x + box.w / 2, box.y + box.h / 2}, Modifiers{});
    EXPECT_EQ(plugs.starts, 1);
    ASSERT_EQ(s->phase, SpeechPhase::Starting);
    plugs.sink.Ready(app);
    TestSettle(w);
    ASSERT_EQ(s->phase, SpeechPhase::Listening);
    // Pinned levels: 0.9 at the playhead.
    SpeechTestPinLevels(s, {0.9f, 0.9f, 0.9f, 0.9f}, 0, 40);
    TestSimulateMouseMove(w, base::PointF{2, 2}, false, 0, Modifiers{});  // away, so the bars show
    w->redraw = true;
    HeadlessFrame listening(w, 80, 80);
    EXPECT_TRUE(listening.WritePng("speech_frames", (std::string("speech_button_listening_") + tag + ".png").c_str()));
    EXPECT_EQ(box.w, 32);
    EXPECT_EQ(box.h, 32);
    // The second bar of an indicator of 24 in a 32 square: 2.04 wide, 0.9 x (11.04 - 2.04) + 2.04 tall.
    Bounds bars[4];
    const f32 heights[4] = {0.585f, 0.9f, 0.765f, 0.495f};
    SpeechIndicatorBarRects(box, heights, bars);
    EXPECT_GT(ComponentCountNear(listening, bars[1], ink, 90), 6);

    TestSimulateClick(w, base::PointF{box.x + box.w / 2, box.y + box.h / 2}, Modifiers{});
    ASSERT_EQ(s->phase, SpeechPhase::Stopping);
    EXPECT_EQ(plugs.finishes, 1);
    TestSimulateClick(w, base::PointF{box.x + box.w / 2, box.y + box.h / 2}, Modifiers{});
    EXPECT_EQ(s->phase, SpeechPhase::Stopping);  // a click while stopping does nothing
    EXPECT_EQ(plugs.finishes, 1);
    EXPECT_EQ(plugs.starts, 1);
    Ctx ctx;
    ctx.app = app;
    s->Cancel(&ctx);
    TestAppFree(app);
  }
}

}  // namespace speech_button_test
