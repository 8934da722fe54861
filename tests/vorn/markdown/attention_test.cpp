// Emphasis, strong emphasis and strikethrough, as trees written by hand from the delimiter-run
// rules (flanking, underscores, the rule of three, tilde pairs, containers), and a hostile run of
// unclosed markers that must stay text.
#include <gtest/gtest.h>

#include <string>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Tree;

namespace attention_test {

std::string AttentionPlain(const std::string& source) {
  std::string end = std::to_string(source.size());
  return "Paragraph 0-" + end + "\n  Text 0-" + end + " value=\"" + source + "\"\n";
}

}  // namespace attention_test

using attention_test::AttentionPlain;

TEST(MarkdownAttention, EmphasisAndStrong) {
  markdown_test::ExpectTrees({
      {"*a*", "Paragraph 0-3\n  Emphasis 0-3\n    Text 1-2 value=\"a\"\n"},
      {"__a__", "Paragraph 0-5\n  Strong 0-5\n    Text 2-3 value=\"a\"\n"},
      // Three on both sides: strong inside emphasis.
      {"***a***", "Paragraph 0-7\n  Emphasis 0-7\n    Strong 1-6\n      Text 3-4 value=\"a\"\n"},
      // Leftover markers stay text and join the text around them.
      {"**a*", "Paragraph 0-4\n  Text 0-1 value=\"*\"\n  Emphasis 1-4\n    Text 2-3 value=\"a\"\n"},
      {"*a**", "Paragraph 0-4\n  Emphasis 0-3\n    Text 1-2 value=\"a\"\n  Text 3-4 value=\"*\"\n"},
      // Whitespace after an opener or before a closer keeps it from pairing.
      {"* a*", "List 0-4\n  ListItem 0-4\n    Paragraph 2-4\n      Text 2-4 value=\"a*\"\n"},
      {"a * b *", AttentionPlain("a * b *")},
      {"*a *", AttentionPlain("*a *")},
  });
}

TEST(MarkdownAttention, IntrawordAndRuleOfThree) {
  markdown_test::ExpectTrees({
      // Underscores inside a word neither open nor close; stars do both.
      {"a_b_c", AttentionPlain("a_b_c")},
      {"a*b*c",
       "Paragraph 0-5\n  Text 0-1 value=\"a\"\n  Emphasis 1-4\n    Text 2-3 value=\"b\"\n  Text 4-5 value=\"c\"\n"},
      {"_a_b", AttentionPlain("_a_b")},
      // The middle run can open and close, so the rule of three keeps it from either single star.
      {"*a**b*", "Paragraph 0-6\n  Emphasis 0-6\n    Text 1-5 value=\"a**b\"\n"},
      // A closer whose size is a multiple of three is not held back: each triple run closes one star
      // and opens two, then the second triple closes those two and opens one for the last star.
      {"*a***b***c*",
       "Paragraph 0-11\n  Emphasis 0-3\n    Text 1-2 value=\"a\"\n  Strong 3-8\n"
       "    Text 5-6 value=\"b\"\n  Emphasis 8-11\n    Text 9-10 value=\"c\"\n"},
      // A star run after a letter and before "_" may open (its next character is a marker).
      {"a*_b_*",
       "Paragraph 0-6\n  Text 0-1 value=\"a\"\n  Emphasis 1-6\n    Emphasis 2-5\n      Text 3-4 value=\"b\"\n"},
      // Different markers do not pair.
      {"*a_", AttentionPlain("*a_")},
  });
}

TEST(MarkdownAttention, Strikethrough) {
  markdown_test::ExpectTrees({
      {"~~a~~", "Paragraph 0-5\n  Delete 0-5\n    Text 2-3 value=\"a\"\n"},
      {"~a~", "Paragraph 0-3\n  Delete 0-3\n    Text 1-2 value=\"a\"\n"},
      {"x ~~~a~~~", AttentionPlain("x ~~~a~~~")},
      {"~a~~", AttentionPlain("~a~~")},
      {"~~a~", AttentionPlain("~~a~")},
      {"*~~a~~*", "Paragraph 0-7\n  Emphasis 0-7\n    Delete 1-6\n      Text 3-4 value=\"a\"\n"},
  });
  ParseOptions single_off = AllOn();
  single_off.gfm_strikethrough_single_tilde = 0;
  markdown_test::ExpectTrees(
      {{"~a~", AttentionPlain("~a~")}, {"~~a~~", "Paragraph 0-5\n  Delete 0-5\n    Text 2-3 value=\"a\"\n"}},
      single_off);
  ParseOptions off = AllOn();
  off.gfm_strikethrough = 0;
  off.attention = 0;
  markdown_test::ExpectTrees({{"~~a~~ *b*", AttentionPlain("~~a~~ *b*")}}, off);
}

TEST(MarkdownAttention, ContainersKeepPairsApart) {
  markdown_test::ExpectTrees({
      // An opener inside a link's text and a closer outside it do not pair.
      {"*[a*](b)", "Paragraph 0-8\n  Text 0-1 value=\"*\"\n  Link 1-8 url=\"b\"\n    Text 2-4 value=\"a*\"\n"},
      {"[*a](b)*", "Paragraph 0-8\n  Link 0-7 url=\"b\"\n    Text 1-3 value=\"*a\"\n  Text 7-8 value=\"*\"\n"},
      // Runs that turn into data inside a link's text leave its container as it was: the star that
      // could open there still cannot pair with one after the link.
      {"[y* a* [y*]*](z)*",
       "Paragraph 0-17\n  Link 0-16 url=\"z\"\n    Text 1-12 value=\"y* a* [y*]*\"\n  Text 16-17 "
       "value=\"*\"\n"},
      // Around a whole link they do.
      {"*[a](b)*", "Paragraph 0-8\n  Emphasis 0-8\n    Link 1-7 url=\"b\"\n      Text 2-3 value=\"a\"\n"},
      // A code span is no place for markers.
      {"*a `*` b*",
       "Paragraph 0-9\n  Emphasis 0-9\n    Text 1-3 value=\"a \"\n    InlineCode 3-6 value=\"*\"\n"
       "    Text 6-8 value=\" b\"\n"},
      // Emphasis opens on one line of a quoted paragraph and closes on a later one.
      {"> *a\n> b\n> c*",
       "Blockquote 0-13\n  Paragraph 2-13\n    Emphasis 2-13\n      Text 3-12 value=\"a\\nb\\nc\"\n"},
  });
}

// Many unclosed markers stay text: openers only (stars and underscores) with a pair at the end,
// then closers only.
TEST(MarkdownAttention, UnclosedMarkersStayText) {
  std::string openers, closers;
  for (int i = 0; i < 20000; i++) openers += i % 2 == 0 ? "*a " : "_a ";
  for (int i = 0; i < 20000; i++) closers += "a* ";
  closers.pop_back();
  std::string source = openers + "**b**\n\n" + closers;
  size_t pair = openers.size(), second = pair + 7;
  std::string want = "Paragraph 0-" + std::to_string(pair + 5) + "\n  Text 0-" + std::to_string(pair) + " value=\"" +
                     openers + "\"\n  Strong " + std::to_string(pair) + "-" + std::to_string(pair + 5) + "\n    Text " +
                     std::to_string(pair + 2) + "-" + std::to_string(pair + 3) + " value=\"b\"\nParagraph " +
                     std::to_string(second) + "-" + std::to_string(source.size()) + "\n  Text " +
                     std::to_string(second) + "-" + std::to_string(source.size()) + " value=\"" + closers + "\"\n";
  EXPECT_EQ(Tree(source), want);
}
