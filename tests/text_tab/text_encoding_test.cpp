// Text file encodings and line endings: detection and round trip on hand-made byte images, the
// forced readings, the 256 MiB bound on sparse files, the names that are text files, the hex
// view's reader, and saving: the file's own encoding and break, links and mode bits kept, the
// temporary's free name, and full-disk faults on a 1 MiB memory file system that leave the old
// file byte for byte. Expected texts are worked out by hand from the byte tables.
#include "text_tab/text_encoding.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "app/windows.h"
#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "vorn/platform/headless/test_platform.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

// Holds what one ReadFileText call returned and wrote through its pointers, so a case can compare
// each answer by itself.
struct EncTestReadResult {
  bool ok = false;
  std::string text;
  TextEncoding encoding = kTextUtf8;
  LineEnding ending = kEndingLf;
  bool roundTrip = false;
};

// A forced value of -1 lets the reader detect the encoding; any other value is a TextEncoding cast
// to int. The text is copied out before its buffer is freed, so the tests own nothing they must
// release.
EncTestReadResult EncTestRead(const std::string& path, int forced = -1) {
  EncTestReadResult r;
  base::Str text;
  r.ok = ReadFileText(S(path), &text, &r.encoding, &r.ending, forced, &r.roundTrip);
  r.text = Text(text);
  base::StrFree(text);
  return r;
}

bool EncTestWrite(const std::string& path, const std::string& bytes) { return WriteText(path, bytes); }

// Names of the leftover temporaries in a folder.
std::vector<std::string> EncTestTemps(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code overloads end the loop instead of throwing, so a folder that cannot be opened
  // gives an empty list, the same answer as a folder without leftovers.
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // The match is on a part of the name, so numbered names such as x.txt.mvx-new-2 count too, and
    // so would a user's file named like that. The tests that call this create no such file
    // themselves.
    std::string name = it->path().filename().string();
    if (name.find(".mvx-new") != std::string::npos) out.push_back(name);
  }
  return out;
}

// Masks with 07777 rather than 0777 so that the sticky bit is kept as well; the killed-save test
// looks for exactly that bit. A path that cannot be examined gives 0.
mode_t EncTestModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

// --- Reading ---

TEST(TextEncodingRead, DetectsEncodingAndBreakAndRoundTrip) {
  struct Case {
    const char* what;
    // Images with NUL bytes are built with an explicit length, since a plain literal would stop at
    // the first NUL. Literals are split after a hex escape when the next character is itself a hex
    // digit: \xFE followed by a would otherwise be read as one longer escape.
    std::string bytes;
    std::string text;
    TextEncoding encoding;
    LineEnding ending;
    bool roundTrip;
  };
  // The commonest break wins and a tie of CR against LF goes to LF. In a\r\nb\nc\r\n CRLF leads 2
  // to 1, so a save would turn the lone LF into CRLF and the round trip is false. Without a mark,
  // one invalid UTF-8 sequence makes the whole file ANSI, each byte becoming the character of its
  // value: C3 28 reads as U+00C3 and a parenthesis. In the UTF-16 BE case D83D DE00 joins to
  // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  const Case cases[] = {
      {"empty file", "", "", kTextUtf8, kEndingLf, true},
      {"two pairs beat one lone LF", "a\r\nb\nc\r\n", "a\nb\nc\n", kTextUtf8, kEndingCrlf, false},
      {"lone CRs beat a lone LF", "a\rb\rc\n", "a\nb\nc\n", kTextUtf8, kEndingCr, false},
      {"one lone CR against one lone LF", "a\rb\nc", "a\nb\nc", kTextUtf8, kEndingLf, false},
      {"CRLF throughout", "x\r\ny\r\n", "x\ny\n", kTextUtf8, kEndingCrlf, true},
      {"no break at all", "one line", "one line", kTextUtf8, kEndingLf, true},
      {"UTF-8", "caf\xC3\xA9\n", "caf\xC3\xA9\n", kTextUtf8, kEndingLf, true},
      {"UTF-8 with mark", "\xEF\xBB\xBFhi\r\n", "hi\n", kTextUtf8Bom, kEndingCrlf, true},
      {"FF FE alone", "\xFF\xFE", "", kTextUtf16Le, kEndingLf, true},
      {"FF FE then A", std::string("\xFF\xFE\x41\x00", 4), "A", kTextUtf16Le, kEndingLf, true},
      {"odd UTF-16 loses its last byte", std::string("\xFF\xFE\x41\x00\x42", 5), "A", kTextUtf16Le, kEndingLf, false},
      {"UTF-16 BE with a pair", std::string("\xFE\xFF\x00\x41\xD8\x3D\xDE\x00", 8), "A\xF0\x9F\x98\x80", kTextUtf16Be,
       kEndingLf, true},
      {"UTF-16 LE CR LF", std::string("\xFF\xFE\x61\x00\x0D\x00\x0A\x00", 8), "a\n", kTextUtf16Le, kEndingCrlf, true},
      {"UTF-16 LE ASCII run, then more",
       std::string("\xFF\xFE"
                   "a\0b\0c\0d\0e\0\xE9\0f\0",
                   16),
       "abcde\xC3\xA9"
       "f",
       kTextUtf16Le, kEndingLf, true},
      {"UTF-16 BE ASCII run, then more",
       std::string("\xFE\xFF"
                   "\0a\0b\0c\0d\0\xE9",
                   12),
       "abcd\xC3\xA9", kTextUtf16Be, kEndingLf, true},
      {"lone high surrogate kept", std::string("\xFF\xFE\x00\xD8\x41\x00", 6),
       "\xED\xA0\x80"
       "A",
       kTextUtf16Le, kEndingLf, true},
      {"lone low surrogate kept", std::string("\xFE\xFF\xDC\x01", 4), "\xED\xB0\x81", kTextUtf16Be, kEndingLf, true},
      {"C3 28 is ANSI", "\xC3\x28", "\xC3\x83(", kTextAnsi, kEndingLf, true},
      {"E9 is ANSI", "caf\xE9", "caf\xC3\xA9", kTextAnsi, kEndingLf, true},
      {"overlong form is ANSI", "\xC0\xAF", "\xC3\x80\xC2\xAF", kTextAnsi, kEndingLf, true},
      {"encoded surrogate is ANSI", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", kTextAnsi, kEndingLf, true},
      {"cut sequence is ANSI", "ab\xE2\x82", "ab\xC3\xA2\xC2\x82", kTextAnsi, kEndingLf, true},
      {"NUL in UTF-8 text", std::string("a\0b", 3), std::string("a\0b", 3), kTextUtf8, kEndingLf, false},
      {"NUL in UTF-16 text", std::string("\xFF\xFE\x00\x00", 4), std::string("\0", 1), kTextUtf16Le, kEndingLf, true},
  };
  TestDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir / "f.txt";
    // An ASSERT leaves the whole test, not just this round, so a failed write cannot let the case
    // be judged on the bytes of the case before it, which used the same path.
    ASSERT_TRUE(EncTestWrite(path, c.bytes));
    EncTestReadResult r = EncTestRead(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.ending, c.ending);
    EXPECT_EQ(r.roundTrip, c.roundTrip);
  }
}

TEST(TextEncodingRead, ForcedEncodingDecodesAsChosen) {
  struct Case {
    const char* what;
    std::string bytes;
    int forced;
    std::string text;
    bool roundTrip;
  };
  // The round trip fails here when a save would add, drop or change the mark. Forced BE still
  // skips the two bytes FF FE, then reads 41 00 as U+4100, which is E4 84 80 in UTF-8; saving
  // would write FE FF in front. ANSI on C3 A9 shows two wrong characters yet loses nothing,
  // because each byte maps to one character and back.
  const Case cases[] = {
      {"UTF-8 drops its mark and loses it",
       "\xEF\xBB\xBF"
       "ab",
       kTextUtf8, "ab", false},
      {"UTF-8 BOM on a file without one", "ab", kTextUtf8Bom, "ab", false},
      {"BE on LE bytes", std::string("\xFF\xFE\x41\x00", 4), kTextUtf16Be, "\xE4\x84\x80", false},
      {"LE on a file without mark", std::string("\x41\x00\x42\x00", 4), kTextUtf16Le, "AB", false},
      {"ANSI on UTF-8 bytes", "caf\xC3\xA9", kTextAnsi, "caf\xC3\x83\xC2\xA9", true},
      {"UTF-8 copied unchecked", "\xC3\x28", kTextUtf8, "\xC3\x28", true},
  };
  TestDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir / "f.txt";
    ASSERT_TRUE(EncTestWrite(path, c.bytes));
    EncTestReadResult r = EncTestRead(path, c.forced);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, c.text);
    // The reported encoding is the one asked for, even where the file's mark says otherwise, so a
    // later save follows the choice.
    EXPECT_EQ((int)r.encoding, c.forced);
    EXPECT_EQ(r.roundTrip, c.roundTrip);
  }
}

TEST(TextEncodingRead, NulOnlyCountsInTheFirst64KiB) {
  TestDir dir;
  // The two files differ only in where their single NUL sits. Offset 65535 is the last byte of the
  // first 64 KiB and turns the answer to false; offset 66000 lies beyond it and is not counted,
  // although the file is otherwise the same.
  std::string late(70000, 'a');
  late[66000] = '\0';
  std::string early = late;
  early[66000] = 'a';
  early[65535] = '\0';
  ASSERT_TRUE(EncTestWrite(dir / "late", late));
  ASSERT_TRUE(EncTestWrite(dir / "early", early));
  EXPECT_TRUE(EncTestRead(dir / "late").roundTrip);
  EXPECT_FALSE(EncTestRead(dir / "early").roundTrip);
}

// Files far larger than a few lines, with characters of every length and a long run without
// ASCII: the answer holds for the whole file, and one stray break at the very end turns it.
TEST(TextEncodingRead, LargeFilesRoundTripWhole) {
  // Each repeated line holds characters of one, two, three and four UTF-8 bytes, 19 bytes in all,
  // so the multi-byte ones fall at many different offsets in the file.
  std::string text;
  while (text.size() < 300000) text += "line \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 end\n";
  // Adds 140000 bytes without a single ASCII character, so a fast path for ASCII runs gets no help
  // here.
  for (int i = 0; i < 70000; i++) text += "\xC3\xA9";
  text += "\n";
  // The ANSI case needs its own text with no character above U+00FF; the euro sign and the emoji
  // in the other text would be saved as question marks and could not come back.
  std::string latin;
  while (latin.size() < 300000) latin += "caf\xC3\xA9 \xC3\xBF\n";
  struct Case {
    const char* what;
    std::string text;
    TextEncoding encoding;
    LineEnding ending;
    std::string strayEnd;  // bytes of one lone LF in the encoding
  };
  const Case cases[] = {
      {"UTF-16 LE CRLF", text, kTextUtf16Le, kEndingCrlf, std::string("\n\0", 2)},
      {"UTF-16 BE CR", text, kTextUtf16Be, kEndingCr, std::string("\0\n", 2)},
      {"UTF-8 BOM CRLF", text, kTextUtf8Bom, kEndingCrlf, "\n"},
      {"ANSI CRLF", latin, kTextAnsi, kEndingCrlf, "\n"},
  };
  TestDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Breaks are applied while the text is still UTF-8 and encoding comes second. That way CR and
    // LF become full 16-bit units in UTF-16; the other order would work on single bytes inside
    // them.
    base::Str withBreaks = ApplyLineEnding(S(c.text), c.ending);
    base::Str bytes = Utf8ToFileBytes(withBreaks, c.encoding);
    std::string file = Text(bytes);
    base::StrFree(withBreaks);
    base::StrFree(bytes);
    ASSERT_TRUE(EncTestWrite(dir / "big", file));
    EncTestReadResult r = EncTestRead(dir / "big");
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.ending, c.ending);
    EXPECT_TRUE(r.roundTrip);
    // Thousands of regular breaks outvote the one added LF, so the ending stays the same. The
    // round trip must still turn false, since a save would write that last break as CRLF or CR.
    ASSERT_TRUE(EncTestWrite(dir / "big", file + c.strayEnd));
    r = EncTestRead(dir / "big");
    EXPECT_EQ(r.ending, c.ending);
    EXPECT_FALSE(r.roundTrip);
  }
}

TEST(TextEncodingRead, ReadsExactly256MiBAndRefusesOneByteMore) {
  TestDir dir;
  std::string path = dir / "sparse";
  ASSERT_TRUE(EncTestWrite(path, ""));
  // Growing an empty file with truncate leaves a hole that reads as zeros, so the limit is tested
  // without writing 256 MiB to disk. Zero bytes are valid UTF-8, hence the encoding expected
  // below.
  ASSERT_EQ(truncate(path.c_str(), kMaxTextFileBytes), 0);
  base::Str text;
  TextEncoding encoding;
  LineEnding ending;
  // Passes null for the round-trip answer, which a caller may leave out.
  ASSERT_TRUE(ReadFileText(S(path), &text, &encoding, &ending, -1, nullptr));
  EXPECT_EQ(text.len, kMaxTextFileBytes);
  EXPECT_EQ(encoding, kTextUtf8);
  base::StrFree(text);
  ASSERT_EQ(truncate(path.c_str(), kMaxTextFileBytes + 1), 0);
  // Starts as true so that the false checked below must come from the failing call. That call also
  // has to hand back a null text, which leaves the caller nothing to free.
  bool roundTrip = true;
  EXPECT_FALSE(ReadFileText(S(path), &text, &encoding, &ending, -1, &roundTrip));
  EXPECT_EQ(text.s, nullptr);
  EXPECT_FALSE(roundTrip);
}

TEST(TextEncodingRead, MissingFileAndFolderFail) {
  TestDir dir;
  base::Str text;
  EXPECT_FALSE(AppReadTextForCompare(S(dir / "absent"), &text));
  EXPECT_FALSE(AppReadTextForCompare(S(dir.path), &text));
  EXPECT_FALSE(AppReadTextForCompare(base::Str(), &text));
  // Ten bytes: the mark FF FE, then o, k, CR and LF as two bytes each. Text read for comparing
  // comes back as UTF-8 with LF breaks, so files that differ only in encoding or break compare as
  // equal text.
  ASSERT_TRUE(EncTestWrite(dir / "crlf", std::string("\xFF\xFEo\0k\0\r\0\n\0", 10)));
  ASSERT_TRUE(AppReadTextForCompare(S(dir / "crlf"), &text));
  EXPECT_EQ(Text(text), "ok\n");
  base::StrFree(text);
}

// --- Conversions ---

TEST(TextEncodingConvert, EncodesForEachEncoding) {
  struct Case {
    const char* what;
    std::string text;
    TextEncoding encoding;
    std::string bytes;
  };
  // A character that ANSI cannot hold becomes one question mark, not one for each of its bytes:
  // the three bytes E2 82 AC give a single ?. A byte that is not valid UTF-8 keeps its value
  // instead, so E9 becomes the unit 00E9 in UTF-16 and stays E9 in ANSI.
  const Case cases[] = {
      {"UTF-8 copies", "a\xE2\x82\xAC", kTextUtf8, "a\xE2\x82\xAC"},
      {"UTF-8 BOM", "a", kTextUtf8Bom,
       "\xEF\xBB\xBF"
       "a"},
      {"UTF-16 LE", "A\xE2\x82\xAC", kTextUtf16Le, std::string("\xFF\xFE\x41\x00\xAC\x20", 6)},
      {"UTF-16 BE pair", "\xF0\x9F\x98\x80", kTextUtf16Be, std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)},
      {"UTF-16 stray byte as its value", "\xE9", kTextUtf16Le, std::string("\xFF\xFE\xE9\x00", 4)},
      {"euro as ANSI is ?",
       "a\xE2\x82\xAC"
       "b",
       kTextAnsi, "a?b"},
      {"e acute as ANSI", "caf\xC3\xA9", kTextAnsi, "caf\xE9"},
      {"stray byte as ANSI keeps its value", "x\xE9y", kTextAnsi, "x\xE9y"},
      {"empty UTF-16 is the mark", "", kTextUtf16Be, "\xFE\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    base::Str out = Utf8ToFileBytes(S(c.text), c.encoding);
    ASSERT_NE(out.s, nullptr);
    EXPECT_EQ(Text(out), c.bytes);
    // The result carries a NUL just past its length. The length does not count it, and it must be
    // there even when the bytes hold NULs of their own, as UTF-16 does.
    EXPECT_EQ(out.s[out.len], '\0');
    base::StrFree(out);
  }
  // Checks both sides of the limit: C3 BF is U+00FF, the last character that fits in one byte, and
  // C4 80 is U+0100, the first that does not.
  base::Str latin = Utf8ToLatin1(S("\xC3\xBF\xC4\x80"));
  EXPECT_EQ(Text(latin), "\xFF?");
  base::StrFree(latin);
}

TEST(TextEncodingConvert, AppliesLineEndingsAndLeavesCrAlone) {
  struct Case {
    std::string text;
    LineEnding ending;
    std::string out;
  };
  // Only LF is replaced. In a\rb\n the CR is kept as a character of the text and the LF becomes
  // CRLF, which gives a\rb\r\n.
  const Case cases[] = {
      {"a\nb\n", kEndingLf, "a\nb\n"}, {"a\nb\n", kEndingCrlf, "a\r\nb\r\n"},
      {"a\nb", kEndingCr, "a\rb"},     {"a\rb\n", kEndingCrlf, "a\rb\r\n"},
      {"", kEndingCrlf, ""},
  };
  for (const Case& c : cases) {
    base::Str out = ApplyLineEnding(S(c.text), c.ending);
    // Empty text must give an empty string with a real buffer, not a null one, which could be
    // taken for a failure.
    ASSERT_NE(out.s, nullptr);
    EXPECT_EQ(Text(out), c.out);
    base::StrFree(out);
  }
  TextEncoding encoding;
  base::Str detected = FileBytesToUtf8(S(std::string("\xFE\xFF\x00\x41", 4)), &encoding);
  EXPECT_EQ(Text(detected), "A");
  EXPECT_EQ(encoding, kTextUtf16Be);
  base::StrFree(detected);
}

// --- Names ---

TEST(TextEncodingNames, TextFilePaths) {
  struct Case {
    const char* path;
    bool text;
  };
  // The last path component decides and case is ignored. /a.txt/program is refused because the dot
  // belongs to the folder, and archive.tar.gz is judged by gz, its last extension. A dot at the
  // very end leaves no extension to judge.
  const Case cases[] = {
      {"/a/notes.txt", true},       {"/a/MAIN.CPP", true},
      {"/a/Makefile", true},        {"/a/makefile", true},
      {"/a/readme", true},          {"/a/.gitignore", true},
      {"x.Clang-Format", true},     {"/a/CMakeLists.txt", true},
      {"/a/photo.jpg", false},      {"/a/program", false},
      {"/a/archive.tar.gz", false}, {"/a.txt/program", false},
      {"/a/trailing.", false},      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AppIsTextFilePath(S(c.path)), c.text) << c.path;
}

TEST(TextEncodingNames, LanguageForPath) {
  struct Case {
    const char* path;
    const char* language;
  };
  // Whole names are matched before extensions, so CMakeLists.txt is cmake and not txt. An
  // extension comes back as the path spells it: main.CPP gives CPP, not cpp.
  const Case cases[] = {
      {"/src/CMakeLists.txt", "cmake"},
      {"/src/cmakelists.TXT", "cmake"},
      {"/src/Makefile", "makefile"},
      {"GNUmakefile", "makefile"},
      {"/src/main.CPP", "CPP"},
      {"x.Py", "Py"},
      {"/src/README", ""},
      {"/src/name.", ""},
      {"/src/.gitignore", "gitignore"},
      {"/v.1/file", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(LanguageForPath(S(c.path))), c.language) << c.path;
    // Both entry points must agree on each path.
    EXPECT_EQ(Text(AppTextLanguageForPath(S(c.path))), c.language) << c.path;
  }
  // The name tables are indexed by the enum values, so reordering an enum without its table would
  // show the wrong label.
  EXPECT_STREQ(kEncodingNames[kTextUtf16Le], "UTF-16 LE");
  EXPECT_STREQ(kEndingNames[kEndingCrlf], "CRLF");
}

// --- The positioned reader ---

TEST(TextEncodingReader, SizesAndReadsAtOffsets) {
  TestDir dir;
  std::string bytes = PatternBytes(1000);
  ASSERT_TRUE(EncTestWrite(dir / "bin", bytes));
  TextFileReader reader(S(dir / "bin"));
  ASSERT_TRUE((bool)reader);
  u64 size = 0;
  ASSERT_TRUE(reader.GetSize(&size));
  EXPECT_EQ(size, 1000u);
  char buf[32];
  // Ten of the 32 bytes asked for are left after offset 990, so the count comes back short and the
  // rest of the buffer is not to be used.
  EXPECT_EQ(reader.ReadAt(990, buf, 32), 10);
  EXPECT_EQ(std::string(buf, 10), bytes.substr(990));
  EXPECT_EQ(reader.ReadAt(5, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), bytes.substr(5, 4));
  // Reading past the end gives 0 rather than an error.
  EXPECT_EQ(reader.ReadAt(2000, buf, 4), 0);
  EXPECT_EQ(reader.ReadAt(0, buf, 0), 0);

  TextFileReader missing(S(dir / "absent"));
  EXPECT_FALSE((bool)missing);
  // Set to a value other than 0 so that the failing GetSize is seen to clear it. ReadAt on a
  // missing file gives 0, the same as at the end of a file, so callers tell the two apart by the
  // reader's bool or by GetSize.
  size = 7;
  EXPECT_FALSE(missing.GetSize(&size));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(missing.ReadAt(0, buf, 4), 0);
}

// --- Writing ---

TEST(TextEncodingWrite, WritesInTheFilesEncodingAndBreak) {
  TestDir dir;
  std::string path = dir / "f.txt";
  ASSERT_TRUE(WriteFileText(S(path), S("a\n\xE2\x82\xAC\n"), kTextUtf16Le, kEndingCrlf));
  // Six UTF-16 units follow the mark: a, CR, LF, the euro sign as AC 20, CR, LF. That is 2 + 12 =
  // 14 bytes.
  EXPECT_EQ(ReadAll(path), std::string("\xFF\xFE"
                                       "a\0\r\0\n\0\xAC\x20\r\0\n\0",
                                       14));
  // A character the encoding cannot hold does not fail the save: the call returns true and the
  // file holds a question mark. A caller that wants to warn about the loss has to find it some
  // other way.
  ASSERT_TRUE(WriteFileText(S(path), S("x\xE2\x82\xAC"), kTextAnsi, kEndingLf));
  EXPECT_EQ(ReadAll(path), "x?");
  ASSERT_TRUE(WriteFileText(S(path), S(""), kTextUtf8, kEndingLf));
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_TRUE(EncTestTemps(dir.path).empty());
}

TEST(TextEncodingWrite, KeepsModeBitsAndSymbolicLinks) {
  TestDir dir;
  std::string target = dir / "real.txt";
  ASSERT_TRUE(EncTestWrite(target, "old"));
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(mkdir((dir / "links").c_str(), 0755), 0);
  std::string link = dir / "links/link.txt";
  // The link's target is relative to the links folder, not to the working directory, so the save
  // has to resolve it from where the link sits.
  ASSERT_EQ(symlink("../real.txt", link.c_str()), 0);

  ASSERT_TRUE(WriteFileText(S(link), S("new\n"), kTextUtf8, kEndingCrlf));
  struct stat st;
  // lstat looks at the link itself. Renaming a temporary over the link's own path would have put a
  // plain file here and left real.txt with its old text.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadAll(target), "new\r\n");
  EXPECT_EQ(EncTestModeOf(target), 0640u);
  // The temporary might be made beside the link or beside its target, so both folders are searched
  // for leftovers.
  EXPECT_TRUE(EncTestTemps(dir.path).empty());
  EXPECT_TRUE(EncTestTemps(dir / "links").empty());

  ASSERT_EQ(chmod(target.c_str(), 0751), 0);
  ASSERT_TRUE(WriteFileText(S(target), S("again"), kTextUtf8, kEndingLf));
  EXPECT_EQ(EncTestModeOf(target), 0751u);
  EXPECT_EQ(ReadAll(target), "again");
}

TEST(TextEncodingWrite, TemporaryTakesAFreeNameAndNeverTouchesTheUsers) {
  TestDir dir;
  std::string path = dir / "x.txt";
  ASSERT_TRUE(EncTestWrite(path, "old"));
  // Takes the first name a temporary would get; the link below takes the second, -2. Opening that
  // second name for writing without refusing existing entries would follow the link and overwrite
  // the victim.
  ASSERT_TRUE(EncTestWrite(dir / "x.txt.mvx-new", "the user's own file"));
  std::string victim = dir / "victim";
  ASSERT_TRUE(EncTestWrite(victim, "must stay"));
  ASSERT_EQ(symlink(victim.c_str(), (dir / "x.txt.mvx-new-2").c_str()), 0);

  ASSERT_TRUE(WriteFileText(S(path), S("saved"), kTextUtf8, kEndingLf));
  EXPECT_EQ(ReadAll(path), "saved");
  EXPECT_EQ(ReadAll(dir / "x.txt.mvx-new"), "the user's own file");
  EXPECT_EQ(ReadAll(victim), "must stay");
  struct stat st;
  ASSERT_EQ(lstat((dir / "x.txt.mvx-new-2").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The third name is the first free one. It must be gone after the save, because the temporary
  // has been renamed over x.txt.
  EXPECT_FALSE(PathExists(dir / "x.txt.mvx-new-3"));
}

// A file with another hard link is rewritten in place: both names keep showing one file, with
// the new text and the old mode; a file without one is still replaced through a temporary.
TEST(TextEncodingWrite, HardLinksStayOneFile) {
  TestDir dir;
  std::string path = dir / "a.txt", other = dir / "b.txt";
  // The old text is longer than the new one, so a rewrite that forgot to cut the file to its new
  // length would leave old bytes after the new text.
  ASSERT_TRUE(EncTestWrite(path, "a longer old text\n"));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  struct stat before, after, seen;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_TRUE(WriteFileText(S(path), S("new\n"), kTextUtf8, kEndingLf));
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  ASSERT_EQ(stat(other.c_str(), &seen), 0);
  // An unchanged inode proves the rewrite in place. A rename would give a.txt a new inode and
  // leave b.txt alone with the old text.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(seen.st_ino, after.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ReadAll(other), "new\n");
  EXPECT_EQ(EncTestModeOf(path), 0640u);
  EXPECT_TRUE(EncTestTemps(dir.path).empty());
}

// A save killed once its temporary is whole (here: its process ends where the mark would come
// off) leaves that temporary marked and unlocked; the next save into the folder removes it, and
// leaves a file that merely has such a name alone. The saved file keeps no mark.
TEST(TextEncodingWrite, AKilledSaveLeavesATemporaryTheNextSaveRemoves) {
  // Forgets the folders this process swept before: a new folder may have an old one's inode.
  NewFileSetCalls(nullptr);
  TestDir dir;
  std::string path = dir / "x.txt";
  ASSERT_TRUE(EncTestWrite(path, "old"));
  // Has the name of a temporary but not the mark, so the sweep must keep it.
  ASSERT_TRUE(EncTestWrite(dir / "x.txt.mvx-new-7", "someone's"));
  // The child works on its own copy of the process's memory, so the calls it swaps in below do not
  // reach the parent's saves.
  pid_t killed = fork();
  if (killed == 0) {
    // Locking goes through unchanged. The sticky bit is the mark, so the first fchmod without it
    // is the moment when the text is complete but the file is not yet renamed into place.
    PartFileCalls dies{[](int fd, int operation) { return flock(fd, operation); },
                       [](int fd, mode_t mode) {
                         // _exit runs no destructors, so the child cannot delete the folder the
                         // parent still uses. The process ending also drops its flock, which is
                         // what lets the next save see the temporary as abandoned.
                         if ((mode & S_ISVTX) == 0) _exit(9);
                         return fchmod(fd, mode);
                       }};
    PartFileSetCalls(&dies);
    WriteFileText(S(path), S("the killed save's text"), kTextUtf8, kEndingLf);
    // Reached only if the save came back without hitting the replaced fchmod; status 1 instead of
    // 9 then fails the check in the parent.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(ReadAll(dir / "x.txt.mvx-new"), "the killed save's text") << "left whole";
  EXPECT_EQ(ReadAll(path), "old");
  ASSERT_TRUE(WriteFileText(S(path), S("saved"), kTextUtf8, kEndingLf));
  EXPECT_EQ(ReadAll(path), "saved");
  EXPECT_FALSE(PathExists(dir / "x.txt.mvx-new"));
  EXPECT_EQ(ReadAll(dir / "x.txt.mvx-new-7"), "someone's");
  EXPECT_EQ(EncTestModeOf(path) & S_ISVTX, 0u);
}

TEST(TextEncodingWrite, FolderWithoutRoomForATemporaryIsWrittenInPlace) {
  TestDir dir;
  // Opens the test folder to other users, since the save below runs without privileges and has to
  // pass through it to reach the file.
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  std::string locked = dir / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  std::string path = locked + "/f.txt";
  ASSERT_TRUE(EncTestWrite(path, "a much longer old text"));
  // The file is writable by everyone while its folder, at 0555, takes no new entries. Creating a
  // temporary must fail and opening the file itself must work.
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // The result tells the outcomes apart: 99 for permission bits that have no effect, 1 for a save
  // that failed, 2 for wrong bytes, such as a tail of the longer old text, and 0 for success.
  int code = RunUnprivileged([&]() {
    if (access(locked.c_str(), W_OK) == 0) return 99;  // the bits do not hold for this user
    if (!WriteFileText(S(path), S("short\n"), kTextUtf8, kEndingCrlf)) return 1;
    return ReadAll(path) == "short\r\n" ? 0 : 2;
  });
  if (code == 99) GTEST_SKIP() << "the folder's permission bits do not hold for this user";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(CountEntries(locked), 1);
}

// A 1 MiB memory file system: a text too big to fit fails, and the old file, a user's file named
// like the temporary, and the folder are exactly as they were.
TEST(TextEncodingWrite, FullDiskLeavesTheOldFileWhole) {
  TestDir dir;
  TestMount mnt(dir / "mnt", "1m");
  if (!mnt.mounted) GTEST_SKIP() << "needs the right to mount a memory file system (run as root)";
  std::string path = mnt / "x.txt";
  std::string old = PatternBytes(300 * 1024);
  ASSERT_TRUE(EncTestWrite(path, old));
  ASSERT_TRUE(EncTestWrite(mnt / "x.txt.mvx-new", "mine"));
  // With 300 KiB of the 1024 taken, 900 KiB cannot fit beside the old file, though it would fit in
  // its place. The save must still fail rather than give up the old text to make room.
  std::string big(900 * 1024, 'b');
  EXPECT_FALSE(WriteFileText(S(path), S(big), kTextUtf8, kEndingLf));
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(ReadAll(mnt / "x.txt.mvx-new"), "mine");
  EXPECT_EQ(CountEntries(mnt.path), 2);
  // A text that fits still replaces the file.
  ASSERT_TRUE(WriteFileText(S(path), S("small"), kTextUtf8, kEndingLf));
  EXPECT_EQ(ReadAll(path), "small");
  EXPECT_EQ(CountEntries(mnt.path), 2);
}

// No inode left for a temporary: the file is rewritten in place only when its new length could
// be reserved first.
TEST(TextEncodingWrite, FullDiskWithoutTemporaryFailsBeforeAByteChanges) {
  TestDir dir;
  TestMount mnt(dir / "mnt", "1m,nr_inodes=2");  // the root folder and one file
  if (!mnt.mounted) GTEST_SKIP() << "needs the right to mount a memory file system (run as root)";
  std::string path = mnt / "x.txt";
  std::string old = PatternBytes(300 * 1024);
  ASSERT_TRUE(EncTestWrite(path, old));
  // Makes sure no second file can be created; otherwise the saves below would use a temporary and
  // test the wrong path.
  ASSERT_FALSE(EncTestWrite(mnt / "other", "no inode for this")) << "the inode limit does not hold";
  // Larger than the whole file system, so it cannot fit even with the old file's 300 KiB reused.
  // Here, unlike with a temporary, the old file would be the one being overwritten, so the failure
  // has to come before the first byte.
  std::string big(1200 * 1024, 'b');
  EXPECT_FALSE(WriteFileText(S(path), S(big), kTextUtf8, kEndingLf));
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(CountEntries(mnt.path), 1);
  ASSERT_TRUE(WriteFileText(S(path), S("fits\n"), kTextUtf8, kEndingCrlf));
  EXPECT_EQ(ReadAll(path), "fits\r\n");
}

// --- Saving an editor ---

namespace {

// A file-manager window on the headless platform, whose notifications show what a save told
// the user, and an editor over a text.
struct TextEncodingEditorSave : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  // Owned by the fixture and null until the first Save. Save and TearDown both pass it to
  // TextTabFree, null included.
  TextEditorView* editor = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    app = vorn::TestAppNew();
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    // Save looks up this window through the view to build its context, so it must be open before a
    // test starts.
    ASSERT_NE(OpenViewWindow(app, e.id, 800, 600), nullptr);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the editor goes before the app it was used with, and the settings
    // go last.
    TextTabFree(editor);
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  // Replaces the editor of an earlier call. It is marked modified so that the tests can see
  // whether writing touches that flag.
  bool Save(const std::string& text, TextEncoding encoding, LineEnding ending, const std::string& path) {
    TextTabFree(editor);
    editor = NewTextEditor(S(text), false);
    editor->encoding = encoding;
    editor->lineEnding = ending;
    editor->modified = true;
    vorn::Ctx ctx{app, AppWindowForView(view), nullptr, view->entity, 0};
    return WriteEditorFile(editor, &ctx, S(path));
  }
  // Gives an empty string when no notification exists, so a test can check that a save stayed
  // silent. Errors get a prefix, which makes the kind part of the compared text.
  std::string Note() {
    const AppNotification* n = AppNewestNotification(view);
    if (!n) return "";
    return (n->type == vorn::component::NotificationError ? "error: " : "") + Std(n->message);
  }
};

}  // namespace

TEST_F(TextEncodingEditorSave, WritesInTheEditorsEncodingAndLeavesTheEditorAlone) {
  std::string path = real + "/f.txt";
  ASSERT_TRUE(Save("a\nb", kTextUtf16Be, kEndingCrlf, path));
  EXPECT_EQ(ReadAll(path), std::string("\xFE\xFF\0a\0\r\0\n\0b", 10));
  EXPECT_EQ(Note(), "");
  // Even a successful write leaves the flag set; clearing it is up to the caller.
  EXPECT_TRUE(editor->modified);
}

// A 1 MiB memory file system: the text does not fit beside the old file. The user is told, the
// old file and a user's file named like the temporary are as they were, and nothing is left.
TEST_F(TextEncodingEditorSave, TooBigForTheDiskTellsTheUserAndKeepsTheOldFile) {
  TestMount mnt(real + "/mnt", "1m");
  if (!mnt.mounted) GTEST_SKIP() << "needs the right to mount a memory file system (run as root)";
  std::string path = mnt / "x.txt";
  std::string old = PatternBytes(300 * 1024);
  ASSERT_TRUE(EncTestWrite(path, old));
  ASSERT_TRUE(EncTestWrite(mnt / "x.txt.mvx-new", "mine"));
  EXPECT_FALSE(Save(std::string(900 * 1024, 'b'), kTextUtf8, kEndingLf, path));
  EXPECT_EQ(Note(), "error: Could not save the file.");
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(ReadAll(mnt / "x.txt.mvx-new"), "mine");
  EXPECT_EQ(CountEntries(mnt.path), 2);
  // After a failed save the editor still counts as modified, so the unsaved text is not taken for
  // saved.
  EXPECT_TRUE(editor->modified);
}

// --- Round trip, as a property ---

// For random byte images: the round-trip answer is true exactly when saving the text read, in
// the encoding and break read, gives the file's bytes again (a NUL early in a file without a
// UTF-16 mark answers false whatever the bytes).
TEST(TextEncodingProperty, RoundTripMeansSavingGivesTheSameBytes) {
  // A fixed seed gives the same 600 images on each run, so the case number in a failure message is
  // enough to find it again.
  std::mt19937 rng(20261215);
  // Pieces can join into something new: C3 followed by 80 is a valid character, while either alone
  // makes an unmarked file ANSI. After an FF FE mark, 00 D8 and 00 DC at an even offset are lone
  // surrogates, or a pair when they stand together. One-byte pieces also produce UTF-16 files of
  // odd length.
  const std::string alphabet[] = {"a",
                                  "Z",
                                  " ",
                                  "\n",
                                  "\r",
                                  "\r\n",
                                  "\xC3\xA9",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xE9",
                                  "\xC3",
                                  "\x80",
                                  "\xFF",
                                  "\xFE",
                                  "\xED\xA0\x80",
                                  std::string("\0", 1),
                                  std::string("\0\xD8", 2),
                                  std::string("\x00\xDC", 2)};
  const std::string starts[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  // Every save syncs to the device: a memory file system keeps the 600 saves quick.
  const char* previous = getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  std::string kept = previous ? previous : "";
  struct stat st;
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) setenv("TMPDIR", "/dev/shm", 1);
  TestDir dir;
  // Restored as soon as the folder exists, so later tests in this process see the TMPDIR they
  // started with.
  if (previous) setenv("TMPDIR", kept.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_FALSE(dir.path.empty());
  std::string src = dir / "src", out = dir / "out";
  int trueCount = 0, falseCount = 0;
  for (int i = 0; i < 600; i++) {
    std::string bytes = starts[rng() % 4];
    int pieces = (int)(rng() % 24);
    for (int k = 0; k < pieces; k++) bytes += alphabet[rng() % (sizeof alphabet / sizeof alphabet[0])];
    ASSERT_TRUE(EncTestWrite(src, bytes));
    EncTestReadResult r = EncTestRead(src);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(WriteFileText(S(out), S(r.text), r.encoding, r.ending));
    bool sameBytes = ReadAll(out) == bytes;
    // rfind with position 0 tests for a prefix without searching further.
    bool utf16 = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
    // Searching the whole image is enough: at most 3 + 23 * 4 = 95 bytes, far below the 64 KiB in
    // which a NUL counts.
    bool earlyNul = !utf16 && bytes.find('\0') != std::string::npos;
    EXPECT_EQ(r.roundTrip, sameBytes && !earlyNul) << "case " << i << " of " << bytes.size() << " bytes";
    (r.roundTrip ? trueCount : falseCount)++;
  }
  // Both answers occur often enough for the property to mean something.
  EXPECT_GT(trueCount, 100);
  // Guards against a generator that yields nearly all one answer, with which a reader returning a
  // constant could almost pass.
  EXPECT_GT(falseCount, 100);
}
