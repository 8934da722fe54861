// The fold map: candidate upkeep, folding by line, the hidden-run index with its conversions
// between buffer lines and folded rows (checked against a plain per-line model on random maps),
// edit adjustment, and answers for lines outside the text and hostile inputs.

#include "vorn/text/fold_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

using FoldPairs = std::vector<std::pair<int, int>>;

// Copies the ranges into standard pairs, which gtest can compare and print as a whole. The order
// is kept, so comparisons also check the sorting.
FoldPairs PairsOf(const base::Vec<FoldRange>& v) {
  FoldPairs out;
  for (const FoldRange& r : v) out.push_back({r.start, r.end});
  return out;
}

FoldPairs RunPairs(const FoldMap& m) {
  FoldPairs out;
  for (const FoldHiddenRun& r : m.hidden) out.push_back({r.start, r.end});
  return out;
}

void GiveCandidates(FoldMap* m, const FoldPairs& ranges) {
  std::vector<FoldRange> v;
  for (auto [s, e] : ranges) v.push_back(FoldRange{s, e});
  FoldMapSetCandidates(m, v.data(), int(v.size()));
}

// Candidates and folds from the same ranges, index built for the line count.
void FoldAll(FoldMap* m, const FoldPairs& ranges, int lineCount) {
  GiveCandidates(m, ranges);
  for (auto [s, e] : ranges) FoldMapSetFolded(m, s, true);
  FoldMapRebuild(m, lineCount);
}

TEST(FoldMap, CandidatesSortKeepTheFirstPerLineAndDropInvertedRanges) {
  FoldMap m;
  // The input is unsorted and has two ranges starting at 2, of which {2, 6} wins because it was
  // given first. {7, 3} ends before it starts and is dropped, while {5, 5} is kept as the shortest
  // range allowed.
  GiveCandidates(&m, {{9, 12}, {2, 6}, {5, 5}, {2, 4}, {7, 3}, {0, 1}});
  EXPECT_EQ(PairsOf(m.candidates), (FoldPairs{{0, 1}, {2, 6}, {5, 5}, {9, 12}}));
  EXPECT_TRUE(FoldMapIsCandidate(&m, 5));
  EXPECT_FALSE(FoldMapIsCandidate(&m, 7));
  FoldMapSetFolded(&m, 5, true);  // {5, 5} folds but hides nothing
  FoldMapRebuild(&m, 20);
  EXPECT_TRUE(FoldMapIsFolded(&m, 5));
  EXPECT_TRUE(m.hidden.IsEmpty());
  EXPECT_EQ(FoldMapDisplayRow(&m, 19), 19);
}

TEST(FoldMap, CandidatesGivenFromTheMapItselfSurviveTheReplacement) {
  FoldMap m;
  GiveCandidates(&m, {{1, 4}, {6, 9}, {12, 14}});
  // The source is the map's own storage, so the new list must be taken over before the old one is
  // cleared or overwritten. The second call starts in the middle of that storage, which also rules
  // out a shortcut that only compares the base pointers.
  FoldMapSetCandidates(&m, m.candidates.els, m.candidates.len);
  EXPECT_EQ(PairsOf(m.candidates), (FoldPairs{{1, 4}, {6, 9}, {12, 14}}));
  FoldMapSetCandidates(&m, m.candidates.els + 1, 2);  // a tail of its own list
  EXPECT_EQ(PairsOf(m.candidates), (FoldPairs{{6, 9}, {12, 14}}));
}

TEST(FoldMap, OneFoldHidesItsBodyAndConvertsBothWays) {
  FoldMap m;
  FoldAll(&m, {{3, 7}}, 12);
  std::vector<bool> hidden;
  for (int line = 0; line < 12; line++) hidden.push_back(FoldMapLineHidden(&m, line));
  EXPECT_EQ(hidden, (std::vector<bool>{0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(FoldMapDisplayRow(&m, 7), 4);
  EXPECT_EQ(FoldMapDisplayRow(&m, 5), -1);
  EXPECT_EQ(FoldMapDisplayRow(&m, 3), 3);
  EXPECT_EQ(FoldMapLineAt(&m, 4), 7);
  EXPECT_EQ(FoldMapLineAt(&m, 3), 3);
  EXPECT_EQ(FoldMapLineAt(&m, 8), 11);
  EXPECT_EQ(FoldMapLineAt(&m, 9), -1) << "12 lines minus 3 hidden leave rows 0-8";
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, 5), 3);
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, 7), 7);
}

TEST(FoldMap, NestedAndTouchingFoldsMergeIntoOneRun) {
  struct Case {
    FoldPairs folds;
    FoldPairs runs;
    int total;
  };
  for (const Case& c :
       {Case{{{3, 10}, {5, 7}}, {{4, 10}}, 6}, Case{{{3, 6}, {5, 8}}, {{4, 8}}, 4},
        Case{{{3, 5}, {5, 8}}, {{4, 5}, {6, 8}}, 3}, Case{{{0, 30}, {2, 4}, {40, 45}}, {{1, 30}, {41, 45}}, 33}}) {
    FoldMap m;
    FoldAll(&m, c.folds, 50);
    EXPECT_EQ(RunPairs(m), c.runs) << c.folds[0].first << "," << c.folds[0].second;
    EXPECT_EQ(m.hidden_total, c.total);
  }
  FoldMap m;
  FoldAll(&m, {{3, 5}, {5, 8}}, 10);
  EXPECT_FALSE(FoldMapLineHidden(&m, 5)) << "the second fold's header between the runs stays visible";
  // The search goes up to the header of the run the line is in, which is 5, and not to the first
  // fold's header at 3.
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, 7), 5);
}

TEST(FoldMap, ReplacedCandidatesKeepAFoldWithItsOldEndAndDropOrphans) {
  FoldMap m;
  GiveCandidates(&m, {{1, 4}, {6, 9}, {12, 14}});
  int lines[] = {1, 6, 12};
  FoldMapSetFoldedLines(&m, lines, 3);
  u64 v = m.version;
  GiveCandidates(&m, {{1, 5}, {12, 20}});  // 6 lost its candidate, 1 and 12 got new ends
  EXPECT_EQ(PairsOf(m.folded), (FoldPairs{{1, 4}, {12, 14}}));
  EXPECT_EQ(m.version, v + 1) << "one version step for the whole replacement";
  EXPECT_TRUE(m.dirty);
  m.dirty = false;
  GiveCandidates(&m, {{12, 13}, {1, 2}});  // nothing unfolded: version and index stay
  EXPECT_EQ(m.version, v + 1);
  EXPECT_FALSE(m.dirty);
}

TEST(FoldMap, SetFoldedLinesTakesAnyOrderAndIsIdempotent) {
  FoldMap m;
  GiveCandidates(&m, {{2, 5}, {4, 6}, {9, 11}, {15, 20}});
  // Out of order, with 2 given twice and 3 having no candidate. The result holds 2 and 9 once
  // each, sorted by start.
  int lines[] = {9, 2, 2, 3};
  FoldMapSetFoldedLines(&m, lines, 4);
  EXPECT_EQ(PairsOf(m.folded), (FoldPairs{{2, 5}, {9, 11}}));
  u64 v = m.version;
  FoldMapSetFoldedLines(&m, lines, 4);
  EXPECT_EQ(m.version, v);
  // The call replaces the whole folded set, so an empty list unfolds everything and counts as one
  // change.
  FoldMapSetFoldedLines(&m, nullptr, 0);
  EXPECT_TRUE(m.folded.IsEmpty());
  EXPECT_EQ(m.version, v + 1);
  // The pointer is valid here and only the count is negative. If the lines were read all the same,
  // 2 and 9 would fold again and the version would step.
  FoldMapSetFoldedLines(&m, lines, -1);  // nothing folded already: no change
  EXPECT_EQ(m.version, v + 1);
}

// The version steps once for every call that changes the folded set and not for calls that leave
// it as it is. Toggling 8 and 2 on gives v + 2, toggling 8 off gives v + 3, and clearing the last
// fold gives v + 4.
TEST(FoldMap, FoldUnfoldToggleAndClearChangeVersionOnlyWhenTheSetChanges) {
  FoldMap m;
  GiveCandidates(&m, {{8, 10}, {2, 5}});
  u64 v = m.version;
  FoldMapSetFolded(&m, 3, true);  // no candidate starts there
  FoldMapSetFolded(&m, 2, false);
  FoldMapClearFolds(&m);
  EXPECT_EQ(m.version, v);
  FoldMapToggle(&m, 8);
  FoldMapToggle(&m, 2);
  EXPECT_EQ(PairsOf(m.folded), (FoldPairs{{2, 5}, {8, 10}})) << "kept sorted by start";
  FoldMapSetFolded(&m, 2, true);  // already folded
  EXPECT_EQ(m.version, v + 2);
  FoldMapToggle(&m, 8);
  EXPECT_EQ(PairsOf(m.folded), (FoldPairs{{2, 5}}));
  FoldMapClearFolds(&m);
  EXPECT_TRUE(m.folded.IsEmpty());
  EXPECT_EQ(PairsOf(m.candidates), (FoldPairs{{2, 5}, {8, 10}}));
  EXPECT_EQ(m.version, v + 4);
}

TEST(FoldMap, EditsRemoveTouchedRangesAndShiftLaterOnes) {
  struct Case {
    const char* what;
    FoldPairs folds;
    int startLine, oldEndLine, delta;
    FoldPairs after;
  };
  const Case cases[] = {
      {"typing on the end line", {{3, 7}}, 7, 7, 0, {}},
      {"typing on the start line", {{3, 7}}, 3, 3, 0, {}},
      {"typing inside", {{3, 7}}, 5, 5, 0, {}},
      {"typing on the line above", {{3, 7}}, 2, 2, 0, {{3, 7}}},
      {"two lines inserted above", {{5, 8}}, 1, 1, 2, {{7, 10}}},
      {"lines 0-2 deleted", {{5, 8}, {3, 6}}, 0, 3, -3, {{2, 5}}},
      {"joined into line 0", {{1, 4}, {6, 9}}, 0, 2, -2, {{4, 7}}},
      // Lines that contradict each other: the end above the start, more lines gone than spanned.
      {"end above the start", {{3, 6}, {5, 8}}, 56, 3, -3, {{3, 6}, {5, 8}}},
      {"more lines gone than spanned", {{3, 6}, {9, 12}}, 7, 7, -5, {{3, 6}, {9, 12}}},
  };
  for (const Case& c : cases) {
    FoldMap m;
    FoldAll(&m, c.folds, 20);
    u64 v = m.version;
    FoldMapAdjustForEdit(&m, c.startLine, c.oldEndLine, c.delta);
    EXPECT_EQ(PairsOf(m.folded), c.after) << c.what;
    EXPECT_EQ(PairsOf(m.candidates), c.after) << c.what;
    // The version steps even where the ranges come out unchanged, as with typing on the line
    // above. Callers cannot read a new version as proof that the folds differ.
    EXPECT_EQ(m.version, v + 1) << c.what;
    EXPECT_TRUE(m.dirty) << c.what;
  }
  FoldMap onlyCandidates;
  GiveCandidates(&onlyCandidates, {{4, 6}});
  FoldMapAdjustForEdit(&onlyCandidates, 0, 0, 1);
  EXPECT_EQ(PairsOf(onlyCandidates.candidates), (FoldPairs{{5, 7}}));
  EXPECT_EQ(onlyCandidates.version, 0u) << "no fold: the folded set did not change";
  FoldMap empty;
  FoldMapAdjustForEdit(&empty, 0, 0, 3);
  EXPECT_FALSE(empty.dirty);
}

TEST(FoldMap, LinesOutsideTheTextAnswerByRule) {
  FoldMap m;
  FoldMapRebuild(&m, 5);
  EXPECT_FALSE(FoldMapLineHidden(&m, -1)) << "nothing folded: nothing hidden";
  EXPECT_EQ(FoldMapDisplayRow(&m, -1), -1);
  EXPECT_EQ(FoldMapDisplayRow(&m, 5), -1);
  EXPECT_EQ(FoldMapLineAt(&m, 4), 4);
  EXPECT_EQ(FoldMapLineAt(&m, 5), -1);
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, -7), -7);
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, 70), 70);
  // Five lines stay visible, 0 and 3 to 6, so the last row is 4 and row 5 gives -1. Once something
  // is folded, lines outside the text count as hidden, unlike in the map without folds above.
  FoldAll(&m, {{0, 3}, {6, 10}}, 8);  // the second fold runs past the text
  EXPECT_EQ(RunPairs(m), (FoldPairs{{1, 3}, {7, 8}}));
  EXPECT_TRUE(FoldMapLineHidden(&m, -1));
  EXPECT_TRUE(FoldMapLineHidden(&m, 8));
  EXPECT_EQ(FoldMapDisplayRow(&m, INT_MAX), -1);
  EXPECT_EQ(FoldMapLineAt(&m, INT_MIN), -1);
  EXPECT_EQ(FoldMapLineAt(&m, 5), -1);
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, -3), 0);
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, INT_MAX), 6) << "past the end: the last line, hidden under 6";
  FoldAll(&m, {{-4, 2}}, 5);  // a header above the text: its run starts at line 0
  EXPECT_EQ(RunPairs(m), (FoldPairs{{0, 2}}));
  EXPECT_EQ(FoldMapNearestVisibleLine(&m, 1), 0);
}

// Every function must accept a null map. The setters pass simply by returning, and the queries
// give -1, false or, for the nearest visible line, the line they were given.
TEST(FoldMap, NullMapAnswersNeutrally) {
  FoldRange r{1, 3};
  int line = 1;
  Selection run{0, 1};
  FoldMapSetCandidates(nullptr, &r, 1);
  FoldMapSetFoldedLines(nullptr, &line, 1);
  FoldMapSetFolded(nullptr, 1, true);
  FoldMapToggle(nullptr, 1);
  FoldMapClearFolds(nullptr);
  FoldMapAdjustForEdit(nullptr, 0, 0, 1);
  FoldMapRebuild(nullptr, 3);
  FoldMapSetHiddenRows(nullptr, 3, &run, 1);
  EXPECT_EQ(FoldMapDisplayRow(nullptr, 0), -1);
  EXPECT_EQ(FoldMapLineAt(nullptr, 0), -1);
  EXPECT_EQ(FoldMapNearestVisibleLine(nullptr, 9), 9);
  EXPECT_FALSE(FoldMapLineHidden(nullptr, 0));
  EXPECT_FALSE(FoldMapIsFolded(nullptr, 1));
  EXPECT_FALSE(FoldMapIsCandidate(nullptr, 1));
}

TEST(FoldMap, ValuesNearTheIntLimitsStayInRange) {
  FoldMap m;
  GiveCandidates(&m, {{INT_MAX, INT_MAX}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 2}});
  int lines[] = {INT_MAX, INT_MAX - 3, INT_MIN};
  FoldMapSetFoldedLines(&m, lines, 3);
  ASSERT_EQ(m.folded.len, 3);
  FoldMapRebuild(&m, INT_MAX);
  EXPECT_EQ(RunPairs(m), (FoldPairs{{INT_MAX - 2, INT_MAX}}));
  // Both remaining folds would move past INT_MAX and are clamped to it. They then share one start,
  // and only one of them is kept.
  FoldMapAdjustForEdit(&m, INT_MIN, INT_MIN, INT_MAX);  // touches the INT_MIN fold only
  EXPECT_EQ(PairsOf(m.folded), (FoldPairs{{INT_MAX, INT_MAX}}))
      << "shifts clamp to the largest int, starts stay unique";
  // The fold at INT_MAX lies just past the edit's old end, so it shifts and is not removed.
  // INT_MAX + INT_MIN is -1, which is clamped to 0.
  FoldMapAdjustForEdit(&m, -5, INT_MAX - 1, INT_MIN);
  EXPECT_EQ(PairsOf(m.folded), (FoldPairs{{0, 0}})) << "and to 0 below";
  // Clipped to 10 lines, the first run vanishes, the next two become 0-3 and 2-10, and the
  // inverted {9, 4} is dropped. The overlap is merged before counting, so the total is 10 and not
  // 11.
  Selection runs[] = {{INT_MIN, -1}, {-5, 3}, {2, INT_MAX}, {9, 4}};
  FoldMapSetHiddenRows(&m, 10, runs, 4);
  EXPECT_EQ(RunPairs(m), (FoldPairs{{0, 10}}));
  EXPECT_EQ(m.hidden_total, 10);
}

TEST(FoldMap, AReversedCandidateListSortsStablyInReasonableTime) {
  // Far past the insertion sort's move budget: the first range given per start must still win.
  std::vector<FoldRange> v;
  // Starts run down from 20000 to 0, and those in between occur twice, first from the odd i with
  // end + 7 and then from the even i with end + 3. An unstable sort would show up as a wrong end.
  for (int i = 40000; i > 0; i--) {
    v.push_back(FoldRange{i / 2, i / 2 + (i % 2 ? 7 : 3)});
  }
  FoldMap m;
  FoldMapSetCandidates(&m, v.data(), int(v.size()));
  ASSERT_EQ(m.candidates.len, 20001);
  for (int i = 1; i < m.candidates.len; i++) ASSERT_EQ(m.candidates[i].start, m.candidates[i - 1].start + 1);
  EXPECT_EQ(m.candidates[5].end, 5 + 7) << "start 5 came first from i = 11";
  EXPECT_EQ(m.candidates[20000].end, 20000 + 3);
}

// A plain model: hidden[line] from the folded ranges, rows by counting.
struct FoldModel {
  std::vector<bool> hidden;
  explicit FoldModel(int lines, const base::Vec<FoldRange>& folded) : hidden(size_t(lines), false) {
    for (const FoldRange& r : folded) {
      for (int l = r.start + 1; l < r.end && l < lines; l++) {
        if (l >= 0) hidden[size_t(l)] = true;
      }
    }
  }
  int Row(int line) const {
    if (line < 0 || line >= int(hidden.size()) || hidden[size_t(line)]) return -1;
    int row = 0;
    for (int l = 0; l < line; l++) row += !hidden[size_t(l)];
    return row;
  }
};

TEST(FoldMap, RandomMapsConvertLikeThePlainModel) {
  // A fixed seed makes each run produce the same maps, so a failing round number can be
  // reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; round++) {
    int lines = int(rng() % 60);
    FoldPairs cands;
    for (int i = int(rng() % 12); i > 0; i--) {
      // Starts range from -2 to 61 and ends from start - 2 to start + 12. With at most 59 lines,
      // this yields inverted ranges, empty folds and folds beyond both edges of the text.
      int s = int(rng() % 64) - 2;
      cands.push_back({s, s + int(rng() % 15) - 2});
    }
    FoldMap m;
    GiveCandidates(&m, cands);
    std::vector<int> fold;
    for (const FoldRange& c : m.candidates) {
      if (rng() % 3) fold.push_back(c.start);
    }
    FoldMapSetFoldedLines(&m, fold.data(), int(fold.size()));
    FoldMapRebuild(&m, lines);
    // The model is built from the map's own folded list, so this test compares the index and the
    // conversions, not the choice of what gets folded.
    FoldModel model(lines, m.folded);
    std::vector<int> visible;
    for (int line = 0; line < lines; line++) {
      bool hidden = model.hidden[size_t(line)];
      ASSERT_EQ(FoldMapLineHidden(&m, line), hidden && !m.folded.IsEmpty()) << round << " line " << line;
      ASSERT_EQ(FoldMapDisplayRow(&m, line), model.Row(line)) << round << " line " << line;
      if (!hidden) visible.push_back(line);
      int nearest = line;
      while (nearest > 0 && model.hidden[size_t(nearest)]) nearest--;
      ASSERT_EQ(FoldMapNearestVisibleLine(&m, line), nearest) << round << " line " << line;
    }
    // Two rows beyond each end are included, where the answer must be -1. With no lines at all,
    // these are the only rows tried.
    for (int row = -2; row < int(visible.size()) + 2; row++) {
      int want = row >= 0 && row < int(visible.size()) ? visible[size_t(row)] : -1;
      ASSERT_EQ(FoldMapLineAt(&m, row), want) << round << " row " << row;
    }
    ASSERT_EQ(FoldMapDisplayRow(&m, lines), -1);
    ASSERT_EQ(m.hidden_total, lines - int(visible.size()));
  }
}

}  // namespace
}  // namespace vorn
