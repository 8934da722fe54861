#include "vorn/text/text_measure.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "text_test_fixture.h"
#include "vorn/text/grapheme.h"

namespace vorn {
namespace {

class TextMeasureTest : public TextTest {
 protected:
  void TearDown() override {
    TextMeasClear(&ctx);
    TextTest::TearDown();
  }
  // The layout the cache holds for a text measured with these parameters (a new reference), and
  // whether it came from the cache.
  TextLayout* Layout(const std::string& s, f32 size, f32 wrapWidth = 0, bool wrap = false, bool* hit = nullptr) {
    bool cached = false;
    TextLayout* l = TextMeasLayout(&ctx, S(s), size, wrapWidth, wrap, dejavu, 1, nullptr, &cached, kTextAlignLeft, {});
    if (hit) *hit = cached;
    return l;
  }
  int LiveLayouts() {
    int n = 0;
    for (int i = 0; i < ctx.measCap; i++) n += ctx.measSlots[i].used && ctx.measSlots[i].layout;
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) {
      TextMeasBeginFrame(&ctx);
      TextMeasEndFrame(&ctx);
    }
  }
  // A text too long to count as short: its layout keeps the ordinary age and bound.
  static std::string Long(const std::string& s) { return s + std::string(kTextMeasShortLen, '.'); }
};

TEST_F(TextMeasureTest, NearEqualSizesShareAnEntryAndQuarterPointsApartDoNot) {
  TextMeasBeginFrame(&ctx);
  TextLayout* a = Layout("shared", 14.0f);
  TextLayout* b = Layout("shared", 13.9f);  // 13.9 rounds to the quarter point 14.0
  EXPECT_EQ(a, b);
  EXPECT_EQ(ctx.measCount, 1);
  TextLayout* c = Layout("shared", 13.8f);  // 13.75
  EXPECT_NE(c, a);
  EXPECT_EQ(ctx.measCount, 2);
  TextLayoutRelease(a), TextLayoutRelease(b), TextLayoutRelease(c);
}

TEST_F(TextMeasureTest, WrapWidthCountsOnlyWhenWrappingOrAligned) {
  TextMeasBeginFrame(&ctx);
  base::SizeF a = MeasureText(&ctx, S("one two three"), 20, 100, false, dejavu, 1);
  base::SizeF b = MeasureText(&ctx, S("one two three"), 20, 300, false, dejavu, 1);
  EXPECT_EQ(ctx.measCount, 1);
  EXPECT_EQ(a.w, b.w);
  MeasureText(&ctx, S("one two three"), 20, 100, true, dejavu, 1);
  MeasureText(&ctx, S("one two three"), 20, 100.4f, true, dejavu, 1);  // rounds to the same width
  EXPECT_EQ(ctx.measCount, 2);
  MeasureText(&ctx, S("one two three"), 20, 300, true, dejavu, 1);
  EXPECT_EQ(ctx.measCount, 3);
}

TEST_F(TextMeasureTest, MeasuredSizeIsTheLayoutsUnalignedSize) {
  TextMeasBeginFrame(&ctx);
  base::SizeF s = MeasureText(&ctx, S("Width"), 20, 0, false, dejavu, 1);
  EXPECT_NEAR(s.w, PangoWidth("Width"), 0.01);
  EXPECT_FLOAT_EQ(s.h, 20);
  base::SizeF two = MeasureText(&ctx, S("a\nb"), 20, 0, false, dejavu, 1.5f);
  EXPECT_FLOAT_EQ(two.h, 60);
}

TEST_F(TextMeasureTest, DefaultSizesWithoutAContextOrText) {
  EXPECT_FLOAT_EQ(MeasureText(nullptr, S("x"), 10, 0, false, 0, 2).h, 20);
  EXPECT_FLOAT_EQ(MeasureText(nullptr, S("x"), 10, 0, false, 0, 0).h, 16.18034f);
  EXPECT_FLOAT_EQ(MeasureText(&ctx, S(""), 0, 0, false, 0, 2).h, 16);
  EXPECT_FLOAT_EQ(MeasureText(&ctx, S(""), 10, 0, false, 0, 1).w, 0);
  f32 w = -1;
  EXPECT_TRUE(TextMeasureAdvance(&ctx, S(""), 12, dejavu, &w));
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(TextMeasureAdvance(&ctx, S("ab"), 20, dejavu, &w));
  EXPECT_NEAR(w, PangoWidth("ab"), 0.01);
  PaintCtx bare;
  EXPECT_FALSE(TextMeasureAdvance(&bare, S("ab"), 20, dejavu, &w));
}

TEST_F(TextMeasureTest, LayoutIsReleasedThirtyOneFramesAfterItsLastUseWhileItsSizeStays) {
  const std::string kept = Long("kept");
  TextMeasBeginFrame(&ctx);
  TextLayout* l = Layout(kept, 20);
  u64 generation = TextLayoutGeneration(l);
  TextLayoutRelease(l);
  ASSERT_EQ(LiveLayouts(), 1);
  base::SizeF size = MeasureText(&ctx, S(kept), 20, 0, false, dejavu, 1);  // a hit in frame 1
  Frames(31);
  EXPECT_EQ(LiveLayouts(), 0);
  EXPECT_EQ(ctx.measCount, 1);
  base::SizeF again = MeasureText(&ctx, S(kept), 20, 0, false, dejavu, 1);
  EXPECT_EQ(again.w, size.w);
  EXPECT_EQ(LiveLayouts(), 0);  // a size hit does not shape
  bool hit = true;
  l = Layout(kept, 20, 0, false, &hit);
  EXPECT_TRUE(hit);                                // held by the cache again
  EXPECT_NE(TextLayoutGeneration(l), generation);  // reshaped
  EXPECT_EQ(ctx.measCount, 1);                     // into the same slot
  TextLayoutRelease(l);
}

TEST_F(TextMeasureTest, ReleaseHappensAtAgeThirtyOneExactlyAndAShortTextsAtNinetyOne) {
  struct Case {
    std::string text;
    int age;
  };
  std::string shortest(size_t(kTextMeasShortLen), 'w');
  for (const Case& c : {Case{Long("edge"), 30}, Case{"edge", 90}, Case{shortest, 90}}) {
    SCOPED_TRACE(c.text);
    TextMeasClear(&ctx);
    TextMeasBeginFrame(&ctx);
    TextLayoutRelease(Layout(c.text, 20));
    Frames(c.age);
    EXPECT_EQ(LiveLayouts(), 1);
    Frames(1);
    EXPECT_EQ(LiveLayouts(), 0);
  }
}

TEST_F(TextMeasureTest, AtMostTwoHundredFiftySixLayoutsOutliveAFrameUnlessUsedInIt) {
  TextMeasBeginFrame(&ctx);
  for (int i = 0; i < 300; i++) TextLayoutRelease(Layout(Long("t" + std::to_string(i)), 20));
  TextMeasEndFrame(&ctx);
  EXPECT_EQ(LiveLayouts(), 300);  // all used in this frame
  Frames(1);
  EXPECT_EQ(LiveLayouts(), 256);
  EXPECT_EQ(ctx.measCount, 300);  // sizes stay
}

TEST_F(TextMeasureTest, ShortTextsLayoutsAreBoundedApartFromTheOthers) {
  int over = 100;
  TextMeasBeginFrame(&ctx);
  for (int i = 0; i < kTextMeasMaxShortLayouts + over; i++) TextLayoutRelease(Layout("w" + std::to_string(i), 20));
  for (int i = 0; i < 300; i++) TextLayoutRelease(Layout(Long("t" + std::to_string(i)), 20));
  TextMeasEndFrame(&ctx);
  EXPECT_EQ(LiveLayouts(), kTextMeasMaxShortLayouts + over + 300);  // all used in this frame
  Frames(1);
  int shortLive = 0;
  for (int i = 0; i < ctx.measCap; i++)
    shortLive += ctx.measSlots[i].used && ctx.measSlots[i].layout && ctx.measSlots[i].len <= kTextMeasShortLen;
  EXPECT_EQ(shortLive, kTextMeasMaxShortLayouts);
  EXPECT_EQ(LiveLayouts() - shortLive, kTextMeasMaxLayouts);  // the short ones leave the others their room
}

TEST_F(TextMeasureTest, EvictedLayoutsLeaveAtOnceAndOnlyTheCachesOwnWaitToBeDestroyed) {
  TextMeasBeginFrame(&ctx);
  TextLayout* held = Layout(Long("held"), 20);  // the caller keeps its reference throughout
  ASSERT_EQ(held->refCount, 2);
  Frames(31);
  EXPECT_EQ(LiveLayouts(), 0);
  EXPECT_EQ(held->refCount, 1);  // only the cache's reference went; nothing queued for it
  EXPECT_EQ(ctx.measDoomedLayouts.len, 0);
  TextLayoutRelease(held);

  TextMeasBeginFrame(&ctx);
  int over = 100, n = kTextMeasMaxLayouts + kTextMeasLayoutsFreedPerFrame + over;
  for (int i = 0; i < n; i++) TextLayoutRelease(Layout(Long("d" + std::to_string(i)), 20));
  TextMeasEndFrame(&ctx);
  Frames(1);  // all but 256 layouts leave their slots; one batch of them is destroyed
  EXPECT_EQ(LiveLayouts(), kTextMeasMaxLayouts);
  EXPECT_EQ(ctx.measDoomedLayouts.len, over);
  Frames(1);
  EXPECT_EQ(ctx.measDoomedLayouts.len, 0);
}

TEST_F(TextMeasureTest, CompactedEntriesLeaveAtOnceAndTheirTextsAreFreedABatchPerFrame) {
  TextMeasBeginFrame(&ctx);
  int many = 2 * kTextMeasBlocksFreedPerFrame + 1;
  for (int i = 0; i < many; i++) MeasureText(&ctx, S("c" + std::to_string(i)), 12, 0, false, dejavu, 1);
  TextMeasEndFrame(&ctx);
  Frames(90);
  EXPECT_EQ(ctx.measCount, many);  // used within the last 90 frames
  EXPECT_EQ(ctx.measDoomedLayouts.len, 0);
  Frames(1);
  EXPECT_EQ(ctx.measCount, 0);
  EXPECT_EQ(ctx.measCap, kTextMeasInitialCap);
  EXPECT_EQ(ctx.measDoomedBlocks.len, many - kTextMeasBlocksFreedPerFrame);
  Frames(2);
  EXPECT_EQ(ctx.measDoomedBlocks.len, 0);
  MeasureText(&ctx, S("c1"), 12, 0, false, dejavu, 1);  // measured afresh into the compacted table
  EXPECT_EQ(ctx.measCount, 1);
}

TEST_F(TextMeasureTest, FrameCounterWrapsToOneAndAgesAcrossTheWrap) {
  ctx.measFrame = 0xFFFFFFFFu;
  TextMeasBeginFrame(&ctx);
  EXPECT_EQ(ctx.measFrame, 1u);
  ctx.measFrame = 0;
  TextMeasBeginFrame(&ctx);
  EXPECT_EQ(ctx.measFrame, 1u);
  ctx.measFrame = 0xFFFFFFF0u;
  TextLayoutRelease(Layout(Long("wrap"), 20));
  Frames(30);  // crosses the wrap: 0xFFFFFFFF is followed by 1
  EXPECT_LT(ctx.measFrame, 100u);
  EXPECT_EQ(LiveLayouts(), 1);
  Frames(1);
  EXPECT_EQ(LiveLayouts(), 0);
}

TEST_F(TextMeasureTest, CompactionKeepsRecentEntriesAndShrinksTheTable) {
  TextMeasBeginFrame(&ctx);
  for (int i = 0; i < 4200; i++) MeasureText(&ctx, S("n" + std::to_string(i)), 12, 0, false, dejavu, 1);
  TextMeasEndFrame(&ctx);
  EXPECT_EQ(ctx.measCount, 4200);  // all used this frame: nothing to drop
  int cap = ctx.measCap;
  Frames(100);
  TextMeasBeginFrame(&ctx);
  for (int i = 0; i < 10; i++) MeasureText(&ctx, S("n" + std::to_string(i)), 12, 0, false, dejavu, 1);
  TextMeasEndFrame(&ctx);
  EXPECT_EQ(ctx.measCount, 10);
  EXPECT_LT(ctx.measCap, cap);
  EXPECT_EQ(ctx.measCap, 256);
  // The survivors are still found.
  int before = ctx.measCount;
  MeasureText(&ctx, S("n3"), 12, 0, false, dejavu, 1);
  EXPECT_EQ(ctx.measCount, before);
}

TEST_F(TextMeasureTest, FontRangesAndAlignmentAreKeys) {
  TextMeasBeginFrame(&ctx);
  TextFontRange bold{0, 2, 7, 0};
  TextLayout* plain = TextMeasLayout(&ctx, S("abcd"), 20, 0, false, dejavu, 1, nullptr, nullptr, kTextAlignLeft, {});
  TextLayout* ranged =
      TextMeasLayout(&ctx, S("abcd"), 20, 0, false, dejavu, 1, nullptr, nullptr, kTextAlignLeft, {&bold, 1});
  TextLayout* centred =
      TextMeasLayout(&ctx, S("abcd"), 20, 200, false, dejavu, 1, nullptr, nullptr, kTextAlignCenter, {});
  EXPECT_NE(plain, ranged);
  EXPECT_NE(plain, centred);
  EXPECT_EQ(ctx.measCount, 3);
  EXPECT_GT(TextLayoutSize(ranged).w, TextLayoutSize(plain).w);  // the bold range is wider
  EXPECT_GT(TextLayoutLineAt(centred, 0)->x, 0);
  TextLayoutRelease(plain), TextLayoutRelease(ranged), TextLayoutRelease(centred);
}

TEST_F(TextMeasureTest, NonFiniteLineHeightStillHits) {
  TextMeasBeginFrame(&ctx);
  MeasureText(&ctx, S("nan"), 20, 0, false, dejavu, NAN);
  MeasureText(&ctx, S("nan"), 20, 0, false, dejavu, NAN);
  EXPECT_EQ(ctx.measCount, 1);
}

// Distinct long texts measured within one frame never take the cache past its byte bounds, for
// the copied texts nor for the layouts; what they evict waits in a bounded queue.
TEST_F(TextMeasureTest, ByteBoundsHoldWithinAFrame) {
  TextMeasBeginFrame(&ctx);
  const int len = 200000;  // below the longest text kept
  std::string text(len, 'a');
  i64 maxText = 0, maxLayouts = 0;
  for (int i = 0; i < 22; i++) {  // 4.4 MB of text, 211 MB of layouts by the estimate
    std::string key = std::to_string(i);
    text.replace(0, key.size(), key);
    TextLayoutRelease(Layout(text, 12));
    maxText = std::max(maxText, ctx.measTextBytes);
    maxLayouts = std::max(maxLayouts, ctx.measLayoutBytes);
    ASSERT_LE(ctx.measTextBytes, kTextMeasMaxTextBytes) << i;
    ASSERT_LE(ctx.measLayoutBytes, kTextMeasMaxLayoutBytes) << i;
  }
  EXPECT_GT(maxText, kTextMeasMaxTextBytes / 2);  // the bound was reached, not avoided
  EXPECT_GT(maxLayouts, kTextMeasMaxLayoutBytes / 2);
  EXPECT_LE(ctx.measDoomedBlocks.len + ctx.measDoomedLayouts.len, 2 * 4 * kTextMeasBlocksFreedPerFrame);
  // Sizes are answered as measured; in the next frame the newest text keeps its layout.
  TextLayout* again = Layout(text, 12);
  EXPECT_EQ(MeasureText(&ctx, S(text), 12, 0, false, dejavu, 1).w, TextLayoutSize(again).w);
  TextLayoutRelease(again);
  bool hit = false;
  TextMeasEndFrame(&ctx);
  TextMeasBeginFrame(&ctx);
  TextLayoutRelease(Layout(text, 12));
  TextLayoutRelease(Layout(text, 12, 0, false, &hit));
  EXPECT_TRUE(hit);
}

TEST_F(TextMeasureTest, CountBoundHoldsWithinAFrame) {
  TextMeasBeginFrame(&ctx);
  int most = 0;
  for (int i = 0; i < kTextMeasMaxEntries + 100; i++) {
    f32 w = 0;
    ASSERT_TRUE(TextMeasureAdvance(&ctx, S(std::to_string(i)), 12, dejavu, &w));
    most = std::max(most, ctx.measCount);
  }
  EXPECT_LE(most, kTextMeasMaxEntries);
  EXPECT_EQ(LiveLayouts(), 0);  // an advance keeps the size only
}

// A text longer than the longest kept is shaped and answered but takes no slot.
TEST_F(TextMeasureTest, TextsLongerThanTheLimitAreNotKept) {
  TextMeasBeginFrame(&ctx);
  std::string big(kTextMeasMaxCachedLen + 1, 'w');
  bool hit = true;
  TextLayout* l = Layout(big, 12, 0, false, &hit);
  ASSERT_NE(l, nullptr);
  EXPECT_FALSE(hit);
  EXPECT_EQ(ctx.measCount, 0);
  EXPECT_EQ(ctx.measTextBytes, 0);
  TextLayoutRelease(l);
}

// Widths of lines far longer than the platform's 32-bit units can hold (about 2 million points)
// add up from pieces in double precision: 300,000 and 3,000,000 characters measure that many
// times one character, and one character more still counts.
TEST_F(TextMeasureTest, LongLinesMeasureTheirTrueWidth) {
  TextMeasBeginFrame(&ctx);
  f64 one = 0;
  ASSERT_TRUE(TextMeasureAdvanceF64(&ctx, S("x"), 20, dejavu, &one));
  ASSERT_GT(one, 0);
  EXPECT_NEAR(one, PangoWidth("x"), 0.01);
  for (int n : {300000, 3000000}) {
    std::string line(size_t(n), 'x');
    f64 w = 0, more = 0;
    ASSERT_TRUE(TextMeasureAdvanceF64(&ctx, S(line), 20, dejavu, &w));
    EXPECT_NEAR(w, one * n, one * n * 1e-5) << n;
    line += 'x';
    ASSERT_TRUE(TextMeasureAdvanceF64(&ctx, S(line), 20, dejavu, &more));
    EXPECT_NEAR(more - w, one, 0.05) << n;
    f32 narrow = 0;
    ASSERT_TRUE(TextMeasureAdvance(&ctx, S(line), 20, dejavu, &narrow));
    EXPECT_GT(narrow, f32(one * n * 0.99)) << n;  // no overflow to 0 in the single-precision form
  }
}

// The offset at an x along such lines is found in the same pieces: a point on either side of a
// column's left edge, nearer to it than to the next, gives that column, at piece boundaries and
// tens of millions of points out; before the start is 0, past the end the length, and without a
// platform nothing is shaped (-1).
TEST_F(TextMeasureTest, LongLinesAnswerTheOffsetAtAnX) {
  TextMeasBeginFrame(&ctx);
  const f64 one = PangoWidth("x");
  for (int n : {300000, 3000000}) {
    std::string line(size_t(n), 'x');
    for (int column : {1, kTextMeasPieceLen - 1, kTextMeasPieceLen, kTextMeasPieceLen + 1, n / 2, n - 1, n}) {
      for (f64 side : {-0.45, 0.45}) {
        EXPECT_EQ(TextMeasureIndexAtF64(&ctx, S(line), 20, dejavu, (column + side) * one), column)
            << n << " " << column << " " << side;
      }
    }
    EXPECT_EQ(TextMeasureIndexAtF64(&ctx, S(line), 20, dejavu, -one), 0);
    EXPECT_EQ(TextMeasureIndexAtF64(&ctx, S(line), 20, dejavu, (n + 3) * one), n);
  }
  PaintCtx bare;
  EXPECT_EQ(TextMeasureIndexAtF64(&bare, S("xx"), 20, dejavu, one), -1);
}

// A long line drawn as stretches around what is visible: the stretches covering a range follow
// each other without a gap, the first begins at or before the range and the last ends past it,
// and each stands at the advance of the text before it, within shaping's reach of what Pango
// gives for that text laid out whole. Cuts fall after a space where one is near, and never inside
// a cluster (a letter and its combining mark, a joined emoji family, a flag's pair of regional
// indicators). Past the end there is one empty stretch at the end; without a platform, -1.
TEST_F(TextMeasureTest, StretchesOfALongLineStandWhereTheTextBeforeThemEnds) {
  TextMeasBeginFrame(&ctx);
  struct Case {
    const char* name;
    std::string unit;
    int count;
    bool spaces;
  } cases[] = {
      {"words", "Wide iii \xc3\xa9t\xc3\xa9 na\xc3\xafve WW ", 6000, true},
      {"combining marks", "e\xcc\x81o\xcc\x88", 30000, false},
      {"joined family", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", 9000, false},
      {"flags", "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", 25000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line;
    for (int i = 0; i < c.count; i++) line += c.unit;
    ASSERT_GT(int(line.size()), 6 * kTextMeasPieceLen);
    f64 total = 0;
    ASSERT_TRUE(TextMeasureAdvanceF64(&ctx, S(line), 20, dejavu, &total));
    ASSERT_GT(total, 0);
    const f64 from = total * 0.41, to = total * 0.63;
    TextMeasChunk chunks[16];
    int n = TextMeasureChunksF64(&ctx, S(line), 20, dejavu, from, to, chunks, 16);
    ASSERT_GE(n, 2);
    EXPECT_LE(chunks[0].x, from);
    EXPECT_GT(chunks[0].x, from - 3000);  // begun near the range, not at the line's start
    for (int i = 0; i < n; i++) {
      const TextMeasChunk& k = chunks[i];
      SCOPED_TRACE(i);
      ASSERT_LT(k.start, k.end);
      if (i > 0) EXPECT_EQ(k.start, chunks[i - 1].end);
      for (int cut : {k.start, k.end}) {
        EXPECT_TRUE(TextIsGraphemeBoundary(S(line), cut)) << cut;
        if (c.spaces) EXPECT_EQ(line[size_t(cut) - 1], ' ') << cut;
      }
      f64 before = 0;
      ASSERT_TRUE(TextMeasureAdvanceToF64(&ctx, S(line), k.start, 20, dejavu, &before));
      EXPECT_DOUBLE_EQ(k.x, before);
      // The first stretch's x against Pango's width of all the text before it, laid out whole
      // (short enough here for the platform's units).
      if (i == 0) EXPECT_NEAR(k.x, PangoWidth(line.substr(0, size_t(k.start))), 0.5);
    }
    f64 last = 0;
    ASSERT_TRUE(TextMeasureAdvanceToF64(&ctx, S(line), chunks[n - 1].end, 20, dejavu, &last));
    EXPECT_GE(last, to);

    n = TextMeasureChunksF64(&ctx, S(line), 20, dejavu, total + 10, total + 900, chunks, 16);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(chunks[0].start, int(line.size()));
    EXPECT_EQ(chunks[0].end, int(line.size()));
    EXPECT_DOUBLE_EQ(chunks[0].x, total);
  }
  PaintCtx bare;
  TextMeasChunk one[1];
  EXPECT_EQ(TextMeasureChunksF64(&bare, S("xx"), 20, dejavu, 0, 10, one, 1), -1);
}

}  // namespace
}  // namespace vorn
