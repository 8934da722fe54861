// Filter words and bounds, count and size texts, UTF-8 byte tests, and ';' path lists,
// including paths that hold ';' or blanks surviving a join and a re-read.
#include "file_list/file_filter.h"
#include "test_str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a filter whose bounds are all off and whose words come from the pairs, in order. Nothing
// here checks the number of words, so a test must pass no more than the words array holds.
FileFilter Filter(std::vector<std::pair<const char*, bool>> words) {
  FileFilter f;
  // -1 switches a bound off, while 0 is a real bound: a maximum size of 0 turns away a size of 5.
  f.minSize = f.maxSize = f.maxModTime = f.minModTime = -1;
  for (auto& [text, excluded] : words) {
    FilterWord& w = f.words[f.wordCount++];
    // With a text of that length or longer, strncpy writes no NUL, so the last byte of w.text has
    // to be zero beforehand.
    strncpy(w.text, text, sizeof w.text - 1);
    w.excluded = excluded;
  }
  return f;
}

TEST(FileFilter, WordsIgnoreCaseAndExclude) {
  FileFilter notTmp = Filter({{"tmp", true}});
  // A word matches anywhere in the name, not only as a whole name.
  EXPECT_FALSE(FileFilterMatches(&notTmp, "notes.TMP", false, 0, 0));
  EXPECT_TRUE(FileFilterMatches(&notTmp, "notes.txt", false, 0, 0));
  FileFilter tmp = Filter({{"TMP", false}});
  EXPECT_TRUE(FileFilterMatches(&tmp, "notes.tmp", false, 0, 0));
  EXPECT_FALSE(FileFilterMatches(&tmp, "notes.txt", false, 0, 0));
  // Both kinds of word must agree: "report-old.pdf" holds the wanted "rep" but is turned away
  // because it also holds "old".
  FileFilter both = Filter({{"rep", false}, {"old", true}});
  EXPECT_TRUE(FileFilterMatches(&both, "report.pdf", false, 0, 0));
  EXPECT_FALSE(FileFilterMatches(&both, "report-old.pdf", false, 0, 0));
  FileFilter emptyWords = Filter({{"", false}});
  EXPECT_TRUE(FileFilterMatches(&emptyWords, "x", false, 0, 0));
  FileFilter emptyExcluded = Filter({{"", true}});
  EXPECT_FALSE(FileFilterMatches(&emptyExcluded, "x", false, 0, 0));
  EXPECT_TRUE(FileFilterMatches(nullptr, "x", true, 0, 0));
}

// Bounds are inclusive: size 5 passes a maximum or a minimum of 5, and time 101 fails a maximum of
// 100. The last case shows that -1 is skipped rather than compared, since -7 would fail a minimum
// of -1.
TEST(FileFilter, BoundsOnlyWhenAsked) {
  struct Case {
    i64 minSize, maxSize, maxTime, minTime;
    i64 size, time;
    bool want;
  } cases[] = {
      {-1, 0, -1, -1, 5, 0, false},    {-1, 5, -1, -1, 5, 0, true},      {6, -1, -1, -1, 5, 0, false},
      {5, -1, -1, -1, 5, 0, true},     {-1, -1, 100, -1, 0, 101, false}, {-1, -1, 100, -1, 0, 100, true},
      {-1, -1, -1, 100, 0, 99, false}, {-1, -1, -1, 100, 0, 100, true},  {-1, -1, -1, -1, -7, -7, true},
  };
  for (const Case& c : cases) {
    FileFilter f = Filter({});
    f.minSize = c.minSize;
    f.maxSize = c.maxSize;
    f.maxModTime = c.maxTime;
    f.minModTime = c.minTime;
    EXPECT_EQ(FileFilterMatches(&f, "a", true, c.size, c.time), c.want) << c.minSize << " " << c.maxSize;
    // With the flag false, the same size and time are ignored, so even the cases rejected above
    // match.
    EXPECT_TRUE(FileFilterMatches(&f, "a", false, c.size, c.time));
  }
}

TEST(FileFilter, EmptyAndType) {
  FileFilter f = Filter({});
  // Recursion alone narrows nothing, so the filter still counts as empty.
  f.recursive = true;
  EXPECT_TRUE(FileFilterEmpty(&f));
  EXPECT_TRUE(FileFilterEmpty(nullptr));
  f.typeOnly = 1;
  EXPECT_FALSE(FileFilterEmpty(&f));
  EXPECT_TRUE(FileFilterTypeMatches(&f, true));
  EXPECT_FALSE(FileFilterTypeMatches(&f, false));
  f.typeOnly = 2;
  EXPECT_FALSE(FileFilterTypeMatches(&f, true));
  EXPECT_TRUE(FileFilterTypeMatches(&f, false));
  f.typeOnly = 0;
  // typeOnly is back to 0, so the maximum of 0 alone makes the filter non-empty.
  f.maxSize = 0;
  EXPECT_FALSE(FileFilterEmpty(&f));
}

// The sign takes no part in the grouping. INT64_MIN is included because its magnitude does not fit
// in an i64, so plain negation would overflow.
TEST(FormatCount, GroupsOfThree) {
  struct Case {
    i64 n;
    const char* want;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {-1000, "-1,000"},
               {1234567, "1,234,567"},
               {-1234, "-1,234"},
               {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const Case& c : cases) EXPECT_EQ(Text(FormatCountTemp(c.n)), c.want);
}

TEST(FileListFormatSize, SmallInBytesLargeInUnits) {
  char buf[32];
  // The result is the text's length without the NUL.
  EXPECT_EQ(FileListFormatSize(1023, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "1,023 B");
  FileListFormatSize(0, buf, sizeof buf);
  EXPECT_STREQ(buf, "0 B");
  FileListFormatSize(1024, buf, sizeof buf);
  EXPECT_STREQ(buf, "1 KB");
  // 1536 / 1024 = 1.5, whereas a whole number of units is shown without a decimal.
  FileListFormatSize(1536, buf, sizeof buf);
  EXPECT_STREQ(buf, "1.5 KB");
  // Four bytes hold three characters and the NUL; the result counts what was written, not the 7
  // characters of the full text.
  EXPECT_EQ(FileListFormatSize(1023, buf, 4), 3);
  EXPECT_STREQ(buf, "1,0");
  EXPECT_EQ(FileListFormatSize(1023, nullptr, 10), 0);
}

TEST(Utf8Bytes, LengthsAndCuts) {
  // Characters of 1, 2, 3 and 4 bytes start at offsets 0, 1, 3 and 6; the stray byte is at 10 and
  // the length is 11.
  const char* s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80";
  base::Str str(s, (int)strlen(s));
  EXPECT_EQ(Utf8CharBytes(str, 0), 1);
  EXPECT_EQ(Utf8CharBytes(str, 1), 2);
  EXPECT_EQ(Utf8CharBytes(str, 3), 3);
  EXPECT_EQ(Utf8CharBytes(str, 6), 4);
  EXPECT_EQ(Utf8CharBytes(str, 10), 1);  // a stray continuation byte
  EXPECT_EQ(Utf8CharBytes(str, 11), 0);
  EXPECT_EQ(Utf8CharBytes(str, -1), 0);
  EXPECT_EQ(Utf8CharBytes(base::Str(s + 3, 2), 0), 0);  // a 3-byte character cut after 2
  // Continuation bytes run from 0x80 to 0xBF, both ends included.
  EXPECT_TRUE(base::Utf8IsCont('\x80'));
  EXPECT_TRUE(base::Utf8IsCont('\xBF'));
  EXPECT_FALSE(base::Utf8IsCont('\xC0'));
  EXPECT_FALSE(base::Utf8IsCont('a'));
}

// Each call moves span past the part it returns. A null pointer, not a zero length, marks the end,
// so empty parts are collected too. The guard ends the loop after 100 parts even if span stops
// advancing.
std::vector<std::string> Parts(const char* list) {
  PathSpan span{list, (int)strlen(list)};
  std::vector<std::string> out;
  for (int guard = 0; guard < 100; guard++) {
    base::Str p = PathNextSemicolonPart(&span);
    if (!p.s) break;
    out.push_back(Text(p));
  }
  return out;
}

TEST(SemicolonList, PartsTrimmedAndUnquoted) {
  EXPECT_EQ(Parts("a; \t\"b c\"\r\n;;d"), (std::vector<std::string>{"a", "b c", "", "d"}));
  EXPECT_EQ(Parts(""), std::vector<std::string>{});
  // A quoted empty part still counts as a part, unlike an empty list, which has none.
  EXPECT_EQ(Parts("\"\""), std::vector<std::string>{""});
  EXPECT_EQ(Parts("one"), std::vector<std::string>{"one"});
  EXPECT_EQ(Parts("\"x;y\";z"), (std::vector<std::string>{"x;y", "z"}));
  // A quote that is never closed is an ordinary character, so the ';' after it still splits.
  EXPECT_EQ(Parts("\"open;b"), (std::vector<std::string>{"\"open", "b"}));
  PathSpan null{nullptr, 5};
  EXPECT_EQ(PathNextSemicolonPart(&null).s, nullptr);
  EXPECT_EQ(PathNextSemicolonPart(nullptr).s, nullptr);
}

// Local paths are dropped only when equal byte for byte (Linux names differ by case); store
// paths ignoring case. Empty parts go in any case.
TEST(SemicolonList, DropComparesLocalPathsExactly) {
  struct Case {
    const char* list;
    const char* drop;
    const char* want;
    bool dropped;
  } cases[] = {
      {"/bin;/USR/BIN;;/opt", "/usr/bin", "/bin;/USR/BIN;/opt", false},
      {"/bin;/usr/bin;;/USR/BIN;/opt", "/usr/bin", "/bin;/USR/BIN;/opt", true},
      {"/bin;s3://Docs/A;/opt", "s3://docs/a", "/bin;/opt", true},
      {"/bin;/USR/BIN;;/opt", "/x", "/bin;/USR/BIN;/opt", false},
  };
  for (const Case& c : cases) {
    char buf[64];
    // Starts as the opposite of the expected value, so a call that leaves dropped unwritten fails
    // the test.
    bool dropped = !c.dropped;
    int n = PathJoinSemicolonWithout(buf, sizeof buf, PathSpan{c.list, (int)strlen(c.list)},
                                     PathSpan{c.drop, (int)strlen(c.drop)}, &dropped);
    EXPECT_STREQ(buf, c.want) << c.list;
    EXPECT_EQ(n, (int)strlen(c.want));
    // Removing an empty part does not count as a drop: the first case loses one and still reports
    // false.
    EXPECT_EQ(dropped, c.dropped) << c.list;
  }
  const char* list = "/bin;/usr/bin;;/opt";
  char buf[64];
  bool dropped = false;
  // The join stops where the next part would not fit with the NUL.
  int n = PathJoinSemicolonWithout(buf, 10, PathSpan{list, (int)strlen(list)}, PathSpan{}, &dropped);
  // "/bin;/usr/bin" needs 13 bytes and a NUL, more than the 10 given, so the whole part is left
  // out rather than cut.
  EXPECT_STREQ(buf, "/bin");
  EXPECT_EQ(n, 4);
  // Without a buffer nothing is written, but the list is still searched, which tells whether the
  // path is in it.
  n = PathJoinSemicolonWithout(nullptr, 0, PathSpan{list, (int)strlen(list)}, PathSpan{"/usr/bin", 8}, &dropped);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(dropped);
}

// Ignores the path to drop and tests only the start of the part. The length check comes first so
// that memcmp never reads past a short part.
bool DropOpt(base::Str part, base::Str) { return part.len >= 4 && memcmp(part.s, "/opt", 4) == 0; }

TEST(SemicolonList, DropWithMatcher) {
  const char* list = "/opt/a;/bin;/opt/b";
  char buf[64];
  bool dropped = false;
  PathJoinSemicolonDrop(buf, sizeof buf, PathSpan{list, (int)strlen(list)}, PathSpan{}, DropOpt, &dropped);
  EXPECT_STREQ(buf, "/bin");
  EXPECT_TRUE(dropped);
}

// Paths holding ';', blanks at their ends or quotes come back whole after a join.
TEST(SemicolonList, RoundTripsAwkwardPaths) {
  std::vector<std::string> paths = {"/a;b/c", " lead", "trail ",       "\"quoted\"",
                                    "\"half", "plain", "/x/\"mid\"/y", "semi;;twice"};
  char buf[512];
  int at = 0;
  for (auto& p : paths) {
    // The result is the new end of the text and becomes the offset of the next append; -1 must not
    // be passed on as one.
    at = PathAppendSemicolonPart(buf, sizeof buf, at, base::Str(p.data(), (int)p.size()));
    ASSERT_GE(at, 0);
  }
  EXPECT_EQ(Parts(buf), paths);
  // A join that drops one part keeps the others intact, quotes and all.
  char out[512];
  bool dropped = false;
  PathJoinSemicolonWithout(out, sizeof out, PathSpan{buf, at}, PathSpan{"plain", 5}, &dropped);
  std::vector<std::string> want = paths;
  // Index 5 is "plain" and must follow any change to the order of paths.
  want.erase(want.begin() + 5);
  EXPECT_EQ(Parts(out), want);
  // Seven characters and a NUL do not fit in 4 bytes, so the append reports failure.
  EXPECT_EQ(PathAppendSemicolonPart(buf, 4, 0, "toolong"), -1);
}

TEST(DriveLetterType, LocalDriveWithEmptyLabel) {
  // Filled beforehand so that the check below proves the label was cleared.
  wchar_t label[4] = L"xyz";
  EXPECT_EQ(DriveLetterType('C', label), 1);
  EXPECT_EQ(label[0], L'\0');
  EXPECT_EQ(DriveLetterType('D', nullptr), 1);
}

}  // namespace
