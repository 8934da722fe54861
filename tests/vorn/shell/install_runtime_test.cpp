// Installation of a runtime's globals: the platform values, the sandbox outside development mode
// and its absence inside it, and the registered component natives in registry order.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"
#include "vorn/shell/component_registry.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;

// Starts real shell runtimes and checks what a script finds on its global object, by evaluating
// small expressions and comparing the text that comes back. NewRuntime sets the process-wide
// development switch only around ShellRuntime::New, yet the development cases still expect their
// behaviour afterwards, so the mode has to be settled while the runtime is built. A failed
// creation is recorded but not fatal here and null is returned, which is why each test asserts on
// the pointer before using it. Every runtime that was created is released by its test.
ShellRuntime* NewRuntime(bool development, const shell::FrozenComponentRegistry* registry = nullptr) {
  ShellSetDevelopmentMode(development);
  ShellError error;
  ShellRuntime* r = ShellRuntime::New(nullptr, &error, registry);
  ShellSetDevelopmentMode(false);
  EXPECT_NE(r, nullptr) << (error.text ? error.text : "");
  ShellErrorClear(&error);
  return r;
}

TEST(InstallRuntimeTest, PlatformValues) {
  ShellRuntime* r = NewRuntime(false);
  ASSERT_NE(r, nullptr);
  // One joined string checks three values at once; false turns into text in the join. The
  // expectation describes a Linux build on x86_64.
  EXPECT_EQ(Value(r, "[__shell_is_windows, __shell_platform, __shell_arch].join()"), "false,linux,x86_64");
  r->Release();
}

// One expression with its expected result in each mode. Both expectations are prefixes, so a row
// may stop after the part of a message that matters.
struct SandboxCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  const char* expression;
  const char* sandboxed;  // the value, or the failure text's start after "<threw: "
  const char* development;
};

class SandboxTest : public ::testing::TestWithParam<SandboxCase> {};

std::string Outcome(ShellRuntime* r, const char* expression) { return Value(r, expression); }

// Runs one row in both modes. A script failure comes back from Value as text starting with
// "<threw: ", so values and exceptions are compared in the same way.
TEST_P(SandboxTest, WithheldOutsideDevelopmentMode) {
  const SandboxCase& c = GetParam();
  for (bool development : {false, true}) {
    // A new runtime for each pass, since some expressions write to built-in prototypes and would
    // otherwise affect the next pass.
    ShellRuntime* r = NewRuntime(development);
    ASSERT_NE(r, nullptr);
    std::string got = Outcome(r, c.expression);
    std::string want = development ? c.development : c.sandboxed;
    // rfind with position 0 can match only at the start: the result is 0 if got begins with want
    // and npos otherwise. Thus "<threw: ReferenceError" accepts the longer message that names the
    // missing global.
    EXPECT_EQ(got.rfind(want, 0), 0u) << (development ? "development: " : "sandboxed: ") << got;
    r->Release();
  }
}

// Each of the four function kinds has its own constructor, reachable from a function value even
// when the global name is gone, so each gets a row. The timer and require rows show that the
// explaining errors belong to the sandbox: in development mode the names are simply undefined. The
// frozen-prototype row joins four checks with &&, so "false" means that at least one prototype is
// not frozen.
INSTANTIATE_TEST_SUITE_P(
    Names, SandboxTest,
    ::testing::Values(
        SandboxCase{"eval", "typeof eval", "undefined", "function"},
        SandboxCase{"evalCall", "eval('1 + 1')", "<threw: ReferenceError: 'eval' is not defined", "2"},
        SandboxCase{"functionConstructor", "Function('return 3')()",
                    "<threw: TypeError: the Function constructor is disabled: the shell sandbox withholds dynamic "
                    "code; enable development mode to allow it",
                    "3"},
        SandboxCase{"functionThroughPrototype", "(function () {}).constructor('return 4')()",
                    "<threw: TypeError: the Function constructor is disabled", "4"},
        SandboxCase{"asyncFunction", "typeof (async function () {}).constructor('return 1')",
                    "<threw: TypeError: the AsyncFunction constructor is disabled", "function"},
        SandboxCase{"generatorFunction", "typeof (function* () {}).constructor('yield 1')",
                    "<threw: TypeError: the GeneratorFunction constructor is disabled", "function"},
        SandboxCase{"asyncGeneratorFunction", "typeof (async function* () {}).constructor('yield 1')",
                    "<threw: TypeError: the AsyncGeneratorFunction constructor is disabled", "function"},
        SandboxCase{"functionPrototype", "Function.prototype === Object.getPrototypeOf(function () {})", "true",
                    "true"},
        SandboxCase{"setTimeout", "setTimeout(() => {}, 1)",
                    "<threw: TypeError: `setTimeout` is not available in the shell: use cx.timer.after(ms, callback)",
                    "<threw: ReferenceError: 'setTimeout' is not defined"},
        SandboxCase{"setInterval", "setInterval(() => {}, 1)",
                    "<threw: TypeError: `setInterval` is not available in the shell: use cx.timer.every(ms, callback)",
                    "<threw: ReferenceError"},
        SandboxCase{"clearTimeout", "clearTimeout(1)",
                    "<threw: TypeError: `clearTimeout` is not available in the shell: cancel the handle returned by "
                    "cx.timer.after",
                    "<threw: ReferenceError"},
        SandboxCase{"clearInterval", "clearInterval(1)",
                    "<threw: TypeError: `clearInterval` is not available in the shell: cancel the handle returned by "
                    "cx.timer.every",
                    "<threw: ReferenceError"},
        SandboxCase{"require", "require('fs')",
                    "<threw: TypeError: `require` is not available in the shell: this runtime uses ES modules; use "
                    "`import`",
                    "<threw: ReferenceError"},
        // Sloppy code fails silently, strict code with a TypeError.
        SandboxCase{"arrayPrototypeSloppy", "(Array.prototype.extra = 1, [].extra)", "undefined", "1"},
        SandboxCase{"arrayPrototypeStrict", "(() => { 'use strict'; Array.prototype.extra2 = 1; return 'set'; })()",
                    "<threw: TypeError", "set"},
        SandboxCase{"objectPrototypeFrozen",
                    "Object.isFrozen(Object.prototype) && Object.isFrozen(String.prototype) "
                    "&& Object.isFrozen(Number.prototype) && Object.isFrozen(Function.prototype)",
                    "true", "false"},
        SandboxCase{"spawnHidden", "typeof __process_spawn", "undefined", "undefined"},
        // The gaps of the engine are filled before the freeze, in both modes.
        SandboxCase{"polyfills",
                    "[[1, 2, 3].at(-1), 'abc'.at(-2), Object.hasOwn({ a: 1 }, 'a'), "
                    "[1, 2, 3, 4].findLast((x) => x % 2), [1, 2, 3].findLastIndex((x) => x > 5), "
                    "new Uint8Array([5, 6]).at(-1)].join()",
                    "3,b,true,3,-1,6", "3,b,true,3,-1,6"}),
    [](const ::testing::TestParamInfo<SandboxCase>& info) { return std::string(info.param.name); });

// --- Registered components ---

shell::StateMethodDescriptor kStateSMethods[] = {{"a", "a()", 0, nullptr}, {"b", "b()", 0, nullptr}};
// The two states differ in their number of methods, and the two components below in their
// constructors, so entries filed under the wrong owner would change the expected key list.
shell::StateMethodDescriptor kStateTMethods[] = {{"c", "c()", 0, nullptr}};

shell::ConstructorDescriptor kButtonCtors[] = {{"Button"}};
shell::ConstructorDescriptor kCardCtors[] = {{"Card"}, {"CardWide"}};

TEST(InstallRuntimeTest, ComponentNativesFollowTheRegistryOrder) {
  // The registry is given the addresses of these locals, so they are declared before it and stay
  // alive until the runtime is released at the end of the test.
  shell::StateDescriptor s, t;
  s.export_name = "S";
  s.kind = "SKind";
  s.methods = {kStateSMethods, 2};
  t.export_name = "T";
  t.kind = "TKind";
  t.methods = {kStateTMethods, 1};
  shell::ComponentDescriptor button, card;
  button.name = "Button";
  button.constructors = {kButtonCtors, 1};
  card.name = "Card";
  // The keys come from the constructors and not from the component: Card contributes both "Card"
  // and "CardWide".
  card.constructors = {kCardCtors, 2};
  shell::FrozenComponentRegistry registry;
  registry.states.Append(&s);
  registry.states.Append(&t);
  registry.descriptors.Append(&button);
  registry.descriptors.Append(&card);
  ShellRuntime* r = NewRuntime(false, &registry);
  ASSERT_NE(r, nullptr);
  // Per state: its methods, the state itself, release; then every constructor by its export name.
  EXPECT_EQ(Value(r, "Object.keys(__vorn_components).join()"),
            "S.a,S.b,S,S.release,T.c,T,T.release,Button,Card,CardWide");
  // The lengths follow the key order above: 3 for a state method, 1 for a state, 2 for a release
  // and 1 for a constructor. S gives 3,3,1,2, T gives 3,1,2, and the three constructors give
  // 1,1,1.
  EXPECT_EQ(Value(r, "Object.values(__vorn_components).map((f) => f.length).join()"), "3,3,1,2,3,1,2,1,1,1");
  // Called without their arguments, each kind says what it is.
  struct {
    const char* call;
    const char* failure;
  } calls[] = {{"S.a", "TypeError: unknown registered state operation"},
               {"S", "TypeError: expected an argument list"},
               {"T.release", "TypeError: unknown registered state operation"},
               {"CardWide", "TypeError: expected an argument list"}};
  for (auto& c : calls) {
    // "S.a" is a single key containing a dot, so it has to be looked up with brackets. Eval
    // returns the bare failure text, without the "<threw: " mark that Value adds.
    std::string failure = Eval(r, std::string("__vorn_components['") + c.call + "']()");
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.call << ": " << failure;
  }
  r->Release();
}

TEST(InstallRuntimeTest, NoRegistryGivesAnEmptyComponentObject) {
  ShellRuntime* r = NewRuntime(false);
  ASSERT_NE(r, nullptr);
  // typeof binds tighter than +, so this is "object" followed by the key count: the global exists
  // even when there is nothing to put in it.
  EXPECT_EQ(Value(r, "typeof __vorn_components + Object.keys(__vorn_components).length"), "object0");
  r->Release();
}

}  // namespace
}  // namespace vorn
