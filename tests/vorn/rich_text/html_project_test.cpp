// The HTML projection: golden document dumps of implicit paragraphs, white space, breaks,
// textarea and pre content, lists, tables, dropped and inline elements and images, worked out by
// hand from the projection's rules; the class-language, list-start and cell-alignment readers;
// fragments projected into a node; the depth cap.
#include "vorn/rich_text/html_project.h"

#include <gtest/gtest.h>

#include <string>

#include "document_dump.h"
#include "vorn/rich_text/document_parse.h"

namespace html_project_test {

struct Golden {
  const char* source;
  const char* want;
};

std::string Projected(const std::string& html) {
  base::Arena* arena = base::ArenaNew();
  std::string out = doc_test::Dump(vorn::HtmlParse(arena, base::Str(html.data(), (int)html.size())));
  base::ArenaDelete(arena);
  return out;
}

TEST(HtmlProjection, GoldenDocuments) {
  const Golden cases[] = {
      // Loose text opens an implicit paragraph; a div closes it; text after opens another.
      {"loose <b>text</b><div>in div</div>after",
       "Paragraph\n  \"loose \"\n  \"text\" b\nContainer\n  Paragraph\n    \"in div\"\nParagraph\n  \"after\"\n"},
      // A span adds no mark; white space runs fold; a block's first text loses its leading space.
      {"<p>  a <span>s</span>   b</p>", "Paragraph\n  \"a \"\n  \"s\"\n  \" b\"\n"},
      // A br followed by an indented line: a line feed, no leading spaces; a trailing br leaves
      // no line feed.
      {"<p>x<br>\n   y<br></p>", "Paragraph\n  \"x\"\n  \"\\n\"\n  \"y\"\n"},
      {"<p>x <br>y</p>", "Paragraph\n  \"x\"\n  \"\\n\"\n  \"y\"\n"},
      // A textarea keeps its white space and drops only the first line feed.
      {"<textarea>\n\n  keep  me</textarea>", "Paragraph\n  \"\\n  keep  me\"\n"},
      // A pre of a line feed alone adds nothing; a code child's class names the language.
      {"<pre>\n</pre><pre><code class=\"x language-rust\">fn\nmain</code></pre>",
       "Code lang=\"rust\"\n  \"fn\\nmain\"\n"},
      {"<pre class=\"lang-c\">a<br>b\n\n</pre>", "Code lang=\"c\"\n  \"a\\nb\\n\"\n"},
      // List starts: 07 is 7, -1 is 1.
      {"<ol start=\"07\"><li>a</li></ol><ol start=\"-1\"><li>b</li></ol><ul><li>c</li></ul>",
       "List ordered start=7\n  ListItem\n    \"a\"\nList ordered\n  ListItem\n    \"b\"\nList\n  ListItem\n    "
       "\"c\"\n"},
      // Rows in an implied tbody: a row of th cells is a header row.
      {"<table><tr><th align=right>h</th><td style=\"text-align: center\">d</td></tr><tr><td>x</td></tr></table>",
       "Table\n  TableRow header\n    TableCell align=3\n      \"h\"\n    TableCell align=2\n      \"d\"\n"
       "  TableRow\n    TableCell\n      \"x\"\n"},
      {"<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr></tbody></table>",
       "Table\n  TableRow header\n    TableCell\n      \"h\"\n  TableRow\n    TableCell\n      \"b\"\n"},
      // Scripts, styles and the head never show.
      {"<title>T</title><style>p{}</style><p>a<script>alert(1)</script>b</p>", "Paragraph\n  \"a\"\n  \"b\"\n"},
      // Images need a src; a percentage width reads as 0.
      {"<p><img alt=no><img src=p.png width=50% height=\"12.5px\" alt=pic></p>",
       "Paragraph\n  img \"p.png\" alt=\"pic\" 0x12\n"},
      {"<h2>H <a href=u title=t>l</a></h2><hr><blockquote>q</blockquote>",
       "Heading level=2\n  \"H \"\n  \"l\" l(u)\nRule\nBlockquote\n  Paragraph\n    \"q\"\n"},
      {"<mark>m</mark><mark color=yellow>y</mark><del>d<ins>u</ins></del><kbd>k</kbd>",
       "Paragraph\n  \"m\" h#FEF08A\n  \"y\" h#FACC15\n  \"d\" s\n  \"u\" s u\n  \"k\" c\n"},
      {"", ""},
  };
  for (const Golden& c : cases) EXPECT_EQ(Projected(c.source), c.want) << "source: " << c.source;
}

TEST(HtmlProjection, FragmentsProjectIntoTheGivenNode) {
  base::Arena* arena = base::ArenaNew();
  vorn::MdNode* root = vorn::MdNodeNew(arena, vorn::MdKind::Document);
  vorn::MdNode* html = vorn::MdNodeNew(arena, vorn::MdKind::Html);
  vorn::MdNodeAppend(root, html);
  vorn::HtmlParseInto(arena, html, "<p>a</p> <i>it</i>");
  EXPECT_EQ(doc_test::Dump(root), "Html\n  Paragraph\n    \"a\"\n  Paragraph\n    \"it\" i\n");
  vorn::MdNode* last = html->last_child;
  vorn::HtmlParseInto(arena, html, base::Str());
  vorn::HtmlParseInto(nullptr, html, "<p>x</p>");
  EXPECT_EQ(html->last_child, last);
  base::ArenaDelete(arena);
}

TEST(HtmlProjection, DeepNestingIsFlattenedIntoTheAncestorsText) {
  std::string deep;
  for (int i = 0; i < 5000; i++) deep += i % 2 ? "<div>" : "<b>";
  deep += "end";
  std::string dump = Projected(deep);
  EXPECT_NE(dump.find("\"end\""), std::string::npos);
  size_t lines = 0;
  for (char c : dump) lines += c == '\n';
  EXPECT_LT(lines, 400u);
}

}  // namespace html_project_test
