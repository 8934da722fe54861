// Failure texts: thrown values of every kind composed into one text, the watchdog's and the
// heap's explanations, stack tidying, the split into summary and details, and the marker removal
// the split uses.

#include "vorn/shell/failure_text.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"
#include "vorn/shell/call_scope.h"

namespace vorn {
namespace {

// Copies s.len bytes into a std::string, reading a null pointer as empty, and only then frees s.
// The argument is used up by the call, so pass a string the caller owns, such as the result of
// ExplainOutOfMemory or TidyStack, and don't touch it again.
std::string Text(base::Str s) {
  std::string r(s.s ? s.s : "", (size_t)s.len);
  base::StrFree(s);
  return r;
}

class ExceptionTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stop record is a global that outlives a runtime. Without this reset a stop recorded in
    // one test could explain an "interrupted" error thrown in the next.
    gInterruption = ScriptInterruption();
    ShellError error;
    runtime = ShellRuntime::New(nullptr, &error, nullptr);
    ASSERT_NE(runtime, nullptr);
  }
  void TearDown() override { runtime->Release(); }
  // The returned string is what the tests compare: the composed failure text of whatever the
  // source throws.
  std::string Thrown(const std::string& source) { return runtime_test::Eval(runtime, source); }
  ShellRuntime* runtime = nullptr;
};

struct ThrowCase {
  const char* name;
  const char* source;
  const char* expected;  // whole text, or its start when starts_with
  // Set where the tail of the text, such as stack lines or advice, is not part of what the case
  // checks.
  bool starts_with;
};

class ThrownValueTest : public ExceptionTextTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrownValueTest, ComposesTheText) {
  const ThrowCase& c = GetParam();
  std::string text = Thrown(c.source);
  // rfind with position 0 can match only at the very start, so it yields 0 for a prefix and npos
  // otherwise. The text is streamed because a bare npos would not show what was composed.
  if (c.starts_with) {
    EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
  } else {
    EXPECT_EQ(text, c.expected);
  }
}

// A plain Error drops its name ("bad"), while other error types keep theirs ("TypeError: bad").
// Frames on the script's first line carry no line number, so only the call on the second line
// shows ":2". A thrown object is shown as JSON, and a cyclic one, which has no JSON form, falls
// back to the word "object".
INSTANTIATE_TEST_SUITE_P(
    Values, ThrownValueTest,
    ::testing::Values(
        ThrowCase{"typeError", "function f() { throw new TypeError('bad'); }\nf();",
                  "TypeError: bad\n    at f (<test>)\n    at <eval> (<test>:2)", false},
        ThrowCase{"plainError", "throw new Error('bad');", "bad\n    at <eval> (<test>)", false},
        ThrowCase{"nameOnly", "const e = new RangeError(); throw e;", "RangeError", true},
        // The engine's out-of-memory error when even its message could not be allocated: with no
        // refusal recorded, the limit in force (every runtime's heap has one) explains it.
        ThrowCase{"bareInternalError", "throw new InternalError();",
                  "The script ran out of memory: its JavaScript heap reached the 512 MiB limit this host set.", true},
        ThrowCase{"internalErrorWithMessage", "throw new InternalError('odd');", "InternalError: odd", true},
        ThrowCase{"string", "throw 'went wrong';", "went wrong", false},
        ThrowCase{"emptyString", "throw '';", "JavaScript exception", false},
        ThrowCase{"number", "throw 42;",
                  "A script threw 42 instead of an Error.\nThrow an Error with a message so the failure says what went "
                  "wrong and where.",
                  false},
        ThrowCase{"undefined", "throw undefined;", "A script threw undefined instead", true},
        ThrowCase{"nullWithoutLimit", "throw null;", "A script threw null instead", true},
        ThrowCase{"function", "throw function () {};", "A script threw function instead", true},
        ThrowCase{"object", "throw { code: 7 };", "A script threw {\"code\":7} instead", true},
        ThrowCase{"cyclic", "const o = {}; o.o = o; throw o;", "A script threw object instead", true}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// Each of the 5000 characters takes two bytes in UTF-8, so the JSON runs to 10004 bytes with its
// brackets and quotes and must be cut. The cut may land at the limit or one byte below it, since a
// two-byte character that would straddle the limit is dropped whole.
TEST_F(ExceptionTextTest, HugeThrownValueIsCutAtOneKilobyte) {
  std::string text = Thrown("throw ['\\u00e9'.repeat(5000)];");
  std::string head = "A script threw ";
  size_t end = text.find(" instead of an Error.");
  // Stops here when the marker is absent, because the substr below would otherwise compute its
  // length from npos.
  ASSERT_NE(end, std::string::npos);
  std::string json = text.substr(head.size(), end - head.size());
  EXPECT_LE(json.size(), (size_t)kThrownJsonLimit);
  EXPECT_GE(json.size(), (size_t)kThrownJsonLimit - 1);
  EXPECT_EQ(json.rfind("[\"\xC3\xA9", 0), 0u);
  // The cast matters where char is signed: the byte 0xC3 would compare as -61, never equal 195,
  // and the check would pass on a broken cut.
  EXPECT_NE((u8)json.back(), 0xC3);  // never half a character
}

TEST_F(ExceptionTextTest, InterruptedWithoutAStopIsAnOrdinaryError) {
  // Only a stop recorded by the watchdog earns the explanation.
  EXPECT_EQ(Thrown("throw new Error('interrupted');").rfind("interrupted\n", 0), 0u);
  // Plants a stop of 5 seconds in the event phase by hand, so no script has to run that long.
  gInterruption = {1, 1, ScopePhaseEvent, 5.0};
  EXPECT_EQ(Thrown("throw new Error('interrupted');").rfind("An event handler ran for 5 s", 0), 0u);
  // Composing the explanation uses up the record. The same throw right after it is an ordinary
  // error again, so one stop can't explain two failures.
  EXPECT_EQ(gInterruption.interrupted, 0);
  EXPECT_EQ(Thrown("throw new Error('interrupted');").rfind("interrupted\n", 0), 0u);
}

TEST_F(ExceptionTextTest, HeapLimitsAreSpoken) {
  // A limit is spoken in GiB only when it is a whole number of them: 2 << 30 gives "2 GiB", but 3
  // << 29 is one and a half GiB and stays "1536 MiB".
  struct {
    i64 limit;
    const char* spoken;
  } cases[] = {{512ll << 20, "512 MiB"}, {2ll << 30, "2 GiB"}, {3ll << 29, "1536 MiB"}};
  JSContext* cx = runtime->impl->context;
  for (auto& c : cases) {
    // Changes the limit on the live engine and calls the explainer directly, so no heap has to be
    // filled to reach it.
    JS_SetMemoryLimit(runtime->impl->engine, (size_t)c.limit);
    std::string text = Text(ExplainOutOfMemory(nullptr, cx, base::Str("out of memory"), false));
    EXPECT_EQ(text, std::string("The script ran out of memory: its JavaScript heap reached the ") + c.spoken +
                        " limit this host set.\n" + kMemoryAdvice);
  }
  // A thrown null far below the limit is not a heap failure.
  EXPECT_EQ(Text(ExplainOutOfMemory(nullptr, cx, base::Str(), true)), "");
  // The largest size_t means no limit to QuickJS. With no limit to blame, the text has to name the
  // system instead of the host.
  JS_SetMemoryLimit(runtime->impl->engine, (size_t)-1);
  EXPECT_EQ(Text(ExplainOutOfMemory(nullptr, cx, base::Str("out of memory"), false)),
            std::string("The script ran out of memory: the system could not allocate more.\n") + kMemoryAdvice);
  // An empty result means the error is not a heap failure. A message that merely begins like the
  // real one, "out of range", must not earn the explanation.
  EXPECT_EQ(Text(ExplainOutOfMemory(nullptr, cx, base::Str("out of range"), false)), "");
}

struct StackCase {
  const char* name;
  const char* stack;
  const char* tidy;
};

class TidyStackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(TidyStackTest, Tidies) { EXPECT_EQ(Text(TidyStack(nullptr, base::Str(GetParam().stack))), GetParam().tidy); }

// Runs of equal lines fold into one with a multiplication sign and the count; blank lines and the
// eval_script frame vanish. "?v=12" goes, but "?v=" without digits stays. The expected literals
// are split before the count because a hex escape takes in every hex digit after it, so "\x97"
// followed directly by "3" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Stacks, TidyStackTest,
    ::testing::Values(StackCase{"repeats",
                                "    at f (a.js:1)\n    at f (a.js:1)\n    at f (a.js:1)\n    at g (a.js:9)\n",
                                "    at f (a.js:1) \xC3\x97"
                                "3\n    at g (a.js:9)"},
                      StackCase{"wrapperAndBlank", "  \n    at run (eval_script:3)\n\t\n    at main (app/main.js:4)",
                                "    at main (app/main.js:4)"},
                      StackCase{"versions",
                                "    at render (app/main.js?v=12:4)\n    at x (b.js?v=:1)\n    at y (c.js?v=7)",
                                "    at render (app/main.js:4)\n    at x (b.js?v=:1)\n    at y (c.js)"},
                      // Lines equal once their versions go count as repeats.
                      StackCase{"repeatsAcrossVersions", "at f (m.js?v=1:2)\nat f (m.js?v=2:2)",
                                "at f (m.js:2) \xC3\x97"
                                "2"},
                      StackCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

TEST(SpokenDurationTest, MillisecondsBelowASecond) {
  struct {
    double seconds;
    const char* text;
  } cases[] = {{0.1, "100 ms"}, {0.0996, "100 ms"}, {0.0004, "0 ms"}, {1.0, "1 s"}, {2.9, "2 s"}, {10, "10 s"}};
  for (auto& c : cases) {
    // Filled beforehand so that a call which writes nothing fails the comparison instead of
    // reading indeterminate bytes.
    char buf[32] = "untouched";
    SpokenDuration(c.seconds, buf, (int)sizeof buf);
    EXPECT_STREQ(buf, c.text) << c.seconds;
  }
  // With a size of 0 not even the terminating zero may be written, which the surviving 'x' shows.
  char tiny[1] = {'x'};
  SpokenDuration(2, tiny, 0);
  EXPECT_EQ(tiny[0], 'x');
  // There is nothing to compare here; the check is that a null buffer with a non-zero size returns
  // without a crash.
  SpokenDuration(2, nullptr, 8);
}

struct ParseCase {
  const char* name;
  std::string text;
  std::string summary;
  const char* details;
  // True when there are details, or when the summary alone exceeds 96 characters, as the 96 and 97
  // cases show.
  bool expandable;
};

class FailureTextParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FailureTextParseTest, Splits) {
  const ParseCase& c = GetParam();
  FailureText t = FailureTextParse(nullptr, base::Str(c.text.data(), (int)c.text.size()));
  EXPECT_EQ(std::string(t.summary.s ? t.summary.s : "", (size_t)t.summary.len), c.summary);
  EXPECT_EQ(std::string(t.details.s ? t.details.s : "", (size_t)t.details.len), c.details);
  EXPECT_EQ(t.expandable, c.expandable);
  // The one free goes through the summary's pointer and details gets none of its own, so it has to
  // come after every read of t.
  base::StrFree(base::Str(t.summary.s, 0));
}

std::string Repeat(const char* unit, int times) {
  std::string s;
  for (int i = 0; i < times; i++) s += unit;
  return s;
}

// Yields an empty string when getcwd fails, for example when the path does not fit in the buffer.
// It runs while the parameter list is built, so the expected text follows the folder the test
// binary runs in.
std::string Cwd() {
  char buf[1024];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// Blank lines between summary and details go, but the indentation of the first detail line stays.
// Details made only of white space count as none. The working folder is removed together with the
// slash after it, leaving a relative path.
INSTANTIATE_TEST_SUITE_P(
    Texts, FailureTextParseTest,
    ::testing::Values(ParseCase{"oneLine", "  TypeError: bad \t\n", "TypeError: bad", "", false},
                      ParseCase{"details", "bad\n\n\n    at f (a.js:1)\n\n", "bad", "    at f (a.js:1)", true},
                      ParseCase{"blankDetails", "bad\n \t \n", "bad", "", false},
                      ParseCase{"ninetySix", std::string(96, 'x'), std::string(96, 'x'), "", false},
                      ParseCase{"ninetySeven", std::string(97, 'x'), std::string(97, 'x'), "", true},
                      // 96 characters of two bytes each: counted as characters, not bytes
                      ParseCase{"ninetySixWide", Repeat("\xC3\xA9", 96), Repeat("\xC3\xA9", 96), "", false},
                      ParseCase{"workingFolder", "at f (" + Cwd() + "/app/main.js:3)", "at f (app/main.js:3)", "",
                                false}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Matches are taken from left to right without overlap: "aaa" without "aa" leaves "a". An empty
// marker would match at every position, so it has to leave the text as it is.
TEST(ReplacePrefixTest, RemovesEveryOccurrence) {
  struct {
    const char* text;
    const char* marker;
    const char* out;
  } cases[] = {{"/w/a /w/b x/w/", "/w/", "a b x"}, {"aaa", "aa", "a"}, {"keep", "", "keep"}, {"ab", "abc", "ab"}};
  for (auto& c : cases) {
    base::StrBuilder b;
    ReplacePrefix(b, base::Str(c.text), base::Str(c.marker));
    EXPECT_EQ(std::string(b.AsStr().s ? b.AsStr().s : "", (size_t)b.len), c.out) << c.text;
    // TakeStr hands over the builder's buffer, which is then freed here; the comparison above must
    // be finished by then.
    base::StrFree(b.TakeStr());
  }
}

}  // namespace
}  // namespace vorn
