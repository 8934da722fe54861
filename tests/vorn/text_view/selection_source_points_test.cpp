// Selection ends captured from one frame's hits as source points and restored in another that
// numbers and splits the same text differently: through linear and replaced stretches of the
// source, at the boundary of two hits (a lower end into the later one, an upper end into the
// earlier one), by block when no segment places an end; and the part of a painted block a
// selection held by its reflow record highlights.

#include <gtest/gtest.h>

#include <climits>

#include "vorn/elements/paint_ctx.h"
#include "vorn/rich_text/document.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/runtime_services.h"

namespace vorn {
namespace {

constexpr int kScope = 7;
const EntityId kView{1, 1};
const EntityId kOther{2, 1};

// One block rendered as "ab cdXYZ ef" from the source "ab **cd** :smile: ef": "ab " and "cd" are
// copies of their source (the markers between are not shown), "XYZ" stands for the shortcode
// (source 9 to 16) and " ef" is copied again.
const SourceSegment kSegments[] = {
    {0, 3, 0, 3, 1},
    {3, 5, 5, 7, 1},
    {5, 8, 9, 16, 0},
    {8, 11, 16, 19, 1},
};
const char kRendered[] = "ab cdXYZ ef";

// A frame painting the block from window index `base`, cut into hits at the rendered positions
// `cuts` (ascending, inside the text).
struct Frame {
  PaintCtx pc;
  SelSourceMap maps[4];

  Frame(int base, std::initializer_list<int> cuts, EntityId owner = kView) {
    int from = 0, n = 0;
    SourceBlock b;
    b.owner = owner, b.scope = kScope, b.atom = 0;
    b.hitsStart = pc.textHits.len, b.indexStart = base;
    auto add = [&](int to) {
      maps[n] = SelSourceMap{kSegments, 4, from};
      TextHit h;
      h.owner = owner;
      h.scope = kScope;
      h.textStart = base + from;
      h.text = base::Str(kRendered + from, to - from);
      h.selMap = &maps[n++];
      h.box = Bounds{f32(from * 8), 0, f32((to - from) * 8), 16};
      pc.textHits.Append(h);
      from = to;
    };
    for (int c : cuts) add(c);
    add(11);
    b.hitsEnd = pc.textHits.len, b.indexEnd = base + 11;
    pc.selSources.Append(b);
  }
};

TEST(SelectionSourcePoints, EndsFollowTheirSourceIntoAFrameThatSplitsTheTextElsewhere) {
  Frame before(0, {5});      // "ab cd" | "XYZ ef"
  Frame after(100, {3, 6});  // "ab " | "cdX" | "YZ ef"
  struct Case {
    int offset;
    bool upper;
    int source, segmentEnd, inSegment;  // the captured point
    int capturedHit;                    // which hit of the first frame holds it
    int restored;                       // offset in the second frame
    int restoredHit;                    // and the hit there
  } cases[] = {
      {1, false, 1, -1, 0, 0, 101, 0},    // inside a copied stretch
      {4, false, 6, -1, 0, 0, 104, 1},    // after the hidden markers
      {3, false, 5, -1, 0, 0, 103, 1},    // a lower end between "ab " and "cd" starts after the markers
      {3, true, 3, -1, 0, 0, 103, 0},     // an upper end there stays before them
      {5, false, 9, -1, 0, 1, 105, 1},    // a lower end at a hit boundary: the later hit
      {5, true, 7, -1, 0, 0, 105, 1},     // an upper end there: the earlier hit
      {6, false, 9, 16, 1, 1, 106, 2},    // strictly inside the shortcode's stand-in
      {7, true, 9, 16, 2, 1, 107, 2},     //
      {8, true, 16, -1, 0, 1, 108, 2},    // an upper end after the stand-in
      {8, false, 16, -1, 0, 1, 108, 2},   // a lower end there starts the copied " ef"
      {11, false, -1, -1, 0, 1, 111, 2},  // past the last segment for a lower end: its block only
      {11, true, 19, -1, 0, 1, 111, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << (c.upper ? " upper" : " lower"));
    TextSelectionSourcePoint p;
    const TextHit* h = CaptureSourcePoint(before.pc, c.offset, kScope, c.upper, &p, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h - before.pc.textHits.els, c.capturedHit);
    EXPECT_EQ(p.sourceOffset, c.source);
    EXPECT_EQ(p.segmentSourceEnd, c.segmentEnd);
    EXPECT_EQ(p.offsetInSegment, c.inSegment);
    EXPECT_EQ(p.block, 0);
    EXPECT_EQ(p.offsetInBlock, c.offset);
    TextSelectionReflow r;
    r.valid = true, r.view = kView, r.scopeKey = kScope;
    int at = -1;
    const TextHit* back = RestoreSourcePoint(after.pc, r, p, c.upper, &at, kNoEntity);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(at, c.restored);
    EXPECT_EQ(back - after.pc.textHits.els, c.restoredHit);
  }
}

TEST(SelectionSourcePoints, AnEndNotPaintedOrOutsideEveryBlockIsNotFound) {
  Frame before(0, {5});
  TextSelectionSourcePoint p;
  ASSERT_NE(CaptureSourcePoint(before.pc, 6, kScope, false, &p, nullptr), nullptr);
  TextSelectionReflow r;
  r.valid = true, r.view = kView, r.scopeKey = kScope;
  int at = -1;
  // Only another owner's text is painted: the point is not restored, in its own view or in
  // another scope.
  Frame other(0, {5}, kOther);
  EXPECT_EQ(RestoreSourcePoint(other.pc, r, p, false, &at, kNoEntity), nullptr);
  EXPECT_NE(RestoreSourcePoint(other.pc, r, p, false, &at, kOther), nullptr);  // the view given wins
  r.scopeKey = kScope + 1;
  EXPECT_EQ(RestoreSourcePoint(before.pc, r, p, false, &at, kNoEntity), nullptr);
  // Hits outside every block of their owner give no point at all; another scope or another clip
  // gives none either.
  Frame loose(0, {});
  loose.pc.selSources.len = 0;
  EXPECT_EQ(CaptureSourcePoint(loose.pc, 4, kScope, false, &p, nullptr), nullptr);
  EXPECT_EQ(p.block, -1);
  EXPECT_EQ(p.sourceOffset, -1);
  EXPECT_EQ(CaptureSourcePoint(before.pc, 4, kScope + 1, false, &p, nullptr), nullptr);
  Bounds clip{0, 0, 10, 10};
  EXPECT_EQ(CaptureSourcePoint(before.pc, 4, kScope, false, &p, &clip), nullptr);
}

TEST(SelectionSourcePoints, TextWithoutASourceMapIsHeldByItsBlock) {
  Frame before(0, {5});
  for (TextHit& h : before.pc.textHits) h.selMap = nullptr;
  TextSelectionSourcePoint p;
  ASSERT_NE(CaptureSourcePoint(before.pc, 7, kScope, false, &p, nullptr), nullptr);
  EXPECT_EQ(p.sourceOffset, -1);
  EXPECT_EQ(p.block, 0);
  EXPECT_EQ(p.offsetInBlock, 7);
  Frame after(40, {8});
  TextSelectionReflow r;
  r.valid = true, r.view = kView, r.scopeKey = kScope;
  int at = -1;
  const TextHit* h = RestoreSourcePoint(after.pc, r, p, false, &at, kNoEntity);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(at, 47);
  // At the cut, by block too: a lower end goes into the later hit, an upper end into the earlier.
  p.offsetInBlock = 8;
  EXPECT_EQ(RestoreSourcePoint(after.pc, r, p, false, &at, kNoEntity), &after.pc.textHits[1]);
  EXPECT_EQ(RestoreSourcePoint(after.pc, r, p, true, &at, kNoEntity), &after.pc.textHits[0]);
  EXPECT_EQ(at, 48);
}

// The highlight of a block of a view built from the frame's reflow record.
TEST(SelectionBlockRange, APaintedBlockShowsThePartBetweenTheRecordsEnds) {
  PaintCtx pc;
  TextSelectionReflow r;
  r.valid = true, r.view = kView, r.scopeKey = kScope;
  r.anchorPoint.block = 5, r.anchorPoint.offsetInBlock = 3;
  r.focusPoint.block = 2, r.focusPoint.offsetInBlock = 10;  // the focus comes first
  pc.reflow = &r;
  pc.reflowActive = true;
  pc.textIndex = 200;  // the painted block's first index
  struct Case {
    int block;
    bool held;
    int start, end;
  } cases[] = {
      {1, false, -1, -1}, {2, true, 210, INT_MAX}, {3, true, 200, INT_MAX}, {5, true, 200, 203}, {6, false, -1, -1},
  };
  for (const Case& c : cases) {
    int start = 0, end = 0;
    EXPECT_EQ(WindowSelectionBlockRange(&pc, kView, c.block, kScope, &start, &end), c.held) << c.block;
    EXPECT_EQ(start, c.start) << c.block;
    EXPECT_EQ(end, c.end) << c.block;
  }
  // Both ends in one block.
  r.focusPoint.block = 5, r.focusPoint.offsetInBlock = 9;
  int start = 0, end = 0;
  ASSERT_TRUE(WindowSelectionBlockRange(&pc, kView, 5, kScope, &start, &end));
  EXPECT_EQ(start, 203);
  EXPECT_EQ(end, 209);
  // Not this view's record, another scope, a record over two views or an inactive slot: the
  // block's highlight is left to the selection's offsets.
  struct Miss {
    EntityId view;
    int scope;
    bool twoViews, active;
  } misses[] = {{kOther, kScope, false, true},
                {kView, kScope + 1, false, true},
                {kView, kScope, true, true},
                {kView, kScope, false, false}};
  for (const Miss& m : misses) {
    r.secondView = m.twoViews ? kOther : kNoEntity;
    pc.reflowActive = m.active;
    start = end = 42;
    EXPECT_FALSE(WindowSelectionBlockRange(&pc, m.view, 5, m.scope, &start, &end));
    EXPECT_EQ(start, 42);
    EXPECT_EQ(end, 42);
  }
  pc.reflow = nullptr;
}

}  // namespace
}  // namespace vorn
