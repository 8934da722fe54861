// Conflict markers (blocks, labels, sections, line numbers, errors), excerpt files and the
// language of a path.
#include <gtest/gtest.h>

#include <string>

#include "vorn/data_view/diff_file.h"
#include "vorn/data_view/diff_test_util.h"

using namespace difftest;

namespace {

// Parses the text as a conflict file named m.txt on construction and owns the result. When parsing
// fails, f is null and error holds the line and the message, so a test has to check f before it
// reads through it.
struct Conflicts {
  DiffFile* f = nullptr;
  DiffParseError error;
  explicit Conflicts(const std::string& text) { f = DiffFile::ParseConflicts(S("m.txt"), S(text), &error); }
  ~Conflicts() { delete f; }
};

TEST(DiffConflicts, BlockWithoutBase) {
  // The input has seven lines: markers on 1, 4 and 6, content on 2, 3, 5 and 7. The four content
  // lines get the indexes 0 to 3, and the expectations below use both ways of counting.
  Conflicts c("<<<<<<< HEAD\nours 1\nours 2\n=======\ntheirs\n>>>>>>> feature\nafter\n");
  ASSERT_TRUE(c.f) << Std(c.error.message);
  DiffFile* f = c.f;
  EXPECT_EQ(f->kind, DiffFileKind::Conflicts);
  EXPECT_TRUE(f->IsSingleColumn());
  EXPECT_TRUE(f->HasChanges());
  EXPECT_EQ(LineTexts(f, DiffSide::Modified), "ours 1|ours 2|theirs|after");
  // The numbers are those of the input: the marker lines are skipped.
  EXPECT_EQ(LineNumbers(f, DiffSide::Modified), "2,3,5,7");
  EXPECT_EQ(f->LinesCount(DiffSide::Original), 0);
  EXPECT_TRUE(f->original.present);
  EXPECT_EQ(Std(f->original.path), "m.txt");
  // The file has a single column, so the original half of each pair is -1. The star sits on the
  // three lines inside the block and not on "after".
  EXPECT_EQ(Pairs(f), "-1:0* -1:1* -1:2* -1:3");
  ASSERT_EQ(f->conflicts.len, 1);
  const DiffConflict& b = f->conflicts.els[0];
  EXPECT_EQ(Std(b.current_label), "HEAD");
  EXPECT_EQ(Std(b.incoming_label), "feature");
  EXPECT_FALSE(b.has_base);
  int s = 0, e = 0;
  // Part gives half-open ranges of line indexes: 0 to 2 is "ours 1" and "ours 2", and the incoming
  // part starts where that one ends.
  EXPECT_TRUE(b.Part(DiffConflictPart::Current, &s, &e));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 2);
  EXPECT_TRUE(b.Part(DiffConflictPart::Incoming, &s, &e));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 3);
  EXPECT_FALSE(b.Part(DiffConflictPart::Base, &s, &e));
  b.Lines(&s, &e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 7);
  b.CurrentLines(&s, &e);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 4);
  b.IncomingLines(&s, &e);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 6);
  EXPECT_FALSE(b.BaseLines(&s, &e));
  // Without a base section the two fields are equal, which makes an empty range at the first line
  // of the block.
  EXPECT_EQ(b.base_line, 1);
  EXPECT_EQ(b.base_line_end, 1);
  // BaseLabel returns false and leaves the output as it was, so a caller may preset a default.
  base::Str label("untouched");
  EXPECT_FALSE(b.BaseLabel(&label));
  EXPECT_EQ(Std(label), "untouched");
  // PartOf and HasPart take line indexes, not input numbers: index 2 is "theirs", and index 3 is
  // "after", outside the block.
  EXPECT_EQ(b.PartOf(1), DiffConflictPart::Current);
  EXPECT_EQ(b.PartOf(2), DiffConflictPart::Incoming);
  EXPECT_TRUE(b.HasPart(2));
  EXPECT_FALSE(b.HasPart(3));
  EXPECT_EQ(Std(b.Label(DiffConflictPart::Incoming)), "feature");
  // A value outside the enum falls back to the current label.
  EXPECT_EQ(Std(b.Label((DiffConflictPart)7)), "HEAD");
}

TEST(DiffConflicts, BlockWithBase) {
  Conflicts c("x\n<<<<<<< ours\na\n||||||| base\nb0\nb1\n=======\nc\n>>>>>>> theirs\n");
  ASSERT_TRUE(c.f) << Std(c.error.message);
  const DiffConflict& b = c.f->conflicts.els[0];
  EXPECT_TRUE(b.has_base);
  EXPECT_TRUE(b.has_base_lines);
  base::Str label;
  EXPECT_TRUE(b.BaseLabel(&label));
  EXPECT_EQ(Std(label), "base");
  int s = 0, e = 0;
  EXPECT_TRUE(b.Part(DiffConflictPart::Base, &s, &e));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 4);
  EXPECT_TRUE(b.BaseLines(&s, &e));
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 7);
  b.CurrentLines(&s, &e);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(e, 4);
  EXPECT_EQ(b.PartOf(3), DiffConflictPart::Base);
  EXPECT_EQ(LineNumbers(c.f, DiffSide::Modified), "1,3,5,6,8");
}

TEST(DiffConflicts, MarkerRecognition) {
  struct Case {
    const char* line;
    bool marker;
    const char* label;
  } cases[] = {
      {"<<<<<<<", true, ""},
      {"<<<<<<< HEAD", true, "HEAD"},
      {"<<<<<<<   spaced label \t ", true, "spaced label"},
      {"<<<<<<< HEAD\r\n", true, "HEAD"},
      {"<<<<<<<<", false, ""},  // an eighth "<"
      {"<<<<<<<x", false, ""},
      {"<<<<<<<\tword", false, ""},  // a tab does not separate a label
      {"<<<<<<", false, ""},
      {" <<<<<<< x", false, ""},
  };
  for (const Case& c : cases) {
    base::Str label("none");
    // A marker is exactly seven characters at the start of the line, followed by the end of the
    // line or a space. Blanks around the label and the line ending are not part of it.
    EXPECT_EQ(MarkerLabel(base::Str(c.line), "<<<<<<<", &label), c.marker) << c.line;
    if (c.marker) {
      EXPECT_EQ(Std(label), c.label) << c.line;
    }
  }
  // Such lines are ordinary content.
  Conflicts c("<<<<<<<<\n<<<<<<<\tx\nplain\n");
  ASSERT_TRUE(c.f);
  // Near-markers raise no error either: the three lines are kept and no block is opened.
  EXPECT_EQ(c.f->conflicts.len, 0);
  EXPECT_EQ(c.f->LinesCount(DiffSide::Modified), 3);
}

TEST(DiffConflicts, StrayAndMisplacedMarkers) {
  struct Case {
    const char* text;
    int line;             // 0: parses
    const char* message;  // or the texts of the lines when it parses
  } cases[] = {
      {"a\n=======\nb\n", 0, "a|=======|b"},
      {"a\n>>>>>>> x\n", 2, "conflict marker outside a conflict"},
      {"|||||||\n", 1, "conflict marker outside a conflict"},
      {"<<<<<<< a\n<<<<<<< b\n", 2, "nested conflict marker"},
      {"<<<<<<< a\nx\n=======\ny\n", 4, "unterminated conflict"},
      {"<<<<<<< a", 1, "unterminated conflict"},
      // Markers that do not fit their section are content of it.
      {"<<<<<<< a\n>>>>>>> early\n=======\n||||||| late\n=======\n>>>>>>> b\n", 0,
       ">>>>>>> early|||||||| late|======="},
  };
  // Outside a block a lone "=======" is content, but the other two markers tested there are
  // errors. An unterminated conflict is reported at the last line of the input, 4 in the fifth
  // case, not at its opening marker. In the last case ">>>>>>>" closes nothing until a "======="
  // has been seen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Conflicts p(c.text);
    if (c.line == 0) {
      ASSERT_TRUE(p.f) << Std(p.error.message);
      EXPECT_EQ(LineTexts(p.f, DiffSide::Modified), c.message);
    } else {
      EXPECT_EQ(p.f, nullptr);
      EXPECT_EQ(p.error.line, c.line);
      EXPECT_EQ(Std(p.error.message), c.message);
    }
  }
}

TEST(DiffConflicts, ContentKeepsItsLineEndings) {
  Conflicts c("a\r\n<<<<<<< x\r\nb\r\n=======\nc\n>>>>>>> y\r\nlast");
  ASSERT_TRUE(c.f);
  // The source is the content alone with the markers cut out, so "\r\n", "\n" and a missing final
  // ending can stand side by side.
  EXPECT_EQ(Std(c.f->Source(DiffSide::Modified)), "a\r\nb\r\nc\nlast");
  EXPECT_EQ(Std(c.f->conflicts.els[0].current_label), "x");
  // The last line is number 7 of the input, so one digit is enough.
  EXPECT_EQ(c.f->number_digits, 1);
}

TEST(DiffExcerpts, NumberingAndJoining) {
  // An empty text has no lines rather than one empty line, and still one digit for the numbers.
  DiffFile* empty = DiffFile::Unchanged(S("e"), S(""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->LinesCount(DiffSide::Modified), 0);
  EXPECT_EQ(empty->number_digits, 1);
  EXPECT_EQ(empty->kind, DiffFileKind::Unchanged);
  delete empty;

  DiffFile* two = DiffFile::Unchanged(S("t"), S("one\ntwo\n"));
  EXPECT_EQ(LineNumbers(two, DiffSide::Modified), "1,2");
  EXPECT_EQ(Pairs(two), "-1:0 -1:1");
  delete two;

  // Each excerpt gives its first line number and its text. The numbering restarts with every
  // excerpt, and a first line of 0 counts as 1.
  DiffExcerpt parts[] = {{10, "ten\neleven"}, {50, "fifty\n"}, {0, "first"}};
  DiffFile* f = DiffFile::Excerpts(S("src/x.c"), parts, 3);
  ASSERT_TRUE(f);
  EXPECT_EQ(LineNumbers(f, DiffSide::Modified), "10,11,50,1");
  // The first excerpt's missing final newline is supplied between it and the next.
  EXPECT_EQ(Std(f->Source(DiffSide::Modified)), "ten\neleven\nfifty\nfirst");
  EXPECT_EQ(f->number_digits, 1);
  EXPECT_EQ(f->hunks.len, 0);
  EXPECT_EQ(f->header_lines.len, 0);
  EXPECT_EQ(f->conflicts.len, 0);
  EXPECT_EQ(Std(f->Language()), "c");
  delete f;

  DiffExcerpt wide[] = {{998, "a\nb\nc\n"}};
  f = DiffFile::Excerpts(S("w"), wide, 1);
  EXPECT_EQ(f->number_digits, 4);  // line 1000
  delete f;
  // A null array is accepted with a count of 0 and gives a valid file with an empty source.
  f = DiffFile::Excerpts(S("none"), nullptr, 0);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Source(DiffSide::Modified).len, 0);
  delete f;
}

TEST(DiffLanguage, ByNameAndExtension) {
  struct Case {
    const char* path;
    const char* language;
  } cases[] = {
      {"src/Main.RS", "rust"},
      {"Makefile", "make"},
      {"dir/GNUmakefile", "make"},
      {"CMakeLists.txt", "cmake"},
      {"notes.", "text"},
      {"a.tar.gz", "text"},
      {"x.ex", "ex"},
      {"x.exs", "elixir"},
      {"a\\b\\c.H", "c"},
      {"v.jsx", "javascript"},
      {"m.mts", "typescript"},
      {"k.hpp", "cpp"},
      {"p.htm", "html"},
      {"q.gql", "graphql"},
      {"c.yml", "yaml"},
      {"dir/", "text"},
      {"", "text"},
      {"README", "text"},
      {"z.zig", "zig"},
      {"s.php5", "php5"},
      {"a.b.swift", "swift"},
      {"x.makefile", "text"},
      {"sub.d/file", "text"},
      {"t.TSX", "tsx"},
  };
  // The whole file name is tried as well as the extension: "dir/GNUmakefile" is make, while
  // "x.makefile" is text. Letter case is ignored, a backslash separates folders like a slash, and
  // a dot in a folder name does not start an extension.
  for (const Case& c : cases) EXPECT_EQ(Std(DetectedLanguage(base::Str(c.path))), c.language) << c.path;
  // A stem of 400 characters must not keep the extension from being found.
  std::string long_name(400, 'x');
  EXPECT_EQ(Std(DetectedLanguage(S(long_name + ".py"))), "py");
}

}  // namespace
