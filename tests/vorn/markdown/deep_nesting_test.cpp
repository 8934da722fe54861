// Inputs whose nesting once cost more than their size: images nested in image descriptions and
// lists nested by indentation, each at the largest size a small file reaches. The trees are checked
// level by level; how long the parse takes is for the markdown benchmark to say, not this test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/markdown/event_dump.h"
#include "vorn/markdown/tree_dump.h"

using namespace markdown;

namespace deep_nesting_test {

struct ArenaHolder {
  base::Arena* a = base::ArenaNew();
  ~ArenaHolder() { base::ArenaDelete(a); }
};

// The only child of node, or null when it has none or several.
Node* OnlyChild(base::Arena* arena, const Node* node) {
  return NodeChildCount(arena, node) == 1 ? NodeFromPos(arena, node->last_child) : nullptr;
}

std::string Value(base::Arena* arena, const Node* node, NodeStrKind kind) {
  base::Str s = NodeGetStr(arena, node, kind);
  return std::string(s.s ? s.s : "", (size_t)s.len);
}

// The event dump of `levels` images nested in descriptions from byte `at` on, indented `indent`
// steps, worked out by hand from the construct: "![" opens a label whose text is the next image
// (or the "a" at the bottom), "](b)" ends the label and holds the resource; a level is six bytes.
void ExpectedImages(int levels, int at, int indent, std::string* out) {
  int end = at + 6 * levels + 1;
  auto line = [&](int depth, const char* name, int from, int to) {
    *out += std::string((size_t)(indent + depth) * 2, ' ') + name + " " + std::to_string(from) + "-" +
            std::to_string(to) + "\n";
  };
  line(0, "Image", at, end);
  line(1, "Label", at, end - 3);
  line(2, "LabelImage", at, at + 2);
  line(3, "LabelImageMarker", at, at + 1);
  line(3, "LabelMarker", at + 1, at + 2);
  line(2, "LabelText", at + 2, end - 4);
  if (levels > 1) ExpectedImages(levels - 1, at + 2, indent + 3, out);
  else line(3, "Data", at + 2, at + 3);
  line(2, "LabelEnd", end - 4, end - 3);
  line(3, "LabelMarker", end - 4, end - 3);
  line(1, "Resource", end - 3, end);
  line(2, "ResourceMarker", end - 3, end - 2);
  line(2, "ResourceDestination", end - 2, end - 1);
  line(3, "ResourceDestinationRaw", end - 2, end - 1);
  line(4, "ResourceDestinationString", end - 2, end - 1);
  line(5, "Data", end - 2, end - 1);
  line(2, "ResourceMarker", end - 1, end);
}

// The first event whose exit does not close the innermost open enter, or -1 when every one does.
int FirstUnnestedExit(const base::Vec<Event>& events) {
  std::vector<Name> open;
  for (int i = 0; i < events.len; i++) {
    if (events[i].kind == kEnter) {
      open.push_back(events[i].name);
    } else {
      if (open.empty() || open.back() != events[i].name) return i;
      open.pop_back();
    }
  }
  return open.empty() ? -1 : events.len;
}

}  // namespace deep_nesting_test

using deep_nesting_test::ArenaHolder;
using deep_nesting_test::ExpectedImages;
using deep_nesting_test::FirstUnnestedExit;
using deep_nesting_test::OnlyChild;
using deep_nesting_test::Value;

// The events of nested images, level by level: one level, a few, and enough that their label
// resolver queues over a thousand edits in as many out-of-order runs.
TEST(MarkdownDeepNesting, NestedImagesEventsNestLevelByLevel) {
  for (int levels : {1, 3, 250}) {
    std::string source;
    for (int i = 0; i < levels; i++) source += "![";
    source += "a";
    for (int i = 0; i < levels; i++) source += "](b)";
    markdown_test::Parsed parsed = markdown_test::ParseEvents(source, markdown_test::AllOn());
    EXPECT_EQ(FirstUnnestedExit(parsed.events), -1) << levels << " levels";
    std::string expected = "Paragraph 0-" + std::to_string(source.size()) + "\n";
    ExpectedImages(levels, 0, 1, &expected);
    EXPECT_EQ(markdown_test::DumpEvents(parsed.events), expected) << levels << " levels";
  }
}

// "![![![a](b)](b)](b)" with 16,000 levels (96 KB): one image whose description is the text of
// every image inside it, which is the single "a".
TEST(MarkdownDeepNesting, ImagesInImageDescriptions) {
  const int levels = 16000;
  std::string source;
  for (int i = 0; i < levels; i++) source += "![";
  source += "a";
  for (int i = 0; i < levels; i++) source += "](b)";
  ArenaHolder arena;
  NodePositions positions;
  Node* root = ToMdast(arena.a, base::Str(source.data(), (int)source.size()), markdown_test::AllOn(), &positions);
  ASSERT_NE(root, nullptr);
  Node* paragraph = OnlyChild(arena.a, root);
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->kind, (u8)NodeKind::Paragraph);
  Node* image = OnlyChild(arena.a, paragraph);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->kind, (u8)NodeKind::Image);
  EXPECT_EQ(Value(arena.a, image, NodeStrKind::Url), "b");
  EXPECT_EQ(Value(arena.a, image, NodeStrKind::Alt), "a");
  u32 start = 1, end = 0;
  ASSERT_TRUE(NodePosition(&positions, image, &start, &end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, (u32)source.size());
}

// "- a" on 2,000 lines, each indented two columns more than the one before (4 MB): a list in the
// item of the list above it, 2,000 deep, each item holding its paragraph and the next list.
TEST(MarkdownDeepNesting, ListsNestedByIndentation) {
  const int depth = 2000;
  std::string source;
  for (int i = 0; i < depth; i++) source += std::string((size_t)i * 2, ' ') + "- a\n";
  ArenaHolder arena;
  Node* root = ToMdast(arena.a, base::Str(source.data(), (int)source.size()), markdown_test::AllOn());
  ASSERT_NE(root, nullptr);
  Node* list = OnlyChild(arena.a, root);
  for (int level = 0; level < depth; level++) {
    ASSERT_NE(list, nullptr) << "level " << level;
    ASSERT_EQ(list->kind, (u8)NodeKind::List) << "level " << level;
    EXPECT_FALSE(list->flags & kNodeOrdered);
    EXPECT_FALSE(list->flags & kNodeSpread) << "level " << level;
    Node* item = OnlyChild(arena.a, list);
    ASSERT_NE(item, nullptr) << "level " << level;
    ASSERT_EQ(item->kind, (u8)NodeKind::ListItem);
    ASSERT_EQ(NodeChildCount(arena.a, item), level + 1 < depth ? 2 : 1) << "level " << level;
    Node* paragraph = NodeFirstChild(arena.a, item);
    ASSERT_EQ(paragraph->kind, (u8)NodeKind::Paragraph);
    Node* text = OnlyChild(arena.a, paragraph);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Value(arena.a, text, NodeStrKind::Value), "a") << "level " << level;
    list = level + 1 < depth ? NodeFromPos(arena.a, item->last_child) : nullptr;
  }
}
