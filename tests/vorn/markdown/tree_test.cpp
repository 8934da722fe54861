// Syntax trees of whole parses, written by hand from the grammar's rules: one node a line, "Kind
// start-end" in bytes, then flags, per-kind number and fields; children indented.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Tree;

namespace tree_test {

struct Golden {
  const char* source;
  std::string want;
};

template <int N>
void Check(const Golden (&cases)[N], const ParseOptions& options = AllOn()) {
  for (const Golden& c : cases) EXPECT_EQ(Tree(c.source, options), c.want) << "source: " << c.source;
}

ParseOptions With(std::function<void(ParseOptions&)> change) {
  ParseOptions o = AllOn();
  change(o);
  return o;
}

std::string Para(int end, const std::string& value) {
  std::string range = "0-" + std::to_string(end);
  return "Paragraph " + range + "\n  Text " + range + " value=\"" + value + "\"\n";
}

}  // namespace tree_test

using tree_test::Check;
using tree_test::Para;
using TreeCase = tree_test::Golden;

TEST(MarkdownTree, EmptySourceHasNoChildren) {
  EXPECT_EQ(Tree(""), "");
  EXPECT_EQ(Tree("\n\n"), "");
}

// --- Character references ---

TEST(MarkdownTree, NamedReferencesNeedAKnownNameAndASemicolon) {
  const TreeCase cases[] = {
      {"&amp;", "Paragraph 0-5\n  Text 0-5 value=\"&\"\n"},
      {"&copy;", "Paragraph 0-6\n  Text 0-6 value=\"\xC2\xA9\"\n"},
      {"&CounterClockwiseContourIntegral;", "Paragraph 0-33\n  Text 0-33 value=\"\xE2\x88\xB3\"\n"},
      {"&amp", Para(4, "&amp")},
      {"&;", Para(2, "&;")},
      {"&foo;", Para(5, "&foo;")},
      {"& amp;", Para(6, "& amp;")},
      // The reference joins the text around it.
      {"a&lt;b", "Paragraph 0-6\n  Text 0-6 value=\"a<b\"\n"},
  };
  Check(cases);
}

TEST(MarkdownTree, NumericReferencesAreBoundedInDigits) {
  const TreeCase cases[] = {
      {"&#35;", "Paragraph 0-5\n  Text 0-5 value=\"#\"\n"},
      {"&#X41;", "Paragraph 0-6\n  Text 0-6 value=\"A\"\n"},
      {"&#x1F600;", "Paragraph 0-9\n  Text 0-9 value=\"\xF0\x9F\x98\x80\"\n"},
      // Seven decimal digits are a reference; the value names no character and becomes U+FFFD.
      {"&#1234567;", "Paragraph 0-10\n  Text 0-10 value=\"\xEF\xBF\xBD\"\n"},
      {"&#0;", "Paragraph 0-4\n  Text 0-4 value=\"\xEF\xBF\xBD\"\n"},
      {"&#12345678;", Para(11, "&#12345678;")},
      {"&#x1234567;", Para(11, "&#x1234567;")},
      {"&#;", Para(3, "&#;")},
      {"&#x;", Para(4, "&#x;")},
      {"&#xG;", Para(5, "&#xG;")},
  };
  Check(cases);
}

TEST(MarkdownTree, ReferencesSwitchedOffArePlainText) {
  TreeCase cases[] = {{"&amp;", "Paragraph 0-5\n  Text 0-5 value=\"&amp;\"\n"}};
  Check(cases, tree_test::With([](ParseOptions& o) { o.character_reference = 0; }));
}

TEST(MarkdownTree, ReferencesInStringsDecodeButStarsAndBracketsStayData) {
  const TreeCase cases[] = {
      {"[a]: /u \"&amp;*[\"", "Definition 0-17 url=\"/u\" title=\"&*[\" id=\"a\" label=\"a\"\n"},
      {"[a]: /u&#33;", "Definition 0-12 url=\"/u!\" id=\"a\" label=\"a\"\n"},
  };
  Check(cases);
}

// --- Text content and whitespace ---

TEST(MarkdownTree, LineEndingsInParagraphsStayText) {
  const TreeCase cases[] = {
      {"a\nb", "Paragraph 0-3\n  Text 0-3 value=\"a\\nb\"\n"},
      // Whitespace at the edges of lines is not text.
      {"  a \n  b  ", "Paragraph 0-10\n  Text 2-8 value=\"a\\nb\"\n"},
      {"a \nb", "Paragraph 0-4\n  Text 0-4 value=\"a\\nb\"\n"},
      {"a\t\t\nb", "Paragraph 0-5\n  Text 0-5 value=\"a\\nb\"\n"},
      // Spaces at the very end are never a break.
      {"a   ", "Paragraph 0-4\n  Text 0-1 value=\"a\"\n"},
      // A "<" or "&" that starts nothing is text.
      {"a < b & c", Para(9, "a < b & c")},
  };
  Check(cases);
}

TEST(MarkdownTree, TwoTrailingSpacesMakeABreak) {
  const char* broken = "Paragraph 0-5\n  Text 0-1 value=\"a\"\n  Break 1-4\n  Text 4-5 value=\"b\"\n";
  const TreeCase on[] = {
      {"a  \nb", broken},
      {"a     \nb", "Paragraph 0-8\n  Text 0-1 value=\"a\"\n  Break 1-7\n  Text 7-8 value=\"b\"\n"},
  };
  Check(on);
  const TreeCase off[] = {{"a  \nb", "Paragraph 0-5\n  Text 0-5 value=\"a\\nb\"\n"}};
  Check(off, tree_test::With([](ParseOptions& o) { o.hard_break_trailing = 0; }));
}

TEST(MarkdownTree, SetextTextEndsBeforeItsLineEnding) {
  const TreeCase cases[] = {
      {"a\n===", "Heading 0-5 #1\n  Text 0-1 value=\"a\"\n"},
      {"a\nb\n---", "Heading 0-7 #2\n  Text 0-3 value=\"a\\nb\"\n"},
      {"# a #", "Heading 0-5 #1\n  Text 2-3 value=\"a\"\n"},
  };
  Check(cases);
}

TEST(MarkdownTree, DefinitionsKeepTheLabelAndALowerCasedIdentifier) {
  const TreeCase cases[] = {
      {"[Foo  BAR]: /url 'T'", "Definition 0-20 url=\"/url\" title=\"T\" id=\"foo bar\" label=\"Foo  BAR\"\n"},
      // A label over two quoted lines: the second line's marker is not part of the identifier.
      {"> [A\n> b]: /u", "Blockquote 0-13\n  Definition 2-13 url=\"/u\" id=\"a b\" label=\"A\\nb\"\n"},
  };
  Check(cases);
}

TEST(MarkdownTree, IndentedCodeKeepsColumnsPastFour) {
  const TreeCase cases[] = {
      {"    a\n      b\n", "Code 0-13 value=\"a\\n  b\"\n"},
      {"    a\n\n    b", "Code 0-12 value=\"a\\n\\nb\"\n"},
      {"\tx\ty", "Code 0-4 value=\"x\\ty\"\n"},
      // In an item whose content starts at column 3, the second tab begins the code two columns in.
      {"- a\n\n\t\tb",
       "List 0-8\n  ListItem 0-8 spread\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n    Code 5-8 value=\"  b\"\n"},
  };
  Check(cases);
}

// --- List items and lists ---

TEST(MarkdownTree, OrderedValuesHaveAtMostNineDigits) {
  const TreeCase cases[] = {
      {"1234567890. a", Para(13, "1234567890. a")},
      {"123456789. a",
       "List 0-12 ordered start_set #123456789\n  ListItem 0-12\n    Paragraph 11-12\n      Text 11-12 value=\"a\"\n"},
      {"0) a", "List 0-4 ordered start_set #0\n  ListItem 0-4\n    Paragraph 3-4\n      Text 3-4 value=\"a\"\n"},
  };
  Check(cases);
}

TEST(MarkdownTree, OnlyANonEmptyItemNumberedOneInterruptsAParagraph) {
  const TreeCase cases[] = {
      {"a\n2. b", "Paragraph 0-6\n  Text 0-6 value=\"a\\n2. b\"\n"},
      {"a\n1. b",
       "Paragraph 0-1\n  Text 0-1 value=\"a\"\nList 2-6 ordered start_set #1\n  ListItem 2-6\n    Paragraph 5-6\n"
       "      Text 5-6 value=\"b\"\n"},
      {"a\n*", "Paragraph 0-3\n  Text 0-3 value=\"a\\n*\"\n"},
      {"a\n- b",
       "Paragraph 0-1\n  Text 0-1 value=\"a\"\nList 2-5\n  ListItem 2-5\n    Paragraph 4-5\n"
       "      Text 4-5 value=\"b\"\n"},
  };
  Check(cases);
}

// A line that closes a quote or an item lazily opens its paragraph outside them; that paragraph is
// interrupted only as any other is: an indented line continues it, a list item not numbered 1 too.
TEST(MarkdownTree, AParagraphOpenedOnALazyLineIsInterruptedAsAnyOther) {
  const std::string heading = "Blockquote 0-5\n  Heading 2-5 #1\n    Text 4-5 value=\"h\"\n";
  const TreeCase cases[] = {
      {"> # h\nfoo\n    code", heading + "Paragraph 6-18\n  Text 6-18 value=\"foo\\ncode\"\n"},
      {"> # h\nfoo\n2. b", heading + "Paragraph 6-14\n  Text 6-14 value=\"foo\\n2. b\"\n"},
      {"> # h\nfoo\n1. b",
       heading + "Paragraph 6-9\n  Text 6-9 value=\"foo\"\nList 10-14 ordered start_set #1\n  ListItem 10-14\n"
                 "    Paragraph 13-14\n      Text 13-14 value=\"b\"\n"},
      {"> <?x\n|\n    code",
       "Blockquote 0-5\n  Html 2-5 value=\"<?x\"\nParagraph 6-16\n  Text 6-16 value=\"|\\ncode\"\n"},
      {"- a\n  ```\nfoo\n    bar",
       "List 0-9\n  ListItem 0-9\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n    Code 6-9\n"
       "Paragraph 10-21\n  Text 10-21 value=\"foo\\nbar\"\n"},
      // A blank line still ends the paragraph, and then the indented line is code.
      {"> # h\nfoo\n\n    code", heading + "Paragraph 6-9\n  Text 6-9 value=\"foo\"\nCode 11-19 value=\"code\"\n"},
  };
  // Tables try a lazy line as a head row and roll it back on the next line, which hid the fault for
  // most lines; both ways must agree.
  Check(cases);
  Check(cases, tree_test::With([](ParseOptions& o) { o.gfm_table = 0; }));
}

// Indented code goes on over the lines of its container, also when its first line is the one that
// opened the container, or a lazy line after a fence the line closed.
TEST(MarkdownTree, IndentedCodeGoesOnPastTheLineItStartedOn) {
  const TreeCase cases[] = {
      {">     a\n>     b", "Blockquote 0-15\n  Code 2-15 value=\"a\\nb\"\n"},
      {">     a\n>\n>     b", "Blockquote 0-17\n  Code 2-17 value=\"a\\n\\nb\"\n"},
      {"-     a\n      b", "List 0-15\n  ListItem 0-15\n    Code 2-15 value=\"a\\nb\"\n"},
      {"> ```\n    a\n    b", "Blockquote 0-5\n  Code 2-5\nCode 6-17 value=\"a\\nb\"\n"},
      // A lazy line, or a line that leaves the quote, still ends it.
      {">     a\nb", "Blockquote 0-7\n  Code 2-7 value=\"a\"\nParagraph 8-9\n  Text 8-9 value=\"b\"\n"},
      {">     a\n\n>     b", "Blockquote 0-7\n  Code 2-7 value=\"a\"\nBlockquote 9-16\n  Code 11-16 value=\"b\"\n"},
  };
  Check(cases);
}

// A container opened after a paragraph ends it, so what may not interrupt a paragraph may start the
// container's first line: indented code, a complete HTML tag, a list item numbered other than 1.
TEST(MarkdownTree, ALineThatOpensAContainerInterruptsNothing) {
  const TreeCase cases[] = {
      {"foo\n>     code", "Paragraph 0-3\n  Text 0-3 value=\"foo\"\nBlockquote 4-14\n  Code 6-14 value=\"code\"\n"},
      {"| a |\n1.     - b",
       "Paragraph 0-5\n  Text 0-5 value=\"| a |\"\nList 6-16 ordered start_set #1\n  ListItem 6-16\n"
       "    Code 9-16 value=\"- b\"\n"},
      {"foo\n> <a href=\"x\">\n> bar",
       "Paragraph 0-3\n  Text 0-3 value=\"foo\"\nBlockquote 4-24\n  Html 6-24 value=\"<a href=\"x\">\\nbar\"\n"},
      {"foo\n> > 2. x",
       "Paragraph 0-3\n  Text 0-3 value=\"foo\"\nBlockquote 4-12\n  Blockquote 6-12\n    List 8-12 ordered start_set "
       "#2\n"
       "      ListItem 8-12\n        Paragraph 11-12\n          Text 11-12 value=\"x\"\n"},
  };
  Check(cases);
  Check(cases, tree_test::With([](ParseOptions& o) { o.gfm_table = 0; }));
}

TEST(MarkdownTree, ItemPrefixes) {
  const TreeCase cases[] = {
      {"- - -", "ThematicBreak 0-5\n"},
      {"-a", Para(2, "-a")},
      // Five spaces after the marker: the prefix takes one, the content is indented code.
      {"-     a", "List 0-7\n  ListItem 0-7\n    Code 2-7 value=\"a\"\n"},
      // A tab after the marker reaches column 5, so a line indented by two stays out of the item.
      {"-\ta\n\n  b",
       "List 0-4\n  ListItem 0-4\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\nParagraph 5-8\n  Text 7-8 "
       "value=\"b\"\n"},
      // An item whose first line is blank ends at the next blank line.
      {"-\n\n  a", "List 0-1\n  ListItem 0-1\nParagraph 3-6\n  Text 5-6 value=\"a\"\n"},
      {"-\n  a", "List 0-5\n  ListItem 0-5\n    Paragraph 4-5\n      Text 4-5 value=\"a\"\n"},
  };
  Check(cases);
}

TEST(MarkdownTree, ChangingTheMarkerStartsANewList) {
  const TreeCase cases[] = {
      {"- a\n+ b",
       "List 0-3\n  ListItem 0-3\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\nList 4-7\n  ListItem 4-7\n"
       "    Paragraph 6-7\n      Text 6-7 value=\"b\"\n"},
      {"1. a\n1) b",
       "List 0-4 ordered start_set #1\n  ListItem 0-4\n    Paragraph 3-4\n      Text 3-4 value=\"a\"\n"
       "List 5-9 ordered start_set #1\n  ListItem 5-9\n    Paragraph 8-9\n      Text 8-9 value=\"b\"\n"},
      // The second number leaves the start alone.
      {"3. a\n7. b",
       "List 0-9 ordered start_set #3\n  ListItem 0-4\n    Paragraph 3-4\n      Text 3-4 value=\"a\"\n"
       "  ListItem 5-9\n    Paragraph 8-9\n      Text 8-9 value=\"b\"\n"},
  };
  Check(cases);
}

TEST(MarkdownTree, TightAndLooseLists) {
  const TreeCase cases[] = {
      {"- a\n- b",
       "List 0-7\n  ListItem 0-3\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n  ListItem 4-7\n    Paragraph 6-7\n"
       "      Text 6-7 value=\"b\"\n"},
      // A blank line between items spreads the list, not the items.
      {"- a\n\n- b",
       "List 0-8 spread\n  ListItem 0-4\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n  ListItem 5-8\n"
       "    Paragraph 7-8\n      Text 7-8 value=\"b\"\n"},
      // A blank line between two blocks of an item spreads the item.
      {"- a\n\n  b",
       "List 0-8\n  ListItem 0-8 spread\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n    Paragraph 7-8\n"
       "      Text 7-8 value=\"b\"\n"},
      // Blank lines after the last block spread nothing.
      {"- a\n- b\n\n",
       "List 0-8\n  ListItem 0-3\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n  ListItem 4-8\n    Paragraph 6-7\n"
       "      Text 6-7 value=\"b\"\n"},
      // An empty item's own line ending is no blank line; the one after it is.
      {"* a\n*\n\n* c",
       "List 0-10 spread\n  ListItem 0-3\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n  ListItem 4-5\n"
       "  ListItem 7-10\n    Paragraph 9-10\n      Text 9-10 value=\"c\"\n"},
      // Only the outer list is spread by the blank line between its items.
      {"- a\n  - b\n\n- c",
       "List 0-14 spread\n  ListItem 0-10\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n    List 6-10\n"
       "      ListItem 6-10\n        Paragraph 8-9\n          Text 8-9 value=\"b\"\n  ListItem 11-14\n"
       "    Paragraph 13-14\n      Text 13-14 value=\"c\"\n"},
  };
  Check(cases);
}

TEST(MarkdownTree, BlockQuoteHoldingAListItemOnOneLine) {
  const TreeCase cases[] = {
      {"> - a", "Blockquote 0-5\n  List 2-5\n    ListItem 2-5\n      Paragraph 4-5\n        Text 4-5 value=\"a\"\n"},
  };
  Check(cases);
}

// Every marker of a nested line asks whether the rest of the line is a thematic break; each answer
// must still be its own.
TEST(MarkdownTree, ThematicBreaksInsideItems) {
  const TreeCase cases[] = {
      {"- * * *", "List 0-7\n  ListItem 0-7\n    ThematicBreak 2-7\n"},
      {"- - * * *", "List 0-9\n  ListItem 0-9\n    List 2-9\n      ListItem 2-9\n        ThematicBreak 4-9\n"},
      {"* - - -\n- * * *\n- - -",
       "List 0-7\n  ListItem 0-7\n    ThematicBreak 2-7\nList 8-15\n  ListItem 8-15\n    ThematicBreak 10-15\n"
       "ThematicBreak 16-21\n"},
      {"- - - a",
       "List 0-7\n  ListItem 0-7\n    List 2-7\n      ListItem 2-7\n        List 4-7\n"
       "          ListItem 4-7\n            Paragraph 6-7\n              Text 6-7 value=\"a\"\n"},
  };
  Check(cases);
}

namespace tree_test {

void NodesInOrder(base::Arena* arena, const Node* node, std::vector<const Node*>* out) {
  std::vector<const Node*> todo = {node};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    out->push_back(n);
    std::vector<const Node*> kids;
    for (Node* k : NodeKids(arena, n)) kids.push_back(k);
    for (size_t i = kids.size(); i-- > 0;) todo.push_back(kids[i]);
  }
}

}  // namespace tree_test

// An empty positions list is filled in place and handed back no larger than its entries; one that
// already holds entries gets the same ranges appended after them.
TEST(MarkdownTree, PositionsIntoAnEmptyOrAFilledList) {
  std::string source;
  for (int i = 0; i < 300; i++) source += "- item *" + std::to_string(i) + "* [a](b)\n\n> quote `c`\n";
  base::Str text(source.data(), (int)source.size());
  base::Arena* fresh_arena = base::ArenaNew();
  NodePositions fresh;
  Node* fresh_root = ToMdast(fresh_arena, text, AllOn(), &fresh);
  ASSERT_NE(fresh_root, nullptr);
  std::vector<const Node*> fresh_nodes;
  tree_test::NodesInOrder(fresh_arena, fresh_root, &fresh_nodes);
  EXPECT_GE(fresh.entries.len, (int)fresh_nodes.size() - 1);  // the root has none; scratch nodes have one
  EXPECT_LE(fresh.entries.cap, fresh.entries.len < 16 ? 16 : fresh.entries.len);

  base::Arena* filled_arena = base::ArenaNew();
  NodePositions filled;
  ASSERT_TRUE(filled.entries.Append(NodePositionEntry{nullptr, 7, 9}));
  Node* filled_root = ToMdast(filled_arena, text, AllOn(), &filled);
  ASSERT_NE(filled_root, nullptr);
  std::vector<const Node*> filled_nodes;
  tree_test::NodesInOrder(filled_arena, filled_root, &filled_nodes);
  ASSERT_EQ(filled_nodes.size(), fresh_nodes.size());
  EXPECT_EQ(filled.entries.len, fresh.entries.len + 1);
  EXPECT_EQ(filled.entries[0].node, nullptr);  // sorted first, kept
  for (size_t i = 1; i < fresh_nodes.size(); i++) {
    u32 a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(NodePosition(&fresh, fresh_nodes[i], &a, &b)) << i;
    ASSERT_TRUE(NodePosition(&filled, filled_nodes[i], &c, &d)) << i;
    EXPECT_EQ(a, c) << i;
    EXPECT_EQ(b, d) << i;
  }
  base::ArenaDelete(fresh_arena);
  base::ArenaDelete(filled_arena);
}
