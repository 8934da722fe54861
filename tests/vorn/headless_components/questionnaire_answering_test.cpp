// Answering a questionnaire on the pinned clock: a click on a single-choice item selects, focuses
// and confirms 150 ms later; another pick restarts the delay, the selected choice picked again
// confirms at once, reduced motion confirms on the next loop turn, and typing, moves and resets void
// a pending confirm; a questionnaire dropped before its confirm runs is never touched. Also answers
// set from outside, disabling items and choices, external errors and reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire_fixture.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/reduce_motion.h"

namespace vorn {
namespace {

using Choice = QuestionnaireChoiceDefinition;
using Item = QuestionnaireItemDefinition;
using Kind = QuestionnaireSchemaErrorKind;
using EK = QuestionnaireEventKind;
using Status = QuestionnaireAnswerStatus;

// A neutral item: two enabled choices, not required, single choice and no text field. Tests add
// what they need with further With calls. A single item refuses two picks at once, so an answer to
// it is "a", "b" or empty.
Item Single(const char* id) {
  return Item::New(id, id).WithChoice(Choice::New("a", "A")).WithChoice(Choice::New("b", "B"));
}

// Three items rather than two, so a confirm that ran twice would show up as q3 being current
// instead of q2.
std::vector<Item> ThreeSingles() { return {Single("q1"), Single("q2"), Single("q3")}; }

// Builds an answer for SetAnswer. An empty id list clears the choices, and a null text leaves the
// freeform part unset. The choice list goes through the temp arena, so callers pass the result
// straight on within the same expression.
QuestionnaireAnswer Picks(std::vector<base::Str> ids, const char* text = nullptr) {
  QuestionnaireAnswer a = QuestionnaireAnswer{}.WithChoices(base::GetTempArena(), ids.data(), int(ids.size()));
  return text ? a.WithFreeform(text) : a;
}

// --- The auto-confirm ---

TEST(QuestionnaireAutoConfirm, AClickSelectsFocusesAndConfirms150msLater) {
  // The window has to be open for the delay to exist: without one, a pick confirms inside the
  // call, as WithoutAWindowThePickConfirmsAtOnce shows.
  QuestionnaireFixture f(ThreeSingles());
  Window* w = f.Open();
  TestSimulateClick(w, f.Centre("q1/b"), Modifiers{});
  EXPECT_EQ(AnswerOf(f.s, "q1"), "b");
  EXPECT_EQ(w->focusedId, f.ChoiceHandle("q1", "b"));
  EXPECT_TRUE(f.s->confirm_pending);
  // 149 ms and then 1 ms pin the boundary from both sides: still on q1 one millisecond early, on
  // q2 at exactly 150.
  TestAdvanceClock(f.app, 149);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  TestAdvanceClock(f.app, 1);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  // After the move the focus is on the item itself and not on its first choice, so q2 has no
  // choice focused yet.
  EXPECT_EQ(w->focusedId, f.ItemHandle("q2"));
  EXPECT_FALSE(f.s->confirm_pending);
  // The whole list is compared, so the focus change and the scheduling must emit nothing, and the
  // answer's event must come before the move's.
  ASSERT_EQ(f.Rec()->Kinds(), (std::vector<EK>{EK::AnswerChanged, EK::CurrentChanged}));
  EXPECT_EQ(f.Rec()->events[0].item, "q1");
  EXPECT_EQ(f.Rec()->events[0].answer, "b");
  EXPECT_EQ(f.Rec()->events[0].status, Status::Answered);
  EXPECT_EQ(f.Rec()->events[1].from, "q1");
  EXPECT_EQ(f.Rec()->events[1].to, "q2");
}

// Picks fall at 0 and 100 ms. At 200 the first delay would have run out (due at 150), but the
// second is due at 250, so q1 is still current. Another 50 ms brings q2.
TEST(QuestionnaireAutoConfirm, AnotherPickRestartsTheDelayAndTheSelectedOneConfirmsAtOnce) {
  QuestionnaireFixture f(ThreeSingles());
  Window* w = f.Open();
  TestSimulateClick(w, f.Centre("q1/a"), Modifiers{});
  TestAdvanceClock(f.app, 100);
  TestSimulateClick(w, f.Centre("q1/b"), Modifiers{});
  TestAdvanceClock(f.app, 100);  // 200 ms after the first pick, 100 after the second
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  EXPECT_EQ(AnswerOf(f.s, "q1"), "b");
  TestAdvanceClock(f.app, 50);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  // The selected choice picked again moves on without waiting.
  f.s->SetAnswer("q2", Picks({"a"}), &f.ctx);
  TestSettle(w);
  // "a" was already selected through SetAnswer, so this click is a repeated pick. The clock is not
  // advanced before the check: with a fresh pick q2 would still be current here.
  TestSimulateClick(w, f.Centre("q2/a"), Modifiers{});
  EXPECT_EQ(Text(f.s->CurrentItem()), "q3");
  EXPECT_FALSE(f.s->confirm_pending);
}

// With no item after q1 the confirm submits instead of moving. Completed comes before Submitted,
// so the collected answers are read from the third event.
TEST(QuestionnaireAutoConfirm, OnTheLastItemTheConfirmSubmits) {
  QuestionnaireFixture f({Single("q1")});
  Window* w = f.Open();
  TestSimulateClick(w, f.Centre("q1/a"), Modifiers{});
  TestAdvanceClock(f.app, 150);
  ASSERT_EQ(f.Rec()->Kinds(), (std::vector<EK>{EK::AnswerChanged, EK::Completed, EK::Submitted}));
  EXPECT_EQ(f.Rec()->events[2].submitted, (std::vector<std::string>{"q1=a"}));
  EXPECT_TRUE(f.s->completed);
}

TEST(QuestionnaireAutoConfirm, ReducedMotionConfirmsOnTheNextLoopTurn) {
  QuestionnaireFixture f(ThreeSingles());
  Window* w = f.Open();
  MotionSetReduced(true, f.app);
  // Taken to prove that the confirm below costs a loop turn and no clock time.
  double before = TestClockNow();
  ASSERT_EQ(int(f.s->Choose("q1", "b", &f.ctx).kind), 0);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");  // not inside the pick itself
  EXPECT_TRUE(f.s->confirm_pending);
  // Pending without a timer: under reduced motion the confirm is a posted call. Code that asks
  // whether a confirm is waiting must therefore read confirm_pending and not confirm_timer.
  EXPECT_EQ(f.s->confirm_timer, 0);
  TestRunUntilParked(f.app);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  EXPECT_EQ(TestClockNow(), before);
  // No explicit loop run is needed after a click, unlike after the direct Choose above: q3 is
  // current by the time the click helper returns.
  TestSimulateClick(w, f.Centre("q2/a"), Modifiers{});
  EXPECT_EQ(Text(f.s->CurrentItem()), "q3");
}

TEST(QuestionnaireAutoConfirm, ChangesMadeDuringTheDelayVoidIt) {
  struct Case {
    const char* what;
    void (*change)(QuestionnaireFixture& f);
  } cases[] = {
      {"typing into the field",
       [](QuestionnaireFixture& f) {
         // ASSERT_TRUE leaves only this lambda, which must return void for it to compile. The
         // checks in the loop below run either way.
         ASSERT_TRUE(f.s->FocusInput("q1", &f.ctx));
         TestSimulateInput(f.w, "x");
         // AnswerOf writes the choices, then "|" and the text. "|x" thus also says that typing
         // removed the picked "a", since a single-choice item holds either a choice or a text.
         EXPECT_EQ(AnswerOf(f.s, "q1"), "|x");
       }},
      {"setting the current item", [](QuestionnaireFixture& f) { f.s->SetCurrentItem("q1", &f.ctx); }},
      {"a reset", [](QuestionnaireFixture& f) { f.s->Reset(&f.ctx); }},
      {"toggling the choice off by an answer",
       [](QuestionnaireFixture& f) { f.s->SetAnswer("q1", Picks({}), &f.ctx); }},
  };
  for (const Case& c : cases) {
    // Declared before the fixture so that it is destroyed after it: the item definition is given
    // the field's address. Each case gets a fresh pair, so no answer or pending confirm carries
    // over.
    InputState field;
    QuestionnaireFixture f({Single("q1").WithInput(QuestionnaireInputDefinition::New(&field, "Other")), Single("q2")});
    Window* w = f.Open();
    TestSimulateClick(w, f.Centre("q1/a"), Modifiers{});
    ASSERT_TRUE(f.s->confirm_pending) << c.what;
    c.change(f);
    EXPECT_FALSE(f.s->confirm_pending) << c.what;
    // 400 ms is well past the 150 ms delay, so this tells a voided confirm from one that was
    // merely restarted by the change.
    TestAdvanceClock(f.app, 400);
    EXPECT_EQ(Text(f.s->CurrentItem()), "q1") << c.what;
  }
}

// Two reasons for not confirming. Clicking q2 while q1 is current answers q2 but schedules
// nothing, and a multiple-choice item that is current collects "a" and "b" without a confirm,
// since a pick there doesn't mean the answer is finished.
TEST(QuestionnaireAutoConfirm, OnlyTheCurrentSingleChoiceItemConfirms) {
  QuestionnaireFixture f({Single("q1"), Single("q2"), Single("m").WithMultiple(true)});
  Window* w = f.Open();
  TestSimulateClick(w, f.Centre("q2/a"), Modifiers{});
  EXPECT_EQ(AnswerOf(f.s, "q2"), "a");
  EXPECT_FALSE(f.s->confirm_pending);
  f.s->SetCurrentItem("m", &f.ctx);
  TestSettle(w);
  TestSimulateClick(w, f.Centre("m/a"), Modifiers{});
  TestSimulateClick(w, f.Centre("m/b"), Modifiers{});
  EXPECT_EQ(AnswerOf(f.s, "m"), "a,b");
  EXPECT_FALSE(f.s->confirm_pending);
  TestAdvanceClock(f.app, 400);
  EXPECT_EQ(Text(f.s->CurrentItem()), "m");
}

TEST(QuestionnaireAutoConfirm, ADroppedQuestionnaireIsNeverTouched) {
  // Both ways of waiting are covered: false leaves a timer behind after the drop, true a posted
  // call.
  for (bool reduced : {false, true}) {
    QuestionnaireFixture f(ThreeSingles());
    Window* w = f.Open();
    MotionSetReduced(reduced, f.app);
    ASSERT_EQ(int(f.s->Choose("q1", "b", &f.ctx).kind), 0);
    ASSERT_TRUE(f.s->confirm_pending);
    EntityDrop(f.app, f.q.id);  // the timer or posted call still holds its listener
    // The fixture's raw pointer is dead once the entity is dropped, so it is cleared before
    // anything can read it.
    f.s = nullptr;
    // A new questionnaire takes the freed slot before the old call runs: it is not confirmed.
    std::vector<Item> items = ThreeSingles();
    Entity<QuestionnaireState> again;
    QuestionnaireStateNew(f.app, items.data(), 3, &again);
    // The test depends on the slot being reused. Otherwise the old call would find nothing at that
    // index, and the checks below would pass without proving that it tells the two questionnaires
    // apart.
    EXPECT_EQ(again.id.index, f.q.id.index);
    // With the flag set, a late call can't be held back by confirm_pending alone. It has to notice
    // that this is a different entity in the same slot.
    EntityGet(f.app, again)->confirm_pending = true;  // even one waiting for a confirm of its own
    TestAdvanceClock(f.app, 400);
    TestRunUntilParked(f.app);
    // The one event comes from the Choose before the drop. The recorder is still readable
    // afterwards, so a late CurrentChanged would be seen here.
    EXPECT_EQ(f.Rec()->Kinds(), (std::vector<EK>{EK::AnswerChanged})) << reduced;
    EXPECT_EQ(Text(EntityGet(f.app, again)->CurrentItem()), "q1") << reduced;
    EXPECT_NE(w, nullptr);
  }
}

// The fixture is never opened, so there is no window and Choose moves on before it returns. The
// second pick passes a null context: q2 still changes to q3, but the recorded events stay at the
// two from the first pick.
TEST(QuestionnaireAutoConfirm, WithoutAWindowThePickConfirmsAtOnce) {
  QuestionnaireFixture f(ThreeSingles());
  ASSERT_EQ(int(f.s->Choose("q1", "a", &f.ctx).kind), 0);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  ASSERT_EQ(int(f.s->Choose("q2", "a", nullptr).kind), 0);  // no context: changes, no events
  EXPECT_EQ(Text(f.s->CurrentItem()), "q3");
  EXPECT_EQ(f.Rec()->Kinds(), (std::vector<EK>{EK::AnswerChanged, EK::CurrentChanged}));
}

// --- Answers set from outside ---

TEST(QuestionnaireSetAnswer, RefusesAnswersThatDoNotFitTheItem) {
  InputState field, other;
  QuestionnaireFixture f({Single("s").WithInput(QuestionnaireInputDefinition::New(&field, "Other")),
                          Single("m").WithMultiple(true).WithInput(QuestionnaireInputDefinition::New(&other, "Other")),
                          Single("plain").WithChoice(Choice::New("off", "Off").WithDisabled(true))});
  // The rows share one questionnaire and run in order, so each expected answer includes what
  // earlier rows left behind. "s" becomes "a" in the third row, keeps it through the refused "zz"
  // in the fourth and loses it to "words" in the last. Moving rows changes the results.
  struct Case {
    const char* item;
    std::vector<base::Str> picks;
    const char* text;
    Kind kind;
    const char* choice;
    const char* answer;
  } cases[] = {
      {"s", {"a", "b"}, nullptr, Kind::AnswerMismatch, "", ""},
      {"s", {"a"}, "words", Kind::AnswerMismatch, "", ""},
      {"s", {"a"}, "  ", Kind::None, "", "a"},                 // a blank text is no text
      {"s", {"zz"}, nullptr, Kind::UnknownChoice, "zz", "a"},  // a refused answer changes nothing
      {"plain", {"off"}, nullptr, Kind::AnswerMismatch, "", ""},
      {"plain", {}, "words", Kind::AnswerMismatch, "", ""},
      {"nope", {}, nullptr, Kind::UnknownItem, "", "<unknown>"},
      {"m", {"a", "b"}, "words", Kind::None, "", "a,b|words"},
      {"s", {}, "words", Kind::None, "", "|words"},
  };
  for (const Case& c : cases) {
    QuestionnaireSchemaError e = f.s->SetAnswer(c.item, Picks(c.picks, c.text), &f.ctx);
    EXPECT_EQ(int(e.kind), int(c.kind)) << c.item;
    // The error names a choice only for UnknownChoice. For a mismatch the id stays empty, even
    // when a single choice, such as the disabled "off", caused it.
    EXPECT_EQ(Text(e.choice_id), c.choice) << c.item;
    EXPECT_EQ(AnswerOf(f.s, c.item), c.answer) << c.item;
  }
  EXPECT_EQ(Text(InputValue(&field)), "words");  // the given text went into the field
  EXPECT_EQ(Text(InputValue(&other)), "words");
  EXPECT_TRUE(f.Rec()->events.empty());  // answers set from outside emit nothing
  // An item without a text field refuses a text here too, with the same kind of error as SetAnswer
  // gives.
  EXPECT_EQ(int(f.s->SetInputValue("plain", "x", &f.ctx).kind), int(Kind::AnswerMismatch));
}

TEST(QuestionnaireValidation, GoNextRecordsRequiredOrOptionalAndStays) {
  QuestionnaireFixture f({Single("req").WithRequired(true), Single("opt"), Single("last")});
  Window* w = f.Open();
  EXPECT_FALSE(f.s->GoNext(&f.ctx));
  ASSERT_NE(f.s->Error("req"), nullptr);
  EXPECT_EQ(f.s->Error("req")->kind, QuestionnaireValidationErrorKind::Required);
  EXPECT_EQ(w->focusedId, f.ChoiceHandle("req", "a"));  // the first enabled choice of the item
  EXPECT_EQ(Text(f.s->CurrentItem()), "req");
  // The answer alone clears the error recorded by the failed GoNext; no further GoNext or Submit
  // is needed for that.
  f.s->SetAnswer("req", Picks({"b"}), &f.ctx);
  EXPECT_EQ(f.s->Error("req"), nullptr);  // validated again on the change
  EXPECT_TRUE(f.s->GoNext(&f.ctx));
  // An optional item left empty holds GoNext back as well, only with the kind Optional. The way
  // past it without an answer is SkipCurrent.
  EXPECT_FALSE(f.s->GoNext(&f.ctx));
  ASSERT_NE(f.s->Error("opt"), nullptr);
  EXPECT_EQ(f.s->Error("opt")->kind, QuestionnaireValidationErrorKind::Optional);
  QuestionnaireItemState st;
  f.s->ItemState("opt", &st);
  EXPECT_TRUE(st.invalid);
}

// Rejects without writing a message, which must still count as an error: kind Custom with an empty
// text.
bool RejectsQuietly(const QuestionnaireValidationContext*, base::Str*) { return false; }

// The validator is passed as a plain function with nothing to capture into, so what it saw is left
// in this global for the test to compare.
std::string gSeen;
bool WantsBWithOtherAnswers(const QuestionnaireValidationContext* c, base::Str* message) {
  // Get's result is dereferenced, so this validator fits only a questionnaire that has an answer
  // for "first" to hand out.
  gSeen = Text(c->item_id) + ":" + AnswerText(c->answer) + " others=" + std::to_string(c->answers.count) + ":" +
          AnswerText(*c->answers.Get("first"));
  if (c->answer.HasChoice("b")) return true;
  *message = "pick b";
  return false;
}

TEST(QuestionnaireValidation, ValidatorsSeeTheAnswersAndMayReject) {
  QuestionnaireFixture f({Single("first"), Single("quiet").WithValidator(&RejectsQuietly),
                          Single("picky").WithValidator(&WantsBWithOtherAnswers), Single("hidden").WithDisabled(true)});
  f.s->SetAnswer("first", Picks({"a"}), nullptr);
  f.s->SetAnswer("quiet", Picks({"a"}), nullptr);
  f.s->SetAnswer("picky", Picks({"a"}), nullptr);
  // Submit doesn't stop at the first rejection: "quiet" fails first, yet "picky" is validated too
  // and gets its own error.
  EXPECT_FALSE(f.s->Submit(&f.ctx));
  ASSERT_NE(f.s->Error("quiet"), nullptr);
  EXPECT_EQ(*f.s->Error("quiet"), (QuestionnaireValidationError{QuestionnaireValidationErrorKind::Custom, ""}));
  ASSERT_NE(f.s->Error("picky"), nullptr);
  EXPECT_EQ(*f.s->Error("picky"), (QuestionnaireValidationError{QuestionnaireValidationErrorKind::Custom, "pick b"}));
  // Four items but a count of 3: the disabled "hidden" is left out, while the validated item's own
  // answer is included.
  EXPECT_EQ(gSeen, "picky:a others=3:a");
}

TEST(QuestionnaireSubmit, TwoInvalidItemsMakeTheFirstCurrent) {
  QuestionnaireFixture f({Single("q1").WithRequired(true), Single("q2").WithRequired(true), Single("q3")});
  f.Open();
  f.s->SetAnswer("q3", Picks({"a"}), &f.ctx);
  f.s->SetCurrentItem("q3", &f.ctx);
  EXPECT_FALSE(f.s->Submit(&f.ctx));
  QuestionnaireItemState one, two;
  f.s->ItemState("q1", &one);
  f.s->ItemState("q2", &two);
  EXPECT_TRUE(one.invalid);
  EXPECT_TRUE(two.invalid);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  // One event in all. Setting the answer and the current item from outside emitted nothing, so the
  // only entry is the move that Submit made from q3 back to q1.
  ASSERT_EQ(f.Rec()->Kinds(), (std::vector<EK>{EK::CurrentChanged}));
  EXPECT_EQ(f.Rec()->events[0].from, "q3");
  EXPECT_EQ(f.Rec()->events[0].to, "q1");
  EXPECT_EQ(f.w->focusedId, f.ChoiceHandle("q1", "a"));
}

TEST(QuestionnaireSubmit, CompletedOnceThenOnlySubmittedUntilAChange) {
  QuestionnaireFixture f({Single("q1"), Single("q2").WithDisabled(true)});
  f.s->SetAnswer("q1", Picks({"b"}), nullptr);
  EXPECT_TRUE(f.s->Submit(&f.ctx));
  EXPECT_TRUE(f.s->Submit(&f.ctx));
  EXPECT_EQ(f.Rec()->Kinds(), (std::vector<EK>{EK::Completed, EK::Submitted, EK::Submitted}));
  EXPECT_EQ(f.Rec()->events[0].submitted, (std::vector<std::string>{"q1=b"}));  // hidden items left out
  f.s->SetAnswer("q1", Picks({"a"}), nullptr);
  EXPECT_TRUE(f.s->Submit(&f.ctx));
  // By now the events are Completed, Submitted, Submitted, Completed, Submitted. Index 3 shows
  // that the changed answer made the questionnaire complete anew, before its own Submitted.
  EXPECT_EQ(f.Rec()->Kinds().back(), EK::Submitted);
  EXPECT_EQ(f.Rec()->Kinds()[3], EK::Completed);
  f.s->SetExternalError("q1", "taken", &f.ctx);
  EXPECT_FALSE(f.s->completed);
  EXPECT_FALSE(f.s->Submit(&f.ctx));  // an external error holds the submit
  f.s->ClearExternalError("q1", &f.ctx);
  EXPECT_TRUE(f.s->Submit(&f.ctx));
}

TEST(QuestionnaireSkip, OnlyOptionalItemsSkipAndTheLastSubmits) {
  QuestionnaireFixture f({Single("req").WithRequired(true), Single("opt"), Single("end")});
  EXPECT_FALSE(f.s->SkipCurrent(&f.ctx));
  f.s->SetCurrentItem("opt", &f.ctx);
  // Answered first so the skip has something to remove: its event must carry the status Skipped
  // and an empty answer.
  f.s->SetAnswer("opt", Picks({"a"}), &f.ctx);
  EXPECT_TRUE(f.s->SkipCurrent(&f.ctx));
  ASSERT_EQ(f.Rec()->Kinds(), (std::vector<EK>{EK::AnswerChanged, EK::CurrentChanged}));
  EXPECT_EQ(f.Rec()->events[0].status, Status::Skipped);
  EXPECT_EQ(f.Rec()->events[0].answer, "");
  EXPECT_EQ(Text(f.s->CurrentItem()), "end");
  // Skipping the last item submits, and a submit validates every visible item. Without this answer
  // the required "req" would hold it back, while the skipped "opt" passes though it is empty.
  f.s->SetAnswer("req", Picks({"a"}), &f.ctx);
  EXPECT_TRUE(f.s->SkipCurrent(&f.ctx));
  EXPECT_EQ(f.Rec()->Kinds().back(), EK::Submitted);
  QuestionnaireItemState st;
  f.s->ItemState("opt", &st);
  EXPECT_EQ(st.status, Status::Skipped);
}

// --- Enabling, disabling, errors and reset ---

TEST(QuestionnaireDisable, DisablingTheCurrentItemMovesAndEnablingFillsTheGap) {
  struct Case {
    const char* what;
    const char* current;
    // Ids are disabled in the order given. In the third row q1 comes last, so it stays current
    // until nothing visible is left to move to.
    std::vector<const char*> disable;
    const char* after;
  } cases[] = {
      {"to the next visible", "q1", {"q1"}, "q2"},
      {"to the previous when it was the last", "q3", {"q3"}, "q2"},
      {"none when nothing is visible", "q1", {"q2", "q3", "q1"}, ""},
      {"another item leaves it alone", "q1", {"q2"}, "q1"},
  };
  for (const Case& c : cases) {
    QuestionnaireFixture f(ThreeSingles());
    f.s->SetCurrentItem(c.current, &f.ctx);
    for (const char* id : c.disable) EXPECT_EQ(int(f.s->SetItemDisabled(id, true, &f.ctx).kind), 0);
    EXPECT_EQ(Text(f.s->CurrentItem()), c.after) << c.what;
    // The current item changes without a CurrentChanged event when disabling causes the move.
    EXPECT_TRUE(f.Rec()->events.empty()) << c.what;
  }
  QuestionnaireFixture f(ThreeSingles());
  for (const char* id : {"q1", "q2", "q3"}) f.s->SetItemDisabled(id, true, &f.ctx);
  // With no current item, enabling one makes it current at once, without a call to SetCurrentItem.
  f.s->SetItemDisabled("q2", false, &f.ctx);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  EXPECT_EQ(int(f.s->SetItemDisabled("zz", true, &f.ctx).kind), int(Kind::UnknownItem));
}

TEST(QuestionnaireReset, RestoresDefaultsTextsAndTheStartButKeepsExternalErrors) {
  InputState field;
  // Set before the item is built with this field: the text found then is the default that Reset
  // brings back, and it counts as q3's answer.
  InputSetValue(&field, "first words");
  QuestionnaireFixture f({Single("q1"),
                          Item::New("q2", "Two")
                              .WithChoice(Choice::New("a", "A").WithDefaultSelected(true))
                              .WithChoice(Choice::New("b", "B"))
                              .WithMultiple(true),
                          Single("q3").WithInput(QuestionnaireInputDefinition::New(&field, "Other"))});
  Window* w = f.Open();
  // Also makes q2 the item that Reset returns to, as the checks after the first Reset show.
  ASSERT_EQ(int(f.s->WithCurrentItem("q2").kind), 0);
  f.s->SetAnswer("q2", Picks({}), &f.ctx);
  f.s->SetInputValue("q3", "changed", &f.ctx);
  EXPECT_FALSE(f.s->Submit(&f.ctx));  // q1 and q2 are left empty
  ASSERT_NE(f.s->Error("q2"), nullptr);
  f.s->SetAnswer("q1", Picks({"a"}), &f.ctx);
  // q1 gets an external error and q2 holds one from validation. Reset must clear the second and
  // keep the first, which only ClearExternalError removes.
  f.s->SetExternalError("q1", "server says no", &f.ctx);
  f.s->Reset(&f.ctx);
  EXPECT_EQ(AnswerOf(f.s, "q1"), "");
  EXPECT_EQ(AnswerOf(f.s, "q2"), "a");
  EXPECT_EQ(AnswerOf(f.s, "q3"), "|first words");
  EXPECT_EQ(Text(InputValue(&field)), "first words");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  EXPECT_EQ(w->focusedId, f.ItemHandle("q2"));
  ASSERT_NE(f.s->Error("q1"), nullptr);
  EXPECT_EQ(Text(f.s->Error("q1")->message), "server says no");
  EXPECT_EQ(f.s->Error("q2"), nullptr);
  // A start item hidden since: the first visible item.
  f.s->SetItemDisabled("q2", true, &f.ctx);
  f.s->Reset(&f.ctx);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
}

TEST(QuestionnaireExternalErrors, MakeAnItemInvalidWhateverItsAnswer) {
  QuestionnaireFixture f({Single("q1")});
  f.s->SetAnswer("q1", Picks({"a"}), nullptr);
  // An empty message is still an error. Whether an item is invalid depends on the error being
  // present and not on its text.
  f.s->SetExternalError("q1", "", &f.ctx);
  ASSERT_NE(f.s->Error("q1"), nullptr);
  EXPECT_EQ(f.s->Error("q1")->kind, QuestionnaireValidationErrorKind::Custom);
  EXPECT_EQ(f.s->Error("q1")->message.len, 0);
  QuestionnaireChoiceState st;
  f.s->ChoiceState("q1", "a", &st);
  EXPECT_TRUE(st.invalid);
  f.s->ClearExternalError("q1", &f.ctx);
  EXPECT_EQ(f.s->Error("q1"), nullptr);
  EXPECT_EQ(int(f.s->SetExternalError("x", "m", &f.ctx).kind), int(Kind::UnknownItem));
}

}  // namespace
}  // namespace vorn
