// The measured wrap search with a width function that gives every code point 10 points, so
// every boundary and every width range can be worked out by hand; measurements are counted.

#include "vorn/editor_view/measured_wrap.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/text/grapheme.h"

namespace vorn {
namespace {

struct Counter {
  int calls = 0;
  long long bytes = 0;
  int longest = 0;
};

float TenPerCodePoint(void* ctx, base::Str text) {
  auto* c = static_cast<Counter*>(ctx);
  if (c) {
    c->calls++;
    c->bytes += text.len;
    c->longest = std::max(c->longest, text.len);
  }
  int n = 0;
  for (int i = 0; i < text.len; i++) n += (u8(text.s[i]) & 0xC0) != 0x80;
  return 10.0f * float(n);
}

using Cuts = std::vector<std::pair<int, int>>;

Cuts MWrap(const std::string& line, float width, WrappingIndent indent, WidthRange* range = nullptr,
           Counter* counter = nullptr) {
  base::Vec<WrapBoundary> out;
  MeasuredWrap(S(line), width, indent, TenPerCodePoint, counter, &out, range, nullptr, false);
  Cuts v;
  for (const WrapBoundary& b : out) v.push_back({b.offset, b.indent});
  return v;
}

TEST(MeasuredWrap, EmptyLineOrNoMeasureLeavesTheRangeFull) {
  WidthRange r{5, 6};
  EXPECT_TRUE(MWrap("", 100, 1, &r).empty());
  EXPECT_EQ(r.lo, -FLT_MAX);
  EXPECT_EQ(r.hi, FLT_MAX);
  base::Vec<WrapBoundary> out;
  r = WidthRange{5, 6};
  MeasuredWrap(S("abc"), 10, 1, nullptr, nullptr, &out, &r, nullptr, false);
  EXPECT_EQ(out.len, 0);
  EXPECT_EQ(r.hi, FLT_MAX);
}

TEST(MeasuredWrap, FittingLineHasNoBoundaryAndARangeFromItsWidthUp) {
  WidthRange r;
  EXPECT_TRUE(MWrap("hello", 100, 1, &r).empty());
  EXPECT_EQ(r.lo, std::nextafter(50.0f, INFINITY));
  EXPECT_EQ(r.hi, FLT_MAX);
  EXPECT_TRUE(r.Contains(50.0001f));
  EXPECT_FALSE(r.Contains(50));
}

TEST(MeasuredWrap, TwoWordsCutAtTheSecondWithTheirRange) {
  WidthRange r;
  EXPECT_EQ(MWrap("aaaa bbbb", 60, 1, &r), (Cuts{{5, 0}}));
  EXPECT_EQ(r.lo, std::nextafter(50.0f, INFINITY));
  EXPECT_EQ(r.hi, std::nextafter(90.0f, -INFINITY));
  // Inside the range the rows are the same; at its ends they change.
  for (float w : {r.lo, 70.0f, r.hi}) EXPECT_EQ(MWrap("aaaa bbbb", w, 1), (Cuts{{5, 0}})) << w;
  EXPECT_EQ(MWrap("aaaa bbbb", 49, 1), (Cuts{{4, 0}, {5, 0}}));
  EXPECT_TRUE(MWrap("aaaa bbbb", 90, 1).empty());
}

TEST(MeasuredWrap, CasesWorkedOutByHand) {
  struct Case {
    const char* name;
    std::string line;
    float width;
    WrappingIndent indent;
    Cuts want;
  } cases[] = {
      {"long word by clusters", "abcdefghij", 35, 1, {{3, 0}, {6, 0}, {9, 0}}},
      {"narrower than one cluster", "abc", 5, 1, {{1, 0}, {2, 0}}},
      {"indent carried, later rows narrower", "    return valuesss", 110, 1, {{11, 4}, {18, 4}}},
      {"no row ends in the indentation", "    abcdefgh", 60, 1, {{6, 4}, {8, 4}, {10, 4}}},
      {"indent off", "    abcdefgh", 60, 0, {{4, 0}, {10, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(MWrap(c.line, c.width, c.indent), c.want) << c.name;
}

TEST(MeasuredWrap, JoinedEmojiIsNeverSplit) {
  std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 18 bytes
  std::string line = "ab" + family + "cd";
  for (float width : {5.0f, 15.0f, 25.0f, 45.0f}) {
    for (auto [offset, indent] : MWrap(line, width, 1)) {
      EXPECT_FALSE(offset > 2 && offset < 20) << width << " cut at " << offset;
    }
  }
  EXPECT_EQ(MWrap(line, 5, 1), (Cuts{{1, 0}, {2, 0}, {20, 0}, {21, 0}}));
}

// The scan's cluster ends agree with the segmenter between every pair of ASCII bytes (CR LF is
// one cluster) and where ASCII meets a combining mark, which joins the byte before it.
TEST(WrapLineScan, ClusterEndsAgreeWithTheSegmenter) {
  base::Vec<int> clusters, breaks;
  for (int a = 1; a < 128; a++) {
    for (int b = 1; b < 128; b++) {
      const char pair[2] = {char(a), char(b)};
      base::Str line(pair, 2);
      WrapLineScan(line, kWrappingIndentNone, &clusters, &breaks, false);
      std::vector<int> want = GraphemeBreakAt(line, 1) ? std::vector<int>{1, 2} : std::vector<int>{2};
      ASSERT_EQ(std::vector<int>(clusters.begin(), clusters.end()), want) << a << " " << b;
    }
  }
  std::string marked = "xe\xCC\x81y\r\nz";  // e + combining acute, then CR LF
  WrapLineScan(S(marked), kWrappingIndentNone, &clusters, &breaks, false);
  EXPECT_EQ(std::vector<int>(clusters.begin(), clusters.end()), (std::vector<int>{1, 4, 5, 7, 8}));
  clusters.Free();
  breaks.Free();
}

TEST(MeasuredWrap, FarCandidatesFallBackToClustersAndPullBack) {
  std::string far = std::string(300, 'a') + " b";
  Cuts rows = MWrap(far, 100, 1);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::pair<int, int>{10, 0}));
  std::string near = "aaaaa " + std::string(300, 'b');
  rows = MWrap(near, 100, 1);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, 6);  // found by clusters (ten fit), pulled back to the candidate
  EXPECT_EQ(rows[1].first, 16);
}

TEST(MeasuredWrap, LongLineWithoutCandidatesMeasuresLinearly) {
  std::string line(1 << 21, 'x');
  Counter c;
  Cuts rows = MWrap(line, 800, 1, nullptr, &c);
  ASSERT_EQ(rows.size(), line.size() / 80 - 1 + (line.size() % 80 ? 1 : 0));
  for (size_t i = 0; i < rows.size(); i++) ASSERT_EQ(rows[i].first, int(80 * (i + 1)));
  // Each row gallops and bisects over a few hundred bytes at most: no measurement runs to the
  // end of the line, and the total is a small multiple of the length.
  EXPECT_LE(c.longest, 256);
  EXPECT_LT(c.bytes, 16LL * (long long)line.size());
}

std::vector<int> Starts(const std::string& line, bool wrap, WrappingIndent indent, TextWrapFn fn, void* ctx, int* ci) {
  base::Vec<int> rows;
  TextWrapperWrapItem(S(line), wrap, indent, fn, ctx, &rows, ci, nullptr);
  return std::vector<int>(rows.els, rows.els + rows.len);
}

// Cuts every 4 bytes of what it is given, with the base recorded, and a boundary at the end.
struct Every4 {
  std::vector<int> bases;
};
void CutEvery4(void* ctx, base::Str text, int base, base::Vec<WrapBoundary>* out) {
  static_cast<Every4*>(ctx)->bases.push_back(base);
  for (int o = 4; o <= text.len; o += 4) out->Append(WrapBoundary{o, base == 0 ? 2 : 0});
}

TEST(TextWrapperWrapItem, RowStartsUnderBothIndentModes) {
  Every4 e;
  int ci = -1;
  EXPECT_EQ(Starts("abcdefghij", false, 1, CutEvery4, &e, &ci), (std::vector<int>{0}));
  EXPECT_EQ(ci, 0);
  EXPECT_TRUE(e.bases.empty());
  // The boundary at the line length (8 of 8) adds no row.
  EXPECT_EQ(Starts("abcdefgh", true, 1, CutEvery4, &e, &ci), (std::vector<int>{0, 4}));
  EXPECT_EQ(ci, 2);
  e.bases.clear();
  EXPECT_EQ(Starts("abcdefghij", true, 0, CutEvery4, &e, &ci), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(ci, 0);
  EXPECT_EQ(e.bases, (std::vector<int>{0, 4}));
}

TEST(MeasuredWrapBoundaries, EstimatesAreCorrectedByMeasuring) {
  auto run = [](const std::string& line, float width, WrapCharWidthFn cw) {
    base::Vec<WrapBoundary> out;
    MeasuredWrapBoundaries(S(line), width, 1, TenPerCodePoint, nullptr, &out, cw, nullptr);
    Cuts v;
    for (const WrapBoundary& b : out) v.push_back({b.offset, b.indent});
    return v;
  };
  WrapCharWidthFn tooNarrow = [](void*, unsigned) { return 1.0f; };
  WrapCharWidthFn tooWide = [](void*, unsigned) { return 40.0f; };
  for (WrapCharWidthFn cw : {tooNarrow, tooWide, (WrapCharWidthFn) nullptr}) {
    EXPECT_EQ(run("aaaa bbbb cc", 65, cw), (Cuts{{5, 0}, {10, 0}}));
    EXPECT_EQ(run("abcdefghij", 35, cw), (Cuts{{3, 0}, {6, 0}, {9, 0}}));
  }
}

}  // namespace
}  // namespace vorn
