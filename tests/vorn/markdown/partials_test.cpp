#include <gtest/gtest.h>

#include <string>

#include "vorn/markdown/event_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::DumpEvents;

namespace {

// Runs one partial over a source from its first byte and reports the outcome and the events.
struct PartialRun {
  std::string source;
  ParseOptions options = AllOn();
  base::Arena* scratch = base::ArenaNew();
  ParseState state = {};
  Tokenizer* t = nullptr;
  State result = kNok;

  explicit PartialRun(std::string s) : source(std::move(s)) {
    state.scratch = scratch;
    state.options = &options;
    state.bytes = source.data();
    state.length = (i32)source.size();
    t = TokenizerNew(Point{1, 0, 0}, &state);
  }
  ~PartialRun() {
    TokenizerFree(t);
    base::ArenaDelete(scratch);
  }
  // Feeds the whole source (the end of input included) from the given first state.
  bool Ok(StateName first) {
    result = PushImpl(t, 0, 0, state.length, 0, Next(first), true);
    return result == kOk;
  }
  std::string Dump() const { return DumpEvents(t->events); }
};

}  // namespace

TEST(MarkdownPartials, SpaceOrTabBounds) {
  {
    PartialRun r("x");
    EXPECT_FALSE(r.Ok(SpaceOrTabMinMax(r.t, 1, kNoBound)));
    EXPECT_EQ(r.t->events.len, 0);
  }
  {
    PartialRun r("x");
    EXPECT_TRUE(r.Ok(SpaceOrTabMinMax(r.t, 0, kNoBound)));
    EXPECT_EQ(r.t->events.len, 0);
  }
  {
    PartialRun r("     x");
    EXPECT_TRUE(r.Ok(SpaceOrTabMinMax(r.t, 0, 3)));
    EXPECT_EQ(r.Dump(), "SpaceOrTab 0-3\n");
    EXPECT_EQ(r.t->point.index, 3);  // two spaces are left for the caller
  }
  {
    PartialRun r("\tx");
    EXPECT_TRUE(r.Ok(SpaceOrTabMinMax(r.t, 0, 3)));
    EXPECT_EQ(r.t->point.index, 0);  // three columns of the tab: still inside it
    EXPECT_EQ(r.t->point.virtual_spaces, 3);
    EXPECT_EQ(r.t->point.column, 4);
  }
  {  // The run resets its options when it ends, on both outcomes.
    PartialRun r(" ");
    EXPECT_FALSE(r.Ok(SpaceOrTabMinMax(r.t, 2, 5)));
    EXPECT_EQ(r.t->whitespace_min, 0);
    EXPECT_EQ(r.t->whitespace_max, 0);
    EXPECT_EQ(r.t->whitespace_size, 0);
  }
}

TEST(MarkdownPartials, WhitespaceWithOneLineEnding) {
  struct Case {
    const char* source;
    bool ok;
    const char* dump;
  };
  const Case cases[] = {
      {"a", false, ""},
      {"\n", true, "LineEnding 0-1\n"},
      {"  \n  x", true, "SpaceOrTab 0-2\nLineEnding 2-3\nSpaceOrTab 3-5\n"},
      {"  x", true, "SpaceOrTab 0-2\n"},
      {"\n\n", true, "LineEnding 0-1\n"},  // at most one line ending
  };
  for (const Case& c : cases) {
    PartialRun r(c.source);
    EXPECT_EQ(r.Ok(SpaceOrTabEol(r.t)), c.ok) << c.source;
    EXPECT_EQ(r.Dump(), c.dump) << c.source;
    EXPECT_EQ(r.t->eol_ok, 0);
  }
}

TEST(MarkdownPartials, DataStopsAtMarkersAndMerges) {
  {
    PartialRun r("a*b");
    r.t->inline_markers = &kTextMarkers;
    EXPECT_TRUE(r.Ok(StateName::DataStart));
    EXPECT_EQ(r.Dump(), "Data 0-1\n");
    EXPECT_EQ(r.t->point.index, 1);
  }
  {  // No construct takes the star: it is data of its own, and the resolver merges the three spans.
    PartialRun r("a*b");
    r.t->inline_markers = &kTextMarkers;
    EXPECT_TRUE(r.Ok(StateName::DataStart));
    State s = PushImpl(r.t, 0, 0, 3, 0, Retry(StateName::DataStart), true);
    EXPECT_EQ(s, kOk);
    EXPECT_EQ(r.Dump(), "Data 0-1\nData 1-3\n");
    DataResolve(r.t);
    EXPECT_EQ(r.Dump(), "Data 0-3\n");
  }
  {
    PartialRun r("ab\ncd");
    EXPECT_TRUE(r.Ok(StateName::DataStart));
    EXPECT_EQ(r.Dump(), "Data 0-2\nLineEnding 2-3\nData 3-5\n");
  }
}

// Data moves over runs of plain bytes at once: a run stops where the push ends, and lines and
// columns come out as moving byte by byte gives them, tabs and line endings included.
TEST(MarkdownPartials, DataRunsStopAtThePushEndAndKeepColumns) {
  const std::string source = "ab\tcdefgx yz\r\nkl mn";
  for (i32 stop : {1, 3, 6, 11, 13, 15}) {
    PartialRun r(source);
    r.t->inline_markers = &kTextMarkers;
    State s = PushImpl(r.t, 0, 0, stop, 0, Next(StateName::DataStart), false);
    Tokenizer* ref = TokenizerNew(Point{1, 0, 0}, &r.state);
    while (ref->point.index < stop) MoveOne(ref);
    EXPECT_EQ(r.t->point.index, stop) << stop;
    EXPECT_EQ(r.t->line, ref->line) << stop;
    EXPECT_EQ(r.t->point.column, ref->point.column) << stop;
    TokenizerFree(ref);
    EXPECT_EQ(PushImpl(r.t, stop, 0, r.state.length, 0, s, true), kOk) << stop;
    EXPECT_EQ(r.Dump(), "Data 0-12\nLineEnding 12-14\nData 14-19\n") << stop;
    EXPECT_EQ(r.t->point.column, 6) << stop;
  }
}

TEST(MarkdownPartials, ByteOrderMark) {
  {
    PartialRun r("\xEF\xBB\xBFx");
    EXPECT_TRUE(r.Ok(StateName::BomStart));
    EXPECT_EQ(r.Dump(), "ByteOrderMark 0-3\n");
    EXPECT_EQ(r.t->count_a, 0);
  }
  {
    PartialRun r("\xEF\xBBx");
    EXPECT_FALSE(r.Ok(StateName::BomStart));
    EXPECT_EQ(r.t->count_a, 0);
  }
  EXPECT_EQ(markdown_test::Dump("\xEF\xBB\xBF# a"),
            "ByteOrderMark 0-3\nHeadingAtx 3-6\n  HeadingAtxSequence 3-4\n  SpaceOrTab 4-5\n  HeadingAtxText 5-6\n    "
            "Data 5-6\n");
  EXPECT_EQ(markdown_test::Dump("\xEF\xBBx"), "Paragraph 0-3\n  Data 0-3\n");
}

TEST(MarkdownPartials, BlankLineAndNonLazyContinuation) {
  PartialRun blank("  \t\nx");
  EXPECT_TRUE(blank.Ok(StateName::BlankLineStart));
  PartialRun filled("  x");
  EXPECT_FALSE(filled.Ok(StateName::BlankLineStart));
  PartialRun eager("\nx");
  EXPECT_TRUE(eager.Ok(StateName::NonLazyContinuationStart));
  PartialRun lazy("\nx");
  lazy.t->lazy = 1;
  EXPECT_FALSE(lazy.Ok(StateName::NonLazyContinuationStart));
  PartialRun letter("x");
  EXPECT_FALSE(letter.Ok(StateName::NonLazyContinuationStart));
}

TEST(MarkdownPartials, PointsAndSlices) {
  const std::string s = "a\tb";
  base::Str src(s.data(), 3);
  EXPECT_EQ(PointShiftTo(Point{2, 1, 0}, src, 2).column, 5);
  const std::string t = "abc\td";
  EXPECT_EQ(PointShiftTo(Point{4, 3, 0}, base::Str(t.data(), 5), 4).column, 5);
  EXPECT_EQ(PointShiftTo(Point{1, 0, 0}, base::Str(t.data(), 5), 5).column, 6);
  // A slice that starts one column into a tab stands for the rest of the tab with spaces.
  Slice slice = SliceFromPosition(src, Position{Point{3, 1, 1}, Point{6, 3, 0}});
  EXPECT_EQ(slice.before, 3);
  EXPECT_EQ(std::string(slice.bytes.s, (size_t)slice.bytes.len), "b");
  base::Arena* arena = base::ArenaNew();
  base::Str text = SliceSerialize(arena, slice);
  EXPECT_EQ(std::string(text.s, (size_t)text.len), "   b");
  EXPECT_EQ(text.s[text.len], 0);
  base::Str own = StrOwn(arena, "xyz", 2);
  EXPECT_EQ(std::string(own.s), "xy");
  EXPECT_EQ(StrOwn(arena, "x", -1).s, nullptr);
  base::ArenaDelete(arena);
}
