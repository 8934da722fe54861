// Row building: what each kind of file and option gives, the line maps, and the user's place and
// measured heights across rebuilds.
#include <gtest/gtest.h>

#include <string>

#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_state_test_util.h"

namespace vorn::component {
namespace {

using namespace difftest;

// Sets options and stored view state on a DiffState, gives it files, and compares the rows it
// builds with a line of short words. Loading files builds the rows from the options then in force,
// so tests that write a field afterwards call Rebuild themselves. The later tests put a scroll
// offset or made-up heights in place first, then check where the top row and the heights end up
// once the row list has changed. TopRow runs the scroll model's layout, so the position is judged
// as a laid-out list would show it.
struct RowCase {
  const char* name;
  std::string patch;
  DiffMode mode;
  bool collapse;
  // Unchanged lines kept next to a change. With 3, five lines before a change become `F2` and
  // three rows, but four lines stay four rows, because a hidden run of one is shown instead of
  // folded.
  int context;
  // In these words `8/8` is a line by its original and modified numbers, `-11*` and `+11*` are
  // changed lines of one side, `F7` folds seven lines, `H` is a file header and `@0` a hunk
  // header.
  const char* rows;
};

TEST(DiffRows, FilesAndOptionsGiveRows) {
  const RowCase cases[] = {
      {"defaults", FileHead("f") + Hunk(kOneChange), DiffMode::Unified, true, 3,
       "H @0 F7 8/8 9/9 10/10 -11* +11* 12/12 13/13 14/14 F7"},
      {"split pairs on one row", FileHead("f") + Hunk(kOneChange), DiffMode::Split, true, 3,
       "H @0 F7 8/8 9/9 10/10 11/11* 12/12 13/13 14/14 F7"},
      {"a hidden run of one is shown", FileHead("f") + Hunk(Join({Same(1, 4), {"-a", "+b"}, Same(6, 4)})),
       DiffMode::Unified, true, 3, "H @0 1/1 2/2 3/3 4/4 -5* +5* 6/6 7/7 8/8 9/9"},
      {"a hidden run of two folds", FileHead("f") + Hunk(Join({Same(1, 5), {"-a", "+b"}, Same(7, 5)})),
       DiffMode::Unified, true, 3, "H @0 F2 3/3 4/4 5/5 -6* +6* 7/7 8/8 9/9 F2"},
      {"folding off", FileHead("f") + Hunk(Join({Same(1, 3), {"-a", "+b"}, Same(5, 3)})), DiffMode::Unified, false, 3,
       "H @0 1/1 2/2 3/3 -4* +4* 5/5 6/6 7/7"},
      {"no context", FileHead("f") + Hunk(kOneChange), DiffMode::Unified, true, 0, "H @0 F10 -11* +11* F10"},
      {"negative context counts as none", FileHead("f") + Hunk(kOneChange), DiffMode::Unified, true, -5,
       "H @0 F10 -11* +11* F10"},
      {"a block lists removals before additions",
       FileHead("f") + Hunk(Join({Same(1, 1), {"-a", "-b", "-c", "+x", "+y"}, Same(5, 1)})), DiffMode::Unified, true, 3,
       "H @0 1/1 -2* -3* -4* +2* +3* 5/4"},
      {"an unpaired removal in split", FileHead("f") + Hunk(Join({Same(1, 1), {"-a", "-b", "+x"}, Same(4, 1)})),
       DiffMode::Split, true, 3, "H @0 1/1 2/2* -3* 4/3"},
      {"folds and context stop at a hunk's end",
       FileHead("f") + Hunk(Join({Same(1, 2), {"-a", "+b"}, Same(4, 5)})) + Hunk(Join({Same(20, 5), {"+n"}}), 20),
       DiffMode::Unified, true, 1, "H @0 1/1 2/2 -3* +3* 4/4 F4 @1 F4 24/24 +25*"},
      {"a renamed file without hunks",
       "diff --git a/old b/new\nsimilarity index 100%\nrename from old\nrename to new\n", DiffMode::Unified, true, 3,
       "H msg"},
      {"two files", FileHead("a") + Hunk({"-x"}) + FileHead("b") + Hunk({"+y"}), DiffMode::Unified, true, 3,
       "H @0 -1* H @0 +1*"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    DiffState s;
    // The options go in before the patch, because loading it builds the rows.
    s.mode = c.mode;
    s.collapse_unchanged = c.collapse;
    s.context_lines = c.context;
    ASSERT_TRUE(SetPatch(&s, c.patch));
    EXPECT_EQ(RowWords(s), c.rows);
    EXPECT_EQ(s.scroll.count, s.rows.len);
    // Every line maps to a row that shows it or folds it.
    for (int fi = 0; fi < s.files.len; fi++) {
      const DiffFile* f = s.files.els[fi];
      for (DiffSide side : {DiffSide::Original, DiffSide::Modified}) {
        for (int i = 0; i < f->LinesCount(side); i++) {
          int row = SourceRow(&s, DiffLinePosition::New(f->path, side, f->LineNumber(side, i)));
          ASSERT_GE(row, 0);
          const DiffRow& r = s.rows.els[row];
          // A fold row stands for a run of pairs from `fold_from` on, so a line it hides cannot
          // come before that pair's line. In the first case the last fold starts at pair 14, and
          // the indices it hides are 14 to 20.
          if (r.kind == DiffRowKind::Fold) {
            const DiffPair& first = f->pairs.els[r.fold_from];
            int in = side == DiffSide::Original ? first.original : first.modified;
            EXPECT_LE(in, i);
          } else {
            EXPECT_EQ(side == DiffSide::Original ? r.original : r.modified, i);
          }
        }
      }
    }
  }
}

TEST(DiffRows, ChangeRowsStartEveryBlock) {
  DiffState s;
  ASSERT_TRUE(SetPatch(
      &s, FileHead("f") + Hunk(Join({{"-a", "+b"}, Same(2, 1), {"-c", "-d", "+e"}})) + FileHead("g") + Hunk({"+z"})));
  ASSERT_EQ(RowWords(s), "H @0 -1* +1* 2/2 -3* -4* +3* H @0 +1*");
  // Counting words from 0, the blocks begin at `-1*` (2), `-3*` (5) and the second file's `+1*`
  // (10). Later rows of a block, such as `-4*` and `+3*`, are not listed.
  EXPECT_EQ(Ints(s.change_rows), "2,5,10");
  EXPECT_EQ(Ints(s.file_rows), "0,8");
}

TEST(DiffRows, CollapsedFileShowsItsHeaderAndMapsNoLine) {
  DiffState s;
  // Collapsing goes by path, so it can be set before the file is there; loading keeps the path
  // because the new files include `a`.
  s.collapsed_paths.Append(base::StrDup(base::Str("a")));
  ASSERT_TRUE(SetPatch(&s, FileHead("a") + Hunk({" x", "-y", "+z"}) + FileHead("b") + Hunk({"+w"})));
  EXPECT_EQ(RowWords(s), "H H @0 +1*");
  for (DiffSide side : {DiffSide::Original, DiffSide::Modified}) {
    EXPECT_EQ(SourceRow(&s, DiffLinePosition::New(base::Str("a"), side, 1)), -1);
  }
  EXPECT_EQ(SourceRow(&s, DiffLinePosition::New(base::Str("b"), DiffSide::Modified, 1)), 3);
  EXPECT_EQ(SourceRow(&s, DiffLinePosition::New(base::Str("b"), DiffSide::Modified, 2)), -1);
  EXPECT_EQ(SourceRow(&s, DiffLinePosition::New(base::Str("nope"), DiffSide::Modified, 1)), -1);
}

// Twelve lines without a change would be long enough to fold under the default options. The words
// carry one number and no star: the lines are on the modified side and are not changes.
TEST(DiffRows, UnchangedFileIsNeverFolded) {
  DiffState s;
  std::string text;
  for (int i = 1; i <= 12; i++) text += "t" + std::to_string(i) + "\n";
  DiffFile* f = DiffFile::Unchanged(S("u"), S(text));
  ASSERT_NE(f, nullptr);
  s.SetFiles(&f, 1, nullptr);
  EXPECT_EQ(RowWords(s), "H +1 +2 +3 +4 +5 +6 +7 +8 +9 +10 +11 +12");
  EXPECT_EQ(s.change_rows.len, 0);
}

const char kConflict[] =
    "p1\np2\np3\np4\np5\np6\n<<<<<<< ours\nx\n||||||| base\nb\n=======\ny1\ny2\n>>>>>>> theirs\nq1\nq2\n";

TEST(DiffRows, ConflictBlocksUnresolvedAndResolved) {
  struct Case {
    const char* name;
    int resolution;  // -1 unresolved
    const char* rows;
    // Unresolved, each of the three sections counts as a block: `+8*`, `+10*` and `+12*` are rows
    // 6, 8 and 10. Once resolved, the chosen lines lose their star and no change row is left.
    const char* change_rows;
  } cases[] = {
      {"unresolved", -1, "H F3 +4 +5 +6 <0 +8* |0 +10* >0 +12* +13* +15 +16", "6,8,10"},
      {"current", int(DiffConflictResolution::Current), "H F3 +4 +5 +6 <0 +8 +15 +16", ""},
      {"incoming", int(DiffConflictResolution::Incoming), "H F3 +4 +5 +6 <0 +12 +13 +15 +16", ""},
      {"both", int(DiffConflictResolution::Both), "H F3 +4 +5 +6 <0 +8 +12 +13 +15 +16", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiffState s;
    DiffFile* f = DiffFile::ParseConflicts(S("m.txt"), S(kConflict), nullptr);
    ASSERT_NE(f, nullptr);
    s.SetFiles(&f, 1, nullptr);
    if (c.resolution >= 0) {
      // Added after SetFiles because loading files clears the resolutions. The rows built by then
      // are the unresolved ones, hence the rebuild.
      s.resolutions.Append(DiffResolution{base::StrDup(base::Str("m.txt")), 0, DiffConflictResolution(c.resolution)});
      Rebuild(&s, true, false);
    }
    // A conflict file has one column: its lines are the modified side's.
    EXPECT_EQ(RowWords(s), c.rows);
    EXPECT_EQ(Ints(s.change_rows), c.change_rows);
  }
}

TEST(DiffRows, SetFilesKeepsCollapsedPathsOfShownFilesAndDropsResolutions) {
  DiffState s;
  ASSERT_TRUE(SetPatch(&s, FileHead("a") + Hunk({"-x"})));
  // `b` is not among the files shown now but is among the next ones, and that decides: it stays
  // while `gone` is dropped.
  s.collapsed_paths.Append(base::StrDup(base::Str("b")));
  s.collapsed_paths.Append(base::StrDup(base::Str("gone")));
  // This resolution goes even though `a` is in both patches.
  s.resolutions.Append(DiffResolution{base::StrDup(base::Str("a")), 0, DiffConflictResolution::Both});
  s.expanded.Append(DiffExpandedRange{0, 0, 1});
  s.line_selection = s.has_anchor = true;
  s.scroll.offset = 48;
  ASSERT_TRUE(SetPatch(&s, FileHead("a") + Hunk({"-x"}) + FileHead("b") + Hunk({"+y"})));
  ASSERT_EQ(s.collapsed_paths.len, 1);
  EXPECT_EQ(Std(s.collapsed_paths.els[0]), "b");
  EXPECT_EQ(s.resolutions.len, 0);
  EXPECT_EQ(s.expanded.len, 0);
  EXPECT_FALSE(s.line_selection || s.has_anchor);
  EXPECT_EQ(s.scroll.offset, 0);
  EXPECT_EQ(RowWords(s), "H @0 -1* H");

  // The caller owns the files after this and deletes them below; the state is left without rows or
  // files.
  base::Vec<DiffFile*> taken = s.TakeFiles();
  EXPECT_EQ(taken.len, 2);
  EXPECT_EQ(s.rows.len, 0);
  EXPECT_EQ(s.Files(nullptr), nullptr);
  for (DiffFile* f : taken) delete f;
}

// The row at the top of the viewport once the scroll model lays the rows out.
int TopRow(DiffState* s, float viewport) {
  // Heights count only when there is one for each row; otherwise all rows are taken as
  // kDiffRowHeight.
  bool measured = s->row_heights.len == s->rows.len;
  // The layout runs before the loop because it works on the same scroll state whose offset the
  // loop reads.
  VirtualListHandleLayout(&s->scroll, measured ? s->row_heights.els : nullptr, s->rows.len, kDiffRowHeight, viewport);
  float at = 0;
  for (int r = 0; r < s->rows.len; r++) {
    float h = measured ? s->row_heights.els[r] : kDiffRowHeight;
    // The top row is the first whose bottom edge lies below the offset. The small margin keeps a
    // row that ends exactly at the offset, give or take float rounding, from being taken for it.
    // With no such row the result is -1.
    if (at + h > s->scroll.offset + 0.01f) return r;
    at += h;
  }
  return -1;
}

TEST(DiffRows, ModeSwitchKeepsTheLineAtTheTop) {
  // Three hunks of a long file, so that any line may sit at the top of a 10-row viewport.
  std::string patch = FileHead("f");
  for (int h = 0; h < 3; h++) {
    int base = 1 + h * 40;
    patch += Hunk(Join({Same(base, 8), {"-r" + std::to_string(h), "-s", "+a" + std::to_string(h)}, Same(base + 10, 8)}),
                  base);
  }
  struct Case {
    const char* name;
    DiffMode from;
    const char* word;  // the row put at the top
  } cases[] = {
      {"unchanged line to split", DiffMode::Unified, "51/50"}, {"removed line to split", DiffMode::Unified, "-50*"},
      {"added line to split", DiffMode::Unified, "+49*"},      {"paired line to unified", DiffMode::Split, "49/49*"},
      {"lone removal to unified", DiffMode::Split, "-50*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiffState s;
    s.mode = c.from;
    ASSERT_TRUE(SetPatch(&s, patch));
    int row = -1;
    for (int r = 0; r < s.rows.len; r++) {
      if (RowWord(s, s.rows.els[r]) == c.word) row = r;
    }
    ASSERT_GE(row, 0) << RowWords(s);
    s.scroll.viewport = 240;
    s.scroll.offset = float(row) * kDiffRowHeight;
    // Makes sure the layout left the chosen row at the top, so that the rebuild starts from the
    // intended place.
    ASSERT_EQ(TopRow(&s, 240), row);
    DiffLinePosition want;
    const DiffRow& r = s.rows.els[row];
    const DiffFile* f = s.files.els[0];
    // The modified side identifies the line where there is one, the original side just for a lone
    // removal. Side and number are copied out now because `r` points into the rows that Rebuild
    // replaces.
    want.side = r.modified >= 0 ? DiffSide::Modified : DiffSide::Original;
    want.line = f->LineNumber(want.side, r.modified >= 0 ? r.modified : r.original);

    s.mode = c.from == DiffMode::Unified ? DiffMode::Split : DiffMode::Unified;
    Rebuild(&s, false, false);
    int top = TopRow(&s, 240);
    ASSERT_GE(top, 0);
    EXPECT_EQ(top, s.anchor_row);
    const DiffRow& now = s.rows.els[top];
    // The row may change its form but must still hold the line: `+49*` turns into half of
    // `49/49*`, and from split `49/49*` must land on `+49*`, not on `-49*`.
    int index = want.side == DiffSide::Modified ? now.modified : now.original;
    ASSERT_GE(index, 0) << RowWord(s, now);
    EXPECT_EQ(f->LineNumber(want.side, index), want.line) << RowWord(s, now);
  }
}

TEST(DiffRows, AtTheVeryTopARebuildStaysThere) {
  DiffState s;
  ASSERT_TRUE(SetPatch(&s, FileHead("f") + Hunk(kOneChange)));
  s.mode = DiffMode::Split;
  Rebuild(&s, false, false);
  // With offset 0 the view stays at the file header in row 0.
  EXPECT_EQ(s.anchor_row, 0);
  EXPECT_EQ(TopRow(&s, 240), 0);
}

TEST(DiffRows, ALineGoneFromTheRowsFallsBackToItsFileHeader) {
  DiffState s;
  ASSERT_TRUE(SetPatch(&s, FileHead("a") + Hunk({"-x"}) + FileHead("b") + Hunk(kOneChange)));
  s.scroll.viewport = 48;
  s.scroll.offset = 8 * kDiffRowHeight;  // a context line of b
  s.collapsed_paths.Append(base::StrDup(base::Str("b")));
  Rebuild(&s, false, true);
  EXPECT_EQ(RowWords(s), "H @0 -1* H");
  // Row 8 was `10/10`, which the collapse removes, so the place moves to row 3, the header of `b`.
  // The scroll is left pending on that row.
  EXPECT_EQ(s.anchor_row, 3);
  EXPECT_TRUE(s.scroll.pending);
  EXPECT_EQ(s.scroll.pending_item, 3);
}

TEST(DiffRows, OpeningAFoldKeepsMeasuredHeightsOutsideIt) {
  DiffState s;
  s.layout_width = 500;
  s.layout_options = kDiffLayoutHeaders;
  ASSERT_TRUE(SetPatch(&s, FileHead("f") + Hunk(kOneChange) + FileHead("g") + Hunk(kOneChange)));
  ASSERT_EQ(RowWords(s),
            "H @0 F7 8/8 9/9 10/10 -11* +11* 12/12 13/13 14/14 F7 H @0 F7 8/8 9/9 10/10 -11* +11* "
            "12/12 13/13 14/14 F7");
  // As if the viewer had measured every row, two of them to be measured again.
  int n = s.rows.len;
  ASSERT_TRUE(s.row_heights.Resize(n) && s.row_measure.Resize(n));
  for (int r = 0; r < n; r++) {
    // Distinct heights show which old row a height came from after the rebuild.
    s.row_heights.els[r] = 30.f + float(r);
    s.row_measure.els[r] = 0;
  }
  s.measure_rows.Append(3);
  s.measure_rows.Append(20);
  // The last fold of the first file opens: 7 rows replace one.
  s.expanded.Append(DiffExpandedRange{0, 14, 21});
  Rebuild(&s, false, true);
  ASSERT_EQ(s.rows.len, n + 6);
  ASSERT_EQ(s.row_heights.len, n + 6);
  int kept = 0, measured = 0;
  for (int r = 0; r < s.rows.len; r++) {
    // The fold was row 11. Rows before it keep their index, rows 11 to 17 are new and get the
    // default height, and from 18 on each row was six places higher up.
    if (r < 11) {
      EXPECT_EQ(s.row_heights.els[r], 30.f + float(r));
      kept++;
    } else if (r >= 18) {
      EXPECT_EQ(s.row_heights.els[r], 30.f + float(r - 6));
      kept++;
    } else {
      EXPECT_EQ(s.row_heights.els[r], kDiffRowHeight);
    }
    measured += s.row_measure.els[r];
  }
  EXPECT_EQ(kept, n - 1);
  // The 7 new rows, and the rows once 3 and 20 (now 26).
  EXPECT_EQ(measured, 9);
  EXPECT_EQ(s.row_measure.els[3], 1);
  EXPECT_EQ(s.row_measure.els[26], 1);
  // The list held row indices from before the rebuild; the requests now live in the per-row flags,
  // moved along with their rows.
  EXPECT_EQ(s.measure_rows.len, 0);
}

TEST(DiffRows, HiddenHeadersInTheChangedMiddleGetNoHeight) {
  DiffState s;
  s.layout_width = 500;
  s.layout_options = 0;  // headers hidden
  ASSERT_TRUE(SetPatch(&s, FileHead("f") + Hunk(kOneChange) + FileHead("g") + Hunk(kOneChange)));
  int n = s.rows.len;
  ASSERT_TRUE(s.row_heights.Resize(n) && s.row_measure.Resize(n));
  for (int r = 0; r < n; r++) {
    s.row_heights.els[r] = s.rows.els[r].kind == DiffRowKind::FileHeader ? 0 : 30;
    s.row_measure.els[r] = 0;
  }
  // Both files open whole: g's header lies between the two changed runs of rows.
  s.expanded.Append(DiffExpandedRange{0, 0, 21});
  s.expanded.Append(DiffExpandedRange{1, 0, 21});
  Rebuild(&s, false, true);
  ASSERT_EQ(s.row_heights.len, s.rows.len);
  int header = s.file_rows.els[1];
  // The header of `g` lies among rows that are built anew, yet it must get 0 and no measuring,
  // unlike the new line row just above it. The header of `f` is in front of the change and keeps
  // its 0.
  EXPECT_EQ(s.row_heights.els[header], 0);
  EXPECT_EQ(s.row_measure.els[header], 0);
  EXPECT_EQ(s.row_heights.els[header - 1], kDiffRowHeight);
  EXPECT_EQ(s.row_measure.els[header - 1], 1);
  EXPECT_EQ(s.row_heights.els[0], 0);
}

}  // namespace
}  // namespace vorn::component
