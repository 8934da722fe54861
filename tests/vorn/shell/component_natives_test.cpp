// Registered component calls against a small test registry: argument counts and their messages,
// literal lists, element arguments consumed once and the tree rules they keep, nesting and value
// limits, retained states with their proof, phase rules and release; and element templates:
// their refusals, their slots, and that a grafted tree is the tree builder calls make.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;
using shell::ArgumentDescriptor;
using shell::ArgumentSchema;
using shell::ComponentArgument;

// --- The test registry ---

bool RecordCard(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // A title of `refuse` passes the string check and fails only here, so a script can reach a
  // refusal made by the record function itself. The message given to Fail comes back as the
  // TypeError's text.
  if (count > 0 && base::StrEq(args[0].text, "refuse")) return build->Fail(base::Str("this card is refused"));
  return build->New<int>() != nullptr;
}
// Accepts whatever reaches it and fails only when New gives null. It serves every constructor and
// method here but the two Card constructors, so the refusals tested on those come from the checks
// around the call, not from this function.
bool RecordAny(shell::PayloadBuild* build, const ComponentArgument*, i32) { return build->New<int>() != nullptr; }

constexpr ArgumentSchema kString{shell::ArgumentString};
constexpr ArgumentSchema kNumber{shell::ArgumentNumber};
constexpr ArgumentSchema kElement{shell::ArgumentElement};
constexpr ArgumentSchema kCallback{shell::ArgumentCallback};
// Wraps kNumber instead of replacing it: null or a missing value is accepted, while a value that
// is present must still be a number, so `'x'` gets kNumber's own message.
constexpr ArgumentSchema kOptionalNumber{shell::ArgumentOptional, nullptr, nullptr, 0, &kNumber};
constexpr ArgumentSchema kNumbers{shell::ArgumentArray, nullptr, nullptr, 0, &kNumber};
const char* const kKinds[] = {"plain", "bold"};
// The 2 is the length of kKinds, counted by hand. A new literal needs both changed, and the
// refusal message lists the literals in this order.
constexpr ArgumentSchema kKind{shell::ArgumentLiteral, nullptr, kKinds, 2};
// The state is matched by name, so this string has to agree with the name in kCounterState.
constexpr ArgumentSchema kCounter{shell::ArgumentState, "Counter"};
extern const ArgumentSchema kNested;
// The item schema is the array itself, so the schema sets no depth of its own and the nesting
// limit is what stops a deep value. With no leaf type to end on, the nested test values end in an
// empty array.
const ArgumentSchema kNested{shell::ArgumentArray, nullptr, nullptr, 0, &kNested};

// The argument counts in the tables below are written by hand next to these arrays and must follow
// any change in their length. The names here are the ones quoted in messages, as in `Card(title)
// expects a string`.
const ArgumentDescriptor kCardArgs[] = {{"title", kString}, {"count", kOptionalNumber}};
const ArgumentDescriptor kBodyArgs[] = {{"body", kElement}};
const ArgumentDescriptor kKindArgs[] = {{"kind", kKind}};
const ArgumentDescriptor kClickArgs[] = {{"handler", kCallback}};
const ArgumentDescriptor kPairArgs[] = {{"first", kElement}, {"second", kElement}};
const ArgumentDescriptor kNestedArgs[] = {{"values", kNested}};
const ArgumentDescriptor kNumbersArgs[] = {{"values", kNumbers}};
const ArgumentDescriptor kHolderArgs[] = {{"state", kCounter}};
const ArgumentDescriptor kLabelArgs[] = {{"label", kString}};
const ArgumentDescriptor kStartArgs[] = {{"start", kNumber}};
const ArgumentDescriptor kClickerArgs[] = {{"handler", kCallback}, {"label", kString}};

// OldCard shares Card's arguments and record function. Its two extra fields are the replacement
// name and the note, and both end up in the deprecation line that the log test compares in full.
const shell::ConstructorDescriptor kCardCtor[] = {
    {"Card", {kCardArgs, 2}, RecordCard}, {"OldCard", {kCardArgs, 2}, RecordCard, "Card", "It draws the same."}};
// One method per way of taking an argument: an element that is consumed, a literal from a fixed
// list, and a callback that is registered. The tree test chains all three on one card.
const shell::MethodDescriptor kCardMethods[] = {{"body", {kBodyArgs, 1}, "The body.", RecordAny},
                                                {"kind", {kKindArgs, 1}, "The kind.", RecordAny},
                                                {"on_click", {kClickArgs, 1}, "Pressed.", RecordAny}};
const shell::ConstructorDescriptor kPairCtor[] = {{"Pair", {kPairArgs, 2}, RecordAny}};
const shell::ConstructorDescriptor kNestedCtor[] = {{"Nested", {kNestedArgs, 1}, RecordAny}};
const shell::ConstructorDescriptor kNumbersCtor[] = {{"Numbers", {kNumbersArgs, 1}, RecordAny}};
const shell::ConstructorDescriptor kHolderCtor[] = {{"Holder", {kHolderArgs, 1}, RecordAny}};
const shell::ConstructorDescriptor kBareCtor[] = {{"Bare", {nullptr, 0}, RecordAny}};
// Here `on_click` declares a string where a handler is expected. Registering the table succeeds,
// and the mismatch is reported when a script calls the method.
const shell::MethodDescriptor kBareMethods[] = {{"on_click", {kLabelArgs, 1}, "No handler.", RecordAny}};
// The handler stands before the label on purpose of order: with a bad label, the call fails after
// a function has already been passed, which is what the callback count test needs.
const shell::ConstructorDescriptor kClickerCtor[] = {{"Clicker", {kClickerArgs, 2}, RecordAny}};

const shell::ComponentDescriptor kComponents[] = {
    {"Card", {kCardCtor, 2}, {kCardMethods, 3}, "A card.", nullptr},
    {"Pair", {kPairCtor, 1}, {nullptr, 0}, "Two elements.", nullptr},
    {"Nested", {kNestedCtor, 1}, {nullptr, 0}, "Arrays in arrays.", nullptr},
    {"Numbers", {kNumbersCtor, 1}, {nullptr, 0}, "Numbers.", nullptr},
    {"Holder", {kHolderCtor, 1}, {nullptr, 0}, "Holds a counter.", nullptr},
    {"Bare", {kBareCtor, 1}, {kBareMethods, 1}, "on_click without a handler.", nullptr},
    {"Clicker", {kClickerCtor, 1}, {nullptr, 0}, "Takes a handler.", nullptr},
};

// Runs for `C.Counter([5])` with the start value as args[0]; the double it makes is the state that
// CounterGet and CounterAdd later receive as a void pointer, so the three must agree on that type.
bool NewCounter(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  double* value = build->New<double>();
  if (!value) return build->Fail(base::Str("out of memory"));
  *value = count > 0 ? args[0].number : 0;
  return true;
}
// The value goes back through call->result. CounterAdd leaves the result unset, and the script
// then sees null, which the first row of the state test compares against.
bool CounterGet(shell::StateCall* call, void* state, const shell::ComponentDataValue*, i32) {
  call->result = shell::ComponentDataValue::Number(*static_cast<double*>(state));
  return true;
}
bool CounterAdd(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count) {
  // The count is tested before args[0] is read, and the kind before its number is used, because an
  // empty list or another kind of value can come from the script.
  if (count < 1 || args[0].kind != shell::ComponentDataNumber) return call->Fail(base::Str("add(n) needs a number"));
  // Tested before the addition, so a refused add leaves the counter as it was.
  if (args[0].number < 0) {
    // The code travels beside the message: the script catches an error whose `code` is NEGATIVE
    // and whose name is plain `Error`, unlike the TypeErrors of the argument checks.
    call->SetCode(base::Str("NEGATIVE"));
    return call->Fail(base::Str("a counter only grows"));
  }
  *static_cast<double*>(state) += args[0].number;
  return true;
}
// The third field goes with the phase rule: `get`, marked 1, may run during render, while `add`,
// marked 0, is refused there.
const shell::StateMethodDescriptor kCounterMethods[] = {{"get", "get(): number", 1, CounterGet},
                                                        {"add", "add(n: number)", 0, CounterAdd}};
const shell::StateDescriptor kCounterState = {"Counter",    "Counter",  {kStartArgs, 1},
                                              "A counter.", NewCounter, {kCounterMethods, 2}};

// Gives a test one app, window and runtime built on the registry above, with a callback build left
// open for the whole test. Try and TryIn turn script results and errors into text, and Tree turns
// a node id into a dump that can be compared.
class RegisteredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry holds pointers into the static tables, so those must outlive it. It has to be
    // filled before the runtime is created, since it is handed over there.
    for (const shell::ComponentDescriptor& d : kComponents) registry.descriptors.Append(&d);
    registry.states.Append(&kCounterState);
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 200, 200, 1);
    ShellError error;
    runtime = ShellRuntime::New(app, &error, &registry);
    ASSERT_NE(runtime, nullptr) << ShellErrorText(error).s;
    impl = runtime->impl;
    shell::ThemeTokensSync(nullptr);
    // V has the builders, C the raw component calls that take one argument list and return a node
    // id, and E turns such an id into an element with methods. The proof is copied with its
    // explicit length, so no terminator is assumed.
    ASSERT_EQ(Eval(runtime,
                   "globalThis.V = __vorn; globalThis.C = __vorn_components; globalThis.E = __make_element;"
                   "globalThis.proof = '" +
                       std::string(impl->state_proof.s, (size_t)impl->state_proof.len) + "';"),
              "");
    // Opened after the setup script and kept open, so handlers passed in a test body are
    // registered in this build until TearDown aborts it.
    impl->callbacks.BeginBuild(impl->context);
  }
  void TearDown() override {
    // The build is aborted while the runtime and its context still exist; after Release neither
    // impl nor the context may be used.
    impl->callbacks.Abort(impl->context);
    runtime->Release();
    TestAppFree(app);
  }

  // The expression's value as text, or the message of what it threw.
  std::string Try(const std::string& expression) {
    // The text is pasted after `return`, so it must be a single expression; callers that need
    // statements wrap them in a function. A value and an error both come back as plain text, so
    // `C.Card([5])` gives `TypeError: Card(title) expects a string`.
    return Value(runtime, "(() => { try { return " + expression + "; } catch (e) { return String(e); } })()");
  }
  // Try inside a scope of that phase with this test's window.
  std::string TryIn(u8 phase, const std::string& expression, AppModule* application = nullptr) {
    // The guard has to be a named local: it keeps the scope open until Try has returned. Calling
    // Try directly runs the script with no such scope, and some expectations depend on that
    // difference.
    shell::CallScopeGuard scope = shell::ScopeEnter(window, app, phase, kNoEntity, nullptr, runtime, application);
    return Try(expression);
  }
  // Works from the node id and consumes nothing, so a node can be dumped while its handle is still
  // in use.
  std::string Tree(u32 node) {
    base::StrBuilder out;
    impl->spec->WriteTree(&out, node, 0);
    return shell_test::Take(out.TakeStr());
  }

  shell::FrozenComponentRegistry registry;
  App* app = nullptr;
  Window* window = nullptr;
  ShellRuntime* runtime = nullptr;
  ShellRuntimeImpl* impl = nullptr;
};

// The limits are tested on both sides. An array of 9999 numbers passes and one of 10000 is already
// refused. Wrapping `[]` 32 times gives 33 arrays inside each other and passes; one more wrap is
// refused. `Array.from` is used there because reduce would skip the holes of a bare `Array(32)`.
TEST_F(RegisteredTest, ArgumentsAreCheckedAgainstTheirDescriptors) {
  struct Case {
    std::string expression;
    // The start of the expected text; a message may go on after it.
    std::string want;
  } cases[] = {
      {"typeof C.Card(['t'])", "number"},
      {"typeof C.Card(['t', null])", "number"},
      {"C.Card(['t', 1, 2])", "TypeError: Card(...) expects at most 2 arguments"},
      {"C.Holder([1, 2])", "TypeError: Holder(...) expects at most 1 argument"},
      {"C.Card([])", "TypeError: Card(title) expects a string"},
      {"C.Card([5])", "TypeError: Card(title) expects a string"},
      {"C.Card(['t', 'x'])", "TypeError: Card(count) expects a finite number"},
      {"C.Card('t')", "TypeError: expected an argument list"},
      {"E(C.Card(['t'])).kind('loud')", "TypeError: Card.kind(kind) expects `plain`, `bold`"},
      {"E(C.Card(['t'])).kind('bold') && 'ok'", "ok"},
      {"C.Numbers([[1, NaN]])", "TypeError: Numbers(values) expects a finite number"},
      {"C.Numbers(['x'])", "TypeError: Numbers(values) expects an array of a finite number"},
      {"C.Card(['refuse'])", "TypeError: this card is refused"},
      {"E(C.Bare([])).on_click('x')", "TypeError: on_click descriptor must declare exactly one callback argument"},
      {"E(C.Pair([V.div(), V.div()])).selected(true) && 'ok'", "TypeError: unknown element method `selected`"},
      {"C.Numbers([Array(9999).fill(1)]) >= 0", "true"},
      {"C.Numbers([Array(10001).fill(1)])", "RangeError: component arguments contain too many nested values"},
      {"C.Numbers([Array(10000).fill(1)])", "RangeError: component arguments contain too many nested values"},
      {"C.Nested([Array.from({length: 32}).reduce((a) => [a], [])]) >= 0", "true"},
      {"C.Nested([Array.from({length: 33}).reduce((a) => [a], [])])",
       "RangeError: component arguments are nested too deeply"},
  };
  for (const Case& c : cases) {
    // Cut to the length of the expected text before comparing. A result shorter than that is kept
    // whole and so fails the comparison instead of throwing.
    std::string got = Try(c.expression);
    EXPECT_EQ(got.substr(0, c.want.size()), c.want) << c.expression << " gave " << got;
  }
}

// The rows cover one element passed twice in a call, one that already has a parent, a cycle (the
// card sits in the pair, then the pair is offered to the card), and one given away earlier. The
// row with `[d, 5]` shows that a refused call gives back what it had accepted: `d` can still be
// added elsewhere.
TEST_F(RegisteredTest, ElementsAreConsumedOnceAndKeepTheTreeRules) {
  struct Case {
    // Runs outside the inner try, so a setup that throws is reported by Try's own catch and fails
    // the row.
    std::string setup;  // statements run first
    std::string expression;
    // `%d` stands for a node id, which depends on what was built before. The script puts the same
    // mark into the real message before it is compared.
    std::string want;
  } cases[] = {
      {"const d = V.div();", "C.Pair([d, d])", "TypeError: Pair(...) cannot consume element %d twice"},
      {"const d = V.div(); V.div().child(d);", "C.Pair([d, V.div()])",
       "TypeError: element `div` was already added to a parent; elements are single-use values"},
      {"const card = E(C.Card(['t'])); const pair = E(C.Pair([card, V.div()]));", "card.body(pair)",
       "TypeError: an element cannot be placed inside itself or inside an element it contains"},
      {"const d = V.div(); try { C.Pair([d, 5]); } catch (e) {}", "V.div().child(d) && 'free'", "free"},
      {"const d = V.div(); C.Pair([d, V.div()]);", "V.div().child(d)",
       "TypeError: this element was given to a method that takes one"},
  };
  for (const Case& c : cases) {
    std::string want = c.want;
    // A function body is needed because the setup consists of statements. The replace turns a
    // message such as `element 12 twice` into `element %d twice`.
    std::string got = Try("(() => { " + c.setup + " try { return " + c.expression +
                          "; } catch (e) { return String(e).replace(/element [0-9]+ twice/, 'element %d twice'); } "
                          "})()");
    EXPECT_EQ(got.substr(0, want.size()), want) << c.setup << c.expression << " gave " << got;
  }
  // A refused call registers no callback that outlives it.
  u32 before = impl->callbacks.Count();
  // The function is read first and the label fails second, so this call has a handler to give up.
  EXPECT_EQ(Try("C.Clicker([() => 1, 2])"), "TypeError: Clicker(label) expects a string");
  EXPECT_EQ(Try("E(C.Card(['t'])).on_click(() => 1) && 'ok'"), "ok");
  // One more than before, from the accepted `on_click` alone. Had the refused Clicker kept its
  // handler, the count would be two higher.
  EXPECT_EQ(impl->callbacks.Count(), before + 1);
  // The script returns the id as decimal text, which stoul reads back for the dump.
  std::string tree = Tree((u32)std::stoul(Value(runtime,
                                                "(() => { const c = E(C.Card(['t'])); "
                                                "c.body(V.div().child('b')).on_click(() => 1).kind('plain'); "
                                                "return c.__id; })()")));
  // The first line describes the card itself; the body's own lines follow it and are left out of
  // the search.
  std::string head = tree.substr(0, tree.find('\n'));
  // The calls appear in the order they were made. `on_click` prints as `fn`, as it does on a plain
  // div, while the other two print as registered payloads.
  EXPECT_NE(head.find(":body(registered) :on_click(fn) :kind(registered)"), std::string::npos) << head;
}

TEST_F(RegisteredTest, StatesNeedTheirRuntimesProofAndAHost) {
  std::string made = TryIn(ScopePhaseEvent, "C.Counter([5])");
  // A handle is all digits, so an error message stops the test here, before it is pasted into the
  // next script.
  ASSERT_EQ(made.find_first_not_of("0123456789"), std::string::npos) << made;
  // Stored as a number. The row that passes the string `'h'` shows that another type in its place
  // is refused.
  ASSERT_EQ(Eval(runtime, "globalThis.h = " + made + ";"), "");
  // The rows share one counter and must stay in this order. It starts at 5, the first row adds 2
  // and reads 7, and the render row still reads 7. The refused layout release leaves the handle
  // alive, so the later release gives true, the second one false, and every use after that is
  // refused.
  struct Case {
    u8 phase;
    std::string expression;
    std::string want;
  } cases[] = {
      {ScopePhaseEvent, "C['Counter.add'](proof, h, [2]) === null && C['Counter.get'](proof, h, [])", "7"},
      {ScopePhaseRender, "C['Counter.get'](proof, h, [])", "7"},
      {ScopePhaseRender, "C['Counter.add'](proof, h, [1])",
       "TypeError: state cannot be changed during render or layout"},
      {ScopePhaseLayout, "C['Counter.release'](proof, h)",
       "TypeError: state cannot be released during render or layout"},
      {ScopePhaseEvent, "C['Counter.get']('vorn-shell-state-00', h, [])",
       "TypeError: state belongs to another runtime"},
      {ScopePhaseEvent, "C['Counter.get'](proof, 'h', [])", "TypeError: state belongs to another runtime"},
      {ScopePhaseEvent, "C['Counter.add'](proof, h, 1)", "TypeError: state operation expects an argument array"},
      {ScopePhaseEvent,
       "(() => { try { C['Counter.add'](proof, h, [-1]); } catch (e) { return [e.name, e.code, e.message].join(); } "
       "})()",
       "Error,NEGATIVE,a counter only grows"},
      {ScopePhaseEvent, "C.Holder([{__componentStateHandle: h, __componentStateProof: proof}]) >= 0", "true"},
      {ScopePhaseEvent, "C.Holder([{__componentStateHandle: h, __componentStateProof: 'x'}])",
       "TypeError: Holder(state) expects a Counter entity"},
      {ScopePhaseEvent, "C.Holder([{__handle: 3}])",
       "TypeError: Holder(state) expects the Counter from \"vorn-component\", created with Counter.new(...) imported "
       "from \"vorn-component\"; this one is vorn-base's"},
      {ScopePhaseEvent, "C['Counter.release'](proof, h)", "true"},
      {ScopePhaseEvent, "C['Counter.release'](proof, h)", "false"},
      {ScopePhaseEvent, "C['Counter.get'](proof, h, [])", "TypeError: retained state handle has been released"},
      {ScopePhaseEvent, "C.Holder([{__componentStateHandle: h, __componentStateProof: proof}])",
       "TypeError: Holder(state) expects a Counter entity"},
  };
  // Compared in full, not by prefix as in the argument test, so the whole message is part of what
  // is checked.
  for (const Case& c : cases) EXPECT_EQ(TryIn(c.phase, c.expression), c.want) << c.expression;
  // Goes through Try, not TryIn: a window exists, but no call into it is running, and that is
  // enough for the refusal.
  EXPECT_EQ(Try("C.Counter([1])"),
            "TypeError: retained component state can only be created during a live Window/App call");
}

TEST_F(RegisteredTest, ADeprecatedExportWorksAndSaysSoOnce) {
  // Created before the first use of OldCard, because the line is written once and would otherwise
  // be missed.
  shell_test::LogCapture log;
  EXPECT_EQ(Try("C.OldCard(['t']) >= 0 && C.OldCard(['u']) >= 0"), "true");
  int lines = 0;
  // The whole line is compared, with its final newline, so a change in the wording also brings the
  // count to 0.
  for (const std::string& line : log.lines) {
    if (line == "shell: JavaScript component export `OldCard` is deprecated; use `Card`. It draws the same.\n") lines++;
  }
  EXPECT_EQ(lines, 1);
  std::string tree = Tree((u32)std::stoul(Value(runtime, "C.OldCard(['v'])")));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test, and
  // `OldCard` would not pass it.
  EXPECT_EQ(tree.rfind("Card", 0), 0u) << "the node is the component's: " << tree;
}

// No argument at all is a different case from an empty list: `C.Card([])` has a list and complains
// of the title, while `C.Card()` complains of the list. Aborting with no template open is allowed
// and gives undefined.
TEST_F(RegisteredTest, ANativeCalledWithoutItsArgumentsSaysWhichIsMissing) {
  struct Case {
    const char* call;
    const char* want;
  } cases[] = {
      {"C.Card()", "TypeError: expected an argument list"},
      {"C.Counter()", "TypeError: expected an argument list"},
      {"__template_begin()", "TypeError: template(build) needs an arity"},
      {"__template_instantiate()", "TypeError: a template call needs its id"},
      {"__text_slot()", "TypeError: a text slot needs its argument index"},
      {"__template_end()", "TypeError: no template is being defined"},
      {"__template_abort()", "undefined"},
  };
  // Run in the event phase with a window, so a counter call is not refused for lack of a host
  // before its arguments are looked at.
  for (const Case& c : cases) EXPECT_EQ(TryIn(ScopePhaseEvent, c.call), c.want) << c.call;
}

// --- Templates ---

TEST_F(RegisteredTest, TemplatesRefuseWhatWouldNotGraftSafely) {
  struct Case {
    std::string expression;
    std::string want;
  } cases[] = {
      {"__template((a) => 'text')('x')", "TypeError: a template body must return one element built inside it"},
      {"__template((a, b) => V.div().child(a))('x', 'y')",
       "TypeError: template argument 1 is never used in the body. A parameter that reaches no builder call fills "
       "nothing, which is usually a value that was formatted or compared instead of passed through"},
      {"__template((a) => V.div().child(a).on_click(() => 1))('x')",
       "TypeError: `on_click` inside a template body registers one handler for the life of the template, which would "
       "capture this first call's values forever. Take the handler as a parameter and pass it in"},
      {"__template((a) => V.div().child(a).on_action('copy', () => 1))('x')",
       "TypeError: `on_action` inside a template body registers one handler for the life of the template"},
      {"__template((a) => V.div().child(a).child(E(C.Clicker([() => 1, 'x']))))(4)",
       "TypeError: `Clicker` inside a template body registers one handler for the life of the template"},
      {"__template((a, b) => V.div().child(a).child(b))('x', 'y', 'z')",
       "TypeError: this template takes 2 argument(s) and was given 3"},
      {"__template((a) => V.div().child(a))(null)",
       "TypeError: this template argument fills a text child and must be a string, a number or a boolean"},
      {"__template((f) => V.div().on_click(f))('x')",
       "TypeError: this template argument fills a handler and must be a function"},
      {"__template((a) => V.div().child(__template((b) => V.div().child(b))(a)))('x')",
       "TypeError: a template body cannot define or call another template"},
      {"(() => { const I = __template((b) => V.div().child(b)); I('warm'); "
       "return __template((a) => V.div().child(I(a)))('x'); })()",
       "TypeError: a template body cannot call another template. Call it where the outer template is called"},
      {"__template((a) => V.div().child(String(a)))('x')",
       "TypeError: a template argument can be passed to a builder call but not computed on"},
      {"__template((a) => V.div().p(a, a))(1)", "TypeError: `p` cannot take a template argument"},
      {"__template((a) => V.div().p(a))('wide')", "TypeError: "},
  };
  for (const Case& c : cases) {
    std::string got = Try(c.expression);
    // For the last row the expected text is just `TypeError: `, so the rest of that message is not
    // fixed here.
    EXPECT_EQ(got.substr(0, c.want.size()), c.want) << c.expression << " gave " << got;
  }
  // A recording left open by a refused row would make later template calls count as nested ones.
  EXPECT_EQ(impl->recording, nullptr) << "every refusal leaves the runtime idle";
  EXPECT_EQ(Try("V.div().child(V.div()) && 'still builds'"), "still builds");
}

// The same function serves as template body and as direct builder, so any difference between the
// dumps comes from recording and grafting. It uses `title` and `n` twice each, so one argument has
// to fill several places.
TEST_F(RegisteredTest, AGraftedTemplateIsTheTreeBuilderCallsMake) {
  ASSERT_EQ(Eval(runtime, R"(
    globalThis.build = (title, n, f) => V.div().p(n).child(title).child(V.h_flex().gap(n).child(title)).on_click(f);
    globalThis.T = __template(build);
    globalThis.f1 = () => 1;
    globalThis.f2 = () => 2;
  )"),
            "");
  // This first call also records the body; the next one works from the recording with other
  // values.
  u32 templated = (u32)std::stoul(Value(runtime, "T('first', 4, f1).__id"));
  u32 again = (u32)std::stoul(Value(runtime, "T(7, 8, f2).__id"));
  u32 built = (u32)std::stoul(Value(runtime, "build('first', 4, f1).__id"));
  std::string tree = Tree(templated);
  // Dumps show a handler only as `fn`, so equal trees say nothing about which callback was
  // attached. That is tested at the end.
  EXPECT_EQ(tree, Tree(built));
  // Guards against two dumps that agree because both lack the same part.
  for (const char* part : {"div .p(", ":on_click(fn)", "first", "h_flex .gap("}) {
    EXPECT_NE(tree.find(part), std::string::npos) << part << " in " << tree;
  }
  std::string other = Tree(again);
  EXPECT_NE(other.find("7"), std::string::npos) << "a number fills the text with its string form: " << other;
  // A value from the first call must not stay in the recording and show up in the second tree.
  EXPECT_EQ(other.find("first"), std::string::npos);
  // Each call's handler gets its own callback.
  u64 first = shell::NodeOp(*impl->spec->Node(templated), 1).callback;
  // Index 1 is `on_click` in both nodes: `p` is operation 0, and the two children added between
  // them are not counted as operations.
  u64 second = shell::NodeOp(*impl->spec->Node(again), 1).callback;
  // Without these two checks, a single missing handler would still let the inequality below pass.
  EXPECT_NE(first, kNoCallback);
  EXPECT_NE(second, kNoCallback);
  EXPECT_NE(first, second);
}

// Bodies of every part a template copies, each called twice with other arguments: the grafted
// tree is the tree the same builder calls make.
TEST_F(RegisteredTest, GraftedBodiesAreTheTreesTheirBuilderCallsMake) {
  // The second argument list often changes the type as well as the value, such as 40 and then
  // `'50%'`, so a slot cannot rely on the kind of value it was recorded with.
  struct Case {
    const char* body;
    const char* first;
    const char* second;
  } cases[] = {
      {"(label, value, colour, click) => V.h_flex().h(24).px_2().gap_2().items_center().bg(colour).child(label)"
       ".child(V.div().w(40).rounded_sm().border_1().child(value)).on_click(click)",
       "'Row 1', 3, 'muted', () => 1", "'Row 2', 6.5, 'background', () => 2"},
      {"(a) => V.v_flex().child(V.div().child(V.h_flex().child(V.div().child(a).child('fixed'))))", "'deep'", "12"},
      {"(a, b) => V.div().child(a).child(b).child(a)", "'x', 'y'", "true, false"},
      {"(w, c) => V.div().w(w).hover((s) => s.bg('muted').underline()).bg(c).group_hover('row', (s) => s.p_2())",
       "40, 'accent'", "'50%', '#ff000080'"},
      {"(f, g) => V.div().on_click(f).child(V.div().on_click(g).child('inner'))", "() => 1, () => 2",
       "() => 3, () => 4"},
      // More slots than a call prepares on its stack.
      {"(a, b, c, d, e, f, g, h, i, j) => V.div().child(a).child(b).child(c).child(d).child(e).child(f).child(g)"
       ".child(h).child(i).child(j)",
       "1, 2, 3, 4, 5, 6, 7, 8, 9, 10", "'j', 'i', 'h', 'g', 'f', 'e', 'd', 'c', 'b', 'a'"},
  };
  for (const Case& c : cases) {
    // A fresh template for each body, so the first argument list records and the second reuses the
    // recording.
    ASSERT_EQ(Eval(runtime, std::string("globalThis.body = ") + c.body + "; globalThis.T = __template(body);"), "");
    for (const char* args : {c.first, c.second}) {
      std::string templated = Try(std::string("T(") + args + ").__id");
      std::string built = Try(std::string("body(") + args + ").__id");
      // Checked before stoul, which throws on text that is not a number and would hide the
      // script's message.
      ASSERT_EQ(templated.find("Error"), std::string::npos) << c.body << " with " << args << ": " << templated;
      ASSERT_EQ(built.find("Error"), std::string::npos) << built;
      EXPECT_EQ(Tree((u32)std::stoul(templated)), Tree((u32)std::stoul(built))) << c.body << " with " << args;
    }
  }
}

// A text slot takes a string, a number or a boolean as its string form, the same text a builder
// call makes of that form; anything else is refused, in bridging's own words for a value it cannot
// carry at all.
TEST_F(RegisteredTest, ATextSlotTakesItsArgumentsStringForm) {
  ASSERT_EQ(Eval(runtime, "globalThis.Label = __template((t) => V.div().child(t));"), "");
  // The double backslash leaves the escape for JavaScript to read, giving a character outside the
  // basic plane. The numbers sit around the 32-bit integer edges: 2147483647 fits and 2147483648
  // does not. Negative zero has the string form `0`.
  const char* fills[] = {
      "'plain'",         "''", "'a\\u{1F600}b'", "7", "-2.5", "1e21", "true", "false", "0", "-7", "(2147483647|0)",
      "(-2147483648|0)", "-0", "2147483648"};
  for (const char* argument : fills) {
    std::string templated = Try(std::string("Label(") + argument + ").__id");
    // The direct side converts with `String` first, while the template gets the raw value, so the
    // slot's own conversion is what is compared.
    std::string built = Try(std::string("V.div().child(String(") + argument + ")).__id");
    ASSERT_EQ(templated.find("Error"), std::string::npos) << argument << ": " << templated;
    EXPECT_EQ(Tree((u32)std::stoul(templated)), Tree((u32)std::stoul(built))) << argument;
  }
  // The loop only shows that both sides agree; this fixes the actual text for one number whose
  // string form differs from how it was written.
  EXPECT_EQ(Tree((u32)std::stoul(Try("Label(1e21).__id"))), "div\n  text \"1e+21\"\n");
  const std::string text_child =
      "TypeError: this template argument fills a text child and must be a string, a number or a boolean";
  // The first three values get as far as the slot, which turns them down. A plain object and a
  // symbol are stopped earlier, so their message does not mention the text child.
  struct Refusal {
    const char* argument;
    std::string want;
  } refusals[] = {
      {"null", text_child},
      {"undefined", text_child},
      {"V.Background.solid('red')", text_child},
      {"{}", "TypeError: unsupported argument type"},
      {"Symbol('s')", "TypeError: unsupported argument type"},
  };
  for (const Refusal& r : refusals) {
    std::string got = Try(std::string("Label(") + r.argument + ")");
    EXPECT_EQ(got.substr(0, r.want.size()), r.want) << r.argument << " gave " << got;
  }
}

// A style slot takes what the same builder call takes, value after value: a value it took before
// is taken again, one it refused is refused again in the style's own words, and what one slot
// took is nothing to another slot.
TEST_F(RegisteredTest, AStyleSlotTakesWhatItsBuilderCallTakesEveryTime) {
  ASSERT_EQ(Eval(runtime, "globalThis.body = (a, b) => V.div().bg(a).p(b); globalThis.T = __template(body);"), "");
  // The order is part of the test. `'muted'` goes to the first slot, then to both, then to the
  // first alone again, so an answer remembered for one slot or one call would show up in a later
  // one.
  const char* calls[] = {
      "'muted', 4",     "'muted', 'muted'",    "'muted', 4",          "'muted', 'muted'", "4, 'muted'",
      "'#ff000080', 2", "'#ff000080', 'wide'", "'#ff000080', 'wide'", "'muted', '50%'",   "'muted', 2",
      "true, 2",        "'muted', 4"};
  int refused = 0;
  for (const char* args : calls) {
    std::string templated = Try(std::string("T(") + args + ").__id");
    std::string built = Try(std::string("body(") + args + ").__id");
    // The direct builder call decides whether a row is a refusal, so the list needs no expected
    // results of its own.
    if (built.find("Error") != std::string::npos) {
      refused++;
      // Both messages must be the same in full. There is no node to dump after a refusal, hence
      // the continue.
      EXPECT_EQ(templated, built) << args;
      continue;
    }
    ASSERT_EQ(templated.find("Error"), std::string::npos) << args << ": " << templated;
    EXPECT_EQ(Tree((u32)std::stoul(templated)), Tree((u32)std::stoul(built))) << args;
  }
  // Keeps the test from passing with the refusal branch hardly used, should the builders start to
  // accept these values.
  EXPECT_GE(refused, 4) << "the calls try refused values, and again after values taken";
}

// A template records its body on its first call only, and a first call whose recording is
// refused leaves the next call to record again; the function a template call reaches takes its
// arguments as they were passed, checked against the arity as an argument array is.
TEST_F(RegisteredTest, ATemplateRecordsOnceAndTakesItsCallsArguments) {
  // Both counters go up inside the bodies, so they count recordings, not calls. The first run of F
  // returns a string, which is no element, and so that recording is refused.
  ASSERT_EQ(Eval(runtime,
                 "globalThis.runs = 0; globalThis.T = __template((a, b) => (runs++, V.div().child(a).child(b)));"
                 "globalThis.fails = 0; globalThis.F = __template((a) => { if (fails++ === 0) return 'no'; "
                 "return V.div().child(a); });"),
            "");
  // The array is evaluated before `runs` is read: three elements, one run of the body.
  EXPECT_EQ(Try("[T('a', 'b'), T('c', 'd'), T(1, 2)].length + '|' + runs"), "3|1");
  EXPECT_EQ(Try("Object.getPrototypeOf(T('a', 'b')) === Object.getPrototypeOf(V.div())"), "true")
      << "a template call gives an element handle like any other";
  // The grafted root still takes builder calls, and a child added afterwards follows the recorded
  // ones.
  EXPECT_EQ(Tree((u32)std::stoul(Try("T('a', 'b').child('c').__id"))),
            "div\n  text \"a\"\n  text \"b\"\n  text \"c\"\n");
  EXPECT_EQ(Try("T('a')"), "TypeError: this template takes 2 argument(s) and was given 1");
  EXPECT_EQ(Try("T('a', 'b', 'c')"), "TypeError: this template takes 2 argument(s) and was given 3");
  // An explicit undefined counts as an argument, so the arity check passes with 2 and the slot is
  // what refuses it.
  EXPECT_EQ(Try("T('a', undefined)"),
            "TypeError: this template argument fills a text child and must be a string, a number or a boolean");
  EXPECT_EQ(Try("T()"), "TypeError: this template takes 2 argument(s) and was given 0");
  EXPECT_EQ(Try("runs"), "1") << "refused calls record nothing again";
  EXPECT_EQ(Try("F('x')"), "TypeError: a template body must return one element built inside it");
  std::string second = Try("F('y').__id");
  ASSERT_EQ(second.find("Error"), std::string::npos) << second;
  EXPECT_EQ(Tree((u32)std::stoul(second)), "div\n  text \"y\"\n");
  // The third call leaves `fails` at 2, so it used the recording made by the second.
  EXPECT_EQ(Try("F('z') && fails"), "2") << "recorded on the second call, and only then";
  // The id and array form keeps its own checks.
  std::string id =
      Try("(() => { let made; __template_begin(1); try { made = __template_end("
          "V.div().child({ __slot: 0 }).__id); } catch (e) { __template_abort(); throw e; } "
          "return made; })()");
  // That template was recorded by hand: arity 1, an object with `__slot: 0` standing for the
  // argument, and the root's id handed to the end call. The catch aborts so that a failure does
  // not leave the recording open.
  ASSERT_EQ(id.find("Error"), std::string::npos) << id;
  EXPECT_EQ(Tree((u32)std::stoul(Try("__template_instantiate(" + id + ", ['w'])"))), "div\n  text \"w\"\n");
  // An object that merely looks like an array is not read as one: its length of 1 is ignored and
  // it counts as 0 arguments.
  EXPECT_EQ(Try("__template_instantiate(" + id + ", { length: 1, 0: 'w' })"),
            "TypeError: this template takes 1 argument(s) and was given 0");
  EXPECT_EQ(Try("__template_instantiate(" + id + ", ['w', 'v'])"),
            "TypeError: this template takes 1 argument(s) and was given 2");
  EXPECT_EQ(Try("__template_function(() => 0)"),
            "TypeError: a template function needs its recording and its element functions");
}

TEST_F(RegisteredTest, ATemplateGoesWithTheApplicationThatMadeIt) {
  AppModule application;
  // The template is defined and first called inside the application's scope, which ties it to that
  // application. The comma expression returns the node id for the comparison.
  ASSERT_EQ(
      TryIn(ScopePhaseRender, "(globalThis.T = __template((a) => V.div().child(a)), T('x').__id) >= 0", &application),
      "true");
  EXPECT_EQ(impl->templates.len, 1);
  shell::FreeTemplates(impl, &application);
  // Called without any application in scope, so the refusal comes from the state of the template,
  // not from who calls it.
  EXPECT_EQ(Try("T('y')"), "TypeError: this template belongs to an application that has been unloaded");
  EXPECT_EQ(Try("__template((a) => V.div().child(a))('z') && 'new'"), "new");
  // The released entry still takes up its place. If its id were given out again, the old `T` could
  // reach the new template.
  EXPECT_EQ(impl->templates.len, 2) << "a template made afterwards takes a new id";
}

// Rows a person clicks in a window, each made by one template with its own handler.
TEST(TemplatedRows, EachRowsClickReachesItsOwnHandler) {
  shell_test::ShellHost host(300, 200);
  // The template is made once when the module loads and shared by all renders. `let` gives each
  // turn of the loop its own `i`, so the three handlers push different numbers. `clicked` is
  // created only if absent, so a new render keeps earlier clicks.
  host.Write("main.js", R"(
const V = __vorn;
const Row = __template((label, click) => V.div().w_full().h(40).child(label).on_click(click));
export default class Rows extends V.View {
  render(cx) {
    globalThis.clicked = globalThis.clicked || [];
    const list = V.v_flex().size_full();
    for (let i = 0; i < 3; i++) list.child(Row('Row ' + i, () => globalThis.clicked.push(i)));
    return list;
  }
}
)");
  std::string failure;
  ScriptView* view = host.Mount(&failure);
  ASSERT_NE(view, nullptr) << failure;
  // The rows need a drawn frame before a click can find them.
  TestDraw(host.window);
  // Rows are 40 high, so the third spans 80 to 120 and 100 is its middle, while 20 is the middle
  // of the first. Clicking the lower one first makes the expected order differ from the order of
  // creation.
  for (float y : {100.f, 20.f}) {
    TestSimulateClick(host.window, base::PointF{50, y}, Modifiers{});
    // Renders may replace the handlers, so the second click is made against a frame drawn after
    // the first.
    TestDraw(host.window);
  }
  EXPECT_EQ(Value(host.runtime, "globalThis.clicked.join()"), "2,0");
}

}  // namespace
}  // namespace vorn
