// Debug labels and the layout tree print.
#include "vorn/layout/layout.h"

#include <gtest/gtest.h>

#include <string>

using namespace taffy;

namespace {

// The search resumes one byte after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

TEST(DebugLabel, ByDisplayAndChildren) {
  TaffyTree tree;
  tree.Init(0);
  NodeId leaf = tree.NewLeaf(Style());
  struct Case {
    Display display;
    FlexDirection direction;
    const char* label;
  } cases[] = {
      {Display::Block, FlexDirection::Row, "BLOCK"},
      {Display::FlowRoot, FlexDirection::Row, "FLOW-ROOT"},
      {Display::Grid, FlexDirection::Row, "GRID"},
      {Display::Flex, FlexDirection::RowReverse, "FLEX ROW"},
      {Display::Flex, FlexDirection::ColumnReverse, "FLEX COL"},
      {Display::None, FlexDirection::Row, "NONE"},
  };
  for (const Case& c : cases) {
    Style s;
    s.display = c.display;
    s.flexDirection = c.direction;
    // Each node needs a child, because a childless node with the default style is labelled LEAF,
    // as the check after the loop shows.
    NodeId n = tree.NewWithChildren(s, &leaf, 1);
    EXPECT_STREQ(tree.GetDebugLabel(n), c.label);
  }
  EXPECT_STREQ(tree.GetDebugLabel(leaf), "LEAF");
  tree.Remove(leaf);
  // The id is stale by now, and the label falls back to the text a Display::None node gets.
  EXPECT_STREQ(tree.GetDebugLabel(leaf), "NONE");
  tree.Free();
}

TEST(PrintTree, FormatsOneNode) {
  TaffyTree tree;
  tree.Init(0);
  NodeId n = tree.NewLeaf(Style());
  Layout l;
  l.location = {1.5f, 0};
  l.size = {20, 0};
  l.padding.left = 2;
  tree.SetFinalLayout(n, l);
  testing::internal::CaptureStderr();
  tree.PrintTree(n);
  std::string out = testing::internal::GetCapturedStderr();
  // Position and size values fill five characters including trailing spaces, as in "1.5  " and "20
  // ", while edge values are not padded.
  EXPECT_EQ(out,
            "TREE\n"
            "└── LEAF [x: 1.5  y: 0    w: 20   h: 0    overflow: l:0 r:0 t:0 b:0\n"
            " border: l:0 r:0 t:0 b:0, padding: l:2 r:0 t:0 b:0] (4294967297)\n");
  tree.Free();
}

TEST(PrintTree, StopsBelowDepth32) {
  TaffyTree tree;
  tree.Init(0);
  NodeId prev = tree.NewLeaf(Style());
  NodeId sibling = tree.NewLeaf(Style());
  // The 40 wrappers and the leaf take depths 1 to 41 below the root, nine levels more than get
  // printed.
  for (int i = 0; i < 40; i++) prev = tree.NewWithChildren(Style(), &prev, 1);
  // The chain must come first: its rows carry the bar only because the node at its top has a later
  // sibling.
  NodeId kids[] = {prev, sibling};
  NodeId root = tree.NewWithChildren(Style(), kids, 2);
  testing::internal::CaptureStderr();
  tree.PrintTree(root);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountOf(out, " [x: "), 33 + 1);                    // depths 0..32 of the chain, plus the sibling
  EXPECT_EQ(CountOf(out, "├── "), 1);                          // only the first child of the root has a sibling
  EXPECT_NE(out.find("│   └── FLEX ROW"), std::string::npos);  // the prefix carries the bar
  tree.Free();
}

}  // namespace
