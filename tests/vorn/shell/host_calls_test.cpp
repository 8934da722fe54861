// Host module calls from scripts: plain data converted both ways with its limits (10,000
// arguments, items or fields; 16 levels, counting an argument as level 0), the values that cross
// as objects (a Map, a Date, a Uint8Array) and the ones refused, failures named by module and
// function, and asynchronous calls whose work runs on the pool: settled as a promise, refused
// outside a live host call, and never settled when their view is released first, with the
// request's free callback run exactly once in every case.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <atomic>
#include <string>

#include "click_host.h"
#include "vorn/base/exec.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/policy.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;

// Runs scripts against a module named `m` and compares the values or error texts that come back.
// Small handlers echo, fail or build results of a chosen size, and HostCallsHost registers them
// with the policy of a click host. Synchronous calls go through Click and asynchronous ones mostly
// through Await; two tests use Eval to control which scope, if any, is active. Two atomics connect
// the tests with the pool: gHostRelease holds back the slow work, and gHostFrees counts freed
// requests. The fixture resets both, because they outlive a single test.
void HostTestEcho(HostCall* call) {
  if (const HostValue* first = call->args->Get(0)) call->result.CopyFrom(*first);
}

// An empty text still counts as an error. The script then sees the general text "host call failed"
// behind the function's name.
void HostTestFail(HostCall* call) { call->error.Set(base::Str("")); }

// A result nested depth levels deep: arrays around a number.
void HostTestDeep(HostCall* call) {
  double depth = 0;
  call->args->Number(0, &depth, &call->error);
  // The pointer moves one level down per round and ends at the innermost value. A depth of 2 gives
  // [[7]], and a depth of 0 makes the result itself the number.
  HostValue* at = &call->result;
  for (int i = 0; i < (int)depth; i++) {
    at->kind = HostArray;
    HostValue* inner = new HostValue();
    at->items.Append(inner);
    at = inner;
  }
  at->SetNumber(7);
}

void HostTestWide(HostCall* call) {
  double count = 0;
  call->args->Number(0, &count, &call->error);
  call->result.kind = HostArray;
  for (int i = 0; i < (int)count; i++) call->result.items.Append(new HostValue());
}

std::atomic<int> gHostFrees{0};
// The slow work waits until this is true. The fixture sets it to true, so work is held only in a
// test that stores false itself.
std::atomic<bool> gHostRelease{true};

void HostTestSlowWork(HostCall* call) {
  while (!gHostRelease.load()) usleep(1000);
  HostValue answer;
  // CopyFrom makes a deep copy, so the result stays valid when the local value goes out of scope.
  answer.SetString(base::Str("from the pool"));
  call->result.CopyFrom(answer);
}
void HostTestFailingWork(HostCall* call) { call->error.Set(base::Str("the work failed")); }
void HostTestCountFree() { gHostFrees++; }
// The begin step only fills in the request; the work runs later on the pool. The free callback
// belongs to the request and is counted even if the work never starts.
void HostTestBeginSlow(HostAsyncRequest* request) {
  request->work = base::MakeFunc1(&HostTestSlowWork);
  request->free_work = base::MakeFunc0(&HostTestCountFree);
}
void HostTestBeginFailing(HostAsyncRequest* request) {
  request->work = base::MakeFunc1(&HostTestFailingWork);
  request->free_work = base::MakeFunc0(&HostTestCountFree);
}

struct HostCallsHost {
  ClickHost c;
  HostCallsHost() {
    HostModule* m = HostModule::New(base::Str("m"));
    // The functions are registered with empty free callbacks, so gHostFrees counts requests only
    // and not the end of the module.
    m->Function(base::Str("echo"), base::MakeFunc1(&HostTestEcho), base::Func0{});
    m->Function(base::Str("fail"), base::MakeFunc1(&HostTestFail), base::Func0{});
    m->Function(base::Str("deep"), base::MakeFunc1(&HostTestDeep), base::Func0{});
    m->Function(base::Str("wide"), base::MakeFunc1(&HostTestWide), base::Func0{});
    m->AsyncFunction(base::Str("slow"), base::MakeFunc1(&HostTestBeginSlow), base::Func0{});
    m->AsyncFunction(base::Str("failing"), base::MakeFunc1(&HostTestBeginFailing), base::Func0{});
    HostError error;
    EXPECT_TRUE(PolicyAddHostModule(c.host.policy, m, &error)) << (error.text ? error.text : "");
    // The policy keeps a reference of its own, so the fixture can give up the one from New.
    m->Release();
    gHostFrees = 0;
    gHostRelease = true;
  }
};

TEST(ShellHostCalls, PlainDataCrossesBothWays) {
  HostCallsHost h;
  // Array holes and undefined arrive as null. Objects cross by their own fields: a Map has none to
  // show, a Uint8Array shows its indexes, and a Date shows only the property added to it.
  const std::pair<const char*, const char*> cases[] = {
      {"[1, , 3]", "[1,null,3]"},
      {"[undefined, null, true, 'text', 2.5]", "[null,null,true,\"text\",2.5]"},
      {"{ b: 1, a: [ { c: 'd' } ] }", "{\"b\":1,\"a\":[{\"c\":\"d\"}]}"},
      {"new Map([[1, 2]])", "{}"},
      {"new Uint8Array([5, 6])", "{\"0\":5,\"1\":6}"},
      {"Object.assign(new Date(0), { note: 'own' })", "{\"note\":\"own\"}"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(h.c.Click(std::string("return JSON.stringify(__host_call('m', 'echo', [") + value + "]));"), expected)
        << value;
  }
}

TEST(ShellHostCalls, LimitsAndRefusals) {
  HostCallsHost h;
  // Builds a script expression that wraps 0 in the given number of arrays, so two levels give
  // [[0]].
  auto nested = [](int levels) {
    return "(() => { let v = 0; for (let i = 0; i < " + std::to_string(levels) + "; i++) v = [v]; return v; })()";
  };
  // Limits are tested at the last accepted size and one above it. With 16 arrays the argument is
  // level 0 and the innermost number level 16; as JSON that is 16 opening brackets, one digit and
  // 16 closing brackets, hence 33 characters. The `deep` function checks the same depth for
  // results.
  const std::pair<std::string, std::string> cases[] = {
      {"__host_call('m', 'echo', Array(10000).fill(1)).toString()", "1"},
      {"__host_call('m', 'echo', Array(10001).fill(1))", "RangeError: host calls accept at most 10000 arguments"},
      {"__host_call('m', 'echo', [Array(10001).fill(1)])", "RangeError: host arrays accept at most 10000 items"},
      {"__host_call('m', 'echo', [Object.fromEntries(Array.from({ length: 10001 }, (_, i) => ['k' + i, i]))])",
       "RangeError: host objects accept at most 10000 fields"},
      {"JSON.stringify(__host_call('m', 'echo', [" + nested(16) + "])).length", "33"},
      {"__host_call('m', 'echo', [" + nested(17) + "])",
       "TypeError: a host argument may not nest more than 16 levels deep"},
      {"__host_call('m', 'echo', [() => 1])",
       "TypeError: a host function cannot be passed a callback; host calls take and return plain data only"},
      {"__host_call('m', 'echo', [Symbol('s')])",
       "TypeError: unsupported host argument; expected null, a boolean, a number, a string, an array or a plain "
       "object"},
      {"__host_call('m', 'echo', 'not an array')", "TypeError: host call arguments must be an array"},
      {"__host_call('m', 'fail', [])", "TypeError: `m.fail`: host call failed"},
      {"JSON.stringify(__host_call('m', 'deep', [16])).length", "33"},
      {"__host_call('m', 'deep', [17])", "RangeError: a host result may not nest more than 16 levels deep"},
      {"__host_call('m', 'wide', [10000]).length", "10000"},
      {"__host_call('m', 'wide', [10001])", "RangeError: host result array exceeds 10000 items"},
      {"__host_call('m', 'echo')", "TypeError: a host call is missing its array of arguments"},
  };
  for (const auto& [call, expected] : cases) {
    // Thrown errors are turned into text inside the script, so values and failures can be compared
    // in the same way, including the error's class name.
    EXPECT_EQ(h.c.Click("try { return String(" + call + "); } catch (e) { return String(e); }"), expected) << call;
  }
}

TEST(ShellHostCalls, AsynchronousCallsSettleFromThePool) {
  HostCallsHost h;
  EXPECT_EQ(h.c.Await("__host_async_call('m', 'slow', [])"), "ok:from the pool");
  EXPECT_EQ(gHostFrees.load(), 1);
  EXPECT_EQ(h.c.Await("__host_async_call('m', 'failing', [])"), "err:the work failed");
  EXPECT_EQ(gHostFrees.load(), 2);
  // `echo` exists but is synchronous, so the call throws at once instead of returning a promise
  // that rejects.
  EXPECT_EQ(h.c.Await("__host_async_call('m', 'echo', [])"),
            "threw:TypeError: `m.echo`: HostModule `m` has no asynchronous function `echo`");
  // Settled calls must also leave the runtime's task list, or finished requests would pile up
  // there.
  EXPECT_EQ(h.c.host.runtime->impl->tasks.len, 0);
}

TEST(ShellHostCalls, APoolThatRefusesWorkGivesTheCouldNotStartError) {
  HostCallsHost h;
  // Shutting the pool down makes it refuse new work after the request has already been filled in.
  ExecShutdown();
  std::string got =
      h.c.Click("try { __host_async_call('m', 'slow', []); return 'no throw'; } catch (e) { return String(e); }");
  // The pool is started again before anything is checked, so later tests have one to run on.
  ExecInit();
  EXPECT_EQ(got, "InternalError: asynchronous HostModule work could not start");
  EXPECT_EQ(gHostFrees.load(), 1) << "the request was freed once";
  EXPECT_EQ(h.c.host.runtime->impl->tasks.len, 0);
}

TEST(ShellHostCalls, AnAsynchronousCallOutsideAHostTaskIsRefusedAndFreed) {
  HostCallsHost h;
  // The default policy makes `m` findable without a scope. The call therefore gets past the module
  // lookup and fails for the missing host task.
  PolicySetDefault(h.c.host.policy);
  std::string failure = runtime_test::Eval(h.c.host.runtime, "__host_async_call('m', 'slow', [])");
  // The default policy reaches beyond this test, so it is reset before the checks.
  PolicySetDefault(nullptr);
  EXPECT_EQ(failure.rfind("TypeError: an asynchronous HostModule call needs a live host task", 0), 0u) << failure;
  // The free callback is set by the begin step, so a count of one shows that the step had run
  // before the call was refused.
  EXPECT_EQ(gHostFrees.load(), 1);
}

TEST(ShellHostCalls, ACallWhoseViewIsReleasedNeverSettles) {
  HostCallsHost h;
  h.c.Click(
      "class Asker extends __vorn.View { render() { return __vorn.div(); } }"
      "view.kid = cx.new(Asker); globalThis.kid = view.kid; return '';");
  ASSERT_EQ(h.c.NestedViews(), 1);
  // The entry is copied because its policy and application are used again for the second scope,
  // while releasing the view may change the list.
  NestedViewEntry entry = h.c.host.runtime->impl->nested_views[0];
  EntityId kid = entry.entity;
  // The call is made and the view released from event calls made here: a click would wait for the
  // pool, whose work holds until the view is gone.
  gHostRelease = false;
  {
    // The scope names the nested view as the caller, which ties the new task to that view. The
    // braces end this scope before the next one is entered.
    shell::CallScopeGuard scope = shell::ScopeEnter(h.c.host.window, h.c.host.app, ScopePhaseEvent, kid, entry.policy,
                                                    h.c.host.runtime, entry.application);
    EXPECT_EQ(runtime_test::Eval(h.c.host.runtime,
                                 "globalThis.settled = '<pending>'; __host_async_call('m', 'slow', [])"
                                 ".then(() => { globalThis.settled = 'ok'; }, () => { globalThis.settled = 'err'; });"),
              "");
  }
  EXPECT_EQ(h.c.host.runtime->impl->tasks.len, 1);
  {
    // The release is made from a scope with no entity, so it does not run as a call of the view
    // being released.
    shell::CallScopeGuard scope = shell::ScopeEnter(h.c.host.window, h.c.host.app, ScopePhaseEvent, kNoEntity,
                                                    entry.policy, h.c.host.runtime, entry.application);
    EXPECT_EQ(runtime_test::Eval(h.c.host.runtime, "if (!kid.release()) throw new Error('not released');"), "");
  }
  EXPECT_EQ(h.c.host.runtime->impl->tasks.len, 0) << "the view took its task with it";
  EXPECT_EQ(gHostFrees.load(), 0) << "the work still runs";
  gHostRelease = true;
  // The held work finishes first, then the app runs whatever is queued. Only after both would a
  // wrongly settled promise show up in `settled`.
  ExecWaitIdle(10000);
  TestRunUntilParked(h.c.host.app);
  EXPECT_EQ(Value(h.c.host.runtime, "globalThis.settled"), "<pending>");
  // The request is freed once its work has ended, even though no view is left to receive the
  // result.
  EXPECT_EQ(gHostFrees.load(), 1);
}

}  // namespace
}  // namespace vorn
