// Gutter and overview-ruler marks: snapping (points kept, marks past the text dropped), ids and
// the revision counter, the strip width the gutter reserves, queries that find points at a
// range's start, and the value helpers.

#include "vorn/editor_view/decoration_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// The offsets are not checked here, so a case may pass a range that runs past the text; snapping
// happens when the collection is created.
GutterDecoration Mark(int s, int e) { return GutterDecoration::New(Selection{s, e}); }

TEST(DecorationMarks, PointsAreKeptAndMarksPastTheTextDropped) {
  InputState s;
  InputSetValue(&s, S("0123456789"));
  // The text has ten bytes. 12..14 starts past them and is dropped, so the three results come from
  // inputs 0, 2 and 3, in the order given and not sorted by start.
  std::vector<GutterDecoration> in = {Mark(10, 10), Mark(12, 14), Mark(3, 3), Mark(8, 30)};
  GutterDecorationCollection h = InputCreateGutterDecorationsCollection(&s, in.data(), int(in.size()));
  Selection out[4];
  // This must be an ASSERT, because the entries of out read below mean something only if three
  // were written.
  ASSERT_EQ(h.GetRanges(out, 4), 3);
  EXPECT_EQ(out[0].start, 10);
  EXPECT_EQ(out[0].end, 10) << "a point at the text's end";
  EXPECT_EQ(out[1].start, 3);
  EXPECT_EQ(out[1].end, 3);
  EXPECT_EQ(out[2].end, 10) << "an end past the text is cut";
}

TEST(DecorationMarks, IdsAndRevision) {
  InputState s;
  InputSetValue(&s, S("0123456789"));
  GutterDecoration m = Mark(1, 2);
  GutterDecorationCollection a = InputCreateGutterDecorationsCollection(&s, &m, 1);
  EXPECT_EQ(a.id, 0u);
  EXPECT_EQ(s.gutterDecorations->collections.revision, 1u);
  // Setting the same mark again still raises the revision; contents are not compared to save a
  // step.
  EXPECT_TRUE(a.Set(&m, 1));
  EXPECT_EQ(s.gutterDecorations->collections.revision, 2u);
  OverviewRulerDecoration o = OverviewRulerDecoration::New(Selection{1, 2});
  OverviewRulerDecorationCollection r = InputCreateOverviewRulerDecorationsCollection(&s, &o, 1);
  // The ruler counts separately: it stands at 1 while the gutter is already at 2.
  EXPECT_EQ(InputOverviewRulerRevision(&s), 1u);
  // No layout runs in this test, so the flag is set by hand. Without that, the check after Append
  // could pass with nothing having been dropped.
  s.overviewRuler->cache_valid = true;
  EXPECT_TRUE(r.Append(&o, 1));
  EXPECT_EQ(InputOverviewRulerRevision(&s), 2u);
  EXPECT_FALSE(s.overviewRuler->cache_valid) << "a change drops the ruler's layout cache";
  // The insertion at 5 lies after every mark (1..2), so this step tests the counter and the return
  // of no new revision, not the shifting.
  Selection typed{5, 5};
  InputReplaceTextInRange(&s, nullptr, nullptr, &typed, S("x"));
  EXPECT_EQ(InputOverviewRulerRevision(&s), 2u) << "edits shift without a new revision";
  s.overviewRuler->cache_valid = true;
  EXPECT_TRUE(r.Dispose());
  EXPECT_FALSE(s.overviewRuler->cache_valid);
  EXPECT_EQ(InputOverviewRulerRevision(&s), 3u);
  EXPECT_FALSE(r.Dispose());
  EXPECT_EQ(InputOverviewRulerRevision(&s), 3u);
}

TEST(DecorationMarks, TheStripWidthTheGutterReserves) {
  struct Case {
    const char* what;
    bool collection;
    f32 width;  // set when not 3
    f32 strip;
  };
  // With a collection the strip is the width plus 4: 3 gives 7, and -2, taken as 0, gives 4.
  // Without one it is 0 whatever the width.
  const Case cases[] = {
      {"no collection", false, 3, 0},
      {"one collection at the default width", true, 3, 7},
      {"a negative width counts as 0", true, -2, 4},
  };
  for (const Case& c : cases) {
    InputState s;
    InputSetValue(&s, S("abc"));
    GutterDecorationCollection h;
    // The collection is created with no marks at all; its existence alone reserves the strip.
    if (c.collection) h = InputCreateGutterDecorationsCollection(&s, nullptr, 0);
    InputSetGutterDecorationsWidth(&s, c.width);
    EXPECT_EQ(InputGutterStripWidth(&s), c.strip) << c.what;
  }
}

TEST(DecorationMarks, ADeletedMarkRemainsAPointFoundAtTheDeletionsStart) {
  InputState s;
  InputSetValue(&s, S("one\ntwo\nthree"));
  GutterDecoration line = Mark(4, 8);  // "two\n"
  GutterDecorationCollection h = InputCreateGutterDecorationsCollection(&s, &line, 1);
  // Removing bytes 4..8 leaves "one\nthree", nine bytes, so the query 4..9 below covers exactly
  // "three" and starts where the mark collapsed.
  Selection del{4, 8};
  ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, &del, S("")));
  Selection r;
  ASSERT_EQ(h.GetRanges(&r, 1), 1);
  EXPECT_EQ(r.start, 4);
  EXPECT_EQ(r.end, 4);
  const GutterDecoration* found[2] = {};
  EXPECT_EQ(InputGutterDecorations(&s, Selection{4, 9}, found, 2), 1) << "a point at the range's start";
  EXPECT_EQ(found[0]->range.start, 4);
  EXPECT_EQ(InputGutterDecorations(&s, Selection{0, 4}, found, 2), 0) << "a point at the range's end is not";
}

TEST(DecorationMarks, Values) {
  Rgba c{};
  GutterDecoration g = GutterDecoration::New(Selection{0, 1});
  EXPECT_FALSE(g.Color(&c));
  EXPECT_FALSE(g.FoldedColor(&c));
  // The two colours differ so that reading 4 back proves FoldedColor returns its own value and not
  // the plain colour.
  g = g.WithColor(Rgba{1, 2, 3, 255}).WithFoldedColor(Rgba{4, 5, 6, 255});
  EXPECT_FALSE(g.Color(nullptr)) << "a null output gives false even with a colour set";
  ASSERT_TRUE(g.FoldedColor(&c));
  EXPECT_EQ(c.r, 4);
  OverviewRulerDecoration o = OverviewRulerDecoration::New(Selection{0, 1});
  EXPECT_EQ(o.lane, OverviewRulerLane::Center);
  EXPECT_EQ(o.WithLane(OverviewRulerLane::Full).lane, OverviewRulerLane::Full);
  EXPECT_FALSE(o.WithColor(Rgba{9, 9, 9, 255}).Color(nullptr));
  EXPECT_TRUE(o.WithColor(Rgba{9, 9, 9, 255}).Color(&c));
}

}  // namespace
}  // namespace vorn
