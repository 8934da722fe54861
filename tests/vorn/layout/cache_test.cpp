// The node result cache: key encoding, lookup rules, second-chance replacement, and the
// dispatcher answering repeated requests from it (checked by counting measure calls).
#include "vorn/layout/layout.h"

#include <gtest/gtest.h>

using namespace taffy;

namespace {

// Most tests here drive a Cache directly: they Store an output under a LayoutInput, then ask Get
// with the same or a slightly changed input and check hit or miss. SizeInput makes those size-only
// requests; with the parent fixed at 300x200, two of them differ just by available width and axis,
// so the width serves as an entry's label. The key tests look at the bits behind that comparison
// and at the way back from key to input. The dispatcher tests at the end go through a TaffyTree
// and count how often its measure function runs.
LayoutInput SizeInput(float availWidth, RequestedAxis axis) {
  LayoutInput in;
  in.runMode = RunMode::ComputeSize;
  in.axis = axis;
  in.availableSpace = {AvailableSpace::Definite(availWidth), AvailableSpace::MaxContent()};
  in.parentSize = {300, 200};
  return in;
}

// Each half of word0 holds one axis, width high and height low, and word1 does the same for the
// parent size. Parent sizes go in as magnitudes, which leaves their sign bits free to carry the
// requested axis.
TEST(CacheKey, EncodesKnownAvailableParentAndAxis) {
  LayoutInput in;
  in.knownDimensions = {12, Unset()};
  in.availableSpace = {AvailableSpace::Definite(50), AvailableSpace::MinContent()};
  in.parentSize = {Unset(), -8};
  in.axis = RequestedAxis::Vertical;
  in.definite = {false, false};
  CacheKey k = CacheKey::From(in);
  // The known width 12 takes the place of the available width 50 in the same slot, so the 50
  // leaves no trace in the key.
  EXPECT_EQ(k.word0 >> 32, FloatBits(12));                         // the known width itself
  EXPECT_EQ(k.word0 & 0xFFFFFFFFu, 0xFF800000u);                   // min-content height
  EXPECT_EQ(k.word1 >> 32, 0x7F800000u);                           // unset parent width: +inf bits, no axis bit
  // The parent height -8 becomes 8, bits 0x41000000, and the vertical bit makes that 0xC1000000.
  EXPECT_EQ(k.word1 & 0xFFFFFFFFu, (FloatBits(8) | 0x80000000u));  // |-8| plus the vertical bit
  EXPECT_EQ(k.flags[0], 0);                                        // not definite, width known
  // The flag is 1 although definite.end is false: on an axis with no known size the definite input
  // does not show in the key.
  EXPECT_EQ(k.flags[1], 1);                                        // height not known

  in.knownDimensions = {Unset(), Unset()};
  in.availableSpace.height = AvailableSpace::Definite(50);
  k = CacheKey::From(in);
  // A definite 50 is stored with the bits of -50, which sets it apart from a known height of 50 in
  // the same slot.
  EXPECT_EQ(k.word0 & 0xFFFFFFFFu, FloatBits(50) ^ 0x80000000u);  // definite: sign flipped
}

// A key gives back a question that asks what the stored one asked: the same key, and every input
// the key keeps, under the cache's mode bits (a content change re-asks its entries this way).
TEST(CacheKey, QuestionAsksWhatTheKeyWasBuiltFrom) {
  auto input = [](RunMode run, SizingMode sizing, RequestedAxis axis, base::SizeF known, LineBool definite,
                  base::SizeF parent, SizeAvail avail, LineBool margins) {
    LayoutInput in;
    in.runMode = run;
    in.sizingMode = sizing;
    in.axis = axis;
    in.knownDimensions = known;
    in.definite = definite;
    in.parentSize = parent;
    in.availableSpace = avail;
    in.verticalMarginsAreCollapsible = margins;
    return in;
  };
  AvailableSpace def50 = AvailableSpace::Definite(50), def0 = AvailableSpace::Definite(0);
  AvailableSpace minC = AvailableSpace::MinContent(), maxC = AvailableSpace::MaxContent();
  // Together the cases cover both run modes used here, both sizing modes, the three axes and the
  // four margin pairs. Zero sizes are included because they must not come back as unset. On an
  // axis with a known size the available space is definite with that same value, since the key has
  // one slot for the two.
  const LayoutInput cases[] = {
      input(RunMode::PerformLayout, SizingMode::InherentSize, RequestedAxis::Both, {Unset(), Unset()}, {true, true},
            {300, 200}, {def50, maxC}, {false, false}),
      input(RunMode::ComputeSize, SizingMode::ContentSize, RequestedAxis::Horizontal, {Unset(), Unset()}, {true, true},
            {Unset(), Unset()}, {minC, def0}, {true, false}),
      input(RunMode::ComputeSize, SizingMode::InherentSize, RequestedAxis::Vertical, {120, Unset()}, {false, true},
            {120.5f, Unset()}, {AvailableSpace::Definite(120), maxC}, {false, true}),
      input(RunMode::PerformLayout, SizingMode::ContentSize, RequestedAxis::Both, {0, 33.25f}, {true, false}, {0, 0},
            {def0, AvailableSpace::Definite(33.25f)}, {true, true}),
  };
  for (const LayoutInput& in : cases) {
    CacheKey key = CacheKey::From(in);
    // The run mode and the mode bits are handed in from outside, because the key itself does not
    // carry them.
    LayoutInput q = key.Question(in.runMode, CacheModeBits(in));
    EXPECT_TRUE(CacheKey::From(q) == key);
    EXPECT_EQ(CacheModeBits(q), CacheModeBits(in));
    EXPECT_EQ(q.runMode, in.runMode);
    EXPECT_EQ(q.sizingMode, in.sizingMode);
    EXPECT_EQ(q.axis, in.axis);
    EXPECT_EQ(q.verticalMarginsAreCollapsible.start, in.verticalMarginsAreCollapsible.start);
    EXPECT_EQ(q.verticalMarginsAreCollapsible.end, in.verticalMarginsAreCollapsible.end);
    for (int a = 0; a < 2; a++) {
      float known = a ? in.knownDimensions.h : in.knownDimensions.w;
      float qKnown = a ? q.knownDimensions.h : q.knownDimensions.w;
      const AvailableSpace& avail = a ? in.availableSpace.height : in.availableSpace.width;
      const AvailableSpace& qAvail = a ? q.availableSpace.height : q.availableSpace.width;
      // Bits are compared instead of values, so the unset marker has to come back in exactly the
      // same form.
      EXPECT_EQ(FloatBits(qKnown), FloatBits(known)) << "axis " << a;
      EXPECT_EQ(qAvail.kind, avail.kind) << "axis " << a;
      // Where a size is known, the rebuilt available space takes its value: the last case knows a
      // height of 33.25 and must get a definite 33.25 back.
      EXPECT_EQ(FloatBits(qAvail.Value()), FloatBits(IsSet(known) ? known : avail.Value())) << "axis " << a;
      // Definiteness can be recovered on an axis with a known size alone, so the first case, with
      // both sizes unset, skips this check.
      if (IsSet(known)) EXPECT_EQ(a ? q.definite.end : q.definite.start, a ? in.definite.end : in.definite.start);
      float parent = a ? in.parentSize.h : in.parentSize.w;
      float qParent = a ? q.parentSize.h : q.parentSize.w;
      // This holds for parents that are unset, zero or positive, as in the cases above; a negative
      // one would lose its sign in the key.
      EXPECT_EQ(FloatBits(qParent), FloatBits(parent)) << "axis " << a;
    }
  }
}

// An entry computed for both axes holds a valid width and height, so it can serve a question about
// either. An entry computed for one axis vouches for that axis alone, so the other two questions
// must miss.
TEST(Cache, BothAxesEntryAnswersOneAxisButNotTheReverse) {
  Cache cache;
  cache.Store(SizeInput(100, RequestedAxis::Both), OutputFromSize({40, 30}));
  LayoutOutput out;
  ASSERT_TRUE(cache.Get(SizeInput(100, RequestedAxis::Horizontal), &out));
  EXPECT_EQ(out.size.w, 40);
  // The whole stored size comes back, including the height that the horizontal question did not
  // ask for.
  EXPECT_EQ(out.size.h, 30);

  Cache one;
  one.Store(SizeInput(100, RequestedAxis::Horizontal), OutputFromSize({40, 30}));
  EXPECT_FALSE(one.Get(SizeInput(100, RequestedAxis::Both), &out));
  EXPECT_FALSE(one.Get(SizeInput(100, RequestedAxis::Vertical), &out));
}

TEST(Cache, ParentHeightIsNotComparedParentWidthIs) {
  Cache cache;
  cache.Store(SizeInput(100, RequestedAxis::Both), OutputFromSize({40, 30}));
  LayoutInput taller = SizeInput(100, RequestedAxis::Both);
  // The key does hold the parent height, so a hit with 999 in place of 200 shows that the lookup
  // leaves that part out. One pixel more of parent width, 301 instead of 300, is enough to miss.
  taller.parentSize.h = 999;
  LayoutOutput out;
  EXPECT_TRUE(cache.Get(taller, &out));
  LayoutInput wider = SizeInput(100, RequestedAxis::Both);
  wider.parentSize.w = 301;
  EXPECT_FALSE(cache.Get(wider, &out));
}

// Store silently drops a size result that carries margin information, and the following Get
// misses. Two separate reasons are tried under the same key: a top margin of 5, then a box that
// margins can collapse through.
TEST(Cache, CollapsibleMarginsAreNotCachedInSizeEntries) {
  Cache cache;
  LayoutOutput withMargin = OutputFromSize({40, 30});
  withMargin.topMargin.positive = 5;
  cache.Store(SizeInput(100, RequestedAxis::Both), withMargin);
  LayoutOutput out;
  EXPECT_FALSE(cache.Get(SizeInput(100, RequestedAxis::Both), &out));
  LayoutOutput through = OutputFromSize({40, 0});
  through.marginsCanCollapseThrough = true;
  cache.Store(SizeInput(100, RequestedAxis::Both), through);
  EXPECT_FALSE(cache.Get(SizeInput(100, RequestedAxis::Both), &out));
}

// Nine size results fit at once. Widths 0 to 8 fill the slots and the tenth store, width 9,
// replaces width 0.
TEST(Cache, TenResultsEvictTheFirst) {
  Cache cache;
  for (int i = 0; i < 10; i++) {
    cache.Store(SizeInput((float)i, RequestedAxis::Both), OutputFromSize({(float)i, 1}));
  }
  LayoutOutput out;
  EXPECT_FALSE(cache.Get(SizeInput(0, RequestedAxis::Both), &out));
  for (int i = 1; i < 10; i++) {
    ASSERT_TRUE(cache.Get(SizeInput((float)i, RequestedAxis::Both), &out)) << i;
    // The stored width equals the label, so this proves that the right entry answered and not just
    // some entry.
    EXPECT_EQ(out.size.w, (float)i);
  }
}

TEST(Cache, AHitGivesAnEntryASecondChance) {
  Cache cache;
  // Exactly nine stores fill every slot without evicting anything, so the next store is the first
  // one that has to search for a victim.
  for (int i = 0; i < 9; i++) {
    cache.Store(SizeInput((float)i, RequestedAxis::Both), OutputFromSize({(float)i, 1}));
  }
  // The tenth store sweeps every bit clear and takes slot 0; a hit on entry 1 then protects it
  // from the eleventh, which takes slot 2 instead.
  cache.Store(SizeInput(10, RequestedAxis::Both), OutputFromSize({10, 1}));
  LayoutOutput out;
  // This lookup matters for its side effect: the hit marks entry 1 as used. Without it the next
  // store would take slot 1.
  ASSERT_TRUE(cache.Get(SizeInput(1, RequestedAxis::Both), &out));
  // The search goes on after slot 0, finds entry 1 marked, clears the mark and passes on. Slot 2
  // still has its mark cleared from the earlier sweep, so width 2 is the one that goes.
  cache.Store(SizeInput(11, RequestedAxis::Both), OutputFromSize({11, 1}));
  EXPECT_TRUE(cache.Get(SizeInput(1, RequestedAxis::Both), &out));
  EXPECT_FALSE(cache.Get(SizeInput(2, RequestedAxis::Both), &out));
}

// The entries of a cache share one set of mode bits, made from the sizing mode and the collapsible
// margins. Storing under other bits first empties the cache, the full layout result included, and
// then keeps the new result.
TEST(Cache, AModeChangeDiscardsEveryEntry) {
  Cache cache;
  LayoutInput full;
  cache.Store(full, OutputFromSize({5, 5}));
  cache.Store(SizeInput(100, RequestedAxis::Both), OutputFromSize({40, 30}));
  LayoutInput content = SizeInput(7, RequestedAxis::Both);
  content.sizingMode = SizingMode::ContentSize;
  cache.Store(content, OutputFromSize({1, 1}));
  LayoutOutput out;
  EXPECT_FALSE(cache.Get(full, &out));
  EXPECT_FALSE(cache.Get(SizeInput(100, RequestedAxis::Both), &out));
  EXPECT_TRUE(cache.Get(content, &out));

  LayoutInput collapsing = content;
  collapsing.verticalMarginsAreCollapsible = {true, false};
  EXPECT_FALSE(cache.Get(collapsing, &out));  // different mode bits miss
}

// A mode change clears the cache; a result of the new mode that carries collapsible margins is not
// kept. The answers forgotten in the change still count: the next clear reports that it forgot
// something (so a dirty mark goes on to the ancestors), and only the clear after it does not.
TEST(Cache, AClearAfterAModeChangeThatKeptNothingStillReportsTheForgottenAnswers) {
  Cache cache;
  cache.Store(SizeInput(100, RequestedAxis::Both), OutputFromSize({40, 30}));
  LayoutInput collapsing = SizeInput(100, RequestedAxis::Both);
  collapsing.verticalMarginsAreCollapsible = {true, true};
  LayoutOutput through = OutputFromSize({40, 0});
  through.marginsCanCollapseThrough = true;
  cache.Store(collapsing, through);
  // IsEmpty and the result of Clear answer different questions here: nothing is stored any more,
  // yet an answer was given out since the last Clear. Deriving one from the other would stop the
  // dirty mark too early.
  EXPECT_TRUE(cache.IsEmpty());
  EXPECT_TRUE(cache.Clear()) << "the answer for 100 was forgotten since the last clear";
  EXPECT_FALSE(cache.Clear()) << "nothing since";
}

TEST(Cache, FinalEntryNeedsTheExactKeyAndDeepCopiesCandidates) {
  Cache cache;
  LayoutInput full;
  full.availableSpace.width = AvailableSpace::Definite(100);
  LayoutOutput o = OutputFromSize({5, 6});
  OofCandidate c;
  c.node = 42;
  o.oofCandidates.Append(c);
  cache.Store(full, o);
  // The caller's list is changed after Store. Had the cache kept a reference to that list, the
  // lookup below would return node 7 instead of 42.
  o.oofCandidates[0].node = 7;  // the stored copy is independent
  LayoutOutput out;
  ASSERT_TRUE(cache.Get(full, &out));
  ASSERT_EQ(out.oofCandidates.len, 1);
  EXPECT_EQ(out.oofCandidates[0].node, 42u);
  full.availableSpace.width = AvailableSpace::Definite(101);
  EXPECT_FALSE(cache.Get(full, &out));
  // Clear reports whether it forgot anything, so the first call returns true and a second one
  // right after it returns false.
  EXPECT_TRUE(cache.Clear());
  EXPECT_FALSE(cache.Clear());
  EXPECT_TRUE(cache.IsEmpty());
}

// --- Through the dispatcher ---

struct Counter {
  // The tree passes this struct on as the untyped measureData pointer, so whatever is set there
  // must really be a Counter for the cast in CountingMeasure to hold.
  int calls = 0;
};

// The answer is 10x10 whatever the constraints, so the count is what tells a cached answer from a
// fresh one.
LayoutOutput CountingMeasure(const LayoutInput& in, NodeId, void*, const Style&, void* data) {
  ((Counter*)data)->calls++;
  return OutputFromSize({10, 10});
}

TEST(Dispatch, RepeatedRequestsAreAnsweredFromTheCache) {
  TaffyTree tree;
  tree.Init(0);
  NodeId leaf = tree.NewLeaf(Style());
  Counter counter;
  tree.measureFn = CountingMeasure;
  tree.measureData = &counter;
  SizeAvail avail{AvailableSpace::Definite(100), AvailableSpace::MaxContent()};
  base::SizeF unset{Unset(), Unset()};
  tree.MeasureChildSizeBoth(leaf, unset, unset, avail, SizingMode::InherentSize, {});
  // The measurement for both axes just before answers this horizontal one, so the count stays at
  // 1.
  tree.MeasureChildSize(leaf, unset, unset, avail, SizingMode::InherentSize, AbsoluteAxis::Horizontal, {});
  EXPECT_EQ(counter.calls, 1);
  // A size result cannot stand in for a full layout, so the first of these two calls measures
  // again and the second is answered from the cache: 2 in total.
  tree.PerformChildLayout(leaf, unset, unset, avail, SizingMode::InherentSize, {});
  tree.PerformChildLayout(leaf, unset, unset, avail, SizingMode::InherentSize, {});
  EXPECT_EQ(counter.calls, 2);
  tree.SetStyle(leaf, Style());  // any change clears the cache
  tree.PerformChildLayout(leaf, unset, unset, avail, SizingMode::InherentSize, {});
  EXPECT_EQ(counter.calls, 3);
  // Hidden runs are never cached and never measure.
  LayoutInput hidden;
  hidden.runMode = RunMode::PerformHiddenLayout;
  tree.ComputeChildLayout(leaf, hidden);
  // The leaf had a cached layout just before, and after the hidden run it must count as dirty.
  EXPECT_TRUE(tree.Dirty(leaf));
  EXPECT_EQ(counter.calls, 3);
  tree.Free();
}

// An id whose node was removed is still accepted: the dispatcher answers with zero size and unset
// baselines.
TEST(Dispatch, StaleIdGivesAZeroOutput) {
  TaffyTree tree;
  tree.Init(0);
  NodeId n = tree.NewLeaf(Style());
  tree.Remove(n);
  LayoutOutput out = tree.ComputeChildLayout(n, LayoutInput());
  EXPECT_EQ(out.size.w, 0);
  EXPECT_TRUE(IsUnset(out.firstBaselines[0]));
  tree.Free();
}

}  // namespace
