// Struct reflection over a small schema with every field type: defaults, carried-over keys and
// comments (inside array elements too), escaping round trips, boolean and enumerated texts,
// number ranges, both array forms, temporary elements.
#include "base/settings_util.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "base/squaretree.h"
#include "test_str.h"
#include "vorn/base/vec.h"

namespace {

// Describes a few small structs with tables of fields and runs them through DeserializeStruct,
// SerializeStruct and FreeStruct. Text is read into a record, the test changes the record
// directly, and writing takes the earlier text as well, so that lines the tables do not describe
// can be carried over. Read makes a new record that the test must free, and WriteText turns the
// written text into a std::string. The tables hold offsets into the structs, so a field, its row
// and its name have to change together.
struct Inner {
  int n;
  base::Str s;
};

// The source pointer ties an element to the parsed node it came from; through it the element's
// undescribed lines follow it when the array is reordered.
struct Elem {
  base::Str name;
  bool IsTemporary;
  SquareTreeNode* source;
};

struct Rec {
  bool flag;
  float ratio;
  int count;
  base::Str text;
  base::Str mode;
  base::Str plain;
  base::Vec<base::Str>* list;
  Inner inner;
  Inner* opt;
  base::Vec<Elem*>* elems;
};

const FieldInfo kInnerFields[] = {
    {offsetof(Inner, n), SettingType::Int, 5},
    {offsetof(Inner, s), SettingType::String, 0},
};
// The names are one string, each ended by a NUL and in the order of the field rows, so "n" belongs
// to row 0 and "s" to row 1.
const StructInfo kInnerInfo = {sizeof(Inner), 2, kInnerFields, "n\0s\0", "\0\0", false};

const FieldInfo kElemFields[] = {
    {offsetof(Elem, name), SettingType::String, 0},
    {offsetof(Elem, IsTemporary), SettingType::Bool, 0},
};
// The last value tells the reader and writer where in Elem the source pointer lies.
const StructInfo kElemInfo = {
    sizeof(Elem), 2, kElemFields, "Name\0IsTemporary\0", "\0\0", true, int(offsetof(Elem, source))};

// A null pointer ends the list of allowed values.
const char* const kModes[] = {"app", "os", nullptr};

// The third value is the default, and its meaning depends on the type: a number for Int and Bool,
// a text for String and also for Float ("1.5"), the nested description for the struct and array
// kinds. Comment rows have no storage, so their offset is unused; a comment of 0 is written as an
// empty line.
const FieldInfo kRecFields[] = {
    {0, SettingType::Comment, (intptr_t) "The flag."},
    {offsetof(Rec, flag), SettingType::Bool, 1},
    {0, SettingType::Comment, 0},
    {offsetof(Rec, ratio), SettingType::Float, (intptr_t) "1.5"},
    {offsetof(Rec, count), SettingType::Int, 7},
    {offsetof(Rec, text), SettingType::String, (intptr_t) "hello"},
    {offsetof(Rec, mode), SettingType::String, (intptr_t) "app", kModes},
    {offsetof(Rec, plain), SettingType::String, 0},
    {offsetof(Rec, list), SettingType::StringArray, 0},
    {offsetof(Rec, inner), SettingType::Struct, (intptr_t)&kInnerInfo},
    {offsetof(Rec, opt), SettingType::StructPtr, (intptr_t)&kInnerInfo},
    {offsetof(Rec, elems), SettingType::Array, (intptr_t)&kElemInfo},
};
// The count of 12 includes the two comment rows, and each of them has an empty name to hold its
// place. Leaving one out would shift every later name onto the wrong field.
const StructInfo kRecInfo = {
    sizeof(Rec), 12, kRecFields, "\0Flag\0\0Ratio\0Count\0Text\0Mode\0Plain\0List\0Inner\0Opt\0Elems\0", "", false};

// A null record asks for a new one, with defaults for whatever the text leaves out.
Rec* Read(const std::string& text) { return (Rec*)DeserializeStruct(&kRecInfo, S(text), nullptr); }

std::string WriteText(Rec* r, const std::string& previous) {
  // No previous text is passed as a null Str. The result is on the heap, so it is copied and then
  // released.
  base::Str out = SerializeStruct(&kRecInfo, r, previous.empty() ? base::Str() : S(previous));
  std::string s = Text(out);
  base::StrFree(out);
  return s;
}

// An invalid enumerated value is logged; without the application's log file as the sink, the
// line goes to standard error alone.
struct Settings : ::testing::Test {};

TEST_F(Settings, EmptyTextGivesEveryDefault) {
  Rec* r = Read("");
  EXPECT_TRUE(r->flag);
  EXPECT_FLOAT_EQ(r->ratio, 1.5f);
  EXPECT_EQ(r->count, 7);
  EXPECT_EQ(Text(r->text), "hello");
  EXPECT_EQ(Text(r->mode), "app");
  EXPECT_EQ(r->plain.len, 0);
  // Both arrays exist even when empty, so callers can append without a null check; the optional
  // struct is the one that stays null.
  ASSERT_NE(r->list, nullptr);
  EXPECT_EQ(r->list->len, 0);
  ASSERT_NE(r->elems, nullptr);
  EXPECT_EQ(r->elems->len, 0);
  EXPECT_EQ(r->inner.n, 5);
  EXPECT_EQ(r->opt, nullptr);
  FreeStruct(&kRecInfo, r);
}

TEST_F(Settings, UnknownKeysAndCommentsSurviveAtEveryLevel) {
  // Count appears twice on purpose. The first line gives way to the record's value, 9, while the
  // second is carried to the end like an unknown key.
  std::string previous =
      "# old comment\nFlag = false\nCount = 1\nunknown   =  keep  this\nInner [\n\tn = 3\n\tsecret:  x\n"
      "\tblock [\n\t\tdeep = 1\n\t]\n\t; inner note\n]\nElems [\n\t# about a\n\t[\n\t\tName = a\n\t\tzzz = kept\n"
      "\t\t# after\n\t]\n\t# end of list\n]\nList [\n\t; mine\n\tone\n]\nCount = 2\n# last\n";
  Rec* r = Read(previous);
  r->count = 9;
  std::string out = WriteText(r, previous);
  // Described fields come in table order, with defaults written for those the old text lacked.
  // Undescribed lines stay inside their own block, and "# about a" moves from above the element to
  // inside it. The empty Plain and the null Opt are not written.
  EXPECT_EQ(out,
            "# The flag.\n# old comment\nFlag = false\n\nRatio = 1.5\nCount = 9\nText = hello\nMode = app\n"
            "List [\n\t; mine\n\tone\n]\n"
            "Inner [\n\tn = 3\n\tsecret:  x\n\tblock [\n\t\tdeep = 1\n\t]\n\t; inner note\n]\n"
            "Elems [\n\t[\n\t\t# about a\n\t\tName = a\n\t\tzzz = kept\n\t\t# after\n\t]\n\t# end of list\n]\n"
            "unknown   =  keep  this\nCount = 2\n# last\n");
  // A second write over the first keeps the user's lines once and the description's comment once.
  Rec* again = Read(out);
  // Writing over its own output must change nothing; otherwise comments would pile up with every
  // save.
  EXPECT_EQ(WriteText(again, out), out);
  FreeStruct(&kRecInfo, again);
  FreeStruct(&kRecInfo, r);
}

// An element keeps its own undescribed keys wherever it moves; one the program adds has none.
TEST_F(Settings, ArrayElementsCarryTheirUnknownKeysWhenReordered) {
  std::string previous = "Elems [\n[\nName = a\nColor = red\n]\n[\nName = b\nColor = blue\n]\n]\n";
  Rec* r = Read(previous);
  ASSERT_EQ(r->elems->len, 2);
  // Moves the pointer and not the contents, so the element takes its source along and the order
  // becomes b, a.
  Elem* first = r->elems->els[0];
  r->elems->RemoveAt(0);
  r->elems->Append(first);
  // Zeroed memory leaves source null, so there is no old node to take a Color line from.
  Elem* added = (Elem*)calloc(1, sizeof(Elem));
  added->name = base::StrDup("c");
  r->elems->Append(added);
  std::string out = WriteText(r, previous);
  // Searched for and not compared whole, because the other fields' defaults are written as well.
  EXPECT_NE(out.find("Elems [\n\t[\n\t\tName = b\n\t\tColor = blue\n\t]\n\t[\n\t\tName = a\n\t\tColor = red\n\t]\n"
                     "\t[\n\t\tName = c\n\t]\n]\n"),
            std::string::npos)
      << out;
  FreeStruct(&kRecInfo, r);
}

TEST_F(Settings, ReadingSaysWhenTextWasDropped) {
  struct {
    const char* name;
    std::string text;
    bool dropped;
  } cases[] = {
      {"clean", "Flag = true\n# note\nElems [\n[\nName = a\n]\n]\n", false},
      {"ignored line", "Count = 3\na ] b\n", true},
      {"text after a NUL", std::string("Count = 3\n\0Text = x\n", 20), true},
      {"past the nesting limit", "", true},
  };
  // Opens 70 blocks and closes none, so the Count line lies deeper than the reader goes.
  for (int i = 0; i < 70; i++) cases[3].text += "k [\n";
  cases[3].text += "Count = 1\n";
  for (auto& c : cases) {
    // Starts as the opposite of the wanted answer, so a call that never stores the flag fails in
    // both directions.
    bool dropped = !c.dropped;
    Rec* r = (Rec*)DeserializeStruct(&kRecInfo, S(c.text), nullptr, &dropped);
    EXPECT_EQ(dropped, c.dropped) << c.name;
    FreeStruct(&kRecInfo, r);
  }
}

TEST_F(Settings, StringsWithSpacesLineFeedsAndDollarsRoundTrip) {
  Rec* r = Read("");
  // Each text would be damaged if written as it is: outer spaces are trimmed on reading, a line
  // feed would end the value, and the dollar belongs to the escaping and so needs escaping itself.
  std::string tricky[] = {" lead", "trail ", " a\nb$c ", "$", "x$", "\tx\r\n", " ", "#not; a comment"};
  for (const std::string& t : tricky) {
    // The record owns its strings, so the old one is released before the new copy takes its place.
    base::StrFree(r->plain);
    r->plain = base::StrDup(S(t));
    std::string text = WriteText(r, "");
    Rec* back = Read(text);
    EXPECT_EQ(Text(back->plain), t) << text;
    FreeStruct(&kRecInfo, back);
  }
  FreeStruct(&kRecInfo, r);
}

TEST_F(Settings, StringArrayElementsRoundTrip) {
  Rec* r = Read("");
  // In an array each string is a line of its own, so texts that look like a comment, a key, a
  // block start or an empty line must come back as items.
  std::string items[] = {"#x", ";y", "a[b]c", "", " lead", "trail ", "tab\there", "$", "k = v", "x [", "\v"};
  for (const std::string& it : items) r->list->Append(base::StrDup(S(it)));
  std::string text = WriteText(r, "");
  Rec* back = Read(text);
  ASSERT_EQ(back->list->len, (int)(sizeof items / sizeof items[0])) << text;
  for (int i = 0; i < back->list->len; i++) {
    EXPECT_EQ(Text(back->list->els[i]), items[i]) << text;
    // The empty item has to return as an empty string, not as null.
    EXPECT_NE(back->list->els[i].s, nullptr);
  }
  FreeStruct(&kRecInfo, back);
  FreeStruct(&kRecInfo, r);
}

TEST_F(Settings, BoolTexts) {
  // The first word decides: "yes please" is true, while "truex" is a different word and false.
  // Case and trailing spaces do not matter.
  struct {
    const char* text;
    bool want;
  } cases[] = {{"TRUE", true},   {"Yes", true}, {"1", true},  {"true  ", true},
               {"truex", false}, {"no", false}, {"0", false}, {"yes please", true}};
  for (auto& c : cases) {
    Rec* r = Read(std::string("Flag = ") + c.text);
    EXPECT_EQ(r->flag, c.want) << c.text;
    FreeStruct(&kRecInfo, r);
  }
}

TEST_F(Settings, EnumeratedStrings) {
  struct {
    const char* line;
    // A match ignores case and keeps the spelling from the text, so "OS" stays "OS"; an unlisted
    // or empty value becomes the default.
    const char* want;
  } cases[] = {{"Mode = OS", "OS"}, {"Mode = x", "app"}, {"Mode =", "app"}};
  for (auto& c : cases) {
    Rec* r = Read(c.line);
    EXPECT_EQ(Text(r->mode), c.want) << c.line;
    FreeStruct(&kRecInfo, r);
  }
}

TEST_F(Settings, ArrayFormsReadTheSameAndTemporaryElementsAreNotWritten) {
  Rec* a = Read("Elems [\n[\nName = one\n]\n[\nName = two\n]\n]\n");
  // The second form repeats the key, and each block adds one element to the same array instead of
  // replacing it.
  Rec* b = Read("Elems [\nName = one\n]\nElems [\nName = two\n]\n");
  ASSERT_EQ(a->elems->len, 2);
  ASSERT_EQ(b->elems->len, 2);
  for (int i = 0; i < 2; i++) EXPECT_EQ(Text(a->elems->els[i]->name), Text(b->elems->els[i]->name));
  EXPECT_EQ(Text(a->elems->els[1]->name), "two");
  // Set after reading, so that the same element is known to have been there before the write
  // leaves it out.
  a->elems->els[0]->IsTemporary = true;
  std::string text = WriteText(a, "");
  EXPECT_NE(text.find("Elems [\n\t[\n\t\tName = two\n\t]\n]\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("one"), std::string::npos);
  EXPECT_EQ(text.find("IsTemporary"), std::string::npos);
  FreeStruct(&kRecInfo, a);
  FreeStruct(&kRecInfo, b);
}

TEST_F(Settings, GivenRecordChangesOnlyFieldsInTheText) {
  Rec* r = Read("Count = 3\nOpt [\nn = 4\n]\nList [\none\n]");
  ASSERT_NE(r->opt, nullptr);
  EXPECT_EQ(r->opt->n, 4);
  // Passing an existing record turns reading into an update: Ratio and Text change, and Count, Opt
  // and List keep their values since the text does not name them.
  DeserializeStruct(&kRecInfo, "Ratio = 2.25\nText = changed", r);
  EXPECT_EQ(r->count, 3);
  EXPECT_FLOAT_EQ(r->ratio, 2.25f);
  EXPECT_EQ(Text(r->text), "changed");
  ASSERT_NE(r->opt, nullptr);  // kept: no text for it and no defaults asked
  ASSERT_EQ(r->list->len, 1);
  EXPECT_EQ(Text(r->list->els[0]), "one");
  FreeStruct(&kRecInfo, r);
}

// A ranged number outside its range, or text that is no number, reads as the default.
TEST_F(Settings, NumbersOutsideTheirRangeReadAsTheDefault) {
  struct Ranged {
    int n;
    float f;
  };
  // The last two values are the smallest and largest allowed, both included: 10 to 16 with default
  // 13, and 0 to 1 with default 0.5.
  const FieldInfo fields[] = {
      {offsetof(Ranged, n), SettingType::Int, 13, nullptr, false, false, 10, 16},
      {offsetof(Ranged, f), SettingType::Float, (intptr_t) "0.5", nullptr, false, false, 0, 1},
  };
  const StructInfo info = {sizeof(Ranged), 2, fields, "N\0F\0", "\0\0", false};
  struct {
    // An outside value is not moved to the nearest limit: 17 reads as 13, not 16. NaN needs its
    // own case, because it compares false with both limits. The last row has no F line, so its 0.5
    // is the plain default.
    const char* text;
    int n;
    float f;
  } cases[] = {
      {"N = 12\nF = 0.25", 12, 0.25f}, {"N = 10\nF = 1", 10, 1.0f},    {"N = 16\nF = 0", 16, 0.0f},
      {"N = 9\nF = 1.5", 13, 0.5f},    {"N = 17\nF = -0.1", 13, 0.5f}, {"N = 99999999999\nF = nan", 13, 0.5f},
      {"N = big\nF = inf", 13, 0.5f},  {"N = -2147483649", 13, 0.5f},
  };
  for (auto& c : cases) {
    auto* r = (Ranged*)DeserializeStruct(&info, c.text, nullptr);
    EXPECT_EQ(r->n, c.n) << c.text;
    EXPECT_FLOAT_EQ(r->f, c.f) << c.text;
    FreeStruct(&info, r);
  }
}

}  // namespace
