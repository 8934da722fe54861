// The filter languages: one table of file-filter texts and the records they give (sizes, ages
// against the clock around the parse, dates as local times under a pinned TZ), the place lists'
// words and clauses, argument comparisons, and the filter text of a view.
#include "file_list/filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/view_rows.h"

namespace {

// FILETIME-style ticks last 100 ns, so one second is 10,000,000 of them; this is the offset
// between the two epochs.
constexpr i64 kEpoch1970 = 116444736000000000;  // 1970-01-01 in ticks since 1601
constexpr i64 kTicksPerDay = 864000000000;

// Converts whole UTC seconds, so UnixTicks(0) is kEpoch1970. Expected dates add or take one tick
// from the result to turn a strict comparison into an inclusive bound.
i64 UnixTicks(i64 seconds) { return seconds * 10000000 + kEpoch1970; }

// Holds TZ at a zone with daylight saving time (UTC-5 in winter, UTC-4 in summer) for the test.
class PinnedTz {
 public:
  // The old value is copied before setenv runs, because the pointer from getenv may stop being
  // valid once the environment changes.
  PinnedTz() {
    const char* old = getenv("TZ");
    // Kept apart from the text, since a TZ that was set but empty must come back as empty and not
    // as unset.
    hadTz = old != nullptr;
    if (old) saved = old;
    // The rule is spelled out in POSIX form, so it needs no zone database: summer time runs from
    // the second Sunday in March to the first Sunday in November.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
  }
  // Runs on every exit from the test, a failed ASSERT included, so later tests in the process see
  // the zone they started with.
  ~PinnedTz() {
    if (hadTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool hadTz = false;
  std::string saved;
};

// An expected time bound: unset, an age (now minus days, plus delta) or a fixed tick count.
struct TimeBound {
  enum Kind { kUnset, kAge, kFixed } kind = kUnset;
  double days = 0;
  i64 ticks = 0;  // kFixed: the value; kAge: added to now - days
};
// Age(14, 1) is one tick newer than exactly 14 days ago, the lowest time that ":age < 2 weeks"
// lets through; Age(45, -1) is the highest for ":age > 1.5 months". The table counts 30 days to a
// month and 365 to a year, so "1 yr 2 d" is 367.
TimeBound Age(double days, i64 delta) { return {TimeBound::kAge, days, delta}; }
TimeBound Fixed(i64 ticks) { return {TimeBound::kFixed, 0, ticks}; }

// Rows are brace-initialised by position, so new fields belong at the end and a row may stop at
// its last interesting value. A size of -1 means no bound. For type, 0 takes both kinds, 1 folders
// and 2 files.
struct FilterCase {
  std::string text;
  std::vector<std::string> words;  // "-" in front: excluded
  i64 minSize = -1, maxSize = -1;
  TimeBound after, before;  // modified after (minimum) and before (maximum)
  bool recursive = false;
  int type = 0;
};

// Every token is followed by a space, so text appended by the caller starts a token of its own. A
// comparison with joined words has to cut the last space: 16 copies of "w" make 32 characters, of
// which substr(0, 31) keeps the words.
std::string Repeat(const std::string& token, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += token + " ";
  return s;
}

std::vector<std::string> Words(const FileFilter& f) {
  std::vector<std::string> out;
  for (int i = 0; i < f.wordCount; i++) out.push_back(std::string(f.words[i].excluded ? "-" : "") + f.words[i].text);
  return out;
}

void ExpectTime(const char* what, const std::string& text, i64 got, const TimeBound& want, i64 t0, i64 t1) {
  if (want.kind == TimeBound::kUnset) {
    EXPECT_EQ(got, -1) << what << " of " << text;
  } else if (want.kind == TimeBound::kFixed) {
    EXPECT_EQ(got, want.ticks) << what << " of " << text;
  } else {
    // The parse read the clock between t0 and t1 (whole seconds).
    i64 span = (i64)(want.days * kTicksPerDay + 0.5);
    // A range is needed because the second may change during the parse. If t0 and t1 are equal,
    // the two checks together demand one exact value.
    EXPECT_GE(got, t0 - span + want.ticks) << what << " of " << text;
    EXPECT_LE(got, t1 - span + want.ticks) << what << " of " << text;
  }
}

TEST(FileFilterParse, TableOfTexts) {
  // Date rows depend on this zone. "After 2024-01-31" starts at the next local midnight,
  // 1706763600 or 05:00 UTC on 1 February, while "before" ends one tick ahead of that day's own
  // midnight. With a time of day given, the bound is one tick past or ahead of that moment.
  PinnedTz tz;
  // Units are powers of 1024. Fractions round to the nearest byte before the operator applies:
  // ":size>0.5" becomes more than 1, so the minimum is 2, while ":size>=0.4b" gives 0.
  const i64 kMb = 1048576;
  // Three characters over the 127 a stored word keeps. The row with a minus shows that the sign
  // does not count towards that limit.
  std::string longWord(130, 'x');
  std::vector<std::string> thirtyTwo;
  for (int i = 0; i < 32; i++) thirtyTwo.push_back("w" + std::to_string(i));
  // One word more than the filter holds: w32 is dropped and w0 to w31 stay in order.
  std::string thirtyThreeWords;
  for (int i = 0; i < 33; i++) thirtyThreeWords += "w" + std::to_string(i) + " ";
  // Some rows pin limits and clamps. A lone "-" yields no word but still uses one of 64 tokens, so
  // "last" after 63 of them is read and "late" after 64 is not. ":size<0" cannot store a maximum
  // of -1, which means unbounded, so it gives the empty range 1 to 0. An age reaching back before
  // 1601 is clamped to tick 0, which is why ":age<1000y" expects 1.
  const std::vector<FilterCase> cases = {
      {"", {}},
      {"report PDF", {"report", "PDF"}},
      {"-tmp", {"-tmp"}},
      {"- -", {}},
      {"a\tb\nc\rd\fe", {"a", "b", "c", "d", "e"}},
      {std::string("a\0b \0x c", 8), {"a", "c"}},
      {longWord, {std::string(127, 'x')}},
      {"-" + longWord, {"-" + std::string(127, 'x')}},
      {thirtyThreeWords, thirtyTwo},
      {Repeat("-", 64) + "late", {}},
      {Repeat("-", 63) + "last", {"last"}},
      // Recursion and the flat view.
      {":r", {}, -1, -1, {}, {}, true},
      {":R docs", {"docs"}, -1, -1, {}, {}, true},
      {":flat", {}, -1, -1, {}, {}, true, 2},
      {":FLAT", {}, -1, -1, {}, {}, true, 2},
      {":flats :typex :rr", {":flats", ":typex", ":rr"}},
      // Types.
      {":type dir", {}, -1, -1, {}, {}, false, 1},
      {":type -dir report", {"report"}, -1, -1, {}, {}, false, 2},
      {":type report", {"report"}},
      {":type :r", {}, -1, -1, {}, {}, true},
      {":type", {}},
      {":type=files", {}, -1, -1, {}, {}, false, 2},
      {":TYPE:Folder", {}, -1, -1, {}, {}, false, 1},
      {":type=-value", {}, -1, -1, {}, {}, false, 1},
      {":type=key", {}, -1, -1, {}, {}, false, 1},
      {":type=bogus x", {"x"}},
      {":type=", {}},
      // Sizes: every spelling of the same bound, stricter bounds winning, units and numbers.
      {":size>1mb", {}, kMb + 1},
      {":size > 1mb", {}, kMb + 1},
      {":size >1 mb", {}, kMb + 1},
      {":SIZE>1MB", {}, kMb + 1},
      {":size >= 10kb :size < 1mb", {}, 10240, kMb - 1},
      {":size >= 10kb :size < 1mb :size >= 5kb :size <= 2mb", {}, 10240, kMb - 1},
      {":size<0", {}, 1, 0},
      {":size==1,500", {}, 1500, 1500},
      {":size<=1.5kb", {}, -1, 1536},
      {":size>0.5", {}, 2},
      {":size>=0.4b", {}, 0},
      {":size > 2 gb", {}, 2147483649},
      {":size>1. docs", {".", "docs"}, 2},
      {":size>1mbdocs", {"docs"}, kMb + 1},
      {":size>1mb:r", {}, kMb + 1, -1, {}, {}, true},
      {":size>1 mbx", {"mbx"}, 2},
      {":size big", {"big"}},
      {":sizebig docs", {"docs"}},
      {":size > docs", {">", "docs"}},
      {":size>,", {}},
      // A value beyond 64 bits drops its clause instead of wrapping.
      {":size>99999999999999999999", {}},
      {":size>9999999999gb docs", {"docs"}},
      {":size>=8589934591gb", {}, 9223372035781033984},
      {":size>9223372036854775807", {}},
      {":size<=9223372036854775807", {}, -1, 9223372036854775807},
      // Ages against the clock.
      {":age < 2 weeks", {}, -1, -1, Age(14, 1)},
      {":age<2w", {}, -1, -1, Age(14, 1)},
      {":age < 1 week 3 days", {}, -1, -1, Age(10, 1)},
      {":age > 1.5 months", {}, -1, -1, {}, Age(45, -1)},
      {":age<2mo :age<1m", {}, -1, -1, Age(30, 1)},
      {":age<1 yr 2 d", {}, -1, -1, Age(367, 1)},
      {":age<2 weeks report", {"report"}, -1, -1, Age(14, 1)},
      {":age<2weeksago", {"ago"}, -1, -1, Age(14, 1)},
      {":age<=2d", {}},
      {":age 2d docs", {"2d", "docs"}},
      {":age<3 report", {"report"}},
      {":age < 2 report", {"<", "2", "report"}},
      {":age<2d 5", {"5"}, -1, -1, Age(2, 1)},
      {":ages<2d", {":ages<2d"}},
      {":age<99999999999999999999y", {}},
      {":age>1000000y", {}},
      {":age>1000y", {}, -1, -1, {}, Fixed(0)},
      {":age<1000y", {}, -1, -1, Fixed(1)},
      // Dates as local times (TZ pinned to UTC-5 in winter, UTC-4 in summer).
      {":date-after 2024-01-31", {}, -1, -1, Fixed(UnixTicks(1706763600))},
      {"date-after=2024-01-31", {}, -1, -1, Fixed(UnixTicks(1706763600))},
      {":date-after = 2024-01-31", {}, -1, -1, Fixed(UnixTicks(1706763600))},
      {":DATE-AFTER:2024-07-04", {}, -1, -1, Fixed(UnixTicks(1720152000))},
      {":date-before 2024-01-31", {}, -1, -1, {}, Fixed(UnixTicks(1706677200) - 1)},
      {":date-after 2024-01-31T10:30", {}, -1, -1, Fixed(UnixTicks(1706715000) + 1)},
      {":date-before=2024-01-31t10:30:15", {}, -1, -1, {}, Fixed(UnixTicks(1706715015) - 1)},
      {":date-before 2024-01-31 :date-before 2025-01-01", {}, -1, -1, {}, Fixed(UnixTicks(1706677200) - 1)},
      {"date-after=2024-02-30", {}},
      {":date-after 2024-1-31", {"2024-1-31"}},
      {":date-after 1600-12-31", {"1600-12-31"}},
      {":date-after 2024-01-31T24:00", {"2024-01-31T24:00"}},
      {":date-after 2024-01-31T10:30:60", {"2024-01-31T10:30:60"}},
      {":date-after 2024-01-31x10:30", {"2024-01-31x10:30"}},
      {":date-afterwards", {":date-afterwards"}},
      {":date-after", {}},
  };
  for (const FilterCase& c : cases) {
    FileFilter f;
    f.wordCount = 5;  // the parse resets whatever was there
    f.minSize = 7;
    // Taken right before and right after the call, so the clock reading inside the parse must lie
    // between them.
    i64 t0 = UnixTicks(time(nullptr));
    FileFilterParseText(S(c.text), &f);
    i64 t1 = UnixTicks(time(nullptr));
    // EXPECT lets the remaining rows run after a mismatch, and the filter text in the message
    // tells which row failed.
    EXPECT_EQ(Words(f), c.words) << c.text;
    EXPECT_EQ(f.minSize, c.minSize) << c.text;
    EXPECT_EQ(f.maxSize, c.maxSize) << c.text;
    ExpectTime("modified after", c.text, f.minModTime, c.after, t0, t1);
    ExpectTime("modified before", c.text, f.maxModTime, c.before, t0, t1);
    EXPECT_EQ(f.recursive, c.recursive) << c.text;
    EXPECT_EQ(f.typeOnly, c.type) << c.text;
  }
}

// The third argument of FileFilterMatches is true for a file. Both ends of the parsed range are
// inclusive, so "< 1mb" accepts 1048575 and refuses 1048576.
TEST(FileFilterParse, ParsedBoundsSelectFilesAndKeepFolders) {
  FileFilter f;
  FileFilterParseText(S(":size >= 10kb :size < 1mb"), &f);
  EXPECT_FALSE(FileFilterMatches(&f, S("a"), true, 10239, 0));
  EXPECT_TRUE(FileFilterMatches(&f, S("a"), true, 10240, 0));
  EXPECT_TRUE(FileFilterMatches(&f, S("a"), true, 1048575, 0));
  EXPECT_FALSE(FileFilterMatches(&f, S("a"), true, 1048576, 0));

  FileFilterParseText(S(":size<0"), &f);
  EXPECT_FALSE(FileFilterMatches(&f, S("empty"), true, 0, 0)) << "no file passes";
  EXPECT_TRUE(FileFilterMatches(&f, S("folder"), false, 0, 0)) << "folders take no bounds";

  FileFilterParseText(S(":r"), &f);
  EXPECT_TRUE(f.recursive);
  // FileFilterEmpty does not look at recursive, so a caller that wants recursion has to test that
  // flag separately.
  EXPECT_TRUE(FileFilterEmpty(&f)) << "recursion alone lists the folder normally";
  FileFilterParseText(S(":flat"), &f);
  EXPECT_FALSE(FileFilterEmpty(&f));
  // Here true stands for a folder, the reverse of the flag in FileFilterMatches; ":flat" lists
  // files only.
  EXPECT_FALSE(FileFilterTypeMatches(&f, true));
}

TEST(FileFilterParse, NullOrMissingTextGivesTheEmptyFilter) {
  FileFilter f;
  FileFilterParseText(base::Str(), &f);
  EXPECT_TRUE(FileFilterEmpty(&f));
  FileFilterParseText(S("x"), nullptr);  // nowhere to write: nothing happens
}

// Codes are 1 for >, 2 for >=, 3 for <, 4 for <=, 5 for == and 0 for none. The longer operator
// wins, and a single "=" is not one.
TEST(FilterPieces, SizeOperators) {
  struct {
    const char* text;
    int op, len;
  } cases[] = {{">=1", 2, 2}, {"<=", 4, 2}, {"==5", 5, 2}, {">", 1, 1},  {"<5", 3, 1},
               {"=5", 0, 0},  {"=>", 0, 0}, {"", 0, 0},    {"5>", 0, 0}, {"><", 1, 1}};
  for (auto& c : cases) {
    // Starts at a value no case expects, so the rows with length 0 prove that len is written even
    // when no operator is found.
    int len = 99;
    EXPECT_EQ(ParseSizeOp(S(c.text), &len), c.op) << c.text;
    EXPECT_EQ(len, c.len) << c.text;
  }
  EXPECT_EQ(ParseSizeOp(base::Str(), nullptr), 0);
}

// One leading minus swaps the two kinds, so "-dir" means files. The rest must match a known word
// in full, ignoring case: a trailing space, a second minus or "folders" gives 0.
TEST(FilterPieces, TypeArguments) {
  struct {
    const char* text;
    int type;
  } cases[] = {{"dir", 1},     {"DIRS", 1},  {"folder", 1}, {"key", 1},    {"file", 2}, {"Files", 2},
               {"value", 2},   {"-dir", 2},  {"-file", 1},  {"-KEY", 2},   {"-", 0},    {"", 0},
               {"folders", 0}, {"--dir", 0}, {"dir ", 0},   {"-values", 0}};
  for (auto& c : cases) EXPECT_EQ(ParseTypeArg(S(c.text)), c.type) << c.text;
}

// The fields are taken as UTC, so no zone is pinned. Tick 0 is a valid answer for 1601-01-01,
// which is why only the returned bool tells success from failure.
TEST(FilterPieces, CalendarFieldsToFileTime) {
  struct {
    int y, mo, d, h, mi, s;
    bool ok;
    i64 ticks;
  } cases[] = {
      {1970, 1, 1, 0, 0, 0, true, kEpoch1970},
      {1601, 1, 1, 0, 0, 0, true, 0},
      {2024, 1, 31, 15, 30, 15, true, UnixTicks(1706715015)},
      {2024, 2, 29, 0, 0, 0, true, UnixTicks(1709164800)},
      {2023, 2, 29, 0, 0, 0, false, 0},
      {2024, 2, 30, 0, 0, 0, false, 0},
      {2024, 13, 1, 0, 0, 0, false, 0},
      {2024, 0, 1, 0, 0, 0, false, 0},
      {2024, 1, 1, 24, 0, 0, false, 0},
      {2024, 1, 1, 23, 60, 0, false, 0},
      {2024, 1, 1, 23, 59, 60, false, 0},
      {1600, 12, 31, 23, 59, 59, false, 0},
      {2147483647, 1, 1, 0, 0, 0, false, 0},
  };
  for (auto& c : cases) {
    // A refused date must leave the output as it was, so the marker -5 has to survive those rows.
    i64 ticks = -5;
    EXPECT_EQ(SystemTimeToFileTime(c.y, c.mo, c.d, c.h, c.mi, c.s, &ticks), c.ok) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(ticks, c.ok ? c.ticks : -5) << c.y << "-" << c.mo << "-" << c.d;
  }
}

// An argument without a number, such as "<" or "abc", accepts every value, so a half-typed filter
// hides nothing. No operator means equality. Units count only when isSize is true: "10kb" equals
// 10240 as a size but 10 as a plain number.
TEST(FilterPieces, ArgumentComparisons) {
  struct {
    const char* arg;
    double value;
    bool isSize, want;
  } cases[] = {
      {">=2.5gb", 2684354560.0, true, true},
      {">=2.5gb", 2684354559.0, true, false},
      {">2.5gb", 2684354560.0, true, false},
      {"<", 1e18, false, true},
      {"<<", -3, false, true},
      {"", 7, false, true},
      {"abc", 7, false, true},
      {"=3", 3, false, true},
      {"3", 3, false, true},
      {"3", 4, false, false},
      {"==3", 3.5, false, false},
      {"<=1,000", 1000, false, true},
      {"<1,000", 1000, false, false},
      {">5", 5.5, false, true},
      {"10kb", 10240, true, true},
      {"10kb", 10240, false, false},
      {"10kb", 10, false, true},
      {"<1.5mb", 1572863, true, true},
      {"<1.5mb", 1572864, true, false},
      {"2b", 2, true, true},
  };
  for (auto& c : cases) EXPECT_EQ(FilterArgCompare(S(c.arg), c.value, c.isSize), c.want) << c.arg << " " << c.value;
  EXPECT_TRUE(FilterArgCompare(base::Str(), 1, false));
}

// Writes each clause as name and argument in brackets, with the operator left inside the argument:
// ":cpu > 5" reads "[cpu >5]" and ":pid -1234" reads "[pid not 1234]".
std::string Clauses(const PanelFilter& f) {
  std::string s;
  for (int i = 0; i < f.clauseCount; i++) {
    const PanelFilterClause& c = f.clauses[i];
    s += "[" + Std(c.name) + (c.negated ? " not " : " ") + Text(c.arg) + "]";
  }
  return s;
}

std::string PanelWords(const PanelFilter& f) {
  std::string s;
  for (int i = 0; i < f.wordCount; i++)
    s += std::string(i ? " " : "") + (f.words[i].excluded ? "-" : "") + Std(f.words[i].text);
  return s;
}

TEST(PanelFilterParse, WordsAndNamedClauses) {
  // "c" is also the start of "cpu", so the rows show that a name must match as a whole: ":cpu>5"
  // is not taken for "c", and ":cpux" stays a word.
  const base::Str names[] = {S("c"), S("cpu"), S("mem"), S("pid")};
  struct {
    std::string text;
    std::string words, clauses;
  } cases[] = {
      {"chrome -svchost", "chrome -svchost", ""},
      {"- x", "- x", ""},
      {":cpu>5", "", "[cpu >5]"},
      {":cpu > 5 chrome", "chrome", "[cpu >5]"},
      {":cpu >= 5", "", "[cpu >=5]"},
      {":CPU=3", "", "[cpu =3]"},
      {":cpu 5", "", "[cpu 5]"},
      {":cpu", "", "[cpu ]"},
      {":cpu >", "", "[cpu >]"},
      {":cpux :nothing", ":cpux :nothing", ""},
      {":c>1", "", "[c >1]"},
      {":pid -1234", "", "[pid not 1234]"},
      {":pid:-5", "", "[pid :-5]"},
      {":pid -", "", "[pid -]"},
      {":mem>500mb x", "x", "[mem >500mb]"},
      {Repeat("w", 17), Repeat("w", 16).substr(0, 31), ""},
      {Repeat(":pid 1", 9), "", "[pid 1][pid 1][pid 1][pid 1][pid 1][pid 1][pid 1][pid 1]"},
      {Repeat("-", 64) + "late", Repeat("-", 16).substr(0, 31), ""},
  };
  // The last rows overrun the fixed arrays: a 17th word and a 9th clause are dropped. Here each
  // lone "-" takes a word slot, so 16 of them fill the list and "late" finds no room.
  for (auto& c : cases) {
    PanelFilter f;
    ParsePanelFilter(S(c.text), names, 4, &f);
    EXPECT_EQ(PanelWords(f), c.words) << c.text;
    EXPECT_EQ(Clauses(f), c.clauses) << c.text;
  }
  PanelFilter plain;
  ParsePanelFilter(S(":cpu>5 -x"), nullptr, 0, &plain);
  EXPECT_EQ(PanelWords(plain), ":cpu>5 -x") << "without names a clause is a word";
  EXPECT_EQ(plain.clauseCount, 0);
}

// Every plain word must occur somewhere in the text and no excluded word may, so "Chrome Helper"
// fails on "-helper" although "chrome" is found. With no words, or a null filter, everything
// matches.
TEST(PanelFilterParse, WordsMatchIgnoringCase) {
  PanelFilter f;
  ParsePanelFilter(S("Chrome -helper"), nullptr, 0, &f);
  EXPECT_TRUE(PanelFilterWordsMatch(&f, S("google chrome")));
  EXPECT_FALSE(PanelFilterWordsMatch(&f, S("Chrome Helper")));
  EXPECT_FALSE(PanelFilterWordsMatch(&f, S("firefox")));
  ParsePanelFilter(S(""), nullptr, 0, &f);
  EXPECT_TRUE(PanelFilterWordsMatch(&f, S("anything")));
  EXPECT_TRUE(PanelFilterWordsMatch(nullptr, S("anything")));
  ParsePanelFilter(S("-"), nullptr, 0, &f);
  EXPECT_TRUE(PanelFilterWordsMatch(&f, S("a-b")));
  EXPECT_FALSE(PanelFilterWordsMatch(&f, S("ab"))) << "a lone - is a required word here";
}

TEST(FilterField, TextDropsOneLeadingQuestionMark) {
  AppView view;
  EXPECT_EQ(Text(AppFilterText(&view)), "");
  vorn::InputSetValue(&view.filterInput, S("?report :size>1kb"));
  EXPECT_EQ(Text(AppFilterText(&view)), "report :size>1kb");
  // Reads the view's own input through the same question mark rule and stores the result in
  // view.filter, which the next checks inspect.
  ParseFileFilter(&view);
  // ASSERT stops here on a wrong count, so words[0] is not read when nothing was parsed.
  ASSERT_EQ(view.filter.wordCount, 1);
  EXPECT_STREQ(view.filter.words[0].text, "report");
  EXPECT_EQ(view.filter.minSize, 1025);
  vorn::InputSetValue(&view.filterInput, S("??x"));
  EXPECT_EQ(Text(AppFilterText(&view)), "?x");
  vorn::InputSetValue(&view.filterInput, S("?"));
  // The same view still holds the "report" filter, so this also shows that a new parse clears the
  // earlier word and size bound.
  ParseFileFilter(&view);
  EXPECT_TRUE(FileFilterEmpty(&view.filter)) << "a lone ? filters nothing";
  EXPECT_EQ(Text(AppFilterText(nullptr)), "");
}

}  // namespace
