// Properties of whole trees over a small corpus: the three line-ending forms give the same trees and
// the same line and column points, every node has one source range inside its parent's, text is
// its source where nothing is decoded, and indented code is its lines less four columns. Also the
// temp arena of the parsing thread is left as it was found.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;

namespace round_trip_test {

// Each source ends its lines with a bare line feed, the only byte WithLineEndings rewrites. The
// last test over this corpus counts code blocks directly under the root, so an entry that adds one
// changes the number expected there, and a fenced one would not match LessFourColumns.
const char* const kCorpus[] = {
    "# a\n\nb  \nc\n\n> d\n> e\n\n- f\n- g\n\n  h\n\n1. i\n2. j\n\n***\n\n[X y]: /u 't'\n\nk &amp; l\\m\n\nn\n===\n",
    "    code\n      more\n\n    last\n\npara\n",
    "\tx\ty\n  \tz\n",
    "> - a\n>   b\n>\n> - c\n\n  d  \n\n",
    "a\n\n- b\n\n      code in item\n\n- c\n  d\ne\n",
    "x  \ny\\\nz &#35; &#x1F600; &copy\n",
    "[a\nb]: /u\n'title\nline'\n\ntext\n",
    "1) a\n\n   b\n1) c\n\n\n- d\n+ e\n",
    "---\nt: 1\n---\nsee[^n]\n\n[^n]: note\n    more\n\n- [x] done\n- [ ] open\n",
};

std::string WithLineEndings(const std::string& s, const char* eol) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += eol;
    else out += c;
  }
  return out;
}

// CR LF and a lone CR each become one line feed, so "a\r\n\rb" gives "a\n\nb". Values from
// differently ended sources can then be compared as strings.
std::string Normalized(base::Str s) {
  std::string out;
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.len && s.s[i + 1] == '\n') i++;
    } else {
      out += s.s[i];
    }
  }
  return out;
}

// Owns the arena its tree is built in, so no node may be used after it is gone. Offsets in
// positions index source, which has to stay unchanged while they are read.
struct TreeParse {
  std::string source;
  base::Arena* arena = base::ArenaNew();
  NodePositions positions;
  Node* root = nullptr;
  explicit TreeParse(std::string s) : source(std::move(s)) {
    root = ToMdast(arena, base::Str(source.data(), (int)source.size()), AllOn(), &positions);
  }
  ~TreeParse() { base::ArenaDelete(arena); }
  base::Str Src() const { return base::Str(source.data(), (int)source.size()); }
};

// Every node with its parent, in document order (the root's parent is null).
struct Visit {
  Node* node;
  Node* parent;
};

std::vector<Visit> Nodes(base::Arena* arena, Node* root) {
  std::vector<Visit> out;
  std::vector<Visit> todo = {{root, nullptr}};
  while (!todo.empty()) {
    Visit v = todo.back();
    todo.pop_back();
    out.push_back(v);
    std::vector<Node*> kids;
    for (Node* k : NodeKids(arena, v.node)) kids.push_back(k);
    // The stack pops its last entry first, so kids go on in reverse: for kids A and B, A and its
    // whole subtree come out before B.
    for (size_t i = kids.size(); i-- > 0;) todo.push_back({kids[i], v.node});
  }
  return out;
}

// Joins kind, flags and every string field up to and including PerKind, so one comparison shows a
// difference in any of them.
std::string FieldsOf(base::Arena* arena, const Node* node) {
  std::string out = std::to_string(node->kind) + "/" + std::to_string(node->flags);
  for (int k = 0; k <= (int)NodeStrKind::PerKind; k++) {
    out += "|" + Normalized(NodeGetStr(arena, node, (NodeStrKind)k));
  }
  return out;
}

// The lines of a range with four columns of indentation removed (a tab partly inside them leaves its
// other columns as spaces), joined with line feeds.
std::string LessFourColumns(const std::string& text) {
  std::string out;
  size_t at = 0;
  // The bound is inclusive so that the empty piece after a final line feed is a line too: "a\n"
  // runs the loop twice and keeps its line feed.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    int column = 0;
    size_t i = at;
    std::string line;
    // Stops at the first other byte, so a line with less indentation loses only what it has, and
    // tabs later in the line stay.
    while (i < end && column < 4 && (text[i] == ' ' || text[i] == '\t')) {
      // A tab reaches to the next multiple of four: in "  \tz" the spaces end at column 2, the tab
      // counts two more, and "z" is left.
      int width = text[i] == '\t' ? 4 - column % 4 : 1;
      if (column + width > 4) line.append((size_t)(column + width - 4), ' ');
      column += width;
      i++;
    }
    line += text.substr(i, end - i);
    // Testing the offset keeps the separator when the first line came out empty: "    \n    b"
    // gives "\nb".
    if (!out.empty() || at > 0) out += '\n';
    out += line;
    at = end + 1;
  }
  return out;
}

}  // namespace round_trip_test

using round_trip_test::TreeParse;

TEST(MarkdownRoundTrip, LineEndingFormsGiveTheSameTreesAndPoints) {
  for (const char* text : round_trip_test::kCorpus) {
    TreeParse lf(text), crlf(round_trip_test::WithLineEndings(text, "\r\n")),
        cr(round_trip_test::WithLineEndings(text, "\r"));
    ASSERT_TRUE(lf.root && crlf.root && cr.root) << text;
    for (const TreeParse* other : {&crlf, &cr}) {
      std::vector<round_trip_test::Visit> a = round_trip_test::Nodes(lf.arena, lf.root);
      std::vector<round_trip_test::Visit> b = round_trip_test::Nodes(other->arena, other->root);
      // The loop below indexes both lists by i, so a difference in length has to end the test
      // here.
      ASSERT_EQ(a.size(), b.size()) << text;
      // Index 0 is the root, which is left out of the comparison.
      for (size_t i = 1; i < a.size(); i++) {
        EXPECT_EQ(round_trip_test::FieldsOf(lf.arena, a[i].node), round_trip_test::FieldsOf(other->arena, b[i].node))
            << text << " node " << i;
        u32 s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        ASSERT_TRUE(NodePosition(&lf.positions, a[i].node, &s1, &e1));
        ASSERT_TRUE(NodePosition(&other->positions, b[i].node, &s2, &e2));
        UnistPosition p = GetUnistPosition(lf.Src(), s1, e1), q = GetUnistPosition(other->Src(), s2, e2);
        EXPECT_EQ(std::vector<int>({p.start_line, p.start_column, p.end_line, p.end_column}),
                  std::vector<int>({q.start_line, q.start_column, q.end_line, q.end_column}))
            << text << " node " << i;
      }
    }
  }
}

TEST(MarkdownRoundTrip, EveryNodeHasOneRangeInsideItsParents) {
  for (const char* text : round_trip_test::kCorpus) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
      TreeParse p(round_trip_test::WithLineEndings(text, eol));
      ASSERT_TRUE(p.root);
      const base::Vec<NodePositionEntry>& entries = p.positions.entries;
      for (int i = 1; i < entries.len; i++) ASSERT_LT(entries[i - 1].node, entries[i].node) << "sorted and unique";
      for (const round_trip_test::Visit& v : round_trip_test::Nodes(p.arena, p.root)) {
        if (!v.parent) continue;
        u32 start = 0, end = 0;
        ASSERT_TRUE(NodePosition(&p.positions, v.node, &start, &end)) << text;
        EXPECT_LE(start, end);
        EXPECT_LE(end, (u32)p.source.size());
        u32 ps = 0, pe = 0;
        // Nodes lists a parent before its kids, so any parent but the root has already passed the
        // range check above. Kids of the root are bounded by the source size alone.
        if (v.parent != p.root && NodePosition(&p.positions, v.parent, &ps, &pe)) {
          EXPECT_LE(ps, start) << text;
          EXPECT_LE(end, pe) << text;
        }
      }
    }
  }
}

TEST(MarkdownRoundTrip, TextIsItsSourceAndCodeItsLinesLessFourColumns) {
  int texts = 0, codes = 0;
  for (const char* text : round_trip_test::kCorpus) {
    TreeParse p(text);
    ASSERT_TRUE(p.root);
    for (const round_trip_test::Visit& v : round_trip_test::Nodes(p.arena, p.root)) {
      u32 start = 0, end = 0;
      if (!v.parent || !NodePosition(&p.positions, v.node, &start, &end)) continue;
      std::string slice = p.source.substr(start, end - start);
      std::string value = round_trip_test::Normalized(NodeGetStr(p.arena, v.node, NodeStrKind::Value));
      // References and escapes decode to other bytes, and spaces around a line ending may be
      // dropped, so a slice with any of these bytes is passed over.
      if (v.node->kind == (u8)NodeKind::Text && slice.find_first_of("\n&\\") == std::string::npos) {
        EXPECT_EQ(value, slice) << text;
        texts++;
      }
      // Code inside a list item also carries the item's own indentation on its lines, which
      // removing four columns would not take off.
      if (v.node->kind == (u8)NodeKind::Code && v.parent == p.root) {
        EXPECT_EQ(value, round_trip_test::LessFourColumns(slice)) << text;
        codes++;
      }
    }
  }
  // The counts keep the test from passing when the conditions above let no node through. The two
  // code blocks are those of the second and third entries.
  EXPECT_GT(texts, 20);
  EXPECT_EQ(codes, 2);
}

// --- The temp arena ---

TEST(MarkdownRoundTrip, ParsingLeavesTheThreadsTempArenaAsItWas) {
  std::string source;
  // Each five-byte reference decodes to one "#", hence the expected text length of 100000.
  for (int i = 0; i < 100000; i++) source += "&#35;";
  u64 before = 0, after = 0;
  size_t length = 0;
  // A thread of its own starts with a temp arena no other test has used. It must also destroy that
  // arena itself, after the last reading.
  std::thread worker([&] {
    before = base::ArenaUsed(base::GetTempArena());
    base::Arena* arena = base::ArenaNew();
    Node* root = ToMdast(arena, base::Str(source.data(), (int)source.size()), AllOn());
    // Without a tree the length stays 0 and the check after the join fails.
    if (root) length = (size_t)NodeToStringLen(arena, root);
    base::ArenaDelete(arena);
    after = base::ArenaUsed(base::GetTempArena());
    base::DestroyTempArena();
  });
  worker.join();
  EXPECT_EQ(length, 100000u);
  EXPECT_EQ(after, before);
}

TEST(MarkdownRoundTrip, ATreeInTheTempArenaStaysThere) {
  base::Arena* temp = base::GetTempArena();
  // Here the caller's arena is the temp arena itself, so the parse must not roll it back over the
  // tree it returns. The mark is restored only after the dump has read the nodes.
  u64 mark = base::ArenaUsed(temp);
  Node* root = ToMdast(temp, base::Str("&#35; a", 7), AllOn());
  ASSERT_TRUE(root);
  EXPECT_EQ(markdown_test::DumpTree(temp, nullptr, root), "Paragraph\n  Text value=\"# a\"\n");
  temp->PopTo(mark);
}
