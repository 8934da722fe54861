// The application's flat helpers: one table per family (names, paths, command lines, "reg://"
// locations, file-list rows, UI metrics), where each Temp result lives, the settings-backed UI
// font, the modal scaffolding in a headless frame and joined clipboard lines.
#include "app/str_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "app/app_view.h"
#include "build_view.h"
#include "file_list/file_list.h"
#include "headless_frame.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace {

constexpr const char* kStrUtilNull = "<null>";  // Std's text for the null Str: empty results are null

// --- Names and comparison ---

TEST(StrUtilNames, FoldingAndSpaces) {
  // The rows sit on the edges of the rules. '@' and '[' are the neighbours of 'A' and 'Z' in
  // ASCII, so a range check that is off by one would change them. Vertical tab does not count as
  // space here, although C's isspace accepts it. Byte 0xC4 is negative where char is signed and
  // must still pass through unfolded.
  struct {
    char c;
    char folded;
    bool space;
  } cases[] = {{'A', 'a', false},  {'Z', 'z', false},  {'a', 'a', false},   {'@', '@', false},
               {'[', '[', false},  {' ', ' ', true},   {'\t', '\t', true},  {'\n', '\n', true},
               {'\f', '\f', true}, {'\r', '\r', true}, {'\v', '\v', false}, {char(0xC4), char(0xC4), false},
               {'\0', '\0', false}};
  for (auto& c : cases) {
    EXPECT_EQ(FoldAscii(c.c), c.folded) << int(c.c);
    EXPECT_EQ(AsciiIsSpace(c.c), c.space) << int(c.c);
  }
  // The two bytes after the space are the UTF-8 form of a capital A with umlaut. They come back as
  // they went in, so lowering cannot break a multi-byte character.
  EXPECT_EQ(Std(AsciiLowerTemp(S("ReadMe.TXT \xC3\x84"))), "readme.txt \xC3\x84");
  EXPECT_EQ(Std(AsciiLowerTemp(S(""))), kStrUtilNull);
}

// The rows where the two modes disagree matter most. Folded, "abc" is a prefix of "ABCD" and sorts
// first; by bytes, 'a' (97) is above 'A' (65), so the same pair sorts the other way round.
TEST(StrUtilNames, OrderAndEquality) {
  struct {
    const char *a, *b;
    int orderI;  // StrCmpIOrder and FsNameCmp without case
    int order;   // FsNameCmp with case
    bool eqI, eq;
  } cases[] = {
      {"Readme", "README", 0, 1, true, false}, {"abc", "ABCD", -1, 1, false, false},
      {"abcd", "abc", 1, 1, false, false},     {"", "", 0, 0, true, true},
      {"a", "", 1, 1, false, false},           {"B", "a", 1, -1, false, false},  // folded 'b' > 'a', but byte 'B' < 'a'
      {"same", "same", 0, 0, true, true},      {"\xC3\xA4", "\xC3\x84", 1, 1, false, false},  // only A-Z fold
  };
  // Just the sign of a comparison is part of the contract, so results are reduced to -1, 0 or 1
  // before they are matched with the table.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (auto& c : cases) {
    EXPECT_EQ(sign(StrCmpIOrder(S(c.a), S(c.b))), c.orderI) << c.a << " " << c.b;
    EXPECT_EQ(sign(FsNameCmp(S(c.a), S(c.b), false)), c.orderI) << c.a << " " << c.b;
    EXPECT_EQ(sign(FsNameCmp(S(c.a), S(c.b), true)), c.order) << c.a << " " << c.b;
    EXPECT_EQ(FsNameEq(S(c.a), S(c.b), false), c.eqI) << c.a << " " << c.b;
    EXPECT_EQ(FsNameEq(S(c.a), S(c.b), true), c.eq) << c.a << " " << c.b;
  }
}

TEST(StrUtilNames, EveryPathComparesNamesExactly) {
  // Drive, archive, cloud and registry paths get the same answer as a Unix path, and so does an
  // empty one. Feeding that answer to FsNameEq keeps "Readme" and "README" two different names in
  // every listed location.
  const char* paths[] = {"/home/u/Docs", "", "C:\\x", "s3://acct/b", "archive:///t/a.zip!/x", "reg://HKCU"};
  for (const char* p : paths) {
    EXPECT_TRUE(FsNamesCaseSensitive(S(p))) << p;
    EXPECT_FALSE(FsNameEq(S("Readme"), S("README"), FsNamesCaseSensitive(S(p)))) << p;
  }
}

// The limit is on the number of digits and not on the value. Nine digits reach at most
// 999,999,999, below the int maximum of 2,147,483,647, while ten can exceed it, so 1234567890 is
// refused although it would fit. Signs and surrounding spaces are refused as well.
TEST(StrUtilNames, ParseAsciiDigits) {
  struct {
    const char* in;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"007", true, 7},
      {"999999999", true, 999999999},
      {"1234567890", false, 0},  // ten digits may not fit an int: refused, not wrapped
      {"99999999999", false, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
  };
  for (auto& c : cases) {
    // No row expects -77, so a parser that wrote 0 before it failed would be noticed.
    int out = -77;
    EXPECT_EQ(ParseAsciiDigits(S(c.in), &out), c.ok) << c.in;
    EXPECT_EQ(out, c.ok ? c.value : -77) << c.in;  // untouched on failure
  }
  // A null output is a failure even when the digits themselves are valid.
  EXPECT_FALSE(ParseAsciiDigits(S("5"), nullptr));
}

TEST(StrUtilOwned, SetReplaceClearAndSelf) {
  base::Str owned;
  StrSetOwned(&owned, S("first"));
  EXPECT_EQ(Std(owned), "first");
  std::string source = "second";
  StrSetOwned(&owned, S(source));
  source[0] = 'X';  // a copy, not the caller's bytes
  EXPECT_EQ(Std(owned), "second");
  StrSetOwned(&owned, owned);  // its own value: copied before the old one is freed
  EXPECT_EQ(Std(owned), "second");
  // A length of zero or less clears the slot although the pointer is set. The test ends with the
  // slot null, so it leaves no heap copy behind.
  StrSetOwned(&owned, base::Str("abc", 0));
  EXPECT_EQ(Std(owned), kStrUtilNull);
  StrSetOwned(&owned, base::Str("abc", -3));
  EXPECT_EQ(Std(owned), kStrUtilNull);
}

// --- Paths ---

TEST(StrUtilPaths, BaseNameExtDir) {
  // Both '/' and '\\' separate, and the last one decides. A directory loses that separator unless
  // it is a root: "/a/b/" gives "/a/b", but "/etc" keeps "/" and "C:\\x" keeps "C:\\". The
  // extension starts at the last dot of the base name, so the dot in "/x.d/file" does not count,
  // while ".bashrc" is all extension.
  struct {
    const char* path;
    const char *base, *ext, *dir;
  } cases[] = {
      {"/etc", "etc", kStrUtilNull, "/"},
      {"C:\\x", "x", kStrUtilNull, "C:\\"},
      {"/a/b/", kStrUtilNull, kStrUtilNull, "/a/b"},
      {"name", "name", kStrUtilNull, kStrUtilNull},
      {"/x/archive.tar.gz", "archive.tar.gz", ".gz", "/x"},
      {"/x.d/file", "file", kStrUtilNull, "/x.d"},
      {"/home/u/.bashrc", ".bashrc", ".bashrc", "/home/u"},
      {"a\\b/c.txt", "c.txt", ".txt", "a\\b"},
      {"/", kStrUtilNull, kStrUtilNull, "/"},
      {"dir/file.", "file.", ".", "dir"},
      {"archive:///t/a.zip!", "a.zip", ".zip!", "archive:///t"},  // the base name loses the root's '!'
      {"archive:///t/a.zip!/x!", "x!", kStrUtilNull, "archive:///t/a.zip!"},
      {"/t/bang!", "bang!", kStrUtilNull, "/t"},  // not an archive: the '!' stays
      {"", kStrUtilNull, kStrUtilNull, kStrUtilNull},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Std(PathBaseName(S(c.path))), c.base) << c.path;
    EXPECT_EQ(Std(PathExt(S(c.path))), c.ext) << c.path;
    EXPECT_EQ(Std(PathDir(S(c.path))), c.dir) << c.path;
  }
  // In "/a/b.c" the 'b' is at offset 3 and the dot at offset 4. Equal pointers show that nothing
  // is copied, so the results are valid just as long as the caller keeps the path's bytes.
  std::string p = "/a/b.c";
  EXPECT_EQ(PathBaseName(S(p)).s, p.data() + 3);  // views into the argument
  EXPECT_EQ(PathExt(S(p)).s, p.data() + 4);
  EXPECT_EQ(PathDir(S(p)).s, p.data());
}

TEST(StrUtilPaths, DriveRootsAndQuotes) {
  // A root is a single separator, or a letter and a colon with at most one separator behind them.
  // That rules out "1:", whose first character is a digit, and a drive with two backslashes.
  struct {
    const char* in;
    bool root;
  } roots[] = {{"C:", true},  {"c:\\", true}, {"Z:/", true}, {"/", true}, {"\\", true}, {"C:\\\\", false},
               {"1:", false}, {"C:x", false}, {"//", false}, {"", false}, {"C", false}};
  for (auto& c : roots) EXPECT_EQ(PathIsDriveRoot(S(c.in)), c.root) << c.in;

  // Quotes come off as a pair. A lone quote is both the first and the last character, so stripping
  // needs at least two characters; without that check its length would drop below zero.
  struct {
    const char *in, *want;
  } quotes[] = {{"\"a b\"", "a b"}, {"\"\"", ""}, {"\"", "\""}, {"\"a", "\"a"}, {"a\"", "a\""}, {"plain", "plain"}};
  for (auto& c : quotes) EXPECT_EQ(Text(StripOuterQuotes(S(c.in))), c.want) << c.in;
}

TEST(StrUtilPaths, Join) {
  // A separator already at the end of the directory stays and takes the place of sep, and leading
  // separators of the name are dropped. So "/a\\" with "\\/b" gives "/a\\b" although sep is "/".
  // An empty directory adds no separator, but an empty name still gets one: "/a" becomes "/a/".
  struct {
    const char *dir, *name, *sep, *want;
  } cases[] = {
      {"/a/", "//b", "/", "/a/b"},
      {"", "b", "/", "b"},
      {"/a", "b", "/", "/a/b"},
      {"/a\\", "\\/b", "/", "/a\\b"},
      {"HKCU", "Soft", "\\", "HKCU\\Soft"},
      {"s3://acct", "k", "::", "s3://acct::k"},  // the separator is text, not one byte
      {"/a", "", "/", "/a/"},
      {"", "", "/", kStrUtilNull},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Std(PathJoinTemp(S(c.dir), S(c.name), S(c.sep))), c.want) << c.dir << " + " << c.name;
    // The rows that use "/" run again without the third argument, which pins "/" as the default
    // separator.
    if (std::string(c.sep) == "/") {
      EXPECT_EQ(Std(PathJoinTemp(S(c.dir), S(c.name))), c.want) << c.dir;
    }
  }
}

TEST(StrUtilPaths, SplitCommandQuery) {
  // The remainder keeps the separator that ended the program, so "ls -la" leaves " -la" with its
  // space. After a closing quote the remainder starts at the very next character, whatever it is:
  // "\"a\"b c" splits into "a" and "b c".
  struct {
    const char *text, *program, *rest;
  } cases[] = {
      {"\"my app\" -x", "my app", " -x"},
      {"ls -la", "ls", " -la"},
      {"ls", "ls", ""},
      {"", "", ""},
      {"\"", "\"", ""},
      {"\"open -x", "\"open -x", ""},  // never closed: the whole text, quote included
      {"\"\"rest", "", "rest"},
      {"\"a\"b c", "a", "b c"},
      {"tab\there", "tab", "\there"},
      {"vt\vhere x", "vt\vhere", " x"},  // vertical tab is no separator
  };
  for (auto& c : cases) {
    // Both outputs start with a visible text, so a row that expects an empty result fails if the
    // function leaves an output unwritten.
    base::Str program = S("unset"), rest = S("unset");
    std::string text = c.text;
    SplitCommandQuery(S(text), &program, &rest);
    EXPECT_EQ(Text(program), c.program) << c.text;
    EXPECT_EQ(Text(rest), c.rest) << c.text;
    // A program that is not empty must point into the text itself, so the text has to outlive it.
    // The pointer of an empty result is left unchecked.
    if (program.len > 0) {
      EXPECT_TRUE(program.s >= text.data() && program.s < text.data() + text.size()) << c.text;
    }
  }
}

TEST(StrUtilPaths, CanonicalCwdEnvAndPercent) {
  // mkdtemp writes the chosen name over the X characters, so it needs a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/mvx-strutil-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  std::string dir = tmpl, link = dir + "/link";
  // The link points at the folder that holds it. Resolving "link/./" therefore has to follow the
  // link and drop both the dot and the trailing slash to arrive at the folder's own path.
  ASSERT_EQ(symlink(dir.c_str(), link.c_str()), 0);
  EXPECT_EQ(Std(CanonicalPathTemp(S(link + "/./"))), dir);
  EXPECT_EQ(Std(CanonicalPathTemp(S(dir + "/missing/x"))), dir + "/missing/x");  // the argument back
  EXPECT_EQ(Std(CanonicalPathTemp(S(""))), kStrUtilNull);

  char cwd[1024];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(Std(CwdTemp()), cwd);

  // The three names cover a variable with a value, one set to nothing and one not set. The last
  // two both read as null, so callers cannot tell them apart through EnvVarTemp.
  setenv("MVX_STRUTIL_VAR", "value 1", 1);
  setenv("MVX_STRUTIL_EMPTY", "", 1);
  unsetenv("MVX_STRUTIL_UNSET");
  EXPECT_EQ(Std(EnvVarTemp(S("MVX_STRUTIL_VAR"))), "value 1");
  EXPECT_EQ(Std(EnvVarTemp(S("MVX_STRUTIL_EMPTY"))), kStrUtilNull);
  EXPECT_EQ(Std(EnvVarTemp(S("MVX_STRUTIL_UNSET"))), kStrUtilNull);
  EXPECT_EQ(Std(EnvVarTemp(S(""))), kStrUtilNull);
  // The name is taken by its length, not up to a NUL the caller never put there.
  EXPECT_EQ(Std(EnvVarTemp(base::Str("MVX_STRUTIL_VAR_SUFFIX", 15))), "value 1");

  EXPECT_EQ(Std(PercentDecodeTemp(S("a%20b%2Fc"))), "a b/c");
  // A percent sign without two hex digits behind it is kept as plain text and is no error.
  EXPECT_EQ(Std(PercentDecodeTemp(S("100%"))), "100%");
  EXPECT_EQ(Std(PercentDecodeTemp(S(""))), kStrUtilNull);
  // rmdir removes just empty folders, so the link has to go first.
  unlink(link.c_str());
  rmdir(dir.c_str());
}

// --- "reg://" locations ---

TEST(StrUtilReg, RestChildParentLeaf) {
  struct {
    const char *path, *rest, *parent, *leaf, *child;  // child: RegChildTemp(path, "New")
  } cases[] = {
      {"reg://HKCU\\Software", "HKCU\\Software", "reg://HKCU", "Software", "reg://HKCU\\Software\\New"},
      {"reg://HKCU", "HKCU", "reg://", "HKCU", "reg://HKCU\\New"},
      {"reg://", kStrUtilNull, kStrUtilNull, kStrUtilNull, "reg://New"},
      {"reg://\\\\", kStrUtilNull, kStrUtilNull, kStrUtilNull, "reg://New"},
      {"REG://HKLM\\A\\B\\\\", "HKLM\\A\\B", "reg://HKLM\\A", "B", "reg://HKLM\\A\\B\\New"},
      {"/home/u", kStrUtilNull, kStrUtilNull, kStrUtilNull, "reg://New"},
      {"", kStrUtilNull, kStrUtilNull, kStrUtilNull, "reg://New"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Std(RegPathRest(S(c.path))), c.rest) << c.path;
    EXPECT_EQ(Std(RegParentTemp(S(c.path))), c.parent) << c.path;
    EXPECT_EQ(Std(RegLeafName(S(c.path))), c.leaf) << c.path;
    EXPECT_EQ(Std(RegChildTemp(S(c.path), S("New"))), c.child) << c.path;
  }
}

// --- File lists ---

struct StrUtilFileListTest : ::testing::Test {
  void SetUp() override {
    char tmpl[] = "/tmp/mvx-strutil-list-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    WriteAll(dir + "/note.txt", "x");
    mkdir((dir + "/sub").c_str(), 0700);
  }
  void TearDown() override {
    // Tests put rows from FileRowAlloc into the list and do not free them; that is left to this
    // call.
    FileListFree(&list);
    (void)!system(("rm -rf '" + dir + "'").c_str());
  }
  std::string dir;
  FileList list{};
};

TEST_F(StrUtilFileListTest, RowPathsShortLongAndNone) {
  // An info list names full paths: one short, one longer than the first 1024-byte try, and ".."
  std::string longPath = dir + "/" + std::string(1500, 'n');
  // The count of 3 makes room for the rows that the loop then assigns by index, so it must match
  // the number of names.
  ASSERT_TRUE(FileListBeginInfo(&list, 1, S("Paths"), 3));
  const char* names[] = {"/short/path", longPath.c_str(), ".."};
  for (int i = 0; i < 3; i++) {
    FileRow tmpl{};
    tmpl.name = S(names[i]);
    tmpl.isFsItem = 1;
    list.rows[i] = FileRowAlloc(tmpl);
  }
  EXPECT_EQ(Std(FileRowPathTemp(&list, 0)), "/short/path");
  base::Str longRow = FileRowPathTemp(&list, 1);
  // The path has 1,529 bytes: 28 for the folder, one slash and 1,500 for the name. The row is made
  // from text alone, and no such file is created on disk.
  EXPECT_EQ(Std(longRow), longPath);
  EXPECT_EQ(longRow.s[longRow.len], 0);
  EXPECT_EQ(Std(FileRowPathTemp(&list, 2)), kStrUtilNull);
  // Index 3 is one past the last of the three rows; it gives null instead of a read beyond the
  // array.
  EXPECT_EQ(Std(FileRowPathTemp(&list, 3)), kStrUtilNull);
  EXPECT_EQ(Std(FileRowPathTemp(nullptr, 0)), kStrUtilNull);
}

TEST_F(StrUtilFileListTest, LoadPathSelect) {
  base::Str select = S("untouched");
  EXPECT_FALSE(FileListLoadPathSelect(&list, S(dir + "/missing"), &select));
  EXPECT_EQ(Std(select), "untouched");

  // A file's path loads the folder that holds it and hands back the file's name, so that the
  // caller can put the cursor on it.
  ASSERT_TRUE(FileListLoadPathSelect(&list, S(dir + "/note.txt"), &select));
  EXPECT_EQ(Std(list.dir), dir);
  EXPECT_EQ(Std(select), "note.txt");

  // The variable still holds "note.txt" from the call before, so an empty result proves that the
  // folder case writes it.
  ASSERT_TRUE(FileListLoadPathSelect(&list, S(dir + "/sub"), &select));
  EXPECT_EQ(Std(list.dir), dir + "/sub");
  EXPECT_EQ(Text(select), "");  // a folder selects nothing
}

TEST(StrUtilFileSize, Formats) {
  // Values under 1,024 stay whole bytes with a comma at the thousands. From there the unit steps
  // by 1,024 and a fraction appears when there is one: 1536 / 1024 gives "1.5 KB", while 1024
  // gives "1 KB".
  struct {
    u64 bytes;
    const char* text;
  } cases[] = {{0, "0 B"},     {999, "999 B"},   {1000, "1,000 B"},    {1023, "1,023 B"},
               {1024, "1 KB"}, {1536, "1.5 KB"}, {1024 * 1024, "1 MB"}};
  for (auto& c : cases) EXPECT_EQ(Std(FileSizeTemp(c.bytes)), c.text) << c.bytes;
}

// --- Dates and times ---

// Pins the local time zone for one test and puts the previous one back.
struct StrUtilTimeZone {
  std::string saved;
  bool had = false;
  explicit StrUtilTimeZone(const char* zone) {
    // The value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer that getenv returned. The flag tells a variable that was empty from one that was not
    // set, so the destructor can restore either state.
    if (const char* tz = getenv("TZ")) saved = tz, had = true;
    setenv("TZ", zone, 1);
    // localtime_r need not look at TZ again by itself, so the C library has to be told of the
    // change, here and after the restore.
    tzset();
  }
  ~StrUtilTimeZone() {
    if (had) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

// Takes calendar numbers and stores them with C's offsets: 2024 becomes 124 and March becomes 2.
// The weekday counts from 0 for Sunday and is not derived from the date, so the caller must pass
// one that fits.
tm StrUtilTm(int year, int month, int day, int hour, int min, int sec, int wday) {
  tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = min, t.tm_sec = sec, t.tm_wday = wday;
  return t;
}

TEST(StrUtilTime, LayoutTokens) {
  tm march = StrUtilTm(2024, 3, 5, 9, 7, 3, 2);       // Tuesday 5 March 2024, 09:07:03
  tm evening = StrUtilTm(2024, 3, 5, 21, 7, 3, 2);    // the same day at 21:07
  tm midnight = StrUtilTm(2009, 12, 25, 0, 0, 0, 5);  // Friday, the 12-hour clock shows 12
  tm noon = StrUtilTm(1999, 9, 15, 12, 30, 59, 3);
  // Layouts are written with Go's reference time, Monday 2 January 2006 at 15:04:05, and the
  // longest token wins at each place. "200620" reads as "2006", "2" and a plain "0", giving 2024,
  // 5 and 0. "1501" is the hour "15" and then the month "01", giving 09 and 03.
  struct {
    const tm* time;
    const char *layout, *out;
  } cases[] = {
      {&march, "1/2/2006 15:04", "3/5/2024 09:07"},
      {&evening, "Jan _2 03:04PM", "Mar  5 09:07PM"},
      {&march, "2006-01-02", "2024-03-05"},
      {&march, "06", "24"},
      {&midnight, "06", "09"},
      {&march, "January Monday Mon Jan", "March Tuesday Tue Mar"},
      {&march, "MondayMon", "TuesdayTue"},
      {&march, "15:04:05 3:4:5 pm PM", "09:07:03 9:7:3 am AM"},
      {&midnight, "03 3 15 PM pm", "12 12 00 AM am"},
      {&noon, "03 3 15 PM pm", "12 12 12 PM pm"},
      {&noon, "January _2 2 02", "September 15 15 15"},
      {&midnight, "Monday, January 2", "Friday, December 25"},
      {&march, "no tokens here: x y z", "no tokens here: x y z"},
      // Longer tokens win over their prefixes; "7" and "0" start no token.
      {&march, "200620", "202450"},
      {&march, "1501", "0903"},
      {&march, "_22", " 55"},
      {&march, "70", "70"},
      // Token text inside words is still replaced.
      {&march, "Monday's Monk", "Tuesday's Tuek"},
  };
  for (auto& c : cases) {
    base::Str out = FormatGoTimeTemp(S(c.layout), c.time);
    EXPECT_EQ(Std(out), c.out) << c.layout;
    // Stops here on a null result, since the next line reads the byte behind the text.
    ASSERT_TRUE(out.s);
    EXPECT_EQ(out.s[out.len], 0) << c.layout;
  }
}

TEST(StrUtilTime, EmptyNullAndOutOfRangeFields) {
  tm march = StrUtilTm(2024, 3, 5, 9, 7, 3, 2);
  base::Str empty = FormatGoTimeTemp(S(""), &march);
  EXPECT_TRUE(empty.s);  // empty, not null: the layout was simply empty
  EXPECT_EQ(empty.len, 0);
  EXPECT_EQ(empty.s[0], 0);
  EXPECT_EQ(FormatGoTimeTemp(base::Str(), &march).len, 0);
  // A missing time gives a null result, unlike an empty layout, so a caller can tell the two apart
  // by the pointer.
  EXPECT_FALSE(FormatGoTimeTemp(S("2006"), nullptr).s);

  // A two-digit field of 100 or more prints in full; names take the month and weekday modulo 12
  // and 7, also for negative fields; extreme values neither overflow nor overrun the buffer.
  tm odd{};
  // Month 13 modulo 12 is 1, February, and weekday -1 wraps to 6, Saturday. The year is 8100 +
  // 1900 = 10000, whose last two digits are 00. Hour 100 prints in full for "15", while the
  // 12-hour token shows 100 modulo 12, which is 4.
  odd.tm_mday = 123, odd.tm_mon = 13, odd.tm_wday = -1, odd.tm_year = 8100, odd.tm_hour = 100;
  EXPECT_EQ(Std(FormatGoTimeTemp(S("02 _2 January Monday 06 15 03"), &odd)), "123 123 February Saturday 00 100 04");
  tm wild{};
  // The offsets must be added in a type wider than int: the month is 2147483647 + 1 and the year
  // 2147483647 + 1900. For the names, 2147483647 modulo 12 is 7, August, and -2147483648 modulo 7
  // is -2, which wraps to 5, Friday.
  wild.tm_mday = INT32_MIN, wild.tm_mon = INT32_MAX, wild.tm_year = INT32_MAX, wild.tm_min = INT32_MIN;
  wild.tm_sec = INT32_MAX, wild.tm_wday = INT32_MIN, wild.tm_hour = INT32_MIN;
  EXPECT_EQ(Std(FormatGoTimeTemp(S("2"), &wild)), "-2147483648");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("1"), &wild)), "2147483648");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("2006"), &wild)), "2147485547");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("4"), &wild)), "-2147483648");
  // Seven layout bytes grow to 45 bytes of output, so a buffer sized by the length of the layout
  // would be too small.
  EXPECT_EQ(Std(FormatGoTimeTemp(S("2 4 5 1"), &wild)), "-2147483648 -2147483648 2147483647 2147483648");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("Jan Mon"), &wild)), "Aug Fri");
}

TEST(StrUtilTime, FileTimesInLocalTime) {
  constexpr unsigned long long kEpochTicks = 116444736000000000ull;  // 1970-01-01 as a file time
  // A file time counts steps of 100 nanoseconds, so ten million of them make one second. Parts of
  // a second are cut off and not rounded.
  constexpr unsigned long long kSecond = 10000000ull;
  // The number in a POSIX zone is what must be added to local time to reach UTC, so "EST5" lies
  // five hours behind and "JST-9" nine hours ahead. The same instant is therefore 09:07 in the
  // "UTC0" row and 04:07 in the "EST5" row.
  struct {
    const char* zone;
    unsigned long long fileTime;
    const char* out;
  } cases[] = {
      {"UTC0", 0, "1970-01-01 00:00:00"},  // before the Unix epoch: the epoch
      {"UTC0", kEpochTicks - 1, "1970-01-01 00:00:00"},
      {"UTC0", kEpochTicks + kSecond - 1, "1970-01-01 00:00:00"},  // within its first second
      {"UTC0", kEpochTicks + kSecond, "1970-01-01 00:00:01"},
      {"UTC0", kEpochTicks + 1709629620ull * kSecond, "2024-03-05 09:07:00"},
      {"EST5", 0, "1969-12-31 19:00:00"},  // the epoch as the local clock showed it
      {"EST5", kEpochTicks + 1709629620ull * kSecond, "2024-03-05 04:07:00"},
      {"JST-9", 0, "1970-01-01 09:00:00"},
  };
  for (auto& c : cases) {
    StrUtilTimeZone zone(c.zone);
    EXPECT_EQ(Std(FormatGoFileTimeTemp(S("2006-01-02 15:04:05"), c.fileTime)), c.out) << c.zone << " " << c.fileTime;
  }
  StrUtilTimeZone zone("UTC0");
  // The largest file time lies some 56,000 years ahead and still formats.
  EXPECT_EQ(Std(FormatGoFileTimeTemp(S("2006-01-02 15:04:05 Monday"), ~0ull)), "60056-05-28 05:36:10 Sunday");
}

TEST(StrUtilTime, NowIsTheLocalWallClock) {
  StrUtilTimeZone zone("JST-9");
  // Taken between two readings of the clock so a second boundary cannot make it flaky.
  auto local = [](time_t t) {
    // The expected text comes from the C library's own conversion and formatting, which keeps it
    // independent of the layout code being tested.
    tm out;
    localtime_r(&t, &out);
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &out);
    return std::string(buf);
  };
  std::string before = local(time(nullptr));
  std::string now = Std(FormatGoTimeNowTemp(S("2006-01-02 15:04:05")));
  std::string after = local(time(nullptr));
  EXPECT_TRUE(now == before || now == after) << now;
  EXPECT_EQ(Std(FormatGoTimeNowTemp(S("no tokens"))), "no tokens");
}

// --- Where results live ---

TEST(StrUtilTemp, TempResultsLiveInTheTempArenaAndOthersLeaveItAlone) {
  base::Arena* temp = base::GetTempArena();
  setenv("MVX_STRUTIL_VAR", "v", 1);
  // The calls are wrapped in functions so that they run inside the loop's scope, where the memory
  // of a single call can be measured.
  std::function<base::Str()> temps[] = {
      [] { return AsciiLowerTemp(S("ABC")); },
      [] { return PathJoinTemp(S("/a"), S("b"), S("\\")); },
      [] { return CanonicalPathTemp(S("/tmp")); },
      [] { return CwdTemp(); },
      [] { return EnvVarTemp(S("MVX_STRUTIL_VAR")); },
      [] { return PercentDecodeTemp(S("%41")); },
      [] { return RegChildTemp(S("reg://A"), S("B")); },
      [] { return RegParentTemp(S("reg://A\\B")); },
      [] { return FileSizeTemp(2048); },
      [] { return FormatGoFileTimeTemp(S("2006"), 0); },
  };
  for (auto& make : temps) {
    u64 before = base::ArenaUsed(temp);
    {
      // Leaving this block returns the arena to its earlier mark, so the result may be used just
      // inside it. The usage has to grow by at least the text and its terminator; a view into the
      // argument would not raise it and would fail.
      TempArenaScope scope;
      base::Str r = make();
      ASSERT_GT(r.len, 0);
      EXPECT_EQ(r.s[r.len], 0);
      EXPECT_GE(base::ArenaUsed(temp), before + u64(r.len) + 1);  // the result is temp memory...
    }
    EXPECT_EQ(base::ArenaUsed(temp), before);  // ...that the enclosing scope releases
  }

  // Functions whose results are views, values or heap copies use temp memory only inside.
  u64 before = base::ArenaUsed(temp);
  base::Str program, rest, owned;
  int n = 0;
  EXPECT_EQ(Std(PathBaseName(S("/a/b"))), "b");
  SplitCommandQuery(S("\"x y\" z"), &program, &rest);
  EXPECT_TRUE(ParseAsciiDigits(S("12"), &n));
  EXPECT_FALSE(FsNameEq(S("a"), S("A"), true));
  StrSetOwned(&owned, S("heap"));
  EXPECT_EQ(Std(RegLeafName(S("reg://A\\B"))), "B");
  EXPECT_EQ(base::ArenaUsed(temp), before);
  // The copy lies on the heap, where no arena scope releases it, so the slot is cleared by hand.
  StrSetOwned(&owned, base::Str());
}

// --- UI metrics (settings-backed) ---

struct StrUtilUiFontTest : SettingsTest {};

TEST_F(StrUtilUiFontTest, FontSizeAndRowHeight) {
  EXPECT_EQ(UiFont(), 13);  // no settings loaded
  EXPECT_EQ(UiRowH(), 22);
  FavoritesInit();
  // A stored size of zero or less counts as unset and gives 13. Other values are clamped to 10
  // through 16, so 40 becomes 16 and 5 becomes 10. In all rows the row height is the font size
  // plus 9.
  struct {
    int stored, font, row;
  } cases[] = {{0, 13, 22}, {-4, 13, 22}, {40, 16, 25}, {12, 12, 21}, {5, 10, 19}, {16, 16, 25}, {10, 10, 19}};
  for (auto& c : cases) {
    SettingsSetUiFontSize(c.stored);
    EXPECT_EQ(UiFont(), c.font) << c.stored;
    EXPECT_EQ(UiRowH(), c.row) << c.stored;
  }
}

TEST_F(StrUtilUiFontTest, ChangeAndResetStoreOnlySizesInRange) {
  FavoritesInit();
  // The current size is clamped first, and then the changed size must lie in range or it is
  // refused. A stored 40 counts as 16, and 16 - 1 = 15 is stored. From 16 a step of 1 would give
  // 17, so nothing is written.
  struct {
    int stored, delta, want;
    bool writes;
  } cases[] = {
      {16, 1, 16, false},  // past the largest size: nothing changes, nothing is stored
      {10, -1, 10, false}, {13, 1, 14, true},  {13, -3, 10, true}, {12, 4, 16, true},
      {13, 0, 13, false},  {40, -1, 15, true},  // a stored size out of range counts as its clamped value
      {0, 2, 15, true},                         // unset counts as 13
  };
  for (auto& c : cases) {
    SettingsSetUiFontSize(c.stored);
    // The file is removed after the start value is set and before the change, so its existence
    // afterwards shows that the change itself wrote it.
    unlink(file.c_str());
    AppChangeUiFont(nullptr, c.delta);
    EXPECT_EQ(PathExists(file), c.writes) << c.stored << " " << c.delta;
    EXPECT_EQ(SettingsUiFontSize(), c.writes ? c.want : c.stored) << c.stored << " " << c.delta;
    EXPECT_EQ(UiFont(), c.want) << c.stored << " " << c.delta;
  }
  SettingsSetUiFontSize(15);
  AppResetUiFont(nullptr);
  EXPECT_EQ(SettingsUiFontSize(), 13);
  EXPECT_EQ(UiRowH(), 22);
}

TEST_F(StrUtilUiFontTest, ChangesRefreshEveryFileManagerWindow) {
  vorn::App* app = vorn::TestAppNew();
  FavoritesInit();
  vorn::Window* windows[2] = {};
  for (vorn::Window*& w : windows) {
    // A view as a window opening registers it.
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    AppView* view = vorn::EntityGet(app, e);
    w = vorn::WindowOpenView(app, S("view"), 400, 300, e.id, vorn::WinOpts{});
    view->app = app;
    view->entity = e.id;
    // A size change has to reach the windows of all registered views, so both views are put in
    // this list by hand.
    gFmViews.push_back(view);
    ASSERT_EQ(AppWindowForView(view), w);
  }
  // From the default 13 the first step gives 14 and repaints. Adding 10 would give 24, beyond the
  // largest size of 16, so it is refused and no window is marked. The reset goes back to 13, which
  // is a change again.
  struct {
    std::function<void()> change;
    bool refreshed;
  } steps[] = {{[&] { AppChangeUiFont(app, 1); }, true},
               {[&] { AppChangeUiFont(app, 10); }, false},
               {[&] { AppResetUiFont(app); }, true}};
  for (auto& step : steps) {
    for (vorn::Window* w : windows) {
      // Drawing clears the redraw flag, so a flag found after the step comes from that step and
      // not from an earlier one.
      vorn::TestDraw(w);
      EXPECT_FALSE(w->redraw);
    }
    step.change();
    for (vorn::Window* w : windows) EXPECT_EQ(w->redraw, step.refreshed);
  }
  vorn::TestAppFree(app);
}

TEST_F(StrUtilUiFontTest, FontFamilyFromTheSetting) {
  struct {
    const char* line;
    bool system;
  } cases[] = {{"UiFontName = default\n", true},
               {"UiFontName = DEFAULT\n", true},
               {"UiFontName =\n", true},
               {"UiFontName = DejaVu Serif\n", false}};
  for (auto& c : cases) {
    // The setting is read from the file, so the rows write a new one and reload it before asking
    // for the family.
    MakeDataDir();
    WriteAll(file, c.line);
    Reload();
    u8 family = UiFontFamily();
    if (c.system) {
      EXPECT_EQ(family, 0) << c.line;
    } else {
      EXPECT_NE(family, 0) << c.line;
      // Interning the same name again yields the same number, which ties the result to the
      // configured family and not just to some family other than the system one.
      EXPECT_EQ(family, vorn::FontFamilyIntern(S("DejaVu Serif")));
    }
  }
}

// --- Style and modal scaffolding ---

class StrUtilStyleTest : public vorn::component::ComponentBuildTest {};

TEST_F(StrUtilStyleTest, InputStyleSetsFiveMembersAndKeepsTheRest) {
  for (int dark = 0; dark <= 1; dark++) {
    const vorn::Theme& theme = dark ? *vorn::ThemeDefaultDark() : *vorn::ThemeDefaultLight();
    vorn::InputEditorStyle s = AppInputStyle(theme, 15);
    // A default style is the reference for the members that AppInputStyle must leave alone.
    vorn::InputEditorStyle d;
    EXPECT_EQ(s.text_color, theme.foreground);
    EXPECT_EQ(s.placeholder_color, theme.muted_foreground);
    EXPECT_EQ(s.caret_color, theme.caret);
    vorn::Rgba sel = theme.selection_background;
    EXPECT_EQ(s.selection_color.r, sel.r);
    // The selection keeps its colour at 40 percent of its opacity, so an alpha of 255 would become
    // 102. The tolerance of one allows for rounding to a whole number.
    EXPECT_NEAR(s.selection_color.a, sel.a * 0.4, 1);
    EXPECT_EQ(s.font_size, 15);
    EXPECT_EQ(s.mono, d.mono);
    EXPECT_EQ(s.font_family, d.font_family);
    EXPECT_EQ(s.password, d.password);
    EXPECT_EQ(s.align, d.align);
    EXPECT_EQ(s.background_color, d.background_color);
  }
}

// Counts presses the scrim reports.
struct StrUtilScrimProbe {
  int pressed = 0;
  static void OnPress(StrUtilScrimProbe* p, vorn::Ctx*, const void*) { p->pressed++; }
  static vorn::El* Render(StrUtilScrimProbe*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

// Opens an 800 by 600 window with a modal panel over a plain background and draws it once, so the
// tests start with finished layout boxes. A test that swaps the build function has to draw again
// before it reads them.
class StrUtilModalTest : public vorn::component::ComponentAppTest {
 protected:
  void SetUp() override {
    // The base class has to run first, because the entities below are created in its application.
    ComponentAppTest::SetUp();
    probe = vorn::EntityNew<StrUtilScrimProbe>(app);
    view = vorn::EntityNew<vorn::BuildView>(app);
    // Runs whenever the view is built and replaces the stored panel and scrim, which are allocated
    // in that build's arena. The pointers therefore belong to the latest build and should be read
    // again after a redraw.
    vorn::EntityGet(app, view)->build = [this](vorn::Ctx* c) {
      vorn::El* root =
          vorn::Div(c->arena)->SizeFull()->Bg(vorn::ThemeTokenByKey(*vorn::ThemeNow(c->app), "background"));
      // BoundsOut fills the box when the tree is laid out, so its values mean nothing until the
      // window has been drawn.
      panel = AppModalPanel(c, 300, 200)->Child(vorn::Div(c->arena)->H(120))->BoundsOut(&panelBox);
      vorn::Listener l = vorn::Listen(probe, &StrUtilScrimProbe::OnPress);
      scrim = AppModalScrim(c, panel, l)->BoundsOut(&scrimBox);
      return root->Child(scrim);
    };
    w = vorn::TestWindowOpen(app, view.id, 800, 600, 1);
    w->redraw = true;
    vorn::TestDraw(w);
  }

  vorn::Window* w = nullptr;
  vorn::Entity<vorn::BuildView> view;
  vorn::Entity<StrUtilScrimProbe> probe;
  vorn::El* panel = nullptr;
  vorn::El* scrim = nullptr;
  vorn::Bounds panelBox, scrimBox;
};

TEST_F(StrUtilModalTest, ScrimCoversTheWindowCentresThePanelAndReportsPressesOutsideIt) {
  const vorn::Theme& t = *vorn::ThemeNow(app);
  EXPECT_EQ(scrimBox.x, 0);
  EXPECT_EQ(scrimBox.y, 0);
  EXPECT_EQ(scrimBox.w, 800);
  EXPECT_EQ(scrimBox.h, 600);
  EXPECT_EQ(panelBox.w, 300);
  // The free width is 800 - 300 = 500, half of it on each side. The height follows the content, so
  // the vertical check uses the panel's centre, 600 / 2 = 300, and not its top edge.
  EXPECT_NEAR(panelBox.x, 250, 0.5);
  EXPECT_NEAR(panelBox.y + panelBox.h / 2, 300, 0.5);
  EXPECT_EQ(panel->style.radius, t.radius_lg);
  ASSERT_EQ(panel->style.shadowCount, 2);
  EXPECT_EQ(panel->style.shadows[0].blur, 1.5f);
  EXPECT_EQ(panel->style.shadows[1].spread, -1);
  EXPECT_EQ(panel->style.shadows[0].color.a, 0x1a);

  vorn::HeadlessFrame frame(w, 800, 600);
  // The panel's fill is the popover background; around it the overlay lies over the background.
  vorn::Rgba inside = vorn::component::ComponentPixel(frame, panelBox.x + 40, panelBox.y + 40);
  EXPECT_TRUE(vorn::component::ComponentNear(inside, t.popover_background, 2));
  vorn::Rgba outside = vorn::component::ComponentPixel(frame, 20.0f, 20.0f);
  EXPECT_FALSE(vorn::component::ComponentNear(outside, t.popover_background, 2));

  // The panel lies inside the scrim, so without a stop of its own this press would reach the
  // scrim's listener too. The second click at (20, 20) is well left of the panel's edge at 250 and
  // has to count.
  vorn::TestSimulateClick(w, base::PointF{panelBox.x + 40, panelBox.y + 40}, vorn::Modifiers{});
  EXPECT_EQ(vorn::EntityGet(app, probe)->pressed, 0);  // the panel keeps its presses
  vorn::TestSimulateClick(w, base::PointF{20, 20}, vorn::Modifiers{});
  EXPECT_EQ(vorn::EntityGet(app, probe)->pressed, 1);
}

TEST_F(StrUtilModalTest, PanelIsCappedAtItsMaximumHeight) {
  vorn::EntityGet(app, view)->build = [this](vorn::Ctx* c) {
    // The child asks for 400 and may not shrink, so a panel height of 100 can come just from the
    // panel's own maximum.
    panel = AppModalPanel(c, 200, 100)->Child(vorn::Div(c->arena)->H(400)->Shrink0())->BoundsOut(&panelBox);
    return AppModalScrim(c, panel, vorn::Listener{});
  };
  w->redraw = true;
  vorn::TestDraw(w);
  EXPECT_EQ(panelBox.w, 200);
  EXPECT_EQ(panelBox.h, 100);
  EXPECT_EQ(panel->style.border, 1);
  EXPECT_EQ(panel->style.borderColor, vorn::ThemeNow(app)->border);
}

TEST_F(StrUtilModalTest, MeasuresInTheUiFontAndBoldWhenAsked) {
  vorn::PaintCtx* pc = &w->paint;
  base::Str text = S("Measured words");
  // The width checks compare measurements with one another, because exact widths depend on the
  // fonts of the machine.
  base::SizeF regular = UiMeasureText(pc, text, 13, false);
  base::SizeF bold = UiMeasureText(pc, text, 13, true);
  base::SizeF larger = UiMeasureText(pc, text, 20, false);
  EXPECT_GT(regular.w, 0);
  EXPECT_GT(bold.w, regular.w);
  EXPECT_GT(larger.w, regular.w);
  // Without settings the family is the system UI font, as a plain measurement takes it.
  EXPECT_FLOAT_EQ(regular.w, vorn::MeasureText(pc, text, 13, 0, false, 0, 0).w);
}

// --- Clipboard ---

class StrUtilClipboardTest : public vorn::component::ComponentAppTest {};

TEST_F(StrUtilClipboardTest, JoinsLinesWithCrLfAndOptionalQuotes) {
  auto view = vorn::EntityNew<vorn::BuildView>(app);
  vorn::Window* w = vorn::TestWindowOpen(app, view.id, 200, 100, 1);
  base::Str items[] = {S("/a/one"), S("two words"), S("")};
  // Texts read back from the clipboard get an arena of their own, which keeps them out of the temp
  // arena that the loop measures.
  base::Arena* arena = base::ArenaNew();
  // The line break stands between items and not after the last one. Quotes go around every item
  // when asked for, so the empty third item still shows up as a pair of quotes.
  struct {
    int count;
    bool quote;
    const char* want;
  } cases[] = {{1, false, "/a/one"},
               {2, false, "/a/one\r\ntwo words"},
               {2, true, "\"/a/one\"\r\n\"two words\""},
               {3, true, "\"/a/one\"\r\n\"two words\"\r\n\"\""}};
  for (auto& c : cases) {
    u64 before = base::ArenaUsed(base::GetTempArena());
    EXPECT_TRUE(ClipboardSetJoinedLines(w, items, c.count, c.quote));
    // The joined text is built in temp memory at most for the length of the call; on return the
    // arena is back where it was.
    EXPECT_EQ(base::ArenaUsed(base::GetTempArena()), before);
    EXPECT_EQ(Std(vorn::TestReadFromClipboard(arena)), c.want);
  }
  // A known text goes in first, so that the three refused calls, with no window, no items or a
  // null array, can be shown to leave the clipboard as it was.
  vorn::TestWriteToClipboard(S("kept"));
  EXPECT_FALSE(ClipboardSetJoinedLines(nullptr, items, 2, false));
  EXPECT_FALSE(ClipboardSetJoinedLines(w, items, 0, false));
  EXPECT_FALSE(ClipboardSetJoinedLines(w, nullptr, 2, false));
  EXPECT_EQ(Std(vorn::TestReadFromClipboard(arena)), "kept");
  base::ArenaDelete(arena);
}

}  // namespace
