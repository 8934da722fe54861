// The component catalogue as a script module and as TypeScript declarations: the module's exact
// text for a small catalogue, the module evaluated by the engine over a stand-in native table
// (plain calls and .new, frozen opaque states, states unwrapped inside arrays, release), and the
// declarations' omitted and unavailable methods, deprecation notes, line ends and argument types.

#include "vorn/shell/component_module.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"
#include "shell_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/modules.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/theme_tokens.h"
#include "vorn/shell/view_type.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;
using shell::ArgumentDescriptor;
using shell::ArgumentSchema;

// Serves as the build callback for both constructors and methods. It ignores its arguments and
// leaves an int as the payload, so a build succeeds whenever that allocation does; the tests look
// at names, texts and argument passing, not at what was built.
bool Record(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) { return build->New<int>() != nullptr; }

constexpr ArgumentSchema kString{shell::ArgumentString};
constexpr ArgumentSchema kNumber{shell::ArgumentNumber};
// The fifth field points at the schema being wrapped. kNumber has static storage, so its address
// may be used in a constexpr. Declarations show this argument as `count?: number`.
constexpr ArgumentSchema kOptionalNumber{shell::ArgumentOptional, nullptr, nullptr, 0, &kNumber};
const char* const kSizes[] = {"sm", "lg"};
// The count must equal the length of kSizes, because the table is passed as a bare pointer. The
// two entries print as "sm" | "lg".
constexpr ArgumentSchema kSize{shell::ArgumentLiteral, nullptr, kSizes, 2};

const ArgumentDescriptor kTitleArgs[] = {{"title", kString}, {"count", kOptionalNumber}};
const ArgumentDescriptor kSizeArgs[] = {{"size", kSize}};
const ArgumentDescriptor kFlagArgs[] = {{"on", {shell::ArgumentBoolean}}};

// Two constructors of one component give two exports that return the same element type. The last
// string of OldCard is the text printed after @deprecated; Card leaves it out and gets no such
// line.
const shell::ConstructorDescriptor kCardCtors[] = {
    {"Card", {kTitleArgs, 2}, Record},
    {"OldCard", {kTitleArgs, 2}, Record, "Card", "Use Card; OldCard stays for old scripts."}};
// `disabled` is one of the five behaviour methods that declarations otherwise mark unavailable,
// and `size` is not. Having one of each lets the declaration test check where the two lists
// overlap.
const shell::MethodDescriptor kCardMethods[] = {{"size", {kSizeArgs, 1}, "The card's size.", Record},
                                                {"disabled", {kFlagArgs, 1}, "Greys the card out.", Record}};
const shell::ConstructorDescriptor kBareCtors[] = {{"Bare", {nullptr, 0}, Record}};

// The native functions are null because the tests using this state either read text or run over a
// table that records calls, so these entries are not called.
const shell::StateMethodDescriptor kCounterMethods[] = {{"get", "(): number", 1, nullptr},
                                                        {"add", "(n: number): void", 0, nullptr}};
const shell::StateDescriptor kPlainState = {"Plain", "PlainState", {nullptr, 0}, "Holds nothing.", nullptr, {}};
// `kTitleArgs + 1` with a count of 1 skips the title and leaves just the optional count. The
// trailing 1 is what adds the `on` method to the module and the declarations; kPlainState leaves
// it out and gets neither.
const shell::StateDescriptor kCounterState = {
    "Counter", "CounterState", {kTitleArgs + 1, 1}, "Counts.", nullptr, {kCounterMethods, 2}, 1};

// The text mixes carriage returns with a final line break on purpose: declarations must drop the
// former, and the latter shows up as an empty comment line before the closing mark.
const shell::ComponentDescriptor kCard = {
    "Card", {kCardCtors, 2}, {kCardMethods, 2}, "A card.\r\nIt holds one title.\r\n", nullptr};
const shell::ComponentDescriptor kBare = {"Bare", {kBareCtors, 1}, {}, "Nothing to call.", nullptr};

// A catalogue of the descriptors above (borrowed; never frozen from a registry).
struct TestCatalogue {
  shell::FrozenComponentRegistry registry;
  // The descriptors are appended in the order given, and that order is visible in the output:
  // {&kCard, &kBare} yields CardElement before BareElement in the element union.
  TestCatalogue(std::initializer_list<const shell::ComponentDescriptor*> components,
                std::initializer_list<const shell::StateDescriptor*> states) {
    for (const shell::ComponentDescriptor* d : components) registry.descriptors.Append(d);
    for (const shell::StateDescriptor* s : states) registry.states.Append(s);
  }
};

// `extra` is text placed inside the module block right after the imports, so the caller supplies
// its own indentation and line end.
std::string Declarations(const shell::FrozenComponentRegistry* registry, const char* extra = "") {
  base::StrBuilder b;
  shell::AppendComponentDeclarations(&b, registry, base::Str(extra));
  // The builder's text pointer may be null when nothing was appended; the empty literal keeps
  // std::string from being built on a null pointer.
  return std::string(b.AsStr().s ? b.AsStr().s : "", (size_t)b.AsStr().len);
}

std::string Source(const shell::FrozenComponentRegistry& registry, const char* proof) {
  return shell_test::Take(registry.JavaScriptModuleSource(base::Str(proof)));
}

// --- The module's text ---

TEST(ComponentModuleSourceTest, StateWithoutMethodsHasOnlyReleaseAndConstructorsUnwrapTheirArguments) {
  TestCatalogue catalogue({&kBare}, {&kPlainState});
  // The whole text is compared, so a change of spacing or order fails here. The state comes before
  // the component. A state's constructor passes its arguments as they are, while a component's
  // maps them through __unwrapState first.
  EXPECT_EQ(Source(catalogue.registry, "p1"),
            "const __stateHandles = new WeakMap();\n"
            "const __stateProof = \"p1\";\n"
            "function __unwrapState(value) {\n"
            "if (__stateHandles.has(value)) return { __componentStateHandle: __stateHandles.get(value), "
            "__componentStateProof: __stateProof };\n"
            "if (Array.isArray(value)) return value.map(__unwrapState);\n"
            "return value;\n"
            "}\n"
            "function Plain(...args) { const handle = globalThis.__vorn_components[\"Plain\"](args); const value = "
            "Object.freeze({release:()=>globalThis.__vorn_components[\"Plain.release\"](__stateProof, handle),}); "
            "__stateHandles.set(value, handle); return value; }\n"
            "Plain.new = Plain;\n"
            "export { Plain };\n"
            "function Bare(...args) { return globalThis.__vorn.__element(globalThis.__vorn_components[\"Bare\"]"
            "(args.map(__unwrapState))); }\n"
            "Bare.new = Bare;\n"
            "export { Bare };\n");
}

TEST(ComponentModuleSourceTest, ProofIsQuotedWithOnlyBackslashesAndQuotesEscaped) {
  TestCatalogue catalogue({}, {});
  std::string source = Source(catalogue.registry, "a\"b\\c\nd");
  // Read past the C++ escapes, the expected script text has a backslash before the quote and
  // before the backslash, while the line break from the input comes through as it was.
  EXPECT_NE(source.find("const __stateProof = \"a\\\"b\\\\c\nd\";\n"), std::string::npos) << source;
}

TEST(ComponentModuleSourceTest, StateMethodsAndInputEventsReachTheirNatives) {
  TestCatalogue catalogue({}, {&kCounterState});
  std::string source = Source(catalogue.registry, "p");
  // A state method hands its arguments over as one array after the proof and the handle, whereas
  // `on` passes event and handler as separate values. The declared methods come first, then `on`,
  // then `release`.
  EXPECT_NE(source.find("Object.freeze({\"get\": (...args) => globalThis.__vorn_components[\"Counter.get\"]"
                        "(__stateProof, handle, args),\"add\": (...args) => globalThis.__vorn_components["
                        "\"Counter.add\"](__stateProof, handle, args),on:(event,handler)=>globalThis."
                        "__component_input_on(__stateProof,handle,event,handler),release:"),
            std::string::npos)
      << source;
}

// --- The module in the engine ---

// A runtime with a catalogue whose module a test module imports whole; the engine's native table
// is replaced by a stand-in that records what each export passes.
class ComponentModuleEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellError error;
    runtime = ShellRuntime::New(nullptr, &error, &catalogue.registry);
    ASSERT_NE(runtime, nullptr) << ShellErrorText(error).s;
    // The proof is copied so that Calls() can swap it for a fixed word; the expected JSON then
    // does not depend on this runtime's proof.
    proof = std::string(runtime->impl->state_proof.s, (size_t)runtime->impl->state_proof.len);
    // The proxy answers any property name with a recorder, so no native has to be listed. A
    // recorder returns the length of the log after its own entry, and the module takes that number
    // as the handle of a new state. The generated functions look the table up on globalThis when
    // called, so replacing it here takes effect for all of them.
    ASSERT_EQ(Eval(runtime,
                   "globalThis.calls = [];"
                   "const record = (name) => (...args) => { calls.push([name, ...args]); return calls.length; };"
                   "globalThis.__vorn_components = new Proxy({}, { get: (t, name) => record(name) });"
                   "globalThis.__component_input_on = record('on');"),
              "");
    // Storing the namespace object on globalThis is what lets the later scripts, which are not
    // modules, reach the exports as M.
    ViewType* type = LoadModule(runtime, base::Str("/component-module-test/main.js"),
                                base::Str("import * as M from 'vorn-component'; globalThis.M = M;"
                                          "export default class Main {}"),
                                nullptr, nullptr, &error);
    ASSERT_NE(type, nullptr) << ShellErrorText(error).s;
    ViewTypeRelease(type);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the runtime may still be null.
    if (runtime) runtime->Release();
  }
  // The recorded calls as JSON, with the proof text shown as PROOF.
  std::string Calls() {
    std::string json = Value(runtime, "JSON.stringify(calls)");
    // Each pass replaces one occurrence and searches again from the start. An empty proof would be
    // found at position 0 forever, hence the check.
    for (size_t at = json.find(proof); !proof.empty() && at != std::string::npos; at = json.find(proof))
      json.replace(at, proof.size(), "PROOF");
    return json;
  }

  // The runtime is given a pointer to this registry. As a fixture member it outlives the runtime,
  // which TearDown releases before the fixture is destroyed.
  TestCatalogue catalogue{{&kCard, &kBare}, {&kPlainState, &kCounterState}};
  ShellRuntime* runtime = nullptr;
  std::string proof;
};

TEST_F(ComponentModuleEngineTest, ExportsAreCalledPlainlyOrThroughNewWithTheirArgumentList) {
  // Exports are named after constructors, not components, so the one Card component contributes
  // both Card and OldCard.
  EXPECT_EQ(Value(runtime, "Object.keys(M).sort().join()"), "Bare,Card,Counter,OldCard,Plain");
  EXPECT_EQ(Value(runtime, "M.Card.new === M.Card && M.Counter.new === M.Counter"), "true");
  // Clearing the log first keeps the expected JSON to these four calls. M.Card('a', 2) is logged
  // as the name followed by a single array ["a",2], and a call without arguments still passes an
  // empty array.
  Eval(runtime, "calls.length = 0; M.Card('a', 2); M.Card.new('b'); M.OldCard(); M.Bare.new();");
  EXPECT_EQ(Calls(), "[[\"Card\",[\"a\",2]],[\"Card\",[\"b\"]],[\"OldCard\",[]],[\"Bare\",[]]]");
  // The constructor's native result is wrapped as an element by the runtime's own maker.
  EXPECT_EQ(Value(runtime, "typeof M.Card('c').__id"), "number");
}

TEST_F(ComponentModuleEngineTest, StatesAreFrozenOpaqueAndUnwrappedWhenPassedToComponents) {
  // The log is empty at this point, so the Counter call returns 1 and the Plain call returns 2.
  // Those are the handles of s and p in the expectations below.
  ASSERT_EQ(Eval(runtime, "globalThis.s = M.Counter.new(5); globalThis.p = M.Plain();"), "");
  EXPECT_EQ(Value(runtime, "Object.isFrozen(s) && Object.isFrozen(p)"), "true");
  EXPECT_EQ(Value(runtime, "Object.keys(s).join()"), "get,add,on,release");
  EXPECT_EQ(Value(runtime, "Object.keys(p).join()"), "release");
  // Strict mode matters here: outside it, a write to a frozen object is ignored silently and no
  // TypeError would be seen.
  EXPECT_EQ(Value(runtime,
                  "(() => { 'use strict'; try { s.get = 1; return 'changed'; } catch (e) { return e.name; } "
                  "})()"),
            "TypeError");
  // Emptying the log does not disturb the handles, which the module keeps in its WeakMap, so s is
  // still 1 and p still 2.
  Eval(runtime, "calls.length = 0; s.add(3); s.get(); s.on('change', 7); s.release(); p.release();");
  EXPECT_EQ(Calls(),
            "[[\"Counter.add\",\"PROOF\",1,[3]],[\"Counter.get\",\"PROOF\",1,[]],[\"on\",\"PROOF\",1,\"change\",7],"
            "[\"Counter.release\",\"PROOF\",1],[\"Plain.release\",\"PROOF\",2]]");
  // Passed to a component, a state becomes a handle record, also inside arrays (nested ones too);
  // every other value passes unchanged, and a look-alike object is not taken for a state.
  Eval(runtime, "calls.length = 0; M.Card(s, [p, [s, 'x']], {__componentStateHandle: 9}, 4, null);");
  // Nested arrays work because __unwrapState maps itself over an array's items. WeakMap.has
  // returns false for 4 and null instead of throwing, so they fall through to the final return, as
  // does the plain object that merely has a handle field.
  EXPECT_EQ(Calls(),
            "[[\"Card\",[{\"__componentStateHandle\":1,\"__componentStateProof\":\"PROOF\"},"
            "[{\"__componentStateHandle\":2,\"__componentStateProof\":\"PROOF\"},"
            "[{\"__componentStateHandle\":1,\"__componentStateProof\":\"PROOF\"},\"x\"]],"
            "{\"__componentStateHandle\":9},4,null]]]");
}

TEST_F(ComponentModuleEngineTest, TheSourceIsMadeOncePerRuntime) {
  // Loading the module in SetUp has already filled this in, so the pointer taken here is the one
  // the second load must leave in place.
  base::Str first = runtime->impl->catalog_source;
  ASSERT_NE(first.s, nullptr);
  EXPECT_EQ(shell_test::Take(catalogue.registry.JavaScriptModuleSource(runtime->impl->state_proof)),
            std::string(first.s, (size_t)first.len));
  ShellError error;
  // A different path makes this a module of its own, which then imports the catalogue a second
  // time.
  ViewType* again = LoadModule(runtime, base::Str("/component-module-test/other.js"),
                               base::Str("import { Card } from 'vorn-component'; globalThis.same = Card === M.Card;"
                                         "export default class Other {}"),
                               nullptr, nullptr, &error);
  ASSERT_NE(again, nullptr) << ShellErrorText(error).s;
  ViewTypeRelease(again);
  // Pointers are compared rather than text: a source built again with equal content would fail
  // here.
  EXPECT_EQ(runtime->impl->catalog_source.s, first.s);
  // The same function object in both importers shows that the catalogue module was evaluated once
  // and shared between them.
  EXPECT_EQ(Value(runtime, "same"), "true");
}

// The module over the runtime's own natives: what it passes is what they take.
bool NewTally(shell::StateBuild* build, const shell::ComponentArgument* args, i32 count) {
  // The state's whole payload is one double. TallyGet and TallyAdd cast their void pointer back to
  // this type, so the three must change together.
  double* value = build->New<double>();
  if (!value) return build->Fail(base::Str("out of memory"));
  *value = count > 0 ? args[0].number : 0;
  return true;
}
bool TallyGet(shell::StateCall* call, void* state, const shell::ComponentDataValue*, i32) {
  // The cast relies on NewTally having created the state as a double; nothing here checks it.
  call->result = shell::ComponentDataValue::Number(*static_cast<double*>(state));
  return true;
}
bool TallyAdd(shell::StateCall* call, void* state, const shell::ComponentDataValue* args, i32 count) {
  // A state method is described by a signature text, not by argument schemas, so the function
  // checks count and kind itself before it reads the number. The count is tested first because
  // args[0] may not exist.
  if (count < 1 || args[0].kind != shell::ComponentDataNumber) return call->Fail(base::Str("add(n) needs a number"));
  *static_cast<double*>(state) += args[0].number;
  return true;
}
constexpr ArgumentSchema kTally{shell::ArgumentState, "TallyState"};
// Wraps kTally as the item type, so the second argument of Show is a list of states. That
// exercises unwrapping inside arrays against the real natives.
constexpr ArgumentSchema kTallies{shell::ArgumentArray, nullptr, nullptr, 0, &kTally};
const ArgumentDescriptor kTallyArgs[] = {{"start", kNumber}};
const ArgumentDescriptor kShowArgs[] = {{"tally", kTally}, {"more", kTallies}};
const shell::StateMethodDescriptor kTallyMethods[] = {{"get", "(): number", 1, TallyGet},
                                                      {"add", "(n: number): void", 0, TallyAdd}};
// Unlike the counter above, this state has working functions for its constructor and methods,
// since its calls really reach them.
const shell::StateDescriptor kTallyState = {"Tally",   "TallyState", {kTallyArgs, 1},
                                            "Counts.", NewTally,     {kTallyMethods, 2}};
const shell::ConstructorDescriptor kShowCtors[] = {{"Show", {kShowArgs, 2}, Record}};
const shell::ComponentDescriptor kShow = {"Show", {kShowCtors, 1}, {}, "Shows tallies.", nullptr};

// Here the native table is left as the runtime made it, so handles and proofs written by the
// module have to be accepted by the runtime itself.
class ComponentModuleNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 200, 200, 1);
    ShellError error;
    runtime = ShellRuntime::New(app, &error, &catalogue.registry);
    ASSERT_NE(runtime, nullptr) << ShellErrorText(error).s;
    shell::ThemeTokensSync(nullptr);
    ViewType* type = LoadModule(runtime, base::Str("/component-module-test/main.js"),
                                base::Str("import * as M from 'vorn-component'; globalThis.M = M;"
                                          "export default class Main {}"),
                                nullptr, nullptr, &error);
    ASSERT_NE(type, nullptr) << ShellErrorText(error).s;
    ViewTypeRelease(type);
    // Opens a build that stays open through the test body, so elements can be made from script;
    // the Abort in TearDown is its counterpart.
    runtime->impl->callbacks.BeginBuild(runtime->impl->context);
  }
  void TearDown() override {
    if (runtime) {
      // The build is ended while the runtime still exists, and the runtime is released before the
      // app it was created with is freed.
      runtime->impl->callbacks.Abort(runtime->impl->context);
      runtime->Release();
    }
    TestAppFree(app);
  }
  std::string InEvent(const std::string& expression) {
    // The guard keeps the call scope open until the function returns, so the script runs entirely
    // inside it.
    shell::CallScopeGuard scope = shell::ScopeEnter(window, app, 1, kNoEntity, nullptr, runtime, nullptr);
    // The text is placed after `return`, so it must be a single expression; several steps are
    // joined with commas. A thrown error comes back as its string, such as "TypeError: ...", which
    // lets tests check failures by prefix.
    return Value(runtime, "(() => { try { return " + expression + "; } catch (e) { return String(e); } })()");
  }

  TestCatalogue catalogue{{&kShow}, {&kTallyState}};
  App* app = nullptr;
  Window* window = nullptr;
  ShellRuntime* runtime = nullptr;
};

TEST_F(ComponentModuleNativesTest, StatesMadeAndPassedThroughTheModuleReachTheRuntimesStore) {
  // t starts at 5 and gains 2, so the last expression gives 7. u starts at 1 and is used below to
  // show that releasing t leaves it alone.
  ASSERT_EQ(InEvent("(globalThis.t = M.Tally.new(5), globalThis.u = M.Tally(1), t.add(2), t.get())"), "7");
  EXPECT_EQ(InEvent("typeof M.Show(t, [u, t]).__id"), "number");
  EXPECT_EQ(InEvent("typeof M.Show.new(u, []).__id"), "number");
  // A look-alike record is no state of this runtime's.
  EXPECT_EQ(InEvent("M.Show({__componentStateHandle: 1}, [])").rfind("TypeError: Show(tally)", 0), 0u);
  // The first release reports true and the second false, so releasing twice is harmless to the
  // script and does not throw. Calling a method on the released state does, as the next check
  // shows.
  EXPECT_EQ(InEvent("[t.release(), t.release()].join()"), "true,false");
  EXPECT_EQ(InEvent("t.get()").rfind("TypeError", 0), 0u);
  EXPECT_EQ(InEvent("u.get()"), "1");
}

// --- Declarations ---

TEST(ComponentDeclarationsTest, ComponentWithoutMethodsDeclaresTheFiveBehaviourMethodsUnavailable) {
  TestCatalogue catalogue({&kBare}, {});
  std::string text = Declarations(&catalogue.registry);
  // The five names are omitted from the inherited element type so that the interface can declare
  // them again with a signature of its own.
  EXPECT_NE(text.find("  export interface BareElement extends Omit<NativeElementOf<BareElement>, \"disabled\" | "
                      "\"selected\" | \"on_click\" | \"role\" | \"transition\"> {\n"),
            std::string::npos)
      << text;
  // A parameter of type `never` accepts no ordinary value, so a script calling one of these fails
  // type checking, and the comment above the entry tells its author why.
  for (const char* name : {"disabled", "selected", "on_click", "role", "transition"}) {
    std::string entry = std::string("    /**\n     * Not available on this component: `Bare` does not declare `") +
                        name + "`, and the runtime refuses it.\n     */\n    " + name +
                        "(unavailable: never): never;\n";
    EXPECT_NE(text.find(entry), std::string::npos) << name;
  }
  // `new(): ...` is a construct signature and `new: () => ...` is a property called new, so both
  // `new Bare()` and `Bare.new()` type check.
  EXPECT_NE(text.find("  export const Bare: { (): BareElement; new(): BareElement; new: () => BareElement };\n"),
            std::string::npos);
}

TEST(ComponentDeclarationsTest, DeclaredBehaviourMethodStandsAmongTheOmittedAtItsPlace) {
  TestCatalogue catalogue({&kCard}, {});
  std::string text = Declarations(&catalogue.registry);
  // The component's own methods lead the list in declared order, followed by the behaviour methods
  // it lacks. `disabled` is therefore named once, right after `size`, and not repeated with the
  // other four.
  EXPECT_NE(text.find("Omit<NativeElementOf<CardElement>, \"size\" | \"disabled\" | \"selected\" | \"on_click\" | "
                      "\"role\" | \"transition\"> {\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    /**\n     * The card's size.\n     */\n    size(size: \"sm\" | \"lg\"): CardElement;\n"),
            std::string::npos);
  EXPECT_NE(text.find("    disabled(on: boolean): CardElement;\n"), std::string::npos);
  // A declared behaviour method keeps its real signature and must not also get the unavailable
  // entry; `selected`, which Card does not declare, still does.
  EXPECT_EQ(text.find("does not declare `disabled`"), std::string::npos);
  EXPECT_NE(text.find("does not declare `selected`"), std::string::npos);
}

TEST(ComponentDeclarationsTest, DeprecatedConstructorEndsItsJsdocWithTheNoteAndLinesLoseCarriageReturns) {
  TestCatalogue catalogue({&kCard}, {});
  std::string text = Declarations(&catalogue.registry);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The description ends in a line break, which leaves the empty ` * ` line. For Card the comment
  // closes straight after it.
  EXPECT_NE(
      text.find("  /**\n   * A card.\n   * It holds one title.\n   * \n   */\n  export const Card: "
                "{ (title: string, count?: number): CardElement; new(title: string, count?: number): CardElement; "
                "new: (title: string, count?: number) => "
                "CardElement };\n"),
      std::string::npos)
      << text;
  // OldCard repeats the component's description, and its note follows the same empty line as the
  // last entry of the comment.
  EXPECT_NE(text.find("   * It holds one title.\n   * \n   * @deprecated Use Card; OldCard stays for old scripts.\n"
                      "   */\n  export const OldCard: "),
            std::string::npos)
      << text;
}

TEST(ComponentDeclarationsTest, StatesDeclareTheirMethodsReleaseAndInputEvents) {
  TestCatalogue with_events({}, {&kCounterState});
  std::string text = Declarations(&with_events.registry, "  // extra\n");
  // rfind with position 0 matches at the start of the text or not at all, so this is a prefix
  // check. It fixes the order: module line, imports, then the extra text.
  EXPECT_EQ(text.rfind("declare module \"vorn-component\" {\n"
                       "  import { ClickEvent, Context, Element, NativeElement, NativeElementOf } from \"vorn-kit\";\n"
                       "  import { InputEvent } from \"vorn-base\";\n"
                       "  // extra\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("  export interface CounterState { readonly __vornComponentState: unique symbol;\n"
                      "    get(): number;\n    add(n: number): void;\n    /** `change`, `submit` (Enter), `focus` or "
                      "`blur`, as on `vorn-base`'s `InputState`. */\n    on(event: \"change\" | \"submit\" | \"focus\" "
                      "| \"blur\", handler: (event: InputEvent, cx: Context) => void): boolean;\n"),
            std::string::npos)
      << text;
  // A state's constant has the call form and the `new` property but no construct signature, unlike
  // a component's.
  EXPECT_NE(text.find("  export const Counter: { (count?: number): CounterState; new: (count?: number) => "
                      "CounterState };\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 3), "}\n\n");

  TestCatalogue plain({}, {&kPlainState});
  std::string other = Declarations(&plain.registry);
  // The InputEvent import appears when a state has input events; with PlainState alone the name
  // must not occur anywhere.
  EXPECT_EQ(other.find("InputEvent"), std::string::npos);
  EXPECT_NE(
      other.find("  export interface PlainState { readonly __vornComponentState: unique symbol;\n    /** Releases"),
      std::string::npos);
}

TEST(ComponentDeclarationsTest, ModuleNameComesFromTheRegistryElseTheDefault) {
  // A null registry is valid input: it gives the default module name and the element import, with
  // nothing declared after it.
  EXPECT_EQ(Declarations(nullptr),
            "declare module \"vorn-component\" {\n"
            "  import { ClickEvent, Context, Element, NativeElement, NativeElementOf } from \"vorn-kit\";\n}\n\n");
  TestCatalogue catalogue({&kCard, &kBare}, {});
  catalogue.registry.module_specifier = "my-kit";
  EXPECT_EQ(Declarations(&catalogue.registry).rfind("declare module \"my-kit\" {\n", 0), 0u);
  base::StrBuilder b;
  shell::AppendComponentElementUnion(&b, &catalogue.registry);
  // Each entry brings its own leading ` | `, so the result is meant to be appended to a union that
  // already has a member. With no registry nothing is added.
  EXPECT_EQ(shell_test::Take(b.TakeStr()), " | import(\"my-kit\").CardElement | import(\"my-kit\").BareElement");
  base::StrBuilder none;
  shell::AppendComponentElementUnion(&none, nullptr);
  EXPECT_EQ(none.len, 0);
}

TEST(ComponentDeclarationsTest, ArgumentTypesFollowTheirSchemaKind) {
  const char* const quoted[] = {"a\"b", "c"};
  constexpr ArgumentSchema kState{shell::ArgumentState, "CounterState"};
  constexpr ArgumentSchema kCallback{shell::ArgumentCallback, "(value: string) => void"};
  constexpr ArgumentSchema kBareCallback{shell::ArgumentCallback};
  // Schemas that point at local variables, such as this one and optional_state, are const rather
  // than constexpr, because the address of an automatic variable is not a constant expression.
  const ArgumentSchema literals{shell::ArgumentLiteral, nullptr, quoted, 2};
  const ArgumentSchema no_literals{shell::ArgumentLiteral, nullptr, nullptr, 0};
  const ArgumentSchema numbers{shell::ArgumentArray, nullptr, nullptr, 0, &kNumber};
  const ArgumentSchema nested{shell::ArgumentArray, nullptr, nullptr, 0, &numbers};
  const ArgumentSchema bare_array{shell::ArgumentArray};
  const ArgumentSchema optional_state{shell::ArgumentOptional, nullptr, nullptr, 0, &kState};
  // A kind outside the known set must produce no text at all, just like a callback without a
  // signature or an empty literal list.
  const ArgumentSchema unknown{99};
  struct Case {
    ArgumentSchema schema;
    const char* want;
  } cases[] = {
      {kString, "string"},
      {kNumber, "number"},
      {{shell::ArgumentBoolean}, "boolean"},
      {{shell::ArgumentElement}, "Element"},
      {kState, "CounterState"},
      {kCallback, "(value: string) => void"},
      {kBareCallback, ""},
      {literals, "\"a\\\"b\" | \"c\""},
      {no_literals, ""},
      {nested, "Array<Array<number>>"},
      {bare_array, "Array<>"},
      {optional_state, "CounterState"},
      {unknown, ""},
  };
  // An optional schema prints as its inner type, CounterState here, since the question mark
  // belongs to the parameter name. An array without an item schema gives `Array<>`, so the null
  // pointer is tolerated.
  for (const Case& c : cases) {
    base::StrBuilder b;
    shell::AppendArgumentType(&b, c.schema);
    EXPECT_EQ(std::string(b.AsStr().s ? b.AsStr().s : "", (size_t)b.AsStr().len), c.want) << c.want;
  }
}

// --- Shared vocabularies ---

TEST(ComponentVocabularyTest, CommonSlotsSkippedFoldersAndCheckedVocabularies) {
  // The names are picked at the edges of the rules: "Content" shows that slots are case sensitive,
  // "targets" that folder names match whole and not by prefix, and "." and the empty name that
  // both are skipped.
  struct Case {
    const char* name;
    bool slot;
    bool skipped;
  } cases[] = {
      {"content", true, false},  {"panel", true, false},        {"footer", true, false}, {"addon", false, false},
      {"Content", false, false}, {"src", false, false},         {".git", false, true},   {".", false, true},
      {"", false, true},         {"node_modules", false, true}, {"target", false, true}, {"targets", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::IsRegisteredCommonSlot(base::Str(c.name)), c.slot) << c.name;
    EXPECT_EQ(shell::SourceTreeSkipsDirectory(base::Str(c.name)), c.skipped) << c.name;
  }
  EXPECT_TRUE(shell::SourceTreeSkipsDirectory(base::Str()));
  // The ten slot names are counted as a sum, so a failure tells how many were recognised but not
  // which one was missed.
  int slots = 0;
  for (const char* name : {"content", "trigger", "input", "decrement_button", "increment_button", "image", "fallback",
                           "header", "footer", "panel"})
    slots += shell::IsRegisteredCommonSlot(base::Str(name));
  EXPECT_EQ(slots, 10);
  shell::Slice<shell::CheckedVocabulary> vocabularies = shell::PreludeCheckedVocabularies();
  // This must be fatal, because the checks below index up to entry 3.
  ASSERT_EQ(vocabularies.count, 4);
  EXPECT_STREQ(vocabularies[0].method, "anchor");
  EXPECT_STREQ(vocabularies[3].method, "mouse_button");
  // Equal pointers show that the slice refers to the shared table itself and not to a copy.
  EXPECT_EQ(vocabularies.items, shell::kCheckedVocabularies);
}

}  // namespace
}  // namespace vorn
