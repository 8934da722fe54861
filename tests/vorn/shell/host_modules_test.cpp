// Host modules: plain values and argument messages, function registration (sorted, replaced in
// place, free callbacks exactly once even when storage fails), validation against declarations,
// copy-on-write sets with generations, policies and export, and dispatch with its refusals.
// Cases that count generations or use the default policy run on a thread of their own.

#include "vorn/shell/host_modules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn {
namespace {

using shell_test::OnFreshThread;
using shell_test::Str;

// Drives host values, argument accessors, modules, module sets and dispatch directly from C++,
// without evaluating a script. Most modules come from ModuleWith, whose handlers and free
// callbacks count into a Counter, so the number of frees shows when the last holder of a module
// let go. Modules are placed in sets, directly or through a policy, and sets keep references of
// their own. HostDispatch then looks a function up in the set of the policy in force. Each test
// releases the references it holds before it checks the final counts.
std::string E(const HostError& e) { return Str(e.Text()); }

// --- Handlers ---

struct Counter {
  // The callbacks keep a pointer to this object, so it must outlive each module and request bound
  // to it.
  int calls = 0;
  int frees = 0;
};
void CountCall(Counter* c, HostCall* call) {
  // The result is the running count, which lets a test see that the handler ran and which call it
  // was.
  c->calls++;
  call->result.SetNumber(c->calls);
}
void CountFree(Counter* c) { c->frees++; }
void FailCall(Counter* c, HostCall* call) {
  c->calls++;
  call->error.Set(base::Str("it failed"));
}
base::Func1<HostCall*> Handler(Counter* c) { return base::MakeFunc1<HostCall*>(CountCall, c); }
base::Func0 Freer(Counter* c) { return base::MakeFunc0(CountFree, c); }

HostModule* ModuleWith(const char* name, std::vector<const char*> fns, Counter* c) {
  HostModule* m = HostModule::New(base::Str(name));
  // Every function gets a free callback of its own, so releasing a module with three functions
  // adds three to frees. The caller owns the returned module and must release it.
  for (const char* f : fns) m->Function(base::Str(f), Handler(c), Freer(c));
  return m;
}

// --- Values and arguments ---

TEST(HostValue, DeepCopiesAndFields) {
  HostValue inner;
  // The explicit length keeps the NUL and the byte after it. The later checks on the copy would
  // fail if text were handled as a C string.
  inner.SetString(base::Str("x\0y", 3));
  HostValue obj;
  // Setting a field turns the empty value into an object. The field gets its own copy, as `inner`
  // is used again further down.
  obj.SetField(base::Str("a"), inner);
  HostValue n;
  n.SetNumber(2);
  obj.SetField(base::Str("b"), n);
  obj.SetField(base::Str("a"), n);  // replaced in place
  ASSERT_EQ(obj.kind, HostObject);
  ASSERT_EQ(obj.fields.len, 2);
  EXPECT_EQ(std::string(obj.fields[0].name), "a");
  EXPECT_EQ(obj.Get(base::Str("a"))->kind, HostNumber);
  EXPECT_EQ(obj.Get(base::Str("c")), nullptr);
  // Asking a value that is not an object for a field gives null, so callers need no check of the
  // kind first.
  EXPECT_EQ(n.Get(base::Str("a")), nullptr);

  HostValue list;
  list.SetBool(true);
  list.Append(inner);
  list.Append(obj);
  EXPECT_EQ(list.kind, HostArray) << "appending turns another kind into an array";
  EXPECT_EQ(list.items.len, 2);
  HostValue copy;
  ASSERT_TRUE(copy.CopyFrom(list));
  // Freeing the source before looking at the copy shows that they share no storage.
  list.Free();
  EXPECT_EQ(list.kind, HostNull);
  ASSERT_EQ(copy.items.len, 2);
  EXPECT_EQ(Str(copy.items[0]->StringText()), std::string("x\0y", 3));
  EXPECT_EQ(copy.items[1]->Get(base::Str("b"))->number, 2);
  EXPECT_TRUE(copy.CopyFrom(copy));
  EXPECT_EQ(copy.items.len, 2);
  // The source lies inside the value that is overwritten. Its content has to be copied before the
  // old array is freed, otherwise the copy would read freed memory.
  ASSERT_TRUE(copy.CopyFrom(*copy.items[1]));  // a part of itself
  EXPECT_EQ(copy.kind, HostObject);
  EXPECT_EQ(copy.Get(base::Str("b"))->number, 2);
  // An empty string stays a string of length zero and does not turn into null.
  HostValue empty;
  ASSERT_TRUE(empty.SetString(base::Str("")));
  EXPECT_EQ(empty.kind, HostString);
  EXPECT_EQ(empty.string_len, 0);

  struct Kind {
    u8 kind;
    const char* name;
  } kinds[] = {{HostNull, "null"},
               {HostBoolean, "a boolean"},
               {HostNumber, "a number"},
               {HostString, "a string"},
               {HostArray, "an array"},
               {HostObject, "an object"},
               {9, "a value"}};
  for (const Kind& k : kinds) {
    HostValue v;
    v.kind = k.kind;
    // 9 is none of the named kinds and must get the neutral text "a value", because the kind is a
    // plain byte that can hold other numbers.
    EXPECT_STREQ(v.Describe(), k.name);
    // The kind was forced without any content behind it. Setting it back to null keeps the cleanup
    // of `v` from acting on storage that does not exist.
    v.kind = HostNull;
  }
}

TEST(HostArguments, AccessorsAndMessages) {
  HostArguments args;
  // Each argument is allocated separately and its pointer handed to the list; the test does not
  // delete it.
  auto add = [&](auto set) {
    HostValue* v = new HostValue();
    set(v);
    args.values.Append(v);
  };
  add([](HostValue* v) { v->SetString(base::Str("s")); });
  add([](HostValue* v) { v->SetNumber(-3); });
  add([](HostValue* v) { v->SetBool(true); });
  add([](HostValue* v) { v->SetNumber(1.5); });
  HostError e;
  base::Str s;
  double d = 0;
  bool b = false;
  i64 i = 0;
  EXPECT_TRUE(args.String(0, &s, &e));
  EXPECT_EQ(Str(s), "s");
  EXPECT_TRUE(args.Number(1, &d, &e));
  EXPECT_TRUE(args.Boolean(2, &b, &e));
  // Numbers have a single kind, so Integer reads the same argument as Number and only adds the
  // check for a whole value in range.
  EXPECT_TRUE(args.Integer(1, &i, &e));
  EXPECT_EQ(i, -3);
  EXPECT_FALSE(e.IsSet());
  // Each failure replaces the text of the one before.
  HostError one;
  // Accessors count arguments from 0 but messages count from 1, so a failure at index 1 names
  // argument 2.
  const char* expected[] = {"argument 2 must be a string, got a number",  "argument 1 must be a number, got a string",
                            "argument 1 must be a boolean, got a string", "argument 3 must be a number, got a boolean",
                            "argument 4 must be a whole number",          "argument 5 is missing; 4 were passed"};
  args.String(1, &s, &one);
  EXPECT_EQ(E(one), expected[0]);
  args.Number(0, &d, &one);
  EXPECT_EQ(E(one), expected[1]);
  args.Boolean(0, &b, &one);
  EXPECT_EQ(E(one), expected[2]);
  // The kind is checked before the value: a boolean is reported as not being a number, while 1.5
  // is a number and fails only for not being whole.
  args.Integer(2, &i, &one);
  EXPECT_EQ(E(one), expected[3]);
  args.Integer(3, &i, &one);
  EXPECT_EQ(E(one), expected[4]);
  // Index 4 is just past the four arguments, which gives the message about a missing argument
  // instead of one about its type.
  args.String(4, &s, &one);
  EXPECT_EQ(E(one), expected[5]);
  // A null value stands for an absent argument and is described as "nothing".
  HostArguments::Mistyped(6, "a string", nullptr, &one);
  EXPECT_EQ(E(one), "argument 7 must be a string, got nothing");
  EXPECT_EQ(args.Get(9), nullptr);
}

TEST(HostArguments, IntegerRange) {
  struct Case {
    double value;
    bool ok;
  } cases[] = {{-3, true},
               {9007199254740992.0, true},
               {-9223372036854775808.0, true},
               {1.5, false},
               {std::nan(""), false},
               {9223372036854775808.0, false},
               {std::numeric_limits<double>::infinity(), false}};
  for (const Case& c : cases) {
    HostArguments args;
    HostValue* v = new HostValue();
    v->SetNumber(c.value);
    args.values.Append(v);
    i64 out = 0;
    HostError e;
    EXPECT_EQ(args.Integer(0, &out, &e), c.ok) << c.value;
    if (c.ok) EXPECT_EQ((double)out, c.value);
    else EXPECT_EQ(E(e), "argument 1 must be a whole number") << c.value;
  }
}

TEST(HostError, SetWithAnEmptyTextIsSet) {
  HostError e;
  EXPECT_FALSE(e.IsSet());
  e.Set(base::Str(""));
  EXPECT_TRUE(e.IsSet());
  // A default Str clears the error, while an empty text sets it. Presence is therefore decided by
  // whether there is a text, not by its length.
  e.Set(base::Str());
  EXPECT_FALSE(e.IsSet());
  e.Set(base::Str("x"));
  e.Clear();
  EXPECT_FALSE(e.IsSet());
}

// --- Modules ---

TEST(HostModule, FunctionsAreSortedAndReplacedInPlace) {
  Counter c;
  // The names are given out of order, and "al" must come before "alpha" because a prefix sorts
  // first.
  HostModule* m = ModuleWith("m", {"zeta", "alpha", "al", "beta"}, &c);
  std::vector<std::string> names;
  for (int i = 0; i < m->functions.len; i++) names.push_back(Str(m->FunctionName(i)));
  EXPECT_EQ(names, (std::vector<std::string>{"al", "alpha", "beta", "zeta"}));
  // An index past the last function gives an empty name.
  EXPECT_EQ(Str(m->FunctionName(4)), "");
  Counter second;
  // The new entry replaces a synchronous function with an asynchronous one. A name has one entry
  // whatever its kind, so the count stays at four.
  m->AsyncFunction(base::Str("beta"), Handler(&second), Freer(&second));
  EXPECT_EQ(c.frees, 1) << "the replaced entry's free callback ran once";
  EXPECT_EQ(m->functions.len, 4);
  EXPECT_TRUE(m->IsAsync(base::Str("beta")));
  EXPECT_FALSE(m->IsAsync(base::Str("alpha")));
  EXPECT_FALSE(m->IsAsync(base::Str("none")));
  EXPECT_TRUE(m->Has(base::Str("zeta")));
  EXPECT_FALSE(m->Has(base::Str("Zeta")));
  m->Release();
  // One free came from the replaced "beta", and releasing the module adds those of "al", "alpha"
  // and "zeta".
  EXPECT_EQ(c.frees, 4);
  EXPECT_EQ(second.frees, 1);
}

TEST(HostModule, TheFreeCallbackRunsOnceWhenTheEntryCannotBeStored) {
  Counter c;
  HostModule* m = HostModule::New(base::Str("m"));
  // From here the next growth of a vector fails, which makes storing the entry impossible. The
  // setting must be turned off again before other code needs to grow one.
  base::VecFailGrowthAfter(0);
  m->Function(base::Str("f"), Handler(&c), Freer(&c));
  base::VecFailGrowthAfter(-1);
  // Function takes over the free callback even when it cannot keep the entry, so the caller must
  // not run it as well.
  EXPECT_EQ(c.frees, 1);
  EXPECT_FALSE(m->Has(base::Str("f")));
  m->Release();
  EXPECT_EQ(c.frees, 1);
}

TEST(HostModule, Validation) {
  struct Case {
    const char* name;
    std::vector<const char*> fns;
    // Only some export forms count as declaring a function: "export function", "export declare
    // function" and "export const", with leading white space allowed. The async, let, interface
    // and default forms in the fifth failing set do not count, so a to d are reported while e
    // matches. A name declared twice is listed twice, and "export function (" adds an empty name,
    // which explains the text ending in "g, g, ".
    const char* declarations;  // null: none
    const char* error;         // null: valid
  } cases[] = {
      {"", {}, nullptr, "HostModule name cannot be empty"},
      {"fs/promises", {}, nullptr, "`fs/promises` is one of the runtime's own module names and cannot be registered"},
      {"vorn", {}, nullptr, "`vorn` is one of the runtime's own module names and cannot be registered"},
      {"Vorn", {}, nullptr, nullptr},
      {"fs", {"read"}, nullptr, nullptr},
      {"m", {"f", "g"}, "export function f(a: string): number;\n  \texport const g: () => void;\n", nullptr},
      {"m", {"f", "$x_1"}, "export declare function $x_1(): void\nexport function f()", nullptr},
      {"m",
       {"f"},
       "export function f(): void;\n    export const g = 1;",
       "HostModule `m` declares a different set of functions than it registers; declared but not registered: g"},
      {"m",
       {"a", "b", "c", "d", "e"},
       "export async function a(): void;\nexport let b = 1;\nexport interface c {}\nexport default function d() {}\n"
       "export function e();",
       "HostModule `m` declares a different set of functions than it registers; registered but not declared: a, b, "
       "c, d"},
      {"m",
       {"f"},
       "export const g = 1;\nexport const g = 2;\nexport function (",
       "HostModule `m` declares a different set of functions than it registers; registered but not declared: f; "
       "declared but not registered: g, g, "},
  };
  for (const Case& k : cases) {
    Counter c;
    HostModule* m = ModuleWith(k.name, k.fns, &c);
    if (k.declarations) m->Declarations(base::Str(k.declarations));
    HostError e;
    // A valid module must also leave the error empty, which the next check compares as an empty
    // text.
    EXPECT_EQ(m->Validate(&e), k.error == nullptr) << k.name << " " << (k.declarations ? k.declarations : "");
    EXPECT_EQ(E(e), k.error ? k.error : "") << k.name;
    m->Release();
  }
  // Reserved names are compared with case, just as "Vorn" is accepted above while "vorn" is not.
  EXPECT_TRUE(HostIsReservedSpecifier(base::Str("zlib")));
  EXPECT_FALSE(HostIsReservedSpecifier(base::Str("ZLIB")));
  struct Ident {
    const char* text;
    bool ok;
  } idents[] = {{"f", true}, {"_a1", true}, {"$", true}, {"1a", false}, {"", false}, {"a-b", false}, {"é", false}};
  // A name may start with a letter, an underscore or a dollar sign, and digits may follow. Letters
  // outside ASCII are refused.
  for (const Ident& i : idents) EXPECT_EQ(HostIsIdentifier(base::Str(i.text)), i.ok) << i.text;
}

// Counts the begin step and leaves the counting handler as the work, so a later run of that work
// counts once more.
void BeginWithWork(Counter* c, HostAsyncRequest* r) {
  c->calls++;
  r->work = Handler(c);
}
void BeginWithoutWork(Counter* c, HostAsyncRequest*) { c->calls++; }

TEST(HostModule, CallAndBegin) {
  Counter c;
  HostModule* m = ModuleWith("m", {"sync"}, &c);
  m->Function(base::Str("fails"), base::MakeFunc1<HostCall*>(FailCall, &c), Freer(&c));
  // An asynchronous function can be registered with the work itself or with a begin function that
  // supplies it. Passing a HostCall handler selects the first form.
  m->AsyncFunction(base::Str("work"), Handler(&c), Freer(&c));
  m->AsyncFunction(base::Str("begin"), base::MakeFunc1<HostAsyncRequest*>(BeginWithWork, &c), Freer(&c));
  m->AsyncFunction(base::Str("lazy"), base::MakeFunc1<HostAsyncRequest*>(BeginWithoutWork, &c), Freer(&c));
  HostCall call;
  EXPECT_TRUE(m->Call(base::Str("sync"), &call));
  EXPECT_EQ(call.result.number, 1);
  HostCall failing;
  EXPECT_FALSE(m->Call(base::Str("fails"), &failing));
  EXPECT_EQ(E(failing.error), "it failed");
  // A function of the wrong kind and one that does not exist give the same message, so the text
  // alone does not tell them apart.
  for (const char* fn : {"work", "missing"}) {
    HostCall wrong;
    EXPECT_FALSE(m->Call(base::Str(fn), &wrong));
    EXPECT_EQ(E(wrong.error), std::string("HostModule `m` has no synchronous function `") + fn + "`");
  }
  HostAsyncRequest direct;
  // Begin hands the registered handler over as work without running it.
  EXPECT_TRUE(m->Begin(base::Str("work"), &direct));
  EXPECT_TRUE(direct.work.IsSet());
  HostAsyncRequest begun;
  EXPECT_TRUE(m->Begin(base::Str("begin"), &begun));
  HostCall onWorker;
  // The work is separate from the begin step and runs when the caller invokes it. Here that is the
  // fourth count, after "sync", "fails" and the begin step.
  begun.work.Call(&onWorker);
  EXPECT_GT(onWorker.result.number, 0);
  HostAsyncRequest lazy;
  // The begin function ran but left no work. That has to be a failure, as the request could
  // otherwise never finish.
  EXPECT_FALSE(m->Begin(base::Str("lazy"), &lazy));
  EXPECT_EQ(E(lazy.error), "asynchronous host function returned no work");
  HostAsyncRequest syncOne;
  EXPECT_FALSE(m->Begin(base::Str("sync"), &syncOne));
  EXPECT_EQ(E(syncOne.error), "HostModule `m` has no asynchronous function `sync`");
  m->Release();
}

// --- Sets, policies, dispatch ---

TEST(HostModules, GenerationsCountEveryChangeAndHeldSetsStayUnchanged) {
  OnFreshThread([] {
    Counter c;
    HostModules* a = HostModulesNew();
    // A new set already takes a generation, and the exact numbers below rely on the fresh thread
    // starting its count anew.
    EXPECT_EQ(HostModulesGeneration(a), 1u);
    HostModule* b = ModuleWith("b", {"f"}, &c);
    HostModule* first = ModuleWith("a", {"f"}, &c);
    ASSERT_TRUE(HostModulesInsert(a, b));
    EXPECT_EQ(HostModulesGeneration(a), 2u);
    ASSERT_TRUE(HostModulesInsert(a, first));
    EXPECT_EQ(HostModulesGeneration(a), 3u);
    // Sets are ordered by name, so "a" comes first although it was inserted second.
    EXPECT_EQ(Str(HostModulesAt(a, 0)->name), "a");
    EXPECT_EQ(Str(HostModulesAt(a, 1)->name), "b");
    EXPECT_EQ(HostModulesAt(a, 2), nullptr);
    HostModules* clone = HostModulesClone(a);
    // The clone draws its number from the same counter as the original. Two sets made on this
    // thread therefore do not share a generation, even while their content is equal.
    EXPECT_EQ(HostModulesGeneration(clone), 4u);
    EXPECT_EQ(HostModulesCount(clone), 2);
    HostModule* replacement = ModuleWith("b", {"g"}, &c);
    ASSERT_TRUE(HostModulesInsert(clone, replacement));
    EXPECT_EQ(HostModulesGeneration(clone), 5u);
    EXPECT_EQ(HostModulesCount(clone), 2);
    EXPECT_TRUE(HostModulesGet(clone, base::Str("b"))->Has(base::Str("g")));
    EXPECT_TRUE(HostModulesGet(a, base::Str("b"))->Has(base::Str("f"))) << "the original set is unchanged";
    // The two references are the test's own and that of set `a`. The clone had a third, which it
    // gave up when the replacement took its place.
    EXPECT_EQ(b->refs, 2);
    b->Release();
    first->Release();
    replacement->Release();
    HostModulesRelease(clone);
    // After the test's own releases the replacement was held by the clone alone, while the other
    // two modules are still held by `a`.
    EXPECT_EQ(c.frees, 1) << "only the replacement went with the clone";
    HostModulesRelease(a);
    EXPECT_EQ(c.frees, 3);
    // Zero stands for no set at all, and a real set starts at 1, so the two cannot be confused.
    EXPECT_EQ(HostModulesGeneration(nullptr), 0u);
    EXPECT_EQ(HostModulesCount(nullptr), 0);
    EXPECT_FALSE(HostModulesInsert(nullptr, nullptr));
    // Cloning null gives a usable empty set, which has to be released like any other.
    HostModules* empty = HostModulesClone(nullptr);
    EXPECT_EQ(HostModulesCount(empty), 0);
    HostModulesRelease(empty);
  });
}

TEST(HostModules, PoliciesChangeTheirSetByReplacement) {
  OnFreshThread([] {
    Counter c;
    Policy* p = PolicyNew();
    // The returned set carries a reference for the caller. It is kept across the changes below to
    // show that the policy builds a new set instead of editing this one.
    HostModules* held = PolicyHostModules(p);
    u64 heldGen = HostModulesGeneration(held);
    HostModule* m = ModuleWith("tools", {"f"}, &c);
    HostError e;
    ASSERT_TRUE(PolicyAddHostModule(p, m, &e)) << E(e);
    HostModules* now = PolicyHostModules(p);
    EXPECT_NE(now, held);
    EXPECT_GT(HostModulesGeneration(now), heldGen);
    EXPECT_EQ(HostModulesCount(held), 0) << "a set a script holds never changes";
    EXPECT_EQ(HostModulesCount(now), 1);
    HostModule* bad = ModuleWith("os", {}, &c);
    EXPECT_FALSE(PolicyAddHostModule(p, bad, &e));
    EXPECT_EQ(E(e), "`os` is one of the runtime's own module names and cannot be registered");
    // A null policy is refused, so nothing takes an extra reference to the module.
    EXPECT_FALSE(PolicyAddHostModule(nullptr, m, &e));
    PolicyClearHostModules(p);
    HostModules* cleared = PolicyHostModules(p);
    EXPECT_EQ(HostModulesCount(cleared), 0);
    // The cleared set is as empty as the first one, yet its generation is higher. Comparing
    // generations finds a change that comparing counts would miss.
    EXPECT_GT(HostModulesGeneration(cleared), HostModulesGeneration(now));
    HostModules* none = PolicyHostModules(nullptr);
    EXPECT_EQ(HostModulesCount(none), 0);
    // Each lookup is paired with one release, including the one for a null policy.
    for (HostModules* s : {held, now, cleared, none}) HostModulesRelease(s);
    bad->Release();
    m->Release();
    PolicyRelease(p);
    // Only "tools" had a function, so the rejected "os" module adds no free callback to the count.
    EXPECT_EQ(c.frees, 1);
  });
}

Counter* gReentry = nullptr;
void CallsBackIn(HostCall* call) {
  HostCall nested;
  EXPECT_FALSE(HostDispatch(base::Str("a"), base::Str("f"), &nested));
  // The refusal of the inner call is passed on as the outer function's own error, so the test can
  // read it from outside.
  call->error.Set(nested.error.Text());
}

TEST(HostDispatch, FindsTheModuleOfTheCurrentPolicyAndRefusesReentry) {
  OnFreshThread([] {
    Counter c;
    HostCall none;
    EXPECT_FALSE(HostDispatch(base::Str("a"), base::Str("f"), &none));
    // Nothing has been exported on this thread yet, which gives a different text from the one for
    // an unknown name in a filled set.
    EXPECT_EQ(E(none.error), "HostModule `a` is not available: this Host registered none");

    HostModule* a = ModuleWith("a", {"f"}, &c);
    // The empty braces mean that there is no free callback for this function.
    a->Function(base::Str("reenter"), base::MakeFunc1<HostCall*>(CallsBackIn), {});
    HostModule* b = ModuleWith("b", {"f"}, &c);
    HostError e;
    // "b" is exported before "a", so the list "a, b" in the later message shows that names are
    // reported in sorted order.
    ASSERT_TRUE(ShellExportModule(b, &e));
    ASSERT_TRUE(ShellExportModule(a, &e));
    // Exporting takes references of its own, so the modules stay available after the test releases
    // them.
    a->Release();
    b->Release();
    HostCall ok;
    EXPECT_TRUE(HostDispatch(base::Str("a"), base::Str("f"), &ok)) << E(ok.error);
    EXPECT_EQ(c.calls, 1);
    HostCall unknown;
    EXPECT_FALSE(HostDispatch(base::Str("c"), base::Str("f"), &unknown));
    EXPECT_EQ(E(unknown.error), "unknown HostModule `c`; this Host registered: a, b");

    HostCall reentry;
    EXPECT_FALSE(HostDispatch(base::Str("a"), base::Str("reenter"), &reentry));
    EXPECT_EQ(E(reentry.error),
              "`a.f` was reached from inside another host call: a host function may not call back into the script "
              "engine");
    EXPECT_EQ(c.calls, 1) << "the nested function did not run";
    // The outer call ended in an error, so this also shows that a failure does not leave dispatch
    // blocked.
    HostCall after;
    EXPECT_TRUE(HostDispatch(base::Str("a"), base::Str("f"), &after)) << "the flag is cleared afterwards";

    HostAsyncRequest request;
    EXPECT_FALSE(HostDispatchBegin(base::Str("a"), base::Str("f"), &request));
    EXPECT_EQ(E(request.error), "HostModule `a` has no asynchronous function `f`");
    // A failed begin keeps no set, so the caller has nothing to release.
    EXPECT_EQ(request.modules, nullptr);

    // A scope under another policy sees that policy's set.
    Policy* own = PolicyNew();
    {
      // The window, app and runtime may be null because finding a module needs only the policy.
      // The new policy has an empty set, and the lookup does not fall back to the exported
      // modules.
      auto scope = shell::ScopeEnter(nullptr, nullptr, ScopePhaseEvent, kNoEntity, own, nullptr, nullptr);
      HostCall inScope;
      EXPECT_FALSE(HostDispatch(base::Str("a"), base::Str("f"), &inScope));
      EXPECT_EQ(E(inScope.error), "HostModule `a` is not available: this Host registered none");
    }
    // The policy is released after the block, once the scope that used it has ended.
    PolicyRelease(own);
    ShellClearExportedModules();
    HostModules* cleared = HostModulesCurrent();
    EXPECT_EQ(HostModulesCount(cleared), 0);
    HostModulesRelease(cleared);
  });
}

TEST(HostDispatch, ASuccessfulBeginKeepsTheSetForTheRequest) {
  OnFreshThread([] {
    Counter c;
    HostModule* m = HostModule::New(base::Str("jobs"));
    m->AsyncFunction(base::Str("run"), Handler(&c), Freer(&c));
    HostError e;
    ASSERT_TRUE(ShellExportModule(m, &e));
    // From here the exported set is the only holder of the module.
    m->Release();
    HostAsyncRequest request;
    ASSERT_TRUE(HostDispatchBegin(base::Str("jobs"), base::Str("run"), &request));
    ASSERT_NE(request.modules, nullptr);
    // This drops the exported set, which leaves the request as the last holder of the module.
    ShellClearExportedModules();
    EXPECT_EQ(c.frees, 0) << "the request still holds the set and its module";
    HostCall work;
    // The work can still be called because its module is alive. Without the held set, its free
    // callback would already have run.
    request.work.Call(&work);
    EXPECT_EQ(c.calls, 1);
    // The caller gives the set back after the work is done, and only then does the module's free
    // callback run.
    HostModulesRelease(request.modules);
    EXPECT_EQ(c.frees, 1);
  });
}

}  // namespace
}  // namespace vorn
