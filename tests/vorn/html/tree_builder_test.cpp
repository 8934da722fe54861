/*
 * Checks the trees built from documents and fragments, mostly through tables that pair a source
 * with its expected dump. In a dump, children stand in parentheses, attributes in square brackets
 * and text in quotes; a star marks an element made without a tag, a leading "!" a doctype, and
 * "svg:" or "math:" the namespace. ParseDump and FragmentDump cover parsing and dumping in one
 * call. The other tests call Parse themselves to read node fields and attribute order or to
 * measure the size of the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "vorn/html/html.h"
#include "vorn/html/tree_dump.h"

using namespace html5ever;
using html_test::ArenaGuard;
using html_test::FragmentDump;
using html_test::ParseDump;

// Missing table parts are filled in: "<table><td>x" gets a starred tbody and tr, while a tr with
// its own tag has no star. Inside a table, text and elements such as div are placed in front of
// it, so "<table>x<tr>" gives "x" and then the table; white space alone, comments and style stay
// inside. A nested table shields the outer one: a td in the inner table does not close the outer
// cell, and after the inner "</table>" text goes on in that cell.
TEST(HtmlTreeBuilder, DocumentTrees) {
  // A new li closes an open one even across a ul, so "<li>a<ul><li>b" gives two siblings. An end
  // tag also closes what is open inside its element, and formatting elements among those are
  // opened again: in "<b>1<i>2</b>3</i>" the "3" lands in a second i. A div is not reopened, so
  // the "y" of "<b><div>x</b>y" goes straight into the body. End tags that match nothing open are
  // dropped, and the text around them joins up, as in "a</x>b".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "html*(head*, body*)"},
      {"hello", "html*(head*, body*(\"hello\"))"},
      {"<title>T</title><p>x", "html*(head*(title(\"T\")), body*(p(\"x\")))"},
      {"<html lang=en><body class=a><html dir=rtl>", "html[dir=rtl lang=en](head*, body[class=a])"},
      {"<p>a<div>b", "html*(head*, body*(p(\"a\"), div(\"b\")))"},
      {"<li>a<li>b", "html*(head*, body*(li(\"a\"), li(\"b\")))"},
      {"<li>a<ul><li>b", "html*(head*, body*(li(\"a\", ul), li(\"b\")))"},
      {"<h1>a<h2>b", "html*(head*, body*(h1(\"a\"), h2(\"b\")))"},
      {"<h1><span><h2>", "html*(head*, body*(h1(span), h2))"},
      {"<dl><dt>a<dd>b<dt>c", "html*(head*, body*(dl(dt(\"a\"), dd(\"b\"), dt(\"c\"))))"},
      {"<b>1<i>2</b>3</i>", "html*(head*, body*(b(\"1\", i(\"2\")), i(\"3\")))"},
      {"<b><div>x</b>y", "html*(head*, body*(b(div(\"x\")), \"y\"))"},
      {"<table><tr><td>x</table>", "html*(head*, body*(table(tbody*(tr(td(\"x\"))))))"},
      {"<table><td>x", "html*(head*, body*(table(tbody*(tr*(td(\"x\"))))))"},
      {"<table><tr><td>a<td>b<tr><th>c", "html*(head*, body*(table(tbody*(tr(td(\"a\"), td(\"b\")), tr(th(\"c\"))))))"},
      {"<table><tr><td><table><tr><td>x</table>y<td>z</table>",
       "html*(head*, body*(table(tbody*(tr(td(table(tbody*(tr(td(\"x\")))), \"y\"), td(\"z\"))))))"},
      {"<table><tr><td><table><td>x", "html*(head*, body*(table(tbody*(tr(td(table(tbody*(tr*(td(\"x\"))))))))))"},
      {"<table>x<tr>", "html*(head*, body*(\"x\", table(tbody*(tr))))"},
      {"<table> <tr>", "html*(head*, body*(table(\" \", tbody*(tr))))"},
      {"<table><div>a</div></table>", "html*(head*, body*(div(\"a\"), table))"},
      {"<table><style></style></table>", "html*(head*, body*(table(style)))"},
      {"<table><tr>x<td>y", "html*(head*, body*(\"x\", table(tbody*(tr(td(\"y\"))))))"},
      // A cell in a section open inside a row gets a row that closes that row, as "<tr>" would.
      {"<tr><thead><td>x", "html*(head*, body*(tr(thead), tr*(td(\"x\"))))"},
      {"<table>a<!--c-->b</table>", "html*(head*, body*(\"a\", \"b\", table(<!--c-->)))"},
      {"<table><b>x</b>y</table>", "html*(head*, body*(b(\"x\"), \"y\", table))"},
      {"<svg><circle/><text>t</text></svg>", "html*(head*, body*(svg:svg(svg:circle, svg:text(\"t\"))))"},
      {"<math><mi>x</mi></math><p>", "html*(head*, body*(math:math(math:mi(\"x\")), p))"},
      {"<div/>x", "html*(head*, body*(div, \"x\"))"},
      {"</b>", "html*(head*, body*)"},
      {"</p>", "html*(head*, body*)"},
      {"</br>", "html*(head*, body*)"},
      {"<p>a</p>b", "html*(head*, body*(p(\"a\"), \"b\"))"},
      {"a</x>b<!--c-->d", "html*(head*, body*(\"ab\", <!--c-->, \"d\"))"},
      {"<title>a</title><!--c--><p>", "html*(head*(title(\"a\")), <!--c-->, body*(p))"},
      {"<head></head><!--c-->", "html*(head, <!--c-->, body*)"},
      {"<p>x</body></html><!--c-->", "html*(head*, body*(p(\"x\")), <!--c-->)"},
      {"<p>a<!--c-->b", "html*(head*, body*(p(\"a\", <!--c-->, \"b\")))"},
      {"<!DOCTYPE html><p>", "!html, html*(head*, body*(p))"},
      {"<!--c--><p>", "<!--c-->, html*(head*, body*(p))"},
      {"<meta charset=x><p>", "html*(head*(meta[charset=x]), body*(p))"},
      {"<head><title>a</title></head><body>", "html*(head(title(\"a\")), body)"},
      {"<body><body id=x>", "html*(head*, body[id=x])"},
      {"<p>a</body>b", "html*(head*, body*(p(\"a\")), \"b\")"},
      {"<br><img src=x>y", "html*(head*, body*(br, img[src=x], \"y\"))"},
      {"<p>a<br/>b</p>", "html*(head*, body*(p(\"a\", br, \"b\")))"},
      {"<a href=1><b>x</a>y", "html*(head*, body*(a[href=1](b(\"x\")), b(\"y\")))"},
      // An element that goes into an open head makes no body: the body comes after what reaches
      // the html element later, as it does when the tree is written out and read again.
      {"<html><base>><head><t>", "html(head(base, t), \">\", body*)"},
      // A head element stays in the element open around it in the head.
      {"<head><i><title>x</title>", "html*(head(i(title(\"x\"))), body*)"},
      {"<head><title>a</title><b><meta>", "html*(head(title(\"a\"), b(meta)), body*)"},
      {"<html><head></head><!--c--><head><t>x</t></head>y", "html(head(t(\"x\")), <!--c-->, \"y\", body*)"},
  };
  // Content after "</body>" goes to the html element and not back into the body, so "<p>a</body>b"
  // puts "b" beside it. A comment after "</html>" lands there too, whereas one before the first
  // tag belongs to the document. A second html or body tag adds its attributes to the existing
  // element instead of making another.
  for (const Case& c : cases) EXPECT_EQ(ParseDump(c.in), c.out) << c.in;
}

// Where a full parser would close, drop or move something, the reduced builder's own rules keep
// it: no start tag but the paragraph closers closes an open p (an open li, dd or dt is closed by
// its sibling, with the p inside it); a button has no rule of its own; the line feed after pre,
// listing and textarea is text like any other; NUL reads as U+FFFD; a doctype joins the document
// wherever it comes; and text before any tag starts the body.
TEST(HtmlTreeBuilder, TheReducedRulesKeepWhatAFullParserDropsOrCloses) {
  struct Case {
    // The input is a std::string because two cases contain a NUL, where a plain C string would
    // end. Those cases give their length explicitly: "<p>", the NUL and "</p>" make 3 + 1 + 4 = 8.
    // One expected literal is split before its "b", which would otherwise be read as another digit
    // of the hex escape.
    std::string in;
    const char* out;
  } cases[] = {
      {"<p>a<li>b", "html*(head*, body*(p(\"a\", li(\"b\"))))"},
      {"<p>a<dd>b<dt>c", "html*(head*, body*(p(\"a\", dd(\"b\"), dt(\"c\"))))"},
      {"<li><p>a<li>b", "html*(head*, body*(li(p(\"a\")), li(\"b\")))"},
      {"<dl><dt><p>a<dd>b", "html*(head*, body*(dl(dt(p(\"a\")), dd(\"b\"))))"},
      {"<p>a<ul><li>b", "html*(head*, body*(p(\"a\"), ul(li(\"b\"))))"},
      {"<button>a<button>b", "html*(head*, body*(button(\"a\", button(\"b\"))))"},
      {"<pre>\nx</pre>", "html*(head*, body*(pre(\"\nx\")))"},
      {"<listing>\nx</listing>", "html*(head*, body*(listing(\"\nx\")))"},
      {"<textarea>\nx</textarea>", "html*(head*, body*(textarea(\"\nx\")))"},
      {std::string("a\0b", 3),
       "html*(head*, body*(\"a\xEF\xBF\xBD"
       "b\"))"},
      {std::string("<p>\0</p>", 8), "html*(head*, body*(p(\"\xEF\xBF\xBD\")))"},
      {"<p>a<!DOCTYPE html>", "html*(head*, body*(p(\"a\"))), !html"},
      {"x<!DOCTYPE html><!DOCTYPE y>", "html*(head*, body*(\"x\")), !html, !y"},
      {" \n<html><head><title>t</title>", "html(head(title(\"t\")), body*(\" \n\"))"},
      {"\t<head>", "html*(head, body*(\"\t\"))"},
  };
  // White space ahead of the first tag is kept as body text: "\t<head>" gives a head without a
  // star, then an implied body holding the tab. A late doctype becomes the document's last child,
  // behind html, and a second one is kept as well.
  for (const Case& c : cases) EXPECT_EQ(ParseDump(c.in), c.out) << c.in;
}

TEST(HtmlTreeBuilder, FragmentTrees) {
  // The context decides how the source is read. Title takes tags as text but decodes references,
  // script decodes nothing, and table supplies the missing tbody and tr. Document rules are off: a
  // doctype is dropped, and html, head and body tags nest like ordinary elements. An end tag
  // naming the context closes nothing, so "x</title>y" gives one text, "xy".
  struct Case {
    const char* in;
    const char* context;
    const char* out;
  } cases[] = {
      {"<li>a<li>b", "ul", "li(\"a\"), li(\"b\")"},
      {"a&amp;<b>c</b>", "title", "\"a&<b>c</b>\""},
      {"a&amp;<b>c</b>", "script", "\"a&amp;<b>c</b>\""},
      {"x</title>y", "TITLE", "\"xy\""},
      {"<path/>", "svg", "svg:path"},
      {"<tr>", "table", "tbody*(tr)"},
      {"<td>x", "table", "tbody*(tr*(td(\"x\")))"},
      {"<!DOCTYPE html>x", "body", "\"x\""},
      {"<html><head><body>", "body", "html(head(body))"},
      {"a</body>b", "div", "\"ab\""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FragmentDump(c.in, c.context), c.out) << c.in;
}

TEST(HtmlTreeBuilder, DocumentNodeOfAFragment) {
  ArenaGuard g;
  Node* doc = Parse(g.arena, "", base::Str(), html_test::Options(), true);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->kind, kDocumentNode);
  // The document node is named after the context, with body as the default. The name is stored in
  // lower case, and for svg and math the node also takes on that namespace.
  EXPECT_EQ(Text(NodeName(g.arena, doc)), "body");
  EXPECT_EQ(doc->first_child, 0u);
  Node* svg = Parse(g.arena, "<g>", "SVG", html_test::Options(), true);
  EXPECT_EQ(Text(NodeName(g.arena, svg)), "svg");
  EXPECT_EQ(svg->ns, kNsSvg);
  EXPECT_EQ(Parse(g.arena, "", "Math", html_test::Options(), true)->ns, kNsMathMl);
  EXPECT_EQ(Parse(nullptr, "x", base::Str(), html_test::Options(), false), nullptr);
}

TEST(HtmlTreeBuilder, HtmlAttributesMergeInFrontInOrder) {
  ArenaGuard g;
  // The second tag repeats lang, so "fr" is dropped and "en" stays. Its new attributes, dir and x,
  // go in front and keep their own order.
  Node* doc = Parse(g.arena, "<html lang=en><html dir=rtl x=1 lang=fr>", base::Str(), html_test::Options(), false);
  Node* html = NodeFirstChild(g.arena, doc);
  std::string order;
  for (Attribute* a = AttributeAt(g.arena, html->attrs); a; a = AttributeAt(g.arena, a->next)) {
    order += html_test::Get(g.arena, a->name) + "=" + html_test::Get(g.arena, a->value) + " ";
  }
  EXPECT_EQ(order, "dir=rtl x=1 lang=en ");
}

TEST(HtmlTreeBuilder, DoctypeDroppedWhenAsked) {
  ArenaGuard g;
  ParseOptions o = {};
  o.drop_doctype = true;
  EXPECT_EQ(html_test::Dump(g.arena, Parse(g.arena, "<!DOCTYPE html>", base::Str(), o, false)), "html*(head*, body*)");
}

TEST(HtmlTreeBuilder, ErrorOptionsNeverChangeTheTree) {
  // The source holds a stray "=" in a tag, a duplicate attribute and an unclosed comment, so the
  // error options have something to report while the tree must stay equal.
  const char* src = "<a =b x=1 x=2><!-- open";
  ArenaGuard g;
  ParseOptions quiet = {};
  ParseOptions loud = {};
  loud.tokenizer_errors = true;
  loud.builder_errors = true;
  EXPECT_EQ(html_test::Dump(g.arena, Parse(g.arena, src, base::Str(), quiet, false)),
            html_test::Dump(g.arena, Parse(g.arena, src, base::Str(), loud, false)));
}

TEST(HtmlTreeBuilder, ReopenedElementsShareAttributesAndAreNotImplied) {
  ArenaGuard g;
  // "</b>" closes the i as well, and the "y" opens it again. The second i repeats id=j and has no
  // star, although no tag of its own stands in the source.
  Node* doc = Parse(g.arena, "<b class=k><i id=j>x</b>y", base::Str(), html_test::Options(), false);
  EXPECT_EQ(html_test::Dump(g.arena, doc), "html*(head*, body*(b[class=k](i[id=j](\"x\")), i[id=j](\"y\")))");
}

TEST(HtmlTreeBuilder, EndTagReopensAtMostThreeOfOneName) {
  // Five b elements are open when "</a>" closes them, and only three come back around "y".
  EXPECT_EQ(ParseDump("<a><b><b><b><b><b>x</a>y"), "html*(head*, body*(a(b(b(b(b(b(\"x\")))))), b(b(b(\"y\")))))");
  // The limit counts each name by itself: with four b and four i open in turn, three of each
  // return, six elements in all, still in alternating order.
  EXPECT_EQ(ParseDump("<a><b><i><b><i><b><i><b><i>x</a>y"),
            "html*(head*, body*(a(b(i(b(i(b(i(b(i(\"x\"))))))))), b(i(b(i(b(i(\"y\"))))))))");
}

namespace {

// The count includes n itself, and the recursion goes as deep as the tree, here a few hundred
// levels.
int CountNodes(base::Arena* a, const Node* n) {
  int count = 1;
  for (Node* c = NodeFirstChild(a, n); c; c = NodeNextSibling(a, c)) count += CountNodes(a, c);
  return count;
}

std::string Repeat(const std::string& s, int k) {
  std::string out;
  for (int i = 0; i < k; i++) out += s;
  return out;
}

}  // namespace

TEST(HtmlTreeBuilder, HostileInputsStayLinear) {
  const int k = 300;
  ArenaGuard g;
  // Each "</b>" reopens at most three i elements, not all k of them.
  std::string reopen = Repeat("<b>", k) + Repeat("<i>", k) + Repeat("</b>", k);
  Node* doc = Parse(g.arena, S(reopen), base::Str(), html_test::Options(), false);
  // The start tags make 600 elements and the 300 end tags reopen at most 3 each, 900 more. With
  // the document, html, head and body that is about 1504, under the limit of 1800. Reopening all
  // 300 i elements each time would make some 90000.
  EXPECT_LT(CountNodes(g.arena, doc), 6 * k);
  // Text split by stray end tags grows one node whose buffer doubles.
  ArenaGuard t;
  std::string texts = Repeat("x</a>", 20000);
  Node* d2 = Parse(t.arena, S(texts), base::Str(), html_test::Options(), false);
  // The path goes from the document to html, then to head, and on to its next sibling, the body.
  // It relies on the source having no doctype or comment in front.
  Node* body = NodeNextSibling(t.arena, NodeFirstChild(t.arena, NodeFirstChild(t.arena, d2)));
  EXPECT_EQ(NodeData(t.arena, NodeFirstChild(t.arena, body)).len, 20000);
  // This allows 40 arena bytes for each of the 20000 pieces, 800000 in total. A new buffer for
  // each added "x" would need 1 + 2 + ... + 20000, about 200 million bytes, so growth in fixed
  // small steps fails here.
  EXPECT_LT(base::ArenaUsed(t.arena), 40u * 20000u);
}
