// Frontmatter, footnote definitions and task-list checks, as trees and event lists written by hand
// from the grammar's rules: fences of exactly three markers at the very start (after a byte order
// mark), YAML and TOML by marker, unclosed blocks parsed as markdown; footnote labels, later lines
// by indentation, definitions with their calls; check boxes at the start of an item's first
// paragraph only. Also the round trip of a frontmatter value to the lines between its fences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Dump;
using markdown_test::ExpectTrees;
using markdown_test::Tree;

TEST(MarkdownFrontmatter, FencesOfThreeMarkersAtTheStart) {
  ExpectTrees({
      {"---\na: 1\n---\nb", "Yaml 0-12 value=\"a: 1\"\nParagraph 13-14\n  Text 13-14 value=\"b\"\n"},
      {"+++\na = 1\n\nb\n+++", "Toml 0-16 value=\"a = 1\\n\\nb\"\n"},
      // Whitespace may follow a fence's markers; an empty block has no value.
      {"---  \na\n--- \t", "Yaml 0-13 value=\"a\"\n"},
      {"---\n---", "Yaml 0-7\n"},
      // Four markers are no fence: a thematic break, then a setext heading.
      {"----\na\n----", "ThematicBreak 0-4\nHeading 5-11 #2\n  Text 5-6 value=\"a\"\n"},
      // Never closed: no frontmatter at all.
      {"---\na", "ThematicBreak 0-3\nParagraph 4-5\n  Text 4-5 value=\"a\"\n"},
      // The closing fence repeats the opening marker.
      {"+++\na\n---", "Heading 0-9 #2\n  Text 0-5 value=\"+++\\na\"\n"},
      // Only at the very start, without indentation.
      {"x\n---\na\n---", "Heading 0-5 #2\n  Text 0-1 value=\"x\"\nHeading 6-11 #2\n  Text 6-7 value=\"a\"\n"},
      {" ---\na\n---", "ThematicBreak 0-4\nHeading 5-10 #2\n  Text 5-6 value=\"a\"\n"},
  });
}

TEST(MarkdownFrontmatter, AfterAByteOrderMark) {
  ExpectTrees({
      {"\xEF\xBB\xBF---\na\n---", "Yaml 3-12 value=\"a\"\n"},
      {"\xEF\xBB\xBF+++\nx\n+++\n# h", "Toml 3-12 value=\"x\"\nHeading 13-16 #1\n  Text 15-16 value=\"h\"\n"},
  });
}

TEST(MarkdownFrontmatter, OneChunkPerFilledLine) {
  EXPECT_EQ(Dump("---\na\n\nb\n---"),
            "Frontmatter 0-12\n  FrontmatterFence 0-3\n    FrontmatterSequence 0-3\n  LineEnding 3-4\n"
            "  FrontmatterChunk 4-5\n  LineEnding 5-6\n  LineEnding 6-7\n  FrontmatterChunk 7-8\n  LineEnding 8-9\n"
            "  FrontmatterFence 9-12\n    FrontmatterSequence 9-12\n");
}

// The value of every block is the text between its fences, whatever its lines hold.
TEST(MarkdownFrontmatter, TheValueIsTheLinesBetweenTheFences) {
  const std::vector<std::vector<std::string>> bodies = {
      {},
      {""},
      {"", ""},
      {"title: x"},
      {"  indented", "\ttab", "# not a heading", "- not an item"},
      {"----", "--- x", "++++", "+++ x"},
      {"a", "", "", "b  "},
  };
  int checked = 0;
  for (const char* fence : {"---", "+++"}) {
    for (const char* eol : {"\n", "\r\n"}) {
      for (const std::vector<std::string>& lines : bodies) {
        std::string between;
        for (size_t i = 0; i < lines.size(); i++) between += (i ? eol : "") + lines[i];
        std::string source = std::string(fence) + eol + between + (lines.empty() ? "" : eol) + fence + eol + "after";
        base::Arena* arena = base::ArenaNew();
        Node* root = ToMdast(arena, base::Str(source.data(), (int)source.size()), AllOn());
        ASSERT_TRUE(root);
        std::vector<Node*> kids;
        for (Node* k : NodeKids(arena, root)) kids.push_back(k);
        ASSERT_EQ(kids.size(), 2u) << source;
        EXPECT_EQ(kids[0]->kind, (u8)(fence[0] == '+' ? NodeKind::Toml : NodeKind::Yaml)) << source;
        base::Str value = NodeGetStr(arena, kids[0], NodeStrKind::Value);
        EXPECT_EQ(std::string(value.s ? value.s : "", (size_t)value.len), between) << source;
        EXPECT_EQ(kids[1]->kind, (u8)NodeKind::Paragraph) << source;
        base::ArenaDelete(arena);
        checked++;
      }
    }
  }
  EXPECT_EQ(checked, 28);
}

TEST(MarkdownFrontmatter, ADashFenceInsideAPlusBlockIsContent) {
  EXPECT_EQ(Tree("+++\n---\n+++"), "Toml 0-11 value=\"---\"\n");
  EXPECT_EQ(Tree("---\n+++\n---"), "Yaml 0-11 value=\"+++\"\n");
}

TEST(MarkdownFootnoteDefinition, Labels) {
  ExpectTrees({
      {"[^a]: b", "FootnoteDefinition 0-7 id=\"a\" label=\"a\"\n  Paragraph 6-7\n    Text 6-7 value=\"b\"\n"},
      {"  [^a]: b", "FootnoteDefinition 0-9 id=\"a\" label=\"a\"\n  Paragraph 8-9\n    Text 8-9 value=\"b\"\n"},
      // A space in the label, or an empty label: an ordinary definition with a caret.
      {"[^a b]: c", "Definition 0-9 url=\"c\" id=\"^a b\" label=\"^a b\"\n"},
      {"[^]: c", "Definition 0-6 url=\"c\" id=\"^\" label=\"^\"\n"},
      // An escaped bracket belongs to the label: the identifier keeps the source, the label is decoded.
      {"[^a\\]b]: c",
       "FootnoteDefinition 0-10 id=\"a\\]b\" label=\"a]b\"\n  Paragraph 9-10\n    Text 9-10 value=\"c\"\n"},
      // All whitespace after the colon is the prefix's: never indented code.
      {"[^a]:     b", "FootnoteDefinition 0-11 id=\"a\" label=\"a\"\n  Paragraph 10-11\n    Text 10-11 value=\"b\"\n"},
  });
  std::string long_label(999, 'x');
  EXPECT_EQ(Tree("[^" + long_label + "]: b").substr(0, 19), "FootnoteDefinition ");
  // A thousand bytes are too many for a footnote label, and with the caret for a definition's too.
  EXPECT_EQ(Tree("[^" + long_label + "x]: b").substr(0, 10), "Paragraph ");
}

TEST(MarkdownFootnoteDefinition, LaterLinesIndentedByFourColumns) {
  ExpectTrees({
      {"[^a]: b\n    c",
       "FootnoteDefinition 0-13 id=\"a\" label=\"a\"\n  Paragraph 6-13\n    Text 6-13 value=\"b\\nc\"\n"},
      // Three spaces after a blank line: outside.
      {"[^a]: b\n\n   c",
       "FootnoteDefinition 0-8 id=\"a\" label=\"a\"\n  Paragraph 6-7\n    Text 6-7 value=\"b\"\nParagraph 9-13\n"
       "  Text 12-13 value=\"c\"\n"},
      // Four spaces after a blank line: a second paragraph inside.
      {"[^a]: b\n\n    c",
       "FootnoteDefinition 0-14 id=\"a\" label=\"a\"\n  Paragraph 6-7\n    Text 6-7 value=\"b\"\n  Paragraph 13-14\n"
       "    Text 13-14 value=\"c\"\n"},
      // Three spaces right after the paragraph: a lazy continuation.
      {"[^a]: b\n   c",
       "FootnoteDefinition 0-12 id=\"a\" label=\"a\"\n  Paragraph 6-12\n    Text 6-12 value=\"b\\nc\"\n"},
      // An empty first line; four columns later are content, not code.
      {"[^a]:\n    c", "FootnoteDefinition 0-11 id=\"a\" label=\"a\"\n  Paragraph 10-11\n    Text 10-11 value=\"c\"\n"},
      {"[^a]: b\n[^c]: d",
       "FootnoteDefinition 0-7 id=\"a\" label=\"a\"\n  Paragraph 6-7\n    Text 6-7 value=\"b\"\n"
       "FootnoteDefinition 8-15 id=\"c\" label=\"c\"\n  Paragraph 14-15\n    Text 14-15 value=\"d\"\n"},
      {"> [^a]: b\n> c",
       "Blockquote 0-13\n  FootnoteDefinition 2-13 id=\"a\" label=\"a\"\n    Paragraph 8-13\n      Text 8-13 "
       "value=\"b\\nc\"\n"},
  });
}

TEST(MarkdownFootnoteDefinition, DefinitionsMakeTheirCalls) {
  ExpectTrees({
      {"x[^n]\n\n[^N]: note",
       "Paragraph 0-5\n  Text 0-1 value=\"x\"\n  FootnoteReference 1-5 id=\"n\" label=\"n\"\n"
       "FootnoteDefinition 7-17 id=\"n\" label=\"N\"\n  Paragraph 13-17\n    Text 13-17 value=\"note\"\n"},
      // A call of a label nobody defined is text.
      {"x[^m]\n\n[^n]: note",
       "Paragraph 0-5\n  Text 0-5 value=\"x[^m]\"\nFootnoteDefinition 7-17 id=\"n\" label=\"n\"\n  Paragraph 13-17\n"
       "    Text 13-17 value=\"note\"\n"},
  });
  EXPECT_EQ(Dump("[^a]: b"),
            "GfmFootnoteDefinition 0-7\n  GfmFootnoteDefinitionPrefix 0-6\n    GfmFootnoteDefinitionLabel 0-4\n"
            "      GfmFootnoteDefinitionLabelMarker 0-1\n      GfmFootnoteDefinitionMarker 1-2\n"
            "      GfmFootnoteDefinitionLabelString 2-3\n        Data 2-3\n      GfmFootnoteDefinitionLabelMarker 3-4\n"
            "    DefinitionMarker 4-5\n    SpaceOrTab 5-6\n  Paragraph 6-7\n    Data 6-7\n");
}

TEST(MarkdownTaskListItem, ChecksAtTheStartOfAnItemsFirstParagraph) {
  ExpectTrees({
      {"- [x] a", "List 0-7\n  ListItem 0-7 has_checked checked\n    Paragraph 2-7\n      Text 6-7 value=\"a\"\n"},
      {"- [X] a\n- [ ] b",
       "List 0-15\n  ListItem 0-7 has_checked checked\n    Paragraph 2-7\n      Text 6-7 value=\"a\"\n"
       "  ListItem 8-15 has_checked\n    Paragraph 10-15\n      Text 14-15 value=\"b\"\n"},
      {"* [x]\tb", "List 0-7\n  ListItem 0-7 has_checked checked\n    Paragraph 2-7\n      Text 6-7 value=\"b\"\n"},
      // A line ending after the box: it is dropped from the text.
      {"- [x]\n  b", "List 0-9\n  ListItem 0-9 has_checked checked\n    Paragraph 2-9\n      Text 6-9 value=\"b\"\n"},
      // The space before emphasis empties the first text, which goes.
      {"- [x] *a*",
       "List 0-9\n  ListItem 0-9 has_checked checked\n    Paragraph 2-9\n      Emphasis 6-9\n"
       "        Text 7-8 value=\"a\"\n"},
      {"> - [ ] a",
       "Blockquote 0-9\n  List 2-9\n    ListItem 2-9 has_checked\n      Paragraph 4-9\n"
       "        Text 8-9 value=\"a\"\n"},
      {"1. [ ] a",
       "List 0-8 ordered start_set #1\n  ListItem 0-8 has_checked\n    Paragraph 3-8\n"
       "      Text 7-8 value=\"a\"\n"},
  });
  EXPECT_EQ(
      Dump("- [x] a"),
      "ListUnordered 0-7\n  ListItem 0-7\n    ListItemPrefix 0-2\n      ListItemMarker 0-1\n      SpaceOrTab 1-2\n"
      "    Paragraph 2-7\n      GfmTaskListItemCheck 2-5\n        GfmTaskListItemMarker 2-3\n"
      "        GfmTaskListItemValueChecked 3-4\n        GfmTaskListItemMarker 4-5\n      Data 5-7\n");
}

TEST(MarkdownTaskListItem, OtherBoxesAreText) {
  ExpectTrees({
      // Text right after the box, nothing after it, or only a space and the end.
      {"- [x]a", "List 0-6\n  ListItem 0-6\n    Paragraph 2-6\n      Text 2-6 value=\"[x]a\"\n"},
      {"- [x]", "List 0-5\n  ListItem 0-5\n    Paragraph 2-5\n      Text 2-5 value=\"[x]\"\n"},
      {"- [x] ", "List 0-6\n  ListItem 0-6\n    Paragraph 2-6\n      Text 2-5 value=\"[x]\"\n"},
      {"- [y] a", "List 0-7\n  ListItem 0-7\n    Paragraph 2-7\n      Text 2-7 value=\"[y] a\"\n"},
      // Not at the start of the item's first paragraph, or outside a list item.
      {"- a [ ] b", "List 0-9\n  ListItem 0-9\n    Paragraph 2-9\n      Text 2-9 value=\"a [ ] b\"\n"},
      {"- a\n\n  [x] b",
       "List 0-12\n  ListItem 0-12 spread\n    Paragraph 2-3\n      Text 2-3 value=\"a\"\n"
       "    Paragraph 7-12\n      Text 7-12 value=\"[x] b\"\n"},
      {"[ ] a", "Paragraph 0-5\n  Text 0-5 value=\"[ ] a\"\n"},
  });
}
