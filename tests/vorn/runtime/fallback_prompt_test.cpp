// The in-window fallback prompt: shown when the application asks for it or when no platform
// presents the prompt, answered by a click on one of its buttons, replaced (answering the first
// with -1) by a second prompt, answered with -1 when its window closes, and giving focus back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/fallback_prompt.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/prompts.h"

namespace vorn {
namespace {

constexpr int kFieldFocus = 77;

struct Answers {
  std::vector<int> got;
};

void OnAnswer(void* data, Ctx*, const void* event) {
  static_cast<Answers*>(data)->got.push_back(*static_cast<const int*>(event));
}

struct FieldView {
  static El* Render(FieldView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->W(400)->H(300);
    root->Child(Div(ctx->arena)->W(100)->H(20)->FocusId(kFieldFocus));
    return root;
  }
};

class FallbackPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    answers = EntityNewState<Answers>(app);
    view = EntityNew<FieldView>(app);
    w = TestWindowOpen(app, view.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    WindowSetFocusId(w, kFieldFocus);
  }
  void TearDown() override { TestAppFree(app); }

  void Ask(const char* title, int buttons) {
    PromptButton list[3] = {PromptButton::From(base::Str("ok")), PromptButton::From(base::Str("cancel")),
                            PromptButton::From(base::Str("Later"))};
    WindowPrompt(w, 2, base::Str(title), base::Str("Details"), list, buttons, ListenerOf(answers.id, &OnAnswer),
                 nullptr);
    TestRunUntilParked(app);
  }
  FallbackPrompt* Card() { return static_cast<FallbackPrompt*>(EntityGet(app, w->fallbackPrompt)); }
  // Clicks the card's button at an index where the last frame painted it.
  bool ClickButton(int index) {
    FallbackPrompt* p = Card();
    if (!p || !p->buttonFocus) return false;
    for (const HitRect& h : w->paint.hits) {
      if (h.focusId != p->buttonFocus[index]) continue;
      TestSimulateClick(w, base::PointF{h.bounds.x + h.bounds.w / 2, h.bounds.y + h.bounds.h / 2}, Modifiers{});
      TestRunUntilParked(app);
      return true;
    }
    return false;
  }
  std::vector<int>& Got() { return EntityGet(app, answers)->got; }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<Answers> answers;
  Entity<FieldView> view;
};

TEST_F(FallbackPromptTest, AClickedButtonAnswersAndFocusReturns) {
  AppSetFallbackPrompts(app, true);
  Ask("Replace?", 3);
  ASSERT_TRUE(WindowHasActivePrompt(w));
  EXPECT_FALSE(TestHasPendingPrompt());  // the card, not the platform, shows it
  EXPECT_EQ(w->prompts.len, 0);
  EXPECT_EQ(WindowFocusedId(w), Card()->focusId);
  ASSERT_TRUE(ClickButton(2));
  EXPECT_EQ(Got(), (std::vector<int>{2}));
  EXPECT_FALSE(WindowHasActivePrompt(w));
  EXPECT_EQ(WindowFocusedId(w), kFieldFocus);
}

TEST_F(FallbackPromptTest, ASecondPromptAnswersTheFirstWithMinusOne) {
  AppSetFallbackPrompts(app, true);
  Ask("First", 2);
  EntityId first = w->fallbackPrompt;
  Ask("Second", 2);
  EXPECT_EQ(Got(), (std::vector<int>{-1}));
  EXPECT_NE(w->fallbackPrompt, first);
  EXPECT_EQ(EntityGet(app, first), nullptr);
  ASSERT_TRUE(ClickButton(0));
  EXPECT_EQ(Got(), (std::vector<int>{-1, 0}));
  // The second card takes over what the first one would have given focus back to.
  EXPECT_EQ(WindowFocusedId(w), kFieldFocus);
}

TEST_F(FallbackPromptTest, WithoutAPlatformPresentationTheCardIsShown) {
  TestPlatformState saved = gTestPlatform;
  gTestPlatform.on = false;  // the headless backend then takes no prompt
  PromptButton ok = PromptButton::From(base::Str("ok"));
  WindowPrompt(w, 0, base::Str("Gone"), base::Str(""), &ok, 1, ListenerOf(answers.id, &OnAnswer), nullptr);
  gTestPlatform.on = saved.on;
  EXPECT_TRUE(WindowHasActivePrompt(w));
  ASSERT_NE(Card(), nullptr);
  EXPECT_EQ(Card()->request->messageLen, 0);
}

TEST_F(FallbackPromptTest, ClosingTheWindowAnswersTheCardWithMinusOne) {
  AppSetFallbackPrompts(app, true);
  Ask("Close?", 1);
  EntityId card = w->fallbackPrompt;
  WindowClosed(w);
  EXPECT_EQ(Got(), (std::vector<int>{-1}));
  EXPECT_EQ(EntityGet(app, card), nullptr);
}

TEST_F(FallbackPromptTest, ZeroButtonsAnswerMinusOneForAnyIndex) {
  AppSetFallbackPrompts(app, true);
  Ask("Nothing", 0);
  ASSERT_NE(Card(), nullptr);
  PromptRequest* r = FallbackPromptTake(w);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->buttonCount, 0);
  ASSERT_NE(r->buttons, nullptr);  // still one element
  PromptAnswer(r, 0);
  PromptRequestFree(r);
  EXPECT_EQ(Got(), (std::vector<int>{-1}));
}

}  // namespace
}  // namespace vorn
