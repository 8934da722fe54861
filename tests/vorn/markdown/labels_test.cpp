// Links, images, references and footnote calls, as trees written by hand from the grammar's rules,
// and the identifier index over definitions (constant-time lookups, the first entry wins).
#include <gtest/gtest.h>

#include <string>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Tree;

namespace labels_test {

const char kFooDefinition[] = "Definition 0-9 url=\"/u\" id=\"foo\" label=\"foo\"\n";

}  // namespace labels_test

using labels_test::kFooDefinition;

TEST(MarkdownLabels, Resources) {
  markdown_test::ExpectTrees({
      {"[a](b)", "Paragraph 0-6\n  Link 0-6 url=\"b\"\n    Text 1-2 value=\"a\"\n"},
      {"[a](<b c> \"t\")", "Paragraph 0-14\n  Link 0-14 url=\"b c\" title=\"t\"\n    Text 1-2 value=\"a\"\n"},
      {"[a]( b\n 't' )", "Paragraph 0-13\n  Link 0-13 url=\"b\" title=\"t\"\n    Text 1-2 value=\"a\"\n"},
      {"[a]()", "Paragraph 0-5\n  Link 0-5\n    Text 1-2 value=\"a\"\n"},
      {"[](b)", "Paragraph 0-5\n  Link 0-5 url=\"b\"\n"},
      // A title's line ending after trailing whitespace stays in the title, as in a definition's: no
      // hard break is made inside it, and the text after the link still has its own.
      {"[a](b \"t  \nu\")", "Paragraph 0-14\n  Link 0-14 url=\"b\" title=\"t\\nu\"\n    Text 1-2 value=\"a\"\n"},
      {"[a](b 't \t\nu') c  \nd",
       "Paragraph 0-20\n  Link 0-14 url=\"b\" title=\"t\\nu\"\n    Text 1-2 value=\"a\"\n  "
       "Text 14-16 value=\" c\"\n  Break 16-19\n  Text 19-20 value=\"d\"\n"},
      {"![a *b*](c)", "Paragraph 0-11\n  Image 0-11 url=\"c\" alt=\"a b\"\n"},
      // An unclosed title, text between destination and ")"; quotes without a space before them
      // belong to a raw destination.
      {"[a](b \"t)", "Paragraph 0-9\n  Text 0-9 value=\"[a](b \"t)\"\n"},
      {"[a](b c)", "Paragraph 0-8\n  Text 0-8 value=\"[a](b c)\"\n"},
      {"[a](b\"t\")", "Paragraph 0-9\n  Link 0-9 url=\"b\"t\"\"\n    Text 1-2 value=\"a\"\n"},
      // After a title that found no closer, a title with another closing byte still closes.
      {"[a](b \"x) [c](d 'y')",
       "Paragraph 0-20\n  Text 0-10 value=\"[a](b \"x) \"\n  Link 10-20 url=\"d\" "
       "title=\"y\"\n    Text 11-12 value=\"c\"\n"},
      {"[a](b \"x) [c](d \"y)", "Paragraph 0-19\n  Text 0-19 value=\"[a](b \"x) [c](d \"y)\"\n"},
      // A resource after a label that names no definition still links.
      {"[x]: /y\n\n[x](z)",
       "Definition 0-7 url=\"/y\" id=\"x\" label=\"x\"\nParagraph 9-15\n  Link 9-15 url=\"z\"\n"
       "    Text 10-11 value=\"x\"\n"},
  });
}

// A title's whitespace before its line ending is one span of the title's own string pass: the
// text's pass once trimmed it as well, nesting a second span (or a hard break) in the first.
TEST(MarkdownLabels, TitleWhitespaceIsOneSpan) {
  struct Run {
    const char* source;
    const char* span;  // the whitespace before the title's line ending
  };
  for (const Run& run : {Run{"[](h \"e \n\")", "SpaceOrTab 7-8\n"}, Run{"[a](h 'x  \n y')", "SpaceOrTab 8-10\n"}}) {
    std::string dump = markdown_test::Dump(run.source);
    size_t first = dump.find(run.span);
    ASSERT_NE(first, std::string::npos) << dump;
    EXPECT_EQ(dump.find(run.span, first + 1), std::string::npos) << dump;
    EXPECT_EQ(dump.find("HardBreakTrailing"), std::string::npos) << dump;
  }
}

TEST(MarkdownLabels, ParenthesesInDestinations) {
  std::string open32(32, '('), close32(32, ')');
  std::string dest32 = "a" + open32 + close32, dest33 = "a" + open32 + "(" + close32 + ")";
  std::string ok = "[l](" + dest32 + ")";
  std::string end = std::to_string(ok.size());
  markdown_test::ExpectTrees({
      {ok, "Paragraph 0-" + end + "\n  Link 0-" + end + " url=\"" + dest32 + "\"\n    Text 1-2 value=\"l\"\n"},
      {"[l](" + dest33 + ")", "Paragraph 0-" + std::to_string(dest33.size() + 5) + "\n  Text 0-" +
                                  std::to_string(dest33.size() + 5) + " value=\"[l](" + dest33 + ")\"\n"},
  });
}

TEST(MarkdownLabels, References) {
  std::string def = "[foo]: /u\n\n";
  markdown_test::ExpectTrees({
      // Shortcut, collapsed and full forms: identifier and label from the label that names the definition.
      {def + "[Foo]", std::string(kFooDefinition) + "Paragraph 11-16\n  LinkReference 11-16 id=\"foo\" label=\"Foo\"\n"
                                                    "    Text 12-15 value=\"Foo\"\n"},
      {def + "[foo][]", std::string(kFooDefinition) + "Paragraph 11-18\n  LinkReference 11-18 ref=1 id=\"foo\" "
                                                      "label=\"foo\"\n    Text 12-15 value=\"foo\"\n"},
      {def + "[bar][FOO]", std::string(kFooDefinition) + "Paragraph 11-21\n  LinkReference 11-21 ref=2 id=\"foo\" "
                                                         "label=\"FOO\"\n    Text 12-15 value=\"bar\"\n"},
      {def + "![foo]", std::string(kFooDefinition) + "Paragraph 11-17\n  ImageReference 11-17 alt=\"foo\" id=\"foo\" "
                                                     "label=\"foo\"\n"},
      // A full reference that names nothing does not fall back to the label (a second label follows).
      {def + "[foo][nope]", std::string(kFooDefinition) + "Paragraph 11-22\n  Text 11-22 value=\"[foo][nope]\"\n"},
      // Undefined labels are text.
      {"[nope]", "Paragraph 0-6\n  Text 0-6 value=\"[nope]\"\n"},
      {"[nope][]", "Paragraph 0-8\n  Text 0-8 value=\"[nope][]\"\n"},
  });
}

TEST(MarkdownLabels, LabelsSpanningQuotedLinesNameTheirDefinition) {
  markdown_test::ExpectTrees({
      {"> [a\n> b]\n>\n> [a b]: /u",
       "Blockquote 0-23\n  Paragraph 2-9\n    LinkReference 2-9 id=\"a b\" label=\"a\\nb\"\n      Text 3-8 "
       "value=\"a\\nb\"\n  Definition 14-23 url=\"/u\" id=\"a b\" label=\"a b\"\n"},
  });
}

// Labels match after full case folding and whitespace collapsing: the definition's identifier and
// the reference's are the same folded text, and a label that folds differently names nothing.
TEST(MarkdownLabels, LabelsMatchAcrossTheCaseOfEveryScript) {
  struct Case {
    const char* defined;
    const char* used;
    const char* id;  // the folded identifier both carry; null when the reference names nothing
  } cases[] = {
      {"ΟΔΟΣ", "οδος", "οδοσ"},                       // Greek, the final small sigma folding as the other one
      {"οδος", "ΟΔΟΣ", "οδοσ"},                       // either way round
      {"Straẞe", "STRASSE", "strasse"},               // the capital sharp s folds to two letters
      {"STRASSE", "straße", "strasse"},               // and so does the small one
      {"ПРИВЕТ мир", "привет\n  МИР", "привет мир"},  // Cyrillic, with a line ending and spaces between words
      {"ﬁle", "FILE", "file"},                        // a ligature folds to its letters
      {"\xE2\x84\xAA", "k", "k"},                     // the Kelvin sign is a k
      {"Ǆ", "ǆ", "ǆ"},                                // a title-case digraph's capital and small forms
      {"é", "e", nullptr},                            // folding keeps marks: no match without one
      {"İ", "i", nullptr},                            // the dotted capital I folds to i and a dot above
      {"ΑΓΩ", "αγ", nullptr},                         // a shorter label is another label
  };
  for (const Case& c : cases) {
    std::string source = std::string("[") + c.defined + "]: /u\n\n[" + c.used + "]";
    std::string tree = Tree(source);
    SCOPED_TRACE(source);
    if (!c.id) {
      EXPECT_EQ(tree.find("LinkReference"), std::string::npos) << tree;
      continue;
    }
    std::string id = std::string("id=\"") + c.id + "\"";
    size_t in_definition = tree.find(id), reference = tree.find("LinkReference");
    EXPECT_NE(reference, std::string::npos) << tree;
    if (reference == std::string::npos) continue;
    EXPECT_NE(in_definition, std::string::npos) << tree;
    EXPECT_NE(tree.find(id, reference), std::string::npos) << tree;
  }
  // Full and collapsed references and footnote calls fold the same way.
  std::string both = Tree("[ΣΟΦΙΑ]: /u\n\n[x][σοφια] [Σοφια][]");
  size_t first = both.find("LinkReference");
  EXPECT_NE(first, std::string::npos) << both;
  EXPECT_NE(both.find("LinkReference", first + 1), std::string::npos) << both;
  EXPECT_NE(Tree("[^ẞ]: note\n\n[^ss]").find("FootnoteReference"), std::string::npos);
}

TEST(MarkdownLabels, LongLabelsNameNoDefinition) {
  std::string fits(999, 'x'), too_long(1000, 'x');
  std::string source = "[" + fits + "]: /u\n\n[" + fits + "]";
  std::string tree = Tree(source);
  EXPECT_NE(tree.find("LinkReference"), std::string::npos);
  // A reference label as long as no definition's can be is text, even when its text would normalise
  // to a defined identifier (the spaces collapse).
  std::string spaced = "a" + std::string(1000, ' ') + "b";
  EXPECT_EQ(Tree("[a b]: /u\n\n[" + spaced + "]").find("LinkReference"), std::string::npos);
  EXPECT_NE(Tree("[a b]: /u\n\n[a" + std::string(997, ' ') + "b]").find("LinkReference"), std::string::npos);
  EXPECT_EQ(Tree("[" + too_long + "]").find("Link"), std::string::npos);
}

TEST(MarkdownLabels, Nesting) {
  markdown_test::ExpectTrees({
      // The inner link wins and the outer "[" becomes text.
      {"[a [b](c) d](e)",
       "Paragraph 0-15\n  Text 0-3 value=\"[a \"\n  Link 3-9 url=\"c\"\n    Text 4-5 value=\"b\"\n"
       "  Text 9-15 value=\" d](e)\"\n"},
      // Images nest in links and links in image descriptions.
      {"[![a](b)](c)", "Paragraph 0-12\n  Link 0-12 url=\"c\"\n    Image 1-8 url=\"b\" alt=\"a\"\n"},
      {"![[a](b)](c)", "Paragraph 0-12\n  Image 0-12 url=\"c\" alt=\"a\"\n"},
      // An image's description reads as plain text, the descriptions of images inside it included.
      {"![a ![b](c) d](e)", "Paragraph 0-17\n  Image 0-17 url=\"e\" alt=\"a b d\"\n"},
      {"![![![a](b)](b)](b)", "Paragraph 0-19\n  Image 0-19 url=\"b\" alt=\"a\"\n"},
      {"![x ![*y* [z](u)](v)](w)", "Paragraph 0-24\n  Image 0-24 url=\"w\" alt=\"x y z\"\n"},
      // After a link closes inside it, an outer start stays text even for a later "]".
      {"[[a](b)](c)",
       "Paragraph 0-11\n  Text 0-1 value=\"[\"\n  Link 1-7 url=\"b\"\n    Text 2-3 value=\"a\"\n"
       "  Text 7-11 value=\"](c)\"\n"},
      // A start opened after the link closed is active again.
      {"[a](b) [c](d)",
       "Paragraph 0-13\n  Link 0-6 url=\"b\"\n    Text 1-2 value=\"a\"\n  Text 6-7 value=\" \"\n"
       "  Link 7-13 url=\"d\"\n    Text 8-9 value=\"c\"\n"},
      {"[x [a](b)] [c](d)",
       "Paragraph 0-17\n  Text 0-3 value=\"[x \"\n  Link 3-9 url=\"b\"\n    Text 4-5 value=\"a\"\n"
       "  Text 9-11 value=\"] \"\n  Link 11-17 url=\"d\"\n    Text 12-13 value=\"c\"\n"},
      // A "]" with no open start is text.
      {"]", "Paragraph 0-1\n  Text 0-1 value=\"]\"\n"},
      {"a] [b", "Paragraph 0-5\n  Text 0-5 value=\"a] [b\"\n"},
  });
}

TEST(MarkdownLabels, FootnoteCallsWithoutFootnoteDefinitions) {
  // With footnote definitions off, "[^a]:" begins an ordinary definition.
  ParseOptions no_footnote_definitions = AllOn();
  no_footnote_definitions.gfm_footnote_definition = 0;
  markdown_test::ExpectTrees(
      {
          {"[^a]", "Paragraph 0-4\n  Text 0-4 value=\"[^a]\"\n"},
          // Tried as a link: an ordinary definition of "^a" makes it one, the caret in its text.
          {"[^a]: /u\n\n[^A]",
           "Definition 0-8 url=\"/u\" id=\"^a\" label=\"^a\"\nParagraph 10-14\n  LinkReference 10-14 "
           "id=\"^a\" label=\"^A\"\n    Text 11-13 value=\"^A\"\n"},
          {"[^a](b)", "Paragraph 0-7\n  Link 0-7 url=\"b\"\n    Text 1-3 value=\"^a\"\n"},
          // "![^" is no image start while footnote calls are on.
          {"![^a](b)", "Paragraph 0-8\n  Text 0-1 value=\"!\"\n  Link 1-8 url=\"b\"\n    Text 2-4 value=\"^a\"\n"},
      },
      no_footnote_definitions);
  ParseOptions off = AllOn();
  off.gfm_label_start_footnote = 0;
  EXPECT_EQ(Tree("![^a](b)", off), "Paragraph 0-8\n  Image 0-8 url=\"b\" alt=\"^a\"\n");
}

TEST(MarkdownLabels, Switches) {
  ParseOptions no_links = AllOn();
  no_links.label_start_link = 0;
  EXPECT_EQ(Tree("[a](b) ![c](d)", no_links),
            "Paragraph 0-14\n  Text 0-7 value=\"[a](b) \"\n  Image 7-14 url=\"d\" alt=\"c\"\n");
  ParseOptions no_end = AllOn();
  no_end.label_end = 0;
  EXPECT_EQ(Tree("[a](b)", no_end), "Paragraph 0-6\n  Text 0-6 value=\"[a](b)\"\n");
}

// --- Identifier index ---

TEST(MarkdownLabels, IdentifierIndexAnswersForEveryEntry) {
  ParseState state = {};
  std::vector<std::string> ids;
  for (int i = 0; i < 3000; i++) ids.push_back("ID" + std::to_string(i * 7));
  auto has = [&](const std::string& s) { return ParseStateHasDefinition(&state, base::Str(s.data(), (int)s.size())); };
  EXPECT_FALSE(has("ID0"));
  // Entries added between lookups are found too (the lists grow during a parse).
  for (size_t i = 0; i < ids.size(); i++) {
    state.definitions.Append(base::Str(ids[i].data(), (int)ids[i].size()));
    if (i % 500 == 0) {
      EXPECT_TRUE(has(ids[i]));
    }
  }
  state.definitions.Append(base::Str(ids[3].data(), (int)ids[3].size()));  // a repeat
  for (const std::string& id : ids) EXPECT_TRUE(has(id)) << id;
  for (int i = 0; i < 3000; i++) EXPECT_FALSE(has("ID" + std::to_string(i * 7 + 1)));
  EXPECT_FALSE(has(""));
  EXPECT_FALSE(ParseStateHasFootnoteDefinition(&state, base::Str("ID0", 3)));
  ParseStateFree(&state);
}

// With a footnote definition in the parse state's list, a caret label is a footnote call (and
// "![^" gives "!" then the call).
TEST(MarkdownLabels, FootnoteCallsOfDefinedFootnotes) {
  ParseOptions options = AllOn();
  auto events = [&](const std::string& source) {
    ParseState state = {};
    state.scratch = base::ArenaNew();
    state.options = &options;
    state.bytes = source.data();
    state.length = (i32)source.size();
    state.footnote_definitions.Append(base::Str("A", 1));
    base::Vec<Event> list = Parse(&state);
    std::string dump = markdown_test::DumpEvents(list);
    ParseStateFree(&state);
    base::ArenaDelete(state.scratch);
    return dump;
  };
  const std::string call =
      "GfmFootnoteCall 0-4\n    Label 0-4\n      GfmFootnoteCallLabel 0-2\n        LabelMarker 0-1\n"
      "        GfmFootnoteCallMarker 1-2\n      LabelText 2-3\n        Data 2-3\n      LabelEnd 3-4\n"
      "        LabelMarker 3-4\n";
  EXPECT_EQ(events("[^a]"), "Paragraph 0-4\n  " + call);
  EXPECT_EQ(events("[^b]"), "Paragraph 0-4\n  Data 0-4\n");
  std::string shifted =
      "Paragraph 0-5\n  Data 0-1\n  GfmFootnoteCall 1-5\n    Label 1-5\n      GfmFootnoteCallLabel 1-3\n"
      "        LabelMarker 1-2\n        GfmFootnoteCallMarker 2-3\n      LabelText 3-4\n        Data 3-4\n"
      "      LabelEnd 4-5\n        LabelMarker 4-5\n";
  EXPECT_EQ(events("![^a]"), shifted);
}
