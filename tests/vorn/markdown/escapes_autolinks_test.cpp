// Character escapes, hard break escapes and autolinks, as trees and event lists written by hand
// from the grammar's rules, and the round trip of autolink URLs (the bytes between the brackets).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Dump;
using markdown_test::Tree;

namespace escapes_test {

// A paragraph that is one text node holding all of source.
std::string Text(const std::string& source) {
  std::string end = std::to_string(source.size()), value;
  for (char c : source) value += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "Paragraph 0-" + end + "\n  Text 0-" + end + " value=\"" + value + "\"\n";
}

// Bare URLs and addresses inside failed autolinks would become literals of their own.
ParseOptions NoLiterals() {
  ParseOptions o = AllOn();
  o.gfm_autolink_literal = 0;
  return o;
}

std::string Autolink(const std::string& inside, const std::string& url) {
  std::string end = std::to_string(inside.size() + 2);
  return "Paragraph 0-" + end + "\n  Link 0-" + end + " url=\"" + url + "\"\n    Text 1-" +
         std::to_string(inside.size() + 1) + " value=\"" + inside + "\"\n";
}

}  // namespace escapes_test

using escapes_test::Autolink;

TEST(MarkdownEscapes, CharacterEscapes) {
  markdown_test::ExpectTrees({
      // Before a letter the backslash stays text; before punctuation it is an escape.
      {"\\a", escapes_test::Text("\\a")},
      {"\\*a*", "Paragraph 0-4\n  Text 1-4 value=\"*a*\"\n"},
      {"\\\\*a*", "Paragraph 0-5\n  Text 1-2 value=\"\\\"\n  Emphasis 2-5\n    Text 3-4 value=\"a\"\n"},
      {"\\[a](b)", "Paragraph 0-7\n  Text 1-7 value=\"[a](b)\"\n"},
      {"\\~", "Paragraph 0-2\n  Text 1-2 value=\"~\"\n"},
  });
  EXPECT_EQ(Dump("\\*"),
            "Paragraph 0-2\n  CharacterEscape 0-2\n    CharacterEscapeMarker 0-1\n"
            "    CharacterEscapeValue 1-2\n");
  ParseOptions off = AllOn();
  off.character_escape = 0;
  EXPECT_EQ(Tree("\\*a*", off), "Paragraph 0-4\n  Text 0-1 value=\"\\\"\n  Emphasis 1-4\n    Text 2-3 value=\"a\"\n");
}

TEST(MarkdownEscapes, HardBreakEscapes) {
  markdown_test::ExpectTrees({
      // The break does not take its line ending as text.
      {"a\\\nb", "Paragraph 0-4\n  Text 0-1 value=\"a\"\n  Break 1-3\n  Text 3-4 value=\"b\"\n"},
      // At the end of the paragraph's last line no line ending follows: no break.
      {"a\\", escapes_test::Text("a\\")},
      {"a\\\n\nb", "Paragraph 0-2\n  Text 0-2 value=\"a\\\"\nParagraph 4-5\n  Text 4-5 value=\"b\"\n"},
  });
  EXPECT_EQ(Dump("a\\\nb"), "Paragraph 0-4\n  Data 0-1\n  HardBreakEscape 1-2\n  LineEnding 2-3\n  Data 3-4\n");
  ParseOptions off = AllOn();
  off.hard_break_escape = 0;
  EXPECT_EQ(Tree("a\\\nb", off), escapes_test::Text("a\\\nb"));
}

TEST(MarkdownEscapes, UrlAutolinks) {
  std::string scheme32 = "a" + std::string(31, 'b');
  std::string scheme33 = "a" + std::string(32, 'b');
  markdown_test::ExpectTrees(
      {
          {"<ab:c>", Autolink("ab:c", "ab:c")},
          {"<https://x.org/a?b=c&d>", Autolink("https://x.org/a?b=c&d", "https://x.org/a?b=c&d")},
          {"<" + scheme32 + ":x>", Autolink(scheme32 + ":x", scheme32 + ":x")},
          {"<a+.-1:>", Autolink("a+.-1:", "a+.-1:")},
          // A scheme of one letter or of 33 bytes is none (and no e-mail address either).
          {"<a:b>", escapes_test::Text("<a:b>")},
          {"<" + scheme33 + ":x>", escapes_test::Text("<" + scheme33 + ":x>")},
          // A space, a line ending or "<" inside ends the attempt.
          {"<http://a b>", escapes_test::Text("<http://a b>")},
          {"<http://a\nb>", escapes_test::Text("<http://a\nb>")},
          // The "<b>" left over is raw HTML of its own.
          {"<http://a<b>", "Paragraph 0-12\n  Text 0-9 value=\"<http://a\"\n  Html 9-12 value=\"<b>\"\n"},
          // Escapes are not escapes inside: the backslash is part of the URL.
          {"<ab:\\*>", Autolink("ab:\\*", "ab:\\*")},
      },
      escapes_test::NoLiterals());
}

TEST(MarkdownEscapes, EmailAutolinks) {
  std::string label63 = std::string(63, 'd');
  markdown_test::ExpectTrees(
      {
          {"<x@y>", Autolink("x@y", "mailto:x@y")},
          {"<a.b+c@d-e.f>", Autolink("a.b+c@d-e.f", "mailto:a.b+c@d-e.f")},
          {"<x@" + label63 + ".c>", Autolink("x@" + label63 + ".c", "mailto:x@" + label63 + ".c")},
          // A "!" in the local part, a 64-byte label, a label ending or starting in "-": none.
          {"<a!b@c>", escapes_test::Text("<a!b@c>")},
          {"<x@" + label63 + "d.c>", escapes_test::Text("<x@" + label63 + "d.c>")},
          {"<a@b-.c>", escapes_test::Text("<a@b-.c>")},
          {"<a@-b>", escapes_test::Text("<a@-b>")},
          {"<@a>", escapes_test::Text("<@a>")},
          {"<a@b.>", escapes_test::Text("<a@b.>")},
      },
      escapes_test::NoLiterals());
  EXPECT_EQ(Dump("<x@y>"),
            "Paragraph 0-5\n  Autolink 0-5\n    AutolinkMarker 0-1\n    AutolinkEmail 1-4\n"
            "    AutolinkMarker 4-5\n");
  ParseOptions off = AllOn();
  off.autolink = 0;
  EXPECT_EQ(Tree("<x@y>", off), escapes_test::Text("<x@y>"));
}

// Every autolink's URL is the bytes between its brackets, "mailto:" before an address.
TEST(MarkdownEscapes, AutolinkUrlsAreTheirBytes) {
  const std::string source = "a <ab:c> b <x@y.z> c\n> <hq://q>\n\n- <m@n> <not a link>\n";
  base::Arena* arena = base::ArenaNew();
  NodePositions positions;
  Node* root = ToMdast(arena, base::Str(source.data(), (int)source.size()), AllOn(), &positions);
  ASSERT_NE(root, nullptr);
  int links = 0;
  std::vector<Node*> todo = {root};
  while (!todo.empty()) {
    Node* node = todo.back();
    todo.pop_back();
    for (Node* k : NodeKids(arena, node)) todo.push_back(k);
    if (node->kind != (u8)NodeKind::Link) continue;
    u32 start = 0, end = 0;
    ASSERT_TRUE(NodePosition(&positions, node, &start, &end));
    std::string inside = source.substr(start + 1, end - start - 2);
    std::string want = (inside.find(':') == std::string::npos ? "mailto:" : "") + inside;
    base::Str url = NodeGetStr(arena, node, NodeStrKind::Url);
    EXPECT_EQ(std::string(url.s, (size_t)url.len), want);
    links++;
  }
  EXPECT_EQ(links, 4);
  base::ArenaDelete(arena);
}
