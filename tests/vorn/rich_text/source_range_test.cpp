// Rendered ranges mapped back to source ranges: through segments (linear ones byte for byte, others
// whole, gaps and short covers failing), over a parsed paragraph's runs with an image that has no
// rendered length, and the merge rules of the mapping state.

#include "vorn/rich_text/source_range.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/arena.h"
#include "vorn/rich_text/document_parse.h"

namespace vorn {
namespace {

TEST(SourceRangeForSegments, LinearSegmentsMapByteForByteOthersWholeAndGapsFail) {
  // "abcd" copied from 10, "&" shown for "&amp;" at 14, a gap, "xyz" copied from 22.
  const SourceSegment segs[] = {{0, 4, 10, 14, 1}, {4, 5, 14, 19, 0}, {7, 10, 22, 25, 1}};
  struct Case {
    int start, end;
    bool ok;
    int srcStart, srcEnd;
  } cases[] = {
      {0, 4, true, 10, 14}, {1, 3, true, 11, 13}, {2, 5, true, 12, 19}, {4, 5, true, 14, 19}, {8, 10, true, 23, 25},
      {3, 8, false, 0, 0},  {5, 6, false, 0, 0},  {8, 12, false, 0, 0}, {3, 3, false, 0, 0},  {4, 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    Span out{-7, -7};
    EXPECT_EQ(SourceRangeForSegments(segs, 3, c.start, c.end, &out), c.ok) << c.start << ".." << c.end;
    if (c.ok) {
      EXPECT_EQ(out.start, c.srcStart) << c.start << ".." << c.end;
      EXPECT_EQ(out.end, c.srcEnd) << c.start << ".." << c.end;
    }
  }
  Span out;
  EXPECT_FALSE(SourceRangeForSegments(nullptr, 0, 0, 1, &out));
}

TEST(SourceRangeSelection, AnUnmappedPieceSticksAndMappedPiecesWiden) {
  using S = SourceRangeSelection;
  S s;
  Span r;
  EXPECT_FALSE(s.IntoRange(&r));
  s.Merge(S{});  // nothing mapped changes nothing
  EXPECT_EQ(s.state, SourceRangeNone);
  s.Merge(S::MappedRange(5, 9));
  ASSERT_TRUE(s.IntoRange(&r));
  EXPECT_EQ(r.start, 5);
  EXPECT_EQ(r.end, 9);
  s.Merge(S::MappedRange(2, 6));
  s.Merge(S::MappedRange(7, 12));
  ASSERT_TRUE(s.IntoRange(&r));
  EXPECT_EQ(r.start, 2);
  EXPECT_EQ(r.end, 12);
  s.Merge(S::Unmapped());
  EXPECT_EQ(s.state, SourceRangeUnmapped);
  s.Merge(S::MappedRange(0, 100));
  EXPECT_EQ(s.state, SourceRangeUnmapped);
  EXPECT_FALSE(s.IntoRange(&r));
}

TEST(MdSelectedSourceRange, AnImageInsideTheRangeCountsThoughItHasNoRenderedLength) {
  base::Arena* arena = base::ArenaNew();
  std::string md = "ab ![pic](p.png) cd **ef**";
  MdNode* doc = MdParse(arena, base::Str(md.c_str(), int(md.size())));
  ASSERT_NE(doc, nullptr);
  const MdNode* p = doc->first_child;
  ASSERT_NE(p, nullptr);
  // The rendered text "ab  cd ef": the image sits between the two spaces at offset 3.
  std::string rendered;
  for (const MdRun* r = p->first_run; r; r = r->next) rendered += std::string(r->text.s ? r->text.s : "", r->text.len);
  ASSERT_EQ(rendered.substr(0, 3), "ab ");
  struct Case {
    int start, end;
    const char* source;
  } cases[] = {
      {0, 2, "ab"},
      {2, 4, " ![pic](p.png) "},   // the image lies inside: its source counts
      {0, 3, "ab ![pic](p.png)"},  // the image at the end of the range counts too
      {4, 9, "cd **ef"},           // across a style run, up to its rendered end
  };
  for (const Case& c : cases) {
    Span r;
    ASSERT_TRUE(MdSelectedSourceRange(p, c.start, c.end).IntoRange(&r)) << c.source;
    EXPECT_EQ(md.substr(size_t(r.start), size_t(r.end - r.start)), c.source);
  }
  EXPECT_EQ(MdSelectedSourceRange(p, 3, 3).state, SourceRangeNone);
  EXPECT_EQ(MdSelectedSourceRange(nullptr, 0, 3).state, SourceRangeNone);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
