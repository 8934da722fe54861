// Raw HTML blocks and inline raw HTML, as trees and event lists written by hand from the grammar's
// rules: the seven block kinds with their ends, what may interrupt a paragraph, indentation, inline
// pieces over line endings, unclosed pieces that stay text, the switches, the round trip of a value
// to its source slice, and the time of text full of unclosed openers.
#include <gtest/gtest.h>

#include <string>

#include "vorn/markdown/scaling.h"
#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Dump;
using markdown_test::ExpectTrees;
using markdown_test::Tree;

namespace html_test {

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// A raw HTML block over [from, to) of source.
std::string Block(const std::string& source, size_t from, size_t to) {
  return "Html " + std::to_string(from) + "-" + std::to_string(to) + " value=\"" +
         Escape(source.substr(from, to - from)) + "\"\n";
}

std::string Para(size_t from, size_t to, const std::string& value) {
  std::string range = std::to_string(from) + "-" + std::to_string(to);
  return "Paragraph " + range + "\n  Text " + range + " value=\"" + Escape(value) + "\"\n";
}

ParseOptions Without(u8 ParseOptions::*field) {
  ParseOptions o = AllOn();
  o.*field = 0;
  return o;
}

}  // namespace html_test

using html_test::Block;
using html_test::Para;

TEST(MarkdownHtml, BlockKindsEndOnTheirOwnConditions) {
  const std::string raw = "<pre class=\"x\">\n\n*a*\n</PRE> tail\nb";
  const std::string comment = "<!-- a\n\nb -->\nc";
  const std::string instruction =
      "<?php\n\n?"
      "?>\nc";
  const std::string declaration = "<!DOCTYPE html\n>\nc";
  const std::string cdata = "<![CDATA[\n\n]]]>\nc";
  ExpectTrees({
      // Kind 1 runs over blank lines up to the line of a closing raw tag, in any case.
      {raw, Block(raw, 0, 32) + Para(33, 34, "b")},
      {comment, Block(comment, 0, 13) + Para(14, 15, "c")},
      {"<!-->\nc", Block("<!-->", 0, 5) + Para(6, 7, "c")},
      {"<!--->", Block("<!--->", 0, 6)},
      {instruction, Block(instruction, 0, 10) + Para(11, 12, "c")},
      {declaration, Block(declaration, 0, 16) + Para(17, 18, "c")},
      // Further brackets before the closer still close the section.
      {cdata, Block(cdata, 0, 15) + Para(16, 17, "c")},
      // An unclosed block runs to the end of the document.
      {"<!-- a\nb", Block("<!-- a\nb", 0, 8)},
  });
}

TEST(MarkdownHtml, BlockTagsEndBeforeABlankLine) {
  const std::string basic = "<div>\n*a*\n\nb";
  const std::string closing = "</table>\nx";
  const std::string complete = "<x-y a=\"1\" b='2' c=d e/>\nz\n\nw";
  ExpectTrees({
      {basic, Block(basic, 0, 9) + Para(11, 12, "b")},
      {closing, Block(closing, 0, 10)},
      {"<br/>", Block("<br/>", 0, 5)},
      {complete, Block(complete, 0, 26) + Para(28, 29, "w")},
      {"</x-y >", Block("</x-y >", 0, 7)},
  });
}

TEST(MarkdownHtml, OnlyCompleteTagsAloneOnTheirLineFormKindSeven) {
  ExpectTrees({
      // Not alone on the line, a bad attribute, or a name that is no tag name: inline pieces or text.
      {"<x> a", "Paragraph 0-5\n  Html 0-3 value=\"<x>\"\n  Text 3-5 value=\" a\"\n"},
      {"<a 1b>", Para(0, 6, "<a 1b>")},
      {"<a b=>", Para(0, 6, "<a b=>")},
      {"<a b='c'd>", Para(0, 10, "<a b='c'd>")},
      {"<1a>", Para(0, 4, "<1a>")},
  });
}

TEST(MarkdownHtml, KindSevenCannotInterruptAParagraph) {
  ExpectTrees({
      {"a\n<x-y>", "Paragraph 0-7\n  Text 0-2 value=\"a\\n\"\n  Html 2-7 value=\"<x-y>\"\n"},
      {"a\n\n<x-y>", Para(0, 1, "a") + Block("a\n\n<x-y>", 3, 8)},
      // A block tag may.
      {"a\n<div>", Para(0, 1, "a") + Block("a\n<div>", 2, 7)},
  });
}

TEST(MarkdownHtml, IndentationWithAndWithoutIndentedCode) {
  const std::string source = "    <div>";
  ExpectTrees({
      {"   <div>", Block("   <div>", 0, 8)},
      {source, "Code 0-9 value=\"<div>\"\n"},
  });
  ParseOptions no_indented = AllOn();
  no_indented.code_indented = 0;
  EXPECT_EQ(Tree(source, no_indented), Block(source, 0, 9));
}

TEST(MarkdownHtml, BlocksEndWithTheirContainer) {
  const std::string quoted = "> <div>\n> a\nb";
  // A lazy line does not continue the block: it is a paragraph of its own after the quote.
  EXPECT_EQ(Tree(quoted), "Blockquote 0-11\n  Html 2-11 value=\"<div>\\na\"\n" + Para(12, 13, "b"));
}

TEST(MarkdownHtml, InlinePieces) {
  ExpectTrees({
      {"a <b c=\"d\" e/> f",
       "Paragraph 0-16\n  Text 0-2 value=\"a \"\n  Html 2-14 value=\"<b c=\"d\" e/>\"\n"
       "  Text 14-16 value=\" f\"\n"},
      {"a </b >", "Paragraph 0-7\n  Text 0-2 value=\"a \"\n  Html 2-7 value=\"</b >\"\n"},
      {"a <!---->", "Paragraph 0-9\n  Text 0-2 value=\"a \"\n  Html 2-9 value=\"<!---->\"\n"},
      {"a <!-->", "Paragraph 0-7\n  Text 0-2 value=\"a \"\n  Html 2-7 value=\"<!-->\"\n"},
      {"a <!-- b -- c --->", "Paragraph 0-18\n  Text 0-2 value=\"a \"\n  Html 2-18 value=\"<!-- b -- c --->\"\n"},
      {"a <?x ?? y?>", "Paragraph 0-12\n  Text 0-2 value=\"a \"\n  Html 2-12 value=\"<?x ?? y?>\"\n"},
      {"a <!X y>", "Paragraph 0-8\n  Text 0-2 value=\"a \"\n  Html 2-8 value=\"<!X y>\"\n"},
      {"a <![CDATA[x]]]>", "Paragraph 0-16\n  Text 0-2 value=\"a \"\n  Html 2-16 value=\"<![CDATA[x]]]>\"\n"},
      // Unclosed, or not a piece at all: text.
      {"a <!-- b", Para(0, 8, "a <!-- b")},
      {"a <? b", Para(0, 6, "a <? b")},
      {"a <!x b", Para(0, 7, "a <!x b")},
      {"a <![CDATA[ b", Para(0, 13, "a <![CDATA[ b")},
      {"a <![cdata[b]]>", Para(0, 15, "a <![cdata[b]]>")},
      {"a <b c='d", Para(0, 9, "a <b c='d")},
      {"a </b c>", Para(0, 8, "a </b c>")},
      {"a <!- b -->", Para(0, 11, "a <!- b -->")},
  });
}

TEST(MarkdownHtml, InlineLineEndingsAndIndentation) {
  // The next line's indentation is whitespace of its own, outside the data.
  EXPECT_EQ(Dump("a <b\n  c>"),
            "Paragraph 0-9\n  Data 0-2\n  HtmlText 2-9\n    HtmlTextData 2-4\n    LineEnding 4-5\n"
            "    SpaceOrTab 5-7\n    HtmlTextData 7-9\n");
  // The node's value is still the source slice.
  EXPECT_EQ(Tree("a <b\n  c>"), "Paragraph 0-9\n  Text 0-2 value=\"a \"\n  Html 2-9 value=\"<b\\n  c>\"\n");
  EXPECT_EQ(
      Tree("a <!-- b\n c -->d"),
      "Paragraph 0-16\n  Text 0-2 value=\"a \"\n  Html 2-15 value=\"<!-- b\\n c -->\"\n  Text 15-16 value=\"d\"\n");
}

TEST(MarkdownHtml, SwitchesTurnEachFormOff) {
  EXPECT_EQ(Tree("<div>", html_test::Without(&ParseOptions::html_flow)), "Paragraph 0-5\n  Html 0-5 value=\"<div>\"\n");
  EXPECT_EQ(Tree("<div>", html_test::Without(&ParseOptions::html_text)), Block("<div>", 0, 5));
  EXPECT_EQ(Tree("a <b>", html_test::Without(&ParseOptions::html_text)), Para(0, 5, "a <b>"));
}

TEST(MarkdownHtml, ValuesAreSourceSlices) {
  const char* const sources[] = {"<table>\n  <tr>\n\ta</tr>", "<script>\n x\n</script>", "<?\n?>",
                                 "x <a\n\t b='c'\n d>", "  <!--\n\n-->"};
  for (const char* source : sources) {
    base::Arena* arena = base::ArenaNew();
    NodePositions positions;
    std::string text = source;
    Node* root = ToMdast(arena, base::Str(text.data(), (int)text.size()), AllOn(), &positions);
    ASSERT_NE(root, nullptr);
    Node* html = root;
    while (html && html->kind != (u8)NodeKind::Html) {
      Node* last = nullptr;  // the piece ends each inline sample
      for (Node* kid : NodeKids(arena, html)) last = kid;
      html = last;
    }
    ASSERT_NE(html, nullptr) << source;
    u32 start = 0, end = 0;
    ASSERT_TRUE(NodePosition(&positions, html, &start, &end));
    base::Str value = NodeGetStr(arena, html, NodeStrKind::Value);
    EXPECT_EQ(std::string(value.s, (size_t)value.len), text.substr(start, end - start)) << source;
    base::ArenaDelete(arena);
  }
}

// Text full of unclosed openers, twenty thousand of a kind: none finds its terminator, so the
// whole text stays one paragraph of plain text.
TEST(MarkdownHtml, UnclosedOpenersStayText) {
  const char* const openers[] = {"<!--", "<?", "<!x", "<![CDATA[", "<a b='", "<a b=\""};
  for (const char* opener : openers) {
    std::string source = "a ";
    for (int i = 0; i < markdown_test::kLargeN; i++) source += opener;
    EXPECT_EQ(Tree(source), html_test::Para(0, source.size(), source)) << opener;
  }
}
