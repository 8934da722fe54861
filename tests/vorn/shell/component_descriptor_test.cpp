// Argument validation of component descriptors as a table of argument lists with the error each
// must give, the optional-argument accessor, and the payload build's record and failure text.

#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/spec_test_util.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vorn::shell {
namespace {

using test::Text;

// These lists carry no length of their own; the schemas below state it, and the number must match
// the list.
const char* const kSmallSmall[] = {"small", "small"};
const char* const kSmallEmptySmall[] = {"small", "", "small"};
const char* const kSmallLarge[] = {"small", "large"};

constexpr ArgumentSchema kString{ArgumentString};
constexpr ArgumentSchema kNumber{ArgumentNumber};
// The positions are kind, signature or state kind, literal words, word count and item. The item is
// a pointer to another schema constant, so nested schemas are built from the inside out and the
// inner one must be declared first.
constexpr ArgumentSchema kOptionalString{ArgumentOptional, nullptr, nullptr, 0, &kString};
constexpr ArgumentSchema kOptionalNumber{ArgumentOptional, nullptr, nullptr, 0, &kNumber};
constexpr ArgumentSchema kArrayOfOptionalString{ArgumentArray, nullptr, nullptr, 0, &kOptionalString};
// The outer optional is allowed because it belongs to the argument itself; the one inside the
// array is what makes this schema invalid.
constexpr ArgumentSchema kOptionalArrayOfOptional{ArgumentOptional, nullptr, nullptr, 0, &kArrayOfOptionalString};
constexpr ArgumentSchema kArrayOfString{ArgumentArray, nullptr, nullptr, 0, &kString};
constexpr ArgumentSchema kArrayOfArrayOfString{ArgumentArray, nullptr, nullptr, 0, &kArrayOfString};
constexpr ArgumentSchema kOptionalArrayOfArrays{ArgumentOptional, nullptr, nullptr, 0, &kArrayOfArrayOfString};
// The fields left out are null or zero, so this is an array whose item pointer is null, which
// validation must notice before following it.
constexpr ArgumentSchema kArrayWithoutItem{ArgumentArray};
constexpr ArgumentSchema kArrayOfArrayWithoutItem{ArgumentArray, nullptr, nullptr, 0, &kArrayWithoutItem};
constexpr ArgumentSchema kOptionalWithoutItem{ArgumentOptional};
constexpr ArgumentSchema kLiteralRepeats{ArgumentLiteral, nullptr, kSmallSmall, 2};
// Has two faults: an empty word at index 1 and a repeat at index 2. The table expects the empty
// word to be the one reported.
constexpr ArgumentSchema kLiteralEmptyAndRepeats{ArgumentLiteral, nullptr, kSmallEmptySmall, 3};
constexpr ArgumentSchema kLiteralNone{ArgumentLiteral};
constexpr ArgumentSchema kLiteralSizes{ArgumentLiteral, nullptr, kSmallLarge, 2};
constexpr ArgumentSchema kArrayOfBadLiteral{ArgumentArray, nullptr, nullptr, 0, &kLiteralRepeats};
// Holds three spaces and not an empty text, so the check has to look past whitespace. The blank
// state kind does the same with a tab.
constexpr ArgumentSchema kBlankCallback{ArgumentCallback, "   "};
constexpr ArgumentSchema kCallback{ArgumentCallback, "(cx: Context) => void"};
constexpr ArgumentSchema kBlankState{ArgumentState, " \t"};
constexpr ArgumentSchema kState{ArgumentState, "InputState"};

struct Case {
  const char* what;
  std::vector<ArgumentDescriptor> args;
  // In the table 7 goes with a name that cannot be used, 8 with a repeated name, 9 with a faulty
  // schema, which is the kind that has a detail text, and 10 with a required argument after an
  // optional one.
  u8 kind;  // 0: passes
  const char* argument;
  const char* detail;
};

TEST(ValidateArguments, Table) {
  const std::vector<Case> cases = {
      {"no arguments", {}, 0, nullptr, nullptr},
      {"required after optional", {{"label", kOptionalString}, {"id", kString}}, 10, "id", nullptr},
      {"optionals at the end",
       {{"id", kString}, {"label", kOptionalString}, {"count", kOptionalNumber}},
       0,
       nullptr,
       nullptr},
      {"optional array of optional strings",
       {{"items", kOptionalArrayOfOptional}},
       9,
       "items",
       "optional schemas are only valid for top-level arguments"},
      {"optional array of arrays of strings", {{"rows", kOptionalArrayOfArrays}}, 0, nullptr, nullptr},
      {"literal words repeat", {{"size", kLiteralRepeats}}, 9, "size", "enum literals must be unique"},
      {"an empty literal word", {{"size", kLiteralEmptyAndRepeats}}, 9, "size", "enum literals must not be empty"},
      {"no literal word", {{"size", kLiteralNone}}, 9, "size", "enum must contain at least one literal"},
      {"a bad literal set inside an array",
       {{"sizes", kArrayOfBadLiteral}},
       9,
       "sizes",
       "enum literals must be unique"},
      {"a blank callback signature",
       {{"on_change", kBlankCallback}},
       9,
       "on_change",
       "callback signature must not be empty"},
      {"a blank state kind", {{"state", kBlankState}}, 9, "state", "entity kind must not be empty"},
      {"an array without item", {{"items", kArrayWithoutItem}}, 9, "items", "array schema has no item"},
      {"an array of an array without item",
       {{"items", kArrayOfArrayWithoutItem}},
       9,
       "items",
       "array schema has no item"},
      {"an optional without item", {{"label", kOptionalWithoutItem}}, 9, "label", "optional schema has no item"},
      {"two arguments named value", {{"value", kString}, {"value", kNumber}}, 8, "value", nullptr},
      {"an argument named default", {{"default", kString}}, 7, "default", nullptr},
      {"an argument name with a digit first", {{"1st", kString}}, 7, "1st", nullptr},
      {"a name error before a schema error", {{"class", kLiteralNone}}, 7, "class", nullptr},
      {"well-formed kinds",
       {{"size", kLiteralSizes}, {"on_change", kCallback}, {"state", kState}},
       0,
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    RegistryError error;
    // Leftover content from an earlier use. The expected record below never sets literal, so the
    // validator has to reset the record and not just fill in the fields of its own error.
    error.literal = "stale";
    // The slice borrows the vector inside cases, which outlives the loop.
    Slice<ArgumentDescriptor> args{c.args.data(), (i32)c.args.size()};
    bool ok = ValidateArguments("Field", "label", args, &error);
    EXPECT_EQ(ok, c.kind == 0) << c.what;
    // For a valid list the return value alone is checked; the content of the error record is left
    // open.
    if (c.kind == 0) continue;
    RegistryError want;
    want.kind = c.kind;
    want.component = "Field";
    want.callable = "label";
    want.argument = c.argument;
    want.detail = c.detail;
    EXPECT_EQ(error, want) << c.what << ": kind " << (int)error.kind << " " << (error.detail ? error.detail : "");
  }
}

// The rule is narrower than the language's: the accented name is refused although scripts may use
// such letters, and so are yield, await and arguments, which are reserved just in some contexts.
// Case matters, so Class passes.
TEST(ValidateArguments, IdentifierTest) {
  struct {
    const char* name;
    bool ok;
  } cases[] = {{"value", true},      {"_x", true},    {"$el", true},          {"a1", true},     {"", false},
               {"1a", false},        {"a-b", false},  {"caf\xC3\xA9", false}, {"yield", false}, {"await", false},
               {"arguments", false}, {"Class", true}, {"release", true},      {nullptr, false}};
  // The null name has to be refused without being read, and it needs a substitute in the message
  // because streaming a null character pointer is undefined.
  for (auto c : cases) EXPECT_EQ(IsJavaScriptIdentifier(base::Str(c.name)), c.ok) << (c.name ? c.name : "null");
}

TEST(ComponentArgument, SomeOfAnOptional) {
  ComponentArgument inner;
  inner.kind = ArgumentNumber;
  inner.number = 2;
  ComponentArgument present;
  present.kind = ArgumentOptional;
  present.items = &inner;
  present.item_count = 1;
  ComponentArgument absent;
  absent.kind = ArgumentOptional;
  EXPECT_EQ(present.Some(), &inner);
  EXPECT_EQ(absent.Some(), nullptr);
  // An argument that is not optional is returned as itself, so a reader can call Some without
  // first asking whether the schema was optional.
  EXPECT_EQ(inner.Some(), &inner);
}

// The defaults are not zero, so a record that was merely zeroed memory would fail the height check
// below.
struct Sized {
  int width = 7;
  int height = 9;
};

TEST(PayloadBuild, NewStoresTheRecordWithItsTypesTagAndFailCopiesItsText) {
  base::Arena* memory = base::ArenaNew();
  {
    PayloadBuild build(memory);
    Sized* s = build.New<Sized>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->height, 9);
    EXPECT_EQ(build.payload, s);
    // The tag is the address of a static that belongs to the type, so two records have the same
    // type exactly when their tag pointers are equal.
    EXPECT_EQ(build.tag, &PayloadTagOf<Sized>::tag);
    EXPECT_NE(build.tag, &PayloadTagOf<ComponentArgument>::tag);
    std::string text = "width must be positive";
    EXPECT_FALSE(build.Fail(base::Str(text.data(), (int)text.size())));
    // Changes the source after Fail; a build that had kept the pointer would now show the X.
    text[0] = 'X';
    EXPECT_EQ(Text(base::Str(build.error, build.error_len)), "width must be positive");
    // The copy is terminated as well as counted: the text has 22 characters and error[22] is 0, so
    // it can also be read as a C string.
    EXPECT_EQ(build.error[build.error_len], 0);
    // A null text with a positive length and a text with a negative length both record an empty
    // failure, and neither may leave the previous sentence standing.
    EXPECT_FALSE(build.Fail(base::Str(nullptr, 3)));
    EXPECT_EQ(build.error_len, 0);
    EXPECT_FALSE(build.Fail(base::Str("x", -1)));
    EXPECT_EQ(build.error_len, 0);
  }
  // Deleted after the block above has ended, so the build never outlives the arena it was given.
  base::ArenaDelete(memory);
  PayloadBuild heap;
  Sized* s = heap.New<Sized>();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(heap.Fail(base::Str("on the heap")));
  EXPECT_EQ(Text(base::Str(heap.error, heap.error_len)), "on the heap");
  // Without an arena the record comes from the heap and belongs to the caller. The build is still
  // alive here, so its destructor must not free the payload too.
  delete s;
}

}  // namespace
}  // namespace vorn::shell
