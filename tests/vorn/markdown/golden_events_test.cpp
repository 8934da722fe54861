// Golden event lists of whole parses, written by hand from the grammar's rules: one line per span,
// "Name start-end" in bytes, nested spans indented.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/markdown/event_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Dump;

namespace {

struct Golden {
  const char* source;
  const char* want;
};

void Check(const Golden* cases, int count, const ParseOptions& options = AllOn()) {
  for (int i = 0; i < count; i++)
    EXPECT_EQ(Dump(cases[i].source, options), cases[i].want) << "source: " << cases[i].source;
}

ParseOptions With(std::function<void(ParseOptions&)> change) {
  ParseOptions o = AllOn();
  change(o);
  return o;
}

const char* const kHeadingA =
    "HeadingAtx 0-3\n  HeadingAtxSequence 0-1\n  SpaceOrTab 1-2\n  HeadingAtxText 2-3\n    Data 2-3\n";

}  // namespace

TEST(MarkdownGolden, AtxHeadings) {
  const Golden cases[] = {
      {"# a", kHeadingA},
      {"####### a", "Paragraph 0-9\n  Data 0-9\n"},
      {"#a", "Paragraph 0-2\n  Data 0-2\n"},
      {"###### a", "HeadingAtx 0-8\n  HeadingAtxSequence 0-6\n  SpaceOrTab 6-7\n  HeadingAtxText 7-8\n    Data 7-8\n"},
      // The inner "#" stays in the text; a closing run followed only by whitespace does not.
      {"# a # b", "HeadingAtx 0-7\n  HeadingAtxSequence 0-1\n  SpaceOrTab 1-2\n  HeadingAtxText 2-7\n    Data 2-7\n"},
      {"# a ## ",
       "HeadingAtx 0-7\n  HeadingAtxSequence 0-1\n  SpaceOrTab 1-2\n  HeadingAtxText 2-3\n    Data 2-3\n  SpaceOrTab "
       "3-4\n"
       "  HeadingAtxSequence 4-6\n  SpaceOrTab 6-7\n"},
      {"#", "HeadingAtx 0-1\n  HeadingAtxSequence 0-1\n"},
      {"#\n", "HeadingAtx 0-1\n  HeadingAtxSequence 0-1\nLineEnding 1-2\n"},
      {"   # a",
       "HeadingAtx 0-6\n  SpaceOrTab 0-3\n  HeadingAtxSequence 3-4\n  SpaceOrTab 4-5\n  HeadingAtxText 5-6\n    Data "
       "5-6\n"},
      {"    # a", "CodeIndented 0-7\n  SpaceOrTab 0-4\n  CodeFlowChunk 4-7\n"},
      // A heading interrupts a paragraph.
      {"a\n# b",
       "Paragraph 0-1\n  Data 0-1\nLineEnding 1-2\nHeadingAtx 2-5\n  HeadingAtxSequence 2-3\n  SpaceOrTab 3-4\n"
       "  HeadingAtxText 4-5\n    Data 4-5\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])));
}

TEST(MarkdownGolden, ThematicBreaks) {
  const Golden cases[] = {
      {"***", "ThematicBreak 0-3\n  ThematicBreakSequence 0-3\n"},
      {"_ _ _",
       "ThematicBreak 0-5\n  ThematicBreakSequence 0-1\n  SpaceOrTab 1-2\n  ThematicBreakSequence 2-3\n  SpaceOrTab "
       "3-4\n"
       "  ThematicBreakSequence 4-5\n"},
      {"- - -",
       "ThematicBreak 0-5\n  ThematicBreakSequence 0-1\n  SpaceOrTab 1-2\n  ThematicBreakSequence 2-3\n  SpaceOrTab "
       "3-4\n"
       "  ThematicBreakSequence 4-5\n"},
      {"**", "Paragraph 0-2\n  Data 0-2\n"},
      // Not a break: a dash between two stars is emphasised.
      {"*-*",
       "Paragraph 0-3\n  Emphasis 0-3\n    EmphasisSequence 0-1\n    EmphasisText 1-2\n      Data 1-2\n"
       "    EmphasisSequence 2-3\n"},
      {"***a", "Paragraph 0-4\n  Data 0-4\n"},
      {" ***\n", "ThematicBreak 0-4\n  SpaceOrTab 0-1\n  ThematicBreakSequence 1-4\nLineEnding 4-5\n"},
      // A break interrupts a paragraph.
      {"a\n***", "Paragraph 0-1\n  Data 0-1\nLineEnding 1-2\nThematicBreak 2-5\n  ThematicBreakSequence 2-5\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])));
}

TEST(MarkdownGolden, SetextHeadings) {
  const Golden cases[] = {
      {"a\n=",
       "HeadingSetext 0-3\n  HeadingSetextText 0-1\n    Data 0-1\n  LineEnding 1-2\n  HeadingSetextUnderline 2-3\n"
       "    HeadingSetextUnderlineSequence 2-3\n"},
      {"a\nb\n--- ",
       "HeadingSetext 0-8\n  HeadingSetextText 0-3\n    Data 0-1\n    LineEnding 1-2\n    Data 2-3\n  LineEnding 3-4\n"
       "  HeadingSetextUnderline 4-8\n    HeadingSetextUnderlineSequence 4-7\n    SpaceOrTab 7-8\n"},
      // Without content above, "===" is a paragraph and "---" a thematic break.
      {"===", "Paragraph 0-3\n  Data 0-3\n"},
      {"---", "ThematicBreak 0-3\n  ThematicBreakSequence 0-3\n"},
      {"a\n= =", "Paragraph 0-5\n  Data 0-1\n  LineEnding 1-2\n  Data 2-5\n"},
      // After content that held only a definition, the underline is a paragraph of its own.
      {"[a]: b\n===",
       "Definition 0-6\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n      "
       "Data 1-2\n"
       "    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n  DefinitionDestination 5-6\n"
       "    DefinitionDestinationRaw 5-6\n      DefinitionDestinationString 5-6\n        Data 5-6\nLineEnding 6-7\n"
       "Paragraph 7-10\n  Data 7-10\n"},
      // An underline that started the paragraph below it, which a second underline then makes a
      // heading: the heading opens where that paragraph now starts.
      {"[a]: d\n==\nc\n==",
       "Definition 0-6\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n      "
       "Data 1-2\n"
       "    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n  DefinitionDestination 5-6\n"
       "    DefinitionDestinationRaw 5-6\n      DefinitionDestinationString 5-6\n        Data 5-6\nLineEnding 6-7\n"
       "HeadingSetext 7-14\n  HeadingSetextText 7-11\n    Data 7-9\n    LineEnding 9-10\n    Data 10-11\n  LineEnding "
       "11-12\n"
       "  HeadingSetextUnderline 12-14\n    HeadingSetextUnderlineSequence 12-14\n"},
      // A definition and then text: the text above the underline is the heading.
      {"[a]: b\nc\n=",
       "Definition 0-6\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n      "
       "Data 1-2\n"
       "    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n  DefinitionDestination 5-6\n"
       "    DefinitionDestinationRaw 5-6\n      DefinitionDestinationString 5-6\n        Data 5-6\nLineEnding 6-7\n"
       "HeadingSetext 7-10\n  HeadingSetextText 7-8\n    Data 7-8\n  LineEnding 8-9\n  HeadingSetextUnderline 9-10\n"
       "    HeadingSetextUnderlineSequence 9-10\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])));
}

TEST(MarkdownGolden, IndentedCode) {
  const Golden cases[] = {
      {"    a", "CodeIndented 0-5\n  SpaceOrTab 0-4\n  CodeFlowChunk 4-5\n"},
      // Blank lines inside stay in the block; trailing ones do not.
      {"    a\n  \n\n    b\n\n",
       "CodeIndented 0-15\n  SpaceOrTab 0-4\n  CodeFlowChunk 4-5\n  LineEnding 5-6\n  SpaceOrTab 6-8\n  LineEnding "
       "8-9\n"
       "  LineEnding 9-10\n  SpaceOrTab 10-14\n  CodeFlowChunk 14-15\nLineEnding 15-16\nBlankLineEnding 16-17\n"},
      // Indented code cannot interrupt a paragraph: the line is a lazy continuation of it.
      {"a\n    b", "Paragraph 0-7\n  Data 0-1\n  LineEnding 1-2\n  SpaceOrTab 2-6\n  Data 6-7\n"},
      {"    a\nb",
       "CodeIndented 0-5\n  SpaceOrTab 0-4\n  CodeFlowChunk 4-5\nLineEnding 5-6\nParagraph 6-7\n  Data 6-7\n"},
      {"\t\tx", "CodeIndented 0-3\n  SpaceOrTab 0-1\n  CodeFlowChunk 1-3\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])));
}

TEST(MarkdownGolden, IndentedCodeOffAllowsAnyIndent) {
  ParseOptions off = With([](ParseOptions& o) { o.code_indented = 0; });
  const Golden cases[] = {
      {"        ***", "ThematicBreak 0-11\n  SpaceOrTab 0-8\n  ThematicBreakSequence 8-11\n"},
      {"     # a",
       "HeadingAtx 0-8\n  SpaceOrTab 0-5\n  HeadingAtxSequence 5-6\n  SpaceOrTab 6-7\n  HeadingAtxText 7-8\n    Data "
       "7-8\n"},
      {"a\n      ==",
       "HeadingSetext 0-10\n  HeadingSetextText 0-1\n    Data 0-1\n  LineEnding 1-2\n  HeadingSetextUnderline 2-10\n"
       "    SpaceOrTab 2-8\n    HeadingSetextUnderlineSequence 8-10\n"},
      {"    a", "Paragraph 0-5\n  SpaceOrTab 0-4\n  Data 4-5\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])), off);
  // With it on, four columns make code and the heading's indent is capped at three.
  EXPECT_EQ(Dump("    ***"), "CodeIndented 0-7\n  SpaceOrTab 0-4\n  CodeFlowChunk 4-7\n");
}

TEST(MarkdownGolden, BlockQuotes) {
  const Golden cases[] = {
      {"> a",
       "BlockQuote 0-3\n  BlockQuotePrefix 0-2\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-2\n  Paragraph 2-3\n    "
       "Data 2-3\n"},
      // Lazy continuation: the second line has no marker and stays in the quote's paragraph.
      {"> a\nb",
       "BlockQuote 0-5\n  BlockQuotePrefix 0-2\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-2\n  Paragraph 2-5\n"
       "    Data 2-3\n    LineEnding 3-4\n    Data 4-5\n"},
      // A heading is no lazy line: it closes the quote, whose exit comes before the line ending.
      {"> a\n# h",
       "BlockQuote 0-3\n  BlockQuotePrefix 0-2\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-2\n  Paragraph 2-3\n"
       "    Data 2-3\nLineEnding 3-4\nHeadingAtx 4-7\n  HeadingAtxSequence 4-5\n  SpaceOrTab 5-6\n  HeadingAtxText "
       "6-7\n"
       "    Data 6-7\n"},
      {"> a\n\nb",
       "BlockQuote 0-3\n  BlockQuotePrefix 0-2\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-2\n  Paragraph 2-3\n"
       "    Data 2-3\nLineEnding 3-4\nBlankLineEnding 4-5\nParagraph 5-6\n  Data 5-6\n"},
      // Closed by the end of input: the exit comes last, after the final line ending.
      {"> a\n",
       "BlockQuote 0-3\n  BlockQuotePrefix 0-2\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-2\n  Paragraph 2-3\n"
       "    Data 2-3\nLineEnding 3-4\n"},
      // Three lines of one paragraph across prefixes are one text: one chain of three data spans.
      {"> a\n> b\n> c",
       "BlockQuote 0-11\n  BlockQuotePrefix 0-2\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-2\n  Paragraph 2-11\n"
       "    Data 2-3\n    LineEnding 3-4\n    BlockQuotePrefix 4-6\n      BlockQuoteMarker 4-5\n      SpaceOrTab 5-6\n"
       "    Data 6-7\n    LineEnding 7-8\n    BlockQuotePrefix 8-10\n      BlockQuoteMarker 8-9\n      SpaceOrTab "
       "9-10\n"
       "    Data 10-11\n"},
      {"> > a",
       "BlockQuote 0-5\n  BlockQuotePrefix 0-2\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-2\n  BlockQuote 2-5\n"
       "    BlockQuotePrefix 2-4\n      BlockQuoteMarker 2-3\n      SpaceOrTab 3-4\n    Paragraph 4-5\n      Data "
       "4-5\n"},
      // The tab after the marker: one column is the prefix's, the rest belongs to the content.
      {">\t\ta",
       "BlockQuote 0-4\n  BlockQuotePrefix 0-1\n    BlockQuoteMarker 0-1\n    SpaceOrTab 1-1\n  CodeIndented 1-4\n"
       "    SpaceOrTab 1-2\n    CodeFlowChunk 2-4\n"},
      {"   > a",
       "BlockQuote 0-6\n  SpaceOrTab 0-3\n  BlockQuotePrefix 3-5\n    BlockQuoteMarker 3-4\n    SpaceOrTab 4-5\n"
       "  Paragraph 5-6\n    Data 5-6\n"},
      {"    > a", "CodeIndented 0-7\n  SpaceOrTab 0-4\n  CodeFlowChunk 4-7\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])));
}

TEST(MarkdownGolden, Definitions) {
  const Golden cases[] = {
      {"[a]: /u \"t\"",
       "Definition 0-11\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n      "
       "Data 1-2\n"
       "    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n  DefinitionDestination 5-7\n"
       "    DefinitionDestinationRaw 5-7\n      DefinitionDestinationString 5-7\n        Data 5-7\n  SpaceOrTab 7-8\n"
       "  DefinitionTitle 8-11\n    DefinitionTitleMarker 8-9\n    DefinitionTitleString 9-10\n      Data 9-10\n"
       "    DefinitionTitleMarker 10-11\n"},
      {"[a]: <>",
       "Definition 0-7\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n"
       "      Data 1-2\n    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n"
       "  DefinitionDestination 5-7\n    DefinitionDestinationLiteral 5-7\n"
       "      DefinitionDestinationLiteralMarker 5-6\n      DefinitionDestinationLiteralMarker 6-7\n"},
      // Across lines: the label's line ending, the destination and the title on their own lines.
      {"[a\nb]:\n/u\n't'",
       "Definition 0-13\n  DefinitionLabel 0-5\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-4\n      "
       "Data 1-2\n"
       "      LineEnding 2-3\n      Data 3-4\n    DefinitionLabelMarker 4-5\n  DefinitionMarker 5-6\n  LineEnding 6-7\n"
       "  DefinitionDestination 7-9\n    DefinitionDestinationRaw 7-9\n      DefinitionDestinationString 7-9\n        "
       "Data 7-9\n"
       "  LineEnding 9-10\n  DefinitionTitle 10-13\n    DefinitionTitleMarker 10-11\n    DefinitionTitleString 11-12\n"
       "      Data 11-12\n    DefinitionTitleMarker 12-13\n"},
      // A title followed by text on its line fails: the definition ends after the destination.
      {"[a]: /u\n\"t\" x",
       "Definition 0-7\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n      "
       "Data 1-2\n"
       "    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n  DefinitionDestination 5-7\n"
       "    DefinitionDestinationRaw 5-7\n      DefinitionDestinationString 5-7\n        Data 5-7\nLineEnding 7-8\n"
       "Paragraph 8-13\n  Data 8-13\n"},
      // Text after a title on the destination's line: no definition at all.
      {"[a]: /u \"t\" x", "Paragraph 0-13\n  Data 0-13\n"},
      {"[  ]: x", "Paragraph 0-7\n  Data 0-7\n"},
      {"[a]: b(c", "Paragraph 0-8\n  Data 0-8\n"},
      {"[a]: b((c))",
       "Definition 0-11\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n      "
       "Data 1-2\n"
       "    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n  DefinitionDestination 5-11\n"
       "    DefinitionDestinationRaw 5-11\n      DefinitionDestinationString 5-11\n        Data 5-11\n"},
      {"[a]:", "Paragraph 0-4\n  Data 0-4\n"},
      // The failed destination leaves a tag with an attribute over the line ending: raw HTML.
      {"[a]: <b\nc>",
       "Paragraph 0-10\n  Data 0-5\n  HtmlText 5-10\n    HtmlTextData 5-7\n    LineEnding 7-8\n"
       "    HtmlTextData 8-10\n"},
      // A definition cannot interrupt a paragraph, but may follow another definition.
      {"x\n[a]: b", "Paragraph 0-8\n  Data 0-1\n  LineEnding 1-2\n  Data 2-8\n"},
      {"[a]: b\n[c]: d\ne",
       "Definition 0-6\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n      "
       "Data 1-2\n"
       "    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n  DefinitionDestination 5-6\n"
       "    DefinitionDestinationRaw 5-6\n      DefinitionDestinationString 5-6\n        Data 5-6\nLineEnding 6-7\n"
       "Definition 7-13\n  DefinitionLabel 7-10\n    DefinitionLabelMarker 7-8\n    DefinitionLabelString 8-9\n      "
       "Data 8-9\n"
       "    DefinitionLabelMarker 9-10\n  DefinitionMarker 10-11\n  SpaceOrTab 11-12\n  DefinitionDestination 12-13\n"
       "    DefinitionDestinationRaw 12-13\n      DefinitionDestinationString 12-13\n        Data 12-13\nLineEnding "
       "13-14\n"
       "Paragraph 14-15\n  Data 14-15\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])));
}

TEST(MarkdownGolden, LabelLengthLimit) {
  std::string ok = "[" + std::string(999, 'x') + "]: u";
  std::string too_long = "[" + std::string(1000, 'x') + "]: u";
  markdown_test::Parsed p = markdown_test::ParseEvents(ok, AllOn());
  ASSERT_GT(p.events.len, 0);
  EXPECT_EQ(p.events[0].name, Name::Definition);
  EXPECT_EQ(p.definitions, std::string(999, 'X') + "|");
  markdown_test::Parsed q = markdown_test::ParseEvents(too_long, AllOn());
  EXPECT_EQ(q.events[0].name, Name::Paragraph);
  EXPECT_EQ(q.definitions, "");
  // Line endings in the label do not count toward the limit.
  std::string split = "[" + std::string(500, 'x') + "\n" + std::string(499, 'y') + "]: u";
  EXPECT_EQ(markdown_test::ParseEvents(split, AllOn()).events[0].name, Name::Definition);
}

TEST(MarkdownGolden, DefinitionIdentifiers) {
  EXPECT_EQ(markdown_test::ParseEvents("[Foo  Bar]: /a\n[ x\n y ]: /b\n[é]: /c", AllOn()).definitions,
            "FOO BAR|X Y|é|");
  base::Arena* arena = base::ArenaNew();
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"\ta  b\n", "A B"}, {"a b", "A B"}, {" \t\r\n ", ""}, {"aBc\r\n\tdÉ", "ABC DÉ"}, {"", ""}};
  for (const Case& c : cases) {
    base::Str s = NormalizeIdentifier(arena, c.in);
    EXPECT_EQ(std::string(s.s, (size_t)s.len), c.out) << c.in;
    EXPECT_EQ(s.s[s.len], 0);
  }
  base::Str heap = NormalizeIdentifier(nullptr, "q r");
  EXPECT_EQ(std::string(heap.s, (size_t)heap.len), "Q R");
  base::StrFree(heap);
  base::ArenaDelete(arena);
}

TEST(MarkdownGolden, SwitchesOff) {
  struct Case {
    void (*off)(ParseOptions&);
    const char* source;
    const char* want;
  };
  const Case cases[] = {
      {[](ParseOptions& o) { o.block_quote = 0; }, "> a", "Paragraph 0-3\n  Data 0-3\n"},
      {[](ParseOptions& o) { o.heading_atx = 0; }, "# a", "Paragraph 0-3\n  Data 0-3\n"},
      {[](ParseOptions& o) { o.thematic_break = 0; }, "***", "Paragraph 0-3\n  Data 0-3\n"},
      {[](ParseOptions& o) { o.heading_setext = 0; },
       "a\n==", "Paragraph 0-4\n  Data 0-1\n  LineEnding 1-2\n  Data 2-4\n"},
      {[](ParseOptions& o) { o.definition = 0; }, "[a]: b", "Paragraph 0-6\n  Data 0-6\n"},
      {[](ParseOptions& o) { o.code_indented = 0; }, "    a", "Paragraph 0-5\n  SpaceOrTab 0-4\n  Data 4-5\n"},
  };
  for (const Case& c : cases) {
    ParseOptions o = AllOn();
    c.off(o);
    EXPECT_EQ(Dump(c.source, o), c.want) << c.source;
  }
}

TEST(MarkdownGolden, TextContent) {
  const Golden cases[] = {
      {"&#X1F;",
       "Paragraph 0-6\n  CharacterReference 0-6\n    CharacterReferenceMarker 0-1\n"
       "    CharacterReferenceMarkerNumeric 1-2\n    CharacterReferenceMarkerHexadecimal 2-3\n"
       "    CharacterReferenceValue 3-5\n    CharacterReferenceMarkerSemi 5-6\n"},
      // Outside a list item a check box form is text.
      {"[ ] a", "Paragraph 0-5\n  Data 0-5\n"},
      {"a  \nb", "Paragraph 0-5\n  Data 0-1\n  HardBreakTrailing 1-3\n  LineEnding 3-4\n  Data 4-5\n"},
      {"a \nb", "Paragraph 0-4\n  Data 0-1\n  SpaceOrTab 1-2\n  LineEnding 2-3\n  Data 3-4\n"},
      {"a \t\nb", "Paragraph 0-5\n  Data 0-1\n  SpaceOrTab 1-3\n  LineEnding 3-4\n  Data 4-5\n"},
      {"a  ", "Paragraph 0-3\n  Data 0-1\n  SpaceOrTab 1-3\n"},
      // In strings only whitespace next to a line ending is trimmed.
      {"[a]: b ' x \n y '",
       "Definition 0-16\n  DefinitionLabel 0-3\n    DefinitionLabelMarker 0-1\n    DefinitionLabelString 1-2\n"
       "      Data 1-2\n    DefinitionLabelMarker 2-3\n  DefinitionMarker 3-4\n  SpaceOrTab 4-5\n"
       "  DefinitionDestination 5-6\n    DefinitionDestinationRaw 5-6\n      DefinitionDestinationString 5-6\n"
       "        Data 5-6\n  SpaceOrTab 6-7\n  DefinitionTitle 7-16\n    DefinitionTitleMarker 7-8\n"
       "    DefinitionTitleString 8-15\n      Data 8-10\n      SpaceOrTab 10-11\n      LineEnding 11-12\n"
       "      SpaceOrTab 12-13\n      Data 13-15\n    DefinitionTitleMarker 15-16\n"},
  };
  Check(cases, (int)(sizeof(cases) / sizeof(cases[0])));
  const Golden off[] = {{"a  \nb", "Paragraph 0-5\n  Data 0-1\n  SpaceOrTab 1-3\n  LineEnding 3-4\n  Data 4-5\n"}};
  Check(off, 1, With([](ParseOptions& o) { o.hard_break_trailing = 0; }));
}
