// The questionnaire's error line and navigation buttons in a headless window: which buttons each
// position of a required or optional question shows and which of them gathers the row at its end,
// clicks that move, skip and submit, the required text under an unanswered question, an external
// error in place of the validation text, and a skipped question never showing its error.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "questionnaire_view.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/base_theme.h"

namespace vorn::component {
namespace {

using EK = QuestionnaireEventKind;

bool QaEndMargin(const El* el) { return el && (el->style.marginAuto & 1) != 0; }

TEST(QuestionnaireActionsRow, ButtonsByPositionAndRequirement) {
  struct Case {
    const char* what;
    std::vector<bool> required;  // per question
    int current;
    std::vector<std::string> buttons;
    const char* end_button;  // the one with the automatic left margin
  } cases[] = {
      {"first of three required", {true, true, true}, 0, {"Next"}, "Next"},
      {"middle optional", {true, false, true}, 1, {"Previous", "Skip", "Next"}, "Skip"},
      {"last required", {true, true, true}, 2, {"Previous", "Submit"}, "Submit"},
      {"last optional", {true, true, false}, 2, {"Previous", "Skip", "Submit"}, "Skip"},
      {"only optional", {false}, 0, {"Skip", "Submit"}, "Skip"},
  };
  for (const Case& c : cases) {
    std::vector<QvItem> items;
    const char* ids[] = {"q1", "q2", "q3"};
    for (size_t i = 0; i < c.required.size(); i++) items.push_back(QvItemOf(ids[i], ids[i], 2, false, c.required[i]));
    QvWindow f(items);
    f.s->current = c.current;
    f.Open();
    El* row = f.Part("actions");
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_EQ(QvChildParts(row), c.buttons) << c.what;
    for (const std::string& b : c.buttons) EXPECT_EQ(QaEndMargin(f.Part(b)), b == c.end_button) << c.what << " " << b;
    // Laid out: the end button and those after it close the row; Previous opens it.
    El* last = row->lastChild;
    EXPECT_NEAR(last->bounds.x + last->bounds.w, row->bounds.x + row->bounds.w, 0.5f) << c.what;
    if (c.buttons[0] == "Previous") EXPECT_NEAR(f.Part("Previous")->bounds.x, row->bounds.x, 0.5f) << c.what;
    El* end = f.Part(c.end_button);
    EXPECT_GT(end->bounds.x, row->bounds.x + row->bounds.w / 2) << c.what;
    // Labels and looks.
    for (const std::string& b : c.buttons) EXPECT_EQ(QvTexts(f.Part(b)), b) << c.what;
  }
}

TEST(QuestionnaireActionsRow, ClicksMoveSkipAndSubmit) {
  QvWindow f({QvItemOf("q1", "One", 2, false, true), QvItemOf("q2", "Two", 2, false, false),
              QvItemOf("q3", "Three", 2, false, false)});
  f.Open();
  f.Click("choice-q1-a");
  f.Click("Next");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  f.Click("Previous");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  f.Click("Next");
  f.Click("Skip");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q3");
  QuestionnaireItemState q2;
  f.s->ItemState(S("q2"), &q2);
  EXPECT_EQ(q2.status, QuestionnaireAnswerStatus::Skipped);
  // Skip on the last optional question submits.
  f.Rec()->kinds.clear();
  f.Click("Skip");
  std::vector<EK> kinds = f.Rec()->kinds;
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), EK::Submitted), 1);
  EXPECT_TRUE(f.s->completed);
}

TEST(QuestionnaireActionsRow, NextOnAnUnansweredRequiredQuestionKeepsItAndSaysWhy) {
  QvWindow f({QvItemOf("q1", "One", 2, false, true), QvItemOf("q2", "Two", 2, false, false)});
  f.Open();
  EXPECT_EQ(f.Part("error-q1"), nullptr);
  f.Click("Next");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  TestSettle(f.w);
  El* error = f.Part("error-q1");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(QvTexts(error), "Choose an answer to continue.");
  EXPECT_EQ(error->role, RoleAlert);
  const base_theme::Theme& theme = questionnaire::PartTheme(f.app);
  EXPECT_EQ(error->style.fg, theme.colors.destructive);
  EXPECT_FLOAT_EQ(error->style.marginT, 8);
  // Under the question: inside its frame, after the choices.
  El* choices = f.Part("choices-q1");
  ASSERT_NE(choices, nullptr);
  EXPECT_GE(error->bounds.y, choices->bounds.y + choices->bounds.h);
  // Focus went to the first choice, which shows it through its border; every other choice of the
  // question is bordered in the error colour.
  EXPECT_EQ(f.w->focusedId, *f.s->ChoiceFocusHandle(S("q1"), S("a")));
  EXPECT_EQ(f.Part("choice-q1-b")->style.borderColor, theme.colors.destructive);
}

TEST(QuestionnaireActionsRow, AnExternalErrorReplacesTheValidationText) {
  QvWindow f({QvItemOf("q1", "One", 2, false, true), QvItemOf("q2", "Two", 2, false, false)});
  f.Open();
  f.Click("Next");
  TestSettle(f.w);
  ASSERT_EQ(QvTexts(f.Part("error-q1")), "Choose an answer to continue.");
  f.Click("choice-q1-a");
  f.s->SetExternalError(S("q1"), S("That one is sold out."), &f.ctx);
  TestSettle(f.w);
  EXPECT_EQ(QvTexts(f.Part("error-q1")), "That one is sold out.");
  f.s->ClearExternalError(S("q1"), &f.ctx);
  TestSettle(f.w);
  EXPECT_EQ(f.Part("error-q1"), nullptr) << "answered: the held validation passes";
}

TEST(QuestionnaireActionsRow, ASkippedQuestionNeverShowsItsError) {
  QvWindow f({QvItemOf("q1", "One", 2, false, false), QvItemOf("q2", "Two", 2, false, false)});
  f.Open();
  f.Click("Next");
  TestSettle(f.w);
  EXPECT_EQ(QvTexts(f.Part("error-q1")), "Choose an answer or skip this question.");
  f.s->SetExternalError(S("q1"), S("Also wrong"), &f.ctx);
  f.Click("Skip");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  f.Click("Previous");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  TestSettle(f.w);
  ASSERT_NE(f.Part("item-q1"), nullptr);
  EXPECT_EQ(f.Part("error-q1"), nullptr);
}

TEST(QuestionnaireActionsRow, ErrorTextsByKind) {
  QuestionnaireValidationError e;
  e.kind = QuestionnaireValidationErrorKind::Required;
  EXPECT_EQ(Text(QuestionnaireErrorText(e)), "Choose an answer to continue.");
  e.kind = QuestionnaireValidationErrorKind::Optional;
  EXPECT_EQ(Text(QuestionnaireErrorText(e)), "Choose an answer or skip this question.");
  e.kind = QuestionnaireValidationErrorKind::Custom;
  e.message = S("Pick fewer");
  EXPECT_EQ(QuestionnaireErrorText(e).s, e.message.s) << "the message itself";
  e.kind = QuestionnaireValidationErrorKind(9);
  EXPECT_EQ(QuestionnaireErrorText(e).len, 0);
}

TEST(QuestionnaireActionsRow, ChildrenReplaceAButtonsLabelAndUnknownActionsDoNothing) {
  QvWindow f({QvItemOf("q1", "One", 2, false, true), QvItemOf("q2", "Two", 2, false, false)});
  f.Open();
  Ctx ctx{f.app, f.w, base::ArenaNew(), kNoEntity, 0};
  El* next = QuestionnaireNext::New(&ctx, f.q)->Child(TextEl(ctx.arena, S("Onward")))->IntoEl();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(QvTexts(next), "Onward");
  EXPECT_EQ(QuestionnairePrevious::New(&ctx, f.q)->IntoEl(), nullptr) << "nothing before the first";
  f.s->ActivateChoice(S("q1"), S("a"), &f.ctx);
  questionnaire::ActionClick(f.s, &f.ctx, nullptr, 7);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  questionnaire::ActionClick(f.s, &f.ctx, nullptr, questionnaire::ActionNext);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  base::ArenaDelete(ctx.arena);
}

}  // namespace
}  // namespace vorn::component
