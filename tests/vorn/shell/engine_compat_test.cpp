// The engine functions the shell adds beside the engine: promise state and result for settled,
// pending and rejected promises and for values that are not promises, a module's namespace,
// Uint8Array copies and views (an offset view included), the test of an object that may be handed
// out again, the global variable read, the digits of integers the mended engine writes, and the
// strings it writes onto in place.

#include "vorn/shell/engine_compat.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <quickjs.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime_test_util.h"

namespace vorn {
namespace {

// The value's text ("<none>" for a value that has none); the value is freed.
std::string TakeText(JSContext* cx, JSValue v) {
  const char* s = JS_ToCString(cx, v);
  std::string out = s ? s : "<none>";
  JS_FreeCString(cx, s);
  JS_FreeValue(cx, v);
  return out;
}

class EngineCompatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellError error;
    runtime = ShellRuntime::New(nullptr, &error, nullptr);
    ASSERT_NE(runtime, nullptr);
    cx = runtime->impl->context;
  }
  void TearDown() override { runtime->Release(); }
  JSValue Eval(const char* source) {
    shell::HostEntry entry(runtime->impl);
    return JS_Eval(cx, source, strlen(source), "<test>", JS_EVAL_TYPE_GLOBAL);
  }
  std::string Text(JSValue v) { return TakeText(cx, v); }
  ShellRuntime* runtime = nullptr;
  JSContext* cx = nullptr;
};

TEST_F(EngineCompatTest, PromiseStateAndResult) {
  struct {
    const char* source;
    int state;
    const char* result;
  } cases[] = {
      {"Promise.resolve(5)", 1, "5"},
      {"new Promise(() => {})", 0, "undefined"},
      {"(() => { const p = Promise.reject(new Error('no')); p.catch(() => {}); return p; })()", 2, "Error: no"},
      {"({ then() {} })", -1, "undefined"},
      {"42", -1, "undefined"},
  };
  for (auto& c : cases) {
    JSValue v = Eval(c.source);
    ASSERT_FALSE(JS_IsException(v)) << c.source;
    EXPECT_EQ(JS_PromiseState(cx, v), c.state) << c.source;
    EXPECT_EQ(JS_IsPromise(v) != 0, c.state >= 0) << c.source;
    EXPECT_EQ(Text(JS_PromiseResult(cx, v)), c.result) << c.source;
    JS_FreeValue(cx, v);
  }
  // A promise settles when the job queue runs, not before.
  JSValue later = Eval("new Promise((resolve) => Promise.resolve().then(() => resolve('late')))");
  EXPECT_EQ(JS_PromiseState(cx, later), 0);
  JSContext* job_cx = nullptr;
  while (JS_ExecutePendingJob(JS_GetRuntime(cx), &job_cx) > 0) {}
  EXPECT_EQ(JS_PromiseState(cx, later), 1);
  EXPECT_EQ(Text(JS_PromiseResult(cx, later)), "late");
  JS_FreeValue(cx, later);
}

TEST_F(EngineCompatTest, ModuleNamespace) {
  const char source[] = "export const a = 1; export default 'd';";
  shell::HostEntry entry(runtime->impl);
  JSValue compiled = JS_Eval(cx, source, sizeof source - 1, "<ns>", JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
  ASSERT_FALSE(JS_IsException(compiled));
  JSModuleDef* m = (JSModuleDef*)JS_VALUE_GET_PTR(compiled);
  JSValue done = JS_EvalFunction(cx, compiled);  // takes the compiled value
  ASSERT_FALSE(JS_IsException(done));
  JS_FreeValue(cx, done);
  JSValue ns = JS_GetModuleNamespace(cx, m);
  EXPECT_EQ(Text(JS_GetPropertyStr(cx, ns, "default")), "d");
  EXPECT_EQ(Text(JS_GetPropertyStr(cx, ns, "a")), "1");
  JS_FreeValue(cx, ns);
}

TEST_F(EngineCompatTest, Uint8Arrays) {
  const uint8_t bytes[] = {1, 2, 255};
  JSValue copy = JS_NewUint8ArrayCopy(cx, bytes, sizeof bytes);
  ASSERT_FALSE(JS_IsException(copy));
  JSValue global = JS_GetGlobalObject(cx);
  JS_SetPropertyStr(cx, global, "copy", JS_DupValue(cx, copy));
  EXPECT_EQ(Text(Eval("(copy instanceof Uint8Array) + ':' + Array.from(copy).join()")), "true:1,2,255");
  size_t size = 0;
  uint8_t* data = JS_GetUint8Array(cx, &size, copy);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string((char*)data, size), std::string((const char*)bytes, sizeof bytes));
  JS_FreeValue(cx, copy);
  // A view into the middle of a buffer reads from its offset.
  JSValue view = Eval("new Uint8Array([9, 8, 7, 6]).subarray(1, 3)");
  data = JS_GetUint8Array(cx, &size, view);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(data[0], 8);
  EXPECT_EQ(data[1], 7);
  JS_FreeValue(cx, view);
  JSValue other = Eval("new Int8Array(2)");
  EXPECT_EQ(JS_GetUint8Array(cx, &size, other), nullptr);
  JSValue e = JS_GetException(cx);
  EXPECT_EQ(Text(e), "TypeError: not a Uint8Array");
  JS_FreeValue(cx, other);
  JS_FreeValue(cx, global);
}

TEST_F(EngineCompatTest, SoleUntouchedObject) {
  JSValue global = JS_GetGlobalObject(cx);
  JSValue object_proto = Eval("Object.prototype");
  JSValue array_proto = Eval("Array.prototype");
  auto fresh = [&] { return JS_NewObject(cx); };
  JSValue plain = fresh();
  EXPECT_TRUE(JS_IsSoleUntouchedObject(plain, 1, object_proto)) << "a new ordinary object";
  EXPECT_FALSE(JS_IsSoleUntouchedObject(plain, 2, object_proto)) << "another class";
  EXPECT_FALSE(JS_IsSoleUntouchedObject(plain, 1, array_proto)) << "another prototype";
  JSValue second = JS_DupValue(cx, plain);
  EXPECT_FALSE(JS_IsSoleUntouchedObject(plain, 1, object_proto)) << "held twice";
  JS_FreeValue(cx, second);
  EXPECT_TRUE(JS_IsSoleUntouchedObject(plain, 1, object_proto));
  JS_FreeValue(cx, plain);
  // What a script may do to an object: each leaves a mark the test sees, even once undone.
  for (const char* touch :
       {"(o) => { o.x = 1; }", "(o) => { o.x = 1; delete o.x; }", "(o) => Object.preventExtensions(o)",
        "(o) => Object.setPrototypeOf(o, null)", "(o) => { globalThis.keep = new WeakMap([[o, 1]]); }",
        "(o) => { globalThis.keepSet = new WeakSet([o]); }"}) {
    JSValue fn = Eval(touch);
    JSValue object = fresh();
    JSValue done = JS_Call(cx, fn, JS_UNDEFINED, 1, &object);
    ASSERT_FALSE(JS_IsException(done)) << touch;
    EXPECT_FALSE(JS_IsSoleUntouchedObject(object, 1, object_proto)) << touch;
    JS_FreeValue(cx, done);
    JS_FreeValue(cx, fn);
    JS_FreeValue(cx, object);
  }
  EXPECT_FALSE(JS_IsSoleUntouchedObject(JS_NewInt32(cx, 3), 1, object_proto)) << "not an object";
  JS_FreeValue(cx, object_proto);
  JS_FreeValue(cx, array_proto);
  JS_FreeValue(cx, global);
}

TEST_F(EngineCompatTest, GlobalVariableReads) {
  JS_FreeValue(cx, Eval("globalThis.both = 'object'; let both = 'lexical'; globalThis.reads = 0;"
                        " Object.defineProperty(globalThis, 'counted', { get() { reads++; return 'got'; } });"));
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"both", "lexical"}, {"counted", "got"}, {"reads", "1"}, {"nowhere", "ReferenceError: 'nowhere' is not defined"}};
  for (const Case& c : cases) {
    JSAtom atom = JS_NewAtom(cx, c.name);
    JSValue v = JS_GetGlobalVarValue(cx, atom);
    JS_FreeAtom(cx, atom);
    EXPECT_EQ(Text(JS_IsException(v) ? JS_GetException(cx) : v), c.expected) << c.name;
  }
}

TEST_F(EngineCompatTest, IntegersBecomeTheirDigits) {
  EXPECT_EQ(Text(Eval("[0, 7, -7, 10, 99, -100, 123456789, 2147483647, -2147483647, -2147483648, 2147483648, -0]"
                      ".map((n) => String(n) + '|' + ('r' + n) + '|' + `${n}`).join(' ')")),
            "0|r0|0 7|r7|7 -7|r-7|-7 10|r10|10 99|r99|99 -100|r-100|-100 123456789|r123456789|123456789 "
            "2147483647|r2147483647|2147483647 -2147483647|r-2147483647|-2147483647 "
            "-2147483648|r-2147483648|-2147483648 2147483648|r2147483648|2147483648 0|r0|0");
  EXPECT_EQ(Text(Eval("(-2147483648 | 0) + '' + (5 >> 1) + [1, -2].join('')")), "-214748364821-2");
}

// A string and an integer added: the digits follow the string's text, in place only where nothing
// else holds the string, whatever its characters.
TEST_F(EngineCompatTest, AnIntegerAddedToAStringIsItsDigits) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"shared left side", "(() => { const a = 'Row '; const b = a + 1, c = a + -22; return [a, b, c].join('|'); })()",
       "Row |Row 1|Row -22"},
      {"held elsewhere", "(() => { let s = 'x'.repeat(3); const t = s; s += 1; s += 2; return t + '|' + s; })()",
       "xxx|xxx12"},
      {"built up",
       "(() => { let s = ''; for (let i = 0; i < 3000; i++) s += i;"
       " return s === Array.from({ length: 3000 }, (_, i) => i).join('') ? s.length : -1; })()",
       "10890"},
      {"latin-1", "'\u00e9' + 3 + '|' + ('\u00e9' + 3).length", "\u00e93|2"},
      {"wide", "'\U0001F600' + -5 + '|' + ('\U0001F600' + -5).length", "\U0001F600-5|4"},
      {"empty", "('' + 0) + ('' + -2147483648)", "0-2147483648"},
      {"other operands", "[5 + 'x', 'x' + -0, 'x' + 1.5, 'x' + 2 ** 31, 'x' + true].join()",
       "5x,x0,x1.5,x2147483648,xtrue"},
  };
  for (const Case& c : cases) {
    std::string expected = Text(Eval((std::string("'") + c.expected + "'").c_str()));
    EXPECT_EQ(Text(Eval(c.expression)), expected) << c.name;
  }
}

// An engine whose every block has room after what was asked for, as the system allocator's blocks
// mostly have (the sanitizer's have none), so that a string added to can always grow in place.
struct RoomyEngine {
  static void* Malloc(JSMallocState*, size_t size) { return malloc(Roomy(size)); }
  static void Free(JSMallocState*, void* p) { free(p); }
  static void* Realloc(JSMallocState*, void* p, size_t size) {
    if (size == 0) {
      free(p);
      return nullptr;
    }
    return realloc(p, Roomy(size));
  }
  static size_t Usable(const void* p) { return p ? malloc_usable_size(const_cast<void*>(p)) : 0; }
  // 64 bytes more than asked, rounded to 64: room for the digits of any integer and then some.
  static size_t Roomy(size_t size) { return (size + 64 + 63) & ~size_t(63); }

  RoomyEngine() {
    static const JSMallocFunctions functions = {&Malloc, &Free, &Realloc, &Usable};
    rt = JS_NewRuntime2(&functions, nullptr);
    cx = rt ? JS_NewContext(rt) : nullptr;
  }
  ~RoomyEngine() {
    if (cx) JS_FreeContext(cx);
    if (rt) JS_FreeRuntime(rt);
  }
  std::string Run(const char* source) {
    JSValue v = JS_Eval(cx, source, strlen(source), "<roomy>", JS_EVAL_TYPE_GLOBAL);
    if (JS_IsException(v)) v = JS_GetException(cx);
    return TakeText(cx, v);
  }
  JSRuntime* rt = nullptr;
  JSContext* cx = nullptr;
};

// A string added to where it has room is written in place only while it is nobody else's: a
// string that became a property name (Object.keys gives the name's own string, held by nothing
// else once its object is gone) names that property by its text, and written in place it would
// name another property than its text says.
TEST(EngineStringsInPlace, AStringThatNamesAPropertyIsCopied) {
  RoomyEngine engine;
  ASSERT_NE(engine.cx, nullptr);
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"a key plus an integer",
       "(() => { const k = Object.keys({ ['ab'.repeat(3)]: 1 })[0] + 1; const o = {}; o[k] = 'v';"
       " return [k, o.ababab1, Object.keys(o)[0] === 'ababab1', 'ababab1' in o].join(); })()",
       "ababab1,v,true,true"},
      {"a key plus a string",
       "(() => { const k = Object.keys({ ['cd'.repeat(3)]: 1 })[0] + 'x'; const o = {}; o[k] = 'v';"
       " return [k, o.cdcdcdx, 'cdcdcdx' in o].join(); })()",
       "cdcdcdx,v,true"},
      {"a key plus a wide string",
       "(() => { const k = Object.keys({ ['\\u{1F600}'.repeat(2)]: 1 })[0] + '\\u{1F601}'; const o = {}; o[k] = 'v';"
       " return [k.length, o['\\u{1F600}\\u{1F600}\\u{1F601}'], Object.keys(o).length].join(); })()",
       "6,v,1"},
      // Strings nothing else holds still grow in place, with the same text.
      {"a chain of additions", "('ab'.repeat(2) + 1) + -23 + 'c' + 4", "abab1-23c4"},
      {"a wide chain", "(('\\u{1F600}'.repeat(2) + 1) + '\\u{1F601}' + 5).length", "8"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine.Run(c.expression), c.expected) << c.name;
}

}  // namespace
}  // namespace vorn
