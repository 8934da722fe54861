// Fenced code and math blocks, code spans and inline math, as trees written by hand from the
// grammar's rules ("Kind start-end" in bytes, then fields), and the round trip of their values:
// a value is its source less the fences or markers, the removed indentation and the stripped space.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/markdown/tree_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Tree;

namespace raw_test {

ParseOptions RawWith(const std::function<void(ParseOptions&)>& change) {
  ParseOptions o = AllOn();
  change(o);
  return o;
}

}  // namespace raw_test

using raw_test::RawWith;

TEST(MarkdownRaw, FenceLengthsAndMarkers) {
  const std::vector<markdown_test::TreeGolden> cases = {
      // Two backticks are a code span over the lines, not a fence; the line endings pad it.
      {"``\nfoo\n``", "Paragraph 0-9\n  InlineCode 0-9 value=\"foo\"\n"},
      {"```\nfoo\n```", "Code 0-11 value=\"foo\"\n"},
      {"~~~\nfoo\n~~~", "Code 0-11 value=\"foo\"\n"},
      // Two dollars open a math block.
      {"$$\na\n$$", "Math 0-7 value=\"a\"\n"},
      // A one-line block has that line as its value, without line endings.
      {"```\nx\n```\n", "Code 0-9 value=\"x\"\n"},
      // A block without content has no value.
      {"```\n```", "Code 0-7\n"},
  };
  markdown_test::ExpectTrees(cases);
}

TEST(MarkdownRaw, InfoAndMeta) {
  const std::vector<markdown_test::TreeGolden> cases = {
      {"```js  x y\nz\n```", "Code 0-16 value=\"z\" lang=\"js\" meta=\"x y\"\n"},
      // A backtick fence may not carry a backtick in its info: the line is a paragraph (its run finds
      // no closer), and the fence on the next line interrupts it.
      {"```a`b\n```", "Paragraph 0-6\n  Text 0-6 value=\"```a`b\"\nCode 7-10\n"},
      // A tilde fence may carry tildes and backticks.
      {"~~~ a`b ~c\n~~~", "Code 0-14 lang=\"a`b\" meta=\"~c\"\n"},
      // A dollar fence has no info; a dollar in its meta makes it no fence.
      {"$$ a b\nc\n$$", "Math 0-11 value=\"c\" meta=\"a b\"\n"},
      {"$$ a$b\nc", "Paragraph 0-8\n  Text 0-8 value=\"$$ a$b\\nc\"\n"},
      // Escapes and references work in the info string.
      {"``` a\\+b&amp;\n```", "Code 0-17 lang=\"a+b&\"\n"},
  };
  markdown_test::ExpectTrees(cases);
}

TEST(MarkdownRaw, ClosingFence) {
  const std::vector<markdown_test::TreeGolden> cases = {
      // Shorter does not close (the block runs to the end), longer does, text after does not.
      {"````\na\n```", "Code 0-10 value=\"a\\n```\"\n"},
      {"```\na\n````", "Code 0-10 value=\"a\"\n"},
      {"```\na\n``` b", "Code 0-11 value=\"a\\n``` b\"\n"},
      {"```\na\n```  \nb", "Code 0-11 value=\"a\"\nParagraph 12-13\n  Text 12-13 value=\"b\"\n"},
      // The closing fence may be indented up to three spaces; four is content.
      {"```\na\n   ```", "Code 0-12 value=\"a\"\n"},
      {"```\na\n    ```", "Code 0-13 value=\"a\\n    ```\"\n"},
      // Long runs are counted whole: ten open, nine do not close, eleven do; a run of the other
      // marker after them is info, not more fence.
      {"``````````\na\n`````````", "Code 0-22 value=\"a\\n`````````\"\n"},
      {"``````````\na\n```````````", "Code 0-24 value=\"a\"\n"},
      {"``````~~\na\n``````", "Code 0-17 value=\"a\" lang=\"~~\"\n"},
      {"~~~~~~~`\na\n~~~~~~~~", "Code 0-19 value=\"a\" lang=\"`\"\n"},
      {"> ``````````\n> a\n> ```````````", "Blockquote 0-30\n  Code 2-30 value=\"a\"\n"},
  };
  markdown_test::ExpectTrees(cases);
}

TEST(MarkdownRaw, IndentedFenceRemovesItsIndentFromEachLine) {
  const std::vector<markdown_test::TreeGolden> cases = {
      {"  ```\n  a\n   b\n c\n  ```", "Code 2-23 value=\"a\\n b\\nc\"\n"},
      {"  ```\n\ta", "Code 2-8 value=\"  a\"\n"},
  };
  markdown_test::ExpectTrees(cases);
}

TEST(MarkdownRaw, FenceInsideContainers) {
  const std::vector<markdown_test::TreeGolden> cases = {
      // Inside a fenced block a ">" opens no block quote.
      {"- ```\n  > a\n  ```", "List 0-17\n  ListItem 0-17\n    Code 2-17 value=\"> a\"\n"},
      // An item that ends after a blank quoted line closes its block inside its own range.
      {"> - ```f\n>\n> g",
       "Blockquote 0-14\n  List 2-10\n    ListItem 2-10\n      Code 4-9 lang=\"f\"\n  Paragraph "
       "13-14\n    Text 13-14 value=\"g\"\n"},
      // A block quote that ends closes the block in it.
      {"> ```\n> a\nb", "Blockquote 0-9\n  Code 2-9 value=\"a\"\nParagraph 10-11\n  Text 10-11 value=\"b\"\n"},
  };
  markdown_test::ExpectTrees(cases);
}

TEST(MarkdownRaw, FenceSwitches) {
  EXPECT_EQ(Tree("```\na\n```", RawWith([](ParseOptions& o) { o.code_fenced = 0; })),
            "Paragraph 0-9\n  InlineCode 0-9 value=\"a\"\n");
  EXPECT_EQ(Tree("$$\na\n$$", RawWith([](ParseOptions& o) { o.math_flow = 0; })),
            "Paragraph 0-7\n  InlineMath 0-7 value=\"a\"\n");
  EXPECT_EQ(Tree("~~~\na\n~~~", RawWith([](ParseOptions& o) { o.code_fenced = o.gfm_strikethrough = 0; })),
            "Paragraph 0-9\n  Text 0-9 value=\"~~~\\na\\n~~~\"\n");
}

TEST(MarkdownRaw, CodeSpans) {
  const std::vector<markdown_test::TreeGolden> cases = {
      {"``a`b``", "Paragraph 0-7\n  InlineCode 0-7 value=\"a`b\"\n"},
      // Not closed before the end of the paragraph: the opening run stays text.
      {"`a", "Paragraph 0-2\n  Text 0-2 value=\"`a\"\n"},
      {"`a\n\nb`", "Paragraph 0-2\n  Text 0-2 value=\"`a\"\nParagraph 4-6\n  Text 4-6 value=\"b`\"\n"},
      // One space comes off each end when both ends are spaces and not everything is.
      {"` a `", "Paragraph 0-5\n  InlineCode 0-5 value=\"a\"\n"},
      {"`  a  `", "Paragraph 0-7\n  InlineCode 0-7 value=\" a \"\n"},
      {"`  `", "Paragraph 0-4\n  InlineCode 0-4 value=\"  \"\n"},
      {"` a`", "Paragraph 0-4\n  InlineCode 0-4 value=\" a\"\n"},
      // A line ending pads like a space (CR LF as one), on either side or both.
      {"`\nfoo\n`", "Paragraph 0-7\n  InlineCode 0-7 value=\"foo\"\n"},
      {"` foo\n`", "Paragraph 0-7\n  InlineCode 0-7 value=\"foo\"\n"},
      {"`\nfoo `", "Paragraph 0-7\n  InlineCode 0-7 value=\"foo\"\n"},
      {"`\r\nfoo\r\n`", "Paragraph 0-9\n  InlineCode 0-9 value=\"foo\"\n"},
      {"`\nfoo`", "Paragraph 0-6\n  InlineCode 0-6 value=\"\\nfoo\"\n"},
      {"`a\nb`", "Paragraph 0-5\n  InlineCode 0-5 value=\"a\\nb\"\n"},
      // Only one padding byte (or CR LF) comes off each side.
      {"`  foo\n`", "Paragraph 0-8\n  InlineCode 0-8 value=\" foo\"\n"},
      // A backslash is data inside; an escaped opening marker starts nothing.
      {"`a\\`b", "Paragraph 0-5\n  InlineCode 0-4 value=\"a\\\"\n  Text 4-5 value=\"b\"\n"},
      {"\\`a`", "Paragraph 0-4\n  Text 1-4 value=\"`a`\"\n"},
      // An escaped marker before a run does not keep the run from opening.
      {"\\``a`", "Paragraph 0-5\n  Text 1-2 value=\"`\"\n  InlineCode 2-5 value=\"a\"\n"},
      // A run of another length inside is data; the first run of the opening length closes.
      {"`a``b` `c`",
       "Paragraph 0-10\n  InlineCode 0-6 value=\"a``b\"\n  Text 6-7 value=\" \"\n  InlineCode 7-10 value=\"c\"\n"},
  };
  markdown_test::ExpectTrees(cases);
}

TEST(MarkdownRaw, InlineMath) {
  const std::vector<markdown_test::TreeGolden> cases = {
      {"$a$", "Paragraph 0-3\n  InlineMath 0-3 value=\"a\"\n"},
      {"$$a$$", "Paragraph 0-5\n  InlineMath 0-5 value=\"a\"\n"},
      {"$$a$b$$", "Paragraph 0-7\n  InlineMath 0-7 value=\"a$b\"\n"},
  };
  markdown_test::ExpectTrees(cases);
  const std::vector<markdown_test::TreeGolden> no_single = {
      {"$a$", "Paragraph 0-3\n  Text 0-3 value=\"$a$\"\n"},
      {"$$a$$", "Paragraph 0-5\n  InlineMath 0-5 value=\"a\"\n"},
  };
  markdown_test::ExpectTrees(no_single, RawWith([](ParseOptions& o) { o.math_text_single_dollar = 0; }));
  EXPECT_EQ(Tree("$a$ `b`", RawWith([](ParseOptions& o) { o.math_text = o.code_text = 0; })),
            "Paragraph 0-7\n  Text 0-7 value=\"$a$ `b`\"\n");
}

// A ladder of unclosed runs of every length from 2 to 40, then a closed span of length 1: every
// opener fails without a closer of its length, and the span at the end is still found.
TEST(MarkdownRaw, UnclosedRunsOfEveryLength) {
  std::string ladder;
  for (int n = 2; n <= 40; n++) ladder += std::string((size_t)n, '`') + "a ";
  std::string source = ladder + "`x`";
  std::string end = std::to_string(source.size()), mid = std::to_string(ladder.size());
  EXPECT_EQ(Tree(source), "Paragraph 0-" + end + "\n  Text 0-" + mid + " value=\"" + ladder + "\"\n  InlineCode " +
                              mid + "-" + end + " value=\"x\"\n");
  // After the double run found no closer, the single runs it passed still pair; the last single
  // run has none after it.
  EXPECT_EQ(Tree("``a `b `c `d"),
            "Paragraph 0-12\n  Text 0-4 value=\"``a \"\n  InlineCode 4-8 value=\"b \"\n  Text 8-12 value=\"c `d\"\n");
  EXPECT_EQ(Tree("```a ``b`` c"),
            "Paragraph 0-12\n  Text 0-5 value=\"```a \"\n  InlineCode 5-10 value=\"b\"\n  Text 10-12 value=\" c\"\n");
}

// --- Round trips ---

namespace raw_test {

const char* const kCorpus[] = {
    "```\nfoo\n  bar\n```\n",
    "  ~~~ js\n  a\n b\n\n    c\n  ~~~\n",
    "$$\nx^2\n$$\n\ntext `code` and ``co`de`` and ` spaced ` and `  ` and $m$ $$n$$\n",
    "> ```\n> quoted\n> ```\n",
    "- ````\n  a\n  ```\n  ````\n",
    "``\nline\n``\n",
    "```\nunclosed\n",
};

struct Parsed {
  std::string source;
  base::Arena* arena = base::ArenaNew();
  NodePositions positions;
  Node* root = nullptr;
  explicit Parsed(const char* s) : source(s) {
    root = ToMdast(arena, base::Str(source.data(), (int)source.size()), AllOn(), &positions);
  }
  ~Parsed() { base::ArenaDelete(arena); }
};

// The value of a code span from its source range: the runs off both ends, then one space or line
// ending off each end when both ends have one and the rest is not only spaces and line endings.
std::string SpanValue(const std::string& src, u32 start, u32 end) {
  size_t run = 0;
  while (start + run < end && (src[start + run] == '`' || src[start + run] == '$')) run++;
  std::string inner = src.substr(start + run, end - start - 2 * run);
  bool blank = inner.find_first_not_of(" \r\n") == std::string::npos;
  if (blank) return inner;
  size_t head = inner.compare(0, 2, "\r\n") == 0 ? 2 : (inner[0] == ' ' || inner[0] == '\n' || inner[0] == '\r');
  size_t n = inner.size();
  size_t tail = n >= 2 && inner.compare(n - 2, 2, "\r\n") == 0
                    ? 2
                    : (inner[n - 1] == ' ' || inner[n - 1] == '\n' || inner[n - 1] == '\r');
  if (head > 0 && tail > 0) inner = inner.substr(head, n - head - tail);
  return inner;
}

// The value of a fenced block from its source range: the lines after the opening fence, each less
// up to the fence's indentation and any container prefix, without a closing fence line.
std::string BlockValue(const std::string& src, u32 start, u32 end, size_t indent, const std::string& prefix) {
  std::string block = src.substr(start, end - start);
  char marker = block[0];
  size_t fence = 0;
  while (fence < block.size() && block[fence] == marker) fence++;
  std::vector<std::string> lines;
  size_t at = block.find('\n');
  while (at != std::string::npos) {
    size_t next = block.find('\n', at + 1);
    lines.push_back(block.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  for (std::string& line : lines) {
    if (line.compare(0, prefix.size(), prefix) == 0) line = line.substr(prefix.size());
    size_t cut = 0;
    while (cut < indent && cut < line.size() && line[cut] == ' ') cut++;
    line = line.substr(cut);
  }
  if (!lines.empty()) {
    const std::string& last = lines.back();
    size_t run = last.find_first_not_of(' ');
    size_t n = 0;
    while (run != std::string::npos && run + n < last.size() && last[run + n] == marker) n++;
    if (n >= fence && last.find_first_not_of(' ', run + n) == std::string::npos) lines.pop_back();
  }
  // A block that runs to the end loses the line ending that ends the input.
  if (!lines.empty() && lines.back().empty() && block.back() == '\n') lines.pop_back();
  std::string out;
  for (size_t i = 0; i < lines.size(); i++) out += (i ? "\n" : "") + lines[i];
  return out;
}

}  // namespace raw_test

TEST(MarkdownRaw, ValuesAreTheirSourceLessMarkers) {
  int checked = 0;
  for (const char* source : raw_test::kCorpus) {
    raw_test::Parsed p(source);
    ASSERT_NE(p.root, nullptr) << source;
    std::vector<std::pair<Node*, std::string>> todo = {{p.root, ""}};
    while (!todo.empty()) {
      auto [node, prefix] = todo.back();
      todo.pop_back();
      u32 start = 0, end = 0;
      bool positioned = NodePosition(&p.positions, node, &start, &end);
      std::string value(NodeGetStr(p.arena, node, NodeStrKind::Value).s,
                        NodeGetStr(p.arena, node, NodeStrKind::Value).len);
      NodeKind kind = (NodeKind)node->kind;
      if (positioned && (kind == NodeKind::InlineCode || kind == NodeKind::InlineMath)) {
        EXPECT_EQ(value, raw_test::SpanValue(p.source, start, end)) << source;
        checked++;
      }
      if (positioned && (kind == NodeKind::Code || kind == NodeKind::Math)) {
        size_t line_start = p.source.rfind('\n', start == 0 ? 0 : start - 1);
        line_start = line_start == std::string::npos || start == 0 ? 0 : line_start + 1;
        std::string before = p.source.substr(line_start, start - line_start);
        size_t indent =
            before.size() - (before.find_last_not_of(' ') == std::string::npos ? 0 : before.find_last_not_of(' ') + 1);
        std::string container = before.substr(0, before.size() - indent);
        std::string line_prefix =
            container.empty() ? "" : (container[0] == '>' ? container : std::string(container.size(), ' '));
        EXPECT_EQ(value, raw_test::BlockValue(p.source, start, end, indent, line_prefix)) << source;
        checked++;
      }
      std::string kid_prefix = prefix;
      for (Node* k : NodeKids(p.arena, node)) todo.push_back({k, kid_prefix});
    }
  }
  EXPECT_EQ(checked, 13);
}
