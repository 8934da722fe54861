// Translations: the generated table (byte order, coverage of each locale, placeholders kept),
// lookups with their English and key fallbacks, locale names, and placeholder filling with
// unknown, unclosed and trailing markers kept as written.

#include <gtest/gtest.h>
#include <cstring>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/translations.h"

namespace vorn::component {
namespace {

// Every test leaves the process in English, as it found it.
class TranslationsTest : public ::testing::Test {
 protected:
  // The active locale outlives a single test. googletest runs TearDown even when an ASSERT ends
  // the body early, so a test may switch locale and return midway.
  void TearDown() override { ASSERT_TRUE(LocaleSet(base::Str("en"))); }
};

// Collects the names between "%{" and "}" in sorted order and keeps repeats. Two texts compare
// equal when they use the same names equally often, whatever the word order.
std::vector<std::string> Placeholders(const char* text) {
  std::vector<std::string> names;
  // The regex iterator points into this string, so it has to outlive the loop.
  std::string s(text);
  // The name may be empty, so "%{}" yields "". An unclosed "%{" yields nothing.
  static const std::regex kPlaceholder("%\\{([^}]*)\\}");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), kPlaceholder); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST_F(TranslationsTest, TheTableIsInByteOrderAndEveryKeyIsFound) {
  // Fatal on purpose: row 121 is dereferenced at the end of this test.
  ASSERT_EQ(LocaleRowCount(), 122);
  EXPECT_EQ(LocaleRowAt(-1), nullptr);
  EXPECT_EQ(LocaleRowAt(122), nullptr);
  for (int i = 0; i < LocaleRowCount(); i++) {
    const LocaleRow* row = LocaleRowAt(i);
    ASSERT_NE(row, nullptr);
    if (i > 0) {
      // Strictly less, so a duplicate key fails too. std::string compares bytes as unsigned, which
      // puts "DatePicker.placeholder" before "DatePicker.time" and capitals before small letters.
      EXPECT_LT(std::string(LocaleRowAt(i - 1)->key), std::string(row->key)) << row->key;
    }
    ASSERT_NE(row->texts[0], nullptr) << row->key;
    EXPECT_EQ(Std(Tr(row->key)), row->texts[0]) << row->key;  // the binary search reaches every row
  }
  EXPECT_EQ(std::string(LocaleRowAt(0)->key), "Attachment.Remove");
  EXPECT_EQ(std::string(LocaleRowAt(121)->key), "Table.SortBy");
}

TEST_F(TranslationsTest, EachLocaleCoversTheKeysItShouldAndKeepsThePlaceholders) {
  std::map<std::string, int> covered;
  for (int i = 0; i < LocaleRowCount(); i++) {
    const LocaleRow* row = LocaleRowAt(i);
    std::string key = row->key;
    std::vector<std::string> english = Placeholders(row->texts[0]);
    for (int l = 0; l < LocaleCount(); l++) {
      const char* text = row->texts[l];
      std::string locale = Std(LocaleAt(l));
      // A null text means the locale leaves this key to the English fallback. An empty text is an
      // error, caught below.
      if (!text) continue;
      covered[locale]++;
      EXPECT_GT(std::strlen(text), 0u) << key << " " << locale;
      EXPECT_EQ(Placeholders(text), english) << key << " " << locale;
    }
    bool diff = StartsWith(key, "Diff.");
    // Compared as equality, so an unexpected translation fails just as a missing one does. The
    // same holds for the two checks below.
    EXPECT_EQ(row->texts[6] != nullptr, !diff && key != "DatePicker.time") << key;  // zh-TW
    bool italian = StartsWith(key, "Calendar.") || StartsWith(key, "ColorPicker.") || StartsWith(key, "ComboBox.") ||
                   StartsWith(key, "Command.") || StartsWith(key, "Dialog.") || StartsWith(key, "Dock.") ||
                   StartsWith(key, "Settings.") || key == "DatePicker.placeholder" ||
                   key == "List.search_placeholder" || key == "Select.placeholder";
    EXPECT_EQ(row->texts[7] != nullptr, italian) << key;
    bool french = StartsWith(key, "Calendar.") || key == "DatePicker.placeholder";
    EXPECT_EQ(row->texts[8] != nullptr, french) << key;
  }
  for (const char* full : {"en", "ja", "pt-BR", "ru", "zh-CN", "zh-HK"}) EXPECT_EQ(covered[full], 122) << full;
  // Leaves out the 36 "Diff." rows and "DatePicker.time", giving 85.
  EXPECT_EQ(covered["zh-TW"], 122 - 36 - 1);
  // One term for each prefix or single key in the Italian condition above, though not in its
  // order; the sum is 46.
  EXPECT_EQ(covered["it"], 19 + 6 + 3 + 2 + 1 + 2 + 7 + 1 + 1 + 4);
  // The 19 "Calendar." rows and "DatePicker.placeholder".
  EXPECT_EQ(covered["fr"], 20);
}

TEST_F(TranslationsTest, LookupsFallBackToEnglishThenToTheKey) {
  EXPECT_EQ(Std(Tr("Dialog.ok")), "OK");
  ASSERT_TRUE(LocaleSet(base::Str("ja")));
  EXPECT_EQ(Std(LocaleNow()), "ja");
  EXPECT_EQ(Std(Tr("Dialog.cancel")), "キャンセル");
  ASSERT_TRUE(LocaleSet(base::Str("fr")));
  EXPECT_EQ(Std(Tr("Dialog.cancel")), "Cancel");  // no French text
  EXPECT_EQ(Std(Tr("Calendar.month.January")), "Janvier");
  ASSERT_TRUE(LocaleSet(base::Str("zh-TW")));
  // Tr returns the text with its markers unfilled; filling is left to TrFmtTemp and TrCountTemp.
  EXPECT_EQ(Std(Tr("Table.SortBy")), "依 %{column} 排序");
  EXPECT_EQ(Std(Tr("Diff.AddedLine")), "%{side} line %{line}, added");
  ASSERT_TRUE(LocaleSet(base::Str("en")));
  EXPECT_EQ(Std(Tr("Dialog")), "Dialog");  // a prefix of keys is not a key
  EXPECT_EQ(Std(Tr("Dialog.okay")), "Dialog.okay");
  // "Zzz" sorts after the last key and "A" before the first, so these two misses run off either
  // end of the search.
  EXPECT_EQ(Std(Tr("Zzz")), "Zzz");
  EXPECT_EQ(Std(Tr("A")), "A");
  EXPECT_EQ(Tr(nullptr).s, nullptr);
  EXPECT_EQ(Tr("").len, 0);
}

TEST_F(TranslationsTest, LocaleNamesMatchExactly) {
  // Starts from a locale other than English, so a refusal that reset to the default would show up
  // in LocaleNow.
  ASSERT_TRUE(LocaleSet(base::Str("ru")));
  for (const char* refused : {"EN", "pt-br", "english", "", "e", "zh_CN", "pt-BR "}) {
    EXPECT_FALSE(LocaleSet(base::Str(refused))) << refused;
    EXPECT_EQ(Std(LocaleNow()), "ru") << refused;
  }
  EXPECT_EQ(LocaleCount(), 9);
  // This order is also the column order of LocaleRow::texts, which the coverage test indexes by
  // number: 6 is zh-TW, 7 is it, 8 is fr. Moving a locale means changing both.
  const char* names[] = {"en", "ja", "pt-BR", "ru", "zh-CN", "zh-HK", "zh-TW", "it", "fr"};
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(Std(LocaleAt(i)), names[i]);
    EXPECT_EQ(LocaleIndex(base::Str(names[i])), i);
  }
  EXPECT_EQ(LocaleAt(-1).len, 0);
  EXPECT_EQ(LocaleAt(9).len, 0);
  EXPECT_EQ(LocaleIndex(base::Str("de")), -1);
}

TEST_F(TranslationsTest, PlaceholdersAreFilledByNameInTheTempArena) {
  // Listed in the reverse of their order in the English text, so filling by position would give
  // "Slide 5 of 2".
  const TrArg both[] = {{"total", base::Str("5")}, {"current", base::Str("2")}};
  base::Str slide = TrFmtTemp("Carousel.slide", both, 2);
  EXPECT_EQ(Std(slide), "Slide 2 of 5");
  // The result is NUL-terminated just past its length.
  EXPECT_EQ(slide.s[slide.len], 0);
  EXPECT_NE(base::ArenaOffsetOf(base::GetTempArena(), slide.s), 0u);
  // A count of 1 passes "total" alone, and both + 1 on the next check passes "current" alone. The
  // marker without an argument stays.
  EXPECT_EQ(Std(TrFmtTemp("Carousel.slide", both, 1)), "Slide %{current} of 5");
  EXPECT_EQ(Std(TrFmtTemp("Carousel.slide", both + 1, 1)), "Slide 2 of %{total}");
  ASSERT_TRUE(LocaleSet(base::Str("zh-CN")));
  EXPECT_EQ(Std(TrFmtTemp("Carousel.slide", both, 2)), "第 2 张，共 5 张");
  ASSERT_TRUE(LocaleSet(base::Str("en")));
  EXPECT_EQ(Std(TrCountTemp("Diff.ExpandLines", 12)), "Expand 12 unchanged lines");
  // The largest unsigned 64-bit value; a count passed through a signed type would print as -1.
  EXPECT_EQ(Std(TrCountTemp("Diff.ExpandLines", 18446744073709551615ull)),
            "Expand 18446744073709551615 unchanged lines");
  EXPECT_EQ(TrFmtTemp("", both, 2).s, nullptr);
}

TEST_F(TranslationsTest, UnknownUnclosedAndTrailingMarkersStayAsWritten) {
  // Unknown keys are their own text, so they carry the odd cases here.
  const TrArg n[] = {{"n", base::Str("7")}};
  struct Case {
    const char* text;
    const char* filled;
  } cases[] = {
      {"Done 50%", "Done 50%"}, {"Open %{", "Open %{"},
      {"Left %{n", "Left %{n"}, {"Odd %{m} and %{n}", "Odd %{m} and 7"},
      {"%%{n}", "%7"},          {"%{n}%{n}", "77"},
      {"%{nn}", "%{nn}"},       {"{n}", "{n}"},
  };
  // In "%%{n}" the first percent sign is not followed by a brace, so it is kept and the marker
  // after it becomes 7. Names match whole, so "n" does not fill "%{nn}".
  for (const Case& c : cases) EXPECT_EQ(Std(TrFmtTemp(c.text, n, 1)), c.filled) << c.text;
  // A null name fills the empty marker "%{}". An argument with an empty value erases its marker,
  // unlike a marker with no argument, which stays.
  const TrArg unnamed[] = {{nullptr, base::Str("X")}, {"gone", base::Str{}}};
  EXPECT_EQ(Std(TrFmtTemp("a%{}b%{gone}c", unnamed, 2)), "aXbc");
  EXPECT_EQ(Std(TrFmtTemp("plain %{x}", nullptr, 0)), "plain %{x}");
}

}  // namespace
}  // namespace vorn::component
