// The markdown build, through the parse entry: golden dumps of the document (kinds, fields, runs,
// marks, segments) for references, tables, white space, inline HTML, highlight colours, inline
// math, escapes, lists, code, surfaces and plugins, worked out by hand from the build's rules;
// the start offset, the failure paragraph and the depth cap.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document_dump.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/rich_text/markdown_build.h"

namespace markdown_build_test {

// Runs markdown sources through the parse entry and compares the resulting tree, written out as
// text, with dumps worked out by hand. Built parses and dumps one source, and Check loops over an
// array of cases with it; the claim callbacks, NoSurface and RenderNothing exist to fill extension
// sets. In a dump, a segment "[a-b>c-d]" maps bytes a to b of the run's text to bytes c to d of
// the source, and a trailing "~" marks a segment that is not linear. The nesting test uses
// TreeDepth and AllText in place of a dump, because its trees come from thousands of nested
// markers.
struct Golden {
  const char* source;
  const char* want;
};

// The dump is a string of its own, made before the arena goes, so the result stays valid after the
// tree is released. A null ext parses without extensions, and offset is the byte of the source
// where parsing starts.
std::string Built(base::Str source, const vorn::MarkdownExtensions* ext = nullptr, int offset = 0) {
  base::Arena* arena = base::ArenaNew();
  std::string out = doc_test::Dump(vorn::MdParseWithExtensions(arena, source, ext, offset));
  base::ArenaDelete(arena);
  return out;
}

// The count n is given by hand at each call, so a case added to an array runs only once its call's
// count is raised too. EXPECT_EQ lets the remaining cases run after a mismatch, and the printed
// source tells which one it was.
void Check(const Golden* cases, int n, const vorn::MarkdownExtensions* ext = nullptr) {
  for (int i = 0; i < n; i++) EXPECT_EQ(Built(cases[i].source, ext), cases[i].want) << "source: " << cases[i].source;
}

// A link's segment covers its visible text and not its brackets: "a" maps to byte 1, and the next
// run starts at byte 6, past "][x]". Both definitions of y stay in the tree as nodes, although the
// link takes its target from the first.
TEST(MarkdownBuild, ReferencesResolveLaterAndTheFirstDefinitionWins) {
  const Golden cases[] = {
      {"[a][x] and [b][y]\n\n[x]: /later\n[y]: /first\n[y]: /second",
       "Paragraph src=0 block=0-17\n"
       "  \"a\" l(/later) [0-1>1-2]\n"
       "  \" and \" [0-5>6-11]\n"
       "  \"b\" l(/first) [0-1>12-13]\n"
       "Definition raw=\"x\" block=19-30\n"
       "Definition raw=\"y\" block=31-42\n"
       "Definition raw=\"y\" block=43-55\n"},
      // A reference to no definition is no link; an image reference without one shows its
      // source.
      {"[u][none] ![r][img] ![n][zz]\n\n[img]: /i.png \"T\"",
       "Paragraph src=0 block=0-28\n"
       "  \"[u][none] \" [0-10>0-10]\n"
       "  img \"/i.png\" alt=\"r\" src=10-19\n"
       "  \" ![n][zz]\" [0-9>19-28]\n"
       "Definition raw=\"img\" block=30-47\n"},
  };
  Check(cases, 2);
}

// The header row fixes two columns, so the third body cell "3" gets no node, yet the table's range
// still runs to byte 33 and covers it. The ord count does not restart in a row: the header cells
// are 1 and 2, the body cells 3 and 4. The centred delimiter ":-:" gives align=2 to the header
// cell and to the body cell below it.
TEST(MarkdownBuild, TablesDropExtraCellsAndNumberCellsAcrossTheTable) {
  const Golden cases[] = {
      {"| a | b |\n|---|:-:|\n| 1 | 2 | 3 |",
       "Table block=0-33\n"
       "  TableRow header\n"
       "    TableCell src=0 ord=1\n"
       "      \"a\" [0-1>2-3]\n"
       "    TableCell align=2 src=0 ord=2\n"
       "      \"b\" [0-1>6-7]\n"
       "  TableRow\n"
       "    TableCell src=0 ord=3\n"
       "      \"1\" [0-1>22-23]\n"
       "    TableCell align=2 src=0 ord=4\n"
       "      \"2\" [0-1>26-27]\n"},
  };
  Check(cases, 1);
}

// A segment ends wherever source bytes are dropped, or later offsets would be shifted. The line
// feed at byte 3 vanishes between the two three-byte characters, so text byte 3 maps to source
// byte 4. Of the two spaces at bytes 11 and 12 one is kept, so "two" is text 11-14 but source
// 13-16. The line feed before "latin" becomes a space and gets a segment of its own, marked as not
// linear.
TEST(MarkdownBuild, WhiteSpaceFoldsAndSoftBreaksBetweenWideCharactersVanish) {
  const Golden cases[] = {
      {"\xE6\xBC\xA2\n\xE5\xAD\x97 and  two\nlatin",
       "Paragraph src=0 block=0-22\n"
       "  \"\xE6\xBC\xA2\xE5\xAD\x97 and two latin\" [0-3>0-3] [3-11>4-12] [11-14>13-16] [14-15>16-17]~ "
       "[15-20>17-22]\n"},
  };
  Check(cases, 1);
}

// Tags leave no text, and their bytes show up as gaps between the source ranges: "bold" is at 5-9,
// and the next run starts at 13, after the closing tag. Unclosed tags differ by kind: a lone b has
// no effect, while an open code tag goes on marking text, across paragraphs too, until an
// enclosing span ends it.
TEST(MarkdownBuild, InlineHtmlPairsTogglesAndDrops) {
  const Golden cases[] = {
      // A paired b is bold; a lone b is dropped; a span is dropped, its text kept.
      {"x <b>bold</b> <b>lone <span>s</span> y",
       "Paragraph src=0 block=0-38\n"
       "  \"x \" [0-2>0-2]\n"
       "  \"bold\" b [0-4>5-9]\n"
       "  \" \" [0-1>13-14]\n"
       "  \"lone \" [0-5>17-22]\n"
       "  \"s\" [0-1>28-29]\n"
       "  \" y\" [0-2>36-38]\n"},
      // An unclosed code tag keeps the code mark for the rest of the document.
      {"a <code>c\n\nnext",
       "Paragraph src=0 block=0-9\n"
       "  \"a \" [0-2>0-2]\n"
       "  \"c\" c [0-1>8-9]\n"
       "Paragraph src=11 block=11-15\n"
       "  \"next\" c [0-4>11-15]\n"},
      // Opened inside a strong span, it ends with that span.
      {"**s <code>in** out",
       "Paragraph src=0 block=0-18\n"
       "  \"s \" b [0-2>2-4]\n"
       "  \"in\" b c [0-2>10-12]\n"
       "  \" out\" [0-4>14-18]\n"},
      // Mark colours: red is not a known word (the default yellow); blue is.
      {"a <mark style=\"background-color: red\">m</mark> <mark color=\"blue\">n</mark>",
       "Paragraph src=0 block=0-74\n"
       "  \"a \" [0-2>0-2]\n"
       "  \"m\" h#FEF08A [0-1>38-39]\n"
       "  \" \" [0-1>46-47]\n"
       "  \"n\" h#3B82F6 [0-1>66-67]\n"},
      // A br tag adds a line feed; the line after it loses its leading blanks; an img tag adds an
      // image run without a source range.
      {"x<br>   y <img src=\"p.png\" alt=\"a\" width=\"20\"> z",
       "Paragraph src=0 block=0-48\n"
       "  \"x\" [0-1>0-1]\n"
       "  \"\\n\"\n"
       "  \"y \" [0-2>8-10]\n"
       "  img \"p.png\" alt=\"a\" 20x0\n"
       "  \" z\" [0-2>46-48]\n"},
  };
  Check(cases, 5);
}

// Math without markdown inside stays one run, dollar signs included. In "$*em* y$" the emphasis
// wins: the opening dollar sign, the italic "em" and " y$" become three runs. The runs " y$" and "
// z" stay apart although both are plain, so the edge of the math is still visible in the run list.
TEST(MarkdownBuild, InlineMathIsRescuedOnlyWhenItHoldsMarkdown) {
  const Golden cases[] = {
      {"x $a+b$ and $*em* y$ z",
       "Paragraph src=0 block=0-22\n"
       "  \"x \" [0-2>0-2]\n"
       "  \"$a+b$\" [0-5>2-7]\n"
       "  \" and \" [0-5>7-12]\n"
       "  \"$\" [0-1>12-13]\n"
       "  \"em\" i [0-2>14-16]\n"
       "  \" y$\" [0-3>17-20]\n"
       "  \" z\" [0-2>20-22]\n"},
  };
  Check(cases, 1);
}

// An escape is two source bytes for one text byte, so each "\*" gets its own non-linear segment
// (text 0-1 from source 0-2), and "not em" between them maps byte for byte.
TEST(MarkdownBuild, EscapesAndTheTextAfterABackslashMapToTheirSource) {
  const Golden cases[] = {
      {"\\*not em\\*",
       "Paragraph src=0 block=0-10\n"
       "  \"*not em*\" [0-1>0-2]~ [1-7>2-8] [7-8>8-10]~\n"},
  };
  Check(cases, 1);
  // Parsed from offset 1, the text starts right after a backslash: its first character's segment
  // covers the backslash and is not linear, the rest stays linear.
  EXPECT_EQ(Built("\\abc", nullptr, 1), "Paragraph src=1 block=1-4\n  \"abc\" [0-1>0-2]~ [1-3>2-4]\n");
}

// The dump shows a list's start when it is not 1, as in "start=3". A task item's paragraph counts
// from its check box at 13, while its text begins at 17. Indented code has its block at 31 but its
// text at 35, past the four blanks, and block math becomes a Code node without a language. In a
// footnote reference the caret is skipped, which splits "[n]" into two segments; the "[n]: " put
// before a footnote's text has no segment at all. A hard break folds two blanks and a line feed,
// bytes 1-4, into one non-linear line feed.
TEST(MarkdownBuild, ListsTasksCodeAndBreaks) {
  const Golden cases[] = {
      {"1. a\n2. b\n\n- [ ] t\n- [x] u",
       "List ordered block=0-10\n"
       "  ListItem item=0-4\n"
       "    Paragraph src=3\n"
       "      \"a\" [0-1>3-4]\n"
       "  ListItem item=5-10\n"
       "    Paragraph src=8\n"
       "      \"b\" [0-1>8-9]\n"
       "List block=11-26\n"
       "  ListItem [ ] item=11-18 check=13-16\n"
       "    Paragraph src=13\n"
       "      \"t\" [0-1>17-18]\n"
       "  ListItem [x] item=19-26 check=21-24\n"
       "    Paragraph src=21\n"
       "      \"u\" [0-1>25-26]\n"},
      {"3) x\n\n```rust info\nfn x()\n```\n\n    ind\n\n$$\nm\n$$",
       "List ordered start=3 block=0-5\n"
       "  ListItem item=0-5\n"
       "    Paragraph src=3\n"
       "      \"x\" [0-1>3-4]\n"
       "Code lang=\"rust\" meta=\"info\" src=6 block=6-29\n"
       "  \"fn x()\" [0-6>19-25]\n"
       "Code src=31 block=31-38\n"
       "  \"ind\" [0-3>35-38]\n"
       "Code src=40 block=40-47\n"
       "  \"m\" [0-1>43-44]\n"},
      {"a  \nb\n\n[^n] ref\n\n[^n]: note *it*",
       "Paragraph src=0 block=0-5\n"
       "  \"a\" [0-1>0-1]\n"
       "  \"\\n\" [0-1>1-4]~\n"
       "  \"b\" [0-1>4-5]\n"
       "Paragraph src=7 block=7-15\n"
       "  \"[n]\" i [0-1>7-8] [1-3>9-11]\n"
       "  \" ref\" [0-4>11-15]\n"
       "Paragraph src=17 block=17-32\n"
       "  \"[n]: \" i\n"
       "  \"note \" [0-5>23-28]\n"
       "  \"it\" i [0-2>29-31]\n"},
  };
  Check(cases, 3);
}

// Only the outer Html node has a source range. The nodes projected from its content carry neither
// offsets nor segments, so text inside an HTML block cannot be mapped back to the source. The line
// feed before the closing div is folded into the blank that ends " z ".
TEST(MarkdownBuild, HtmlBlocksAreProjectedInPlace) {
  const Golden cases[] = {
      {"<div>\n<b>y</b> z\n</div>\n\npara",
       "Html block=0-23\n"
       "  Container\n"
       "    Paragraph\n"
       "      \"y\" b\n"
       "      \" z \"\n"
       "Paragraph src=25 block=25-29\n"
       "  \"para\" [0-4>25-29]\n"},
  };
  Check(cases, 1);
}

// BlockSurface ignores a null function, so registering a name takes a real one, even though the
// parse result shows just the name.
vorn::El* NoSurface(vorn::Ctx*, void*) { return nullptr; }

// The marker matches whatever its case, and the node gets the registered lower-case name. The
// marker line leaves no text behind: in the first case the paragraph starts at byte 12, past the
// ten bytes of the first line and the second "> ". A marker with nothing after it gives a surface
// without children.
TEST(MarkdownBuild, SurfacesAreTopLevelBlockQuotesNamingARegisteredSurface) {
  base::Arena* arena = base::ArenaNew();
  vorn::MarkdownExtensions ext = {};
  ext.BlockSurface(arena, "note", NoSurface, nullptr);
  const Golden cases[] = {
      {"> [!NOTE]\n> body *x*",
       "Surface surface=\"note\" block=0-20\n"
       "  Paragraph src=12\n"
       "    \"body \" [0-5>12-17]\n"
       "    \"x\" i [0-1>18-19]\n"},
      {"> [!NOTE]", "Surface surface=\"note\" block=0-9\n"},
      // An unknown name, an escaped marker and a quote inside a list stay block quotes.
      {"> [!TIP]\n> t",
       "Blockquote block=0-12\n"
       "  Paragraph src=2\n"
       "    \"[!TIP] t\" [0-6>2-8] [6-7>8-9]~ [7-8>11-12]\n"},
      {"- > [!NOTE]\n  > in",
       "List block=0-18\n"
       "  ListItem item=0-18\n"
       "    Blockquote\n"
       "      Paragraph src=4\n"
       "        \"[!NOTE] in\" [0-7>4-11] [7-8>11-12]~ [8-10>16-18]\n"},
  };
  Check(cases, 4, &ext);
  // Without registered surfaces the marker is plain text.
  EXPECT_EQ(Built("> [!NOTE]"), "Blockquote block=0-9\n  Paragraph src=2\n    \"[!NOTE]\" [0-7>2-9]\n");
  // The surface was registered with this arena, so it must outlive the last parse that uses ext.
  base::ArenaDelete(arena);
}

// Returning false leaves the node to the other rules of the build. On true, out describes the
// replacement: its name becomes the node's plugin name, and the data pointer given at registration
// is passed along with it.
bool ClaimChart(const markdown::Node* node, const vorn::MarkdownParseContext* ctx, void* data,
                vorn::MarkdownNode* out) {
  // The kind is tested first, so the language is read from code nodes only.
  if (vorn::MdNodeKind(node) != markdown::NodeKind::Code ||
      !base::StrEq(ctx->Value(node, markdown::NodeStrKind::Lang), "chart"))
    return false;
  *out = vorn::MarkdownNode::New("chart", data).Text("a chart");
  return true;
}

// Claims by kind alone, whatever the math holds. The claimed "$k$" becomes one atomic run with a
// single source range, 20-23, in place of segments.
bool ClaimMath(const markdown::Node* node, const vorn::MarkdownParseContext*, void* data, vorn::MarkdownNode* out) {
  if (vorn::MdNodeKind(node) != markdown::NodeKind::InlineMath) return false;
  *out = vorn::MarkdownNode::New("tex", data);
  return true;
}

// A plugin without a renderer is not accepted, and its parser would then never be asked, so the
// parse tests need this one even though they draw nothing.
vorn::El* RenderNothing(vorn::Ctx*, const vorn::MarkdownNode*, void*) { return nullptr; }

TEST(MarkdownBuild, PluginsClaimBlocksAndInlineNodes) {
  base::Arena* arena = base::ArenaNew();
  vorn::MarkdownExtensions ext = {};
  int data = 0;
  // The last field is 1 for a block plugin and 0 for an inline one; it decides whether the parser
  // is offered blocks or inline nodes.
  ext.Plugin(arena, vorn::MarkdownPlugin{"chart", ClaimChart, RenderNothing, nullptr, &data, 1});
  ext.Plugin(arena, vorn::MarkdownPlugin{"tex", ClaimMath, RenderNothing, nullptr, &data, 0});
  // The inline claim leaves text and markdown empty: the node's source stands for both.
  const Golden cases[] = {
      {"```chart\nx\n```\n\nsee $k$ here",
       "Plugin plugin=\"chart\" text=\"a chart\" block=0-14\n"
       "Paragraph src=16 block=16-28\n"
       "  \"see \" [0-4>16-20]\n"
       "  \"$k$\" atomic src=20-23\n"
       "  \" here\" [0-5>23-28]\n"},
  };
  Check(cases, 1, &ext);
  // Built releases its tree before returning, so fields missing from the dump are read from a tree
  // that is kept alive here.
  base::Arena* doc = base::ArenaNew();
  vorn::MdNode* root = vorn::MdParseWithExtensions(doc, "```chart\nx\n```", &ext, 0);
  ASSERT_NE(root->first_child, nullptr);
  EXPECT_EQ(root->first_child->plugin_data, &data);
  // Offset 0 is a real position here, as the fence opens the source, so a separate flag tells it
  // from a node without a source.
  EXPECT_EQ(root->first_child->plugin_src, 0);
  EXPECT_EQ(root->first_child->plugin_has_src, 1);
  base::ArenaDelete(doc);
  base::ArenaDelete(arena);
}

// Offsets 5 and -1 lie outside the two bytes of "ab", and the whole source is parsed. With a valid
// offset the ranges still count from the start of the full source: "cd" parsed from 4 is at 4-6.
TEST(MarkdownBuild, StartOffsetsOutsideTheSourceParseItWhole) {
  EXPECT_EQ(Built("ab", nullptr, 5), "Paragraph src=0 block=0-2\n  \"ab\" [0-2>0-2]\n");
  EXPECT_EQ(Built("ab", nullptr, -1), "Paragraph src=0 block=0-2\n  \"ab\" [0-2>0-2]\n");
  // An offset equal to the length is still valid: nothing is left to parse, and the document has
  // no blocks.
  EXPECT_EQ(Built("ab", nullptr, 2), "");
  EXPECT_EQ(Built("ab\n\ncd", nullptr, 4), "Paragraph src=4 block=4-6\n  \"cd\" [0-2>4-6]\n");
  base::Arena* arena = base::ArenaNew();
  // Even an empty source gives a Document root, without children, so callers get a node to walk.
  vorn::MdNode* root = vorn::MdParse(arena, base::Str());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->kind, vorn::MdKind::Document);
  EXPECT_EQ(root->first_child, nullptr);
  base::ArenaDelete(arena);
}

// Keeps its own stack of nodes and depths in place of recursion, so a very deep tree cannot
// exhaust the call stack while it is being measured. The root counts as depth 0.
int TreeDepth(const vorn::MdNode* root) {
  int deepest = 0;
  std::vector<std::pair<const vorn::MdNode*, int>> todo = {{root, 0}};
  while (!todo.empty()) {
    auto [n, d] = todo.back();
    todo.pop_back();
    deepest = d > deepest ? d : deepest;
    for (const vorn::MdNode* c = n->first_child; c; c = c->next) todo.push_back({c, d + 1});
  }
  return deepest;
}

// Joins the run texts in document order: a node's own runs first, then its children from first to
// last.
std::string AllText(const vorn::MdNode* root) {
  std::string out;
  std::vector<const vorn::MdNode*> todo = {root};
  while (!todo.empty()) {
    const vorn::MdNode* n = todo.back();
    todo.pop_back();
    for (const vorn::MdRun* r = n->first_run; r; r = r->next) out.append(r->text.s, (size_t)r->text.len);
    std::vector<const vorn::MdNode*> kids;
    for (const vorn::MdNode* c = n->first_child; c; c = c->next) kids.push_back(c);
    // The stack hands back the last node pushed, so children go on in reverse: for A and B, B is
    // pushed first and A is popped first. Testing before the decrement also ends the loop cleanly
    // at zero with an unsigned index.
    for (size_t i = kids.size(); i-- > 0;) todo.push_back(kids[i]);
  }
  return out;
}

// Each source nests 3000 levels of one construct: quotes, emphasis, brackets and div tags.
// Flattening may drop levels but not content, so the innermost text must still be found; the
// brackets form no links and must all come back as text.
TEST(MarkdownBuild, DeepNestingIsFlattenedAtTheCap) {
  const int n = 3000;
  struct Deep {
    std::string source;
    std::string text;
  } cases[] = {
      {std::string(n, '>') + " deep", "deep"},
      {std::string(n, '*') + "x" + std::string(n, '*'), "x"},
      {std::string(n, '[') + "y" + std::string(n, ']'), std::string(n, '[') + "y" + std::string(n, ']')},
      {"<div>" + std::string((size_t)n * 5, ' ') + "\n" +
           [] {
             std::string s;
             for (int i = 0; i < n; i++) s += "<div>";
             return s + "z";
           }(),
       "z"},
  };
  for (const Deep& c : cases) {
    base::Arena* arena = base::ArenaNew();
    vorn::MdNode* root = vorn::MdParse(arena, base::Str(c.source.data(), (int)c.source.size()));
    // The sources run to thousands of characters, so a failure message shows just the first
    // twenty.
    EXPECT_LE(TreeDepth(root), 2 * vorn::kMaxDocumentDepth + 4) << c.source.substr(0, 20);
    EXPECT_NE(AllText(root).find(c.text), std::string::npos) << c.source.substr(0, 20);
    base::ArenaDelete(arena);
  }
}

}  // namespace markdown_build_test
