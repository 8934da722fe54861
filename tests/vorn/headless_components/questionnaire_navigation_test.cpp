// Moving through a questionnaire's answers and items: focus moves among the answers of the current
// item (first and last stops, wrapping, the field, selection in single-choice items only, choice
// to choice left to the radio move), the radio move over enabled choices, and the previous item.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire_fixture.h"

namespace vorn {
namespace {

using Choice = QuestionnaireChoiceDefinition;
using Item = QuestionnaireItemDefinition;

// Three choices, the middle one disabled, and a free-text field.
Item WithField(const char* id, InputState* field, bool multiple) {
  // Each With call returns a changed copy, so the chain has to be returned whole. The disabled
  // choice sits between the two enabled ones, so any move from a to c must step over it. Only the
  // address of the field is handed over; callers declare the InputState before the fixture so that
  // it is destroyed after it.
  return Item::New(id, id)
      .WithChoice(Choice::New("a", "A"))
      .WithChoice(Choice::New("off", "Off").WithDisabled(true))
      .WithChoice(Choice::New("c", "C"))
      .WithMultiple(multiple)
      .WithInput(QuestionnaireInputDefinition::New(field, "Other"));
}

// The values index handles[] in the test below, so both lists must keep the same order: kItem is
// 0, kA is 1, kC is 2 and kField is 3. The disabled choice has no entry because focus never stops
// on it.
enum Stop { kItem, kA, kC, kField };

// Each row builds a fresh questionnaire, so no focus or answer carries over. Arriving at a choice
// also selects it when the item is single-choice: down from the item gives the answer "a", while
// the same move in a multiple item leaves it empty.
TEST(QuestionnaireAnswerFocus, MovesAmongTheStopsOfTheCurrentItem) {
  struct Case {
    const char* what;
    bool multiple;
    Stop from;
    int direction;
    const char* text;  // typed into the field first
    bool moved;
    Stop to;
    const char* answer;
  } cases[] = {
      {"down on the item focuses and picks the first choice", false, kItem, 1, "", true, kA, "a"},
      {"up on the item goes to the field", false, kItem, -1, "", true, kField, ""},
      {"down on the item of a multiple item picks nothing", true, kItem, 1, "", true, kA, ""},
      {"choice to choice is the radio's move", false, kA, 1, "", false, kA, ""},
      {"choice to choice in a multiple item moves focus only", true, kA, 1, "", true, kC, ""},
      {"the last choice to the field", false, kC, 1, "", true, kField, ""},
      {"up from an empty field picks the last enabled choice", false, kField, -1, "", true, kC, "c"},
      {"down from an empty field wraps to the first choice", false, kField, 1, "", true, kA, "a"},
      {"a field holding text keeps the arrows", false, kField, 1, "words", false, kField, "|words"},
  };
  for (const Case& c : cases) {
    InputState field;
    QuestionnaireFixture f({WithField("q", &field, c.multiple)});
    Window* w = f.Open();
    if (c.text[0]) f.s->SetInputValue("q", c.text, &f.ctx);
    // Read after the fixture is built, because creating the state is what gives the field a
    // nonzero focus id.
    FocusHandle handles[] = {f.ItemHandle("q"), f.ChoiceHandle("q", "a"), f.ChoiceHandle("q", "c"), field.focusId};
    // If the field can't take focus, the whole test ends here, since the row would otherwise start
    // from the wrong stop.
    if (c.from == kField) {
      ASSERT_TRUE(f.s->FocusInput("q", &f.ctx));
    } else {
      WindowSetFocusId(w, handles[c.from]);
    }
    bool moved = c.direction > 0 ? f.s->FocusNextAnswer(&f.ctx) : f.s->FocusPreviousAnswer(&f.ctx);
    EXPECT_EQ(moved, c.moved) << c.what;
    // In the rows that expect no move, the target is the starting stop, so this also checks that a
    // refused move leaves focus alone.
    EXPECT_EQ(w->focusedId, handles[c.to]) << c.what;
    EXPECT_EQ(AnswerOf(f.s, "q"), c.answer) << c.what;
    EXPECT_FALSE(f.s->confirm_pending) << c.what;
  }
}

// With "c" already chosen, the step from the item lands on c and not on a, the first enabled
// choice, which is where the table above lands when nothing is chosen.
TEST(QuestionnaireAnswerFocus, TheFocusedItemGoesToItsAnswerWithoutChangingIt) {
  InputState field;
  QuestionnaireFixture f({WithField("q", &field, true)});
  Window* w = f.Open();
  base::Str c[] = {"c"};
  f.s->SetAnswer("q", QuestionnaireAnswer{}.WithChoices(base::GetTempArena(), c, 1), &f.ctx);
  f.s->FocusCurrentItem(&f.ctx);
  EXPECT_TRUE(f.s->FocusNextAnswer(&f.ctx));
  EXPECT_EQ(w->focusedId, f.ChoiceHandle("q", "c"));
  EXPECT_EQ(AnswerOf(f.s, "q"), "c");
  // Without a current item nothing moves.
  f.s->SetItemDisabled("q", true, &f.ctx);
  // The only item has just been disabled, which hides it and leaves the questionnaire with no
  // current item.
  EXPECT_FALSE(f.s->FocusNextAnswer(&f.ctx));
}

// The start is the focused choice, or else the selected one, or else the end that the direction
// enters from. With b disabled the ring is a, c, d: forward from a gives c, backward from a wraps
// to d, and forward from d wraps to a.
TEST(QuestionnaireRadioMove, StepsOverDisabledChoicesAndWraps) {
  struct Case {
    const char* what;
    const char* focused;   // choice focused first, or null
    const char* selected;  // choice selected first, or null
    int direction;
    const char* to;
  } cases[] = {
      {"from the focused choice forward", "a", nullptr, 1, "c"},
      {"wrapping backward past the disabled one", "a", nullptr, -1, "d"},
      {"from the selected choice without focus", nullptr, "d", 1, "a"},
      {"nothing to start from, forward", nullptr, nullptr, 1, "a"},
      {"nothing to start from, backward", nullptr, nullptr, -1, "d"},
  };
  for (const Case& c : cases) {
    QuestionnaireFixture f({Item::New("q", "Q")
                                .WithChoice(Choice::New("a", "A"))
                                .WithChoice(Choice::New("b", "B").WithDisabled(true))
                                .WithChoice(Choice::New("c", "C"))
                                .WithChoice(Choice::New("d", "D")),
                            Item::New("next", "Next").WithChoice(Choice::New("a", "A"))});
    Window* w = f.Open();
    if (c.selected) f.s->ActivateChoice("q", c.selected, &f.ctx);
    if (c.focused) f.s->FocusChoice("q", c.focused, &f.ctx);
    ASSERT_TRUE(f.s->MoveCurrentRadio(c.direction, &f.ctx)) << c.what;
    // Unlike a plain focus move, the radio move changes both things together: the choice it
    // reaches becomes the answer and takes the focus.
    EXPECT_EQ(AnswerOf(f.s, "q"), c.to) << c.what;
    EXPECT_EQ(w->focusedId, f.ChoiceHandle("q", c.to)) << c.what;
    EXPECT_FALSE(f.s->confirm_pending) << c.what;  // moving the radio never confirms
  }
  // A multiple-choice item has no radio to move, so the call reports false although its one choice
  // is enabled.
  QuestionnaireFixture m({Item::New("m", "M").WithMultiple(true).WithChoice(Choice::New("a", "A"))});
  EXPECT_FALSE(m.s->MoveCurrentRadio(1, &m.ctx));
}

// No window is opened, so these moves are checked on the state alone. From q3 the step back passes
// over the hidden q2 to q1, and a further step reports false and stays there.
TEST(QuestionnaireMoves, PreviousSkipsHiddenItemsAndStopsAtTheFirst) {
  QuestionnaireFixture f({Item::New("q1", "1"), Item::New("q2", "2").WithDisabled(true), Item::New("q3", "3")});
  f.s->SetCurrentItem("q3", &f.ctx);
  EXPECT_TRUE(f.s->GoPrevious(&f.ctx));
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  EXPECT_FALSE(f.s->GoPrevious(&f.ctx));
  EXPECT_EQ(int(f.s->SetCurrentItem("q2", &f.ctx).kind), 0);  // hidden: no effect
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  // An unknown id is an error, whereas the hidden q2 above was accepted without effect; callers
  // can't take a result without error as proof that the item changed.
  EXPECT_EQ(int(f.s->SetCurrentItem("zz", &f.ctx).kind), int(QuestionnaireSchemaErrorKind::UnknownItem));
}

}  // namespace
}  // namespace vorn
