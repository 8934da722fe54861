// Test helper of the markdown tree tests: a whole parse through the entry point, dumped one node a
// line as "Kind start-end" (its source range), then its flags, per-kind number and string fields,
// children indented below. Text shows line endings and tabs escaped.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/markdown/event_dump.h"
#include "vorn/markdown/markdown.h"

namespace markdown_test {

// Turns markdown source into plain text that a test can compare with a literal. Tree parses into
// an arena of its own, passes the root and the recorded positions to DumpTree, and frees the arena
// once the text is built. DumpTree visits parents before their children and siblings in order, and
// gets the line of each node below the root from NodeLine. Children, strings and numbers are read
// through the arena, so it has to live until the dump is complete.
inline const char* KindText(markdown::NodeKind kind) {
  // Indexed by the enum's value, so the order must match NodeKind. A name left out would leave a
  // null pointer at the end and shift the names after the gap.
  static const char* const kNames[markdown::kNodeKindCount] = {"Root",       "Blockquote",    "FootnoteDefinition",
                                                               "List",       "Toml",          "Yaml",
                                                               "Break",      "InlineCode",    "InlineMath",
                                                               "Delete",     "Emphasis",      "FootnoteReference",
                                                               "Html",       "Image",         "ImageReference",
                                                               "Link",       "LinkReference", "Strong",
                                                               "Text",       "Code",          "Math",
                                                               "Heading",    "Table",         "ThematicBreak",
                                                               "TableRow",   "TableCell",     "ListItem",
                                                               "Definition", "Paragraph"};
  return (int)kind < markdown::kNodeKindCount ? kNames[(int)kind] : "?";
}

// Keeps a value on one line of the dump. Quotes and backslashes pass through unchanged, so the
// result is for comparing, not for parsing back.
inline std::string Escaped(base::Str s) {
  std::string out;
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// With null positions the range is left out and the rest of the line stays the same.
inline std::string NodeLine(base::Arena* arena, const markdown::NodePositions* positions, const markdown::Node* node) {
  using markdown::NodeStrKind;
  std::string line = KindText((markdown::NodeKind)node->kind);
  u32 start = 0, end = 0;
  // A node without a recorded position gets no range, which keeps it distinct from a real 0-0.
  if (positions && markdown::NodePosition(positions, node, &start, &end))
    line += " " + std::to_string(start) + "-" + std::to_string(end);
  // Table order is print order, and expected texts depend on it, as in "has_checked checked".
  static const struct {
    u8 bit;
    const char* text;
  } kFlags[] = {{markdown::kNodeOrdered, "ordered"},
                {markdown::kNodeSpread, "spread"},
                {markdown::kNodeStartSet, "start_set"},
                {markdown::kNodeHasChecked, "has_checked"},
                {markdown::kNodeChecked, "checked"}};
  for (const auto& f : kFlags) {
    if (node->flags & f.bit) line += std::string(" ") + f.text;
  }
  // The bits above the single flags hold a number, shown only when it is not zero.
  if (node->flags >> markdown::kNodeReferenceKindShift)
    line += " ref=" + std::to_string(node->flags >> markdown::kNodeReferenceKindShift);
  // Tested before the general case, so that a table's raw number is never printed.
  if (node->kind == (u8)markdown::NodeKind::Table) {
    // A table's number places its column alignments: shown as one letter a column (left, right,
    // center, none).
    u32 pos = markdown::NodePerKind(arena, node);
    line += " align=";
    // The letters follow the enum's values 0 to 3: alignments 0, 2, 1, 3 print as "lcrn".
    for (int i = 0; i < markdown::ArenaAlignCount(arena, pos); i++)
      line += "lrcn"[(int)markdown::ArenaAlignAt(arena, pos, i)];
  } else if (markdown::NodeHasStr(arena, node, NodeStrKind::PerKind)) {
    // Presence decides, not the value: a list starting at 0 still shows "#0".
    line += " #" + std::to_string(markdown::NodePerKind(arena, node));
  }
  static const struct {
    NodeStrKind kind;
    const char* text;
  } kFields[] = {{NodeStrKind::Value, "value"}, {NodeStrKind::Url, "url"},       {NodeStrKind::Title, "title"},
                 {NodeStrKind::Alt, "alt"},     {NodeStrKind::Identifier, "id"}, {NodeStrKind::Label, "label"},
                 {NodeStrKind::Lang, "lang"},   {NodeStrKind::Meta, "meta"}};
  for (const auto& f : kFields) {
    // A field the node does not report is omitted, not printed as empty quotes.
    if (markdown::NodeHasStr(arena, node, f.kind))
      line += std::string(" ") + f.text + "=\"" + Escaped(markdown::NodeGetStr(arena, node, f.kind)) + "\"";
  }
  return line;
}

// Without recursion: a deep tree cannot exhaust the test's stack.
inline std::string DumpTree(base::Arena* arena, const markdown::NodePositions* positions, const markdown::Node* root) {
  // Keeps a parse without a root distinct from an empty document, which dumps as "".
  if (!root) return "null\n";
  std::string out;
  struct Frame {
    const markdown::Node* node;
    int depth;
  };
  std::vector<Frame> todo = {{root, 0}};
  while (!todo.empty()) {
    // Copied before the pop, which would invalidate a reference.
    Frame f = todo.back();
    todo.pop_back();
    // Depth 1 gets no indent and depth 3 gets four spaces. The root, at depth 0, must be skipped,
    // since 0 - 1 would become a huge size_t.
    if (f.node != root) out += std::string((size_t)(f.depth - 1) * 2, ' ') + NodeLine(arena, positions, f.node) + "\n";
    std::vector<const markdown::Node*> kids;
    for (markdown::Node* k : markdown::NodeKids(arena, f.node)) kids.push_back(k);
    // Pushed last to first, so the first child is popped next and its whole subtree is printed
    // before its sibling.
    for (size_t i = kids.size(); i-- > 0;) todo.push_back({kids[i], f.depth + 1});
  }
  return out;
}

// The tree of source, without the root's own line ("" for a root without children).
inline std::string Tree(const std::string& source, const markdown::ParseOptions& options = AllOn()) {
  base::Arena* arena = base::ArenaNew();
  markdown::NodePositions positions;
  // The length is passed as an int, so the source must stay below 2 GiB.
  markdown::Node* root = markdown::ToMdast(arena, base::Str(source.data(), (int)source.size()), options, &positions);
  // Has to finish before the arena goes; the returned string owns its bytes.
  std::string out = DumpTree(arena, &positions, root);
  base::ArenaDelete(arena);
  return out;
}

// A source and the tree dump written for it by hand.
struct TreeGolden {
  std::string source;
  std::string want;
};

// The same options apply to all the cases, and a mismatch does not stop the later ones.
inline void ExpectTrees(const std::vector<TreeGolden>& cases, const markdown::ParseOptions& options = AllOn()) {
  for (const TreeGolden& c : cases) EXPECT_EQ(Tree(c.source, options), c.want) << "source: " << c.source;
}

}  // namespace markdown_test
