// The rendered index: rendered text and leaves of headings, paragraphs, tables and images; the
// source map both ways with its failures on empty spans and split characters; resolving a span
// around an inline object; remapping leaf keys after an edit and after an append.
#include "vorn/rich_text/rendered_index.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vorn/rich_text/document_parse.h"

namespace rendered_index_test {

using vorn::RenderedIndex;
using vorn::Span;
using vorn::TextLeafKey;

struct Indexed {
  base::Arena* arena = base::ArenaNew();
  std::string source;
  RenderedIndex* index = nullptr;

  explicit Indexed(const std::string& s, const vorn::MarkdownExtensions* ext = nullptr) : source(s) {
    base::Str src(source.data(), (int)source.size());
    index = vorn::RenderedIndexNew(vorn::MdParseWithExtensions(arena, src, ext, 0), src);
  }
  ~Indexed() {
    vorn::RenderedIndexFree(index);
    base::ArenaDelete(arena);
  }
  std::string Text() const {
    base::Str t = vorn::RenderedIndexText(index);
    return std::string(t.s, (size_t)t.len);
  }
  std::string Leaf(int i) const {
    Span r = vorn::RenderedIndexLeafRange(index, i);
    return Text().substr((size_t)r.start, (size_t)(r.end - r.start));
  }
};

TEST(RenderedIndex, HeadingAndParagraphAreTwoLeaves) {
  Indexed x("# A\n\nb");
  EXPECT_EQ(x.Text(), "A\nb\n");
  ASSERT_EQ(vorn::RenderedIndexLeafCount(x.index), 2);
  EXPECT_EQ(x.Leaf(0), "A");
  EXPECT_EQ(x.Leaf(1), "b");
  EXPECT_EQ(x.index->leaves[0].src_start, 0);
  EXPECT_EQ(x.index->leaves[1].src_start, 5);
  ASSERT_EQ(x.index->block_text.len, 2);
  EXPECT_EQ(x.index->block_text[1].start, 2);
  EXPECT_EQ(x.index->block_source[1].start, 5);
  EXPECT_EQ(vorn::RenderedIndexSource(x.index).len, 6);
}

TEST(RenderedIndex, TableCellsShareTheTableStartAndDifferByOrdinal) {
  Indexed x("| x | yz |\n|---|---|");
  // One space between the cells and a line feed after the row; the table block adds its own.
  EXPECT_EQ(x.Text(), "x yz\n\n");
  ASSERT_EQ(vorn::RenderedIndexLeafCount(x.index), 2);
  EXPECT_EQ(x.index->leaves[0].src_start, x.index->leaves[1].src_start);
  EXPECT_EQ(x.index->leaves[0].src_ordinal, 1);
  EXPECT_EQ(x.index->leaves[1].src_ordinal, 2);
  EXPECT_EQ(x.index->leaves[0].row_src_end, 8);  // the end of "yz"
  EXPECT_EQ(x.Leaf(1), "yz");
}

TEST(RenderedIndex, AnImageOnlyParagraphAddsNothing) {
  Indexed x("![alt](i.png)\n\nafter");
  EXPECT_EQ(x.Text(), "after\n");
  EXPECT_EQ(vorn::RenderedIndexLeafCount(x.index), 1);
  ASSERT_EQ(x.index->block_text.len, 2);
  EXPECT_EQ(x.index->block_text[0].start, x.index->block_text[0].end);
}

TEST(RenderedIndex, HtmlListItemsKeepTheirText) {
  base::Arena* arena = base::ArenaNew();
  RenderedIndex* x =
      vorn::RenderedIndexNew(vorn::HtmlParse(arena, "<ul><li>a <b>b</b></li><li>c</li></ul><p>d</p>"), "");
  base::Str text = vorn::RenderedIndexText(x);
  EXPECT_EQ(std::string(text.s, (size_t)text.len), "a b\nc\n\nd\n");
  EXPECT_EQ(vorn::RenderedIndexLeafCount(x), 0);  // HTML has no source offsets to key leaves by
  vorn::RenderedIndexFree(x);
  base::ArenaDelete(arena);
}

TEST(RenderedIndex, SourceRangesMapToRenderedRanges) {
  Indexed x("a **b\xC3\xA9** &amp; c");
  EXPECT_EQ(x.Text(), "a b\xC3\xA9 & c\n");
  struct Case {
    Span source;
    bool ok;
    Span want;
  } cases[] = {
      {{4, 7}, true, {2, 5}},    // "bé" inside the strong markers
      {{2, 9}, true, {2, 5}},    // the markers map to nothing of their own
      {{10, 15}, true, {6, 7}},  // the entity maps as a whole
      {{11, 12}, true, {6, 7}},  // part of it, too
      {{3, 3}, false, {}},       // empty
      {{6, 7}, false, {}},       // starts inside the two-byte character
      {{4, 6}, false, {}},       // ends inside it
      {{-1, 2}, false, {}},     {{0, 99}, false, {}},
  };
  for (const Case& c : cases) {
    Span out{-7, -7};
    EXPECT_EQ(vorn::RenderedIndexRangeForSource(x.index, c.source, &out), c.ok) << c.source.start;
    if (c.ok) {
      EXPECT_EQ(out.start, c.want.start) << c.source.start;
      EXPECT_EQ(out.end, c.want.end) << c.source.start;
    } else {
      EXPECT_EQ(out.start, -7);
    }
  }
  Span none;
  EXPECT_FALSE(vorn::RenderedIndexRangeForSource(nullptr, Span{0, 1}, &none));
}

bool ClaimMath(const markdown::Node* node, const vorn::MarkdownParseContext*, void*, vorn::MarkdownNode* out) {
  if ((markdown::NodeKind)node->kind != markdown::NodeKind::InlineMath) return false;
  *out = vorn::MarkdownNode::New("tex", nullptr).Text("[k]");
  return true;
}
vorn::El* RenderNothing(vorn::Ctx*, const vorn::MarkdownNode*, void*) { return nullptr; }

TEST(RenderedIndex, ResolveSplitsAroundInlineObjects) {
  base::Arena* ext_arena = base::ArenaNew();
  vorn::MarkdownExtensions ext = {};
  ext.Plugin(ext_arena, vorn::MarkdownPlugin{"tex", ClaimMath, RenderNothing, nullptr, nullptr, 0});
  Indexed x("ab $k$ cd\n\nnext", &ext);
  EXPECT_EQ(x.Text(), "ab [k] cd\nnext\n");
  base::Vec<vorn::RangePiece> pieces;
  vorn::Rgba red = vorn::RgbaHex(0xFF0000);
  ASSERT_TRUE(vorn::RenderedIndexResolve(x.index, Span{1, 8}, red, pieces));
  ASSERT_EQ(pieces.len, 2);
  EXPECT_EQ(pieces[0].start, 1);
  EXPECT_EQ(pieces[0].end, 3);
  EXPECT_EQ(pieces[1].start, 6);
  EXPECT_EQ(pieces[1].end, 8);
  EXPECT_EQ(pieces[1].leaf.src_start, 0);
  EXPECT_TRUE(pieces[0].colour == red);
  // Across two leaves: the line feed between them gets no piece.
  pieces.Clear();
  ASSERT_TRUE(vorn::RenderedIndexResolve(x.index, Span{8, 12}, red, pieces));
  ASSERT_EQ(pieces.len, 2);
  EXPECT_EQ(pieces[1].leaf.src_start, 11);
  EXPECT_EQ(pieces[1].end, 2);
  // Invalid spans append nothing.
  pieces.Clear();
  EXPECT_FALSE(vorn::RenderedIndexResolve(x.index, Span{3, 2}, red, pieces));
  EXPECT_FALSE(vorn::RenderedIndexResolve(x.index, Span{0, 99}, red, pieces));
  EXPECT_TRUE(vorn::RenderedIndexResolve(nullptr, Span{0, 0}, red, pieces));
  EXPECT_FALSE(vorn::RenderedIndexResolve(nullptr, Span{0, 1}, red, pieces));
  EXPECT_EQ(pieces.len, 0);
  base::ArenaDelete(ext_arena);
}

TEST(RenderedIndex, LeafRemapAfterAnEditAndAfterAnAppend) {
  Indexed before("first para\n\nsecond words\n\nthird");
  Indexed after("first para\n\nsecond XXwords\n\nthird");
  vorn::LeafRemap m = vorn::LeafRemap::Make(before.index, after.index, false);
  EXPECT_EQ(m.prefix, 19);
  TextLeafKey out;
  int valid = -1;
  // Before the edit: the same key, valid up to the first changed byte of its text.
  ASSERT_TRUE(m.Leaf(TextLeafKey{0, 0}, &out, &valid));
  EXPECT_EQ(out.src_start, 0);
  EXPECT_EQ(valid, 10);
  ASSERT_TRUE(m.Leaf(TextLeafKey{12, 0}, &out, &valid));
  EXPECT_EQ(out.src_start, 12);
  EXPECT_EQ(valid, 7);  // "second " agrees, then "XX" differs
  // Wholly after the edit: moved by the length difference, valid in full.
  ASSERT_TRUE(m.Leaf(TextLeafKey{26, 0}, &out, &valid));
  EXPECT_EQ(out.src_start, 28);
  EXPECT_EQ(valid, 5);
  EXPECT_FALSE(m.Leaf(TextLeafKey{5, 0}, &out, &valid));  // no such leaf

  Indexed grown("first para\n\nsecond words\n\nthird and more");
  vorn::LeafRemap a = vorn::LeafRemap::Make(before.index, grown.index, true, 26);
  ASSERT_TRUE(a.Leaf(TextLeafKey{12, 0}, &out, &valid));
  EXPECT_EQ(valid, INT_MAX);
  // The leaf the append re-parsed keeps its key, valid as far as its text is unchanged.
  ASSERT_TRUE(a.Leaf(TextLeafKey{26, 0}, &out, &valid));
  EXPECT_EQ(out.src_start, 26);
  EXPECT_EQ(valid, 5);
}

}  // namespace rendered_index_test
