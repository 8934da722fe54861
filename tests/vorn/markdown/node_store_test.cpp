/*
 * Checks the markdown node store, where a node's strings and numbers live as records in an arena
 * and are reached through the node's attributes position. The tests go from setting, growing and
 * clearing one record, through packed numbers, alignment arrays and source positions, to child
 * lists and flattening a tree to text. Tests that need nodes or arrays own a fresh arena through
 * ArenaGuard, build with NodeNew and NodeAppendChild, and read back through the same arena,
 * because stored positions mean nothing without it.
 */
#include <gtest/gtest.h>

#include <string>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/markdown/markdown.h"

using namespace markdown;

namespace {

// Copies by length, not up to a zero byte. Null text becomes "" so std::string never gets a null
// pointer.
std::string S(base::Str s) { return std::string(s.s ? s.s : "", (size_t)s.len); }

// Ties the arena to the scope, so it is released even when an ASSERT macro returns early. Nodes
// are not freed one by one.
struct ArenaGuard {
  base::Arena* arena = base::ArenaNew();
  ~ArenaGuard() { base::ArenaDelete(arena); }
};

// The node comes back detached; the caller links it with NodeAppendChild.
Node* TextNode(base::Arena* a, const char* text) {
  Node* n = NodeNew(a, NodeKind::Text);
  NodeSetStr(a, n, NodeStrKind::Value, text);
  return n;
}

}  // namespace

TEST(MarkdownNodeStore, SetStrEmptyClearsAndReplaces) {
  ArenaGuard g;
  Node* n = NodeNew(g.arena, NodeKind::Link);
  NodeSetStr(g.arena, n, NodeStrKind::Url, "https://a");
  NodeSetStr(g.arena, n, NodeStrKind::Title, "t");
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Url)), "https://a");
  NodeSetStr(g.arena, n, NodeStrKind::Url, "b");
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Url)), "b");
  // Setting an empty string removes the record: NodeHasStr turns false instead of reporting a
  // present string of length 0, and Title is left alone.
  NodeSetStr(g.arena, n, NodeStrKind::Url, "");
  EXPECT_FALSE(NodeHasStr(g.arena, n, NodeStrKind::Url));
  EXPECT_EQ(NodeGetStrLen(g.arena, n, NodeStrKind::Url), 0);
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Title)), "t");
  NodeClearStr(g.arena, n, NodeStrKind::Title);
  // With both records gone, attributes is back to 0, which means an empty list.
  EXPECT_EQ(n->attributes, 0u);
  // Null arena or node: nothing happens, nothing crashes.
  NodeSetStr(nullptr, n, NodeStrKind::Value, "x");
  NodeSetStr(g.arena, nullptr, NodeStrKind::Value, "x");
  // Covers the null arena call, which had a real node it could have changed.
  EXPECT_FALSE(NodeHasStr(g.arena, n, NodeStrKind::Value));
}

TEST(MarkdownNodeStore, GrowStrInPlaceKeepsTheRecord) {
  ArenaGuard g;
  Node* n = NodeNew(g.arena, NodeKind::Text);
  NodeGrowStr(g.arena, n, NodeStrKind::Value, "ab");  // absent: behaves as a set
  u32 record = n->attributes;
  // Measured after the record exists, so the next difference is the cost of the second growth
  // alone.
  u64 used = base::ArenaUsed(g.arena);
  NodeGrowStr(g.arena, n, NodeStrKind::Value, "cd");
  EXPECT_EQ(n->attributes, record);
  // The Value record is still the last thing in the arena, so it can extend where it lies. Its
  // length goes from 2 to 4 and still fits one byte, which leaves just "cd" to pay for.
  EXPECT_EQ(base::ArenaUsed(g.arena), used + 2);  // only the added bytes
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Value)), "abcd");
  // Crossing 127 bytes makes the length two LEB128 bytes; the text moves up inside the record.
  std::string big(200, 'x');
  // The new length is 4 + 200 = 204, encoded as 0xCC 0x01. The text shifts by one byte, yet the
  // record's own position must not change.
  NodeGrowStr(g.arena, n, NodeStrKind::Value, base::Str(big.data(), (int)big.size()));
  EXPECT_EQ(n->attributes, record);
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Value)), "abcd" + big);
  // Empty text and null text with a nonzero length both add nothing, so the length stays 204.
  NodeGrowStr(g.arena, n, NodeStrKind::Value, "");
  NodeGrowStr(g.arena, n, NodeStrKind::Value, base::Str(nullptr, 3));
  EXPECT_EQ(NodeGetStrLen(g.arena, n, NodeStrKind::Value), 204);
}

TEST(MarkdownNodeStore, GrowStrAfterAnotherAllocationMovesToTheHead) {
  ArenaGuard g;
  Node* n = NodeNew(g.arena, NodeKind::Code);
  NodeSetStr(g.arena, n, NodeStrKind::Value, "old");
  u32 value_record = n->attributes;
  // These two records land behind Value in the arena, so Value can no longer grow in place and has
  // to be written again.
  NodeSetStr(g.arena, n, NodeStrKind::Lang, "js");
  NodeSetStr(g.arena, n, NodeStrKind::Meta, "m");
  NodeGrowStr(g.arena, n, NodeStrKind::Value, "+new");
  EXPECT_NE(n->attributes, value_record);
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Value)), "old+new");
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Lang)), "js");
  EXPECT_EQ(S(NodeGetStr(g.arena, n, NodeStrKind::Meta)), "m");
  // The head of the list is the grown record, and exactly one Value record remains.
  Node probe = *n;
  // The probe has its own attributes field but refers to the same arena records as n. A stale
  // "old" record left in the list could surface here once the grown one is removed.
  NodeClearStr(g.arena, &probe, NodeStrKind::Value);
  EXPECT_FALSE(NodeHasStr(g.arena, &probe, NodeStrKind::Value));
  EXPECT_TRUE(NodeHasStr(g.arena, &probe, NodeStrKind::Lang));
  EXPECT_TRUE(NodeHasStr(g.arena, &probe, NodeStrKind::Meta));
}

TEST(MarkdownNodeStore, PerKindNumbersRoundTrip) {
  ArenaGuard g;
  const u32 cases[] = {0, 1, 6, 127, 128, 16383, 16384, 2097151, 2097152, 268435455, 268435456, 4294967295u};
  // Encoded size of each case, at seven bits per byte: 127 fits one byte, 128 needs two, 16384 =
  // 2^14 needs three, and the largest u32 needs five. Zero still takes one byte.
  const int bytes[] = {1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  for (int i = 0; i < (int)(sizeof(cases) / sizeof(cases[0])); i++) {
    Node* n = NodeNew(g.arena, NodeKind::List);
    EXPECT_EQ(NodePerKind(g.arena, n), 0u);
    // Storing 77 first makes the next call a replacement. For the case 0 it also tells a stored
    // zero from a call that was ignored, which would still read 77.
    NodeSetPerKind(g.arena, n, 77);
    NodeSetPerKind(g.arena, n, cases[i]);
    EXPECT_EQ(NodePerKind(g.arena, n), cases[i]) << cases[i];
    EXPECT_EQ(NodeGetStrLen(g.arena, n, NodeStrKind::PerKind), bytes[i]) << cases[i];
  }
}

TEST(MarkdownNodeStore, AlignmentArrays) {
  ArenaGuard g;
  // Position 0 stands for "no array": a count of zero or less yields it, and the readers accept it
  // as an empty array.
  EXPECT_EQ(ArenaAlignNew(g.arena, 0), 0u);
  EXPECT_EQ(ArenaAlignNew(g.arena, -3), 0u);
  EXPECT_EQ(ArenaAlignCount(g.arena, 0), 0);
  EXPECT_EQ(ArenaAlignAt(g.arena, 0, 0), AlignKind::None);
  u32 pos = ArenaAlignNew(g.arena, 6);
  ASSERT_NE(pos, 0u);
  EXPECT_EQ(ArenaAlignCount(g.arena, pos), 6);
  // A new array starts out as Left, not None.
  for (int c = 0; c < 6; c++) EXPECT_EQ(ArenaAlignAt(g.arena, pos, c), AlignKind::Left);
  ArenaAlignSet(g.arena, pos, 1, AlignKind::Right);
  ArenaAlignSet(g.arena, pos, 3, AlignKind::None);
  ArenaAlignSet(g.arena, pos, 4, AlignKind::Center);  // the second byte
  ArenaAlignSet(g.arena, pos, 6, AlignKind::Right);   // out of range: ignored
  ArenaAlignSet(g.arena, pos, -1, AlignKind::Right);
  const AlignKind want[] = {AlignKind::Left, AlignKind::Right,  AlignKind::Left,
                            AlignKind::None, AlignKind::Center, AlignKind::Left};
  // Reads the untouched columns 0, 2 and 5 as well, so a write that spills into its neighbours is
  // caught.
  for (int c = 0; c < 6; c++) EXPECT_EQ(ArenaAlignAt(g.arena, pos, c), want[c]) << c;
  // Reads outside the array give None, which looks the same as a column set to None; callers who
  // care must check the count.
  EXPECT_EQ(ArenaAlignAt(g.arena, pos, -1), AlignKind::None);
  EXPECT_EQ(ArenaAlignAt(g.arena, pos, 6), AlignKind::None);
  // Going from Right back to Left must replace the old value, not merge with it, and column 3 must
  // keep its None.
  ArenaAlignSet(g.arena, pos, 1, AlignKind::Left);
  EXPECT_EQ(ArenaAlignAt(g.arena, pos, 1), AlignKind::Left);
  EXPECT_EQ(ArenaAlignAt(g.arena, pos, 3), AlignKind::None);
}

TEST(MarkdownNodeStore, UnistPositions) {
  struct Case {
    const char* source;
    int length;
    u32 start, end;
    // Order: start line, column, offset, then the same for the end. Lines and columns count from
    // 1, offsets from 0.
    UnistPosition want;
  };
  // Tabs advance to the next stop of four columns: in "a\tb" the tab sits at column 2, b at 5, and
  // the end at 6. "\r\n" counts as one line ending, and a lone "\r" also ends a line.
  const Case cases[] = {
      {"a\tb", 3, 0, 3, {1, 1, 0, 1, 6, 3}},   {"\tb", 2, 1, 2, {1, 5, 1, 1, 6, 2}},
      {"a\r\nb", 4, 0, 4, {1, 1, 0, 2, 2, 4}}, {"a\r\nb", 4, 3, 4, {2, 1, 3, 2, 2, 4}},
      {"a\rb", 3, 0, 3, {1, 1, 0, 2, 2, 3}},   {"a\nbc\nd", 6, 3, 6, {2, 2, 3, 3, 2, 6}},
      {"abc", 3, 1, 99, {1, 2, 1, 1, 4, 3}},  // the end clamps to the source
      {"abc", 3, 2, 1, {1, 2, 1, 1, 2, 1}},   // a start after the end takes the end
      {"abc", 3, 3, 3, {1, 4, 3, 1, 4, 3}},
  };
  for (const Case& c : cases) {
    UnistPosition u = GetUnistPosition(base::Str(c.source, c.length), c.start, c.end);
    EXPECT_EQ(u.start_line, c.want.start_line) << c.source << " " << c.start;
    EXPECT_EQ(u.start_column, c.want.start_column) << c.source << " " << c.start;
    EXPECT_EQ(u.start_offset, c.want.start_offset) << c.source << " " << c.start;
    EXPECT_EQ(u.end_line, c.want.end_line) << c.source << " " << c.end;
    EXPECT_EQ(u.end_column, c.want.end_column) << c.source << " " << c.end;
    EXPECT_EQ(u.end_offset, c.want.end_offset) << c.source << " " << c.end;
  }
  UnistPosition none = GetUnistPosition(base::Str(), 0, 5);
  EXPECT_EQ(none.end_line, 1);
  EXPECT_EQ(none.end_column, 1);
  EXPECT_EQ(none.end_offset, 0);
}

TEST(MarkdownNodeStore, HasChildrenByKind) {
  const NodeKind parents[] = {
      NodeKind::Root,     NodeKind::Blockquote, NodeKind::FootnoteDefinition, NodeKind::List,     NodeKind::Delete,
      NodeKind::Emphasis, NodeKind::Link,       NodeKind::LinkReference,      NodeKind::Strong,   NodeKind::Heading,
      NodeKind::Table,    NodeKind::TableRow,   NodeKind::TableCell,          NodeKind::ListItem, NodeKind::Paragraph};
  int count = 0;
  for (int k = 0; k <= 40; k++) {
    bool want = false;
    for (NodeKind p : parents) want = want || (int)p == k;
    EXPECT_EQ(NodeHasChildren((NodeKind)k), want) << k;
    count += NodeHasChildren((NodeKind)k) ? 1 : 0;
  }
  // Catches a listed parent whose value falls outside 0 to 40, which the loop would never compare.
  // A new kind with children must be added to the list and to this number.
  EXPECT_EQ(count, 15);
}

TEST(MarkdownNodeStore, ToStringTakesOnlyText) {
  ArenaGuard g;
  base::Arena* a = g.arena;
  Node* p = NodeNew(a, NodeKind::Paragraph);
  NodeAppendChild(a, p, TextNode(a, "one "));
  Node* image = NodeNew(a, NodeKind::Image);
  NodeSetStr(a, image, NodeStrKind::Alt, "alt");
  NodeSetStr(a, image, NodeStrKind::Url, "u");
  NodeAppendChild(a, p, image);
  NodeAppendChild(a, p, NodeNew(a, NodeKind::Break));
  Node* em = NodeNew(a, NodeKind::Emphasis);
  NodeAppendChild(a, em, TextNode(a, "two"));
  NodeAppendChild(a, p, em);
  Node* code = NodeNew(a, NodeKind::InlineCode);
  NodeSetStr(a, code, NodeStrKind::Value, "!");
  NodeAppendChild(a, p, code);
  // Text and inline code contribute their values and emphasis is descended into, while the image's
  // alt text and the break add nothing: "one " + "two" + "!" is 8 bytes.
  EXPECT_EQ(S(NodeToString(a, p)), "one two!");
  EXPECT_EQ(NodeToStringLen(a, p), 8);
  char buf[16] = "##########";
  // Writing starts at offset 2 and the result is the offset after the text, 2 + 8 = 10. No
  // capacity is passed, so the caller must size the buffer, for instance with NodeToStringLen.
  EXPECT_EQ(NodeToStringFill(a, p, buf, 2), 10);
  EXPECT_EQ(std::string(buf, 10), "##one two!");
  EXPECT_EQ(NodeToStringLen(nullptr, p), 0);
  base::Str heap = NodeToString(nullptr, p);  // no arena: positions cannot be resolved, empty text
  EXPECT_EQ(heap.len, 0);
  base::StrFree(heap);
}

TEST(MarkdownNodeStore, ToStringOfADeepTreeDoesNotRecurse) {
  ArenaGuard g;
  base::Arena* a = g.arena;
  Node* root = NodeNew(a, NodeKind::Root);
  Node* at = root;
  // Each level adds one "x", so the length equals the depth. A walk using one call frame per level
  // could exhaust the stack here.
  const int depth = 200000;
  for (int i = 0; i < depth; i++) {
    Node* em = NodeNew(a, NodeKind::Emphasis);
    NodeAppendChild(a, at, TextNode(a, "x"));
    NodeAppendChild(a, at, em);
    at = em;
  }
  EXPECT_EQ(NodeToStringLen(a, root), depth);
}

// The walk keeps its first frames apart from the deeper ones: text before and after each nested
// span stays in document order at every depth around that boundary.
TEST(MarkdownNodeStore, ToStringKeepsOrderAtEveryDepth) {
  for (int depth : {1, 31, 32, 33, 34, 65, 100}) {
    ArenaGuard g;
    base::Arena* a = g.arena;
    Node* root = NodeNew(a, NodeKind::Paragraph);
    Node* at = root;
    std::string before, after;
    for (int i = 0; i < depth; i++) {
      std::string open = "<" + std::to_string(i), close = std::to_string(i) + ">";
      Node* em = NodeNew(a, NodeKind::Emphasis);
      // open and close die at the end of each pass but the text is read after the loop, so the
      // store must keep its own copy.
      NodeAppendChild(a, at, TextNode(a, open.c_str()));
      NodeAppendChild(a, at, em);
      NodeAppendChild(a, at, TextNode(a, close.c_str()));
      before += open;
      // Closings are prepended because inner spans end first: depth 2 gives "<0<1|1>0>".
      after = close + after;
      at = em;
    }
    NodeAppendChild(a, at, TextNode(a, "|"));
    std::string want = before + "|" + after;
    EXPECT_EQ(S(NodeToString(a, root)), want) << "depth " << depth;
    EXPECT_EQ(NodeToStringLen(a, root), (int)want.size()) << "depth " << depth;
  }
}

TEST(MarkdownNodeStore, TreeReaders) {
  ArenaGuard g;
  base::Arena* a = g.arena;
  Node* root = NodeNew(a, NodeKind::Root);
  EXPECT_EQ(NodeFirstChild(a, root), nullptr);
  EXPECT_EQ(NodeChildCount(a, root), 0);
  Node* kids[4];
  const char* texts[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; i++) {
    kids[i] = TextNode(a, texts[i]);
    NodeAppendChild(a, root, kids[i]);
  }
  EXPECT_EQ(NodeChildCount(a, root), 4);
  EXPECT_EQ(NodeFirstChild(a, root), kids[0]);
  for (int i = 0; i < 4; i++) EXPECT_EQ(NodeChild(a, root, i), kids[i]);
  EXPECT_EQ(NodeChild(a, root, 4), nullptr);
  EXPECT_EQ(NodeChild(a, root, -1), nullptr);
  std::string order;
  for (Node* c : NodeKids(a, root)) order += S(NodeGetStr(a, c, NodeStrKind::Value));
  EXPECT_EQ(order, "abcd");
  // An only child points to itself.
  Node* single = NodeNew(a, NodeKind::Paragraph);
  NodeAppendChild(a, single, TextNode(a, "z"));
  Node* only = NodeFirstChild(a, single);
  // next_sibling is an arena position, not a pointer. Siblings form a ring, so a loop waiting for
  // a null sibling would not end.
  EXPECT_EQ(NodeFromPos(a, only->next_sibling), only);

  NodePositions positions;
  // Entries go in backwards, so lookup cannot lean on insertion order; they are then sorted by
  // node address. Child 2 gets the range 20 to 25.
  for (int i = 3; i >= 0; i--) positions.entries.Append(NodePositionEntry{kids[i], (u32)i * 10, (u32)i * 10 + 5});
  std::qsort(positions.entries.els, (size_t)positions.entries.len, sizeof(NodePositionEntry),
             [](const void* x, const void* y) {
               const Node* p = ((const NodePositionEntry*)x)->node;
               const Node* q = ((const NodePositionEntry*)y)->node;
               return p < q ? -1 : (p > q ? 1 : 0);
             });
  for (int i = 0; i < 4; i++) {
    u32 start = 0, end = 0;
    ASSERT_TRUE(NodePosition(&positions, kids[i], &start, &end));
    EXPECT_EQ(start, (u32)i * 10);
    EXPECT_EQ(end, (u32)i * 10 + 5);
  }
  u32 s = 0, e = 0;
  // A node without an entry and a null table both report false.
  EXPECT_FALSE(NodePosition(&positions, root, &s, &e));
  EXPECT_FALSE(NodePosition(nullptr, kids[0], &s, &e));
}
