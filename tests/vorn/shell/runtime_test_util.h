// Helpers of the script runtime tests: a runtime made and released around a test, the log lines
// written meanwhile, a test-only global through which a script moves the pinned kit clock, and
// the fixture of tables of expressions evaluated against stand-in natives.
#pragma once

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "shell_test_util.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"

namespace runtime_test {

using shell_test::LogCapture;

// __test_advance_clock(ms): moves the pinned clock forward, as a long computation would.
inline JSValue AdvanceClock(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  double ms = 0;
  if (argc > 0) JS_ToFloat64(cx, &ms, argv[0]);
  vorn::TimeNowPin(vorn::TimeNow() + ms / 1000.0);
  return JS_UNDEFINED;
}

inline void InstallClockGlobal(vorn::ShellRuntime* runtime) {
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JS_SetPropertyStr(cx, global, "__test_advance_clock", JS_NewCFunction(cx, AdvanceClock, "__test_advance_clock", 1));
  JS_FreeValue(cx, global);
}

// Evaluates a global script; the failure text, or "" when it returned.
inline std::string Eval(vorn::ShellRuntime* runtime, const std::string& source) {
  vorn::ShellError error;
  bool ok =
      vorn::shell::EvalGlobalScript(runtime->impl, base::Str(source.data(), (int)source.size()), "<test>", &error);
  std::string text = ok ? "" : std::string(error.text ? error.text : "", error.len);
  vorn::ShellErrorClear(&error);
  return ok ? "" : (text.empty() ? "<failed without text>" : text);
}

// The value of an expression as text, through a global the script sets.
inline std::string Value(vorn::ShellRuntime* runtime, const std::string& expression) {
  std::string failure = Eval(runtime, "globalThis.__test_result = String(" + expression + ");");
  if (!failure.empty()) return "<threw: " + failure + ">";
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JSValue v = JS_GetPropertyStr(cx, global, "__test_result");
  const char* s = JS_ToCString(cx, v);
  std::string out = s ? s : "<no text>";
  JS_FreeCString(cx, s);
  JS_FreeValue(cx, v);
  JS_FreeValue(cx, global);
  return out;
}

// A runtime without an application; null (and the test fails) when it cannot be made.
inline vorn::ShellRuntime* NewRuntime() {
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(nullptr, &error, nullptr);
  EXPECT_NE(runtime, nullptr) << (error.text ? error.text : "");
  vorn::ShellErrorClear(&error);
  return runtime;
}

// The expression's value compared whole (an empty expected text must meet an empty value), or a
// failure ("<threw: ...") by the start of its text.
inline void ExpectValue(vorn::ShellRuntime* runtime, const std::string& expression, const std::string& expected) {
  std::string got = Value(runtime, expression);
  if (expected.rfind("<threw: ", 0) == 0) {
    EXPECT_EQ(got.rfind(expected, 0), 0u) << got;
  } else {
    EXPECT_EQ(got, expected);
  }
}

// A row of a table of expressions: its name, the expression and what it gives.
struct ExpressionCase {
  const char* name;
  const char* expression;
  const char* expected;  // the value's text, or the start of "<threw: ..." (ExpectValue's rule)
};

// A table row's test name: the row's own name.
struct RowName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return std::string(info.param.name);
  }
};

// A runtime with the StandIns script (natives that record their calls) evaluated before each row
// and released after it. Each table's file derives its own suite from it.
template <const char* StandIns>
class StandInTest : public ::testing::TestWithParam<ExpressionCase> {
 protected:
  void SetUp() override {
    runtime = NewRuntime();
    ASSERT_NE(runtime, nullptr);
    ASSERT_EQ(Eval(runtime, StandIns), "");
  }
  void TearDown() override {
    if (runtime) runtime->Release();
  }
  // The row's expression against its expected text, as ExpectValue compares them.
  void ExpectRow() { ExpectValue(runtime, GetParam().expression, GetParam().expected); }
  vorn::ShellRuntime* runtime = nullptr;
};

}  // namespace runtime_test
