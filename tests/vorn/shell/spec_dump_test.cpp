// The spec tree's text dump as golden texts: node suffixes by kind, every op kind, argument
// values, state ops, filled slots before children, and indices that name no node.

#include <gtest/gtest.h>

#include <string>

#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::shell {
namespace {

using test::Text;

using test::Dump;
using test::Kind;
using test::Op;

// The tests build small spec trees in an arena and compare their dump with golden text. A tree is
// made by pushing components, which yields node indices, then hanging ops, children and slot
// content on those indices; the dump is written from a chosen node downward. Building calls sit in
// ASSERT_TRUE, so a refused one ends the test before a half-built tree is compared. Indices belong
// to the arena that returned them, which the last test relies on.
TEST(SpecDump, ADivWithTwoStylesAndTwoTexts) {
  SpecArena a;
  u32 root = a.Push(Kind(SpecDiv));
  Bridged four = Bridged::Number(4);
  // Ops follow the kind on the node's own line in push order, while children start new lines two
  // spaces deeper. A style without arguments is written bare, one with arguments has them in
  // parentheses: .flex, then .p(4).
  ASSERT_TRUE(a.PushOp(root, Op(SpecOpNullaryStyle, "flex"), nullptr));
  ASSERT_TRUE(a.PushOp(root, Op(SpecOpStyle, "p", &four, 1), nullptr));
  ASSERT_TRUE(a.Attach(root, a.Push(Kind(SpecText, "one")), nullptr));
  ASSERT_TRUE(a.Attach(root, a.Push(Kind(SpecText, "two")), nullptr));
  EXPECT_EQ(Dump(a, root), "div .flex .p(4)\n  text \"one\"\n  text \"two\"\n");
}

// A state op does not carry its styles itself: it names another node, whose style ops are written
// inside the parentheses with no space between them. The hover node is used by two ops here, so
// its styles appear twice in the line.
TEST(SpecDump, HoverStateOpsBackToBack) {
  SpecArena a;
  u32 button = a.Push(Kind(SpecButton));
  u32 hover = a.Push(Kind(SpecDiv));
  Bridged color = Bridged::String(base::Str("#ff0000")), half = Bridged::Number(0.5);
  ASSERT_TRUE(a.PushOp(hover, Op(SpecOpStyle, "bg", &color, 1), nullptr));
  ASSERT_TRUE(a.PushOp(hover, Op(SpecOpNullaryStyle, "underline"), nullptr));
  ASSERT_TRUE(a.PushOp(hover, Op(SpecOpStyle, "opacity", &half, 1), nullptr));
  ASSERT_TRUE(a.PushOp(hover, Op(SpecOpHandler, "on_click"), nullptr));  // not a style: left out
  ASSERT_TRUE(a.Claim(hover, nullptr));
  SpecOp state = Op(SpecOpStateStyle, "hover");
  state.node = hover;
  ASSERT_TRUE(a.PushOp(button, state, nullptr));
  SpecOp group = Op(SpecOpGroupHover, "card");
  group.node = hover;
  ASSERT_TRUE(a.PushOp(button, group, nullptr));
  SpecOp lost = Op(SpecOpStateStyle, "active");
  // The arena holds just nodes 0 and 1, so 40 names nothing. PushOp still accepts the op, and the
  // dump writes a question mark in place of the styles.
  lost.node = 40;
  ASSERT_TRUE(a.PushOp(button, lost, nullptr));
  EXPECT_EQ(Dump(a, button),
            "Button \"\" :hover(.bg(\"#ff0000\").underline.opacity(0.5)) "
            ":group_hover[\"card\"](.bg(\"#ff0000\").underline.opacity(0.5)) :active(?)\n");
}

TEST(SpecDump, APopoversSlotComesBeforeItsChildren) {
  SpecArena a;
  u32 root = a.Push(Kind(SpecDiv));
  u32 pop = a.Push(Kind(SpecPopover, "menu"));
  u32 content = a.Push(Kind(SpecDiv));
  ASSERT_TRUE(a.Attach(content, a.Push(Kind(SpecText, "inside")), nullptr));
  // The slot's name gets a line of its own one level below the popover, and its content sits one
  // level below that. With the popover indented by 2, the marker is at 4, the content div at 6 and
  // its text at 8, while the ordinary child Button is at 4.
  ASSERT_TRUE(a.FillSlot(pop, base::Str("content"), content, nullptr));
  ASSERT_TRUE(a.Attach(pop, a.Push(Kind(SpecButton, "open")), nullptr));
  ASSERT_TRUE(a.Attach(root, pop, nullptr));
  EXPECT_EQ(Dump(a, root),
            "div\n"
            "  Popover \"menu\"\n"
            "    @content\n"
            "      div\n"
            "        text \"inside\"\n"
            "    Button \"open\"\n");
}

// Only a node's first line is under test, so the components have no ops or children. They share
// one arena, yet don't show up in each other's dumps, because a dump covers only what hangs from
// the node it is given.
TEST(SpecDump, SuffixesByKind) {
  SpecArena a;
  VirtualListSpec rows;
  rows.id = base::Str("rows");
  rows.vertical = true;
  rows.count = 1000;
  LazyListSpec lazy;
  lazy.id = base::Str("files");
  lazy.count = 12;
  Component list = Kind(SpecVVirtualList);
  // The component holds a pointer to the spec, so rows must stay alive while the component is in
  // use; the same goes for lazy below.
  list.virtual_list = &rows;
  Component lazyList = Kind(SpecUniformList);
  lazyList.lazy_list = &lazy;
  Component view = Kind(SpecTextView, "doc");
  view.text = base::Str("# Title");
  view.markdown = true;
  Component html = Kind(SpecTextView, "page");
  html.text = base::Str("<p>x</p>");
  Component input = Kind(11);
  // The handle needs more than 32 bits: 2 * 4294967296 + 1 = 8589934593. Cut to 32 bits it would
  // be written as #1, and the row would fail.
  input.handle = 0x200000001ull;
  Component row = Kind(45, "r");
  row.index = 3;
  Component date = Kind(58, "due");
  date.handle = 9;
  Component badge = Kind(SpecRegistered, "Badge");
  struct Case {
    Component c;
    // In the list rows the literal is split after \x97, the end of the UTF-8 multiplication sign.
    // A hex escape takes in as many hex digits as follow it, so the digits of the count would
    // otherwise become part of the escape.
    const char* line;
  } cases[] = {
      {list,
       "v_virtual_list \"rows\" \xC3\x97"
       "1000\n"},
      {Kind(SpecHVirtualList), "h_virtual_list\n"},
      {lazyList,
       "uniform_list \"files\" \xC3\x97"
       "12\n"},
      {view, "TextView markdown \"doc\" \"# Title\"\n"},
      {html, "TextView html \"page\" \"<p>x</p>\"\n"},
      {input, "Input #8589934593\n"},
      {row, "TableRow \"r\" #3\n"},
      {date, "DatePicker \"due\" #9\n"},
      {badge, "Badge\n"},
      {Kind(SpecRegistered), "element\n"},
      {Kind(200), "element \"\"\n"},
      {Kind(SpecDockArea), "dock_area\n"},
      {Kind(26), "path fill\n"},
      {Kind(25, "a.png"), "image \"a.png\"\n"},
      {Kind(SpecButton), "Button \"\"\n"},
  };
  // Push finishes before Dump reads the arena, so the index passed on is that of the node just
  // added.
  for (const Case& c : cases) EXPECT_EQ(Dump(a, a.Push(c.c)), c.line);
}

TEST(SpecDump, OpKindsAndArgumentValues) {
  SpecArena a;
  u32 node = a.Push(Kind(SpecDiv, "box"));
  BackgroundSpec gradient;
  gradient.kind = BackgroundSpecLinearGradient;
  gradient.angle = 90;
  gradient.from_color = base::Str("primary");
  gradient.from_position = 0;
  gradient.to_color = base::Str("#00f");
  gradient.to_position = 0.75f;
  BackgroundSpec solid;
  solid.color = base::Str("muted");
  // Only the number of shadows reaches the text, as Shadows([2]), so their fields can keep their
  // defaults.
  ShadowSpec shadows[2];
  // A value the dump has no text for still keeps its place: Bridged{9} leaves nothing between two
  // separators, giving "true, , 1e+21".
  Bridged values[] = {Bridged::Background(&gradient),
                      Bridged::Background(&solid),
                      Bridged::Shadows(shadows, 2),
                      Bridged::Nil(),
                      Bridged::Bool(true),
                      Bridged{9},
                      Bridged::Number(1e21)};
  ASSERT_TRUE(a.PushOp(node, Op(SpecOpStyle, "bg", values, 7), nullptr));
  // values + 4 is the Bool(true) from the array above, passed as a single argument.
  ASSERT_TRUE(a.PushOp(node, Op(SpecOpCall, "id", values + 4, 1), nullptr));
  ASSERT_TRUE(a.PushOp(node, Op(SpecOpHandler, "on_click"), nullptr));
  ASSERT_TRUE(a.PushOp(node, Op(SpecOpAction, "save"), nullptr));
  ASSERT_TRUE(a.PushOp(node, Op(SpecOpRegisteredMethod, "size"), nullptr));
  // PushOp takes an op kind the dump has no form for, and the dump then leaves out the whole op,
  // its name included.
  ASSERT_TRUE(a.PushOp(node, Op(42, "ignored"), nullptr));
  EXPECT_EQ(Dump(a, node),
            "div .bg(Background(linear-gradient 90 primary@0 #00f@0.75), Background(muted), Shadows([2]), "
            "nil, true, , 1e+21) :id(true) :on_click(fn) :on_action(save, fn) :size(registered)\n");
}

TEST(SpecDump, IndicesThatNameNoNodeWriteNothing) {
  SpecArena a, other;
  a.Push(Kind(SpecDiv));
  other.Push(Kind(SpecDiv));
  other.Push(Kind(SpecDiv));
  base::StrBuilder b;
  // Arena a has only node 0, so index 1 is valid in other alone. An index carries no mark of its
  // arena, and the lookup goes by a's own nodes.
  a.WriteTree(&b, 1, 0);  // a node of the other arena
  // Depth 3 would show up as indentation if the writer put it out before checking the node.
  a.WriteTree(&b, kSpecNoNode, 3);
  EXPECT_EQ(b.len, 0);
  base::Arena* memory = base::ArenaNew();
  EXPECT_EQ(a.DebugTree(memory, 5).len, 0);
  // Text copies the dump into a std::string, so the comparison is done with the arena's memory
  // before ArenaDelete releases it.
  EXPECT_EQ(Text(a.DebugTree(memory, 0)), "div\n");
  base::ArenaDelete(memory);
}

}  // namespace
}  // namespace vorn::shell
