// The document model: node defaults and linking, the run appender's merge rules (adjacent slices
// with equal marks and link bytes merge, shifting the second segment set), image runs, segment
// array limits, the mark values and the image title fallback.
#include "vorn/rich_text/document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_str.h"
#include "vorn/markdown/event_dump.h"

namespace {

using vorn::MdBuild;
using vorn::MdKind;
using vorn::MdNode;
using vorn::MdRun;
using vorn::SourceSegment;

// A build whose current node is a paragraph under a document.
struct DocState {
  // Owns the nodes and runs that the tests build; they die with it, so nothing is freed one by
  // one.
  base::Arena* arena = base::ArenaNew();
  MdBuild b;
  MdNode* para = nullptr;

  // The appenders add their runs to b.current, so each test can look for its results in para. The
  // root needs no member, as it stays reachable through the arena's lifetime.
  DocState() {
    b.arena = arena;
    MdNode* root = vorn::MdNodeNew(arena, MdKind::Document);
    para = vorn::MdNodeNew(arena, MdKind::Paragraph);
    vorn::MdNodeAppend(root, para);
    b.current = para;
  }
  ~DocState() { base::ArenaDelete(arena); }

  // Counts by walking the next links rather than reading a counter, so a run that was made but not
  // linked in goes unseen.
  int RunCount() const {
    int n = 0;
    for (MdRun* r = para->first_run; r; r = r->next) n++;
    return n;
  }
};

// gtest builds a new fixture for each test, so every one starts with an empty paragraph and a
// default build state.
struct Doc : ::testing::Test, DocState {};

base::Vec<SourceSegment> Segs(std::initializer_list<SourceSegment> list) {
  base::Vec<SourceSegment> v;
  for (const SourceSegment& s : list) v.Append(s);
  return v;
}

// Compares field by field, the linear flag included, so a merge that shifts offsets rightly but
// loses the flag still fails.
bool SameSegment(const SourceSegment& a, const SourceSegment& b) {
  return a.text_start == b.text_start && a.text_end == b.text_end && a.src_start == b.src_start &&
         a.src_end == b.src_end && a.linear == b.linear;
}

TEST(MdNodes, NewNodeDefaultsAndAppendOrder) {
  base::Arena* arena = base::ArenaNew();
  MdNode* list = vorn::MdNodeNew(arena, MdKind::List);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, MdKind::List);
  EXPECT_EQ(list->start, 1);
  // -1 marks an offset that was never set. 0 could not do so, being the position of the first byte
  // of a source.
  for (int v : {list->item_src_start, list->item_src_end, list->check_src_start, list->check_src_end, list->src_start,
                list->block_src_start, list->block_src_end}) {
    EXPECT_EQ(v, -1);
  }
  EXPECT_EQ(list->level, 0);
  EXPECT_EQ(list->src_ordinal, 0);
  EXPECT_EQ(list->first_child, nullptr);
  MdNode* items[3];
  // The loop variable is a reference to the array's slot, so the assignment fills items for the
  // link checks below.
  for (MdNode*& it : items) {
    it = vorn::MdNodeNew(arena, MdKind::ListItem);
    vorn::MdNodeAppend(list, it);
  }
  EXPECT_EQ(list->first_child, items[0]);
  EXPECT_EQ(list->last_child, items[2]);
  EXPECT_EQ(items[0]->next, items[1]);
  EXPECT_EQ(items[1]->next, items[2]);
  EXPECT_EQ(items[2]->next, nullptr);
  EXPECT_EQ(items[1]->parent, list);
  base::ArenaDelete(arena);
}

TEST(MdNodes, TextHoldingKinds) {
  for (int k = 0; k <= 15; k++) {
    // By the enum's order these are paragraph, heading, list item, code and table cell. Inserting
    // a kind in the middle of the enum shifts these numbers.
    bool holds = k == 1 || k == 2 || k == 6 || k == 7 || k == 10;
    EXPECT_EQ(vorn::MdKindHoldsText((MdKind)k), holds) << k;
  }
}

TEST(MdNodes, PluginFieldsReadAsOneRecord) {
  base::Arena* arena = base::ArenaNew();
  MdNode* n = vorn::MdNodeNew(arena, MdKind::Plugin);
  // The payload is compared by address, so it only has to live until the end of the test.
  int payload = 7;
  n->plugin_name = "chart";
  n->plugin_text = "plain";
  n->plugin_markdown = "```chart```";
  n->plugin_data = &payload;
  n->plugin_src = 42;
  n->plugin_has_src = 1;
  const vorn::MarkdownNode* m = vorn::MdNodePlugin(n);
  EXPECT_EQ(Std(m->name), "chart");
  EXPECT_EQ(Std(m->text), "plain");
  EXPECT_EQ(Std(m->markdown), "```chart```");
  EXPECT_EQ(m->data, &payload);
  EXPECT_EQ(m->source, 42);
  EXPECT_EQ(m->has_source, 1);

  // Zero-filled rather than made by MdRunNew, so the test sets each field it later reads.
  MdRun run = {};
  run.plugin_name = "chip";
  run.plugin_data = &payload;
  run.plugin_src_start = 3;
  run.plugin_src_end = 9;
  run.plugin_has_src = 1;
  const vorn::MarkdownNode* r = vorn::MdRunPlugin(&run);
  EXPECT_EQ(Std(r->name), "chip");
  EXPECT_EQ(r->data, &payload);
  i32 offsets[2];
  // The start fills the first four bytes and the end the next four. Copying the bytes out reads
  // them in memory order, so the check does not depend on the machine's byte order.
  std::memcpy(offsets, &r->source, sizeof offsets);  // the source word holds both offsets
  EXPECT_EQ(offsets[0], 3);
  EXPECT_EQ(offsets[1], 9);
  EXPECT_EQ(r->has_source, 1);
  base::ArenaDelete(arena);
}

TEST_F(Doc, EmptyTextLeavesTheChainUnchanged) {
  vorn::base_text_AddText(&b, base::Str(""));
  vorn::base_text_AddText(&b, base::Str());
  EXPECT_EQ(para->first_run, nullptr);
  const char* src = "abc";
  vorn::base_text_AddText(&b, base::Str(src, 3));
  MdRun* only = para->first_run;
  // This empty slice starts exactly where the run ends, the place where a merge would happen, and
  // must still leave the run at length 3.
  vorn::base_text_AddText(&b, base::Str(src + 3, 0));
  EXPECT_EQ(RunCount(), 1);
  EXPECT_EQ(only->text.len, 3);
}

TEST_F(Doc, AdjacentSlicesMergeAndShiftSegments) {
  const char* src = "hello world";
  base::Vec<SourceSegment> first = Segs({{0, 5, 10, 15, 1}});
  // Text offsets count from the start of their own slice, while source offsets are absolute.
  // Merging after 5 bytes of text turns {0, 1} into {5, 6} and {1, 6} into {6, 11}; 15, 16 and 21
  // stay as they are.
  base::Vec<SourceSegment> second = Segs({{0, 1, 15, 16, 0}, {1, 6, 16, 21, 1}});
  vorn::base_text_AddText(&b, base::Str(src, 5), &first);
  vorn::base_text_AddText(&b, base::Str(src + 5, 6), &second);
  ASSERT_EQ(RunCount(), 1);
  MdRun* r = para->first_run;
  EXPECT_EQ(Std(r->text), "hello world");
  // The merged text still points at the caller's buffer: the run grew in length over bytes that
  // already lay side by side, with no copy made.
  EXPECT_EQ(r->text.s, src);
  ASSERT_EQ(r->segment_count, 3);
  EXPECT_TRUE(SameSegment(r->segments[0], {0, 5, 10, 15, 1}));
  EXPECT_TRUE(SameSegment(r->segments[1], {5, 6, 15, 16, 0}));
  EXPECT_TRUE(SameSegment(r->segments[2], {6, 11, 16, 21, 1}));
  // The segments are copies: the callers' vectors may go.
  first.Clear();
  EXPECT_EQ(r->segments[0].src_start, 10);
}

TEST_F(Doc, WhatKeepsRunsApart) {
  struct Case {
    const char* name;
    // Runs between two appends of touching slices and alters either the build state or the run
    // already made. A plain function pointer takes only lambdas without captures, which is why the
    // link strings are static.
    void (*change)(MdBuild* b, MdRun* last);
  };
  static const char* const kLinkA = "https://a.test";
  // An array has storage of its own, whereas two equal literals may share one address. The link
  // case needs equal bytes at different addresses.
  static const char kLinkCopy[] = "https://a.test";
  const Case cases[] = {
      {"other marks", [](MdBuild* b, MdRun*) { b->marks = vorn::kMarkBold; }},
      {"highlight given", [](MdBuild* b, MdRun*) { b->has_highlight = 1; }},
      {"other highlight colour",
       [](MdBuild* b, MdRun* last) {
         // Both sides have a highlight here, so the colour alone differs; the last run keeps the
         // one it was created with.
         last->has_highlight = b->has_highlight = 1;
         b->highlight = vorn::RgbaHex(0x112233);
       }},
      {"equal link text in another buffer",
       [](MdBuild* b, MdRun* last) {
         last->link = base::Str(kLinkA);
         b->link = base::Str(kLinkCopy);
       }},
      {"image run", [](MdBuild*, MdRun* last) { last->image = "x.png"; }},
      {"atomic run", [](MdBuild*, MdRun* last) { last->atomic = 1; }},
  };
  for (const Case& c : cases) {
    // Each case gets its own build state and paragraph, so a mark or highlight set by one cannot
    // keep the runs of the next apart.
    DocState fresh;
    const char* src = "abcdef";
    // Every case starts with a link in place, so the first run and the build state agree on it
    // until the case changes something.
    fresh.b.link = base::Str(kLinkA);
    vorn::base_text_AddText(&fresh.b, base::Str(src, 3));
    c.change(&fresh.b, fresh.para->last_run);
    vorn::base_text_AddText(&fresh.b, base::Str(src + 3, 3));
    EXPECT_EQ(fresh.RunCount(), 2) << c.name;
    EXPECT_EQ(Std(fresh.para->last_run->text), "def") << c.name;
    EXPECT_EQ(fresh.para->last_run->marks, fresh.b.marks) << c.name;
  }
  // The same build state with a gap between the slices.
  const char* src = "ab cd";
  vorn::base_text_AddText(&b, base::Str(src, 2));
  // The slices cover bytes 0 to 2 and 3 to 5. The skipped space means they do not touch, so equal
  // state is not enough to join them.
  vorn::base_text_AddText(&b, base::Str(src + 3, 2));
  EXPECT_EQ(RunCount(), 2);
}

TEST_F(Doc, NewRunTakesTheBuildState) {
  b.marks = vorn::kMarkItalic | vorn::kMarkLink;
  b.link = "https://x.test";
  b.link_title = "X";
  b.highlight = vorn::RgbaHex(0xFEF08A);
  b.has_highlight = 1;
  vorn::base_text_AddText(&b, base::Str("t"));
  MdRun* r = para->first_run;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->marks, vorn::kMarkItalic | vorn::kMarkLink);
  EXPECT_EQ(Std(r->link), "https://x.test");
  EXPECT_EQ(Std(r->link_title), "X");
  EXPECT_TRUE(r->highlight == vorn::RgbaHex(0xFEF08A));
  EXPECT_EQ(r->has_highlight, 1);
  // No segment vector was passed, so the run has a null array and a count of 0, and readers have
  // to go by the count.
  EXPECT_EQ(r->segments, nullptr);
  EXPECT_EQ(r->segment_count, 0);
}

TEST_F(Doc, ImagesNeedASourceAndNeverMerge) {
  // Without an image source nothing is added, not even the alternative text as an ordinary run.
  vorn::base_text_AddImage(&b, base::Str(""), base::Str("alt text"), 0, 0, nullptr, base::Str());
  EXPECT_EQ(para->first_run, nullptr);

  const char* src = "alt and more";
  vorn::base_text_AddImage(&b, base::Str("p.png"), base::Str(src, 3), 12, 8, nullptr, base::Str("T"));
  // This slice begins at the byte after the alternative text "alt", so the two touch in memory;
  // being an image is what keeps the first run from growing.
  vorn::base_text_AddText(&b, base::Str(src + 3, 4));
  ASSERT_EQ(RunCount(), 2);
  MdRun* img = para->first_run;
  EXPECT_EQ(Std(img->image), "p.png");
  EXPECT_EQ(Std(img->text), "alt");
  EXPECT_EQ(Std(img->image_title), "T");
  EXPECT_EQ(img->width, 12);
  EXPECT_EQ(img->height, 8);
  // No node was passed to take a position from, so the flag stays 0 and the offset unset.
  EXPECT_EQ(img->image_has_src, 0);
  EXPECT_EQ(img->image_src_start, -1);
  EXPECT_EQ(Std(img->next->text), " and");
}

TEST_F(Doc, ImageRangeComesFromTheNodePositionPlusBase) {
  markdown::ParseOptions options = markdown_test::AllOn();
  // Any node with a position will do: the second block here spans bytes 3 to 10.
  std::string md = "x\n\n[a]: /u";
  markdown::NodePositions positions;
  markdown::Node* root = markdown::ToMdast(arena, S(md), options, &positions);
  ASSERT_NE(root, nullptr);
  // Child 0 is the paragraph "x"; child 1 is the definition.
  markdown::Node* image = markdown::NodeChild(arena, root, 1);
  ASSERT_NE(image, nullptr);
  b.positions = &positions;
  // The base is added to both ends. The block starts after the 3 bytes of "x" and two line feeds
  // and is 7 bytes long, so 3 and 10 become 103 and 110, with the end exclusive.
  b.base = 100;
  vorn::base_text_AddImage(&b, base::Str("p.png"), base::Str("a"), 0, 0, image, base::Str());
  MdRun* r = para->first_run;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->image_has_src, 1);
  EXPECT_EQ(r->image_src_start, 103);
  EXPECT_EQ(r->image_src_end, 110);
}

TEST(SegmentArrays, RefusedOutsideTheirLimits) {
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(vorn::TextArenaArray(arena, 0), nullptr);
  EXPECT_EQ(vorn::TextArenaArray(arena, -3), nullptr);
  // One past the limit is refused with null, like zero and negative counts, so callers have to
  // check the result before filling it.
  EXPECT_EQ(vorn::TextArenaArray(arena, vorn::kMaxSegments + 1), nullptr);
  SourceSegment* three = vorn::TextArenaArray(arena, 3);
  ASSERT_NE(three, nullptr);
  // The array comes back zeroed, so an entry not yet filled reads as an empty segment that is not
  // linear.
  for (int i = 0; i < 3; i++) EXPECT_TRUE(SameSegment(three[i], {0, 0, 0, 0, 0}));
  base::ArenaDelete(arena);
}

TEST(TextMarks, SettersAndMergeKeepLinkAndHighlight) {
  vorn::LinkMark link;
  link.url = "https://x.test";
  link.title = "X";
  vorn::TextMark has;
  has.Bold().Highlight(vorn::RgbaHex(0x00FF00)).Link(link);
  EXPECT_EQ(has.bold, 1);
  EXPECT_EQ(has.has_link, 1);

  vorn::TextMark plain;
  plain.Italic().Code();
  // Merging adds what the argument has set and clears nothing: plain has no highlight or link, so
  // those of the receiver must survive.
  has.Merge(plain);
  EXPECT_EQ(has.bold, 1);
  EXPECT_EQ(has.italic, 1);
  EXPECT_EQ(has.code, 1);
  EXPECT_EQ(has.strikethrough, 0);
  EXPECT_EQ(has.has_highlight, 1);
  EXPECT_TRUE(has.highlight == vorn::RgbaHex(0x00FF00));
  EXPECT_EQ(has.has_link, 1);
  EXPECT_EQ(Std(has.link.url), "https://x.test");

  vorn::TextMark other;
  other.Strikethrough().Underline().Highlight(vorn::RgbaHex(0x0000FF));
  // The other direction: plain has no highlight yet and takes the argument's colour, while the
  // link it lacks stays absent.
  plain.Merge(other);
  EXPECT_EQ(plain.strikethrough, 1);
  EXPECT_EQ(plain.underline, 1);
  EXPECT_TRUE(plain.highlight == vorn::RgbaHex(0x0000FF));
  EXPECT_EQ(plain.has_link, 0);
}

TEST(ImageNodes, TitleFallsBackToACopyOfTheAlternativeText) {
  base::Arena* arena = base::ArenaNew();
  char alt[] = "a cat";
  vorn::ImageNode img{base::Str(), base::Str(alt, 5)};
  base::Str t = img.Title(arena);
  EXPECT_EQ(Std(t), "a cat");
  // The address differs from the local array's, so the title is a copy in the arena and outlives
  // the buffer it was made from.
  EXPECT_NE(t.s, alt);
  // The copy is zero-terminated: the byte at index 5, just past "a cat", is 0 and is not counted
  // in the length.
  EXPECT_EQ(t.s[t.len], 0);

  img.title = base::Str("");  // set, though empty: chosen over the alternative text
  EXPECT_EQ(Std(img.Title(arena)), "");
  img.title = base::Str("Cat");
  EXPECT_EQ(Std(img.Title(arena)), "Cat");

  // With neither a title nor an alternative text the result is an empty string.
  vorn::ImageNode none{base::Str(), base::Str()};
  EXPECT_EQ(Std(none.Title(arena)), "");
  // A title with a negative length reads as empty instead of being used as a size.
  vorn::ImageNode bad{base::Str("x", -1), base::Str()};
  EXPECT_EQ(Std(bad.Title(arena)), "");
  base::ArenaDelete(arena);
}

}  // namespace
