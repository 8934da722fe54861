// Documents written back as markdown: parsed sources and hand-built trees against markdown worked
// out by hand from the writing rules (block joins, list numbering, task boxes, quoted lines of
// quotes and surfaces, code fences, run markers inside out), and the nesting cap.

#include "vorn/rich_text/document_markdown.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/rich_text/document_parse.h"

namespace vorn {
namespace {

El* NoSurface(Ctx*, void*) { return nullptr; }

struct Case {
  const char* source;
  const char* markdown;
};

TEST(MdToMarkdown, ParsedDocumentsComeBackAsMarkdown) {
  const Case cases[] = {
      {"## Title\n\nBody text.", "## Title\n\nBody text."},
      {"3. three\n4. four", "3. three\n4. four"},
      {"- one\n- two", "- one\n- two"},
      {"- [x] done\n- [ ] open", "- [x] done\n- [ ] open"},
      {"> first\n>\n> second", "> first\n> \n> second"},
      {"> [!NOTE]\n> body", "> [!note]\n> body"},
      {"```sh\nls -l\n```", "```sh\nls -l\n```"},
      {"| a | b |\n|---|---|\n| 1 | 2 |", ""},
      {"***both*** **`code`** [**bold link**](https://x.org) ~~gone~~",
       "***both*** **`code`** [**bold link**](https://x.org) ~~gone~~"},
      {"![alt](pic.png \"A title\")", "![alt](pic.png \"A title\")"},
      // Text that reads as markdown syntax is written unescaped.
      {"a \\*star\\*", "a *star*"},
      {"x\n\n---\n\ny", "x\n\n---\n\ny"},
      // A second paragraph of an item and a nested list are not indented.
      {"1. a\n\n   more\n   - b", "1. a\nmore\n- b"},
  };
  base::Arena* arena = base::ArenaNew();
  MarkdownExtensions ext = {};
  ext.BlockSurface(arena, "note", NoSurface, nullptr);
  for (const Case& c : cases) {
    MdNode* doc = MdParseWithExtensions(arena, base::Str(c.source), &ext, 0);
    EXPECT_EQ(Std(MdToMarkdown(arena, doc)), c.markdown) << c.source;
  }
  EXPECT_EQ(Std(MdToMarkdown(arena, nullptr)), "");
  base::ArenaDelete(arena);
}

// Trees as the HTML projection and hand-made callers give them.
class MdTree : public ::testing::Test {
 protected:
  ~MdTree() override { base::ArenaDelete(arena); }
  MdNode* Node(MdKind kind, MdNode* parent) {
    MdNode* n = MdNodeNew(arena, kind);
    if (parent) MdNodeAppend(parent, n);
    return n;
  }
  MdRun* Run(MdNode* node, const char* text, u8 marks = 0, const char* link = "") {
    MdRun* r = MdRunNew(arena, marks, RgbaBlack(), 0, base::Str(link), base::Str(""));
    r->text = base::Str(text);
    MdRunLink(node, r);
    return r;
  }
  base::Arena* arena = base::ArenaNew();
};

TEST_F(MdTree, RunsOfAListItemLinksWithoutTargetsAndUnwrittenMarks) {
  MdNode* doc = Node(MdKind::Document, nullptr);
  MdNode* list = Node(MdKind::List, doc);
  Run(Node(MdKind::ListItem, list), "projected item text");  // its runs are not written
  MdNode* p = Node(MdKind::Paragraph, doc);
  Run(p, "no target", kMarkLink | kMarkBold);
  Run(p, " under", kMarkUnderline | kMarkHighlight);
  MdNode* code = Node(MdKind::Code, doc);
  Run(code, "plain fence");
  Node(MdKind::Definition, doc)->raw = base::Str("ref");
  MdNode* heading = Node(MdKind::Heading, doc);
  heading->level = 9;  // outside 1 to 7: one number sign
  Run(heading, "odd");
  MdRun* plugin = Run(Node(MdKind::Paragraph, doc), "");
  plugin->atomic = 1;
  plugin->plugin_text = base::Str("shown");
  EXPECT_EQ(Std(MdToMarkdown(arena, doc)),
            "-\n\n**no target** under\n\n```\nplain fence\n```\n\n[ref]:\n\n# odd\n\nshown");
  plugin->plugin_markdown = base::Str("{{plugin}}");
  EXPECT_EQ(Std(MdToMarkdown(arena, doc->last_child)), "{{plugin}}");
}

TEST_F(MdTree, ListNumbersStopAtTheLargest32BitValueAndEmptyQuotesWriteNothing) {
  MdNode* list = Node(MdKind::List, nullptr);
  list->ordered = 1;
  list->start = i32(0xFFFFFFFEu);
  for (const char* t : {"a", "b", "c"}) Run(Node(MdKind::Paragraph, Node(MdKind::ListItem, list)), t);
  EXPECT_EQ(Std(MdToMarkdown(arena, list)), "4294967294. a\n4294967295. b\n4294967295. c");
  EXPECT_EQ(Std(MdToMarkdown(arena, Node(MdKind::Blockquote, nullptr))), "");
  MdNode* surface = Node(MdKind::Surface, nullptr);
  surface->surface = base::Str("tip");
  EXPECT_EQ(Std(MdToMarkdown(arena, surface)), "> [!tip]");
  base::StrBuilder b;
  MdAppendQuoteLines(&b, base::Str("a\r\n\nb"), true);
  EXPECT_EQ(Std(b.AsStr()), "> a\n>\n> b");
}

TEST_F(MdTree, NestingPastTheDocumentCapIsCutNotRecursedInto) {
  MdNode* top = Node(MdKind::Blockquote, nullptr);
  MdNode* at = top;
  for (int i = 0; i < 5000; i++) at = Node(MdKind::Blockquote, at);
  Run(Node(MdKind::Paragraph, at), "deep");
  std::string out = Std(MdToMarkdown(arena, top));
  EXPECT_EQ(out.find("deep"), std::string::npos);
  // Nesting well inside the cap writes every level's marker and the innermost text.
  MdNode* shallow = Node(MdKind::Blockquote, nullptr);
  at = shallow;
  for (int i = 0; i < 100; i++) at = Node(MdKind::Blockquote, at);
  Run(Node(MdKind::Paragraph, at), "deep");
  std::string want;
  for (int i = 0; i < 101; i++) want += "> ";
  EXPECT_EQ(Std(MdToMarkdown(arena, shallow)), want + "deep");
}

}  // namespace
}  // namespace vorn
