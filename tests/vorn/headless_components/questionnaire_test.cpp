// Questionnaire definitions and answers: the schema check as a table of item lists, the builders
// leaving their receivers alone, answer lists without repeats, blank free texts, order-sensitive
// answer equality and the schema error messages.

#include "vorn/headless_components/questionnaire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/headless_components/questionnaire_state.h"

namespace vorn {
namespace {

using Choice = QuestionnaireChoiceDefinition;
using Item = QuestionnaireItemDefinition;
using Kind = QuestionnaireSchemaErrorKind;

// Choices are passed by value and handed on as pointer and count, so the item needs its own list
// before this returns. The fixed title shows that repeated titles are no schema error.
Item ItemOf(const char* id, std::vector<Choice> choices, bool multiple = false) {
  return Item::New(id, "Title").WithChoices(choices.data(), int(choices.size())).WithMultiple(multiple);
}

// The id doubles as the label.
Choice Default(const char* id) { return Choice::New(id, id).WithDefaultSelected(true); }

// Items are checked in order, and within one item a repeated item id comes first, then a repeated
// choice id, then the number of defaults. For b, a, a, b the result is a: its repeat stands at the
// third place, while that of b only shows at the fourth. Choice ids need to be distinct only
// within their own item.
TEST(QuestionnaireSchema, FirstErrorInItemOrderWins) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    Kind kind;
    const char* item;
    const char* choice;
  } cases[] = {
      {"all distinct",
       {ItemOf("a", {Choice::New("x", "X")}), ItemOf("b", {Choice::New("x", "X")})},
       Kind::None,
       "",
       ""},
      {"items a, b, a", {ItemOf("a", {}), ItemOf("b", {}), ItemOf("a", {})}, Kind::DuplicateItem, "a", ""},
      {"the first repeated pair in item order",
       {ItemOf("b", {}), ItemOf("a", {}), ItemOf("a", {}), ItemOf("b", {})},
       Kind::DuplicateItem,
       "a",
       ""},
      {"a repeated choice",
       {ItemOf("a", {Choice::New("x", "X"), Choice::New("y", "Y"), Choice::New("x", "Z")})},
       Kind::DuplicateChoice,
       "a",
       "x"},
      {"a repeated item before the choice problem of the same item",
       {ItemOf("a", {}), ItemOf("a", {Choice::New("x", "X"), Choice::New("x", "X")})},
       Kind::DuplicateItem,
       "a",
       ""},
      {"a repeated choice before the default count",
       {ItemOf("a", {Default("x"), Default("y"), Default("x")})},
       Kind::DuplicateChoice,
       "a",
       "x"},
      {"two defaults in a single-choice item",
       {ItemOf("a", {Default("x"), Default("y")})},
       Kind::MultipleDefaults,
       "a",
       ""},
      {"two defaults in a multiple-choice item", {ItemOf("a", {Default("x"), Default("y")}, true)}, Kind::None, "", ""},
      {"a disabled second default still counts",
       {ItemOf("a", {Default("x"), Default("y").WithDisabled(true)})},
       Kind::MultipleDefaults,
       "a",
       ""},
      {"one disabled default",
       {ItemOf("a", {Default("x").WithDisabled(true), Choice::New("y", "Y")})},
       Kind::None,
       "",
       ""},
      {"two empty item ids", {ItemOf("", {}), ItemOf("", {})}, Kind::DuplicateItem, "", ""},
  };
  for (const Case& c : cases) {
    // The check works on the bare list and needs no application or entity.
    QuestionnaireSchemaError e = QuestionnaireState::ValidateSchema(c.items.data(), int(c.items.size()));
    EXPECT_EQ(int(e.kind), int(c.kind)) << c.what;
    EXPECT_EQ(Text(e.item_id), c.item) << c.what;
    // Errors that concern the item as a whole leave the choice id empty, and that includes
    // MultipleDefaults, which names no choice.
    EXPECT_EQ(Text(e.choice_id), c.choice) << c.what;
  }
}

// A builder must not touch the object it is called on, because one definition may serve as the
// base of several others.
TEST(QuestionnaireBuilders, ReturnChangedCopiesWithTheirOwnChoices) {
  Item base = Item::New("q", "Question").WithChoice(Choice::New("x", "X"));
  Item more = base.WithChoice(Choice::New("y", "Y")).WithRequired(true).WithDescription("more");
  EXPECT_EQ(base.choices.len, 1);
  EXPECT_FALSE(base.required);
  EXPECT_EQ(Text(base.description), "");
  ASSERT_EQ(more.choices.len, 2);
  // Different addresses show that the two items don't share a list, so adding to one can't change
  // what the other holds.
  EXPECT_NE(more.choices.els, base.choices.els);
  EXPECT_TRUE(more.required);
  Choice only[] = {Choice::New("z", "Z")};
  // WithChoices replaces the list while WithChoice adds to it: more has two choices, and replaced
  // has only z.
  Item replaced = more.WithChoices(only, 1);
  ASSERT_EQ(replaced.choices.len, 1);
  EXPECT_EQ(Text(replaced.choices[0].id), "z");
  EXPECT_EQ(more.choices.len, 2);
  Choice c = Choice::New("c", "C");
  Choice d = c.WithDisabled(true).WithDefaultSelected(true).WithDescription("d");
  EXPECT_FALSE(c.disabled || c.default_selected);
  EXPECT_TRUE(d.disabled && d.default_selected);
  EXPECT_FALSE(Item::New("i", "t").has_input);
  // Having a field is recorded in has_input and not by the pointer, so a definition with a null
  // field still counts as having one. That is what lets a field be supplied later through a
  // resolver.
  Item with_field = Item::New("i", "t").WithInput(QuestionnaireInputDefinition::New(nullptr, "Other"));
  EXPECT_TRUE(with_field.has_input);
  EXPECT_FALSE(with_field.input.disabled);
  EXPECT_TRUE(with_field.input.WithDisabled(true).disabled);
}

// The first occurrence of each id fixes its place: x, y, x, y, z becomes x, y, z. Only the choices
// are replaced, so a free text set earlier is kept.
TEST(QuestionnaireAnswer, ChoiceListsDropRepeatsAndKeepTheFreeText) {
  base::Arena* arena = base::ArenaNew();
  base::Str ids[] = {"x", "y", "x", "y", "z"};
  QuestionnaireAnswer start;
  start.freeform = "note";
  QuestionnaireAnswer a = start.WithChoices(arena, ids, 5);
  ASSERT_EQ(a.choice_count, 3);
  EXPECT_EQ(Text(a.choices[0]), "x");
  EXPECT_EQ(Text(a.choices[1]), "y");
  EXPECT_EQ(Text(a.choices[2]), "z");
  EXPECT_EQ(Text(a.freeform), "note");
  EXPECT_TRUE(a.HasChoice("z"));
  EXPECT_FALSE(a.HasChoice("w"));
  // A count of zero gives a null list, so readers must go by choice_count and not read through the
  // pointer.
  QuestionnaireAnswer none = start.WithChoices(arena, ids, 0);
  EXPECT_EQ(none.choice_count, 0);
  EXPECT_EQ(none.choices, nullptr);
  // The lists built above live in the arena, so every check on them has to come before this.
  base::ArenaDelete(arena);
}

// Spaces, tabs, line ends and form feeds alone count as blank and are stored as an empty text. One
// other character keeps the whole text, so " a " stays three characters long.
TEST(QuestionnaireAnswer, BlankFreeTextsBecomeEmptyAndOthersStayUntrimmed) {
  struct Case {
    const char* text;
    const char* kept;
  } cases[] = {{"  \t", ""}, {" a ", " a "}, {"\r\n\f", ""}, {"", ""}, {"x", "x"}};
  for (const Case& c : cases) EXPECT_EQ(Text(QuestionnaireAnswer{}.WithFreeform(c.text).freeform), c.kept) << c.text;
}

// Two answers are equal only if they hold the same ids in the same order and the same free text,
// so x,y differs from y,x and also from its own prefix x.
TEST(QuestionnaireAnswer, EqualityIsOrderSensitive) {
  base::Str xy[] = {"x", "y"}, yx[] = {"y", "x"};
  // With a null arena the list comes from the heap and belongs to the caller, which is why the
  // test frees each one at the end.
  QuestionnaireAnswer a = QuestionnaireAnswer{}.WithChoices(nullptr, xy, 2);
  QuestionnaireAnswer b = QuestionnaireAnswer{}.WithChoices(nullptr, yx, 2);
  QuestionnaireAnswer c = QuestionnaireAnswer{}.WithChoices(nullptr, xy, 2);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, c);
  EXPECT_NE(a, c.WithFreeform("t"));
  QuestionnaireAnswer shorter = QuestionnaireAnswer{}.WithChoices(nullptr, xy, 1);
  EXPECT_NE(a, shorter);
  std::free(shorter.choices);
  std::free(a.choices);
  std::free(b.choices);
  std::free(c.choices);
}

TEST(QuestionnaireErrors, EqualityAndMessages) {
  using VK = QuestionnaireValidationErrorKind;
  // For Required the text plays no part in equality, while for Custom it does. Different kinds are
  // unequal even when both texts are empty.
  EXPECT_EQ((QuestionnaireValidationError{VK::Required, "a"}), (QuestionnaireValidationError{VK::Required, "b"}));
  EXPECT_NE((QuestionnaireValidationError{VK::Custom, "a"}), (QuestionnaireValidationError{VK::Custom, "b"}));
  EXPECT_NE((QuestionnaireValidationError{VK::Required, ""}), (QuestionnaireValidationError{VK::Optional, ""}));
  // Schema errors compare the choice id too, so the same kind and item are not enough.
  EXPECT_NE((QuestionnaireSchemaError{Kind::UnknownChoice, "i", "a"}),
            (QuestionnaireSchemaError{Kind::UnknownChoice, "i", "b"}));
  struct Case {
    QuestionnaireSchemaError error;
    const char* message;
  } cases[] = {
      {{Kind::None, "", ""}, ""},
      {{Kind::DuplicateItem, "a", ""}, "duplicate questionnaire item `a`"},
      {{Kind::DuplicateChoice, "item", "choice"}, "duplicate choice `choice` in item `item`"},
      {{Kind::MultipleDefaults, "a", ""}, "single-choice item `a` has more than one default answer"},
      {{Kind::UnknownItem, "a", ""}, "unknown questionnaire item `a`"},
      {{Kind::UnknownChoice, "item", "choice"}, "unknown choice `choice` in item `item`"},
      {{Kind::AnswerMismatch, "a", ""}, "answer does not match item `a`"},
      {{Kind(9), "a", ""}, ""},
  };
  // The last row casts a number that matches none of the other kinds in the table; such a value
  // must give an empty message and not a wrong one.
  for (const Case& c : cases) EXPECT_EQ(Text(QuestionnaireSchemaErrorMessageTemp(c.error)), c.message);
  // The absence of an error is a null pointer and not merely an empty text, so a caller can test
  // the pointer itself.
  EXPECT_EQ(QuestionnaireSchemaErrorMessageTemp(QuestionnaireSchemaError{}).s, nullptr);
}

}  // namespace
}  // namespace vorn
