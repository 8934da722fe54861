// Semantic tokens: decoding the relative encoding, unknown types, the bounded re-ask, refresh
// only when stale, and range conversion with spans clamped to their line and the text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_util.h"
#include "vorn/elements/el_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

const base::Str kLegend[] = {base::Str("type"), base::Str("function")};

TEST(SemanticTokens, DecodesRelativePositions) {
  struct Case {
    std::vector<SemanticToken> tokens;
    std::vector<std::vector<int>> want;  // line, column, length, type index
  } cases[] = {
      {{{0, 4, 3, 0, 0}, {1, 2, 5, 1, 0}}, {{0, 4, 3, 0}, {1, 2, 5, 1}}},
      {{{0, 4, 3, 0, 0}, {0, 6, 2, 1, 0}}, {{0, 4, 3, 0}, {0, 10, 2, 1}}},
      // A type index equal to the legend count makes no span; the next still lands right.
      {{{0, 4, 3, 2, 0}, {0, 6, 2, 1, 0}}, {{0, 10, 2, 1}}},
      {{{2, 0, 1, 0, 0}, {-1, 5, 1, 1, 0}}, {{1, 5, 1, 1}, {2, 0, 1, 0}}},  // sorted by line
      // Columns summed past the 32-bit range make no span instead of wrapping round.
      {{{0, INT32_MAX, 1, 0, 0}, {0, INT32_MAX, 1, 0, 0}, {1, 3, 1, 1, 0}}, {{0, INT32_MAX, 1, 0}, {1, 3, 1, 1}}},
  };
  for (const Case& c : cases) {
    SemanticSpan out[8];
    int n = SemanticTokensDecode(c.tokens.data(), int(c.tokens.size()), kLegend, 2, out, 8);
    std::vector<std::vector<int>> got;
    for (int i = 0; i < n; i++) {
      got.push_back({out[i].line, out[i].start, out[i].length, out[i].type.s == kLegend[0].s ? 0 : 1});
    }
    EXPECT_EQ(got, c.want);
  }
  SemanticSpan one[1];
  SemanticToken two[2] = {{0, 1, 1, 0, 0}, {0, 1, 1, 0, 0}};
  EXPECT_EQ(SemanticTokensDecode(two, 2, kLegend, 2, one, 1), 1);
  EXPECT_EQ(SemanticTokensDecode(two, 2, nullptr, 2, one, 1), 0);  // no legend: no spans
  EXPECT_EQ(SemanticTokensDecode(two, 0, kLegend, 2, one, 1), 0);
}

TEST(SemanticTokens, RangesKeepSpansReachingIntoTheRangeAndStayOnTheirLine) {
  std::string text = "abcdef\nghij";
  SemanticSpan spans[] = {{0, 1, 2, kLegend[0]}, {0, 4, 100, kLegend[1]},       {0, INT32_MAX, 9, kLegend[0]},
                          {1, 1, 2, kLegend[0]}, {1, 3, INT32_MAX, kLegend[1]}, {5, 0, 3, kLegend[0]}};
  SemanticRange out[8];
  struct Case {
    int start, end;
    std::vector<std::pair<int, int>> want;
  } cases[] = {
      // The long spans stop at their line's end (in 64 bits: start + length passes INT32_MAX);
      // one starting past its line's end is empty; line 5 does not exist.
      {0, 11, {{1, 3}, {4, 6}, {8, 10}, {10, 11}}},
      {3, 5, {{4, 6}}},  // the span before the range start ends at 3: not reaching in
      {2, 3, {{1, 3}}},  // started earlier on the line and reaches into the range
      {7, 8, {}},
  };
  for (const Case& c : cases) {
    int n = SemanticTokensForRange(spans, 6, TS(text), Selection{c.start, c.end}, out, 8);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < n; i++) got.push_back({out[i].start, out[i].end});
    EXPECT_EQ(got, c.want) << c.start << ".." << c.end;
  }
  EXPECT_EQ(SemanticTokensForRange(spans, 6, TS(text), Selection{0, 11}, out, 1), 1);
}

struct TokenSource {
  int calls = 0;
  std::vector<int> rooms;
  int report = 0;  // the count reported (the tokens written are min(report, room))
};

int Tokens(void* context, base::Str, Selection, SemanticToken* out, int capacity) {
  auto* src = static_cast<TokenSource*>(context);
  src->calls++;
  src->rooms.push_back(capacity);
  for (int i = 0; i < src->report && i < capacity; i++) out[i] = SemanticToken{i == 0 ? 0 : 1, 0, 1, 0, 0};
  return src->report;
}

TEST(SemanticTokens, RefreshAsksAgainWithTheReportedRoomOnlyWhenStale) {
  InputState s;
  s.mode = InputCodeEditor;
  std::string text;
  for (int i = 0; i < 300; i++) text += "x\n";
  InputSetValue(&s, TS(text));
  TokenSource src;
  src.report = 300;
  DocumentRangeSemanticTokensProvider::Install({&src, kLegend, 2, Tokens}, &s);
  InputLspUpdate(&s);
  EXPECT_EQ(src.rooms, (std::vector<int>{256, 300}));
  EXPECT_EQ(s.semanticSpans.len, 300);
  InputLspUpdate(&s);
  EXPECT_EQ(src.calls, 2);  // not stale: not asked
  s.selection = Selection{0, 0};
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("y"));
  EXPECT_EQ(src.calls, 2);  // an edit only marks the spans stale
  src.report = -4;
  InputLspUpdate(&s);
  EXPECT_EQ(src.calls, 3);
  EXPECT_EQ(s.semanticSpans.len, 0);  // a negative count is no tokens
}

int AlwaysOneMore(void* context, base::Str, Selection, SemanticToken* out, int capacity) {
  auto* src = static_cast<TokenSource*>(context);
  src->calls++;
  for (int i = 0; i < capacity; i++) out[i] = SemanticToken{i == 0 ? 0 : 1, 0, 1, 0, 0};
  return capacity + 1;
}

TEST(SemanticTokens, AProviderThatAlwaysWantsMoreIsAskedTwiceAndCut) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, TS("x"));
  TokenSource src;
  DocumentRangeSemanticTokensProvider::Install({&src, kLegend, 2, AlwaysOneMore}, &s);
  InputUpdateSemanticTokens(&s);
  EXPECT_EQ(src.calls, 2);
  EXPECT_EQ(s.semanticSpans.len, 257);
}

bool StyleTypesOnly(void*, base::Str type, TextSpan* span) {
  if (std::string(type.s, type.len) != "type") return false;
  span->color = Rgba{1, 2, 3, 255};
  return true;
}

TEST(SemanticTokens, BundleStylesOnlyResolvedTypes) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, TS("int f(x)"));
  static SemanticToken answer[] = {{0, 0, 3, 0, 0}, {0, 4, 1, 1, 0}};
  Lsp lsp;
  lsp.SemanticTokens({answer, kLegend, 2, [](void* c, base::Str, Selection, SemanticToken* out, int cap) {
                        for (int i = 0; i < 2 && i < cap; i++) out[i] = static_cast<SemanticToken*>(c)[i];
                        return 2;
                      }});
  Lsp::Install(&lsp, &s);
  Lsp::Update(&lsp);
  TextSpan out[4];
  int n = Lsp::SemanticTokensForRange(&lsp, Selection{0, 8}, HighlightStyleResolver{nullptr, StyleTypesOnly}, out, 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(out[0].start, 0);
  EXPECT_EQ(out[0].end, 3);
  EXPECT_EQ(out[0].color.g, 2);
  auto styleAll = [](void*, base::Str, TextSpan*) { return true; };
  EXPECT_EQ(Lsp::SemanticTokensForRange(&lsp, Selection{0, 8}, HighlightStyleResolver{nullptr, styleAll}, out, 1),
            2);  // how many are styled; one copied
  EXPECT_EQ(out[0].end, 3);
  EXPECT_EQ(Lsp::SemanticTokensForRange(&lsp, Selection{0, 8}, HighlightStyleResolver{nullptr, styleAll}, nullptr, 0),
            2);
  Lsp::Reset(&lsp);
  EXPECT_EQ(Lsp::SemanticTokensForRange(&lsp, Selection{0, 8}, HighlightStyleResolver{nullptr, styleAll}, out, 4), 0);
  EXPECT_TRUE(s.semanticStale);
}

}  // namespace
}  // namespace vorn
