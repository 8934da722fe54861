// Labels and their matching: overlapping label highlights against the non-overlapping matcher,
// prefix matches, the dotted capital I, masking, byte-length equality, alignment in right-to-left
// layouts, invalid and cut UTF-8, and a differential run against ICU's lower-casing.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/label.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

Ranges MatchRanges(const std::string& text, const std::string& query) {
  base::Vec<Selection> out;
  out.Append(Selection{99, 99});  // cleared first
  LabelMatchRanges(S(text), S(query), &out);
  Ranges r;
  for (const Selection& s : out) r.push_back({s.start, s.end});
  out.Free();
  return r;
}

TEST(LabelMatch, MatchesLeftToRightWithoutOverlapIgnoringCase) {
  struct Case {
    std::string text, query;
    Ranges want;
  } cases[] = {
      {"aaaa", "aa", {{0, 2}, {2, 4}}},
      {"Report.TXT", "txt", {{7, 10}}},
      {"report", "REPORT", {{0, 6}}},
      {"abc", "", {}},
      {"", "a", {}},
      {"ab", "abc", {}},
      {"\xC3\x84rger \xC3\xA4rger", "\xC3\xA4r", {{0, 3}, {7, 10}}},  // Ä and ä
      {"\xCE\xA3\xCE\xBF\xCF\x86", "\xCF\x83", {{0, 2}}},             // Σ lowers to σ
      {"\xC4\xB0stanbul", "i", {{0, 2}}},                             // İ lowers to i and a dot
      {"\xC4\xB0stanbul", "i\xCC\x87s", {{0, 3}}},
      {"\xC4\xB0stanbul", "\xCC\x87", {}},  // no match inside a character
      {"a\xFF"
       "b",
       "\xFF"
       "B",
       {{1, 3}}},                            // invalid bytes match by value
      {"ab\xF0\x9F", "\xF0\x9F", {{2, 4}}},  // a cut sequence is bytes
  };
  for (const Case& c : cases) EXPECT_EQ(MatchRanges(c.text, c.query), c.want) << c.text << " / " << c.query;
}

TEST(LabelMatch, LowerCasingAndEqualityByByteLength) {
  base::Vec<unsigned> cps;
  LowerLabelText(S("A\xC4\xB0z"), &cps);
  EXPECT_EQ(std::vector<unsigned>(cps.begin(), cps.end()), (std::vector<unsigned>{'a', 'i', 0x307, 'z'}));
  cps.Free();
  struct Case {
    std::string a, b;
    bool eq;
  } cases[] = {
      {"Report", "rEPORT", true},
      {"\xC3\x84"
       "b",
       "\xC3\xA4"
       "B",
       true},
      {"\xE2\x84\xAA", "k", false},  // the Kelvin sign lowers to k but is three bytes
      {"\xE2\x84\xAA", "\xE2\x84\xAA", true},
      {"ab", "abc", false},
      {"", "", true},
      {"\xC4\xB0", "i\xCC\x87", false},  // two bytes against three
  };
  for (const Case& c : cases) EXPECT_EQ(LabelEqI(S(c.a), S(c.b)), c.eq) << c.a << " / " << c.b;
}

TEST(LabelQueryMatch, ASubstringIgnoringCaseAndNothingLooser) {
  struct Case {
    const char* label;
    const char* query;
    bool match;
  } cases[] = {
      {"Reopen File", "Open", true},
      {"Reopen File", "rf", false},  // no subsequence matching
      {"Reopen File", "FILE", true},
      {"Reopen File", "", true},
      {"", "", true},
      {nullptr, "", true},
      {nullptr, "a", false},
      {"", "a", false},
      {"ab", "abc", false},
      {"abc", "c", true},                                // the last start position is tried
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9", true},           // é in Été
      {"\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // É and é
      {"caf\xC3\xA9", "cafe", false},                    // no accent folding
      {"\xC4\xB0stanbul", "i", true},                    // İ lowers to i and a dot
      {"\xC4\xB0stanbul", "i\xCC\x87s", true},
      {"\xC4\xB0stanbul", "\xCC\x87s", true},  // code points in a row, from inside İ
      {"\xC4\xB0stanbul", "is", false},        // the dot stands between
      {"K\xE2\x84\xAAlvin", "kk", true},       // the Kelvin sign lowers to k
      {"abc", "\xE2\x84\xAA", false},
  };
  for (const Case& c : cases) {
    base::Str label = c.label ? S(c.label) : base::Str{};
    EXPECT_EQ(LabelQueryMatches(label, S(c.query)), c.match) << (c.label ? c.label : "(null)") << " / " << c.query;
  }
}

// Texts that end exactly where their heap block does, so a read past the end is an ASan error.
TEST(LabelMatch, CutSequencesAtTheEndAreNeverReadPast) {
  const char* texts[] = {"ab\xF0\x9F\x98", "\xE2\x82", "x\xC3", "\xF0"};
  for (const char* t : texts) {
    int n = int(std::strlen(t));
    char* block = static_cast<char*>(std::malloc(size_t(n)));
    std::memcpy(block, t, size_t(n));
    base::Str text(block, n);
    base::Vec<Selection> out;
    LabelMatchRanges(text, S("\xF0\x9F\x98\x80"), &out);
    EXPECT_EQ(out.Size(), 0);
    LabelMatchRanges(text, base::Str(block + n - 1, 1), &out);
    EXPECT_GE(out.Size(), 1);
    EXPECT_EQ(out.Last().end, n);
    EXPECT_TRUE(LabelEqI(text, text));
    out.Free();
    std::free(block);
  }
}

using LabelTest = ComponentBuildTest;

Ranges LabelRanges(Label* l, int end) {
  Selection out[16];
  int n = l->HighlightRanges(end, out, 16);
  Ranges r;
  for (int i = 0; i < n && i < 16; i++) r.push_back({out[i].start, out[i].end});
  return r;
}

struct LabelRun {
  int start, end;
  Rgba fg;
  bool operator==(const LabelRun& o) const { return start == o.start && end == o.end && fg == o.fg; }
};

std::vector<LabelRun> RunsOf(const El* text) {
  std::vector<LabelRun> runs;
  for (int i = 0; text->ext && i < text->ext->highlightCount; i++) {
    const TextHighlight& h = text->ext->highlights[i];
    runs.push_back({h.start, h.end, h.fgGiven ? h.fg : Rgba{}});  // a colour not marked given is not drawn
  }
  return runs;
}

TEST_F(LabelTest, HighlightRangesOverlapAndFollowTheKind) {
  EXPECT_EQ(LabelRanges(Label::New(&ctx, S("aaaa"), "f", 1, 1)->Highlights(S("aa"), false), 4),
            (Ranges{{0, 2}, {1, 3}, {2, 4}}));
  EXPECT_EQ(LabelRanges(Label::New(&ctx, S("readme.txt"), "f", 1, 1)->Highlights(S("README"), true), 10),
            (Ranges{{0, 6}}));
  EXPECT_EQ(LabelRanges(Label::New(&ctx, S("see readme"), "f", 1, 1)->Highlights(S("README"), true), 10), Ranges{});
  EXPECT_EQ(LabelRanges(Label::New(&ctx, S("ab"), "f", 1, 1)->Highlights(S("abc"), false), 2), Ranges{});
  EXPECT_EQ(LabelRanges(Label::New(&ctx, S("ab"), "f", 1, 1)->Highlights(S(""), false), 2), Ranges{});
  // A secondary text: its two parts come first, even without highlights; matches span the join.
  EXPECT_EQ(LabelRanges(Label::New(&ctx, S("Name"), "f", 1, 1)->Secondary(S("x")), 6), (Ranges{{0, 4}, {4, 6}}));
  EXPECT_EQ(LabelRanges(Label::New(&ctx, S("ab"), "f", 1, 1)->Secondary(S("cd"))->Highlights(S("B C"), false), 5),
            (Ranges{{0, 2}, {2, 5}, {1, 4}}));
  // Ranges past the capacity are counted, not written.
  Selection one[1];
  EXPECT_EQ(Label::New(&ctx, S("aaaa"), "f", 1, 1)->Highlights(S("a"), false)->HighlightRanges(4, one, 1), 4);
  EXPECT_EQ(one[0].start, 0);
}

TEST_F(LabelTest, RunsColourMatchesAndTheSecondaryPart) {
  El* root = Label::New(&ctx, S("Name"), "view.cpp", 12, 7)->Secondary(S("draft"))->IntoEl();
  ASSERT_EQ(ComponentChildCount(root), 1);
  EXPECT_EQ(Std(root->id), "label:view.cpp:12:7");
  El* text = root->firstChild;
  EXPECT_EQ(Std(text->text), "Name draft");
  EXPECT_EQ(RunsOf(text), (std::vector<LabelRun>{{4, 10, t->muted_foreground}}));
  EXPECT_EQ(root->style.fg, t->foreground);
  EXPECT_EQ(root->role, RoleLabel);
  EXPECT_EQ(Std(root->Aria().ariaValue), "Name draft");

  // Overlapping matches merge into one blue run; the muted part resumes after it.
  El* lit = Label::New(&ctx, S("aaaa"), "f", 1, 1)->Secondary(S("ab"))->Highlights(S("aa"), false)->IntoEl();
  EXPECT_EQ(RunsOf(lit->firstChild), (std::vector<LabelRun>{{0, 4, t->base_blue}, {4, 7, t->muted_foreground}}));
  El* plain = Label::New(&ctx, S("report"), "f", 1, 1)->Highlights(S("PORT"), false)->IntoEl();
  EXPECT_EQ(RunsOf(plain->firstChild), (std::vector<LabelRun>{{2, 6, t->base_blue}}));
  EXPECT_EQ(RunsOf(Label::New(&ctx, S("report"), "f", 1, 1)->IntoEl()->firstChild), std::vector<LabelRun>{});
  EXPECT_EQ(Std(Label::New(&ctx, S("x"), "f", 1, 1)->Id(S("mine"))->IntoEl()->id), "mine");
}

TEST_F(LabelTest, AMaskedLabelShowsOneBulletPerCharacterAndExposesNothing) {
  El* root = Label::New(&ctx,
                        S("a\xC3\xA9"
                          "b"),
                        "f", 1, 1)
                 ->Masked(true)
                 ->Highlights(S("a"), false)
                 ->IntoEl();
  El* text = root->firstChild;
  EXPECT_EQ(Std(text->text), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  EXPECT_EQ(text->text.len, 9);
  EXPECT_EQ(RunsOf(text).size(), 0u);
  EXPECT_NE(root->role, RoleLabel);
  EXPECT_EQ(root->Aria().ariaValue.len, 0);
  EXPECT_FALSE(text->elFlags & ElSelectable);
  // An empty label has no accessible value either.
  EXPECT_NE(Label::New(&ctx, S(""), "f", 1, 1)->IntoEl()->role, RoleLabel);
}

TEST_F(LabelTest, AlignmentWeightSizeAndRightToLeft) {
  El* start = Label::New(&ctx, S("x"), "f", 1, 1)->IntoEl();
  El* centre = Label::New(&ctx, S("x"), "f", 1, 1)->TextCenter()->IntoEl();
  El* end = Label::New(&ctx, S("x"), "f", 1, 1)->TextRight()->Font(18)->Semibold()->LineHeight(2)->IntoEl();
  El* refCentre = Div(ctx.arena)->JustifyCenter()->TextAlignment(1);
  El* refEnd = Div(ctx.arena)->JustifyEnd()->TextAlignment(2);
  El* refStart = Div(ctx.arena);
  EXPECT_EQ(start->style.justify, refStart->style.justify);
  EXPECT_EQ(start->style.textBits & 0x18, refStart->style.textBits & 0x18);
  EXPECT_EQ(centre->style.justify, refCentre->style.justify);
  EXPECT_EQ(centre->style.textBits & 0x18, refCentre->style.textBits & 0x18);
  EXPECT_EQ(end->style.justify, refEnd->style.justify);
  EXPECT_EQ(end->style.textBits & 0x18, refEnd->style.textBits & 0x18);
  EXPECT_EQ(end->style.fontSize, 18);
  EXPECT_EQ(end->style.lineHeight, 2);
  EXPECT_EQ(start->style.lineHeight, 1.25f);
  EXPECT_EQ(end->style.weight, 600);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  El* rtl = Label::New(&ctx, S("x"), "f", 1, 1)->IntoEl();
  El* rtlCentre = Label::New(&ctx, S("x"), "f", 1, 1)->TextCenter()->IntoEl();
  LayoutDirectionSetGlobal(app, LayoutLtr);
  EXPECT_EQ(rtl->style.justify, refEnd->style.justify);
  EXPECT_EQ(rtl->style.textBits & 0x18, refEnd->style.textBits & 0x18);
  EXPECT_EQ(rtlCentre->style.justify, refCentre->style.justify);
}

TEST_F(LabelTest, HighlightedLabelColoursEachMatch) {
  El* el = HighlightedLabel(&ctx, S("Open Recent Open"), S("open"));
  EXPECT_EQ(Std(el->text), "Open Recent Open");
  EXPECT_EQ(RunsOf(el),
            (std::vector<LabelRun>{{0, 4, t->list_highlight_foreground}, {12, 16, t->list_highlight_foreground}}));
  EXPECT_EQ(RunsOf(HighlightedLabel(&ctx, S("Open"), S("zz"))).size(), 0u);
}

// The reference: ICU's decoding and simple lower-casing with the dotted capital I as two code
// points, a byte that starts no well-formed sequence standing for itself, and the same left to
// right search.
std::vector<UChar32> IcuLower(const std::string& s, std::vector<int>* ends) {
  std::vector<UChar32> out;
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t i = 0, n = int32_t(s.size());
  while (i < n) {
    int32_t at = i;
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0) {
      c = p[at];
      i = at + 1;
    }
    if (c == 0x130) {
      out.push_back('i');
      ends->push_back(i);
      out.push_back(0x307);
    } else {
      out.push_back(u_tolower(c));
    }
    ends->push_back(i);
  }
  return out;
}

Ranges IcuMatch(const std::string& text, const std::string& query) {
  std::vector<int> tEnds, qEnds;
  std::vector<UChar32> t = IcuLower(text, &tEnds), q = IcuLower(query, &qEnds);
  Ranges r;
  if (q.empty()) return r;
  size_t i = 0;
  while (i < t.size()) {
    int start = i == 0 ? 0 : tEnds[i - 1];
    bool ok = i + q.size() <= t.size() && std::equal(q.begin(), q.end(), t.begin() + long(i));
    if (ok) {
      r.push_back({start, tEnds[i + q.size() - 1]});
      i += q.size();
    } else {
      i++;
    }
    // Never start inside a character: skip the dot of a dotted capital I.
    while (i < t.size() && i > 0 && tEnds[i] == tEnds[i - 1]) i++;
  }
  return r;
}

TEST(LabelMatch, AgreesWithIcuOnGeneratedNames) {
  const std::vector<std::string> pieces = {
      "a",
      "B",
      "c",
      "D",
      "e",
      "I",
      "i",
      "s",
      "S",
      "K",
      "k",
      ".",
      " ",
      "-",
      "0",
      "7",
      "\xC3\x84",
      "\xC3\xA4",
      "\xC3\x89",
      "\xC3\xA9",
      "\xC3\x9F",  // Ä ä É é ß
      "\xC4\xB0",
      "\xC4\xB1",
      "\xC5\x81",
      "\xC5\x82",  // İ ı Ł ł
      "\xCE\xA3",
      "\xCF\x83",
      "\xCF\x82",
      "\xCE\x91",
      "\xCE\xB1",  // Σ σ ς Α α
      "\xD0\x96",
      "\xD0\xB6",
      "\xD0\x81",
      "\xD1\x91",  // Ж ж Ё ё
      "\xD4\xB1",
      "\xD5\xA1",  // Ա ա
      "\xE2\x84\xAA",
      "\xE2\x84\xA6",
      "\xE6\x96\x87",
      "\xE4\xBB\xB6",  // K Ω 文 件
      "\xF0\x9F\x98\x80",
      "\xF0\x90\x90\x80",
      "\xF0\x90\x90\xA8",  // 😀 𐐀 𐐨
      "\xFF",
      "\x80",
      "\xCC\x87",
  };
  std::mt19937 rng(1234);
  auto name = [&](int lo, int hi) {
    std::string s;
    int n = lo + int(rng() % unsigned(hi - lo + 1));
    for (int i = 0; i < n; i++) s += pieces[rng() % pieces.size()];
    return s;
  };
  int matched = 0;
  for (int i = 0; i < 10000; i++) {
    std::string text = name(0, 24), query = name(1, 3);
    if (i % 3 == 0 && text.size() > 4) query = text.substr(text.size() / 2, 2);  // often a real piece
    Ranges want = IcuMatch(text, query);
    ASSERT_EQ(MatchRanges(text, query), want) << "text " << text << " query " << query;
    matched += !want.empty();
  }
  EXPECT_GT(matched, 1000);  // the run exercised matches, not only misses
}

}  // namespace
}  // namespace vorn::component
