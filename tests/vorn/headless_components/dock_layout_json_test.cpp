// The dock layout document: reading nodes, infos and docks with their defaults and key cases,
// the failures (no centre, bad JSON, nesting too deep), number conversions at the range limits,
// the writer's number forms and null nodes, and byte-identical write-read-write round trips.

#include "vorn/headless_components/dock_layout_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/fmt.h"

namespace vorn {
namespace {

// Parses a document on construction and keeps the arena, the state and the success flag together,
// while Write turns a state back into text. Most tests parse a literal, check nodes by index, and
// compare the written text byte for byte, so member order and number forms are part of what they
// fix. Nodes sit in one list and refer to each other by index, with -1 for no node.
struct Layout {
  base::Arena* arena = base::ArenaNew();
  DockAreaState state;
  bool ok = false;
  // The text is often a temporary that is gone before the test reads the state, so parsed strings
  // have to live in the arena and not point into the text.
  explicit Layout(const std::string& json) { ok = DockAreaStateParse(arena, S(json), &state); }
  // The state is emptied while the arena still exists, because its strings may lie there.
  ~Layout() {
    state.Clear();
    base::ArenaDelete(arena);
  }
  const PanelStateNode& Node(int i) const { return state.nodes[i]; }
};

std::string Write(const DockAreaState& s) {
  base::StrBuilder b;
  DockAreaStateWrite(&s, &b);
  return Std(b.AsStr());
}

TEST(DockLayoutJson, LoneCentrePanelAndItsWrittenForm) {
  Layout l(R"({"center":{"panel_name":"Editor"}})");
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.state.nodes.len, 1);
  EXPECT_EQ(l.state.centerRoot, 0);
  EXPECT_EQ(Std(l.Node(0).panelName), "Editor");
  EXPECT_EQ(l.Node(0).info.kind, PanelKindPanel);
  EXPECT_EQ(l.Node(0).info.panelState.s, nullptr);
  EXPECT_FALSE(l.state.hasVersion);
  EXPECT_FALSE(l.state.left.present || l.state.right.present || l.state.bottom.present);
  // Members missing from the input are written out with their defaults, so a short document grows
  // on its first write.
  EXPECT_EQ(Write(l.state), R"({"center":{"panel_name":"Editor","children":[],"info":{"panel":null}}})");
}

// The two centre keys differ only in case. The first in document order wins and the second leaves
// no node behind. The version 3.9 is cut to 3, not rounded.
TEST(DockLayoutJson, KeysIgnoreCaseAndTheFirstMemberWins) {
  Layout l(R"({"CENTER":{"Panel_Name":"A"},"center":{"panel_name":"B"},"VERSION":3.9})");
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.state.nodes.len, 1);
  EXPECT_EQ(Std(l.Node(0).panelName), "A");
  EXPECT_TRUE(l.state.hasVersion);
  EXPECT_EQ(l.state.version, 3);
}

TEST(DockLayoutJson, FailuresStillReadTheDocks) {
  Layout missing(R"({"left_dock":{"panel":{"panel_name":"L"},"size":120}})");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.state.centerRoot, -1);
  EXPECT_TRUE(missing.state.left.present);
  // Without a centre the dock's panel is the first node read and gets index 0.
  EXPECT_EQ(missing.state.left.root, 0);
  EXPECT_EQ(missing.state.left.size, 120);
  // In turn: no text, a root that is not an object, a text that breaks off, a bare string, and two
  // centres that are not objects. None of them may leave a node behind.
  for (const char* bad : {"", "[1]", "{\"center\":", "\"x\"", "{\"center\":[]}", "{\"center\":null}"}) {
    Layout l(bad);
    EXPECT_FALSE(l.ok) << bad;
    EXPECT_EQ(l.state.nodes.len, 0) << bad;
  }
  DockAreaState s;
  // The text is valid here, so the failure comes from the missing arena alone.
  EXPECT_FALSE(DockAreaStateParse(nullptr, "{\"center\":{}}", &s));
  EXPECT_FALSE(DockAreaStateParse(nullptr, "{}", nullptr));
}

TEST(DockLayoutJson, StackSizesAndAxis) {
  struct Case {
    const char* info;
    // With several keys present, stack wins over tabs whatever their order in the text, and tabs
    // over tiles. Tiles alone reads as an empty tab group; an unknown key or an info that is not
    // an object reads as a plain panel.
    u8 kind;
    // An entry that is not a number, or is too large for a float, becomes 0 instead of being
    // dropped, so later sizes keep their positions: [1,"x",2] gives {1, 0, 2}.
    std::vector<float> sizes;
    u8 axis;
    int active;
  } cases[] = {
      {R"({"stack":{"sizes":[1,"x",2],"axis":1.7}})", PanelKindStack, {1, 0, 2}, 1, 0},
      {R"({"stack":{"sizes":[0.5],"axis":0.4}})", PanelKindStack, {0.5f}, 0, 0},
      {R"({"stack":{"sizes":[1e300,-1e300,1e-7],"axis":-3}})", PanelKindStack, {0, 0, 1e-7f}, 1, 0},
      // An axis beyond any 32-bit integer still has an integer part that is not 0.
      {R"({"stack":{"axis":1e10}})", PanelKindStack, {}, 1, 0},
      {R"({"stack":{"axis":-4294967296}})", PanelKindStack, {}, 1, 0},
      {R"({"stack":{"axis":1e308}})", PanelKindStack, {}, 1, 0},
      {R"({"stack":{"axis":-0.9}})", PanelKindStack, {}, 0, 0},
      {R"({"stack":{"axis":"1"}})", PanelKindStack, {}, 0, 0},
      {R"({"stack":7})", PanelKindStack, {}, 0, 0},
      {R"({"tabs":{"active_index":"2"}})", PanelKindTabs, {}, 0, 0},
      {R"({"tabs":{"active_index":3.8}})", PanelKindTabs, {}, 0, 3},
      {R"({"tabs":{"active_index":1e12}})", PanelKindTabs, {}, 0, 0},
      {R"({"tabs":{"active_index":-2147483648}})", PanelKindTabs, {}, 0, -2147483647 - 1},
      {R"({"tabs":"x"})", PanelKindTabs, {}, 0, 0},
      {R"({"tiles":null})", PanelKindTabs, {}, 0, 0},
      {R"({"TABS":{"active_index":1},"Stack":{"axis":1}})", PanelKindStack, {}, 1, 0},
      {R"({"tiles":1,"tabs":{"active_index":2}})", PanelKindTabs, {}, 0, 2},
      {R"({"other":1})", PanelKindPanel, {}, 0, 0},
      {R"([])", PanelKindPanel, {}, 0, 0},
  };
  for (const Case& c : cases) {
    Layout l(std::string(R"({"center":{"info":)") + c.info + "}}");
    ASSERT_TRUE(l.ok) << c.info;
    const PanelStateInfo& info = l.Node(0).info;
    EXPECT_EQ(info.kind, c.kind) << c.info;
    // Stops the test on a length mismatch, since the loop below indexes the expected sizes by the
    // parsed length.
    ASSERT_EQ(info.sizes.len, (int)c.sizes.size()) << c.info;
    for (int i = 0; i < info.sizes.len; i++) EXPECT_EQ(info.sizes[i], c.sizes[i]) << c.info;
    EXPECT_EQ(info.axis, c.axis) << c.info;
    EXPECT_EQ(info.activeIndex, c.active) << c.info;
  }
}

// Objects, arrays and numbers are kept as raw JSON text and copied back; a string is stored
// without quotes and escapes and is quoted again on writing. An empty string is still a state,
// while null means there is none.
TEST(DockLayoutJson, PanelStatesKeptAndWrittenBack) {
  struct Case {
    const char* panel;
    const char* stored;  // null: no state
    bool raw;
  } cases[] = {
      {R"({"b":[1,2.5,{"c":null}],"a":"x"})", R"({"b":[1,2.5,{"c":null}],"a":"x"})", true},
      {R"([true,false])", R"([true,false])", true},
      {R"(12)", "12", true},
      {R"("say \"hi\"")", "say \"hi\"", false},
      {R"("")", "", false},
      {R"(null)", nullptr, false},
  };
  for (const Case& c : cases) {
    // Uses the writer's own member order and spacing, so the whole document can be compared after
    // the round trip.
    std::string doc = std::string(R"({"center":{"panel_name":"P","children":[],"info":{"panel":)") + c.panel + "}}}";
    Layout l(doc);
    ASSERT_TRUE(l.ok) << c.panel;
    const PanelStateInfo& info = l.Node(0).info;
    // Std shows a null string as <null>, which keeps it apart from an empty one.
    EXPECT_EQ(Std(info.panelState), c.stored ? c.stored : "<null>") << c.panel;
    EXPECT_EQ(info.stateIsRaw, c.raw) << c.panel;
    EXPECT_EQ(Write(l.state), doc) << c.panel;
  }
}

// The 3 and the "x" are skipped without taking an index. The nodes are numbered 0 to 4 as they are
// met, so the root's children are 1 and 4, and the group's are 2 and 3.
TEST(DockLayoutJson, ChildrenInPreOrderSkippingNonObjects) {
  Layout l(R"({"center":{"panel_name":"StackPanel","children":[{"panel_name":"TabPanel","children":)"
           R"([{"panel_name":"A"},3,{"panel_name":"B"}]},"x",{"panel_name":"C"}],"info":{"stack":{}}}})");
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.state.nodes.len, 5);
  const char* names[] = {"StackPanel", "TabPanel", "A", "B", "C"};
  for (int i = 0; i < 5; i++) EXPECT_EQ(Std(l.Node(i).panelName), names[i]);
  ASSERT_EQ(l.Node(0).children.len, 2);
  EXPECT_EQ(l.Node(0).children[0], 1);
  EXPECT_EQ(l.Node(0).children[1], 4);
  ASSERT_EQ(l.Node(1).children.len, 2);
  EXPECT_EQ(l.Node(1).children[1], 3);
}

TEST(DockLayoutJson, Docks) {
  // The wrong values have fallbacks: an unknown placement reads as centre, a size that is not a
  // number as 0, and an open flag that is not a boolean as true. The upper-case LEFT shows that
  // placement values ignore case too.
  Layout l(R"({"center":{},"left_dock":{},"right_dock":{"placement":"top","size":"wide","open":1},)"
           R"("bottom_dock":{"panel":{"panel_name":"Log"},"placement":"LEFT","size":250.5,"open":false}})");
  ASSERT_TRUE(l.ok);
  const DockAreaState& s = l.state;
  EXPECT_TRUE(s.left.present);
  EXPECT_EQ(s.left.root, -1);
  EXPECT_EQ(s.left.placement, DockLeft);
  EXPECT_EQ(s.left.size, 0);
  EXPECT_TRUE(s.left.open);
  EXPECT_EQ(s.right.placement, DockCenter);
  EXPECT_EQ(s.right.size, 0);
  EXPECT_TRUE(s.right.open);
  EXPECT_EQ(s.bottom.placement, DockLeft);
  // The centre took node 0, so the Log panel is node 1.
  EXPECT_EQ(s.bottom.root, 1);
  EXPECT_FALSE(s.bottom.open);
  EXPECT_EQ(Write(s), R"({"center":{"panel_name":"","children":[],"info":{"panel":null}},)"
                      R"("left_dock":{"panel":null,"placement":"left","size":0,"open":true},)"
                      R"("right_dock":{"panel":null,"placement":"center","size":0,"open":true},)"
                      R"("bottom_dock":{"panel":{"panel_name":"Log","children":[],"info":{"panel":null}},)"
                      R"("placement":"left","size":250.5,"open":false}})");
  // A dock without a placement takes the side its key names.
  Layout own(R"({"center":{},"right_dock":{"size":10},"bottom_dock":{"open":"no"}})");
  EXPECT_EQ(own.state.right.placement, DockRight);
  EXPECT_EQ(own.state.bottom.placement, DockBottom);
  EXPECT_TRUE(own.state.bottom.open);
  EXPECT_FALSE(own.state.left.present);
}

// Finite values get the shortest digits that read back as the same float: 0.1f is written as 0.1,
// not with the digits of its double value. Negative zero is written as 0, and so are infinities
// and NaN, for which JSON has no number.
TEST(DockLayoutJson, WrittenNumbers) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{250, "250"},
               {250.5f, "250.5"},
               {1e-7f, "1e-07"},
               {1.0 / 3, "0.33333334"},  // the float nearest a third, not the float of 0.333333
               {-0.0, "0"},
               {1e30f, "1e+30"},
               {INFINITY, "0"},
               {NAN, "0"},
               {-INFINITY, "0"},
               {-7, "-7"},
               {1234567.5f, "1234567.5"},  // large sizes keep their every digit
               {98765.43f, "98765.43"},
               {0.1f, "0.1"}};
  for (const Case& c : cases) {
    DockAreaState s;
    s.centerRoot = s.NewNode("S");
    s.nodes[0].info.kind = PanelKindStack;
    s.nodes[0].info.sizes.Append((f32)c.value);
    s.left.present = true;
    // The same value goes into the stack sizes and the dock size, so both places the writer puts a
    // float are checked.
    s.left.size = (f32)c.value;
    std::string expect = std::string(R"({"center":{"panel_name":"S","children":[],"info":{"stack":{"sizes":[)") +
                         c.text + R"(],"axis":0}}},"left_dock":{"panel":null,"placement":"left","size":)" + c.text +
                         R"(,"open":true}})";
    EXPECT_EQ(Write(s), expect) << c.text;
    Layout back(Write(s));
    EXPECT_TRUE(back.ok) << c.text;
    // Values that are not finite come back as 0 and cannot equal what was put in, so they are left
    // out of the comparison.
    if (back.ok && std::isfinite(c.value)) {
      EXPECT_EQ(back.state.left.size, (f32)c.value) << c.text << ": read back as written";
      EXPECT_EQ(Write(back.state), Write(s)) << c.text;
    }
  }
}

// Node A is 0 and lists {1, 0, 1, 99}. Only the first mention of B is written; the cycle, the
// repeat and the index past the list each become null, so the output stays finite and valid JSON.
TEST(DockLayoutJson, WriterRefusesBadIndicesCyclesAndSharedNodes) {
  DockAreaState s;
  s.hasVersion = true;
  s.version = -4;
  int a = s.NewNode("A");
  int b = s.NewNode(base::Str());
  s.nodes[a].children.Append(b);
  s.nodes[a].children.Append(a);   // a cycle
  s.nodes[a].children.Append(b);   // listed twice
  s.nodes[a].children.Append(99);  // past the list
  // Raw text is copied into the output as it stands, so an empty one would leave no value after
  // the key. The writer puts null there.
  s.nodes[b].info.stateIsRaw = true;
  s.nodes[b].info.panelState = base::Str("", 0);
  s.centerRoot = a;
  s.bottom.present = true;
  // A negative root is written as a null panel, and the placement outside the enum as center.
  s.bottom.root = -3;
  s.bottom.placement = (DockPlacement)9;
  EXPECT_EQ(Write(s), R"({"version":-4,"center":{"panel_name":"A","children":[{"panel_name":"","children":[],)"
                      R"("info":{"panel":null}},null,null,null],"info":{"panel":null}},)"
                      R"("bottom_dock":{"panel":null,"placement":"center","size":0,"open":true}})");
  base::StrBuilder b2;
  // A null state or a null builder is ignored, and nothing is appended.
  DockAreaStateWrite(&s, nullptr);
  DockAreaStateWrite(nullptr, &b2);
  EXPECT_EQ(b2.len, 0);
}

TEST(DockLayoutJson, NestingIsBounded) {
  // Wraps one leaf in levels - 1 parents, so the document holds exactly as many nodes as levels.
  // With 2 it is one S with the child A.
  auto doc = [](int levels) {
    std::string s = R"({"center":)";
    for (int i = 1; i < levels; i++) s += R"({"panel_name":"S","children":[)";
    s += R"({"panel_name":"A"})";
    for (int i = 1; i < levels; i++) s += "]}";
    return s + "}";
  };
  Layout fits(doc(kDockLayoutMaxDepth));
  EXPECT_TRUE(fits.ok);
  EXPECT_EQ(fits.state.nodes.len, kDockLayoutMaxDepth);
  // The writer has to reach the same depth as the reader, or a layout at the limit would lose its
  // innermost node here.
  Layout again(Write(fits.state));
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.state.nodes.len, kDockLayoutMaxDepth);
  Layout deep(doc(kDockLayoutMaxDepth + 1));
  EXPECT_FALSE(deep.ok);
  Layout deeper(doc(200));  // within the JSON parser's own bound
  EXPECT_FALSE(deeper.ok);
  // Nodes down to the limit are still read before the parse reports failure; the deeper ones are
  // not added.
  EXPECT_EQ(deeper.state.nodes.len, kDockLayoutMaxDepth);
}

// A layout of n nodes: splits of alternating axes over tab groups of panels with raw states.
void BuildLayout(DockAreaState* s, int* budget, int ix, int depth) {
  // Used only before the first NewNode call. After that the node is reached through its index,
  // because appending to the list may move its elements.
  PanelStateNode* n = &s->nodes[ix];
  // Stops at depth 4, or when the remaining budget fits in one group of three panels.
  if (depth >= 4 || *budget <= 3) {
    n->info.kind = PanelKindTabs;
    // At depth 4 this points past a group of three tabs. The document format stores the index
    // unchanged; range checks belong to loading a dock.
    n->info.activeIndex = depth;
    for (int i = 0; i < 3 && *budget > 0; i++, (*budget)--) {
      int p = s->NewNode("Panel");
      // The first panel gets raw JSON; the others get plain text with quotes and a line break,
      // which the writer must escape and the reader restore.
      s->nodes[p].info.panelState = (i == 0) ? base::Str(R"({"k":[1,2]})") : base::Str("plain \"text\"\n");
      s->nodes[p].info.stateIsRaw = i == 0;
      s->nodes[ix].children.Append(p);
    }
    return;
  }
  n->info.kind = PanelKindStack;
  n->info.axis = depth % 2;
  for (int i = 0; i < 3 && *budget > 0; i++) {
    (*budget)--;
    // The name follows the parity of the depth alone, so it can disagree with the node's kind.
    // Both have to survive the round trip independently.
    int c = s->NewNode(depth % 2 ? "TabPanel" : "StackPanel");
    s->nodes[ix].children.Append(c);
    // Gives 33.33, 25 and 20 for the three children; the first has no short decimal form and tests
    // the digits of the writer.
    s->nodes[ix].info.sizes.Append(100.0f / (i + 3));
    BuildLayout(s, budget, c, depth + 1);
  }
}

TEST(DockLayoutJson, WriteReadWriteIsByteIdentical) {
  DockAreaState s;
  s.hasVersion = true;
  s.version = 2;
  // Counts every node except the root, which is created outside BuildLayout: 199 + 1 = 200.
  int budget = 199;
  s.centerRoot = s.NewNode("StackPanel");
  BuildLayout(&s, &budget, s.centerRoot, 0);
  ASSERT_EQ(s.nodes.len, 200);
  // Sides without a panel, one with an exact fraction and one whose size is written with an
  // exponent.
  s.left = {true, -1, DockLeft, 200.25f, false};
  s.bottom = {true, -1, DockBottom, 1e-7f, true};
  std::string first = Write(s);
  Layout back(first);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.state.nodes.len, s.nodes.len);
  EXPECT_EQ(Write(back.state), first);
}

}  // namespace
}  // namespace vorn
