// The styled questionnaire as a person meets it, headless: a letter key through the root's key
// listener picks the choice whose keycap shows it and the single-choice question moves on after
// the pinned clock passes the auto-confirm; and frames painted light and dark (a single-choice
// question with keycaps A to C, the second picked, the progress line and Previous, Skip and Next;
// a multiple-choice question with its error line), kept as PNG artefacts and probed by pixel.

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "questionnaire_view.h"
#include "vorn/theme/base_theme.h"

namespace vorn::component {
namespace {

std::vector<QvItem> QfFourSingleChoice() {
  return {QvItemOf("q1", "Which colour?", 3, false, true), QvItemOf("q2", "Which size?", 3, false, false),
          QvItemOf("q3", "Which shape?", 3, false, false), QvItemOf("q4", "Which day?", 3, false, false)};
}

TEST(QuestionnaireKeysOnScreen, ALetterPicksTheChoiceShowingItAndTheQuestionMovesOn) {
  QvWindow f(QfFourSingleChoice());
  f.s->WithShortcuts(QuestionnaireShortcutMode::Letters);
  f.Open();
  ASSERT_EQ(QvTexts(f.Part("progress")), "Question 1 of 4");
  // The keycap of the second choice shows B.
  El* row = f.Part("choice-q1-b");
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->lastChild, nullptr);
  EXPECT_EQ(QvTexts(row->lastChild), "B");
  // Keys reach the questionnaire through its root, which holds the focus.
  TestFocus(f.w, f.s->focus_handle);
  PressKeystroke(f.w, S("b"));
  QuestionnaireAnswer answer;
  ASSERT_TRUE(f.s->Answer(S("q1"), base::GetTempArena(), &answer));
  ASSERT_EQ(answer.choice_count, 1);
  EXPECT_EQ(Text(answer.choices[0]), "b");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1") << "the confirm waits for its delay";
  TestSettle(f.w);
  EXPECT_EQ(f.Part("choice-q1-b")->style.bg.color, questionnaire::PartTheme(f.app).colors.muted);
  TestAdvanceClock(f.app, 150);
  TestSettle(f.w);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  EXPECT_EQ(QvTexts(f.Part("progress")), "Question 2 of 4");
  EXPECT_NE(f.Part("item-q2"), nullptr);
  EXPECT_EQ(f.Part("item-q1"), nullptr);
}

// How many pixels of the box differ from the colour by more than the tolerance.
int QfInk(const HeadlessFrame& frame, Bounds b, Rgba ground) {
  int n = 0;
  for (int y = int(b.y); y < int(b.y + b.h); y++) {
    for (int x = int(b.x); x < int(b.x + b.w); x++) n += !ComponentNear(ComponentPixel(frame, x, y), ground, 40);
  }
  return n;
}

Bounds QfBounds(QvWindow& f, const std::string& part) {
  El* el = f.Part(part);
  EXPECT_NE(el, nullptr) << part;
  return el ? el->bounds : Bounds{};
}

void QfCheckSingleChoice(QvWindow& f, const HeadlessFrame& frame, const char* what) {
  const ColorTokens& c = questionnaire::PartTheme(f.app).colors;
  const Rgba page = ThemeNow(f.app)->background;
  const bool dark = ThemeNow(f.app)->mode == ThemeModeDark;
  EXPECT_EQ(QvTexts(f.Part("progress")), "Question 2 of 4") << what;
  EXPECT_GT(QfInk(frame, QfBounds(f, "progress"), page), 20) << what << ": the progress text";
  for (const char* choice : {"a", "b", "c"}) {
    El* row = f.Part(std::string("choice-q2-") + choice);
    ASSERT_NE(row, nullptr) << what;
    // The keycap box shows its letter.
    El* cap = row->lastChild->firstChild;
    ASSERT_NE(cap, nullptr) << what << choice;
    Rgba capGround = ComponentOver(c.background, page);
    EXPECT_GT(
        QfInk(frame, Bounds{cap->bounds.x + 3, cap->bounds.y + 3, cap->bounds.w - 6, cap->bounds.h - 6}, capGround), 3)
        << what << ": the letter on keycap " << choice;
    // The row's fill, just inside its border.
    Rgba fill = ComponentPixel(frame, row->bounds.x + 4, row->bounds.y + row->bounds.h / 2);
    Rgba want = choice[0] == 'b' ? ComponentOver(c.muted, page)
                                 : (dark ? ComponentOver(RgbaOpacity(c.input, 0.2f), page) : page);
    EXPECT_TRUE(ComponentNear(fill, want, 4))
        << what << " " << choice << " " << ComponentHex(fill) << " want " << ComponentHex(want);
  }
  // The picked circle: primary around a dot of the primary foreground.
  El* box = f.Part("choice-q2-b")->firstChild->firstChild;
  ASSERT_NE(box, nullptr) << what;
  Rgba centre = ComponentPixel(frame, box->bounds.x + box->bounds.w / 2, box->bounds.y + box->bounds.h / 2);
  Rgba ring = ComponentPixel(frame, box->bounds.x + 3, box->bounds.y + box->bounds.h / 2);
  EXPECT_TRUE(ComponentNear(centre, ComponentOver(c.primary_foreground, page), 8)) << what << ComponentHex(centre);
  EXPECT_TRUE(ComponentNear(ring, ComponentOver(c.primary, page), 8)) << what << ComponentHex(ring);
  // Previous, Skip and Next, each with its label; Next filled with the primary colour.
  for (const char* b : {"Previous", "Skip", "Next"}) EXPECT_EQ(QvTexts(f.Part(b)), b) << what;
  EXPECT_EQ(f.Part("Submit"), nullptr) << what;
  Bounds next = QfBounds(f, "Next");
  EXPECT_GT(ComponentCountNear(frame, next, ThemeNow(f.app)->primary_background, 6), int(next.w * next.h / 3)) << what;
  EXPECT_LE(next.x + next.w, float(f.width)) << what;
}

void QfCheckMultipleWithError(QvWindow& f, const HeadlessFrame& frame, const char* what) {
  const ColorTokens& c = questionnaire::PartTheme(f.app).colors;
  const Rgba page = ThemeNow(f.app)->background;
  El* error = f.Part("error-m");
  ASSERT_NE(error, nullptr) << what;
  EXPECT_EQ(QvTexts(error), "Choose an answer to continue.") << what;
  EXPECT_GT(ComponentCountNear(frame, error->bounds, ComponentOver(c.destructive, page), 40), 20)
      << what << ": the error text in the destructive colour";
  // The first choice holds the focus (the state moved it there) and shows it through its border.
  EXPECT_EQ(f.w->focusedId, *f.s->ChoiceFocusHandle(S("m"), S("a"))) << what;
  for (const char* choice : {"b", "c"}) {
    El* row = f.Part(std::string("choice-m-") + choice);
    ASSERT_NE(row, nullptr) << what;
    Rgba top = ComponentPixel(frame, row->bounds.x + row->bounds.w / 2, row->bounds.y + 0.5f);
    EXPECT_TRUE(ComponentNear(top, ComponentOver(c.destructive, page), 40))
        << what << " border of " << choice << " " << ComponentHex(top);
  }
}

TEST(QuestionnaireFrames, ASingleChoiceQuestionAndAMultipleChoiceErrorLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    const char* what = mode == ThemeModeDark ? "dark" : "light";
    {
      QvWindow f(QfFourSingleChoice(), mode);
      f.s->WithShortcuts(QuestionnaireShortcutMode::Letters);
      f.s->SetCurrentItem(S("q2"), &f.ctx);
      base::Str picked = S("b");
      QuestionnaireAnswer answer;
      answer.choices = &picked;
      answer.choice_count = 1;
      f.s->SetAnswer(S("q2"), answer, &f.ctx);
      f.Open();
      f.w->redraw = true;
      HeadlessFrame frame(f.w, f.width, f.height);
      EXPECT_TRUE(frame.WritePng("component_frames", (std::string("questionnaire_single_") + what + ".png").c_str()));
      QfCheckSingleChoice(f, frame, what);
    }
    {
      QvWindow f({QvItemOf("m", "Which toppings?", 3, true, true).WithDescription("Pick at least one."),
                  QvItemOf("n", "Anything else?", 2, false, false)},
                 mode);
      f.s->WithShortcuts(QuestionnaireShortcutMode::Numbers);
      f.Open();
      f.Click("Next");
      f.w->redraw = true;
      HeadlessFrame frame(f.w, f.width, f.height);
      EXPECT_TRUE(frame.WritePng("component_frames", (std::string("questionnaire_error_") + what + ".png").c_str()));
      QfCheckMultipleWithError(f, frame, what);
    }
  }
}

}  // namespace
}  // namespace vorn::component
