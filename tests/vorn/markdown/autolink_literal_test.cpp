// Bare URLs and e-mail addresses, as trees written by hand from the grammar's rules: schemes, the
// www start, domains with underscores, trailing punctuation, parentheses, entity-like endings and
// brackets, addresses with and without a scheme, none inside link text, the switch, and the time of
// text that makes every start fail after a long scan.
#include <gtest/gtest.h>

#include <string>

#include "vorn/markdown/scaling.h"
#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::ExpectTrees;
using markdown_test::Tree;

namespace literal_test {

std::string Range(size_t from, size_t to) { return std::to_string(from) + "-" + std::to_string(to); }

// A paragraph of text before, a literal over [from, to) with its url, and text after.
std::string Literal(const std::string& source, size_t from, size_t to, const std::string& url) {
  std::string out = "Paragraph " + Range(0, source.size()) + "\n";
  if (from > 0) out += "  Text " + Range(0, from) + " value=\"" + source.substr(0, from) + "\"\n";
  out += "  Link " + Range(from, to) + " url=\"" + url + "\"\n    Text " + Range(from, to) + " value=\"" +
         source.substr(from, to - from) + "\"\n";
  if (to < source.size()) out += "  Text " + Range(to, source.size()) + " value=\"" + source.substr(to) + "\"\n";
  return out;
}

std::string Plain(const std::string& source) {
  return "Paragraph " + Range(0, source.size()) + "\n  Text " + Range(0, source.size()) + " value=\"" + source + "\"\n";
}

}  // namespace literal_test

using literal_test::Literal;
using literal_test::Plain;

TEST(MarkdownAutolinkLiteral, Schemes) {
  ExpectTrees({
      {"http://a.b", Literal("http://a.b", 0, 10, "http://a.b")},
      {"see HTTPS://a.b/c?d=e", Literal("see HTTPS://a.b/c?d=e", 4, 21, "HTTPS://a.b/c?d=e")},
      {"http:/a.b", Plain("http:/a.b")},
      {"ftp://a.b", Plain("ftp://a.b")},
      {"httpx://a.b", Plain("httpx://a.b")},
      // A letter right before the scheme.
      {"xhttp://a.b", Plain("xhttp://a.b")},
  });
}

TEST(MarkdownAutolinkLiteral, WwwStarts) {
  ExpectTrees({
      {"www.a.com", Literal("www.a.com", 0, 9, "http://www.a.com")},
      {"*www.a.com", Literal("*www.a.com", 1, 10, "http://www.a.com")},
      {"xwww.a.com", Plain("xwww.a.com")},
      {"www.", Plain("www.")},
      {"ww.a.com", Plain("ww.a.com")},
  });
}

TEST(MarkdownAutolinkLiteral, UnderscoresOnlyBeforeTheLastTwoLabels) {
  ExpectTrees({
      {"www.a_b.c", Plain("www.a_b.c")},
      {"www.a.b_c", Plain("www.a.b_c")},
      {"www.a_b.c.d", Literal("www.a_b.c.d", 0, 11, "http://www.a_b.c.d")},
      {"http://a.b_c", Plain("http://a.b_c")},
      // A start after the underscore that failed the domain around it has labels of its own.
      {"www.x.a_www.b", Literal("www.x.a_www.b", 8, 13, "http://www.b")},
  });
}

TEST(MarkdownAutolinkLiteral, TrailingPunctuationStaysOutside) {
  ExpectTrees({
      {"www.a.com.", Literal("www.a.com.", 0, 9, "http://www.a.com")},
      {"www.a.com?!.", Literal("www.a.com?!.", 0, 9, "http://www.a.com")},
      {"(www.a.com)", Literal("(www.a.com)", 1, 10, "http://www.a.com")},
      {"www.a.com/b(c)d", Literal("www.a.com/b(c)d", 0, 15, "http://www.a.com/b(c)d")},
      {"www.a.com/b(c))", Literal("www.a.com/b(c))", 0, 14, "http://www.a.com/b(c)")},
      {"www.a.com/b.c", Literal("www.a.com/b.c", 0, 13, "http://www.a.com/b.c")},
      // An entity-like ending stays outside (and is a reference there); without ";" it is path.
      {"www.a.com&amp;",
       "Paragraph 0-14\n  Link 0-9 url=\"http://www.a.com\"\n    Text 0-9 value=\"www.a.com\"\n"
       "  Text 9-14 value=\"&\"\n"},
      {"www.a.com&amp", Literal("www.a.com&amp", 0, 13, "http://www.a.com&amp")},
      {"http://a.b/c]", Literal("http://a.b/c]", 0, 12, "http://a.b/c")},
      {"http://a.b/c]d", Literal("http://a.b/c]d", 0, 14, "http://a.b/c]d")},
      {"http://a.b<c",
       "Paragraph 0-12\n  Link 0-10 url=\"http://a.b\"\n    Text 0-10 value=\"http://a.b\"\n"
       "  Text 10-12 value=\"<c\"\n"},
  });
}

TEST(MarkdownAutolinkLiteral, EmailAddresses) {
  ExpectTrees({
      {"a.b-c+d@e.f", Literal("a.b-c+d@e.f", 0, 11, "mailto:a.b-c+d@e.f")},
      {"x a@b.c.", Literal("x a@b.c.", 2, 7, "mailto:a@b.c")},
      {"a@b", Plain("a@b")},
      {"a@b.c1", Plain("a@b.c1")},
      {"x/a@b.c", Plain("x/a@b.c")},
      {"@b.c", Plain("@b.c")},
      {"mailto:a@b.c", Literal("mailto:a@b.c", 0, 12, "mailto:a@b.c")},
      {"xmpp:a@b.c/d", Literal("xmpp:a@b.c/d", 0, 12, "xmpp:a@b.c/d")},
      // An xmpp address keeps its resource after one "/", "@" and dots included; a second "/" ends it.
      {"xmpp:a@b.c/d@e", Literal("xmpp:a@b.c/d@e", 0, 14, "xmpp:a@b.c/d@e")},
      {"xmpp:a@b.c/d@e.f", Literal("xmpp:a@b.c/d@e.f", 0, 16, "xmpp:a@b.c/d@e.f")},
      {"xmpp:a@b.c/d1", Literal("xmpp:a@b.c/d1", 0, 13, "xmpp:a@b.c/d1")},
      {"xmpp:a@b.c/d/e", Literal("xmpp:a@b.c/d/e", 0, 12, "xmpp:a@b.c/d")},
      {"xmpp:a@b.c/d.", Literal("xmpp:a@b.c/d.", 0, 12, "xmpp:a@b.c/d")},
      {"xmpp:a@b.c/", Literal("xmpp:a@b.c/", 0, 10, "xmpp:a@b.c")},
      // The domain is judged before the resource: it still needs its dot.
      {"xmpp:a@b/c.d", Plain("xmpp:a@b/c.d")},
      {"mailto:a@b.c/d", Literal("mailto:a@b.c/d", 0, 12, "mailto:a@b.c")},
      {"foo:a@b.c", Literal("foo:a@b.c", 4, 9, "mailto:a@b.c")},
      {"a@b.c and d@e.f",
       "Paragraph 0-15\n  Link 0-5 url=\"mailto:a@b.c\"\n    Text 0-5 value=\"a@b.c\"\n  Text 5-10 value=\" and \"\n"
       "  Link 10-15 url=\"mailto:d@e.f\"\n    Text 10-15 value=\"d@e.f\"\n"},
      // Not inside link text.
      {"[a@b.c](u)", "Paragraph 0-10\n  Link 0-10 url=\"u\"\n    Text 1-6 value=\"a@b.c\"\n"},
  });
}

// Inside angle brackets the bytes belong to an autolink, or to text that failed to be one: the
// literals do not look there.
TEST(MarkdownAutolinkLiteral, NotInsideAngleBrackets) {
  ExpectTrees({
      {"<http://a.b/c@d.e>",
       "Paragraph 0-18\n  Link 0-18 url=\"http://a.b/c@d.e\"\n    Text 1-17 value=\"http://a.b/c@d.e\"\n"},
      {"<https://www.a.com/x>",
       "Paragraph 0-21\n  Link 0-21 url=\"https://www.a.com/x\"\n    Text 1-20 value=\"https://www.a.com/x\"\n"},
      {"<a@b.c>x",
       "Paragraph 0-8\n  Link 0-7 url=\"mailto:a@b.c\"\n    Text 1-6 value=\"a@b.c\"\n"
       "  Text 7-8 value=\"x\"\n"},
      {"<https://foo.bar/baz bim>", Plain("<https://foo.bar/baz bim>")},
      {"<a@b.c d>", Plain("<a@b.c d>")},
      // Beside a closed autolink a literal is its own.
      {"<https://a.b/c>d@e.f",
       "Paragraph 0-20\n  Link 0-15 url=\"https://a.b/c\"\n    Text 1-14 value=\"https://a.b/c\"\n"
       "  Link 15-20 url=\"mailto:d@e.f\"\n    Text 15-20 value=\"d@e.f\"\n"},
  });
}

TEST(MarkdownAutolinkLiteral, SwitchOff) {
  ParseOptions off = AllOn();
  off.gfm_autolink_literal = 0;
  for (const char* source : {"www.a.com", "http://a.b", "a@b.c"}) EXPECT_EQ(Tree(source, off), Plain(source));
}

// Text where every start fails only after scanning far, twenty thousand times over: an underscore
// ends every domain but the last, or a run of punctuation inside a path is followed by more
// path (one literal over the whole text).
TEST(MarkdownAutolinkLiteral, LongFailingScansGiveTheRightTree) {
  auto underscores = [](int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += "www.a_";
    return s;
  };
  auto bangs = [](int n) { return "http://a.b/" + std::string((size_t)n, '!') + "x"; };
  const int n = markdown_test::kLargeN;
  std::string source = underscores(n);
  // Only the last start finds a domain without an underscore in its last two labels: its trailing
  // underscore is punctuation after the literal, not part of it.
  EXPECT_EQ(Tree(source), Literal(source, source.size() - 6, source.size() - 1, "http://www.a"));
  source = bangs(n);
  EXPECT_EQ(Tree(source), Literal(source, 0, source.size(), source)) << "the punctuation inside the path is kept";
}
