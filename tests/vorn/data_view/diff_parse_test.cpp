// The unified and Git diff parser: paths (prefixes, quoting, spaces), headers, hunk bodies,
// newline markers, line endings, mailed patches, truncation, every error message with its line,
// memory failures at every growth, and a patch of fifty thousand files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "vorn/data_view/diff_file.h"
#include "vorn/data_view/diff_test_util.h"

using namespace difftest;

namespace {

TEST(DiffParse, EmptyAndBlankTextsGiveNoFile) {
  for (const char* text : {"", "  \t\r\n\n", "\n"}) {
    Parsed p;
    ParseInto(&p, text);
    EXPECT_TRUE(p.ok) << p.Error();
    EXPECT_EQ(p.Count(), 0);
  }
  Parsed word;
  ParseInto(&word, "hello");
  EXPECT_FALSE(word.ok);
  EXPECT_EQ(word.Error(), "1: expected a unified or Git diff");
}

TEST(DiffParse, Paths) {
  struct Case {
    const char* name;
    std::string diff;
    const char* original;  // null: side absent
    const char* modified;
    DiffFileKind kind;
  } cases[] = {
      {"space in both names", "diff --git a/my file b/my file\n", "my file", "my file", DiffFileKind::Modified},
      {"rename without rename lines", "diff --git a/x b/y\n", "x", "y", DiffFileKind::Modified},
      {"quoted octal UTF-8", "diff --git \"a/caf\\303\\251\" \"b/caf\\303\\251\"\n", "caf\xC3\xA9", "caf\xC3\xA9",
       DiffFileKind::Modified},
      {"quoted second only", "diff --git a/x y \"b/x y\\t\"\n", "x y", "x y\t", DiffFileKind::Modified},
      {"index and worktree prefixes", "diff --git i/f w/f\n", "f", "f", DiffFileKind::Modified},
      {"no prefixes", "diff --git f f\n", "f", "f", DiffFileKind::Modified},
      {"timestamp after a tab", "--- a/x\t2020-01-01 10:00:00\n+++ b/x\t2020-01-02\n@@ -1 +1 @@\n-a\n+b\n", "x", "x",
       DiffFileKind::Modified},
      {"added from /dev/null", "--- /dev/null\n+++ b/new\n@@ -0,0 +1 @@\n+n\n", nullptr, "new", DiffFileKind::Added},
      {"deleted to /dev/null", "--- a/old\n+++ /dev/null\n@@ -1 +0,0 @@\n-o\n", "old", nullptr, DiffFileKind::Deleted},
      {"one side lacks its prefix", "--- x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n", "x", "b/x", DiffFileKind::Modified},
      {"git prefixes strip the header paths", "diff --git c/p i/p\n--- c/p\n+++ i/p\n@@ -1 +1 @@\n-a\n+b\n", "p", "p",
       DiffFileKind::Modified},
      {"rename lines", "diff --git a/old b/new\nsimilarity index 90%\nrename from old\nrename to new\n", "old", "new",
       DiffFileKind::Renamed},
      {"copy lines", "diff --git a/src b/dst\ncopy from src\ncopy to dst\n", "src", "dst", DiffFileKind::Copied},
      {"quoted rename", "diff --git \"a/t\\tx\" b/y\nrename from \"t\\tx\"\nrename to y\n", "t\tx", "y",
       DiffFileKind::Renamed},
      {"new file mode", "diff --git a/n b/n\nnew file mode 100644\n", nullptr, "n", DiffFileKind::Added},
      {"deleted file mode", "diff --git a/d b/d\ndeleted file mode 100644\n", "d", nullptr, DiffFileKind::Deleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p;
    ParseInto(&p, c.diff);
    ASSERT_TRUE(p.ok) << p.Error();
    ASSERT_EQ(p.Count(), 1);
    DiffFile* f = p[0];
    base::Str path;
    EXPECT_EQ(f->OriginalPath(&path), c.original != nullptr);
    EXPECT_EQ(c.original ? Std(path) : "", c.original ? c.original : "");
    path = base::Str();
    EXPECT_EQ(f->ModifiedPath(&path), c.modified != nullptr);
    EXPECT_EQ(c.modified ? Std(path) : "", c.modified ? c.modified : "");
    EXPECT_EQ(Std(f->path), c.modified ? c.modified : c.original);
    EXPECT_EQ(f->kind, c.kind);
  }
}

TEST(DiffParse, HunkHeaders) {
  struct Case {
    const char* header;
    bool valid;
  } cases[] = {
      {"@@ -0,0 +1 @@", true},
      {"@@ -1 +1 @@ int main() {", true},
      {"@@  -1,1   +1,1  @@", true},
      {"@@ -0,1 +1 @@", false},
      {"@@ -0 +1 @@", false},
      {"@@ -1 +1", false},
      {"@@ -1 +1 +2 @@", false},
      {"@@ +1 -1 @@", false},
      {"@@ -a +1 @@", false},
      {"@@ -1, +1 @@", false},
      {"@@ -1,x +1 @@", false},
      {"@@ - +1 @@", false},
      {"@@ -99999999999999999999 +1 @@", false},
      {"@@ -18446744073709551615 +1 @@", false},  // start plus one line passes 64 bits
      {"@@ -18446744073709551614 +1 @@", true},   // the last line that fits: a valid header
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Parsed p;
    ParseInto(&p, std::string("--- a/x\n+++ b/x\n") + c.header + "\n");
    // A valid header then lacks its line: the parse fails on the body, not on the header.
    EXPECT_FALSE(p.ok);
    if (c.valid) {
      EXPECT_EQ(p.Error(), "4: hunk ended before its declared line counts");
    } else {
      EXPECT_EQ(p.Error(), "3: invalid hunk header");
    }
  }
  // An addition into an empty file: original range 0,0, one modified line; the heading is kept.
  Parsed p;
  ParseInto(&p, "--- /dev/null\n+++ b/x\n@@ -0,0 +1 @@ heading here\n+line\n");
  ASSERT_TRUE(p.ok) << p.Error();
  DiffFile* f = p[0];
  ASSERT_EQ(f->hunks.len, 1);
  EXPECT_EQ(Std(f->hunks.els[0].header), "@@ -0,0 +1 @@ heading here");
  EXPECT_EQ(f->hunks.els[0].original_line, 1u);
  EXPECT_EQ(f->hunks.els[0].original_line_end, 1u);
  EXPECT_EQ(f->added, 1);
  EXPECT_EQ(f->removed, 0);
  EXPECT_EQ(LineTexts(f, DiffSide::Modified), "line");
}

TEST(DiffParse, RemovalsPairWithAdditionsLineByLine) {
  Parsed p;
  ParseInto(&p, "--- a/x\n+++ b/x\n@@ -1,3 +1,2 @@\n-r1\n-r2\n+a1\n ctx\n");
  ASSERT_TRUE(p.ok) << p.Error();
  DiffFile* f = p[0];
  EXPECT_EQ(Pairs(f), "0:0* 1:-1* 2:1");
  EXPECT_EQ(f->added, 1);
  EXPECT_EQ(f->removed, 2);
  EXPECT_EQ(f->Lines(DiffSide::Original)[0].pair, 0);
  EXPECT_EQ(f->Lines(DiffSide::Original)[1].pair, -1);
  EXPECT_EQ(f->Lines(DiffSide::Modified)[1].pair, 2);
  EXPECT_EQ(LineNumbers(f, DiffSide::Original), "1,2,3");
  EXPECT_EQ(LineNumbers(f, DiffSide::Modified), "1,2");
  EXPECT_EQ(Std(f->Source(DiffSide::Original)), "r1\nr2\nctx\n");
  EXPECT_EQ(f->number_digits, 1);
}

TEST(DiffParse, NoNewlineMarkers) {
  Parsed p;
  ParseInto(&p, "--- a/x\n+++ b/x\n@@ -1 +1,2 @@\n-a\n\\ No newline at end of file\n+a\n+b\n");
  ASSERT_TRUE(p.ok) << p.Error();
  EXPECT_EQ(Std(p[0]->Source(DiffSide::Original)), "a");
  EXPECT_EQ(Std(p[0]->Source(DiffSide::Modified)), "a\nb\n");
  EXPECT_EQ(p[0]->Lines(DiffSide::Original)[0].end, 1);

  // After a context line both sides lose their "\n"; nothing may follow for either side.
  Parsed ctx;
  ParseInto(&ctx, "--- a/x\n+++ b/x\n@@ -1 +1 @@\n last\n\\ No newline at end of file\n");
  ASSERT_TRUE(ctx.ok) << ctx.Error();
  EXPECT_EQ(Std(ctx[0]->Source(DiffSide::Original)), "last");
  EXPECT_EQ(Std(ctx[0]->Source(DiffSide::Modified)), "last");
  Parsed later;
  ParseInto(&later, "--- a/x\n+++ b/x\n@@ -1 +1 @@\n last\n\\ No newline at end of file\n@@ -5 +5 @@\n x\n");
  EXPECT_FALSE(later.ok);
  EXPECT_EQ(later.Error(), "7: source continues after an unterminated final line");
}

TEST(DiffParse, ModeChangeOnlyFile) {
  Parsed p;
  ParseInto(&p, "diff --git a/run.sh b/run.sh\nold mode 100644\nnew mode 100755\n");
  ASSERT_TRUE(p.ok) << p.Error();
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0]->header_lines.len, 2);
  EXPECT_EQ(Std(p[0]->header_lines.els[1]), "new mode 100755");
  EXPECT_EQ(p[0]->hunks.len, 0);
  EXPECT_TRUE(p[0]->HasChanges());
}

TEST(DiffParse, BinaryFilesIgnoreTheirBody) {
  Parsed p;
  ParseInto(&p,
            "diff --git a/img.png b/img.png\nindex 1..2 100644\nGIT binary patch\nliteral 5\n"
            "McmZQzU|?N@0000\n\nliteral 0\nHcmV?d00001\n\n"
            "diff --git a/t b/t\n--- a/t\n+++ b/t\n@@ -1 +1 @@\n-x\n+y\n");
  ASSERT_TRUE(p.ok) << p.Error();
  ASSERT_EQ(p.Count(), 2);
  EXPECT_TRUE(p[0]->binary);
  EXPECT_EQ(p[0]->header_lines.len, 2);
  EXPECT_FALSE(p[1]->binary);
  EXPECT_EQ(p[1]->added, 1);
}

TEST(DiffParse, CrlfDiffs) {
  std::string lf = "diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1,2 +1,2 @@\n keep\n-old\n+new\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Parsed a, b;
  ParseInto(&a, lf);
  ParseInto(&b, crlf);
  ASSERT_TRUE(a.ok && b.ok) << b.Error();
  EXPECT_EQ(Std(a[0]->Source(DiffSide::Original)), Std(b[0]->Source(DiffSide::Original)));
  EXPECT_EQ(Std(b[0]->Source(DiffSide::Modified)), "keep\nnew\n");
  EXPECT_EQ(Std(b[0]->modified.path), "x");
  // When the first header line has no "\r", no "\r" is taken off: the lines keep their CRLF.
  Parsed c;
  ParseInto(&c, "diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\r\n+new\r\n");
  ASSERT_TRUE(c.ok) << c.Error();
  EXPECT_EQ(Std(c[0]->Source(DiffSide::Modified)), "new\r\n");
  EXPECT_EQ(Std(c[0]->Lines(DiffSide::Modified)[0].text), "new");
}

TEST(DiffParse, MailedPatchWithSignature) {
  Parsed p;
  ParseInto(&p,
            "From 1234 Mon Sep 17 00:00:00 2001\nFrom: A <a@example.invalid>\nSubject: [PATCH] x\n\n"
            "---\n x | 2 +-\n 1 file changed\n\n"
            "diff --git a/x b/x\nindex 1..2 100644\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n"
            "-- \n2.39.5\n\n");
  ASSERT_TRUE(p.ok) << p.Error();
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0]->header_lines.len, 1);
  EXPECT_EQ(p[0]->added, 1);
  EXPECT_EQ(p[0]->removed, 1);
}

TEST(DiffParse, ErrorsNameTheirLine) {
  const std::string h = "--- a/x\n+++ b/x\n";
  struct Case {
    std::string diff;
    int line;
    const char* message;
  } cases[] = {
      {"diff --cc f\n", 1, "combined diffs are not supported"},
      {"diff --combined f\n", 1, "combined diffs are not supported"},
      {h + "@@@ -1 -1 +1 @@@\n", 3, "combined diffs are not supported"},
      {"diff --git nospace\n", 1, "invalid Git file header"},
      {"diff --git \"a/x b/x\n", 1, "invalid Git file header"},
      {"--- a/x\nfoo\n", 2, "expected modified file header"},
      {"--- a/x\n", 2, "expected modified file header"},
      {"--- /dev/null\n+++ /dev/null\n", 2, "both file sides are missing"},
      {"@@ -1 +1 @@\n", 1, "hunk has no file header"},
      {"diff --git a/x b/x\n@@ -1 +1 @@\n", 2, "hunk requires original and modified file headers"},
      {h + "@@ -1 +1 @@\n x\n+extra\n", 5, "source line outside a hunk"},
      {h + "\\ No newline at end of file\n", 3, "source line outside a hunk"},
      {h + "@@ -1 +1\n", 3, "invalid hunk header"},
      {h + "@@ -5,2 +5,2 @@\n a\n b\n@@ -3 +3 @@\n c\n", 6, "overlapping or unordered hunks"},
      {h + "@@ -1 +1 @@\n a\n@@ -1 +2 @@\n b\n", 5, "overlapping or unordered hunks"},
      {"--- /dev/null\n+++ b/x\n@@ -1 +1 @@\n", 3, "missing file side has source lines"},
      {h + "@@ -1 +1 @@\n\\ No newline at end of file\n", 4, "newline marker has no preceding source line"},
      {h + "@@ -1,2 +1,2 @@\n a\n\\ No newline at end of file\n\\ No newline at end of file\n", 6,
       "newline marker has no preceding source line"},
      {h + "@@ -1,2 +1,2 @@\n a\n\\ No newline at end of file\n b\n", 6,
       "source continues after an unterminated final line"},
      {h + "@@ -1 +1,2 @@\n-a\n-b\n", 5, "hunk exceeds original line count"},
      {h + "@@ -1,2 +1 @@\n+a\n+b\n", 5, "hunk exceeds modified line count"},
      {h + "@@ -1 +1,2 @@\n-a\n x\n", 5, "hunk exceeds declared line counts"},
      {h + "@@ -1,2 +1,2 @@\n a\nfoo\n", 5, "hunk ended before its declared line counts"},
      {h + "@@ -1,2 +1,2 @@\n a\n", 5, "hunk ended before its declared line counts"},
      {"--- \"a/x\n+++ b/x\n", 1, "invalid quoted file path"},
      {"--- \"a/x\\\"\n+++ b/x\n", 1, "invalid path escape"},
      {"--- a/x\n+++ \"b/\\777\"\n", 2, "invalid octal path escape"},
      {"--- \"a/\\q\"\n+++ b/x\n", 1, "unsupported path escape"},
      {"--- \"a/\\303\"\n+++ b/x\n", 1, "file path is not valid UTF-8"},
      {"--- \"a/\\200x\"\n+++ b/x\n", 1, "file path is not valid UTF-8"},
      {"diff --git a/x b/x\nrename from \"\\z\"\n", 2, "unsupported path escape"},
      {"just text\nmore\n", 1, "expected a unified or Git diff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diff);
    Parsed p;
    ParseInto(&p, c.diff);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.Error(), std::to_string(c.line) + ": " + c.message);
    EXPECT_EQ(p.Count(), 0);
  }
}

TEST(DiffParse, FailureDeletesEveryFileOfTheCall) {
  // A caller's earlier entries stay; the files of this call go.
  base::Vec<DiffFile*> out;
  DiffParseError error;
  ASSERT_TRUE(DiffFile::Parse(S("--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n"), &out, &error));
  ASSERT_EQ(out.len, 1);
  EXPECT_FALSE(
      DiffFile::Parse(S("--- a/y\n+++ b/y\n@@ -1 +1 @@\n-a\n+b\n--- a/z\n+++ b/z\n@@ -1 +1 @@\n"), &out, &error));
  EXPECT_EQ(Std(error.message), "hunk ended before its declared line counts");
  EXPECT_EQ(error.line, 9);
  ASSERT_EQ(out.len, 1);
  EXPECT_EQ(Std(out.els[0]->path), "x");
  delete out.els[0];
}

TEST(DiffParse, TruncatedHunksWhenAllowed) {
  // The first hunk declares four lines and has two; the next file's headers follow.
  std::string text =
      "--- a/one\n+++ b/one\n@@ -1,4 +1,4 @@\n a\n-b\n+B\n"
      "--- a/two\n+++ b/two\n@@ -1 +1 @@\n-x\n+y\n";
  Parsed strict;
  ParseInto(&strict, text);
  EXPECT_FALSE(strict.ok);
  Parsed p;
  ParseInto(&p, text, true);
  ASSERT_TRUE(p.ok) << p.Error();
  ASSERT_EQ(p.Count(), 2);
  EXPECT_TRUE(p[0]->IsTruncated());
  EXPECT_TRUE(p[0]->hunks.els[0].truncated);
  EXPECT_EQ(LineTexts(p[0], DiffSide::Original), "a|b");
  EXPECT_FALSE(p[1]->IsTruncated());
  EXPECT_EQ(Std(p[1]->path), "two");
  EXPECT_EQ(LineTexts(p[1], DiffSide::Modified), "y");
  // A hunk cut at the end of the text.
  Parsed end;
  ParseInto(&end, "--- a/x\n+++ b/x\n@@ -1,9 +1,9 @@\n a\n", true);
  ASSERT_TRUE(end.ok) << end.Error();
  EXPECT_TRUE(end[0]->IsTruncated());
  // With truncation a later hunk may not start before an earlier one.
  Parsed back;
  ParseInto(&back, "--- a/x\n+++ b/x\n@@ -5,3 +5,3 @@\n a\n@@ -4 +4 @@\n b\n", true);
  EXPECT_FALSE(back.ok);
  EXPECT_EQ(back.Error(), "5: overlapping or unordered hunks");
}

TEST(DiffParse, TooLargeTextIsRefusedUnread) {
  char one = 'x';
  base::Vec<DiffFile*> out;
  DiffParseError error;
  // Offsets are int: a text of 2 GiB or more cannot be held; it is refused before any byte is read.
  EXPECT_FALSE(DiffFile::Parse(base::Str(&one, 0x7fffffff), &out, &error));
  EXPECT_EQ(Std(error.message), "diff is too large");
  EXPECT_EQ(out.len, 0);
  EXPECT_FALSE(DiffFile::Parse(base::Str(&one, -1), &out, &error));
  EXPECT_EQ(DiffFile::ParseConflicts(S("p"), base::Str(&one, 0x7fffffff), &error), nullptr);
  EXPECT_EQ(Std(error.message), "diff is too large");
}

TEST(DiffParse, EveryFailedGrowthFailsTheWholeParse) {
  std::string text =
      "diff --git a/x b/x\nindex 1..2\n--- a/x\n+++ b/x\n@@ -1,3 +1,3 @@ s\n a\tb\n-c\n+C\n d\n"
      "diff --git a/y b/y\n--- a/y\n+++ b/y\n@@ -1 +1 @@\n-" +
      std::string(1200, 'y') + "\n+z\n";
  bool succeeded = false;
  for (int after = 0; after < 400 && !succeeded; after++) {
    Parsed p;
    base::VecFailGrowthAfter(after);
    ParseInto(&p, text);
    base::VecFailGrowthAfter(-1);
    if (p.ok) {
      succeeded = true;
      ASSERT_EQ(p.Count(), 2);
      EXPECT_EQ(LineTexts(p[0], DiffSide::Modified), "a\tb|C|d");
      break;
    }
    // Never a file with lines missing: the parse fails whole, with our sentence.
    EXPECT_EQ(Std(p.error.message), "not enough memory for this diff") << after;
    EXPECT_EQ(p.Count(), 0);
  }
  EXPECT_TRUE(succeeded);
}

int MappingCount() {
  std::ifstream maps("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(maps, line);) n++;
  return n;
}

TEST(DiffParse, FiftyThousandFilesTakeNoMappingEach) {
  std::string text;
  text.reserve(50000 * 90);
  for (int i = 0; i < 50000; i++) {
    std::string name = "d/f" + std::to_string(i);
    text +=
        "diff --git a/" + name + " b/" + name + "\n--- a/" + name + "\n+++ b/" + name + "\n@@ -1 +1 @@\n-old\n+new\n";
  }
  int before = MappingCount();
  Parsed p;
  ParseInto(&p, text);
  ASSERT_TRUE(p.ok) << p.Error();
  ASSERT_EQ(p.Count(), 50000);
  EXPECT_EQ(Std(p[49999]->path), "d/f49999");
  EXPECT_EQ(p[49999]->added, 1);
  // The kernel allows about 65,000 mappings; a mapping or two per file would pass it.
  EXPECT_LT(MappingCount() - before, 5000);
}

}  // namespace
