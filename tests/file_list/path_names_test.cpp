// Names, paths, command lines, "reg://" locations and file-list rows: one table per family, and
// where each Temp result lives.
#include "file_list/path_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "base/time_format.h"
#include "file_list/file_list.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/arena.h"

namespace {

// Tables name it where a function must hand back the null Str, so a wanted "<null>" is told apart
// from an ordinary text.
constexpr const char* kPathNamesNull = "<null>";  // Std's text for the null Str: empty results are null

// --- Names and comparison ---

TEST(PathNamesNames, FoldingAndSpaces) {
  // '@' and '[' are the bytes just before 'A' and just after 'Z', so a fold range one too wide at
  // either end shows here. The casts on 0xC4 are needed where char is signed: the value does not
  // fit, and braces refuse a narrowing conversion.
  struct {
    char c;
    char folded;
    bool space;
  } cases[] = {{'A', 'a', false},  {'Z', 'z', false},  {'a', 'a', false},   {'@', '@', false},
               {'[', '[', false},  {' ', ' ', true},   {'\t', '\t', true},  {'\n', '\n', true},
               {'\f', '\f', true}, {'\r', '\r', true}, {'\v', '\v', false}, {char(0xC4), char(0xC4), false},
               {'\0', '\0', false}};
  for (auto& c : cases) {
    // Printed as a number, since several of the characters are control bytes that would garble the
    // failure text.
    EXPECT_EQ(FoldAscii(c.c), c.folded) << int(c.c);
    EXPECT_EQ(AsciiIsSpace(c.c), c.space) << int(c.c);
  }
  EXPECT_EQ(Std(AsciiLowerTemp(S("ReadMe.TXT \xC3\x84"))), "readme.txt \xC3\x84");
  EXPECT_EQ(Std(AsciiLowerTemp(S(""))), kPathNamesNull);
}

TEST(PathNamesNames, OneLineNamesShowControlBytesAsQuestionMarks) {
  // std::string rather than const char*, because one name holds a NUL: built with its length of 6
  // it keeps "in", while a plain literal would end at "nul".
  struct {
    std::string name, shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"new\nline", "new?line"},
      {"\r\t\x01\x1F", "????"},
      {std::string("nul\0in", 6), "nul?in"},
      {"del\x7F", "del?"},
      {"\xC3\xA9t\xC3\xA9 \xFF\xFE", "\xC3\xA9t\xC3\xA9 \xFF\xFE"},  // UTF-8 and invalid bytes are not control bytes
      // The line and paragraph separators break a line as a line feed does: each of their bytes.
      {"line\xE2\x80\xA8sep", "line???sep"},
      {"\xE2\x80\xA9para", "???para"},
      {"end\xE2\x80\xA8", "end???"},
      // Their neighbours and a separator cut short are text.
      {"\xE2\x80\xA6\xE2\x80\xAA\xE2\x80\xA7", "\xE2\x80\xA6\xE2\x80\xAA\xE2\x80\xA7"},
      {"cut\xE2\x80", "cut\xE2\x80"},
      {"", ""},
  };
  for (auto& c : cases) {
    // Built from pointer and length, so the name with the NUL inside goes in whole.
    base::Str name(c.name.data(), int(c.name.size()));
    base::Str shown = OneLineNameTemp(name);
    EXPECT_EQ(std::string(shown.s ? shown.s : "", size_t(shown.len)), c.shown) << c.shown;
    // The same pointer must come back, not just equal bytes. This holds for the empty name too.
    if (c.name == c.shown) EXPECT_EQ(shown.s, name.s) << "nothing to change: no copy";
  }
}

TEST(PathNamesNames, OrderAndEquality) {
  // The two orders can oppose each other. "abc" against "ABCD" is -1 when folded, being a prefix
  // of it, but 1 by bytes, as 'a' (0x61) is above 'A' (0x41).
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
  // Cuts a result down to -1, 0 or 1, so the table fixes the direction of an order and leaves its
  // size free.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (auto& c : cases) {
    EXPECT_EQ(sign(StrCmpIOrder(S(c.a), S(c.b))), c.orderI) << c.a << " " << c.b;
    EXPECT_EQ(sign(FsNameCmp(S(c.a), S(c.b), false)), c.orderI) << c.a << " " << c.b;
    EXPECT_EQ(sign(FsNameCmp(S(c.a), S(c.b), true)), c.order) << c.a << " " << c.b;
    EXPECT_EQ(FsNameEq(S(c.a), S(c.b), false), c.eqI) << c.a << " " << c.b;
    EXPECT_EQ(FsNameEq(S(c.a), S(c.b), true), c.eq) << c.a << " " << c.b;
  }
}

TEST(PathNamesNames, EveryPathComparesNamesExactly) {
  const char* paths[] = {"/home/u/Docs", "", "C:\\x", "s3://acct/b", "archive:///t/a.zip!/x", "reg://HKCU"};
  for (const char* p : paths) {
    EXPECT_TRUE(FsNamesCaseSensitive(S(p))) << p;
    // The answer for the path goes straight in as FsNameEq's case flag, so the two functions must
    // agree on what true means.
    EXPECT_FALSE(FsNameEq(S("Readme"), S("README"), FsNamesCaseSensitive(S(p)))) << p;
  }
}

TEST(PathNamesNames, ParseAsciiDigits) {
  // Only digits pass: no sign, no space, no empty text. 1234567890 would itself fit a 32-bit int,
  // so its refusal shows a limit that does not wait for a real overflow; 999999999, with nine
  // digits, is still taken.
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
    // A value no case expects, so any write to it on a refused text is seen.
    int out = -77;
    EXPECT_EQ(ParseAsciiDigits(S(c.in), &out), c.ok) << c.in;
    EXPECT_EQ(out, c.ok ? c.value : -77) << c.in;  // untouched on failure
  }
  // Without a place for the value the call fails, even though "5" is a valid number.
  EXPECT_FALSE(ParseAsciiDigits(S("5"), nullptr));
}

TEST(PathNamesOwned, SetReplaceClearAndSelf) {
  base::Str owned;
  StrSetOwned(&owned, S("first"));
  EXPECT_EQ(Std(owned), "first");
  std::string source = "second";
  StrSetOwned(&owned, S(source));
  source[0] = 'X';  // a copy, not the caller's bytes
  EXPECT_EQ(Std(owned), "second");
  StrSetOwned(&owned, owned);  // its own value: copied before the old one is freed
  EXPECT_EQ(Std(owned), "second");
  // A length of zero, and below a negative one, stores the null Str although the pointer has bytes
  // behind it. It also leaves the test with no copy held at its end.
  StrSetOwned(&owned, base::Str("abc", 0));
  EXPECT_EQ(Std(owned), kPathNamesNull);
  StrSetOwned(&owned, base::Str("abc", -3));
  EXPECT_EQ(Std(owned), kPathNamesNull);
}

// --- Paths ---

TEST(PathNamesPaths, BaseNameExtDir) {
  // The extension is looked for in the last component alone: the dot in "/x.d/file" does not
  // count, and of "archive.tar.gz" only ".gz" is taken. A name that starts with its only dot, such
  // as ".bashrc", is all extension. A trailing separator means an empty base name, and the folder
  // is then the path without it. Roots keep their separator: "C:\x" has the folder "C:\", not
  // "C:".
  struct {
    const char* path;
    const char *base, *ext, *dir;
  } cases[] = {
      {"/etc", "etc", kPathNamesNull, "/"},
      {"C:\\x", "x", kPathNamesNull, "C:\\"},
      {"/a/b/", kPathNamesNull, kPathNamesNull, "/a/b"},
      {"name", "name", kPathNamesNull, kPathNamesNull},
      {"/x/archive.tar.gz", "archive.tar.gz", ".gz", "/x"},
      {"/x.d/file", "file", kPathNamesNull, "/x.d"},
      {"/home/u/.bashrc", ".bashrc", ".bashrc", "/home/u"},
      {"a\\b/c.txt", "c.txt", ".txt", "a\\b"},
      {"/", kPathNamesNull, kPathNamesNull, "/"},
      {"dir/file.", "file.", ".", "dir"},
      {"archive:///t/a.zip!", "a.zip", ".zip!", "archive:///t"},  // the base name loses the root's '!'
      {"archive:///t/a.zip!/x!", "x!", kPathNamesNull, "archive:///t/a.zip!"},
      {"/t/bang!", "bang!", kPathNamesNull, "/t"},  // not an archive: the '!' stays
      {"", kPathNamesNull, kPathNamesNull, kPathNamesNull},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Std(PathBaseName(S(c.path))), c.base) << c.path;
    EXPECT_EQ(Std(PathExt(S(c.path))), c.ext) << c.path;
    EXPECT_EQ(Std(PathDir(S(c.path))), c.dir) << c.path;
  }
  // In "/a/b.c" the 'b' is byte 3 and the '.' byte 4, and the folder starts at byte 0. Equal
  // pointers show that nothing was copied, so these results last no longer than the path they were
  // cut from.
  std::string p = "/a/b.c";
  EXPECT_EQ(PathBaseName(S(p)).s, p.data() + 3);  // views into the argument
  EXPECT_EQ(PathExt(S(p)).s, p.data() + 4);
  EXPECT_EQ(PathDir(S(p)).s, p.data());
}

TEST(PathNamesPaths, ImageExtensions) {
  // The whole extension has to match, dot included and in any case: "png" lacks the dot, ".pn" is
  // too short and ".pngx" too long.
  struct {
    const char* ext;
    bool image;
  } cases[] = {
      {".png", true},  {".JPG", true}, {".jpeg", true}, {".Jpe", true}, {".gif", true},   {".bmp", true},
      {".webp", true}, {".tif", true}, {".TIFF", true}, {".ico", true}, {".heic", true},  {".heif", true},
      {".avif", true}, {".jxl", true}, {"png", false},  {".pn", false}, {".pngx", false}, {".svg", false},
      {".txt", false}, {".", false},   {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsImageExt(S(c.ext)), c.image) << c.ext;
  // Used together with PathExt: the last dot decides, so ".2024" does not hide ".JPEG", and a file
  // merely called "png" has no extension to match.
  EXPECT_TRUE(IsImageExt(PathExt(S("/photos/Holiday.2024.JPEG"))));
  EXPECT_FALSE(IsImageExt(PathExt(S("/photos/png"))));
}

TEST(PathNamesPaths, DriveRootsAndQuotes) {
  // At most one separator may follow the colon, and a letter must stand before it. A lone slash of
  // either kind is a root as well, but two are not.
  struct {
    const char* in;
    bool root;
  } roots[] = {{"C:", true},  {"c:\\", true}, {"Z:/", true}, {"/", true}, {"\\", true}, {"C:\\\\", false},
               {"1:", false}, {"C:x", false}, {"//", false}, {"", false}, {"C", false}};
  for (auto& c : roots) EXPECT_EQ(PathIsDriveRoot(S(c.in)), c.root) << c.in;

  // A single quote mark is both the first and the last byte of its text, so stripping needs a
  // length of at least two; otherwise one byte would be removed twice.
  struct {
    const char *in, *want;
  } quotes[] = {{"\"a b\"", "a b"}, {"\"\"", ""}, {"\"", "\""}, {"\"a", "\"a"}, {"a\"", "a\""}, {"plain", "plain"}};
  for (auto& c : quotes) EXPECT_EQ(Text(StripOuterQuotes(S(c.in))), c.want) << c.in;
}

TEST(PathNamesPaths, Join) {
  // The folder's own trailing slash, of either kind, serves as the separator, and the name's
  // leading slashes are dropped: "/a/" and "//b" give "/a/b", while "/a\" and "\/b" keep the
  // backslash. An empty folder adds no separator, but an empty name still does, giving "/a/".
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
      {"", "", "/", kPathNamesNull},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Std(PathJoinTemp(S(c.dir), S(c.name), S(c.sep))), c.want) << c.dir << " + " << c.name;
    // The "/" cases run again with the separator left out, which pins it as the default.
    if (std::string(c.sep) == "/") {
      EXPECT_EQ(Std(PathJoinTemp(S(c.dir), S(c.name))), c.want) << c.dir;
    }
  }
}

TEST(PathNamesPaths, SplitCommandQuery) {
  // The rest keeps the separator in front of it, so " -x" comes back with its space. After a
  // closing quote no separator is needed: "a"b c splits into a and b c.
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
    // Both start with a text no case expects, so a call that leaves either one unwritten fails,
    // also for the empty command line.
    base::Str program = S("unset"), rest = S("unset");
    std::string text = c.text;
    SplitCommandQuery(S(text), &program, &rest);
    EXPECT_EQ(Text(program), c.program) << c.text;
    EXPECT_EQ(Text(rest), c.rest) << c.text;
    // A program that is not empty must point into the command line itself. An empty one is left
    // out, as no byte of the text needs to stand behind it.
    if (program.len > 0) {
      EXPECT_TRUE(program.s >= text.data() && program.s < text.data() + text.size()) << c.text;
    }
  }
}

TEST(PathNamesPaths, CanonicalCwdEnvAndPercent) {
  TestDir tmp;
  // std::filesystem::canonical throws on an empty path, so the test stops here first if no folder
  // was made.
  ASSERT_FALSE(tmp.path.empty());
  // Canonical itself, whatever links $TMPDIR goes through.
  std::string dir = std::filesystem::canonical(tmp.path).string(), link = dir + "/link";
  // The link leads back to the folder that holds it, so resolving "link/./" must end at that
  // folder, with the link, the dot and the last slash all gone.
  ASSERT_EQ(symlink(dir.c_str(), link.c_str()), 0);
  EXPECT_EQ(Std(CanonicalPathTemp(S(link + "/./"))), dir);
  EXPECT_EQ(Std(CanonicalPathTemp(S(dir + "/missing/x"))), dir + "/missing/x");  // the argument back
  EXPECT_EQ(Std(CanonicalPathTemp(S(""))), kPathNamesNull);

  char cwd[1024];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(Std(CwdTemp()), cwd);

  setenv("MVX_STRUTIL_VAR", "value 1", 1);
  setenv("MVX_STRUTIL_EMPTY", "", 1);
  unsetenv("MVX_STRUTIL_UNSET");
  EXPECT_EQ(Std(EnvVarTemp(S("MVX_STRUTIL_VAR"))), "value 1");
  // A variable set to nothing and one not set at all give the same null Str, so a caller cannot
  // tell them apart by this call.
  EXPECT_EQ(Std(EnvVarTemp(S("MVX_STRUTIL_EMPTY"))), kPathNamesNull);
  EXPECT_EQ(Std(EnvVarTemp(S("MVX_STRUTIL_UNSET"))), kPathNamesNull);
  EXPECT_EQ(Std(EnvVarTemp(S(""))), kPathNamesNull);
  // The name is taken by its length, not up to a NUL the caller never put there.
  EXPECT_EQ(Std(EnvVarTemp(base::Str("MVX_STRUTIL_VAR_SUFFIX", 15))), "value 1");

  EXPECT_EQ(Std(PercentDecodeTemp(S("a%20b%2Fc"))), "a b/c");
  // A percent sign without two hex digits after it stays as it is.
  EXPECT_EQ(Std(PercentDecodeTemp(S("100%"))), "100%");
  EXPECT_EQ(Std(PercentDecodeTemp(S(""))), kPathNamesNull);
  // The link goes first because rmdir refuses a folder that still has an entry.
  unlink(link.c_str());
  rmdir(dir.c_str());
}

// --- "reg://" locations ---

TEST(PathNamesReg, RestChildParentLeaf) {
  struct {
    const char *path, *rest, *parent, *leaf, *child;  // child: RegChildTemp(path, "New")
  } cases[] = {
      {"reg://HKCU\\Software", "HKCU\\Software", "reg://HKCU", "Software", "reg://HKCU\\Software\\New"},
      {"reg://HKCU", "HKCU", "reg://", "HKCU", "reg://HKCU\\New"},
      {"reg://", kPathNamesNull, kPathNamesNull, kPathNamesNull, "reg://New"},
      {"reg://\\\\", kPathNamesNull, kPathNamesNull, kPathNamesNull, "reg://New"},
      {"REG://HKLM\\A\\B\\\\", "HKLM\\A\\B", "reg://HKLM\\A", "B", "reg://HKLM\\A\\B\\New"},
      {"/home/u", kPathNamesNull, kPathNamesNull, kPathNamesNull, "reg://New"},
      {"", kPathNamesNull, kPathNamesNull, kPathNamesNull, "reg://New"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Std(RegPathRest(S(c.path))), c.rest) << c.path;
    EXPECT_EQ(Std(RegParentTemp(S(c.path))), c.parent) << c.path;
    EXPECT_EQ(Std(RegLeafName(S(c.path))), c.leaf) << c.path;
    EXPECT_EQ(Std(RegChildTemp(S(c.path), S("New"))), c.child) << c.path;
  }
}

// --- File lists ---

struct PathNamesFileListTest : ::testing::Test {
  void SetUp() override {
    std::string tmpl = TestTempRoot() + "/mvx-strutil-list-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    // Taken only now, since mkdtemp writes the real name over the X's in place.
    dir = tmpl;
    WriteAll(dir + "/note.txt", "x");
    mkdir((dir + "/sub").c_str(), 0700);
  }
  void TearDown() override {
    FileListFree(&list);
    (void)!system(("rm -rf '" + dir + "'").c_str());
  }
  std::string dir;
  // Zeroed, so that TearDown has defined fields to free even when a test ends before it loads
  // anything.
  FileList list{};
};

TEST_F(PathNamesFileListTest, RowPathsShortLongAndNone) {
  // An info list names full paths: one short, one longer than the first 1024-byte try, and ".."
  std::string longPath = dir + "/" + std::string(1500, 'n');
  // The list is made with three rows, and the loop below must fill each slot before a path is
  // asked for.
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
  EXPECT_EQ(Std(longRow), longPath);
  // The long path, over 1500 bytes, must end in a NUL just as a short one does.
  EXPECT_EQ(longRow.s[longRow.len], 0);
  // The parent row has no path of its own. Index 3 is one past the last row, and that and a null
  // list give the null Str too.
  EXPECT_EQ(Std(FileRowPathTemp(&list, 2)), kPathNamesNull);
  EXPECT_EQ(Std(FileRowPathTemp(&list, 3)), kPathNamesNull);
  EXPECT_EQ(Std(FileRowPathTemp(nullptr, 0)), kPathNamesNull);
}

TEST_F(PathNamesFileListTest, LoadPathSelect) {
  base::Str select = S("untouched");
  // A failed load must leave the caller's selection as it was.
  EXPECT_FALSE(FileListLoadPathSelect(&list, S(dir + "/missing"), &select));
  EXPECT_EQ(Std(select), "untouched");

  // For a file, the folder around it is loaded and its name handed back to be selected.
  ASSERT_TRUE(FileListLoadPathSelect(&list, S(dir + "/note.txt"), &select));
  EXPECT_EQ(Std(list.dir), dir);
  EXPECT_EQ(Std(select), "note.txt");

  // Loaded into the list still in use, with no FileListFree between; TearDown frees what the last
  // load left.
  ASSERT_TRUE(FileListLoadPathSelect(&list, S(dir + "/sub"), &select));
  EXPECT_EQ(Std(list.dir), dir + "/sub");
  EXPECT_EQ(Text(select), "");  // a folder selects nothing
}

TEST(PathNamesFileSize, Formats) {
  // Below 1024 the bytes are written out with grouped thousands, so 1023 is "1,023 B". From there
  // the unit steps by 1024 and a fraction appears only when there is one: 1536 / 1024 is "1.5 KB",
  // but 1024 is "1 KB".
  struct {
    u64 bytes;
    const char* text;
  } cases[] = {{0, "0 B"},     {999, "999 B"},   {1000, "1,000 B"},    {1023, "1,023 B"},
               {1024, "1 KB"}, {1536, "1.5 KB"}, {1024 * 1024, "1 MB"}};
  for (auto& c : cases) EXPECT_EQ(Std(FileSizeTemp(c.bytes)), c.text) << c.bytes;
}

// --- Where results live ---

TEST(PathNamesTemp, TempResultsLiveInTheTempArenaAndOthersLeaveItAlone) {
  base::Arena* temp = base::GetTempArena();
  // Set here again so that the test also passes when run alone; with the variable unset the result
  // would be empty and the length check below would fail.
  setenv("MVX_STRUTIL_VAR", "v", 1);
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
      // The inner braces end this scope before the last check of the loop, which must see the
      // arena back at its earlier mark.
      TempArenaScope scope;
      base::Str r = make();
      // Stops the test before a null result's bytes are read on the next line.
      ASSERT_GT(r.len, 0);
      EXPECT_EQ(r.s[r.len], 0);
      // The extra byte is the closing NUL: "ABC" in lower case needs at least 4 bytes.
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
  // Setting the null Str gives back the heap copy, which no scope would release.
  StrSetOwned(&owned, base::Str());
}

}  // namespace
