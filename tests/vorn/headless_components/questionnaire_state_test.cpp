// The questionnaire state's creation and queries: hidden items left out of position, progress and
// navigation; free text found in a field at creation; letter and number shortcuts over enabled
// choices; a selected choice that is later disabled; the state's own copies of the definitions;
// and creation that fails on a schema error or without an application.

#include "vorn/headless_components/questionnaire_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire_fixture.h"

namespace vorn {
namespace {

using Choice = QuestionnaireChoiceDefinition;
using Item = QuestionnaireItemDefinition;
using Status = QuestionnaireAnswerStatus;

// The vector is a by-value parameter that dies on return, so the item relies on WithChoices having
// made its own list by then.
Item Single(const char* id, std::vector<Choice> choices) {
  return Item::New(id, id).WithChoices(choices.data(), int(choices.size()));
}

std::vector<Choice> Abc() { return {Choice::New("a", "A"), Choice::New("b", "B"), Choice::New("c", "C")}; }

// Positions count visible items only. Progress packs two numbers into 64 bits: the position
// counted from one in the low half and the visible total in the high half. With q0 hidden, q1 has
// index 0 of 2, which gives 1 | 2 << 32. With everything hidden the index is -1 and both halves
// are zero.
TEST(QuestionnaireCreate, HiddenItemsAreLeftOutOfPositionsAndNavigation) {
  struct Case {
    const char* what;
    std::vector<bool> hidden;
    const char* current;
    int ix, total;
    u64 progress;
    // No item here is required or answered, so every row with a current item can skip and none has
    // QuestionnaireCanGoNext. The last visible item carries IsLast in place of HasNext.
    u64 flags;
  } cases[] = {
      {"first hidden", {true, false, false}, "q1", 0, 2, 1 | 2ull << 32, QuestionnaireHasNext | QuestionnaireCanSkip},
      {"all hidden", {true, true, true}, "", -1, 0, 0, 0},
      {"only the last visible",
       {true, true, false},
       "q2",
       0,
       1,
       1 | 1ull << 32,
       QuestionnaireIsLast | QuestionnaireCanSkip},
      {"none hidden", {false, false, false}, "q0", 0, 3, 1 | 3ull << 32, QuestionnaireHasNext | QuestionnaireCanSkip},
  };
  for (const Case& c : cases) {
    std::vector<Item> items;
    const char* ids[] = {"q0", "q1", "q2"};
    for (size_t i = 0; i < c.hidden.size(); i++) items.push_back(Single(ids[i], Abc()).WithDisabled(c.hidden[i]));
    QuestionnaireFixture f(items);
    EXPECT_EQ(Text(f.s->CurrentItem()), c.current) << c.what;
    EXPECT_EQ(f.s->CurrentIx(), c.ix) << c.what;
    EXPECT_EQ(f.s->Total(), c.total) << c.what;
    EXPECT_EQ(f.s->Progress(), c.progress) << c.what;
    EXPECT_EQ(f.s->NavigationState(), c.flags) << c.what;
    // The start item is also the first visible one, and is empty when all are hidden.
    EXPECT_EQ(Text(f.s->start_item), c.current) << c.what;
  }
}

// A required item without an answer offers neither skip nor go next; it gains go next once it is
// answered.
TEST(QuestionnaireCreate, NavigationFlagsFollowPositionRequiredAndStatus) {
  QuestionnaireFixture f(
      {Single("one", Abc()).WithRequired(true), Single("two", Abc()), Single("three", Abc()).WithRequired(true)});
  EXPECT_EQ(f.s->NavigationState(), u64(QuestionnaireHasNext));
  base::Str b[] = {"b"};
  // The context may be null here: the answer is recorded without a window or an application
  // context.
  f.s->SetAnswer("one", QuestionnaireAnswer{}.WithChoices(base::GetTempArena(), b, 1), nullptr);
  EXPECT_EQ(f.s->NavigationState(), u64(QuestionnaireHasNext | QuestionnaireCanGoNext));
  ASSERT_EQ(int(f.s->WithCurrentItem("three").kind), 0);
  EXPECT_EQ(f.s->NavigationState(), u64(QuestionnaireHasPrevious | QuestionnaireIsLast));
  // The low half is the position, not the number of answers: only "one" has been answered, yet at
  // the third item it reads 3 of 3.
  EXPECT_EQ(f.s->Progress(), 3 | 3ull << 32);
}

// Text already in an enabled field counts as an answer. In a single-choice item it displaces the
// default, so b becomes "|cats"; in a multiple item both stay, and the spaces around the word are
// kept.
TEST(QuestionnaireCreate, AFieldHoldingTextAtCreationAnswersTheItem) {
  struct Case {
    const char* what;
    const char* text;
    bool multiple;
    bool field_disabled;
    const char* answer;
    Status status;
  } cases[] = {
      {"a word clears the single default", "cats", false, false, "|cats", Status::Answered},
      {"a word keeps the multiple defaults", " cats ", true, false, "b| cats ", Status::Answered},
      {"blank text changes nothing", "   ", false, false, "b", Status::Answered},
      {"a disabled field is not an answer", "cats", false, true, "b", Status::Answered},
  };
  for (const Case& c : cases) {
    InputState field;
    // The text must be in the field before the fixture is built, because creation is when the
    // state reads it.
    InputSetValue(&field, c.text);
    Item item = Item::New("pet", "Pet")
                    .WithChoice(Choice::New("a", "A"))
                    .WithChoice(Choice::New("b", "B").WithDefaultSelected(true))
                    .WithMultiple(c.multiple)
                    .WithInput(QuestionnaireInputDefinition::New(&field, "Other").WithDisabled(c.field_disabled));
    QuestionnaireFixture f({item});
    EXPECT_EQ(AnswerOf(f.s, "pet"), c.answer) << c.what;
    QuestionnaireItemState st;
    ASSERT_TRUE(f.s->ItemState("pet", &st));
    EXPECT_EQ(st.status, c.status) << c.what;
    EXPECT_TRUE(st.has_input);
    EXPECT_EQ(field.disabled, c.field_disabled) << c.what;
    EXPECT_FALSE(field.onEvent.Empty()) << c.what;  // the state follows the field from now on
    EXPECT_EQ(field.onEvent.target, f.q.id) << c.what;
    EXPECT_NE(field.focusId, 0) << c.what;
    // This query looks at the text and not at whether the field is enabled: the disabled row still
    // expects true for "cats", although its answer is only "b".
    EXPECT_EQ(f.s->CurrentInputHasText(), !QuestionnaireTextIsBlank(base::Str(c.text))) << c.what;
    // Reset gives the field's text at creation back.
    f.s->SetInputValue("pet", "dogs", nullptr);
    f.s->Reset(nullptr);
    // The text comes back exactly as it was, including the spaces of " cats " and the all-blank
    // text that never counted as an answer.
    EXPECT_EQ(Text(InputValue(&field)), c.text) << c.what;
  }
}

// The field's own definition is enabled, so its disabled flag comes from the hidden item alone,
// and showing the item again clears it.
TEST(QuestionnaireCreate, AHiddenItemDisablesItsField) {
  InputState field;
  QuestionnaireFixture f(
      {Single("a", Abc()),
       Single("b", Abc()).WithDisabled(true).WithInput(QuestionnaireInputDefinition::New(&field, "Other"))});
  EXPECT_TRUE(field.disabled);
  f.s->SetItemDisabled("b", false, nullptr);
  EXPECT_FALSE(field.disabled);
}

// A field whose owner may take it away: the resolver hands it out only while it is there.
struct OwnedField {
  InputState field;
  bool there = true;
  // The source must be the address of a live OwnedField, since the cast from void trusts it. The
  // key has to match the 7 given to WithResolve; another key, or an owner whose field is gone,
  // yields null.
  static InputState* Resolve(const void* source, u64 key) {
    auto* owner = static_cast<const OwnedField*>(source);
    return owner->there && key == 7 ? const_cast<InputState*>(&owner->field) : nullptr;
  }
};

// The definition gets a null field pointer, so the resolver is the only way to reach the field.
// The state has to ask it each time and must not keep the pointer from an earlier call.
TEST(QuestionnaireCreate, AResolvedFieldIsLookedUpOnEveryUseAndAGoneOneIsNeverTouched) {
  // Declared before the fixture, so the owner is still alive when the state that calls its
  // resolver is torn down.
  OwnedField owner;
  Item item =
      Item::New("pet", "Pet")
          .WithChoice(Choice::New("a", "A"))
          .WithInput(QuestionnaireInputDefinition::New(nullptr, "Other").WithResolve(&OwnedField::Resolve, &owner, 7));
  QuestionnaireFixture f({item});
  EXPECT_EQ(f.s->InputStateOf("pet"), &owner.field);
  EXPECT_EQ(owner.field.onEvent.target, f.q.id) << "the state follows the resolved field";
  ASSERT_EQ(int(f.s->SetInputValue("pet", "cats", nullptr).kind), 0);
  EXPECT_EQ(Text(InputValue(&owner.field)), "cats");
  EXPECT_TRUE(f.s->CurrentInputHasText());

  // Gone: every use finds no field, and the field's own record is left as it was.
  owner.there = false;
  EXPECT_EQ(f.s->InputStateOf("pet"), nullptr);
  EXPECT_FALSE(f.s->CurrentInputHasText());
  EXPECT_FALSE(f.s->FocusInput("pet", &f.ctx));
  // The item is known but has no field to write to at the moment, so the result is AnswerMismatch
  // and not UnknownItem.
  EXPECT_EQ(int(f.s->SetInputValue("pet", "dogs", nullptr).kind), int(QuestionnaireSchemaErrorKind::AnswerMismatch));
  f.s->SetItemDisabled("pet", true, nullptr);
  f.s->SetItemDisabled("pet", false, nullptr);
  // The field was empty at creation, so a reset that wrote through an old pointer would turn
  // "cats" into an empty text, which the next check would catch.
  f.s->Reset(nullptr);
  EXPECT_EQ(Text(InputValue(&owner.field)), "cats");
  EXPECT_FALSE(owner.field.disabled);

  // Back: the next use finds it again, nothing latched.
  owner.there = true;
  EXPECT_EQ(f.s->InputStateOf("pet"), &owner.field);
  // The reset made while the field was gone did not use up the saved text: this one still restores
  // it.
  f.s->Reset(nullptr);
  EXPECT_EQ(Text(InputValue(&owner.field)), "") << "reset gives back the text at creation";
}

// The first choice is disabled, so c1 is the first to be counted and gets A or 1. Letters run out
// after 26 enabled choices, so c26 has Z and c27 has nothing; numbers stop at 9, so c10 has none.
TEST(QuestionnaireShortcuts, LettersAndNumbersCountEnabledChoicesOnly) {
  std::vector<Choice> many;
  std::vector<std::string> ids;
  // All ids are stored before any c_str() is taken in the next loop. Growing the vector can move
  // its strings, which would leave pointers taken earlier dangling.
  for (int i = 0; i < 30; i++) ids.push_back("c" + std::to_string(i));
  for (int i = 0; i < 30; i++) many.push_back(Choice::New(ids[size_t(i)].c_str(), "label").WithDisabled(i == 0));
  QuestionnaireFixture f({Single("q", many)});
  EXPECT_EQ(Text(f.s->ShortcutForChoice("q", "c1")), "");  // not enabled yet
  QuestionnaireShortcutMode mode = QuestionnaireShortcutMode::Numbers;
  // With no mode set the call returns false, so the value in mode must not be read as an answer.
  EXPECT_FALSE(f.s->ShortcutMode(&mode));
  struct Case {
    QuestionnaireShortcutMode mode;
    const char* choice;
    const char* shortcut;
  } cases[] = {
      {QuestionnaireShortcutMode::Letters, "c0", ""},  {QuestionnaireShortcutMode::Letters, "c1", "A"},
      {QuestionnaireShortcutMode::Letters, "c2", "B"}, {QuestionnaireShortcutMode::Letters, "c26", "Z"},
      {QuestionnaireShortcutMode::Letters, "c27", ""}, {QuestionnaireShortcutMode::Numbers, "c1", "1"},
      {QuestionnaireShortcutMode::Numbers, "c9", "9"}, {QuestionnaireShortcutMode::Numbers, "c10", ""},
  };
  for (const Case& c : cases) {
    // The mode is changed in place on the living state, so the next query already sees the new
    // shortcuts.
    f.s->WithShortcuts(c.mode);
    EXPECT_EQ(Text(f.s->ShortcutForChoice("q", c.choice)), c.shortcut) << c.choice;
    QuestionnaireChoiceState st;
    ASSERT_TRUE(f.s->ChoiceState("q", c.choice, &st));
    EXPECT_EQ(Text(st.shortcut), c.shortcut) << c.choice;
  }
  EXPECT_TRUE(f.s->ShortcutMode(&mode));
  // Depends on the table above ending with a Numbers row, because the last mode set is the one
  // reported.
  EXPECT_EQ(mode, QuestionnaireShortcutMode::Numbers);
  f.s->WithShortcuts(QuestionnaireShortcutMode::Letters);
  // The lookup ignores case and counts enabled choices: b is the second letter, and the second
  // enabled choice is c2, as c0 is disabled.
  EXPECT_EQ(Text(f.s->ChoiceForShortcut("q", "b")), "c2");
  EXPECT_EQ(Text(f.s->ChoiceForShortcut("q", "B")), "c2");
  // Only keys of the active mode match, so a digit finds nothing while letters are on.
  EXPECT_EQ(Text(f.s->ChoiceForShortcut("q", "1")), "");
  EXPECT_EQ(Text(f.s->ChoiceForShortcut("nope", "a")), "");
  f.s->SetItemDisabled("q", true, nullptr);
  EXPECT_EQ(Text(f.s->ChoiceForShortcut("q", "b")), "");  // hidden items show no shortcuts
}

// Disabling a choice doesn't clear its selection, it only stops it from counting. The answer turns
// empty and the item unanswered, and both depend on the disabled flag at the time of asking.
TEST(QuestionnaireChoices, ADisabledSelectedChoiceKeepsItsFlagButLeavesTheAnswer) {
  QuestionnaireFixture f({Single("q", {Choice::New("a", "A").WithDefaultSelected(true), Choice::New("b", "B")}),
                          Single("m", Abc()).WithMultiple(true)});
  EXPECT_EQ(AnswerOf(f.s, "q"), "a");
  ASSERT_EQ(int(f.s->SetChoiceDisabled("q", "a", true, nullptr).kind), 0);
  QuestionnaireChoiceState st;
  ASSERT_TRUE(f.s->ChoiceState("q", "a", &st));
  EXPECT_TRUE(st.selected);
  EXPECT_TRUE(st.disabled);
  EXPECT_EQ(AnswerOf(f.s, "q"), "");
  QuestionnaireItemState item;
  f.s->ItemState("q", &item);
  EXPECT_EQ(item.status, Status::Unanswered);
  int position = 0, count = 0;
  // Positions start at one and cover enabled choices only, so the disabled a has none and b is 1
  // of 1.
  EXPECT_FALSE(f.s->ChoicePosition("q", "a", &position, &count));
  ASSERT_TRUE(f.s->ChoicePosition("q", "b", &position, &count));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(count, 1);
  f.s->SetChoiceDisabled("q", "a", false, nullptr);
  EXPECT_EQ(AnswerOf(f.s, "q"), "a");  // counts again once enabled
  // There is an entry for each item, answered or not: m is present with an empty answer, while an
  // id that doesn't exist gives null.
  QuestionnaireAnswers all = f.s->Answers(base::GetTempArena());
  ASSERT_EQ(all.count, 2);
  EXPECT_EQ(AnswerText(*all.Get("q")), "a");
  EXPECT_EQ(AnswerText(*all.Get("m")), "");
  EXPECT_EQ(all.Get("x"), nullptr);
}

// Lookups report an unknown id by false or null instead of failing, so callers must test the
// result before they use it.
TEST(QuestionnaireQueries, UnknownIdsAndHiddenItems) {
  QuestionnaireFixture f({Single("q", Abc()), Single("h", Abc()).WithDisabled(true)});
  QuestionnaireItemState item;
  QuestionnaireChoiceState choice;
  QuestionnaireAnswer answer;
  EXPECT_FALSE(f.s->ItemState("x", &item));
  EXPECT_FALSE(f.s->ChoiceState("q", "x", &choice));
  EXPECT_FALSE(f.s->Answer("x", nullptr, &answer));
  EXPECT_EQ(f.s->ItemDefinition("x"), nullptr);
  EXPECT_EQ(f.s->ChoiceDefinition("q", "x"), nullptr);
  EXPECT_EQ(f.s->ItemFocusHandle("x"), nullptr);
  EXPECT_EQ(f.s->ChoiceFocusHandle("x", "a"), nullptr);
  // Here the item exists but has no field, and the result is null as well.
  EXPECT_EQ(f.s->InputStateOf("q"), nullptr);
  EXPECT_EQ(f.s->Error("x"), nullptr);
  EXPECT_EQ(int(f.s->WithCurrentItem("x").kind), int(QuestionnaireSchemaErrorKind::UnknownItem));
  EXPECT_EQ(int(f.s->WithCurrentItem("h").kind), 0);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q");  // a hidden item changes nothing
  ASSERT_TRUE(f.s->ChoiceState("h", "a", &choice));
  EXPECT_TRUE(choice.disabled);  // every choice of a hidden item reads as disabled
  int position = 0, count = 0;
  // The choice itself is enabled; it has no position because its item is hidden.
  EXPECT_FALSE(f.s->ChoicePosition("h", "a", &position, &count));
  // A hidden item can still be queried; it is left out of navigation, not out of the state.
  ASSERT_TRUE(f.s->ItemState("h", &item));
  EXPECT_TRUE(item.disabled);
}

TEST(QuestionnaireCreate, TheStateKeepsItsOwnCopiesAndHandles) {
  std::vector<Item> items;
  {
    std::string id = "colour", title = "Favourite colour", c1 = "red", c2 = "blue";
    items.push_back(Item::New(base::Str(id.data(), int(id.size())), base::Str(title.data(), int(title.size())))
                        .WithChoice(Choice::New(base::Str(c1.data(), int(c1.size())), "Red"))
                        .WithChoice(Choice::New(base::Str(c2.data(), int(c2.size())), "Blue")));
    QuestionnaireFixture f(items);
    // The new text has the same length, so the strings keep their buffers and any pointer the
    // state had kept into them would now read only '#'.
    id.assign(id.size(), '#');  // the caller's bytes change after creation
    c2.assign(c2.size(), '#');
    const QuestionnaireItemDefinition* d = f.s->ItemDefinition("colour");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(d->title), "Favourite colour");
    ASSERT_NE(f.s->ChoiceDefinition("colour", "blue"), nullptr);
    FocusHandle red = f.ChoiceHandle("colour", "red"), blue = f.ChoiceHandle("colour", "blue");
    FocusHandle item = f.ItemHandle("colour");
    EXPECT_LT(red, 0);
    // Handles are taken one after another from a counter that goes down: the choices, then their
    // item, then the state itself. If red were -5, blue would be -6, the item -7 and the state's
    // own -8, so any extra handle taken in between breaks these checks.
    EXPECT_EQ(blue, red - 1);  // in choice order from the kit's descending counter
    EXPECT_EQ(item, blue - 1);
    EXPECT_EQ(f.s->focus_handle, item - 1);
    // From here on f.s and d point into freed memory, so the last check looks the entity up by its
    // handle instead.
    EntityDrop(f.app, f.q.id);  // frees every copy (the leak checker watches)
    EXPECT_EQ(EntityGet(f.app, f.q), nullptr);
  }
}

TEST(QuestionnaireCreate, ASchemaErrorOrNoApplicationCreatesNothing) {
  App* app = TestAppNew();
  std::vector<Item> items = {Single("a", Abc()), Single("a", Abc())};
  // The handle starts with a made-up id so that an invalid one afterwards proves that the failed
  // creation cleared it.
  Entity<QuestionnaireState> q{EntityId{3, 3}};
  QuestionnaireSchemaError e = QuestionnaireStateNew(app, items.data(), 2, &q);
  EXPECT_EQ(int(e.kind), int(QuestionnaireSchemaErrorKind::DuplicateItem));
  EXPECT_EQ(Text(e.item_id), "a");
  EXPECT_FALSE(q.Valid());
  q = Entity<QuestionnaireState>{EntityId{3, 3}};
  // The count is 1, so the repeated second item isn't looked at and there is no schema error.
  // Without an application the kind is still 0, so a caller has to test the handle as well as the
  // error.
  e = QuestionnaireStateNew(nullptr, items.data(), 1, &q);
  EXPECT_EQ(int(e.kind), 0);
  EXPECT_FALSE(q.Valid());
  e = QuestionnaireStateNew(app, nullptr, 0, &q);  // an empty questionnaire is a valid one
  EXPECT_EQ(int(e.kind), 0);
  ASSERT_TRUE(q.Valid());
  // With no items there is no current one, which is stored as -1.
  EXPECT_EQ(EntityGet(app, q)->current, -1);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
