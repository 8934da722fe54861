// Behaviour records folded from recorded ops (argument fallbacks, lists that stop at eight, the
// logged window area refusal) and element motions on the kit's test clock: which ops animate,
// which op wins, and under which scope a node's motion runs.

#include "vorn/shell/behavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"
#include "vorn/shell/style_bridge.h"

namespace vorn::shell {
namespace {

using test::Text;

using test::N;
using test::S;

// One node with the given ops; the arena copies what it is given.
struct OneNode {
  // Each OneNode owns a separate arena, so nodes from two OneNodes can share an index. The motion
  // tests use this to present two versions of the same node in successive frames.
  SpecArena arena;
  u32 index = 0;
  // The arena is empty here, so the node gets index 0. A test that pushes more nodes and wants to
  // address one of them must set index itself, as later ops go to the node at index.
  explicit OneNode(u8 kind = SpecDiv, const char* id = "") { index = arena.Push(test::Kind(kind, id)); }
  // Returns the node itself so that calls chain in recording order, which matters because later
  // ops can override earlier ones.
  OneNode& Call(const char* name, std::vector<Bridged> args = {}) {
    return Push(test::Op(SpecOpCall, name, args.empty() ? nullptr : args.data(), (int)args.size()));
  }
  OneNode& Style(const char* name, std::vector<Bridged> args) {
    return Push(test::Op(SpecOpStyle, name, args.data(), (int)args.size()));
  }
  OneNode& Handler(u8 kind, const char* name, u64 callback) {
    SpecOp op = test::Op(kind, name);
    op.callback = callback;
    return Push(op);
  }
  OneNode& Push(const SpecOp& op) {
    SpecError error;
    EXPECT_TRUE(arena.PushOp(index, op, &error));
    return *this;
  }
  const SpecNode& Node() const { return *arena.nodes[(int)index]; }
  // Folds the whole op list again into a fresh record, so ops added between two calls are seen by
  // the second and nothing carries over from the first.
  MaterialBehavior Resolve() const {
    MaterialBehavior b;
    ResolveBehavior(Node(), &b);
    return b;
  }
};

TEST(Behavior, TruthAndFallbacks) {
  struct Case {
    std::vector<Bridged> args;
    bool disabled;
  };
  // A missing argument means true, so a bare disabled() disables. A given argument goes by
  // truthiness: 0, NaN, nil, false and the empty string are false, while any other number or text
  // is true, even "no".
  const Case kCases[] = {
      {{}, true},        {{N(0)}, false}, {{S("")}, false},  {{Bridged::Nil()}, false},
      {{N(NAN)}, false}, {{N(2)}, true},  {{S("no")}, true}, {{Bridged::Bool(false)}, false},
  };
  for (const Case& c : kCases) {
    OneNode n;
    n.Call("disabled", c.args);
    EXPECT_EQ(n.Resolve().disabled, c.disabled) << c.args.size();
  }
  MaterialBehavior defaults;
  EXPECT_FALSE(defaults.disabled);
  EXPECT_TRUE(defaults.tab_stop);
  EXPECT_TRUE(defaults.overlay_closable);
}

TEST(Behavior, NumbersAndWords) {
  struct Case {
    const char* op;
    std::vector<Bridged> args;
    std::function<i64(const MaterialBehavior&)> read;
    i64 expected;
  };
  auto open_delay = [](const MaterialBehavior& b) { return (i64)b.open_delay_ms; };
  auto close_delay = [](const MaterialBehavior& b) { return (i64)b.close_delay_ms; };
  auto level = [](const MaterialBehavior& b) { return (i64)b.aria_level; };
  // Packs two fields into one number so that a row can check both: 21 is mode 2 with the set flag,
  // 1 is mode 0 with the set flag.
  auto mode = [](const MaterialBehavior& b) { return (i64)b.scrollbar_mode * 10 + b.scrollbar_mode_set; };
  // Rows pair an op with the value it must fold to. Unusable delays fall back to 600 or 300, and
  // an unknown or missing mode word acts like "scrolling". Levels are cut to whole numbers and
  // kept at 1 or more, so 2.7 gives 2 and 0 gives 1; huge counts stop at the largest 32-bit int.
  // One size_range argument sets the minimum and leaves the maximum at 0. A frame budget of 16 is
  // stored as 0.016, read back as 16000 millionths. Words are case-sensitive, so "Vertical" does
  // not count.
  const Case kCases[] = {
      {"open_delay", {S("700")}, open_delay, 600},
      {"open_delay", {N(700)}, open_delay, 700},
      {"open_delay", {N(INFINITY)}, open_delay, 600},
      {"close_delay", {}, close_delay, 300},
      {"aria_level", {N(0)}, level, 1},
      {"aria_level", {}, level, 3},
      {"aria_level", {N(2.7)}, level, 2},
      {"mode", {S("scrolling")}, mode, 21},
      {"mode", {S("sometimes")}, mode, 21},
      {"mode", {}, mode, 21},
      {"mode", {S("always")}, mode, 1},
      {"mode", {S("hover")}, mode, 11},
      {"row_count", {S("9")}, [](const MaterialBehavior& b) { return (i64)b.row_count; }, -1},
      {"row_count", {N(1e12)}, [](const MaterialBehavior& b) { return (i64)b.row_count; }, 2147483647},
      {"tab_index", {N(-3)}, [](const MaterialBehavior& b) { return (i64)b.tab_index; }, -3},
      {"size_range",
       {N(50)},
       [](const MaterialBehavior& b) { return (i64)b.size_range_max * 1000 + b.size_range_min; },
       50},
      {"frame_budget",
       {N(16)},
       [](const MaterialBehavior& b) { return (i64)std::lround(b.frame_budget * 1e6); },
       16000},
      {"track_focus", {N(-1)}, [](const MaterialBehavior& b) { return (i64)b.focus_handle; }, 0},
      {"track_focus", {N(77)}, [](const MaterialBehavior& b) { return (i64)b.focus_handle; }, 77},
      {"mouse_button", {S("middle")}, [](const MaterialBehavior& b) { return (i64)b.mouse_button; }, 2},
      {"axis", {S("vertical")}, [](const MaterialBehavior& b) { return (i64)b.vertical; }, 1},
      {"axis", {S("Vertical")}, [](const MaterialBehavior& b) { return (i64)b.vertical; }, 0},
      {"anchor", {S("bottom_right")}, [](const MaterialBehavior& b) { return (i64)b.anchor * 10 + b.anchor_set; }, 51},
      {"anchor", {S("middle")}, [](const MaterialBehavior& b) { return (i64)b.anchor * 10 + b.anchor_set; }, 0},
      {"with_follow_mode", {S("tail")}, [](const MaterialBehavior& b) { return (i64)b.follow_mode; }, 2},
      {"with_follow_mode", {S("other")}, [](const MaterialBehavior& b) { return (i64)b.follow_mode; }, 0},
      {"overflow_y_scrollbar", {}, [](const MaterialBehavior& b) { return (i64)b.overflow_y * 10 + b.scrollbar; }, 11},
  };
  for (const Case& c : kCases) {
    OneNode n;
    n.Call(c.op, c.args);
    EXPECT_EQ(c.read(n.Resolve()), c.expected) << c.op;
  }
  // Differs from the op recorded without an argument, which gives 3 in the table above.
  OneNode none;
  EXPECT_EQ(none.Resolve().aria_level, 0) << "a node without the op keeps 0";
  // The second op has a string where a handle belongs; it is passed over, so the earlier 5 stays.
  // Strings behave differently: a wrong type there clears the field.
  OneNode track;
  track.Call("track_scroll", {N(5)}).Call("track_scroll", {S("x")});
  EXPECT_EQ(track.Resolve().scroll_handle, 5u) << "an unreadable handle leaves the field";
}

TEST(Behavior, StringsHandlersAndLaterOpsWin) {
  OneNode n;
  n.Call("id", {S("first")}).Call("aria_label", {S("Save")}).Call("id", {S("second")}).Call("tooltip", {N(3)});
  // on_click is recorded twice and the second callback, 14, replaces 11. The unknown name with 13
  // must pass without effect, as must the style op below, since neither belongs in the record.
  n.Handler(SpecOpHandler, "on_click", 11).Handler(SpecOpHandler, "on_mouse_up_middle", 12);
  n.Handler(SpecOpHandler, "on_whatever", 13).Handler(SpecOpHandler, "on_click", 14);
  n.Style("w", {N(10)});
  MaterialBehavior b = n.Resolve();
  EXPECT_EQ(Text(b.id), "second");
  EXPECT_EQ(Text(b.accessibility_label), "Save");
  // An earlier tooltip would be lost too, as the op still counts as the latest one.
  EXPECT_EQ(b.tooltip.len, 0) << "a non-string empties a string field";
  EXPECT_EQ(b.on_click, 14u);
  EXPECT_EQ(b.on_mouse_up_middle, 12u);
  EXPECT_TRUE(b.has_mouse_up);
  EXPECT_FALSE(b.has_mouse_down);
}

// Nine of each are recorded and the ninth is dropped. Slot 7 therefore holds callback 107 and tab
// 7; a list that kept the latest eight would show 108 and 8 there.
TEST(Behavior, ActionAndDockListsStopAtEight) {
  OneNode n;
  for (int i = 0; i < 9; i++) {
    std::string name = "act" + std::to_string(i);
    SpecOp op = test::Op(SpecOpAction, name.c_str());
    op.callback = 100 + (u64)i;
    n.Push(op);
    n.Call("select_tab", {N((f64)i)});
  }
  MaterialBehavior b = n.Resolve();
  ASSERT_EQ(b.action_count, 8);
  EXPECT_EQ(b.actions[7].handler, 107u);
  // An action's number depends on its name alone, so looking the name up again later gives the
  // same value as the recorded op.
  EXPECT_EQ(b.actions[0].action, ShellActionOf(base::Str("act0")));
  EXPECT_NE(b.actions[0].action, b.actions[1].action);
  ASSERT_EQ(b.dock_command_count, 8);
  EXPECT_EQ(b.dock_commands[7]->args[0].number, 7);
}

// The log sink is a plain function with no room for state of its own, so the lines are gathered in
// a global. A test must clear it before it starts capturing.
std::string gLogged;
void Capture(base::Str line) { gLogged += Text(line); }

TEST(Behavior, UnknownWindowAreaIsLoggedAndDropped) {
  OneNode n;
  // The valid "min" comes first to show that an unknown word resets the area to 0 instead of
  // leaving the earlier choice in place.
  n.Call("window_control_area", {S("min")}).Call("window_control_area", {S("title")});
  gLogged.clear();
  // The sink serves the whole process, so it is swapped only around Resolve and put back before
  // any check can fail. Resolving is what logs; recording the op does not.
  base::LogSink previous = base::LogSetSink(Capture);
  MaterialBehavior b = n.Resolve();
  base::LogSetSink(previous);
  EXPECT_EQ(b.window_control_area, 0);
  EXPECT_EQ(gLogged,
            "`window_control_area` takes \"drag\", \"close\", \"max\" or \"min\", not `title`; the area is dropped\n");
  OneNode drag;
  drag.Call("window_control_area", {S("drag")});
  EXPECT_EQ(drag.Resolve().window_control_area, WindowAreaDrag);
}

TEST(Behavior, SmallHelpers) {
  SpecOp bare = test::Op(SpecOpCall, "x");
  // With no argument at the given place, AsBool returns the fallback it was handed, so both
  // fallbacks are tried.
  EXPECT_TRUE(AsBool(bare, 0, true));
  EXPECT_FALSE(AsBool(bare, 0, false));
  // Starts as true so that the first check proves AnchorOf writes false for an unknown word. The
  // returned 0 is not enough to tell callers that the word was not understood.
  bool known = true;
  EXPECT_EQ(AnchorOf(base::Str(""), &known), 0);
  EXPECT_FALSE(known);
  EXPECT_EQ(AnchorOf(base::Str("right_center"), &known), 7);
  EXPECT_TRUE(known);
  EXPECT_EQ(ShellRemSize(), 16) << "no script call";
  EXPECT_NE(ShellActionOf(base::Str("save")), ShellActionOf(base::Str("open")));
  EXPECT_EQ(ShellActionOf(base::Str("")), 0u);
}

// --- Motions on the test clock ---

class MotionTest : public ::testing::Test {
 protected:
  // The context keeps pointers to the app, the window and the arena, so it is filled in last.
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 200, 100, 1);
    memory = base::ArenaNew();
    ctx = Ctx{app, window, memory, kNoEntity, 0};
  }
  void TearDown() override {
    // Elements returned by Frame live in this arena until here, so a test may hold one across
    // later frames.
    base::ArenaDelete(memory);
    TestAppFree(app);
  }
  // Builds the node's element the way a frame does: styles, then motions.
  El* Frame(const OneNode& n) {
    window->frameStart = 0;  // motions read the test clock
    El* el = Div(memory);
    const SpecNode& node = n.Node();
    // Call ops are skipped here, because they reach the element through Resolve and ApplyMotions
    // below.
    for (int i = 0; i < node.ops.Size(); i++) {
      const SpecOp& op = NodeOp(node, i);
      if (op.kind == SpecOpStyle) {
        EXPECT_TRUE(ApplyParamStyle(el, op, nullptr, 16));
      } else if (op.kind == SpecOpNullaryStyle) {
        EXPECT_TRUE(ApplyNullaryStyle(el, op.name, 16));
      }
    }
    MaterialBehavior b = n.Resolve();
    // Styles must already be applied: the styled value is the motion's target, and ApplyMotions
    // replaces it with the value to show at the current clock time. In the other order the style
    // would overwrite the animated value.
    ApplyMotions(&ctx, node, n.index, b, el);
    return el;
  }
  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* memory = nullptr;
  Ctx ctx;
};

TEST_F(MotionTest, WidthTransitionRunsOnTheClock) {
  // Both nodes are unnamed and have index 0, so they share one motion scope and the second counts
  // as the next frame of the first.
  OneNode first, second;
  first.Style("w", {N(120)}).Call("transition", {S("width"), N(200)});
  second.Style("w", {N(240)}).Call("transition", {S("width"), N(200)});
  // A motion seen for the first time shows its target at once; there is no earlier value to move
  // from.
  EXPECT_EQ(Frame(first)->style.w, 120);
  EXPECT_EQ(Frame(second)->style.w, 120) << "a target change starts from the value shown";
  // Halfway through the 200 ms only the bounds are checked, which leaves the easing curve free to
  // change. At the full 200 ms the value must equal the target exactly.
  TestAdvanceClock(app, 100);
  f32 middle = Frame(second)->style.w;
  EXPECT_GT(middle, 120);
  EXPECT_LT(middle, 240);
  TestAdvanceClock(app, 100);
  EXPECT_EQ(Frame(second)->style.w, 240);
}

TEST_F(MotionTest, OnlyParameterisedDefiniteValuesAnimate) {
  struct Case {
    const char* what;
    std::function<void(OneNode&, bool)> build;  // the second frame's node when true
  };
  // Each case changes a size between two frames in a way that must jump: a keyword style, a move
  // to a percentage, and a height whose transition is missing from the second frame.
  const Case kCases[] = {
      {"keyword", [](OneNode& n, bool later) { n.Push(test::Op(SpecOpNullaryStyle, later ? "w_64" : "w_32")); }},
      {"percentage", [](OneNode& n, bool later) { later ? n.Style("w", {S("80%")}) : n.Style("w", {N(50)}); }},
      {"other property", [](OneNode& n, bool later) { n.Style("h", {N(later ? 150 : 50)}); }},
  };
  for (const Case& c : kCases) {
    OneNode a, b;
    c.build(a, false);
    c.build(b, true);
    a.Call("transition", {S("width"), N(200)}).Call("transition", {S("height"), N(200)});
    b.Call("transition", {S("width"), N(200)});
    // The cases share one app and node index, so each takes an id of its own; otherwise a case
    // could pick up motion state left by the one before.
    a.Call("id", {S(c.what)});
    b.Call("id", {S(c.what)});
    Frame(a);
    El* after = Frame(b);
    // The reference element gets the same styles but no motions, so it holds the bare targets.
    // Equality means the motion changed nothing.
    El* plain = Div(memory);
    for (int i = 0; i < b.Node().ops.Size(); i++) {
      const SpecOp& op = NodeOp(b.Node(), i);
      if (op.kind == SpecOpStyle) ApplyParamStyle(plain, op, nullptr, 16);
      if (op.kind == SpecOpNullaryStyle) ApplyNullaryStyle(plain, op.name, 16);
    }
    EXPECT_EQ(after->style.w, plain->style.w) << c.what << " never moves";
    EXPECT_EQ(after->style.h, plain->style.h) << c.what << ": no transition for height in the second frame";
  }
}

TEST_F(MotionTest, LastMotionOpOfAPropertyWins) {
  OneNode a, b;
  // The 1000 ms transition comes first and the 0 ms one last. If the first won, the second frame
  // would still show 0.
  a.Style("opacity", {N(0)}).Call("transition", {S("opacity"), N(1000)}).Call("transition", {S("opacity"), N(0)});
  b.Style("opacity", {N(1)}).Call("transition", {S("opacity"), N(1000)}).Call("transition", {S("opacity"), N(0)});
  Frame(a);
  EXPECT_EQ(Frame(b)->style.opacity, 1) << "the last transition (instant) counts";
  OneNode c, d;
  // The id gives this pair a new key, as the unnamed pair above has already left opacity state
  // under index 0.
  c.Call("id", {S("sprung")}).Style("opacity", {N(0)}).Call("transition", {S("opacity"), N(0)});
  c.Call("spring", {S("opacity"), N(400)});
  d.Call("id", {S("sprung")}).Style("opacity", {N(1)}).Call("transition", {S("opacity"), N(0)});
  d.Call("spring", {S("opacity"), N(400)});
  Frame(c);
  // This frame makes the new target known and starts the spring; without it the clock would
  // advance before there was any motion to move.
  Frame(d);
  TestAdvanceClock(app, 50);
  f32 moving = Frame(d)->style.opacity;
  EXPECT_GT(moving, 0);
  EXPECT_LT(moving, 1) << "a spring after a transition replaces it";
}

TEST_F(MotionTest, Scopes) {
  MaterialBehavior none;
  OneNode button(SpecButton, "save");
  EXPECT_EQ(Text(MotionScopeOf(&ctx, button.Node(), button.index, none)), "save");
  OneNode div;
  // The constructor already pushed node 0, so these two get 1 and 2, and the anonymous scope is
  // built from index 2.
  div.arena.Push(test::Kind(SpecDiv));
  u32 second = div.arena.Push(test::Kind(SpecDiv));
  EXPECT_EQ(Text(MotionScopeOf(&ctx, *div.arena.nodes[(int)second], second, none)), "vorn-shell-spec-2");
  OneNode input(11);
  // An input is scoped by its handle, not its index, so its scope does not depend on where it
  // stands in the tree.
  input.arena.nodes[0]->component.handle = 42;
  EXPECT_EQ(Text(MotionScopeOf(&ctx, input.Node(), 0, none)), "vorn-shell-input:42");
  OneNode named(SpecButton, "");
  named.Call("id", {S("mine")});
  // The id op reaches MotionScopeOf through the resolved record, not the node's op list. With the
  // default record in the next check the same node falls back to its index.
  EXPECT_EQ(Text(MotionScopeOf(&ctx, named.Node(), 0, named.Resolve())), "mine");
  EXPECT_EQ(Text(MotionScopeOf(&ctx, named.Node(), 0, none)), "vorn-shell-spec-0") << "an empty creation id";
  // The key covers scope and property together, so the same property on two nodes runs as two
  // separate motions.
  EXPECT_NE(MotionKeyOf(base::Str("a"), base::Str("width")), MotionKeyOf(base::Str("b"), base::Str("width")));
}

TEST_F(MotionTest, AnonymousMotionRestartsWhenItsIndexChanges) {
  OneNode a, b;
  a.Style("w", {N(100)}).Call("transition", {S("width"), N(200)});
  b.arena.Push(test::Kind(SpecDiv));  // the same node, one place later
  // The index is moved before any op is recorded, so the style and transition go to the new node.
  // Its index is 2, against 0 for a, and that changes the anonymous scope.
  b.index = b.arena.Push(test::Kind(SpecDiv));
  b.Style("w", {N(300)}).Call("transition", {S("width"), N(200)});
  Frame(a);
  // Had the motion carried over from a, this frame would still show 100. Nodes that may shift need
  // an id to keep their motion.
  EXPECT_EQ(Frame(b)->style.w, 300) << "a new key starts at its target";
}

}  // namespace
}  // namespace vorn::shell
