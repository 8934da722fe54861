// The materializer over spec trees built here: the empty snapshot, the first style error kept,
// registered components that fail or leave things unconsumed, slots where the last fill wins,
// scroll offsets kept per anonymous node index, dock commands outside a chrome handler and the
// listeners that relay events to the script view; and the materialize request's contract with
// the bindings.

#include "vorn/shell/materializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/log.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_bind.h"
#include "vorn/headless_components/dock_state.h"
#include "vorn/headless_components/dock_test_util.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"
#include "vorn/shell/stateful.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn::shell {
namespace {

using test::Text;

using test::N;
using test::S;

// Filled by CaptureLog and emptied in SetUp. Several tests compare it as a whole, so one extra or
// missing log line fails them, and tests that render more than once clear it between renders.
std::string gLog;
void CaptureLog(base::Str line) { gLog += Text(line); }

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

// What the test component's materialize function does this time.
std::function<El*(MaterializeRequest*)> gBody;
// The descriptor holds this one function for all tests, and gBody is looked up at call time, so a
// test can change what the component does between two renders without registering it again. With
// no body set it returns null, which the materializer reports as a failure.
El* TestMaterialize(MaterializeRequest* request) { return gBody ? gBody(request) : nullptr; }
// The registry stores the address of this object, so it has static lifetime and outlasts the
// fixtures that register it.
const ComponentDescriptor kProbe{"Probe", {}, {}, "a component whose binding each test writes", TestMaterialize};

// Gives each test a new app, window, arena and spec tree, a registry holding just kProbe, and a
// log sink that writes to gLog. Tests push nodes into spec with the helpers, render them through
// Materialize and then inspect the elements, error, gLog and the runtime counters.
class MaterializerTest : public ::testing::Test {
 protected:
  // The order matters in places: ctx needs the app, window and arena made before it, and the log
  // is emptied before the sink is swapped in. EntityId{7, 3} stands for the script view, and
  // listener targets are compared with it. kProbe is the first descriptor appended, so its
  // registry index is 0.
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 200, 100, 1);
    memory = base::ArenaNew();
    ctx = Ctx{app, window, memory, EntityId{7, 3}, 0};
    registry.descriptors.Append(&kProbe);
    runtime.registry = &registry;
    gLog.clear();
    previous_sink = base::LogSetSink(CaptureLog);
  }
  // The sink and gBody are global and would carry over into the next test, so both are put back
  // here. The arena goes before the app, the reverse of the order in which SetUp made them.
  void TearDown() override {
    base::LogSetSink(previous_sink);
    gBody = nullptr;
    ShellErrorClear(&error);
    base::ArenaDelete(memory);
    TestAppFree(app);
  }
  // Returns the index of the new node. Indices follow push order from 0 in an empty arena, and
  // tests that depend on an index depend on the order of these calls.
  u32 Node(u8 kind, const char* id = "") { return spec.Push(test::Kind(kind, id)); }
  u32 Probe() {
    Component c = test::Kind(SpecRegistered, "Probe");
    // The index selects the descriptor in the registry, and kProbe sits at 0. The name "Probe" on
    // the node is what the failure messages quote.
    c.index = 0;
    return spec.Push(c);
  }
  // A failed ASSERT inside this void helper records the failure but returns from the helper alone,
  // so the calling test carries on with its next line. The same holds for Attach and Fill.
  void Op(u32 node, SpecOp op) {
    SpecError e;
    ASSERT_TRUE(spec.PushOp(node, op, &e));
  }
  // An empty argument list is handed over as a null pointer with count 0, so the op does not
  // depend on what data() returns for an empty vector.
  void Call(u32 node, const char* name, std::vector<Bridged> args = {}) {
    Op(node, test::Op(SpecOpCall, name, args.empty() ? nullptr : args.data(), (int)args.size()));
  }
  void Attach(u32 parent, u32 child) {
    SpecError e;
    ASSERT_TRUE(spec.Attach(parent, child, &e));
  }
  // Filling the same slot name twice is accepted here without an error; which fill counts is
  // decided later, when the binding takes the slot.
  void Fill(u32 parent, const char* slot, u32 child) {
    SpecError e;
    ASSERT_TRUE(spec.FillSlot(parent, base::Str(slot), child, &e));
  }
  // Calls in one test share the same error object, and it keeps the first error it is given. A
  // test that wants to see a later error has to clear it first. The tree is shared as well, so
  // nodes from earlier calls stay in spec.
  El* Materialize(u32 node) { return MaterializeNode(&ctx, &runtime, &spec, node, &error); }
  std::string Error() const { return Text(ShellErrorText(error)); }

  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* memory = nullptr;
  base::LogSink previous_sink = nullptr;
  Ctx ctx;
  SpecArena spec;
  FrozenComponentRegistry registry;
  // Holds a pointer to registry. Members are destroyed in reverse order of declaration, so with
  // runtime declared after registry the pointer stays valid until the runtime is gone.
  ShellRuntime runtime;
  ShellError error;
};

// Walks the firstChild and next links in drawing order. A null element gives an empty list, so a
// size check on a missing element fails as a normal expectation and does not crash.
std::vector<El*> Children(const El* el) {
  std::vector<El*> out;
  for (El* c = el ? el->firstChild : nullptr; c; c = c->next) out.push_back(c);
  return out;
}

// The two entry points differ in what they return: ShellMaterialize gives an empty element that
// can still be drawn, while ShellTryMaterialize gives null. Both set the same error text.
TEST_F(MaterializerTest, EmptySnapshot) {
  RenderSnapshot empty(1, 0, nullptr, SnapshotRuntimeLease{});
  El* el = ShellMaterialize(&ctx, &runtime, &empty, &error);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(Children(el).size(), 0u);
  EXPECT_EQ(Error(), "cannot materialize an empty shell snapshot");
  // The same sentence is expected again below. Without the clear, the text left by the first call
  // would satisfy that check even if ShellTryMaterialize reported nothing.
  ShellErrorClear(&error);
  EXPECT_EQ(ShellTryMaterialize(&ctx, &runtime, &empty, &error), nullptr);
  EXPECT_EQ(Error(), "cannot materialize an empty shell snapshot");
  // Without a ctx there is no arena to build even an empty element in, so the result is null. The
  // null error pointer shows that callers may leave the error out.
  EXPECT_EQ(ShellMaterialize(nullptr, &runtime, &empty, nullptr), nullptr);
  EXPECT_EQ(runtime.materialize_count, 0u) << "nothing was materialized";
}

TEST_F(MaterializerTest, FirstStyleErrorIsKeptAndTheDivStillDraws) {
  u32 root = Node(SpecDiv);
  Op(root, test::Op(SpecOpNullaryStyle, "flex_colum"));
  Op(root, test::Op(SpecOpNullaryStyle, "qqqqqqqqqqqqqqqq"));
  // A boolean is no width, so `w` is refused because of its argument, although the name itself is
  // known. It comes third here and is therefore hidden behind the error for `flex_colum`.
  Bridged bad = Bridged::Bool(true);
  Op(root, test::Op(SpecOpStyle, "w", &bad, 1));
  u32 child = Node(SpecText, "kept");
  Attach(root, child);
  El* el = Materialize(root);
  EXPECT_EQ(Error(), "unknown element method `flex_colum` (did you mean `flex_col`?)");
  ASSERT_EQ(Children(el).size(), 1u);
  EXPECT_EQ(Text(Children(el)[0]->text), "kept");

  // With the error cleared and `w` as the sole op, its own message appears. That proves the op was
  // bad all along and was masked by the first error in the earlier render.
  ShellErrorClear(&error);
  u32 second = Node(SpecDiv);
  Op(second, test::Op(SpecOpStyle, "w", &bad, 1));
  Materialize(second);
  EXPECT_EQ(Error(), "invalid style call `w`");
}

TEST_F(MaterializerTest, BorderWidthAloneDrawsNoBorder) {
  struct Case {
    u8 kind;
    bool colour;
    u8 alpha;
  };
  // Each row is kind, whether border_color is set, and the expected alpha. A div or h_flex with
  // just border_1 ends at alpha 0, so the width of 1 paints nothing; adding #ff0000 to the div
  // raises alpha to 255. A text node is different: it gets 255 with no colour given.
  const Case kCases[] = {{SpecDiv, false, 0}, {1, false, 0}, {SpecDiv, true, 255}, {SpecText, false, 255}};
  for (const Case& c : kCases) {
    u32 n = Node(c.kind, "b");
    Op(n, test::Op(SpecOpNullaryStyle, "border_1"));
    Bridged colour = S("#ff0000");
    if (c.colour) Op(n, test::Op(SpecOpStyle, "border_color", &colour, 1));
    El* el = Materialize(n);
    EXPECT_EQ(el->style.borderColor.a, c.alpha) << (int)c.kind << " " << c.colour;
    EXPECT_EQ(el->style.border, 1);
  }
}

TEST_F(MaterializerTest, ListenersCarryTheViewAndTheCallback) {
  u32 plain = Node(SpecDiv);
  SpecOp click = test::Op(SpecOpHandler, "on_click");
  // The callback id is set on the op by hand. It travels unchanged into the listener's arg, so 77
  // and 78 tell the click and hover handlers apart further down.
  click.callback = 77;
  Op(plain, click);
  SpecOp hover = test::Op(SpecOpHandler, "on_hover");
  hover.callback = 78;
  Op(plain, hover);
  El* el = Materialize(plain);
  const Listener& l = el->Events().onClick;
  EXPECT_EQ(l.arg, 77u);
  // Together these checks pin the whole route of an event: the target is the view entity from ctx,
  // the function is the static relay in ScriptView, and the arg tells that relay which script
  // callback to run.
  EXPECT_EQ(l.target.Word(), ctx.self.Word());
  EXPECT_EQ(l.Fn(), reinterpret_cast<ListenerArgFn>(&ScriptView::OnClick));
  EXPECT_EQ(el->Events().onHover.arg, 78u);

  // The click op is pushed before `disabled`, so the handler has to be dropped according to the
  // node's final state and not according to the order of the ops.
  u32 disabled = Node(SpecDiv);
  Op(disabled, click);
  Call(disabled, "disabled");
  EXPECT_TRUE(Materialize(disabled)->Events().onClick.Empty()) << "a disabled div gets no click";

  u32 button = Node(SpecButton, "ok");
  Op(button, click);
  El* b = Materialize(button);
  EXPECT_EQ(b->Events().onClick.arg, 77u) << "the button's builder took the click";
}

TEST_F(MaterializerTest, BehaviourFieldsReachTheElement) {
  u32 n = Node(SpecDiv);
  Call(n, "id", {S("box")});
  Call(n, "role", {S("check_box")});
  Call(n, "tooltip", {S("Tip")});
  // The window control area is expressed through the click id: `close` becomes -3, a negative
  // number that cannot be mistaken for a callback id such as those in the listener tests.
  Call(n, "window_control_area", {S("close")});
  Call(n, "tab_index", {N(4)});
  Call(n, "tab_stop", {Bridged::Bool(false)});
  Call(n, "aria_label", {S("Box")});
  El* el = Materialize(n);
  EXPECT_EQ(Text(el->id), "box");
  EXPECT_EQ(el->role, 15) << "snake_case role names match the kit's CamelCase names";
  EXPECT_EQ(el->clickId, -3);
  EXPECT_EQ(el->style.tabIndex, 4);
  EXPECT_EQ(el->style.tabStop, 0);
  EXPECT_EQ(Text(el->Aria().ariaLabel), "Box");
  // The underscore marks a word boundary: `check_box` corresponds to CheckBox, while `checkbox`
  // would be Checkbox and matches no role. An unknown role leaves the value at 0 and the element
  // is still built.
  u32 unknown = Node(SpecDiv);
  Call(unknown, "role", {S("checkbox")});
  EXPECT_EQ(Materialize(unknown)->role, 0);
}

TEST_F(MaterializerTest, ScrollOffsetFollowsTheAnonymousNodeIndex) {
  // Frame 1: the scrolling div is node 1 under the root.
  u32 root = Node(SpecDiv);
  u32 area = Node(SpecDiv);
  Call(area, "overflow_y_scroll");
  Attach(root, area);
  // The area has no id, so its scroll state is keyed by its node index, here 1 because the root
  // took 0. Asking for the state with the same key before rendering yields the object the
  // materializer will use, which lets the test plant an offset as if an earlier frame had left it.
  ShellScrollPosition* kept = KeyedState<ShellScrollPosition>(&ctx, ShellScrollKey(base::Str("vorn-shell-spec-1")));
  ASSERT_NE(kept, nullptr);
  kept->y = 40;
  kept->saved = true;
  El* first = Children(Materialize(root))[0];
  EXPECT_EQ(first->scrollY, 40);
  EXPECT_EQ(first->style.overflowY, 2);
  // The listener's arg is the address of the kept position itself, so a scroll event can write to
  // it without a lookup.
  EXPECT_EQ(first->Events().onScroll.arg, reinterpret_cast<u64>(kept));
  ScrollEvent moved{0, 55, 0};
  // Called directly with a null view: the handler works from the arg alone. The event's second
  // value is y, so the kept offset goes from 40 to 55.
  ScriptView::OnScrollPosition(nullptr, &ctx, &moved, first->Events().onScroll.arg);
  EXPECT_EQ(kept->y, 55);

  // Frame 2: a sibling inserted before it moves the area to node 2 and away from its offset.
  SpecArena next;
  // A second arena numbers its nodes from 0 again: root 0, sibling 1, area 2. The area's key now
  // ends in 2, which finds a new position at 0 and leaves the 55 under the old key.
  u32 r2 = next.Push(test::Kind(SpecDiv));
  u32 sibling = next.Push(test::Kind(SpecDiv));
  u32 area2 = next.Push(test::Kind(SpecDiv));
  SpecError e;
  ASSERT_TRUE(next.PushOp(area2, test::Op(SpecOpCall, "overflow_y_scroll"), &e));
  ASSERT_TRUE(next.Attach(r2, sibling, &e));
  ASSERT_TRUE(next.Attach(r2, area2, &e));
  El* second = Children(MaterializeNode(&ctx, &runtime, &next, r2, &error))[1];
  EXPECT_EQ(second->scrollY, 0);
  EXPECT_NE(second->Events().onScroll.arg, reinterpret_cast<u64>(kept));
}

// The first div carries three dock commands and the second carries one. Two log lines in total
// mean one line for each element, not one for each command.
TEST_F(MaterializerTest, DockCommandsOutsideChromeAreLoggedOncePerElement) {
  u32 n = Node(SpecDiv);
  Call(n, "select_tab", {N(1), N(0), N(0)});
  Call(n, "close_panel", {N(1), N(0), N(2)});
  Call(n, "toggle_dock", {N(1), S("left")});
  u32 other = Node(SpecDiv);
  Call(other, "drag_tab", {N(1)});
  El* el = Materialize(n);
  Materialize(other);
  EXPECT_EQ(CountOf(gLog, "shell: a dock command was used outside a dock's chrome handler; the command is dropped\n"),
            2);
  EXPECT_TRUE(el->Events().onClick.Empty());
}

TEST_F(MaterializerTest, ListKindsDropTheirChildren) {
  u32 list = Node(SpecList);
  // A text child is attached on purpose. It is left out of the result, and the log says so,
  // because a list gets its rows from its item renderer.
  Attach(list, Node(SpecText, "x"));
  El* el = Materialize(list);
  EXPECT_EQ(Children(el).size(), 0u);
  EXPECT_EQ(gLog, "shell: children are dropped on a list: its contents are whatever the item renderer returns\n");
}

TEST_F(MaterializerTest, FailingRegisteredComponent) {
  // Fail is called twice to show that the first reason stays: the log, last_failure and the
  // snapshot error below all say "boom".
  gBody = [](MaterializeRequest* r) -> El* {
    r->Fail(base::Str("boom"));
    r->Fail(base::Str("later"));
    return nullptr;
  };
  u32 root = Node(SpecDiv);
  u32 probe = Probe();
  Attach(root, probe);
  // The failure stays local. The parent div is still built, and the failed component is replaced
  // by a box with one text child that names it.
  El* el = Children(Materialize(root))[0];
  ASSERT_EQ(Children(el).size(), 1u);
  EXPECT_EQ(Text(Children(el)[0]->text), "Failed to render Probe");
  EXPECT_EQ(gLog, "shell: failed to materialize `Probe`: boom\n");
  EXPECT_EQ(Text(ShellErrorText(runtime.last_failure)), "boom");
  EXPECT_EQ(runtime.failure_count, 1u);

  // Rendering the same tree through ShellTryMaterialize treats the failure as fatal: the result is
  // null and the error has the component's name in front of the reason. The log line and
  // last_failure show the two other forms, with and without that prefix.
  RenderSnapshot snapshot(1, root, nullptr, SnapshotRuntimeLease{});
  snapshot.spec = &spec;
  EXPECT_EQ(ShellTryMaterialize(&ctx, &runtime, &snapshot, &error), nullptr);
  EXPECT_EQ(Error(), "failed to materialize `Probe`: boom");
  EXPECT_EQ(runtime.token_frame, 1u);
  // The tree has been built twice by now, once through MaterializeNode and once through the
  // snapshot, yet the count is 1, so the two routes are not both counted.
  EXPECT_EQ(runtime.materialize_count, 1u);
  // The tree is a member of the fixture and was merely lent to the snapshot, so the pointer is
  // taken back before the snapshot is destroyed at the end of the test.
  snapshot.spec = nullptr;

  // Returning null without calling Fail is a failure too. It has no reason of its own, so the log
  // uses "no element".
  gBody = [](MaterializeRequest*) -> El* { return nullptr; };
  gLog.clear();
  Materialize(probe);
  EXPECT_EQ(gLog, "shell: failed to materialize `Probe`: no element\n");
}

TEST_F(MaterializerTest, NodeLookupStopsAtTheNodeCount) {
  u32 n = Node(SpecDiv);
  EXPECT_EQ(spec.Node(n), spec.nodes[(int)n]);
  EXPECT_EQ(spec.Node(n + 1), nullptr);
  // Cast to int this index becomes -1, which a signed comparison with the node count would let
  // through. The bound therefore has to hold for the unsigned value.
  EXPECT_EQ(spec.Node(0xFFFFFFFFu), nullptr);
}

TEST_F(MaterializerTest, UnknownRegistryId) {
  Component c = test::Kind(SpecRegistered, "Ghost");
  // The registry has one descriptor, so 9 is out of range. The message falls back on the name
  // stored in the node, since there is no descriptor to take a name from.
  c.index = 9;
  El* el = Materialize(spec.Push(c));
  ASSERT_EQ(Children(el).size(), 1u);
  EXPECT_EQ(Text(Children(el)[0]->text), "Unknown component: Ghost");
  EXPECT_EQ(gLog, "shell: registered component `Ghost` has an unknown registry id 9\n");
}

TEST_F(MaterializerTest, LastSlotFillWinsAndUnconsumedThingsAreLogged) {
  // TakeSlot builds the slot's node and hands back its element. The body returns that element as
  // its own, so the text "two" can be read from the result directly.
  gBody = [](MaterializeRequest* r) -> El* { return r->TakeSlot("trigger"); };
  u32 probe = Probe();
  Fill(probe, "trigger", Node(SpecText, "one"));
  Fill(probe, "trigger", Node(SpecText, "two"));
  El* el = Materialize(probe);
  EXPECT_EQ(Text(el->text), "two");
  EXPECT_EQ(gLog, "") << "the repeated fill is not reported";

  // This body ignores the style, the children and the slot. Each of the three is reported on its
  // own line, in that order, and the element is still used.
  gBody = [](MaterializeRequest* r) -> El* { return Div(r->ctx->arena); };
  u32 lazy = Probe();
  Op(lazy, test::Op(SpecOpNullaryStyle, "p_4"));
  Attach(lazy, Node(SpecDiv));
  Attach(lazy, Node(SpecDiv));
  Fill(lazy, "footer", Node(SpecDiv));
  gLog.clear();
  Materialize(lazy);
  EXPECT_EQ(gLog,
            "shell: Probe did not consume its style; call MaterializeRequest::Finish or ApplyStyle\n"
            "shell: Probe did not consume 2 child element(s)\n"
            "shell: Probe has no `footer` slot, so the element given to it is not rendered at all\n");

  // Finish both applies the style and adds the children, so nothing is left to report. p_4 comes
  // out as 16 because a padding step is 4 units.
  gBody = [](MaterializeRequest* r) -> El* { return r->Finish(Div(r->ctx->arena)); };
  u32 tidy = Probe();
  Op(tidy, test::Op(SpecOpNullaryStyle, "p_4"));
  Attach(tidy, Node(SpecText, "a"));
  gLog.clear();
  El* done = Materialize(tidy);
  EXPECT_EQ(gLog, "");
  EXPECT_EQ(done->style.padL, 16);
  EXPECT_EQ(Children(done).size(), 1u);
}

TEST_F(MaterializerTest, ChildrenModesAreExclusive) {
  struct Seen {
    bool ordinary_ok = true;
    std::string failure;
    ComponentChild* first = nullptr;
    ComponentChild* second = nullptr;
    i32 left = -1;
  };
  static Seen seen;
  // The struct is static so that the body can write to it and the test can read it after the
  // render. It is reset here because a static keeps its values when the test is run again in the
  // same process.
  seen = Seen{};
  gBody = [](MaterializeRequest* r) -> El* {
    ComponentChild* typed = nullptr;
    i32 n = 0;
    // Typed children are handed out unbuilt, one entry for each child: the div's entry has a null
    // name and the registered component's entry carries "Probe".
    r->TakeTypedChildren(&typed, &n);
    seen.first = typed;
    // Builds just the first entry, which marks it consumed and brings ChildrenLen from 2 to 1. The
    // second entry is another probe; building it would run this same body on a node without
    // children, where typed[0] has nothing to point to.
    r->MaterializeChild(&typed[0]);
    r->TakeTypedChildren(&seen.second, &n);
    seen.left = r->ChildrenLen();
    El** items = nullptr;
    i32 count = 0;
    // Once typed children have been issued, the ordinary way of taking them is refused: it returns
    // false and fails the request, so a binding cannot build one child through both routes.
    seen.ordinary_ok = r->TakeChildren(&items, &count);
    r->MaterializeChild(&typed[0]);  // a second failure does not replace the first
    seen.failure = std::string(r->failure ? r->failure : "");
    return Div(r->ctx->arena);
  };
  u32 probe = Probe();
  Attach(probe, Node(SpecDiv));
  Attach(probe, Probe());
  Materialize(probe);
  EXPECT_EQ(seen.first, seen.second) << "the same entries";
  ASSERT_NE(seen.second, nullptr);
  EXPECT_TRUE(seen.second[0].consumed);
  EXPECT_EQ(seen.second[0].name, nullptr);
  EXPECT_STREQ(seen.second[1].name, "Probe");
  EXPECT_EQ(seen.left, 1);
  EXPECT_FALSE(seen.ordinary_ok);
  EXPECT_EQ(seen.failure, "Probe already issued typed children; take_children is exclusive with take_typed_children");
}

TEST_F(MaterializerTest, SlotsFactoriesAndArguments) {
  struct Seen {
    i32 none = -1;
    i32 triggers = -1;
    bool reentered = false;
    std::string failure;
    bool element_null = false;
    // Starts at 1 so that the expected 0 has to come from ResolveCallback and cannot be a value
    // nobody wrote. The counters start at -1 for the same reason.
    u64 callback = 1;
    MethodOp method;
    i32 methods = -1;
  };
  static Seen seen;
  seen = Seen{};
  gBody = [](MaterializeRequest* r) -> El* {
    El** items = nullptr;
    seen.none = r->TakeSlots("missing", &items);
    EXPECT_EQ(items, nullptr);
    seen.triggers = r->TakeSlots("trigger", &items);
    ComponentArgument absent;
    // An optional argument with no items means the script left it out. ResolveCallback accepts
    // that and gives id 0, while ResolveElement fails the request, which is why the failure is
    // checked between the two calls.
    absent.kind = ArgumentOptional;
    seen.callback = r->ResolveCallback(absent);
    EXPECT_EQ(r->failure, nullptr) << "an absent callback fails nothing";
    seen.element_null = r->ResolveElement(absent) == nullptr;
    seen.methods = r->MethodCount();
    // The probe has no method ops, so index 5 is past the end. It yields an empty op with a null
    // payload and does not read out of bounds.
    seen.method = r->Method(5);
    seen.failure = std::string(r->failure ? r->failure : "");
    return Div(r->ctx->arena);
  };
  u32 probe = Probe();
  Fill(probe, "trigger", Node(SpecDiv));
  Fill(probe, "trigger", Node(SpecDiv));
  Materialize(probe);
  EXPECT_EQ(seen.none, 0);
  EXPECT_EQ(seen.triggers, 1) << "two fills of one name: the last counts";
  EXPECT_EQ(seen.callback, 0u);
  EXPECT_TRUE(seen.element_null);
  EXPECT_EQ(seen.failure, "component argument is not an Element");
  EXPECT_EQ(seen.methods, 0);
  EXPECT_EQ(seen.method.payload, nullptr);
}

std::vector<std::string> MethodNames(MaterializeRequest* r) {
  std::vector<std::string> out;
  for (i32 i = 0, n = r->MethodCount(); i < n; i++) out.push_back(Text(r->Method(i).name));
  return out;
}

// The method ops in call order among other ops, the same on every read; a request pointed at
// another node reads that node's methods, never the first node's.
TEST_F(MaterializerTest, MethodsInCallOrderFollowTheRequestsNode) {
  struct Seen {
    std::vector<std::string> first, again, other;
    bool past_end_empty = false;
    bool payload_is_the_ops = false;
  };
  static Seen seen;
  seen = Seen{};
  static u32 other_node;
  static SpecArena* arena;
  gBody = [](MaterializeRequest* r) -> El* {
    seen.first = MethodNames(r);
    seen.again = MethodNames(r);
    MethodOp past = r->Method(r->MethodCount());
    seen.past_end_empty = past.payload == nullptr && past.name.len == 0;
    const SpecNode* node = r->node;
    // The probe's first op is the method `size`, so method 0 and op 0 are the same op and must
    // show the same payload.
    seen.payload_is_the_ops = r->MethodCount() > 0 && r->Method(0).payload == NodeOp(*node, 0).payload;
    // Points the live request at another node to see whether method positions remembered from the
    // first node are reused. The pointer is put back below, because the materializer still holds
    // this request after the body returns.
    r->node = arena->nodes[(int)other_node];
    seen.other = MethodNames(r);
    r->node = node;
    return Div(r->ctx->arena);
  };
  u32 probe = Probe();
  // The ops are size, p_2, tone, tooltip, size, so the methods sit at positions 0, 2 and 4. Other
  // kinds of op are skipped, and the repeated `size` is kept as a second call.
  Op(probe, test::Op(SpecOpRegisteredMethod, "size"));
  Op(probe, test::Op(SpecOpNullaryStyle, "p_2"));
  Op(probe, test::Op(SpecOpRegisteredMethod, "tone"));
  Call(probe, "tooltip", {Bridged::String(base::Str("tip"))});
  Op(probe, test::Op(SpecOpRegisteredMethod, "size"));
  other_node = Probe();
  // A style comes first here, so the one method is at position 1. Reading this node with the first
  // node's positions would land on p_2, or past the end.
  Op(other_node, test::Op(SpecOpNullaryStyle, "p_2"));
  Op(other_node, test::Op(SpecOpRegisteredMethod, "label"));
  arena = &spec;
  Materialize(probe);
  EXPECT_EQ(seen.first, (std::vector<std::string>{"size", "tone", "size"}));
  EXPECT_EQ(seen.again, seen.first);
  EXPECT_TRUE(seen.past_end_empty);
  EXPECT_TRUE(seen.payload_is_the_ops);
  EXPECT_EQ(seen.other, (std::vector<std::string>{"label"}));
}

// A factory whose node holds the same probe again: building it from inside its own build.
TEST_F(MaterializerTest, FactoryReentry) {
  static std::string failure;
  static int depth;
  failure.clear();
  depth = 0;
  gBody = [](MaterializeRequest* r) -> El* {
    // Takes the slot without building it; BuildFactory does that later. The factory is invalid
    // when the slot was not filled.
    ComponentElementFactory f = r->TakeSlotFactory("content");
    if (!f.valid) return Div(r->ctx->arena);  // the inner probe has no content slot
    // Stops a runaway recursion: if building the content ever led back into this body without
    // being refused, the fourth entry would return null and the test would fail instead of
    // overflowing the stack.
    if (++depth > 3) return nullptr;
    El* el = r->BuildFactory(f);
    if (r->failure) failure = r->failure;
    return el ? el : Div(r->ctx->arena);
  };
  u32 outer = Probe();
  u32 content = Node(SpecDiv);
  Fill(outer, "content", content);
  // The content node's own build asks for the outer factory again through its building flag.
  spec.nodes[(int)content]->building = true;
  Materialize(outer);
  EXPECT_EQ(failure, "component element factory is already building");
  spec.nodes[(int)content]->building = false;
  // The body writes this string just when a request failed, so it must be emptied or the earlier
  // message would remain. With the flag lowered the same tree builds without complaint.
  failure.clear();
  Materialize(outer);
  EXPECT_EQ(failure, "");
}

TEST_F(MaterializerTest, DeferredStyleLandsOnTheLaterElement) {
  static DeferredStyle hook;
  gBody = [](MaterializeRequest* r) -> El* {
    // TakeStyle gives the binding a function and its data to apply the style when it likes. Taking
    // it counts as consuming it, hence the empty log, and a second call returns a null function,
    // so the style cannot be applied twice.
    hook = r->TakeStyle();
    EXPECT_EQ(r->TakeStyle().fn, nullptr) << "the style is taken once";
    return Div(r->ctx->arena);
  };
  u32 probe = Probe();
  Op(probe, test::Op(SpecOpNullaryStyle, "p_2"));
  Materialize(probe);
  EXPECT_EQ(gLog, "");
  ASSERT_NE(hook.fn, nullptr);
  El* later = Div(memory);
  // The body has returned by now and the hook still works on an element made afterwards: p_2 gives
  // a padding of 8.
  hook.fn(later, hook.data);
  EXPECT_EQ(later->style.padT, 8);
}

TEST_F(MaterializerTest, AStyleSetsAHeightThroughTheHeightAndSizeFamiliesAlone) {
  static bool sets;
  gBody = [](MaterializeRequest* r) -> El* {
    sets = r->StyleSetsHeight();
    return r->ApplyStyle(Div(r->ctx->arena));
  };
  Bridged ninety = N(90);
  // The rows cover names that set a height, with and without an argument, and near misses. `size`
  // counts because it sets both dimensions; min_h_24 and max_h_24 limit a height without setting
  // it; h_flex shares the `h_` prefix but is a layout.
  struct Case {
    const char* name;
    bool argument;
    bool sets;
  } cases[] = {{"h", true, true},          {"h_24", false, true},  {"h_full", false, true}, {"size_full", false, true},
               {"size", true, true},       {"h_1_2", false, true}, {"w_24", false, false},  {"min_h_24", false, false},
               {"max_h_24", false, false}, {"p_4", false, false},  {"h_flex", false, false}};
  for (const Case& c : cases) {
    u32 probe = Probe();
    Op(probe, test::Op(c.argument ? SpecOpStyle : SpecOpNullaryStyle, c.name, c.argument ? &ninety : nullptr,
                       c.argument ? 1 : 0));
    // Set to the opposite of the expected answer first, so a body that did not run, or did not
    // write the flag, fails the case.
    sets = !c.sets;
    Materialize(probe);
    EXPECT_EQ(sets, c.sets) << c.name;
  }
  sets = true;
  Materialize(Probe());
  EXPECT_FALSE(sets) << "no style";
}

TEST_F(MaterializerTest, StateStylesInstallOnlyWhatTheySet) {
  u32 n = Node(SpecDiv);
  // A state style is held by a separate div whose ops are the styles. The div is claimed, not
  // attached, so it does not appear among the children, and the state op refers to it through its
  // node index.
  auto state = [&](u8 kind, const char* name, const char* style, Bridged* arg) {
    u32 detached = Node(SpecDiv);
    Op(detached, test::Op(arg ? SpecOpStyle : SpecOpNullaryStyle, style, arg, arg ? 1 : 0));
    SpecError e;
    EXPECT_TRUE(spec.Claim(detached, &e));
    SpecOp op = test::Op(kind, name);
    op.node = detached;
    Op(n, op);
  };
  Bridged red = S("#ff0000"), half = N(0.5);
  state(SpecOpStateStyle, "hover", "bogus_style", nullptr);
  state(SpecOpStateStyle, "active", "bg", &red);
  state(SpecOpGroupHover, "card", "bg", &red);
  // A second group_hover for the same group replaces the first and does not merge with it: the
  // mask ends as Opacity alone, without the Bg from the line above.
  state(SpecOpGroupHover, "card", "opacity", &half);
  // `group` gives this element a group name of its own, "row". It is separate from "card", the
  // group whose hover the element reacts to, and the two are kept in different fields.
  Call(n, "group", {S("row")});
  El* el = Materialize(n);
  EXPECT_EQ(Error(), "invalid state style call `bogus_style`");
  const ElStyleStates* s = el->StyleStates();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->masks[SlotHover], 0u) << "a hover style that sets nothing is not installed";
  EXPECT_EQ(s->masks[SlotActive], StyleField::Bg);
  EXPECT_EQ(s->masks[SlotGroupHover], StyleField::Opacity) << "the second group_hover wins";
  EXPECT_EQ(Text(s->groupHoverName), "card");
  EXPECT_EQ(Text(s->groupName), "row");
}

TEST_F(MaterializerTest, TokenHooksNeverOutliveTheirFrame) {
  InputState state;
  MaterialBehavior with;
  with.token = 5;
  with.on_token_click = 6;
  InstallShellTokens(&ctx, &runtime, &state, with, false);
  // The store belongs to the input state, so this one pointer also shows what the second install
  // below changes.
  const InlineTokenStore* store = InputTokenStore(&state);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->render, &ShellRenderToken);
  EXPECT_EQ(store->onClick, &ShellClickToken);
  EXPECT_EQ(store->onHover, nullptr) << "no hover handler without on_token_hover";
  EXPECT_EQ(store->hoverData, nullptr);
  // The user data carries the callback ids and the input state, which is how a plain function such
  // as ShellRenderToken knows which script callback to run.
  const auto* user = static_cast<const ShellTokenUser*>(store->renderData);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->render, 5u);
  EXPECT_EQ(user->click, 6u);
  EXPECT_EQ(user->state, &state);
  InlineTokenContext token;
  token.span.token = InlineToken::New(base::Str("t1"), base::Str("@ann")).WithLabel(base::Str("Ann"));
  // The runtime has no engine, so the renderer gives nothing: the chip shows the token's label.
  El* chip = store->render(&ctx, &token, store->renderData);
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(chip->firstChild, nullptr);
  EXPECT_EQ(chip->firstChild->next, nullptr);
  EXPECT_EQ(Text(chip->firstChild->text), "Ann");

  // The next render has no token behaviours: every hook goes, not only the hover hook.
  InstallShellTokens(&ctx, &runtime, &state, MaterialBehavior{}, false);
  EXPECT_EQ(store->render, nullptr);
  EXPECT_EQ(store->renderData, nullptr);
  EXPECT_EQ(store->onClick, nullptr);
  EXPECT_EQ(store->clickData, nullptr);
  EXPECT_EQ(store->onHover, nullptr);
}

TEST(ShellRuntimeCounters, Saturate) {
  ShellRuntime r;
  // Five below the maximum, so adding 10 would wrap round to 4. The total stops at the maximum
  // instead.
  r.materialize_ns = ~0ull - 5;
  r.RecordMaterialize(10);
  EXPECT_EQ(r.materialize_ns, ~0ull);
  EXPECT_EQ(r.materialize_count, 1u);
  r.materialize_count = ~0ull;
  // A negative duration must not take anything off the total. With the call counter already at its
  // maximum, this also shows that the counter does not wrap to 0.
  r.RecordMaterialize(-3);
  EXPECT_EQ(r.materialize_count, ~0ull);
  EXPECT_EQ(r.materialize_ns, ~0ull);
  // A retained handle has the store id in its upper 32 bits and the entry's local id in the lower
  // ones. This one names the right store, but no entry has been added, so the lookup gives null.
  EXPECT_EQ(r.retained.Find((u64)r.retained.store_id << 32 | 1), nullptr);
}

// Every kind with a kit builder gets that builder's element: its role, state and the behaviour
// values the builder takes; the kinds without one draw a plain container.
TEST_F(MaterializerTest, KitKindsGetTheirBuilders) {
  // Each row gives the kind by name, the behaviour calls to make, the node index and what the
  // element must show. `toggled` is 0 for kinds without such a state, 1 for off and 2 for on;
  // `more` holds checks that just one row needs.
  struct Case {
    const char* kind;
    std::vector<std::pair<const char*, Bridged>> calls;
    i32 index;
    u8 role;
    u8 toggled;
    const char* label;
    std::function<void(const El*)> more;
  };
  // The inner lambda captures the wanted value by copy because it is stored in the table and runs
  // long after this call has returned.
  auto orientation = [](u8 want) { return [want](const El* el) { EXPECT_EQ(el->ariaOrientation, want); }; };
  // The two Toggle rows belong together: `pressed` turns it on, while `checked` is not read by a
  // toggle and leaves it at 1. A ToggleGroup is 1 without an axis and 2 with "vertical". Of the
  // two Progress rows, 140 is cut to 100, and 40 is dropped once the bar is indeterminate.
  const std::vector<Case> cases = {
      {"Switch", {{"checked", Bridged::Bool(true)}, {"aria_label", S("Wifi")}}, 0, RoleSwitch, 2, "Wifi", nullptr},
      {"Switch", {}, 0, RoleSwitch, 1, "", nullptr},
      {"Radio", {{"checked", Bridged::Bool(true)}}, 0, RoleRadioButton, 2, "", nullptr},
      {"Radio", {}, 0, RoleRadioButton, 1, "", nullptr},
      {"Toggle", {{"pressed", Bridged::Bool(true)}}, 0, RoleButton, 2, "", nullptr},
      {"Toggle", {{"checked", Bridged::Bool(true)}}, 0, RoleButton, 1, "", nullptr},
      {"Scrollbar",
       {},
       0,
       0,
       0,
       "",
       [](const El* el) {
         EXPECT_EQ(el->style.overflowX, 2) << "it scrolls both ways";
         EXPECT_EQ(el->style.overflowY, 2);
       }},
      {"Accordion", {}, 0, RoleGroup, 0, "", nullptr},
      {"Pagination", {}, 0, RoleNavigation, 0, "Pagination", nullptr},
      {"Tabs", {}, 0, RoleTabList, 0, "", orientation(1)},
      {"Tab",
       {{"selected", Bridged::Bool(true)}, {"aria_label", S("One")}},
       0,
       RoleTab,
       0,
       "One",
       [](const El* el) { EXPECT_TRUE(el->Aria().ariaLabel.len > 0); }},
      {"Progress",
       {{"value", N(140)}, {"aria_label", S("Copy")}},
       0,
       RoleProgressIndicator,
       0,
       "Copy",
       [](const El* el) { EXPECT_EQ(el->Aria().ariaNumericValue, 100) << "clamped by the builder"; }},
      {"Progress",
       {{"value", N(40)}, {"indeterminate", Bridged::Bool(true)}},
       0,
       RoleProgressIndicator,
       0,
       "",
       [](const El* el) { EXPECT_EQ(el->Aria().ariaNumericValue, 0) << "no value while indeterminate"; }},
      {"RadioGroup", {{"axis", S("vertical")}}, 0, RoleRadioGroup, 0, "", orientation(2)},
      {"ToggleGroup", {}, 0, RoleToolbar, 0, "", orientation(1)},
      {"ToggleGroup", {{"axis", S("vertical")}}, 0, RoleToolbar, 0, "", orientation(2)},
      {"Table",
       {{"row_count", N(12)}, {"column_count", N(3)}, {"aria_label", S("Files")}},
       0,
       RoleTable,
       0,
       "Files",
       [](const El* el) {
         EXPECT_EQ(el->Aria().ariaRowCount, 12);
         EXPECT_EQ(el->Aria().ariaColumnCount, 3);
       }},
      {"TableHeader", {}, 0, RoleRowGroup, 0, "", nullptr},
      {"TableBody", {}, 0, RoleRowGroup, 0, "", nullptr},
      {"TableRow", {}, 5, RoleRow, 0, "", [](const El* el) { EXPECT_EQ(el->Aria().ariaRowIndex, 5); }},
      {"TableHead", {}, 2, RoleColumnHeader, 0, "", [](const El* el) { EXPECT_EQ(el->Aria().ariaColumnIndex, 2); }},
      {"TableCell", {}, 3, RoleCell, 0, "", [](const El* el) { EXPECT_EQ(el->Aria().ariaColumnIndex, 3); }},
      {"TableCaption", {}, 0, 0, 0, "", nullptr},
      {"ProgressTrack", {}, 0, 0, 0, "", nullptr},
  };
  // Finds the kind's number by comparing names, so the table does not depend on the order of the
  // kinds. An unknown name is recorded as a failure, and the 0 returned after it just lets the
  // loop go on.
  auto kind_of = [](const char* name) {
    for (int k = 0; k < SpecRegistered; k++) {
      if (std::string(ComponentName(test::Kind((u8)k))) == name) return (u8)k;
    }
    ADD_FAILURE() << "no kind " << name;
    return (u8)0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Component component = test::Kind(kind_of(c.kind), "k");
    // For table parts the node index is the position reported to accessibility: a TableRow with 5
    // gets row index 5, a TableHead with 2 gets column index 2.
    component.index = c.index;
    u32 n = spec.Push(component);
    for (const auto& [name, value] : c.calls) Call(n, name, {value});
    u32 child = Node(SpecText, "inside");
    Attach(n, child);
    El* el = Materialize(n);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->role, c.role);
    EXPECT_EQ(el->ariaToggled, c.toggled);
    EXPECT_EQ(Text(el->Aria().ariaLabel), c.label);
    // Exactly one child means that the builder adds none of its own and that the node's text is
    // not lost.
    EXPECT_EQ(Children(el).size(), 1u) << "the children follow the builder's element";
    if (c.more) c.more(el);
  }
}

// The two-state controls relay changes to the view with the on_change id (which doubles as their
// click id) and the value a press gives them: unchecked controls turn on, a radio always does; a
// disabled one keeps its state but hears nothing.
TEST_F(MaterializerTest, TwoStateControlsRelayTheirChange) {
  for (const char* name : {"Switch", "Radio", "Toggle", "Checkbox"}) {
    SCOPED_TRACE(name);
    u8 kind = 0;
    for (int k = 0; k < SpecRegistered; k++) {
      if (std::string(ComponentName(test::Kind((u8)k))) == name) kind = (u8)k;
    }
    u32 n = Node(kind, "c");
    SpecOp change = test::Op(SpecOpHandler, "on_change");
    change.callback = 91;
    Op(n, change);
    El* el = Materialize(n);
    const Listener& l = el->Events().onClick;
    ASSERT_FALSE(l.Empty());
    EXPECT_EQ(l.Fn(), reinterpret_cast<ListenerArgFn>(&ScriptView::OnBoundBool));
    // Unlike on_click, where the arg is the callback id itself, a change needs an id and a value.
    // The arg is therefore the address of a small binding that holds both, read back here as the
    // relay would read it.
    const auto* bound = reinterpret_cast<const ShellBoolBinding*>(l.arg);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->callback, 91u);
    EXPECT_TRUE(bound->value) << "a press turns the unchecked control on";
    EXPECT_EQ(l.target.Word(), ctx.self.Word());
    EXPECT_EQ(el->clickId, 91);

    // The control is still built without on_change, but it stays without a click listener because
    // there is no callback to relay to.
    u32 quiet = Node(kind, "q");
    EXPECT_TRUE(Materialize(quiet)->Events().onClick.Empty()) << "no on_change, no listener";
  }
}

TEST_F(MaterializerTest, LinkOpensItsAddressUnlessDisabled) {
  u32 link = Node(SpecButton + 1, "docs");
  Call(link, "href", {S("https://127.0.0.1/docs")});
  SpecOp click = test::Op(SpecOpHandler, "on_click");
  click.callback = 12;
  Op(link, click);
  El* el = Materialize(link);
  EXPECT_EQ(el->role, RoleLink);
  // The address and the script's handler use separate channels: a closure opens the address and
  // the listener runs the callback. A link can have both, and neither replaces the other.
  EXPECT_TRUE(el->OnClickFnGet().IsSet()) << "the closure that opens the address";
  EXPECT_EQ(el->Events().onClick.arg, 12u) << "the builder took the script's click";

  u32 off = Node(SpecButton + 1, "off");
  Call(off, "href", {S("https://127.0.0.1/docs")});
  Call(off, "disabled");
  EXPECT_FALSE(Materialize(off)->OnClickFnGet().IsSet());

  u32 bare = Node(SpecButton + 1, "bare");
  EXPECT_FALSE(Materialize(bare)->OnClickFnGet().IsSet()) << "no address, nothing to open";
}

// A render is materialized from the same tree frame after frame; what the materializer keeps of
// it must follow every change to the tree.
TEST_F(MaterializerTest, KeptStylesFollowChangesToTheTree) {
  u32 root = Node(SpecDiv);
  Op(root, test::Op(SpecOpNullaryStyle, "p_2"));
  u32 first = Node(SpecText, "one");
  Attach(root, first);
  // The first render lets the materializer store whatever it keeps for this node. The ops and the
  // child added afterwards must show up in spite of that.
  El* el = Materialize(root);
  EXPECT_EQ(el->style.padL, 8);
  EXPECT_EQ(Children(el).size(), 1u);

  Op(root, test::Op(SpecOpNullaryStyle, "p_4"));
  Bridged red = S("#ff0000");
  Op(root, test::Op(SpecOpStyle, "bg", &red, 1));
  u32 second = Node(SpecText, "two");
  Attach(root, second);
  el = Materialize(root);
  // Padding goes from 8 to 16 because styles are applied in op order and p_4 comes after p_2. A
  // result still at 8 would mean that the styles from the first render were reused.
  EXPECT_EQ(el->style.padL, 16) << "the later op wins, also once the node was materialized";
  EXPECT_EQ(el->style.bg.color.r, 255);
  ASSERT_EQ(Children(el).size(), 2u);
  EXPECT_EQ(Text(Children(el)[1]->text), "two");

  spec.Reset();
  // After the reset the new node takes index 0, which the old root had. Styles kept by index alone
  // would give it the old padding of 16.
  u32 fresh = Node(1);  // h_flex
  el = Materialize(fresh);
  EXPECT_EQ(el->style.padL, 0) << "a reset arena keeps nothing of its old nodes";
  EXPECT_EQ(Children(el).size(), 0u);
}

// Refused styles are reported by every render, not only by the first one that met them.
TEST_F(MaterializerTest, StyleErrorsReachEveryRender) {
  struct Case {
    SpecOp op;
    const char* message;
  };
  Bridged bad_colour = S("#12");
  u32 hover = Node(SpecDiv);
  Op(hover, test::Op(SpecOpNullaryStyle, "glow"));
  // The hover node is claimed once and then referred to by its index. The null error pointer is
  // accepted because the result is checked directly.
  ASSERT_TRUE(spec.Claim(hover, nullptr));
  SpecOp state = test::Op(SpecOpStateStyle, "hover");
  state.node = hover;
  const Case kCases[] = {
      {test::Op(SpecOpNullaryStyle, "flex_colum"), "unknown element method `flex_colum`"},
      {test::Op(SpecOpStyle, "bg", &bad_colour, 1), "invalid style call `bg`"},
      {state, "invalid state style call `glow`"},
  };
  for (const Case& c : kCases) {
    u32 n = Node(SpecDiv);
    Op(n, c.op);
    for (int frame = 0; frame < 2; frame++) {
      // The error keeps the first message it gets, so without this clear the second frame would
      // pass on the text left from the first and prove nothing.
      ShellErrorClear(&error);
      Materialize(n);
      // Searches for part of the text because an unknown method name may be followed by a
      // suggestion, as with flex_colum.
      EXPECT_NE(Error().find(c.message), std::string::npos) << "frame " << frame << ": " << Error();
    }
  }
}

// Hover styles worked out once are installed on every frame's element.
TEST_F(MaterializerTest, KeptHoverStylesReachEveryFrame) {
  u32 hover = Node(SpecDiv);
  Bridged grey = S("#eeeeee");
  Op(hover, test::Op(SpecOpStyle, "bg", &grey, 1));
  Op(hover, test::Op(SpecOpNullaryStyle, "p_1"));
  ASSERT_TRUE(spec.Claim(hover, nullptr));
  u32 n = Node(SpecDiv);
  SpecOp state = test::Op(SpecOpStateStyle, "hover");
  state.node = hover;
  Op(n, state);
  for (int frame = 0; frame < 3; frame++) {
    // Drops the elements of the previous frame, as a real frame change does. Hover styles kept
    // from the first frame must not live in this arena, or later frames would read memory that has
    // been handed out again.
    memory->Reset();
    El* el = Materialize(n);
    const ElStyleStates* s = el->StyleStates();
    ASSERT_NE(s, nullptr) << "frame " << frame;
    // The mask is the union of what the two ops set, background and padding. The values stand
    // beside it in the slot: 0xee from the colour and 4 from p_1.
    EXPECT_EQ(s->masks[SlotHover], StyleField::Bg | StyleField::Pad);
    EXPECT_EQ(s->slots[SlotHover].bg.color.r, 0xee);
    EXPECT_EQ(s->slots[SlotHover].padL, 4);
  }
  EXPECT_TRUE(Error().empty()) << Error();
}

// Inside a dock area's chrome handler the commands bind the element through the kit's dock
// bindings; a command naming another area, or a container that is not being drawn, is dropped
// with a line.
TEST_F(MaterializerTest, DockCommandsInsideAChromeFrame) {
  Entity<DockState> dock = EntityNewState<DockState>(app);
  DockState* s = EntityGet(app, dock);
  int first = DockTestPanel(s, "one"), second = DockTestPanel(s, "two");
  // The group holds "one" at tab index 0 and "two" at 1; the close test below depends on this
  // order. The split with a second group gives the dock a centre with more than one container.
  int group = DockTestGroup(s, {first, second});
  int beside = DockTestGroup(s, {DockTestPanel(s, "three")});
  s->centerRoot = DockTestSplit(s, AxisX, {group, beside}, {1, 1});
  DockTabGroup tabs{&ctx, dock, base::Str("area"), group, false};
  // Stands in for being inside the chrome handler of area 42 while its tab group is drawn. The
  // first argument of a command must equal that 42. The frame has no side dock yet, which is what
  // makes resize_dock fail further down.
  shell::gChromeFrame = shell::ChromeFrame{42, &tabs, nullptr};
  // Puts a single command on a new div, so what is found on the element comes from that command
  // alone.
  auto command = [&](const char* name, std::vector<Bridged> args) {
    u32 n = Node(SpecDiv);
    Call(n, name, args);
    return Materialize(n);
  };
  auto arg_fn = [](auto fn) { return reinterpret_cast<ListenerArgFn>(fn); };

  El* tab = command("select_tab", {N(42), N(group), N(1.9)});
  // The listener's arg packs the group and the tab index into one number, and the target is the
  // dock entity, not the script view. The click therefore goes to the kit's dock directly.
  EXPECT_EQ(tab->Events().onClick.arg, DockTabArg(group, 1)) << "the index is cut toward zero";
  EXPECT_EQ(tab->Events().onClick.target.Word(), dock.id.Word());

  El* rest = command("drop_tab", {N(42), N(group)});
  EXPECT_TRUE(tab->Events().onClick.fn != 0);
  EXPECT_TRUE(rest->Events().onClick.Empty()) << "the drop target after the last tab is no tab";
  EXPECT_FALSE(rest->Events().onDrop.Empty());

  // No panel has this id, so nothing is bound. It is not logged either, as the check for an empty
  // log below shows.
  El* missing = command("close_panel", {N(42), N(group), N(99999)});
  EXPECT_TRUE(missing->Events().onClick.Empty());
  // close_panel names the panel by its id, while the listener wants a tab position. The id of
  // "two" is looked up in the group and becomes index 1.
  El* close = command("close_panel", {N(42), N(group), N((f64)s->panels[second].id)});
  EXPECT_EQ(close->Events().onClick.Fn(), arg_fn(&DockState::OnCloseClick));
  EXPECT_EQ(close->Events().onClick.arg, DockTabArg(group, 1));

  El* toggle = command("toggle_dock", {N(42), S("sideways")});
  EXPECT_EQ(toggle->Events().onClick.Fn(), arg_fn(&DockState::OnToggleSide));
  EXPECT_EQ(toggle->Events().onClick.arg, (u64)DockCenter) << "an unknown placement is the centre";
  El* left = command("toggle_dock", {N(42), S("left")});
  EXPECT_EQ(left->Events().onClick.arg, (u64)DockLeft);

  El* zoom = command("toggle_zoom", {N(42), N(group)});
  EXPECT_EQ(zoom->Events().onClick.Fn(), arg_fn(&DockState::OnZoomClick));
  // toggle_zoom names just the group; the panel that gets zoomed is the group's active one at the
  // time of the render.
  EXPECT_EQ(zoom->Events().onClick.arg, (u64)s->nodes[group].panels[DockActiveIx(s, group)]);
  EXPECT_TRUE(gLog.empty()) << gLog;

  El* other = command("select_tab", {N(7), N(group), N(0)});
  EXPECT_TRUE(other->Events().onClick.Empty());
  EXPECT_NE(gLog.find("`select_tab` names a dock area other than the one being drawn"), std::string::npos);
  El* no_dock = command("resize_dock", {N(42)});
  EXPECT_TRUE(no_dock->Events().onDragMove.Empty());
  EXPECT_NE(gLog.find("`resize_dock` did not name a container in the dock area being drawn"), std::string::npos);

  DockCtx side{&ctx, dock, base::Str("area"), DockBottom, 120, true, true};
  // Now the side dock is set and the tab group is null, the reverse of the first frame.
  // resize_dock binds and select_tab is dropped, so a command needs its own kind of container. A
  // bottom dock changes its height, hence the up-down cursor.
  shell::gChromeFrame = shell::ChromeFrame{42, nullptr, &side};
  El* handle = command("resize_dock", {N(42)});
  EXPECT_FALSE(handle->Events().onDragMove.Empty());
  EXPECT_EQ(handle->cursor, CursorResizeUpDown);
  El* no_group = command("select_tab", {N(42), N(group), N(0)});
  EXPECT_TRUE(no_group->Events().onClick.Empty());
  // The frame is global and points at `tabs` and `side`, which are locals of this test. It is
  // emptied so that no dangling pointer is left for the next test.
  shell::gChromeFrame = shell::ChromeFrame{};
}

// A number input's step buttons take their looks and content from the slot node and keep their
// own identity, disabled flag and step.
TEST_F(MaterializerTest, StepButtonsTakeLooksFromTheirSlot) {
  int steps = 0;
  auto step = base::MakeFunc0(
      +[](int* n) { (*n)++; }, &steps);
  // Presses like a user would: a disabled button has no closure, so nothing is called and the
  // count stays as it was.
  auto press = [&](El* el) {
    if (el->OnClickFnGet().IsSet()) el->OnClickFnGet().Call();
  };

  // Slot 0 means that the script gave no slot, and the button is then built with its default
  // looks.
  El* bare = NumberStepButton(&ctx, &runtime, &spec, 0, base::Str("decrement"), false, step, &error);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->role, RoleButton);
  press(bare);
  EXPECT_EQ(steps, 1);
  El* off = NumberStepButton(&ctx, &runtime, &spec, 0, base::Str("decrement"), true, step, &error);
  press(off);
  EXPECT_EQ(steps, 1) << "a disabled input's buttons do not step";

  Node(SpecDiv);  // index 0 stands for "no slot"
  u32 styled = Node(SpecButton, "custom");
  Op(styled, test::Op(SpecOpNullaryStyle, "p_2"));
  Call(styled, "aria_label", {S("Less")});
  Call(styled, "disabled");
  SpecOp click = test::Op(SpecOpHandler, "on_click");
  click.callback = 55;
  Op(styled, click);
  El* from_button = NumberStepButton(&ctx, &runtime, &spec, styled, base::Str("decrement"), false, step, &error);
  EXPECT_EQ(from_button->style.padL, 8);
  EXPECT_EQ(Text(from_button->Aria().ariaLabel), "Less");
  EXPECT_TRUE(from_button->Events().onClick.Empty()) << "the slot's on_click has no effect";
  press(from_button);
  EXPECT_EQ(steps, 2) << "the slot's disabled has no effect";
  El* plain = NumberStepButton(&ctx, &runtime, &spec, 0, base::Str("decrement"), false, step, &error);
  // The slot's node has the id "custom", yet the path hash equals that of a button without a slot,
  // because the id comes from "decrement". Taking the slot's id would change the button's identity
  // whenever the slot came or went.
  EXPECT_EQ(from_button->pathHash, plain->pathHash) << "the step button keeps its own id";

  // Containers lend their children to the button, so both texts end up inside it.
  u32 row = Node(1);  // h_flex
  Attach(row, Node(SpecText, "-"));
  Attach(row, Node(SpecText, "1"));
  El* with_children = NumberStepButton(&ctx, &runtime, &spec, row, base::Str("increment"), false, step, &error);
  EXPECT_EQ(Children(with_children).size(), 2u);
  EXPECT_EQ(Text(Children(with_children)[0]->text), "-");

  u32 text = Node(SpecText, "+");
  El* from_text = NumberStepButton(&ctx, &runtime, &spec, text, base::Str("increment"), false, step, &error);
  EXPECT_EQ(Children(from_text).size(), 0u) << "a bare text slot lends no content";
  EXPECT_TRUE(Error().empty()) << Error();
}

// Retained OTP and number-input states bind only through a live handle of the right kind.
TEST_F(MaterializerTest, ReleasedInputStatesBindNothing) {
  Component otp = test::Kind(14, "code");  // OtpInput
  // The upper half of a handle is the store id. One higher than this runtime's own means the
  // handle belongs to another store and must be refused, whatever the entry number 3 refers to.
  otp.handle = (u64)(runtime.retained.store_id + 1) << 32 | 3;
  MaterialBehavior b;
  // The out pointer starts with some non-null address that is not read through. Finding null
  // afterwards shows that the function cleared it and did not just leave it alone on failure.
  OtpState* otp_state = reinterpret_cast<OtpState*>(&b);
  EXPECT_EQ(BindOtp(&ctx, &runtime, otp, b, &otp_state), nullptr);
  EXPECT_EQ(otp_state, nullptr);
  InputState* input = reinterpret_cast<InputState*>(&b);
  EXPECT_EQ(BindNumberInput(&ctx, &runtime, otp, b, &input), nullptr);
  EXPECT_EQ(input, nullptr);
  // A missing runtime and a missing out pointer are both tolerated, and the result is again null.
  EXPECT_EQ(BindOtp(&ctx, nullptr, otp, b, nullptr), nullptr);
  EXPECT_EQ(NumberInputId(&ctx, nullptr).len, 0);

  RetainedEntry entry;
  // The ids are built from the entry's local id, 12 here, with a different prefix for each kind,
  // so a number input and an OTP field cannot collide.
  entry.local_id = 12;
  EXPECT_EQ(Text(NumberInputId(&ctx, &entry)), "vorn-shell-number-input-12");
  entry.kind = RetainedOtp;
  entry.otp = EntityNewState<OtpState>(app).id;
  El* cells = OtpElement(&ctx, &entry);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(Text(cells->id), "vorn-shell-otp-12");
}

// A binding's state argument resolves through the runtime's component state store, by handle and
// state kind; every refusal fails the request with its own sentence.
TEST_F(MaterializerTest, StateArgumentsResolveThroughTheComponentStore) {
  u64 carousel = 0, other = 0, released = 0;
  base::Str reason;
  ASSERT_TRUE(runtime.component_states.Insert(
      "CarouselState", nullptr, new int(1), [](void* p) { delete static_cast<int*>(p); }, &carousel, &reason, memory));
  ASSERT_TRUE(runtime.component_states.Insert(
      "WebViewState", nullptr, new int(2), [](void* p) { delete static_cast<int*>(p); }, &other, &reason, memory));
  ASSERT_TRUE(runtime.component_states.Insert(
      "CarouselState", nullptr, new int(3), [](void* p) { delete static_cast<int*>(p); }, &released, &reason, memory));
  // Removal asks for the kind as well as the handle. The handle value is kept on purpose, to be
  // presented below after its state is gone.
  ASSERT_TRUE(runtime.component_states.Remove(released, "CarouselState"));
  auto state = [](u64 handle) {
    ComponentArgument a;
    a.kind = ArgumentState;
    a.state_handle = handle;
    return a;
  };
  ComponentArgument present = state(carousel);
  // `some` wraps the good argument in an optional and must be looked through, while `none` is an
  // optional with no item. `none` is refused with the same sentence as a number, since neither
  // holds a state.
  ComponentArgument some, none, number;
  some.kind = none.kind = ArgumentOptional;
  some.items = &present;
  some.item_count = 1;
  number.kind = ArgumentNumber;
  struct Case {
    ComponentArgument argument;
    bool with_runtime;
    int value;  // 0: refused
    const char* failure;
  } cases[] = {
      {present, true, 1, nullptr},
      {some, true, 1, nullptr},
      {none, true, 0, "component argument is not retained state"},
      {number, true, 0, "component argument is not retained state"},
      {state(released), true, 0, "retained state handle has been released"},
      {state(other), true, 0, "retained state kind mismatch: expected `CarouselState`, found `WebViewState`"},
      {present, false, 0, "retained state is unavailable"},
  };
  for (const Case& c : cases) {
    // A request made by hand with just the context and the runtime is enough for State, so no node
    // or render is needed. Each case gets a new one because a request keeps its first failure.
    MaterializeRequest request;
    request.ctx = &ctx;
    request.runtime = c.with_runtime ? &runtime : nullptr;
    // The expected kind is given as a name and compared with the one stored at insertion. A live
    // handle of another kind is therefore refused, and the untyped pointer can be cast by the
    // caller after that check.
    void* object = request.State(c.argument, "CarouselState");
    if (c.value) {
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(*static_cast<int*>(object), c.value);
      EXPECT_EQ(request.failure, nullptr);
    } else {
      EXPECT_EQ(object, nullptr) << c.failure;
      EXPECT_STREQ(request.failure, c.failure);
    }
  }
}

}  // namespace
}  // namespace vorn::shell
