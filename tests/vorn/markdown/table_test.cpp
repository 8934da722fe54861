// Tables, as trees and event lists written by hand from the grammar's rules: what makes lines a
// table, cell counts, alignments, escaped pipes, body rows with more or fewer cells, tables without
// a body, the switch, the round trip of a body row's cells to its source, and long tables and rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/markdown/scaling.h"
#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Dump;
using markdown_test::ExpectTrees;
using markdown_test::Tree;

namespace table_test {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

}  // namespace table_test

using table_test::Count;

TEST(MarkdownTable, TheDelimiterRowDecides) {
  ExpectTrees({
      // No pipe and no colon in the delimiter row: a setext heading.
      {"a\n-", "Heading 0-3 #2\n  Text 0-1 value=\"a\"\n"},
      {"a\n|-", "Table 0-4 align=n\n  TableRow 0-1\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n"},
      {"a\n:-", "Table 0-4 align=l\n  TableRow 0-1\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n"},
      // Three delimiter cells under two head cells.
      {"a|b\n-|-|-", "Paragraph 0-9\n  Text 0-9 value=\"a|b\\n-|-|-\"\n"},
      // A head row of a lone pipe.
      {"|\n-", "Heading 0-3 #2\n  Text 0-1 value=\"|\"\n"},
      {"|\n|-", "Paragraph 0-4\n  Text 0-4 value=\"|\\n|-\"\n"},
      // Tabs between the delimiter cells; any other byte on that line makes it none.
      {"a|b\n-|\t-",
       "Table 0-8 align=nn\n  TableRow 0-3\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n"
       "    TableCell 1-3\n      Text 2-3 value=\"b\"\n"},
      {"a|b\n-|-x", "Paragraph 0-8\n  Text 0-8 value=\"a|b\\n-|-x\"\n"},
  });
}

TEST(MarkdownTable, CellsAlignmentsAndBodies) {
  ExpectTrees({
      {"a|b|c|d\n:-|:-:|-:|-",
       "Table 0-19 align=lcrn\n  TableRow 0-7\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n    TableCell 1-3\n"
       "      Text 2-3 value=\"b\"\n    TableCell 3-5\n      Text 4-5 value=\"c\"\n    TableCell 5-7\n"
       "      Text 6-7 value=\"d\"\n"},
      // Leading and trailing pipes and whitespace; a body row with more cells than the head.
      {"| a |\n|:-:|\n| b | c |",
       "Table 0-21 align=c\n  TableRow 0-5\n    TableCell 0-5\n      Text 2-3 value=\"a\"\n  TableRow 12-21\n"
       "    TableCell 12-16\n      Text 14-15 value=\"b\"\n    TableCell 16-21\n      Text 18-19 value=\"c\"\n"},
      // An escaped pipe divides nothing and is a pipe in the text.
      {"a\\|b|c\n-|-",
       "Table 0-10 align=nn\n  TableRow 0-6\n    TableCell 0-4\n      Text 0-4 value=\"a|b\"\n    TableCell 4-6\n"
       "      Text 5-6 value=\"c\"\n"},
      // Two tables with other flow between them, each with its own body or none.
      {"a|b\n-|-\n# h\nc|d\n-|-\ne|f",
       "Table 0-7 align=nn\n  TableRow 0-3\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n    TableCell 1-3\n"
       "      Text 2-3 value=\"b\"\nHeading 8-11 #1\n  Text 10-11 value=\"h\"\nTable 12-23 align=nn\n"
       "  TableRow 12-15\n    TableCell 12-13\n      Text 12-13 value=\"c\"\n    TableCell 13-15\n"
       "      Text 14-15 value=\"d\"\n  TableRow 20-23\n    TableCell 20-21\n      Text 20-21 value=\"e\"\n"
       "    TableCell 21-23\n      Text 22-23 value=\"f\"\n"},
  });
}

TEST(MarkdownTable, BodyRowsInTheEvents) {
  std::string three = Dump("a|b\n-|-\nc|d|e");
  EXPECT_EQ(Count(three, "GfmTableBody "), 1) << three;
  EXPECT_EQ(Count(three.substr(three.find("GfmTableBody ")), "GfmTableCell "), 3) << three;
  std::string none = Dump("a|b\n-|-");
  EXPECT_EQ(Count(none, "GfmTableBody"), 0) << none;
  EXPECT_EQ(Count(none, "GfmTable "), 1) << none;
  std::string two = Dump("a\n|-\n\nb\n|-");
  EXPECT_EQ(Count(two, "GfmTable "), 2) << two;
}

TEST(MarkdownTable, PipesInCodeAreUnescapedOnlyInTables) {
  EXPECT_EQ(Tree("`a\\|b`|c\n-|-"),
            "Table 0-12 align=nn\n  TableRow 0-8\n    TableCell 0-6\n      InlineCode 0-6 value=\"a|b\"\n"
            "    TableCell 6-8\n      Text 7-8 value=\"c\"\n");
  EXPECT_EQ(Tree("`a\\|b`"), "Paragraph 0-6\n  InlineCode 0-6 value=\"a\\|b\"\n");
}

TEST(MarkdownTable, IndentationLazinessAndTheSwitch) {
  ExpectTrees({
      {"    a|b\n    -|-", "Code 0-15 value=\"a|b\\n-|-\"\n"},
      // A lazy line ends the table inside a quote.
      {"> a|b\n> -|-\nc",
       "Blockquote 0-11\n  Table 2-11 align=nn\n    TableRow 2-5\n      TableCell 2-3\n        Text 2-3 value=\"a\"\n"
       "      TableCell 3-5\n        Text 4-5 value=\"b\"\nParagraph 12-13\n  Text 12-13 value=\"c\"\n"},
      // A delimiter row refused as lazy leaves nothing behind for the next table.
      {"> | a |\n|---|\n\n| b |\n|---|",
       "Blockquote 0-13\n  Paragraph 2-13\n    Text 2-13 value=\"| a |\\n|---|\"\n"
       "Table 15-26 align=n\n  TableRow 15-20\n    TableCell 15-20\n      Text 17-18 value=\"b\"\n"},
      {"- | a |\n|---|\n\n| b | c |\n|---|---|",
       "List 0-14\n  ListItem 0-14\n    Paragraph 2-13\n      Text 2-13 value=\"| a |\\n|---|\"\n"
       "Table 15-34 align=nn\n  TableRow 15-24\n    TableCell 15-19\n      Text 17-18 value=\"b\"\n"
       "    TableCell 19-24\n      Text 21-22 value=\"c\"\n"},
  });
  ParseOptions off = AllOn();
  off.gfm_table = 0;
  EXPECT_EQ(Tree("a|b\n-|-|\nc|d", off), "Paragraph 0-12\n  Text 0-12 value=\"a|b\\n-|-|\\nc|d\"\n");
}

// Every cell of a body row's source is a cell of the row, its text the source between the dividers.
TEST(MarkdownTable, BodyRowsKeepEveryCell) {
  const std::string source = "x|y\n-|-\n a | b |c\\|d|| e ";
  std::string events = Dump(source);
  std::string body = events.substr(events.find("GfmTableBody "));
  EXPECT_EQ(Count(body, "GfmTableCell "), 5) << events;
  std::string tree = Tree(source);
  for (const char* text : {"value=\"a\"", "value=\"b\"", "value=\"c|d\"", "value=\"e\""})
    EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
}

// Twenty thousand rows, and one row of twenty thousand cells: every row and cell is in the tree.
TEST(MarkdownTable, LongTablesKeepEveryRowAndCell) {
  auto rows = [](int n) {
    std::string s = "a|b\n-|-\n";
    for (int i = 0; i < n; i++) s += "c|d\n";
    return s;
  };
  auto cells = [](int n) {
    std::string head, delimiter;
    for (int i = 0; i < n; i++) head += "|a", delimiter += "|-";
    return head + "\n" + delimiter + "\n" + head;
  };
  const int n = markdown_test::kLargeN;
  std::string tree = Tree(rows(n));
  EXPECT_EQ(Count(tree, "Table "), 1);
  EXPECT_EQ(Count(tree, "TableRow "), n + 1) << "the head row and every body row";
  EXPECT_EQ(Count(tree, "TableCell "), 2 * (n + 1));
  tree = Tree(cells(n));
  EXPECT_EQ(Count(tree, "Table "), 1);
  EXPECT_EQ(Count(tree, "TableRow "), 2);
  EXPECT_EQ(Count(tree, "TableCell "), 2 * n) << "as many cells in the body row as in the head";
}
