// The grid layout family through its descriptors and a headless window: the state constructor
// and the record functions in tables, the children a grid accepts, the items' first placement and
// the place a user's drag gives them kept across renders, on_change and on_select relayed once per
// user change and never for a script's re-render, rules written into the state only when they
// change (a steady render asks for no frame), a changed column count cancelling a drag, and the
// gap styles reaching the grid.

#include "component_shell/grid_layout/grid_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/support/entity_state.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

// Builds grids through the registered descriptors, as a script would, and reads the results from
// the kit state behind the script's handle.
class GridLayoutTest : public BindingTest {
 protected:
  // Goes from the script's handle to the filed record and from there to the kit entity. Null means
  // that either step failed: no such state, or its entity is gone.
  GridLayoutState* State(u64 handle) {
    base::Str reason;
    // The store holds untyped objects; the cast relies on the state name given to Get matching the
    // type the record was made with.
    auto* record = static_cast<EntityState<GridLayoutState>*>(
        runtime.component_states.Get(handle, "GridLayoutState", &reason, memory));
    return record ? record->Get() : nullptr;
  }
  std::string Failure() const { return shell::test::Text(ShellErrorText(runtime.last_failure)); }
  // Clears the last failure first, so the text returned belongs to this node alone; an empty
  // result means that no failure was recorded.
  std::string Refused(u32 node) {
    ShellErrorClear(&runtime.last_failure);
    Materialize(node);
    return Failure();
  }
  // The op the last method call on the node recorded.
  const grid_layout::Op* LastOp(u32 node) {
    const shell::SpecNode* n = spec.nodes[(int)node];
    // Reads the operation at Size() - 1, so the node must have at least one; call it straight
    // after a method call that succeeded.
    const shell::SpecOp& op = shell::NodeOp(*n, n->ops.Size() - 1);
    return PayloadAs<grid_layout::Op>(op.payload);
  }
  struct Tile {
    const char* id;
    int col, row, col_span, row_span;
    bool locked = false;
  };
  // GridLayout("g", state) over the tiles, each holding a 20 px text box of its id.
  u32 Grid(u64 state, const std::vector<Tile>& tiles, u64 on_change = 0, u64 on_select = 0) {
    u32 grid = Make("GridLayout", {Str("g"), StateArg(state, "GridLayoutState")});
    // A callback id of 0 means that no handler is attached at all, which differs from attaching
    // one with the id 0.
    if (on_change) EXPECT_TRUE(Call(grid, "on_change", {Callback(on_change)}));
    if (on_select) EXPECT_TRUE(Call(grid, "on_select", {Callback(on_select)}));
    for (const Tile& t : tiles) {
      u32 item = Make("GridItem", {Str(t.id)});
      EXPECT_TRUE(Call(item, "col", {Num(t.col)}));
      EXPECT_TRUE(Call(item, "row", {Num(t.row)}));
      EXPECT_TRUE(Call(item, "col_span", {Num(t.col_span)}));
      EXPECT_TRUE(Call(item, "row_span", {Num(t.row_span)}));
      // Called only for locked tiles, so an unlocked one is declared by leaving the call out, and
      // a later render without it lifts the lock.
      if (t.locked) EXPECT_TRUE(Call(item, "locked", {Bool(true)}));
      u32 face = Plain(shell::SpecDiv);
      Style(face, "h_full");
      // The text is the tile's id, which is how Drag finds the element to press.
      Attach(face, Plain(shell::SpecText, t.id));
      Attach(item, face);
      Attach(grid, item);
    }
    // The grid fills the window, so a 1200 wide window with 12 columns gives about 100 points to a
    // column.
    Style(grid, "w_full");
    return grid;
  }
  // Writes the state's areas as id@col,row+WxH with L for locked. \"gone\" marks a missing state,
  // so it cannot be mistaken for a state with no areas, which gives \"\".
  std::string Areas(u64 handle) {
    GridLayoutState* s = State(handle);
    if (!s) return "gone";
    std::string out;
    for (int i = 0; i < s->areas.len; i++) {
      const GridArea& a = s->areas.els[i];
      out += shell::test::Text(a.id) + "@" + std::to_string(a.col) + "," + std::to_string(a.row) + "+" +
             std::to_string(a.col_span) + "x" + std::to_string(a.row_span) + (a.locked ? "L" : "") + " ";
    }
    return out;
  }
  // Drags the tile showing text by dx points with the pointer, as a user does.
  void Drag(const char* text, float dx) {
    El* el = nullptr;
    // Searches the last drawn tree with a stack of its own; the loop ends at the first element
    // whose whole text matches.
    std::vector<El*> stack{Last()};
    while (!stack.empty() && !el) {
      El* e = stack.back();
      stack.pop_back();
      if (!e) continue;
      if (e->text.len > 0 && shell::test::Text(e->text) == text) el = e;
      for (El* c = e->firstChild; c; c = c->next) stack.push_back(c);
    }
    ASSERT_NE(el, nullptr) << text;
    base::PointF at = test::Centre(el->bounds);
    TestSimulateMouseDown(window, at, MouseLeft, Modifiers{}, 1);
    // Moves in four even steps with the button held: for dx 200 the pointer is at 50, 100, 150 and
    // 200 from the start. The height does not change, so the drag is purely sideways.
    for (int step = 1; step <= 4; step++)
      TestSimulateMouseMove(window, base::PointF{at.x + dx * step / 4, at.y}, true, MouseLeft, Modifiers{});
    TestSimulateMouseUp(window, base::PointF{at.x + dx, at.y}, MouseLeft, Modifiers{}, 1);
    TestAdvanceClock(app, 500);
    // Draws again so that callers read the state and tree as they are after the drop.
    Redraw();
  }
};

TEST_F(GridLayoutTest, TheStateConstructorTakesOptionalColumnsAndCompaction) {
  struct Case {
    std::vector<ComponentArgument> args;
    const char* failure;
  };
  // Both arguments have to be given, each wrapped as an optional: a bare 4 is refused although
  // Some(4) is accepted. Count, wrapping and value each have a message of their own.
  const std::vector<Case> cases = {
      {{None()}, "GridLayoutState expects cols and compaction"},
      {{Num(4), None()}, "GridLayoutState cols must be optional"},
      {{Some(Num(0)), None()}, "GridLayoutState(cols) expects a positive integer"},
      {{Some(Num(3.5)), None()}, "GridLayoutState(cols) expects a positive integer"},
      {{None(), Lit("none")}, "GridLayoutState compaction must be optional"},
      {{None(), Some(Lit("diagonal"))}, "GridLayoutState compaction expects vertical, horizontal or none"},
  };
  for (const Case& c : cases) {
    std::string failure;
    // A refused constructor yields handle 0 along with the reason.
    EXPECT_EQ(NewState("GridLayoutState", c.args, &failure), 0u) << c.failure;
    EXPECT_EQ(failure, c.failure);
  }
  struct Made {
    std::vector<ComponentArgument> args;
    int cols;
    bool compaction;
    Axis axis;
  };
  // With both left out the state has 12 columns and compacts vertically. \"none\" turns compaction
  // off and leaves the axis at AxisY, so the axis means nothing without the flag. A count of 1e12
  // is accepted and capped.
  const std::vector<Made> made = {
      {{None(), None()}, 12, true, AxisY},
      {{Some(Num(4)), Some(Lit("none"))}, 4, false, AxisY},
      {{Some(Num(6)), Some(Lit("horizontal"))}, 6, true, AxisX},
      {{Some(Num(1e12)), None()}, grid_layout::kMaxStateColumns, true, AxisY},
  };
  for (const Made& m : made) {
    u64 handle = NewState("GridLayoutState", m.args);
    GridLayoutState* s = State(handle);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rules.cols, m.cols);
    EXPECT_EQ(s->rules.compaction, m.compaction);
    EXPECT_EQ(s->rules.axis, m.axis);
    // The constructor sets rules only; areas arrive when a grid that uses the state is rendered.
    EXPECT_EQ(s->areas.len, 0);
  }
}

// Checks happen when the method is called, so a bad value is refused there with its own message
// and no record is compared for it.
TEST_F(GridLayoutTest, RecordFunctionsCheckAndKeepTheScriptsValues) {
  u64 state = NewState("GridLayoutState", {None(), None()});
  struct Case {
    const char* component;
    const char* method;
    std::vector<ComponentArgument> args;
    const char* failure;  // "": recorded
    i32 value = 0, value2 = 0;
  };
  // Whole numbers too big for an i32 are clamped, 1e12 to 2147483647, but 1e20 is refused.
  // Positions may be 0 while counts and spans may not. A direction has to come as a literal, so
  // Str(\"none\") fails where Lit(\"none\") would pass, and an empty accessibility label is
  // accepted.
  const std::vector<Case> cases = {
      {"GridLayout", "cols", {Num(3.5)}, "GridLayout.cols(value) expects a positive integer"},
      {"GridLayout", "cols", {Num(0)}, "GridLayout.cols(value) expects a positive integer"},
      {"GridLayout", "cols", {Num(-1)}, "GridLayout.cols(value) expects a positive integer"},
      {"GridLayout", "cols", {Num(1e20)}, "GridLayout.cols(value) expects a positive integer"},
      {"GridLayout", "cols", {Num(1e12)}, "", 2147483647},
      {"GridLayout", "cols", {}, "GridLayout.cols(value) expects one number"},
      {"GridLayout", "reflow", {Num(2)}, "", 2},
      {"GridItem", "col", {Num(0)}, "", 0},
      {"GridItem", "col", {Num(-1)}, "GridItem.col(value) expects a nonnegative integer"},
      {"GridItem", "row_span", {Num(0)}, "GridItem.row_span(value) expects a positive integer"},
      {"GridLayout", "row_height", {Num(0)}, "GridLayout.row_height(value) expects a positive number"},
      {"GridLayout", "row_height", {Num(-2)}, "GridLayout.row_height(value) expects a positive number"},
      {"GridItem", "max_span", {Num(2), Num(0)}, "GridItem.max_span(col_span, row_span) expects a positive integer"},
      {"GridItem", "min_span", {Num(1.5), Num(2)}, "GridItem.min_span(col_span, row_span) expects a positive integer"},
      {"GridItem", "min_span", {Num(2)}, "GridItem.min_span(col_span, row_span) expects two numbers"},
      {"GridItem", "max_span", {Num(3), Num(1e12)}, "", 3, 2147483647},
      {"GridLayout", "compaction", {Lit("diagonal")}, "GridLayout.compaction expects vertical, horizontal, none"},
      {"GridLayout", "compaction", {Str("none")}, "GridLayout.compaction(compaction) expects one direction"},
      {"GridLayout", "draggable", {Num(1)}, "GridLayout.draggable expects one boolean"},
      {"GridItem", "locked", {}, "GridItem.locked expects one boolean"},
      {"GridLayout", "on_select", {Bool(true)}, "GridLayout.on_select(callback) expects one callback"},
      {"GridItem", "accessibility_label", {Num(1)}, "GridItem.accessibility_label expects one string"},
      {"GridLayout", "accessibility_label", {Str("")}, ""},
  };
  for (const Case& c : cases) {
    bool grid = std::string(c.component) == "GridLayout";
    // A new node for each case, so the last operation read below can only be this case's own.
    u32 node = grid ? Make("GridLayout", {Str("g"), StateArg(state, "GridLayoutState")}) : Make("GridItem", {Str("i")});
    std::string failure;
    bool recorded = Call(node, c.method, c.args, &failure);
    std::string what = std::string(c.component) + "." + c.method;
    // An empty failure text in the table stands for success, so one column gives both the expected
    // answer and the expected message.
    EXPECT_EQ(recorded, c.failure[0] == 0) << what;
    EXPECT_EQ(failure, c.failure) << what;
    // Only calls that were recorded and begin with a number leave value and value2 to compare; the
    // rest end here.
    if (!recorded || c.args.empty() || c.args[0].kind != shell::ArgumentNumber) continue;
    const grid_layout::Op* op = LastOp(node);
    ASSERT_NE(op, nullptr) << what;
    EXPECT_EQ(op->value, c.value) << what;
    // Methods taking one number leave the second at 0; only the span limits fill it.
    EXPECT_EQ(op->value2, c.value2) << what;
  }
  u32 item = Make("GridItem", {Str("i")});
  ASSERT_TRUE(Call(item, "accessibility_label", {Str("x")}));
  u32 grid = Make("GridLayout", {Str("g"), StateArg(state, "GridLayoutState")});
  // Unlike columns and spans, a row height may be a fraction, and it is kept in a float field of
  // its own.
  ASSERT_TRUE(Call(grid, "row_height", {Num(0.5)}));
  EXPECT_FLOAT_EQ(LastOp(grid)->row_height, 0.5f);

  // These go through Make, so the method is null. Missing or surplus kinds of argument get the
  // message with the signature, while a blank id such as \" \" or a tab is refused as empty.
  const std::vector<Case> constructors = {
      {"GridLayout", nullptr, {Str("g")}, "GridLayout(id, state) expects a nonempty id and GridLayoutState entity"},
      {"GridLayout",
       nullptr,
       {Str(" "), StateArg(state, "GridLayoutState")},
       "GridLayout expects a nonempty string id"},
      {"GridLayout", nullptr, {Str("g"), Str("s")}, "GridLayout expects a GridLayoutState entity"},
      {"GridItem", nullptr, {}, "GridItem(id) expects a nonempty id"},
      {"GridItem", nullptr, {Str("\t")}, "GridItem expects a nonempty string id"},
      {"GridDragHandle", nullptr, {Str("s"), Str("a")}, "GridDragHandle expects a GridLayoutState entity"},
      {"GridDragHandle",
       nullptr,
       {StateArg(state, "GridLayoutState"), Str(" ")},
       "GridDragHandle expects a nonempty string id"},
      {"GridDragHandle",
       nullptr,
       {StateArg(state, "GridLayoutState")},
       "GridDragHandle(state, item) expects a GridLayoutState entity and an item id"},
  };
  for (const Case& c : constructors) {
    std::string failure;
    // A refused constructor gives the value for no node, so there is nothing to attach.
    EXPECT_EQ(Make(c.component, c.args, &failure), shell::kSpecNoNode) << c.failure;
    EXPECT_EQ(failure, c.failure);
  }
}

// Attaching a wrong child succeeds; the refusal comes when the grid is materialized, which is why
// each case goes through Refused.
TEST_F(GridLayoutTest, AGridAcceptsOnlyDistinctGridItems) {
  u64 state = NewState("GridLayoutState", {None(), None()});
  u32 plain = Make("GridLayout", {Str("g"), StateArg(state, "GridLayoutState")});
  Attach(plain, Plain(shell::SpecDiv));
  EXPECT_EQ(Refused(plain), "GridLayout accepts only registered GridItem children; received an ordinary element");

  u32 foreign = Make("GridLayout", {Str("g"), StateArg(state, "GridLayoutState")});
  Attach(foreign, Make("GridDragHandle", {StateArg(state, "GridLayoutState"), Str("a")}));
  EXPECT_EQ(Refused(foreign), "GridLayout accepts only registered GridItem children; received GridDragHandle");

  // The two tiles differ in column, yet the shared id is enough: placements are kept by id, so two
  // items under one id could not be told apart.
  u32 twice = Grid(state, {{"a", 0, 0, 2, 1}, {"a", 4, 0, 2, 1}});
  EXPECT_EQ(Refused(twice), "GridLayout has two items with the id `a`");
  EXPECT_EQ(Areas(state), "") << "a refused grid reconciles nothing";

  // The node bears the registered name but a payload of another type, so a matching name does not
  // get it through.
  EXPECT_EQ(Refused(Forge<int>("GridItem")), "GridLayout component received an incompatible payload");
  u32 bad_callback = Grid(state, {});
  // The call itself is accepted with id 0; the callback is resolved, and refused, only at
  // materializing.
  ASSERT_TRUE(Call(bad_callback, "on_change", {Callback(0)}));
  EXPECT_EQ(Refused(bad_callback), "component argument is not a callback");
}

TEST_F(GridLayoutTest, AUsersDragIsKeptAcrossRendersAndReportedOnceWhileScriptRendersReportNothing) {
  u64 state = NewState("GridLayoutState", {None(), None()});
  // Change reports go to callback 7 and selections to 8, which lets the calls be sorted below. C
  // is locked.
  root = Grid(state, {{"A", 0, 0, 2, 1}, {"B", 4, 0, 2, 1}, {"C", 8, 0, 2, 1, true}}, 7, 8);
  Open(1200, 300);
  EXPECT_EQ(Areas(state), "A@0,0+2x1 B@4,0+2x1 C@8,0+2x1L ");
  EXPECT_TRUE(seam.calls.empty()) << "joining the grid is not the user's change";

  Drag("A", 200);  // about two columns of 100 points
  std::string moved = Areas(state);
  EXPECT_NE(moved, "A@0,0+2x1 B@4,0+2x1 C@8,0+2x1L ") << "the drag moved A";
  std::vector<std::string> changes, selections;
  // The seam records calls of both kinds in one list; the id separates them, and the first
  // argument is the value of interest.
  for (const test::SeamCall& c : seam.calls) (c.callback == 7 ? changes : selections).push_back(c.values[0]);
  ASSERT_EQ(changes.size(), 1u) << "one report for one drag";
  GridLayoutState* s = State(state);
  // Built from the state as it now stands, so the test does not fix where A lands. Were it at
  // column 2, the text would begin [[\"A\",2,0,2,1],[\"B\",4,0,2,1].
  std::string expected = "[";
  for (int i = 0; i < s->areas.len; i++) {
    const GridArea& a = s->areas.els[i];
    expected += std::string(i ? "," : "") + "[\"" + shell::test::Text(a.id) + "\"," + std::to_string(a.col) + "," +
                std::to_string(a.row) + "," + std::to_string(a.col_span) + "," + std::to_string(a.row_span) + "]";
  }
  EXPECT_EQ(changes[0], expected + "]") << "every item, in the state's order";
  EXPECT_EQ(selections, std::vector<std::string>{"\"A\""}) << "pressing A selected it, once";

  // The next renders keep the user's place, even when the script changes the declared one.
  seam.calls.clear();
  // Declares A somewhere new and C without its lock. The place must be ignored, as the state
  // already has one for A, while the lock is a rule and must be taken.
  root = Grid(state, {{"A", 1, 3, 2, 1}, {"B", 4, 0, 2, 1}, {"C", 8, 0, 2, 1}});
  Redraw();
  // Compares the text up to the first space, which is the first area alone, because C's entry is
  // meant to differ.
  EXPECT_EQ(Areas(state).substr(0, moved.find(' ')), moved.substr(0, moved.find(' ')));
  EXPECT_EQ(Areas(state).find("C@8,0+2x1 ") != std::string::npos, true) << "the lock follows the declaration";
  EXPECT_TRUE(seam.calls.empty()) << "a script's re-render reports nothing";

  // Clearing the selection reports nothing; removing every item empties the state.
  Ctx c{app, window, frame, s->self, 0};
  s->Select(&c, false, base::Str());
  // Lets pending work finish before the check, so a report still under way would be counted.
  TestRunUntilParked(app);
  EXPECT_TRUE(seam.calls.empty());
  root = Grid(state, {});
  Redraw();
  // Declaring no items is a real change for a state that holds some: kept places last only as long
  // as their items are declared.
  EXPECT_EQ(Areas(state), "");
}

TEST_F(GridLayoutTest, AUserChangeAfterTheRenderingRuntimeWentCallsNothing) {
  // The runtime's control block, as a runtime made with an engine has one; it is cleared when
  // that runtime goes.
  auto* control = new RuntimeControl();
  // The block stands between the event host and the runtime: the host reaches the runtime through
  // this pointer and can find it null later.
  control->runtime = &runtime;
  runtime.control = control;
  u64 state = NewState("GridLayoutState", {None(), None()});
  root = Grid(state, {{"A", 0, 0, 2, 1}, {"B", 4, 0, 2, 1}}, 7, 8);
  Open(1200, 300);
  // Cleared before the test gives up its hold, since the block must not be touched through this
  // pointer afterwards. The host's own hold keeps the block alive, now with a null runtime.
  control->runtime = nullptr;
  runtime.control = nullptr;
  ControlRelease(control);    // the event host keeps its own hold
  root = shell::kSpecNoNode;  // no later render hands the host a runtime again
  Redraw();
  GridLayoutState* s = State(state);
  ASSERT_NE(s, nullptr);
  Ctx c{app, window, frame, s->self, 0};
  // True shows that the item really moved, so the silence checked below does not come from a move
  // that did nothing.
  ASSERT_TRUE(s->MoveItem(&c, base::Str("A"), 6, 0));
  s->Select(&c, true, base::Str("B"));
  TestRunUntilParked(app);
  EXPECT_TRUE(seam.calls.empty()) << "nothing reached a runtime that went";
}

TEST_F(GridLayoutTest, RulesReachTheStateOnlyWhenTheyChangeAndNewColumnsCancelADrag) {
  // Starts with compaction off, so asking for \"none\" below matches the state and asking for
  // \"horizontal\" does not.
  u64 state = NewState("GridLayoutState", {None(), Some(Lit("none"))});
  root = Grid(state, {{"A", 0, 0, 2, 1}});
  Open(1200, 300);
  GridLayoutState* s = State(state);
  ASSERT_NE(s, nullptr);

  // Steady renders ask for no frame.
  Redraw();
  // A render that wrote unchanged rules and asked for a frame would cause the next render, and so
  // on without end.
  EXPECT_FALSE(window->redraw);
  ASSERT_TRUE(Call(root, "compaction", {Lit("none")}));
  ASSERT_TRUE(Call(root, "draggable", {Bool(true)}));
  Redraw();
  EXPECT_FALSE(window->redraw) << "rules equal to the state's change nothing";
  EXPECT_FALSE(s->rules.compaction);

  // Added to the same node after the earlier \"none\"; the later call wins, and both the flag and
  // the axis follow it.
  ASSERT_TRUE(Call(root, "compaction", {Lit("horizontal")}));
  Redraw();
  EXPECT_TRUE(s->rules.compaction);
  EXPECT_EQ(s->rules.axis, AxisX);

  // A drag in progress ends when the script changes the column count.
  Ctx c{app, window, frame, s->self, 0};
  // Starts the gesture on the state directly, with no pointer, so that only the render below can
  // end it.
  s->BeginDrag(&c, base::Str("A"), GridGestureMove);
  ASSERT_TRUE(s->dragging);
  // The record holds 2147483647 and the state takes the cap. That differs from the 12 columns
  // before, and a drag measured in the old columns cannot go on.
  ASSERT_TRUE(Call(root, "cols", {Num(1e12)}));
  Redraw();
  EXPECT_FALSE(s->dragging);
  EXPECT_EQ(s->rules.cols, grid_layout::kMaxStateColumns) << "the state's columns are capped";
  // The node still declares the same huge count, which caps to the value already in the state, so
  // this render sees no change.
  s->BeginDrag(&c, base::Str("A"), GridGestureMove);
  Redraw();
  EXPECT_TRUE(s->dragging) << "the same column count again leaves the drag alone";
}

TEST_F(GridLayoutTest, ReflowRowHeightAndTheGestureRulesReachTheGridAndItsState) {
  u64 state = NewState("GridLayoutState", {None(), None()});
  root = Grid(state, {{"A", 0, 0, 2, 1}, {"B", 4, 0, 2, 1}});
  Open(1200, 300);
  GridLayoutState* s = State(state);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->reflowed) << "no reflow without the call";
  // Without reflow the grid shows the state's own column count.
  EXPECT_EQ(s->shown_cols, 12);
  // One count well inside the range and one far above it, which has to be capped as the state's
  // columns are.
  struct Case {
    f64 reflow;
    int shown;
  } cases[] = {{2, 2}, {1e12, grid_layout::kMaxStateColumns}};
  for (const Case& c : cases) {
    // Builds a new node for each case, so the reflow count of the case before is not still on it.
    root = Grid(state, {{"A", 0, 0, 2, 1}, {"B", 4, 0, 2, 1}});
    ASSERT_TRUE(Call(root, "reflow", {Num(c.reflow)}));
    ASSERT_TRUE(Call(root, "row_height", {Num(3)}));
    ASSERT_TRUE(Call(root, "prevent_collision", {Bool(true)}));
    ASSERT_TRUE(Call(root, "draggable", {Bool(false)}));
    ASSERT_TRUE(Call(root, "resizable", {Bool(false)}));
    ASSERT_TRUE(Call(root, "accessibility_label", {Str("Board")}));
    Redraw();
    EXPECT_TRUE(s->reflowed) << c.reflow;
    EXPECT_EQ(s->shown_cols, c.shown) << c.reflow;
    EXPECT_EQ(s->rules.cols, 12) << "reflow leaves the stored layout's columns";
    // The height is given in rems: 3 times 16 points makes 48.
    EXPECT_FLOAT_EQ(s->shown_row_height, 3 * 16) << "rows in rems";
    EXPECT_TRUE(s->rules.prevent_collision);
    EXPECT_FALSE(s->draggable);
    EXPECT_FALSE(s->resizable);
  }
  // The label belongs to the grid's element, not to its state, so it is looked for in the drawn
  // tree.
  EXPECT_NE(test::FindLabelled(Last(), "Board"), nullptr);
}

TEST_F(GridLayoutTest, AHandleOnlyItemMovesFromItsDragHandleAlone) {
  u64 state = NewState("GridLayoutState", {None(), None()});
  root = Make("GridLayout", {Str("g"), StateArg(state, "GridLayoutState")});
  Style(root, "w_full");
  u32 item = Make("GridItem", {Str("A")});
  ASSERT_TRUE(Call(item, "col_span", {Num(4)}));
  ASSERT_TRUE(Call(item, "row_span", {Num(2)}));
  // Limits dragging to the handle. The handle names both the state and the item, since it is a
  // component of its own placed inside the tile.
  ASSERT_TRUE(Call(item, "drag_handle_only", {Bool(true)}));
  u32 handle = Make("GridDragHandle", {StateArg(state, "GridLayoutState"), Str("A")});
  Style(handle, "h_6");
  Attach(handle, Plain(shell::SpecText, "grip"));
  Attach(item, handle);
  Attach(item, Plain(shell::SpecText, "body"));
  Attach(root, item);
  Open(1200, 300);
  GridLayoutState* s = State(state);
  ASSERT_NE(s, nullptr);
  // Presses and releases on the element with this text and tells whether a drag was under way
  // between the two. A text that is not found fails the test and answers false.
  auto press = [&](const char* text) {
    El* at = nullptr;
    std::vector<El*> stack{Last()};
    while (!stack.empty() && !at) {
      El* e = stack.back();
      stack.pop_back();
      if (e && e->text.len > 0 && shell::test::Text(e->text) == text) at = e;
      for (El* c = e ? e->firstChild : nullptr; c; c = c->next) stack.push_back(c);
    }
    EXPECT_NE(at, nullptr) << text;
    if (!at) return false;
    TestSimulateMouseDown(window, test::Centre(at->bounds), MouseLeft, Modifiers{}, 1);
    // Has to be read while the button is down, because the release ends the gesture.
    bool dragging = s->dragging;
    TestSimulateMouseUp(window, test::Centre(at->bounds), MouseLeft, Modifiers{}, 1);
    TestRunUntilParked(app);
    return dragging;
  };
  EXPECT_FALSE(press("body")) << "the tile's body does not move a handle-only tile";
  EXPECT_TRUE(press("grip")) << "its handle does";
  // The tile never set a column or row and sits at (0, 0) with its declared 4x2 span, before and
  // after both presses.
  EXPECT_EQ(Areas(state), "A@0,0+4x2 ") << "a press without a move keeps the place";
}

TEST_F(GridLayoutTest, GapStylesReachTheGridAndRelativeGapsGiveNone) {
  u64 state = NewState("GridLayoutState", {None(), None()});
  struct Case {
    const char* style;
    f32 gap_x, gap_y;
  };
  // Opened before there is any grid; each grid below is drawn by its own Redraw into this window.
  Open(800, 300);
  // The themed defaults first: a style that is no gap leaves them.
  root = Grid(state, {{"A", 0, 0, 2, 1}});
  Redraw();
  GridLayoutState* s = State(state);
  // Read from a grid without gap styles instead of being written as numbers, so the cases hold for
  // whatever gaps the theme gives.
  f32 theme_x = s->shown_gap_x, theme_y = s->shown_gap_y;
  // A step is 4 points, so gap_x_4 gives 16, gap_2 gives 8 both ways and gap_y_3 gives 12.
  // gap_x_1_2 is a fraction, which gives 0. A direction the style does not name keeps the theme's
  // gap.
  const Case cases[] = {{"gap_x_4", 16, theme_y}, {"gap_2", 8, 8}, {"gap_x_1_2", 0, theme_y}, {"gap_y_3", theme_x, 12}};
  for (const Case& c : cases) {
    // A new grid for each style, so that a gap set by one case cannot carry over into the next.
    root = Grid(state, {{"A", 0, 0, 2, 1}});
    Style(root, c.style);
    Redraw();
    EXPECT_FLOAT_EQ(s->shown_gap_x, c.gap_x) << c.style;
    EXPECT_FLOAT_EQ(s->shown_gap_y, c.gap_y) << c.style;
  }
}

}  // namespace
}  // namespace vorn::component_shell
