// The parse cache of a window: hits parse and allocate nothing (heap allocations counted by
// this program's operator new), markdown and HTML of one text and
// different parser configurations take their own slots, extensions that differ only in functions
// share them, the least recently used slot is evicted in a later frame, and nine distinct
// documents asked for in one frame all stay readable to its end. Parses are counted.
#include "vorn/rich_text/document_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "document_dump.h"
#include "vorn/heap_news.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/runtime/window.h"

namespace document_cache_test {

using vorn::MdNode;

struct ParseCache : ::testing::Test {
  vorn::App* app = vorn::TestAppNew();
  vorn::Window* window = vorn::TestWindowOpen(app, vorn::kNoEntity, 200, 100, 1);
  base::Arena* arena = base::ArenaNew();
  vorn::Ctx ctx{app, window, arena, vorn::kNoEntity, 0};

  ~ParseCache() override {
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
  }
  MdNode* Get(const std::string& s, bool html = false, const vorn::MarkdownExtensions* ext = nullptr) {
    return vorn::MdParseCached(&ctx, arena, base::Str(s.data(), (int)s.size()), html, ext);
  }
  u64 Parses() { return vorn::MdCacheOf(&ctx) ? vorn::MdCacheOf(&ctx)->parses : 0; }
  void NextFrame() { window->frame++; }
};

std::string Doc(int i) { return "# doc " + std::to_string(i) + "\n\ntext *" + std::to_string(i) + "*"; }

TEST_F(ParseCache, WithoutAWindowTheSourceIsParsedIntoTheGivenArena) {
  vorn::Ctx bare{app, nullptr, arena, vorn::kNoEntity, 0};
  u64 before = base::ArenaUsed(arena);
  MdNode* a = vorn::MdParseCached(&bare, arena, "*x*", false, nullptr);
  MdNode* b = vorn::MdParseCached(nullptr, arena, "<b>x</b>", true, nullptr);
  EXPECT_GT(base::ArenaUsed(arena), before);
  EXPECT_NE(a, b);
  EXPECT_EQ(doc_test::Dump(a), "Paragraph src=0 block=0-3\n  \"x\" i [0-1>1-2]\n");
  EXPECT_EQ(doc_test::Dump(b), "Paragraph\n  \"x\" b\n");
  EXPECT_EQ(vorn::MdCacheOf(&bare), nullptr);
}

TEST_F(ParseCache, AHitParsesNothingAndAllocatesNothing) {
  std::string text = Doc(1);
  MdNode* first = Get(text);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Parses(), 1u);
  u64 caller = base::ArenaUsed(arena), slots = 0;
  for (const vorn::MdCacheSlot& s : vorn::MdCacheOf(&ctx)->slots) slots += s.arena ? base::ArenaUsed(s.arena) : 0;
  NextFrame();
  std::string copy = text;  // another buffer with the same bytes
  EXPECT_EQ(Get(copy), first);
  EXPECT_EQ(Parses(), 1u);
  EXPECT_EQ(base::ArenaUsed(arena), caller);
  u64 after = 0;
  for (const vorn::MdCacheSlot& s : vorn::MdCacheOf(&ctx)->slots) after += s.arena ? base::ArenaUsed(s.arena) : 0;
  EXPECT_EQ(after, slots);
}

TEST_F(ParseCache, MarkdownAndHtmlOfOneTextTakeTwoSlots) {
  MdNode* md = Get("<b>x</b> *y*");
  MdNode* html = Get("<b>x</b> *y*", true);
  EXPECT_NE(md, html);
  EXPECT_EQ(Parses(), 2u);
  EXPECT_EQ(Get("<b>x</b> *y*"), md);
  EXPECT_EQ(Get("<b>x</b> *y*", true), html);
  EXPECT_EQ(Parses(), 2u);
  EXPECT_EQ(doc_test::Dump(html), "Paragraph\n  \"x\" b\n  \" *y*\"\n");
}

bool ParseNothing(const markdown::Node*, const vorn::MarkdownParseContext*, void*, vorn::MarkdownNode*) {
  return false;
}
bool ParseNothingElse(const markdown::Node*, const vorn::MarkdownParseContext*, void*, vorn::MarkdownNode*) {
  return false;
}
vorn::El* RenderOne(vorn::Ctx*, const vorn::MarkdownNode*, void*) { return nullptr; }
vorn::El* RenderTwo(vorn::Ctx*, const vorn::MarkdownNode*, void*) { return nullptr; }

TEST_F(ParseCache, ExtensionsDifferingOnlyInFunctionsShareEntries) {
  base::Arena* ext_arena = base::ArenaNew();
  vorn::MarkdownExtensions one = {}, two = {}, other = {};
  one.Plugin(ext_arena, vorn::MarkdownPlugin{"p", ParseNothing, RenderOne, nullptr, nullptr, 1});
  two.Plugin(ext_arena, vorn::MarkdownPlugin{"p", ParseNothingElse, RenderTwo, nullptr, nullptr, 1});
  other.Plugin(ext_arena, vorn::MarkdownPlugin{"q", ParseNothing, RenderOne, nullptr, nullptr, 1});
  MdNode* a = Get("same", false, &one);
  EXPECT_EQ(Get("same", false, &two), a);
  EXPECT_EQ(Parses(), 1u);
  EXPECT_NE(Get("same", false, &other), a);
  EXPECT_NE(Get("same", false, nullptr), a);
  EXPECT_EQ(Parses(), 3u);
  base::ArenaDelete(ext_arena);
}

TEST_F(ParseCache, TheNinthDocumentEvictsTheLeastRecentlyUsed) {
  MdNode* roots[8];
  for (int i = 0; i < 8; i++) {
    NextFrame();
    roots[i] = Get(Doc(i));
  }
  NextFrame();
  EXPECT_EQ(Get(Doc(0)), roots[0]);  // doc 1 is now the least recently used
  NextFrame();
  Get(Doc(8));
  EXPECT_EQ(Parses(), 9u);
  NextFrame();
  for (int i : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(Get(Doc(i)), roots[i]) << i;
  EXPECT_EQ(Parses(), 9u);
  NextFrame();
  MdNode* again = Get(Doc(1));
  EXPECT_EQ(Parses(), 10u);
  EXPECT_EQ(doc_test::Dump(again).substr(0, 17), "Heading level=1 s");
}

TEST_F(ParseCache, NineDistinctDocumentsInOneFrameStayValidToItsEnd) {
  MdNode* roots[9];
  for (int i = 0; i < 9; i++) roots[i] = Get(Doc(i));
  // Read every tree after the ninth parse: a freed arena would be a use after free here.
  for (int i = 0; i < 9; i++) {
    base::Arena* fresh = base::ArenaNew();
    std::string text = Doc(i);
    EXPECT_EQ(doc_test::Dump(roots[i]), doc_test::Dump(vorn::MdParse(fresh, base::Str(text.data(), (int)text.size()))))
        << i;
    base::ArenaDelete(fresh);
  }
  EXPECT_EQ(Get(Doc(8)), roots[8]);  // the extra slot serves its frame
  EXPECT_EQ(vorn::MdCacheOf(&ctx)->extra.len, 1);
  NextFrame();
  Get(Doc(9));
  EXPECT_EQ(vorn::MdCacheOf(&ctx)->extra.len, 0);
  EXPECT_EQ(Parses(), 10u);
}

// Counted as heap allocations, not arena bytes: 1,000 hits over two frames, with and without
// extensions, make none.
TEST_F(ParseCache, AThousandHitsMakeNoHeapAllocation) {
  base::Arena* ext_arena = base::ArenaNew();
  vorn::MarkdownExtensions ext = {};
  ext.Plugin(ext_arena, vorn::MarkdownPlugin{"p", ParseNothing, RenderOne, nullptr, nullptr, 1});
  std::string text = Doc(1), html = "<b>x</b>";
  MdNode* plain = Get(text);
  MdNode* extended = Get(text, false, &ext);
  MdNode* tags = Get(html, true);
  long before = heap_news::HeapNews();
  int same = 0;
  for (int i = 0; i < 1000; i++) {
    if (i == 500) NextFrame();
    MdNode* got = i % 3 == 0 ? Get(text) : i % 3 == 1 ? Get(text, false, &ext) : Get(html, true);
    same += got == (i % 3 == 0 ? plain : i % 3 == 1 ? extended : tags);
  }
  long made = heap_news::HeapNews() - before;
  EXPECT_EQ(same, 1000);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(Parses(), 3u);
  base::ArenaDelete(ext_arena);
}

}  // namespace document_cache_test
