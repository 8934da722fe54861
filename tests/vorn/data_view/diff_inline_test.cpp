// The intra-line diff: tokens, changed runs in word and grapheme units, the similarity gate,
// whitespace merging, per-file preparation with its line-length limit, line-ending-only
// changes, and the edit script checked against a plain longest-common-subsequence table.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vorn/data_view/diff_file.h"
#include "vorn/data_view/diff_test_util.h"
#include "vorn/text/grapheme.h"

using namespace difftest;

namespace {

std::string Runs(const base::Vec<DiffRun>& runs) {
  std::string out;
  for (const DiffRun& r : runs) out += "[" + std::to_string(r.start) + "," + std::to_string(r.end) + ")";
  return out;
}

TEST(DiffInline, ChangedRuns) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    DiffInlineUnit unit;
    const char* first_runs;
    const char* second_runs;
  } cases[] = {
      {"one word changed", "foo bar", "foo baz", DiffInlineUnit::Word, "[4,7)", "[4,7)"},
      {"no token in common", "alpha", "omega", DiffInlineUnit::Word, "", ""},
      // The two spaces are shared: 2 of 10 tokens pass the gate, and the words merge over them.
      {"three letters each", "a b c", "x y z", DiffInlineUnit::Word, "[0,5)", "[0,5)"},
      {"two words, one space: one run", "the cat sat here", "the dog run here", DiffInlineUnit::Word, "[4,11)",
       "[4,11)"},
      {"graphemes keep two runs", "the cat sat here", "the dog run here", DiffInlineUnit::Grapheme, "[4,7)[8,11)",
       "[4,7)[8,11)"},
      {"equal texts", "same", "same", DiffInlineUnit::Word, "", ""},
      {"insertion only", "a c", "a b c", DiffInlineUnit::Word, "", "[2,4)"},
      {"both empty", "", "", DiffInlineUnit::Grapheme, "", ""},
      {"below an eighth in common", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "cccccccccccccccccccccccccccccccb",
       DiffInlineUnit::Grapheme, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::Vec<DiffRun> a, b;
    a.Append(DiffRun{99, 100});  // outputs are cleared first
    DiffChangedRuns(base::Str(c.first), base::Str(c.second), c.unit, &a, &b);
    EXPECT_EQ(Runs(a), c.first_runs);
    EXPECT_EQ(Runs(b), c.second_runs);
  }
}

TEST(DiffInline, EmojiClustersAreNeverSplit) {
  std::string girl = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  std::string boy = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA6";
  std::string first = "a " + girl + " b", second = "a " + boy + " b";
  base::Vec<Tok> toks;
  ASSERT_TRUE(DiffTokens(S(first), DiffInlineUnit::Grapheme, &toks));
  ASSERT_EQ(toks.len, 5);
  EXPECT_EQ(toks.els[2].end - toks.els[2].start, (int)girl.size());
  base::Vec<DiffRun> a, b;
  DiffChangedRuns(S(first), S(second), DiffInlineUnit::Grapheme, &a, &b);
  // The families share their first code points, but the cluster changes as a whole.
  EXPECT_EQ(Runs(a), "[2," + std::to_string(2 + girl.size()) + ")");
  EXPECT_EQ(Runs(b), "[2," + std::to_string(2 + boy.size()) + ")");
  for (const DiffRun& r : a) {
    EXPECT_TRUE(vorn::GraphemeBreakAt(S(first), r.start));
    EXPECT_TRUE(vorn::GraphemeBreakAt(S(first), r.end));
  }
}

TEST(DiffInline, PushRunMergesWhitespaceGapsInWordsOnly) {
  base::Str text("ab  cd\tef");
  base::Vec<DiffRun> runs;
  ASSERT_TRUE(PushRun(&runs, 0, 2, text, true));
  ASSERT_TRUE(PushRun(&runs, 4, 6, text, true));  // gap "  "
  ASSERT_TRUE(PushRun(&runs, 7, 9, text, true));  // gap "\t"
  EXPECT_EQ(Runs(runs), "[0,9)");
  base::Vec<DiffRun> plain;
  PushRun(&plain, 0, 2, text, false);
  PushRun(&plain, 2, 3, text, false);  // no gap: extends
  PushRun(&plain, 4, 6, text, false);
  EXPECT_EQ(Runs(plain), "[0,3)[4,6)");
}

TEST(DiffInline, PerFilePreparation) {
  Parsed p;
  ParseInto(&p, "--- a/x\n+++ b/x\n@@ -1,4 +1,4 @@\n ctx\n-foo bar\n-" + std::string(30, 'L') +
                    " x\n-same\r\n"
                    "+foo baz\n+" +
                    std::string(30, 'L') + " y\n+same\n");
  ASSERT_TRUE(p.ok) << p.Error();
  DiffFile* f = p[0];
  EXPECT_EQ(f->InlineCount(DiffSide::Original, 1), 0);  // not prepared yet
  f->PrepareInline(DiffInlineUnit::Word, 20);
  ASSERT_EQ(f->inline_starts[0].len, 5);
  ASSERT_EQ(f->inline_starts[1].len, 5);
  int count = 0;
  const DiffRun* r = f->InlineAt(DiffSide::Original, 1, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(r[0].start, 4);
  EXPECT_EQ(r[0].end, 7);
  EXPECT_EQ(f->InlineCount(DiffSide::Modified, 1), 1);
  // A pair with a line over the maximum length gets no runs on either side.
  EXPECT_EQ(f->InlineCount(DiffSide::Original, 2), 0);
  EXPECT_EQ(f->InlineCount(DiffSide::Modified, 2), 0);
  EXPECT_EQ(f->InlineAt(DiffSide::Modified, 2, &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(f->InlineCount(DiffSide::Original, 0), 0);  // context
  EXPECT_EQ(f->InlineCount(DiffSide::Original, -1), 0);
  EXPECT_EQ(f->InlineCount(DiffSide::Original, 9), 0);
  // Same text, other line ending: no runs, but a line-ending change.
  EXPECT_EQ(f->InlineCount(DiffSide::Original, 3), 0);
  EXPECT_TRUE(DiffHasLineEndingChange(f, DiffSide::Original, 3, 3));
  EXPECT_TRUE(DiffHasLineEndingChange(f, DiffSide::Modified, 3, 3));
  EXPECT_FALSE(DiffHasLineEndingChange(f, DiffSide::Original, 1, 1));  // other texts
  EXPECT_FALSE(DiffHasLineEndingChange(f, DiffSide::Original, 0, 0));  // same ending
  EXPECT_FALSE(DiffHasLineEndingChange(f, DiffSide::Original, 3, -1));
  EXPECT_FALSE(DiffHasLineEndingChange(nullptr, DiffSide::Original, 3, 3));
  // A higher limit admits the long pair; 0 admits only empty lines.
  f->PrepareInline(DiffInlineUnit::Word, 1000);
  EXPECT_EQ(f->InlineCount(DiffSide::Original, 2), 1);
  f->PrepareInline(DiffInlineUnit::Word, 0);
  EXPECT_EQ(f->inline_starts[0].len, 0);
}

// The length of a longest common subsequence, from the full table.
int LcsLength(const std::string& a, const std::string& b) {
  std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    }
  }
  return t[a.size()][b.size()];
}

TEST(DiffInline, EditScriptIsValidAndKeepsALongestCommonSubsequence) {
  std::mt19937 rng(150);
  for (int round = 0; round < 2000; round++) {
    std::string a, b;
    int alphabet = 2 + (int)(rng() % 4);
    int na = (int)(rng() % 40), nb = (int)(rng() % 40);
    for (int i = 0; i < na; i++) a += char('a' + rng() % alphabet);
    // Half the rounds edit the first text, so long equal stretches are common too.
    if (round % 2) {
      b = a;
      for (int k = 0, edits = 1 + (int)(rng() % 5); k < edits; k++) {
        size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
        if (rng() % 2 && at < b.size()) {
          b.erase(at, 1 + rng() % 3);
        } else {
          b.insert(at, std::string(1 + rng() % 3, char('a' + rng() % alphabet)));
        }
      }
    } else {
      for (int i = 0; i < nb; i++) b += char('a' + rng() % alphabet);
    }
    SCOPED_TRACE(a + " / " + b);
    base::Vec<Tok> ta, tb;
    ASSERT_TRUE(DiffTokens(S(a), DiffInlineUnit::Grapheme, &ta));
    ASSERT_TRUE(DiffTokens(S(b), DiffInlineUnit::Grapheme, &tb));
    InlineMatcher m;
    m.first = S(a);
    m.second = S(b);
    m.first_tokens = &ta;
    m.second_tokens = &tb;
    int size = (ta.len + tb.len + 1) / 2 * 2 + 2;
    ASSERT_TRUE(m.forward.Resize(size) && m.backward.Resize(size));
    ASSERT_TRUE(m.Match(0, ta.len, 0, tb.len));
    ASSERT_TRUE(m.Compact(InlineEditKind::Delete));
    ASSERT_TRUE(m.Compact(InlineEditKind::Insert));
    int i = 0, j = 0, equal = 0;
    for (int k = 0; k < m.edits.len; k++) {
      const InlineEdit& e = m.edits.els[k];
      ASSERT_GT(e.count, 0);
      ASSERT_EQ(e.first_pos, i);
      ASSERT_EQ(e.second_pos, j);
      if (e.kind == InlineEditKind::Equal) {
        ASSERT_EQ(a.substr(i, e.count), b.substr(j, e.count));
        i += e.count;
        j += e.count;
        equal += e.count;
      } else if (e.kind == InlineEditKind::Delete) {
        i += e.count;
      } else {
        j += e.count;
      }
      // Compacted: changes of one kind merged, a deletion before the insertion beside it.
      if (k > 0 && e.kind != InlineEditKind::Equal) {
        const InlineEdit& prev = m.edits.els[k - 1];
        EXPECT_NE(prev.kind, e.kind);
        EXPECT_FALSE(prev.kind == InlineEditKind::Insert && e.kind == InlineEditKind::Delete);
      }
    }
    EXPECT_EQ(i, (int)a.size());
    EXPECT_EQ(j, (int)b.size());
    EXPECT_EQ(equal, LcsLength(a, b));
  }
}

TEST(DiffInline, WordTokensFollowWordBoundaries) {
  base::Vec<Tok> toks;
  ASSERT_TRUE(DiffTokens(base::Str("foo, bar"), DiffInlineUnit::Word, &toks));
  std::string parts;
  for (const Tok& t : toks) parts += "[" + std::string("foo, bar").substr(t.start, t.end - t.start) + "]";
  EXPECT_EQ(parts, "[foo][,][ ][bar]");
  // Invalid UTF-8 still tiles the text.
  std::string bad = "a\xC3\xFF\x80z";
  ASSERT_TRUE(DiffTokens(S(bad), DiffInlineUnit::Grapheme, &toks));
  int at = 0;
  for (const Tok& t : toks) {
    EXPECT_EQ(t.start, at);
    EXPECT_GT(t.end, t.start);
    at = t.end;
  }
  EXPECT_EQ(at, (int)bad.size());
}

}  // namespace
