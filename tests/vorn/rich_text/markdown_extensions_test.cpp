// Markdown extension sets: registration and replacement, surface names, plugin acceptance, the
// revision stamp across wrap-around, the parser fingerprint and configuration equality, and the
// records handed to parser plugins.
#include "vorn/rich_text/markdown_extensions.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/markdown/event_dump.h"

namespace {

using vorn::MarkdownExtensions;
using vorn::MarkdownNode;
using vorn::MarkdownParseContext;

// Fills small extension sets and checks what each registration leaves behind: list sizes, lookups
// by name, the revision stamp and the parser fingerprint. The stub functions mostly come in A and
// B pairs, so comparing pointers shows which registration won. Registration calls return the set
// and can be chained, and those that store an entry take an arena. Stamps come from one global
// counter shared by every set, so the test that writes to it must put it back. The last tests
// cover the node builders, the view plugin and the context that parser plugins read nodes through.
bool ParseA(const markdown::Node*, const MarkdownParseContext*, void*, MarkdownNode*) { return true; }
bool ParseB(const markdown::Node*, const MarkdownParseContext*, void*, MarkdownNode*) { return false; }
vorn::El* RenderA(vorn::Ctx*, const MarkdownNode*, void*) { return nullptr; }
vorn::El* RenderB(vorn::Ctx*, const MarkdownNode*, void*) { return nullptr; }
vorn::El* InlineA(vorn::Ctx*, const MarkdownNode*, const vorn::MarkdownInlineStyle*, void*, f32*) { return nullptr; }
// Returns its data as if it were an element, so a test can see that the registered pointer reached
// the function without building an element. The result must not be dereferenced.
vorn::El* SurfaceA(vorn::Ctx*, void* data) { return (vorn::El*)data; }
vorn::El* SurfaceB(vorn::Ctx*, void*) { return nullptr; }

// Every test gets its own fixture object and so its own arena. The sets are locals of the test
// body and are gone before the destructor releases the memory behind them.
struct Extensions : ::testing::Test {
  base::Arena* arena = base::ArenaNew();
  ~Extensions() override { base::ArenaDelete(arena); }
};

// A renderer is keyed by its exact name: the second "chart" takes over the first one's entry,
// function and data alike, while "Chart" finds nothing.
TEST_F(Extensions, ReRegisteringARendererReplacesItsFunction) {
  MarkdownExtensions x = {};
  int first = 1, second = 2;
  x.BlockRenderer(arena, "chart", RenderA, &first).BlockRenderer(arena, "chart", RenderB, &second);
  EXPECT_EQ(x.block_renderers.Size(), 1);
  ASSERT_NE(x.Renderer("chart"), nullptr);
  EXPECT_EQ(x.Renderer("chart")->render, RenderB);
  EXPECT_EQ(x.Renderer("chart")->data, &second);
  EXPECT_EQ(x.Renderer("Chart"), nullptr);

  u64 before = x.revision;
  x.BlockRenderer(arena, "other", nullptr, nullptr).BlockParser(arena, nullptr, nullptr);
  EXPECT_EQ(x.revision, before);  // calls that do nothing leave the stamp
  EXPECT_EQ(x.block_renderers.Size(), 1);
  EXPECT_EQ(x.block_parsers.Size(), 0);
}

// The lookups differ in how they treat case. BlockSurfaceName accepts any case and returns the
// stored lower-case name; BlockSurfaceOf and RenderBlockSurface need that stored name exactly. A
// caller with text from a document therefore asks for the name first and uses the answer for the
// other two.
TEST_F(Extensions, SurfaceNamesAreStoredInLowerCase) {
  MarkdownExtensions x = {};
  int data = 0;
  char name[] = "NoteBox";
  x.BlockSurface(arena, base::Str(name), SurfaceA, &data);
  name[0] = 'X';  // the stored name is a copy
  ASSERT_EQ(x.block_surfaces.Size(), 1);
  EXPECT_EQ(Std(x.BlockSurfaceName("NOTEBOX")), "notebox");
  EXPECT_EQ(Std(x.BlockSurfaceName("notebox")), "notebox");
  // A prefix of a stored name is no match.
  EXPECT_EQ(Std(x.BlockSurfaceName("note")), "");
  EXPECT_EQ(x.BlockSurfaceOf("NoteBox"), nullptr);
  ASSERT_NE(x.BlockSurfaceOf("notebox"), nullptr);
  EXPECT_EQ(x.RenderBlockSurface("notebox", nullptr), (vorn::El*)&data);
  EXPECT_EQ(x.RenderBlockSurface("NoteBox", nullptr), nullptr);

  x.BlockSurface(arena, "NOTEBOX", SurfaceB, nullptr);  // same name once lower-cased: replaced
  EXPECT_EQ(x.block_surfaces.Size(), 1);
  EXPECT_EQ(x.BlockSurfaceOf("notebox")->surface, SurfaceB);
  // An empty name or a null function makes the call do nothing: neither the list nor the stamp
  // changes.
  u64 before = x.revision;
  x.BlockSurface(arena, "", SurfaceA, nullptr).BlockSurface(arena, "x", nullptr, nullptr);
  EXPECT_EQ(x.block_surfaces.Size(), 1);
  EXPECT_EQ(x.revision, before);
}

// The plugin's last field selects block (1) or inline (0). An inline plugin needs a parser and
// either kind of renderer; a block plugin needs a parser and the block renderer, and an inline
// renderer does not stand in for it. A plugin that does not qualify is left out whole, so no
// parser is stored without a renderer.
TEST_F(Extensions, PluginAcceptanceRules) {
  struct Case {
    const char* name;
    vorn::MarkdownPlugin plugin;
    // The list sizes expected after one Plugin call on an empty set.
    int block_parsers, block_renderers, inline_parsers, inline_renderers;
  };
  const Case cases[] = {
      {"inline with only an inline renderer", {"m", ParseA, nullptr, InlineA, nullptr, 0}, 0, 0, 1, 1},
      {"inline with only a renderer", {"m", ParseA, RenderA, nullptr, nullptr, 0}, 0, 0, 1, 1},
      {"inline with only a parser", {"m", ParseA, nullptr, nullptr, nullptr, 0}, 0, 0, 0, 0},
      {"inline without a parser", {"m", nullptr, RenderA, InlineA, nullptr, 0}, 0, 0, 0, 0},
      {"block with parser and renderer", {"m", ParseA, RenderA, nullptr, nullptr, 1}, 1, 1, 0, 0},
      {"block with only an inline renderer", {"m", ParseA, nullptr, InlineA, nullptr, 1}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MarkdownExtensions x = {};
    x.Plugin(arena, c.plugin);
    EXPECT_EQ(x.block_parsers.Size(), c.block_parsers) << c.name;
    EXPECT_EQ(x.block_renderers.Size(), c.block_renderers) << c.name;
    EXPECT_EQ(x.inline_parsers.Size(), c.inline_parsers) << c.name;
    EXPECT_EQ(x.inline_renderers.Size(), c.inline_renderers) << c.name;
    // A new set has revision 0 and a stamp is never 0, so a nonzero revision shows that the plugin
    // was accepted.
    EXPECT_EQ(x.revision != 0, c.inline_parsers + c.block_parsers > 0) << c.name;
  }
  MarkdownExtensions x = {};
  int d = 0;
  x.Plugin(arena, {"math", ParseA, nullptr, InlineA, &d, 0});
  ASSERT_NE(x.InlineRenderer("math"), nullptr);
  EXPECT_EQ(x.InlineRenderer("math")->render_inline, InlineA);
  EXPECT_EQ(x.InlineRenderer("math")->data, &d);
  EXPECT_EQ(x.InlineRenderer("Math"), nullptr);
  // A second block plugin of the same name adds a parser and replaces the renderer.
  x.Plugin(arena, {"card", ParseA, RenderA, nullptr, nullptr, 1})
      .Plugin(arena, {"card", ParseB, RenderB, nullptr, nullptr, 1});
  EXPECT_EQ(x.block_parsers.Size(), 2);
  EXPECT_EQ(x.block_renderers.Size(), 1);
  EXPECT_EQ(x.Renderer("card")->render, RenderB);
}

// A change gives the set the counter's current value and then moves the counter on: from 5, the
// set gets 5 and the counter becomes 6.
TEST(ExtensionRevisions, StampedFromTheCounterAndNeverZero) {
  u64 saved = vorn::gMarkdownExtensionsRevision;
  MarkdownExtensions x = {};
  vorn::gMarkdownExtensionsRevision = 5;
  x.Mdx();
  EXPECT_EQ(x.revision, 5u);
  EXPECT_EQ(vorn::gMarkdownExtensionsRevision, 6u);

  // The highest value is still handed out as a stamp. The one after it is 1 and not 0, since 0 is
  // the revision of a set that was never changed.
  vorn::gMarkdownExtensionsRevision = ~0ull;
  x.Frontmatter();
  EXPECT_EQ(x.revision, ~0ull);
  x.RawHtml(false);
  EXPECT_EQ(x.revision, 1u);
  EXPECT_EQ(vorn::gMarkdownExtensionsRevision, 2u);

  // A counter that already stands at 0 is skipped over in the same way, so the stamp is 1.
  vorn::gMarkdownExtensionsRevision = 0;
  x.ParserRevision(3);
  EXPECT_EQ(x.revision, 1u);
  EXPECT_EQ(x.parser_revision, 3u);
  EXPECT_EQ(x.mdx, 1);
  EXPECT_EQ(x.frontmatter, 1);
  // The switch is stored inverted: RawHtml(false) sets it to 1, and a zeroed set allows raw HTML.
  EXPECT_EQ(x.raw_html_off, 1);
  // The counter is global, so later tests would otherwise go on from the values forced here. The
  // checks above are all EXPECTs, which do not leave the test early, so this line is reached even
  // after a mismatch.
  vorn::gMarkdownExtensionsRevision = saved;
}

// Builds the same names in the same order for both flag values; just the functions and one data
// pointer change. The data is static because the returned set still points to it, and the arena
// must outlive the set for the same reason.
MarkdownExtensions Named(base::Arena* arena, bool swap_functions) {
  static int data = 1;
  MarkdownExtensions x = {};
  x.BlockRenderer(arena, "chart", swap_functions ? RenderB : RenderA, swap_functions ? nullptr : &data)
      .BlockParser(arena, swap_functions ? ParseB : ParseA, nullptr)
      .Plugin(arena, {"math", swap_functions ? ParseB : ParseA, nullptr, InlineA, nullptr, 0})
      .BlockSurface(arena, "note", swap_functions ? SurfaceB : SurfaceA, nullptr);
  return x;
}

// Two sets that differ only in functions or data count as the same parser configuration. A changed
// parser function therefore goes unnoticed unless ParserRevision is changed along with it, which
// the last part shows to be enough.
TEST_F(Extensions, FingerprintIgnoresFunctionsButNotNamesOrSwitches) {
  MarkdownExtensions a = Named(arena, false), b = Named(arena, true);
  EXPECT_EQ(a.ParserFingerprint(), b.ParserFingerprint());
  EXPECT_TRUE(a.HasSameParserConfiguration(b));

  MarkdownExtensions renamed = Named(arena, false);
  renamed.BlockSurface(arena, "tip", SurfaceA, nullptr);
  MarkdownExtensions more = Named(arena, false);
  more.BlockSurface(arena, "tap", SurfaceA, nullptr);
  EXPECT_NE(renamed.ParserFingerprint(), a.ParserFingerprint());
  // Both sets hold two surfaces, so every count agrees and only the names, "tip" against "tap",
  // can tell them apart.
  EXPECT_NE(renamed.ParserFingerprint(), more.ParserFingerprint());
  EXPECT_FALSE(renamed.HasSameParserConfiguration(more));
  EXPECT_FALSE(renamed.HasSameParserConfiguration(a));

  MarkdownExtensions switched = Named(arena, false);
  switched.Mdx();
  EXPECT_NE(switched.ParserFingerprint(), a.ParserFingerprint());
  EXPECT_FALSE(switched.HasSameParserConfiguration(a));
  MarkdownExtensions bumped = Named(arena, false);
  bumped.ParserRevision(1);
  EXPECT_NE(bumped.ParserFingerprint(), a.ParserFingerprint());
  EXPECT_FALSE(bumped.HasSameParserConfiguration(a));
}

// Both calls stamp the toggled set, so its revision differs from the untouched one's, and still
// the two compare equal: the revision is no part of the configuration.
TEST(ExtensionFingerprints, RawHtmlBackOnEqualsNeverCalled) {
  MarkdownExtensions never = {}, toggled = {};
  toggled.RawHtml(false);
  EXPECT_NE(toggled.ParserFingerprint(), never.ParserFingerprint());
  toggled.RawHtml(true);
  EXPECT_EQ(toggled.ParserFingerprint(), never.ParserFingerprint());
  EXPECT_TRUE(toggled.HasSameParserConfiguration(never));
}

// The nine steps are the ones OneNamedRendererByHand spells out: eight for switches, parser
// revision and list sizes, then one that adds the names. A field added to the fingerprint changes
// both tests. The products overflow, which for an unsigned type means wrapping modulo 2 to the
// 64th.
TEST(ExtensionFingerprints, EmptySetByHand) {
  // Nine multiply-adds of zero over the FNV offset basis, the name sum being zero.
  const u64 prime = 1099511628211ull;
  u64 want = 0xCBF29CE484222325ull;
  for (int i = 0; i < 9; i++) want *= prime;
  MarkdownExtensions empty = {};
  EXPECT_EQ(empty.ParserFingerprint(), want);
}

TEST_F(Extensions, OneNamedRendererByHand) {
  // One block renderer "a": counts (0 parsers, 1 renderer) and the name hash from its own start.
  const u64 p = 1099511628211ull;
  // The order of the steps is part of the result, because each value is multiplied again by every
  // later step. The 1 for the renderer count goes through four more multiplications, three in the
  // loop and one when the name is added.
  u64 h = 0xCBF29CE484222325ull * p;      // frontmatter 0
  h = h * p;                              // raw_html_off
  h = h * p;                              // parser_revision
  h = h * p;                              // block parsers
  h = h * p + 1;                          // block renderers
  for (int i = 0; i < 3; i++) h = h * p;  // inline parsers, inline renderers, surfaces
  // One FNV-1a round for a one-letter name: xor the byte in, then multiply. The parentheses are
  // needed, as xor binds less tightly than the multiplication.
  u64 name = (0x14650FB0739D0383ull ^ 'a') * p;
  MarkdownExtensions x = {};
  x.BlockRenderer(arena, "a", RenderA, nullptr);
  EXPECT_EQ(x.ParserFingerprint(), h * p + name);
}

// ToMarkdown returns the markdown when there is some and the plain text otherwise, so setting the
// markdown to an empty string brings "plain" back.
TEST(MarkdownNodes, BuildersAndMarkdownFallback) {
  int data = 0;
  MarkdownNode n = MarkdownNode::New("chip", &data);
  EXPECT_EQ(Std(n.name), "chip");
  EXPECT_EQ(n.data, &data);
  EXPECT_EQ(n.text.len, 0);
  EXPECT_EQ(n.has_source, 0);
  n.Text("plain");
  EXPECT_EQ(Std(n.ToMarkdown()), "plain");
  n.Markdown("**plain**");
  EXPECT_EQ(Std(n.ToMarkdown()), "**plain**");
  n.Markdown("");
  EXPECT_EQ(Std(n.ToMarkdown()), "plain");
}

TEST(TextViewPlugins, SetupCallsTheFunctionWhenSet) {
  int calls = 0;
  // Adds 1 for a null view and 10 for a real one, so a total of 1 proves two things: the function
  // ran once, and the null view was handed through.
  vorn::TextViewPlugin p{[](vorn::TextView* view, void* d) { *(int*)d += view ? 10 : 1; }, &calls};
  p.Setup(nullptr);
  EXPECT_EQ(calls, 1);
  vorn::TextViewPlugin none{};
  none.Setup(nullptr);  // no function: nothing happens
  EXPECT_EQ(calls, 1);
}

// The definition is the root's second child, after the paragraph "x", and starts at byte 3. Reads
// that cannot be answered give an empty string: a null node, a field the node lacks, or a context
// without the arena or positions that the read needs.
TEST_F(Extensions, ParseContextReadsNodesThroughPositions) {
  markdown::ParseOptions options = markdown_test::AllOn();
  std::string text = "x\n\n[Go]: https://x.test \"T\"";
  markdown::NodePositions positions;
  markdown::Node* root = markdown::ToMdast(arena, S(text), options, &positions);
  ASSERT_NE(root, nullptr);
  markdown::Node* link = markdown::NodeChild(arena, root, 1);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ((markdown::NodeKind)link->kind, markdown::NodeKind::Definition);

  MarkdownParseContext ctx{arena, S(text), 0, &positions};
  EXPECT_EQ(Std(ctx.Value(link, markdown::NodeStrKind::Url)), "https://x.test");
  EXPECT_EQ(Std(ctx.Value(link, markdown::NodeStrKind::Title)), "T");
  EXPECT_EQ(Std(ctx.Value(link, markdown::NodeStrKind::Alt)), "");
  EXPECT_EQ(Std(ctx.Value(nullptr, markdown::NodeStrKind::Url)), "");
  EXPECT_EQ(Std(ctx.Value(link, markdown::NodeStrKind::Label)), "Go");
  EXPECT_EQ(Std(ctx.NodeSource(link)), "[Go]: https://x.test \"T\"");

  // Positions counted from a base: the range minus the base must lie inside the text.
  MarkdownParseContext shifted{arena, S(text), 4, &positions};
  // With a base of 4 the definition's start at 3 becomes -1, outside the text, so no source is
  // returned.
  EXPECT_EQ(Std(shifted.NodeSource(link)), "");
  MarkdownParseContext no_positions{arena, S(text), 0, nullptr};
  EXPECT_EQ(Std(no_positions.NodeSource(link)), "");
  MarkdownParseContext no_arena{nullptr, S(text), 0, &positions};
  EXPECT_EQ(Std(no_arena.Value(link, markdown::NodeStrKind::Url)), "");

  base::Str copy = ctx.Copy("abc");
  EXPECT_EQ(Std(copy), "abc");
  // The copy has length 3 plus a terminating zero after it, so its bytes can be used as a C
  // string.
  EXPECT_EQ(copy.s[3], 0);
  EXPECT_EQ(Std(ctx.Copy(base::Str())), "");
  // A negative length is treated as empty, so no bytes are read.
  EXPECT_EQ(Std(ctx.Copy(base::Str("x", -1))), "");
  EXPECT_EQ(Std(no_arena.Copy("abc")), "");
}

}  // namespace
