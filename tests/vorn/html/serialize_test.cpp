/*
 * Checks the text that Serialize writes for parsed trees: what is escaped, which elements get no
 * end tag, and whether the text gives the same tree when parsed again. BodyInner takes a source
 * through Parse, BodyOf and Serialize and returns what lies inside the body. The flag in
 * SerializeOptions decides whether the given node is written itself (true) or only its children
 * (false), and the tests on single nodes rest on that difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vorn/html/html.h"
#include "vorn/html/tree_dump.h"

using namespace html5ever;
using html_test::ArenaGuard;

namespace {

// The first loop passes over a doctype or comments in front of the html element. The body is then
// looked up by name, because html can hold text and comments beside head and body. The result is
// null when no child has that name.
Node* BodyOf(base::Arena* a, Node* doc) {
  Node* html = NodeFirstChild(a, doc);
  while (html && html->kind != kElementNode) html = NodeNextSibling(a, html);
  Node* c = NodeFirstChild(a, html);
  while (c && !base::StrEq(NodeName(a, c), "body")) c = NodeNextSibling(a, c);
  return c;
}

std::string BodyInner(const std::string& src) {
  ArenaGuard g;
  Node* doc = Parse(g.arena, S(src), base::Str(), ParseOptions{}, false);
  return Text(Serialize(g.arena, BodyOf(g.arena, doc), SerializeOptions{false}));
}

}  // namespace

TEST(HtmlSerialize, BodyContents) {
  // Attribute values escape the double quote and "&" but keep ">", while text escapes ">" as well.
  // Script and xmp contents are written raw, and textarea contents are escaped. Void elements such
  // as br get no end tag, but an svg circle closed with "/>" is written with one. A no-break space
  // comes out as its two UTF-8 bytes, not as a reference.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<p class='a\"b'>x &amp; y > z</p>", "<p class=\"a&quot;b\">x &amp; y &gt; z</p>"},
      {"<p><script>if (a<b) x</script>", "<p><script>if (a<b) x</script></p>"},
      {"<textarea>a<b</textarea>", "<textarea>a&lt;b</textarea>"},
      {"<br><img src=x>", "<br><img src=\"x\">"},
      {"<input disabled>", "<input disabled=\"\">"},
      {"<a title='x>y&amp;'>", "<a title=\"x>y&amp;\"></a>"},
      {"<svg><circle r='1'/></svg>", "<svg><circle r=\"1\"></circle></svg>"},
      {"<a href=/x/>y", "<a href=\"/x/\">y</a>"},
      {"<table><td>x", "<table><tbody><tr><td>x</td></tr></tbody></table>"},
      {"<pre>\nx</pre>&nbsp;", "<pre>\nx</pre>\xC2\xA0"},
      {"<p><!--c--><xmp><b></xmp>", "<p><!--c--><xmp><b></xmp></p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(BodyInner(c.in), c.out) << c.in;
}

TEST(HtmlSerialize, WholeDocumentsAndSingleNodes) {
  ArenaGuard g;
  Node* empty = Parse(g.arena, "", base::Str(), ParseOptions{}, false);
  EXPECT_EQ(Text(Serialize(g.arena, empty, SerializeOptions{false})), "<html><head></head><body></body></html>");
  // The document node has no markup of its own, so both settings of the flag give the same text.
  EXPECT_EQ(Text(Serialize(g.arena, empty, SerializeOptions{true})), "<html><head></head><body></body></html>");

  Node* doc = Parse(g.arena, "<!DOCTYPE html><!--x-->t", base::Str(), ParseOptions{}, false);
  Node* doctype = NodeFirstChild(g.arena, doc);
  Node* comment = NodeNextSibling(g.arena, doctype);
  EXPECT_EQ(Text(Serialize(g.arena, doctype, SerializeOptions{true})), "<!DOCTYPE html>");
  EXPECT_EQ(Text(Serialize(g.arena, comment, SerializeOptions{true})), "<!--x-->");
  // Comments and text nodes have no children, so asking for the children alone gives an empty
  // string.
  EXPECT_EQ(Text(Serialize(g.arena, comment, SerializeOptions{false})), "");
  Node* text = NodeFirstChild(g.arena, BodyOf(g.arena, doc));
  EXPECT_EQ(Text(Serialize(g.arena, text, SerializeOptions{true})), "t");
  EXPECT_EQ(Text(Serialize(g.arena, text, SerializeOptions{false})), "");
  Node* body = BodyOf(g.arena, doc);
  EXPECT_EQ(Text(Serialize(g.arena, body, SerializeOptions{true})), "<body>t</body>");
  EXPECT_EQ(Serialize(nullptr, doc, SerializeOptions{true}).len, 0);
  EXPECT_EQ(Serialize(g.arena, nullptr, SerializeOptions{true}).len, 0);
}

TEST(HtmlSerialize, FragmentInScriptContextIsWrittenRaw) {
  ArenaGuard g;
  // The fragment's document node carries the context name, so its text is treated as script
  // contents in both directions. Escaping it would give "a&lt;b&gt;&amp;amp;". The div below
  // decodes "&lt;" on reading and escapes it again on writing.
  Node* doc = Parse(g.arena, "a<b>&amp;", "script", ParseOptions{}, true);
  EXPECT_EQ(Text(Serialize(g.arena, doc, SerializeOptions{false})), "a<b>&amp;");
  Node* div = Parse(g.arena, "a&lt;b", "div", ParseOptions{}, true);
  EXPECT_EQ(Text(Serialize(g.arena, div, SerializeOptions{false})), "a&lt;b");
}

TEST(HtmlSerialize, DeepNestingNeedsNoRecursion) {
  // One stack frame per level would risk overflowing the stack at this depth, in the parser as
  // well as in the serializer.
  const int depth = 100000;
  std::string src;
  for (int i = 0; i < depth; i++) src += "<div>";
  src += "x";
  ArenaGuard g;
  Node* doc = Parse(g.arena, S(src), base::Str(), ParseOptions{}, false);
  std::string out = Text(Serialize(g.arena, BodyOf(g.arena, doc), SerializeOptions{false}));
  // Each level writes "<div>" and "</div>", 5 + 6 = 11 bytes, and the "x" adds one: 1100001 in
  // all. The end tags are absent from the source, and the "x" sits right behind the 500000 bytes
  // of start tags.
  EXPECT_EQ(out.size(), (size_t)depth * 11 + 1);
  EXPECT_EQ(out.substr(0, 10), "<div><div>");
  EXPECT_EQ(out.substr((size_t)depth * 5, 7), "x</div>");
}

// A document written out and parsed again gives the tree it was written from: written again, the
// same text. Cases where elements in an open head once made the body before the text and comments
// that reach the html element after them, and a few ordinary documents beside them.
TEST(HtmlSerialize, WrittenDocumentsReadBackTheSame) {
  const char* const sources[] = {
      "<html><base>><head><t",
      "<html><base><!--c--><head><t>x</t></head>y",
      "<html><head></head>a<head><p>b",
      ">x<head><i><title",
      "<head><i><title>t</title></i><meta>",
      "<title>T</title><p>x</p>",
      "<p>a</body>b<!--c-->",
      "<html> <head> <meta charset=x> </head> <body>a</body> </html>",
      "<pre>\n\nx</pre><textarea>\ny</textarea>",
      // The row a cell gets in a section open inside a row is written as a row of its own.
      " <tr><thead><td",
      "<table><tr><thead><td>x",
  };
  for (const char* src : sources) {
    ArenaGuard g;
    Node* doc = Parse(g.arena, S(src), base::Str(), ParseOptions{}, false);
    std::string once = Text(Serialize(g.arena, doc, SerializeOptions{false}));
    Node* again = Parse(g.arena, S(once), base::Str(), ParseOptions{}, false);
    // Written tags are explicit: only the implied marks may differ.
    auto unmarked = [&](Node* d) {
      std::string dump = html_test::Dump(g.arena, d);
      dump.erase(std::remove(dump.begin(), dump.end(), '*'), dump.end());
      return dump;
    };
    // Trees and texts are both compared, since two different trees could be written as the same
    // text.
    EXPECT_EQ(unmarked(again), unmarked(doc)) << src << "\nwritten: " << once;
    EXPECT_EQ(Text(Serialize(g.arena, again, SerializeOptions{false})), once) << src;
  }
}
