// Every switch of the parse options, one sample each: with every switch on the construct is in the
// tree; with that switch alone off the sample stays text or falls to the construct tried next.
// Trees are written by hand from the grammar's rules.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Tree;

namespace switches_test {

// Runs a table of samples through the parser twice, once with the default options and once with a
// single option byte cleared, and compares each dump with the text written for it. One test walks
// the rows and does these two parses. The other never parses: it turns each row's member pointer
// into a byte offset and demands that the offsets fill the whole options struct, so an option
// added without a row fails there. The rows are constant and both tests only read them, so the
// tests can run in any order.
struct SwitchCase {
  // A pointer to member, so one loop can clear a different option for each row without naming it.
  u8 ParseOptions::*field;
  // Converted to a std::string for the parse, so it ends at its first NUL byte.
  const char* source;
  // The dump under AllOn(), where the neighbouring constructs compete for the same bytes too.
  const char* on;
  // Must differ from the text above, or the row would pass even if the switch had no effect.
  const char* off;
};

// Ranges are byte offsets with the end excluded, counted after C++ unescaping: "a|b\n-|-" is seven
// bytes, so its table is 0-7. In the expected text "\n" ends a node's line, while "\\n" is a line
// ending inside a value as the dump spells it. The dump leaves backslashes alone, so the value
// "a\\\\nb" means a, one backslash, a line ending and b. A link needs both its start and its end,
// which is why label_start_link and label_end share a sample and both fall back to the same text.
const SwitchCase kCases[] = {
    {&ParseOptions::attention, "*a*", "Paragraph 0-3\n  Emphasis 0-3\n    Text 1-2 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"*a*\"\n"},
    {&ParseOptions::autolink, "<ab:c>", "Paragraph 0-6\n  Link 0-6 url=\"ab:c\"\n    Text 1-5 value=\"ab:c\"\n",
     "Paragraph 0-6\n  Text 0-6 value=\"<ab:c>\"\n"},
    {&ParseOptions::block_quote, "> a", "Blockquote 0-3\n  Paragraph 2-3\n    Text 2-3 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"> a\"\n"},
    // Off, the backslash is text and the asterisks make emphasis.
    {&ParseOptions::character_escape, "\\*a*", "Paragraph 0-4\n  Text 1-4 value=\"*a*\"\n",
     "Paragraph 0-4\n  Text 0-1 value=\"\\\"\n  Emphasis 1-4\n    Text 2-3 value=\"a\"\n"},
    {&ParseOptions::character_reference, "&amp;", "Paragraph 0-5\n  Text 0-5 value=\"&\"\n",
     "Paragraph 0-5\n  Text 0-5 value=\"&amp;\"\n"},
    {&ParseOptions::code_indented, "    a", "Code 0-5 value=\"a\"\n", "Paragraph 0-5\n  Text 4-5 value=\"a\"\n"},
    // A block that never closes runs to the end; off, an unclosed backtick run is text.
    {&ParseOptions::code_fenced, "```\na", "Code 0-5 value=\"a\"\n", "Paragraph 0-5\n  Text 0-5 value=\"```\\na\"\n"},
    {&ParseOptions::code_text, "`a`", "Paragraph 0-3\n  InlineCode 0-3 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"`a`\"\n"},
    {&ParseOptions::definition, "[a]: b", "Definition 0-6 url=\"b\" id=\"a\" label=\"a\"\n",
     "Paragraph 0-6\n  Text 0-6 value=\"[a]: b\"\n"},
    // Off, the fences are a thematic break and a setext underline.
    {&ParseOptions::frontmatter, "---\na\n---", "Yaml 0-9 value=\"a\"\n",
     "ThematicBreak 0-3\nHeading 4-9 #2\n  Text 4-5 value=\"a\"\n"},
    {&ParseOptions::gfm_autolink_literal, "www.a.b",
     "Paragraph 0-7\n  Link 0-7 url=\"http://www.a.b\"\n    Text 0-7 value=\"www.a.b\"\n",
     "Paragraph 0-7\n  Text 0-7 value=\"www.a.b\"\n"},
    // Off, the caret is part of an ordinary definition's label.
    {&ParseOptions::gfm_footnote_definition, "[^a]: b",
     "FootnoteDefinition 0-7 id=\"a\" label=\"a\"\n  Paragraph 6-7\n    Text 6-7 value=\"b\"\n",
     "Definition 0-7 url=\"b\" id=\"^a\" label=\"^a\"\n"},
    {&ParseOptions::gfm_label_start_footnote, "[^a]\n\n[^a]: b",
     "Paragraph 0-4\n  FootnoteReference 0-4 id=\"a\" label=\"a\"\nFootnoteDefinition 6-13 id=\"a\" label=\"a\"\n"
     "  Paragraph 12-13\n    Text 12-13 value=\"b\"\n",
     "Paragraph 0-4\n  Text 0-4 value=\"[^a]\"\nFootnoteDefinition 6-13 id=\"a\" label=\"a\"\n"
     "  Paragraph 12-13\n    Text 12-13 value=\"b\"\n"},
    {&ParseOptions::gfm_strikethrough, "~~a~~", "Paragraph 0-5\n  Delete 0-5\n    Text 2-3 value=\"a\"\n",
     "Paragraph 0-5\n  Text 0-5 value=\"~~a~~\"\n"},
    {&ParseOptions::gfm_table, "a|b\n-|-",
     "Table 0-7 align=nn\n  TableRow 0-3\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n    TableCell 1-3\n"
     "      Text 2-3 value=\"b\"\n",
     "Paragraph 0-7\n  Text 0-7 value=\"a|b\\n-|-\"\n"},
    {&ParseOptions::gfm_task_list_item, "- [x] a",
     "List 0-7\n  ListItem 0-7 has_checked checked\n    Paragraph 2-7\n      Text 6-7 value=\"a\"\n",
     "List 0-7\n  ListItem 0-7\n    Paragraph 2-7\n      Text 2-7 value=\"[x] a\"\n"},
    {&ParseOptions::hard_break_escape, "a\\\nb",
     "Paragraph 0-4\n  Text 0-1 value=\"a\"\n  Break 1-3\n  Text 3-4 value=\"b\"\n",
     "Paragraph 0-4\n  Text 0-4 value=\"a\\\\nb\"\n"},
    {&ParseOptions::hard_break_trailing, "a  \nb",
     "Paragraph 0-5\n  Text 0-1 value=\"a\"\n  Break 1-4\n  Text 4-5 value=\"b\"\n",
     "Paragraph 0-5\n  Text 0-5 value=\"a\\nb\"\n"},
    {&ParseOptions::heading_atx, "# a", "Heading 0-3 #1\n  Text 2-3 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"# a\"\n"},
    {&ParseOptions::heading_setext, "a\n=", "Heading 0-3 #1\n  Text 0-1 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"a\\n=\"\n"},
    // Off, the comment is inline raw HTML in a paragraph.
    {&ParseOptions::html_flow, "<!-- a -->", "Html 0-10 value=\"<!-- a -->\"\n",
     "Paragraph 0-10\n  Html 0-10 value=\"<!-- a -->\"\n"},
    {&ParseOptions::html_text, "a <b>", "Paragraph 0-5\n  Text 0-2 value=\"a \"\n  Html 2-5 value=\"<b>\"\n",
     "Paragraph 0-5\n  Text 0-5 value=\"a <b>\"\n"},
    // Off, the exclamation mark is text before a link.
    {&ParseOptions::label_start_image, "![a](b)", "Paragraph 0-7\n  Image 0-7 url=\"b\" alt=\"a\"\n",
     "Paragraph 0-7\n  Text 0-1 value=\"!\"\n  Link 1-7 url=\"b\"\n    Text 2-3 value=\"a\"\n"},
    {&ParseOptions::label_start_link, "[a](b)", "Paragraph 0-6\n  Link 0-6 url=\"b\"\n    Text 1-2 value=\"a\"\n",
     "Paragraph 0-6\n  Text 0-6 value=\"[a](b)\"\n"},
    {&ParseOptions::label_end, "[a](b)", "Paragraph 0-6\n  Link 0-6 url=\"b\"\n    Text 1-2 value=\"a\"\n",
     "Paragraph 0-6\n  Text 0-6 value=\"[a](b)\"\n"},
    {&ParseOptions::list_item, "- a", "List 0-3\n  ListItem 0-3\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"- a\"\n"},
    {&ParseOptions::math_flow, "$$\na", "Math 0-4 value=\"a\"\n", "Paragraph 0-4\n  Text 0-4 value=\"$$\\na\"\n"},
    {&ParseOptions::math_text, "$$a$$", "Paragraph 0-5\n  InlineMath 0-5 value=\"a\"\n",
     "Paragraph 0-5\n  Text 0-5 value=\"$$a$$\"\n"},
    {&ParseOptions::thematic_break, "***", "ThematicBreak 0-3\n", "Paragraph 0-3\n  Text 0-3 value=\"***\"\n"},
    {&ParseOptions::gfm_strikethrough_single_tilde, "~a~", "Paragraph 0-3\n  Delete 0-3\n    Text 1-2 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"~a~\"\n"},
    {&ParseOptions::math_text_single_dollar, "$a$", "Paragraph 0-3\n  InlineMath 0-3 value=\"a\"\n",
     "Paragraph 0-3\n  Text 0-3 value=\"$a$\"\n"},
};

// Gives the byte position of a switch inside ParseOptions, which serves as its identity: it can be
// ordered in a set and printed, neither of which a member pointer offers. Subtracting two u8
// pointers counts bytes, so a switch two bytes into the struct yields 2.
size_t OffsetOf(u8 ParseOptions::*field) {
  // Only the addresses inside this object matter; its values are never read.
  ParseOptions o = {};
  return (size_t)(&(o.*field) - (u8*)&o);
}

}  // namespace switches_test

// Both checks are EXPECTs, so one wrong row does not hide the results of the rows after it.
TEST(MarkdownSwitches, EachSwitchAloneTurnsItsConstructOff) {
  for (const switches_test::SwitchCase& c : switches_test::kCases) {
    // This parse shows that the sample really triggers the construct; without it, a sample that is
    // text under either setting could go unnoticed.
    EXPECT_EQ(Tree(c.source), c.on) << "every switch on: " << c.source;
    // Built anew for each row. If it were shared, the second row would run with two switches off
    // and its fallback could change.
    ParseOptions o = AllOn();
    // Member access binds tighter than .*, so this reads as o.*(c.field).
    o.*c.field = 0;
    EXPECT_EQ(Tree(c.source, o), c.off) << "switch at byte " << switches_test::OffsetOf(c.field)
                                        << " off: " << c.source;
  }
}

// Relies on ParseOptions being nothing but u8 switches without padding. A wider field would add
// bytes that no row can point to, and this test would fail.
TEST(MarkdownSwitches, TheTableCoversEverySwitch) {
  std::set<size_t> covered;
  // Two rows for the same switch collapse into one entry, so extra samples are allowed but cannot
  // make up for a missing one.
  for (const switches_test::SwitchCase& c : switches_test::kCases) covered.insert(switches_test::OffsetOf(c.field));
  EXPECT_EQ(covered.size(), sizeof(ParseOptions));
  // The size check tells that something is missing; this loop tells which byte it is.
  for (size_t i = 0; i < sizeof(ParseOptions); i++)
    EXPECT_TRUE(covered.count(i)) << "no sample for the switch at byte " << i;
}
