// The script runtime's handle: creation and teardown (leaks are LSan's to find), the store ids
// that keep retained ids exact JavaScript numbers, the control block that outlives the runtime,
// the state proof, the engine's stack and memory limits, and the counters.

#include "vorn/shell/shell_runtime.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"
#include "vorn/shell/failure_text.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;

ShellRuntime* NewRuntime() {
  ShellError error;
  ShellRuntime* r = ShellRuntime::New(nullptr, &error, nullptr);
  EXPECT_NE(r, nullptr) << (error.text ? error.text : "");
  ShellErrorClear(&error);
  return r;
}

TEST(ShellRuntimeTest, CreatesRunsAndReleasesWithoutLeaks) {
  for (int i = 0; i < 3; i++) {
    ShellRuntime* r = NewRuntime();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ref_count, 1);
    EXPECT_EQ(r->control->runtime, r);
    EXPECT_EQ(Value(r, "[1, 2, 3].map((x) => x * 2).join()"), "2,4,6");
    // Objects still alive in the engine at release are the teardown's to free.
    EXPECT_EQ(Eval(r, "globalThis.kept = { list: [new Map([[1, {}]])], text: 'x'.repeat(1000) };"), "");
    r->Release();
  }
}

TEST(ShellRuntimeTest, RetainKeepsTheRuntimeUntilTheLastRelease) {
  ShellRuntime* r = NewRuntime();
  ASSERT_NE(r, nullptr);
  RuntimeControl* control = r->control;
  control->count++;  // a snapshot's reference
  EXPECT_EQ(r->Retain(), r);
  r->Release();
  EXPECT_EQ(control->runtime, r);
  EXPECT_EQ(Value(r, "6 * 7"), "42");
  r->Release();
  // The snapshot outlived the runtime: its retire call finds no runtime and does nothing.
  EXPECT_EQ(control->runtime, nullptr);
  ShellRuntimeRetireSnapshot(control, 7);
  ControlRelease(control);  // the last reference frees the block (LSan checks)
}

TEST(ShellRuntimeTest, RuntimesHaveTheirOwnGlobalsAndStoreIds) {
  ShellRuntime* a = NewRuntime();
  ShellRuntime* b = NewRuntime();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Eval(a, "globalThis.mine = 'a';"), "");
  EXPECT_EQ(Value(b, "typeof globalThis.mine"), "undefined");
  EXPECT_NE(a->retained.store_id, b->retained.store_id);
  EXPECT_GE(a->retained.store_id, 1u);
  EXPECT_LE(b->retained.store_id, kMaxStoreId);
  a->Release();
  b->Release();
}

TEST(ShellRuntimeTest, StoreIdsEndAtTwentyOneBitsAndAreNeverReused) {
  ShellSetNextStoreId(kMaxStoreId - 1);
  ShellRuntime* a = NewRuntime();
  ShellRuntime* b = NewRuntime();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->retained.store_id, kMaxStoreId - 1);
  EXPECT_EQ(b->retained.store_id, kMaxStoreId);
  // The highest retained id is still an exact JavaScript number.
  u64 highest = ((u64)kMaxStoreId << 32) | 0xFFFFFFFFu;
  EXPECT_LE(highest, (1ull << 53) - 1);
  a->Release();
  for (int attempt = 0; attempt < 2; attempt++) {
    ShellError error;
    ShellErrorSet(&error, base::Str("stale"));
    EXPECT_EQ(ShellRuntime::New(nullptr, &error, nullptr), nullptr);
    EXPECT_STREQ(error.text, "could not create the QuickJS runtime: every script store id has been used");
    ShellErrorClear(&error);
  }
  b->Release();
  ShellSetNextStoreId(1);
}

TEST(ShellRuntimeTest, StateProofIsFreshHexPerRuntime) {
  ShellRuntime* a = NewRuntime();
  ShellRuntime* b = NewRuntime();
  ASSERT_TRUE(a && b);
  std::string pa(a->impl->state_proof.s, (size_t)a->impl->state_proof.len);
  std::string pb(b->impl->state_proof.s, (size_t)b->impl->state_proof.len);
  ASSERT_EQ(pa.size(), 17u + 32u);
  EXPECT_EQ(pa.rfind("vorn-shell-state-", 0), 0u);
  EXPECT_EQ(pa.find_first_not_of("0123456789abcdef", 17), std::string::npos) << pa;
  EXPECT_NE(pa, pb);
  a->Release();
  b->Release();
}

TEST(ShellRuntimeTest, SettingsAndDefaults) {
  ShellRuntime* r = NewRuntime();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->impl->editor_files);
  r->SetEditorFiles(false);
  EXPECT_FALSE(r->impl->editor_files);
  r->SetDependencyCacheRoot(base::Str("/tmp/deps"));
  EXPECT_EQ(std::string(r->impl->dependency_cache_root.s), "/tmp/deps");
  r->SetDependencyCacheRoot(base::Str("/x", -1));
  EXPECT_EQ(r->impl->dependency_cache_root.len, 0);
  EXPECT_EQ(r->impl->application_counter, 1u);
  EXPECT_EQ(r->impl->next_task_id, 1u);
  // Every runtime's heap has a limit, so a script that allocates without end is stopped.
  EXPECT_EQ(r->MallocLimit(), 512ll << 20);
  ShellRuntime bare;
  EXPECT_EQ(bare.MallocLimit(), 0);
  r->Release();
}

TEST(ShellRuntimeTest, DeepRecursionIsAnErrorNotACrash) {
  ShellRuntime* r = NewRuntime();
  ASSERT_NE(r, nullptr);
  std::string failure = Eval(r, "function down(n) { return down(n + 1) + 1; } down(0);");
  EXPECT_EQ(failure.rfind("InternalError: stack overflow", 0), 0u) << failure;
  EXPECT_EQ(Value(r, "1 + 1"), "2");
  r->Release();
}

// A limit set by a test: the script's failure is the heap explanation and the runtime goes on.
// Below what the runtime holds at rest, the engine cannot even build its own error and throws
// null; the allocator's record of the refusal makes that read the same (the limit spoken in whole
// MiB, as for every limit that is not whole GiB). The runtime works again once the limit is
// lifted.
struct HeapCase {
  i64 limit;
  const char* spoken;
  bool below_use;  // the limit is half of what the runtime holds at rest
};

class HeapLimitTest : public ::testing::TestWithParam<HeapCase> {};

TEST_P(HeapLimitTest, ExhaustedHeapExplainsItselfAndRecovers) {
  ShellRuntime* r = NewRuntime();
  ASSERT_NE(r, nullptr);
  i64 limit = GetParam().limit;
  if (GetParam().below_use) {
    // Half of what the runtime holds at rest.
    JSMemoryUsage usage;
    JS_ComputeMemoryUsage(r->impl->engine, &usage);
    limit = usage.malloc_size / 2;
  }
  JS_SetMemoryLimit(r->impl->engine, (size_t)limit);
  EXPECT_EQ(r->MallocLimit(), limit);
  std::string failure = Eval(r, "(() => { const all = []; for (;;) all.push(new Array(4096).fill(all.length)); })()");
  std::string spoken = GetParam().spoken ? GetParam().spoken : std::to_string(limit >> 20) + " MiB";
  std::string expected = "The script ran out of memory: its JavaScript heap reached the " + spoken +
                         " limit this host set.\n" + kMemoryAdvice;
  EXPECT_EQ(failure.rfind(expected, 0), 0u) << failure;
  if (GetParam().below_use) JS_SetMemoryLimit(r->impl->engine, (size_t)-1);
  EXPECT_EQ(Value(r, "[1, 2].length"), "2");
  r->Release();
}

INSTANTIATE_TEST_SUITE_P(Limits, HeapLimitTest,
                         ::testing::Values(HeapCase{4ll << 20, "4 MiB", false},
                                           HeapCase{(32ll << 20) + 12345, "32 MiB", false},
                                           HeapCase{0, nullptr, true}));

// Sets the heap limit a given number of bytes above what the heap holds at the call, so that the
// script's next large allocation fails with about that much room left.
JSValue HeapLimitAboveUse(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  int32_t room = 0;
  if (argc < 1 || JS_ToInt32(cx, &room, argv[0]) < 0) return JS_EXCEPTION;
  JSMemoryUsage usage;
  JS_ComputeMemoryUsage(JS_GetRuntime(cx), &usage);
  JS_SetMemoryLimit(JS_GetRuntime(cx), (size_t)(usage.malloc_size + room));
  return JS_UNDEFINED;
}

// An allocation fails inside a call, the engine makes its out-of-memory error in the room left,
// and then runs out again while it writes that error's stack trace: the second failure replaces
// the first as the current exception while the trace writer is still writing it, which must not
// touch freed memory (the sanitizer stops here). The room steps through the sizes where the error
// fits but its trace does not.
TEST(ShellRuntimeTest, RunningOutWhileTheTraceIsWrittenIsStillAnError) {
  ShellRuntime* r = NewRuntime();
  ASSERT_NE(r, nullptr);
  JSContext* cx = r->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JS_SetPropertyStr(cx, global, "__limit_above_use", JS_NewCFunction(cx, HeapLimitAboveUse, "__limit_above_use", 1));
  JS_FreeValue(cx, global);
  ASSERT_EQ(Eval(r,
                 "globalThis.inner = () => new Array(100000).fill(1);"
                 "globalThis.outer = (room) => { __limit_above_use(room); return inner(); };"),
            "");
  for (int room = 0; room <= 3072; room += 8) {
    std::string failure = Eval(r, "outer(" + std::to_string(room) + ")");
    JS_SetMemoryLimit(r->impl->engine, (size_t)-1);
    EXPECT_FALSE(failure.empty()) << room;
    EXPECT_EQ(Value(r, "[1, 2].length"), "2") << room;
  }
  r->Release();
}

// Collects the garbage, then sets the heap limit room bytes above what the heap holds.
JSValue HeapLimitAfterCollecting(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  int32_t room = 0;
  if (argc < 1 || JS_ToInt32(cx, &room, argv[0]) < 0) return JS_EXCEPTION;
  JS_RunGC(JS_GetRuntime(cx));
  JSMemoryUsage usage;
  JS_ComputeMemoryUsage(JS_GetRuntime(cx), &usage);
  JS_SetMemoryLimit(JS_GetRuntime(cx), (size_t)(usage.malloc_size + room));
  return JS_UNDEFINED;
}

// A thrown null is the engine's out-of-memory error when it had no room left to make one. It is
// explained so when an allocation was refused during that entry, whatever the heap holds when the
// failure is read: a script that filled the heap has freed it by then as it unwound, while a
// script that throws null itself close to the limit has not run out, and neither has one that
// follows an entry that did.
struct ThrownNullCase {
  const char* name;
  const char* before;  // run in an entry of its own first (its failure is not looked at); may be null
  const char* source;
  bool out_of_memory;
};

TEST(ShellRuntimeTest, AThrownNullIsOutOfMemoryWhenTheHeapRefusedAnAllocation) {
  const char* fill_then_run_out =
      "(() => { const held = []; for (let i = 0; i < 64; i++) held.push(new Array(4096).fill(i));"
      " __limit_after_collecting(0); return new Array(64).fill(0); })()";
  const ThrownNullCase cases[] = {
      {"the heap freed while unwinding", nullptr, fill_then_run_out, true},
      {"thrown by the script near the limit", nullptr, "__limit_after_collecting(4096); throw null;", false},
      {"thrown in the entry after one that ran out", fill_then_run_out, "throw null;", false},
  };
  for (const ThrownNullCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRuntime* r = NewRuntime();
    ASSERT_NE(r, nullptr);
    JSContext* cx = r->impl->context;
    JSValue global = JS_GetGlobalObject(cx);
    JS_SetPropertyStr(cx, global, "__limit_after_collecting",
                      JS_NewCFunction(cx, HeapLimitAfterCollecting, "__limit_after_collecting", 1));
    JS_FreeValue(cx, global);
    if (c.before) {
      EXPECT_NE(Eval(r, c.before), "");
      JS_SetMemoryLimit(r->impl->engine, (size_t)-1);
    }
    std::string failure = Eval(r, c.source);
    i64 limit = r->MallocLimit();
    JSMemoryUsage usage;
    JS_ComputeMemoryUsage(r->impl->engine, &usage);
    JS_SetMemoryLimit(r->impl->engine, (size_t)-1);
    if (c.out_of_memory) {
      // What the script held is gone again: the heap's size alone would not tell.
      EXPECT_LT((double)usage.malloc_size, 0.9 * (double)limit);
      std::string expected = "The script ran out of memory: its JavaScript heap reached the " +
                             std::to_string(limit >> 20) + " MiB limit this host set.\n" + kMemoryAdvice;
      EXPECT_EQ(failure, expected);
    } else {
      EXPECT_EQ(failure.rfind("A script threw null instead of an Error.", 0), 0u) << failure;
    }
    EXPECT_EQ(Value(r, "[1, 2].length"), "2");
    r->Release();
  }
}

TEST(ShellRuntimeTest, ProcessSwitches) {
  EXPECT_FALSE(ShellDevelopmentMode());
  ShellSetDevelopmentMode(true);
  EXPECT_TRUE(ShellDevelopmentMode());
  ShellSetDevelopmentMode(false);
  static int calls = 0;
  ShellOnExitRequest([](const ShellExitRequest&, Ctx*) { calls++; });
  EXPECT_NE(ShellExitRequestHandler(), nullptr);
  ShellOnExitRequest(nullptr);
  EXPECT_EQ(ShellExitRequestHandler(), nullptr);
}

}  // namespace
}  // namespace vorn
