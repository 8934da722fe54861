// Find and replace: matching (non-overlapping, ASCII-only case folding), stepping with wrap,
// labels, opening from a selection, replace-one and replace-all, permissions and live updates.

#include "vorn/text/search_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_util.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_undo.h"

namespace vorn {
namespace {

std::vector<std::pair<int, int>> MatchesOf(const std::string& text, const std::string& query, bool ignoreCase) {
  SearchMatcher m;
  SearchMatcherUpdate(&m, TS(text));
  SearchMatcherUpdateQuery(&m, TS(query), ignoreCase);
  std::vector<std::pair<int, int>> out;
  for (const Selection& s : m.matches) out.push_back({s.start, s.end});
  return out;
}

TEST(SearchMatcher, MatchesNeverOverlapAndFoldOnlyAscii) {
  struct Case {
    std::string text, query;
    bool ignoreCase;
    std::vector<std::pair<int, int>> want;
  } cases[] = {
      {"abab", "ab", false, {{0, 2}, {2, 4}}},
      {"aaaa", "aa", false, {{0, 2}, {2, 4}}},  // two, not three
      {"aaa", "aa", false, {{0, 2}}},
      {"Hello hello HELLO", "hello", true, {{0, 5}, {6, 11}, {12, 17}}},
      {"Hello hello", "hello", false, {{6, 11}}},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9", true, {{3, 5}}},  // É does not fold to é
      {"x@y`z", "@", true, {{1, 2}}},                     // '@' and '`' differ only in bit 5: not letters
      {"aAaAa", "aa", true, {{0, 2}, {2, 4}}},            // both cases of the first letter, interleaved
      {"QxqyQq", "q", true, {{0, 1}, {2, 3}, {4, 5}, {5, 6}}},
      {"QxqyQq", "Q", false, {{0, 1}, {4, 5}}},
      {"abc", "", false, {}},
      {"ab", "abc", false, {}},
      {"", "a", true, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesOf(c.text, c.query, c.ignoreCase), c.want) << c.text << " / " << c.query;
  }
}

TEST(SearchMatcher, StepsWrapBothWaysAndLabelsCount) {
  SearchMatcher m;
  EXPECT_EQ(std::string(SearchMatcherLabel(base::GetTempArena(), &m).s), "0/0");
  SearchMatcherUpdate(&m, TS("x.x.x"));
  SearchMatcherUpdateQuery(&m, TS("x"), false);
  base::Str label = SearchMatcherLabel(nullptr, &m);  // on the heap
  EXPECT_EQ(std::string(label.s, label.len), "1/3");
  base::StrFree(label);
  Selection sel;
  ASSERT_TRUE(SearchMatcherPrev(&m, &sel));  // from the first to the last
  EXPECT_EQ(sel.start, 4);
  EXPECT_FALSE(SearchMatcherHasNextWithoutWrap(&m));
  ASSERT_TRUE(SearchMatcherNext(&m, &sel));  // from the last to the first
  EXPECT_EQ(sel.start, 0);
  ASSERT_TRUE(SearchMatcherPeek(&m, &sel));
  EXPECT_EQ(sel.start, 2);
  EXPECT_EQ(m.index, 0);
  SearchMatcherCursorByOffset(&m, 3);
  EXPECT_EQ(m.index, 1);  // the first match ending at or after 3: [2, 3]
  SearchMatcherCursorByOffset(&m, 4);
  EXPECT_EQ(m.index, 2);
  SearchMatcherCursorByOffset(&m, 99);
  EXPECT_EQ(m.index, 2);  // none after: the last
  SearchMatcherSetIndex(&m, -5);
  EXPECT_EQ(m.index, 0);
}

// One matcher kept across the queries typed into the bar, each longer or shorter than the last:
// the list left by a query with many matches must not leak into one with fewer, or the reverse.
TEST(SearchMatcher, AQueryTypedKeyByKeyMatchesLikeAFreshSearch) {
  const std::string text = "aab aAb ab aaab baab";
  SearchMatcher kept;
  SearchMatcherUpdate(&kept, TS(text));
  for (const char* query : {"a", "aa", "aab", "aa", "a", "x", "a", "ab"}) {
    for (bool fold : {false, true}) {
      SearchMatcherUpdateQuery(&kept, TS(query), fold);
      std::vector<std::pair<int, int>> got;
      for (const Selection& s : kept.matches) got.push_back({s.start, s.end});
      EXPECT_EQ(got, MatchesOf(text, query, fold)) << query << " fold " << fold;
    }
  }
}

// The owner's text version stands for its bytes: the same version reads nothing again, a new one
// takes the new text (and a plain update forgets the version, so it cannot vouch for a later copy).
TEST(SearchMatcher, AVersionedUpdateCopiesOnlyANewVersion) {
  SearchMatcher m;
  SearchMatcherUpdateVersioned(&m, TS("a.a"), 7);
  SearchMatcherUpdateQuery(&m, TS("a"), false);
  EXPECT_EQ(m.matches.len, 2);
  SearchMatcherUpdateVersioned(&m, TS("a.a.a"), 7);  // same version: the copy stands
  EXPECT_EQ(m.matches.len, 2);
  SearchMatcherUpdateVersioned(&m, TS("a.a.a"), 8);
  EXPECT_EQ(m.matches.len, 3);
  SearchMatcherUpdate(&m, TS("a"));
  SearchMatcherUpdateVersioned(&m, TS("aaaa"), 8);  // the plain update left no version behind
  EXPECT_EQ(m.matches.len, 4);
  SearchMatcherReset(&m);
  SearchMatcherUpdateQuery(&m, TS("a"), false);
  SearchMatcherUpdateVersioned(&m, TS("a.a"), 8);  // a reset forgets the version too
  EXPECT_EQ(m.matches.len, 2);
}

struct SearchFixture : ::testing::Test {
  InputState s;
  void SetUp() override {
    s.mode = InputMultiLine;
    s.searchEnabled = true;
  }
  std::string Text() { return Value(s); }
};

TEST_F(SearchFixture, OpeningTakesTheSelectionAndStartsAtTheTopOfTheView) {
  InputSetValue(&s, TS("foo\nfoo\nfoo\nfoo\n"));
  s.lineHeight = 10;
  s.viewportH = 20;
  s.contentH = 40;
  s.scrollOffsetY = 20;  // line 2 is at the top
  s.selection = Selection{0, 3};
  InputOpenSearch(&s, nullptr, nullptr, true);
  EXPECT_TRUE(s.search.open);
  EXPECT_TRUE(s.search.replaceMode);
  EXPECT_EQ(InputSearchActivationRevision(&s), 1u);
  EXPECT_EQ(std::string(s.search.query.s, s.search.query.len), "foo");
  EXPECT_EQ(s.search.revealOffset, 8);
  EXPECT_EQ(s.search.matcher.index, 2);
  base::Str label = SearchMatcherLabel(base::GetTempArena(), &s.search.matcher);
  EXPECT_EQ(std::string(label.s, label.len), "3/4");
}

void SixRowsAboveLineTwo(const InputState*, int, int, App*, base::Arena* arena, base::ArenaVec<SpacerItem>* out,
                         void*) {
  SpacerItem item;
  item.line = 2;
  item.rows = 6;
  item.above = 1;
  out->Append(arena, item);
}

TEST_F(SearchFixture, TheTopOfTheViewCountsDisplayRowsBeyondTheLineCount) {
  InputSetValue(&s, TS("c\nc\nc\nc"));
  s.lineHeight = 10;
  s.screenBounds = Bounds{0, 0, 200, 40};  // laid out: rows 0-1 lines 0-1, 2-7 spacers, 8-9 lines 2-3
  InputSetSpacerProvider(&s, SpacerProvider{SixRowsAboveLineTwo, nullptr}, nullptr, nullptr);
  PrepareEditorSpacers(&s, nullptr, nullptr);
  ASSERT_EQ(InputDisplayRowCount(InputDisplayMap(&s)), 10);
  struct Case {
    f64 scroll;
    int offset;
  } cases[] = {{0, 0}, {15, 2}, {50, 4}, {85, 4}, {95, 6}, {200, 7}};
  for (const Case& c : cases) {
    s.scrollOffsetY = c.scroll;
    EXPECT_EQ(FirstVisibleOffset(&s), c.offset) << c.scroll;
  }
  s.scrollOffsetY = 50;  // a spacer row of line 2 at the top
  s.selection = Selection{0, 1};
  InputOpenSearch(&s, nullptr, nullptr, false);
  EXPECT_EQ(s.search.revealOffset, 4);
  EXPECT_EQ(s.search.matcher.index, 2);
}

TEST_F(SearchFixture, DisabledSearchDoesNotOpen) {
  s.searchEnabled = false;
  InputOpenSearch(&s, nullptr, nullptr, false);
  EXPECT_FALSE(s.search.open);
  EXPECT_EQ(InputSearchActivationRevision(&s), 0u);
}

TEST_F(SearchFixture, ReplaceOneOnTheLastMatchMakesTheFirstCurrent) {
  InputSetValue(&s, TS("a1 a2 a3"));
  InputSetSearchQuery(&s, nullptr, nullptr, TS("a"), false);
  Selection sel;
  InputSearchPrev(&s, nullptr, nullptr, &sel);  // wraps to the last
  EXPECT_EQ(sel.start, 6);
  ASSERT_TRUE(InputSearchReplaceOne(&s, nullptr, nullptr, TS("bb")));
  EXPECT_EQ(Text(), "a1 a2 bb3");
  EXPECT_EQ(s.search.matcher.matches.len, 2);
  EXPECT_EQ(s.search.matcher.index, 0);
  // Again on what is now the last match.
  InputSearchNext(&s, nullptr, nullptr, &sel);
  ASSERT_TRUE(InputSearchReplaceOne(&s, nullptr, nullptr, TS("")));
  EXPECT_EQ(Text(), "a1 2 bb3");
  EXPECT_EQ(s.search.matcher.matches.len, 1);
  EXPECT_EQ(s.search.matcher.index, 0);
}

TEST_F(SearchFixture, ReplaceAllIsOneUndoStep) {
  InputSetValue(&s, TS("one two one two one"));
  InputSetSearchQuery(&s, nullptr, nullptr, TS("ONE"), true);
  EXPECT_EQ(InputSearchReplaceAll(&s, nullptr, nullptr, TS("")), 3);
  EXPECT_EQ(Text(), " two  two ");
  EXPECT_EQ(s.search.matcher.matches.len, 0);
  ASSERT_TRUE(DoUndo(&s, nullptr, nullptr));
  EXPECT_EQ(Text(), "one two one two one");
  EXPECT_EQ(s.search.matcher.matches.len, 3);  // the live search followed the undo
  EXPECT_EQ(InputSearchReplaceAll(&s, nullptr, nullptr, TS("1")), 3);
  EXPECT_EQ(Text(), "1 two 1 two 1");
}

TEST_F(SearchFixture, ReplacingIsRefusedWhereEditingIs) {
  InputSetValue(&s, TS("aaa"));
  InputSetSearchQuery(&s, nullptr, nullptr, TS("a"), false);
  struct Case {
    bool readOnly, disabled, replaceEnabled;
  } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    s.readOnly = c.readOnly;
    s.disabled = c.disabled;
    s.replaceEnabled = c.replaceEnabled;
    EXPECT_FALSE(InputIsReplaceable(&s));
    EXPECT_FALSE(InputSearchReplaceOne(&s, nullptr, nullptr, TS("b")));
    EXPECT_EQ(InputSearchReplaceAll(&s, nullptr, nullptr, TS("b")), 0);
    InputSetSearchReplaceMode(&s, nullptr, nullptr, true);
    EXPECT_FALSE(s.search.replaceMode);
    EXPECT_EQ(Text(), "aaa");
  }
}

TEST_F(SearchFixture, LiveSearchFollowsEditsUntilClosed) {
  InputSetValue(&s, TS("ab"));
  InputSetSearchQuery(&s, nullptr, nullptr, TS("b"), false);
  EXPECT_EQ(s.search.matcher.matches.len, 1);
  s.selection = Selection{2, 2};
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("bb"));
  EXPECT_EQ(s.search.matcher.matches.len, 3);
  InputCloseSearch(&s, nullptr, nullptr);
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("b"));
  EXPECT_EQ(s.search.matcher.matches.len, 3);  // not live: the copy is not refreshed
  Selection sel;
  EXPECT_TRUE(InputSearchNext(&s, nullptr, nullptr, &sel));  // stepping refreshes first
  EXPECT_EQ(s.search.matcher.matches.len, 4);
}

TEST_F(SearchFixture, SteppingScrollsTheMatchIntoView) {
  std::string text;
  for (int i = 0; i < 50; i++) text += i == 40 ? "needle\n" : "hay\n";
  InputSetValue(&s, TS(text));
  s.lineHeight = 10;
  s.viewportH = 100;
  s.contentH = 500;
  InputSetSearchQuery(&s, nullptr, nullptr, TS("needle"), false);
  Selection sel;
  ASSERT_TRUE(InputSearchNext(&s, nullptr, nullptr, &sel));
  EXPECT_EQ(s.selection.start, 0);  // stepping never moves the selection
  EXPECT_LE(s.scrollOffsetY, 400);
  EXPECT_GE(s.scrollOffsetY + 100, 410);
}

}  // namespace
}  // namespace vorn
