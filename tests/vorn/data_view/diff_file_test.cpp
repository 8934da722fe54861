// The diff model: line records (endings, tabs, display chunks), lookups by line number, text of
// line ranges, decorations and markers over positions, change flags and the patch order.
#include "vorn/data_view/diff_file.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/data_view/diff_test_util.h"

using namespace difftest;
using vorn::ByteRange;
using vorn::RgbaBlack;
using vorn::RgbaHex;

namespace {

// Deletes the file when the test leaves its scope, also when a failed ASSERT returns early. The
// arrow does not check for null, so tests assert on f.f first.
struct OwnedFile {
  DiffFile* f;
  explicit OwnedFile(DiffFile* file) : f(file) {}
  ~OwnedFile() { delete f; }
  DiffFile* operator->() const { return f; }
};

TEST(DiffFile, LineEndingsAndOffsets) {
  // The four lines start at the bytes 0, 2, 5 and 9, and each ends where the next one starts.
  OwnedFile f(DiffFile::Unchanged(S("x.txt"), S("\r\nab\ncd\r\nlast")));
  ASSERT_TRUE(f.f);
  ASSERT_EQ(f->LinesCount(DiffSide::Modified), 4);
  const DiffSourceLine* l = f->Lines(DiffSide::Modified);
  // A line of only "\r\n" has an empty text and ends two bytes past its start.
  EXPECT_EQ(l[0].text.len, 0);
  EXPECT_EQ(l[0].start, 0);
  EXPECT_EQ(l[0].end, 2);
  // content_end stops before the line ending and end lies after it, so their difference is the
  // length of the ending: 2 for "\r\n", 1 for "\n", 0 for a last line without one.
  EXPECT_EQ(l[0].content_end, 0);
  EXPECT_EQ(Std(l[1].text), "ab");
  EXPECT_EQ(l[1].end - l[1].content_end, 1);
  EXPECT_EQ(Std(l[2].text), "cd");
  EXPECT_EQ(l[2].end - l[2].content_end, 2);
  EXPECT_EQ(Std(l[3].text), "last");
  EXPECT_EQ(l[3].end, l[3].content_end);
  // An unchanged file fills the modified side only.
  EXPECT_EQ(f->LinesCount(DiffSide::Original), 0);
}

TEST(DiffFile, TabsExpandToColumnFour) {
  // A tab fills up to the next multiple of four columns, so its width is 4 minus the column modulo
  // 4: 3 at column 1, 1 at column 3, and a full 4 at column 4.
  struct Case {
    const char* text;
    const char* display;
    // Each entry is the byte offset of the tab in the text, the byte offset of its spaces in the
    // display, and their count. The offsets part after the first tab: in "\t\t" the second one is
    // at 1 in the text and at 4 in the display.
    std::vector<DiffDisplayTab> tabs;
  } cases[] = {
      {"a\tb", "a   b", {{1, 1, 3}}},
      {"\tb", "    b", {{0, 0, 4}}},
      {"abc\td", "abc d", {{3, 3, 1}}},
      {"abcd\te", "abcd    e", {{4, 4, 4}}},
      // A code point counts one column whatever its bytes: the tab after "é" is at column 1.
      {"\xC3\xA9\tx", "\xC3\xA9   x", {{2, 2, 3}}},
      {"\t\t", "        ", {{0, 0, 4}, {1, 4, 4}}},
      {"plain", "plain", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OwnedFile f(DiffFile::Unchanged(S("t"), S(c.text)));
    ASSERT_TRUE(f.f);
    const DiffSourceLine& line = f->Lines(DiffSide::Modified)[0];
    EXPECT_EQ(Std(line.display), c.display);
    EXPECT_EQ(Std(line.text), c.text);
    ASSERT_EQ(line.tab_count, (int)c.tabs.size());
    for (int i = 0; i < line.tab_count; i++) {
      // The tabs of a side lie in one shared array, and a line owns tab_count entries of it from
      // first_tab on.
      const DiffDisplayTab& t = f->modified.tabs.els[line.first_tab + i];
      EXPECT_EQ(t.source, c.tabs[i].source);
      EXPECT_EQ(t.display, c.tabs[i].display);
      EXPECT_EQ(t.width, c.tabs[i].width);
    }
    // Without a tab the display is the text itself, not a copy.
    if (c.tabs.empty()) {
      EXPECT_EQ(line.display.s, line.text.s);
    }
  }
}

TEST(DiffFile, DisplayChunksStopAtCodePoints) {
  std::string euro = "\xE2\x82\xAC";
  // A chunk holds at most 512 bytes and never splits a code point. The euro sign has three bytes:
  // after 511 letters it would cross the limit, so the first chunk ends at 511, while after 509
  // letters it ends exactly at 512 and still fits.
  struct Case {
    std::string text;
    std::vector<std::pair<int, int>> chunks;
  } cases[] = {
      {"", {}},
      {std::string(512, 'a'), {{0, 512}}},
      {std::string(513, 'a'), {{0, 512}, {512, 513}}},
      {std::string(511, 'a') + euro, {{0, 511}, {511, 514}}},
      {std::string(509, 'a') + euro + "b", {{0, 512}, {512, 513}}},
      {std::string(1025, 'a'), {{0, 512}, {512, 1024}, {1024, 1025}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    base::Vec<DiffChunk> chunks;
    ASSERT_TRUE(DiffDisplayChunks(S(c.text), &chunks));
    // The counts must agree before the loop uses the same index on both lists.
    ASSERT_EQ(chunks.len, (int)c.chunks.size());
    for (int i = 0; i < chunks.len; i++) {
      EXPECT_EQ(chunks.els[i].start, c.chunks[i].first);
      EXPECT_EQ(chunks.els[i].end, c.chunks[i].second);
    }
  }
  // The line records carry the same chunks.
  OwnedFile f(DiffFile::Unchanged(S("t"), S(std::string(511, 'a') + euro + "\nshort\n")));
  const DiffSourceLine* l = f->Lines(DiffSide::Modified);
  // The first line has 514 bytes and takes the chunks 0 and 1 of the side's shared array, so the
  // short line starts at chunk 2.
  EXPECT_EQ(l[0].chunk_count, 2);
  EXPECT_EQ(l[1].first_chunk, 2);
  EXPECT_EQ(l[1].chunk_count, 1);
  EXPECT_EQ(f->modified.chunks.els[1].start, 511);
}

const char kTwoHunks[] =
    "--- a/f.c\n"
    "+++ b/f.c\n"
    "@@ -1,2 +1,2 @@\n"
    " one\n"
    "-two\n"
    "+TWO\n"
    "@@ -10,3 +10,2 @@ section\n"
    " ten\n"
    "-eleven\n"
    "-twelve\n"
    "+ELEVEN\n";

TEST(DiffFile, LineIndexAndTextForLines) {
  Parsed p;
  ParseInto(&p, kTwoHunks);
  ASSERT_TRUE(p.ok) << p.Error();
  DiffFile* f = p[0];
  EXPECT_EQ(LineNumbers(f, DiffSide::Original), "1,2,10,11,12");
  struct Case {
    DiffSide side;
    u64 number;
    int index;
  } cases[] = {
      {DiffSide::Original, 1, 0},  {DiffSide::Original, 2, 1},  {DiffSide::Original, 5, -1},
      {DiffSide::Original, 10, 2}, {DiffSide::Original, 12, 4}, {DiffSide::Original, 13, -1},
      {DiffSide::Original, 0, -1}, {DiffSide::Modified, 11, 3}, {DiffSide::Modified, 12, -1},
  };
  // LineIndex turns a line number into an index among the shown lines, and gives -1 for a number
  // in the gap (5), past the end (13) or below 1 (0).
  for (const Case& c : cases) EXPECT_EQ(f->LineIndex(c.side, c.number), c.index) << c.number;

  base::Str text = f->TextForLines(nullptr, DiffSide::Original, 2, 11);
  EXPECT_EQ(Std(text), "two\nten\neleven\n");
  // A zero byte follows the text without being counted in len.
  EXPECT_EQ(text.s[text.len], 0);
  // With a null arena the caller owns the text and has to free it. Text made in an arena goes with
  // the arena, as below.
  base::StrFree(text);
  // Between the hunks no line is shown: a null string.
  EXPECT_EQ(f->TextForLines(nullptr, DiffSide::Original, 3, 9).s, nullptr);
  EXPECT_EQ(f->TextForLines(nullptr, DiffSide::Modified, 20, 30).s, nullptr);
  // Into an arena.
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Std(f->TextForLines(arena, DiffSide::Modified, 0, 1)), "one\n");
  base::ArenaDelete(arena);

  EXPECT_EQ(f->hunks.els[0].HiddenLinesBefore(nullptr), 0u);
  EXPECT_EQ(f->hunks.els[1].HiddenLinesBefore(&f->hunks.els[0]), 7u);  // lines 3 to 9
}

TEST(DiffFile, PatchOrderListsRemovalsBeforeAdditions) {
  Parsed p;
  ParseInto(&p, "--- a/f\n+++ b/f\n@@ -1,5 +1,4 @@\n ctx\n-r1\n-r2\n+a1\n mid\n-r3\n+a2\n+a3\n");
  ASSERT_FALSE(p.ok);  // counts: original 5 declared, 4 given
  Parsed q;
  // The body holds five original lines (ctx, r1, r2, mid, r3) and five modified ones (ctx, a1,
  // mid, a2, a3), and the header has to declare those counts.
  ParseInto(&q, "--- a/f\n+++ b/f\n@@ -1,5 +1,5 @@\n ctx\n-r1\n-r2\n+a1\n mid\n-r3\n+a2\n+a3\n");
  ASSERT_TRUE(q.ok) << q.Error();
  DiffFile* f = q[0];
  // Within a run of changes the removed and added lines are paired in order and the rest stand
  // alone: r1 goes with a1 and r2 has no partner, then r3 goes with a2 and a3 has none.
  EXPECT_EQ(Pairs(f), "0:0 1:1* 2:-1* 3:2 4:3* -1:4*");
  std::string order;
  // The patch order gives each removed and added line an entry of its own, with -1 for the missing
  // side. Context lines share one entry, such as 3/2 for "mid".
  for (const DiffPatchEntry& e : f->patch) order += std::to_string(e.original) + "/" + std::to_string(e.modified) + " ";
  EXPECT_EQ(order, "0/0 1/-1 2/-1 -1/1 3/2 4/-1 -1/3 -1/4 ");
  EXPECT_EQ(f->PatchIx(DiffSide::Original, 2), 2);
  EXPECT_EQ(f->PatchIx(DiffSide::Modified, 1), 3);
  EXPECT_EQ(f->PatchIx(DiffSide::Modified, 4), 7);
  EXPECT_EQ(f->PatchIx(DiffSide::Original, 3), 4);
}

TEST(DiffFile, DecorationsAndMarkersByPosition) {
  base::Str a("a.c"), b("b.c");
  DiffDecoration list[] = {
      DiffDecoration::New(DiffLineRange::New(a, DiffSide::Original, 3, 5)),
      // From original line 10 onward to modified line 4.
      DiffDecoration::New(DiffLineRange::New(a, DiffSide::Original, 10, 4).WithEndSide(DiffSide::Modified))
          .WithBackground(RgbaHex(0x102030)),
      DiffDecoration::New(DiffLineRange::New(a, DiffSide::Original, 4, 4)),
  };
  struct Case {
    base::Str path;
    DiffSide side;
    u64 line;
    int want;  // index into list, -1 for none
  } cases[] = {
      {a, DiffSide::Original, 3, 0},  {a, DiffSide::Original, 4, 2},  {a, DiffSide::Original, 5, 0},
      {a, DiffSide::Original, 6, -1}, {a, DiffSide::Modified, 3, 1},  {a, DiffSide::Original, 10, 1},
      {a, DiffSide::Original, 99, 1}, {a, DiffSide::Modified, 4, 1},  {a, DiffSide::Modified, 5, -1},
      {b, DiffSide::Original, 3, -1}, {a, DiffSide::Original, 9, -1},
  };
  for (const Case& c : cases) {
    const DiffDecoration* d = DiffDecorationAt(list, 3, DiffLinePosition::New(c.path, c.side, c.line));
    EXPECT_EQ(d ? (int)(d - list) : -1, c.want) << Std(c.path) << " " << (int)c.side << " " << c.line;
  }
  EXPECT_TRUE(list[1].has_background);
  EXPECT_FALSE(list[0].has_background);
  // An unset background reads as black, so only has_background tells it from a black that was
  // chosen.
  EXPECT_EQ(list[0].background, RgbaBlack());
  // A null list gives no decoration even with a count above 0.
  EXPECT_EQ(DiffDecorationAt(nullptr, 3, DiffLinePosition::New(a, DiffSide::Original, 3)), nullptr);
  EXPECT_EQ(DiffDecorationAt(list, 0, DiffLinePosition::New(a, DiffSide::Original, 3)), nullptr);

  DiffGutterMarker markers[] = {
      DiffGutterMarker::New("!", DiffLinePosition::New(a, DiffSide::Modified, 2)),
      DiffGutterMarker::New("?", DiffLinePosition::New(a, DiffSide::Modified, 2)).WithLabel("second"),
  };
  // For markers the first match wins, the reverse of decorations.
  EXPECT_EQ(DiffGutterMarkerAt(markers, 2, DiffLinePosition::New(a, DiffSide::Modified, 2)), &markers[0]);
  EXPECT_EQ(DiffGutterMarkerAt(markers, 2, DiffLinePosition::New(a, DiffSide::Original, 2)), nullptr);
  EXPECT_EQ(Std(markers[1].label), "second");
  // Line numbers below 1 become 1.
  EXPECT_EQ(DiffLinePosition::New(a, DiffSide::Original, 0).line, 1u);
  DiffLineRange r = DiffLineRange::New(a, DiffSide::Modified, 0, 0);
  EXPECT_EQ(r.line, 1u);
  EXPECT_EQ(r.end_line, 1u);
  // The end side is the start side unless WithEndSide changes it.
  EXPECT_EQ(r.end_side, DiffSide::Modified);
  EXPECT_TRUE(
      SamePosition(DiffLinePosition::New(a, DiffSide::Original, 0), DiffLinePosition::New(a, DiffSide::Original, 1)));

  // An annotation of a whole file keeps its path in its own field and leaves the position empty.
  // One on a line takes its path from the position.
  DiffAnnotation fa = DiffAnnotation::File("note", a);
  EXPECT_EQ(fa.on_line, 0);
  EXPECT_EQ(fa.position.path.len, 0);
  DiffAnnotation la = DiffAnnotation::Line("here", DiffLinePosition::New(b, DiffSide::Modified, 7));
  EXPECT_EQ(la.on_line, 1);
  EXPECT_EQ(Std(la.path), "b.c");
  DiffSpanHighlight h =
      DiffSpanHighlight::New(la.position, ByteRange{1, 3}).WithUnderline().WithForeground(RgbaHex(0xff0000));
  EXPECT_TRUE(h.underline);
  EXPECT_TRUE(h.has_foreground);
  EXPECT_FALSE(h.has_background);
  EXPECT_EQ(h.range.end, 3);
}

TEST(DiffFile, HasChanges) {
  struct Case {
    const char* name;
    const char* diff;
    bool changes;
  } cases[] = {
      {"rename without hunks", "diff --git a/x b/y\nsimilarity index 100%\nrename from x\nrename to y\n", true},
      {"mode change only", "diff --git a/x b/x\nold mode 100644\nnew mode 100755\n", true},
      {"context only", "--- a/x\n+++ b/x\n@@ -1 +1 @@\n same\n", false},
      {"one removed line", "--- a/x\n+++ b/x\n@@ -1 +0,0 @@\n-gone\n", true},
      {"added empty file", "diff --git a/n b/n\nnew file mode 100644\n", true},
  };
  // Header lines alone can make a change: a rename, a new mode or a new empty file counts without
  // any hunk. A hunk that holds only context does not count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p;
    ParseInto(&p, c.diff);
    ASSERT_TRUE(p.ok) << p.Error();
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(p[0]->HasChanges(), c.changes);
  }
  OwnedFile same(DiffFile::Unchanged(S("u.txt"), S("a\nb\n")));
  EXPECT_FALSE(same->HasChanges());
  EXPECT_TRUE(same->IsSingleColumn());
}

TEST(DiffFile, LanguageSetOrDetected) {
  OwnedFile f(DiffFile::Unchanged(S("src/Main.RS"), S("fn main() {}\n")));
  EXPECT_EQ(Std(f->Language()), "rust");
  std::string name = "python";
  // A language that was set wins over the one found from the path, which would still be rust.
  f->WithLanguage(S(name));
  name = "changed";  // the file keeps its own copy
  EXPECT_TRUE(f->has_language);
  EXPECT_EQ(Std(f->Language()), "python");
}

}  // namespace
