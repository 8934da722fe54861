// The front-matter plugin: the accepted YAML subset and what declines, through FrontmatterParse
// on a parse context made here (a YAML node holding the block's text), and the table it renders.

#include "vorn/component/frontmatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component {
namespace {

// Feeds FrontmatterParse hand-made markdown nodes and passes the nodes it fills to
// FrontmatterRender, with no document parser in between. The fixture's Parse helper copies each
// outcome into a Parsed: whether the block was taken, its text and its pairs as std::string, plus
// the node itself. That node carries a pointer to an arena vector, so it is to be used within the
// test that parsed it, before TearDown deletes the arena.
struct Parsed {
  bool took = false;
  std::string text;
  std::vector<std::pair<std::string, std::string>> entries;
  MarkdownNode node;
};

class FrontmatterTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }

  Parsed Parse(const std::string& block, markdown::NodeKind kind = markdown::NodeKind::Yaml) {
    markdown::Node* node = markdown::NodeNew(arena, kind);
    markdown::NodeSetStr(arena, node, markdown::NodeStrKind::Value, S(block));
    MarkdownParseContext ctx;
    ctx.arena = arena;
    ctx.text = S(block);
    Parsed p;
    // A marker name: a parse that declines must leave it in place, and the declined cases read it
    // back.
    p.node.name = base::Str("untouched");
    p.took = FrontmatterParse(node, &ctx, nullptr, &p.node);
    // The node's data is read only after an accept; a declined parse returns with empty text and
    // entries.
    if (!p.took) return p;
    p.text = Std(p.node.text);
    // data is an untyped pointer, so this cast has to name the very vector type that
    // FrontmatterParse stores; nothing checks it at run time.
    for (const FrontmatterEntry& e : *static_cast<base::ArenaVec<FrontmatterEntry>*>(p.node.data))
      p.entries.push_back({Std(e.key), Std(e.value)});
    return p;
  }
  base::Arena* arena = nullptr;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST_F(FrontmatterTest, AcceptedBlocks) {
  struct Case {
    const char* block;
    // Pairs in source order: comparing the vectors checks order and count as well as content.
    Entries want;
  } cases[] = {
      {"title: Hello\ntags: alpha", {{"title", "Hello"}, {"tags", "alpha"}}},
      {"summary: >-\n  first\n  second\n", {{"summary", "first second"}}},
      {"summary: |-\n  first\n  second\n", {{"summary", "first\nsecond"}}},
      {"summary: |-\n  first\n  \n  second\n  \n", {{"summary", "first\n\nsecond"}}},  // a blank line
      {"summary: |-\n  first\n\n  second", {{"summary", "first\nsecond"}}},            // an empty line is dropped
      {"summary: >-\n  first\n  \n  second", {{"summary", "first\nsecond"}}},
      {"time: 12:30", {{"time", "12:30"}}},
      {"empty:", {{"empty", ""}}},
      {"my-key_2: v", {{"my-key_2", "v"}}},
      {"# a comment\r\nname: x\r\n\r\n# another", {{"name", "x"}}},
      {"body: |-\n  # kept\n  text", {{"body", "# kept\ntext"}}},
      {"a: 1\nb: >-\n  two\nc: 3", {{"a", "1"}, {"b", "two"}, {"c", "3"}}},
  };
  // A folded block (>-) joins "first" and "second" with a space, while a literal one (|-) keeps
  // the newline. A line holding just the indent counts as blank: it gives "first\n\nsecond" in a
  // literal block and a single newline in a folded one.
  for (const Case& c : cases) {
    Parsed p = Parse(c.block);
    ASSERT_TRUE(p.took) << c.block;
    EXPECT_EQ(p.entries, c.want) << c.block;
    EXPECT_EQ(Std(p.node.name), "frontmatter");
  }
  // Beside the split entries, the node keeps the block's source text unchanged.
  EXPECT_EQ(Parse("title: Hello\ntags: alpha").text, "title: Hello\ntags: alpha");
}

// One bad line declines the whole block: in the fourth case "first" sets an indent of 4, so "less"
// at 2 rejects the summary too, and no partial result is left behind.
TEST_F(FrontmatterTest, DeclinedBlocksLeaveTheNodeAlone) {
  const char* blocks[] = {
      "summary: >-\n  first\n    deeper",  // more indented folded line
      "summary: >-\n\tfirst",              // tab-indented continuation
      "title: x\n  more",                  // indented line after a plain value
      "summary: >-\n    first\n  less",    // less indented than the first line
      "title: \"Quoted\"",
      "list: [a, b]",
      "note: a - b",
      "note: see # here",
      "key:value",
      "my key: v",
      ": no key",
      "no colon here",
      "# only a comment\n# and another",
      "ends: with colon:",
      "q: what? now",
      "star: *alias",
  };
  for (const char* b : blocks) {
    Parsed p = Parse(b);
    EXPECT_FALSE(p.took) << b;
    EXPECT_EQ(Std(p.node.name), "untouched") << b;
  }
  // The text has the same shape as the accepted blocks, so it is the node kind that makes this one
  // decline.
  EXPECT_FALSE(Parse("title: x", markdown::NodeKind::Toml).took);
  MarkdownNode out;
  // With both node and context null the answer is a plain false.
  EXPECT_FALSE(FrontmatterParse(nullptr, nullptr, nullptr, &out));
}

// An empty needle counts as not contained, unlike std::string::find, which would report it at
// position 0. A needle as long as the text still matches when the two are equal.
TEST(Frontmatter, ContainsAndPlugin) {
  EXPECT_TRUE(FrontmatterContains(base::Str("a - b"), base::Str("- ")));
  EXPECT_FALSE(FrontmatterContains(base::Str("ab"), base::Str("")));
  EXPECT_FALSE(FrontmatterContains(base::Str("ab"), base::Str("abc")));
  EXPECT_TRUE(FrontmatterContains(base::Str("abc"), base::Str("abc")));
  MarkdownPlugin p = FrontmatterPlugin::New();
  EXPECT_EQ(Std(p.name), "frontmatter");
  EXPECT_EQ(p.parse, &FrontmatterParse);
  EXPECT_EQ(p.render, &FrontmatterRender);
  EXPECT_EQ(p.data, nullptr);
  EXPECT_EQ(p.block, 1);
}

TEST_F(FrontmatterTest, RendersOneColumnWith192PointLabels) {
  Parsed p = Parse("title: Hello\ntags: alpha\nsummary: >-\n  a\n  b");
  ASSERT_TRUE(p.took);
  App* app = TestAppNew();
  // Rendering is called directly with just an app and an arena in the context; no window is
  // opened.
  Ctx ctx;
  ctx.app = app;
  ctx.arena = arena;
  El* el = FrontmatterRender(&ctx, &p.node, nullptr);
  ASSERT_NE(el, nullptr);
  std::vector<std::string> labels, values;
  int rows = 0;
  // The table is walked as row, item, then label with the value as its next sibling; each of those
  // two cells holds its text in its first child.
  for (El* row = el->firstChild; row; row = row->next, rows++) {
    int items = 0;
    for (El* item = row->firstChild; item; item = item->next, items++) {
      El* label = item->firstChild;
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->style.w, 192);
      labels.push_back(Std(label->firstChild->text));
      values.push_back(Std(label->next->firstChild->text));
    }
    EXPECT_EQ(items, 1);  // one column: one item per row
  }
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(labels, (std::vector<std::string>{"title", "tags", "summary"}));
  // The folded summary reaches the table already joined as "a b".
  EXPECT_EQ(values, (std::vector<std::string>{"Hello", "alpha", "a b"}));
  // A node that no parse has filled gives no element, and neither does a null node.
  MarkdownNode empty;
  EXPECT_EQ(FrontmatterRender(&ctx, &empty, nullptr), nullptr);
  EXPECT_EQ(FrontmatterRender(&ctx, nullptr, nullptr), nullptr);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
